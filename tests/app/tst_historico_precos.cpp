// The price history: seeding from a folder of answers (by item, by lot,
// survey) once, matching by code and by description, only changed answers
// written, the migration of an older schema and two processes writing at once.

#include "HistoricoTeste.h"
#include "app/PrecosAnteriores.h"
#include "support/TesteComum.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

using namespace historico_teste;

namespace {

const QString Tender = XmlPrincipal();  // 12/2019, public body 1234, by item

// The lot tender 7/2020: two lots holding materials 900, 901 and 950. The double space in
// "Grampeador  GRANDE" is later expected back unchanged in Descricao.
QString TenderPorLote()
{
    return XmlLicitacao(QStringLiteral("7/2020"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1,
                        XmlLotes({{1, QStringLiteral("Escritório"), 0, 1,
                                   {{1, 900, QStringLiteral("Grampeador  GRANDE"), 3, 0, 0, 1},
                                    {2, 901, QStringLiteral("Régua"), 5, 0, 0, 1}}},
                                  {2, QStringLiteral("Limpeza"), 0, 1,
                                   {{3, 950, QStringLiteral("Sabão em pó"), 8, 0, 0, 1}}}}));
}

// Survey 345 with materials 3001 and 3002. The import test finds its prices under body 55.
QString Pesquisa()
{
    return XmlPesquisa(345, QStringLiteral("Pi"),
                       XmlItensPesquisa({{1, 3001, QStringLiteral("Água mineral"), 100, 0, 0, 0},
                                         {2, 3002, QStringLiteral("Copo descartável"), 50, 0, 0, 0}}));
}

// Builds a lookup key. The unit defaults to "Unidade". Material 0 or an empty description is used
// where a test wants only one way of matching.
TItemProcurado Procura(int entidade, int material, const QString& descricao,
                       const QString& unidade = QStringLiteral("Unidade"))
{
    TItemProcurado p;
    p.EntidadeCodigo = entidade;
    p.CodigoMaterial = material;
    p.Descricao = descricao;
    p.Unidade = unidade;
    return p;
}

// Fixed UTC times, one per day of a month, passed as the recording time so that "most recent" is
// decided by the day number.
QDateTime Em(int dia)
{
    return QDateTime(QDate(2024, 3, dia), QTime(10, 0), Qt::UTC);
}

} // namespace

class TstHistoricoPrecos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The environment variable overrides the default history path. Its earlier value is put back
    // at the end.
    void lugarPeloAmbiente()
    {
        const QByteArray antes = qgetenv("TARVENA_HISTORICO");
        qputenv("TARVENA_HISTORICO", "/tmp/outro/lugar.sqlite");
        QCOMPARE(CaminhoHistoricoPadrao(), QStringLiteral("/tmp/outro/lugar.sqlite"));
        qunsetenv("TARVENA_HISTORICO");
        QVERIFY(CaminhoHistoricoPadrao().endsWith(QStringLiteral("/Tarvena/historico-precos.sqlite")));
        qputenv("TARVENA_HISTORICO", antes);
    }

    void importacaoDeUmaPasta()
    {
        QTemporaryDir pasta;
        const QString respostas = pasta.filePath(QStringLiteral("respostas"));
        // Tender answers items 1 and 3. Item 2 arrives already priced, which makes three rows from
        // this file.
        GravarResposta(respostas + QStringLiteral("/2019/COT-12-2019.vqz"), Tender,
                       {{1, 2.5, QStringLiteral("Bic")}, {3, 0.1, QStringLiteral("ACC")}});
        GravarResposta(respostas + QStringLiteral("/2020/lotes/COT-7-2020-11111111000111.vqz"), TenderPorLote(),
                       {{1, 30, QStringLiteral("Jocar")}, {2, 4.2, QString()}});
        GravarResposta(respostas + QStringLiteral("/COT-PESQ-345.vqz"), Pesquisa(),
                       {{1, 1.99, QStringLiteral("Crystal")}});
        // A received file is no answer; a damaged answer is told and skipped.
        GravarResposta(respostas + QStringLiteral("/RECEBIDO.vqz"), Tender, {{1, 99, QStringLiteral("X")}});
        GravarBytes(respostas + QStringLiteral("/COT-quebrado.vqz"), QByteArray(200, 'x'));

        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        QStringList vistos;
        const TResumoImportacao resumo =
            historico.ImportarRespostas(respostas, [&](int feitos, int total, const QString& arquivo) {
                if (feitos < total)
                    vistos << QFileInfo(arquivo).fileName();
                return true;
            });
        // 4 found = three readable answers plus the damaged one. The damaged one is refused, so 3
        // are read.
        QCOMPARE(resumo.Encontrados, 4);
        QCOMPARE(resumo.Lidos, 3);
        QCOMPARE(resumo.JaImportados, 0);
        QCOMPARE(resumo.Recusados.size(), 1);
        QVERIFY(resumo.Recusados.first().contains(QStringLiteral("COT-quebrado.vqz")));
        QVERIFY(!resumo.Interrompido);
        QVERIFY(resumo.Falha.isEmpty());
        QCOMPARE(vistos.size(), 4);
        QVERIFY(!vistos.contains(QStringLiteral("RECEBIDO.vqz")));

        // By item, by lot (each lot's items) and the survey.
        const auto caneta = historico.PrecoMaisRecente(Procura(1234, 4410, QStringLiteral("Caneta")));
        QVERIFY(caneta);
        QCOMPARE(caneta->Preco, 2.5);
        QCOMPARE(caneta->Marca, QStringLiteral("Bic"));
        QCOMPARE(caneta->EntidadeNome, QStringLiteral("Prefeitura de São João"));
        QCOMPARE(caneta->TextoCotacao(), QStringLiteral("Licitação 12/2019"));
        QVERIFY(caneta->Arquivo.endsWith(QStringLiteral("/2019/COT-12-2019.vqz")));
        // Lot items are found by body and code alone. The stored description keeps its original
        // spacing and case.
        const auto grampeador = historico.PrecoMaisRecente(Procura(1234, 900, QString()));
        QVERIFY(grampeador);
        QCOMPARE(grampeador->Preco, 30.0);
        QCOMPARE(grampeador->Marca, QStringLiteral("Jocar"));
        QCOMPARE(grampeador->Descricao, QStringLiteral("Grampeador  GRANDE"));
        QCOMPARE(historico.PrecoMaisRecente(Procura(1234, 901, QString()))->Preco, 4.2);
        // Material 950 had no price in the answer, so the history holds nothing for it.
        QVERIFY(!historico.PrecoMaisRecente(Procura(1234, 950, QStringLiteral("Sabão em pó"))));  // no price
        const auto agua = historico.PrecoMaisRecente(Procura(55, 3001, QString()));
        QVERIFY(agua);
        QCOMPARE(agua->Preco, 1.99);
        QCOMPARE(agua->TextoCotacao(), QStringLiteral("Pesquisa 345"));
        QCOMPARE(agua->EntidadeNome, QStringLiteral("Secretaria de Educação"));
        // The 99 of the received file was not read.
        QVERIFY(historico.PrecoMaisRecente(Procura(1234, 4410, QString()))->Preco != 99);

        // The same folder again, and a copy of an answer elsewhere: nothing new.
        const QStringList antes = Linhas(historico.Caminho());
        // 3 rows from the tender, 2 priced lot items and 1 survey item.
        QCOMPARE(antes.size(), 6);  // 3 + 2 + 1 priced items
        QVERIFY(QDir().mkpath(respostas + QStringLiteral("/copia")));
        QVERIFY(QFile::copy(respostas + QStringLiteral("/COT-PESQ-345.vqz"),
                            respostas + QStringLiteral("/copia/COT-PESQ-345.vqz")));
        // Repeating the import reads nothing and counts 4 answers as already imported. That
        // includes the copy under a new path, and no rows change.
        const TResumoImportacao segunda = historico.ImportarRespostas(respostas);
        QCOMPARE(segunda.Lidos, 0);
        QCOMPARE(segunda.JaImportados, 4);
        QCOMPARE(segunda.ItensGravados, 0);
        QCOMPARE(Linhas(historico.Caminho()), antes);

        // Another history object on the same file sees the same.
        THistoricoPrecos outro(historico.Caminho());
        QCOMPARE(outro.ImportarRespostas(respostas).Lidos, 0);
        QCOMPARE(Linhas(historico.Caminho()), antes);
    }

    void importacaoInterrompida()
    {
        QTemporaryDir pasta;
        GravarResposta(pasta.filePath(QStringLiteral("a/COT-12-2019.vqz")), Tender, {{1, 2.5, QStringLiteral("Bic")}});
        GravarResposta(pasta.filePath(QStringLiteral("b/COT-PESQ-345.vqz")), Pesquisa(), {{1, 1.99, QString()}});
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        const TResumoImportacao resumo =
            historico.ImportarRespostas(pasta.path(), [](int feitos, int, const QString&) { return feitos < 1; });
        QVERIFY(resumo.Interrompido);
        QCOMPARE(resumo.Lidos, 1);
        QVERIFY(historico.PrecoMaisRecente(Procura(1234, 4410, QString())));
        QVERIFY(!historico.PrecoMaisRecente(Procura(55, 3001, QString())));
        // The rest comes in with the next import.
        const TResumoImportacao resto = historico.ImportarRespostas(pasta.path());
        QCOMPARE(resto.Lidos, 1);
        QCOMPARE(resto.JaImportados, 1);
        QVERIFY(historico.PrecoMaisRecente(Procura(55, 3001, QString())));
    }

    void correspondencia_data()
    {
        QTest::addColumn<int>("entidade");
        QTest::addColumn<int>("material");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QList<double>>("precos");
        QTest::addColumn<QList<bool>>("porCodigo");

        // History: body 1234 quoted material 4410 "Caneta esferográfica azul"
        // at 2.0 (day 1) and 2.5 (day 5); body 99 quoted material 7 "CANETA
        // ESFEROGRAFICA   AZUL" at 3.0 (day 3).
        QTest::newRow("mesma entidade e código, depois a descrição")
            << 1234 << 4410 << QStringLiteral("Caneta esferográfica azul") << QStringLiteral("Unidade")
            << QList<double>{2.5, 2.0, 3.0} << QList<bool>{true, true, false};
        // A code from another body does not count. Description matching ignores case, accents and
        // extra spaces, and the unit ignores case, so all three come back newest first: day 5, day
        // 3, day 1.
        QTest::newRow("código de outra entidade não vale; descrição sem acentos")
            << 500 << 4410 << QStringLiteral("  caneta ESFEROGRÁFICA azul ") << QStringLiteral("UNIDADE")
            << QList<double>{2.5, 3.0, 2.0} << QList<bool>{false, false, false};
        // Matching descriptions do not help when the unit differs.
        QTest::newRow("unidade diferente") << 500 << 4410 << QStringLiteral("Caneta esferográfica azul")
                                           << QStringLiteral("Caixa") << QList<double>{} << QList<bool>{};
        QTest::newRow("descrição diferente") << 500 << 4410 << QStringLiteral("Caneta esferográfica preta")
                                             << QStringLiteral("Unidade") << QList<double>{} << QList<bool>{};
        // With no description and no unit, only body 99's own code match is found.
        QTest::newRow("só o código, sem descrição")
            << 99 << 7 << QString() << QString() << QList<double>{3.0} << QList<bool>{true};
    }

    void correspondencia()
    {
        QFETCH(int, entidade);
        QFETCH(int, material);
        QFETCH(QString, descricao);
        QFETCH(QString, unidade);
        QFETCH(QList<double>, precos);
        QFETCH(QList<bool>, porCodigo);

        QTemporaryDir pasta;
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        const auto umaCaneta = [](const QString& numero, const QString& descricao, int material) {
            return XmlLicitacao(numero, QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                XmlItens({{1, material, descricao, 10, 0, 0, 1}}));
        };
        TDadosCotacao primeira, segunda, outra;
        Responder(primeira, umaCaneta(QStringLiteral("1/2024"), QStringLiteral("Caneta esferográfica azul"), 4410),
                  {{1, 2.0, QStringLiteral("Bic")}});
        Responder(segunda, umaCaneta(QStringLiteral("2/2024"), QStringLiteral("Caneta esferográfica azul"), 4410),
                  {{1, 2.5, QStringLiteral("Pilot")}});
        Responder(outra,
                  DeOutraEntidade(umaCaneta(QStringLiteral("9/2024"), QStringLiteral("CANETA ESFEROGRAFICA   AZUL"), 7),
                                  99, QStringLiteral("Câmara")),
                  {{1, 3.0, QStringLiteral("Faber")}});
        // Each answer records its single priced item.
        QCOMPARE(historico.RegistrarResposta(primeira, QStringLiteral("/r/a.vqz"), Em(1)), 1);
        QCOMPARE(historico.RegistrarResposta(segunda, QStringLiteral("/r/b.vqz"), Em(5)), 1);
        QCOMPARE(historico.RegistrarResposta(outra, QStringLiteral("/r/c.vqz"), Em(3)), 1);

        const QList<TCotacaoAnterior> achadas =
            historico.CotacoesAnteriores(Procura(entidade, material, descricao, unidade));
        QVERIFY2(historico.Falha().isEmpty(), qPrintable(historico.Falha()));
        QList<double> precosAchados;
        QList<bool> porCodigoAchados;
        for (const TCotacaoAnterior& c : achadas) {
            precosAchados << c.Preco;
            porCodigoAchados << c.PorCodigo;
        }
        QCOMPARE(precosAchados, precos);
        QCOMPARE(porCodigoAchados, porCodigo);
        // The single lookup returns the first entry of CotacoesAnteriores, or nothing when that
        // list is empty.
        const auto maisRecente = historico.PrecoMaisRecente(Procura(entidade, material, descricao, unidade));
        QCOMPARE(bool(maisRecente), !precos.isEmpty());
        if (maisRecente)
            QCOMPARE(maisRecente->Preco, precos.first());
        // The same asked for many items at once, among others.
        const auto emLote = historico.PrecosMaisRecentes(
            {Procura(entidade, 999999, QStringLiteral("Nada")), Procura(entidade, material, descricao, unidade)});
        QCOMPARE(emLote.size(), size_t(2));
        QVERIFY(!emLote[0]);
        QCOMPARE(bool(emLote[1]), !precos.isEmpty());
        if (emLote[1]) {
            QCOMPARE(emLote[1]->Preco, precos.first());
            QCOMPARE(emLote[1]->PorCodigo, porCodigo.first());
            QCOMPARE(emLote[1]->Marca, maisRecente->Marca);
        }
    }

    void emLoteChavesRepetidasETextosComAspas()
    {
        // Items asked for more than once (the same material in two lots, the
        // same description twice), a description with quotes and a backslash.
        QTemporaryDir pasta;
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        const QString tinta = QStringLiteral("Tinta \"nanquim\" 50\\30 ml");
        TDadosCotacao anterior;
        Responder(anterior,
                  XmlLicitacao(QStringLiteral("1/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                               XmlItens({{1, 70, tinta, 1, 0, 0, 1}, {2, 512, QStringLiteral("Papel"), 1, 0, 0, 1}})),
                  {{1, 4.5, QStringLiteral("Acrilex")}, {2, 7, QStringLiteral("Chamex")}});
        QCOMPARE(historico.RegistrarResposta(anterior, QStringLiteral("/r/a.vqz"), Em(1)), 2);

        // Key 0 matches by description despite different case and a doubled space, and key 4
        // despite a unit of " unidade". Key 3 matches by code 512 even though its description
        // differs. Key 2 is body 55, which has no rows.
        const auto achados = historico.PrecosMaisRecentes(
            {Procura(1234, 0, QStringLiteral("TINTA \"NANQUIM\"  50\\30 ML")), Procura(1234, 512, QString()),
             Procura(55, 9, QStringLiteral("Nada")), Procura(1234, 512, QStringLiteral("Outro papel")),
             Procura(1234, 0, tinta, QStringLiteral(" unidade"))});
        QVERIFY2(historico.Falha().isEmpty(), qPrintable(historico.Falha()));
        QCOMPARE(achados.size(), size_t(5));
        QVERIFY(achados[0] && achados[4] && achados[1] && achados[3]);
        QVERIFY(!achados[2]);
        // Keys 0 and 4 have material 0, so they match the ink row by description.
        for (size_t i : {size_t(0), size_t(4)}) {
            QCOMPARE(achados[i]->Preco, 4.5);
            QCOMPARE(achados[i]->Marca, QStringLiteral("Acrilex"));
            QCOMPARE(achados[i]->Descricao, tinta);
            QVERIFY(!achados[i]->PorCodigo);
        }
        // Keys 1 and 3 both get the paper row through its code.
        for (size_t i : {size_t(1), size_t(3)}) {
            QCOMPARE(achados[i]->Preco, 7.0);
            QCOMPARE(achados[i]->Arquivo, QStringLiteral("/r/a.vqz"));
            QCOMPARE(achados[i]->GravadoEm, Em(1));
            QVERIFY(achados[i]->PorCodigo);
        }
    }

    void cincoUltimasSemAPropriaCotacao()
    {
        QTemporaryDir pasta;
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        TDadosCotacao atual;
        // Seven answers of the same pen, priced 1 to 7 and recorded on days 1 to 7. The seventh
        // tender's number is also used, with no prices, as the quotation currently being answered.
        for (int n = 1; n <= 7; ++n) {
            TDadosCotacao c;
            Responder(c, XmlLicitacao(QStringLiteral("%1/2024").arg(n), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                      XmlItens({{1, 4410, QStringLiteral("Caneta"), 1, 0, 0, 1}})),
                      {{1, double(n), QString()}});
            QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/%1.vqz").arg(n), Em(n)), 1);
            if (n == 7)
                Responder(atual, XmlLicitacao(QStringLiteral("7/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                              XmlItens({{1, 4410, QStringLiteral("Caneta"), 1, 0, 0, 1}})),
                          {});
        }
        TItemProcurado p = Procura(1234, 4410, QStringLiteral("Caneta"));
        QList<double> precos;
        for (const TCotacaoAnterior& c : historico.CotacoesAnteriores(p))
            precos << c.Preco;
        // At most five are returned, newest first: 7 down to 3.
        QCOMPARE(precos, (QList<double>{7, 6, 5, 4, 3}));
        // The quotation being answered is not its own history.
        p.CotacaoExcluida = ChaveCotacao(atual);
        precos.clear();
        for (const TCotacaoAnterior& c : historico.CotacoesAnteriores(p))
            precos << c.Preco;
        QCOMPARE(precos, (QList<double>{6, 5, 4, 3, 2}));
    }

    void propostaDePreenchimento()
    {
        QTemporaryDir pasta;
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        // Two earlier tenders of the same body: the newer one's price and brand win.
        TDadosCotacao velha, nova, outraEntidade;
        Responder(velha, XmlLicitacao(QStringLiteral("1/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                      XmlItens(ItensPrincipais())),
                  {{1, 2.0, QStringLiteral("Bic")}, {3, 0.2, QStringLiteral("ACC")}});
        Responder(nova, XmlLicitacao(QStringLiteral("8/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                     XmlItens(ItensPrincipais())),
                  {{1, 2.4, QStringLiteral("Pilot")}, {3, 0, QString()}});
        // Another body quoted the staples above the new tender's maximum (0: none) and
        // the pen above its maximum of 15.
        Responder(outraEntidade,
                  DeOutraEntidade(XmlLicitacao(QStringLiteral("5/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                               XmlItens({{9, 1, QStringLiteral("GRAMPO"), 1, 0, 0, 1}})),
                                  99, QStringLiteral("Câmara")),
                  {{9, 30, QStringLiteral("Jocar")}});
        QCOMPARE(historico.RegistrarResposta(velha, QStringLiteral("/r/v.vqz"), Em(1)), 3);
        QCOMPARE(historico.RegistrarResposta(nova, QStringLiteral("/r/n.vqz"), Em(2)), 2);
        QCOMPARE(historico.RegistrarResposta(outraEntidade, QStringLiteral("/r/o.vqz"), Em(3)), 1);

        TDadosCotacao licitacao;
        // Item 1 has no price and a maximum of 2.2. Item 2 arrives priced and gets no proposal.
        Responder(licitacao, XmlPrincipal(), {{1, 0, QString()}});  // item 2 comes priced 7.333
        (*licitacao.Itens)[0].ValorMaximo = 2.2;
        bool falhou = true;
        const std::vector<TPrecoProposto> proposta = PropostaPreenchimento(historico, licitacao, &falhou);
        QVERIFY(!falhou);
        QCOMPARE(proposta.size(), size_t(3));
        QCOMPARE(proposta[0].Item, 1);
        // 2.4 from the newer tender (day 2) beats 2.0, and it exceeds the maximum of 2.2.
        QCOMPARE(proposta[0].Preco, 2.4);
        QCOMPARE(proposta[0].Marca, QStringLiteral("Pilot"));
        QVERIFY(proposta[0].AcimaDoMaximo);
        QCOMPARE(proposta[0].Origem.TextoCotacao(), QStringLiteral("Licitação 8/2023"));
        QCOMPARE(proposta[0].Origem.EntidadeNome, QStringLiteral("Prefeitura de São João"));
        QCOMPARE(proposta[0].Origem.GravadoEm, Em(2));
        QVERIFY(proposta[0].Origem.PorCodigo);
        // The clip: the newer tender took its price away, the older one's stays.
        QCOMPARE(proposta[1].Item, 3);
        QCOMPARE(proposta[1].Preco, 0.2);
        QCOMPARE(proposta[1].Origem.TextoCotacao(), QStringLiteral("Licitação 1/2023"));
        QVERIFY(!proposta[1].AcimaDoMaximo);
        // The staples, by description at another body; no maximum to pass.
        QCOMPARE(proposta[2].Item, 4);
        QCOMPARE(proposta[2].Preco, 30.0);
        QVERIFY(!proposta[2].Origem.PorCodigo);
        QCOMPARE(proposta[2].Origem.EntidadeNome, QStringLiteral("Câmara"));
        QVERIFY(!proposta[2].AcimaDoMaximo);
    }

    void somenteRespostasAlteradas()
    {
        QTemporaryDir pasta;
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        TDadosCotacao c;
        Responder(c, Tender, {{1, 2.5, QStringLiteral("Bic")}});  // item 2 comes priced 7.333
        // 2 rows at first: item 1 and the already priced item 2. The identical save then writes 0,
        // and the brand change writes 1.
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 2);
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 0);
        (*c.Itens)[0].Marca = QStringLiteral("Pilot");
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 1);
        QCOMPARE(historico.PrecoMaisRecente(Procura(1234, 4410, QString()))->Marca, QStringLiteral("Pilot"));
        // A price taken away takes its quote away.
        (*c.Itens)[1].ValorCotado = 0;
        // Zeroing item 2's price counts as one change and removes its row.
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 1);
        QVERIFY(!historico.PrecoMaisRecente(Procura(1234, 512, QStringLiteral("Papel"))));
        // A history opened afresh compares with what the file holds.
        THistoricoPrecos outro(historico.Caminho());
        // A fresh object compares with the rows already in the file, so it writes 0, and one row
        // remains.
        QCOMPARE(outro.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 0);
        QCOMPARE(Linhas(historico.Caminho()).size(), 1);

        // While another copy writes, a save that changed nothing does not wait
        // for it; one that changed an answer is skipped and recorded later.
        {
            // The connection lives inside this block so that it is destroyed before removeDatabase
            // runs.
            QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outra"));
            banco.setDatabaseName(historico.Caminho());
            QVERIFY(banco.open());
            QVERIFY(QSqlQuery(banco).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // An unchanged save returns 0 while the lock is held and records no write failure.
            QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 0);
            QVERIFY(historico.FalhaGravacao().isEmpty());
            (*c.Itens)[0].ValorCotado = 3;
            // A changed answer cannot be written while the lock is held, so the save returns -1
            // and reports the file as in use.
            QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), -1);
            QVERIFY(historico.FalhaGravacao().contains(QStringLiteral("em uso")));
            QVERIFY(QSqlQuery(banco).exec(QStringLiteral("ROLLBACK")));
            banco.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra"));
        // Once the lock is gone, the same changed answer is written.
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT-12-2019.vqz")), 1);
        QVERIFY(historico.FalhaGravacao().isEmpty());
        QCOMPARE(historico.PrecoMaisRecente(Procura(1234, 4410, QString()))->Preco, 3.0);
    }

    void migracaoDaVersao1()
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("h.sqlite"));
        {
            QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
            banco.setDatabaseName(caminho);
            QVERIFY(banco.open());
            QSqlQuery q(banco);
            // A version-1 schema set up by hand: one row at body 1 with unit 'Peça', and
            // user_version 1.
            for (const char* sql : {
                     "CREATE TABLE precos (id INTEGER PRIMARY KEY, cotacao TEXT NOT NULL, item TEXT NOT NULL,"
                     " entidade_codigo INTEGER NOT NULL, entidade_nome TEXT NOT NULL, tipo INTEGER NOT NULL,"
                     " numero TEXT NOT NULL, data REAL NOT NULL, codigo_material INTEGER NOT NULL,"
                     " descricao TEXT NOT NULL, descricao_normalizada TEXT NOT NULL, unidade TEXT NOT NULL,"
                     " quantidade REAL NOT NULL, preco REAL NOT NULL, marca TEXT NOT NULL, observacao TEXT NOT NULL,"
                     " arquivo TEXT NOT NULL, gravado_em TEXT NOT NULL, UNIQUE (cotacao, item))",
                     "CREATE INDEX precos_material ON precos (entidade_codigo, codigo_material, gravado_em)",
                     "CREATE INDEX precos_descricao ON precos (descricao_normalizada, gravado_em)",
                     "INSERT INTO precos VALUES (1, 'L/1/1/2020/1/3/2020', '0/1/10/1', 1, 'Câmara', 0, '3/2020', 0,"
                     " 10, 'Régua 30 cm', 'regua 30 cm', 'Peça', 2, 4.75, 'Acrimet', '', '/r/x.vqz',"
                     " '2020-05-01T12:00:00.000Z')",
                     "PRAGMA user_version = 1"})
                QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
            banco.close();
        }
        // The scope above closed and destroyed the connection, so the name can be removed.
        QSqlDatabase::removeDatabase(QStringLiteral("v1"));

        THistoricoPrecos historico(caminho);
        QVERIFY2(historico.Abrir(), qPrintable(historico.Falha()));
        // The old row is found by description and the unit normalized by the migration.
        const auto regua = historico.PrecoMaisRecente(Procura(500, 0, QStringLiteral("RÉGUA 30 CM"), QStringLiteral("peca")));
        QVERIFY(regua);
        QCOMPARE(regua->Preco, 4.75);
        QCOMPARE(regua->Marca, QStringLiteral("Acrimet"));
        QCOMPARE(regua->GravadoEm, QDateTime(QDate(2020, 5, 1), QTime(12, 0), Qt::UTC));
        TDadosCotacao c;
        Responder(c, Tender, {{1, 2.5, QStringLiteral("Bic")}});
        // The migrated file accepts new answers.
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT.vqz")), 2);

        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("versao"));
        banco.setDatabaseName(caminho);
        QVERIFY(banco.open());
        {
            QSqlQuery q(banco);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            // Opening also raised the stored version to the current schema and left the file in
            // WAL journal mode.
            QCOMPARE(q.value(0).toInt(), THistoricoPrecos::VersaoEsquema);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        }
        banco.close();
        // Clears the handle so that removeDatabase finds no connection still using the name.
        banco = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("versao"));
    }

    // A file marked with a newer version (9) is not written. The save returns -1 with a
    // newer-version message, and the file stays in place without being set aside as damaged.
    void versaoMaisNovaNaoEAlterada()
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("h.sqlite"));
        {
            QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v9"));
            banco.setDatabaseName(caminho);
            QVERIFY(banco.open());
            QSqlQuery q(banco);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE futura (x)")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 9")));
            banco.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v9"));
        THistoricoPrecos historico(caminho);
        TDadosCotacao c;
        Responder(c, Tender, {{1, 2.5, QStringLiteral("Bic")}});
        QCOMPARE(historico.RegistrarResposta(c, QStringLiteral("/r/COT.vqz")), -1);
        QVERIFY(historico.Falha().contains(QStringLiteral("versão mais nova")));
        QVERIFY(QFileInfo::exists(caminho));
        QVERIFY(historico.ArquivoDanificado().isEmpty());
    }

    void doisProcessosAoMesmoTempo()
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("h.sqlite"));
        QProcess a, b;
        // Starts two writer processes on the same file, for bodies 101 and 202, each given a count
        // of 60.
        for (auto [processo, entidade] : {std::pair{&a, 101}, std::pair{&b, 202}}) {
            processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            processo->start(QStringLiteral(TARVENA_ESCRITOR_HISTORICO),
                            {caminho, QString::number(entidade), QStringLiteral("60")});
        }
        for (QProcess* processo : {&a, &b}) {
            // Each process must finish normally with exit code 0 within 120 seconds.
            QVERIFY(processo->waitForFinished(120000));
            QCOMPARE(processo->exitStatus(), QProcess::NormalExit);
            QCOMPARE(processo->exitCode(), 0);
        }
        THistoricoPrecos historico(caminho);
        for (int entidade : {101, 202}) {
            // Items 1, 30 and 60 are expected under material 1000 + n at price n for both bodies,
            // and 120 rows in all: 60 per process, none lost.
            for (int item : {1, 30, 60}) {
                const auto achada = historico.PrecoMaisRecente(Procura(entidade, 1000 + item, QString()));
                QVERIFY2(achada, qPrintable(QStringLiteral("%1/%2").arg(entidade).arg(item)));
                QCOMPARE(achada->Preco, double(item));
            }
        }
        QCOMPARE(Linhas(caminho).size(), 120);
    }
};

TARVENA_TEST_MAIN(TstHistoricoPrecos)
#include "tst_historico_precos.moc"
