#pragma once
// TwwDBComboDlgData: the date edit with a calendar button. At most 10
// characters; only digits (and Backspace, Ctrl+C/V/X, Esc) are typed, the
// slashes are placed by the control (common/RegrasData.h). Leaving with a
// text not accepted yet checks it, with its messages and, while the row is
// being edited, the weekend question; a refusal beeps and keeps the focus.
// The button (Alt+Down, F4) opens TMyCalendar below the edit.

#include "common/ui/zelDBEdit.h"

#include <QDate>

class TMyCalendar;
class TzelSpeedButton;

class TwwDBComboDlgData : public TEdicaoVinculada {
    Q_OBJECT
public:
    explicit TwwDBComboDlgData(QWidget* pai = nullptr);

    bool AvisarFinalDeSemana() const { return FAvisarFinalDeSemana; }
    void SetAvisarFinalDeSemana(bool avisar) { FAvisarFinalDeSemana = avisar; }

    TzelSpeedButton* Botao() const { return FBotao; }
    bool GravarParaBotao() override;

    // Opens the calendar popup (what the button does once its click is
    // allowed).
    void AbrirCalendario();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The popup was built and placed, right before it is shown (tests drive it).
    void CalendarioAberto(TMyCalendar* calendario);

protected:
    bool AceitarTecla(QChar caractere) override;
    void AntesDeDigitar(QChar caractere) override;
    void AposMudanca(const QString& textoAntes, QKeyEvent* tecla) override;
    bool ConferirSaida() override;
    void GravarNoCampo(TCampo& campo) override;
    void TextoCarregado() override { FAceita = true; }
    int LimiteTexto() const override;

    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool FAvisarFinalDeSemana = true;
    bool FAceita = true;  // the text was accepted (or came from the field)
    TzelSpeedButton* FBotao;
};
