#pragma once
// An ordered list of owned items: the items of a quotation judged by item or
// globally, or the items of one lot.

#include "document/uKVExpImpCotacaoItem.h"

#include <memory>
#include <vector>

namespace pugi { class xml_node; }
class TEscritaXml;

class TItens {
public:
    TItens() = default;
    TItens(const TItens&) = delete;
    TItens& operator=(const TItens&) = delete;

    // Appends the item (which must not be null) and takes it over.
    TItem& Adicionar(std::unique_ptr<TItem> item);
    // Destroys every item.
    void Limpar();

    qsizetype Count() const { return qsizetype(FItens.size()); }
    TItem& operator[](qsizetype indice) { return *FItens.at(size_t(indice)); }
    const TItem& operator[](qsizetype indice) const { return *FItens.at(size_t(indice)); }

    // Rebuild the list from an "itens" element (tender and price-survey
    // forms). An absent element or a value that does not convert throws,
    // after the log's error line; the items read before the failure stay.
    void CarregarXML(const pugi::xml_node& itens);
    void CarregarXMLPesquisa(const pugi::xml_node& itens);

    // Append the "itens" element with one "item" per item, in list order.
    void GerarXML(TEscritaXml& escrita) const;
    void GerarXMLPesquisa(TEscritaXml& escrita) const;

private:
    void Carregar(const pugi::xml_node& itens, bool licitacao);
    void Gerar(TEscritaXml& escrita, bool licitacao) const;

    std::vector<std::unique_ptr<TItem>> FItens;
};
