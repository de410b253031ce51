/*
 * Connects the price history to the main window. The constructor hooks the editor's answer-saved
 * callback so each saved answer is recorded, inserts the import command into the file menu and
 * creates the earlier-prices helper. An import asks for a folder through EscolherPasta and runs
 * the history's import with a callback that drives the progress window and passes cancellation
 * back. The progress window is closed whether the import returns or throws, then a summary is
 * shown. EscolherPasta and Exibidor are public members, so they can be replaced after
 * construction.
 */
#include "app/ui/HistoricoJanela.h"

#include "app/uEditorCotacao.h"
#include "app/ui/PrecosAnterioresJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ExibeMensagens.h"
#include "common/ui/ProgressBar.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

THistoricoJanela::THistoricoJanela(TfmCotacao& janela, const QString& caminho)
    : QObject(&janela)
    , FJanela(janela)
    , FHistorico(caminho)
    , FExibidorJanela(std::make_unique<TExibidorProgressoJanela>())
{
    // By default Exibidor points at the window owned by FExibidorJanela. If Exibidor is replaced,
    // that owned window still lives until this object is destroyed.
    Exibidor = FExibidorJanela.get();
    EscolherPasta = [this] {
        QFileDialog dialogo(&FJanela, QStringLiteral("Pasta com as respostas anteriores"));
        dialogo.setFileMode(QFileDialog::Directory);
        dialogo.setOption(QFileDialog::ShowDirsOnly, true);
        AjustarDialogoArquivo(dialogo);
        // Returns the first selected path, or an empty string when the dialog is rejected.
        // mnImportarRespostasClick treats the empty string as a cancel.
        return dialogo.exec() == QDialog::Accepted ? dialogo.selectedFiles().value(0) : QString();
    };

    // Once the answer file is complete; the history's faults stay in Falha().
    janela.Editor().RespostaGravada = [this](const TDadosCotacao& cotacao, const QString& arquivo) {
        FHistorico.RegistrarResposta(cotacao, arquivo);
    };

    // In "&Arquivo", after the proposal's commands, before the update check.
    QMenu* menu = janela.mnArquivo();
    QAction* antes = janela.Comando(TEstadoJanela::TComando::mnVerificarAtualizacao);
    FImportar = new QAction(QStringLiteral("Importar respostas anteriores..."), menu);
    FImportar->setObjectName(QStringLiteral("mnImportarRespostas"));
    FImportar->setStatusTip(QStringLiteral("Guardar no histórico de preços as respostas (COT-*.vqz) de uma pasta"));
    FImportar->setToolTip(FImportar->statusTip());
    FImportar->setMenuRole(QAction::NoRole);
    // Inserted before the update check, so the action lands after whatever the menu already holds
    // ahead of that command.
    menu->insertAction(antes, FImportar);
    connect(FImportar, &QAction::triggered, this,
            [this] { TfmCotacao::Executar([this] { mnImportarRespostasClick(); }); });

    // Gets FHistorico by reference. FHistorico is a member of this object, so it lives as long as
    // this object does.
    FPrecosAnteriores = new TPrecosAnterioresJanela(janela, FHistorico);
}

// The window frees its editor before its children: the hook goes with it.
THistoricoJanela::~THistoricoJanela() = default;

void THistoricoJanela::mnImportarRespostasClick()
{
    // A null EscolherPasta behaves like a cancelled dialog: nothing is imported.
    const QString pasta = EscolherPasta ? EscolherPasta() : QString();
    if (pasta.isEmpty())
        return;
    bool cancelado = false;
    TExibidorProgresso& exibidor = *Exibidor;
    TResumoImportacao resumo;
    try {
        // Called with the count done, the total and the current file. An empty file name marks the
        // end. For example, feitos 0, total 5 and a file named COT-1.vqz show "Importando
        // COT-1.vqz (1 de 5)". The callback returns false once the progress window's Cancelar
        // button has set cancelado.
        resumo = FHistorico.ImportarRespostas(pasta, [&](int feitos, int total, const QString& arquivo) {
            const QString linha = arquivo.isEmpty()
                                      ? QStringLiteral("Importando respostas anteriores: concluído")
                                      : QStringLiteral("Importando %1 (%2 de %3)")
                                            .arg(QFileInfo(arquivo).fileName())
                                            .arg(feitos + 1)
                                            .arg(total);
            exibidor.MostrarProgresso(linha, QString(), 1, true, &cancelado, true, QStringLiteral("Cancelar"),
                                      QStringLiteral("Importação das respostas"), QStringLiteral("a"));
            exibidor.PosicionarProgresso(feitos, total);
            exibidor.ProcessarMensagens();
            return !cancelado;
        });
    } catch (...) {
        exibidor.FecharProgresso();
        throw;
    }
    exibidor.FecharProgresso();
    const QString texto = TextoResumoImportacao(resumo);
    // With refused files, the summary carries their list, one per line, as details.
    if (resumo.Recusados.isEmpty())
        MostraAviso(texto);
    else
        AvisoDetalhado(texto, bmContinuar, resumo.Recusados.join(u'\n'));
}
