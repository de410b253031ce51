// Finding items: words against number, material code, description, unit,
// brand and note without case or accents; an item number first; the count of
// answered items; the next item without a price across lots, wrapping.

#include "app/CotacoesTeste.h"
#include "app/ProcuraItens.h"
#include "app/uEditorCotacao.h"
#include "support/TesteComum.h"

#include <QTemporaryDir>

using namespace cotacao_teste;

namespace {

QList<TItemTeste> Itens()
{
    return {{1, 4410, QStringLiteral("Papel sulfite A4 branco"), 10, 0, 50, 1},
            {2, 512, QStringLiteral("Água mineral 500 ml"), 20, 0, 50, 1},
            {3, 77, QStringLiteral("Clipe nº 2"), 4, 0, 50, 1},
            {12, 1200, QStringLiteral("Caneta azul"), 1, 0, 50, 1},
            {21, 12, QStringLiteral("Pasta AZ"), 1, 0, 50, 1}};
}

QStringList Itens(const TMemoryTable& itens, const std::vector<int>& linhas)
{
    QStringList numeros;
    const int item = itens.FieldByName(QStringLiteral("Item")).Index();
    for (int linha : linhas)
        numeros << itens.ValueAt(linha, item).toString();
    return numeros;
}

} // namespace

class TstProcuraItens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("normal");
        QTest::newRow("acentos") << QStringLiteral("Água ÇÃO é") << QStringLiteral("agua cao e");
        QTest::newRow("maiúsculas") << QStringLiteral("PAPEL A4") << QStringLiteral("papel a4");
        QTest::newRow("ordinais") << QStringLiteral("nº 2ª") << QStringLiteral("no 2a");
        QTest::newRow("fora do Latin-1") << QStringLiteral("Ŝ€") << QStringLiteral("s€");
    }
    void normalizar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, normal);
        QCOMPARE(NormalizarParaProcura(texto), normal);
    }

    // Every word must be found, in any field, ignoring case and accents; a
    // number alone puts the item of that number first.
    void linhasEncontradas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("itens");
        QTest::newRow("vazio") << QString() << QStringList{"1", "2", "3", "12", "21"};
        QTest::newRow("duas palavras") << QStringLiteral("papel a4") << QStringList{"1"};
        QTest::newRow("sem acento") << QStringLiteral("agua") << QStringList{"2"};
        QTest::newRow("com acento e maiúsculas") << QStringLiteral("ÁGUA Mineral") << QStringList{"2"};
        QTest::newRow("unidade") << QStringLiteral("unidade caneta") << QStringList{"12"};
        QTest::newRow("código de material") << QStringLiteral("4410") << QStringList{"1"};
        QTest::newRow("número do item primeiro") << QStringLiteral("12") << QStringList{"12", "2", "21"};
        QTest::newRow("palavras em campos diferentes") << QStringLiteral("az 21") << QStringList{"21"};
        QTest::newRow("nada") << QStringLiteral("grampeador") << QStringList{};
    }
    void linhasEncontradas()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, itens);
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("r.vqz")),
                    Empacotar(XmlLicitacao(QStringLiteral("1/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(Itens()))));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(QStringLiteral("r.vqz")));
        QCOMPARE(Itens(editor.mmItens(), TProcuraItens(texto).LinhasEncontradas(editor.mmItens())), itens);
    }

    // A brand and a note typed are found too, and counted once stored.
    void marcaObservacaoEContagem()
    {
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("r.vqz")),
                    Empacotar(XmlLicitacao(QStringLiteral("1/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(Itens()))));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(QStringLiteral("r.vqz")));
        TMemoryTable& itens = editor.mmItens();
        QCOMPARE(ContarItensCotados(itens).Cotados, 0);
        QCOMPARE(ContarItensCotados(itens).Total, 5);
        itens.SetRecNo(3);
        Digitar(itens, QStringLiteral("ITEMMARCA"), QStringLiteral("Acme"));
        itens.FieldByName(QStringLiteral("itemobservacao")).SetAsString(QStringLiteral("entrega em São Paulo"));
        itens.FieldByName(QStringLiteral("VlCotado")).SetAsString(QStringLiteral("1,5"));
        QCOMPARE(ContarItensCotados(itens).Cotados, 0);  // not stored yet
        itens.Post();
        QCOMPARE(Itens(itens, TProcuraItens(QStringLiteral("acme sao paulo")).LinhasEncontradas(itens)),
                 QStringList{"3"});
        const TContagemItens contagem = ContarItensCotados(itens);
        QCOMPARE(contagem.Cotados, 1);
        QCOMPARE(contagem.SemPreco(), 4);
        QCOMPARE(TextoContagemItens(contagem), QStringLiteral("Itens cotados: 1 de 5 — sem preço: 4"));
        // A price cleared is no longer counted.
        Digitar(itens, QStringLiteral("VlCotado"), QString());
        itens.Post();
        QCOMPARE(ContarItensCotados(itens).Cotados, 0);
    }

    // F3 by lot: after the current item in its lot, then the next lots, then
    // around to the lots before and the current lot's start; none left: -1.
    void proximoSemPrecoPorLote()
    {
        QTemporaryDir pasta;
        const QString xml = XmlLicitacao(
            QStringLiteral("8/2024"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1,
            XmlLotes({{1, QStringLiteral("A"), 0, 1,
                       {{1, 100, QStringLiteral("a1"), 1, 0, 0, 1}, {2, 101, QStringLiteral("a2"), 1, 3, 0, 1},
                        {3, 102, QStringLiteral("a3"), 1, 0, 0, 1}}},
                      {2, QStringLiteral("B"), 0, 1, {{4, 200, QStringLiteral("b1"), 1, 2, 0, 1}}},
                      {3, QStringLiteral("C"), 0, 1,
                       {{5, 300, QStringLiteral("c1"), 1, 2, 0, 1}, {6, 301, QStringLiteral("c2"), 1, 0, 0, 1}}}}));
        GravarBytes(pasta.filePath(QStringLiteral("r.vqz")), Empacotar(xml));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(QStringLiteral("r.vqz")));
        TMemoryTable& grupos = editor.mmGrupos();
        TMemoryTable& itens = editor.mmItens();
        const auto proximo = [&](int lote, int item) {
            const TPosicaoLoteItem p = ProximoSemPrecoPorLote(grupos, itens, {lote, item});
            return QPair<int, int>(p.Lote, p.Item);
        };
        QCOMPARE(proximo(0, 0), qMakePair(0, 2));  // a3, after a1 in lot A
        QCOMPARE(proximo(0, 2), qMakePair(2, 1));  // lot B is priced: c2
        QCOMPARE(proximo(2, 1), qMakePair(0, 0));  // around to a1
        QCOMPARE(proximo(1, 0), qMakePair(2, 1));

        // Through the editor, storing as it goes: from a1 to a3 to c2 to a1.
        QVERIFY(editor.IrParaProximoItemSemPreco());
        QCOMPARE(grupos.RecNo(), 1);
        QCOMPARE(itens.FieldByName(QStringLiteral("Item")).AsInteger(), 3);
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("5"));
        QVERIFY(editor.IrParaProximoItemSemPreco());  // the price typed is stored on the way
        QCOMPARE(grupos.RecNo(), 3);
        QCOMPARE(itens.FieldByName(QStringLiteral("Item")).AsInteger(), 6);
        QVERIFY(editor.IrParaProximoItemSemPreco());
        QCOMPARE(grupos.RecNo(), 1);
        QCOMPARE(itens.FieldByName(QStringLiteral("Item")).AsInteger(), 1);
        TDadosCotacao resposta;
        LerResposta(pasta.filePath(QStringLiteral("COT-8-2024.vqz")), resposta);
        QCOMPARE((*resposta.Grupos)[0].Itens[2].ValorCotado, 5.0);

        // Every item priced: nothing moves.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("1"));
        QVERIFY(editor.IrParaProximoItemSemPreco());  // c2 is still empty
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("1"));
        QVERIFY(!editor.IrParaProximoItemSemPreco());
        QCOMPARE(grupos.RecNo(), 3);
        QCOMPARE(itens.FieldByName(QStringLiteral("Item")).AsInteger(), 6);
        QCOMPARE(ContarItensCotados(itens).SemPreco(), 0);
    }
};

TARVENA_TEST_MAIN(TstProcuraItens)
#include "tst_procura_itens.moc"
