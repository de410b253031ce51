// The file type application/x-tarvena-cotacao as a desktop sees it: a MIME
// database built by update-mime-database from data/tarvena.xml alone, read
// by QMimeDatabase. A quotation is known by its extension and, renamed, by
// the first four bytes of its header; a text file is not one.

#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

const QString Tipo = QStringLiteral("application/x-tarvena-cotacao");

void Gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    QCOMPARE(arquivo.write(bytes), bytes.size());
}

} // namespace

class TstTipoMime : public QObject {
    Q_OBJECT
private:
    QTemporaryDir FPasta;

private Q_SLOTS:
    void banco()
    {
        const QMimeType tipo = QMimeDatabase().mimeTypeForName(Tipo);
        QVERIFY2(tipo.isValid(), "the database built from data/tarvena.xml is not the one read");
        QCOMPARE(tipo.globPatterns(), QStringList{QStringLiteral("*.vqz")});
        QCOMPARE(tipo.preferredSuffix(), QStringLiteral("vqz"));
        QCOMPARE(tipo.genericIconName(), QStringLiteral("x-office-document"));
    }

    void porNomeEConteudo_data()
    {
        const QByteArray cotacao = CompactarBytes(VersaoFormatoCotacao(),
                                                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><dados/>");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<bool>("nosso");
        QTest::newRow("cotação") << "recebida.vqz" << cotacao << true;
        QTest::newRow("cotação renomeada") << "x.bin" << cotacao << true;
        QTest::newRow("cotação sem extensão") << "anexo" << cotacao << true;
        QTest::newRow("texto") << "leia.txt" << QByteArray("Cotação 12/2019: ver anexo.\n") << false;
        QTest::newRow("texto sem extensão") << "leia" << QByteArray("Cotação 12/2019: ver anexo.\n") << false;
        // The magic number in the other byte order is not ours.
        QByteArray trocada = cotacao;
        std::reverse(trocada.begin(), trocada.begin() + 4);
        QTest::newRow("número trocado") << "x.bin" << trocada << false;
    }

    void porNomeEConteudo()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        QFETCH(bool, nosso);
        const QString caminho = FPasta.filePath(nome);
        Gravar(caminho, conteudo);
        const QMimeType tipo = QMimeDatabase().mimeTypeForFile(caminho);
        QCOMPARE(tipo.name() == Tipo, nosso);
        if (nosso)
            QVERIFY(tipo.inherits(QStringLiteral("application/octet-stream")));
        // By content alone, as a renamed download is judged.
        QCOMPARE(QMimeDatabase().mimeTypeForData(conteudo).name() == Tipo, nosso);
    }
};

int main(int argc, char** argv)
{
    // The database: our XML in <base>/mime/packages, compiled in place.
    QTemporaryDir base;
    const QString mime = base.path() + QStringLiteral("/mime");
    if (!base.isValid() || !QDir().mkpath(mime + QStringLiteral("/packages"))
        || !QFile::copy(QStringLiteral(TARVENA_MIME_XML), mime + QStringLiteral("/packages/tarvena.xml"))) {
        std::fprintf(stderr, "cannot lay out the MIME folder in %s\n", qPrintable(base.path()));
        return 1;
    }
    QProcess atualizar;
    atualizar.setProcessChannelMode(QProcess::ForwardedChannels);
    atualizar.start(QStringLiteral("update-mime-database"), {mime});
    if (!atualizar.waitForFinished(60000) || atualizar.exitStatus() != QProcess::NormalExit
        || atualizar.exitCode() != 0 || !QFile::exists(mime + QStringLiteral("/mime.cache"))) {
        std::fprintf(stderr, "update-mime-database (shared-mime-info) failed: %s\n",
                     qPrintable(atualizar.errorString()));
        return 1;
    }
    // Only that database (and Qt's own, if built in): nothing of the user's
    // or of an installed package.
    qputenv("XDG_DATA_DIRS", base.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base.path() + QStringLiteral("/vazio")).toLocal8Bit());

    QCoreApplication app(argc, argv);
    TstTipoMime teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_tipo_mime.moc"
