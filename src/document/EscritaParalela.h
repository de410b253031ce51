#pragma once
// Long lists of a document written on every core.

#include "common/Paralelo.h"
#include "document/EscritaXml.h"
#include "exchange/uImpExpLog.h"

#include <exception>
#include <vector>

// What escrever(i, escrita) for i = 0 .. n - 1, one after the other, would
// write and log, with the parts shared among the cores when there are at
// least minimo of them: each core writes runs of consecutive parts into a
// writer continuing escrita, appended in order, with their log lines in
// order too. An error comes out after the output and lines of the parts
// before it (and the lines its own part wrote), as it would one by one.
template <class Escrever>
void EscreverPartes(TEscritaXml& escrita, qsizetype n, qsizetype minimo, const Escrever& escrever)
{
    const int nucleos = Nucleos();
    if (n < minimo || nucleos < 2) {
        for (qsizetype i = 0; i < n; ++i)
            escrever(i, escrita);
        return;
    }
    struct TTrecho {
        qsizetype De = 0;
        qsizetype Ate = 0;
        TEscritaXml Escrita;
        TImpExpLogManager Log;
        std::exception_ptr Erro;
    };
    // A few runs per core, so that an uneven run does not keep the others waiting.
    const qsizetype quantos = std::min<qsizetype>(n, qsizetype(nucleos) * 4);
    std::vector<TTrecho> trechos(static_cast<size_t>(quantos));
    for (qsizetype t = 0; t < quantos; ++t) {
        trechos[size_t(t)].De = n * t / quantos;
        trechos[size_t(t)].Ate = n * (t + 1) / quantos;
        trechos[size_t(t)].Escrita = escrita.Continuacao();
    }
    ExecutarEmParalelo(int(quantos), [&](int t) {
        TTrecho& trecho = trechos[size_t(t)];
        const TDesvioLog desvio(&trecho.Log);
        try {
            for (qsizetype i = trecho.De; i < trecho.Ate; ++i)
                escrever(i, trecho.Escrita);
        } catch (...) {
            trecho.Erro = std::current_exception();
        }
    });
    TImpExpLogManager& log = ImpExpLog();
    for (TTrecho& trecho : trechos) {
        log.Linhas.append(trecho.Log.Linhas);
        if (trecho.Erro)
            std::rethrow_exception(trecho.Erro);
        escrita.Anexar(trecho.Escrita);
        trecho.Escrita = TEscritaXml();  // freed as it goes
    }
}
