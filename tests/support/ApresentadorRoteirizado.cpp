/*
 * Installs itself as the message presenter while it lives, restoring the previous one on
 * destruction, so nested instances must end in reverse order. Apresentar records each message,
 * calls AoApresentar, and returns the next queued answer.
 */
#include "support/ApresentadorRoteirizado.h"

#include <QTest>

TApresentadorRoteirizado::TApresentadorRoteirizado()
    : FAnterior(ApresentadorMensagens())
{
    DefinirApresentadorMensagens(this);
}

TApresentadorRoteirizado::~TApresentadorRoteirizado()
{
    DefinirApresentadorMensagens(FAnterior);
}

int TApresentadorRoteirizado::Apresentar(const TMensagem& mensagem)
{
    FMensagens.append(mensagem);
    if (AoApresentar)
        AoApresentar(mensagem);
    if (FRespostas.isEmpty()) {
        const QByteArray texto = ("Mensagem inesperada: " + mensagem.Titulo + " / " + mensagem.Texto).toUtf8();
        // With no answer queued the running test is failed and mrNenhum returned.
        QTest::qFail(texto.constData(), __FILE__, __LINE__);
        return mrNenhum;
    }
    return FRespostas.takeFirst();
}

void TApresentadorRoteirizado::Limpar()
{
    FRespostas.clear();
    FMensagens.clear();
}
