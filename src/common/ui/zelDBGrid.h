#pragma once
// TzelDBGrid: the in-house data grid over a TMemoryTable (through
// TModeloTabela). Titles, row indicator, resizable columns sized from the
// fields' display widths, Tab moving between cells, editing where the field
// is writable. What it adds:
//
// - E and e are dropped in floating-point columns; characters the field's
//   type does not take beep.
// - Home / End: first column after the frozen ones / last column; Ctrl+Home
//   / Ctrl+End: first / last row. Left and Tab never enter the frozen
//   columns; a click on one, or on the indicator, selects the row only.
// - The mouse wheel moves one row per notch, as Up and Down do.
// - A click on the current cell opens its editor at once, so every key
//   typed after the click lands in it.
// - A refresh of the table's rows keeps the current column, the scroll and
//   an open editor; only a new structure may move them.
// - Enter in the cell editor acts as Tab while UsaEnterComoTab is on; Enter
//   outside it opens the editor, or on a cell that cannot be edited acts as
//   Tab too.
// - Moving to another row stores the open cell and posts the row; a refusal
//   keeps the row, its editor and the typed value. Moving below the last row
//   posts it and adds nothing; the Insert key does nothing. Esc outside the
//   editor cancels the row's changes; leaving the grid cancels an untouched
//   insertion.
// - Incremental search cannot be switched on for an in-memory table.
// - A cell whose text is cut shows it whole as its tool tip.

#include "common/ui/ModeloTabela.h"
#include "common/ui/VinculoDados.h"

#include <QHash>
#include <QTableView>

class TzelDBGrid : public QTableView, public TControleVinculado {
    Q_OBJECT
public:
    explicit TzelDBGrid(QWidget* pai = nullptr);

    // Binds the grid to a table (nullptr unbinds); the grid owns its model.
    void SetDataSet(TMemoryTable* tabela);
    TMemoryTable* DataSet() const;
    TModeloTabela* Modelo() const { return FModelo; }

    bool UsaEnterComoTab() const { return FUsaEnterComoTab; }
    void SetUsaEnterComoTab(bool usa) { FUsaEnterComoTab = usa; }
    bool UsaProcuraIncremental() const { return FUsaProcuraIncremental; }
    // Refused, with a message, while the grid is bound to a table.
    void SetUsaProcuraIncremental(bool usa);
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int colunas);
    // Settings of a column (by model column).
    TzelColumn& Columns(int coluna);

    // Column widths the user set by dragging, by field name; setting them
    // applies them; restoring goes back to the fields' own widths.
    QHash<QString, int> Larguras() const { return FLarguras; }
    void DefinirLarguras(const QHash<QString, int>& larguras);
    void RestaurarLarguras();

    // Raised before a scroll-bar action; cancelar drops it.
    std::function<void(TzelDBGrid* sender, bool horizontal, bool& cancelar)> OnScrollBarClick;

    TMemoryTable* TabelaVinculada() const override;
    // Stores the open cell editor's text.
    bool GravarPendente() override;

    // No search by typing.
    void keyboardSearch(const QString&) override {}

Q_SIGNALS:
    // The left mouse button was released on the grid.
    void Clicado();

protected:
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    bool edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool viewportEvent(QEvent* evento) override;

private:
    friend class TDelegadoGrade;

    void SeguirTabela(int linha);
    void SelecionarLinhaAtual();
    void AplicarLarguras();
    bool GravarEditor(QWidget* editor, const QModelIndex& indice);
    // Moving past the last row: the pending row is posted, no row is added.
    QModelIndex AbaixoDaUltima();
    // A typed character the cell's field drops; true when it was dropped.
    bool CaractereRecusado(const QModelIndex& indice, QChar caractere, bool& bipar) const;
    void LigarBarra(bool horizontal);

    TModeloTabela* FModelo = nullptr;
    bool FUsaEnterComoTab = true;
    bool FUsaProcuraIncremental = false;
    int FFixedCols = 0;
    bool FSeguindo = false;
    int FRoda = 0;
    QHash<QString, int> FLarguras;  // column widths by field name
    QString FCampoAtual;            // field of the last current cell
};
