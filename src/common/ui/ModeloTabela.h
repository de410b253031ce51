#pragma once
// The item model of a TMemoryTable for the in-house grid: one column per
// visible field in field order, titled with the field's display label; cells
// show the fields' display texts (patterns and get-text hooks) and edit with
// their edit texts. The model follows the table's signals and drives its
// current row; a hook's EAbort refuses an operation silently, any other
// error is shown.
//
// A change of the table's structure (its shown fields) resets the model; a
// refresh of its rows (a filter, views enabled again) only adds or removes
// rows at the end and announces every cell changed, so a view keeps its
// current cell, scroll and open editor.
//
// While an operation started here runs (moving, storing a cell, posting),
// such a change is applied once the operation is over, from the event loop,
// so that the views are never changed in the middle of their own handling.
// The cached row count may lag meanwhile; every read is checked against the
// table.

#include "common/uMemoryTable.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <vector>


// How a memo or blob column shows its cells.
enum TBlobDisplay { cmdContent, cmdUserText, cmdDefaultGrid };

class TzelColumn {
public:
    TBlobDisplay BlobDisplay() const { return FBlobDisplay; }
    // Choosing another display than cmdUserText clears BlobUserText.
    void SetBlobDisplay(TBlobDisplay exibicao);
    const QString& BlobUserText() const { return FBlobUserText; }
    // Setting the text selects cmdUserText.
    void SetBlobUserText(const QString& texto);

private:
    TBlobDisplay FBlobDisplay = cmdDefaultGrid;
    QString FBlobUserText;
};

class TModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloTabela(TMemoryTable* tabela, QObject* pai = nullptr);

    TMemoryTable* Tabela() const { return FTabela; }
    // The field shown in a column; nullptr outside the columns.
    TCampo* CampoDaColuna(int coluna) const;
    // The column of a field (name ignoring case); -1 when not shown.
    int ColunaDoCampo(const QString& nome) const;
    // Column settings, kept per field.
    TzelColumn& Coluna(int coluna);
    // The table's current row among the model's rows (0-based); -1 when none.
    int LinhaAtual() const;

    // A view filter: the rows of the table's shown rows (0-based, in the
    // order wanted) that the model shows, asked again at every refresh of the
    // rows. Only the model's rows change: the table, its filter and its
    // cursor are untouched. Empty function: every shown row.
    using TFiltroVisao = std::function<std::vector<int>(const TMemoryTable& tabela)>;
    void DefinirFiltroVisao(TFiltroVisao filtro);
    bool FiltroVisaoAtivo() const { return bool(FFiltroVisao); }
    // The table's shown row of a model row, and back; -1 outside.
    int LinhaTabela(int linha) const;
    int LinhaModelo(int linhaTabela) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // Moves to the row, puts it into editing and assigns the edit text;
    // an unchanged text assigns nothing.
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;

    // Moves the table to a shown row (posting the pending one first); false
    // when refused.
    bool MoverPara(int linha);
    // Posts the pending row when a value was assigned to it, else cancels it.
    bool GravarLinha();
    // Drops the pending row's changes.
    void CancelarLinha();

Q_SIGNALS:
    // The table's current row, to be followed by the views; -1 when none.
    void LinhaAtualMudou(int linha);

private:
    class TOperacao;
    friend class TOperacao;

    QVariant Dado(const QModelIndex& indice, int papel) const;
    void Reiniciar(bool estrutura);
    void AplicarPendentes();
    void LinhaMudou(int linha);
    void PosicaoMudou();
    void AtualizarIndicador();
    void ReinicioPedido(bool estrutura);

    QPointer<TMemoryTable> FTabela;
    TFiltroVisao FFiltroVisao;
    std::vector<int> FMapa;     // table row of each model row, under a view filter
    std::vector<int> FReverso;  // model row of each table row, -1 when filtered out
    std::vector<int> FCampos;           // field index of each column
    std::vector<TzelColumn> FColunas;  // per field index
    int FLinhas = 0;
    int FIndicador = -1;  // row whose header shows the indicator
    int FOcupado = 0;
    bool FReinicioPendente = false;
    bool FEstruturaPendente = false;  // the pending reset changes the shown fields
    bool FPosicaoPendente = false;
    bool FAplicacaoAgendada = false;
};
