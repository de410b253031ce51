/*
 * Writes a whole file through QSaveFile, throwing EErro on a failed open, a short write or a
 * failed commit, and flushes the holding folder only after a successful commit; folder flushing is
 * done only on Unix.
 */
#include "common/GravacaoSegura.h"

#include "common/Excecoes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

void GravarArquivoInteiro(const QString& caminho, const QByteArray& dados)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || arquivo.write(dados) != dados.size()
        || !arquivo.commit()) {
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2").arg(caminho, arquivo.errorString()));
    }
    SincronizarPasta(caminho);
}

void SincronizarPasta(const QString& caminhoArquivo)
{
#ifdef Q_OS_UNIX
    const QByteArray pasta = QFile::encodeName(QFileInfo(caminhoArquivo).absolutePath());
    const int fd = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is skipped without error.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(caminhoArquivo);  // not done on this platform
#endif
}
