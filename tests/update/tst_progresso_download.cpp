/*
 * Tests TProgressoDownload, which turns download status reports into calls on a progress display,
 * along with the KilobytesDownload size formatter. The recording display stores every
 * MostrarProgresso and PosicionarProgresso call and counts closes and message processing. A hook
 * set in AoProcessar runs at the next ProcessarMensagens, which lets a test set the cancel flag
 * whose address the window received, as a key press would while a report is in progress.
 */
#include "update/uDownloads.h"
#include "support/TesteComum.h"

namespace {

// Records what the download does to the progress window. A "window" opens at
// the first MostrarProgresso, as the real one does.
class TExibidorGravado : public TExibidorProgresso {
public:
    // Each entry copies the arguments of one MostrarProgresso call, including the cancel flag
    // pointer, which paradaPeloEsc writes through.
    struct TChamada {
        QString Linha1, Linha2;
        qint16 UmaBarra;
        bool PermiteEsc;
        bool* Cancelado;
        bool MostrarDicas;
        QString Acao, Nome, Artigo;
    };
    QList<TChamada> Mostrar;
    QList<QPair<qint64, qint64>> Posicoes;
    int Fechamentos = 0;
    int Processamentos = 0;
    // Run at the next ProcessarMensagens (a key press handled there).
    std::function<void()> AoProcessar;

    void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                          bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                          const QString& artigo) override
    {
        Mostrar.append({linha1, linha2, umaBarra, permiteEsc, cancelado, mostrarDicas, acao, nome, artigo});
    }
    void PosicionarProgresso(qint64 posicao, qint64 maximo) override { Posicoes.append({posicao, maximo}); }
    void FecharProgresso() override { ++Fechamentos; }
    void ProcessarMensagens() override
    {
        ++Processamentos;
        if (AoProcessar)
            std::exchange(AoProcessar, nullptr)();
    }
    QStringList Linhas() const
    {
        QStringList l;
        for (const auto& c : Mostrar)
            l << c.Linha1;
        return l;
    }
};

} // namespace

class TstProgressoDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kilobytes_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("texto");
        // Bytes are divided by 1024 and rounded down, with "." between thousands. Values below 1
        // Kb give an empty string, not "0".
        QTest::newRow("zero") << quint64(0) << "";
        QTest::newRow("abaixo de 1 Kb") << quint64(800) << "";
        QTest::newRow("1023") << quint64(1023) << "";
        QTest::newRow("1024") << quint64(1024) << "1";
        QTest::newRow("arredonda para baixo") << quint64(2047) << "1";
        // 1536000 / 1024 = 1500, which is written "1.500".
        QTest::newRow("milhar") << quint64(1536000) << "1.500";
        QTest::newRow("milhões") << quint64(5000) * 1024 * 1024 << "5.120.000";
        // 5 << 32 is 21474836480 bytes, and divided by 1024 that gives 20971520, a value above 32
        // bits.
        QTest::newRow("acima de 4 GB") << (quint64(5) << 32) << "20.971.520";
    }
    void kilobytes()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, texto);
        QCOMPARE(KilobytesDownload(bytes), texto);
    }

    void relatos_data()
    {
        QTest::addColumn<quint64>("progresso");
        QTest::addColumn<quint64>("maximo");
        QTest::addColumn<quint32>("codigo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<bool>("moveBarra");
        const QString url = "https://exemplo/veranta-downloads/versao-zud.exe";
        // Status codes 1 to 3 only show a line. Codes 4 and 5 also move the bar to the progress
        // and maximum given.
        QTest::newRow("procurando") << quint64(0) << quint64(0) << quint32(1) << "exemplo"
                                    << QStringList{"Conectando em: exemplo"} << false;
        QTest::newRow("conectando") << quint64(0) << quint64(0) << quint32(2) << "10.0.0.1"
                                    << QStringList{"Conectado em: 10.0.0.1"} << false;
        QTest::newRow("redirecionando") << quint64(0) << quint64(0) << quint32(3) << url
                                        << QStringList{"Redirecionando para: " + url} << false;
        QTest::newRow("início") << quint64(0) << quint64(1536000) << quint32(4) << url
                                << QStringList{"Fazendo Download: " + url} << true;
        QTest::newRow("baixando") << quint64(1536000) << quint64(1536000) << quint32(5) << QString()
                                  << QStringList{"Baixando: 1.500 de 1.500Kb"} << true;
        // 800 bytes gives an empty Kb text, which leaves two spaces after "Baixando:".
        QTest::newRow("baixando, menos de 1 Kb") << quint64(800) << quint64(1536000) << quint32(5) << QString()
                                                 << QStringList{"Baixando:  de 1.500Kb"} << true;
        // With no maximum the total is empty, and 300000 / 1024 rounds down to 292.
        QTest::newRow("baixando sem tamanho") << quint64(300000) << quint64(0) << quint32(5) << QString()
                                              << QStringList{"Baixando: 292 de Kb"} << true;
        // The end report shows its own line, then the byte line again, without moving the bar.
        QTest::newRow("fim") << quint64(1536000) << quint64(1536000) << quint32(6) << url
                             << QStringList{"Final de Download: " + url, "Baixando: 1.500 de 1.500Kb"} << false;
        // Unknown codes show nothing and move nothing, yet still answer Continuar.
        QTest::newRow("outro código (tipo MIME)") << quint64(10) << quint64(20) << quint32(13) << "application/x-exe"
                                                  << QStringList{} << false;
        QTest::newRow("código 0") << quint64(10) << quint64(20) << quint32(0) << "x" << QStringList{} << false;
        QTest::newRow("código 7") << quint64(10) << quint64(20) << quint32(7) << "x" << QStringList{} << false;
    }
    void relatos()
    {
        QFETCH(quint64, progresso);
        QFETCH(quint64, maximo);
        QFETCH(quint32, codigo);
        QFETCH(QString, texto);
        QFETCH(QStringList, linhas);
        QFETCH(bool, moveBarra);

        TExibidorGravado exibidor;
        TProgressoDownload download(exibidor);
        download.DefinirTitulo("Download do programa de atualização");
        QCOMPARE(download.OnProgress(progresso, maximo, codigo, texto), TRetornoProgresso::Continuar);

        QCOMPARE(exibidor.Linhas(), linhas);
        // Every window shown uses the same fixed arguments, with the title set by DefinirTitulo as
        // its name.
        for (const auto& c : exibidor.Mostrar) {
            QCOMPARE(c.Linha2, QString());
            QCOMPARE(c.UmaBarra, qint16(1));
            QVERIFY(c.PermiteEsc);
            QVERIFY(c.MostrarDicas);
            QCOMPARE(c.Acao, "Cancelar");
            QCOMPARE(c.Artigo, "a");
            QCOMPARE(c.Nome, "Download do programa de atualização");
        }
        if (moveBarra)
            QCOMPARE(exibidor.Posicoes, (QList<QPair<qint64, qint64>>{{qint64(progresso), qint64(maximo)}}));
        else
            QVERIFY(exibidor.Posicoes.isEmpty());
        QCOMPARE(exibidor.Processamentos, 2);  // before and after the report
        QCOMPARE(exibidor.Fechamentos, 0);
    }

    // The window writes the stop answers to the flag whose address it got;
    // a key handled while messages run after a report decides that report.
    void paradaPeloEsc()
    {
        TExibidorGravado exibidor;
        TProgressoDownload download(exibidor);
        QVERIFY(!download.Cancelado());
        QCOMPARE(download.OnProgress(0, 0, sdProcurandoRecurso, "h"), TRetornoProgresso::Continuar);
        // The flag handed to the window must exist, because the stop answer is written through it.
        bool* const flag = exibidor.Mostrar.first().Cancelado;
        QVERIFY(flag);

        exibidor.AoProcessar = [flag] { *flag = true; };  // ESC answered "Sim" while messages run
        QCOMPARE(download.OnProgress(2048, 4096, sdRecebendoDados, {}), TRetornoProgresso::Abortar);
        // Cancelado reads the same flag the window writes.
        QVERIFY(download.Cancelado());

        // "Não" at a later question clears it again.
        *flag = false;
        // The stop is not latched: once the flag is cleared, the next report continues.
        QCOMPARE(download.OnProgress(3072, 4096, sdRecebendoDados, {}), TRetornoProgresso::Continuar);
        // Any report answers, even one that changes nothing on the screen.
        *flag = true;
        const qsizetype linhas = exibidor.Mostrar.size();
        // Code 50 shows no window, as the unchanged count proves, yet it still answers from the
        // flag.
        QCOMPARE(download.OnProgress(0, 0, 50, {}), TRetornoProgresso::Abortar);
        QCOMPARE(exibidor.Mostrar.size(), linhas);
    }

    void fimFechaAJanela()
    {
        TExibidorGravado exibidor;
        TProgressoDownload download(exibidor);
        // The stop report closes the window even when no window was shown.
        download.OnStopBinding();
        QCOMPARE(exibidor.Fechamentos, 1);
        QVERIFY(exibidor.Mostrar.isEmpty());
    }
};

TARVENA_TEST_MAIN(TstProgressoDownload)
#include "tst_progresso_download.moc"
