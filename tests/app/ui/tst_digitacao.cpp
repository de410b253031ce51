// Typing an answer as a supplier does, with real keys and clicks on the
// grids: price, Down, price, Down… in every grid keeps the column and every
// character; a click on a cell followed by typing, at any pace; Enter as Tab
// through a whole row; the lot and quota grids keep their column too.

#include "app/CotacoesTeste.h"
#include "app/ui/DigitacaoTeste.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"
#include "support/XmlEstrito.h"

#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

using namespace cotacao_teste;
using namespace digitacao_teste;

namespace {

struct TJanela {
    std::unique_ptr<TfmCotacao> J;
    TJanela()
    {
        J = std::make_unique<TfmCotacao>(InicioSemEfeitos());
    }
    bool Mostrar()
    {
        J->show();
        J->activateWindow();
        return QTest::qWaitForWindowActive(J.get());
    }
};

int Coluna(TzelDBGrid* grade, const char* campo)
{
    return grade->Modelo()->ColunaDoCampo(QString::fromLatin1(campo));
}

QString Celula(TzelDBGrid* grade, int linha, const char* campo)
{
    return grade->model()->index(linha, Coluna(grade, campo)).data().toString();
}

// A click in the middle of a cell, through the viewport as the mouse does.
void Clicar(TzelDBGrid* grade, int linha, int coluna)
{
    const QModelIndex indice = grade->model()->index(linha, coluna);
    grade->scrollTo(indice);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(indice).center());
}

QList<TItemTeste> ItensNumerados(int quantos)
{
    QList<TItemTeste> itens;
    for (int i = 1; i <= quantos; ++i)
        itens.append({i, 1000 + i, QStringLiteral("Material %1").arg(i), double(i), 0, 1000, 1});
    return itens;
}

QString XmlPorLote()
{
    return XmlLicitacao(
        QStringLiteral("8/2024"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1,
        XmlLotes({{1, QStringLiteral("Escritório"), 0, 1,
                   {{1, 100, QStringLiteral("Grampeador"), 1, 0, 1000, 1},
                    {2, 101, QStringLiteral("Clipes"), 3, 0, 1000, 1},
                    {3, 102, QStringLiteral("Pasta"), 2, 0, 1000, 1}}},
                  {2, QStringLiteral("Limpeza"), 0, 1,
                   {{4, 200, QStringLiteral("Detergente"), 5, 0, 1000, 1},
                    {5, 201, QStringLiteral("Sabão"), 4, 0, 1000, 1}}}}));
}

QString XmlComCotas()
{
    return XmlLicitacao(QStringLiteral("9/2024"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4,
                        XmlItens({{1, 10, QStringLiteral("Luva"), 750, 0, 1000, 3},
                                  {1, 10, QStringLiteral("Luva"), 250, 0, 1000, 4},
                                  {2, 11, QStringLiteral("Máscara"), 1500, 0, 1000, 3},
                                  {2, 11, QStringLiteral("Máscara"), 500, 0, 1000, 4}}));
}

// The unit prices of the answer file, by item and treatment.
QMap<QPair<int, int>, double> PrecosDaResposta(const QString& caminho)
{
    TDadosCotacao resposta;
    LerResposta(caminho, resposta);
    QMap<QPair<int, int>, double> precos;
    const auto juntar = [&](TItens& itens) {
        for (int i = 0; i < itens.Count(); ++i)
            precos.insert({itens[i].Codigo, itens[i].Tratamento}, itens[i].ValorCotado);
    };
    if (resposta.Itens)
        juntar(*resposta.Itens);
    if (resposta.Grupos)
        for (int g = 0; g < resposta.Grupos->Count(); ++g)
            juntar((*resposta.Grupos)[g].Itens);
    return precos;
}

QString UnicaResposta(const QString& pasta)
{
    const QStringList arquivos = Arquivos(pasta);
    return arquivos.size() == 1 && arquivos.first().startsWith(QStringLiteral("COT-")) ? pasta + u'/' + arquivos.first()
                                                                                         : QString();
}

} // namespace

class TstDigitacao : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> FPasta;
    QString Pasta() const { return FPasta->path(); }

    QString Gravar(const QString& xml)
    {
        const QString caminho = Pasta() + QStringLiteral("/recebida.vqz");
        GravarBytes(caminho, Empacotar(xml));
        return caminho;
    }

private Q_SLOTS:
    void initTestCase() { qputenv("TEMP", QDir::tempPath().toLocal8Bit()); }
    void init() { FPasta = std::make_unique<QTemporaryDir>(); }
    void cleanup() { FPasta.reset(); }

    // Price, Down, price, Down… from a click on the first price: the cell
    // stays in the price column, the view does not scroll sideways, every
    // price reaches the table and the answer file. Keys come at once (as a
    // fast typist's do, before the window has caught up) or with a pause.
    void precoDescePreco_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<int>("pausa");
        QTest::addColumn<int>("quantos");
        QTest::newRow("por item, de seguida") << QStringLiteral("Pi") << 0 << 20;
        QTest::newRow("por item, com pausa") << QStringLiteral("Pi") << 30 << 20;
        QTest::newRow("por lote, de seguida") << QStringLiteral("Gi") << 0 << 3;
        QTest::newRow("por lote, com pausa") << QStringLiteral("Gi") << 30 << 3;
        QTest::newRow("global com cotas, de seguida") << QStringLiteral("Gl") << 0 << 2;
        QTest::newRow("global com cotas, com pausa") << QStringLiteral("Gl") << 30 << 2;
    }
    void precoDescePreco()
    {
        QFETCH(QString, forma);
        QFETCH(int, pausa);
        QFETCH(int, quantos);
        const QString xml = forma == u"Pi"   ? XmlLicitacao(QStringLiteral("5/2024"), QStringLiteral("Pr"),
                                                            QStringLiteral("Pi"), 1, XmlItens(ItensNumerados(25)))
                            : forma == u"Gi" ? XmlPorLote()
                                             : XmlComCotas();
        TJanela t;
        QVERIFY(t.Mostrar());
        t.J->AbrirCotacao(Gravar(xml));
        TzelDBGrid* grade = t.J->dbgItens();
        const int preco = Coluna(grade, "VlCotado");
        // The view scrolled to its right end first, so a jump back shows.
        grade->scrollTo(grade->model()->index(0, grade->model()->columnCount() - 1));
        Clicar(grade, 0, preco);
        const int rolagem = grade->horizontalScrollBar()->value();
        QVERIFY(rolagem > 0);

        QStringList digitados;
        for (int i = 0; i < quantos; ++i) {
            digitados << QStringLiteral("%1,%2").arg(i + 1).arg(5 + i % 4);
            Teclar(digitados.last());
            QTest::keyClick(Foco(), Qt::Key_Down);
            if (pausa)
                QTest::qWait(pausa);
        }
        Assentar();
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());  // the last state written in the background

        QCOMPARE(grade->currentIndex().column(), preco);
        QCOMPARE(grade->currentIndex().row(), std::min(quantos, grade->model()->rowCount() - 1));
        QCOMPARE(grade->horizontalScrollBar()->value(), rolagem);
        const QString resposta = UnicaResposta(Pasta());
        QVERIFY2(!resposta.isEmpty(), qPrintable(Arquivos(Pasta()).join(u' ')));
        const auto precos = PrecosDaResposta(resposta);
        TMemoryTable& itens = t.J->Editor().mmItens();
        for (int i = 0; i < quantos; ++i) {
            QCOMPARE(Celula(grade, i, "VlCotado"), digitados[i] + QStringLiteral("0000"));
            itens.SetRecNo(i + 1);
            const auto chave = qMakePair(itens.FieldByName(QStringLiteral("Item")).AsInteger(),
                                         itens.FieldByName(QStringLiteral("Tratamento")).AsInteger());
            QCOMPARE(precos.value(chave), QString(digitados[i]).replace(u',', u'.').toDouble());
        }
        QVERIFY(XmlEstritoAceita(resposta));
    }

    // A click on a cell, then typing straight away or after any pause, even
    // across the double-click time: every character lands, in order.
    void cliqueEDigitacao_data()
    {
        QTest::addColumn<bool>("jaAtual");
        QTest::addColumn<int>("antes");   // ms between the click and the first key
        QTest::addColumn<int>("entre");   // ms between the two keys
        const int duplo = QApplication::doubleClickInterval();
        for (bool jaAtual : {true, false}) {
            const char* qual = jaAtual ? "célula atual" : "outra célula";
            QTest::addRow("%s, de imediato", qual) << jaAtual << 0 << 0;
            QTest::addRow("%s, em 0,15 s", qual) << jaAtual << 150 << 0;
            QTest::addRow("%s, tecla antes e depois do duplo clique", qual) << jaAtual << 0 << duplo + 100;
            QTest::addRow("%s, depois do duplo clique", qual) << jaAtual << duplo + 100 << 0;
        }
    }
    void cliqueEDigitacao()
    {
        QFETCH(bool, jaAtual);
        QFETCH(int, antes);
        QFETCH(int, entre);
        TJanela t;
        QVERIFY(t.Mostrar());
        t.J->AbrirCotacao(Gravar(XmlPrincipal()));
        TzelDBGrid* grade = t.J->dbgItens();
        const int preco = Coluna(grade, "VlCotado");
        if (jaAtual) {
            Clicar(grade, 1, preco);
            QTest::qWait(QApplication::doubleClickInterval() + 100);  // not a double-click
        }
        Clicar(grade, 1, preco);
        QCOMPARE(grade->currentIndex(), grade->model()->index(1, preco));
        if (antes)
            QTest::qWait(antes);
        Teclar(QStringLiteral("1"));
        if (entre)
            QTest::qWait(entre);
        Teclar(QStringLiteral("0"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(Celula(grade, 1, "VlCotado"), QStringLiteral("10,00000"));
        QCOMPARE(grade->currentIndex(), grade->model()->index(2, preco));
    }

    // Enter acts as Tab: price, brand and note of a row, on to the next row's
    // first cell, and on through the read-only cells to its price.
    void enterComoTabPelaLinha()
    {
        TJanela t;
        QVERIFY(t.Mostrar());
        t.J->AbrirCotacao(Gravar(XmlPrincipal()));
        TzelDBGrid* grade = t.J->dbgItens();
        Clicar(grade, 0, Coluna(grade, "VlCotado"));
        Teclar(QStringLiteral("3"));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QCOMPARE(grade->currentIndex().column(), Coluna(grade, "VlMaximo"));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QCOMPARE(grade->currentIndex().column(), Coluna(grade, "ITEMMARCA"));
        QTest::keyClicks(Foco(), QStringLiteral("Bic"));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QTest::keyClicks(Foco(), QStringLiteral("azul"));
        QTest::keyClick(Foco(), Qt::Key_Return);
        Assentar();
        QCOMPARE(grade->currentIndex(), grade->model()->index(1, 0));
        QCOMPARE(Celula(grade, 0, "VlCotado"), QStringLiteral("3,00000"));
        QCOMPARE(Celula(grade, 0, "ITEMMARCA"), QStringLiteral("Bic"));
        QCOMPARE(Celula(grade, 0, "itemobservacao"), QStringLiteral("azul"));
        // Through the read-only cells of row 2, into its price.
        for (int i = 0; i < Coluna(grade, "VlCotado"); ++i)
            QTest::keyClick(Foco(), Qt::Key_Return);
        QCOMPARE(grade->currentIndex(), grade->model()->index(1, Coluna(grade, "VlCotado")));
        Teclar(QStringLiteral("8"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(Celula(grade, 1, "VlCotado"), QStringLiteral("8,00000"));
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());
        const QString resposta = UnicaResposta(Pasta());
        QVERIFY(!resposta.isEmpty());
        TDadosCotacao dados;
        LerResposta(resposta, dados);
        QCOMPARE((*dados.Itens)[0].Marca, QStringLiteral("Bic"));
        QCOMPARE((*dados.Itens)[0].Observacao, QStringLiteral("azul"));
        QCOMPARE((*dados.Itens)[1].ValorCotado, 8.0);
        QVERIFY(XmlEstritoAceita(resposta));
    }

    // The lot and quota grids: Down keeps the column while the items grid
    // follows; a price typed in the items of the second lot is stored.
    void gradesDeLotesECotas_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::newRow("lotes") << QStringLiteral("Gi");
        QTest::newRow("cotas") << QStringLiteral("Gl");
    }
    void gradesDeLotesECotas()
    {
        QFETCH(QString, forma);
        const bool lotes = forma == u"Gi";
        TJanela t;
        QVERIFY(t.Mostrar());
        t.J->AbrirCotacao(Gravar(lotes ? XmlPorLote() : XmlComCotas()));
        TzelDBGrid* grade = lotes ? t.J->dbgGrupos() : t.J->dbgCotas();
        TzelDBGrid* itens = t.J->dbgItens();
        const int coluna = grade->model()->columnCount() - 1;
        Clicar(grade, 0, coluna);
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(grade->currentIndex(), grade->model()->index(1, coluna));
        const int primeiroItem = lotes ? 4 : 1;
        QCOMPARE(Celula(itens, 0, "Item"), QString::number(primeiroItem));

        Clicar(itens, 0, Coluna(itens, "VlCotado"));
        Teclar(QStringLiteral("2,5"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Teclar(QStringLiteral("3,5"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(itens->currentIndex().column(), Coluna(itens, "VlCotado"));
        QCOMPARE(Celula(itens, 0, "VlCotado"), QStringLiteral("2,50000"));
        QCOMPARE(Celula(itens, 1, "VlCotado"), QStringLiteral("3,50000"));
        QCOMPARE(grade->currentIndex(), grade->model()->index(1, coluna));
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());
        const QString resposta = UnicaResposta(Pasta());
        QVERIFY(!resposta.isEmpty());
        const auto precos = PrecosDaResposta(resposta);
        TMemoryTable& tabela = t.J->Editor().mmItens();
        for (int linha = 0; linha < 2; ++linha) {
            tabela.SetRecNo(linha + 1);
            const auto chave = qMakePair(tabela.FieldByName(QStringLiteral("Item")).AsInteger(),
                                         tabela.FieldByName(QStringLiteral("Tratamento")).AsInteger());
            QCOMPARE(precos.value(chave), linha == 0 ? 2.5 : 3.5);
        }
        QCOMPARE(precos.size(), lotes ? 5 : 4);
        QCOMPARE(std::count(precos.cbegin(), precos.cend(), 0.0), qsizetype(precos.size() - 2));
        QVERIFY(XmlEstritoAceita(resposta));
    }
};

TARVENA_TEST_MAIN_JANELA(TstDigitacao)
#include "tst_digitacao.moc"
