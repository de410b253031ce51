#pragma once
// The spreadsheet commands of the main window: "Exportar itens para
// planilha..." and "Importar preços de planilha...", and the preview window
// that shows what an import will change before anything does; the same
// preview serves "Preencher com preços anteriores...".

#include "app/ImportacaoPlanilha.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TEditorCotacao;
class THistoricoPrecos;

// What the preview says of where the answers come from.
struct TTextosPrevia {
    QString Titulo;         // the window's title
    QString Origem;         // the line above the counts
    QString Aceitar;        // the accepting button
    QString ItensFora;      // the count of items nothing was found for
    QString AceitarAcima;   // the pregão's choice for the prices above the maximum
    QString AcimaAceitos;   // the same, outside a pregão
    QString SemAlteracoes;  // when nothing would change

    // "Importar preços de planilha", from the sheet arquivo.
    static TTextosPrevia Planilha(const QString& arquivo);
    // "Preencher com preços anteriores", from the history in historico.
    static TTextosPrevia Preenchimento(const QString& historico);
};

// fmPreviaPlanilha: counts of prices set, changed, cleared and left alone,
// brands and notes changed, items not in the sheet; the rows not matched,
// repeated, with values that are not numbers or texts that were cut; the
// prices above the maximum, with the one decision for all of them in a
// pregão; the answers' sources when they come from the history. "Importar"
// ("Preencher") accepts, "Cancelar" rejects.
class TfmPreviaPlanilha : public QDialog {
    Q_OBJECT
public:
    TfmPreviaPlanilha(const TPreviaImportacao& previa, const QString& arquivo, QWidget* pai = nullptr);
    TfmPreviaPlanilha(const TPreviaImportacao& previa, const TTextosPrevia& textos, QWidget* pai = nullptr);

    // The pregão's decision: import the prices above the maximum (checked)
    // or leave those items as they are.
    bool AceitarAcimaDoMaximo() const;

    QPushButton* btImportar() const { return FImportar; }
    QPushButton* btCancelar() const { return FCancelar; }
    QCheckBox* chkAcimaDoMaximo() const { return FAcima; }  // only in a pregão with such prices
    QPlainTextEdit* mmAvisos() const { return FAvisos; }    // only when there is something to tell
    QPlainTextEdit* mmOrigens() const { return FOrigens; }  // only when the answers have sources

private:
    QPushButton* FImportar = nullptr;
    QPushButton* FCancelar = nullptr;
    QCheckBox* FAcima = nullptr;
    QPlainTextEdit* FAvisos = nullptr;
    QPlainTextEdit* FOrigens = nullptr;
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
// "Preencher com preços anteriores...": the proposal of the history for the
// items without a price, shown in the preview (DialogosPlanilha().MostrarPrevia),
// applied as an import. Nothing changes when the history cannot be read or
// has nothing for them (a message says so).
void PreencherComPrecosAnteriores(TEditorCotacao& editor, THistoricoPrecos& historico, QWidget* pai);
