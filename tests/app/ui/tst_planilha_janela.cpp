// The spreadsheet commands of the main window: where they sit in the menu and
// when they are enabled, the export, and the import's preview answered with
// the mouse (import, the pregão's decision, cancel), and a refused file.

#include "app/CotacoesTeste.h"
#include "app/ui/uPrincipal.h"
#include "app/ui/PreviaTeste.h"
#include "app/ui/ufmPreviaPlanilha.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"
#include "support/XmlEstrito.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace cotacao_teste;
using C = TEstadoJanela::TComando;

namespace {

// Builds the main window with both start-up hooks doing nothing, so no supplier file is read and
// no update check runs. It then shows the window and waits for it to become active. A window that
// never becomes active only raises a warning, so the test goes on and fails at its own checks
// instead.
std::unique_ptr<TfmCotacao> NovaJanela()
{
    TfmCotacao::TInicio inicio;
    inicio.CarregarFornecedor = [](TMemoryTable&) {};
    inicio.VerificarAtualizacao = [](TfmCotacao&) {};
    auto janela = std::make_unique<TfmCotacao>(inicio);
    janela->show();
    janela->activateWindow();
    if (!QTest::qWaitForWindowActive(janela.get()))
        qWarning("a janela não ficou ativa");
    return janela;
}

// Writes the packed quotation XML of the given modality as recebida.vqz in the folder and opens it
// through AbrirCotacao, so no file dialog is involved. It returns the path so a caller can quote
// it in expected messages.
QString Abrir(TfmCotacao& janela, const QString& pasta, const QString& modalidade = QStringLiteral("Pr"))
{
    const QString caminho = pasta + QStringLiteral("/recebida.vqz");
    GravarBytes(caminho, Empacotar(XmlPrincipal(modalidade)));
    janela.AbrirCotacao(caminho);
    return caminho;
}

} // namespace

// FPadrao keeps the spreadsheet dialog hooks as they were before any test ran. The tests replace
// these hooks with lambdas that capture their own locals by reference, so the hooks must be put
// back after each test.
class TstPlanilhaJanela : public QObject {
    Q_OBJECT
    TDialogosPlanilha FPadrao;

private Q_SLOTS:
    void initTestCase() { FPadrao = DialogosPlanilha(); }
    // Restores the hooks after every test, so a lambda that captured a finished test's locals is
    // never called again.
    void cleanup() { DialogosPlanilha() = FPadrao; }

    void menu()
    {
        QTemporaryDir pasta;
        auto janela = NovaJanela();
        const QList<QAction*> acoes = janela->mnArquivo()->actions();
        // indexOf gives -1 when the PDF command is missing from the menu. The QVERIFY stops there,
        // before pdf + 1 and pdf + 2 are used.
        const qsizetype pdf = acoes.indexOf(janela->mnSalvarPdf());
        QVERIFY(pdf >= 0);
        // value() returns a null pointer past the end of the list, so a menu that ends early fails
        // the compare instead of crashing.
        QCOMPARE(acoes.value(pdf + 1), janela->mnExportarPlanilha());
        QCOMPARE(acoes.value(pdf + 2), janela->mnImportarPlanilha());
        QCOMPARE(janela->mnExportarPlanilha()->text(), QStringLiteral("Exportar itens para planilha..."));
        QCOMPARE(janela->mnImportarPlanilha()->text(), QStringLiteral("Importar preços de planilha..."));
        QVERIFY(!janela->mnExportarPlanilha()->isEnabled());
        QVERIFY(!janela->mnImportarPlanilha()->isEnabled());

        Abrir(*janela, pasta.path());
        QVERIFY(janela->mnExportarPlanilha()->isEnabled());
        QVERIFY(janela->mnImportarPlanilha()->isEnabled());

        // A failed open leaves no quotation to export or import into.
        TApresentadorRoteirizado apresentador;
        // The open below fails and shows one message, which this scripted answer closes.
        apresentador.Responder(mrOk);
        janela->AbrirCotacao(pasta.filePath(QStringLiteral("nenhum.vqz")));
        QVERIFY(!janela->mnExportarPlanilha()->isEnabled());
        QVERIFY(!janela->mnImportarPlanilha()->isEnabled());
    }

    void exportarEImportar()
    {
        QTemporaryDir pasta;
        auto janela = NovaJanela();
        Abrir(*janela, pasta.path());
        QString sugestao;
        const QString planilha = pasta.filePath(QStringLiteral("itens.csv"));
        // The export hook records the name the window proposes and answers with itens.csv. The
        // proposed name is derived from the received file's name, with the .xlsx extension.
        DialogosPlanilha().EscolherExportacao = [&](const QString& s, QWidget*) {
            sugestao = s;
            return planilha;
        };
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        janela->mnExportarPlanilha()->trigger();
        QCOMPARE(QFileInfo(sugestao).fileName(), QStringLiteral("recebida.xlsx"));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QVERIFY(apresentador.Mensagens()[0].Texto.startsWith(QStringLiteral("Itens exportados para ")));

        // The supplier fills item 3 in and raises item 1 above its maximum.
        QByteArray csv = LerBytes(planilha);
        // These replacements only take effect if the export wrote exactly these rows, since
        // replace leaves the data untouched when nothing matches. Item 3 gets a price of 8,5 and a
        // brand. Item 1's price of 16 is above its maximum of 15, the value after its quantity of
        // 10.
        csv.replace("3;Normal;77;Clipe;Unidade;4;10;;", "3;Normal;77;Clipe;Unidade;4;10;8,5;Acme");
        csv.replace("1;Normal;4410;Caneta;Unidade;10;15;;", "1;Normal;4410;Caneta;Unidade;10;15;16;");
        GravarBytes(planilha, csv);
        DialogosPlanilha().EscolherImportacao = [&](const QString&, QWidget*) { return planilha; };

        // Cancelled: nothing changes, nothing is written.
        TPreviaVista resposta;
        // The first flag answers the preview with import or cancel, and the second flag decides
        // whether prices above the maximum are taken. The three calls below use the pairs (false,
        // false), (true, false) and (true, true).
        ResponderPrevia(resposta, false, false);
        janela->mnImportarPlanilha()->trigger();
        QVERIFY(resposta.Mostrada);
        QVERIFY(resposta.TemEscolha);
        QCOMPARE(PrecoNoEditor(*janela, 3), 0.0);
        // After a cancel the folder still holds only the spreadsheet and the received file, so no
        // answer file was written.
        QCOMPARE(Arquivos(pasta.path()), (QStringList{QStringLiteral("itens.csv"), QStringLiteral("recebida.vqz")}));
        QCOMPARE(apresentador.Mensagens().size(), 1);

        // Imported without the prices above the maximum: item 1 stays.
        ResponderPrevia(resposta, true, false);
        apresentador.Responder(mrOk);
        janela->mnImportarPlanilha()->trigger();
        // The count goes from 1 to 2 because only the import's summary was added.
        QCOMPARE(apresentador.Mensagens().size(), 2);
        QCOMPARE(apresentador.Mensagens()[1].Texto,
                 QStringLiteral("Itens alterados: 1.\rItens acima do preço máximo que ficaram como estavam: 1."
                                "\rA proposta foi salva."));
        QCOMPARE(PrecoNoEditor(*janela, 3), 8.5);
        QCOMPARE(PrecoNoEditor(*janela, 1), 0.0);
        const TzelDBGrid* grade = janela->dbgItens();
        // Grid row 2 is item 3, because rows count from zero. The cotado column shows five
        // decimals.
        QVERIFY(grade->model()->index(2, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))).data().toString()
                == QStringLiteral("8,50000"));
        // The import saves the answer file next to the received one, so the test can check its XML
        // strictly right away.
        const QString respostaVqz = pasta.filePath(QStringLiteral("COT-12-2019.vqz"));
        QVERIFY(XmlEstritoAceita(respostaVqz));

        // Again, this time taking the price above the maximum.
        ResponderPrevia(resposta, true, true);
        apresentador.Responder(mrOk);
        janela->mnImportarPlanilha()->trigger();
        QCOMPARE(PrecoNoEditor(*janela, 1), 16.0);
        QCOMPARE(apresentador.Mensagens()[2].Texto, QStringLiteral("Itens alterados: 1.\rA proposta foi salva."));
        TDadosCotacao lida;
        LerResposta(respostaVqz, lida);
        QCOMPARE((*lida.Itens)[0].ValorCotado, 16.0);
        QCOMPARE(lida.ValorTotalCotado, 212.33);  // 10 × 16 + 2.5 × 7.333 + 4 × 8.5
        QVERIFY(XmlEstritoAceita(respostaVqz));

        // A third time: nothing to change, "Importar" is not offered.
        DialogosPlanilha().MostrarPrevia = [&resposta](TfmPreviaPlanilha& previa) {
            resposta.Mostrada = !previa.btImportar()->isEnabled()
                                && previa.findChild<QLabel*>(QStringLiteral("lbSemAlteracoes"));
            return false;
        };
        janela->mnImportarPlanilha()->trigger();
        QVERIFY(resposta.Mostrada);
        QCOMPARE(apresentador.Mensagens().size(), 3);
    }

    void arquivoRecusado()
    {
        QTemporaryDir pasta;
        auto janela = NovaJanela();
        const QString recebida = Abrir(*janela, pasta.path());
        const QString texto = pasta.filePath(QStringLiteral("nada.xlsx"));
        // The file has a spreadsheet extension but plain text inside, so the refusal depends on
        // the content, not the name.
        GravarBytes(texto, "não sou planilha");
        DialogosPlanilha().EscolherImportacao = [&](const QString&, QWidget*) { return texto; };
        bool mostrada = false;
        // The assignment inside return sets the flag and returns true, so reaching the preview at
        // all would show in mostrada.
        DialogosPlanilha().MostrarPrevia = [&mostrada](TfmPreviaPlanilha&) { return mostrada = true; };
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        janela->mnImportarPlanilha()->trigger();
        QVERIFY(!mostrada);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens()[0],
                      QStringLiteral("O arquivo %1 não é uma planilha: escolha um arquivo .xlsx ou .csv.")
                          .arg(QDir::toNativeSeparators(texto)));
        // The refused file leaves the folder as it was: there is no answer file and no other
        // output.
        QCOMPARE(Arquivos(pasta.path()), (QStringList{QStringLiteral("nada.xlsx"), QStringLiteral("recebida.vqz")}));
    }
};

TARVENA_TEST_MAIN_JANELA(TstPlanilhaJanela)
#include "tst_planilha_janela.moc"
