/*
 * Each setter stores one part of the window state and emits its matching signal only when the
 * stored value really changes, so repeating a value already set notifies no one.
 */
#include "app/uEstadoJanela.h"

void TEstadoJanela::SetTitulo(const QString& titulo)
{
    if (titulo == FTitulo)
        return;
    FTitulo = titulo;
    Q_EMIT TituloAlterado(FTitulo);
}

void TEstadoJanela::SetPainelVisivel(TPainel painel, bool visivel)
{
    // The panel's enumerator value is used directly as its index in FPaineis.
    bool& atual = FPaineis[size_t(painel)];
    if (atual == visivel)
        return;
    atual = visivel;
    Q_EMIT PainelAlterado(painel, visivel);
}

void TEstadoJanela::SetAlturaCabecalho(int altura, int alturaMinima)
{
    // The pair counts as one value: a change to either height emits once, carrying both.
    if (altura == FAlturaCabecalho && alturaMinima == FAlturaMinimaCabecalho)
        return;
    FAlturaCabecalho = altura;
    FAlturaMinimaCabecalho = alturaMinima;
    Q_EMIT CabecalhoAlterado(altura, alturaMinima);
}

void TEstadoJanela::SetComandoHabilitado(TComando comando, bool habilitado)
{
    bool& atual = FComandos[size_t(comando)];
    if (atual == habilitado)
        return;
    atual = habilitado;
    Q_EMIT ComandoAlterado(comando, habilitado);
}
