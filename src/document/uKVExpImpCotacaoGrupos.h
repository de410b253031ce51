#pragma once
// An ordered list of owned lots.

#include "document/uKVExpImpCotacaoGrupo.h"

#include <memory>
#include <vector>

class TGrupos {
public:
    TGrupos() = default;
    TGrupos(const TGrupos&) = delete;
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

private:
    void Carregar(const pugi::xml_node& grupos, bool licitacao);
    void Gerar(TEscritaXml& escrita, bool licitacao) const;

    std::vector<std::unique_ptr<TGrupo>> FGrupos;
};
