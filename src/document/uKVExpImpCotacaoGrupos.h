#pragma once
// An ordered list of owned lots.

#include "document/uKVExpImpCotacaoGrupo.h"

#include <memory>
#include <vector>

class TGrupos {
public:
    TGrupos() = default;
    // A deep copy: lots and items of its own with the same values.
    TGrupos(const TGrupos& outra);
    TGrupos& operator=(const TGrupos&) = delete;

    // Appends the lot (which must not be null) and takes it over.
    TGrupo& Adicionar(std::unique_ptr<TGrupo> grupo);
    // Destroys every lot with its items.
    void Limpar();

    qsizetype Count() const { return qsizetype(FGrupos.size()); }
    TGrupo& operator[](qsizetype indice) { return *FGrupos.at(size_t(indice)); }
    const TGrupo& operator[](qsizetype indice) const { return *FGrupos.at(size_t(indice)); }

    // Rebuild the list from a "grupos" element (tender and price-survey
    // forms). An absent element or a lot value that does not convert throws,
    // after the log's error line; a failure among a lot's items does not.
    void CarregarXML(const pugi::xml_node& grupos);
    void CarregarXMLPesquisa(const pugi::xml_node& grupos);

    // Append the "grupos" element with one "grupo" per lot, in list order.
    void GerarXML(TEscritaXml& escrita) const;
    void GerarXMLPesquisa(TEscritaXml& escrita) const;

    // Appends one mmGrupos row per lot, in list order, each posted before
    // its items go into mmItens. A failure is logged and passed on; the rows
    // posted before stay.
    void ImportarParaTabelas(TMemoryTable& mmGrupos, TMemoryTable& mmItens) const;

    // Walks mmGrupos from its first row: every lot whose code equals the
    // row's CodGrupo takes the row's total (rounded to 2 decimals) and the
    // answers of the items mmItens shows then (moving mmGrupos runs its
    // hooks, which narrow mmItens to the row's lot). A failure is logged and
    // passed on; the list keeps every lot and item.
    void AtualizarDasTabelas(TMemoryTable& mmGrupos, TMemoryTable& mmItens);

    // Appends the two quota rows: 4 "Cota Reservada", then 3 "Cota
    // Principal", with zero totals.
    static void ImportarCotas(TMemoryTable& mmCotas);

private:
    void Carregar(const pugi::xml_node& grupos, bool licitacao);
    void Gerar(TEscritaXml& escrita, bool licitacao) const;

    std::vector<std::unique_ptr<TGrupo>> FGrupos;
};
