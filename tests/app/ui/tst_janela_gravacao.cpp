// The main window with the automatic save in the background: typing goes on
// while the answer is written, and closing the window right after a price
// finds the answer complete.

#include "app/CotacoesTeste.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"

#include <QTemporaryDir>

#include <memory>

using namespace cotacao_teste;

namespace {

// A tender by item big enough that its answer takes a while to write.
QString XmlGrande(int n)
{
    QList<TItemTeste> itens;
    for (int i = 1; i <= n; ++i)
        itens.append({i, 2000 + i,
                      QStringLiteral("Material de limpeza numero %1, frasco de %2 ml, conforme termo").arg(i).arg(i % 9 + 1),
                      double(i % 20 + 1), 0, 900, 1});
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Cc"), QStringLiteral("Pi"), 1, XmlItens(itens));
}

std::unique_ptr<TfmCotacao> NovaJanela()
{
    TfmCotacao::TInicio inicio;
    inicio.CarregarFornecedor = [](TMemoryTable&) {};
    inicio.VerificarAtualizacao = [](TfmCotacao&) {};
    auto j = std::make_unique<TfmCotacao>(inicio);
    j->show();
    j->activateWindow();
    return j;
}

void Teclar(const QString& teclas)
{
    for (QChar c : teclas)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

class TstJanelaGravacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fecharLogoAposPreco()
    {
        QTemporaryDir pasta;
        const QString recebida = pasta.filePath(QStringLiteral("recebida.vqz"));
        GravarBytes(recebida, Empacotar(XmlGrande(4000)));
        auto j = NovaJanela();
        QVERIFY(QTest::qWaitForWindowActive(j.get()));
        j->AbrirCotacao(recebida);
        TzelDBGrid* grade = j->dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        Teclar(QStringLiteral("4,5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The grid has the next row at once; the answer is still being written.
        QCOMPARE(grade->currentIndex().row(), 1);
        QVERIFY(j->Editor().GravacaoPendente());
        Teclar(QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(grade->currentIndex().row(), 2);

        QVERIFY(j->close());
        QVERIFY(!j->Editor().GravacaoPendente());
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("COT-12-2019.vqz")});
        TDadosCotacao resposta;
        LerResposta(pasta.filePath(QStringLiteral("COT-12-2019.vqz")), resposta);
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 4.5);
        QCOMPARE((*resposta.Itens)[1].ValorCotado, 7.0);
        QVERIFY(SemTemporarios());
    }
};

TARVENA_TEST_MAIN_JANELA(TstJanelaGravacao)
#include "tst_janela_gravacao.moc"
