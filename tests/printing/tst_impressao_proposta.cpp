// The printed proposals over the editor's tables: which items, lots and
// lines print for each judgement form, the texts of the title, supplier
// block, summary and signature, the survey layout's differences, the
// editor's rows and filter after printing, and long proposals over several
// pages.

#include "MedidorTeste.h"
#include "PropostasTeste.h"
#include "printing/ImpressaoProposta.h"
#include "printing/ufmQRCotacaoPesquisa.h"
#include "support/TesteComum.h"

#include <QTemporaryDir>

using namespace cotacao_teste;
using namespace impressao_teste;

namespace {

// Builds the proposal report for the editor's current records and lays its bands out with the
// fixed-width measurer. When CriarProposta gives no report (as outroTipo shows for an unknown
// kind), the result is an empty TRelatorioMontado.
TRelatorioMontado Produzir(TEditorCotacao& editor, const QString& observacao = Observacao)
{
    const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, observacao);
    // Returning an empty result keeps the test running into failed comparisons instead of
    // dereferencing null.
    if (!relatorio)
        return {};
    return MontarProposta(editor, *relatorio, TMedidorFixo());
}

// Splits the laid-out bands into pages of the proposal's printable width and height.
TDocumentoRelatorio Paginar(const TRelatorioMontado& r)
{
    return r.Paginar(LarguraUtilProposta, AlturaUtilProposta);
}

// One entry per printed band in print order, so a band printed once per item appears once per
// item.
QStringList Bandas(const TRelatorioMontado& r)
{
    QStringList nomes;
    for (const TBandaMontada& b : r.Bandas)
        nomes << b.Banda;
    return nomes;
}

// Returns the first band with that name, or nullptr. The pointer aims into r.Bandas and is valid
// only while r lives.
const TBandaMontada* Banda(const TRelatorioMontado& r, const QString& nome)
{
    for (const TBandaMontada& b : r.Bandas)
        if (b.Banda == nome)
            return &b;
    return nullptr;
}

// Returns the first placed text of that element in the band, or nullptr. The pointer is only valid
// while the band lives.
const TTextoColocado* Texto(const TBandaMontada& b, const QString& elemento)
{
    for (const TTextoColocado& t : b.Textos)
        if (t.Elemento == elemento)
            return &t;
    return nullptr;
}

// Reads the field's display text at the table's current record.
QString Campo(TMemoryTable& tabela, const char* nome)
{
    return tabela.FieldByName(QString::fromLatin1(nome)).DisplayText();
}

// Collects one value per row the table displays, so under a filter only the visible rows are
// listed. The field index is looked up once and used for every row.
QList<int> Coluna(TMemoryTable& tabela, const char* campo)
{
    const int indice = tabela.FieldByName(QString::fromLatin1(campo)).Index();
    QList<int> valores;
    for (int i = 0; i < tabela.DisplayRowCount(); ++i)
        valores << tabela.ValueAt(i, indice).toInt();
    return valores;
}

// Every line lies inside the printable area and inside its box.
void ConferirDentroDaPagina(const TDocumentoRelatorio& d)
{
    // The same fixed measurer as the report, so re-measuring each line must agree with the width
    // it was laid out for. The 1e-6 margins absorb rounding in the positions.
    const TMedidorFixo medidor;
    for (const TPaginaRelatorio& p : d.Paginas) {
        for (const TTextoColocado& t : p.Textos) {
            // Text is used as the failure message for vertical overflow, Elemento for horizontal
            // overflow.
            QVERIFY2(t.Y >= -1e-6 && t.Y + t.Altura <= d.Altura + 1e-6, qPrintable(t.Texto));
            QVERIFY2(t.X >= 0 && t.X + t.Largura <= d.Largura + 1e-6, qPrintable(t.Elemento));
            QVERIFY2(medidor.Largura(t.Texto, t.Fonte) <= t.Largura + 1e-6, qPrintable(t.Texto));
        }
    }
}

} // namespace

class TstImpressaoProposta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // By item: items priced 0 leave no trace; the others print in order with
    // their unit and brand lines, the observation only when there is one,
    // and one separator each.
    void licitacaoPorItem()
    {
        // A scratch folder for the editor's files, removed when the object goes out of scope.
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensPorItem())));
        Fornecedor(editor, QStringLiteral("Curitiba"), QStringLiteral("80010-000"));
        Proposta(editor);
        TMemoryTable& itens = editor.mmItens();
        // Only items 2 and 3 get a price. Item 3 also gets an observation, so only its block
        // carries qrchbobservacao in the band list below.
        Responder(itens, 2, QStringLiteral("7,333"), QStringLiteral("Chamex"));
        Responder(itens, 3, QStringLiteral("1,5"), QStringLiteral("Acme"), QStringLiteral("Caixa com 100"));
        // Puts the cursor on record 3 so the end of the test can show the printing left it there.
        itens.SetRecNo(3);

        const TRelatorioMontado r = Produzir(editor);
        const TDocumentoRelatorio d = Paginar(r);
        QCOMPARE(d.Paginas.size(), size_t(1));
        // Header bands first, then per priced item its row, unit line, brand line, the observation
        // only for item 3, and a separator; then the summary and the signature.
        QCOMPARE(Bandas(r), QStringList({"qrtitulo", "qrChdBandDadosEmpresa", "qrChdBandObjResumido",
                                         "qrchbModalidadeNrAlfa", "ghbItemMenu", "sdItemListagem",
                                         "qrchbItemUnidadeMedida", "qrchbItemMarca", "chItemBarra", "sdItemListagem",
                                         "qrchbItemUnidadeMedida", "qrchbItemMarca", "qrchbobservacao", "chItemBarra",
                                         "qrBndProposta", "qrBndAssinatura"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtItem")), QStringList({"2", "3"}));
        // "Exclusivo para ME/EPP" wraps into two lines of its narrow column, giving three lines
        // for two items.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtTratamento")),
                 QStringList({"Exclusivo", "para ME/EPP", "Normal"}));  // wraps in its column
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtDescMaterial")), QStringList({"Papel", "Clipe"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtQtdLicitada")), QStringList({"2,5", "4"}));
        // Unit prices print with five decimals and totals with two: 2,5 × 7,333 = 18,3325 prints
        // "18,33", and 4 × 1,5 = 6,00. The total at the summary is their sum, 24,33.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtVlCotado")), QStringList({"7,33300", "1,50000"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtcalcVlTotalCotado")), QStringList({"18,33", "6,00"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtItemUnidadeMedida")), QStringList({"Unidade", "Unidade"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbItemUnidadeMedida")),
                 QStringList({"Unidade de medida:", "Unidade de medida:"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtItemMarca")), QStringList({"Chamex", "Acme"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtItemObservacao")), QStringList{"Caixa com 100"});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbTituloDescMaterial")), QStringList{"Descrição do item"});

        // Title, notice, supplier block.
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbModalidadeNrLicTitulo")), QStringList{"Pregão nº 12/2019"});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbPropostaComercial")), QStringList{"PROPOSTA COMERCIAL"});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbModalidadeNrAlfa")).join(u' '),
                 QStringLiteral("De acordo com as especificações constantes do edital licitatório do Pregão nº "
                                "12/2019, em especial seu anexo I - Termo de Referência."));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtRazaoSocial")), QStringList{"Papelaria Exemplo Ltda"});
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtCPFCNPJ")), QStringList{"111.111.111-11"});
        // The CEP entered as "80010-000" prints formatted as "80.010-000".
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtCEP")), QStringList{"80.010-000"});
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtContaCorrente")), QStringList{"98765-4"});
        // An empty supplier field prints no line at all, not a blank one.
        QVERIFY(d.LinhasDe(QStringLiteral("dbtxtFaxEmpresa")).isEmpty());

        // Summary and signature.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValorTotalCotado")), QStringList{"24,33"});
        // The amount in words may wrap, so its lines are joined before comparing with the field
        // the editor filled.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValorTotalCotadoExtenso")).join(u' '),
                 Campo(editor.mmDados(), "ValorTotalCotadoExtenso"));
        QVERIFY(Campo(editor.mmDados(), "ValorTotalCotadoExtenso").contains(QStringLiteral("vinte e quatro Reais")));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValidadeProposta")), QStringList{"30 dias"});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrmmObservacao")), QStringList({"Entrega em 10 dias.", "Frete incluso."}));
        // The place before the comma is the city given to Fornecedor above.
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbLocalData")), QStringList{"Curitiba, 5 de Março de 2024."});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbAssinatura")),
                 QStringList{"Assinatura do responsável legal e carimbo da empresa"});
        ConferirDentroDaPagina(d);

        // The editor is where it was.
        QCOMPARE(itens.RecNo(), 3);
        QVERIFY(!itens.ControlsDisabled());
        QVERIFY(!editor.mmDados().ControlsDisabled());
    }

    // Optional particulars missing: the signature line starts with LOCAL, the
    // validity prints " dias" alone, an empty observation prints nothing
    // after its caption, no supplier row leaves the values blank.
    void semDadosOpcionais()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), XmlPrincipal());
        // No observation and no supplier row are set, so every optional particular is missing.
        Proposta(editor, QString());
        Responder(editor.mmItens(), 2, QStringLiteral("1"));
        const TDocumentoRelatorio d = Paginar(Produzir(editor, QString()));
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbLocalData")), QStringList{"LOCAL, 5 de Março de 2024."});
        // With no validity given, only the suffix added at print time remains.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValidadeProposta")), QStringList{" dias"});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbObservacoes")), QStringList{"Observações:"});
        QVERIFY(d.LinhasDe(QStringLiteral("qrmmObservacao")).isEmpty());
        QVERIFY(d.LinhasDe(QStringLiteral("dbtxtCEP")).isEmpty());
        QVERIFY(d.LinhasDe(QStringLiteral("dbtxtRazaoSocial")).isEmpty());
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbRazaoSocial")), QStringList{"Razão social:"});

        // Another empty city: blanks only.
        Fornecedor(editor, QStringLiteral("   "), QString());
        QCOMPARE(Paginar(Produzir(editor)).LinhasDe(QStringLiteral("qrlbLocalData")),
                 QStringList{"LOCAL, 5 de Março de 2024."});
    }

    // Global judgement with quotas: every item of every quota prints,
    // priced or not, whichever quota the editor shows; afterwards the editor
    // shows the same quota, item and filter.
    void globalComCotas()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        // The two Luva rows are the same item split between quotas with treatments 3 and 4. Only
        // Máscara has a price, 0.2, and 1500 × 0,20 gives the 300,00 total below.
        const QList<TItemTeste> itensXml = {{1, 10, QStringLiteral("Luva"), 750, 0, 0.45, 3},
                                            {1, 10, QStringLiteral("Luva"), 250, 0, 0.45, 4},
                                            {2, 11, QStringLiteral("Máscara"), 1500, 0.2, 0.3, 3}};
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("40/2022"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4,
                           XmlItens(itensXml)));
        Proposta(editor);
        TMemoryTable& cotas = editor.mmCotas();
        TMemoryTable& itens = editor.mmItens();
        // Moves to the second quota, whose filter shows only the two treatment-3 rows. The check
        // below pins that filter so it can be compared after printing.
        cotas.Next();
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({3, 3}));
        // Puts the cursor on the second visible row, Máscara, so its restoration can be checked.
        itens.SetRecNo(2);

        const TDocumentoRelatorio d = Paginar(Produzir(editor));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtDescMaterial")), QStringList({"Luva", "Luva", "Máscara"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtQtdLicitada")), QStringList({"750", "250", "1500"}));
        // Both treatments print as two lines each, and all three rows print even though the editor
        // shows one quota.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtTratamento")),
                 QStringList({"Cota", "Principal", "Cota", "Reservada", "Cota", "Principal"}));
        // Unpriced items print a single blank in the price column, not "0,00000".
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtVlCotado")), QStringList({" ", " ", "0,20000"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValorTotalCotado")), QStringList{"300,00"});

        // The report walks every quota but restores the quota, the filter and the current item
        // afterwards.
        QCOMPARE(cotas.RecNo(), 2);
        QVERIFY(itens.Filtered());
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({3, 3}));
        QCOMPARE(itens.RecNo(), 2);
        QCOMPARE(Campo(itens, "DescMaterial"), QStringLiteral("Máscara"));
    }

    // By lot: the "Grupos" title once; a lot whose total is 0 leaves no
    // trace; every item of a printed lot prints, priced or not, with its
    // lines, then the lot's total; the item list does not print. Afterwards
    // the editor shows the same lot and its items.
    void licitacaoPorLote()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        // Each lot carries its total as the third value. Lot 2's total is 0, so it must not print.
        // The item rows give quantity and price: Clipes 3 × 2 = 6 and Detergente 5 × 1 = 5 match
        // the lots' totals.
        const QList<TLoteTeste> lotes = {
            {1, QStringLiteral("Lote 1 - Escritório"), 6, 1,
             {{1, 100, QStringLiteral("Grampeador"), 1, 0, 0, 1}, {2, 101, QStringLiteral("Clipes"), 3, 2, 0, 1}}},
            {2, QStringLiteral("Lote 2 - Copa"), 0, 1, {{1, 300, QStringLiteral("Café"), 1, 0, 0, 1}}},
            {3, QStringLiteral("Lote 3 - Limpeza"), 5, 1, {{1, 200, QStringLiteral("Detergente"), 5, 1, 0, 1}}}};
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("3/2020"), QStringLiteral("Cv"), QStringLiteral("Gi"), 1, XmlLotes(lotes)));
        Proposta(editor);
        TMemoryTable& grupos = editor.mmGrupos();
        TMemoryTable& itens = editor.mmItens();
        // Grampeador is priced 0 but gets a brand and an observation. It still prints, with a
        // blank price, because its lot prints.
        Responder(itens, 1, QStringLiteral("0"), QStringLiteral("Bic"), QStringLiteral("Metal"));
        // Moving to lot 2 narrows the items to Café. The end of the test checks this narrowing is
        // restored after printing.
        grupos.SetRecNo(2);
        QCOMPARE(Campo(itens, "DescMaterial"), QStringLiteral("Café"));

        const TRelatorioMontado r = Produzir(editor);
        const TDocumentoRelatorio d = Paginar(r);
        QCOMPARE(Bandas(r).count(QStringLiteral("ghbGruposMenu")), 1);
        for (const char* ausente : {"ghbItemMenu", "sdItemListagem", "chItemBarra", "qrchbItemMarca"})
            QVERIFY2(!Bandas(r).contains(QString::fromLatin1(ausente)), ausente);
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbGrupos")), QStringList{"Grupos"});
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtDescGrupo")),
                 QStringList({"Lote 1 - Escritório", "Lote 3 - Limpeza"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtGrupoDescMaterial")),
                 QStringList({"Grampeador", "Clipes", "Detergente"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtGrupoVlCotado")), QStringList({" ", "2,00000", "1,00000"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtGrupoMarca")), QStringList({"Bic"}));
        // The brand and unit captions print for all three items, though only Grampeador has a
        // brand value.
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbGrupoMarca")).size(), 3);
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbGrupoUnidadeMedida")).size(), 3);
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtGrupoObservacao")), QStringList{"Metal"});
        // The quantity caption prints once per printed lot: two lots, two lines.
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbGrupoTituloQtdLicitada")).size(), 2);
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbGrupoTotal")),
                 QStringList({"Valor total do Lote 1 - Escritório:", "Valor total do Lote 3 - Limpeza:"}));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtGrupoVlTotal")), QStringList({"6,00", "5,00"}));
        // Café belongs to the lot with total 0 and appears nowhere in the document.
        QVERIFY(!d.Linhas().contains(QStringLiteral("Café")));
        // The modality code "Cv" prints as "Convite".
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbModalidadeNrLicTitulo")), QStringList{"Convite nº 3/2020"});

        QCOMPARE(grupos.RecNo(), 2);
        QCOMPARE(Coluna(itens, "CodMaterial"), QList<int>({300}));
        QCOMPARE(Campo(itens, "DescMaterial"), QStringLiteral("Café"));
    }

    // The survey: its code in the title, no notice sentence, no treatment
    // column, its own captions, heights and positions.
    void pesquisa()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        const QList<TItemTeste> itensXml = {{1, 10, QStringLiteral("Luva"), 750, 0.4, 0, 3},
                                            {2, 11, QStringLiteral("Máscara"), 1500, 0, 0, 4}};
        // Only Luva has a price (0.4): 750 × 0,40 gives the 300,00 total checked below, and the
        // unpriced Máscara does not print.
        Abrir(editor, pasta.path(), XmlPesquisa(345, QStringLiteral("Pi"), XmlItensPesquisa(itensXml)));
        Fornecedor(editor, QStringLiteral("Curitiba"), QStringLiteral("80.010-000"));
        Proposta(editor);
        // A survey gets the survey subclass of the report.
        QVERIFY(dynamic_cast<TfmQRCotacaoPesquisa*>(CriarProposta(editor, {}).get()));

        const TRelatorioMontado r = Produzir(editor);
        const TDocumentoRelatorio d = Paginar(r);
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbModalidadeNrLicTitulo")), QStringList{"Pesquisa de preços nº 345"});
        QVERIFY(!Bandas(r).contains(QStringLiteral("qrchbModalidadeNrAlfa")));
        for (const QString& linha : d.Linhas()) {
            QVERIFY2(!linha.startsWith(QStringLiteral("De acordo com as especificações")), qPrintable(linha));
            QVERIFY2(!linha.contains(QStringLiteral("Tratamento")), qPrintable(linha));
            QVERIFY2(!linha.contains(QStringLiteral("Cota")), qPrintable(linha));
        }
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtDescMaterial")), QStringList{"Luva"});
        // The survey's caption spells "Medida" with a capital M, unlike the tender's.
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbItemUnidadeMedida")), QStringList{"Unidade de Medida:"});
        // A CEP given already formatted prints unchanged.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtCEP")), QStringList{"80.010-000"});
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValorTotalCotado")), QStringList{"300,00"});
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbLocalData")), QStringList{"Curitiba, 5 de Março de 2024."});
        ConferirDentroDaPagina(d);
    }

    // Where the two layouts differ (band heights and element positions, in
    // mm from the band's top-left corner).
    void posicoes_data()
    {
        // In each row, altura is the band's height, not the element's, and 0 skips that check. A
        // largura of -1 skips the width check. An empty element checks only the band's height.
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("elemento");  // empty: the band's height
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("largura");
        QTest::addColumn<double>("altura");
        const auto linha = [](bool pesquisa, const char* banda, const char* elemento, double x, double y,
                              double largura, double altura = 0) {
            // The row name joins the layout, band and element, so every row is unique.
            QTest::addRow("%s %s %s", pesquisa ? "pesquisa" : "licitação", banda, elemento)
                << pesquisa << QString::fromLatin1(banda) << QString::fromLatin1(elemento) << x << y << largura
                << altura;
        };
        // Every position is listed for both layouts; the ternaries give the survey's value
        // wherever the two differ.
        for (const bool p : {false, true}) {
            linha(p, "qrtitulo", "qrlbModalidadeNrLicTitulo", 62.7, 2.1, 66.7, 19.8);
            linha(p, "qrChdBandDadosEmpresa", "qrlbEndereco", 0.9, 18.1, 26.5, p ? 67.0 : 67.2);
            linha(p, "qrChdBandDadosEmpresa", "dbtxtEndereco", 28.2, 18.1, 116.0);
            linha(p, "qrChdBandDadosEmpresa", "dbtxtCEP", 165.6, 18.1, 33.1);
            linha(p, "qrChdBandDadosEmpresa", "dbtxtAgencia", 111.1, 51.2, 33.1);
            linha(p, "qrChdBandObjResumido", "qrlbObjeto", 0, 4.2, -1, 15.9);
            linha(p, "sdItemListagem", "dbtxtDescMaterial", p ? 10.6 : 30.9, 0.4, p ? 109.6 : 89.3, 4.9);
            linha(p, "sdItemListagem", "dbtxtVlCotado", 143.3, 0.4, 28.7);
            linha(p, "qrchbItemMarca", "qrlbItemMarca", 0, 0.4, p ? 24.9 : 28.7, 3.7);
            linha(p, "qrchbItemMarca", "dbtxtItemMarca", p ? 25.6 : 30.0, 0.4, p ? 172.9 : 168.5);
            linha(p, "chItemBarra", "", 0, 0, 0, p ? 1.1 : 0.9);
            linha(p, "qrBndProposta", "dbtxtValorTotalCotado", 42.8, 12.8, 41.5, p ? 37.0 : 34.4);
            linha(p, "qrBndProposta", "dbtxtValidadeProposta", 38.4, p ? 25.1 : 21.6, -1);
            linha(p, "qrBndProposta", "qrmmObservacao", 23.8, p ? 30.4 : 26.9, 174.0);
            linha(p, "qrBndAssinatura", "qrlbLocalData", 5.1, p ? 19.8 : 35.7, 189.8, p ? 28.2 : 42.3);
        }
    }
    void posicoes()
    {
        QFETCH(bool, pesquisa);
        QFETCH(QString, banda);
        QFETCH(QString, elemento);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, largura);
        QFETCH(double, altura);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        if (pesquisa)
            Abrir(editor, pasta.path(),
                  XmlPesquisa(345, QStringLiteral("Pi"), XmlItensPesquisa({{1, 10, QStringLiteral("Luva"), 7, 1, 0, 1}})));
        else
            Abrir(editor, pasta.path(), XmlPrincipal());
        Fornecedor(editor, QStringLiteral("Curitiba"), QStringLiteral("80010-000"));
        Proposta(editor);
        Responder(editor.mmItens(), 1, QStringLiteral("1"), QStringLiteral("Marca"));
        // An observation is given so qrmmObservacao prints and has a position to check.
        const TRelatorioMontado r = Produzir(editor, QStringLiteral("Obs"));
        const TBandaMontada* b = Banda(r, banda);
        QVERIFY(b);
        if (altura > 0)
            QCOMPARE(b->Altura, altura);
        if (elemento.isEmpty())
            return;
        const TTextoColocado* t = Texto(*b, elemento);
        QVERIFY(t);
        // QCOMPARE compares doubles fuzzily, so the millimetre values need not match to the last
        // bit.
        QCOMPARE(t->X, x);
        QCOMPARE(t->Y, y);
        if (largura >= 0)
            QCOMPARE(t->Largura, largura);
    }

    // A long object and many items, some with long descriptions: the pages
    // follow one another with every item once, in order, each item's lines on
    // its own page, nothing outside the printable area or its box, and the
    // total with the signature together on the last page.
    void muitosItens()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        QList<TItemTeste> itensXml;
        const QString longa = QStringLiteral(
            "Papel sulfite branco, formato A4, gramatura 75 g/m2, caixa com dez resmas de quinhentas folhas cada, "
            "embalagem resistente à umidade, certificação ambiental");
        // 150 items, every seventh with the long description (21 of them). Each is quantity 2 at
        // 1,5, so 3,00 each and 450,00 in all.
        for (int i = 1; i <= 150; ++i)
            itensXml << TItemTeste{i, 1000 + i, i % 7 == 0 ? longa : QStringLiteral("Material %1").arg(i), 2, 1.5, 0, 1};
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("99/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(itensXml)));
        Proposta(editor);
        TMemoryTable& dados = editor.mmDados();
        TCampo& objeto = dados.FieldByName(QStringLiteral("Objeto"));
        // The Objeto field is read-only in the editor, so it is unlocked before writing 40 copies
        // of the long text. That is long enough to carry the object onto the second page.
        objeto.SetReadOnly(false);
        dados.Edit();
        objeto.SetAsString(QStringList(40, longa).join(u' '));
        dados.Post();

        const TRelatorioMontado r = Produzir(editor);
        const TDocumentoRelatorio d = Paginar(r);
        QVERIFY2(d.Paginas.size() >= 4, qPrintable(QString::number(d.Paginas.size())));
        ConferirDentroDaPagina(d);
        QCOMPARE(d.LinhasDe(QStringLiteral("dbmmObjeto")).join(u' '), objeto.AsString());
        // The object starts right under the supplier block and goes on on the
        // next page.
        QVERIFY(d.Paginas[0].Bandas.contains(QStringLiteral("qrChdBandObjResumido")));
        QVERIFY(d.Paginas[1].Bandas.contains(QStringLiteral("qrChdBandObjResumido")));

        QStringList esperados;
        for (int i = 1; i <= 150; ++i)
            esperados << QString::number(i);
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtItem")), esperados);
        // No brand was answered, so no brand values print, but the brand caption prints once per
        // item.
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtItemMarca")).size(), 0);
        QCOMPARE(d.LinhasDe(QStringLiteral("qrlbItemMarca")).size(), 150);

        // Each page starts at its top and holds whole items: an item number
        // and its unit line on the same page.
        for (size_t p = 0; p < d.Paginas.size(); ++p) {
            const TPaginaRelatorio& pagina = d.Paginas[p];
            // Starts far below any page so the first text's Y replaces it.
            double topo = 1e9;
            int numeros = 0;
            int unidades = 0;
            for (const TTextoColocado& t : pagina.Textos) {
                topo = std::min(topo, t.Y);
                numeros += t.Elemento == QStringLiteral("dbtxtItem");
                unidades += t.Elemento == QStringLiteral("dbtxtItemUnidadeMedida");
            }
            if (p > 0)
                QVERIFY2(topo < 1.0, qPrintable(pagina.Bandas.join(u',')));
            // Equal counts of item numbers and unit lines on every page mean no item's lines are
            // split across a page end.
            QCOMPARE(numeros, unidades);
        }
        const TPaginaRelatorio& ultima = d.Paginas.back();
        QVERIFY(ultima.Bandas.contains(QStringLiteral("qrBndProposta")));
        QVERIFY(ultima.Bandas.contains(QStringLiteral("qrBndAssinatura")));
        QCOMPARE(d.LinhasDe(QStringLiteral("dbtxtValorTotalCotado")), QStringList{"450,00"});
    }

    // A kind that is neither tender nor survey prints nothing.
    void outroTipo()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(),
              XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensPorItem()), 2));
        // CriarProposta gives no report for this kind, which Produzir would turn into an empty
        // result.
        QVERIFY(!CriarProposta(editor, {}));
    }
};

TARVENA_TEST_MAIN(TstImpressaoProposta)
#include "tst_impressao_proposta.moc"
