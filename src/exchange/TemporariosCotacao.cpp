/*
 * Keeps one temporary folder per process under the system temp path and clears what other runs
 * left behind. The folder is named "tarvena-" plus six random characters and holds a lock file for
 * the whole run. PastaTemporariaCotacao creates the folder and lock on its first successful call
 * and keeps them in a function-local static, which releases the lock before removing the folder at
 * exit. RemoverPastasTemporariasAbandonadas deletes other such folders whose lock can be taken,
 * and RemoverCopiasAbandonadas deletes "COT-" copies older than an hour.
 */
#include "exchange/TemporariosCotacao.h"

#include "common/Excecoes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString PrefixoPasta = QStringLiteral("tarvena-");

// QTemporaryDir and QSaveFile replace "XXXXXX" by six letters or digits.
const QString Aleatorio = QStringLiteral("[A-Za-z0-9]{6}");

constexpr qint64 IdadeCopiaAbandonada = 60 * 60;  // seconds

// Adds the slash only when missing: "/tmp" becomes "/tmp/", while "/tmp/" stays as it is.
QString ComSeparador(const QString& pasta)
{
    return pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

// The folder and its lock. At the end the lock is released first, then the
// folder goes with its content.
struct TPastaPropria {
    std::unique_ptr<QTemporaryDir> Pasta;
    std::unique_ptr<QLockFile> Bloqueio;

    // The lock file lives inside the folder, so it is released before the folder is removed.
    ~TPastaPropria()
    {
        Bloqueio.reset();
        Pasta.reset();
    }
};

TPastaPropria& Propria()
{
    static TPastaPropria propria;
    return propria;
}

[[noreturn]] void FalhaPasta(const QString& motivo)
{
    // trimmed drops the trailing space that an empty motivo leaves after the period.
    throw EErro(QStringLiteral("Não foi possível criar uma pasta temporária. %1").arg(motivo).trimmed());
}

} // namespace

QString NomeBloqueioPastaTemporaria()
{
    return QStringLiteral("tarvena.lock");
}

QString PastaTemporariaCotacao()
{
    TPastaPropria& propria = Propria();
    // On a failure the locals are destroyed with the exception and Pasta stays null, so the next
    // call tries again.
    if (!propria.Pasta) {
        const QString base = QDir::tempPath();  // empty when TMPDIR names nothing
        if (base.isEmpty())
            FalhaPasta(QString());
        auto pasta = std::make_unique<QTemporaryDir>(ComSeparador(base) + PrefixoPasta + QStringLiteral("XXXXXX"));
        if (!pasta->isValid())
            FalhaPasta(pasta->errorString());
        auto bloqueio = std::make_unique<QLockFile>(pasta->filePath(NomeBloqueioPastaTemporaria()));
        bloqueio->setStaleLockTime(0);  // held for the whole run: never stale by age
        if (!bloqueio->tryLock(0))
            FalhaPasta(QString());
        // Stored only once both the folder and the lock exist.
        propria.Pasta = std::move(pasta);
        propria.Bloqueio = std::move(bloqueio);
    }
    return ComSeparador(propria.Pasta->path());
}

void RemoverPastasTemporariasAbandonadas()
{
    // Anchored: the escaped prefix and exactly six letters or digits, so "tarvena-abc" is skipped.
    static const QRegularExpression nome(QStringLiteral("^") + QRegularExpression::escape(PrefixoPasta) + Aleatorio
                                         + QStringLiteral("$"));
    const QString base = QDir::tempPath();
    if (base.isEmpty())
        return;
    const TPastaPropria& propria = Propria();
    // Our own folder, compared by absolute path, is never removed.
    const QString minha = propria.Pasta ? QFileInfo(propria.Pasta->path()).absoluteFilePath() : QString();
    const QFileInfoList pastas = QDir(base)
                                     .entryInfoList({PrefixoPasta + u'*'},
                                                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : pastas) {
        if (info.isSymLink() || !nome.match(info.fileName()).hasMatch() || info.absoluteFilePath() == minha)
            continue;
        const QString caminhoBloqueio = QDir(info.absoluteFilePath()).filePath(NomeBloqueioPastaTemporaria());
        const QFileInfo infoBloqueio(caminhoBloqueio);
        if (!infoBloqueio.isFile() || infoBloqueio.isSymLink())
            continue;  // not ours, or a copy that is creating it right now
        QLockFile bloqueio(caminhoBloqueio);
        bloqueio.setStaleLockTime(0);
        // Taken only when the process that held it is gone.
        if (!bloqueio.tryLock(0))
            continue;
        // Released before removal, since the lock file goes with the folder.
        bloqueio.unlock();
        QDir(info.absoluteFilePath()).removeRecursively();
    }
}

void RemoverCopiasAbandonadas(const QString& pasta)
{
    if (pasta.isEmpty())
        return;
    static const QRegularExpression nome(QStringLiteral("^COT-.*\\.vqz\\.") + Aleatorio + QStringLiteral("$"));
    // Files modified before this instant, one hour ago in UTC, count as abandoned.
    const QDateTime antesDe = QDateTime::currentDateTimeUtc().addSecs(-IdadeCopiaAbandonada);
    const QFileInfoList arquivos = QDir(pasta).entryInfoList({QStringLiteral("COT-*.vqz.*")},
                                                            QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : arquivos) {
        if (info.isSymLink() || !info.isFile() || !nome.match(info.fileName()).hasMatch())
            continue;
        if (info.lastModified() >= antesDe)
            continue;  // maybe a save still writing it
        QFile::remove(info.absoluteFilePath());
    }
}
