/*
 * Every message helper fills a TMensagem and passes it to the internal Apresentar, which cuts the
 * title to TamanhoMaximoTitulo characters and hands the message to whichever presenter is
 * installed, returning its answer as the modal result. The installed presenter is one global
 * pointer shared by all callers. It starts at, and falls back to, a presenter that prints to
 * standard error and always answers mrNenhum.
 */
#include "common/ExibeMensagens.h"

#include <QStringList>
#include <cstdio>

namespace {

const QString TituloAtencao = QStringLiteral("Atenção");

class TApresentadorErroPadrao : public TApresentadorMensagens {
public:
    int Apresentar(const TMensagem& m) override
    {
        // Lines are rejoined with line feeds so each carriage-return break prints as its own
        // terminal line: "A\r\nB\rC" prints A, B and C on three lines.
        QString texto = m.Titulo + QStringLiteral(": ") + LinhasMensagem(m.Texto).join(u'\n');
        if (!m.Detalhes.isEmpty())
            texto += QStringLiteral("\n  ") + m.Detalhes;
        std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
        return mrNenhum;
    }
};

TApresentadorErroPadrao apresentadorPadrao;
TApresentadorMensagens* apresentadorAtual = &apresentadorPadrao;

int Apresentar(TMensagem m)
{
    // Working on a copy, a 60-character title reaches the presenter with only its first 50.
    m.Titulo.truncate(TamanhoMaximoTitulo);
    return apresentadorAtual->Apresentar(m);
}

} // namespace

void DefinirApresentadorMensagens(TApresentadorMensagens* apresentador)
{
    apresentadorAtual = apresentador ? apresentador : &apresentadorPadrao;
}

TApresentadorMensagens* ApresentadorMensagens()
{
    return apresentadorAtual;
}

QStringList LinhasMensagem(const QString& texto)
{
    QStringList linhas = texto.split(u'\r');
    // The line feed of a CR LF pair belongs to the break, not to the next line.
    for (qsizetype i = 1; i < linhas.size(); ++i)
        if (linhas[i].startsWith(u'\n'))
            linhas[i].remove(0, 1);
    return linhas;
}

int ExibeMensagem(TTipoMensagem tipo, const QString& titulo, const QString& mensagem,
                  TBotoesMensagem botoes)
{
    TMensagem m;
    m.Tipo = tipo;
    m.Titulo = titulo;
    m.Texto = mensagem;
    m.Botoes = botoes;
    return Apresentar(m);
}

int ExibeMensagemDetalhada(TTipoMensagem tipo, const QString& titulo, const QString& mensagem,
                           bool detalhesAbertos, const QString& detalhes, TBotoesMensagem botoes)
{
    TMensagem m;
    m.Tipo = tipo;
    m.Titulo = titulo;
    m.Texto = mensagem;
    m.Detalhada = true;
    m.DetalhesAbertos = detalhesAbertos;
    m.Detalhes = detalhes;
    m.Botoes = botoes;
    return Apresentar(m);
}

void MostraAviso(const QString& mensagem)
{
    ExibeMensagemDetalhada(tmInforma, TituloAtencao, mensagem, false, QString(), bmContinuar);
}

bool Confirma(const QString& mensagem)
{
    // Any other answer, including mrNenhum from the default presenter, counts as no.
    return ExibeMensagem(tmPergunta, TituloAtencao, mensagem, bmSim | bmNao) == mrSim;
}

int AvisoDetalhado(const QString& mensagem, TBotoesMensagem botoes, const QString& detalhes)
{
    return ExibeMensagemDetalhada(tmInforma, TituloAtencao, mensagem, false, detalhes, botoes);
}
