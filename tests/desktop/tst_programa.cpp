// The program started from a shell or a desktop entry: its command line.
// A wrong one gives the usage on standard error and exit code 2 before any
// window exists; --help and --version answer on standard output. These runs
// have no display at all: reaching for one would abort the program.

#include "support/TesteComum.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct TResultado {
    int Saida = -1;
    QString Padrao;
    QString Erro;
};

TResultado Executar(const QStringList& argumentos)
{
    QProcess programa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Qt would say on standard error that it made one up.
    static QTemporaryDir execucao;
    QFile::setPermissions(execucao.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), execucao.path());
    programa.setProcessEnvironment(ambiente);
    programa.start(QStringLiteral(TARVENA_PROGRAMA), argumentos);
    TResultado resultado;
    // A window would wait for the user: the time-out tells it apart.
    if (!programa.waitForFinished(20000)) {
        programa.kill();
        programa.waitForFinished();
        return resultado;
    }
    resultado.Saida = programa.exitStatus() == QProcess::NormalExit ? programa.exitCode() : -2;
    resultado.Padrao = QString::fromUtf8(programa.readAllStandardOutput());
    resultado.Erro = QString::fromUtf8(programa.readAllStandardError());
    return resultado;
}

const QString Uso = QStringLiteral("Uso: tarvena [ARQUIVO.vqz]\n");

} // namespace

class TstPrograma : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void usoIncorreto_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("dois arquivos") << QStringList{"a.vqz", "b.vqz"}
                                       << "apenas um arquivo pode ser aberto, foram indicados 2";
        QTest::newRow("opção desconhecida") << QStringList{"--abrir"} << "opção desconhecida: --abrir";
        QTest::newRow("opção e arquivo") << QStringList{"a.vqz", "-x"} << "opção desconhecida: -x";
        QTest::newRow("com opções do Qt") << QStringList{"-platform", "xcb", "a.vqz", "--style=fusion", "b.vqz"}
                                          << "apenas um arquivo pode ser aberto, foram indicados 2";
    }

    void usoIncorreto()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, motivo);
        const TResultado e = Executar(argumentos);
        QCOMPARE(e.Saida, 2);
        QCOMPARE(e.Padrao, QString());
        QVERIFY2(e.Erro.startsWith(QStringLiteral("tarvena: ") + motivo + u'\n' + Uso), qPrintable(e.Erro));
    }

    void ajudaEVersao()
    {
        const TResultado ajuda = Executar({QStringLiteral("--help")});
        QCOMPARE(ajuda.Saida, 0);
        QVERIFY(ajuda.Padrao.startsWith(Uso));
        QCOMPARE(ajuda.Erro, QString());

        const TResultado versao = Executar({QStringLiteral("--version")});
        QCOMPARE(versao.Saida, 0);
        QCOMPARE(versao.Padrao, QStringLiteral("Tarvena %1.%2.%3.%4\n")
                                    .arg(TARVENA_VERSAO_MAJOR, 2, 10, QChar(u'0'))
                                    .arg(TARVENA_VERSAO_MINOR, 2, 10, QChar(u'0'))
                                    .arg(TARVENA_VERSAO_RELEASE, 2, 10, QChar(u'0'))
                                    .arg(TARVENA_VERSAO_BUILD, 4, 10, QChar(u'0')));
    }
};

TARVENA_TEST_MAIN(TstPrograma)
#include "tst_programa.moc"
