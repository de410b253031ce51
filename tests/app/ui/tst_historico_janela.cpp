// The price history on the main window: a price typed with real keys is
// recorded by the automatic save; "Importar respostas anteriores..." adds a
// folder of answers with the progress window, tells what it did, and stops
// on ESC.

#include "app/HistoricoTeste.h"
#include "app/ui/HistoricoJanela.h"
#include "app/ui/PrecosAnterioresJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/ProgressBar.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"

#include <QAction>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>

using namespace historico_teste;

namespace {

struct TJanela {
    std::unique_ptr<TfmCotacao> J;
    TJanela()
    {
        TfmCotacao::TInicio inicio;
        inicio.CarregarFornecedor = [](TMemoryTable&) {};
        inicio.VerificarAtualizacao = [](TfmCotacao&) {};
        J = std::make_unique<TfmCotacao>(inicio);
        J->show();
        J->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(J.get()));
    }
    THistoricoJanela& H() const { return *J->Historico(); }
};

QWidget* Foco()
{
    return QApplication::focusWidget();
}

QString DicaDoPreco(TzelDBGrid* grade, int linha)
{
    const QModelIndex celula = grade->model()->index(linha, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")));
    grade->scrollTo(celula);
    const QPoint ponto = grade->visualRect(celula).center();
    QTest::mouseMove(grade->viewport(), ponto);
    QHelpEvent dica(QEvent::ToolTip, ponto, grade->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(grade->viewport(), &dica);
    const QString texto = QToolTip::text();
    QToolTip::hideText();
    return texto;
}

// The program's progress window, with ESC pressed on it at the given call.
class TExibidorComEsc : public TExibidorProgressoJanela {
public:
    int EscNaChamada = -1;
    int Chamadas = 0;
    QStringList Linhas;
    void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                          bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                          const QString& artigo) override
    {
        Linhas << linha1;
        TExibidorProgressoJanela::MostrarProgresso(linha1, linha2, umaBarra, permiteEsc, cancelado, mostrarDicas,
                                                   acao, nome, artigo);
    }
    void ProcessarMensagens() override
    {
        if (Chamadas++ == EscNaChamada && TFormProgress::FormProgress())
            QTest::keyClick(TFormProgress::FormProgress(), Qt::Key_Escape);
        TExibidorProgressoJanela::ProcessarMensagens();
    }
};

void DuasRespostas(const QString& pasta)
{
    GravarResposta(pasta + QStringLiteral("/a/COT-12-2019.vqz"), XmlPrincipal(), {{1, 2.5, QStringLiteral("Bic")}});
    GravarResposta(pasta + QStringLiteral("/b/COT-PESQ-345.vqz"),
                   XmlPesquisa(345, QStringLiteral("Pi"),
                               XmlItensPesquisa({{1, 3001, QStringLiteral("Água mineral"), 100, 0, 0, 0}})),
                   {{1, 1.99, QStringLiteral("Crystal")}});
}

TItemProcurado Item(int entidade, int material)
{
    TItemProcurado p;
    p.EntidadeCodigo = entidade;
    p.CodigoMaterial = material;
    return p;
}

} // namespace

class TstHistoricoJanela : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QFile::remove(CaminhoHistoricoPadrao());
    }

    void precoDigitadoVaiParaOHistorico()
    {
        TJanela t;
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(XmlPrincipal()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        TzelDBGrid* grade = t.J->dbgItens();
        const QModelIndex celula = grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")));
        grade->scrollTo(celula);
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(celula).center());
        for (QChar c : QStringLiteral("3,25"))
            QTest::keyClick(Foco(), c.toLatin1());
        QTest::keyClick(Foco(), Qt::Key_Down);
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());  // written in the background, then recorded

        QVERIFY(QFileInfo::exists(pasta.filePath(QStringLiteral("COT-12-2019.vqz"))));
        const auto caneta = t.H().Historico().PrecoMaisRecente(Item(1234, 4410));
        QVERIFY2(caneta, qPrintable(t.H().Historico().Falha()));
        QCOMPARE(caneta->Preco, 3.25);
        QCOMPARE(caneta->Arquivo, pasta.filePath(QStringLiteral("COT-12-2019.vqz")));
        QCOMPARE(t.H().Historico().Caminho(), CaminhoHistoricoPadrao());
    }

    void precosAnterioresNaDicaENaCaixa()
    {
        TJanela t;
        TDadosCotacao anterior;
        Responder(anterior,
                  XmlLicitacao(QStringLiteral("3/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                               XmlItens(ItensPrincipais())),
                  {{1, 2.4, QStringLiteral("Bic")}});
        const QDateTime quando(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
        QCOMPARE(t.H().Historico().RegistrarResposta(anterior, QStringLiteral("/r/COT-3-2023.vqz"), quando), 2);
        const QString dia = quando.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString caneta = dia + QStringLiteral("  Prefeitura de São João  Licitação 3/2023  R$ 2,40000  Bic");
        const QString nenhum = QStringLiteral("Nenhum preço anterior para este item.");

        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(XmlPrincipal()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        TzelDBGrid* grade = t.J->dbgItens();

        QCOMPARE(DicaDoPreco(grade, 0), QStringLiteral("Preços anteriores:\n") + caneta);
        QCOMPARE(DicaDoPreco(grade, 2), QStringLiteral("Preços anteriores:\n") + nenhum);

        // F4 in the grid shows the box, which follows the cursor; F4 again hides it.
        TPrecosAnterioresJanela& precos = *t.H().PrecosAnteriores();
        QVERIFY(!precos.gbPrecosAnteriores()->isVisible());
        const QModelIndex celula = grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("Item")));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(celula).center());
        QTest::keyClick(Foco(), Qt::Key_F4);
        QVERIFY(precos.gbPrecosAnteriores()->isVisible());
        QCOMPARE(precos.gbPrecosAnteriores()->title(), QStringLiteral("Preços anteriores"));
        QCOMPARE(precos.lbPrecosAnteriores()->text(), caneta);
        QTest::keyClick(Foco(), Qt::Key_Down);
        QTest::keyClick(Foco(), Qt::Key_Down);
        QTRY_COMPARE(precos.lbPrecosAnteriores()->text(), nenhum);
        QTest::keyClick(Foco(), Qt::Key_F4);
        QVERIFY(!precos.gbPrecosAnteriores()->isVisible());
    }

    void importarPeloMenu()
    {
        TJanela t;
        QTemporaryDir pasta;
        DuasRespostas(pasta.path());
        GravarBytes(pasta.filePath(QStringLiteral("COT-ruim.vqz")), "não é um vqz");

        // In "&Arquivo", before the update check.
        const QList<QAction*> acoes = t.J->mnArquivo()->actions();
        const qsizetype posicao = acoes.indexOf(t.H().mnImportarRespostas());
        QVERIFY(posicao > 0);
        QCOMPARE(acoes.at(posicao + 1), t.H().PrecosAnteriores()->mnPrecosAnteriores());
        QCOMPARE(acoes.at(posicao + 2)->objectName(), QStringLiteral("mnVerificarAtualizacao"));
        QCOMPARE(t.H().mnImportarRespostas()->text(), QStringLiteral("Importar respostas anteriores..."));
        QVERIFY(t.H().mnImportarRespostas()->isEnabled());

        TExibidorComEsc exibidor;
        t.H().Exibidor = &exibidor;
        t.H().EscolherPasta = [&] { return pasta.path(); };
        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        t.H().mnImportarRespostas()->trigger();

        QCOMPARE(mensagens.Mensagens().size(), 1);
        const TMensagem& resumo = mensagens.Mensagens().first();
        QCOMPARE(resumo.Texto, QStringLiteral("Respostas importadas: 2 de 3 arquivo(s), 3 preço(s) guardado(s).\r"
                                              "Não puderam ser lidos: 1 arquivo(s)."));
        QVERIFY(resumo.Detalhes.contains(QStringLiteral("COT-ruim.vqz")));
        QVERIFY(!TFormProgress::FormProgress());
        QVERIFY(exibidor.Linhas.contains(QStringLiteral("Importando COT-12-2019.vqz (2 de 3)")));
        QCOMPARE(t.H().Historico().PrecoMaisRecente(Item(55, 3001))->Marca, QStringLiteral("Crystal"));
        QCOMPARE(t.H().Historico().PrecoMaisRecente(Item(1234, 4410))->Preco, 2.5);

        // Again: nothing new.
        mensagens.Responder(mrOk);
        t.H().mnImportarRespostas()->trigger();
        QCOMPARE(mensagens.Mensagens().last().Texto,
                 QStringLiteral("Respostas importadas: 0 de 3 arquivo(s), 0 preço(s) guardado(s).\r"
                                "Já estavam no histórico: 2 arquivo(s).\rNão puderam ser lidos: 1 arquivo(s)."));

        // A cancelled folder dialog does nothing.
        t.H().EscolherPasta = [] { return QString(); };
        t.H().mnImportarRespostas()->trigger();
        QCOMPARE(mensagens.Mensagens().size(), 2);
    }

    void escPara()
    {
        TJanela t;
        QTemporaryDir pasta;
        DuasRespostas(pasta.path());
        TExibidorComEsc exibidor;
        exibidor.EscNaChamada = 1;  // while the second file is announced
        t.H().Exibidor = &exibidor;
        t.H().EscolherPasta = [&] { return pasta.path(); };
        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrSim);  // stop? yes
        mensagens.Responder(mrOk);
        t.H().mnImportarRespostas()->trigger();

        QCOMPARE(mensagens.Mensagens().size(), 2);
        QCOMPARE(mensagens.Mensagens().first().Tipo, tmPergunta);
        QCOMPARE(mensagens.Mensagens().last().Texto,
                 QStringLiteral("Respostas importadas: 1 de 2 arquivo(s), 2 preço(s) guardado(s).\r"
                                "A importação foi interrompida; os arquivos restantes podem ser importados depois."));
        QVERIFY(!TFormProgress::FormProgress());
        QVERIFY(t.H().Historico().PrecoMaisRecente(Item(1234, 4410)));
        QVERIFY(!t.H().Historico().PrecoMaisRecente(Item(55, 3001)));
    }
};

TARVENA_TEST_MAIN_JANELA(TstHistoricoJanela)
#include "tst_historico_janela.moc"
