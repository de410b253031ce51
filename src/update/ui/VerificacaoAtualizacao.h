#pragma once
// The update check as the main window runs it: the list and the installer
// over Qt Network, the window's save dialog, the progress window, and the
// running program's own file for its version.
//
// The main window owns the save dialog (title "Salvar o programa de
// atualização", default suffix "exe", filter "Programa executável (*.exe)",
// and the dialog's own question before it replaces an existing file:
// PrepararDialogoAtualizacao sets these)
// and calls, for the menu command and once the window is shown:
//     VerificarAtualizacao(true, *DialogSaveCotacao);   // "&Verificar atualização..."
//     VerificarAtualizacao(false, *DialogSaveCotacao);  // silent, at start
// A call made while another check is running does nothing and returns false.

#include "update/ui/ClienteHttpQt.h"

#include <QString>

class QFileDialog;

// The save dialog of the check: the file name preset, shown modally.
class TEscolhaArquivoDialogo : public TEscolhaArquivo {
public:
    explicit TEscolhaArquivoDialogo(QFileDialog& dialogo) : FDialogo(dialogo) {}
    QString EscolherArquivo(const QString& nomeSugerido) override;

private:
    QFileDialog& FDialogo;
};

void PrepararDialogoAtualizacao(QFileDialog& dialogo);

// caminhoPrograma empty: the running program's file. servidor empty: the
// program's update server (update/uAtualizacao.h, ServidorAtualizacao). The
// time limits are those of update/ui/ClienteHttpQt.h.
bool VerificarAtualizacao(bool AMostrarMensagens, QFileDialog& DialogSaveCotacao,
                          const QString& caminhoPrograma = QString(), const TServidorAtualizacao& servidor = {},
                          TTemposHttp temposLista = TemposLista, TTemposHttp temposDownload = TemposDownload);
