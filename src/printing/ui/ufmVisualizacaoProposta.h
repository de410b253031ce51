#pragma once
// The preview of a printed proposal: the pages as they print on the chosen
// printer (page range included), with page navigation, zoom, printing and
// closing, all in Portuguese. Printing goes to the printer set up by the
// print command, without another dialog, and closes the preview.

#include "printing/RelatorioBandas.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

class TfmVisualizacaoProposta : public QDialog {
    Q_OBJECT
public:
    // The printer and the report must outlive the window.
    TfmVisualizacaoProposta(QPrinter& impressora, const TRelatorioMontado& relatorio, QWidget* pai = nullptr);

    QPrintPreviewWidget* Visualizacao() const { return FVisualizacao; }
    QString TextoPagina() const;

    void Imprimir();
    void IrParaPagina(int pagina);

private:
    void Pintar(QPrinter* impressora);
    void AtualizarPagina();

    QPrinter& FImpressora;
    const TRelatorioMontado& FRelatorio;
    QPrintPreviewWidget* FVisualizacao = nullptr;
    QLabel* FPagina = nullptr;
    bool FFalhou = false;
};
