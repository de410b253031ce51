// Qt's own windows (the file dialogs, the standard buttons) speak Portuguese
// once the program has loaded Qt's translations.

#include "app/ui/uPrincipal.h"
#include "support/TesteJanela.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

class TstTraducoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogosDoQtEmPortugues()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        CarregarTraducoesQt();
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Abrir"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
        // What Qt's own file lacks, and dates and file types in Portuguese on
        // a machine without a language.
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Pasta"));
        if (QLocale::system().language() == QLocale::C) {
            QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
            QCOMPARE(QLocale().monthName(12), QStringLiteral("dezembro"));
        }
    }

    // Qt's own file dialog: the sidebar holds "Computador" whole, and the
    // columns a size and a date.
    void dialogoDeArquivoSemCortes()
    {
        CarregarTraducoesQt();
        QFileDialog dialogo;
        dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
        AjustarDialogoArquivo(dialogo);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        auto* lateral = dialogo.findChild<QSplitter*>(QStringLiteral("splitter"));
        QVERIFY(lateral);
        QVERIFY(lateral->sizes().value(0) > dialogo.fontMetrics().horizontalAdvance(QStringLiteral("Computador")) + 32);
        auto* lista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(lista);
        // A file's date in the program's language.
        QTemporaryDir pasta;
        const QDateTime quando(QDate(2024, 3, 5), QTime(14, 30));
        {
            QFile arquivo(pasta.filePath(QStringLiteral("recebida.vqz")));
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            QVERIFY(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
        }
        dialogo.setDirectory(pasta.path());
        QTRY_COMPARE(lista->model()->rowCount(lista->rootIndex()), 1);
        QCOMPARE(lista->model()->index(0, 3, lista->rootIndex()).data().toString(),
                 QLocale().toString(quando, QLocale::ShortFormat));
        if (QLocale::system().language() == QLocale::C)
            QCOMPARE(lista->model()->index(0, 3, lista->rootIndex()).data().toString(), QStringLiteral("05/03/2024 14:30"));
        QVERIFY(lista->header()->sectionSize(3)
                > dialogo.fontMetrics().horizontalAdvance(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)));
    }
};

TARVENA_TEST_MAIN_JANELA(TstTraducoes)
#include "tst_traducoes.moc"
