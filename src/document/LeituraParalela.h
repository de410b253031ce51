#pragma once
// Long lists of a received document read on every core.

#include "common/Paralelo.h"
#include "exchange/uImpExpLog.h"

#include <pugixml.hpp>

#include <exception>
#include <memory>
#include <vector>

// What adicionar(ler(no)) for every node of nos, one after the other, would
// do and log, with the nodes shared among the cores when there are at least
// minimo of them: each core reads runs of consecutive nodes, and the objects
// reach adicionar in order, with their log lines in order too. An error
// comes out after the objects and lines of the nodes before it (and the
// lines of its own node), as it would one by one. ler must touch nothing
// but its node and what it returns.
template <class T, class Ler, class Adicionar>
void LerPartes(const std::vector<pugi::xml_node>& nos, qsizetype minimo, const Ler& ler, const Adicionar& adicionar)
{
    const qsizetype n = qsizetype(nos.size());
    if (n < minimo || Nucleos() < 2) {
        for (const pugi::xml_node& no : nos)
            adicionar(ler(no));
        return;
    }
    struct TTrecho {
        TTrechoParalelo Faixa;
        std::vector<std::unique_ptr<T>> Objetos;
        TImpExpLogManager Log;
        std::exception_ptr Erro;
    };
    std::vector<TTrecho> trechos;
    for (const TTrechoParalelo& faixa : TrechosParalelos(n))
        trechos.push_back({faixa, {}, {}, {}});
    ExecutarEmParalelo(int(trechos.size()), [&](int t) {
        TTrecho& trecho = trechos[size_t(t)];
        const TDesvioLog desvio(&trecho.Log);
        trecho.Objetos.reserve(size_t(trecho.Faixa.Ate - trecho.Faixa.De));
        try {
            for (qsizetype i = trecho.Faixa.De; i < trecho.Faixa.Ate; ++i)
                trecho.Objetos.push_back(ler(nos[size_t(i)]));
        } catch (...) {
            trecho.Erro = std::current_exception();
        }
    });
    TImpExpLogManager& log = ImpExpLog();
    for (TTrecho& trecho : trechos) {
        log.Linhas.append(trecho.Log.Linhas);
        for (std::unique_ptr<T>& objeto : trecho.Objetos)
            adicionar(std::move(objeto));
        if (trecho.Erro)
            std::rethrow_exception(trecho.Erro);
    }
}
