/*
 * Computes the message window's layout from the buttons asked. Each button starts at its design
 * position, and the first rule in Regras whose required-shown and required-hidden buttons match
 * moves some of them. The heights follow from the number of message lines. The focus and Esc
 * helpers then search the visible flags in a fixed tab order, or its reverse.
 */
#include "common/LayoutMensagem.h"

namespace {

using B = TBotaoMensagem;

// Default X of each button, indexed in TBotaoMensagem order; it stays for any button the matching
// rule does not place, or when no rule matches.
constexpr int XProjeto[QuantidadeBotoesMensagem] = {29, 119, 217, 313, 121, 215, 307};

struct TRegra {
    QList<B> Mostrados;
    QList<B> Ocultos;
    QList<QPair<B, int>> Posicoes;
};

// Tried in order; the first whose shown and hidden buttons agree places them.
const QList<TRegra>& Regras()
{
    // Buttons named in neither list are free, and a rule may place a button it does not require:
    // the third moves Detalhes whether shown or not, so Sim and Não with details put Detalhes at
    // 427 - 89 - 8 = 330.
    static const QList<TRegra> regras = {
        {{B::Sim, B::Nao, B::Cancelar}, {B::Continuar, B::Todos}, {{B::Sim, 72}, {B::Nao, 164}, {B::Cancelar, 260}}},
        {{B::Sim, B::Nao, B::Todos, B::Detalhes}, {B::Continuar, B::Cancelar},
         {{B::Sim, 21}, {B::Nao, 117}, {B::Todos, 212}, {B::Detalhes, 307}}},
        {{B::Sim, B::Nao}, {B::Cancelar, B::Continuar, B::Todos},
         {{B::Sim, 126}, {B::Nao, 220}, {B::Detalhes, TLayoutMensagem::LarguraCliente - TLayoutMensagem::LarguraBotao - 8}}},
        {{B::Continuar, B::Cancelar}, {B::Sim, B::Nao, B::Todos}, {{B::Continuar, 126}, {B::Cancelar, 220}}},
        {{B::Sim, B::Nao, B::Todos}, {B::Cancelar}, {{B::Sim, 72}, {B::Nao, 164}, {B::Todos, 260}}},
        {{B::Repetir, B::Cancelar}, {B::Sim, B::Nao, B::Todos, B::Continuar}, {{B::Repetir, 126}, {B::Cancelar, 220}}},
        {{B::Continuar, B::Detalhes}, {B::Sim, B::Nao, B::Cancelar, B::Todos}, {{B::Continuar, 126}, {B::Detalhes, 220}}},
        {{B::Continuar}, {B::Sim, B::Nao, B::Cancelar, B::Todos, B::Detalhes}, {{B::Continuar, 169}}},
    };
    return regras;
}

bool Primeiro(const TLayoutMensagem& layout, const QList<B>& ordem, TBotaoMensagem* botao)
{
    for (B b : ordem) {
        if (layout.Mostra(b)) {
            *botao = b;
            return true;
        }
    }
    return false;
}

const QList<B> OrdemTab = {B::Sim, B::Repetir, B::Detalhes, B::Continuar, B::Nao, B::Todos, B::Cancelar};

} // namespace

int ResultadoBotao(TBotaoMensagem botao)
{
    switch (botao) {
    case B::Sim: return mrSim;
    case B::Nao: return mrNao;
    case B::Cancelar: return mrCancelar;
    case B::Continuar: return mrOk;
    case B::Todos: return mrTodos;
    case B::Repetir: return mrRepetir;
    case B::Detalhes: return mrNenhum;
    }
    // Reached only for a value outside the enum.
    return mrNenhum;
}

TLayoutMensagem CalcularLayoutMensagem(TBotoesMensagem botoes, bool temDetalhes, int linhasExibidas)
{
    TLayoutMensagem l;
    const QPair<TBotoesMensagem, B> flags[] = {{bmSim, B::Sim},           {bmNao, B::Nao},
                                                {bmCancelar, B::Cancelar}, {bmContinuar, B::Continuar},
                                                {bmTodos, B::Todos},       {bmRepetir, B::Repetir}};
    for (const auto& [flag, botao] : flags)
        l.Visivel[int(botao)] = (botoes & flag) != 0;
    l.Visivel[int(B::Detalhes)] = temDetalhes;
    for (int i = 0; i < QuantidadeBotoesMensagem; ++i)
        l.X[i] = XProjeto[i];

    for (const TRegra& regra : Regras()) {
        bool confere = true;
        for (B b : regra.Mostrados)
            confere = confere && l.Mostra(b);
        for (B b : regra.Ocultos)
            confere = confere && !l.Mostra(b);
        if (!confere)
            continue;
        for (const auto& [b, x] : regra.Posicoes)
            l.X[int(b)] = x;
        break;
    }

    const int h = TLayoutMensagem::AlturaBotao;
    // Example: three lines give a message area of 42, heights of 133 closed and 244 open, buttons
    // at 75 and the details at 115; a negative line count counts as zero.
    l.AlturaMensagem = TLayoutMensagem::AlturaLinha * qMax(linhasExibidas, 0);
    l.AlturaFechada = l.AlturaMensagem + h + 66;
    l.AlturaAberta = l.AlturaMensagem + h + 177;
    l.TopoBotoes = l.AlturaFechada - h - 33;
    l.TopoDetalhes = l.AlturaFechada - h + 7;
    return l;
}

bool BotaoInicial(const TLayoutMensagem& layout, TBotaoMensagem* botao)
{
    return Primeiro(layout, OrdemTab, botao);
}

bool BotaoAoFocarTexto(const TLayoutMensagem& layout, TBotaoMensagem* botao)
{
    QList<B> inversa(OrdemTab.rbegin(), OrdemTab.rend());
    return Primeiro(layout, inversa, botao);
}

bool BotaoEsc(const TLayoutMensagem& layout, TBotaoMensagem* botao)
{
    return Primeiro(layout, {B::Nao, B::Cancelar}, botao);
}

bool PodeFecharPelaBarra(TTipoMensagem tipo, const TLayoutMensagem& layout)
{
    bool algum = false;
    for (bool v : layout.Visivel)
        algum = algum || v;
    if (!algum)
        return true;
    // Errors and information can always be closed this way; a question needs a shown Cancelar.
    return !(tipo == tmPergunta && !layout.Mostra(B::Cancelar));
}
