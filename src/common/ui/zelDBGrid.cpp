/*
 * Shows a TMemoryTable in a table view through a TModeloTabela and keeps the view's current cell
 * and the table's current row in step both ways. SeguirTabela makes the view follow the table. A
 * move made by the user goes through currentChanged, which stores the open editor, asks the model
 * to move, and puts the view back when either step is refused. FSeguindo marks moves the grid
 * makes itself, so currentChanged lets them through without moving the table. The TDelegadoGrade
 * editor stores through GravarEditor on Enter, Tab and Backtab, and filters characters with
 * CaractereRecusado, as keyPressEvent does before any editor opens.
 */
#include "common/ui/zelDBGrid.h"

#include "common/ExibeMensagens.h"
#include "common/RegrasDBValor.h"
#include "common/uMemoryTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

// The cell editor: a plain line edit with the field's limits, loaded once,
// storing through the model; Enter, Tab and Backtab store and move on only
// when the model took the text.
class TDelegadoGrade : public QStyledItemDelegate {
public:
    // The grid is also the delegate's parent, so it outlives the delegate.
    explicit TDelegadoGrade(TzelDBGrid* grade) : QStyledItemDelegate(grade), FGrade(grade) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex& indice) const override
    {
        auto* editor = new QLineEdit(pai);
        editor->setFrame(false);
        // A column without a field gets a plain editor with no length limit.
        if (const TCampo* campo = FGrade->Modelo()->CampoDaColuna(indice.column())) {
            if (campo->DataType() == TTipoCampo::Texto && campo->Size() > 0)
                editor->setMaxLength(campo->Size());
            // Keeps the field's horizontal alignment and centres the text vertically.
            editor->setAlignment(campo->Alignment() | Qt::AlignVCenter);
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& indice) const override
    {
        // Only when opened: a change of the row must not overwrite the typing.
        if (editor->property("tarvenaCarregado").toBool())
            return;
        // The flag is stored on the editor itself, so each new editor loads once and later model
        // updates leave the open editor's typing alone.
        editor->setProperty("tarvenaCarregado", true);
        if (auto* linha = qobject_cast<QLineEdit*>(editor))
            linha->setText(indice.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override
    {
        if (auto* linha = qobject_cast<QLineEdit*>(editor))
            modelo->setData(indice, linha->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* editor = qobject_cast<QLineEdit*>(objeto);
        if (editor && evento->type() == QEvent::KeyPress) {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
            const bool ctrlAlt = tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
            // Enter counts only while the grid uses Enter as Tab. Ctrl or Alt leave the key to the
            // editor.
            if (!ctrlAlt && ((enter && FGrade->UsaEnterComoTab()) || tecla->key() == Qt::Key_Tab
                             || tecla->key() == Qt::Key_Backtab)) {
                // Backtab and Shift+Tab move back. Shift+Enter still moves forward.
                const bool voltar =
                    tecla->key() == Qt::Key_Backtab || (tecla->modifiers() & Qt::ShiftModifier && !enter);
                // A refused text keeps the editor open on its cell. The key is swallowed either
                // way, so the view's default commit-and-move never runs.
                if (FGrade->GravarEditor(editor, FGrade->currentIndex()))
                    Q_EMIT closeEditor(editor, voltar ? EditPreviousItem : EditNextItem);
                return true;
            }
            const QString texto = tecla->text();
            if (texto.size() == 1 && texto[0].unicode() >= 0x20 && !(tecla->modifiers() & Qt::ControlModifier)) {
                bool bipar = false;
                // The open editor would otherwise take any character, so the field-type filter
                // runs here as well.
                if (FGrade->CaractereRecusado(FGrade->currentIndex(), texto[0], bipar)) {
                    if (bipar)
                        QApplication::beep();
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    TzelDBGrid* FGrade;
};

TzelDBGrid::TzelDBGrid(QWidget* pai)
    : QTableView(pai)
{
    setItemDelegate(new TDelegadoGrade(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open an editor. keyPressEvent filters the character before the
    // view gets the key.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView* indicador = verticalHeader();
    indicador->setSectionResizeMode(QHeaderView::Fixed);
    indicador->setHighlightSections(false);
    indicador->setSectionsClickable(false);
    // Row height is the font height plus 5: a 16 px font gives 21 px rows, and rows never shrink
    // below 18 px.
    indicador->setDefaultSectionSize(fontMetrics().height() + 5);
    indicador->setMinimumSectionSize(fontMetrics().height() + 2);
    // The indicator column is as wide as the advance of that single character plus 8.
    indicador->setFixedWidth(fontMetrics().horizontalAdvance(QChar(0x25B6)) + 8);
    // Clicks on the indicator reach eventFilter, which moves to that row.
    indicador->viewport()->installEventFilter(this);
    // User widths are remembered by lower-cased field name, so they survive model resets.
    // AplicarLarguras blocks the header's signals, so its own resizes are never recorded here.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        if (!FModelo)
            return;
        if (const TCampo* campo = FModelo->CampoDaColuna(coluna))
            FLarguras.insert(campo->FieldName().toLower(), largura);
    });
    LigarBarra(true);
    LigarBarra(false);
}

void TzelDBGrid::LigarBarra(bool horizontal)
{
    QScrollBar* barra = horizontal ? horizontalScrollBar() : verticalScrollBar();
    connect(barra, &QAbstractSlider::actionTriggered, this, [this, barra, horizontal](int acao) {
        // actionTriggered fires before the new position becomes the value. Setting the slider
        // position back to the current value cancels the pending scroll.
        if (!OnScrollBarClick || acao == QAbstractSlider::SliderNoAction)
            return;
        bool cancelar = false;
        // A throw from the handler also cancels the scroll, and any error other than EAbort is
        // shown.
        if (!ExecutarNoControle([&] { OnScrollBarClick(this, horizontal, cancelar); }) || cancelar)
            barra->setSliderPosition(barra->value());
    });
}

void TzelDBGrid::SetDataSet(TMemoryTable* tabela)
{
    // Same table: the model, the remembered widths and the current cell all stay.
    if (DataSet() == tabela)
        return;
    // The new model is installed in the view before the old one is deleted.
    TModeloTabela* antigo = FModelo;
    FModelo = tabela ? new TModeloTabela(tabela, this) : nullptr;
    setModel(FModelo);
    delete antigo;
    // Widths remembered for the previous table's fields no longer apply.
    FLarguras.clear();
    if (FModelo) {
        connect(FModelo, &QAbstractItemModel::modelReset, this, &TzelDBGrid::AplicarLarguras);
        connect(FModelo, &TModeloTabela::LinhaAtualMudou, this, &TzelDBGrid::SeguirTabela);
        // Rows leaving or joining the view move the view's current cell by
        // themselves; the table's row is not moved for that.
        connect(FModelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { FSeguindo = true; });
        connect(FModelo, &QAbstractItemModel::rowsRemoved, this, [this] { FSeguindo = false; });
        connect(FModelo, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { FSeguindo = true; });
        connect(FModelo, &QAbstractItemModel::rowsInserted, this, [this] { FSeguindo = false; });
        AplicarLarguras();
        SeguirTabela(FModelo->LinhaAtual());
        // A request for incremental search made while no table was bound is applied again now.
        // With a table bound, SetUsaProcuraIncremental shows its notice and leaves the search off.
        if (FUsaProcuraIncremental) {
            FUsaProcuraIncremental = false;
            SetUsaProcuraIncremental(true);
        }
    }
}

TMemoryTable* TzelDBGrid::DataSet() const
{
    return FModelo ? FModelo->Tabela() : nullptr;
}

TMemoryTable* TzelDBGrid::TabelaVinculada() const
{
    return DataSet();
}

void TzelDBGrid::SetUsaProcuraIncremental(bool usa)
{
    // With a table bound, the option is refused with a notice. Without one it is only recorded,
    // and SetDataSet refuses it later.
    if (usa && DataSet()) {
        ExibeMensagem(tmInforma, QStringLiteral("Atenção"), QStringLiteral("Procura incremental não funciona com MemoryTable."),
                      bmContinuar);
        return;
    }
    FUsaProcuraIncremental = usa;
}

void TzelDBGrid::SetFixedCols(int colunas)
{
    // Negative counts become 0. Counts larger than the number of columns are clamped where they
    // are used.
    FFixedCols = std::max(colunas, 0);
}

TzelColumn& TzelDBGrid::Columns(int coluna)
{
    // Without a model, every index returns the same shared static column.
    static TzelColumn nenhuma;
    return FModelo ? FModelo->Coluna(coluna) : nenhuma;
}

void TzelDBGrid::AplicarLarguras()
{
    if (!FModelo)
        return;
    const QFontMetrics corpo(font());
    const QFontMetrics titulo(horizontalHeader()->font());
    const int zero = corpo.horizontalAdvance(u'0');
    // Blocks sectionResized, so these resizes are not stored as user widths.
    const QSignalBlocker bloqueio(horizontalHeader());
    for (int coluna = 0; coluna < FModelo->columnCount(); ++coluna) {
        const TCampo* campo = FModelo->CampoDaColuna(coluna);
        // The default is the wider of DisplayWidth zeros in the body font and the title plus 6,
        // then plus 4. For example, 10 zeros of 7 px give 70 against a 40 px title plus 6 = 46, so
        // the width is 74.
        const int padrao = std::max(campo->DisplayWidth() * zero, titulo.horizontalAdvance(campo->DisplayLabel()) + 6) + 4;
        // A width the user set for this field takes precedence over the default.
        horizontalHeader()->resizeSection(coluna, FLarguras.value(campo->FieldName().toLower(), padrao));
    }
}

void TzelDBGrid::DefinirLarguras(const QHash<QString, int>& larguras)
{
    FLarguras.clear();
    // Keys are lower-cased to match the lookups. Widths of zero or less are left out, so those
    // columns get their defaults.
    for (auto i = larguras.cbegin(); i != larguras.cend(); ++i)
        if (i.value() > 0)
            FLarguras.insert(i.key().toLower(), i.value());
    AplicarLarguras();
}

void TzelDBGrid::RestaurarLarguras()
{
    FLarguras.clear();
    AplicarLarguras();
}

bool TzelDBGrid::viewportEvent(QEvent* evento)
{
    // Only tooltip events are handled here, and only when a model is set.
    if (evento->type() != QEvent::ToolTip || !FModelo)
        return QTableView::viewportEvent(evento);
    const auto* ajuda = static_cast<QHelpEvent*>(evento);
    const QModelIndex indice = indexAt(ajuda->pos());
    const QString texto = indice.isValid() ? indice.data().toString() : QString();
    const QRect area = visualRect(indice);
    // Cut: wider than the cell less the delegate's margins.
    if (!texto.isEmpty() && fontMetrics().horizontalAdvance(texto) > area.width() - 6)
        QToolTip::showText(ajuda->globalPos(), texto, viewport(), area);
    else
        QToolTip::hideText();
    // The event is consumed either way, so the view's default item tooltip never appears.
    return true;
}

void TzelDBGrid::SeguirTabela(int linha)
{
    // An out-of-range row (such as -1) or a model without columns leaves the view as it is.
    if (!FModelo || linha < 0 || linha >= FModelo->rowCount() || FModelo->columnCount() == 0)
        return;
    const QModelIndex atual = currentIndex();
    // Already on that row: the column and any open editor stay.
    if (atual.isValid() && atual.row() == linha)
        return;
    if (QWidget* editor = atual.isValid() ? indexWidget(atual) : nullptr)
        QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The column stays; after a new structure, the same field's column.
    int coluna = atual.isValid() ? atual.column() : FModelo->ColunaDoCampo(FCampoAtual);
    // The remembered field is missing (-1): use the first non-frozen column, or the last column
    // when there are fewer columns than frozen ones.
    if (coluna < 0)
        coluna = std::min(FFixedCols, FModelo->columnCount() - 1);
    // FSeguindo stops currentChanged from trying to move the table back to where it already is.
    FSeguindo = true;
    setCurrentIndex(FModelo->index(linha, coluna));
    FSeguindo = false;
}

void TzelDBGrid::SelecionarLinhaAtual()
{
    const QModelIndex atual = currentIndex();
    // Runs queued after a refused move. It acts only if the current cell is still on the table's
    // row, and then selects that cell alone.
    if (!FModelo || !atual.isValid() || atual.row() != FModelo->LinhaAtual())
        return;
    FSeguindo = true;
    selectionModel()->setCurrentIndex(atual, QItemSelectionModel::ClearAndSelect);
    FSeguindo = false;
}

bool TzelDBGrid::GravarEditor(QWidget* editor, const QModelIndex& indice)
{
    auto* linha = qobject_cast<QLineEdit*>(editor);
    // No line-edit editor, or no model: the value counts as stored.
    return !linha || !FModelo || FModelo->setData(indice, linha->text(), Qt::EditRole);
}

bool TzelDBGrid::GravarPendente()
{
    const QModelIndex atual = currentIndex();
    QWidget* editor = atual.isValid() ? indexWidget(atual) : nullptr;
    // No editor open means nothing is pending.
    return !editor || GravarEditor(editor, atual);
}

bool TzelDBGrid::CaractereRecusado(const QModelIndex& indice, QChar caractere, bool& bipar) const
{
    const TCampo* campo = FModelo ? FModelo->CampoDaColuna(indice.column()) : nullptr;
    if (!campo)
        return false;
    // E and e are refused for decimal fields without a beep, whatever the field-type rule says.
    // Other refused characters beep.
    if (campo->DataType() == TTipoCampo::Decimal && (caractere == u'E' || caractere == u'e')) {
        bipar = false;
        return true;
    }
    if (!CaractereAceitoPeloCampo(caractere, campo->DataType())) {
        bipar = true;
        return true;
    }
    return false;
}

QModelIndex TzelDBGrid::AbaixoDaUltima()
{
    const QModelIndex atual = currentIndex();
    // Past the last row the row is posted instead of moved. A refused editor text skips
    // GravarLinha. Either way the current index is returned, so the view stays where it is.
    if (QWidget* editor = indexWidget(atual); editor && !GravarEditor(editor, atual))
        return atual;
    FModelo->GravarLinha();
    return atual;
}

QModelIndex TzelDBGrid::moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores)
{
    const QModelIndex atual = currentIndex();
    // Without a current cell, or without columns, the view's own movement applies.
    if (!FModelo || !atual.isValid() || FModelo->columnCount() == 0)
        return QTableView::moveCursor(acao, modificadores);
    const int linhas = FModelo->rowCount();
    const int colunas = FModelo->columnCount();
    // The first non-frozen column: with FFixedCols 2 and 5 columns it is 2, and with FFixedCols 9
    // it is 4.
    const int primeira = std::min(FFixedCols, colunas - 1);
    const int linha = atual.row();
    const int coluna = atual.column();
    const bool ctrl = modificadores & Qt::ControlModifier;
    switch (acao) {
    // Ctrl+Home and Ctrl+End go to the first and last row in the same column. Without Ctrl they go
    // to the row's first non-frozen and last columns.
    case MoveHome: return ctrl ? FModelo->index(0, coluna) : FModelo->index(linha, primeira);
    case MoveEnd: return ctrl ? FModelo->index(linhas - 1, coluna) : FModelo->index(linha, colunas - 1);
    // Moving left stops at the first non-frozen column and never enters the frozen ones.
    case MoveLeft: return coluna - 1 >= primeira ? FModelo->index(linha, coluna - 1) : atual;
    case MoveRight: return coluna + 1 < colunas ? FModelo->index(linha, coluna + 1) : atual;
    // Next wraps to the first non-frozen column of the next row. After the last cell of the last
    // row it posts the row instead.
    case MoveNext:
        if (coluna + 1 < colunas)
            return FModelo->index(linha, coluna + 1);
        if (linha + 1 < linhas)
            return FModelo->index(linha + 1, primeira);
        return AbaixoDaUltima();
    case MovePrevious:
        if (coluna - 1 >= primeira)
            return FModelo->index(linha, coluna - 1);
        // Previous wraps to the last column of the row above. It stays put at the very first
        // editable cell.
        if (linha > 0)
            return FModelo->index(linha - 1, colunas - 1);
        return atual;
    case MoveDown:
        if (linha + 1 < linhas)
            return FModelo->index(linha + 1, coluna);
        return AbaixoDaUltima();
    // PageDown on the last row posts the row. On any other row the view pages as usual.
    case MovePageDown:
        if (linha + 1 >= linhas)
            return AbaixoDaUltima();
        break;
    default: break;
    }
    return QTableView::moveCursor(acao, modificadores);
}

void TzelDBGrid::currentChanged(const QModelIndex& atual, const QModelIndex& anterior)
{
    // The current field name is recorded first, so SeguirTabela can find that field's column after
    // the structure changes.
    if (atual.isValid() && FModelo)
        if (const TCampo* campo = FModelo->CampoDaColuna(atual.column()))
            FCampoAtual = campo->FieldName();
    // Moves made by the grid itself, invalid cells and moves within the table's current row go
    // straight to the view.
    if (FSeguindo || !FModelo || !atual.isValid() || atual.row() == FModelo->LinhaAtual()) {
        QTableView::currentChanged(atual, anterior);
        return;
    }
    QWidget* editor = anterior.isValid() ? indexWidget(anterior) : nullptr;
    // The open editor is stored first, and the table is asked to move only if the model took its
    // text. A refused value and a refused move both keep the row.
    const bool moveu = (!editor || GravarEditor(editor, anterior)) && FModelo->MoverPara(atual.row());
    if (!moveu) {
        // The row stays, with its pending values (and the open editor).
        const int linha = std::max(FModelo->LinhaAtual(), 0);
        const QModelIndex volta = anterior.isValid() ? anterior : FModelo->index(linha, atual.column());
        FSeguindo = true;
        selectionModel()->setCurrentIndex(volta, QItemSelectionModel::ClearAndSelect);
        FSeguindo = false;
        if (editor)
            editor->setFocus();
        // The view may still select the refused cell once this returns.
        QMetaObject::invokeMethod(this, &TzelDBGrid::SelecionarLinhaAtual, Qt::QueuedConnection);
        return;
    }
    // The move succeeded and the editor's text is already stored, so the editor closes without a
    // second commit.
    if (editor)
        QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    QTableView::currentChanged(atual, anterior);
}

bool TzelDBGrid::edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento)
{
    // Only the table's current row is edited.
    if (FModelo && indice.isValid() && indice.row() != FModelo->LinhaAtual())
        return false;
    // A click on the current cell opens its editor at once. The view's own
    // way waits for a possible double-click and meanwhile refuses to open the
    // editor for a typed key, so the first characters typed after the click
    // were lost, or the editor opened under the typing with its text selected.
    if (gatilho == SelectedClicked)
        return QTableView::edit(indice, EditKeyPressed, nullptr);
    // Every other trigger, including a typed key with its event, reaches the view unchanged.
    return QTableView::edit(indice, gatilho, evento);
}

void TzelDBGrid::keyPressEvent(QKeyEvent* e)
{
    // While an editor is open, Enter and Esc are left to the editor and the delegate.
    const bool editando = state() == QAbstractItemView::EditingState;
    switch (e->key()) {
    case Qt::Key_Insert:
        // Insert with a modifier goes on to the view.
        if (e->modifiers() == Qt::NoModifier) {
            e->accept();  // rows are never inserted here
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editando && currentIndex().isValid()) {
            e->accept();
            // edit fails for cells that cannot be edited and for cells off the table's row. With
            // Enter-as-Tab off, Enter stops there.
            if (edit(currentIndex(), EditKeyPressed, e) || !FUsaEnterComoTab)
                return;
            // A cell that cannot be edited: on as Tab, into the next editor.
            const QModelIndex proximo = moveCursor(MoveNext, Qt::NoModifier);
            if (proximo.isValid() && proximo != currentIndex()) {
                // currentChanged may refuse the move, so the editor opens only if the cell really
                // became current and is editable.
                setCurrentIndex(proximo);
                if (currentIndex() == proximo && (proximo.flags() & Qt::ItemIsEditable))
                    QTableView::edit(proximo);
            }
            return;
        }
        break;
    case Qt::Key_Escape:
        // Esc outside an editor while a row is being edited (not inserted) cancels the row through
        // the model.
        if (!editando && DataSet() && DataSet()->State() == TEstadoTabela::Edicao) {
            e->accept();
            FModelo->CancelarLinha();
            return;
        }
        break;
    default: {
        const QString texto = e->text();
        // The character is filtered before AnyKeyPressed can open an editor with it.
        if (texto.size() == 1 && texto[0].unicode() >= 0x20 && !(e->modifiers() & Qt::ControlModifier)) {
            bool bipar = false;
            if (CaractereRecusado(currentIndex(), texto[0], bipar)) {
                if (bipar)
                    QApplication::beep();
                e->accept();
                return;
            }
            // No incremental search: a key that opens no editor does nothing.
            if (!(currentIndex().flags() & Qt::ItemIsEditable)) {
                e->accept();
                return;
            }
        }
        break;
    }
    }
    QTableView::keyPressEvent(e);
}

void TzelDBGrid::wheelEvent(QWheelEvent* e)
{
    // A purely horizontal wheel scrolls the view as usual.
    if (e->angleDelta().y() == 0) {
        QTableView::wheelEvent(e);
        return;
    }
    e->accept();
    // Deltas add up across events: two events of 60 reach one step of DefaultDeltasPerStep (120)
    // and move up one row, and -240 moves down two rows.
    FRoda += e->angleDelta().y();
    while (std::abs(FRoda) >= QWheelEvent::DefaultDeltasPerStep) {
        const bool paraCima = FRoda > 0;
        FRoda += paraCima ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
        QKeyEvent seta(QEvent::KeyPress, paraCima ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        // Each step acts as an arrow key, so it goes through moveCursor and currentChanged with
        // their stores. A remainder below one step waits for the next event.
        keyPressEvent(&seta);
    }
}

void TzelDBGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex indice = indexAt(e->position().toPoint());
    // A click in a frozen column moves to the clicked row and keeps the current column.
    if (FModelo && indice.isValid() && indice.column() < FFixedCols) {
        // A frozen column selects the row only, as the indicator does.
        const int coluna = currentIndex().isValid() ? currentIndex().column() : FFixedCols;
        // std::max keeps the target outside the frozen columns even when no valid current column
        // was there.
        setCurrentIndex(FModelo->index(indice.row(), std::max(coluna, FFixedCols)));
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

bool TzelDBGrid::eventFilter(QObject* objeto, QEvent* evento)
{
    // A click on the indicator moves to its row, keeping the column.
    if (objeto == verticalHeader()->viewport() && evento->type() == QEvent::MouseButtonPress && FModelo) {
        const auto* e = static_cast<QMouseEvent*>(evento);
        const int linha = verticalHeader()->logicalIndexAt(e->position().toPoint());
        // Only left clicks on an existing row count. The column is clamped into the non-frozen
        // range: with FFixedCols 2 and 5 columns, column 0 becomes 2.
        if (e->button() == Qt::LeftButton && linha >= 0 && FModelo->columnCount() > 0) {
            const int coluna = currentIndex().isValid() ? currentIndex().column() : FFixedCols;
            setFocus(Qt::MouseFocusReason);
            setCurrentIndex(FModelo->index(linha, std::clamp(coluna, std::min(FFixedCols, FModelo->columnCount() - 1),
                                                             FModelo->columnCount() - 1)));
            // The press is consumed, so the header's own press handling does not run.
            return true;
        }
    }
    return QTableView::eventFilter(objeto, evento);
}

void TzelDBGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    // Clicado is emitted after the view's release handling, so the current cell is settled by
    // then.
    if (e->button() == Qt::LeftButton)
        Q_EMIT Clicado();
}

void TzelDBGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    // A popup or a change of active window does not count as leaving the grid.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    QWidget* destino = QApplication::focusWidget();
    // The focus went into the grid's own cell editor, so the grid is not being left.
    if (destino && isAncestorOf(destino))
        return;  // into the cell editor
    TMemoryTable* tabela = DataSet();
    // Leaving the grid for another control drops an inserted row the user never changed.
    if (tabela && tabela->State() == TEstadoTabela::Insercao && !tabela->Modified())
        FModelo->CancelarLinha();
}
