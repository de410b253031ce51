// The quotation document: object tree, XML reader and writer, encodings.

#include "common/Conversoes.h"
#include "common/uTexto.h"
#include "document/EscritaXml.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/uImpExpLog.h"
#include "support/TesteComum.h"
#include "support/XmlEstrito.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

QByteArray Fixture(const QString& nome)
{
    // The directory comes from the TARVENA_FIXTURES macro, which must be a string literal because
    // it is joined to "/" by adjacent-literal concatenation inside QStringLiteral.
    QFile arquivo(QStringLiteral(TARVENA_FIXTURES "/") + nome);
    // A fixture that cannot be opened stops the whole run through qFatal, so a test never goes on
    // to compare against empty bytes.
    if (!arquivo.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(nome));
    return arquivo.readAll();
}

// A document in the layout received: declaration, "dados", "cotacao" with
// the given children.
QByteArray Documento(const QByteArray& filhosCotacao)
{
    // The declaration names ISO-8859-1, so the children passed in are taken as Latin-1 bytes. The
    // dados/cotacao nesting is the path Ler walks with child("dados").child("cotacao").
    return QByteArray("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>")
           + filhosCotacao + "</cotacao></dados>\n";
}

// Outcome of one Ler call. Carregado false means CarregarXml refused the bytes and the header was
// never touched. Falhou true means the header reader threw after the XML loaded.
struct TLeitura {
    bool Carregado = false;  // the XML itself loaded
    bool Falhou = false;     // CarregarXML threw
    // Holds CarregarXml's error when loading fails, or the EErro message when reading fails. It
    // stays empty when both succeed, which is why the failure table expects "" for its passing
    // rows.
    QString Mensagem;
    QStringList Log;
};

// Loads the XML as an import does and lets the header read it.
TLeitura Ler(TDadosCotacao& cotacao, const QByteArray& xml)
{
    TLeitura leitura;
    pugi::xml_document documento;
    // On refusal the function returns at once, with Carregado false, the header untouched and Log
    // empty.
    if (!CarregarXml(documento, xml, &leitura.Mensagem))
        return leitura;
    leitura.Carregado = true;
    // The shared log is cleared only after the XML loads and just before the header reads it, so
    // Log holds this read's lines and nothing from earlier tests.
    ImpExpLog().Limpar();
    try {
        // A missing "dados" or "cotacao" gives a null node rather than stopping here. The "sem
        // cotacao" row shows the header reader itself then throws with a message naming the
        // element.
        cotacao.CarregarXML(documento.child("dados").child("cotacao"));
    } catch (const EErro& e) {
        leitura.Falhou = true;
        leitura.Mensagem = e.Mensagem();
    }
    // The log is copied after the catch, so lines written before a throw, such as the final EDados
    // line, are kept in Log.
    leitura.Log = ImpExpLog().Linhas;
    return leitura;
}

// Writes the whole document as a save does.
QByteArray Escrever(const TDadosCotacao& cotacao)
{
    TEscritaXml escrita;
    escrita.Declaracao();
    escrita.AbrirElemento("dados");
    // Clearing right before GerarXML leaves ImpExpLog().Linhas holding only this save's lines.
    // Callers read it immediately after Escrever returns, before anything else logs.
    ImpExpLog().Limpar();
    // There is no try here, so a GerarXML failure propagates to the caller. Tests use Escrever
    // only where the save must succeed and drive the writer by hand when they expect a throw.
    cotacao.GerarXML(escrita);
    escrita.FecharElemento();
    return escrita.Extrair();
}

// The text between the first <nome> and its end tag, as bytes.
QByteArray ConteudoElemento(const QByteArray& xml, const QByteArray& nome)
{
    // Only the literal "<nome>" is matched, so a self-closing or attributed element is not found.
    // For xml "<a><b>x</b></a>" and nome "b": abre is "<b>" (size 3), inicio is 3, fim is 7, and
    // mid(6, 7-3-3 = 1) gives "x".
    const QByteArray abre = '<' + nome + '>';
    const qsizetype inicio = xml.indexOf(abre);
    // The sentinel text makes a missing element fail the byte comparisons visibly instead of
    // matching an empty value.
    if (inicio < 0)
        return QByteArray("(ausente)");
    const qsizetype fim = xml.indexOf("</" + nome + '>', inicio);
    return xml.mid(inicio + abre.size(), fim - inicio - abre.size());
}

// Which list the header holds: "itens=N", "grupos=a,b,..." (items per lot) or "nenhuma".
QString Listas(const TDadosCotacao& cotacao)
{
    // Present-but-empty and absent lists are told apart. An empty Itens gives "itens=0", a null
    // one adds nothing, and when both are null the result is "nenhuma".
    QStringList partes;
    if (cotacao.Itens)
        partes << QStringLiteral("itens=%1").arg(cotacao.Itens->Count());
    if (cotacao.Grupos) {
        QStringList lotes;
        for (qsizetype i = 0; i < cotacao.Grupos->Count(); ++i)
            lotes << QString::number((*cotacao.Grupos)[i].Itens.Count());
        partes << QStringLiteral("grupos=") + lotes.join(u',');
    }
    // When both lists exist, the two parts are joined by a space, for example "itens=3 grupos=1".
    return partes.isEmpty() ? QStringLiteral("nenhuma") : partes.join(u' ');
}

QString Erro(const char* texto)
{
    // Expected error lines carry the same PrefixoErroLog the log puts on errors, so whole lines
    // compare equal.
    return PrefixoErroLog + QString::fromUtf8(texto);
}

// Log lines, named once.
const QString LDados = QStringLiteral("Carregando dados do arquivo...");
const QString LDadosOk = QStringLiteral("Dados carregados com sucesso.");
const QString LItens = QStringLiteral("Carregando itens do arquivo...");
const QString LItensOk = QStringLiteral("Itens carregados com sucesso.");
const QString LGrupos = QStringLiteral("Carregando grupos de itens...");
const QString LGruposOk = QStringLiteral("Grupos carregados com sucesso.");
const QString LItensGrupo = QStringLiteral("Carregando itens do grupo...");
const QString LItensGrupoOk = QStringLiteral("Itens do grupo carregados com sucesso.");
// The error constants must match the logged text exactly, including punctuation. EItensGrupo,
// unlike the others, has no final period.
const QString EItens = Erro("Erro ao carregar os itens do arquivo.");
const QString EItensGrupo = Erro("Erro ao carregar os itens do grupo");
const QString EGrupos = Erro("Erro ao carregar os grupos de itens.");
const QString EDados = Erro("Erro ao carregar os dados do XML.");

// The G constants are the lines a save logs. GLicitacao is for TipoCotacao 0, GPesquisa for 1, and
// GOutro for any other type (2, 3 and 7 in these tests).
const QString GLicitacao = QStringLiteral("Carregando dados da licitação...");
const QString GPesquisa = QStringLiteral("Carregando dados da pesquisa de preços...");
const QString GOutro = QStringLiteral("Carregando dados da ...");
// A save logs this closing line for every type, surveys included, even though its text names the
// tender.
const QString GDadosOk = QStringLiteral("Dados da licitação carregados com sucesso.");
// Logged once before and once after each item list written, whether that list sits in the header
// or inside a lot.
const QString GItens = QStringLiteral("Carregando itens para o arquivo...");
const QString GItensOk = QStringLiteral("Itens exportados com sucesso.");
// Logged once before a lot list. The tables show no matching closing line for the lots.
const QString GGrupos = QStringLiteral("Carregando grupo de itens...");

// A tender item with every value set.
std::unique_ptr<TItem> NovoItem(qint32 codigo, double valorCotado = 1)
{
    auto item = std::make_unique<TItem>();
    item->Codigo = codigo;
    // CodigoMatServ is derived from the code, so item 7 gets 107 and items created here never
    // share a material unless their codes match.
    item->CodigoMatServ = 100 + codigo;
    item->Tratamento = 1;
    item->DescricaoMatServ = QStringLiteral("Descrição %1").arg(codigo);
    item->Quantidade = 10;
    // Passing NaN or infinity here is how the write-failure cases make a single item unwritable.
    item->ValorCotado = valorCotado;
    return item;
}

} // namespace

// Qt Test class. Each private slot runs as a test, and a slot ending in _data supplies the rows
// that its same-named slot reads with QFETCH.
class TstDocumento : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modeloNovoEListas()
    {
        TDadosCotacao cotacao;
        // A new header holds no list at all, not empty ones. The null pointers are what let
        // "nenhuma" differ from "itens=0".
        QVERIFY(!cotacao.Itens);
        QVERIFY(!cotacao.Grupos);
        QCOMPARE(cotacao.TipoCotacao, 0);
        QCOMPARE(cotacao.RegistroPrecos, false);
        QVERIFY(cotacao.FormaJulgamento.isEmpty());

        TGrupo grupo;
        QCOMPARE(grupo.Itens.Count(), 0);

        TItens itens;
        // Clearing an already empty list is allowed and leaves the count at zero.
        itens.Limpar();
        QCOMPARE(itens.Count(), 0);
        itens.Adicionar(NovoItem(1));
        itens.Adicionar(NovoItem(2));
        itens.Limpar();
        // After a clear, the list accepts new items and counts from zero again.
        itens.Adicionar(NovoItem(7));
        itens.Adicionar(NovoItem(5));
        itens.Adicionar(NovoItem(6));
        QCOMPARE(itens.Count(), 3);
        // Items keep the order they were added in, not an order by Codigo: 7, 5, 6 stay 7, 5, 6.
        QCOMPARE(itens[0].Codigo, 7);
        QCOMPARE(itens[1].Codigo, 5);
        QCOMPARE(itens[2].Codigo, 6);

        TGrupos grupos;
        auto lote = std::make_unique<TGrupo>();
        lote->Codigo = 3;
        lote->Itens.Adicionar(NovoItem(1));
        grupos.Adicionar(std::move(lote));
        QCOMPARE(grupos.Count(), 1);
        // A lot owns its own item list, reached through the lot's index and then the item's index.
        QCOMPARE(grupos[0].Itens[0].Codigo, 1);
        grupos.Limpar();
        QCOMPARE(grupos.Count(), 0);
    }

    // Each received file read, written, and written again from its own
    // answer: the answer is byte for byte the expected file.
    void reescrita_data()
    {
        // Columns are the fixture's base name, the log the read must produce, the log the save
        // must produce, and the Listas summary of what was read.
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QStringList>("logLeitura");
        QTest::addColumn<QStringList>("logEscrita");
        QTest::addColumn<QString>("listas");

        QTest::newRow("licitação por item")
            << "licitacao_item" << QStringList{LDados, LItens, LItensOk, LDadosOk}
            << QStringList{GLicitacao, GItens, GItensOk, GDadosOk} << "itens=2";
        // On reading, each lot logs four lines nested inside the LGrupos…LGruposOk pair. On
        // saving, GGrupos appears once and each lot adds only its item-list pair.
        QTest::newRow("licitação por lote")
            << "licitacao_lote"
            << QStringList{LDados, LGrupos, LItensGrupo, LItens, LItensOk, LItensGrupoOk,
                           LItensGrupo, LItens, LItensOk, LItensGrupoOk, LGruposOk, LDadosOk}
            << QStringList{GLicitacao, GGrupos, GItens, GItensOk, GItens, GItensOk, GDadosOk}
            << "grupos=2,1";
        QTest::newRow("pesquisa por item")
            << "pesquisa_item" << QStringList{LDados, LItens, LItensOk, LDadosOk}
            << QStringList{GPesquisa, GItens, GItensOk, GDadosOk} << "itens=2";
        // The second lot of this survey has no items, yet its read still logs LItensOk. An empty
        // item list under a lot therefore counts as read.
        QTest::newRow("pesquisa por lote")
            << "pesquisa_lote"
            << QStringList{LDados, LGrupos, LItensGrupo, LItens, LItensOk, LItensGrupoOk,
                           LItensGrupo, LItens, LItensOk, LItensGrupoOk, LGruposOk, LDadosOk}
            << QStringList{GPesquisa, GGrupos, GItens, GItensOk, GItens, GItensOk, GDadosOk}
            << "grupos=1,0";
        // For a type that is neither tender nor survey, no list is read or written, and the logs
        // hold only the opening and closing lines.
        QTest::newRow("outro tipo") << "outro_tipo" << QStringList{LDados, LDadosOk}
                                    << QStringList{GOutro, GDadosOk} << "nenhuma";
    }

    void reescrita()
    {
        QFETCH(QString, entrada);
        QFETCH(QStringList, logLeitura);
        QFETCH(QStringList, logEscrita);
        QFETCH(QString, listas);

        TDadosCotacao cotacao;
        // Fixtures are named "<entrada>.xml" for the received file and "<entrada>.esperado.xml"
        // for the exact answer.
        const TLeitura leitura = Ler(cotacao, Fixture(entrada + ".xml"));
        QVERIFY2(leitura.Carregado, qPrintable(leitura.Mensagem));
        // Both checks are needed. Carregado covers the XML layer and Falhou covers the header
        // reader.
        QVERIFY2(!leitura.Falhou, qPrintable(leitura.Mensagem));
        QCOMPARE(leitura.Log, logLeitura);
        QCOMPARE(Listas(cotacao), listas);

        const QByteArray escrito = Escrever(cotacao);
        QCOMPARE(ImpExpLog().Linhas, logEscrita);
        // Byte comparison, so indentation, declaration, escaping and element order all have to
        // match the expected file.
        QCOMPARE(escrito, Fixture(entrada + ".esperado.xml"));

        // Saving twice gives the same document; so does reading the answer,
        // except that the "-1" of a price registration reads back as false.
        QCOMPARE(Escrever(cotacao), escrito);
        TDadosCotacao resposta;
        // The answer is read into a separate header so that nothing left from the first read can
        // mask a difference.
        QVERIFY(!Ler(resposta, escrito).Falhou);
        QByteArray releitura = escrito;
        // Only "Y" reads as true, so a price registration written as "-1" reads back false. The
        // next save then writes "0", and the replacement makes the expected bytes show that.
        releitura.replace("<licregistroprecos>-1<", "<licregistroprecos>0<");
        QCOMPARE(Escrever(resposta), releitura);

        // Nothing of the other kind.
        if (cotacao.TipoCotacao != 0)
            QVERIFY(!escrito.contains("<lic"));
        // Tender elements start with "lic" and are written only for type 0. Survey elements start
        // with "pesq" and are written only for type 1, so type 2 writes neither.
        if (cotacao.TipoCotacao != 1)
            QVERIFY(!escrito.contains("<pesq"));
        if (cotacao.TipoCotacao == 1) {
            // These item and lot elements belong to tenders only. A survey's items and lots are
            // written without them.
            for (const char* nome : {"<grupotratamento", "<itemqtdminima", "<itemvlestimado",
                                     "<itemvalormaximo", "<itemtratamento"})
                QVERIFY2(!escrito.contains(nome), nome);
        }
    }

    void valoresDaLicitacaoPorItem()
    {
        TDadosCotacao c;
        QVERIFY(!Ler(c, Fixture("licitacao_item.xml")).Falhou);
        QCOMPARE(c.EntidadeCodigo, 1234);
        QCOMPARE(c.EntidadeNome, QStringLiteral("Prefeitura Municipal de São João d'Aliança"));
        QCOMPARE(c.BrasaoRelatorio, QStringLiteral("89504E470D0A1A0A"));
        QCOMPARE(c.Ano, 2019);
        QCOMPARE(c.ValorTotalLicitado, 15234.5);
        QCOMPARE(c.RegistroPrecos, true);
        QCOMPARE(c.NumeroAlfa, QStringLiteral("12/2019"));
        // The expected hour is a fraction of a day: hours divided by 24.
        QCOMPARE(c.PrazoEntregaHora, 14.5 / 24);
        // Dates are compared in the form QDateTimeParaDataHora produces, taken at midnight, so the
        // read value must carry no time part.
        QCOMPARE(c.DataAbertura, QDateTimeParaDataHora(QDateTime(QDate(2019, 3, 15), QTime(0, 0))));
        // Survey elements of a tender are not read; lots of a "Pi" neither.
        QCOMPARE(c.CodigoPesquisa, 0);
        // A survey field on a tender stays at its default. The reader skips pesq elements for type
        // 0.
        QVERIFY(c.Observacao.isEmpty());
        QVERIFY(!c.Grupos);

        const TItens& itens = *c.Itens;
        QCOMPARE(itens[0].Codigo, 1);
        QCOMPARE(itens[0].CodigoMatServ, 4410);
        QCOMPARE(itens[0].ObjetoResumido, QStringLiteral("Caneta esferográfica, ponta média ½ mm"));
        QCOMPARE(itens[0].Observacao, QStringLiteral("Entrega em até 5 dias & frete incluso"));
        QCOMPARE(itens[0].ValorMaximo, 1.5);
        // The first of two "itemcodigo" counts; survey names are not read.
        QCOMPARE(itens[1].Codigo, 2);
        QCOMPARE(itens[1].ValorCotado, 0.0);
        QCOMPARE(itens[1].Quantidade, 2.5);
    }

    void valoresDaPesquisaPorLote()
    {
        TDadosCotacao c;
        QVERIFY(!Ler(c, Fixture("pesquisa_lote.xml")).Falhou);
        // TipoCotacao 1 is a survey, which is why the header reads pesq elements here.
        QCOMPARE(c.TipoCotacao, 1);
        QCOMPARE(c.CodigoPesquisa, 346);
        QCOMPARE(c.FornecedorCPFCNPJ, QStringLiteral("123.456.789-09"));
        QCOMPARE(c.DataEmissao, QDateTimeParaDataHora(QDateTime(QDate(2021, 5, 3), QTime(0, 0))));
        QCOMPARE(c.Tratamento, 0);
        const TGrupo& lote = (*c.Grupos)[0];
        QCOMPARE(lote.Codigo, 10);
        QCOMPARE(lote.Valor, 150.0);
        // A survey's lots and items carry no tratamento.
        QCOMPARE(lote.Tratamento, 0);
        QCOMPARE(lote.Itens[0].Tratamento, 0);
        QCOMPARE(lote.Itens[0].ValorCotado, 0.5);
        QCOMPARE(lote.Itens[0].Marca, QStringLiteral("Genérico"));
    }

    void valoresDaLicitacaoPorLote()
    {
        TDadosCotacao c;
        QVERIFY(!Ler(c, Fixture("licitacao_lote.xml")).Falhou);
        QVERIFY(!c.Itens);
        // The check is case-sensitive: only an uppercase "Y" turns registration on.
        QCOMPARE(c.RegistroPrecos, false);  // "y" is not "Y"
        const TGrupos& grupos = *c.Grupos;
        QCOMPARE(grupos[0].Tratamento, 1);
        // The second "itens" of a lot is not read.
        QCOMPARE(grupos[0].Itens.Count(), 2);
        // Whitespace-only text is kept as it is, not trimmed to empty.
        QCOMPARE(grupos[0].Itens[1].Marca, QStringLiteral("   "));
        QCOMPARE(grupos[1].Codigo, 2);
        // Escaped markup in the file comes back as the literal characters.
        QCOMPARE(grupos[1].Descricao, QStringLiteral("Limpeza <geral>"));
        QCOMPARE(grupos[1].Tratamento, 2);
        QCOMPARE(grupos[1].Itens[0].ValorCotado, 46.9);
    }

    // Items of the same number and material told apart by their tratamento.
    void licitacaoComCotas()
    {
        TDadosCotacao c;
        QVERIFY(!Ler(c, Fixture("licitacao_cotas.xml")).Falhou);
        QCOMPARE(c.Tratamento, 4);
        QCOMPARE(c.FormaJulgamento, QStringLiteral("Gl"));
        QCOMPARE(Listas(c), QStringLiteral("itens=3"));
        const TItens& itens = *c.Itens;
        QList<QList<qint32>> chaves;
        for (qsizetype i = 0; i < itens.Count(); ++i)
            chaves.append({itens[i].Codigo, itens[i].CodigoMatServ, itens[i].Tratamento});
        QCOMPARE(chaves, (QList<QList<qint32>>{{1, 10, 3}, {1, 10, 4}, {2, 11, 3}}));
        QCOMPARE(itens[1].Quantidade, 250.0);
        QCOMPARE(itens[2].DescricaoMatServ, QStringLiteral("Máscara cirúrgica"));

        const QByteArray escrito = Escrever(c);
        // Writing keeps each item's own tratamento: one item with 4 and two with 3, next to the
        // header's 4.
        QCOMPARE(escrito.count("<itemtratamento>4</itemtratamento>"), 1);
        QCOMPARE(escrito.count("<itemtratamento>3</itemtratamento>"), 2);
        QVERIFY(escrito.contains("<lictratamento>4</lictratamento>"));
    }

    void falhasNaLeitura_data()
    {
        // Columns are the document bytes, whether CarregarXML must throw, the message expected
        // (empty when it must not), the log, and the Listas summary after the read.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("falha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("listas");

        const QByteArray item = "<item><itemcodigo>1</itemcodigo><itemqtdlicitada>2</itemqtdlicitada></item>";
        // The quantity "dez" is not a decimal number, so reading this item always fails.
        const QByteArray itemRuim = "<item><itemcodigo>3</itemcodigo><itemqtdlicitada>dez</itemqtdlicitada></item>";
        // "Pi" and "Gl" read an itens list. "Gi" reads a grupos list.
        const QByteArray licPi = "<tipocotacao>0</tipocotacao><licformajulgamento>Pi</licformajulgamento>";
        const QByteArray licGi = "<tipocotacao>0</tipocotacao><licformajulgamento>Gi</licformajulgamento>";
        const QByteArray loteOk = "<grupo><grupocodigo>1</grupocodigo><itens>" + item + "</itens></grupo>";

        // A bad header value throws at once. The log shows only the opening line and EDados, and
        // no list is kept.
        QTest::newRow("inteiro inválido no cabeçalho")
            << Documento(licPi + "<entidadecodigo>x1</entidadecodigo><itens/>") << true
            << "'x1' é um valor inteiro inválido" << QStringList{LDados, EDados} << "nenhuma";
        // An element that is present but empty is an invalid integer, unlike one that is absent.
        QTest::newRow("elemento presente e vazio")
            << Documento(licPi + "<licano></licano><itens/>") << true
            << "'' é um valor inteiro inválido" << QStringList{LDados, EDados} << "nenhuma";
        QTest::newRow("data inválida na pesquisa")
            << Documento("<tipocotacao>1</tipocotacao><pesqformacotacao>Pi</pesqformacotacao>"
                         "<pesqdataemissao>31/02/2021</pesqdataemissao><itens/>")
            << true << "'31/02/2021' é uma data/hora inválida" << QStringList{LDados, EDados}
            << "nenhuma";
        // No declaration and no "cotacao" element. The XML still loads, and the header reader is
        // what rejects it.
        QTest::newRow("sem cotacao")
            << QByteArray("<?xml version=\"1.0\"?><dados><outro/></dados>") << true
            << "O elemento \"cotacao\" não foi encontrado no arquivo."
            << QStringList{LDados, EDados} << "nenhuma";
        // An invalid item in the header's list throws for the whole read: EItens then EDados, and
        // Itens left null.
        QTest::newRow("terceiro item inválido")
            << Documento(licPi + "<itens>" + item + item + itemRuim + "</itens>") << true
            << "'dez' é um valor decimal inválido" << QStringList{LDados, LItens, EItens, EDados}
            << "nenhuma";
        // A "Pi" needs an itens list. Having grupos instead does not satisfy it, and the read
        // fails.
        QTest::newRow("Pi sem itens")
            << Documento(licPi + "<grupos>" + loteOk + "</grupos>") << true
            << "O elemento \"itens\" não foi encontrado no arquivo."
            << QStringList{LDados, LItens, EItens, EDados} << "nenhuma";
        QTest::newRow("pesquisa Gl sem itens")
            << Documento("<tipocotacao>1</tipocotacao><pesqformacotacao>Gl</pesqformacotacao>")
            << true << "O elemento \"itens\" não foi encontrado no arquivo."
            << QStringList{LDados, LItens, EItens, EDados} << "nenhuma";
        // An empty itens element is accepted and yields a present list of zero items.
        QTest::newRow("Pi com itens vazio")
            << Documento(licPi + "<itens/>") << false << "" << QStringList{LDados, LItens, LItensOk, LDadosOk}
            << "itens=0";
        // A missing lot list does not throw. EGrupos is logged and the read goes on to LDadosOk,
        // with the present itens never read for "Gi".
        QTest::newRow("Gi sem grupos")
            << Documento(licGi + "<itens>" + item + "</itens>") << false << ""
            << QStringList{LDados, LGrupos, EGrupos, LDadosOk} << "nenhuma";
        // One bad lot discards the whole lot list, including the valid first lot already logged as
        // read. No line is logged for the third lot.
        QTest::newRow("segundo lote inválido")
            << Documento(licGi + "<grupos>" + loteOk
                         + "<grupo><grupocodigo>2</grupocodigo><grupovalor>x</grupovalor></grupo>"
                         + loteOk + "</grupos>")
            << false << ""
            << QStringList{LDados, LGrupos, LItensGrupo, LItens, LItensOk, LItensGrupoOk, EGrupos, LDadosOk}
            << "nenhuma";
        // A lot without items logs both item errors but does not stop the read. It keeps zero
        // items and the next lot reads normally.
        QTest::newRow("lote sem itens")
            << Documento(licGi + "<grupos><grupo><grupocodigo>1</grupocodigo></grupo>" + loteOk + "</grupos>")
            << false << ""
            << QStringList{LDados, LGrupos, LItensGrupo, LItens, EItens, EItensGrupo,
                           LItensGrupo, LItens, LItensOk, LItensGrupoOk, LGruposOk, LDadosOk}
            << "grupos=0,1";
        // In a lot, items before the bad one are kept and the bad one and those after it are
        // dropped. Here item, bad item, item leaves 1.
        QTest::newRow("item inválido num lote")
            << Documento(licGi + "<grupos><grupo><grupocodigo>1</grupocodigo><itens>" + item + itemRuim
                         + item + "</itens></grupo>" + loteOk + "</grupos>")
            << false << ""
            << QStringList{LDados, LGrupos, LItensGrupo, LItens, EItens, EItensGrupo,
                           LItensGrupo, LItens, LItensOk, LItensGrupoOk, LGruposOk, LDadosOk}
            << "grupos=1,1";
        // Deep in lists long enough to be read on every core: the same as one by one.
        QByteArray itensLongos;
        // Item 1200 of 1500 is the bad one. The expected outcome is the same single EItens and
        // EDados as for a short list, whatever the read order.
        for (int k = 1; k <= 1500; ++k)
            itensLongos += k == 1200 ? itemRuim : item;
        QTest::newRow("item inválido numa lista longa")
            << Documento(licPi + "<itens>" + itensLongos + "</itens>") << true << "'dez' é um valor decimal inválido"
            << QStringList{LDados, LItens, EItens, EDados} << "nenhuma";
        QByteArray lotesLongos;
        QByteArray lotesComItemRuim;
        QStringList logLotes{LDados, LGrupos};
        QStringList logItemRuim{LDados, LGrupos};
        QStringList contagem;
        QStringList contagemItemRuim;
        // Lot 120 of 150 is invalid. Lots 1 to 119 each log four lines, lot 120 ends the lot list
        // with EGrupos, and the lots after it log nothing.
        for (int k = 1; k <= 150; ++k) {
            if (k == 120) {
                lotesLongos += "<grupo><grupocodigo>120</grupocodigo><grupovalor>x</grupovalor></grupo>";
            } else if (k < 120) {
                lotesLongos += loteOk;
                logLotes << LItensGrupo << LItens << LItensOk << LItensGrupoOk;
                contagem << QStringLiteral("1");
            } else {
                lotesLongos += loteOk;
            }
            // Lot 100 of 150 holds item, item, bad item, item. It keeps 2 items and logs EItens
            // and EItensGrupo, while every other lot keeps 1 and the list still ends with
            // LGruposOk.
            if (k == 100) {
                lotesComItemRuim += "<grupo><grupocodigo>100</grupocodigo><itens>" + item + item + itemRuim + item
                                    + "</itens></grupo>";
                logItemRuim << LItensGrupo << LItens << EItens << EItensGrupo;
                contagemItemRuim << QStringLiteral("2");
            } else {
                lotesComItemRuim += loteOk;
                logItemRuim << LItensGrupo << LItens << LItensOk << LItensGrupoOk;
                contagemItemRuim << QStringLiteral("1");
            }
        }
        logLotes << EGrupos << LDadosOk;
        logItemRuim << LGruposOk << LDadosOk;
        QTest::newRow("lote inválido numa lista longa")
            << Documento(licGi + "<grupos>" + lotesLongos + "</grupos>") << false << "" << logLotes << "nenhuma";
        QTest::newRow("item inválido num lote de uma lista longa")
            << Documento(licGi + "<grupos>" + lotesComItemRuim + "</grupos>") << false << "" << logItemRuim
            << QStringLiteral("grupos=") + contagemItemRuim.join(u',');
        // A survey "Gi" without lots behaves like a tender: EGrupos, no throw, no list.
        QTest::newRow("pesquisa Gi sem grupos")
            << Documento("<tipocotacao>1</tipocotacao><pesqformacotacao>Gi</pesqformacotacao>")
            << false << "" << QStringList{LDados, LGrupos, EGrupos, LDadosOk} << "nenhuma";
        // Form names are case-sensitive. "pi" matches no form, so no list is read and nothing
        // fails.
        QTest::newRow("forma de julgamento desconhecida")
            << Documento("<tipocotacao>0</tipocotacao><licformajulgamento>pi</licformajulgamento><itens/>")
            << false << "" << QStringList{LDados, LDadosOk} << "nenhuma";
        // Type 7 skips lic elements, so the invalid licano is never parsed and the "Pi" form is
        // ignored.
        QTest::newRow("outro tipo não lê lic nem lista")
            << Documento("<tipocotacao>7</tipocotacao><licano>x</licano><licformajulgamento>Pi</licformajulgamento>")
            << false << "" << QStringList{LDados, LDadosOk} << "nenhuma";
    }

    void falhasNaLeitura()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, falha);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, log);
        QFETCH(QString, listas);

        TDadosCotacao cotacao;
        const TLeitura leitura = Ler(cotacao, xml);
        // Every row must load as XML, so the failures under test come only from the header reader.
        QVERIFY2(leitura.Carregado, qPrintable(leitura.Mensagem));
        QCOMPARE(leitura.Falhou, falha);
        QCOMPARE(leitura.Mensagem, mensagem);
        QCOMPARE(leitura.Log, log);
        QCOMPARE(Listas(cotacao), listas);
    }

    // A header read a second time starts empty: nothing of the first file stays.
    void leituraRecomecaDoZero()
    {
        TDadosCotacao c;
        QVERIFY(!Ler(c, Fixture("licitacao_item.xml")).Falhou);
        // The second read into the same header must replace everything. The first file's Itens,
        // price registration and number must not survive.
        QVERIFY(!Ler(c, Fixture("pesquisa_lote.xml")).Falhou);
        QVERIFY(!c.Itens);
        QCOMPARE(Listas(c), QStringLiteral("grupos=1,0"));
        QCOMPARE(c.RegistroPrecos, false);
        QVERIFY(c.NumeroAlfa.isEmpty());
    }

    void escritaDasListas_data()
    {
        // Columns are TipoCotacao, FormaJulgamento, whether an empty item list exists, whether a
        // list with one default lot exists, the save log, and the exact list bytes.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("comItens");
        QTest::addColumn<bool>("comGrupos");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QByteArray>("lista");  // the list element written, or empty

        // A missing required list is logged as an error line but is not a failure: the save still
        // ends with GDadosOk and writes no list.
        QTest::newRow("Pi sem itens") << 0 << "Pi" << false << false
                                      << QStringList{GLicitacao, Erro("Não existe itens."), GDadosOk} << QByteArray();
        // "Gl" writes items only, so the lots present are ignored and the missing items are
        // reported.
        QTest::newRow("Gl só com grupos") << 1 << "Gl" << false << true
                                          << QStringList{GPesquisa, Erro("Não existe itens."), GDadosOk} << QByteArray();
        QTest::newRow("Gi sem grupos") << 1 << "Gi" << true << false
                                       << QStringList{GPesquisa, Erro("Não existe grupos."), GDadosOk} << QByteArray();
        // An empty item list is written as a self-closing element at two tabs of indentation.
        QTest::newRow("Pi com itens vazio") << 0 << "Pi" << true << false
                                            << QStringList{GLicitacao, GItens, GItensOk, GDadosOk}
                                            << QByteArray("\t\t<itens/>\n");
        // A default lot writes every field with its zero or empty value, and its empty item list
        // as "<itens/>".
        QTest::newRow("Gi com lote vazio") << 0 << "Gi" << false << true
                                           << QStringList{GLicitacao, GGrupos, GItens, GItensOk, GDadosOk}
                                           << QByteArray("\t\t<grupos>\n\t\t\t<grupo>\n\t\t\t\t<grupocodigo>0</grupocodigo>\n"
                                                         "\t\t\t\t<grupodescricao/>\n\t\t\t\t<grupovalor>0</grupovalor>\n"
                                                         "\t\t\t\t<grupotratamento>0</grupotratamento>\n"
                                                         "\t\t\t\t<itens/>\n\t\t\t</grupo>\n\t\t</grupos>\n");
        // An empty form writes neither list and logs no error, even with both lists present.
        QTest::newRow("forma vazia") << 0 << "" << true << true << QStringList{GLicitacao, GDadosOk} << QByteArray();
        QTest::newRow("outro tipo") << 3 << "Pi" << true << false << QStringList{GOutro, GDadosOk} << QByteArray();
    }

    void escritaDasListas()
    {
        QFETCH(int, tipo);
        QFETCH(QString, forma);
        QFETCH(bool, comItens);
        QFETCH(bool, comGrupos);
        QFETCH(QStringList, log);
        QFETCH(QByteArray, lista);

        TDadosCotacao c;
        c.TipoCotacao = tipo;
        c.FormaJulgamento = forma;
        if (comItens)
            c.Itens = std::make_unique<TItens>();
        if (comGrupos) {
            c.Grupos = std::make_unique<TGrupos>();
            // The lot is default-constructed, which is why the expected bytes show code 0 and an
            // empty description.
            c.Grupos->Adicionar(std::make_unique<TGrupo>());
        }
        const QByteArray escrito = Escrever(c);
        QCOMPARE(ImpExpLog().Linhas, log);
        if (lista.isEmpty()) {
            QVERIFY(!escrito.contains("<itens"));
            QVERIFY(!escrito.contains("<grupos"));
        } else {
            // The list comes right before the coat of arms.
            QVERIFY2(escrito.contains(lista + "\t\t<elibrasaorelatorio>"), escrito.constData());
        }
    }

    // A value that cannot be written fails every level around it, and the
    // writer is left as it was before the header.
    void falhasNaEscrita_data()
    {
        // The case number selects a header built in falhasNaEscrita. The log shows each enclosing
        // level adding its own error line, innermost first.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("item de lote sem valor") << 0
            << QStringList{GLicitacao, GGrupos, GItens, GItensOk, GItens,
                           Erro("Erro ao exportar os itens para o arquivo."),
                           Erro("Erro ao exportar os grupos para o arquivo."),
                           Erro("Erro ao inserir as informações no arquivo")};
        QTest::newRow("item da pesquisa sem valor") << 1
            << QStringList{GPesquisa, GItens, Erro("Erro ao exportar os itens para o arquivo."),
                           Erro("Erro ao inserir as informações no arquivo")};
        // An unwritable date fails before any list, so only the opening line and the top-level
        // error appear.
        QTest::newRow("data fora do calendário") << 2
            << QStringList{GLicitacao, Erro("Erro ao inserir as informações no arquivo")};
        // Deep in lists long enough to be written on every core: the lines
        // of the items or lots before it and of its own, none of those after.
        QTest::newRow("item de lista longa sem valor") << 3
            << QStringList{GLicitacao, GItens, Erro("Erro ao exportar os itens para o arquivo."),
                           Erro("Erro ao inserir as informações no arquivo")};
        QStringList lotes{GLicitacao, GGrupos};
        // Lots 1 to 169 each log a complete item pair. Lot 170 logs its opening line and then the
        // three nested errors.
        for (int k = 1; k < 170; ++k)
            lotes << GItens << GItensOk;
        lotes << GItens << Erro("Erro ao exportar os itens para o arquivo.")
              << Erro("Erro ao exportar os grupos para o arquivo.") << Erro("Erro ao inserir as informações no arquivo");
        QTest::newRow("lote de lista longa sem valor") << 4 << lotes;
    }

    void falhasNaEscrita()
    {
        QFETCH(int, caso);
        QFETCH(QStringList, log);

        const double nan = std::numeric_limits<double>::quiet_NaN();
        TDadosCotacao c;
        QString mensagem;
        switch (caso) {
        case 0: {
            c.FormaJulgamento = QStringLiteral("Gi");
            c.Grupos = std::make_unique<TGrupos>();
            // Adicionar returns a reference to the element just added, which lets the lot's items
            // be filled in the same expression.
            c.Grupos->Adicionar(std::make_unique<TGrupo>()).Itens.Adicionar(NovoItem(1));
            c.Grupos->Adicionar(std::make_unique<TGrupo>()).Itens.Adicionar(NovoItem(2, nan));
            // The message shows a NaN as 'NAN' and, below, an infinity as 'INF'.
            mensagem = QStringLiteral("'NAN' é um valor decimal inválido");
            break;
        }
        case 1:
            c.TipoCotacao = 1;
            c.FormaJulgamento = QStringLiteral("Pi");
            c.Itens = std::make_unique<TItens>();
            c.Itens->Adicionar(NovoItem(1, std::numeric_limits<double>::infinity()));
            mensagem = QStringLiteral("'INF' é um valor decimal inválido");
            break;
        case 3:
            c.FormaJulgamento = QStringLiteral("Pi");
            c.Itens = std::make_unique<TItens>();
            for (int k = 1; k <= 2000; ++k)
                c.Itens->Adicionar(NovoItem(k, k == 1700 ? nan : 1));
            mensagem = QStringLiteral("'NAN' é um valor decimal inválido");
            break;
        case 4:
            c.FormaJulgamento = QStringLiteral("Gi");
            c.Grupos = std::make_unique<TGrupos>();
            for (int k = 1; k <= 200; ++k)
                c.Grupos->Adicionar(std::make_unique<TGrupo>()).Itens.Adicionar(NovoItem(k, k == 170 ? nan : 1));
            mensagem = QStringLiteral("'NAN' é um valor decimal inválido");
            break;
        case 2:
            // The expected message is taken from DataHoraParaTexto itself, so the test needs no
            // hard-coded wording. The QVERIFY below makes sure that conversion really throws for
            // this value.
            c.PrazoEntregaData = 1e9;
            try {
                DataHoraParaTexto(c.PrazoEntregaData);
            } catch (const EErro& e) {
                mensagem = e.Mensagem();
            }
            QVERIFY(!mensagem.isEmpty());
            break;
        }

        TEscritaXml escrita;
        escrita.Declaracao();
        escrita.AbrirElemento("dados");
        // Snapshot after "dados" is opened. After a failed GerarXML, the writer must hold exactly
        // these bytes at nesting level 1, so no partial output is left behind.
        const QByteArray antes = escrita.Dados();
        ImpExpLog().Limpar();
        QString obtida;
        try {
            c.GerarXML(escrita);
        } catch (const EErro& e) {
            obtida = e.Mensagem();
        }
        QCOMPARE(obtida, mensagem);
        QCOMPARE(ImpExpLog().Linhas, log);
        QCOMPARE(escrita.Dados(), antes);
        QCOMPARE(escrita.Nivel(), 1);
        escrita.FecharElemento();
        // Closing "dados" now yields a self-closing element, which proves that no child bytes
        // survived the failure.
        QCOMPARE(escrita.Dados(), QByteArray(TEscritaXml::TextoDeclaracao.data()) + "\n<dados/>\n");
    }

    // Long lists are written on every core: the same bytes as the items or
    // lots written one list at a time (short lists stay on one core), in
    // order, for a tender and a survey, by item and by lot.
    void listasLongas_data()
    {
        // One row for each combination of tender or survey with items or lots.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("lotes");
        QTest::newRow("licitação por item") << 0 << false;
        QTest::newRow("pesquisa por item") << 1 << false;
        QTest::newRow("licitação por lote") << 0 << true;
        QTest::newRow("pesquisa por lote") << 1 << true;
    }
    void listasLongas()
    {
        QFETCH(int, tipo);
        QFETCH(bool, lotes);
        // 1500 items or 150 lots, large enough for the writer and reader to spread the work.
        const int quantos = lotes ? 150 : 1500;
        auto novo = [&](int de, int ate) {
            TDadosCotacao c;
            c.TipoCotacao = tipo;
            c.FormaJulgamento = lotes ? QStringLiteral("Gi") : QStringLiteral("Pi");
            if (lotes)
                c.Grupos = std::make_unique<TGrupos>();
            else
                c.Itens = std::make_unique<TItens>();
            for (int k = de; k <= ate; ++k) {
                if (lotes) {
                    TGrupo& g = c.Grupos->Adicionar(std::make_unique<TGrupo>());
                    g.Codigo = k;
                    g.Descricao = QStringLiteral("Lote %1").arg(k);
                    g.Valor = k * 1.5;
                    // Lot k holds k % 3 + 1 items with values k + i / 8. Lot 4, for example, gets
                    // two items worth 4.125 and 4.25.
                    for (int i = 1; i <= k % 3 + 1; ++i)
                        g.Itens.Adicionar(NovoItem(i, k + i / 8.0));
                } else {
                    TItem& item = c.Itens->Adicionar(NovoItem(k, k / 4.0));
                    // The brand mixes markup characters with the number, so escaping is exercised
                    // in every item.
                    item.Marca = QStringLiteral("Marca <%1> & cia").arg(k);
                }
            }
            return c;
        };
        const QByteArray lista = lotes ? "grupos" : "itens";
        // The list's elements, without the indentation of its end tag.
        auto elementos = [&lista](const QByteArray& xml) {
            QByteArray conteudo = ConteudoElemento(xml, lista);
            // Trailing tabs and newlines are the end tag's indentation. Trimming them lets the
            // single-element lists concatenate to exactly the full list's inner bytes.
            while (conteudo.endsWith('\t') || conteudo.endsWith('\n'))
                conteudo.chop(1);
            return conteudo;
        };
        const QByteArray inteiro = Escrever(novo(1, quantos));
        // Taken before the one-by-one saves below, each of which clears the log.
        const QStringList linhas = ImpExpLog().Linhas;
        QByteArray umAUm;
        for (int k = 1; k <= quantos; ++k)
            umAUm += elementos(Escrever(novo(k, k)));
        QCOMPARE(inteiro.count(lotes ? "<grupo>" : "<item>"), qsizetype(quantos));
        // Read back on every core, and written again: the same bytes.
        TDadosCotacao lida;
        // The long document is also read back, and must load and read without error before it is
        // written again.
        const TLeitura leitura = Ler(lida, inteiro);
        QVERIFY2(leitura.Carregado && !leitura.Falhou, qPrintable(leitura.Mensagem));
        QVERIFY(Escrever(lida) == inteiro);
        QVERIFY(elementos(inteiro) == umAUm);
        if (lotes) {
            // Each lot's lines, in the lots' order, inside the list's.
            QStringList esperadas;
            for (int k = 1; k <= quantos; ++k)
                esperadas << GItens << GItensOk;
            // The lots' lines sit right after GGrupos, in lot order, with no line from another lot
            // interleaved.
            QCOMPARE(linhas.mid(linhas.indexOf(GGrupos) + 1, esperadas.size()), esperadas);
        }
        // An empty string from ErroXmlEstrito means the strict parser accepted the document.
        QCOMPARE(ErroXmlEstrito(inteiro), QString());
    }

    void registroPrecos_data()
    {
        QTest::addColumn<QByteArray>("elemento");
        QTest::addColumn<bool>("valor");
        QTest::addColumn<QByteArray>("escrito");

        // Only an exact "Y" is true. True is written as "-1" and false as "0", including when the
        // element is empty or absent.
        QTest::newRow("Y") << QByteArray("<licregistroprecos>Y</licregistroprecos>") << true << QByteArray("-1");
        QTest::newRow("y") << QByteArray("<licregistroprecos>y</licregistroprecos>") << false << QByteArray("0");
        QTest::newRow("-1") << QByteArray("<licregistroprecos>-1</licregistroprecos>") << false << QByteArray("0");
        QTest::newRow("S") << QByteArray("<licregistroprecos>S</licregistroprecos>") << false << QByteArray("0");
        QTest::newRow("vazio") << QByteArray("<licregistroprecos/>") << false << QByteArray("0");
        QTest::newRow("ausente") << QByteArray() << false << QByteArray("0");
    }

    void registroPrecos()
    {
        QFETCH(QByteArray, elemento);
        QFETCH(bool, valor);
        QFETCH(QByteArray, escrito);

        TDadosCotacao c;
        // Type 0 so the tender element is both read and written.
        QVERIFY(!Ler(c, Documento("<tipocotacao>0</tipocotacao>" + elemento)).Falhou);
        QCOMPARE(c.RegistroPrecos, valor);
        QCOMPARE(ConteudoElemento(Escrever(c), "licregistroprecos"), escrito);
    }

    void brasaoLido_data()
    {
        QTest::addColumn<QByteArray>("elemento");
        QTest::addColumn<QString>("valor");

        QTest::newRow("texto") << QByteArray("<elibrasaorelatorio>0A1B</elibrasaorelatorio>") << "0A1B";
        QTest::newRow("CDATA") << QByteArray("<elibrasaorelatorio><![CDATA[0A1B]]></elibrasaorelatorio>") << "0A1B";
        // Text and CDATA parts of one element are joined in document order.
        QTest::newRow("misto") << QByteArray("<elibrasaorelatorio>0A<![CDATA[1B]]>2C</elibrasaorelatorio>") << "0A1B2C";
        QTest::newRow("vazio") << QByteArray("<elibrasaorelatorio/>") << "";
        QTest::newRow("ausente") << QByteArray() << "";
    }

    // Any form of the coat of arms reads the same and is written back as
    // the element's single CDATA section.
    void brasaoLido()
    {
        QFETCH(QByteArray, elemento);
        QFETCH(QString, valor);

        TDadosCotacao c;
        // The coat of arms is read for a survey too, not only for a tender.
        QVERIFY(!Ler(c, Documento("<tipocotacao>1</tipocotacao>" + elemento)).Falhou);
        QCOMPARE(c.BrasaoRelatorio, valor);
        // Even an empty value is written as one empty CDATA section.
        QCOMPARE(ConteudoElemento(Escrever(c), "elibrasaorelatorio"),
                 "<![CDATA[" + valor.toLatin1() + "]]>");
    }

    void brasaoEscrito_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("escrito");

        QTest::newRow("marcação") << "a<b>&c" << QByteArray("<![CDATA[a<b>&c]]>");
        // A "]]>" inside the text is split across two sections, so the first ends with "a]]" and
        // the next starts with ">b".
        QTest::newRow("fim de CDATA") << "a]]>b" << QByteArray("<![CDATA[a]]]]><![CDATA[>b]]>");
        QTest::newRow("colchetes") << "]]]>>" << QByteArray("<![CDATA[]]]]]><![CDATA[>>]]>");
        // A character above Latin-1 leaves the CDATA section and is written as a decimal reference
        // between two sections.
        QTest::newRow("fora do Latin-1") << "x€y" << QByteArray("<![CDATA[x]]>&#8364;<![CDATA[y]]>");
        // A carriage return is written as &#13; so that XML line-end normalization cannot turn
        // "\r\n" into "\n" on reading.
        QTest::newRow("retorno de carro") << "1\r\n2" << QByteArray("<![CDATA[1]]>&#13;<![CDATA[\n2]]>");
        QTest::newRow("controle") << QStringLiteral("1\u00012\u0002") << QByteArray("<![CDATA[1 2]]>");
    }

    void brasaoEscrito()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, escrito);

        TDadosCotacao c;
        // Type 2 still writes the coat of arms.
        c.TipoCotacao = 2;
        c.BrasaoRelatorio = texto;
        const QByteArray xml = Escrever(c);
        QCOMPARE(ConteudoElemento(xml, "elibrasaorelatorio"), escrito);
        TDadosCotacao lido;
        QVERIFY(!Ler(lido, xml).Falhou);
        // The expected read value is the sanitized text, so every case round-trips to what
        // SanearTexto makes of the input.
        QCOMPARE(lido.BrasaoRelatorio, SanearTexto(texto));
    }

    // Every byte a Latin-1 text may hold comes back unchanged.
    void bytesLatin1Preservados()
    {
        QByteArray texto;
        texto += '\t';
        texto += '\n';
        // Every byte from 0x20 to 0xFF except the three markup characters, plus tab and newline.
        for (int b = 0x20; b <= 0xFF; ++b) {
            if (b != '&' && b != '<' && b != '>')
                texto += char(b);
        }
        TDadosCotacao c;
        QVERIFY(!Ler(c, Documento("<tipocotacao>2</tipocotacao><entidadenome>" + texto + "</entidadenome>")).Falhou);
        // Equal sizes show each byte became exactly one character, which is Latin-1 decoding.
        QCOMPARE(c.EntidadeNome.size(), texto.size());
        // Written back byte for byte: no high or control-range Latin-1 byte is turned into a
        // reference.
        QCOMPARE(ConteudoElemento(Escrever(c), "entidadenome"), texto);
    }

    void textoForaDoLatin1_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("escrito");
        QTest::addColumn<QString>("lido");

        const QString euro = QStringLiteral("R$ 10 ou 2 €");
        const QString travessao = QStringLiteral("azul — caneta");
        const QString clave = QStringLiteral("clave 𝄞");
        QTest::newRow("euro") << euro << QByteArray("R$ 10 ou 2 &#8364;") << euro;
        QTest::newRow("travessão") << travessao << QByteArray("azul &#8212; caneta") << travessao;
        // A character outside the BMP is written as one reference to its code point, not as two
        // surrogate references.
        QTest::newRow("fora do BMP") << clave << QByteArray("clave &#119070;") << clave;
        // Characters up to U+00FF, U+0080 included, are written as raw single bytes.
        QTest::newRow("Latin-1") << QStringLiteral("Pão ÿ\u0080") << QByteArray("P\xE3o \xFF\x80")
                                 << QStringLiteral("Pão ÿ\u0080");
        // All three markup characters are escaped, ">" included.
        QTest::newRow("marcação") << "<a & b>" << QByteArray("&lt;a &amp; b&gt;") << "<a & b>";
        QTest::newRow("retorno de carro") << "1\r\n2" << QByteArray("1&#13;\n2") << "1\r\n2";
        // What XML 1.0 forbids even as a reference is cleaned away.
        QTest::newRow("controle") << QStringLiteral("a\u0001b") << QByteArray("a b") << QStringLiteral("a b");
        QTest::newRow("controles no fim") << QStringLiteral("a\u000B\uFFFF") << QByteArray("a") << QStringLiteral("a");
        // An unpaired surrogate is treated like a forbidden control: it becomes a space between
        // text.
        QTest::newRow("surrogate isolado") << QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y")
                                           << QByteArray("x y") << QStringLiteral("x y");
    }

    // What the supplier typed survives the Latin-1 file.
    void textoForaDoLatin1()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, escrito);
        QFETCH(QString, lido);

        TDadosCotacao c;
        c.FormaJulgamento = QStringLiteral("Pi");
        c.Itens = std::make_unique<TItens>();
        // Adicionar's returned reference is used to set the brand on the item now owned by the
        // list.
        c.Itens->Adicionar(NovoItem(1)).Marca = texto;
        const QByteArray xml = Escrever(c);
        QCOMPARE(ConteudoElemento(xml, "itemmarca"), escrito);

        TDadosCotacao resposta;
        const TLeitura leitura = Ler(resposta, xml);
        QVERIFY(!leitura.Falhou);
        QCOMPARE((*resposta.Itens)[0].Marca, lido);
    }

    // A received file with characters XML 1.0 forbids, raw or as references
    // (our parser takes both): the texts come without them.
    void controlesRecebidos()
    {
        TDadosCotacao c;
        // The literal is split after "\x01" so that the hex escape cannot absorb the "de" that
        // follows. Raw and referenced forbidden characters are both accepted by the reader.
        const TLeitura leitura = Ler(c, Documento("<tipocotacao>2</tipocotacao><entidadenome>Prefeitura\x01"
                                                  "de&#11;Itu"
                                                  "&#1;</entidadenome><elibrasaorelatorio><![CDATA[a\x02]]>&#31;b"
                                                  "</elibrasaorelatorio>"));
        QVERIFY(leitura.Carregado);
        QVERIFY(!leitura.Falhou);
        // Forbidden characters between words became one space each, and the trailing &#1; was
        // dropped.
        QCOMPARE(c.EntidadeNome, QStringLiteral("Prefeitura de Itu"));
        // A raw control at the end of a CDATA section and a reference right after it collapse into
        // a single space between "a" and "b".
        QCOMPARE(c.BrasaoRelatorio, QStringLiteral("a b"));
        const QByteArray xml = Escrever(c);
        QCOMPARE(ConteudoElemento(xml, "entidadenome"), QByteArray("Prefeitura de Itu"));
        QCOMPARE(ErroXmlEstrito(xml), QString());
    }

    // Whatever a text holds, every UTF-16 code unit included, the writer's
    // output passes a strict parser and reads back cleaned.
    void todoCaractereAceitoPorParserEstrito()
    {
        // The strict parser does refuse what XML 1.0 forbids, and reads Latin-1.
        QVERIFY(!ErroXmlEstrito(Documento("<entidadenome>a&#1;b</entidadenome>")).isEmpty());
        // The split literal keeps the escape from reading "\x01b" as one hex value.
        QVERIFY(!ErroXmlEstrito(Documento("<entidadenome>a\x01" "b</entidadenome>")).isEmpty());
        // A raw Latin-1 byte and a reference above Latin-1 are both accepted by the strict parser
        // under the ISO-8859-1 declaration.
        QCOMPARE(ErroXmlEstrito(Documento("<entidadenome>S\xE3o &#8364;</entidadenome>")), QString());

        QString todos;
        // The counter is char32_t so that the bound 0xFFFF can be exceeded. A char16_t counter
        // would wrap to 0 and never stop. The loop adds every unit, lone surrogates included.
        for (char32_t u = 0; u <= 0xFFFF; ++u)
            todos += QChar(char16_t(u));
        // Appends a CDATA terminator and a surrogate pair after the full range.
        todos += QStringLiteral("]]>𝄞");
        TDadosCotacao c;
        c.TipoCotacao = 2;
        c.EntidadeNome = todos;       // character data
        c.BrasaoRelatorio = todos;    // CDATA sections
        const QByteArray xml = Escrever(c);
        QCOMPARE(ErroXmlEstrito(xml), QString());
        TDadosCotacao lido;
        QVERIFY(!Ler(lido, xml).Falhou);
        QCOMPARE(lido.EntidadeNome, SanearTexto(todos));
        QCOMPARE(lido.BrasaoRelatorio, SanearTexto(todos));
        // Checks directly that no forbidden character survived the read.
        QVERIFY(!TemCaractereProibido(lido.EntidadeNome));
    }

    void codificacoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("carrega");
        QTest::addColumn<QString>("nome");

        // The name mixes Latin-1 letters with characters beyond Latin-1, so each encoding row
        // shows whether those survive.
        const QString nome = QStringLiteral("Município de Itaú — € “x”");
        const QByteArray corpo = "<dados><cotacao><tipocotacao>2</tipocotacao><entidadenome>";
        const QByteArray fim = "</entidadenome></cotacao></dados>";
        const QString textoXml = QString::fromLatin1(corpo) + nome + QString::fromLatin1(fim);

        QTest::newRow("UTF-8 declarado")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + textoXml.toUtf8() << true << nome;
        QTest::newRow("UTF-8 com BOM")
            << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + textoXml.toUtf8() << true << nome;
        // With no declaration, the bytes are read as UTF-8.
        QTest::newRow("sem declaração") << textoXml.toUtf8() << true << nome;
        QTest::newRow("declaração sem codificação")
            << "<?xml version=\"1.0\"?>" + textoXml.toUtf8() << true << nome;
        // The FF FE mark is the little-endian byte-order mark, followed by the string's UTF-16
        // units copied from memory.
        QTest::newRow("UTF-16 com BOM")
            << QByteArray("\xFF\xFE", 2)
                   + QByteArray(reinterpret_cast<const char*>(textoXml.utf16()), textoXml.size() * 2)
            << true << nome;
        QTest::newRow("latin1 entre aspas simples")
            << "<?xml version='1.0' encoding='latin1'?>" + corpo + "S\xE3o Jo\xE3o" + fim << true
            << QStringLiteral("São João");
        // A byte above 0x7F under a US-ASCII declaration is still read, here as the Latin-1 "ã".
        QTest::newRow("US-ASCII com byte alto")
            << "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + corpo + "Jo\xE3o" + fim << true
            << QStringLiteral("João");
        // Bytes 0x80, 0x96, 0x93 and 0x94 are read with their windows-1252 meanings (euro, en
        // dash, curly quotes), which differ from Latin-1.
        QTest::newRow("Windows-1252")
            << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + corpo + "\x80 \x96 \x93x\x94 \xE9" + fim
            << true << QStringLiteral("€ – “x” é");
        QTest::newRow("codificação não suportada")
            << "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + corpo + "x" + fim << false << "";
        // An unquoted encoding value makes the declaration unreadable, and the load is refused.
        QTest::newRow("declaração ilegível")
            << "<?xml version=\"1.0\" encoding=ISO-8859-1?>" + corpo + "x" + fim << false << "";
        QTest::newRow("vazio") << QByteArray() << false << "";
        QTest::newRow("mal formado")
            << QByteArray("<?xml version=\"1.0\"?><dados><cotacao><tipocotacao>2</tipocotacao>") << false << "";
    }

    void codificacoes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, carrega);
        QFETCH(QString, nome);

        pugi::xml_document documento;
        // The pre-existing child shows that a load replaces the tree: after a refusal it must be
        // gone, and after success it must not appear in the saved text.
        documento.append_child("antigo");
        QString erro;
        QCOMPARE(CarregarXml(documento, bytes, &erro), carrega);

        // Bytes handed over (released before the tree is built) load alike.
        const auto emTexto = [](const pugi::xml_document& d) {
            std::ostringstream saida;
            d.save(saida, "", pugi::format_raw | pugi::format_no_declaration);
            return saida.str();
        };
        pugi::xml_document entregue;
        QString erroEntregue;
        // A temporary deep copy of the same bytes must give the same result, the same error and
        // the same tree as the first load.
        QCOMPARE(CarregarXml(entregue, QByteArray(bytes.constData(), bytes.size()), &erroEntregue), carrega);
        QCOMPARE(erroEntregue, erro);
        QCOMPARE(emTexto(entregue), emTexto(documento));
        if (!carrega) {
            // A refused text leaves no tree behind, not even a partial one.
            QVERIFY(!documento.first_child());
            QVERIFY(!erro.isEmpty());
            return;
        }
        QVERIFY(erro.isEmpty());
        TDadosCotacao c;
        ImpExpLog().Limpar();
        // Read directly, without Ler, because the document is already loaded.
        c.CarregarXML(documento.child("dados").child("cotacao"));
        QCOMPARE(c.EntidadeNome, nome);

        // Written back in Latin-1 with references for the rest.
        TEscritaXml escrita;
        escrita.AbrirElemento("dados");
        c.GerarXML(escrita);
        escrita.FecharElemento();
        QByteArray esperado;
        // Expected output is built one UTF-16 unit at a time: below 0x100 a raw byte, otherwise a
        // reference. "—" (0x2014), for example, becomes "&#8212;".
        for (const QChar ch : nome) {
            if (ch.unicode() < 0x100)
                esperado += char(ch.unicode());
            else
                esperado += "&#" + QByteArray::number(ch.unicode()) + ';';
        }
        QCOMPARE(ConteudoElemento(escrita.Dados(), "entidadenome"), esperado);
    }

    void arquivos()
    {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        TDadosCotacao c;
        QVERIFY(!Ler(c, Fixture("pesquisa_item.xml")).Falhou);

        TEscritaXml escrita;
        escrita.Declaracao();
        escrita.AbrirElemento("dados");
        c.GerarXML(escrita);
        escrita.FecharElemento();
        const QString caminho = pasta.filePath(QStringLiteral("COT-PESQ-345"));
        // The file name has no extension, so nothing in saving or loading depends on one.
        escrita.SalvarEmArquivo(caminho);

        pugi::xml_document documento;
        QString erro;
        QVERIFY2(CarregarXmlArquivo(documento, caminho, &erro), qPrintable(erro));
        TDadosCotacao lido;
        lido.CarregarXML(documento.child("dados").child("cotacao"));
        // The file round trip must reproduce the same expected bytes as the in-memory round trip.
        QCOMPARE(Escrever(lido), Fixture("pesquisa_item.esperado.xml"));

        // The document still holds the tree from the earlier load, so this checks that a missing
        // file also clears it.
        QVERIFY(!CarregarXmlArquivo(documento, pasta.filePath(QStringLiteral("nao-existe")), &erro));
        QVERIFY(!documento.first_child());
        // The error names the path that failed.
        QVERIFY(erro.contains(QStringLiteral("nao-existe")));

        bool falhou = false;
        try {
            // Saving into a folder that does not exist throws an EErro whose message names that
            // folder, rather than creating it.
            escrita.SalvarEmArquivo(pasta.filePath(QStringLiteral("sem-pasta/arquivo")));
        } catch (const EErro& e) {
            falhou = e.Mensagem().contains(QStringLiteral("sem-pasta"));
        }
        QVERIFY(falhou);
    }

    // Of children with the same name the first counts; order is free;
    // other nodes are skipped.
    void filhosPorNome()
    {
        pugi::xml_document documento;
        QVERIFY(CarregarXml(documento, QByteArray("<r>t<c>1</c><!--x--><b>2</b><z/><a>3</a><b>4</b><c>5</c></r>")));
        // Returns one node for each requested name, in the order of the names, so f[0] is "a"
        // whatever its position among the children.
        const auto f = FilhosPorNome(documento.child("r"), std::array<const char*, 4>{"a", "b", "c", "d"});
        QCOMPARE(QString::fromUtf8(f[0].child_value()), QStringLiteral("3"));
        // For "b" and "c", the first occurrence wins: 2 and 1, not 4 and 5. The text, the comment
        // and the unrelated <z/> are skipped.
        QCOMPARE(QString::fromUtf8(f[1].child_value()), QStringLiteral("2"));
        QCOMPARE(QString::fromUtf8(f[2].child_value()), QStringLiteral("1"));
        QVERIFY(!f[3]);
        // A null parent gives a null node for every name.
        const auto vazio = FilhosPorNome(pugi::xml_node(), std::array<const char*, 1>{"a"});
        QVERIFY(!vazio[0]);
    }
};

TARVENA_TEST_MAIN(TstDocumento)
#include "tst_documento.moc"
