#pragma once
// The message window: icon, message text, the buttons the caller asks for
// and an optional details area that unfolds below them.

#include "common/ExibeMensagens.h"
#include "common/LayoutMensagem.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TForm_TelaMensagem : public QDialog {
    Q_OBJECT
public:
    // Outer height minus client height assumed by the design heights.
    static constexpr int AlturaMoldura = 27;

    explicit TForm_TelaMensagem(const TMensagem& mensagem, QWidget* pai = nullptr);

    // Shows the window modally and returns the modal result.
    int Exibir();

    // Keys reaching the window within this time of its showing were typed
    // before it appeared (into the window below) and answer nothing; a key
    // held down from before answers nothing either until it is pressed
    // again. 400 ms unless changed (tests that type at once set 0).
    static void DefinirCarenciaTeclado(int ms);

    // For tests and the presenter.
    QPushButton* Botao(TBotaoMensagem botao) const { return FBotoes[int(botao)]; }
    QLabel* Mensagem() const { return FMensagem; }
    QPlainTextEdit* Detalhes() const { return FDetalhes; }
    QLabel* Icone() const { return FIcone; }
    const TLayoutMensagem& Layout() const { return FLayout; }
    bool DetalhesAbertos() const { return FAberto; }
    // Outer height the window would have on a frame of AlturaMoldura.
    int AlturaExterna() const { return height() + AlturaMoldura; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void AlternarDetalhes();
    void AplicarAltura();
    int ContarLinhas() const;

    TMensagem FDados;
    TLayoutMensagem FLayout;
    QLabel* FIcone = nullptr;
    QLabel* FMensagem = nullptr;
    QPlainTextEdit* FDetalhes = nullptr;
    QPushButton* FBotoes[QuantidadeBotoesMensagem] = {};
    bool FAberto = false;
    bool FFechando = false;
    QElapsedTimer FMostrada;
    bool FTeclaNova = false;  // a key was pressed (not repeated) while shown
};

// Presents every message in the message window; falls back to a plain box.
class TApresentadorTelaMensagem : public TApresentadorMensagens {
public:
    int Apresentar(const TMensagem& mensagem) override;
};
