#pragma once
// The earlier prices of an item on the main window: the price cell's tooltip
// and the "Preços anteriores" box under the items grid, shown and hidden by
// F4 in the items panel ("Preços anteriores" in "&Arquivo"), which follows
// the current item.

#include <QObject>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QTimer;
class TfmCotacao;
class THistoricoPrecos;

class TPrecosAnterioresJanela : public QObject {
    Q_OBJECT
public:
    TPrecosAnterioresJanela(TfmCotacao& janela, THistoricoPrecos& historico);

    QGroupBox* gbPrecosAnteriores() const { return FCaixa; }
    QLabel* lbPrecosAnteriores() const { return FTexto; }
    QAction* mnPrecosAnteriores() const { return FAcao; }

    // The lines for shown row linha of the items table; empty while no
    // quotation is open.
    QString TextoDaLinha(int linha) const;
    void Atualizar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TfmCotacao& FJanela;
    THistoricoPrecos& FHistorico;
    QGroupBox* FCaixa = nullptr;
    QLabel* FTexto = nullptr;
    QAction* FAcao = nullptr;
    QTimer* FAdiada = nullptr;
};
