#pragma once
// The program's message functions. Every message to the user goes through
// them; they hand it to the installed presenter (the message window in the
// program, a scripted presenter in tests, standard error in the tools).

#include <QString>
#include <QtGlobal>

using TTipoMensagem = quint8;
inline constexpr TTipoMensagem tmPergunta = 0;
inline constexpr TTipoMensagem tmErro = 1;
inline constexpr TTipoMensagem tmInforma = 2;

using TBotoesMensagem = quint8;
inline constexpr TBotoesMensagem bmSim = 1;
inline constexpr TBotoesMensagem bmNao = 2;
inline constexpr TBotoesMensagem bmCancelar = 4;
inline constexpr TBotoesMensagem bmContinuar = 8;
inline constexpr TBotoesMensagem bmTodos = 16;
inline constexpr TBotoesMensagem bmRepetir = 32;

// Modal results.
inline constexpr int mrNenhum = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancelar = 2;
inline constexpr int mrRepetir = 4;
inline constexpr int mrSim = 6;
inline constexpr int mrNao = 7;
inline constexpr int mrTodos = 8;

inline constexpr int TamanhoMaximoTitulo = 50;

struct TMensagem {
    TTipoMensagem Tipo = tmInforma;
    QString Titulo;  // already cut to TamanhoMaximoTitulo characters
    QString Texto;
    bool Detalhada = false;  // shown with a details area (ExibeMensagemDetalhada)
    bool DetalhesAbertos = false;
    QString Detalhes;
    TBotoesMensagem Botoes = 0;
};

// Shows a message and returns the modal result of the user's answer.
class TApresentadorMensagens {
public:
    virtual ~TApresentadorMensagens() = default;
    virtual int Apresentar(const TMensagem& mensagem) = 0;
};

// Installs the presenter (not owned); nullptr restores the default, which
// writes the message to standard error and answers mrNenhum.
void DefinirApresentadorMensagens(TApresentadorMensagens* apresentador);
TApresentadorMensagens* ApresentadorMensagens();

// Splits a message into its displayed lines: a carriage return starts a new
// line (line feeds do not), and the text after the last one is a line too.
QStringList LinhasMensagem(const QString& texto);

int ExibeMensagem(TTipoMensagem tipo, const QString& titulo, const QString& mensagem,
                  TBotoesMensagem botoes);
int ExibeMensagemDetalhada(TTipoMensagem tipo, const QString& titulo, const QString& mensagem,
                           bool detalhesAbertos, const QString& detalhes, TBotoesMensagem botoes);
void MostraAviso(const QString& mensagem);
bool Confirma(const QString& mensagem);
int AvisoDetalhado(const QString& mensagem, TBotoesMensagem botoes, const QString& detalhes);
