#pragma once
// One lot of a quotation judged by lot, with its own item list. Valor is the
// supplier's answer (the lot's total).

#include "document/uKVExpImpCotacaoItens.h"

#include <QString>
#include <QtGlobal>

class TGrupo {
public:
    qint32 Codigo = 0;
    QString Descricao;
    double Valor = 0;
    qint32 Tratamento = 0;
    // Created with the lot and destroyed with it; never absent.
    TItens Itens;

    // Fill the lot's items from its "itens" element with the tender or survey
    // item reader. A failure is logged and goes no further: the lot keeps
    // the items read before it.
    void CarregarItensXML(const pugi::xml_node& itens);
    void CarregarItensXMLPesquisa(const pugi::xml_node& itens);

    // Append the lot's "itens" element.
    void GerarItensXML(TEscritaXml& escrita) const;
    void GerarItensXMLPesquisa(TEscritaXml& escrita) const;

    // The lot's items into mmItens with the lot's code, and their answers
    // back (TItens). A failure is logged and passed on.
    void ImportarItensParaTabela(TMemoryTable& mmItens) const;
    void AtualizarItensDaTabela(TMemoryTable& mmItens);
};
