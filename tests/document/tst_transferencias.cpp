// The document objects into the editor's tables and the answers back.

#include "app/uTabelasCotacao.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/uImpExpLog.h"
#include "support/TesteComum.h"

#include <memory>

namespace {

// The editor's five tables, open, without the editor's hooks.
struct TTabelas : TTabelasCotacao {
    // Each table is opened here so that the import and the save can insert into and read from all
    // five without further setup.
    TTabelas()
    {
        for (TMemoryTable* t : {&mmDados, &mmGrupos, &mmItens, &mmCotas, &mmForneced})
            t->Open();
    }
};

// Error lines in the import/export log carry PrefixoErroLog ahead of the message; this builds the
// expected line.
QString Erro(const QString& texto)
{
    return PrefixoErroLog + texto;
}

// This is the last line of every import that returns, even one returning false; an import that
// throws never logs it (see hexaInvalido).
const QString LinhaFinalImportacao = QStringLiteral("Dados da licitação carregados com sucesso.");
// These lines appear only when the header's treatment is the reserved quota, and always ahead of
// the item or lot lines.
const QStringList LinhasCotas = {QStringLiteral("Importando cotas para a tabela de memória"),
                                 QStringLiteral("Cotas importadas com sucesso.")};
const QStringList LinhasItens = {QStringLiteral("Importando propostas dos itens para a tabela de memória"),
                                 QStringLiteral("Propostas dos itens importadas com sucesso.")};
// Each lot's own items run inside these wrapper lines, so a lot contributes them once, even a lot
// without items.
const QStringList LinhasItensDoLote = QStringList{QStringLiteral("Atualiza as informações dos ites do Grupo...")}
                                      + LinhasItens
                                      + QStringList{QStringLiteral("Itens do grupo atualizados com sucesso.")};
const QString InicioLotes = QStringLiteral("Importando propostas dos grupos de itens para a tabela de memória");
const QString FimLotes = QStringLiteral("Propostas dos grupos de itens importadas com sucesso.");
// These are the lines of the reverse direction, tables back into the document; a lot wraps them
// the same way.
const QStringList AtualizacaoItens = {QStringLiteral("Atualizando os itens da tabela para os objetos..."),
                                      QStringLiteral("Itens atualizados com sucesso.")};
const QStringList AtualizacaoItensDoLote =
    QStringList{QStringLiteral("Atualiza as informações dos ites do Grupo...")} + AtualizacaoItens
    + QStringList{QStringLiteral("Itens do grupo atualizados com sucesso.")};

// Only number, material, treatment, a description derived from the material and quantity 10 are
// set; every value such as ValorCotado keeps its default, which the update tests read as 0.
std::unique_ptr<TItem> NovoItem(qint32 codigo, qint32 material, qint32 tratamento)
{
    auto item = std::make_unique<TItem>();
    item->Codigo = codigo;
    item->CodigoMatServ = material;
    item->Tratamento = tratamento;
    item->DescricaoMatServ = QStringLiteral("Material %1").arg(material);
    item->Quantidade = 10;
    return item;
}

// Returns a reference to the lot now held by grupos, so callers add items to it in place; an empty
// descricao falls back to "Lote <code>".
TGrupo& NovoLote(TGrupos& grupos, qint32 codigo, qint32 tratamento, const QString& descricao = QString())
{
    auto grupo = std::make_unique<TGrupo>();
    grupo->Codigo = codigo;
    grupo->Tratamento = tratamento;
    grupo->Descricao = descricao.isEmpty() ? QStringLiteral("Lote %1").arg(codigo) : descricao;
    return grupos.Adicionar(std::move(grupo));
}

// A header of the kind and judgement form, with or without its lists (one
// item; one lot of one item).
TDadosCotacao NovaCotacao(qint32 tipo, const QString& forma, qint32 tratamento, bool itens, bool grupos)
{
    // NumeroAlfa is fixed so that tests can check it reaches, or is kept out of, the tender
    // fields.
    TDadosCotacao c;
    c.TipoCotacao = tipo;
    c.FormaJulgamento = forma;
    c.Tratamento = tratamento;
    c.NumeroAlfa = QStringLiteral("12/2019");
    if (itens) {
        c.Itens = std::make_unique<TItens>();
        c.Itens->Adicionar(NovoItem(1, 10, 1));
    }
    if (grupos) {
        c.Grupos = std::make_unique<TGrupos>();
        NovoLote(*c.Grupos, 1, 1).Itens.Adicionar(NovoItem(1, 10, 1));
    }
    return c;
}

// The log is cleared first, so each test compares only this import's lines; note the table order
// mmDados, mmGrupos, mmCotas, mmItens.
bool Importar(const TDadosCotacao& c, TTabelas& t)
{
    ImpExpLog().Limpar();
    return c.ImportarParaTabelas(t.mmDados, t.mmGrupos, t.mmCotas, t.mmItens);
}

// mmCotas is not passed, so quota rows never flow back into the document.
void Atualizar(TDadosCotacao& c, TTabelas& t)
{
    ImpExpLog().Limpar();
    c.AtualizarDasTabelas(t.mmDados, t.mmGrupos, t.mmItens);
}

// Runs f and returns the message of the error it throws ("<nada>" without one).
template <class F>
QString Falha(F f)
{
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    // The sentinel tells "no exception" apart from an exception whose message is empty.
    return QStringLiteral("<nada>");
}

// Sets a field of the row at recNo (filter off) and posts it.
void Gravar(TMemoryTable& t, int recNo, const char* campo, const QVariant& valor)
{
    // Row numbers start at 1 and count every row, which is why callers install the lot filter only
    // after their Gravar calls.
    t.SetRecNo(recNo);
    t.Edit();
    t.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
    t.Post();
}

QVariant Valor(TMemoryTable& t, int recNo, const char* campo)
{
    // This leaves the cursor on recNo, so a later read without SetRecNo sees that row.
    t.SetRecNo(recNo);
    return t.FieldByName(QString::fromLatin1(campo)).Value();
}

// The editor's lot filter: moving to a lot shows its items, and only those of
// its treatment for a quota lot.
void FiltrarItensPeloLote(TTabelas& t)
{
    t.mmGrupos.SetEvent(TEventoTabela::AfterScroll, [&t](TMemoryTable& grupos) {
        // For lot 2 of CotacaoPorLote, whose treatment reads back as 3, the filter becomes "
        // CODGRUPO = 2 AND TRATAMENTO = 3"; a normal lot filters on the code alone.
        QString filtro = QStringLiteral(" CODGRUPO = %1").arg(grupos.FieldByName(QStringLiteral("CodGrupo")).AsInteger());
        const int tratamento = grupos.FieldByName(QStringLiteral("Tratamento")).AsInteger();
        if (tratamento == trCotaPrincipal || tratamento == trCotaReservada)
            filtro += QStringLiteral(" AND TRATAMENTO = %1").arg(tratamento);
        // Filtering is switched off before the text changes and on afterwards so the new
        // expression takes effect, and First leaves the cursor on the lot's first visible item.
        t.mmItens.SetFiltered(false);
        t.mmItens.SetFilter(filtro);
        t.mmItens.SetFiltered(true);
        t.mmItens.First();
    });
}

// Three lots: 1 (normal, two items), 2 (principal quota, one item sharing
// number and material with lot 1's first) and 1 again (one item).
TDadosCotacao CotacaoPorLote()
{
    TDadosCotacao c = NovaCotacao(tcLicitacao, fjLote, 1, false, false);
    c.Grupos = std::make_unique<TGrupos>();
    TGrupo& a = NovoLote(*c.Grupos, 1, trNormal);
    a.Itens.Adicionar(NovoItem(1, 100, trNormal));
    a.Itens.Adicionar(NovoItem(2, 101, trNormal));
    // This lot is built to collide with lot 1's first item on number and material, and it differs
    // only in treatment and lot.
    NovoLote(*c.Grupos, 2, trCotaPrincipal).Itens.Adicionar(NovoItem(1, 100, trCotaPrincipal));
    // Code 1 appears twice, so the update tests can show that one lot row feeds every lot with
    // that code.
    NovoLote(*c.Grupos, 1, trNormal, QStringLiteral("Lote repetido")).Itens.Adicionar(NovoItem(7, 107, trNormal));
    return c;
}

} // namespace

class TstTransferencias : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts from an empty log, even those that build the document before calling
    // Importar.
    void init() { ImpExpLog().Limpar(); }

    // A global tender with reserved quota: the header with every tender
    // field, the two quota rows, the items with lot code 0.
    void licitacaoGlobalComCotas()
    {
        // Starts from one item with treatment 1 and adds a principal-quota item, so the header
        // carries the reserved quota while items keep their own treatments.
        TDadosCotacao c = NovaCotacao(tcLicitacao, fjGlobal, trCotaReservada, true, false);
        c.Itens->Adicionar(NovoItem(2, 20, trCotaPrincipal));
        c.EntidadeCodigo = 1234;
        c.EntidadeSerie = 2;
        // The name is 300 characters; the table keeps 255 while the document keeps all 300.
        c.EntidadeNome = QString(300, u'x');
        c.Ano = 2019;
        c.Sequencia = 12;
        c.FornecedorCPFCNPJ = QStringLiteral("11.111.111/0001-11");
        // The fraction is dropped in the table: 43538.75 is stored as 43538.0.
        c.PrazoEntregaData = 43538.75;
        // This is 14.5 hours, 0.6041666 × 24, shown by the field as "14:30".
        c.PrazoEntregaHora = 0.6041666666666666;
        c.Modalidade = QStringLiteral("Pr");
        c.TipoLicitacao = QStringLiteral("Mp");
        c.ValorTotalLicitado = 15234.5;
        c.DataAbertura = 43539;
        c.HoraAbertura = 0.375;
        c.RegistroPrecos = true;
        // The text fields below arrive as hex digit pairs and reach the table decoded, one
        // character per byte, as the expected values show; the crest stays raw bytes.
        c.LocalAbertura = QStringLiteral("53616C61203132");
        c.FormaEntregaTipo = QStringLiteral("Un");
        c.ValorTotalCotado = 10.5;
        c.BrasaoRelatorio = QStringLiteral("89504E470D0A1A0A00FF");
        c.Objeto = QStringLiteral("417175697369E7E36F");
        c.FormaEntregaPrazo = QStringLiteral("3330");
        // Only PrazoEntregaLocal is filled; FormaEntregaLocal still gets an empty, non-null value,
        // checked below.
        c.PrazoEntregaLocal = QStringLiteral("5061E76F");

        TTabelas t;
        QVERIFY(Importar(c, t));
        // The order is quotas, then items, then the final line; no lot lines appear because the
        // document has no lot list.
        QCOMPARE(ImpExpLog().Linhas, LinhasCotas + LinhasItens + QStringList{LinhaFinalImportacao});

        TMemoryTable& d = t.mmDados;
        QCOMPARE(d.RecordCount(), 1);
        // After the import the header row is posted and the table is back in browse state, not
        // left in edit or insert.
        QCOMPARE(d.State(), TEstadoTabela::Navegacao);
        auto f = [&d](const char* nome) -> TCampo& { return d.FieldByName(QString::fromLatin1(nome)); };
        QCOMPARE(f("ELICODIGOCLIENTE").AsInteger(), 1234);
        QCOMPARE(f("ELISERIE").AsInteger(), 2);
        QCOMPARE(f("ELIDESCRICAO").AsString(), QString(255, u'x'));
        QCOMPARE(c.EntidadeNome.size(), 300);
        QCOMPARE(f("TipoCotacao").AsInteger(), 0);
        QCOMPARE(f("Ano").AsInteger(), 2019);
        QCOMPARE(f("Sequencia").AsInteger(), 12);
        QCOMPARE(f("FornecedorCPFCNPJ").AsString(), QStringLiteral("11.111.111/0001-11"));
        QCOMPARE(f("PrazoEntregaData").AsDateTime(), 43538.0);
        QCOMPARE(f("PrazoEntregaHora").DisplayText(), QStringLiteral("14:30"));
        QCOMPARE(f("LICTRATAMENTO").AsInteger(), 4);
        QCOMPARE(f("LICNUMEROALFA").AsString(), QStringLiteral("12/2019"));
        QCOMPARE(f("LICMODALIDADE").AsString(), QStringLiteral("Pr"));
        QCOMPARE(f("LICTIPO").AsString(), QStringLiteral("Mp"));
        QCOMPARE(f("LICVALORTOTALLICITADO").AsFloat(), 15234.5);
        QCOMPARE(f("LICDATAABERTURA").AsDateTime(), 43539.0);
        QCOMPARE(f("LICHORAABERTURA").AsDateTime(), 0.375);
        QCOMPARE(f("LICREGISTROPRECOS").AsBoolean(), true);
        QCOMPARE(f("LICLOCALABERTURA").AsString(), QStringLiteral("Sala 12"));
        QCOMPARE(f("FormaJulgamento").AsString(), QStringLiteral("Gl"));
        QCOMPARE(f("FormaEntregaTipo").AsString(), QStringLiteral("Un"));
        QCOMPARE(f("ValorTotalCotado").AsFloat(), 10.5);
        QCOMPARE(f("ELIBRASAORELATORIO").AsBytes(), QByteArray::fromHex("89504E470D0A1A0A00FF"));
        QCOMPARE(f("Objeto").AsString(), QStringLiteral("Aquisição"));
        QCOMPARE(f("FormaEntregaPrazo").AsString(), QStringLiteral("30"));
        QCOMPARE(f("FormaEntregaLocal").AsString(), QString());
        QVERIFY(!f("FormaEntregaLocal").IsNull());
        QCOMPARE(f("PrazoEntregaLocal").AsString(), QStringLiteral("Paço"));
        // The survey fields and the unset header fields stay null in a tender row.
        for (const char* vazio : {"DataEmissao", "CODIGOPESQUISA", "Observacao", "PropostaData", "PropostaValidade",
                                  "ValorTotalCotadoExtenso"})
            QVERIFY2(f(vazio).IsNull(), vazio);

        // The reserved quota row comes first (code 4), then the principal one (code 3), each with
        // a zero total.
        QCOMPARE(t.mmCotas.RecordCount(), 2);
        QCOMPARE(Valor(t.mmCotas, 1, "CotaCodigo").toInt(), 4);
        QCOMPARE(Valor(t.mmCotas, 1, "CotaDescricao").toString(), QStringLiteral("Cota Reservada"));
        QCOMPARE(Valor(t.mmCotas, 1, "ValorTotal").toDouble(), 0.0);
        QCOMPARE(Valor(t.mmCotas, 2, "CotaCodigo").toInt(), 3);
        QCOMPARE(Valor(t.mmCotas, 2, "CotaDescricao").toString(), QStringLiteral("Cota Principal"));
        QCOMPARE(Valor(t.mmCotas, 2, "ValorTotal").toDouble(), 0.0);

        // Without lots, every item row gets lot code 0.
        QCOMPARE(t.mmItens.RecordCount(), 2);
        for (int r = 1; r <= 2; ++r)
            QCOMPARE(Valor(t.mmItens, r, "CodGrupo").toInt(), 0);
        QCOMPARE(Valor(t.mmItens, 2, "Tratamento").toInt(), 3);
        QCOMPARE(t.mmGrupos.RecordCount(), 0);
    }

    // A price survey: its own three fields, no tender field, no quota rows.
    void pesquisa()
    {
        // A survey with treatment 0 logs no quota lines and stores no quota rows.
        TDadosCotacao c = NovaCotacao(tcPesquisa, fjPorItem, 0, true, false);
        c.DataEmissao = 44300.5;
        c.CodigoPesquisa = 345;
        c.Observacao = QStringLiteral("4F6273");
        // NumeroAlfa is set here only to prove that the survey path keeps it out of LICNUMEROALFA.
        c.NumeroAlfa = QStringLiteral("não vai");
        TTabelas t;
        QVERIFY(Importar(c, t));
        QCOMPARE(ImpExpLog().Linhas, LinhasItens + QStringList{LinhaFinalImportacao});
        TMemoryTable& d = t.mmDados;
        QCOMPARE(d.FieldByName(QStringLiteral("DataEmissao")).AsDateTime(), 44300.0);
        QCOMPARE(d.FieldByName(QStringLiteral("CODIGOPESQUISA")).AsInteger(), 345);
        QCOMPARE(d.FieldByName(QStringLiteral("Observacao")).AsString(), QStringLiteral("Obs"));
        for (const char* campo : {"LICTRATAMENTO", "LICNUMEROALFA", "LICMODALIDADE", "LICTIPO", "LICVALORTOTALLICITADO",
                                  "LICDATAABERTURA", "LICHORAABERTURA", "LICREGISTROPRECOS", "LICLOCALABERTURA"})
            QVERIFY2(d.FieldByName(QString::fromLatin1(campo)).IsNull(), campo);
        QCOMPARE(t.mmCotas.RecordCount(), 0);
        QCOMPARE(t.mmItens.RecordCount(), 1);
    }

    // Another kind writes neither the tender nor the survey fields.
    void outroTipo()
    {
        // Kind 2 is neither tender nor survey; it is still written to TipoCotacao as 2.
        TDadosCotacao c = NovaCotacao(2, fjPorItem, 0, true, false);
        c.CodigoPesquisa = 9;
        TTabelas t;
        QVERIFY(Importar(c, t));
        for (const char* campo : {"LICNUMEROALFA", "LICTRATAMENTO", "DataEmissao", "CODIGOPESQUISA", "Observacao"})
            QVERIFY2(t.mmDados.FieldByName(QString::fromLatin1(campo)).IsNull(), campo);
        QCOMPARE(t.mmDados.FieldByName(QStringLiteral("TipoCotacao")).AsInteger(), 2);
        QCOMPARE(t.mmItens.RecordCount(), 1);
    }

    void formasEListas_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<int>("tratamento");
        QTest::addColumn<bool>("itens");
        QTest::addColumn<bool>("grupos");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QList<int>>("linhas");  // mmDados, mmCotas, mmGrupos, mmItens

        const QString semItens = Erro(QStringLiteral("Não existe itens para inserir na tabela de memória."));
        const QString semGrupos = Erro(QStringLiteral("Não existe grupos para inserir na tabela de memória."));
        const QStringList lote = QStringList{InicioLotes} + LinhasItensDoLote + QStringList{FimLotes};
        // These form strings decide which list is imported: the item list alone, the lot list
        // alone, or none. A missing list makes the import return false but still store the header
        // and log the final line.
        QTest::newRow("Pi") << "Pi" << 1 << true << false << true << LinhasItens + QStringList{LinhaFinalImportacao}
                            << QList<int>{1, 0, 0, 1};
        QTest::newRow("Gl sem itens") << "Gl" << 1 << false << false << false
                                      << QStringList{semItens, LinhaFinalImportacao} << QList<int>{1, 0, 0, 0};
        // Quota rows are written before the missing item list is noticed, so they remain after the
        // failure.
        QTest::newRow("Pi sem itens, com cota") << "Pi" << 4 << false << true << false
                                                << LinhasCotas + QStringList{semItens, LinhaFinalImportacao}
                                                << QList<int>{1, 2, 0, 0};
        // A lot form ignores the item list, so having items does not save it from failing for want
        // of lots.
        QTest::newRow("Gi sem lotes") << "Gi" << 1 << true << false << false
                                      << QStringList{semGrupos, LinhaFinalImportacao} << QList<int>{1, 0, 0, 0};
        QTest::newRow("Gi com cota") << "Gi" << 4 << false << true << true
                                     << LinhasCotas + lote + QStringList{LinhaFinalImportacao}
                                     << QList<int>{1, 2, 1, 1};
        // An unknown form imports neither list yet returns true; the quota rows still come from
        // the treatment.
        QTest::newRow("outra forma") << "Xx" << 4 << true << true << true
                                     << LinhasCotas + QStringList{LinhaFinalImportacao} << QList<int>{1, 2, 0, 0};
        // The form is matched case-sensitively: "gi" is treated like an unknown form, not like
        // "Gi".
        QTest::newRow("caixa diferente") << "gi" << 1 << true << true << true << QStringList{LinhaFinalImportacao}
                                         << QList<int>{1, 0, 0, 0};
    }
    void formasEListas()
    {
        QFETCH(QString, forma);
        QFETCH(int, tratamento);
        QFETCH(bool, itens);
        QFETCH(bool, grupos);
        QFETCH(bool, resultado);
        QFETCH(QStringList, log);
        QFETCH(QList<int>, linhas);
        TTabelas t;
        QCOMPARE(Importar(NovaCotacao(tcLicitacao, forma, tratamento, itens, grupos), t), resultado);
        QCOMPARE(ImpExpLog().Linhas, log);
        // The counts are in the order mmDados, mmCotas, mmGrupos, mmItens, the order of the data
        // column's comment.
        QCOMPARE((QList<int>{t.mmDados.RecordCount(), t.mmCotas.RecordCount(), t.mmGrupos.RecordCount(),
                             t.mmItens.RecordCount()}),
                 linhas);
    }

    // A text that is not hexadecimal fails the import; the picture stage
    // says so first. The header row is not stored, no other table is touched.
    void hexaInvalido_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("log");
        // The picture stage logs first only for Objeto, the crest and the delivery place;
        // LocalAbertura fails outside it, with just the header line.
        const QString imagem = Erro(QStringLiteral("Erro ao adicionar a imagem na memória..."));
        const QString cabecalho = Erro(QStringLiteral("Erro ao inserir as informações na tabela de memória."));
        QTest::newRow("Objeto") << "Objeto" << QStringList{imagem, cabecalho};
        QTest::newRow("brasão") << "BrasaoRelatorio" << QStringList{imagem, cabecalho};
        QTest::newRow("local de entrega") << "PrazoEntregaLocal" << QStringList{imagem, cabecalho};
        QTest::newRow("local de abertura") << "LocalAbertura" << QStringList{cabecalho};
    }
    void hexaInvalido()
    {
        QFETCH(QString, campo);
        QFETCH(QStringList, log);
        TDadosCotacao c = NovaCotacao(tcLicitacao, fjGlobal, trCotaReservada, true, false);
        // The first pair is valid and the second is not, so the failure comes partway through the
        // text.
        const QString ruim = QStringLiteral("41GZ");
        if (campo == u"Objeto")
            c.Objeto = ruim;
        else if (campo == u"BrasaoRelatorio")
            c.BrasaoRelatorio = ruim;
        else if (campo == u"PrazoEntregaLocal")
            c.PrazoEntregaLocal = ruim;
        else
            c.LocalAbertura = ruim;
        TTabelas t;
        // The conversion error escapes Importar unchanged, with the same message tst_hexa expects
        // from the decoders, and no final line is logged.
        QCOMPARE(Falha([&] { Importar(c, t); }), QStringLiteral("Ocorreu um erro ao converter um Inteiro para Hexadecimal"));
        QCOMPARE(ImpExpLog().Linhas, log);
        // The insert is cancelled, so the table is back in browse state with no row; quotas and
        // items are never reached.
        QCOMPARE(t.mmDados.State(), TEstadoTabela::Navegacao);
        QCOMPARE(t.mmDados.RecordCount(), 0);
        QCOMPARE(t.mmCotas.RecordCount(), 0);
        QCOMPARE(t.mmItens.RecordCount(), 0);
    }

    void descricaoComposta_data()
    {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("resumoMaterial");
        QTest::addColumn<QString>("resumo");
        QTest::addColumn<QString>("esperado");
        // The parts join with " - " and a part is skipped when it is blank after trimming, while a
        // kept part keeps its own whitespace.
        QTest::newRow("as três") << "A" << "C" << "B" << "A - C - B";
        QTest::newRow("resumo do material em branco") << "A" << "  " << "B" << "A - B";
        // The separator before the material summary does not depend on the description, so an
        // empty description still leaves a leading " - ".
        QTest::newRow("só o resumo do material") << "" << "C" << "" << " - C";
        QTest::newRow("aparado só para decidir") << "A" << "\t\r\n" << " B\t" << "A -  B\t";
        QTest::newRow("nada") << "" << "" << "" << "";
        // 890 + 3 + 10 = 903 characters, cut to 900, which keeps only the first 7 digits.
        QTest::newRow("cortada em 900") << QString(890, u'd') << "" << "0123456789"
                                        << QString(890, u'd') + QStringLiteral(" - 0123456");
    }
    void descricaoComposta()
    {
        QFETCH(QString, descricao);
        QFETCH(QString, resumoMaterial);
        QFETCH(QString, resumo);
        QFETCH(QString, esperado);
        TItens itens;
        TItem& item = itens.Adicionar(NovoItem(1, 10, 1));
        item.DescricaoMatServ = descricao;
        item.ObjetoResumidoMatServ = resumoMaterial;
        item.ObjetoResumido = resumo;
        TTabelas t;
        // Items can be imported without a header; the 0 is the lot code written to CodGrupo.
        itens.ImportarParaTabelas(t.mmItens, 0);
        QCOMPARE(t.mmItens.FieldByName(QStringLiteral("DescMaterial")).AsString(), esperado);
    }

    // Every field of an item row, the cut texts, the lot code given; the
    // price rules (before-post hook) stay quiet and are on again afterwards.
    void camposDoItem()
    {
        TItens itens;
        TItem& i = itens.Adicionar(NovoItem(7, 4410, trCotaReservada));
        // The unit has 25 characters and the table keeps 20; the brand of 24 characters is cut to
        // 20, and the 300-character note to 255.
        i.UnidadeMedida = QString(25, u'u');
        i.Quantidade = 2.5;
        i.ValorCotado = 12.5;
        i.ValorEstimado = 1.3;
        i.ValorMaximo = 10;
        i.Marca = QStringLiteral("Marca de vinte e cinco..");
        i.Observacao = QString(300, u'o');
        // QuantidadeMinima is not transferred: QtdMinima stays null despite the value 100.
        i.QuantidadeMinima = 100;
        TTabelas t;
        int conferencias = 0;
        // The hook would count and abort any post it saw; a zero count with the row stored shows
        // the import switches BeforePost off while posting and back on afterwards.
        t.mmItens.SetEvent(TEventoTabela::BeforePost, [&conferencias](TMemoryTable&) {
            ++conferencias;
            Abort();
        });
        ImpExpLog().Limpar();
        itens.ImportarParaTabelas(t.mmItens, 3);
        QCOMPARE(ImpExpLog().Linhas, LinhasItens);
        QCOMPARE(conferencias, 0);
        QVERIFY(t.mmItens.EventEnabled(TEventoTabela::BeforePost));
        QCOMPARE(t.mmItens.RecordCount(), 1);
        auto f = [&t](const char* nome) -> TCampo& { return t.mmItens.FieldByName(QString::fromLatin1(nome)); };
        QCOMPARE(f("Item").AsInteger(), 7);
        QCOMPARE(f("CodMaterial").AsInteger(), 4410);
        QCOMPARE(f("DescMaterial").AsString(), QStringLiteral("Material 4410"));
        QCOMPARE(f("unidademedida").AsString(), QString(20, u'u'));
        QCOMPARE(f("QtdLicitada").AsFloat(), 2.5);
        QCOMPARE(f("VlCotado").AsFloat(), 12.5);
        QCOMPARE(f("VlEstimado").AsFloat(), 1.3);
        QCOMPARE(f("CodGrupo").AsInteger(), 3);
        QCOMPARE(f("ITEMMARCA").AsString(), QStringLiteral("Marca de vinte e cin"));
        QCOMPARE(f("VlMaximo").AsFloat(), 10.0);
        QCOMPARE(f("itemobservacao").AsString(), QString(255, u'o'));
        QCOMPARE(f("Tratamento").AsInteger(), 4);
        QVERIFY(f("QtdMinima").IsNull());
    }

    // An item number beyond 16 bits fails the import at every level; rows
    // posted before stay, the failing one is dropped, the price rules are on
    // again.
    void numeroDeItemForaDaFaixa_data()
    {
        QTest::addColumn<bool>("porLote");
        QTest::addColumn<QStringList>("log");
        const QString itens = Erro(QStringLiteral("Erro ao importar as propostas dos itens para a tabela de memória."));
        const QString cabecalho = Erro(QStringLiteral("Erro ao inserir as informações na tabela de memória."));
        // Without lots the error climbs from the items stage to the header stage; the lot path
        // adds one line per enclosing level.
        QTest::newRow("sem lotes") << false << QStringList{LinhasItens.first(), itens, cabecalho};
        QTest::newRow("por lote")
            << true
            << QStringList{InicioLotes,
                           QStringLiteral("Atualiza as informações dos ites do Grupo..."),
                           LinhasItens.first(),
                           itens,
                           Erro(QStringLiteral("Itens do grupo não foram atualizados.")),
                           Erro(QStringLiteral("Erro ao importar as propostas dos grupos de itens para a tabela de memória.")),
                           cabecalho};
    }
    void numeroDeItemForaDaFaixa()
    {
        QFETCH(bool, porLote);
        QFETCH(QStringList, log);
        TDadosCotacao c = NovaCotacao(tcLicitacao, porLote ? fjLote : fjPorItem, 1, false, false);
        TItens* lista = nullptr;
        if (porLote) {
            c.Grupos = std::make_unique<TGrupos>();
            lista = &NovoLote(*c.Grupos, 1, 1).Itens;
        } else {
            c.Itens = std::make_unique<TItens>();
            lista = c.Itens.get();
        }
        // 32767 is the largest signed 16-bit value and is accepted; 32768 fails, and 5 is never
        // reached.
        for (qint32 numero : {1, 32767, 32768, 5})
            lista->Adicionar(NovoItem(numero, 10, 1));
        TTabelas t;
        // An empty hook is installed so that the EventEnabled check below has a hook whose state
        // it can see.
        t.mmItens.SetEvent(TEventoTabela::BeforePost, [](TMemoryTable&) {});
        // The error message quotes the out-of-range value.
        QVERIFY(Falha([&] { Importar(c, t); }).contains(QStringLiteral("'32768'")));
        QCOMPARE(ImpExpLog().Linhas, log);
        QCOMPARE(t.mmItens.State(), TEstadoTabela::Navegacao);
        // Items 1 and 32767 stay posted; the failing row is cancelled, not left in insert state.
        QCOMPARE(t.mmItens.RecordCount(), 2);
        QCOMPARE(Valor(t.mmItens, 2, "Item").toInt(), 32767);
        QVERIFY(t.mmItens.EventEnabled(TEventoTabela::BeforePost));
        // The header row, and for the lot path the lot row, are stored before the items fail.
        QCOMPARE(t.mmDados.RecordCount(), 1);
        QCOMPARE(t.mmGrupos.RecordCount(), porLote ? 1 : 0);
    }

    // Lots in list order, each with its items under its code; a lot without
    // items has its row only; a survey's lots carry treatment 0.
    void lotes_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("licitação") << tcLicitacao;
        QTest::newRow("pesquisa") << tcPesquisa;
    }
    void lotes()
    {
        QFETCH(int, tipo);
        const bool licitacao = tipo == tcLicitacao;
        TDadosCotacao c = NovaCotacao(tipo, fjLote, 0, false, false);
        c.Grupos = std::make_unique<TGrupos>();
        // The 80-character description is cut to 70 in DescGrupo, and Valor goes to VlTotal.
        TGrupo& a = NovoLote(*c.Grupos, 5, licitacao ? trCotaPrincipal : 0, QString(80, u'g'));
        a.Valor = 12.5;
        a.Itens.Adicionar(NovoItem(1, 10, 1));
        a.Itens.Adicionar(NovoItem(2, 11, 1));
        // Lot 6 has no items, yet it gets its group row and its own item-stage lines, hence three
        // LinhasItensDoLote for three lots.
        NovoLote(*c.Grupos, 6, licitacao ? trNormal : 0);
        NovoLote(*c.Grupos, 7, licitacao ? trNormal : 0).Itens.Adicionar(NovoItem(1, 12, 1));
        TTabelas t;
        QVERIFY(Importar(c, t));
        QCOMPARE(ImpExpLog().Linhas, (QStringList{InicioLotes} + LinhasItensDoLote + LinhasItensDoLote
                                      + LinhasItensDoLote + QStringList{FimLotes, LinhaFinalImportacao}));
        QCOMPARE(t.mmGrupos.RecordCount(), 3);
        QCOMPARE(Valor(t.mmGrupos, 1, "CodGrupo").toInt(), 5);
        QCOMPARE(Valor(t.mmGrupos, 1, "DescGrupo").toString(), QString(70, u'g'));
        QCOMPARE(Valor(t.mmGrupos, 1, "VlTotal").toDouble(), 12.5);
        QCOMPARE(Valor(t.mmGrupos, 1, "Tratamento").toInt(), licitacao ? 3 : 0);
        QCOMPARE(Valor(t.mmGrupos, 3, "CodGrupo").toInt(), 7);
        QCOMPARE(t.mmItens.RecordCount(), 3);
        // Lot 6 contributes no item rows, so the codes run 5, 5, 7.
        QCOMPARE((QList<int>{Valor(t.mmItens, 1, "CodGrupo").toInt(), Valor(t.mmItens, 2, "CodGrupo").toInt(),
                             Valor(t.mmItens, 3, "CodGrupo").toInt()}),
                 (QList<int>{5, 5, 7}));
        QCOMPARE(Valor(t.mmItens, 3, "CodMaterial").toInt(), 12);
    }

    // Answers back through the first item with the row's number, material
    // and treatment; rounding to 5 decimals; brand cut on import goes back
    // cut; a row matching nothing is skipped; a second save gives the same.
    void atualizarItens()
    {
        TDadosCotacao c = NovaCotacao(tcLicitacao, fjGlobal, trCotaReservada, false, false);
        c.Itens = std::make_unique<TItens>();
        TItens& itens = *c.Itens;
        // This brand has 25 characters and is cut to 20 on import, so the save writes the cut text
        // back into the document.
        itens.Adicionar(NovoItem(1, 10, trCotaPrincipal)).Marca = QStringLiteral("Marca recebida com 25 car");
        // The two items numbered 1 share a material and differ in treatment; the two numbered 2
        // are identical, so only the first of them is ever matched.
        itens.Adicionar(NovoItem(1, 10, trCotaReservada));
        itens.Adicionar(NovoItem(2, 11, trCotaPrincipal)).ValorCotado = 4;
        itens.Adicionar(NovoItem(2, 11, trCotaPrincipal)).ValorCotado = 8;
        TTabelas t;
        QVERIFY(Importar(c, t));

        // The value comes back rounded to 5 decimals, giving 1.23457.
        Gravar(t.mmItens, 2, "VlCotado", 1.234565);
        Gravar(t.mmItens, 2, "ITEMMARCA", QStringLiteral("Marca B"));
        Gravar(t.mmItens, 2, "itemobservacao", QStringLiteral("Obs B"));
        Gravar(t.mmItens, 1, "VlCotado", 2.5);
        Gravar(t.mmItens, 4, "VlCotado", 9.0);
        // This appended row's number 99 matches no item, so the save skips it and the list keeps 4
        // items.
        t.mmItens.Append();
        t.mmItens.FieldByName(QStringLiteral("Item")).SetAsInteger(99);
        t.mmItens.FieldByName(QStringLiteral("VlCotado")).SetAsFloat(99);
        t.mmItens.Post();
        // Header fields edited in the table are also carried back into the document.
        t.mmDados.Edit();
        t.mmDados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(QStringLiteral("111.444.777-35"));
        t.mmDados.FieldByName(QStringLiteral("ValorTotalCotado")).SetAsFloat(123.456);
        t.mmDados.Post();

        const QStringList log = QStringList{QStringLiteral("Atualizando a licitação da tabela de memória pra o objeto...")}
                                + AtualizacaoItens
                                + QStringList{QStringLiteral("Dados da licitação atualizados com sucesso.")};
        // Saving twice gives the same document and log, so the save can be repeated.
        for (int vez = 1; vez <= 2; ++vez) {
            Atualizar(c, t);
            QCOMPARE(ImpExpLog().Linhas, log);
            QCOMPARE(c.FornecedorCPFCNPJ, QStringLiteral("111.444.777-35"));
            QCOMPARE(c.ValorTotalCotado, 123.456);
            QCOMPARE(itens[0].ValorCotado, 2.5);
            QCOMPARE(itens[0].Marca, QStringLiteral("Marca recebida com 2"));
            QCOMPARE(itens[1].ValorCotado, 1.23457);
            QCOMPARE(itens[1].Marca, QStringLiteral("Marca B"));
            QCOMPARE(itens[1].Observacao, QStringLiteral("Obs B"));
            // Rows 3 and 4 both match item 3; the last one read wins there and
            // item 4 keeps its own value.
            QCOMPARE(itens[2].ValorCotado, 9.0);
            QCOMPARE(itens[3].ValorCotado, 8.0);
            QCOMPARE(itens.Count(), 4);
        }
    }

    // The noun of the save's log lines comes from the header row.
    void tipoNaTabela()
    {
        // The form "Xx" imports no lists, so the save touches only the header.
        TDadosCotacao c = NovaCotacao(tcLicitacao, QStringLiteral("Xx"), 0, false, false);
        TTabelas t;
        QVERIFY(Importar(c, t));
        t.mmDados.Edit();
        // Only the table row says kind 2, while the document stays a tender; the log's noun
        // follows the table and comes out empty, leaving a double space.
        t.mmDados.FieldByName(QStringLiteral("TipoCotacao")).SetAsInteger(2);
        t.mmDados.Post();
        Atualizar(c, t);
        QCOMPARE(ImpExpLog().Linhas, (QStringList{QStringLiteral("Atualizando a  da tabela de memória pra o objeto..."),
                                                  QStringLiteral("Dados da  atualizados com sucesso.")}));
    }

    // Lot totals back rounded to 2 decimals into every lot of the row's code,
    // and each lot's items from the rows the lot filter shows.
    void atualizarLotes()
    {
        TDadosCotacao c = CotacaoPorLote();
        TTabelas t;
        QVERIFY(Importar(c, t));
        // Totals are rounded to 2 decimals: 10.005 gives 10.01 and -2.345 gives -2.35. Row 1 has
        // code 1, so both lots with code 1 receive 10.01.
        Gravar(t.mmGrupos, 1, "VlTotal", 10.005);
        Gravar(t.mmGrupos, 2, "VlTotal", -2.345);
        // With code 5 the row matches no lot, so its 99 is lost and the repeated lot 1 keeps
        // 10.01.
        Gravar(t.mmGrupos, 3, "CodGrupo", 5);  // matches no lot
        Gravar(t.mmGrupos, 3, "VlTotal", 99.0);
        // Rows 1, 3 and 4 are lot 1's first item, lot 2's item and the repeated lot's item; row 2
        // keeps the imported 0.
        Gravar(t.mmItens, 1, "VlCotado", 1.5);
        Gravar(t.mmItens, 3, "VlCotado", 2.5);
        Gravar(t.mmItens, 4, "VlCotado", 3.5);
        // The filter is installed only now because Gravar's row numbers assume an unfiltered
        // table.
        FiltrarItensPeloLote(t);

        Atualizar(c, t);
        QCOMPARE(ImpExpLog().Linhas,
                 (QStringList{QStringLiteral("Atualizando a licitação da tabela de memória pra o objeto..."),
                              QStringLiteral("Atualizando os Grupos de itens das tabelas de memoria...")}
                  + AtualizacaoItensDoLote + AtualizacaoItensDoLote + AtualizacaoItensDoLote
                  + QStringList{QStringLiteral("Grupos atualizados com sucesso."),
                                QStringLiteral("Dados da licitação atualizados com sucesso.")}));
        const TGrupos& g = *c.Grupos;
        QCOMPARE(g[0].Valor, 10.01);
        QCOMPARE(g[1].Valor, -2.35);
        QCOMPARE(g[2].Valor, 10.01);
        QCOMPARE(g[0].Itens[0].ValorCotado, 1.5);
        QCOMPARE(g[0].Itens[1].ValorCotado, 0.0);
        QCOMPARE(g[1].Itens[0].ValorCotado, 2.5);
        QCOMPARE(g[2].Itens[0].ValorCotado, 3.5);
    }

    // A failure while updating the lots ends the save with its lines; the
    // document keeps every lot and item, and what was updated before.
    void falhaNaAtualizacaoDosLotes_data()
    {
        QTest::addColumn<bool>("noItem");
        QTest::addColumn<QStringList>("log");
        const QStringList inicio = {QStringLiteral("Atualizando a licitação da tabela de memória pra o objeto..."),
                                    QStringLiteral("Atualizando os Grupos de itens das tabelas de memoria...")};
        const QStringList fim = {Erro(QStringLiteral("Erro ao atualizar os grupos de itens.")),
                                 Erro(QStringLiteral("Ao atualizar os dados da licitação da tabela em memória para os objetos."))};
        QTest::newRow("no lote") << false << inicio + AtualizacaoItensDoLote + AtualizacaoItensDoLote + fim;
        QTest::newRow("nos itens")
            << true
            << inicio + AtualizacaoItensDoLote + AtualizacaoItensDoLote
                   + QStringList{QStringLiteral("Atualiza as informações dos ites do Grupo..."), AtualizacaoItens.first(),
                                 Erro(QStringLiteral("Erro ao atualizar os itens.")),
                                 Erro(QStringLiteral("Itens do grupo não foram atualizados."))}
                   + fim;
    }
    void falhaNaAtualizacaoDosLotes()
    {
        QFETCH(bool, noItem);
        QFETCH(QStringList, log);
        TDadosCotacao c = CotacaoPorLote();
        // Lot 2's value is set in the document before the import, so it survives only if the
        // failure comes before lot 2's total is written back.
        c.Grupos->operator[](1).Valor = 42;
        TTabelas t;
        QVERIFY(Importar(c, t));
        Gravar(t.mmGrupos, 1, "VlTotal", 10.005);
        Gravar(t.mmGrupos, 2, "VlTotal", 7.0);
        Gravar(t.mmItens, 1, "VlCotado", 1.5);
        FiltrarItensPeloLote(t);
        int vistos = 0;
        if (noItem) {
            // The lot filter reaches lot 2's item first; the item walk next.
            t.mmItens.SetEvent(TEventoTabela::AfterScroll, [&vistos](TMemoryTable& itens) {
                // The counter counts arrivals on a lot-2 item row; the second arrival throws.
                if (itens.FieldByName(QStringLiteral("CodGrupo")).AsInteger() == 2 && ++vistos == 2)
                    throw EErro(QStringLiteral("falha simulada"));
            });
        } else {
            // This throws when the lot cursor leaves row 1 while the item filter is active, that
            // is, after the lot filter has run once.
            t.mmGrupos.SetEvent(TEventoTabela::BeforeScroll, [&t](TMemoryTable& grupos) {
                if (grupos.RecNo() == 1 && t.mmItens.Filtered())
                    throw EErro(QStringLiteral("falha simulada"));
            });
            // The BeforeScroll hook is enabled explicitly so that it fires during the save.
            t.mmGrupos.SetEventEnabled(TEventoTabela::BeforeScroll, true);
        }
        // The simulated message passes through the save unchanged.
        QCOMPARE(Falha([&] { Atualizar(c, t); }), QStringLiteral("falha simulada"));
        QCOMPARE(ImpExpLog().Linhas, log);
        const TGrupos& g = *c.Grupos;
        // The failure removes no lot and no item from the document.
        QCOMPARE(g.Count(), 3);
        QCOMPARE((QList<qsizetype>{g[0].Itens.Count(), g[1].Itens.Count(), g[2].Itens.Count()}),
                 (QList<qsizetype>{2, 1, 1}));
        QCOMPARE(g[0].Valor, 10.01);
        QCOMPARE(g[0].Itens[0].ValorCotado, 1.5);
        // When the failure is in the items, lot 2's total of 7.0 was already written; otherwise
        // lot 2 keeps its 42.
        QCOMPARE(g[1].Valor, noItem ? 7.0 : 42.0);
    }

    // The largest list the items table takes goes in and comes back whole.
    void listaNoLimite()
    {
        TDadosCotacao c = NovaCotacao(tcLicitacao, fjPorItem, 1, false, false);
        c.Itens = std::make_unique<TItens>();
        // 32767 items, the largest count numeroDeItemForaDaFaixa shows the table accepts;
        // materials cycle through n % 97.
        for (qint32 n = 1; n <= 32767; ++n)
            c.Itens->Adicionar(NovoItem(n, n % 97, 1));
        TTabelas t;
        QVERIFY(Importar(c, t));
        QCOMPARE(t.mmItens.RecordCount(), 32767);
        TCampo& valor = t.mmItens.FieldByName(QStringLiteral("VlCotado"));
        TCampo& item = t.mmItens.FieldByName(QStringLiteral("Item"));
        // Each row's price is its item number over 100, e.g. item 32767 gives 327.67, so every
        // value is distinct and easy to check.
        for (t.mmItens.First(); !t.mmItens.Eof(); t.mmItens.Next()) {
            t.mmItens.Edit();
            valor.SetAsFloat(item.AsInteger() / 100.0);
            t.mmItens.Post();
        }
        Atualizar(c, t);
        QCOMPARE((*c.Itens)[0].ValorCotado, 0.01);
        QCOMPARE((*c.Itens)[32766].ValorCotado, 327.67);
        int iguais = 0;
        // Item k+1 sits at index k, so each item must come back with (k + 1) / 100 exactly.
        for (qsizetype k = 0; k < c.Itens->Count(); ++k)
            iguais += (*c.Itens)[k].ValorCotado == (k + 1) / 100.0 ? 1 : 0;
        QCOMPARE(iguais, 32767);
    }
};

TARVENA_TEST_MAIN(TstTransferencias)
#include "tst_transferencias.moc"
