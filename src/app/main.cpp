#include "app/AberturaExterna.h"
#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ExibeMensagens.h"
#include "common/ui/TelaMensagem.h"
#include "exchange/uVersao.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(TituloAplicacao);
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvena"));

    // Qt has taken its own options out of the arguments by now.
    const TLinhaComando linha = InterpretarLinhaComando(QCoreApplication::arguments().mid(1));
    switch (linha.Acao) {
    case TLinhaComando::TAcao::Erro:
        QTextStream(stderr) << "tarvena: " << linha.Erro << '\n' << UsoLinhaComando();
        return SaidaUsoIncorreto;
    case TLinhaComando::TAcao::Ajuda:
        QTextStream(stdout) << UsoLinhaComando();
        return 0;
    case TLinhaComando::TAcao::Versao:
        QTextStream(stdout) << TituloAplicacao << ' '
                            << VersaoArquivoStr(QCoreApplication::applicationFilePath()) << '\n';
        return 0;
    case TLinhaComando::TAcao::Abrir:
        break;
    }

    CarregarTraducoesQt();
    QApplication::setWindowIcon(IconeTarvena());

    TApresentadorTelaMensagem apresentador;
    DefinirApresentadorMensagens(&apresentador);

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
