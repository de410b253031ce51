#pragma once
// The update check: the published-versions list on the update server, the
// comparison with the running program's version, and the offer to download
// the installer. The network, the save dialog and the progress window come in
// through TAmbienteAtualizacao; update/ui/VerificacaoAtualizacao.h gives the
// program's own.
//
// The list ("sistemas.txt", single-byte text): every space removed, only the
// text before "#FIM#" (none: nothing), entries cut at "%" (empty ones
// skipped), fields at ";": date, product, version "02.00.03.0000".

#include "update/uDownloads.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline const QString ProdutoAtualizacao = QStringLiteral("Tarvena");
inline const QString NomeInstalador = QStringLiteral("versao-zud.exe");
inline const QString TituloDownloadAtualizacao = QStringLiteral("Download do programa de atualização");

// The non-empty entries of the list, in order.
QStringList EntradasListaVersoes(const QString& lista);

// The update server (scheme, host and optional port, no path). The program's
// is fixed at build time and uses HTTPS; the environment variable
// TARVENA_URL_ATUALIZACAO replaces it (for tests and trials), and only such a
// replacement may use plain HTTP.
struct TServidorAtualizacao {
    QString Endereco;
    bool PermitirHttp = false;
};
TServidorAtualizacao ServidorAtualizacao();

QString UrlListaVersoes(const QString& servidor);  // servidor + "/veranta-downloads/sistemas.txt"
QString UrlInstalador(const QString& servidor);    // servidor + "/veranta-downloads/versao-zud.exe"

// One GET of a URL. Returns the body of a success answer; throws EErro with
// the reason otherwise (no connection in time, no answer in time, a status
// other than success, a redirect), EAbort when the program is closing (the
// check then ends without a word; a download ends the same way).
class TClienteHttp {
public:
    virtual ~TClienteHttp() = default;
    virtual QByteArray Obter(const QString& url) = 0;
};

// The save dialog: the chosen path, or empty when cancelled.
class TEscolhaArquivo {
public:
    virtual ~TEscolhaArquivo() = default;
    virtual QString EscolherArquivo(const QString& nomeSugerido) = 0;
};

struct TAmbienteAtualizacao {
    TClienteHttp& Http;
    TEscolhaArquivo& Escolha;
    TBaixador& Baixador;
    TExibidorProgresso& Progresso;
    QString CaminhoPrograma;  // the running program file, whose version counts
    TServidorAtualizacao Servidor;
};

// True when the list was fetched and read to its end (whether or not
// something was offered), false after an error. AMostrarMensagens false is
// the silent form: it speaks only to offer a newer version and to report
// the download; errors of the check itself are then not shown.
bool VerificarAtualizacao(bool AMostrarMensagens, const TAmbienteAtualizacao& ambiente);
