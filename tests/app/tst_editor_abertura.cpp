// The editor engine by kind of quotation: panels, caption and columns for each
// kind and judgement form, the lot and quota filters and totals, the price
// survey, and the opens that fail.

#include "CotacoesTeste.h"
#include "common/uFuncoes.h"
#include "exchange/uImpExpLog.h"
#include "support/TesteComum.h"
#include "support/XmlEstrito.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace cotacao_teste;
using P = TEstadoJanela::TPainel;
using C = TEstadoJanela::TComando;

namespace {

// The one text every failed open shows, checked in both failure tests; the rows differ only in
// whether details come with it and in how the log ends.
const QString MensagemImportacao =
    QStringLiteral("Ocorreu um erro ao importar as propostas. Contate a administração pública.");

// Writes the packed XML under the given name inside the folder, then opens that path, so each test
// starts from a real file on disk. The path is returned, though the callers here do not use it.
QString Abrir(TEditorCotacao& editor, const QString& pasta, const QString& nome, const QString& xml)
{
    const QString caminho = pasta + u'/' + nome;
    GravarBytes(caminho, Empacotar(xml));
    editor.Abrir(caminho);
    return caminho;
}

double Valor(TMemoryTable& tabela, const char* campo)
{
    // Reads the field of the current record only, so the result depends on where the cursor
    // stands; the tests move it with First, Next, Prior or a change of lot or quota before
    // reading.
    return tabela.FieldByName(QString::fromLatin1(campo)).AsFloat();
}

// The values of one field over the rows the table shows, cursor kept.
QList<int> Coluna(TMemoryTable& tabela, const char* campo)
{
    const int indice = tabela.FieldByName(QString::fromLatin1(campo)).Index();
    QList<int> valores;
    // DisplayRowCount counts only the rows left by the table's filter, so a lot or quota selection
    // narrows this list while RecordCount would still count every row.
    for (int i = 0; i < tabela.DisplayRowCount(); ++i)
        valores << tabela.ValueAt(i, indice).toInt();
    return valores;
}

// The first two rows share code 10 and description and differ only in treatment, 3 and 4, which
// gives a tender of treatment 4 its two quotas; quantity times the fifth value gives 750 x 0, 250
// x 0 and 1500 x 0,2 = 300.
QList<TItemTeste> ItensComCotas()
{
    return {{1, 10, QStringLiteral("Luva"), 750, 0, 0.45, 3},
            {1, 10, QStringLiteral("Luva"), 250, 0, 0.45, 4},
            {2, 11, QStringLiteral("Máscara"), 1500, 0.2, 0.3, 3}};
}

// Lot 1 carries a total of 0 in the file though its items add up to 6, and lot 2 carries 999,
// which shows which lot totals are recomputed at the open and which are kept. Lot 3, of treatment
// 4, holds one item of treatment 4 and one of treatment 3.
QList<TLoteTeste> Lotes()
{
    return {{1, QStringLiteral("Escritório"), 0, 1,
             {{1, 100, QStringLiteral("Grampeador"), 1, 0, 0, 1}, {2, 101, QStringLiteral("Clipes"), 3, 2, 0, 1}}},
            {2, QStringLiteral("Limpeza"), 999, 3,
             {{1, 200, QStringLiteral("Detergente"), 5, 1, 0, 3}, {1, 200, QStringLiteral("Detergente"), 2, 1, 0, 4}}},
            {3, QStringLiteral("Copa"), 0, 4,
             {{1, 300, QStringLiteral("Café"), 1, 0, 0, 4}, {2, 301, QStringLiteral("Açúcar"), 1, 0, 0, 3}}}};
}

} // namespace

class TstEditorAbertura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paineis_data()
    {
        // Each row gives the XML, the expected caption suffix, the panel visibilities and the
        // header height; the rows where the treatment panel shows expect 200, the others 175.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<bool>("licitacao");
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<bool>("tratamento");
        QTest::addColumn<bool>("grupoItens");
        QTest::addColumn<bool>("cotas");
        QTest::addColumn<int>("altura");
        const QString itens = XmlItens(ItensComCotas());
        const QString numero = QStringLiteral("40/2022");
        const QString tender = QStringLiteral(" - Licitação: 40/2022");
        const QString survey = QStringLiteral(" - Pesquisa de preços: 345");
        // The quota panel is expected only for a global tender of treatment 4; the by-item row
        // with treatment 4 keeps it hidden, as does each survey row.
        QTest::newRow("licitação por item")
            << XmlLicitacao(numero, "Pr", "Pi", 1, itens) << tender << true << false << false << false << false << 175;
        QTest::newRow("licitação por item com cota reservada")
            << XmlLicitacao(numero, "Pr", "Pi", 4, itens) << tender << true << false << false << false << false << 175;
        QTest::newRow("licitação por lote")
            << XmlLicitacao(numero, "Pr", "Gi", 1, XmlLotes(Lotes())) << tender << true << false << false << true
            << false << 175;
        QTest::newRow("licitação global")
            << XmlLicitacao(numero, "Pr", "Gl", 1, itens) << tender << true << false << true << false << false << 200;
        QTest::newRow("licitação global com cota reservada")
            << XmlLicitacao(numero, "Pr", "Gl", 4, itens) << tender << true << false << true << false << true << 200;
        QTest::newRow("pesquisa por item")
            << XmlPesquisa(345, "Pi", XmlItensPesquisa(ItensComCotas())) << survey << false << true << false << false
            << false << 175;
        QTest::newRow("pesquisa global")
            << XmlPesquisa(345, "Gl", XmlItensPesquisa(ItensComCotas())) << survey << false << true << false << false
            << false << 175;
    }

    void paineis()
    {
        QFETCH(QString, xml);
        QFETCH(QString, sufixo);
        QFETCH(bool, licitacao);
        QFETCH(bool, pesquisa);
        QFETCH(bool, tratamento);
        QFETCH(bool, grupoItens);
        QFETCH(bool, cotas);
        QFETCH(int, altura);
        // The folder and the files written into it are removed when the test returns.
        QTemporaryDir pasta;
        TEditorCotacao editor;
        // The spy is connected before the open so that the header change the open causes is
        // caught; exactly one emission carrying the final height is required, not one per panel
        // toggled.
        QSignalSpy cabecalho(&editor.Janela(), &TEstadoJanela::CabecalhoAlterado);
        Abrir(editor, pasta.path(), QStringLiteral("x.vqz"), xml);
        QVERIFY(!editor.Carregando());

        const TEstadoJanela& janela = editor.Janela();
        // The caption is the editor's base title followed by a suffix that names the kind and
        // number of the quotation.
        QCOMPARE(janela.Titulo(), editor.TituloJanela() + sufixo);
        QCOMPARE(janela.PainelVisivel(P::pnLicitacao), licitacao);
        QCOMPARE(janela.PainelVisivel(P::pnPesquisaPrecos), pesquisa);
        QCOMPARE(janela.PainelVisivel(P::pnTratamento), tratamento);
        QCOMPARE(janela.PainelVisivel(P::pnGrupoItens), grupoItens);
        QCOMPARE(janela.PainelVisivel(P::pnCotas), cotas);
        QVERIFY(janela.PainelVisivel(P::pnItens));
        QCOMPARE(janela.AlturaCabecalho(), altura);
        QCOMPARE(janela.AlturaMinimaCabecalho(), altura);
        QCOMPARE(cabecalho.count(), 1);
        QCOMPARE(cabecalho.first().at(0).toInt(), altura);
        // The detail commands follow the kind: tender details only for a tender, survey details
        // only for a survey. Save, print, supplier and open are enabled for every row.
        QCOMPARE(janela.ComandoHabilitado(C::mnDetalhesLic), licitacao);
        QCOMPARE(janela.ComandoHabilitado(C::mnDetalhesPesquisa), pesquisa);
        for (const C comando : {C::mnSalvar, C::mnImprimir, C::mnFornecedor, C::mnAbrir})
            QVERIFY(janela.ComandoHabilitado(comando));
    }

    // A tender by lot: the items follow the selected lot, and each stored
    // item recomputes the total of its lot only, from unrounded products.
    void porLote()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), QStringLiteral("x.vqz"),
              XmlLicitacao(QStringLiteral("3/2020"), QStringLiteral("Cv"), QStringLiteral("Gi"), 1, XmlLotes(Lotes())));
        QVERIFY(!editor.Carregando());
        TMemoryTable& grupos = editor.mmGrupos();
        TMemoryTable& itens = editor.mmItens();
        TMemoryTable& dados = editor.mmDados();
        QCOMPARE(grupos.RecordCount(), 3);
        // The lot description cannot be edited, and lot 1's treatment of 1 is displayed as
        // "Normal".
        QVERIFY(grupos.FieldByName(QStringLiteral("DescGrupo")).ReadOnly());
        QCOMPARE(grupos.FieldByName(QStringLiteral("Tratamento")).DisplayText(), QStringLiteral("Normal"));

        // First lot selected: its two items; its total computed at the open.
        QCOMPARE(grupos.RecNo(), 1);
        QCOMPARE(Coluna(itens, "CodMaterial"), QList<int>({100, 101}));
        QCOMPARE(Valor(grupos, "VlTotal"), 6.0);
        // 13 = 1 x 0 + 3 x 2 + 5 x 1 + 2 x 1 + 0 + 0: the proposal sums every item's product, lot
        // 2's treatment-4 item included, and ignores the 999 stored as lot 2's total.
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 13.0);

        // 1 x 1,0045: item total 1,005; lot 7,0045 -> 7,00; proposal 14,005 -> 14,01.
        itens.First();
        // The value is typed as text with a comma as decimal separator, the way a user enters it
        // in the grid.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("1,0045"));
        itens.Post();
        QCOMPARE(Valor(itens, "calcVlTotalCotado"), 1.005);
        // Storing the item keeps the selected lot, the filtered list and the item cursor where
        // they were, so the grid does not jump after a post.
        QCOMPARE(grupos.RecNo(), 1);
        QCOMPARE(Valor(grupos, "VlTotal"), 7.0);
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 14.01);
        QCOMPARE(Coluna(itens, "CodMaterial"), QList<int>({100, 101}));
        QCOMPARE(itens.RecNo(), 1);
        // Moves to lot 2 without touching its items, so its total is still the one read from the
        // file.
        grupos.Next();
        QCOMPARE(Valor(grupos, "VlTotal"), 999.0);  // other lots keep their totals

        // A lot of treatment 3 shows only its items of that treatment.
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({3}));
        QCOMPARE(Coluna(itens, "QtdLicitada"), QList<int>({5}));
        // Moving to another lot first stores the item being edited.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("2"));
        grupos.Next();
        // The item table is back in navigation after the lot change; the later total of 10 shows
        // that the typed 2 was stored, not cancelled.
        QCOMPARE(itens.State(), TEstadoTabela::Navegacao);
        QCOMPARE(grupos.RecNo(), 3);
        QCOMPARE(Coluna(itens, "CodMaterial"), QList<int>({300}));
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({4}));
        grupos.Prior();
        QCOMPARE(Valor(grupos, "VlTotal"), 10.0);  // 5 x 2; the treatment-4 item of the lot is not counted
        // 19,01 comes from the earlier 14,005, minus lot 2's first product of 5 and plus the new
        // 10, giving 19,005, which rounds to 19,01.
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 19.01);
        const QString resposta = QStringLiteral("COT-3-2020.vqz");
        // The stored items wrote the answer, named after the tender number 3/2020 with the slash
        // turned into dashes, and the opened x.vqz is no longer in the folder.
        QCOMPARE(Arquivos(pasta.path()), QStringList{resposta});
        QVERIFY(SemTemporarios());

        TDadosCotacao lida;
        // The answer read back keeps the unrounded typed 1,0045 and the lot totals 7 and 10, and
        // lot 2's treatment-4 item keeps the 1 it had in the file.
        LerResposta(pasta.filePath(resposta), lida);
        QCOMPARE(lida.ValorTotalCotado, 19.01);
        QCOMPARE((*lida.Grupos)[0].Valor, 7.0);
        QCOMPARE((*lida.Grupos)[1].Valor, 10.0);
        QCOMPARE((*lida.Grupos)[0].Itens[0].ValorCotado, 1.0045);
        QCOMPARE((*lida.Grupos)[1].Itens[0].ValorCotado, 2.0);
        QCOMPARE((*lida.Grupos)[1].Itens[1].ValorCotado, 1.0);
    }

    // Quota rows come with every tender whose treatment is 4, but only a
    // global tender narrows the items to a quota: by item all items stay
    // shown, by lot the items follow the lot and the lot total covers them.
    void cotaReservadaForaDoGlobal()
    {
        QTemporaryDir pasta;
        TEditorCotacao porItem;
        Abrir(porItem, pasta.path(), QStringLiteral("item.vqz"),
              XmlLicitacao(QStringLiteral("1/2021"), QStringLiteral("Pr"), QStringLiteral("Pi"), 4,
                           XmlItens(ItensComCotas())));
        // With treatment 4, even a by-item tender gets the two quota rows, yet its item list stays
        // unfiltered and in file order: treatments 3, 4 and 3.
        QCOMPARE(porItem.mmCotas().RecordCount(), 2);
        QCOMPARE(Coluna(porItem.mmItens(), "Tratamento"), QList<int>({3, 4, 3}));

        const QList<TLoteTeste> lotes = {
            {1, QStringLiteral("A"), 0, 1,
             {{1, 10, QStringLiteral("x"), 1, 10, 0, 3}, {2, 11, QStringLiteral("y"), 1, 20, 0, 4}}},
            {2, QStringLiteral("B"), 0, 1, {{1, 12, QStringLiteral("z"), 1, 40, 0, 4}}}};
        TEditorCotacao porLote;
        Abrir(porLote, pasta.path(), QStringLiteral("lote.vqz"),
              XmlLicitacao(QStringLiteral("2/2021"), QStringLiteral("Pr"), QStringLiteral("Gi"), 4, XmlLotes(lotes)));
        QCOMPARE(porLote.mmCotas().RecordCount(), 2);
        QCOMPARE(Coluna(porLote.mmItens(), "CodMaterial"), QList<int>({10, 11}));
        // In a tender by lot the lot filter decides: lot A shows both of its items, of treatments
        // 3 and 4, and its total 30 = 10 + 20 counts both.
        QCOMPARE(Valor(porLote.mmGrupos(), "VlTotal"), 30.0);
        TMemoryTable& itens = porLote.mmItens();
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("11"));
        itens.Post();
        QCOMPARE(Coluna(itens, "CodMaterial"), QList<int>({10, 11}));
        QCOMPARE(Valor(porLote.mmGrupos(), "VlTotal"), 31.0);
        // 71 = 11 + 20 + 40: lot B's item counts in the proposal though lot B is not the one
        // selected.
        QCOMPARE(Valor(porLote.mmDados(), "ValorTotalCotado"), 71.0);
    }

    // A global tender with a reserved quota: the items follow the selected
    // quota, and every stored item recomputes both quota totals.
    void globalComCotaReservada()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), QStringLiteral("x.vqz"),
              XmlLicitacao(QStringLiteral("40/2022"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4,
                           XmlItens(ItensComCotas())));
        TMemoryTable& cotas = editor.mmCotas();
        TMemoryTable& itens = editor.mmItens();
        TMemoryTable& dados = editor.mmDados();
        QCOMPARE(dados.FieldByName(QStringLiteral("LICTRATAMENTO")).DisplayText(), QStringLiteral("Cota Reservada"));
        // The quota of code 4 is listed first, so the cursor starts on it and the items follow
        // that selection.
        QCOMPARE(Coluna(cotas, "CotaCodigo"), QList<int>({4, 3}));
        QVERIFY(cotas.FieldByName(QStringLiteral("CotaDescricao")).ReadOnly());

        // Reads both quota totals by row index without moving the cursor, so checking them cannot
        // change which quota, and so which items, are shown.
        const auto totais = [&cotas] {
            const int indice = cotas.FieldByName(QStringLiteral("ValorTotal")).Index();
            return QList<double>{cotas.ValueAt(0, indice).toDouble(), cotas.ValueAt(1, indice).toDouble()};
        };
        QCOMPARE(cotas.RecNo(), 1);
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({4}));
        // Starting totals: quota 4 holds 250 x 0 = 0, and quota 3 holds 750 x 0 + 1500 x 0,2 =
        // 300.
        QCOMPARE(totais(), QList<double>({0.0, 300.0}));
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 300.0);

        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("0,41"));
        itens.Post();
        // 250 x 0,41 = 102,5 goes to quota 4 only; quota 3 stays at 300, and the proposal becomes
        // 402,5.
        QCOMPARE(totais(), QList<double>({102.5, 300.0}));
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 402.5);
        QCOMPARE(cotas.RecNo(), 1);
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({4}));
        // The total is displayed with two decimals and a comma, so 102,5 shows as "102,50".
        QCOMPARE(cotas.FieldByName(QStringLiteral("ValorTotal")).DisplayText(), QStringLiteral("102,50"));

        cotas.Next();
        // Selecting quota 3 shows its two items in file order, with the 750 Luva first.
        QCOMPARE(Coluna(itens, "Tratamento"), QList<int>({3, 3}));
        QCOMPARE(Coluna(itens, "QtdLicitada"), QList<int>({750, 1500}));
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("0,4"));
        itens.Post();
        // The 750 Luva at 0,4 adds 300, so quota 3 reaches 600 and the proposal 702,5, the value
        // the words field then spells out.
        QCOMPARE(totais(), QList<double>({102.5, 600.0}));
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 702.5);
        QCOMPARE(Texto(dados), QStringLiteral("(setecentos e dois Reais e cinquenta Centavos)"));
        QCOMPARE(cotas.RecNo(), 2);
        QCOMPARE(itens.RecNo(), 1);

        const QString resposta = QStringLiteral("COT-40-2022.vqz");
        QCOMPARE(Arquivos(pasta.path()), QStringList{resposta});
        TDadosCotacao lida;
        LerResposta(pasta.filePath(resposta), lida);
        QCOMPARE(lida.ValorTotalCotado, 702.5);
        // The answer keeps file order, not the order shown by quota: the 750 Luva, then the 250
        // Luva, then the Máscara with its untouched 0,2.
        QCOMPARE((*lida.Itens)[0].ValorCotado, 0.4);
        QCOMPARE((*lida.Itens)[1].ValorCotado, 0.41);
        QCOMPARE((*lida.Itens)[2].ValorCotado, 0.2);
    }

    // A price survey: its caption, its hidden columns and its answer's name;
    // a tender opened afterwards shows the columns again.
    void pesquisa()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        TMemoryTable& itens = editor.mmItens();
        // The spy is attached before the open, because hiding the survey's columns must notify the
        // view at least once.
        QSignalSpy layout(&itens, &TMemoryTable::LayoutChanged);
        Abrir(editor, pasta.path(), QStringLiteral("PESQUISA.vqz"),
              XmlPesquisa(345, QStringLiteral("Pi"), XmlItensPesquisa(ItensComCotas())));
        QVERIFY(!editor.Carregando());
        QCOMPARE(editor.Janela().Titulo(), editor.TituloJanela() + QStringLiteral(" - Pesquisa de preços: 345"));
        QVERIFY(layout.count() >= 1);
        const auto visivel = [](TMemoryTable& t, const char* campo) {
            return t.FieldByName(QString::fromLatin1(campo)).Visible();
        };
        // A survey hides Tratamento, VlEstimado and VlMaximo among the items, and Tratamento among
        // the lots, while description and quoted value stay visible.
        QVERIFY(!visivel(itens, "Tratamento"));
        QVERIFY(!visivel(itens, "VlEstimado"));
        QVERIFY(!visivel(itens, "VlMaximo"));
        QVERIFY(!visivel(editor.mmGrupos(), "Tratamento"));
        QVERIFY(visivel(itens, "DescMaterial"));
        QVERIFY(visivel(itens, "VlCotado"));

        itens.Last();
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("3"));
        itens.Post();
        // 4500 = 1500 x 3 for the last item; the other survey items add nothing.
        QCOMPARE(Valor(editor.mmDados(), "ValorTotalCotado"), 4500.0);
        // The survey's answer is named after its number 345 and replaces PESQUISA.vqz in the
        // folder.
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("COT-PESQ-345.vqz")});
        QVERIFY(SemTemporarios());

        // The open reuses the same item table object held in itens, so a later tender must make
        // the hidden columns visible again and swap the survey panel for the tender panel.
        Abrir(editor, pasta.path(), QStringLiteral("LICITACAO.vqz"),
              XmlLicitacao(QStringLiteral("1/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensComCotas())));
        QVERIFY(visivel(itens, "Tratamento"));
        QVERIFY(visivel(itens, "VlEstimado"));
        QVERIFY(visivel(itens, "VlMaximo"));
        QVERIFY(visivel(editor.mmGrupos(), "Tratamento"));
        QVERIFY(!editor.Janela().PainelVisivel(P::pnPesquisaPrecos));
        QVERIFY(editor.Janela().PainelVisivel(P::pnLicitacao));
    }

    // The file read is the .vqz of the chosen name, whatever its extension;
    // only the last extension is dropped from the name.
    void nomeEscolhido()
    {
        QTemporaryDir pasta;
        // Only a.b.vqz is written; choosing a.b.xml must read it, with just the last extension
        // replaced, so the name becomes a.b.
        GravarBytes(pasta.filePath(QStringLiteral("a.b.vqz")), Empacotar(XmlPrincipal()));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(QStringLiteral("a.b.xml")));
        QVERIFY(!editor.Carregando());
        QCOMPARE(editor.NomeArquivo(), QStringLiteral("a.b"));
        QCOMPARE(editor.mmItens().RecordCount(), 4);

        // A file chosen as "X.VQZ" is the file read, and the answer replaces it.
        GravarBytes(pasta.filePath(QStringLiteral("RECEBIDA.VQZ")),
                    Empacotar(XmlLicitacao(QStringLiteral("7/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(ItensComCotas()))));
        TEditorCotacao maiusculas;
        // An upper-case extension is read as chosen, with no second file looked for.
        maiusculas.Abrir(pasta.filePath(QStringLiteral("RECEBIDA.VQZ")));
        QVERIFY(maiusculas.Janela().ComandoHabilitado(C::mnSalvar));
        QCOMPARE(maiusculas.NomeArquivo(), QStringLiteral("RECEBIDA"));
        QCOMPARE(maiusculas.mmItens().RecordCount(), 3);
        Digitar(maiusculas.mmItens(), QStringLiteral("VlCotado"), QStringLiteral("0,4"));
        maiusculas.mmItens().Post();
        // After the post, RECEBIDA.VQZ is gone and the answer stands beside a.b.vqz, which the
        // first editor never saved.
        QCOMPARE(Arquivos(pasta.path()), (QStringList{QStringLiteral("COT-7-2024.vqz"), QStringLiteral("a.b.vqz")}));
        // The written answer must pass the strict VQZ check with no error reported.
        QCOMPARE(teste::ErroVqzEstrito(pasta.filePath(QStringLiteral("COT-7-2024.vqz"))), QString());

        // A quotation renamed on the way ("anexo.bin", no "anexo.vqz" beside
        // it) is read as chosen, and the answer replaces it too.
        GravarBytes(pasta.filePath(QStringLiteral("anexo.bin")),
                    Empacotar(XmlLicitacao(QStringLiteral("8/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(ItensComCotas()))));
        TEditorCotacao renomeada;
        renomeada.Abrir(pasta.filePath(QStringLiteral("anexo.bin")));
        QVERIFY(renomeada.Janela().ComandoHabilitado(C::mnSalvar));
        // ArquivoAberto reports the path chosen, anexo.bin, not a .vqz name derived from it.
        QCOMPARE(renomeada.ArquivoAberto(), pasta.filePath(QStringLiteral("anexo.bin")));
        Digitar(renomeada.mmItens(), QStringLiteral("VlCotado"), QStringLiteral("0,4"));
        renomeada.mmItens().Post();
        // anexo.bin is replaced by COT-8-2024.vqz, and the other two files stay as they were.
        QCOMPARE(Arquivos(pasta.path()), (QStringList{QStringLiteral("COT-7-2024.vqz"), QStringLiteral("COT-8-2024.vqz"),
                                                      QStringLiteral("a.b.vqz")}));

        // A cancelled dialog changes nothing.
        TExpImpCotacao* driver = editor.ExpImpCotacao();
        // An empty path, as a cancelled dialog gives, leaves the driver object, the name and the
        // four loaded items unchanged.
        editor.Abrir(QString());
        QCOMPARE(editor.ExpImpCotacao(), driver);
        QCOMPARE(editor.NomeArquivo(), QStringLiteral("a.b"));
        QCOMPARE(editor.mmItens().RecordCount(), 4);
    }

    void falhaNaAbertura_data()
    {
        QTest::addColumn<QByteArray>("conteudo");  // null: no file
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<bool>("comDetalhes");
        QTest::addColumn<QStringList>("fimDoLog");
        QTest::addColumn<int>("linhasDados");
        QTest::addColumn<int>("linhasItens");  // what the transfer left

        // Each corrupt row starts from the same valid package, so each one fails for a single
        // reason.
        const QByteArray valido = Empacotar(XmlPrincipal());
        QByteArray magico = valido;
        // The XOR changes only the first byte, the case the row calls the magic number.
        magico[0] = char(magico[0] ^ 0x5A);
        QByteArray resumo = valido;
        // Flips one bit of byte 35 and keeps the length, the case the row calls the MD5 digest.
        resumo[35] = char(resumo[35] ^ 0x01);
        const QString abrindo = QStringLiteral("Abrindo arquivo...");

        // No file is written and x.xml is chosen, so neither that name nor its .vqz exists; the
        // message has no details, and the log ends with the load error.
        QTest::newRow("arquivo ausente")
            << QByteArray() << "x.xml" << false
            << QStringList{abrindo, QStringLiteral("[Erro] Não foi possível carregar o arquivo VQZ.")} << 0 << 0;
        QTest::newRow("número mágico") << magico << "x.vqz" << true << QStringList{abrindo} << 0 << 0;
        // A package built with another version string fails like the corrupt ones, and only the
        // first log line is written.
        QTest::newRow("versão") << Empacotar(XmlPrincipal(), StrToVersao(QStringLiteral("03.00.00.0000")))
                                << "x.vqz" << true << QStringList{abrindo} << 0 << 0;
        QTest::newRow("resumo MD5") << resumo << "x.vqz" << true << QStringList{abrindo} << 0 << 0;
        // The XML holds no data, so the open gets past reading and fails at validation, after the
        // success and validating lines.
        QTest::newRow("sem dados")
            << Empacotar(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<raiz><cotacao/></raiz>\n"))
            << "x.vqz" << true
            << QStringList{abrindo, QStringLiteral("Arquivo aberto com sucesso."), QStringLiteral("Validando arquivo..."),
                           QStringLiteral("[Erro] Arquivo inválido.")}
            << 0 << 0;
        // A lot tender with no lots still loads the tender row, so one data row remains; the log
        // ends with the missing-groups error and then the tender success line, which is why only
        // the tail is compared.
        QTest::newRow("lote sem lotes")
            << Empacotar(XmlLicitacao(QStringLiteral("3/2020"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1, {}))
            << "x.vqz" << false
            << QStringList{QStringLiteral("[Erro] Não existe grupos para inserir na tabela de memória."),
                           QStringLiteral("Dados da licitação carregados com sucesso.")}
            << 1 << 0;
        // The items are read, the transfer stops at the third one: the tables
        // hold part of the quotation.
        QList<TItemTeste> itens = ItensComCotas();
        // Code 40000 on the third item lets the items be read but stops the transfer there,
        // leaving one data row and two item rows.
        itens[2].Codigo = 40000;
        QTest::newRow("transferência interrompida")
            << Empacotar(XmlLicitacao(QStringLiteral("3/2020"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                      XmlItens(itens)))
            << "x.vqz" << true << QStringList{QStringLiteral("[Erro] Erro ao carregar os dados da cotação.")} << 1 << 2;
    }

    void falhaNaAbertura()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, escolhido);
        QFETCH(bool, comDetalhes);
        QFETCH(QStringList, fimDoLog);
        QFETCH(int, linhasDados);
        QFETCH(int, linhasItens);
        QTemporaryDir pasta;
        // Only a null array skips the file; the check is on null, not on empty.
        if (!conteudo.isNull())
            GravarBytes(pasta.filePath(QStringLiteral("x.vqz")), conteudo);
        // Snapshot of the folder: a failed open must neither create nor remove any file.
        const QStringList antes = Arquivos(pasta.path());

        TEditorCotacao editor;
        const QString tituloInicial = editor.Janela().Titulo();
        TApresentadorRoteirizado mensagens;
        // The scripted presenter answers OK to the single message the failure shows.
        mensagens.Responder(mrOk);
        editor.Abrir(pasta.filePath(escolhido));

        QCOMPARE(mensagens.Mensagens().size(), 1);
        const TMensagem& m = mensagens.Mensagens().first();
        ConferirMensagem(m, tmInforma, MensagemImportacao);
        QCOMPARE(!m.Detalhes.isEmpty(), comDetalhes);
        // The log's tail is compared over the length of the expected list; when that list starts
        // with the open line, the whole log must equal it, so the log holds only this open's
        // lines.
        QCOMPARE(ImpExpLog().Linhas.mid(ImpExpLog().Linhas.size() - fimDoLog.size()), fimDoLog);
        if (fimDoLog.first() == QStringLiteral("Abrindo arquivo..."))
            QCOMPARE(ImpExpLog().Linhas, fimDoLog);

        QVERIFY(!editor.Carregando());
        QCOMPARE(editor.ExpImpCotacao(), nullptr);
        const TEstadoJanela& janela = editor.Janela();
        for (const C comando : {C::mnSalvar, C::mnDetalhesLic, C::mnDetalhesPesquisa, C::mnImprimir, C::mnFornecedor})
            QVERIFY(!janela.ComandoHabilitado(comando));
        QVERIFY(janela.ComandoHabilitado(C::mnAbrir));
        // The caption keeps the text of a fresh editor and the header its fresh height, 125,
        // rather than either loaded height.
        QCOMPARE(janela.Titulo(), tituloInicial);
        QVERIFY(!janela.PainelVisivel(P::pnLicitacao));
        QCOMPARE(janela.AlturaCabecalho(), 125);
        QCOMPARE(editor.mmDados().RecordCount(), linhasDados);
        QCOMPARE(editor.mmItens().RecordCount(), linhasItens);
        // Groups and quotas stay empty in every row, even where the transfer left item rows
        // behind.
        QVERIFY(editor.mmGrupos().IsEmpty());
        QVERIFY(editor.mmCotas().IsEmpty());
        QCOMPARE(Arquivos(pasta.path()), antes);
        QVERIFY(SemTemporarios());

        // No row can be added by hand (a grid appends when a key is typed
        // into an empty one), nor anything typed in or saved.
        for (TMemoryTable* tabela : {&editor.mmGrupos(), &editor.mmItens(), &editor.mmCotas()}) {
            // Each append or insert attempt must raise EAbort and leave the state and row count
            // unchanged, so no pending row is left behind; Edit is tried only on an empty table.
            const int linhas = tabela->RecordCount();
            QVERIFY_THROWS_EXCEPTION(EAbort, tabela->Append());
            QVERIFY_THROWS_EXCEPTION(EAbort, tabela->Insert());
            if (tabela->IsEmpty())
                QVERIFY_THROWS_EXCEPTION(EAbort, tabela->Edit());
            QCOMPARE(tabela->State(), TEstadoTabela::Navegacao);
            QCOMPARE(tabela->RecordCount(), linhas);
        }
        QVERIFY(editor.mmDados().FieldByName(QStringLiteral("FornecedorCPFCNPJ")).ReadOnly());
        QVERIFY(editor.mmItens().FieldByName(QStringLiteral("VlCotado")).ReadOnly());
        // Saving is tried only where item rows remain; it must fail, with no new message and no
        // file written.
        if (linhasItens > 0)
            QVERIFY(!editor.SalvarCotacao(false, false));
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QCOMPARE(Arquivos(pasta.path()), antes);

        // The next open starts afresh.
        Abrir(editor, pasta.path(), QStringLiteral("y.vqz"), XmlPrincipal());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QVERIFY(!editor.Carregando());
        QVERIFY(janela.ComandoHabilitado(C::mnSalvar));
        QCOMPARE(editor.mmItens().RecordCount(), 4);
    }

    // A failed open after a good one empties the tables and disables the
    // commands but keeps the caption, panels and columns of the earlier file.
    void falhaDepoisDeSucesso()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), QStringLiteral("PESQUISA.vqz"),
              XmlPesquisa(345, QStringLiteral("Gl"), XmlItensPesquisa(ItensComCotas())));
        const TEstadoJanela& janela = editor.Janela();
        const QString titulo = janela.Titulo();
        QVERIFY(titulo.endsWith(QStringLiteral(" - Pesquisa de preços: 345")));
        QVERIFY(janela.ComandoHabilitado(C::mnDetalhesPesquisa));

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        // ausente.vqz does not exist, so this open fails right after a successful survey open.
        editor.Abrir(pasta.filePath(QStringLiteral("ausente.vqz")));
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirMensagem(mensagens.Mensagens().first(), tmInforma, MensagemImportacao);

        for (TMemoryTable* t : {&editor.mmDados(), &editor.mmGrupos(), &editor.mmItens(), &editor.mmCotas()})
            QVERIFY(t->IsEmpty());
        for (const C comando : {C::mnSalvar, C::mnDetalhesLic, C::mnDetalhesPesquisa, C::mnImprimir, C::mnFornecedor})
            QVERIFY(!janela.ComandoHabilitado(comando));
        // The caption, the survey panel, the 175 height and the hidden VlMaximo all remain from
        // the survey that was open before.
        QCOMPARE(janela.Titulo(), titulo);
        QVERIFY(janela.PainelVisivel(P::pnPesquisaPrecos));
        QVERIFY(!janela.PainelVisivel(P::pnLicitacao));
        QCOMPARE(janela.AlturaCabecalho(), 175);
        QVERIFY(!editor.mmItens().FieldByName(QStringLiteral("VlMaximo")).Visible());
        QVERIFY(!editor.Carregando());
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("PESQUISA.vqz")});
    }

    // A type of quotation that is neither tender nor survey changes neither
    // the caption's suffix nor the panels; the detail commands follow them.
    void outroTipo()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        Abrir(editor, pasta.path(), QStringLiteral("x.vqz"),
              XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                           XmlItens(ItensComCotas()), 2));
        QVERIFY(!editor.Carregando());
        const TEstadoJanela& janela = editor.Janela();
        QCOMPARE(janela.Titulo(), editor.TituloJanela());
        QVERIFY(!janela.PainelVisivel(P::pnLicitacao));
        QVERIFY(!janela.PainelVisivel(P::pnPesquisaPrecos));
        QVERIFY(!janela.ComandoHabilitado(C::mnDetalhesLic));
        QVERIFY(!janela.ComandoHabilitado(C::mnDetalhesPesquisa));
        QVERIFY(janela.ComandoHabilitado(C::mnSalvar));
        // The header is 175 high, as for a by-item tender, though no kind panel shows.
        QCOMPARE(janela.AlturaCabecalho(), 175);
    }

private:
    // Reads ValorTotalCotadoExtenso as text, the proposal total written out in words.
    static QString Texto(TMemoryTable& dados)
    {
        return dados.FieldByName(QStringLiteral("ValorTotalCotadoExtenso")).AsString();
    }
};

TARVENA_TEST_MAIN(TstEditorAbertura)
#include "tst_editor_abertura.moc"
