/*
 * Implements the bound line edit. Every change made through a key, the input method, a paste or
 * the menu goes through ExecutarMudanca. That call first runs PermitirMudanca, which raises
 * OnBeforeChange once per visit and then puts the row into editing, and it marks the text modified
 * when it changed. A focus-in starts a visit. A focus-out ends it by running ConferirSaida, Gravar
 * and OnExit, and pulls the focus back when any of them refuses. Table signals call Recarregar,
 * which reloads the text unless the focused edit holds unstored typing or PermitirMudanca is
 * putting the row into editing.
 */
#include "common/ui/zelDBEdit.h"

#include "common/RegrasDBValor.h"
#include "common/uMemoryTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The character a key types, as the key-press of a classic edit sees it;
// null for keys that type nothing (arrows, Delete, function keys).
QChar CaractereDaTecla(const QKeyEvent* e)
{
    // Backspace, Esc and Enter give the control codes a classic edit sees, and Delete gives
    // nothing.
    switch (e->key()) {
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Delete: return {};
    default: break;
    }
    // Ctrl+letter becomes the letter's place in the alphabet: Ctrl+C gives 'C' - 'A' + 1 = 3.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return QChar(e->key() - Qt::Key_A + 1);
    // Any other key counts only when its text is one printable character. DEL (0x7f), empty text
    // and multi-character text give null.
    const QString t = e->text();
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() != 0x7f)
        return t[0];
    return {};
}

bool TeclaApaga(const QKeyEvent* e)
{
    // Keys that can remove or bring back text. They are treated as changes, so they must pass
    // PermitirMudanca.
    return e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->matches(QKeySequence::DeleteEndOfWord)
           || e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfLine)
           || e->matches(QKeySequence::DeleteCompleteLine) || e->matches(QKeySequence::Undo)
           || e->matches(QKeySequence::Redo);
}

} // namespace

TEdicaoVinculada::TEdicaoVinculada(QWidget* pai)
    : QLineEdit(pai)
{
    // Dropping text would insert it without passing through the key handlers that ask
    // PermitirMudanca, so drag and drop is off both ways.
    setDragEnabled(false);
    setAcceptDrops(false);
    // textEdited fires only for user edits and not for setText, so a load done by Recarregar never
    // marks the text as modified.
    connect(this, &QLineEdit::textEdited, this, [this] { FModificado = true; });
}

TEdicaoVinculada::~TEdicaoVinculada() = default;

void TEdicaoVinculada::SetDataSet(TMemoryTable* tabela)
{
    // Same table: the connections and any typed text are kept as they are.
    if (FTabela == tabela)
        return;
    // Removes every connection from the old table to this edit, including the lambda set up in
    // Vincular.
    if (FTabela)
        disconnect(FTabela, nullptr, this, nullptr);
    FTabela = tabela;
    Vincular();
}

void TEdicaoVinculada::SetDataField(const QString& campo)
{
    FNomeCampo = campo;
    Recarregar();
}

void TEdicaoVinculada::Vincular()
{
    if (FTabela) {
        connect(FTabela, &TMemoryTable::RowChanged, this, [this](int linha) {
            // Only a change to the table's current row concerns the edit. RecNo counts from 1, so
            // row index 2 matches RecNo 3.
            if (FTabela && linha == FTabela->RecNo() - 1)
                Recarregar();
        });
        connect(FTabela, &TMemoryTable::RowsReset, this, &TEdicaoVinculada::Recarregar);
        connect(FTabela, &TMemoryTable::CurrentRowMoved, this, &TEdicaoVinculada::Recarregar);
        connect(FTabela, &TMemoryTable::StateChanged, this, &TEdicaoVinculada::Recarregar);
        connect(FTabela, &TMemoryTable::LayoutChanged, this, &TEdicaoVinculada::Recarregar);
    }
    // Rebinding drops unstored typing. FModificado is cleared first, or Recarregar would skip the
    // reload while the edit has the focus.
    FModificado = false;
    Recarregar();
}

TCampo* TEdicaoVinculada::Field() const
{
    // An empty field name gives nullptr without asking the table.
    return FTabela && !FNomeCampo.isEmpty() ? FTabela->FindField(FNomeCampo) : nullptr;
}

bool TEdicaoVinculada::CampoEmEdicao() const
{
    if (!Field())
        return false;
    const TEstadoTabela estado = FTabela->State();
    return estado == TEstadoTabela::Edicao || estado == TEstadoTabela::Insercao;
}

int TEdicaoVinculada::LimiteTexto() const
{
    const TCampo* campo = Field();
    if (campo && campo->DataType() == TTipoCampo::Texto && campo->Size() > 0)
        return campo->Size();
    // No sized text field: the same limit as QLineEdit's default maximum length.
    return 32767;
}

void TEdicaoVinculada::Recarregar()
{
    // Skipped while the focused edit holds unstored typing, which a reload would erase. Also
    // skipped while PermitirMudanca puts the row into editing, whose state signal arrives before
    // the change is applied.
    if ((FModificado && hasFocus()) || FMudando)
        return;
    const TCampo* campo = Field();
    QString texto;
    bool somenteLeitura = false;
    if (campo) {
        somenteLeitura = !FTabela->Active() || campo->ReadOnly() || campo->Calculated();
        // The edit text is shown only when the user can type into the edit now, and the display
        // text otherwise. A closed table leaves the text empty.
        if (FTabela->Active())
            texto = hasFocus() && !somenteLeitura ? campo->Text() : campo->DisplayText();
    } else if (FTabela) {
        somenteLeitura = true;
    }
    // Both reset the caret and the selection even when unchanged.
    if (maxLength() != LimiteTexto())
        setMaxLength(LimiteTexto());
    if (isReadOnly() != somenteLeitura)
        setReadOnly(somenteLeitura);
    if (text() != texto)
        setText(texto);
    // Cleared even when the text did not differ, since the shown text now matches the field.
    FModificado = false;
    TextoCarregado();
}

bool TEdicaoVinculada::PermitirMudanca()
{
    // focusInEvent resets FMudancaLiberada at the start of a visit. It is set only after
    // OnBeforeChange neither threw nor cancelled, so a refused change asks again at the next
    // attempt.
    if (!FMudancaLiberada) {
        bool cancelar = false;
        if (OnBeforeChange && !ExecutarNoControle([this, &cancelar] { OnBeforeChange(this, cancelar); }))
            return false;
        if (cancelar)
            return false;
        FMudancaLiberada = true;
    }
    TCampo* campo = Field();
    // No field, or the row is already being edited or inserted: there is nothing to start.
    if (!campo || CampoEmEdicao())
        return true;
    // The row's new state must not reload the text about to change.
    FMudando = true;
    // An error from Edit is shown (EAbort silently) and refuses the change.
    const bool editando = ExecutarNoControle([this] { FTabela->Edit(); });
    FMudando = false;
    return editando;
}

void TEdicaoVinculada::DefinirTextoDigitado(const QString& texto, int cursor)
{
    setText(texto);
    setCursorPosition(cursor);
    // setText does not emit textEdited, so the text is marked as modified here.
    FModificado = true;
}

bool TEdicaoVinculada::AceitarCaractere(QChar& caractere)
{
    const TCampo* campo = Field();
    // Without a field every character is taken. With a field, the rule for its type decides, and a
    // refusal beeps.
    if (campo && !CaractereAceitoPeloCampo(caractere, campo->DataType())) {
        QApplication::beep();
        return false;
    }
    return true;
}

bool TEdicaoVinculada::AceitarTecla(QChar)
{
    return true;
}

bool TEdicaoVinculada::AceitarColagem(const QString&)
{
    return true;
}

void TEdicaoVinculada::AposMudanca(const QString&, QKeyEvent*)
{
}

bool TEdicaoVinculada::ConferirSaida()
{
    return true;
}

void TEdicaoVinculada::GravarNoCampo(TCampo& campo)
{
    campo.SetText(text());
}

bool TEdicaoVinculada::Gravar()
{
    TCampo* campo = Field();
    // Nothing typed, or no field: nothing to store, and this counts as success.
    if (!FModificado || !campo)
        return true;
    // Edit runs under the same error handling as the assignment. A refused edit and a refused
    // value both return false and leave FModificado set, so the typed text stays for another try.
    const bool gravou = ExecutarNoControle([this, campo] {
        if (!CampoEmEdicao())
            FTabela->Edit();
        GravarNoCampo(*campo);
    });
    if (!gravou)
        return false;
    FModificado = false;
    return true;
}

bool TEdicaoVinculada::GravarPendente()
{
    if (!FModificado)
        return true;
    // ConferirSaida runs as it does when leaving. Recarregar afterwards shows the field's text as
    // the field now holds it.
    if (!ConferirSaida() || !Gravar())
        return false;
    Recarregar();
    return true;
}

bool TEdicaoVinculada::GravarParaBotao()
{
    // Stores only while the row is being edited or inserted. Gravar still skips text that was not
    // modified.
    if (!CampoEmEdicao())
        return true;
    return Gravar();
}

bool TEdicaoVinculada::Sair()
{
    // OnExit runs only after the text reached the field. A throw from it makes ExecutarNoControle
    // return false, which keeps the focus here.
    if (!ConferirSaida() || !Gravar())
        return false;
    if (OnExit)
        return ExecutarNoControle([this] { OnExit(this); });
    return true;
}

bool TEdicaoVinculada::ExecutarMudanca(const std::function<void()>& acao, QKeyEvent* tecla)
{
    // A refused change means the action never runs.
    if (!PermitirMudanca())
        return false;
    const QString antes = text();
    acao();
    // The texts are compared, so a key that changes nothing (Backspace at the start of the text)
    // leaves FModificado as it was.
    if (text() != antes)
        FModificado = true;
    AposMudanca(antes, tecla);
    return true;
}

bool TEdicaoVinculada::Digitar(QChar caractere, QKeyEvent* tecla)
{
    if (!AceitarCaractere(caractere))
        return false;
    return ExecutarMudanca(
        [this, caractere] {
            AntesDeDigitar(caractere);
            // insert replaces any selected text with the character.
            insert(QString(caractere));
        },
        tecla);
}

void TEdicaoVinculada::Colar()
{
    // The clipboard text is checked as a whole before anything is pasted.
    const QString texto = QGuiApplication::clipboard()->text();
    if (!AceitarColagem(texto)) {
        QApplication::beep();
        return;
    }
    ExecutarMudanca([this] { paste(); }, nullptr);
}

void TEdicaoVinculada::EnterComoTabAgir()
{
    // Inside an item view (this edit used as a cell editor), the view gets the focus and a
    // synthetic Tab, so the view's own Tab handling moves on. Otherwise the next widget in tab
    // order gets the focus.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* vista = qobject_cast<QAbstractItemView*>(w)) {
            vista->setFocus(Qt::TabFocusReason);
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(vista, &tab);
            return;
        }
    }
    focusNextChild();
}

void TEdicaoVinculada::keyPressEvent(QKeyEvent* e)
{
    const QChar caractere = CaractereDaTecla(e);
    // Enter with Ctrl or Alt is left to the steps below.
    if (caractere == QChar(13) && EnterComoTab && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        EnterComoTabAgir();
        return;
    }
    // The subclass filter runs before Esc, paste and the rest. A refused key is swallowed without
    // a beep.
    if (!caractere.isNull() && !AceitarTecla(caractere)) {
        e->accept();
        return;
    }
    // Esc with unstored typing goes back to the field's text. FModificado must be cleared first,
    // or Recarregar would keep the typed text. An unmodified Esc goes on to the base class.
    if (e->key() == Qt::Key_Escape && FModificado) {
        FModificado = false;
        Recarregar();
        selectAll();
        e->accept();
        return;
    }
    // Read-only: the base class handles navigation and copying, and no change path runs.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Shift+Insert pastes too. Both go through the checks in Colar.
    if (e->matches(QKeySequence::Paste) || (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)) {
        e->accept();
        Colar();
        return;
    }
    if (e->matches(QKeySequence::Cut) || (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ShiftModifier)) {
        e->accept();
        // A cut with no selection changes nothing, so the key is swallowed without starting a
        // change.
        if (hasSelectedText())
            ExecutarMudanca([this] { cut(); }, e);
        return;
    }
    if (TeclaApaga(e)) {
        // Empty text: a deleting key has nothing to remove, so it goes to the base class without
        // raising OnBeforeChange or Edit.
        if (text().isEmpty()) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        ExecutarMudanca([this, e] { QLineEdit::keyPressEvent(e); }, e);
        return;
    }
    // Printable characters go through Digitar, so AceitarCaractere and PermitirMudanca run before
    // the insert.
    if (!caractere.isNull() && caractere.unicode() >= 0x20 && !(e->modifiers() & Qt::ControlModifier)) {
        e->accept();
        Digitar(caractere, e);
        return;
    }
    // The remaining keys (arrows, Home, shortcuts) normally leave the text alone. If one does
    // change it, the text is marked and the change is passed to AposMudanca.
    const QString antes = text();
    QLineEdit::keyPressEvent(e);
    if (text() != antes) {
        FModificado = true;
        AposMudanca(antes, e);
    }
}

void TEdicaoVinculada::inputMethodEvent(QInputMethodEvent* e)
{
    // While composing, or with nothing committed, the base class handles the event. Committed text
    // is typed one character at a time through the same filters as keys, and characters below 0x20
    // are dropped.
    if (isReadOnly() || e->commitString().isEmpty() || !e->preeditString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    for (QChar c : e->commitString())
        if (c.unicode() >= 0x20 && AceitarTecla(c))
            Digitar(c, nullptr);
    e->accept();
}

void TEdicaoVinculada::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu is built by hand so that every changing action goes through ExecutarMudanca or
    // Colar.
    QMenu menu(this);
    const bool editavel = !isReadOnly();
    const bool selecao = hasSelectedText();
    QAction* desfazer = menu.addAction(QStringLiteral("&Desfazer"));
    desfazer->setEnabled(editavel && isUndoAvailable());
    menu.addSeparator();
    QAction* recortar = menu.addAction(QStringLiteral("Recor&tar"));
    recortar->setEnabled(editavel && selecao);
    QAction* copiar = menu.addAction(QStringLiteral("&Copiar"));
    // Copy is offered only in Normal echo mode.
    copiar->setEnabled(selecao && echoMode() == Normal);
    QAction* colar = menu.addAction(QStringLiteral("C&olar"));
    colar->setEnabled(editavel && !QGuiApplication::clipboard()->text().isEmpty());
    QAction* excluir = menu.addAction(QStringLiteral("&Excluir"));
    excluir->setEnabled(editavel && selecao);
    menu.addSeparator();
    QAction* tudo = menu.addAction(QStringLiteral("Selecionar &tudo"));
    tudo->setEnabled(!text().isEmpty());

    // exec blocks until the menu closes and gives null when it is dismissed, which matches no
    // action.
    QAction* escolhida = menu.exec(e->globalPos());
    if (escolhida == desfazer)
        ExecutarMudanca([this] { undo(); }, nullptr);
    else if (escolhida == recortar)
        ExecutarMudanca([this] { cut(); }, nullptr);
    else if (escolhida == copiar)
        copy();
    else if (escolhida == colar)
        Colar();
    else if (escolhida == excluir)
        ExecutarMudanca([this] { del(); }, nullptr);
    else if (escolhida == tudo)
        selectAll();
}

void TEdicaoVinculada::focusInEvent(QFocusEvent* e)
{
    // A visit starts only on the first focus-in after the last visit ended. Focus coming back from
    // a message box or a menu keeps FVisitando, so OnBeforeChange is not asked again.
    if (!FVisitando) {
        FVisitando = true;
        FMudancaLiberada = false;
    }
    // Reloads before the base handler, so the focused edit shows the field's edit text.
    Recarregar();
    QLineEdit::focusInEvent(e);
}

void TEdicaoVinculada::focusOutEvent(QFocusEvent* e)
{
    const Qt::FocusReason motivo = e->reason();
    QLineEdit::focusOutEvent(e);
    // A message box or a menu over the window: the visit goes on.
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
        return;
    // FSaindo stops a second focus-out, raised while Sair is still running, from leaving again.
    if (!FVisitando || FSaindo)
        return;
    FVisitando = false;
    // A QPointer is used because the destination widget may be deleted while Sair runs.
    const QPointer<QWidget> destino = QApplication::focusWidget();
    FSaindo = true;
    const bool saiu = Sair();
    FSaindo = false;
    if (saiu) {
        Recarregar();
        return;
    }
    // The focus stays: the control that was to receive it never had a visit.
    if (auto* outro = qobject_cast<TEdicaoVinculada*>(destino.data()); outro && outro != this)
        outro->FVisitando = false;
    setFocus(Qt::OtherFocusReason);
    // Selects the refused text, ready to be retyped.
    selectAll();
}
