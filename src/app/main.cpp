#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ExibeMensagens.h"
#include "common/ui/TelaMensagem.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(TituloAplicacao);

    TApresentadorTelaMensagem apresentador;
    DefinirApresentadorMensagens(&apresentador);

    TfmCotacao janela;
    janela.show();
    const int resultado = app.exec();
    DefinirApresentadorMensagens(nullptr);
    return resultado;
}
