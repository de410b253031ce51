#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ExibeMensagens.h"
#include "common/ui/TelaMensagem.h"
#include "exchange/TemporariosCotacao.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(TituloAplicacao);
    CarregarTraducoesQt();
    // What copies killed outright left in the temporary folder.
    RemoverPastasTemporariasAbandonadas();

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
