#pragma once
// The spreadsheet commands of the main window: "Exportar itens para
// planilha..." and "Importar preços de planilha...", and the preview window
// that shows what an import will change before anything does.

#include "app/ImportacaoPlanilha.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TEditorCotacao;

// fmPreviaPlanilha: counts of prices set, changed, cleared and left alone,
// brands and notes changed, items not in the sheet; the rows not matched,
// repeated, with values that are not numbers or texts that were cut; the
// prices above the maximum, with the one decision for all of them in a
// pregão. "Importar" accepts, "Cancelar" rejects.
class TfmPreviaPlanilha : public QDialog {
    Q_OBJECT
public:
    TfmPreviaPlanilha(const TPreviaImportacao& previa, const QString& arquivo, QWidget* pai = nullptr);

    // The pregão's decision: import the prices above the maximum (checked)
    // or leave those items as they are.
    bool AceitarAcimaDoMaximo() const;

    QPushButton* btImportar() const { return FImportar; }
    QPushButton* btCancelar() const { return FCancelar; }
    QCheckBox* chkAcimaDoMaximo() const { return FAcima; }  // only in a pregão with such prices
    QPlainTextEdit* mmAvisos() const { return FAvisos; }    // only when there is something to tell

private:
    QPushButton* FImportar = nullptr;
    QPushButton* FCancelar = nullptr;
    QCheckBox* FAcima = nullptr;
    QPlainTextEdit* FAvisos = nullptr;
};

// The file dialogs of the two commands; tests replace them.
struct TDialogosPlanilha {
    // The file to write, proposed as sugestao (".xlsx"); empty: cancelled.
    std::function<QString(const QString& sugestao, QWidget* pai)> EscolherExportacao;
    // The spreadsheet to read, starting in pasta; empty: cancelled.
    std::function<QString(const QString& pasta, QWidget* pai)> EscolherImportacao;
    // Shows the preview modally; true when "Importar" was chosen.
    std::function<bool(TfmPreviaPlanilha& previa)> MostrarPrevia;
};
TDialogosPlanilha& DialogosPlanilha();

// The commands, once the window has stored what its controls hold.
void ExportarItensPlanilha(TEditorCotacao& editor, QWidget* pai);
void ImportarPrecosPlanilha(TEditorCotacao& editor, QWidget* pai);
