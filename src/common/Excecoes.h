#pragma once
// Base error class of the program: an error carrying a message.

#include <QByteArray>
#include <QString>
#include <exception>

class EErro : public std::exception {
public:
    explicit EErro(QString mensagem)
        : FMensagem(std::move(mensagem)), FUtf8(FMensagem.toUtf8()) {}
    const QString& Mensagem() const noexcept { return FMensagem; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMensagem;
    QByteArray FUtf8;
};

// A text that does not convert to the value asked for.
class EConversao : public EErro {
public:
    using EErro::EErro;
};

// The silent cancellation of an operation (a table hook refusing a post, an
// insertion or a move): the operation is undone and whoever catches it shows
// nothing. Catch it before EErro where both are handled.
class EAbort : public EErro {
public:
    EAbort() : EErro(QStringLiteral("Operação cancelada.")) {}
};

// Cancels the running operation silently.
[[noreturn]] inline void Abort()
{
    throw EAbort();
}
