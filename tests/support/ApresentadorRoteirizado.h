#pragma once

// A message presenter for tests: it records every message and answers with
// the answers the test queued, in order. A message with no answer queued
// fails the running test.

#include "common/ExibeMensagens.h"

#include <functional>

#include <QList>

class TApresentadorRoteirizado : public TApresentadorMensagens {
public:
    // Installs itself for its lifetime.
    TApresentadorRoteirizado();
    ~TApresentadorRoteirizado() override;

    // Queues the answer (modal result) of the next message.
    void Responder(int resultado) { FRespostas.append(resultado); }

    int Apresentar(const TMensagem& mensagem) override;

    const QList<TMensagem>& Mensagens() const { return FMensagens; }
    // Called with each message as it is shown, before it is answered (to
    // look at the screen behind it).
    std::function<void(const TMensagem&)> AoApresentar;
    // Answers queued but not used.
    qsizetype RespostasPendentes() const { return FRespostas.size(); }
    void Limpar();

private:
    TApresentadorMensagens* FAnterior;
    QList<int> FRespostas;
    QList<TMensagem> FMensagens;
};
