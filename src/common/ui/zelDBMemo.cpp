/*
 * Binds a plain-text editor to one field of a TMemoryTable. Recarregar copies the field's display
 * text in and sets the read-only state, and Gravar writes the text back through the field, putting
 * the row into editing when needed. The table's row, reset, move and layout signals all lead to
 * Recarregar, which skips the reload while the focused memo holds unstored typing. Each focus
 * visit passes its first text-changing key or paste through PermitirMudanca, which raises
 * OnBeforeChange once and calls Edit on the table. Leaving the memo stores the text, and a refused
 * store takes the focus back.
 */
#include "common/ui/zelDBMemo.h"

#include "common/uMemoryTable.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Turns "\r\n" and a lone "\r" into "\n", so "a\r\nb\rc" becomes "a\nb\nc" and shows as three
// lines; the pair is replaced first, or it would become two line breaks.
QString LinhasDoCampo(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    return texto;
}

// True for keys that alter the text: paste, cut, undo, redo, Backspace, Delete, Enter, or a
// character typed without Ctrl whose code is 0x20 or above and not 0x7f. Arrows and shortcuts such
// as copy give false and so never start editing.
bool TeclaMuda(const QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: break;
    }
    const QString t = e->text();
    return !(e->modifiers() & Qt::ControlModifier) && !t.isEmpty() && t[0].unicode() >= 0x20
           && t[0].unicode() != 0x7f;
}

} // namespace

TZelDBMemo::TZelDBMemo(QWidget* pai)
    : QPlainTextEdit(pai)
{
    setTabChangesFocus(true);
    // Recarregar sets FCarregando around its setPlainText, so only the user's edits mark the memo
    // modified.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FCarregando)
            FModificado = true;
    });
}

void TZelDBMemo::SetDataSet(TMemoryTable* tabela)
{
    if (FTabela == tabela)
        return;
    if (FTabela)
        disconnect(FTabela, nullptr, this, nullptr);
    FTabela = tabela;
    if (FTabela) {
        // Only a change to the current row matters here; the signal's row counts from 0 and RecNo
        // from 1.
        connect(FTabela, &TMemoryTable::RowChanged, this, [this](int linha) {
            if (FTabela && linha == FTabela->RecNo() - 1)
                Recarregar();
        });
        connect(FTabela, &TMemoryTable::RowsReset, this, &TZelDBMemo::Recarregar);
        connect(FTabela, &TMemoryTable::CurrentRowMoved, this, &TZelDBMemo::Recarregar);
        connect(FTabela, &TMemoryTable::LayoutChanged, this, &TZelDBMemo::Recarregar);
    }
    FModificado = false;
    Recarregar();
}

void TZelDBMemo::SetDataField(const QString& campo)
{
    FNomeCampo = campo;
    FModificado = false;
    Recarregar();
}

TCampo* TZelDBMemo::Field() const
{
    return FTabela && !FNomeCampo.isEmpty() ? FTabela->FindField(FNomeCampo) : nullptr;
}

void TZelDBMemo::SetReadOnly(bool somenteLeitura)
{
    FSomenteLeitura = somenteLeitura;
    Recarregar();
}

void TZelDBMemo::Recarregar()
{
    // Unstored typing in the focused memo is kept rather than overwritten by a refresh of the
    // table.
    if (FModificado && hasFocus())
        return;
    const TCampo* campo = Field();
    bool somenteLeitura = FSomenteLeitura;
    QString texto;
    if (campo) {
        somenteLeitura = somenteLeitura || !FTabela->Active() || campo->ReadOnly() || campo->Calculated();
        if (FTabela->Active())
            texto = LinhasDoCampo(campo->DisplayText());
    } else if (FTabela) {
        somenteLeitura = true;
    }
    setReadOnly(somenteLeitura);
    // Compared first, so a reload with the same text keeps the cursor and the scroll.
    if (toPlainText() != texto) {
        FCarregando = true;
        setPlainText(texto);
        FCarregando = false;
    }
    FModificado = false;
}

bool TZelDBMemo::PermitirMudanca()
{
    // focusInEvent clears FMudancaLiberada at the start of each visit, so OnBeforeChange runs once
    // per visit; a failed or cancelling handler blocks this change and runs again on the next one.
    if (!FMudancaLiberada) {
        bool cancelar = false;
        if (OnBeforeChange && !ExecutarNoControle([this, &cancelar] { OnBeforeChange(this, cancelar); }))
            return false;
        if (cancelar)
            return false;
        FMudancaLiberada = true;
    }
    if (!Field())
        return true;
    const TEstadoTabela estado = FTabela->State();
    if (estado == TEstadoTabela::Edicao || estado == TEstadoTabela::Insercao)
        return true;
    // Edit is called only outside editing and insertion; a false result drops the key or the
    // paste.
    return ExecutarNoControle([this] { FTabela->Edit(); });
}

void TZelDBMemo::keyPressEvent(QKeyEvent* e)
{
    if (!isReadOnly() && TeclaMuda(e) && !PermitirMudanca()) {
        // Accepting the refused key keeps it from reaching the parent widget.
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TZelDBMemo::insertFromMimeData(const QMimeData* fonte)
{
    if (!isReadOnly() && !PermitirMudanca())
        return;
    QPlainTextEdit::insertFromMimeData(fonte);
}

bool TZelDBMemo::Gravar()
{
    TCampo* campo = Field();
    // An unchanged text or an absent field leaves nothing to store and counts as success.
    if (!FModificado || !campo)
        return true;
    const QString texto = toPlainText();
    const bool gravou = ExecutarNoControle([this, campo, &texto] {
        const TEstadoTabela estado = FTabela->State();
        if (estado != TEstadoTabela::Edicao && estado != TEstadoTabela::Insercao)
            FTabela->Edit();
        campo->SetText(texto);
    });
    if (gravou)
        FModificado = false;
    return gravou;
}

bool TZelDBMemo::GravarPendente()
{
    return Gravar();
}

void TZelDBMemo::focusInEvent(QFocusEvent* e)
{
    if (!FVisitando) {
        FVisitando = true;
        FMudancaLiberada = false;
    }
    QPlainTextEdit::focusInEvent(e);
}

void TZelDBMemo::focusOutEvent(QFocusEvent* e)
{
    const Qt::FocusReason motivo = e->reason();
    QPlainTextEdit::focusOutEvent(e);
    // Focus lost to another window or a popup is not an exit from the memo, so nothing is stored;
    // without FVisitando this exit has already been handled.
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason || !FVisitando)
        return;
    FVisitando = false;
    // A stored text is reloaded to show the field's own display text; on a refusal the focus
    // returns so the value can be corrected.
    if (Gravar())
        Recarregar();
    else
        setFocus(Qt::OtherFocusReason);
}
