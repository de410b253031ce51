#pragma once
// What the items grid shows of the price history: the item of a row of
// mmItens as the history looks it up, and the lines of its earlier quotes for
// the price cell's tooltip and the "Preços anteriores" box.

#include "app/HistoricoPrecos.h"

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
