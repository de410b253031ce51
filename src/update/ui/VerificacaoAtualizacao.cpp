/*
 * Wires the update check to Qt. It sets up the save dialog and assembles the HTTP client, the
 * downloader, the dialog-based file choice and the progress window into one environment, which it
 * hands to the shared check.
 */
#include "update/ui/VerificacaoAtualizacao.h"

#include "common/ui/ProgressBar.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QScopeGuard>

QString TEscolhaArquivoDialogo::EscolherArquivo(const QString& nomeSugerido)
{
    FDialogo.selectFile(nomeSugerido);
    // Cancelling the dialog gives an empty name; value(0) also gives one when nothing was
    // selected.
    if (FDialogo.exec() != QDialog::Accepted)
        return QString();
    return FDialogo.selectedFiles().value(0);
}

void PrepararDialogoAtualizacao(QFileDialog& dialogo)
{
    dialogo.setWindowTitle(QStringLiteral("Salvar o programa de atualização"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setDefaultSuffix(QStringLiteral("exe"));
    dialogo.setNameFilter(QStringLiteral("Programa executável (*.exe)"));
    // An existing file is replaced only when the user says so: the dialog
    // asks (in Portuguese once the program has loaded Qt's translations).
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, false);
}

bool VerificarAtualizacao(bool AMostrarMensagens, QFileDialog& DialogSaveCotacao, const QString& caminhoPrograma,
                          const TServidorAtualizacao& servidor, TTemposHttp temposLista,
                          TTemposHttp temposDownload)
{
    // The download lets the user work meanwhile, the menu command included.
    static bool emAndamento = false;
    // The static flag stops a second check started from the event loops of a running one; the
    // scope guard clears it on every exit, exceptions included.
    if (emAndamento)
        return false;
    emAndamento = true;
    const auto fim = qScopeGuard([] { emAndamento = false; });

    TClienteHttpQt http(temposLista);
    TEscolhaArquivoDialogo escolha(DialogSaveCotacao);
    TBaixadorQt baixador(temposDownload);
    TExibidorProgressoJanela progresso;
    // Empty arguments fall back to defaults: the running executable's path, and the program's own
    // server when no address is given.
    const TAmbienteAtualizacao ambiente{
        http,
        escolha,
        baixador,
        progresso,
        caminhoPrograma.isEmpty() ? QCoreApplication::applicationFilePath() : caminhoPrograma,
        servidor.Endereco.isEmpty() ? ServidorAtualizacao() : servidor,
    };
    return VerificarAtualizacao(AMostrarMensagens, ambiente);
}
