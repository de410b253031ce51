#pragma once
// Data edits of the in-house library. TEdicaoVinculada is the one-line edit
// bound to a field of a TMemoryTable that the library's edits share:
//
// - Shows the field's display text, and its edit text while it has the focus
//   (the field's get-text hook when it has one); read-only when the field is
//   read-only or calculated, or the table is closed. Follows the table's
//   signals, keeping the user's typing while the edit has the focus.
// - The first change of each visit (typed character, Delete, Backspace,
//   paste, cut, undo) raises OnBeforeChange once and puts the table's row
//   into editing; a refusal of either drops the change.
// - Characters the field's type does not take are dropped with a beep.
// - Esc gives back the field's text; Enter acts as Tab while EnterComoTab is
//   on (inside an item view, the view gets a Tab and the focus).
// - Leaving stores the typed text into the field, then runs OnExit; a refusal
//   of the control, an error or an EAbort from OnExit keeps the focus here.
//
// TZelDBEdit is that edit with nothing added.

#include "common/uMemoryTable.h"
#include "common/ui/VinculoDados.h"

#include <QLineEdit>
#include <QPointer>


class TEdicaoVinculada : public QLineEdit, public TControleVinculado {
    Q_OBJECT
public:
    explicit TEdicaoVinculada(QWidget* pai = nullptr);
    ~TEdicaoVinculada() override;

    void SetDataSet(TMemoryTable* tabela);
    TMemoryTable* DataSet() const { return FTabela; }
    void SetDataField(const QString& campo);
    const QString& DataField() const { return FNomeCampo; }
    // The bound field; nullptr when unbound or the name is unknown.
    TCampo* Field() const;

    TEventoAntesMudanca OnBeforeChange;
    TEventoSaida OnExit;

    // The text was changed by the user and not stored yet.
    bool Modificado() const { return FModificado; }

    TMemoryTable* TabelaVinculada() const override { return FTabela; }
    bool GravarPendente() override;
    // What a speed-button click stores from the focused edit (the row being
    // edited): this edit's text, unchanged. False when refused.
    virtual bool GravarParaBotao();

    // Shows the field's current text again, unless the user is typing here.
    void Recarregar();

protected:
    // A printable character about to be typed; may replace it. False refuses
    // it (the subclass or this class beeps).
    virtual bool AceitarCaractere(QChar& caractere);
    // A key that produces a character (Backspace 8, Ctrl+letter 1-26, Esc 27
    // included); false drops it silently. Default: everything.
    virtual bool AceitarTecla(QChar caractere);
    virtual bool AceitarColagem(const QString& texto);
    // Right before an accepted character is inserted.
    virtual void AntesDeDigitar(QChar) {}
    // After a key or menu action; `textoAntes` is the text before it.
    virtual void AposMudanca(const QString& textoAntes, QKeyEvent* tecla);
    // Checks before storing when leaving; false keeps the focus here.
    virtual bool ConferirSaida();
    // Assigns the text to the field (throws as the field does).
    virtual void GravarNoCampo(TCampo& campo);
    // After the text was loaded from the field.
    virtual void TextoCarregado() {}
    // Longest text the edit takes.
    virtual int LimiteTexto() const;

    // The first change of a visit: OnBeforeChange, then the row into editing.
    bool PermitirMudanca();
    // Sets text and caret as typed by the user.
    void DefinirTextoDigitado(const QString& texto, int cursor);
    // The bound row is being edited or inserted.
    bool CampoEmEdicao() const;
    // Stores the text when modified; false when refused.
    bool Gravar();
    void Colar();

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    void Vincular();
    bool Sair();
    void EnterComoTabAgir();
    bool Digitar(QChar caractere, QKeyEvent* tecla);
    bool ExecutarMudanca(const std::function<void()>& acao, QKeyEvent* tecla);

    QPointer<TMemoryTable> FTabela;
    QString FNomeCampo;
    bool FModificado = false;
    bool FMudancaLiberada = false;  // OnBeforeChange already allowed this visit
    bool FVisitando = false;
    bool FSaindo = false;
    bool FMudando = false;
};

class TZelDBEdit : public TEdicaoVinculada {
    Q_OBJECT
public:
    using TEdicaoVinculada::TEdicaoVinculada;
};
