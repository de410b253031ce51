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
    if (n < minimo || Nucleos() < 2) {
        for (qsizetype i = 0; i < n; ++i)
            escrever(i, escrita);
        return;
    }
    struct TTrecho {
        TTrechoParalelo Faixa;
        TEscritaXml Escrita;
        TImpExpLogManager Log;
        std::exception_ptr Erro;
    };
    std::vector<TTrecho> trechos;
    for (const TTrechoParalelo& faixa : TrechosParalelos(n))
        trechos.push_back({faixa, escrita.Continuacao(), {}, {}});
    ExecutarEmParalelo(int(trechos.size()), [&](int t) {
        TTrecho& trecho = trechos[size_t(t)];
        const TDesvioLog desvio(&trecho.Log);
        try {
            for (qsizetype i = trecho.Faixa.De; i < trecho.Faixa.Ate; ++i)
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
