/*
 * Runs the update's two HTTP operations, the list's GET and the installer's download, each inside
 * a local QEventLoop so the application keeps handling events while it waits. Both build their
 * request through Pedido, arm a TLimitesTempo whose callback records why time ran out, and start a
 * TVigia that wakes the loop every 100 ms. The counter Ativas and the flag Encerrando are shared
 * by both. EncerrarRedeAtualizacao sets the flag only while something runs, each operation checks
 * it whenever it wakes, and the last TAtiva to be destroyed clears it.
 */
#include "update/ui/ClienteHttpQt.h"

#include "common/Excecoes.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Set when the program closes while a list fetch or download runs; cleared
// once none runs any more.
bool Encerrando = false;
// Number of live TAtiva objects, that is, of operations now running.
int Ativas = 0;

// Guard held for the whole of an operation. With two running, closing sets the flag; the first to
// end takes Ativas from 2 to 1 and leaves the flag set, so the second still stops. Only the last
// one resets it for the next operation.
class TAtiva {
public:
    TAtiva() { ++Ativas; }
    ~TAtiva()
    {
        if (--Ativas == 0)
            Encerrando = false;
    }
    TAtiva(const TAtiva&) = delete;
    TAtiva& operator=(const TAtiva&) = delete;
};

QString Falha(const QString& url, const QString& motivo)
{
    return QStringLiteral("Falha ao acessar %1: %2").arg(url, motivo);
}

// Each caller picks its own redirect policy, and HTTP/2 is turned off so the exchange stays on
// HTTP/1.1.
QNetworkRequest Pedido(const QString& url, QNetworkRequest::RedirectPolicy redirecionamento)
{
    QNetworkRequest pedido{QUrl(url)};
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirecionamento);
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return pedido;
}

// Gives 0 when the reply carries no HTTP status, as when the connection failed before any headers
// arrived.
int CodigoStatus(const QNetworkReply* resposta)
{
    const QVariant codigo = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return codigo.isValid() ? codigo.toInt() : 0;
}

// The connection time limit until the request is on its way (or anything
// comes back), then the silence limit, restarted by every sign of life; the
// overall limit, when there is one, is not restarted.
class TLimitesTempo {
public:
    // Every connection uses one of the timers as its context, so it is dropped when this object is
    // destroyed and no lambda outlives the `this` it captures.
    TLimitesTempo(QNetworkReply* resposta, const TTemposHttp& tempos, std::function<void(const QString&)> expirou)
        : FTempos(tempos), FExpirou(std::move(expirou))
    {
        if (FTempos.Total > 0) {
            FTotal.setSingleShot(true);
            // On the overall limit the silence timer is stopped too, so a second expiry message
            // cannot follow when the callback does not abort the reply.
            QObject::connect(&FTotal, &QTimer::timeout, &FTotal, [this] {
                FRelogio.stop();
                FExpirou(QStringLiteral("a resposta não terminou em %1 ms.").arg(FTempos.Total));
            });
            // A reply that finishes in time disarms the overall limit.
            QObject::connect(resposta, &QNetworkReply::finished, &FTotal, [this] { FTotal.stop(); });
            FTotal.start(FTempos.Total);
        }
        FRelogio.setSingleShot(true);
        QObject::connect(&FRelogio, &QTimer::timeout, &FRelogio, [this] {
            // The message depends on whether any sign of life has come yet: before one, the
            // running limit is Conexao; after one, it is Leitura.
            FExpirou(FConectado
                         ? QStringLiteral("o servidor não respondeu em %1 ms.").arg(FTempos.Leitura)
                         : QStringLiteral("tempo de conexão esgotado (%1 ms).").arg(FTempos.Conexao));
        });
        // Any sign of progress switches to the silence limit and restarts it. Example: with
        // 3000/10000 ms, a request sent after 2 s now has 10 s until the next sign, and each
        // further chunk of data gives another 10 s.
        const auto atividade = [this] {
            FConectado = true;
            FRelogio.start(FTempos.Leitura);
        };
        QObject::connect(resposta, &QNetworkReply::requestSent, &FRelogio, atividade);
        QObject::connect(resposta, &QNetworkReply::metaDataChanged, &FRelogio, atividade);
        QObject::connect(resposta, &QNetworkReply::readyRead, &FRelogio, atividade);
        QObject::connect(resposta, &QNetworkReply::downloadProgress, &FRelogio, atividade);
        // A redirect means a new connection, so the connection limit applies again from here.
        QObject::connect(resposta, &QNetworkReply::redirected, &FRelogio, [this] {
            FConectado = false;
            FRelogio.start(FTempos.Conexao);
        });
        QObject::connect(resposta, &QNetworkReply::finished, &FRelogio, [this] { FRelogio.stop(); });
        // The connection limit runs from construction, so the object has to be built right after
        // the request is issued.
        FRelogio.start(FTempos.Conexao);
    }

private:
    TTemposHttp FTempos;
    std::function<void(const QString&)> FExpirou;
    QTimer FRelogio;
    QTimer FTotal;
    bool FConectado = false;
};

// Wakes a waiting loop every 100 ms, so that a closing program is noticed
// while the server is silent.
class TVigia {
public:
    // The loop is the connection's context and the timer is a member, so destroying this object
    // ends the wake-ups.
    explicit TVigia(QEventLoop& espera)
    {
        QObject::connect(&FRelogio, &QTimer::timeout, &espera, &QEventLoop::quit);
        FRelogio.start(100);
    }

private:
    QTimer FRelogio;
};

} // namespace

void EncerrarRedeAtualizacao()
{
    // The flag is set only while something runs. A flag set with nothing running would never be
    // cleared, because no TAtiva would end, and it would stop the next operation at once.
    if (Ativas > 0)
        Encerrando = true;
}

QByteArray TClienteHttpQt::Obter(const QString& url)
{
    const TAtiva ativa;
    QEventLoop espera;
    QString expirou;
    QNetworkAccessManager rede;
    rede.setProxy(QNetworkProxy::NoProxy);
    // Redirects are not followed: Qt hands back the 3xx answer itself, which the checks below turn
    // into a failure.
    QNetworkReply* resposta = rede.get(Pedido(url, QNetworkRequest::ManualRedirectPolicy));
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // Declared after expirou and resposta, which its callback uses, so it is destroyed before
    // them. On expiry the reply is aborted, which makes it finish and ends the loop below.
    TLimitesTempo limites(resposta, FTempos, [&](const QString& motivo) {
        expirou = motivo;
        resposta->abort();
    });
    // The user goes on working meanwhile. An application asked to quit makes
    // exec() return at once (-1): that ends the wait too.
    TVigia vigia(espera);
    // exec() also returns every 100 ms through the TVigia, so the loop wakes to check Encerrando
    // even while the server is silent. It goes back to waiting until the reply has finished.
    while (!resposta->isFinished()) {
        if (Encerrando || espera.exec() < 0) {
            Encerrando = true;
            // Signals are cut first, so the finished signal that abort() emits reaches neither the
            // loop nor the timers.
            QObject::disconnect(resposta, nullptr, nullptr, nullptr);
            resposta->abort();
            Abort();
        }
    }

    // Checked first: an aborted reply carries a cancellation error, and the timeout's reason is
    // the more useful message.
    if (!expirou.isEmpty())
        throw EErro(Falha(url, expirou));
    const int codigo = CodigoStatus(resposta);
    const QString frase = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // The target is resolved against the reply's URL, so a relative Location is reported as a full
    // address.
    if (codigo >= 300 && codigo < 400) {
        const QUrl destino = resposta->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        throw EErro(Falha(url, QStringLiteral("o servidor redirecionou o pedido para %1 (%2 %3); "
                                              "redirecionamentos não são seguidos.")
                                   .arg(resposta->url().resolved(destino).toString(), QString::number(codigo), frase)));
    }
    // Status is tested before error(), because Qt also sets an error for 4xx and 5xx answers, and
    // the code and reason phrase say more than its text.
    if (codigo != 0 && (codigo < 200 || codigo >= 300))
        throw EErro(Falha(url, QStringLiteral("o servidor respondeu %1 %2.").arg(QString::number(codigo), frase)));
    if (resposta->error() != QNetworkReply::NoError)
        throw EErro(Falha(url, resposta->errorString()));
    // Reached only when nothing failed yet no status came back.
    if (codigo == 0)
        throw EErro(Falha(url, QStringLiteral("resposta sem código de status HTTP.")));
    return resposta->readAll();
}

namespace {

struct TRelato {
    quint64 Progresso = 0;
    quint64 Maximo = 0;
    quint32 Codigo = 0;
    QString Texto;
};

} // namespace

TResultadoDownload TBaixadorQt::Baixar(const QString& url, const QString& arquivo, TStatusDownload& status)
{
    // The scope guard tells the status object that the transfer ended on every way out, returns
    // and exceptions alike.
    const TAtiva ativa;
    const auto fimDaLigacao = qScopeGuard([&status] { status.OnStopBinding(); });

    // QSaveFile writes to a temporary file. Unless commit() succeeds, that file is discarded when
    // saida is destroyed, and the chosen file is left untouched.
    QSaveFile saida(arquivo);
    // Unbuffered: every write reports its own failure, so commit() never
    // renames a file cut short by a full disk.
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, saida.errorString()));

    // Queue of reports, filled by the signal handlers and emptied only by the loop below.
    QList<TRelato> relatos;
    QEventLoop espera;
    bool iniciou = false;   // a success status arrived; its body goes to the file
    bool recusado = false;  // any other status
    bool terminou = false;
    QString expirou;
    QString erroArquivo;
    quint64 gravados = 0;
    quint64 tamanho = 0;  // 0: the server gave no length
    // Example: three data chunks arriving while the previous report is still being shown leave one
    // data report holding the latest count, rather than three.
    const auto relatar = [&](TRelato relato) {
        // Data reports still waiting are superseded by a newer one.
        if (relato.Codigo == sdRecebendoDados && !relatos.isEmpty() && relatos.last().Codigo == sdRecebendoDados)
            relatos.last() = relato;
        else
            relatos.append(relato);
        // Waking the loop lets the queued report be handed over promptly.
        espera.quit();
    };

    const QUrl endereco(url);
    QNetworkAccessManager rede;
    rede.setProxy(QNetworkProxy::NoProxy);
    // Queued before the request exists; it is delivered on the loop's first pass.
    relatar({0, 0, sdProcurandoRecurso, endereco.host()});
    // Qt follows redirects unless they lower the scheme's safety, as from HTTPS to HTTP.
    QNetworkReply* resposta = rede.get(Pedido(url, QNetworkRequest::NoLessSafeRedirectPolicy));

    QObject::connect(resposta, &QNetworkReply::socketStartedConnecting, &espera,
                     [&] { relatar({0, 0, sdConectando, resposta->url().host()}); });
    QObject::connect(resposta, &QNetworkReply::redirected, &espera,
                     [&](const QUrl& novo) { relatar({0, 0, sdRedirecionando, novo.toString()}); });
    // Headers may change more than once. Those of followed redirects (3xx) and the state before
    // any status are ignored, and only the first final status decides.
    QObject::connect(resposta, &QNetworkReply::metaDataChanged, &espera, [&] {
        const int codigo = CodigoStatus(resposta);
        if (iniciou || codigo == 0 || (codigo >= 300 && codigo < 400))
            return;
        if (codigo < 200 || codigo >= 300) {
            recusado = true;
            espera.quit();
            return;
        }
        iniciou = true;
        // A missing or negative Content-Length gives 0, read as unknown length.
        tamanho = quint64(qMax<qint64>(resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 0));
        relatar({0, tamanho, sdInicioDados, resposta->url().toString()});
    });
    QObject::connect(resposta, &QNetworkReply::readyRead, &espera, [&] {
        // The buffer is always drained, so the body of a refused answer, or data after a write
        // error, is read and dropped rather than kept in memory.
        const QByteArray dados = resposta->readAll();
        if (!iniciou || !erroArquivo.isEmpty())
            return;
        // A short write means the disk refused part of the data; the loop then throws with the
        // file's own error text.
        if (saida.write(dados) != dados.size()) {
            erroArquivo = saida.errorString();
            espera.quit();
            return;
        }
        gravados += quint64(dados.size());
        relatar({gravados, tamanho, sdRecebendoDados, resposta->url().toString()});
    });
    QObject::connect(resposta, &QNetworkReply::finished, &espera, [&] {
        terminou = true;
        espera.quit();
    });
    // Unlike the list, expiry only records the reason and wakes the loop, which then aborts
    // through parar and returns Falhou.
    TLimitesTempo limites(resposta, FTempos, [&](const QString& motivo) {
        expirou = motivo;
        espera.quit();
    });
    // The stop flag is set by the progress window between reports.
    auto vigia = std::make_unique<TVigia>(espera);

    // Disconnecting before abort keeps the handlers, which capture locals by reference, from
    // running again on abort's own signals.
    const auto parar = [&] {
        QObject::disconnect(resposta, nullptr, nullptr, nullptr);
        resposta->abort();
    };
    const auto erroGravacao = [&] {
        return EErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, erroArquivo));
    };

    // Reports are handed over here, one at a time and in order, never from
    // inside a network signal: the status object may run the event loop.
    for (;;) {
        while (!relatos.isEmpty()) {
            const TRelato r = relatos.takeFirst();
            // OnProgress may run the event loop, so new reports can be queued while it runs; this
            // inner loop drains those too before moving on.
            if (status.OnProgress(r.Progresso, r.Maximo, r.Codigo, r.Texto) == TRetornoProgresso::Abortar) {
                parar();
                return TResultadoDownload::Interrompido;
            }
        }
        if (status.Cancelado()) {
            parar();
            return TResultadoDownload::Interrompido;
        }
        // Checked after cancellation, so an ESC already given returns Interrompido instead.
        if (Encerrando) {
            parar();
            Abort();  // nothing written: the file is dropped on the way out
        }
        if (!erroArquivo.isEmpty()) {
            parar();
            throw erroGravacao();
        }
        // A refused status or an expired limit is a failure, not an exception.
        if (recusado || !expirou.isEmpty()) {
            parar();
            return TResultadoDownload::Falhou;
        }
        // Finishing is checked last, so a refusal or file error seen in the same pass wins over a
        // finished reply.
        if (terminou)
            break;
        // An application asked to quit makes exec() return at once (-1).
        if (espera.exec() < 0)
            Encerrando = true;
    }
    // No more waiting follows, so the 100 ms wake-ups are stopped.
    vigia.reset();

    // A reply that ended without ever reaching a success status, such as one cut before its
    // headers, has written nothing and fails.
    if (resposta->error() != QNetworkReply::NoError || !iniciou)
        return TResultadoDownload::Falhou;
    // Data that came with the finish but after the last readyRead is written here.
    if (const QByteArray resto = resposta->readAll(); !resto.isEmpty()) {
        if (saida.write(resto) != resto.size()) {
            erroArquivo = saida.errorString();
            throw erroGravacao();
        }
        gravados += quint64(resto.size());
    }
    // Progress equals maximum, so the bar completes even when the length was unknown (tamanho 0).
    // An abort here returns before commit, so the chosen file is not replaced.
    if (status.OnProgress(gravados, gravados, sdFimDados, resposta->url().toString()) == TRetornoProgresso::Abortar)
        return TResultadoDownload::Interrompido;
    // Only now is the temporary file renamed onto the chosen one.
    if (!saida.commit()) {
        erroArquivo = saida.errorString();
        throw erroGravacao();
    }
    return TResultadoDownload::Concluido;
}
