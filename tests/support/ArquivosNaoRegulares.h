#pragma once
// Files that are not plain files, and plain files too big to read, for the
// tests of what a reader refuses before it reads.
//
// A test that links a name to a device must never let anything be written
// under that name: a save follows the link and, run as root, would replace
// the device itself.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A Unix socket at caminho, with no one listening on it.
inline bool CriarSocket(const QString& caminho)
{
#ifdef Q_OS_UNIX
    const QByteArray nome = QFile::encodeName(caminho);
    sockaddr_un endereco{};
    if (size_t(nome.size()) >= sizeof(endereco.sun_path))
        return false;
    endereco.sun_family = AF_UNIX;
    std::memcpy(endereco.sun_path, nome.constData(), size_t(nome.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool criado = ::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof(endereco)) == 0;
    ::close(fd);
    return criado;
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
