#pragma once
// What the items grid shows of the price history: the item of a row of
// mmItens as the history looks it up, and the lines of its earlier quotes for
// the price cell's tooltip and the "Preços anteriores" box.

#include "app/HistoricoPrecos.h"
#include "app/ImportacaoPlanilha.h"

#include <QStringList>

class TMemoryTable;

// The item at shown row linha (0-based) of mmItens, in the quotation cotacao:
// its public body, and the quotation itself left out of its history.
TItemProcurado ItemDaLinha(const TMemoryTable& mmItens, int linha, const TDadosCotacao& cotacao);

// One line per earlier quote, newest first: "12/03/2024  Prefeitura de São
// João  Licitação 12/2019  R$ 2,50000  Bic", "(pela descrição)" at the end of
// those found by description and unit. "Nenhum preço anterior para este
// item." when there is none; "Histórico de preços indisponível: " and the
// reason when the history cannot be read; first, when the last save was not
// recorded, "A última gravação não entrou no histórico: " and why.
QStringList LinhasPrecosAnteriores(THistoricoPrecos& historico, const TItemProcurado& item);

// A price the history proposes for an item without one: the most recent
// matching quote, its price and brand, and where it came from.
struct TPrecoProposto {
    qint32 Lote = 0;              // the lot's code; 0 without lots
    qint32 Item = 0;              // the item's number
    qint32 Material = 0;          // its material code
    qint32 Tratamento = 0;
    double Preco = 0;
    QString Marca;
    bool AcimaDoMaximo = false;   // above the item's maximum price (the supplier decides)
    TCotacaoAnterior Origem;      // date, public body, tender or survey
};

// The proposal to fill cotacao from the history: one entry per item without
// a price that has a matching quote, in the items' order. Nothing is changed;
// failed is set (and the list empty) when the history cannot be read.
std::vector<TPrecoProposto> PropostaPreenchimento(THistoricoPrecos& historico, const TDadosCotacao& cotacao,
                                                  bool* falhou = nullptr);

// The fill of the quotation open in the editor, as the spreadsheet import's
// preview: for each item without a price (in cotacao, what the tables hold
// now) that the history has a quote for, its price and, when the quote has
// one that differs, its brand (cut to the field); the source of each in
// Previa.Origens; the prices above the maximum listed as the import lists
// them, with the pregão's one decision. documento is the quotation's
// document (its public body and identity).
struct TPreenchimento {
    TPreviaImportacao Previa;
    int SemPreco = 0;    // items without a price before the fill
    int SemProposta = 0; // of those, the ones the history has nothing for
    QString Falha;       // why the history could not be read; nothing proposed then
};
TPreenchimento PreverPreenchimento(THistoricoPrecos& historico, const TDadosCotacao& documento,
                                   const TCotacaoPlanilha& cotacao);

// The fill in lines of text, as the support tool prints it: counts, the
// prices proposed with their sources, the prices above the maximum.
QStringList ResumoPreenchimento(const TPreenchimento& preenchimento);
