#pragma once
// Files that are not plain files, and plain files too big to read, for the
// tests of what a reader refuses before it reads.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace teste {

// A named pipe at caminho.
inline bool CriarFifo(const QString& caminho)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(caminho).constData(), 0600) == 0;
#else
    Q_UNUSED(caminho);
    return false;
#endif
}

// While it lives, opens the named pipe for writing whenever a reader waits on
// it and closes it at once: a reader that wrongly opened the pipe gets an
// empty file instead of waiting forever, and the test fails instead of hanging.
class TDesbloqueioFifo {
public:
    explicit TDesbloqueioFifo(const QString& caminho) : FCaminho(QFile::encodeName(caminho))
    {
#ifdef Q_OS_UNIX
        FLinha = std::thread([this] {
            while (!FParar) {
                const int fd = ::open(FCaminho.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
#endif
    }
    ~TDesbloqueioFifo()
    {
        FParar = true;
        if (FLinha.joinable())
            FLinha.join();
    }
    TDesbloqueioFifo(const TDesbloqueioFifo&) = delete;
    TDesbloqueioFifo& operator=(const TDesbloqueioFifo&) = delete;

private:
    QByteArray FCaminho;
    std::atomic<bool> FParar{false};
    std::thread FLinha;
};

// A file of tamanho bytes that starts with inicio and is a hole after it: it
// takes no room on disk.
inline bool CriarArquivoEsparso(const QString& caminho, const QByteArray& inicio, qint64 tamanho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && arquivo.write(inicio) == inicio.size()
           && arquivo.resize(tamanho);
}

// The most memory this process has held so far, in bytes (0 where unknown).
inline qint64 PicoDeMemoria()
{
#ifdef Q_OS_LINUX
    rusage uso{};
    if (::getrusage(RUSAGE_SELF, &uso) == 0)
        return qint64(uso.ru_maxrss) * 1024;
#endif
    return 0;
}

} // namespace teste
