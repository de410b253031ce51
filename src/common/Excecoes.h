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
