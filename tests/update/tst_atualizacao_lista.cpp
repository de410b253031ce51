/*
 * Checks the pure helpers of the update flow. They split the version list text into entries, build
 * the list and installer URLs from a server address with or without a trailing slash, and choose
 * the server address from the TARVENA_URL_ATUALIZACAO environment variable.
 */
#include "update/uAtualizacao.h"
#include "support/TesteComum.h"

class TstAtualizacaoLista : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entradas_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("uma entrada")
            << "15/03/2024;Tarvena;02.00.03.0000#FIM#" << QStringList{"15/03/2024;Tarvena;02.00.03.0000"};
        // Spaces are removed everywhere, even inside the product name, and text after the first
        // #FIM# is dropped.
        QTest::newRow("espaços em toda parte")
            << " 15 / 03/2024 ; Tar vena;02. 00.03.0000 % x ;y #FIM# resto"
            << QStringList{"15/03/2024;Tarvena;02.00.03.0000", "x;y"};
        QTest::newRow("sem #FIM# nada conta") << "15/03/2024;Tarvena;02.00.03.0000" << QStringList{};
        QTest::newRow("vazia") << "" << QStringList{};
        QTest::newRow("só o que vem antes do primeiro #FIM#")
            << "a;b;c#FIM#d;e;f#FIM#" << QStringList{"a;b;c"};
        // Empty entries left by repeated "%" are skipped.
        QTest::newRow("entradas vazias saltadas")
            << "%%a;b;c%%d;e;f%#FIM#" << QStringList{"a;b;c", "d;e;f"};
        // The line break is not removed, so it becomes the start of the next entry's date.
        QTest::newRow("quebra de linha após % abre a data seguinte")
            << "a;Outro;01.00.00.0000%\r\n15/03/2024;Tarvena;02.00.03.0000#FIM#"
            << QStringList{"a;Outro;01.00.00.0000", "\r\n15/03/2024;Tarvena;02.00.03.0000"};
        QTest::newRow("quebra de linha antes de #FIM# forma uma entrada")
            << "a;Tarvena;02.00.03.0000%\r\n#FIM#" << QStringList{"a;Tarvena;02.00.03.0000", "\r\n"};
        // Only spaces are removed, so tabs stay in their field.
        QTest::newRow("tabulações ficam") << "a;\tb;c#FIM#" << QStringList{"a;\tb;c"};
    }
    void entradas()
    {
        QFETCH(QString, lista);
        QFETCH(QStringList, esperadas);
        QCOMPARE(EntradasListaVersoes(lista), esperadas);
    }

    void enderecos_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::newRow("sem barra") << "https://exemplo.com.br";
        QTest::newRow("com barra") << "https://exemplo.com.br/";
    }
    void enderecos()
    {
        QFETCH(QString, servidor);
        QCOMPARE(UrlListaVersoes(servidor), "https://exemplo.com.br/veranta-downloads/sistemas.txt");
        QCOMPARE(UrlInstalador(servidor), "https://exemplo.com.br/veranta-downloads/versao-zud.exe");
    }

    void servidorDoPrograma()
    {
        // The variable is cleared first so the default is checked whatever the test's environment
        // sets.
        qunsetenv("TARVENA_URL_ATUALIZACAO");
        const TServidorAtualizacao padrao = ServidorAtualizacao();
        QVERIFY2(padrao.Endereco.startsWith("https://"), qPrintable(padrao.Endereco));
        QVERIFY(!padrao.PermitirHttp);

        // The replacement address loses its trailing slash, and using it allows plain HTTP.
        qputenv("TARVENA_URL_ATUALIZACAO", "http://127.0.0.1:8080/");
        const TServidorAtualizacao substituto = ServidorAtualizacao();
        // The variable is cleared right after reading, so later tests in the same process see the
        // default.
        qunsetenv("TARVENA_URL_ATUALIZACAO");
        QCOMPARE(substituto.Endereco, "http://127.0.0.1:8080");
        QVERIFY(substituto.PermitirHttp);
    }
};

TARVENA_TEST_MAIN(TstAtualizacaoLista)
#include "tst_atualizacao_lista.moc"
