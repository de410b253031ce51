// Finding one's way in a long tender, with real keys: Ctrl+F and words with
// and without accents, an item number, inside a lot; Enter into the rows
// found, Down among them; Esc back to every row on the same item; the count
// of answered items; F3 across lots, wrapping, and its notice; the totals and
// the saved file the same with and without a search shown.

#include "app/CotacoesTeste.h"
#include "app/ui/DigitacaoTeste.h"
#include "app/ui/LocalizacaoItens.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/Dbvalor.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"
#include "support/XmlEstrito.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

using namespace cotacao_teste;
using namespace digitacao_teste;

namespace {

struct TJanela {
    std::unique_ptr<TfmCotacao> J;
    explicit TJanela(const QString& configuracao = QString())
    {
        J = std::make_unique<TfmCotacao>(InicioSemEfeitos(configuracao));
        J->show();
        J->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(J.get()));
    }
    TLocalizacaoItens& L() const { return *J->Localizacao(); }
    TzelDBGrid* Grade() const { return J->dbgItens(); }
    int Preco() const { return Grade()->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")); }
    QString Item(int linha) const
    {
        return Grade()->model()->index(linha, Grade()->Modelo()->ColunaDoCampo(QStringLiteral("Item"))).data().toString();
    }
    QStringList Itens() const
    {
        QStringList itens;
        for (int i = 0; i < Grade()->model()->rowCount(); ++i)
            itens << Item(i);
        return itens;
    }
};

QList<TItemTeste> Itens40()
{
    QList<TItemTeste> itens;
    const QString nomes[] = {QStringLiteral("Papel sulfite A4"), QStringLiteral("Água mineral"),
                             QStringLiteral("Caneta azul"), QStringLiteral("Clipe niquelado")};
    for (int i = 1; i <= 40; ++i)
        itens.append({i, 1000 + i, nomes[(i - 1) % 4] + QStringLiteral(" %1").arg(i), double(i), 0, 1000, 1});
    return itens;
}

QString XmlItens40()
{
    return XmlLicitacao(QStringLiteral("5/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1, XmlItens(Itens40()));
}

QString XmlPorLote()
{
    return XmlLicitacao(
        QStringLiteral("8/2024"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1,
        XmlLotes({{1, QStringLiteral("Escritório"), 0, 1,
                   {{1, 100, QStringLiteral("Papel A4"), 1, 0, 1000, 1},
                    {2, 101, QStringLiteral("Clipes"), 3, 4, 1000, 1},
                    {3, 102, QStringLiteral("Pasta"), 2, 0, 1000, 1}}},
                  {2, QStringLiteral("Limpeza"), 0, 1,
                   {{4, 200, QStringLiteral("Papel toalha"), 5, 0, 1000, 1},
                    {5, 201, QStringLiteral("Sabão"), 4, 2, 1000, 1}}}}));
}

} // namespace

class TstLocalizacao : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> FPasta;
    QString Gravar(const QString& xml, const QString& subpasta = QStringLiteral("a"))
    {
        QDir(FPasta->path()).mkpath(subpasta);
        const QString caminho = FPasta->path() + u'/' + subpasta + QStringLiteral("/recebida.vqz");
        GravarBytes(caminho, Empacotar(xml));
        return caminho;
    }

private Q_SLOTS:
    void initTestCase() { qputenv("TEMP", QDir::tempPath().toLocal8Bit()); }
    void init() { FPasta = std::make_unique<QTemporaryDir>(); }
    void cleanup() { FPasta.reset(); }

    // Words without accents find accented items; Enter goes to the first
    // row found, in its price; Down moves among the rows found, storing;
    // Ctrl+F takes the focus back with the text selected; Esc shows every
    // row again on the item the cursor was on.
    void procurarDigitarEVoltar()
    {
        TJanela t;
        t.J->AbrirCotacao(Gravar(XmlItens40()));
        QVERIFY(!t.L().edProcura()->isVisible());
        QTest::keyClick(t.J.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(t.L().edProcura()->isVisible());
        QCOMPARE(Foco(), t.L().edProcura());
        QTest::keyClicks(t.L().edProcura(), QStringLiteral("agua"));
        QCOMPARE(t.Itens(), (QStringList{"2", "6", "10", "14", "18", "22", "26", "30", "34", "38"}));
        QTest::keyClicks(t.L().edProcura(), QStringLiteral(" 3"));
        QCOMPARE(t.Itens(), (QStringList{"30", "34", "38"}));

        QTest::keyClick(t.L().edProcura(), Qt::Key_Return);
        QCOMPARE(Foco(), t.Grade());
        QCOMPARE(t.Grade()->currentIndex(), t.Grade()->model()->index(0, t.Preco()));
        Teclar(QStringLiteral("3,5"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Teclar(QStringLiteral("4"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(t.Itens(), (QStringList{"30", "34", "38"}));
        QCOMPARE(t.Grade()->currentIndex(), t.Grade()->model()->index(2, t.Preco()));
        TMemoryTable& itens = t.J->Editor().mmItens();
        QCOMPARE(itens.FieldByName(QStringLiteral("Item")).AsInteger(), 38);
        // 30 x 3.5 + 34 x 4
        QCOMPARE(t.J->edValorTotal()->text(), QStringLiteral("241,00"));

        QTest::keyClick(t.J.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(Foco(), t.L().edProcura());
        QCOMPARE(t.L().edProcura()->selectedText(), QStringLiteral("agua 3"));
        QTest::keyClick(Foco(), Qt::Key_Escape);
        Assentar();
        QVERIFY(!t.L().edProcura()->isVisible());
        QCOMPARE(t.Grade()->model()->rowCount(), 40);
        QCOMPARE(Foco(), t.Grade());
        QCOMPARE(t.Grade()->currentIndex().row(), 37);
        QCOMPARE(t.Item(37), QStringLiteral("38"));
        QCOMPARE(t.Grade()->currentIndex().column(), t.Preco());

        // An item number alone: that item first; emptying the box shows all.
        QTest::keyClick(t.J.get(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(t.L().edProcura(), QStringLiteral("4"));
        QCOMPARE(t.Itens().value(0), QStringLiteral("4"));
        QVERIFY(t.Itens().contains(QStringLiteral("14")));
        QTest::keyClick(t.L().edProcura(), Qt::Key_Backspace);
        QCOMPARE(t.Grade()->model()->rowCount(), 40);
    }

    // Inside a lot: only the current lot's items are searched; the count
    // shows the whole tender and the lot.
    void procurarNoLoteEContagem()
    {
        TJanela t;
        t.J->AbrirCotacao(Gravar(XmlPorLote()));
        Assentar();
        QCOMPARE(t.L().lbContagem()->text(),
                 QStringLiteral("Itens cotados: 2 de 5 — sem preço: 3   |   Lote 1: 1 de 3 — sem preço: 2"));
        QTest::keyClick(t.J.get(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(t.L().edProcura(), QStringLiteral("papel"));
        QCOMPARE(t.Itens(), QStringList{"1"});
        // The second lot, with the search still shown.
        TzelDBGrid* lotes = t.J->dbgGrupos();
        lotes->setFocus();
        QTest::keyClick(lotes, Qt::Key_Down);
        Assentar();
        QCOMPARE(t.Itens(), QStringList{"4"});
        QCOMPARE(t.L().lbContagem()->text(),
                 QStringLiteral("Itens cotados: 2 de 5 — sem preço: 3   |   Lote 2: 1 de 2 — sem preço: 1"));
        QTest::keyClick(t.L().edProcura(), Qt::Key_Return);
        Teclar(QStringLiteral("7"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(t.L().lbContagem()->text(),
                 QStringLiteral("Itens cotados: 3 de 5 — sem preço: 2   |   Lote 2: 2 de 2 — sem preço: 0"));
        // A price cleared counts again as missing (Down on the last row
        // stored it and left its editor open).
        QVERIFY(qobject_cast<QLineEdit*>(Foco()));
        QTest::keyClick(Foco(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Foco(), Qt::Key_Backspace);
        QTest::keyClick(Foco(), Qt::Key_Down);
        Assentar();
        QCOMPARE(t.L().lbContagem()->text().left(39), QStringLiteral("Itens cotados: 2 de 5 — sem preço: 3   "));
    }

    // F3 across the lots, storing the item left, wrapping; with every item
    // priced, a notice.
    void proximoSemPrecoPorLote()
    {
        TJanela t;
        t.J->AbrirCotacao(Gravar(XmlPorLote()));
        TzelDBGrid* grade = t.Grade();
        grade->setFocus();
        QTest::keyClick(t.J.get(), Qt::Key_F3);
        QCOMPARE(t.Itens(), (QStringList{"1", "2", "3"}));
        QCOMPARE(grade->currentIndex(), grade->model()->index(2, t.Preco()));  // item 3
        QCOMPARE(Foco(), grade);
        Teclar(QStringLiteral("9"));
        QTest::keyClick(t.J.get(), Qt::Key_F3);  // stores item 3, goes to the next lot
        Assentar();
        QCOMPARE(t.Itens(), (QStringList{"4", "5"}));
        QCOMPARE(grade->currentIndex(), grade->model()->index(0, t.Preco()));
        QCOMPARE(t.J->dbgGrupos()->currentIndex().row(), 1);
        QTest::keyClick(t.J.get(), Qt::Key_F3);  // around to item 1
        QCOMPARE(t.Itens(), (QStringList{"1", "2", "3"}));
        QCOMPARE(grade->currentIndex(), grade->model()->index(0, t.Preco()));
        Teclar(QStringLiteral("1"));
        QTest::keyClick(t.J.get(), Qt::Key_F3);
        Teclar(QStringLiteral("2"));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        QTest::keyClick(t.J.get(), Qt::Key_F3);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(apresentador.Mensagens().first().Texto, QStringLiteral("Todos os itens têm preço unitário."));
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());  // written in the background
        TDadosCotacao resposta;
        LerResposta(FPasta->path() + QStringLiteral("/a/COT-8-2024.vqz"), resposta);
        QCOMPARE((*resposta.Grupos)[0].Itens[0].ValorCotado, 1.0);
        QCOMPARE((*resposta.Grupos)[0].Itens[2].ValorCotado, 9.0);
        QCOMPARE((*resposta.Grupos)[1].Itens[0].ValorCotado, 2.0);
    }

    // A cut cell shows its whole text as a tool tip; widths dragged and the
    // window's size are kept for the next sitting; "Restaurar colunas" puts
    // the fields' own widths back.
    void dicasLargurasEJanela()
    {
        const QString configuracao = FPasta->path() + QStringLiteral("/tarvena.conf");
        const QString recebida = Gravar(XmlItens40());
        int largura = 0;
        int larguraPadrao = 0;
        QSize tamanho;
        {
            TJanela t(configuracao);
            t.J->AbrirCotacao(recebida);
            TzelDBGrid* grade = t.Grade();
            const int descricao = grade->Modelo()->ColunaDoCampo(QStringLiteral("DescMaterial"));
            larguraPadrao = grade->columnWidth(descricao);
            // The mouse drags the title's right edge to 60 px from its left.
            QHeaderView* titulos = grade->horizontalHeader();
            const int borda = titulos->sectionViewportPosition(descricao) + titulos->sectionSize(descricao) - 1;
            const QPoint de(borda, titulos->height() / 2);
            const QPoint para(titulos->sectionViewportPosition(descricao) + 60, de.y());
            QTest::mousePress(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, de);
            QMouseEvent arrasto(QEvent::MouseMove, QPointF(para), titulos->viewport()->mapToGlobal(QPointF(para)),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(titulos->viewport(), &arrasto);
            QTest::mouseRelease(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, para);
            largura = grade->columnWidth(descricao);
            QVERIFY2(largura < larguraPadrao - 100, qPrintable(QStringLiteral("%1 %2").arg(largura).arg(larguraPadrao)));

            // The cut description, whole in the tool tip.
            const QModelIndex celula = grade->model()->index(0, descricao);
            QHelpEvent dica(QEvent::ToolTip, grade->visualRect(celula).center(),
                            grade->viewport()->mapToGlobal(grade->visualRect(celula).center()));
            QApplication::sendEvent(grade->viewport(), &dica);
            QTRY_COMPARE(QToolTip::text(), QStringLiteral("Papel sulfite A4 1"));
            QToolTip::hideText();

            t.J->resize(t.J->width() + 40, t.J->height() + 30);
            tamanho = t.J->size();
            t.J->close();
        }
        {
            TJanela t(configuracao);
            TzelDBGrid* grade = t.Grade();
            t.J->AbrirCotacao(recebida);
            const int descricao = grade->Modelo()->ColunaDoCampo(QStringLiteral("DescMaterial"));
            QCOMPARE(grade->columnWidth(descricao), largura);
            QCOMPARE(t.J->size(), tamanho);
            t.L().mnRestaurarColunas()->trigger();
            QCOMPARE(grade->columnWidth(descricao), larguraPadrao);
            t.J->close();
        }
        TJanela t(configuracao);
        t.J->AbrirCotacao(recebida);
        QCOMPARE(t.Grade()->columnWidth(t.Grade()->Modelo()->ColunaDoCampo(QStringLiteral("DescMaterial"))), larguraPadrao);
    }

    // The same prices typed with and without a search shown: the same total
    // and the same answer file, byte for byte.
    void procuraNaoMudaResposta()
    {
        QByteArray bytes[2];
        QString totais[2];
        for (int comProcura = 0; comProcura < 2; ++comProcura) {
            const QString subpasta = comProcura ? QStringLiteral("com") : QStringLiteral("sem");
            TJanela t;
            t.J->AbrirCotacao(Gravar(XmlItens40(), subpasta));
            if (comProcura) {
                QTest::keyClick(t.J.get(), Qt::Key_F, Qt::ControlModifier);
                QTest::keyClicks(t.L().edProcura(), QStringLiteral("caneta"));
                QTest::keyClick(t.L().edProcura(), Qt::Key_Return);
            } else {
                t.Grade()->setFocus();
                t.Grade()->setCurrentIndex(t.Grade()->model()->index(2, t.Preco()));
            }
            for (const QString& preco : {QStringLiteral("1,25"), QStringLiteral("2,5"), QStringLiteral("3")}) {
                Teclar(preco);
                QTest::keyClick(Foco(), Qt::Key_Down);
                if (!comProcura)
                    for (int i = 0; i < 3; ++i)
                        QTest::keyClick(Foco(), Qt::Key_Down);
            }
            Assentar();
            QTRY_VERIFY(!t.J->Editor().GravacaoPendente());
            totais[comProcura] = t.J->edValorTotal()->text();
            const QString resposta = FPasta->path() + u'/' + subpasta + QStringLiteral("/COT-5-2024.vqz");
            QVERIFY(XmlEstritoAceita(resposta));
            bytes[comProcura] = LerBytes(resposta);
        }
        // 3 x 1.25 + 7 x 2.5 + 11 x 3
        QCOMPARE(totais[0], QStringLiteral("54,25"));
        QCOMPARE(totais[1], totais[0]);
        QVERIFY(!bytes[0].isEmpty());
        QCOMPARE(bytes[1], bytes[0]);
    }
};

TARVENA_TEST_MAIN_JANELA(TstLocalizacao)
#include "tst_localizacao.moc"
