// The print command, the printer check, the preview and the proposal saved
// as a PDF, with the real fonts, on the offscreen platform. The print set-up,
// the preview, the save dialog and the printer list are replaced by the
// test through DialogosImpressao().

#include "../PropostasTeste.h"
#include "common/Excecoes.h"
#include "printing/ImpressaoProposta.h"
#include "printing/ui/ImprimirCotacao.h"
#include "printing/ui/PinturaRelatorio.h"
#include "printing/ui/ufmVisualizacaoProposta.h"
#include "support/TesteJanela.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace impressao_teste;

namespace {

using TConstrutor = void (*)(TEditorCotacao&, const QString&);

// The exact wording that ImprimirCotacao must show when the printer list is empty. semImpressora
// compares the message text with it character for character.
const QString MensagemSemImpressora = QStringLiteral(
    "Não será possível gerar este relatório, pois não existem impressoras instaladas. Instale a impressora e "
    "tente novamente.");
// The printing-problem text that paginaInexistente expects. The "\r" separators are part of the
// string, so a message that breaks its lines any other way does not match.
const QString MensagemProblema = QStringLiteral(
    "Problemas com a impressão:\r\rExistem problemas com a impressora escolhida\rou a(s) página(s) escolhida(s) "
    "não existe(m).");

// Has the TConstrutor signature, so it can sit in the pdfDasPropostas data table beside the other
// proposal builders, which take no item count. With 60 items the tests expect 4 pages, both in the
// PDF and in the preview.
void Muitos(TEditorCotacao& editor, const QString& pasta)
{
    PropostaMuitosItens(editor, pasta, 60);
}

// Counts pages by scanning the raw bytes instead of parsing the document. A file that does not
// begin with the PDF header gives -1, so a missing file or one holding other bytes (such as
// "antigo" in arquivoPdf) never equals a real page count.
int PaginasDoPdf(const QString& caminho)
{
    const QByteArray bytes = LerBytes(caminho);
    if (!bytes.startsWith("%PDF-"))
        return -1;
    // The negative lookahead skips "/Type /Pages", the node of the page tree, so only single pages
    // are counted: one /Pages plus one /Page gives 1. fromLatin1 maps each byte to one character,
    // so binary streams cannot break the decoding. The regex is static, so it is built once.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(bytes).count(pagina));
}

// Margins are read in millimetres, so the tests can compare them with literal values such as
// QMarginsF(5, 10, 5, 10) at any printer resolution.
QMarginsF Margens(const QPrinter& impressora)
{
    return impressora.pageLayout().margins(QPageLayout::Millimeter);
}

// Fails the running test when called.
template <class R, class... A>
std::function<R(A...)> Proibido(const char* oque)
{
    // The lambda captures only the pointer oque, so the text must outlive it; the string literals
    // passed here do. qFail records the failure at this file and line, not at the caller's. The
    // default R (false, an empty list or an empty string) is then returned so the code under test
    // still gets a value of the right type.
    return [oque](A...) -> R {
        QTest::qFail(oque, __FILE__, __LINE__);
        return R();
    };
}

// Items at the widest values a proposal prints: the largest item number, a
// unit price and an item total of R$ 999.999.999.999,99, a quantity of 16
// characters and a unit price of 24.
QList<TItemTeste> ItensLargos()
{
    return {{32767, 1, QStringLiteral("Item de valor máximo"), 1, 999999999999.99, 0, 1},
            {32766, 2, QStringLiteral("Item de quantidade máxima"), 9999999999.99999, 0.01, 0, 2},
            {32765, 3, QStringLiteral("Item de preço unitário máximo"), 0.01, 99999999999999, 0, 1}};
}

// Each numeric value of the items that must print whole, by element.
QList<QPair<QString, QString>> NumerosDosItens(const QString& prefixo)
{
    // Element names are built from a prefix because the lot layouts use "dbtxtGrupo" elements
    // where the item layouts use "dbtxt" ones, so the same expected values serve both. The values
    // are in Brazilian format, with dots for thousands and a comma for decimals.
    QList<QPair<QString, QString>> numeros;
    for (const char* item : {"32767", "32766", "32765"})
        numeros.append({prefixo + QStringLiteral("Item"), QString::fromLatin1(item)});
    numeros.append({prefixo + QStringLiteral("QtdLicitada"), QStringLiteral("9999999999,99999")});
    // The two unit prices print with five decimals. "99.999.999.999.999,00000" is the 24-character
    // price named in ItensLargos's comment.
    numeros.append({prefixo + QStringLiteral("VlCotado"), QStringLiteral("999.999.999.999,99000")});
    numeros.append({prefixo + QStringLiteral("VlCotado"), QStringLiteral("99.999.999.999.999,00000")});
    numeros.append({prefixo + QStringLiteral("calcVlTotalCotado"), QStringLiteral("999.999.999.999,99")});
    numeros.append({prefixo + QStringLiteral("calcVlTotalCotado"), QStringLiteral("100.000.000,00")});
    return numeros;
}

// Builds the survey's lot XML by hand. Each lot's code, description and value come first, then its
// items from XmlItensPesquisa, all under one <grupos> root, in the order of the list.
QString XmlLotesPesquisa(const QList<TLoteTeste>& lotes)
{
    QString xml = QStringLiteral("<grupos>");
    for (const TLoteTeste& l : lotes)
        xml += QStringLiteral("<grupo><grupocodigo>%1</grupocodigo><grupodescricao>%2</grupodescricao>"
                              "<grupovalor>%3</grupovalor>")
                   .arg(QString::number(l.Codigo), l.Descricao, Dec(l.Valor))
               + XmlItensPesquisa(l.Itens) + QStringLiteral("</grupo>");
    return xml + QStringLiteral("</grupos>");
}

// The supplier's particulars at their longest, the numbers without blanks.
void FornecedorLargo(TEditorCotacao& editor)
{
    // Appends one supplier record and fills each field at its widest test value: bank, branch,
    // account and phones are 20 characters each. The lambda keeps each assignment to one line and
    // converts the Latin-1 field name.
    TMemoryTable& f = editor.mmForneced();
    f.Append();
    const auto campo = [&f](const char* nome, const QString& valor) {
        f.FieldByName(QString::fromLatin1(nome)).SetAsString(valor);
    };
    campo("FORRAZAOSOCIAL", QStringLiteral("Papelaria Exemplo Ltda"));
    campo("FORCIDADE", QStringLiteral("Curitiba"));
    campo("FORCEP", QStringLiteral("80010-000"));
    campo("FORFONEEMPRESA", QStringLiteral("(041)3333-4444/55555"));
    campo("FORFAXEMPRESA", QStringLiteral("(041)3333-4445/55556"));
    campo("FORBANCO", QStringLiteral("00000000000000000001"));
    campo("FORAGENCIA", QStringLiteral("12345678901234567890"));
    campo("FORCONTACORRENTE", QStringLiteral("98765432109876543210"));
    campo("FORFONEREPRESENTANTE", QStringLiteral("(041)99999-8888/7777"));
    f.Post();
    // CPF/CNPJ, date and validity belong to the proposal's data table, not the supplier table, so
    // they need their own Edit and Post. 2147483647 is the largest 32-bit signed integer, the
    // widest validity in days.
    TMemoryTable& dados = editor.mmDados();
    dados.Edit();
    dados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(QStringLiteral("12.345.678/0001-95"));
    dados.FieldByName(QStringLiteral("PropostaData")).SetAsString(QStringLiteral("05/03/2024"));
    dados.FieldByName(QStringLiteral("PropostaValidade")).SetAsString(QStringLiteral("2147483647"));
    dados.Post();
}

// The display strings expected once FornecedorLargo has run. The CEP is stored as "80010-000" but
// expected as "80.010-000", and the validity gains " dias", so these check the report's formatting
// as well as the width.
QList<QPair<QString, QString>> NumerosDoFornecedor()
{
    return {{QStringLiteral("dbtxtCPFCNPJ"), QStringLiteral("12.345.678/0001-95")},
            {QStringLiteral("dbtxtCEP"), QStringLiteral("80.010-000")},
            {QStringLiteral("dbtxtFoneEmpresa"), QStringLiteral("(041)3333-4444/55555")},
            {QStringLiteral("dbtxtFaxEmpresa"), QStringLiteral("(041)3333-4445/55556")},
            {QStringLiteral("dbtxtBanco"), QStringLiteral("00000000000000000001")},
            {QStringLiteral("dbtxtAgencia"), QStringLiteral("12345678901234567890")},
            {QStringLiteral("dbtxtContaCorrente"), QStringLiteral("98765432109876543210")},
            {QStringLiteral("dbtxtFoneRepresentante"), QStringLiteral("(041)99999-8888/7777")},
            {QStringLiteral("dbtxtValidadeProposta"), QStringLiteral("2147483647 dias")}};
}

// Where the ink of a line lies across the page.
QPair<double, double> Tinta(const TTextoColocado& t, const TMedidorTexto& medidor)
{
    // A text's box can be wider than its text, so two boxes may overlap while their ink does not.
    // Example: a box at X 10, Largura 30, holding text 12 wide, has ink from 28 to 40 when
    // right-aligned, from 19 to 31 when centred, and from 10 to 22 otherwise.
    const double largura = medidor.Largura(t.Texto, t.Fonte);
    double inicio = t.X;
    if (t.Alinhamento == TAlinhamento::Direita)
        inicio = t.X + t.Largura - largura;
    else if (t.Alinhamento == TAlinhamento::Centro)
        inicio = t.X + (t.Largura - largura) / 2;
    return {inicio, inicio + largura};
}

// A page of thin rules 2.05 mm apart (every one at another fraction of a
// pixel at the zoom of a preview), 100 mm long from 10 mm.
TPaginaRelatorio PaginaDeRegras(int quantas, double primeira)
{
    // The rule i sits at primeira + i × 2.05 mm. With quantas 21 and primeira 10 the rules run
    // from 10 mm to 51 mm. At 3 or 4 px/mm, 2.05 mm is 6.15 or 8.2 px, so successive rules fall at
    // different fractions of a pixel.
    TPaginaRelatorio pagina;
    for (int i = 0; i < quantas; ++i)
        pagina.Regras.push_back({QStringLiteral("regra"), 10, primeira + i * 2.05, 100, RegraFina});
    return pagina;
}

// The darkest grey of the pixels of column x from row de to row ate.
int MaisEscuro(const QImage& imagem, int x, int de, int ate)
{
    // Starts from white (255) and clamps the rows to the image, so a window that reaches past the
    // top or bottom reads only existing rows. A window with no rows returns 255. x is not clamped
    // and must lie inside the image.
    int escuro = 255;
    for (int y = std::max(0, de); y <= std::min(imagem.height() - 1, ate); ++y)
        escuro = std::min(escuro, qGray(imagem.pixel(x, y)));
    return escuro;
}

// The runs of dark pixels (grey below 140) down column x: their first rows.
QList<int> FaixasEscuras(const QImage& imagem, int x, int de, int ate)
{
    // A row is recorded only where light turns to dark, so a rule several pixels thick counts
    // once. A run that touches row de is recorded at its first row.
    QList<int> faixas;
    bool escuro = false;
    for (int y = std::max(0, de); y <= std::min(imagem.height() - 1, ate); ++y) {
        const bool agora = qGray(imagem.pixel(x, y)) < 140;
        if (agora && !escuro)
            faixas << y;
        escuro = agora;
    }
    return faixas;
}

} // namespace

// init replaces every dialog hook with one that fails the test, and cleanup puts the saved
// originals back. Each test therefore sets exactly the hooks it expects to be reached; any other
// printer list, set-up, preview or save dialog fails it.
class TstImpressaoPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // DialogosImpressao returns a shared object by reference, as the binding to d and the
        // assignment in cleanup show. Copying it first is what lets cleanup undo the hooks a test
        // installs, so they do not leak into the next test.
        FOriginais = DialogosImpressao();
        TDialogosImpressao& d = DialogosImpressao();
        // Each template argument list must match the signature of the hook it replaces, or the
        // assignment to the std::function does not compile.
        d.Impressoras = Proibido<QStringList>("lista de impressoras");
        d.ConfigurarImpressao = Proibido<bool, QPrinter&, QWidget*>("configuração da impressão");
        d.Visualizar = Proibido<void, QPrinter&, const TRelatorioMontado&, QWidget*>("visualização");
        d.EscolherArquivoPdf = Proibido<QString, const QString&, QWidget*>("escolha do PDF");
    }
    // Restoring also drops lambdas that capture a test's locals by reference, which would dangle
    // once that test returns.
    void cleanup() { DialogosImpressao() = FOriginais; }

    // Arial is painted with Liberation Sans, and a line measures the sum of
    // its characters as the font shapes the whole line.
    void fontes()
    {
        for (const bool negrito : {false, true}) {
            const QFontInfo info(FonteQt(Arial(10, negrito)));
            // On the offscreen platform Arial must resolve to Liberation Sans, regular and bold. A
            // fallback font would change every measured width and the page counts the other tests
            // expect.
            QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(info.bold(), negrito);
            QFont grande = FonteQt(Arial(10, negrito));
            // Measured at 1000 px, so the rounding of glyph advances to whole units is negligible.
            grande.setPixelSize(1000);
            const QFontMetricsF metricas(grande);
            const TMedidorFonteQt medidor;
            for (const QString& texto : {QStringLiteral("Valor total proposto (R$):"),
                                         QStringLiteral("Descrição do item"), QStringLiteral("AVAWAy fi fl Tô 1.234,56")}) {
                // Scales the 1000-px advance down to 10 points and converts points to millimetres,
                // the unit Largura returns. Example: an advance of 5000 px gives 50 points, which
                // is 17.64 mm. The texts hold kerning pairs (AV, WA, Tô) and ligature candidates
                // (fi, fl), where per-glyph sums and whole-line shaping would differ.
                const double esperado = metricas.horizontalAdvance(texto) / 100 * 25.4 / 72;
                QVERIFY2(qAbs(medidor.Largura(texto, Arial(10, negrito)) - esperado) < 0.01, qPrintable(texto));
            }
        }
    }

    // The PDF command writes the report of each kind of proposal, page for
    // page as laid out, after saving the answer; the dialog starts at the
    // answer file's name with ".pdf". Every line fits its box and the page.
    void pdfDasPropostas_data()
    {
        // The builder goes through a void* column, and pdfDasPropostas casts it back to
        // TConstrutor. Every row must therefore hold a function with exactly that signature.
        QTest::addColumn<void*>("construtor");
        QTest::addColumn<int>("paginas");
        QTest::newRow("licitação por item") << reinterpret_cast<void*>(&PropostaPorItem) << 1;
        QTest::newRow("licitação por lote") << reinterpret_cast<void*>(&PropostaPorLote) << 2;
        QTest::newRow("licitação global com cotas") << reinterpret_cast<void*>(&PropostaGlobalComCotas) << 1;
        QTest::newRow("pesquisa de preços") << reinterpret_cast<void*>(&PropostaPesquisa) << 1;
        QTest::newRow("60 itens") << reinterpret_cast<void*>(&Muitos) << 4;
    }
    void pdfDasPropostas()
    {
        QFETCH(void*, construtor);
        QFETCH(int, paginas);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        reinterpret_cast<TConstrutor>(construtor)(editor, pasta.path());
        const QString pdf = pasta.path() + QStringLiteral("/proposta.pdf");
        QString sugestao;
        // Records the suggested name and answers with a fixed path, so no dialog is shown and the
        // PDF lands in the temporary folder.
        DialogosImpressao().EscolherArquivoPdf = [&](const QString& s, QWidget*) {
            sugestao = s;
            return pdf;
        };
        QVERIFY(SalvarPropostaPdf(editor, Observacao, nullptr));

        // The answer file's name is read after the call, because SalvarPropostaPdf saves the
        // answer before writing the PDF. The ".vqz" file must then exist beside it.
        const QString resposta = editor.ExpImpCotacao()->NomeArquivo;
        QVERIFY2(resposta.startsWith(QStringLiteral("COT-")), qPrintable(resposta));
        // The suggestion is the answer's folder and name with ".pdf" appended.
        QCOMPARE(sugestao, pasta.path() + u'/' + resposta + QStringLiteral(".pdf"));
        QVERIFY(Arquivos(pasta.path()).contains(resposta + QStringLiteral(".vqz")));
        QCOMPARE(PaginasDoPdf(pdf), paginas);

        // Lays the report out again with the same measurer and usable page size. The layout's page
        // count must equal the PDF's, and each placed text must fit its box, with both the box and
        // the text inside the page.
        const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, Observacao);
        const TMedidorFonteQt medidor;
        const TDocumentoRelatorio d =
            MontarProposta(editor, *relatorio, medidor).Paginar(LarguraUtilProposta, AlturaUtilProposta);
        QCOMPARE(int(d.Paginas.size()), paginas);
        for (const TPaginaRelatorio& p : d.Paginas) {
            for (const TTextoColocado& t : p.Textos) {
                // The 1e-6 tolerance absorbs rounding in sums of widths in millimetres.
                QVERIFY2(medidor.Largura(t.Texto, t.Fonte) <= t.Largura + 1e-6, qPrintable(t.Texto));
                QVERIFY2(t.X >= 0 && t.X + t.Largura <= d.Largura + 1e-6, qPrintable(t.Texto));
                QVERIFY2(t.Y >= 0 && t.Y + t.Altura <= d.Altura + 1e-6, qPrintable(t.Texto));
            }
        }
    }

    // What the public body's clerk reads in the PDF (pdftotext of Debian's
    // poppler-utils).
    void textoDoPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The text check depends on an external program; without it the test is skipped rather
        // than failed.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir pasta;
        TEditorCotacao editor;
        PropostaPorItem(editor, pasta.path());
        const QString pdf = pasta.path() + QStringLiteral("/proposta.pdf");
        DialogosImpressao().EscolherArquivoPdf = [&](const QString&, QWidget*) { return pdf; };
        QVERIFY(SalvarPropostaPdf(editor, Observacao, nullptr));
        QProcess processo;
        // "-layout" keeps the printed columns, so phrases printed on one line come out on one line
        // and can be matched whole. "-" sends the text to standard output.
        processo.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // waitForFinished returns false if the program does not start or exceeds its default
        // timeout.
        QVERIFY(processo.waitForFinished());
        const QString texto = QString::fromUtf8(processo.readAllStandardOutput());
        for (const char* esperado :
             {"Pregão nº 12/2019", "PROPOSTA COMERCIAL", "Razão social: Papelaria Exemplo Ltda", "CEP: 80.010-000",
              "A presente proposta tem como objeto:", "do Pregão nº 12/2019, em especial seu anexo I - Termo de",
              "Caneta esferográfica azul, ponta média 1,0 mm, corpo transparente", "239,90000", "9.596,00",
              "Marca: Chamex", "Observação: Embalagem com 50 unidades", "Valor total proposto (R$):", "11.505,50",
              "(onze mil, quinhentos e cinco Reais e cinquenta Centavos)", "Validade da proposta: 30 dias",
              "Observações:", "Entrega em 10 dias.", "Frete incluso.",
              "Assinatura do responsável legal e carimbo da empresa", "Curitiba, 5 de Março de 2024."})
            QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
        // Items quoted at a price of 0 must be left out of the printed proposal.
        QVERIFY(!texto.contains(QStringLiteral("Clipe para papel")));  // priced 0
        QVERIFY(!texto.contains(QStringLiteral("Fita adesiva")));
    }

    // A number (or any value of one word) too wide for its box prints whole
    // on one line, in the tender's and the survey's layouts, by item and by
    // lot, at the widest values of each numeric field: smaller, or in the
    // free space beside its box, never over another text nor off the page.
    // The clerk reads each whole in the PDF too.
    void numerosLargosInteiros_data()
    {
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<bool>("lotes");
        QTest::newRow("licitação por item") << false << false;
        QTest::newRow("licitação por lote") << false << true;
        QTest::newRow("pesquisa por item") << true << false;
        QTest::newRow("pesquisa por lote") << true << true;
    }
    void numerosLargosInteiros()
    {
        QFETCH(bool, pesquisa);
        QFETCH(bool, lotes);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        // One lot holds the three wide items, so the lot layouts print the same numbers as the
        // item layouts.
        const QList<TLoteTeste> listaLotes = {{1, QStringLiteral("Lote 1"), 1, 1, ItensLargos()}};
        QString xml;
        // The survey number is the largest 32-bit integer, and the tender number is a long
        // identifier. As the rows show, "Gi" goes with lots and "Pi" with items.
        if (pesquisa)
            xml = XmlPesquisa(2147483647, lotes ? QStringLiteral("Gi") : QStringLiteral("Pi"),
                              lotes ? XmlLotesPesquisa(listaLotes) : XmlItensPesquisa(ItensLargos()));
        else
            xml = XmlLicitacao(QStringLiteral("PE99999/2024-ABCDEFG"), QStringLiteral("Pr"),
                               lotes ? QStringLiteral("Gi") : QStringLiteral("Pi"), 1,
                               lotes ? XmlLotes(listaLotes) : XmlItens(ItensLargos()));
        // Abrir loads the XML into the editor; FornecedorLargo then adds the supplier and edits
        // the data record.
        Abrir(editor, pasta.path(), xml);
        FornecedorLargo(editor);

        QList<QPair<QString, QString>> numeros =
            NumerosDosItens(lotes ? QStringLiteral("dbtxtGrupo") : QStringLiteral("dbtxt"));
        numeros << NumerosDoFornecedor();
        // The expected proposal total is the field's own display text, so the test does not depend
        // on how the items add up. For lots, the first lot's total is taken the same way.
        numeros.append({QStringLiteral("dbtxtValorTotalCotado"),
                        editor.mmDados().FieldByName(QStringLiteral("ValorTotalCotado")).DisplayText()});
        if (lotes) {
            // First positions the lot table, so FieldByName reads the first, and only, lot.
            editor.mmGrupos().First();
            numeros.append({QStringLiteral("dbtxtGrupoVlTotal"),
                            editor.mmGrupos().FieldByName(QStringLiteral("VlTotal")).DisplayText()});
        }
        QVERIFY(numeros.last().second.size() >= 18);

        const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, Observacao);
        const TMedidorFonteQt medidor;
        const TDocumentoRelatorio d =
            MontarProposta(editor, *relatorio, medidor).Paginar(LarguraUtilProposta, AlturaUtilProposta);
        // Each value must equal one whole line of its element, which shows it was neither wrapped
        // nor cut.
        for (const auto& [elemento, numero] : std::as_const(numeros))
            QVERIFY2(d.LinhasDe(elemento).contains(numero), qPrintable(elemento + u' ' + numero));
        // The heading may wrap, so its lines are joined with spaces before the number is searched.
        QVERIFY(d.LinhasDe(QStringLiteral("qrlbModalidadeNrLicTitulo"))
                    .join(u' ')
                    .contains(pesquisa ? QStringLiteral("2147483647") : QStringLiteral("PE99999/2024-ABCDEFG")));

        for (const TPaginaRelatorio& p : d.Paginas) {
            // Each pair of texts on a page is compared once, with j running only past i.
            for (size_t i = 0; i < p.Textos.size(); ++i) {
                const TTextoColocado& t = p.Textos[i];
                QVERIFY2(medidor.Largura(t.Texto, t.Fonte) <= t.Largura + 1e-6, qPrintable(t.Texto));
                QVERIFY2(t.X >= 0 && t.X + t.Largura <= d.Largura + 1e-6, qPrintable(t.Texto));
                // Shrinking a number to fit may not go below FonteMinima.
                QVERIFY2(t.Fonte.Pontos >= FonteMinima, qPrintable(t.Texto));
                const auto [inicio, fim] = Tinta(t, medidor);
                for (size_t j = i + 1; j < p.Textos.size(); ++j) {
                    const TTextoColocado& u = p.Textos[j];
                    // Only pairs of non-empty texts whose vertical ranges overlap can collide. The
                    // tolerance lets lines that merely touch pass.
                    if (u.Texto.isEmpty() || t.Texto.isEmpty() || u.Y >= t.Y + t.Altura - 1e-6
                        || t.Y >= u.Y + u.Altura - 1e-6)
                        continue;
                    const auto [inicioU, fimU] = Tinta(u, medidor);
                    // Two inks are apart only if one ends before the other begins.
                    QVERIFY2(fim <= inicioU + 1e-6 || fimU <= inicio + 1e-6, qPrintable(t.Texto + " | " + u.Texto));
                }
            }
        }

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = pasta.path() + QStringLiteral("/proposta.pdf");
        DialogosImpressao().EscolherArquivoPdf = [&](const QString&, QWidget*) { return pdf; };
        // Reuses the editor already laid out, so the PDF holds the same numbers that were just
        // checked.
        QVERIFY(SalvarPropostaPdf(editor, Observacao, nullptr));
        QProcess processo;
        processo.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(processo.waitForFinished());
        const QString texto = QString::fromUtf8(processo.readAllStandardOutput());
        // Each value must also appear whole in the extracted text, as the clerk would read it.
        for (const auto& [elemento, numero] : std::as_const(numeros))
            QVERIFY2(texto.contains(numero), qPrintable(elemento + u' ' + numero));
    }

    // Without a printer the print command says so, after saving, and opens
    // no dialog; a printer list that cannot be read counts as none.
    void semImpressora()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        PropostaPorItem(editor, pasta.path());
        // An empty list is treated as no printer installed.
        DialogosImpressao().Impressoras = [] { return QStringList(); };
        TApresentadorRoteirizado mensagens;
        // The scripted presenter records each message instead of showing it, and answers from the
        // queued replies; one OK is queued for the single expected error.
        mensagens.Responder(mrOk);
        ImprimirCotacao(editor, Observacao, nullptr);
        QCOMPARE(mensagens.Mensagens().size(), 1);
        const TMensagem& m = mensagens.Mensagens().first();
        QCOMPARE(m.Tipo, tmErro);
        QCOMPARE(m.Titulo, QStringLiteral("Atenção, Contate Suporte Técnico"));
        QCOMPARE(m.Texto, MensagemSemImpressora);
        QCOMPARE(m.Botoes, bmContinuar);
        // The answer file is saved before the printer check, so it exists even though nothing was
        // printed.
        QVERIFY(Arquivos(pasta.path()).contains(editor.ExpImpCotacao()->NomeArquivo + QStringLiteral(".vqz")));

        // A list that throws must count as no printer; ExistemImpressoras returns false instead of
        // passing the error on.
        DialogosImpressao().Impressoras = []() -> QStringList { throw EErro(QStringLiteral("sem acesso")); };
        QVERIFY(!ExistemImpressoras());
        DialogosImpressao().Impressoras = [] { return QStringList{QStringLiteral("HP")}; };
        QVERIFY(ExistemImpressoras());
    }

    // With a printer: the set-up with 1 copy and 10 mm side margins, then
    // the preview on A4 with the proposal's margins, the editor's tables
    // already given back; a cancelled set-up ends the command silently.
    void comImpressora()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        PropostaGlobalComCotas(editor, pasta.path());
        // Remembers the current quota record, to check that printing restores the position.
        const int cota = editor.mmCotas().RecNo();
        DialogosImpressao().Impressoras = [] { return QStringList{QStringLiteral("Impressora de teste")}; };
        int configuracoes = 0;
        int copias = 0;
        QMarginsF margensConfiguracao;
        DialogosImpressao().ConfigurarImpressao = [&](QPrinter& impressora, QWidget*) {
            ++configuracoes;
            copias = impressora.copyCount();
            margensConfiguracao = Margens(impressora);
            return true;
        };
        int paginas = 0;
        DialogosImpressao().Visualizar = [&](QPrinter& impressora, const TRelatorioMontado& relatorio, QWidget*) {
            // QVERIFY and QCOMPARE inside a lambda only leave the lambda, so the page count is
            // stored in paginas and compared after ImprimirCotacao returns. Enabled item controls
            // here show the tables were given back before the preview opened.
            QCOMPARE(Margens(impressora), QMarginsF(5, 10, 5, 10));
            QCOMPARE(impressora.pageLayout().pageSize().id(), QPageSize::A4);
            QCOMPARE(impressora.pageLayout().orientation(), QPageLayout::Portrait);
            QVERIFY(!editor.mmItens().ControlsDisabled());
            // PaginarPara lays the assembled report out for this printer's page and margins.
            paginas = int(PaginarPara(relatorio, impressora).Paginas.size());
        };
        ImprimirCotacao(editor, Observacao, nullptr);
        QCOMPARE(configuracoes, 1);
        QCOMPARE(copias, 1);
        QCOMPARE(margensConfiguracao, QMarginsF(10, 10, 10, 10));
        QCOMPARE(paginas, 1);
        // After printing, the quota record and the item filter are as they were.
        QCOMPARE(editor.mmCotas().RecNo(), cota);
        QVERIFY(editor.mmItens().Filtered());

        DialogosImpressao().ConfigurarImpressao = [&](QPrinter&, QWidget*) {
            ++configuracoes;
            return false;
        };
        // After a cancelled set-up the preview hook fails again, so reaching the preview would
        // fail the test.
        DialogosImpressao().Visualizar = Proibido<void, QPrinter&, const TRelatorioMontado&, QWidget*>("visualização");
        ImprimirCotacao(editor, Observacao, nullptr);
        // The set-up was asked once more, and nothing else happened.
        QCOMPARE(configuracoes, 2);
    }

    // The printer check's margins follow the paper and orientation chosen.
    void margensDoPapel_data()
    {
        QTest::addColumn<int>("papel");
        QTest::addColumn<bool>("paisagem");
        QTest::addColumn<double>("esquerda");
        QTest::addColumn<double>("direita");
        // Left and right margins that VerificarImpressora must set for each paper and orientation.
        // They differ, for example 20 mm on A4 landscape, and 10 and 16 mm on Letter landscape.
        QTest::newRow("A4 retrato") << int(QPageSize::A4) << false << 10.0 << 10.0;
        QTest::newRow("A4 paisagem") << int(QPageSize::A4) << true << 20.0 << 20.0;
        QTest::newRow("Carta retrato") << int(QPageSize::Letter) << false << 10.0 << 10.0;
        QTest::newRow("Carta paisagem") << int(QPageSize::Letter) << true << 10.0 << 16.0;
        QTest::newRow("Ofício paisagem") << int(QPageSize::Legal) << true << 10.0 << 10.0;
    }
    void margensDoPapel()
    {
        QFETCH(int, papel);
        QFETCH(bool, paisagem);
        QFETCH(double, esquerda);
        QFETCH(double, direita);
        DialogosImpressao().Impressoras = [] { return QStringList{QStringLiteral("HP")}; };
        // The hook changes paper and orientation as a user would in the dialog. The expected
        // margins can only match if they are set after the set-up returns.
        DialogosImpressao().ConfigurarImpressao = [&](QPrinter& impressora, QWidget*) {
            impressora.setPageSize(QPageSize(QPageSize::PageSizeId(papel)));
            impressora.setPageOrientation(paisagem ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        };
        QPrinter impressora(QPrinter::HighResolution);
        // Asks for 3 copies, and the printer must keep that count.
        QVERIFY(VerificarImpressora(3, impressora));
        QCOMPARE(impressora.copyCount(), 3);
        QCOMPARE(Margens(impressora).left(), esquerda);
        QCOMPARE(Margens(impressora).right(), direita);
    }

    // A page range past the last page gives the printing-problem message
    // and no preview; a range that exists goes on.
    void paginaInexistente()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        PropostaPesquisa(editor, pasta.path());
        DialogosImpressao().Impressoras = [] { return QStringList{QStringLiteral("HP")}; };
        // PropostaPesquisa lays out one page (see pdfDasPropostas), so page 2 lies past the end.
        int primeira = 2;
        DialogosImpressao().ConfigurarImpressao = [&](QPrinter& impressora, QWidget*) {
            // The range is set inside the hook, as the set-up dialog would set it.
            impressora.setPrintRange(QPrinter::PageRange);
            impressora.setFromTo(primeira, primeira);
            return true;
        };
        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        ImprimirCotacao(editor, Observacao, nullptr);
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirMensagem(mensagens.Mensagens().first(), tmErro, MensagemProblema);
        // The item controls are enabled again on this error path too.
        QVERIFY(!editor.mmItens().ControlsDisabled());

        // The hook captures primeira by reference, so the next call asks for page 1 only.
        primeira = 1;
        bool visualizou = false;
        DialogosImpressao().Visualizar = [&](QPrinter&, const TRelatorioMontado&, QWidget*) { visualizou = true; };
        ImprimirCotacao(editor, Observacao, nullptr);
        QVERIFY(visualizou);
        // The valid range adds no message.
        QCOMPARE(mensagens.Mensagens().size(), 1);
    }

    // Both commands stop at a refused validation, before any printer or
    // dialog; a kind of quotation that is neither prints nothing.
    void validacaoEOutroTipo()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        PropostaPorItem(editor, pasta.path());
        TMemoryTable& dados = editor.mmDados();
        dados.Edit();
        // A CPF/CNPJ of spaces only counts as missing.
        dados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(QStringLiteral("  "));
        dados.Post();
        TApresentadorRoteirizado mensagens;
        // Two OKs are queued, one for each command's warning.
        mensagens.Responder(mrOk);
        mensagens.Responder(mrOk);
        QVERIFY(!SalvarPropostaPdf(editor, Observacao, nullptr));
        ImprimirCotacao(editor, Observacao, nullptr);
        // Each command shows the warning once and stops; the printer and dialog hooks still fail
        // if reached.
        QCOMPARE(mensagens.Mensagens().size(), 2);
        for (const TMensagem& m : mensagens.Mensagens())
            ConferirAviso(m, QStringLiteral("Informe o CPF/CNPJ do fornecedor."));

        QTemporaryDir outraPasta;
        TEditorCotacao outro;
        Abrir(outro, outraPasta.path(),
              XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensPorItem()), 2));
        Proposta(outro);
        ImprimirCotacao(outro, Observacao, nullptr);
        QVERIFY(!SalvarPropostaPdf(outro, Observacao, nullptr));
        // Even for this kind of quotation, where neither command produces output, the answer file
        // is still saved.
        QVERIFY(Arquivos(outraPasta.path()).contains(outro.ExpImpCotacao()->NomeArquivo + QStringLiteral(".vqz")));
    }

    // The save dialog cancelled writes nothing; an existing file is replaced
    // only when the user confirms; a name without extension gets ".pdf"; a
    // file that cannot be written is reported.
    void arquivoPdf()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        PropostaPesquisa(editor, pasta.path());
        QString escolhido;
        // The hook returns escolhido as it stands at each call, because it is captured by
        // reference. An empty name counts as a cancelled dialog.
        DialogosImpressao().EscolherArquivoPdf = [&](const QString&, QWidget*) { return escolhido; };
        QVERIFY(!SalvarPropostaPdf(editor, Observacao, nullptr));
        for (const QString& arquivo : Arquivos(pasta.path()))
            QVERIFY2(!arquivo.endsWith(QStringLiteral(".pdf")), qPrintable(arquivo));

        // A name without an extension gets ".pdf" appended.
        escolhido = pasta.path() + QStringLiteral("/proposta");
        QVERIFY(SalvarPropostaPdf(editor, Observacao, nullptr));
        const QString pdf = escolhido + QStringLiteral(".pdf");
        QCOMPARE(PaginasDoPdf(pdf), 1);

        // Overwrites the PDF with other bytes. PaginasDoPdf then gives -1 unless the file is
        // replaced, and the byte comparison shows a refusal wrote nothing.
        GravarBytes(pdf, "antigo");
        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrNao);
        QVERIFY(!SalvarPropostaPdf(editor, Observacao, nullptr));
        QCOMPARE(LerBytes(pdf), QByteArray("antigo"));
        // The question shows the path with native separators and offers Yes and No.
        ConferirMensagem(mensagens.Mensagens().last(), tmPergunta,
                         QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo?").arg(QDir::toNativeSeparators(pdf)),
                         bmSim | bmNao);
        // With Yes the file is replaced by a valid one-page PDF.
        mensagens.Responder(mrSim);
        QVERIFY(SalvarPropostaPdf(editor, Observacao, nullptr));
        QCOMPARE(PaginasDoPdf(pdf), 1);

        // A folder that does not exist makes the write fail.
        escolhido = pasta.path() + QStringLiteral("/não existe/proposta.pdf");
        mensagens.Responder(mrOk);
        QVERIFY(!SalvarPropostaPdf(editor, Observacao, nullptr));
        ConferirMensagem(mensagens.Mensagens().last(), tmErro,
                         QStringLiteral("Não foi possível salvar a proposta em PDF:\r")
                             + QDir::toNativeSeparators(escolhido));
        // No queued answer is left over, so each expected message was shown.
        QCOMPARE(mensagens.RespostasPendentes(), 0);
    }

    // The preview window shows the pages of the chosen range, counts them in
    // Portuguese and prints them to the set-up printer (here a PDF file).
    void visualizacao()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Muitos(editor, pasta.path());
        const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, Observacao);
        const TMedidorFonteQt medidor;
        const TRelatorioMontado montado = MontarProposta(editor, *relatorio, medidor);

        // Printing to a PDF file lets the test count the printed pages.
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        const QString saida = pasta.path() + QStringLiteral("/impresso.pdf");
        impressora.setOutputFileName(saida);
        impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(5, 10, 5, 10), QPageLayout::Millimeter));
        {
            // Scoped so the window is destroyed before the output file's pages are counted.
            TfmVisualizacaoProposta janela(impressora, montado);
            QCOMPARE(janela.Visualizacao()->pageCount(), 4);
            QCOMPARE(janela.TextoPagina(), QStringLiteral("Página 1 de 4"));
            // Moving to page 3 updates the page label.
            janela.IrParaPagina(3);
            QCOMPARE(janela.TextoPagina(), QStringLiteral("Página 3 de 4"));
            janela.Imprimir();
            // Printing closes the window as accepted.
            QCOMPARE(janela.result(), int(QDialog::Accepted));
        }
        QCOMPARE(PaginasDoPdf(saida), 4);

        // A 2-to-3 range shows 2 pages in a new preview.
        impressora.setPrintRange(QPrinter::PageRange);
        impressora.setFromTo(2, 3);
        TfmVisualizacaoProposta faixa(impressora, montado);
        QCOMPARE(faixa.Visualizacao()->pageCount(), 2);
    }

    // A thin rule shows on screen at the zoom of a preview at page width,
    // wherever it falls between two rows of pixels: painted on an image, or
    // recorded at the printer's resolution and shown scaled as the preview
    // shows its pages. At the printer's resolution it keeps its thickness.
    void regraFinaNaTela_data()
    {
        QTest::addColumn<double>("pixelsPorMm");
        QTest::addColumn<bool>("gravadaNaImpressora");
        QTest::newRow("imagem, 3 px/mm") << 3.0 << false;
        QTest::newRow("imagem, 4 px/mm") << 4.0 << false;
        QTest::newRow("visualização, 3 px/mm") << 3.0 << true;
        QTest::newRow("visualização, 4 px/mm") << 4.0 << true;
    }
    void regraFinaNaTela()
    {
        QFETCH(double, pixelsPorMm);
        QFETCH(bool, gravadaNaImpressora);
        // 21 rules from 10 mm to 51 mm.
        const TPaginaRelatorio pagina = PaginaDeRegras(21, 10);
        // An A4 page at the chosen density, for example 630 × 891 px at 3 px/mm.
        QImage imagem(int(210 * pixelsPorMm), int(297 * pixelsPorMm), QImage::Format_RGB32);
        imagem.fill(Qt::white);
        {
            QPainter pintor(&imagem);
            if (gravadaNaImpressora) {
                // 1200 dpi is about 47.24 px/mm. The page is recorded at that density and then
                // drawn scaled down, as the preview shows printer pages.
                const double impressora = 1200 / 25.4;
                QPicture gravacao;
                QPainter gravador(&gravacao);
                PintarPagina(gravador, pagina, impressora, impressora);
                gravador.end();
                // At 3 px/mm the scale is 3 / 47.24, about 0.0635.
                pintor.scale(pixelsPorMm / impressora, pixelsPorMm / impressora);
                pintor.drawPicture(0, 0, gravacao);
            } else {
                PintarPagina(pintor, pagina, pixelsPorMm, pixelsPorMm);
            }
        }
        for (const TRegraColocada& r : pagina.Regras) {
            // The rule's nominal row, searched one row either side to allow for rounding. Example:
            // a rule at 12.05 mm at 3 px/mm is 36.15, so rows 35 to 37 are read.
            const int meio = int(r.Y * pixelsPorMm);
            // Near both ends of the rules, which run from 10 mm to 110 mm, and in the middle.
            for (const double x : {10.2, 60.0, 109.8})
                QVERIFY2(MaisEscuro(imagem, int(x * pixelsPorMm), meio - 1, meio + 1) < 140,
                         qPrintable(QStringLiteral("regra em %1 mm, x %2 mm").arg(r.Y).arg(x)));
            // At 112 mm, past the rules' end, the page must be pure white: no rule is drawn longer
            // or smeared.
            QCOMPARE(MaisEscuro(imagem, int(112 * pixelsPorMm), meio - 1, meio + 1), 255);
        }

        // At 1200 dpi a rule of 0.2 mm is 9 or 10 rows of pixels.
        const double fino = 1200 / 25.4;
        // A 120 × 60 mm strip at 1200 dpi, in grey.
        QImage impressa(int(120 * fino), int(60 * fino), QImage::Format_Grayscale8);
        impressa.fill(Qt::white);
        {
            QPainter pintor(&impressa);
            // 10.013 mm puts the rule's edge off a pixel boundary.
            PintarPagina(pintor, PaginaDeRegras(1, 10.013), fino, fino);
        }
        const QList<int> faixas = FaixasEscuras(impressa, int(50 * fino), 0, impressa.height() - 1);
        QCOMPARE(faixas.size(), 1);
        int linhas = 0;
        // Counts the rows of the single dark run. 0.2 mm × 47.24 px/mm is 9.45 rows, so 9 or 10 is
        // accepted.
        for (int y = faixas.first(); y < impressa.height() && qGray(impressa.pixel(int(50 * fino), y)) < 140; ++y)
            ++linhas;
        QVERIFY2(linhas >= 9 && linhas <= 10, qPrintable(QString::number(linhas)));
    }

    // The preview window at page width (under 4.5 pixels per millimetre):
    // every thin rule of the page is seen.
    void regraFinaNaVisualizacao_data()
    {
        QTest::addColumn<int>("largura");
        QTest::newRow("685 px") << 685;
        QTest::newRow("907 px") << 907;
        QTest::newRow("1018 px") << 1018;
    }
    void regraFinaNaVisualizacao()
    {
        QFETCH(int, largura);
        TRelatorioMontado relatorio;
        TBandaMontada banda;
        banda.Banda = QStringLiteral("regras");
        // The band holds 12 rules from 20.013 mm to 42.563 mm, 2.05 mm apart.
        banda.Altura = 60;
        banda.Regras = PaginaDeRegras(12, 20.013).Regras;
        relatorio.Bandas.push_back(banda);

        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(5, 10, 5, 10), QPageLayout::Millimeter));
        TfmVisualizacaoProposta janela(impressora, relatorio);
        janela.resize(largura, 800);
        janela.show();
        // The window must be exposed before grab returns painted pages.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Fits after showing, because the zoom depends on the widget's size. processEvents lets
        // the new zoom repaint before the grab.
        janela.Visualizacao()->fitToWidth();
        QApplication::processEvents();
        const QImage imagem = janela.Visualizacao()->grab().toImage();
        // Pixels per millimetre on screen: the preview's zoom times the image's logical dpi, over
        // 25.4.
        const double escala = janela.Visualizacao()->zoomFactor() * imagem.logicalDpiX() / 25.4;
        QVERIFY2(escala < 4.5, qPrintable(QString::number(escala)));  // a 0.2 mm rule is under a pixel

        // Down the middle of the rules, on the white page: the rules and
        // nothing else, at their distances.
        const QList<int> faixas = FaixasEscuras(imagem, imagem.width() / 3, 0, imagem.height() - 1);
        QCOMPARE(faixas.size(), 12);
        // The first and last rules are 11 gaps of 2.05 mm apart, within 2 px. Example: at a scale
        // of 3 that is 67.65 px.
        QVERIFY2(qAbs((faixas.last() - faixas.first()) - 11 * 2.05 * escala) <= 2,
                 qPrintable(QStringLiteral("%1 .. %2").arg(faixas.first()).arg(faixas.last())));
    }

private:
    // The hooks saved by init and put back by cleanup.
    TDialogosImpressao FOriginais;
};

TARVENA_TEST_MAIN_JANELA(TstImpressaoPdf)
#include "tst_impressao_pdf.moc"
