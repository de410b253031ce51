#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ExibeMensagens.h"
#include "common/ui/TelaMensagem.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(TituloAplicacao);
    CarregarTraducoesQt();

    TApresentadorTelaMensagem apresentador;
    DefinirApresentadorMensagens(&apresentador);

    int resultado = 0;
    {
        TfmCotacao janela;
        janela.show();
        resultado = app.exec();
    }
    DefinirApresentadorMensagens(nullptr);
    return resultado;
}
