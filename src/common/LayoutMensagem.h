#pragma once
// Geometry and keyboard rules of the message window, apart from the widgets
// so they are tested without a display. Pixel values are those of the
// window's design (8-point font); heights count the title bar and borders.

#include "common/ExibeMensagens.h"

#include <QList>

// The window's buttons, in tab order.
enum class TBotaoMensagem { Sim, Repetir, Detalhes, Continuar, Nao, Todos, Cancelar };
inline constexpr int QuantidadeBotoesMensagem = 7;

struct TLayoutMensagem {
    static constexpr int LarguraCliente = 427;
    static constexpr int AlturaLinha = 14;
    static constexpr int AlturaBotao = 25;
    static constexpr int LarguraBotao = 89;

    bool Visivel[QuantidadeBotoesMensagem] = {};
    int X[QuantidadeBotoesMensagem] = {};
    int AlturaMensagem = 0;   // message area
    int AlturaFechada = 0;    // outer height with the details closed
    int AlturaAberta = 0;     // outer height with the details open
    int TopoBotoes = 0;       // from the top of the outer window
    int TopoDetalhes = 0;     // from the top of the outer window

    bool Mostra(TBotaoMensagem b) const { return Visivel[int(b)]; }
    int PosicaoX(TBotaoMensagem b) const { return X[int(b)]; }
};

// Modal result of each button; 0 for Detalhes, which only folds the details.
int ResultadoBotao(TBotaoMensagem botao);

// Layout for the buttons asked, a details text (shown as the Detalhes button
// when not empty) and the message's displayed lines (wrapped lines count; a
// last empty line does not).
TLayoutMensagem CalcularLayoutMensagem(TBotoesMensagem botoes, bool temDetalhes, int linhasExibidas);

// The button that has the focus when the window opens: the first shown in
// tab order. Returns false when no button is shown.
bool BotaoInicial(const TLayoutMensagem& layout, TBotaoMensagem* botao);
// Where the focus goes when the message text receives it: the last shown.
bool BotaoAoFocarTexto(const TLayoutMensagem& layout, TBotaoMensagem* botao);
// The button that Esc presses: a shown Não, else a shown Cancelar.
bool BotaoEsc(const TLayoutMensagem& layout, TBotaoMensagem* botao);
// Whether the title-bar close may end the window (with result 2): not for a
// question without Cancelar, unless it shows no button at all.
bool PodeFecharPelaBarra(TTipoMensagem tipo, const TLayoutMensagem& layout);
