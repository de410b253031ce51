#pragma once
// A small HTTP server on 127.0.0.1 for the update tests, served by the test's
// own event loop (the client waits in a local loop, so both run). Each path
// gets a canned answer; unknown paths get 404. Every answer closes the
// connection, except one that stalls on purpose.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace teste {

struct TRespostaHttp {
    QByteArray Status = "200 OK";
    QList<QByteArray> Cabecalhos;
    QByteArray Corpo;
    bool ComTamanho = true;    // Content-Length; without it the close ends the body
    qsizetype EnviarAte = -1;  // send only this much of the body, then stall
    bool Silencio = false;     // read the request and never answer
    int Gotejar = 0;           // ms between single bytes of the body (0: all at once)
};

inline TRespostaHttp RespostaOk(const QByteArray& corpo, bool comTamanho = true)
{
    TRespostaHttp r;
    r.Corpo = corpo;
    r.ComTamanho = comTamanho;
    return r;
}

inline TRespostaHttp RespostaStatus(const QByteArray& status)
{
    TRespostaHttp r;
    r.Status = status;
    r.Corpo = "<html>" + status + "</html>";
    return r;
}

inline TRespostaHttp RespostaRedirecionamento(const QByteArray& destino)
{
    TRespostaHttp r = RespostaStatus("301 Moved Permanently");
    r.Cabecalhos << "Location: " + destino;
    return r;
}

class TServidorHttp {
public:
    TServidorHttp()
    {
        QObject::connect(&FServidor, &QTcpServer::newConnection, &FServidor, [this] {
            while (QTcpSocket* s = FServidor.nextPendingConnection())
                Atender(s);
        });
        FServidor.listen(QHostAddress::LocalHost, 0);
    }

    bool Ouvindo() const { return FServidor.isListening(); }
    QString Endereco() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServidor.serverPort()); }
    void Responder(const QByteArray& caminho, const TRespostaHttp& resposta) { FRespostas[caminho] = resposta; }
    // Paths asked for, in order.
    QList<QByteArray> Pedidos;

private:
    void Atender(QTcpSocket* s)
    {
        auto recebido = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, recebido] {
            if (recebido->contains("\r\n\r\n"))
                return;  // one request per connection
            *recebido += s->readAll();
            if (!recebido->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> linha = recebido->left(recebido->indexOf("\r\n")).split(' ');
            const QByteArray caminho = linha.value(1);
            Pedidos << caminho;
            const TRespostaHttp r = FRespostas.value(caminho, RespostaStatus("404 Not Found"));
            if (r.Silencio)
                return;
            QByteArray texto = "HTTP/1.1 " + r.Status + "\r\nConnection: close\r\n";
            for (const QByteArray& c : r.Cabecalhos)
                texto += c + "\r\n";
            if (r.ComTamanho)
                texto += "Content-Length: " + QByteArray::number(r.Corpo.size()) + "\r\n";
            texto += "\r\n";
            if (r.Gotejar > 0) {
                s->write(texto);
                auto* relogio = new QTimer(s);
                auto enviados = std::make_shared<qsizetype>(0);
                QObject::connect(relogio, &QTimer::timeout, s, [s, r, relogio, enviados] {
                    if (*enviados >= r.Corpo.size()) {
                        relogio->stop();
                        s->disconnectFromHost();
                        return;
                    }
                    s->write(r.Corpo.mid((*enviados)++, 1));
                });
                relogio->start(r.Gotejar);
                return;
            }
            texto += r.EnviarAte >= 0 ? r.Corpo.left(r.EnviarAte) : r.Corpo;
            s->write(texto);
            if (r.EnviarAte < 0)
                s->disconnectFromHost();
        });
    }

    QTcpServer FServidor;
    QHash<QByteArray, TRespostaHttp> FRespostas;
};

} // namespace teste
