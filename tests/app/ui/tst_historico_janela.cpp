// The price history on the main window: a price typed with real keys is
// recorded by the automatic save; "Importar respostas anteriores..." adds a
// folder of answers with the progress window, tells what it did, and stops
// on ESC; "Preencher com preços anteriores..." shows the history's prices and
// their sources in the import's preview, answered with the mouse.

#include "app/HistoricoTeste.h"
#include "app/ui/HistoricoJanela.h"
#include "app/ui/PrecosAnterioresJanela.h"
#include "app/ui/uPrincipal.h"
#include "app/ui/PreviaTeste.h"
#include "app/ui/ufmPreviaPlanilha.h"
#include "common/ui/ProgressBar.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>

using namespace historico_teste;

namespace {

// Wraps one main window per test; the window is destroyed with this object, so each test starts
// from a fresh window.
struct TJanela {
    std::unique_ptr<TfmCotacao> J;
    TJanela()
    {
        // Both start-up hooks do nothing, so building the window touches no supplier table and
        // runs no update check.
        TfmCotacao::TInicio inicio;
        inicio.CarregarFornecedor = [](TMemoryTable&) {};
        inicio.VerificarAtualizacao = [](TfmCotacao&) {};
        J = std::make_unique<TfmCotacao>(inicio);
        J->show();
        J->activateWindow();
        // Waits until the window is active so that the real key clicks sent later reach its
        // widgets.
        QVERIFY(QTest::qWaitForWindowActive(J.get()));
    }
    // Dereferences the window's history part without a check, so it relies on the window always
    // having one.
    THistoricoJanela& H() const { return *J->Historico(); }
};

// Each key click goes to whatever widget has focus at that moment, since the grid opens its own
// cell editor after a click.
QWidget* Foco()
{
    return QApplication::focusWidget();
}

// Returns the tool tip the grid shows over the price cell of the given row, without waiting for
// the mouse-hover delay.
QString DicaDoPreco(TzelDBGrid* grade, int linha)
{
    const QModelIndex celula = grade->model()->index(linha, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")));
    // Scrolls first so that visualRect gives an on-screen rectangle; a cell outside the viewport
    // would give an unusable point.
    grade->scrollTo(celula);
    const QPoint ponto = grade->visualRect(celula).center();
    QTest::mouseMove(grade->viewport(), ponto);
    // Sends the ToolTip help event straight to the viewport, which makes the grid show its tip at
    // once for the cell under that point.
    QHelpEvent dica(QEvent::ToolTip, ponto, grade->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(grade->viewport(), &dica);
    const QString texto = QToolTip::text();
    // Hides the tip so that the next call reads a tip built for its own row and not one left over.
    QToolTip::hideText();
    return texto;
}

// The program's progress window, with ESC pressed on it at the given call.
class TExibidorComEsc : public TExibidorProgressoJanela {
public:
    // The zero-based ProcessarMensagens call at which ESC is pressed; the default -1 never
    // matches, so no ESC is pressed.
    int EscNaChamada = -1;
    int Chamadas = 0;
    // First progress line of every announcement, in order, so a test can check texts such as
    // "Importando COT-12-2019.vqz (2 de 3)".
    QStringList Linhas;
    void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                          bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                          const QString& artigo) override
    {
        Linhas << linha1;
        // Passes the call on, so the real progress window is shown and later found by
        // TFormProgress::FormProgress().
        TExibidorProgressoJanela::MostrarProgresso(linha1, linha2, umaBarra, permiteEsc, cancelado, mostrarDicas,
                                                   acao, nome, artigo);
    }
    void ProcessarMensagens() override
    {
        // The count rises on every call and the old value is compared, so EscNaChamada = 1 presses
        // ESC on the second call; ESC is only sent while a progress window exists.
        if (Chamadas++ == EscNaChamada && TFormProgress::FormProgress())
            QTest::keyClick(TFormProgress::FormProgress(), Qt::Key_Escape);
        // Runs the real message processing after the key, so the window sees the ESC within this
        // same call.
        TExibidorProgressoJanela::ProcessarMensagens();
    }
};

// Writes two answers into separate subfolders, a and b, so an import of the parent folder has to
// go down into subfolders to find both.
void DuasRespostas(const QString& pasta)
{
    // A price for item 1 of the main quotation, with its brand.
    GravarResposta(pasta + QStringLiteral("/a/COT-12-2019.vqz"), XmlPrincipal(), {{1, 2.5, QStringLiteral("Bic")}});
    // The second answer belongs to a different quotation, for a different item; importarPeloMenu
    // later expects its brand, Crystal, under Item(55, 3001).
    GravarResposta(pasta + QStringLiteral("/b/COT-PESQ-345.vqz"),
                   XmlPesquisa(345, QStringLiteral("Pi"),
                               XmlItensPesquisa({{1, 3001, QStringLiteral("Água mineral"), 100, 0, 0, 0}})),
                   {{1, 1.99, QStringLiteral("Crystal")}});
}

// Builds the key used to look a price up in the history: an entity code plus a material code.
TItemProcurado Item(int entidade, int material)
{
    TItemProcurado p;
    p.EntidadeCodigo = entidade;
    p.CodigoMaterial = material;
    return p;
}

QDateTime Em5DeMarco()
{
    // A fixed UTC instant; tests turn it into local time before formatting, since the shown date
    // follows the local day.
    return QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
}

// An earlier tender of the same body: the pen above the new tender's maximum
// of 15, the clip within it.
void TenderAnterior(THistoricoPrecos& historico)
{
    TDadosCotacao anterior;
    // Answers the pen at 16, above the new tender's maximum of 15, and the clip at 0.2, within it.
    Responder(anterior,
              XmlLicitacao(QStringLiteral("3/2023"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensPrincipais())),
              {{1, 16, QStringLiteral("Pilot")}, {3, 0.2, QStringLiteral("ACC")}});
    // Records the answer under a made-up path; RegistrarResposta returns a count, and 3 is the
    // expected value for this answer.
    QCOMPARE(historico.RegistrarResposta(anterior, QStringLiteral("/r/COT-3-2023.vqz"), Em5DeMarco()), 3);
}

} // namespace

// Each test opens its own window against the default history file, which init deletes first, so a
// test sees only the prices that it records itself.
class TstHistoricoJanela : public QObject {
    Q_OBJECT
    TDialogosPlanilha FPadrao;

private Q_SLOTS:
    // Keeps the spreadsheet dialogs as they were at start, since tests replace them to answer the
    // preview.
    void initTestCase() { FPadrao = DialogosPlanilha(); }
    void init()
    {
        // An empty history for each test: a price recorded by one test must not show up in
        // another.
        QFile::remove(CaminhoHistoricoPadrao());
    }
    // Puts the saved dialogs back after every test, so answers scripted by one test do not reach
    // the next.
    void cleanup() { DialogosPlanilha() = FPadrao; }

    void precoDigitadoVaiParaOHistorico()
    {
        TJanela t;
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(XmlPrincipal()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        TzelDBGrid* grade = t.J->dbgItens();
        // Clicks the price cell of row 0, which opens its editor and gives it the focus.
        const QModelIndex celula = grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")));
        grade->scrollTo(celula);
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(celula).center());
        // The comma is the decimal separator the grid expects; each character goes through
        // toLatin1 as a single key.
        for (QChar c : QStringLiteral("3,25"))
            QTest::keyClick(Foco(), c.toLatin1());
        // Down leaves the row, which stores the price and starts the background save.
        QTest::keyClick(Foco(), Qt::Key_Down);
        // QTRY_VERIFY polls, because the save finishes after the key click returns.
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());  // written in the background, then recorded

        // The answer file is written next to the received file and is named after the tender.
        QVERIFY(QFileInfo::exists(pasta.filePath(QStringLiteral("COT-12-2019.vqz"))));
        const auto caneta = t.H().Historico().PrecoMaisRecente(Item(1234, 4410));
        // On failure, prints the history's own error text.
        QVERIFY2(caneta, qPrintable(t.H().Historico().Falha()));
        QCOMPARE(caneta->Preco, 3.25);
        QCOMPARE(caneta->Arquivo, pasta.filePath(QStringLiteral("COT-12-2019.vqz")));
        // With no other setting, the window uses the default history path that init cleared.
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
        // The 2 is the count RegistrarResposta returns for this one-price answer.
        QCOMPARE(t.H().Historico().RegistrarResposta(anterior, QStringLiteral("/r/COT-3-2023.vqz"), quando), 2);
        // The date is formatted from local time, which is how the tip and the box show it; the UTC
        // date could be a different day in some time zones.
        const QString dia = quando.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        const QString caneta = dia + QStringLiteral("  Prefeitura de São João  Licitação 3/2023  R$ 2,40000  Bic");
        const QString nenhum = QStringLiteral("Nenhum preço anterior para este item.");

        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(XmlPrincipal()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        TzelDBGrid* grade = t.J->dbgItens();

        // Row 0 has the price recorded above, and row 2 has none; both tips begin with the same
        // heading.
        QCOMPARE(DicaDoPreco(grade, 0), QStringLiteral("Preços anteriores:\n") + caneta);
        QCOMPARE(DicaDoPreco(grade, 2), QStringLiteral("Preços anteriores:\n") + nenhum);

        // F4 in the grid shows the box, which follows the cursor; F4 again hides it.
        TPrecosAnterioresJanela& precos = *t.H().PrecosAnteriores();
        QVERIFY(!precos.gbPrecosAnteriores()->isVisible());
        // Clicks the Item column rather than the price, so no cell editor takes the F4 key.
        const QModelIndex celula = grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("Item")));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(celula).center());
        QTest::keyClick(Foco(), Qt::Key_F4);
        QVERIFY(precos.gbPrecosAnteriores()->isVisible());
        QCOMPARE(precos.gbPrecosAnteriores()->title(), QStringLiteral("Preços anteriores"));
        QCOMPARE(precos.lbPrecosAnteriores()->text(), caneta);
        // Two Downs move the cursor to row 2, the one with no price.
        QTest::keyClick(Foco(), Qt::Key_Down);
        QTest::keyClick(Foco(), Qt::Key_Down);
        // QTRY_COMPARE, because the box follows the cursor only after the grid has moved.
        QTRY_COMPARE(precos.lbPrecosAnteriores()->text(), nenhum);
        QTest::keyClick(Foco(), Qt::Key_F4);
        QVERIFY(!precos.gbPrecosAnteriores()->isVisible());
    }

    void discoCheioNaCaixa()
    {
        // The history's disk fills up: the price typed is saved all the same,
        // and F4 tells that the save did not reach the history, and why.
        TJanela t;
        // Opens the history first so its file exists before the disk is filled.
        QVERIFY(t.H().Historico().Abrir());
        EncherDisco(CaminhoHistoricoPadrao());
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(PrincipalComMaisItens()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        TzelDBGrid* grade = t.J->dbgItens();
        const QModelIndex celula = grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")));
        grade->scrollTo(celula);
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(celula).center());
        for (QChar c : QStringLiteral("3,25"))
            QTest::keyClick(Foco(), c.toLatin1());
        QTest::keyClick(Foco(), Qt::Key_Down);
        // The answer file is written even though the history cannot be.
        QTRY_VERIFY(!t.J->Editor().GravacaoPendente());

        TDadosCotacao resposta;
        LerResposta(pasta.filePath(QStringLiteral("COT-12-2019.vqz")), resposta);
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 3.25);
        // The history keeps the reason the last write failed, and F4 shows it above the item's own
        // text.
        QVERIFY(t.H().Historico().FalhaGravacao().contains(QStringLiteral("disco do histórico de preços está cheio")));
        QTest::keyClick(Foco(), Qt::Key_F4);
        TPrecosAnterioresJanela& precos = *t.H().PrecosAnteriores();
        QVERIFY(precos.gbPrecosAnteriores()->isVisible());
        QCOMPARE(precos.lbPrecosAnteriores()->text(),
                 QStringLiteral("A última gravação não entrou no histórico: O disco do histórico de preços está "
                                "cheio; a gravação do histórico não foi feita.\nNenhum preço anterior para este "
                                "item."));
    }

    void importarPeloMenu()
    {
        TJanela t;
        QTemporaryDir pasta;
        DuasRespostas(pasta.path());
        // A third file that is not a valid vqz, so the summary counts one file that could not be
        // read.
        GravarBytes(pasta.filePath(QStringLiteral("COT-ruim.vqz")), "não é um vqz");

        // In "&Arquivo", before the update check.
        const QList<QAction*> acoes = t.J->mnArquivo()->actions();
        const qsizetype posicao = acoes.indexOf(t.H().mnImportarRespostas());
        // Must be above 0, and the two actions that follow must exist, for the next checks to
        // hold.
        QVERIFY(posicao > 0);
        QCOMPARE(acoes.at(posicao + 1), t.H().PrecosAnteriores()->mnPrecosAnteriores());
        QCOMPARE(acoes.at(posicao + 2)->objectName(), QStringLiteral("mnVerificarAtualizacao"));
        QCOMPARE(t.H().mnImportarRespostas()->text(), QStringLiteral("Importar respostas anteriores..."));
        QVERIFY(t.H().mnImportarRespostas()->isEnabled());

        TExibidorComEsc exibidor;
        t.H().Exibidor = &exibidor;
        // Replaces the folder dialog with a lambda that returns the temporary folder.
        t.H().EscolherPasta = [&] { return pasta.path(); };
        TApresentadorRoteirizado mensagens;
        // The scripted presenter answers the next message with OK and records it.
        mensagens.Responder(mrOk);
        t.H().mnImportarRespostas()->trigger();

        QCOMPARE(mensagens.Mensagens().size(), 1);
        const TMensagem& resumo = mensagens.Mensagens().first();
        // Two of the three files were read; together they held 3 prices.
        QCOMPARE(resumo.Texto, QStringLiteral("Respostas importadas: 2 de 3 arquivo(s), 3 preço(s) guardado(s).\r"
                                              "Não puderam ser lidos: 1 arquivo(s)."));
        QVERIFY(resumo.Detalhes.contains(QStringLiteral("COT-ruim.vqz")));
        // The progress window is closed once the import ends.
        QVERIFY(!TFormProgress::FormProgress());
        QVERIFY(exibidor.Linhas.contains(QStringLiteral("Importando COT-12-2019.vqz (2 de 3)")));
        // Each answer's prices are found under their own item, so both subfolders were read.
        QCOMPARE(t.H().Historico().PrecoMaisRecente(Item(55, 3001))->Marca, QStringLiteral("Crystal"));
        QCOMPARE(t.H().Historico().PrecoMaisRecente(Item(1234, 4410))->Preco, 2.5);

        // Again: nothing new.
        mensagens.Responder(mrOk);
        t.H().mnImportarRespostas()->trigger();
        // The same folder again: both good files are recognised as already recorded, and the bad
        // file is counted again.
        QCOMPARE(mensagens.Mensagens().last().Texto,
                 QStringLiteral("Respostas importadas: 0 de 3 arquivo(s), 0 preço(s) guardado(s).\r"
                                "Já estavam no histórico: 2 arquivo(s).\rNão puderam ser lidos: 1 arquivo(s)."));

        // A cancelled folder dialog does nothing.
        t.H().EscolherPasta = [] { return QString(); };
        // An empty folder name stops the import before any message, so the count stays at 2.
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
        // Scripted answers are used in order: Yes to the stop question, then OK to the summary.
        mensagens.Responder(mrSim);  // stop? yes
        mensagens.Responder(mrOk);
        t.H().mnImportarRespostas()->trigger();

        // Exactly two messages: the question and the summary.
        QCOMPARE(mensagens.Mensagens().size(), 2);
        QCOMPARE(mensagens.Mensagens().first().Tipo, tmPergunta);
        QCOMPARE(mensagens.Mensagens().last().Texto,
                 QStringLiteral("Respostas importadas: 1 de 2 arquivo(s), 2 preço(s) guardado(s).\r"
                                "A importação foi interrompida; os arquivos restantes podem ser importados depois."));
        QVERIFY(!TFormProgress::FormProgress());
        // The first file was fully recorded before the stop, and the second was not.
        QVERIFY(t.H().Historico().PrecoMaisRecente(Item(1234, 4410)));
        QVERIFY(!t.H().Historico().PrecoMaisRecente(Item(55, 3001)));
    }

    void preencherPeloMenu()
    {
        TJanela t;
        // In "&Arquivo" after the spreadsheet import, enabled with a quotation open.
        QAction* preencher = t.J->mnPreencherPrecos();
        const QList<QAction*> acoes = t.J->mnArquivo()->actions();
        QCOMPARE(acoes.value(acoes.indexOf(t.J->mnImportarPlanilha()) + 1), preencher);
        QCOMPARE(preencher->text(), QStringLiteral("Preencher com preços anteriores..."));
        // Disabled while no quotation is open.
        QVERIFY(!preencher->isEnabled());

        TenderAnterior(t.H().Historico());
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(XmlPrincipal()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        QVERIFY(preencher->isEnabled());

        // Cancelled: the sources were shown, nothing changes, nothing is written.
        const QString dia = Em5DeMarco().toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        TPreviaVista vista;
        // First flag false: the preview is cancelled.
        ResponderPrevia(vista, false, false);
        TApresentadorRoteirizado mensagens;
        preencher->trigger();
        // The preview was shown even though it was cancelled.
        QVERIFY(vista.Mostrada);
        QCOMPARE(vista.Titulo, QStringLiteral("Preencher com preços anteriores"));
        QCOMPARE(vista.Aceitar, QStringLiteral("&Preencher"));
        QCOMPARE(vista.Origens,
                 QStringLiteral("Item 1 — Caneta: R$ 16,00, marca Pilot (%1, Prefeitura de São João, Licitação 3/2023)\n"
                                "Item 3 — Clipe: R$ 0,20, marca ACC (%1, Prefeitura de São João, Licitação 3/2023)")
                     .arg(dia));
        // The preview offers a choice only when an item's price lies above its maximum.
        QVERIFY(vista.TemEscolha);  // a pregão: one decision for the pen above its maximum
        QVERIFY(mensagens.Mensagens().isEmpty());
        // Nothing changed in the editor.
        QCOMPARE(PrecoNoEditor(*t.J, 3), 0.0);
        // No answer file was written, only the received file is in the folder.
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("RECEBIDO.vqz")});

        // Accepted without the price above the maximum: the clip only.
        ResponderPrevia(vista, true, false);
        mensagens.Responder(mrOk);
        preencher->trigger();
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens()[0],
                      QStringLiteral("Itens alterados: 1.\rItens acima do preço máximo que ficaram como estavam: 1."
                                     "\rA proposta foi salva."));
        QCOMPARE(PrecoNoEditor(*t.J, 3), 0.2);
        // The pen stays at 0.0, since its price of 16 lies above the maximum and was refused.
        QCOMPARE(PrecoNoEditor(*t.J, 1), 0.0);
        const QString resposta = pasta.filePath(QStringLiteral("COT-12-2019.vqz"));
        TDadosCotacao lida;
        LerResposta(resposta, lida);
        QCOMPARE((*lida.Itens)[2].ValorCotado, 0.2);
        QCOMPARE((*lida.Itens)[2].Marca, QStringLiteral("ACC"));
        QCOMPARE((*lida.Itens)[0].ValorCotado, 0.0);

        // Again, taking the pen's price above the maximum.
        ResponderPrevia(vista, true, true);
        mensagens.Responder(mrOk);
        preencher->trigger();
        // One line in the sources means only the pen was offered, so the clip, which has a price
        // now, was left out.
        QCOMPARE(vista.Origens.count(u'\n'), 0);  // the clip has its price now
        ConferirAviso(mensagens.Mensagens()[1], QStringLiteral("Itens alterados: 1.\rA proposta foi salva."));
        QCOMPARE(PrecoNoEditor(*t.J, 1), 16.0);
        TDadosCotacao relida;
        LerResposta(resposta, relida);
        QCOMPARE((*relida.Itens)[0].ValorCotado, 16.0);
        QCOMPARE((*relida.Itens)[0].Marca, QStringLiteral("Pilot"));
        // Totals are read back from the saved file, not from the screen.
        QCOMPARE(relida.ValorTotalCotado, 179.13);  // 10 × 16 + 2.5 × 7.333 + 4 × 0.2

        // Only the staples are left, which the history has nothing for: no preview.
        vista = TPreviaVista();
        mensagens.Responder(mrOk);
        preencher->trigger();
        QVERIFY(!vista.Mostrada);
        ConferirAviso(mensagens.Mensagens()[2],
                      QStringLiteral("Nenhum preço anterior encontrado para os itens sem preço."));
        // Row 4, the staples, stays without a price.
        QCOMPARE(PrecoNoEditor(*t.J, 4), 0.0);
    }

    void preencherSemHistorico()
    {
        // A damaged history: set aside, and the fill says so and changes nothing.
        GravarBytes(CaminhoHistoricoPadrao(), QByteArray("não é um banco de dados ").repeated(100));
        TJanela t;
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDO.vqz")), Empacotar(XmlPrincipal()));
        t.J->AbrirCotacao(pasta.filePath(QStringLiteral("RECEBIDO.vqz")));
        TPreviaVista vista;
        ResponderPrevia(vista, true, true);
        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        t.J->mnPreencherPrecos()->trigger();
        // The history was unusable, so no preview was offered.
        QVERIFY(!vista.Mostrada);
        QCOMPARE(mensagens.Mensagens().size(), 1);
        // The damaged file is kept under a new name, which the message quotes.
        const QString separado = QFileInfo(t.H().Historico().ArquivoDanificado()).fileName();
        QVERIFY(!separado.isEmpty());
        ConferirAviso(mensagens.Mensagens()[0],
                      QStringLiteral("Histórico de preços indisponível: O histórico de preços estava danificado: "
                                     "foi guardado como %1 e um novo foi iniciado.\rNenhum item foi alterado.")
                          .arg(separado));
        QCOMPARE(PrecoNoEditor(*t.J, 1), 0.0);
        // Nothing was written beside the received file.
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("RECEBIDO.vqz")});
        // Deletes the set-aside copy so it does not stay beside the default history path.
        QFile::remove(t.H().Historico().ArquivoDanificado());
    }
};

TARVENA_TEST_MAIN_JANELA(TstHistoricoJanela)
#include "tst_historico_janela.moc"
