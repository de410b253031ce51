/*
 * Reads the command line and, for any action other than opening, prints help, the version or an
 * error without showing a window. Otherwise it sets up the application, clears leftover temporary
 * folders and installs the message presenter. It then shows the quotation window, opening the
 * named file once the event loop runs. The presenter is only unset after the window is destroyed.
 */
#include "app/AberturaExterna.h"
#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ExibeMensagens.h"
#include "common/ui/TelaMensagem.h"
#include "exchange/TemporariosCotacao.h"
#include "exchange/uVersao.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace {

// Answers a command line that opens no window; no display is needed.
int Responder(const TLinhaComando& linha, int argc, char* argv[])
{
    // Qt needs a core application object before applicationFilePath can give the program path that
    // the version is read from.
    QCoreApplication nucleo(argc, argv);
    switch (linha.Acao) {
    case TLinhaComando::TAcao::Ajuda:
        QTextStream(stdout) << UsoLinhaComando();
        return 0;
    case TLinhaComando::TAcao::Versao:
        QTextStream(stdout) << TituloAplicacao << ' '
                            << VersaoArquivoStr(QCoreApplication::applicationFilePath()) << '\n';
        return 0;
    default:
        QTextStream(stderr) << "tarvena: " << linha.Erro << '\n' << UsoLinhaComando();
        // Any other action is a command-line error: the message and the usage text go to stderr.
        return SaidaUsoIncorreto;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const TLinhaComando linha = InterpretarLinhaComando(SemOpcoesDoQt(argumentos));
    if (linha.Acao != TLinhaComando::TAcao::Abrir)
        return Responder(linha, argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(TituloAplicacao);
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvena"));
    QApplication::setWindowIcon(IconeTarvena());
    CarregarTraducoesQt();
    // What copies killed outright left in the temporary folder.
    RemoverPastasTemporariasAbandonadas();

    TApresentadorTelaMensagem apresentador;
    DefinirApresentadorMensagens(&apresentador);

    // The block ends the window's life before the presenter is unset, so messages shown while the
    // window is destroyed still reach the presenter.
    int resultado = 0;
    {
        TfmCotacao janela;
        if (!linha.Arquivo.isEmpty()) {
            // Once the loop runs: the file opens as through the open command.
            const QString arquivo = QFileInfo(linha.Arquivo).absoluteFilePath();
            QTimer::singleShot(0, &janela, [&janela, arquivo] { janela.AbrirArquivo(arquivo); });
        }
        janela.show();
        resultado = app.exec();
    }
    DefinirApresentadorMensagens(nullptr);
    return resultado;
}
