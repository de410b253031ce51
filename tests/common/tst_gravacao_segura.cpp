/*
 * Checks GravarArquivoInteiro, which writes a whole byte array to a path. A second write must
 * fully replace the first and leave only the target file in the folder. A write cut short by a
 * per-process file size limit must throw EErro and leave the earlier content in place. A missing
 * parent folder must throw. TLimiteArquivo lowers RLIMIT_FSIZE for one scope and restores the
 * previous limit when it is destroyed.
 */
#include "common/Excecoes.h"
#include "common/GravacaoSegura.h"
#include "support/TesteComum.h"

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file never
// equals a non-empty expectation.
QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Limits the size of files this process may write, for the scope.
class TLimiteArquivo {
public:
    explicit TLimiteArquivo(rlim_t bytes)
    {
        // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process;
        // ignoring it makes the write fail with an error the code under test can report instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, and the hard limit is copied unchanged, so the
        // destructor can raise the soft limit back to the saved value.
        getrlimit(RLIMIT_FSIZE, &FAntes);
        rlimit limite{bytes, FAntes.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~TLimiteArquivo() { setrlimit(RLIMIT_FSIZE, &FAntes); }

private:
    rlimit FAntes{};
};

} // namespace

class TstGravacaoSegura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gravaESubstitui()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("COT-1.vqz"));
        GravarArquivoInteiro(caminho, "primeiro");
        GravarArquivoInteiro(caminho, "segundo, mais longo");
        QCOMPARE(Ler(caminho), QByteArray("segundo, mais longo"));
        // Exactly one file may remain in the folder, so anything else the write created must be
        // gone once it returns.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("COT-1.vqz")});
    }

    // A disk that fills up while writing: small writes that a buffer would
    // take in whole must still fail, and the old file must stay as it was.
    void discoCheioPreservaAnterior_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::newRow("cabe no buffer") << 5000;
        QTest::newRow("maior que o buffer") << 200000;
    }
    void discoCheioPreservaAnterior()
    {
        QFETCH(int, tamanho);
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("COT-1.vqz"));
        // 100 bytes fit under the 3000-byte limit set below, so this first write succeeds and
        // becomes the content that must survive.
        const QByteArray anterior(100, 'a');
        GravarArquivoInteiro(caminho, anterior);
        bool falhou = false;
        {
            // The 5000-byte row passes the 3000-byte limit in what may be a single buffered write,
            // and the 200000-byte row passes it over many writes; both must end in EErro.
            TLimiteArquivo limite(3000);
            try {
                GravarArquivoInteiro(caminho, QByteArray(tamanho, 'x'));
            } catch (const EErro& e) {
                falhou = true;
                QVERIFY(e.Mensagem().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(caminho)));
            }
        }
        QVERIFY(falhou);
        // The 100 bytes written before the limit must still be there, whichever row ran.
        QCOMPARE(Ler(caminho), anterior);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("COT-1.vqz")});
    }

    void pastaInexistente()
    {
        // The parent folder does not exist, so the call must throw EErro rather than return
        // normally.
        QVERIFY_THROWS_EXCEPTION(EErro, GravarArquivoInteiro(QStringLiteral("/nao/existe/COT-1.vqz"), "x"));
    }
};

TARVENA_TEST_MAIN(TstGravacaoSegura)
#include "tst_gravacao_segura.moc"
