/*
 * Checks the window title built from a program file's path: a file carrying no version gets
 * 00.00.00, and this test program gets the project's version.
 */
#include "app/TituloJanela.h"
#include "support/TesteComum.h"

#include <QTemporaryDir>

class TstTitulo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void semVersao()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("tarvena"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // The file holds only a shell line, so no version is found.
        QCOMPARE(TituloJanela(caminho), QStringLiteral("Tarvena 00.00.00"));
    }

    void comVersaoDoPrograma()
    {
        // This test program carries the project's version, as the program does.
        QCOMPARE(TituloJanela(QCoreApplication::applicationFilePath()),
                 QStringLiteral("Tarvena %1").arg(QStringLiteral(TARVENA_VERSAO_TITULO)));
    }
};

TARVENA_TEST_MAIN(TstTitulo)
#include "tst_titulo.moc"
