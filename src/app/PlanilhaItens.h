#pragma once
// The items of the open quotation as a spreadsheet the supplier fills in a
// spreadsheet program: an XLSX workbook (sheet "Itens", heading block, one row
// per item, the three answer columns unlocked, the rest locked, a hidden key
// column to match rows back) or a CSV file as Brazilian spreadsheet programs
// write it (";" separator, "," decimal, UTF-8 with BOM, CR LF).
//
// The same column titles are what the import (app/ImportacaoPlanilha.h)
// looks for, so a file written here is read back whatever order its rows
// were sorted into.

#include "common/uMemoryTable.h"

#include <QDateTime>
#include <QString>

#include <vector>

class TEditorCotacao;

// One item row of mmItens, with the answers it holds now.
struct TItemPlanilha {
    qint32 Lote = 0;  // CodGrupo; 0 without lots
    qint32 Item = 0;
    qint32 Material = 0;
    qint32 Tratamento = 0;
    QString Descricao;
    QString Unidade;
    double Quantidade = 0;
    double Maximo = 0;
    double Cotado = 0;
    QString Marca;
    QString Observacao;
    TMarcador Linha;  // the row of mmItens
};

// What the spreadsheet shows of the quotation.
struct TCotacaoPlanilha {
    bool Licitacao = true;   // else a price survey: no treatment and no maximum
    bool PorLote = false;    // judged by lot: a lot column
    QString Entidade;
    QString Identificacao;   // "Licitação 12/2019" or "Pesquisa de preços 345"
    QString Modalidade;      // the modality's code ("Pr"), empty for a survey
    QString NomeModalidade;  // its name
    QString Julgamento;      // "Por item", "Global", "Lote"
    QDateTime Exportacao;
    int TamanhoMarca = 20;        // characters the answer fields hold
    int TamanhoObservacao = 255;
    std::vector<TItemPlanilha> Itens;  // in stored order
};

// The columns, left to right (those that do not apply are left out).
enum class TColunaPlanilha {
    Lote,
    Item,
    Tratamento,
    Material,
    Descricao,
    Unidade,
    Quantidade,
    Maximo,
    Cotado,
    Marca,
    Observacao,
    Total,
    Chave
};

QString TituloColuna(TColunaPlanilha coluna);
std::vector<TColunaPlanilha> ColunasPlanilha(bool licitacao, bool porLote);

// "lot/item/material/treatment": what matches a row back to its item.
QString ChaveItem(qint32 lote, qint32 item, qint32 material, qint32 tratamento);

// Reads the quotation open in the editor (all items, whatever lot or quota is
// selected); the tables' filter and current rows are left as they were.
TCotacaoPlanilha ItensDaCotacao(TEditorCotacao& editor);

// Writes the spreadsheet, by the extension of caminho (".csv" in any case:
// CSV, anything else: XLSX). The file is written beside caminho and renamed
// over it once complete. Throws EErro with a message for the user.
void GravarPlanilha(const TCotacaoPlanilha& cotacao, const QString& caminho);
void GravarPlanilhaXlsx(const TCotacaoPlanilha& cotacao, const QString& caminho);
void GravarPlanilhaCsv(const TCotacaoPlanilha& cotacao, const QString& caminho);

// The CSV text itself (with its BOM).
QByteArray TextoCsv(const TCotacaoPlanilha& cotacao);

// The item total as the editor computes it: quantity × unit price, 3 places.
double TotalItemPlanilha(const TItemPlanilha& item);
