#pragma once
// The progress window: a bare panel that stays on top, not modal, with one or
// two text lines and bars and, when the operation may be stopped, a hint
// naming the ESC key. ESC asks whether to stop and writes the answer to the
// caller's flag; the caller polls it and stops by itself. At most one window
// exists; the static operations create, update and close it.

#include "common/LayoutProgresso.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

class TFormProgress : public QWidget {
    Q_OBJECT
public:
    // Opens the window when there is none (settings from umaBarra on are
    // kept), otherwise only replaces the two lines; then lets pending events run.
    static void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                                 bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                                 const QString& artigo);
    // On the open window: maximum (when not 0) and position of pb_Geral2.
    static void PosicionarProgresso(qint64 posicao, qint64 maximo);
    // Closes and destroys the open window, if any.
    static void FecharProgresso();
    // The open window, or nullptr.
    static TFormProgress* FormProgress();

    QLabel* lbl_Geral1() const { return Flbl_Geral1; }
    QProgressBar* pb_Geral1() const { return Fpb_Geral1; }
    QLabel* lbl_geral2() const { return Flbl_geral2; }
    QProgressBar* pb_Geral2() const { return Fpb_Geral2; }
    QLabel* lbl_HintProgress() const { return Flbl_HintProgress; }
    const TLayoutProgresso& Layout() const { return FLayout; }
    // The bar's maximum and position in bytes (the bar itself may be scaled).
    qint64 Maximo() const { return FMaximo; }
    qint64 Posicao() const { return FPosicao; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TFormProgress();
    void DefinirLinhas(const QString& linha1, const QString& linha2);
    void AjustarLayout();
    void AplicarBarra();
    void Centralizar();

    static QPointer<TFormProgress> FInstancia;

    QFrame* FPainel = nullptr;
    QLabel* Flbl_Geral1 = nullptr;
    QProgressBar* Fpb_Geral1 = nullptr;
    QLabel* Flbl_geral2 = nullptr;
    QProgressBar* Fpb_Geral2 = nullptr;
    QLabel* Flbl_HintProgress = nullptr;
    TLayoutProgresso FLayout;

    qint16 FUmaBarra = 1;
    bool FPermiteEsc = false;
    bool* FCancelado = nullptr;
    QString FAcao;
    QString FObjeto;
    qint64 FMaximo = 100;
    qint64 FPosicao = 0;
};

// Drives the progress window for a long operation of the program.
class TExibidorProgressoJanela : public TExibidorProgresso {
public:
    void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                          bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                          const QString& artigo) override;
    void PosicionarProgresso(qint64 posicao, qint64 maximo) override;
    void FecharProgresso() override;
    void ProcessarMensagens() override;
};
