#pragma once
// Prices, brands and notes read back from a spreadsheet the supplier filled
// in (an XLSX workbook or a CSV file), matched to the quotation's items and
// summed up as a preview before anything changes. Applying a preview goes
// through the editor (TEditorCotacao::GravarRespostas), so every stored row
// runs the same rules as typing.
//
// Reading is bounded: a zip entry larger than LimiteEntradaXlsx (declared or
// found while inflating), a CSV larger than LimiteArquivoCsv, a cell beyond
// the format's 16,384 columns or 1,048,576 rows is refused; only the first
// ColunasLidas columns of each row are kept.
//
// Every refusal throws EErro with a message in Portuguese for the user.

#include "app/PlanilhaItens.h"
#include "app/uEditorCotacao.h"

#include <QString>
#include <QStringList>

#include <vector>

inline constexpr qint64 LimiteEntradaXlsx = 200LL * 1024 * 1024;
inline constexpr qint64 LimiteArquivoCsv = 64LL * 1024 * 1024;
inline constexpr int MaximoColunasPlanilha = 16384;
inline constexpr int MaximoLinhasPlanilha = 1048576;
inline constexpr int ColunasLidas = 256;

struct TCelulaLida {
    int Coluna = 0;  // 0-based
    bool Numerica = false;
    double Numero = 0;
    QString Texto;   // the text of a text cell; empty for a number
};

struct TLinhaLida {
    int Numero = 0;  // 1-based row of the sheet (record of the CSV)
    std::vector<TCelulaLida> Celulas;  // present cells, by ascending column
    const TCelulaLida* Celula(int coluna) const;
};

struct TPlanilhaLida {
    std::vector<TLinhaLida> Linhas;
    // The decimal separator a CSV's numbers use, judged over the whole file
    // (null when nothing tells: each number is read by its own look).
    QChar SeparadorDecimal;
};

// Reads a spreadsheet, recognised by its content (a zip is an XLSX; a
// Microsoft compound file is a password-protected or old workbook and is
// refused), else by its extension (".csv", ".txt").
TPlanilhaLida LerPlanilha(const QString& caminho);
TPlanilhaLida LerPlanilhaXlsx(const QString& caminho);
// CSV text: UTF-8 with or without BOM, UTF-16 with BOM, else Windows-1252;
// the separator (";", tab or ",") is the one the first lines use most.
TPlanilhaLida LerPlanilhaCsv(const QByteArray& bytes);

// A number as spreadsheets and people write it: "1.234,56", "1234,56",
// "1234.56", "1,234.56", "R$ 1.234,56". A lone "." followed by three digits
// groups thousands ("12.500" is 12500) as in Brazil. False for anything else.
bool LerNumeroPlanilha(const QString& texto, double& valor);
// The same with the decimal separator known; the other one may only group
// thousands.
bool LerNumeroPlanilha(const QString& texto, double& valor, QChar decimal);

struct TOcorrenciaPlanilha {
    int Linha = 0;   // row of the sheet (0: not from a sheet)
    QString Texto;   // what to tell about it
};

struct TPrecoAcimaMaximo {
    int Linha = 0;   // row of the sheet (0: not from a sheet)
    QString Item;    // "Item 3 (Clipe)"
    double Cotado = 0;
    double Maximo = 0;
};

struct TPreviaImportacao {
    int PrecosDefinidos = 0;   // no price before
    int PrecosAlterados = 0;   // another price
    int PrecosLimpos = 0;      // the price removed
    int PrecosMantidos = 0;    // the same price, or none given
    int MarcasAlteradas = 0;
    int ObservacoesAlteradas = 0;
    int ItensForaDaPlanilha = 0;  // items no row matched
    std::vector<TOcorrenciaPlanilha> NaoEncontradas;  // rows matching no item (or more than one)
    std::vector<TOcorrenciaPlanilha> Repetidas;       // a second row for an item already matched
    std::vector<TOcorrenciaPlanilha> Invalidos;       // prices that are not numbers
    std::vector<TOcorrenciaPlanilha> Cortados;        // brands or notes longer than their fields
    std::vector<TPrecoAcimaMaximo> AcimaDoMaximo;     // price above the maximum after the import
    // Answers taken from elsewhere than a sheet (the price history): one line
    // per answer, what is set and where it came from.
    QStringList Origens;
    // A pregão: whether the items above the maximum are imported is decided
    // once for the whole list.
    bool Pregao = false;
    std::vector<TRespostaItem> Respostas;  // the rows that change
    std::vector<bool> RespostaAcimaDoMaximo;  // per answer

    bool SemAlteracoes() const { return Respostas.empty(); }
};

// "Item 3", "Lote 2, item 3", with the quota when the item is one.
QString DescricaoItem(const TItemPlanilha& item, bool porLote);
// A pregão: the prices above the maximum are decided once for the whole list.
bool DecideAcimaDoMaximo(const TCotacaoPlanilha& cotacao);
// Whether prices above the maximum are listed at all (an auction or a
// contest has no maximum to keep to).
bool AvisaAcimaDoMaximo(const TCotacaoPlanilha& cotacao);

// Matches the rows to the items: by the key column, else by item number and
// material code (narrowed by lot and treatment when those columns are
// there). Throws EErro when the sheet has no title row or no item row.
TPreviaImportacao PreverImportacao(const TCotacaoPlanilha& cotacao, const TPlanilhaLida& planilha);

// The preview in lines of text, as the support tool prints it.
QStringList ResumoImportacao(const TPreviaImportacao& previa);

// Applies the preview through the editor: totals once, then one save.
// aceitarAcimaDoMaximo is the decision for the prices above the maximum in a
// pregão (false: those items stay as they are).
TResultadoRespostas AplicarImportacao(TEditorCotacao& editor, const TPreviaImportacao& previa,
                                      bool aceitarAcimaDoMaximo);
