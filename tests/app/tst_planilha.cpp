// The items of a quotation to a spreadsheet and the answers back: the XLSX
// and CSV written (checked by openpyxl), the round trip through an
// independent writer, the CSV forms, the numbers, the refused files, the
// pregão's decision on prices above the maximum and the lot totals.

#include "CotacoesTeste.h"
#include "PlanilhasTeste.h"
#include "app/ImportacaoPlanilha.h"
#include "app/PlanilhaItens.h"
#include "common/Excecoes.h"
#include "support/TesteComum.h"

#include <sys/stat.h>
#include "support/XmlEstrito.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace cotacao_teste;
using namespace planilha_teste;

namespace {

// File name under which every test here writes the packed quotation before opening it; Abrir and
// the tests that open a fresh folder all reuse it.
const QString Recebido = QStringLiteral("RECEBIDO.vqz");

// Writes the packed XML to pasta and opens it in the editor. QVERIFY inside this void helper only
// records the failure and returns from here, so the calling test keeps going. The check on
// ExpImpCotacao matters because CaminhoResposta later dereferences that driver without testing it.
void Abrir(TEditorCotacao& editor, const QString& pasta, const QString& xml)
{
    GravarBytes(pasta + u'/' + Recebido, Empacotar(xml));
    editor.Abrir(pasta + u'/' + Recebido);
    QVERIFY(editor.ExpImpCotacao());
}

// The answer file the editor wrote last.
QString CaminhoResposta(TEditorCotacao& editor)
{
    // Joins the editor's directory, the driver's file name and its extension with no separator
    // added between them. It assumes Abrir succeeded, since the driver pointer is not checked
    // here.
    const TExpImpCotacao& driver = *editor.ExpImpCotacao();
    return editor.Diretorio() + driver.NomeArquivo + driver.ExtensaoArquivo;
}

// The three answer fields that the tests compare, both between the editor and the saved file and
// between two imports.
struct TItemVisto {
    double Cotado;
    QString Marca;
    QString Observacao;
};

// The answers of every item in the editor, by item number.
QMap<int, TItemVisto> RespostasNoEditor(TEditorCotacao& editor)
{
    // QMap::insert replaces the value on a repeated key. If two entries share an item number, as
    // the two quotas of one item do, only the later one is kept.
    QMap<int, TItemVisto> vistos;
    for (const TItemPlanilha& i : ItensDaCotacao(editor).Itens)
        vistos.insert(i.Item, {i.Cotado, i.Marca, i.Observacao});
    return vistos;
}

QMap<int, TItemVisto> RespostasNoArquivo(const QString& caminho)
{
    // Reads a saved answer back from disk, so the tests check what was written, not what the
    // editor still holds in memory.
    TDadosCotacao cotacao;
    LerResposta(caminho, cotacao);
    QMap<int, TItemVisto> vistos;
    // A file read without an item list yields an empty map, so a later lookup gives a default
    // TItemVisto with garbage-free QStrings but an uninitialized-free aggregate only if inserted;
    // tests compare sizes first where it matters.
    if (cotacao.Itens)
        for (qsizetype i = 0; i < cotacao.Itens->Count(); ++i) {
            const TItem& item = (*cotacao.Itens)[i];
            // Keyed by Codigo, the item's own number, the same key RespostasNoEditor uses. The two
            // maps can therefore be compared entry by entry.
            vistos.insert(item.Codigo, {item.ValorCotado, item.Marca, item.Observacao});
        }
    return vistos;
}

// Only computes the preview of a CSV import against the items the editor holds now. Nothing is
// applied until AplicarImportacao is called with the result.
TPreviaImportacao PreverCsv(TEditorCotacao& editor, const QByteArray& csv)
{
    return PreverImportacao(ItensDaCotacao(editor), LerPlanilhaCsv(csv));
}

} // namespace

// FDir lives as long as the test object, so the slots that use it share one folder. Each call to
// Abrir there overwrites the received file left by the previous slot, while the tests that inspect
// saved answers open a QTemporaryDir of their own.
class TstPlanilha : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

private Q_SLOTS:
    void exportacaoXlsx()
    {
        TEditorCotacao editor;
        Abrir(editor, FDir.path(), XmlPrincipal());
        // A brand made only of digits with leading zeros. The export must keep it as text, which
        // is checked below in cell I8 with value "00123" and format "@".
        Digitar(editor.mmItens(), QStringLiteral("ITEMMARCA"), QStringLiteral("00123"));
        editor.mmItens().Post();
        const QString caminho = FDir.filePath(QStringLiteral("itens.xlsx"));
        GravarPlanilhaXlsx(ItensDaCotacao(editor), caminho);
        // A new file gets the permissions of any new file; a replaced one keeps its own.
        const auto modo = [](const QString& arquivo) {
            // Returns the permission bits (st_mode & 0777) of the file, or -1 if stat fails, so a
            // missing file can never match an expected mode.
            struct stat st {};
            return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        // umask can only be read by setting it. It is set to 0 here and put back at once on the
        // next line. For a usual mask of 022, the expected mode of a new file is 0666 & ~022 =
        // 0644.
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        QCOMPARE(modo(caminho), int(0666 & ~mascara));
        // The file is given a mode no new file would get and then written again. Finding 0640
        // afterwards shows the writer keeps the mode of the file it replaces.
        QVERIFY(::chmod(QFile::encodeName(caminho).constData(), 0640) == 0);
        GravarPlanilhaXlsx(ItensDaCotacao(editor), caminho);
        QCOMPARE(modo(caminho), 0640);

        // openpyxl reads sheet 'Itens' and prints the checked cells as JSON. Date values become
        // the word 'data' because JSON has no date type. A null result from RodarPython counts as
        // a failed run.
        const QString saida = RodarPython(QStringLiteral(R"(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Itens']
def celula(ref):
    c = ws[ref]
    return {'v': c.value if not hasattr(c.value, 'isoformat') else 'data', 't': c.data_type,
            'f': c.number_format, 'locked': c.protection.locked}
print(json.dumps({
    'folhas': ws.parent.sheetnames,
    'titulos': [c.value for c in ws[7]],
    'cabecalho': [ws['A1'].value, ws['B1'].value, ws['B2'].value, ws['B3'].value, ws['B4'].value],
    'celulas': {r: celula(r) for r in ['A8', 'C8', 'F9', 'G8', 'H9', 'I8', 'J8', 'K8', 'L9', 'B5']},
    'total': [ws['D13'].value, ws['K13'].value],
    'protegida': bool(ws.protection.sheet), 'senha': ws.protection.password,
    'ordenar': ws.protection.sort, 'filtrar': ws.protection.autoFilter,
    'congelada': ws.freeze_panes, 'filtro': ws.auto_filter.ref,
    'chaveOculta': ws.column_dimensions['L'].hidden,
}, ensure_ascii=False))
)"),
                                          {caminho});
        QVERIFY(!saida.isNull());
        const QJsonObject o = QJsonDocument::fromJson(saida.toUtf8()).object();
        // The workbook must hold exactly one sheet, named Itens.
        QCOMPARE(o[u"folhas"].toArray(), QJsonArray({QStringLiteral("Itens")}));
        // Row 7 holds the twelve column titles. The items start on row 8, which is also where the
        // panes are frozen further down.
        QCOMPARE(o[u"titulos"].toArray(),
                 QJsonArray({"Item", "Tratamento", "Código do material", "Descrição", "Unidade", "Quantidade",
                             "Valor máximo unitário", "Valor unitário cotado", "Marca", "Observação",
                             "Valor total do item", "Chave"}));
        // The entity and licitation header takes column A and B from row 1 down, above the titles.
        QCOMPARE(o[u"cabecalho"].toArray(), QJsonArray({"Entidade:", "Prefeitura de São João", "Licitação 12/2019",
                                                        "Pregão", "Por item"}));
        // cel gives the JSON object of one cell reference. A reference the script did not list
        // comes back as an empty object.
        const QJsonObject c = o[u"celulas"].toObject();
        const auto cel = [&c](const char* ref) { return c[QString::fromLatin1(ref)].toObject(); };
        // Numbers as numbers, codes and brands as text, the answers unlocked.
        QCOMPARE(cel("A8")[u"v"].toInt(), 1);
        QCOMPARE(cel("A8")[u"t"].toString(), QStringLiteral("n"));
        // The item number is not an answer, so it stays locked on the protected sheet, unlike the
        // price, brand and observation columns.
        QVERIFY(cel("A8")[u"locked"].toBool());
        // The material code looks numeric but is stored with cell type 's', so a spreadsheet
        // program does not reformat it as a number.
        QCOMPARE(cel("C8")[u"v"].toString(), QStringLiteral("4410"));
        QCOMPARE(cel("C8")[u"t"].toString(), QStringLiteral("s"));
        // The quantity 2.5 sits in row 9, the second item. Its format shows at least two and at
        // most five decimal places.
        QCOMPARE(cel("F9")[u"v"].toDouble(), 2.5);
        QCOMPARE(cel("F9")[u"f"].toString(), QStringLiteral("#,##0.00###"));
        QCOMPARE(cel("G8")[u"v"].toDouble(), 15.0);
        QVERIFY(cel("G8")[u"locked"].toBool());
        QCOMPARE(cel("H9")[u"v"].toDouble(), 7.333);
        QVERIFY(!cel("H9")[u"locked"].toBool());
        QVERIFY(cel("H8")[u"v"].isNull() || cel("H8").isEmpty());
        QVERIFY(!cel("I8")[u"locked"].toBool());
        QCOMPARE(cel("I8")[u"v"].toString(), QStringLiteral("00123"));
        QCOMPARE(cel("I8")[u"f"].toString(), QStringLiteral("@"));
        QVERIFY(!cel("J8")[u"locked"].toBool());
        // The item total is a live formula, quantity times quoted price, rounded to three places,
        // so a price typed in the sheet updates it.
        QCOMPARE(cel("K8")[u"v"].toString(), QStringLiteral("=ROUND(F8*H8,3)"));
        // Hidden key of row 9. In the CSV test the key 0/7/301/3 carries item 7, code 301 and
        // treatment 3 in its last three fields, with 0 in the first field for a quotation without
        // lots.
        QCOMPARE(cel("L9")[u"v"].toString(), QStringLiteral("0/2/512/1"));
        QCOMPARE(cel("B5")[u"v"].toString(), QStringLiteral("data"));
        // Rows 8 to 11 hold the four items. Row 13 gives the proposal total as the sum of the item
        // totals, rounded to two places.
        QCOMPARE(o[u"total"].toArray(), QJsonArray({"Total da proposta", "=ROUND(SUM(K8:K11),2)"}));
        QVERIFY(o[u"protegida"].toBool());
        // The sheet is protected with no password set, while sorting and filtering stay allowed.
        QVERIFY(o[u"senha"].isNull());
        QVERIFY(!o[u"ordenar"].toBool());  // False: sorting not forbidden
        QVERIFY(!o[u"filtrar"].toBool());
        // Freezing at A8 keeps the header and the title row in view while the items scroll.
        QCOMPARE(o[u"congelada"].toString(), QStringLiteral("A8"));
        // The auto filter spans the title row and all four item rows, across every column from A
        // to L.
        QCOMPARE(o[u"filtro"].toString(), QStringLiteral("A7:L11"));
        QVERIFY(o[u"chaveOculta"].toBool());
    }

    void exportacaoCsv()
    {
        TEditorCotacao editor;
        // Two quotas of one item whose description holds double quotes and a semicolon. These
        // force the CSV writer to quote the field and to double the inner quotes.
        const QList<TItemTeste> itens{{7, 301, QStringLiteral("Caneta \"azul\"; ponta fina"), 1000, 0.125, 0, 3},
                                      {7, 301, QStringLiteral("Caneta \"azul\"; ponta fina"), 250, 0, 0, 4}};
        Abrir(editor, FDir.path(),
              XmlLicitacao(QStringLiteral("5/2020"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4, XmlItens(itens)));
        const QByteArray csv = TextoCsv(ItensDaCotacao(editor));
        // Expected bytes: a UTF-8 BOM, semicolons, CRLF and decimal commas. Missing values are
        // left as empty fields, and the item total appears as a plain number: 1000 × 0,125 gives
        // 125, while the unanswered quota gives 0.
        QCOMPARE(csv,
                 QByteArray("\xEF\xBB\xBF"
                            "Item;Tratamento;Código do material;Descrição;Unidade;Quantidade;Valor máximo unitário;"
                            "Valor unitário cotado;Marca;Observação;Valor total do item;Chave\r\n"
                            "7;Cota Principal;301;\"Caneta \"\"azul\"\"; ponta fina\";Unidade;1000;;0,125;;;125;"
                            "0/7/301/3\r\n"
                            "7;Cota Reservada;301;\"Caneta \"\"azul\"\"; ponta fina\";Unidade;250;;;;;0;0/7/301/4\r\n"));
        // And it comes back with nothing to change.
        QVERIFY(PreverCsv(editor, csv).SemAlteracoes());
    }

    // Each row names how the exported workbook is changed before the answers are typed. The import
    // must find the same items whether the rows are reordered, the key column is removed or rows
    // are filtered out.
    void idaEVolta_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("como exportada") << QString();
        QTest::newRow("linhas ordenadas ao contrário") << QStringLiteral("ordenada");
        QTest::newRow("sem a coluna chave") << QStringLiteral("semChave");
        QTest::newRow("linhas filtradas") << QStringLiteral("filtrada");
    }

    void idaEVolta()
    {
        QFETCH(QString, modo);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), XmlPrincipal());
        const QString exportada = pasta.filePath(QStringLiteral("itens.xlsx"));
        const QString preenchida = pasta.filePath(QStringLiteral("preenchida.xlsx"));
        GravarPlanilha(ItensDaCotacao(editor), exportada);
        // Each argument edits one item as price|brand|observation. From the counts checked below,
        // "-" leaves a field as it is and an empty field clears it: item 1 gets price 12,5 and
        // brand Bic, item 2 has its price cleared, and item 3 gets only an observation.
        QVERIFY(!RodarPython(EditorOpenpyxl, {exportada, preenchida, modo, QStringLiteral("1=12,5|Bic|-"),
                                               QStringLiteral("2=|-|-"), QStringLiteral("3=-|-|Entrega em 5 dias")})
                     .isNull());

        // Item 1 counts as defined and item 2 as cleared. Items 3 and 4 keep their prices, so
        // PrecosMantidos is 2, and each of the brand and observation counts is one.
        const TPreviaImportacao previa = PreverImportacao(ItensDaCotacao(editor), LerPlanilha(preenchida));
        QCOMPARE(previa.PrecosDefinidos, 1);
        QCOMPARE(previa.PrecosLimpos, 1);
        QCOMPARE(previa.PrecosAlterados, 0);
        QCOMPARE(previa.PrecosMantidos, 2);
        QCOMPARE(previa.MarcasAlteradas, 1);
        QCOMPARE(previa.ObservacoesAlteradas, 1);
        QCOMPARE(previa.ItensForaDaPlanilha, 0);
        QVERIFY(previa.NaoEncontradas.empty());
        QVERIFY(previa.AcimaDoMaximo.empty());

        // Passing false means prices above the maximum would not be accepted. None occur here, and
        // Gravadas is 3 because items 1, 2 and 3 changed.
        const TResultadoRespostas r = AplicarImportacao(editor, previa, false);
        QCOMPARE(r.Gravadas, 3);
        QCOMPARE(r.Recusadas, 0);
        QVERIFY(r.Salvou);
        const QMap<int, TItemVisto> vistos = RespostasNoEditor(editor);
        QCOMPARE(vistos[1].Cotado, 12.5);
        QCOMPARE(vistos[1].Marca, QStringLiteral("Bic"));
        QCOMPARE(vistos[2].Cotado, 0.0);
        QCOMPARE(vistos[3].Observacao, QStringLiteral("Entrega em 5 dias"));
        QCOMPARE(vistos[4].Cotado, 0.0);
        // The quotation total is recomputed after the import, and its text in words is kept in
        // step with it.
        QCOMPARE(editor.mmDados().FieldByName(QStringLiteral("ValorTotalCotado")).AsFloat(), 125.0);
        QCOMPARE(editor.mmDados().FieldByName(QStringLiteral("ValorTotalCotadoExtenso")).AsString(),
                 QStringLiteral("(cento e vinte e cinco Reais)"));

        // The answer file holds exactly those changes.
        const QString resposta = CaminhoResposta(editor);
        // The answer written by the import must pass the strict XML parser before its values are
        // compared.
        QVERIFY(XmlEstritoAceita(resposta));
        const QMap<int, TItemVisto> noArquivo = RespostasNoArquivo(resposta);
        // All four items reach the file, including the one the spreadsheet left untouched.
        QCOMPARE(noArquivo.size(), 4);
        for (auto it = vistos.cbegin(); it != vistos.cend(); ++it) {
            QCOMPARE(noArquivo[it.key()].Cotado, it.value().Cotado);
            QCOMPARE(noArquivo[it.key()].Marca, it.value().Marca);
            QCOMPARE(noArquivo[it.key()].Observacao, it.value().Observacao);
        }

        // A second import of the same file changes nothing and saves nothing.
        const QByteArray antes = LerBytes(resposta);
        const TPreviaImportacao segunda = PreverImportacao(ItensDaCotacao(editor), LerPlanilha(preenchida));
        QVERIFY(segunda.SemAlteracoes());
        QCOMPARE(segunda.PrecosMantidos, 4);
        QCOMPARE(AplicarImportacao(editor, segunda, false).Gravadas, 0);
        QCOMPARE(LerBytes(resposta), antes);
    }

    // Each row holds a CSV with one line for item 1, code 4410, and the price, brand and
    // observation expected from it. The rows cover separator detection (semicolon, tab, comma), an
    // optional BOM, Windows-1252 bytes made with toLatin1, an R$ prefix followed by a non-breaking
    // space, quoted fields with embedded separators and line breaks, stripped control characters
    // and header rows above the titles.
    void csv_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<double>("preco");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("observacao");
        const QByteArray titulos = "Item;Código do material;Valor unitário cotado;Marca;Observação";
        QTest::newRow("; , BOM CRLF") << QByteArray("\xEF\xBB\xBF" + titulos + "\r\n1;4410;1.234,56;Açúcar;x\r\n")
                                      << 1234.56 << "Açúcar" << "x";
        QTest::newRow("tab sem BOM LF") << QByteArray(titulos).replace(';', '\t') + "\n1\t4410\t1234,5\tBic\t\n"
                                        << 1234.5 << "Bic" << "";
        QTest::newRow("vírgula, ponto decimal, aspas")
            << QByteArray(titulos).replace(';', ',') + "\n1,4410,1234.56,\"Bic, azul\",\"linha 1\nlinha 2\"\n"
            << 1234.56 << "Bic, azul" << "linha 1\nlinha 2";
        QTest::newRow("Windows-1252, R$") << (QStringLiteral("Item;Código do material;Valor unitário cotado;Marca;"
                                                            "Observação\r\n1;4410;R$ 1.234,56;Açúcar;Pão\r\n")
                                                 .toLatin1())
                                          << 1234.56 << "Açúcar" << "Pão";
        QTest::newRow("aspas com ; e espaço duro")
            << QByteArray(titulos + "\r\n1;4410;R$\xC2\xA0" "12,50;\"A;B\";\"diz \"\"ok\"\"\"\r\n") << 12.5 << "A;B"
            << "diz \"ok\"";
        // The decimal mark is decided over the whole file. Here "7.3330" can only be decimal, so
        // "1.125" is read as 1.125. In the next row "7,333" makes the comma decimal, so "1.125"
        // becomes 1125.
        QTest::newRow("pontos decimais em todo o arquivo")
            << QByteArray(titulos + "\r\n1;4410;1.125;Bic;\r\n2;512;7.3330;;\r\n") << 1.125 << "Bic" << "";
        QTest::newRow("vírgulas decimais em todo o arquivo")
            << QByteArray(titulos + "\r\n1;4410;1.125;Bic;\r\n2;512;7,333;;\r\n") << 1125.0 << "Bic" << "";
        // A lone CR and a CRLF inside a quoted field both become \n, and the control bytes \x0B
        // and \x01 are dropped from the values.
        QTest::newRow("quebras de linha e controles")
            << QByteArray(titulos + "\r\n1;4410;1;\"M\x0B\";\"a\r\nb\rc\x01\"\r\n") << 1.0 << "M" << "a\nb\nc";
        QTest::newRow("cabeçalho antes dos títulos")
            << QByteArray("Entidade:;Prefeitura\r\nLicitação:;12/2019\r\n\r\n" + titulos + "\r\n1;4410;7;M;\r\n")
            << 7.0 << "M" << "";
    }

    void csv()
    {
        QFETCH(QByteArray, csv);
        QFETCH(double, preco);
        QFETCH(QString, marca);
        QFETCH(QString, observacao);
        TEditorCotacao editor;
        Abrir(editor, FDir.path(), XmlPrincipal());
        const TPreviaImportacao previa = PreverCsv(editor, csv);
        QVERIFY(previa.NaoEncontradas.empty());
        QVERIFY(previa.Invalidos.empty());
        // Some rows give a second line for item 2 with 7.333, the price that item already holds
        // (H9 in the export). Only the line for item 1 is expected among the Respostas.
        QCOMPARE(previa.Respostas.size(), size_t(1));
        const TRespostaItem& r = previa.Respostas.front();
        QCOMPARE(r.VlCotado.value_or(-1), preco);
        QCOMPARE(r.Marca.value_or(QString()), marca);
        QCOMPARE(r.Observacao.value_or(QString()), observacao);
    }

    // Rows for the number reader. A single comma is decimal even with three digits after it
    // ("1,234" gives 1.234). A single point followed by three digits groups thousands ("12.500"
    // gives 12500), unless the integer part is 0 ("0.125"). Groups of the wrong size, such as
    // "1.23,5", are refused.
    void numeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("valor");
        QTest::newRow("brasileiro") << "1.234,56" << true << 1234.56;
        QTest::newRow("sem milhar") << "1234,56" << true << 1234.56;
        QTest::newRow("ponto decimal") << "1234.56" << true << 1234.56;
        QTest::newRow("americano") << "1,234.56" << true << 1234.56;
        QTest::newRow("reais") << "R$ 1.234,56" << true << 1234.56;
        QTest::newRow("milhões") << "1.234.567,8" << true << 1234567.8;
        QTest::newRow("milhar sem decimais") << "12.500" << true << 12500.0;
        QTest::newRow("zero ponto") << "0.125" << true << 0.125;
        QTest::newRow("cinco casas") << "0,12345" << true << 0.12345;
        QTest::newRow("vírgula com três casas") << "1,234" << true << 1.234;
        QTest::newRow("palavra") << "doze" << false << 0.0;
        QTest::newRow("duas vírgulas") << "1,2,3" << false << 0.0;
        QTest::newRow("grupo errado") << "1.23,5" << false << 0.0;
        QTest::newRow("vazio") << "R$ " << false << 0.0;
    }

    void numeros()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(double, valor);
        // lido starts at -1, so a case marked valid only passes if the reader really wrote the
        // value.
        double lido = -1;
        QCOMPARE(LerNumeroPlanilha(texto, lido), valido);
        if (valido)
            QCOMPARE(lido, valor);
    }

    void valoresInvalidosECortados()
    {
        TEditorCotacao editor;
        Abrir(editor, FDir.path(), XmlPrincipal());
        const QString longa(300, u'x');
        const QByteArray csv = "Item;Código do material;Valor unitário cotado;Marca;Observação\r\n"
                               "1;4410;doze reais;Marca comprida demais aqui;\"1\r\n2\x0B\"\r\n"
                               "3;77;-4;;" + longa.toLatin1() + "\r\n"
                               "9;999;5;;\r\n"
                               "1;4410;3;;\r\n";
        const TPreviaImportacao previa = PreverCsv(editor, csv);
        QCOMPARE(previa.Invalidos.size(), size_t(2));
        QCOMPARE(previa.Invalidos[0].Linha, 2);
        QVERIFY(previa.Invalidos[0].Texto.contains(QStringLiteral("\"doze reais\"")));
        QCOMPARE(previa.Invalidos[1].Linha, 3);
        QCOMPARE(previa.Cortados.size(), size_t(2));
        QCOMPARE(previa.NaoEncontradas.size(), size_t(1));
        QCOMPARE(previa.NaoEncontradas[0].Linha, 4);
        QCOMPARE(previa.Repetidas.size(), size_t(1));
        QCOMPARE(previa.Repetidas[0].Linha, 5);
        // Items 2 and 4 appear on no line of the CSV.
        QCOMPARE(previa.ItensForaDaPlanilha, 2);

        AplicarImportacao(editor, previa, false);
        const QMap<int, TItemVisto> vistos = RespostasNoEditor(editor);
        QCOMPARE(vistos[1].Cotado, 0.0);  // the invalid price left alone
        // The brand is cut to its first 20 characters, "Marca comprida demai", while the rest of
        // the line is still applied even though its price was refused.
        QCOMPARE(vistos[1].Marca, QStringLiteral("Marca comprida demai"));
        QCOMPARE(vistos[3].Observacao, longa.left(255));
        // The CRLF inside the quoted field becomes \n, and the \x0B byte is removed.
        QCOMPARE(vistos[1].Observacao, QStringLiteral("1\n2"));
        QVERIFY(XmlEstritoAceita(CaminhoResposta(editor)));
    }

    // Item 1 is priced at 20, above its maximum of 15. Pr lists the item and either leaves it at 0
    // or imports it, depending on aceitar. Cv lists it but imports it anyway. Le lists nothing and
    // imports it.
    void acimaDoMaximo_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<bool>("aceitar");
        QTest::addColumn<double>("precoItem1");
        QTest::addColumn<QString>("marcaItem1");
        QTest::addColumn<int>("listados");
        QTest::newRow("pregão, deixar") << "Pr" << false << 0.0 << "" << 1;
        QTest::newRow("pregão, importar") << "Pr" << true << 20.0 << "X" << 1;
        QTest::newRow("convite") << "Cv" << false << 20.0 << "X" << 1;
        QTest::newRow("leilão") << "Le" << false << 20.0 << "X" << 0;
    }

    void acimaDoMaximo()
    {
        QFETCH(QString, modalidade);
        QFETCH(bool, aceitar);
        QFETCH(double, precoItem1);
        QFETCH(QString, marcaItem1);
        QFETCH(int, listados);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), XmlPrincipal(modalidade));
        const TPreviaImportacao previa =
            PreverCsv(editor, "Item;Código do material;Valor unitário cotado;Marca\r\n1;4410;20;X\r\n3;77;5;\r\n");
        // Only the "Pr" modality marks the preview as a pregão, which is the only case where
        // aceitar decides anything.
        QCOMPARE(previa.Pregao, modalidade == u"Pr");
        QCOMPARE(int(previa.AcimaDoMaximo.size()), listados);
        if (listados) {
            QCOMPARE(previa.AcimaDoMaximo[0].Item, QStringLiteral("Item 1"));
            QCOMPARE(previa.AcimaDoMaximo[0].Cotado, 20.0);
            QCOMPARE(previa.AcimaDoMaximo[0].Maximo, 15.0);
        }
        // No question per item: the scripted presenter refuses any message.
        const TResultadoRespostas r = AplicarImportacao(editor, previa, aceitar);
        // Exactly one answer is refused, and only in the case where the price above the maximum is
        // left out. Its brand X is then dropped together with it.
        QCOMPARE(r.Recusadas, precoItem1 == 0 ? 1 : 0);
        const QMap<int, TItemVisto> vistos = RespostasNoEditor(editor);
        QCOMPARE(vistos[1].Cotado, precoItem1);
        QCOMPARE(vistos[1].Marca, marcaItem1);
        QCOMPARE(vistos[3].Cotado, 5.0);
        // The saved file agrees with the editor on the disputed item, whichever way the decision
        // went.
        QCOMPARE(RespostasNoArquivo(CaminhoResposta(editor))[1].Cotado, precoItem1);
        QVERIFY(XmlEstritoAceita(CaminhoResposta(editor)));
        // The guard is gone: typing asks again.
        QVERIFY(!editor.EmLote());
    }

    void totaisDeLotes()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        // Both lots hold an item numbered 1. Lot 1 has quantities 3 and 2, and lot 2 has quantity
        // 4.
        const QList<TLoteTeste> lotes{
            {1, QStringLiteral("Papelaria"), 0, 1, {{1, 10, QStringLiteral("A"), 3, 0, 0, 1}, {2, 11, QStringLiteral("B"), 2, 0, 0, 1}}},
            {2, QStringLiteral("Limpeza"), 0, 1, {{1, 20, QStringLiteral("C"), 4, 0, 0, 1}}}};
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("8/2021"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1, XmlLotes(lotes)));
        const QString exportada = pasta.filePath(QStringLiteral("lotes.xlsx"));
        GravarPlanilha(ItensDaCotacao(editor), exportada);
        // Item 1 is in both lots: the lot column tells them apart.
        QByteArray csv = "Lote;Item;Código do material;Valor unitário cotado\r\n1;1;10;1,005\r\n1;2;11;2\r\n2;1;20;2,5\r\n";
        const TPreviaImportacao previa = PreverCsv(editor, csv);
        QCOMPARE(previa.PrecosDefinidos, 3);
        QVERIFY(AplicarImportacao(editor, previa, false).Salvou);
        TDadosCotacao resposta;
        LerResposta(CaminhoResposta(editor), resposta);
        QVERIFY(resposta.Grupos);
        QCOMPARE((*resposta.Grupos)[0].Valor, 7.02);  // 3 × 1.005 + 2 × 2 = 7.015
        QCOMPARE((*resposta.Grupos)[1].Valor, 10.0);
        // The quotation total is 17.02, the sum of the two lot totals checked above.
        QCOMPARE(resposta.ValorTotalCotado, 17.02);
        QVERIFY(XmlEstritoAceita(CaminhoResposta(editor)));
        // The lot shown before the import is shown after it.
        QCOMPARE(editor.mmGrupos().FieldByName(QStringLiteral("CodGrupo")).AsInteger(), 1);
        QCOMPARE(editor.mmItens().RecordCount(), 2);
    }

    // Without the key, the treatment's name tells the two quotas of an item
    // apart; both quota totals are recomputed, and both answers reach the
    // file while the window shows one quota.
    void totaisDeCotas()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        const QList<TItemTeste> itens{{1, 10, QStringLiteral("Luva"), 750, 0, 0.45, 3},
                                      {1, 10, QStringLiteral("Luva"), 250, 0, 0.45, 4}};
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("6/2020"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4, XmlItens(itens)));
        // Treatment names match regardless of case: "cota principal" finds quota 3. The row with
        // an empty treatment matches both quotas and is reported as not found rather than applied
        // to either.
        const TPreviaImportacao previa = PreverCsv(
            editor, "Item;Tratamento;Código do material;Valor unitário cotado\r\n"
                    "1;Cota Reservada;10;0,44\r\n1;cota principal;10;0,4\r\n1;;10;0,3\r\n");
        QCOMPARE(previa.PrecosDefinidos, 2);
        QCOMPARE(previa.NaoEncontradas.size(), size_t(1));
        QVERIFY(previa.NaoEncontradas[0].Texto.contains(QStringLiteral("mais de um item")));
        // Only the reserved quota is on screen. The principal quota's answer must still reach the
        // file even though that quota is not shown.
        QCOMPARE(editor.mmItens().RecordCount(), 1);  // the reserved quota is shown
        QVERIFY(AplicarImportacao(editor, previa, false).Salvou);
        QCOMPARE(editor.mmItens().RecordCount(), 1);
        QCOMPARE(editor.mmItens().FieldByName(QStringLiteral("Tratamento")).AsInteger(), 4);
        TDadosCotacao resposta;
        LerResposta(CaminhoResposta(editor), resposta);
        // In the file the principal quota comes first. The total 410 is 750 × 0,4 = 300 plus 250 ×
        // 0,44 = 110.
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 0.4);
        QCOMPARE((*resposta.Itens)[1].ValorCotado, 0.44);
        QCOMPARE(resposta.ValorTotalCotado, 410.0);
        TMemoryTable& cotas = editor.mmCotas();
        QMap<int, double> totais;
        // The quota table is walked by its own cursor to collect each quota's recomputed total,
        // keyed by quota code.
        for (cotas.First(); !cotas.Eof(); cotas.Next())
            totais.insert(cotas.FieldByName(QStringLiteral("CotaCodigo")).AsInteger(),
                          cotas.FieldByName(QStringLiteral("ValorTotal")).AsFloat());
        QCOMPARE(totais.value(3), 300.0);
        QCOMPARE(totais.value(4), 110.0);
        QCOMPARE(editor.mmDados().FieldByName(QStringLiteral("ValorTotalCotado")).AsFloat(), 410.0);
        QVERIFY(XmlEstritoAceita(CaminhoResposta(editor)));
    }

    void arquivosRecusados_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mensagem");
        // Builds a zip with one worksheet entry whose content is the Python expression put in
        // place of %1, so each row only supplies the sheet body.
        const QString zipFolha = QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/worksheets/sheet1.xml', %1)
)");
        QTest::newRow("texto com extensão xlsx")
            << "texto.xlsx" << QString() << QByteArray("isto não é uma planilha")
            << "não é uma planilha: escolha um arquivo .xlsx ou .csv.";
        // With neither a script nor bytes, the test body writes a real export cut in half.
        QTest::newRow("zip danificado") << "danificada.xlsx" << QString() << QByteArray() << "está danificado";
        QTest::newRow("protegida por senha")
            << "senha.xlsx" << QString()
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(504, '\0')
                          + QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32))
            << "está protegida por senha";
        QTest::newRow("planilha vazia")
            << "vazia.xlsx"
            << QStringLiteral("import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])\n") << QByteArray()
            << "A planilha está vazia.";
        QTest::newRow("zip bomba")
            << "bomba.xlsx" << zipFolha.arg(QStringLiteral("b'<worksheet>' + b' ' * (201 * 1024 * 1024)"))
            << QByteArray() << "grande demais";
        QTest::newRow("um milhão de colunas")
            << "colunas.xlsx"
            << zipFolha.arg(QStringLiteral(
                   "'<worksheet><dimension ref=\"A1:BDWGN1\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                   "</row></sheetData></worksheet>'"))
            << QByteArray() << "colunas demais";
        // XFE is one column past XFD, the last column an XLSX sheet can have.
        QTest::newRow("célula além da última coluna")
            << "celula.xlsx"
            << zipFolha.arg(QStringLiteral("'<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c>"
                                           "</row></sheetData></worksheet>'"))
            << QByteArray() << "colunas demais";
    }

    void arquivosRecusados()
    {
        QFETCH(QString, nome);
        QFETCH(QString, python);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mensagem);
        const QString caminho = FDir.filePath(nome);
        // The file comes from a Python script, from raw bytes, or from a truncated real export, in
        // that order of precedence.
        if (!python.isEmpty()) {
            QVERIFY(!RodarPython(python, {caminho}).isNull());
        } else if (!bytes.isEmpty()) {
            GravarBytes(caminho, bytes);
        } else {
            // A real export cut in half.
            TEditorCotacao editor;
            Abrir(editor, FDir.path(), XmlPrincipal());
            GravarPlanilhaXlsx(ItensDaCotacao(editor), caminho);
            QByteArray inteira = LerBytes(caminho);
            GravarBytes(caminho, inteira.left(inteira.size() / 2));
        }
        // Returns the message of the EErro thrown while reading or while previewing. A file that
        // raises no error gives an empty string, which cannot contain the expected message, so the
        // check fails.
        const QString lida = [&] {
            try {
                const TPlanilhaLida planilha = LerPlanilha(caminho);
                TEditorCotacao editor;
                QTemporaryDir pasta;
                // The preview runs against a real opened quotation, because some refusals, such as
                // the empty sheet, may only surface there rather than while reading.
                Abrir(editor, pasta.path(), XmlPrincipal());
                PreverImportacao(ItensDaCotacao(editor), planilha);
            } catch (const EErro& e) {
                return e.Mensagem();
            }
            return QString();
        }();
        QVERIFY2(lida.contains(mensagem), qPrintable(lida));
    }
};

TARVENA_TEST_MAIN(TstPlanilha)
#include "tst_planilha.moc"
