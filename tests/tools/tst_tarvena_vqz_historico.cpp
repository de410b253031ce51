// "tarvena-vqz historico": importing a folder of answers once, the quotes of
// an item of a new tender, the history's place given by --historico or by
// TARVENA_HISTORICO.

#include "ComandosVqz.h"
#include "app/HistoricoTeste.h"
#include "support/TesteComum.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace historico_teste;

namespace {

struct TResultado {
    int Status = -1;
    QString Saida;
    QString Erro;
};

TResultado Executar(const QStringList& argumentos)
{
    TResultado r;
    QByteArray binario;
    QBuffer saidaBinaria(&binario);
    saidaBinaria.open(QIODevice::WriteOnly);
    QTextStream saida(&r.Saida);
    QTextStream erro(&r.Erro);
    r.Status = ExecutarTarvenaVqz(argumentos, saidaBinaria, saida, erro);
    saida.flush();
    erro.flush();
    return r;
}

} // namespace

class TstTarvenaVqzHistorico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importarEConsultar()
    {
        QTemporaryDir pasta;
        const QString historico = pasta.filePath(QStringLiteral("h.sqlite"));
        GravarResposta(pasta.filePath(QStringLiteral("respostas/2023/COT-3-2023.vqz")),
                       XmlLicitacao(QStringLiteral("3/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                    XmlItens(ItensPrincipais())),
                       {{1, 2.4, QStringLiteral("Bic")}});
        GravarResposta(pasta.filePath(QStringLiteral("respostas/COT-9-2023.vqz")),
                       DeOutraEntidade(XmlLicitacao(QStringLiteral("9/2023"), QStringLiteral("Pr"),
                                                    QStringLiteral("Pi"), 1, XmlItens(ItensPrincipais())),
                                       77, QStringLiteral("Câmara de Vereadores")),
                       {{1, 2.9, QStringLiteral("Pilot")}});

        TResultado r = Executar({QStringLiteral("historico"), QStringLiteral("importar"),
                                 pasta.filePath(QStringLiteral("respostas")), QStringLiteral("--historico"), historico});
        QCOMPARE(r.Status, SaidaSucesso);
        QCOMPARE(r.Saida, QStringLiteral("Respostas importadas: 2 de 2 arquivo(s), 4 preço(s) guardado(s).\n"));
        r = Executar({QStringLiteral("historico"), QStringLiteral("--historico"), historico, QStringLiteral("importar"),
                      pasta.filePath(QStringLiteral("respostas"))});
        QCOMPARE(r.Saida, QStringLiteral("Respostas importadas: 0 de 2 arquivo(s), 0 preço(s) guardado(s).\n"
                                         "Já estavam no histórico: 2 arquivo(s).\n"));

        // The new tender of the first body: its own code first, then the same
        // description elsewhere.
        GravarBytes(pasta.filePath(QStringLiteral("NOVA.vqz")), Empacotar(XmlPrincipal()));
        r = Executar({QStringLiteral("historico"), QStringLiteral("item"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                      QStringLiteral("1"), QStringLiteral("--historico"), historico});
        QCOMPARE(r.Status, SaidaSucesso);
        const QStringList linhas = r.Saida.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas.at(0), QStringLiteral("Item 1: Caneta (Unidade), material 4410"));
        QVERIFY2(linhas.at(1).contains(QStringLiteral("Prefeitura de São João  Licitação 3/2023  R$ 2,40000  Bic")),
                 qPrintable(linhas.at(1)));
        QVERIFY2(linhas.at(2).endsWith(QStringLiteral("Câmara de Vereadores  Licitação 9/2023  R$ 2,90000  Pilot  "
                                                      "(pela descrição)")),
                 qPrintable(linhas.at(2)));

        // An item with no earlier quote, one the tender does not have.
        r = Executar({QStringLiteral("historico"), QStringLiteral("item"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                      QStringLiteral("3"), QStringLiteral("--historico"), historico});
        QCOMPARE(r.Saida, QStringLiteral("Item 3: Clipe (Unidade), material 77\n  Nenhuma cotação anterior.\n"));
        r = Executar({QStringLiteral("historico"), QStringLiteral("item"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                      QStringLiteral("40"), QStringLiteral("--historico"), historico});
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        QCOMPARE(r.Erro, QStringLiteral("A cotação não tem o item 40.\n"));
    }

    void lugarPeloAmbiente()
    {
        QTemporaryDir pasta;
        GravarResposta(pasta.filePath(QStringLiteral("r/COT-12-2019.vqz")), XmlPrincipal(),
                       {{1, 2.5, QStringLiteral("Bic")}});
        const QString historico = pasta.filePath(QStringLiteral("ambiente.sqlite"));
        const QByteArray antes = qgetenv("TARVENA_HISTORICO");
        qputenv("TARVENA_HISTORICO", historico.toLocal8Bit());
        const TResultado r =
            Executar({QStringLiteral("historico"), QStringLiteral("importar"), pasta.filePath(QStringLiteral("r"))});
        qputenv("TARVENA_HISTORICO", antes);
        QCOMPARE(r.Status, SaidaSucesso);
        THistoricoPrecos h(historico);
        TItemProcurado caneta;
        caneta.EntidadeCodigo = 1234;
        caneta.CodigoMaterial = 4410;
        QCOMPARE(h.PrecoMaisRecente(caneta)->Preco, 2.5);
    }

    void usoIncorreto_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("sem subcomando") << QStringList{QStringLiteral("historico")};
        QTest::newRow("subcomando desconhecido") << QStringList{QStringLiteral("historico"), QStringLiteral("x")};
        QTest::newRow("importar sem pasta") << QStringList{QStringLiteral("historico"), QStringLiteral("importar")};
        QTest::newRow("item sem número")
            << QStringList{QStringLiteral("historico"), QStringLiteral("item"), QStringLiteral("a.vqz")};
        QTest::newRow("número que não é número") << QStringList{QStringLiteral("historico"), QStringLiteral("item"),
                                                                  QStringLiteral("a.vqz"), QStringLiteral("um")};
        QTest::newRow("--historico sem arquivo")
            << QStringList{QStringLiteral("historico"), QStringLiteral("importar"), QStringLiteral("p"),
                           QStringLiteral("--historico")};
    }

    void usoIncorreto()
    {
        QFETCH(QStringList, argumentos);
        const TResultado r = Executar(argumentos);
        QCOMPARE(r.Status, SaidaUsoIncorreto);
        QVERIFY(r.Saida.isEmpty());
        QVERIFY(r.Erro.startsWith(QStringLiteral("tarvena-vqz: ")));
    }
};

TARVENA_TEST_MAIN(TstTarvenaVqzHistorico)
#include "tst_tarvena_vqz_historico.moc"
