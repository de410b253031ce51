#pragma once
// An ordered list of owned items: the items of a quotation judged by item or
// globally, or the items of one lot.

#include "document/uKVExpImpCotacaoItem.h"

#include <memory>
#include <vector>

namespace pugi { class xml_node; }
class TEscritaXml;
class TMemoryTable;

class TItens {
public:
    TItens() = default;
    // A deep copy: items of its own with the same values.
    TItens(const TItens& outra);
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

    // Appends one row per item to mmItens, in list order, with codigoGrupo as
    // its lot code (0 without lots). The table's before-post hook is off
    // while it fills and switched on again at the end, however it ends. A
    // value a field refuses (an item number outside 16 bits) throws after the
    // log's error line; the rows posted before stay, the failing one is
    // dropped.
    void ImportarParaTabelas(TMemoryTable& mmItens, qint32 codigoGrupo) const;

    // Copies the answers (unit price rounded to 5 decimals, brand, note) of
    // every row mmItens shows into the first item of the list with the row's
    // item number, material code and treatment; a row matching none is
    // skipped. Throws after the log's error line; items updated before keep
    // their new values.
    void AtualizarDasTabelas(TMemoryTable& mmItens);

private:
    void Carregar(const pugi::xml_node& itens, bool licitacao);
    void Gerar(TEscritaXml& escrita, bool licitacao) const;

    std::vector<std::unique_ptr<TItem>> FItens;
};
