#pragma once
// The print command of the main window, the printer check, the preview and
// the proposal saved as a PDF.
//
//   ImprimirCotacao    the "&Imprimir..." command: saves with validation and
//                      without the success message (nothing more when that
//                      is refused), then for a tender or a price survey
//                      checks for a printer, shows the print set-up and the
//                      preview, from which the user prints.
//   SalvarPropostaPdf  the "Salvar proposta em PDF..." command: the same save,
//                      then a save dialog (the answer file's name with ".pdf",
//                      in its folder) and the same report written as a PDF;
//                      no printer is needed.
//
// Errors of the save itself (after the pipeline's own message) pass on as
// from the save command; everything else is reported here.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;
class TEditorCotacao;
class TfmQRCotacao;
struct TRelatorioMontado;

// The dialogs and the printer list the commands use; tests replace them.
struct TDialogosImpressao {
    // Names of the installed printers.
    std::function<QStringList()> Impressoras;
    // The print set-up (printer, copies, page range, paper, orientation);
    // false when cancelled.
    std::function<bool(QPrinter& impressora, QWidget* pai)> ConfigurarImpressao;
    // Shows the preview of the report for that printer; returns when closed.
    std::function<void(QPrinter& impressora, const TRelatorioMontado& relatorio, QWidget* pai)> Visualizar;
    // The file to save the PDF to, starting at sugestao; empty when cancelled.
    std::function<QString(const QString& sugestao, QWidget* pai)> EscolherArquivoPdf;
};
// The real ones: the system's printer list, QPrintDialog, the preview window
// and a save-file dialog.
TDialogosImpressao DialogosImpressaoPadrao();
// The ones in force (the real ones until a test changes them).
TDialogosImpressao& DialogosImpressao();

// True when at least one printer is installed; false when there is none or
// the list cannot be read.
bool ExistemImpressoras();

// Before a report is shown: without a printer, says so and returns false
// without opening any dialog. Otherwise sets the copies and the margins
// (10 mm left and right) and opens the print set-up; false when cancelled;
// when confirmed, the left and right margins follow the paper (Letter
// landscape 10/16 mm, A4 landscape 20/20 mm, otherwise 10/10 mm) and it
// returns true.
bool VerificarImpressora(int copias, QPrinter& impressora, QWidget* pai = nullptr);

// The preview step of the print command: printer check, margins of the
// proposal, the report produced with the editor's tables held still (their
// rows and display updates given back in every case), then the preview.
void VisualizarProposta(TEditorCotacao& editor, TfmQRCotacao& relatorio, QWidget* pai);

// The "&Imprimir..." command; observacao is the window's observation memo.
void ImprimirCotacao(TEditorCotacao& editor, const QString& observacao, QWidget* pai);

// The "Salvar proposta em PDF..." command. True when the PDF was written.
bool SalvarPropostaPdf(TEditorCotacao& editor, const QString& observacao, QWidget* pai);

// The message of a failed preview or print: "Problemas com a impressão: ...".
void MostrarProblemaImpressao();

// Writes the report as an A4 PDF with the proposal's margins; the file is
// replaced only once complete. Throws EErro when it cannot be written.
void GravarPropostaPdf(const TRelatorioMontado& relatorio, const QString& caminho, const QString& titulo = {});
