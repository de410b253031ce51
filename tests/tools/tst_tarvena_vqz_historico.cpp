// "tarvena-vqz historico": importing a folder of answers once, the quotes of
// an item of a new tender, the history's place given by --historico or by
// TARVENA_HISTORICO. "tarvena-vqz preencher": a new tender filled from the
// history, the prices above the maximum left out or taken.

#include "ComandosVqz.h"
#include "app/HistoricoTeste.h"
#include "support/TesteComum.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace historico_teste;

namespace {

// Only the exit status and the two text streams; Executar gives the binary stream a local buffer
// and drops it.
struct TResultado {
    int Status = -1;
    QString Saida;
    QString Erro;
};

QDateTime Em5DeMarco()
{
    // A fixed instant, so the test can compute the recorded date and the day that preencher
    // prints.
    return QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
}

TResultado Executar(const QStringList& argumentos)
{
    TResultado r;
    // ExecutarTarvenaVqz needs a binary stream, so a throwaway buffer is passed.
    QByteArray binario;
    QBuffer saidaBinaria(&binario);
    saidaBinaria.open(QIODevice::WriteOnly);
    QTextStream saida(&r.Saida);
    QTextStream erro(&r.Erro);
    r.Status = ExecutarTarvenaVqz(argumentos, saidaBinaria, saida, erro);
    // Flushed before return so the strings hold everything the command wrote.
    saida.flush();
    erro.flush();
    return r;
}

// An earlier tender of the same body, recorded on 5 March 2024: the pen above
// the new tender's maximum of 15, the clip with a brand too long for the field.
QString HistoricoAnterior(const QString& pasta)
{
    const QString caminho = pasta + QStringLiteral("/h.sqlite");
    THistoricoPrecos historico(caminho);
    TDadosCotacao anterior;
    // Item 1 is priced at 16 and item 3 at 0.2, with a 28-character brand on item 3.
    Responder(anterior,
              XmlLicitacao(QStringLiteral("3/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensPrincipais())),
              {{1, 16, QStringLiteral("Pilot")}, {3, 0.2, QStringLiteral("ACC Acessórios de Escritório")}});
    // A count other than 3 is only logged through Falha(); the slot using this history then fails
    // on its own output checks.
    if (historico.RegistrarResposta(anterior, QStringLiteral("/r/COT-3-2023.vqz"), Em5DeMarco()) != 3)
        qWarning() << historico.Falha();
    return caminho;
}

} // namespace

class TstTarvenaVqzHistorico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importarEConsultar()
    {
        QTemporaryDir pasta;
        const QString historico = pasta.filePath(QStringLiteral("h.sqlite"));
        // importar reads a whole folder: one answer sits in a subfolder, and the other comes from
        // another body, set by DeOutraEntidade.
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
        // Both files are read, the one in respostas/2023 included.
        QCOMPARE(r.Saida, QStringLiteral("Respostas importadas: 2 de 2 arquivo(s), 4 preço(s) guardado(s).\n"));
        // --historico may also come before the subcommand. A second run imports nothing, because
        // both files are counted as already in the history.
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
        // A header and two quotes: Bic from 3/2023 on the second line, Pilot from 9/2023 on the
        // third, prices printed with five decimals.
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
        // An item with no quote still prints its header, then a line saying there is none.
        QCOMPARE(r.Saida, QStringLiteral("Item 3: Clipe (Unidade), material 77\n  Nenhuma cotação anterior.\n"));
        r = Executar({QStringLiteral("historico"), QStringLiteral("item"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                      QStringLiteral("40"), QStringLiteral("--historico"), historico});
        // An item number the tender lacks is a refused file, not a usage error, and the message
        // names the number.
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        QCOMPARE(r.Erro, QStringLiteral("A cotação não tem o item 40.\n"));
    }

    void lugarPeloAmbiente()
    {
        QTemporaryDir pasta;
        GravarResposta(pasta.filePath(QStringLiteral("r/COT-12-2019.vqz")), XmlPrincipal(),
                       {{1, 2.5, QStringLiteral("Bic")}});
        const QString historico = pasta.filePath(QStringLiteral("ambiente.sqlite"));
        // No --historico here: the place comes from TARVENA_HISTORICO. The value set by
        // teste::Preparar is saved and put back right after the command, before any check can end
        // the slot.
        const QByteArray antes = qgetenv("TARVENA_HISTORICO");
        qputenv("TARVENA_HISTORICO", historico.toLocal8Bit());
        const TResultado r =
            Executar({QStringLiteral("historico"), QStringLiteral("importar"), pasta.filePath(QStringLiteral("r"))});
        qputenv("TARVENA_HISTORICO", antes);
        QCOMPARE(r.Status, SaidaSucesso);
        THistoricoPrecos h(historico);
        TItemProcurado caneta;
        // Looked up by body code 1234 and material 4410; the most recent price must be the 2.5
        // just imported.
        caneta.EntidadeCodigo = 1234;
        caneta.CodigoMaterial = 4410;
        QCOMPARE(h.PrecoMaisRecente(caneta)->Preco, 2.5);
    }

    void preencher_data()
    {
        QTest::addColumn<bool>("aceitarAcima");
        QTest::newRow("acima do máximo fica de fora") << false;
        QTest::newRow("acima do máximo aceito") << true;
    }

    void preencher()
    {
        QFETCH(bool, aceitarAcima);
        QTemporaryDir pasta;
        // A history of 3/2023; the received tender is XmlPrincipal, whose item 2 already has a
        // price of 7.333.
        const QString historico = HistoricoAnterior(pasta.path());
        const QString recebida = pasta.filePath(QStringLiteral("NOVA.vqz"));
        GravarBytes(recebida, Empacotar(XmlPrincipal()));
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("saida")));
        QStringList argumentos{QStringLiteral("preencher"), recebida, pasta.filePath(QStringLiteral("saida")),
                               QStringLiteral("--historico"), historico};
        if (aceitarAcima)
            argumentos << QStringLiteral("--aceitar-acima-do-maximo");
        const TResultado r = Executar(argumentos);
        // The error text is shown on failure, since nothing else in the slot would explain it.
        QVERIFY2(r.Status == SaidaSucesso, qPrintable(r.Erro));

        // The printed date is the recorded instant in local time, so the expected text follows the
        // machine's time zone.
        const QString dia = Em5DeMarco().toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString resposta = pasta.filePath(QStringLiteral("saida/COT-12-2019.vqz"));
        // The whole output is checked line by line, and the last empty element comes from
        // splitting after the final newline. The counts: 3 unpriced items, 2 prices found and 1
        // item with no earlier price. Taking the price above the maximum fills 2 and leaves 1;
        // holding it back fills 1 and leaves 2. The brand is cut from 28 to 20 characters, giving
        // "ACC Acessórios de Es".
        QCOMPARE(r.Saida.split(u'\n'),
                 (QStringList{
                     QStringLiteral("Itens sem preço: 3"),
                     QStringLiteral("Preços encontrados no histórico: 2"),
                     QStringLiteral("Marcas alteradas: 2"),
                     QStringLiteral("Itens sem preço anterior: 1"),
                     QStringLiteral("Preços propostos (2):"),
                     QStringLiteral("  Item 1 — Caneta: R$ 16,00, marca Pilot (%1, Prefeitura de São João, "
                                    "Licitação 3/2023)").arg(dia),
                     QStringLiteral("  Item 3 — Clipe: R$ 0,20, marca ACC Acessórios de Es (%1, Prefeitura de "
                                    "São João, Licitação 3/2023)").arg(dia),
                     QStringLiteral("Textos cortados (1):"),
                     QStringLiteral("  Item 3: marca com 28 caracteres, cortada em 20: \"ACC Acessórios de "
                                    "Escritório\""),
                     QStringLiteral("Preços acima do preço máximo (1):"),
                     QStringLiteral("  Item 1: R$ 16,00 (máximo R$ 15,00)"),
                 } + (aceitarAcima ? QStringList{}
                                   : QStringList{QStringLiteral("Itens deixados sem preço por estarem acima do "
                                                                "preço máximo: 1")})
                   + QStringList{QStringLiteral("Preços preenchidos: %1").arg(aceitarAcima ? 2 : 1),
                                 QStringLiteral("Itens que ficaram sem preço: %1").arg(aceitarAcima ? 1 : 2),
                                 QDir::toNativeSeparators(resposta), QString()}));

        // Only the answer reaches the folder; the received file is as it came.
        QCOMPARE(Arquivos(pasta.filePath(QStringLiteral("saida"))), QStringList{QStringLiteral("COT-12-2019.vqz")});
        // The received file still holds exactly the packed XML.
        QCOMPARE(LerBytes(recebida), Empacotar(XmlPrincipal()));
        TDadosCotacao lida;
        LerResposta(resposta, lida);
        const TItens& itens = *lida.Itens;
        // Item 1 gets 16 and brand Pilot only with the option; otherwise it stays at 0 with no
        // brand.
        QCOMPARE(itens[0].ValorCotado, aceitarAcima ? 16.0 : 0.0);
        QCOMPARE(itens[0].Marca, aceitarAcima ? QStringLiteral("Pilot") : QString());
        QCOMPARE(itens[1].ValorCotado, 7.333);  // already priced: untouched
        QCOMPARE(itens[2].ValorCotado, 0.2);
        QCOMPARE(itens[2].Marca, QStringLiteral("ACC Acessórios de Es"));
        // Item 4 had no earlier price and stays at 0.
        QCOMPARE(itens[3].ValorCotado, 0.0);
        // The total is rounded to cents: 160 + 18.3325 + 0.8 = 179.1325 gives 179.13, and without
        // item 1, 19.1325 gives 19.13.
        QCOMPARE(lida.ValorTotalCotado, aceitarAcima ? 179.13 : 19.13);  // 10 × 16 + 2.5 × 7.333 + 4 × 0.2
    }

    void preencherPorLote()
    {
        // Last year's tender by lot answered; this year's, the same lots: each
        // item's price in its lot, the lots' totals summed once.
        const auto porLote = [](const QString& numero) {
            // Judgement Gi with two lots: lot 1 holds items 1 and 2, lot 2 holds item 3; both
            // years have the same lots and differ only in number.
            return XmlLicitacao(numero, QStringLiteral("Pr"), QStringLiteral("Gi"), 1,
                                XmlLotes({{1, QStringLiteral("Escritório"), 0, 1,
                                           {{1, 900, QStringLiteral("Grampeador"), 3, 0, 0, 1},
                                            {2, 901, QStringLiteral("Régua"), 5, 0, 0, 1}}},
                                          {2, QStringLiteral("Limpeza"), 0, 1,
                                           {{3, 950, QStringLiteral("Sabão em pó"), 8, 0, 0, 1}}}}));
        };
        QTemporaryDir pasta;
        const QString historico = pasta.filePath(QStringLiteral("h.sqlite"));
        {
            // Made in an inner scope, so this object is gone before the command opens the same
            // file.
            THistoricoPrecos h(historico);
            TDadosCotacao anterior;
            Responder(anterior, porLote(QStringLiteral("4/2023")),
                      {{1, 25, QStringLiteral("Jocar")}, {3, 6.4, QStringLiteral("Omo")}});
            // 2 is expected: items 1 and 3 were answered, item 2 was not.
            QCOMPARE(h.RegistrarResposta(anterior, QStringLiteral("/r/COT-4-2023.vqz"), Em5DeMarco()), 2);
        }
        GravarBytes(pasta.filePath(QStringLiteral("NOVA.vqz")), Empacotar(porLote(QStringLiteral("2/2024"))));
        // The output folder is the one holding NOVA.vqz; the answer is read back below as
        // COT-2-2024.vqz, from tender 2/2024.
        const TResultado r = Executar({QStringLiteral("preencher"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                                       pasta.path(), QStringLiteral("--historico"), historico});
        QVERIFY2(r.Status == SaidaSucesso, qPrintable(r.Erro));
        // Items in lots are listed with their lot.
        QVERIFY2(r.Saida.contains(QStringLiteral("  Lote 2, item 3 — Sabão em pó: R$ 6,40, marca Omo (")),
                 qPrintable(r.Saida));
        QVERIFY2(r.Saida.contains(QStringLiteral("Preços preenchidos: 2\nItens que ficaram sem preço: 1\n")),
                 qPrintable(r.Saida));
        TDadosCotacao lida;
        LerResposta(pasta.filePath(QStringLiteral("COT-2-2024.vqz")), lida);
        QVERIFY(lida.Grupos);
        const TGrupo& escritorio = (*lida.Grupos)[0];
        const TGrupo& limpeza = (*lida.Grupos)[1];
        QCOMPARE(escritorio.Itens[0].ValorCotado, 25.0);
        QCOMPARE(escritorio.Itens[0].Marca, QStringLiteral("Jocar"));
        // The ruler had no earlier price and stays at 0.
        QCOMPARE(escritorio.Itens[1].ValorCotado, 0.0);
        QCOMPARE(limpeza.Itens[0].ValorCotado, 6.4);
        // Lot totals: the stapler's 3 × 25 = 75, with the ruler adding nothing, and 8 × 6.4 =
        // 51.2. The quotation total is 75 + 51.2 = 126.2, with each lot counted once.
        QCOMPARE(escritorio.Valor, 75.0);
        QCOMPARE(limpeza.Valor, 51.2);
        QCOMPARE(lida.ValorTotalCotado, 126.2);
    }

    void preencherComCotas()
    {
        // The gloves come twice, in the main and in the reserved quota: both
        // take the last price of that material; the masks keep theirs.
        const auto global = [](const QString& numero) {
            // Judgement Gl, with item 1 listed twice; the two entries differ in quantity (750 and
            // 250) and in the last field.
            return XmlLicitacao(numero, QStringLiteral("Pr"), QStringLiteral("Gl"), 4,
                                XmlItens({{1, 10, QStringLiteral("Luva"), 750, 0, 0.45, 3},
                                          {1, 10, QStringLiteral("Luva"), 250, 0, 0.45, 4},
                                          {2, 11, QStringLiteral("Máscara"), 1500, 0.2, 0.3, 3}}));
        };
        QTemporaryDir pasta;
        const QString historico = pasta.filePath(QStringLiteral("h.sqlite"));
        {
            THistoricoPrecos h(historico);
            TDadosCotacao anterior;
            Responder(anterior, global(QStringLiteral("8/2021")), {{1, 0.4, QStringLiteral("Danny")}});
            QCOMPARE(h.RegistrarResposta(anterior, QStringLiteral("/r/COT-8-2021.vqz"), Em5DeMarco()), 3);
        }
        GravarBytes(pasta.filePath(QStringLiteral("NOVA.vqz")), Empacotar(global(QStringLiteral("40/2022"))));
        const TResultado r = Executar({QStringLiteral("preencher"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                                       pasta.path(), QStringLiteral("--historico"), historico});
        QVERIFY2(r.Status == SaidaSucesso, qPrintable(r.Erro));
        // Both entries are reported and told apart as Cota Principal and Cota Reservada.
        QVERIFY2(r.Saida.contains(QStringLiteral("  Item 1 (Cota Principal) — Luva: R$ 0,40, marca Danny (")),
                 qPrintable(r.Saida));
        QVERIFY2(r.Saida.contains(QStringLiteral("  Item 1 (Cota Reservada) — Luva: R$ 0,40, marca Danny (")),
                 qPrintable(r.Saida));
        TDadosCotacao lida;
        LerResposta(pasta.filePath(QStringLiteral("COT-40-2022.vqz")), lida);
        const TItens& itens = *lida.Itens;
        // The two entries stay separate: three items, not two.
        QCOMPARE(itens.Count(), qsizetype(3));
        for (qsizetype i = 0; i < 2; ++i) {
            QCOMPARE(itens[i].ValorCotado, 0.4);
            QCOMPARE(itens[i].Marca, QStringLiteral("Danny"));
        }
        QCOMPARE(itens[2].ValorCotado, 0.2);
        QCOMPARE(lida.ValorTotalCotado, 700.0);  // 750 × 0.4 + 250 × 0.4 + 1500 × 0.2
    }

    void preencherSemHistorico_data()
    {
        QTest::addColumn<QString>("historico");
        QTest::addColumn<QString>("erro");
        // One row points at a path with no file, the other at a file of text that is not a
        // database.
        QTest::newRow("não existe") << "nenhum.sqlite" << "O histórico de preços não existe (";
        QTest::newRow("danificado") << "lixo.sqlite" << "Histórico de preços indisponível: O histórico de preços";
    }

    void preencherSemHistorico()
    {
        QFETCH(QString, historico);
        QFETCH(QString, erro);
        QTemporaryDir pasta;
        // Written in every row; only the "danificado" row points --historico at it.
        GravarBytes(pasta.filePath(QStringLiteral("lixo.sqlite")), QByteArray("não é um banco ").repeated(100));
        GravarBytes(pasta.filePath(QStringLiteral("NOVA.vqz")), Empacotar(XmlPrincipal()));
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("saida")));
        const TResultado r = Executar({QStringLiteral("preencher"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                                       pasta.filePath(QStringLiteral("saida")), QStringLiteral("--historico"),
                                       pasta.filePath(historico)});
        // An unusable history stops the run before anything is printed or written.
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        QVERIFY2(r.Erro.startsWith(erro), qPrintable(r.Erro));
        QVERIFY(r.Saida.isEmpty());
        QVERIFY(Arquivos(pasta.filePath(QStringLiteral("saida"))).isEmpty());
    }

    void preencherSemNadaAnterior()
    {
        // A history with nothing for these items: the answer is written as it came.
        QTemporaryDir pasta;
        const QString historico = pasta.filePath(QStringLiteral("vazio.sqlite"));
        // Opened once so an empty history file exists, unlike the "não existe" row of
        // preencherSemHistorico.
        QVERIFY(THistoricoPrecos(historico).Abrir());
        GravarBytes(pasta.filePath(QStringLiteral("NOVA.vqz")), Empacotar(XmlPrincipal()));
        const TResultado r = Executar({QStringLiteral("preencher"), pasta.filePath(QStringLiteral("NOVA.vqz")),
                                       pasta.path(), QStringLiteral("--historico"), historico});
        QCOMPARE(r.Status, SaidaSucesso);
        QVERIFY2(r.Saida.contains(QStringLiteral("\nNenhum preço anterior encontrado para os itens sem preço.\n"
                                                 "Preços preenchidos: 0\nItens que ficaram sem preço: 3\n")),
                 qPrintable(r.Saida));
        TDadosCotacao lida;
        LerResposta(pasta.filePath(QStringLiteral("COT-12-2019.vqz")), lida);
        // Item 2 keeps its 7.333 and item 1 stays at 0.
        QCOMPARE((*lida.Itens)[1].ValorCotado, 7.333);
        QCOMPARE((*lida.Itens)[0].ValorCotado, 0.0);
    }

    void usoIncorreto_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("sem subcomando") << QStringList{QStringLiteral("historico")};
        QTest::newRow("subcomando desconhecido") << QStringList{QStringLiteral("historico"), QStringLiteral("x")};
        QTest::newRow("importar sem pasta") << QStringList{QStringLiteral("historico"), QStringLiteral("importar")};
        QTest::newRow("item sem número")
            << QStringList{QStringLiteral("historico"), QStringLiteral("item"), QStringLiteral("a.vqz")};
        // A non-numeric item number is a usage error, not a refused file.
        QTest::newRow("número que não é número") << QStringList{QStringLiteral("historico"), QStringLiteral("item"),
                                                                  QStringLiteral("a.vqz"), QStringLiteral("um")};
        // --historico given last lacks its file.
        QTest::newRow("--historico sem arquivo")
            << QStringList{QStringLiteral("historico"), QStringLiteral("importar"), QStringLiteral("p"),
                           QStringLiteral("--historico")};
        QTest::newRow("preencher sem pasta") << QStringList{QStringLiteral("preencher"), QStringLiteral("a.vqz")};
        QTest::newRow("preencher com opção desconhecida")
            << QStringList{QStringLiteral("preencher"), QStringLiteral("a.vqz"), QStringLiteral("p"),
                           QStringLiteral("--todos")};
        QTest::newRow("preencher com --historico sem arquivo")
            << QStringList{QStringLiteral("preencher"), QStringLiteral("a.vqz"), QStringLiteral("p"),
                           QStringLiteral("--historico")};
    }

    void usoIncorreto()
    {
        QFETCH(QStringList, argumentos);
        const TResultado r = Executar(argumentos);
        QCOMPARE(r.Status, SaidaUsoIncorreto);
        QVERIFY(r.Saida.isEmpty());
        // Every usage error starts with the program name.
        QVERIFY(r.Erro.startsWith(QStringLiteral("tarvena-vqz: ")));
    }
};

// Preparar points TARVENA_HISTORICO at a per-process temporary file when it is unset, so commands
// run without --historico do not touch a user's history.
TARVENA_TEST_MAIN(TstTarvenaVqzHistorico)
#include "tst_tarvena_vqz_historico.moc"
