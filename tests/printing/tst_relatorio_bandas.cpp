// The banded-report engine: word wrap, the layout inside a band (growing
// memos pushing the rows below them), band switches and print events,
// sub-details over a filtered table with their group bands, and pagination
// (bands moved whole to the next page, groups kept together, bands taller
// than a page split between lines, never through one).

#include "MedidorTeste.h"
#include "common/Excecoes.h"
#include "common/uMemoryTable.h"
#include "printing/RelatorioBandas.h"
#include "support/TesteComum.h"

using namespace impressao_teste;

namespace {

const TFonteRelatorio Fonte10 = Arial(10);

// Width of n characters of the 10-point font, plus a hair.
double Caracteres(int n)
{
    return n * TMedidorFixo::LarguraCaractere(Fonte10) + 1e-3;
}

double Linha10()
{
    return TMedidorFixo().AlturaLinha(Fonte10);
}

TTextoBanda Texto(const QString& nome, const QString& texto, double esquerda, double topo, double largura)
{
    TTextoBanda t;
    t.Nome = nome;
    t.Texto = texto;
    t.Esquerda = esquerda;
    t.Topo = topo;
    t.Largura = largura;
    t.Fonte = Fonte10;
    return t;
}

QList<double> Tops(const TBandaMontada& b, const QString& elemento)
{
    QList<double> tops;
    for (const TTextoColocado& t : b.Textos)
        if (t.Elemento == elemento)
            tops << t.Y;
    return tops;
}

QStringList NomesBandas(const TRelatorioMontado& r)
{
    QStringList nomes;
    for (const TBandaMontada& b : r.Bandas)
        nomes << b.Banda;
    return nomes;
}

// A table of n rows: Codigo 1..n, Grupo = 1 + (i - 1) / 3.
void Preencher(TMemoryTable& tabela, int n)
{
    tabela.AddField(QStringLiteral("Codigo"), TTipoCampo::Inteiro32);
    tabela.AddField(QStringLiteral("Grupo"), TTipoCampo::Inteiro32);
    tabela.Open();
    for (int i = 1; i <= n; ++i) {
        tabela.Append();
        tabela.FieldByName(QStringLiteral("Codigo")).SetAsInteger(i);
        tabela.FieldByName(QStringLiteral("Grupo")).SetAsInteger(1 + (i - 1) / 3);
        tabela.Post();
    }
}

// Width of one character of the smallest font.
double CaractereMinimo()
{
    return TMedidorFixo::LarguraCaractere(Arial(FonteMinima));
}

const TTextoColocado* Colocado(const TBandaMontada& b, const QString& elemento)
{
    for (const TTextoColocado& t : b.Textos)
        if (t.Elemento == elemento)
            return &t;
    return nullptr;
}

QStringList LinhasDe(const TBandaMontada& b, const QString& elemento)
{
    QStringList linhas;
    for (const TTextoColocado& t : b.Textos)
        if (t.Elemento == elemento)
            linhas << t.Texto;
    return linhas;
}

} // namespace

class TstRelatorioBandas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quebrarTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");  // characters
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("vazio") << "" << 10 << QStringList();
        QTest::newRow("cabe") << "abc  def" << 10 << QStringList{"abc  def"};
        QTest::newRow("palavras") << "um dois tres quatro cinco" << 10
                                  << QStringList{"um dois", "tres", "quatro", "cinco"};
        QTest::newRow("brancos viram um") << "aaaa    bbbb    cccc" << 10 << QStringList{"aaaa bbbb", "cccc"};
        QTest::newRow("palavra longa") << "x abcdefghijklmnopqrstuvwxy z" << 10
                                       << QStringList{"x", "abcdefghij", "klmnopqrst", "uvwxy z"};
        QTest::newRow("quebras de linha") << "a\r\nb\rc\nd\n\n" << 10 << QStringList{"a", "b", "c", "d"};
        QTest::newRow("linha vazia no meio") << "a\n\nb" << 10 << QStringList{"a", "", "b"};
        QTest::newRow("tabulação") << "a\tb" << 10 << QStringList{"a b"};
    }
    void quebrarTexto()
    {
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QStringList, linhas);
        const TMedidorFixo medidor;
        const QStringList obtidas = QuebrarTexto(texto, Caracteres(largura), Fonte10, medidor);
        QCOMPARE(obtidas, linhas);
        for (const QString& l : obtidas)
            QVERIFY(medidor.Largura(l, Fonte10) <= Caracteres(largura));
    }

    // Cutting a single word at its separators: as few lines as possible,
    // each ending after a separator; a piece with none is cut where it must.
    void quebrarEmSeparadores_data()
    {
        QTest::addColumn<QString>("palavra");
        QTest::addColumn<int>("largura");  // characters
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("cabe") << "ab/cd-ef" << 10 << QStringList{"ab/cd-ef"};
        QTest::newRow("um corte") << "111.222.333" << 8 << QStringList{"111.222.", "333"};
        QTest::newRow("cada separador") << "111.222.333" << 4 << QStringList{"111.", "222.", "333"};
        QTest::newRow("decimais") << "999.999.999.999,99" << 12 << QStringList{"999.999.999.", "999,99"};
        QTest::newRow("sem separador") << "12345678" << 3 << QStringList{"123", "456", "78"};
        QTest::newRow("separador tarde") << "1234567.89" << 4 << QStringList{"1234", "567.", "89"};
    }
    void quebrarEmSeparadores()
    {
        QFETCH(QString, palavra);
        QFETCH(int, largura);
        QFETCH(QStringList, linhas);
        const TMedidorFixo medidor;
        QCOMPARE(QuebrarEmSeparadores(palavra, Caracteres(largura), Fonte10, medidor), linhas);
    }

    // A single word wider than its box keeps its box and a smaller font, in
    // tenths of a point, on the designed baseline; the row does not move.
    void palavraDiminui_data()
    {
        QTest::addColumn<QString>("palavra");
        QTest::addColumn<int>("caixa");  // characters of the designed font
        QTest::addColumn<double>("pontos");
        QTest::newRow("cabe") << "12345" << 5 << 10.0;
        QTest::newRow("com brancos em volta") << " 1234567890 " << 10 << 10.0;
        QTest::newRow("um quinto menor") << "1234567890" << 8 << 8.0;
        QTest::newRow("décimos") << "123456789012" << 10 << 8.3;
        QTest::newRow("até o mínimo") << "123456789012345678901234" << 15 << 6.2;
    }
    void palavraDiminui()
    {
        QFETCH(QString, palavra);
        QFETCH(int, caixa);
        QFETCH(double, pontos);
        const TMedidorFixo medidor;
        TBanda banda(QStringLiteral("b"), 20);
        banda.AdicionarTexto(Texto(QStringLiteral("número"), palavra, 50, 2, Caracteres(caixa)));
        banda.AdicionarTexto(Texto(QStringLiteral("abaixo"), QStringLiteral("x"), 50, 2 + Linha10(), 100));
        TRelatorioBandas relatorio;
        relatorio.Titulo = &banda;
        const TBandaMontada b = Montar(relatorio, medidor).Bandas.at(0);

        QCOMPARE(LinhasDe(b, QStringLiteral("número")), QStringList{palavra.trimmed()});
        const TTextoColocado& t = *Colocado(b, QStringLiteral("número"));
        QCOMPARE(t.Fonte.Pontos, pontos);
        QCOMPARE(t.X, 50.0);
        QCOMPARE(t.Largura, Caracteres(caixa));
        QVERIFY(medidor.Largura(t.Texto, t.Fonte) <= t.Largura);
        QVERIFY(qAbs(t.Y + medidor.Ascendente(t.Fonte) - (2 + medidor.Ascendente(Fonte10))) < 1e-9);
        QCOMPARE(Tops(b, QStringLiteral("abaixo")), QList<double>{2 + Linha10()});
        QCOMPARE(b.Altura, 20.0);
    }

    // Past the smallest font, the word's box widens into the free space of
    // its line: away from its alignment first, never closer than a blank to
    // the ink of another text, nor past the printable width.
    void palavraAlarga_data()
    {
        QTest::addColumn<int>("alinhamento");
        QTest::addColumn<double>("esquerda");  // of the designed box, 14.1 mm wide
        QTest::addColumn<double>("rotulo");    // left of a four-character label on the line
        QTest::addColumn<double>("inicio");
        QTest::addColumn<double>("fim");
        // The word needs 21.17 mm at 6 points; the label's ink ends 7.06 mm
        // after its left, and a blank of 6 points is 1.06 mm.
        QTest::newRow("à direita, para a esquerda") << int(TAlinhamento::Direita) << 100.0 << 60.0 << 92.9454
                                                    << 114.1121;
        QTest::newRow("à direita, rótulo perto") << int(TAlinhamento::Direita) << 100.0 << 88.0 << 96.1139
                                                 << 117.2806;
        QTest::newRow("à esquerda, fim da página") << int(TAlinhamento::Esquerda) << 185.0 << 0.0 << 178.8333
                                                   << 200.0;
        QTest::newRow("centro") << int(TAlinhamento::Centro) << 100.0 << 60.0 << 96.4727 << 117.6394;
    }
    void palavraAlarga()
    {
        QFETCH(int, alinhamento);
        QFETCH(double, esquerda);
        QFETCH(double, rotulo);
        QFETCH(double, inicio);
        QFETCH(double, fim);
        const QString palavra = QStringLiteral("12345678901234567890");
        TBanda banda(QStringLiteral("b"), 10);
        TTextoBanda numero = Texto(QStringLiteral("número"), palavra, esquerda, 2, Caracteres(8));
        numero.Alinhamento = TAlinhamento(alinhamento);
        banda.AdicionarTexto(numero);
        banda.AdicionarTexto(Texto(QStringLiteral("rótulo"), QStringLiteral("Qtd:"), rotulo, 2, 0));
        TRelatorioBandas relatorio;
        relatorio.Largura = 200;
        relatorio.Titulo = &banda;
        const TBandaMontada b = Montar(relatorio, TMedidorFixo()).Bandas.at(0);

        QCOMPARE(LinhasDe(b, QStringLiteral("número")), QStringList{palavra});
        const TTextoColocado& t = *Colocado(b, QStringLiteral("número"));
        QCOMPARE(t.Fonte.Pontos, FonteMinima);
        QVERIFY2(qAbs(t.X - inicio) < 1e-3, qPrintable(QString::number(t.X, 'f', 4)));
        QVERIFY2(qAbs(t.X + t.Largura - fim) < 1e-3, qPrintable(QString::number(t.X + t.Largura, 'f', 4)));
        QVERIFY(TMedidorFixo().Largura(palavra, t.Fonte) <= t.Largura + 1e-9);
        QCOMPARE(b.Altura, 10.0);
    }

    // With no room beside it either, the word wraps after its separators
    // (at the smallest font, in the widest box it got) and the band grows.
    void palavraQuebraNoSeparador()
    {
        const QString palavra = QStringLiteral("111.222.333.444.555,66");
        const TMedidorFixo medidor;
        const double fimAntes = 50 - Caracteres(5) + medidor.Largura(QStringLiteral("abcd"), Fonte10);
        const double inicioDepois = 50 + Caracteres(10) + 1;
        TBanda banda(QStringLiteral("b"), 5);
        banda.AdicionarTexto(Texto(QStringLiteral("número"), palavra, 50, 1, Caracteres(10)));
        banda.AdicionarTexto(Texto(QStringLiteral("antes"), QStringLiteral("abcd"), 50 - Caracteres(5), 1, 0));
        banda.AdicionarTexto(Texto(QStringLiteral("depois"), QStringLiteral("abcd"), inicioDepois, 1, 0));
        TRelatorioBandas relatorio;
        relatorio.Titulo = &banda;
        const TBandaMontada b = Montar(relatorio, medidor).Bandas.at(0);

        QCOMPARE(LinhasDe(b, QStringLiteral("número")), QStringList({"111.222.333.444.", "555,66"}));
        for (const TTextoColocado& t : b.Textos) {
            if (t.Elemento != QStringLiteral("número"))
                continue;
            QCOMPARE(t.Fonte.Pontos, FonteMinima);
            QVERIFY(medidor.Largura(t.Texto, t.Fonte) <= t.Largura + 1e-9);
            QVERIFY(t.X >= fimAntes + CaractereMinimo() - 1e-9);
            QVERIFY(t.X + t.Largura <= inicioDepois);
        }
        QVERIFY(b.Altura > 5);
    }

    // A memo of three lines pushes down the row below it that shares its
    // columns (its caption too), leaves the other columns alone and grows
    // the band by the lines it added.
    void memoEmpurraLinhaAbaixo()
    {
        const double linha = Linha10();
        TBanda banda(QStringLiteral("b"), 20);
        banda.AdicionarTexto(Texto(QStringLiteral("memo"), QStringLiteral("aaaa bbbb cccc"), 50, 2, Caracteres(5)));
        banda.AdicionarTexto(Texto(QStringLiteral("ao lado"), QStringLiteral("x"), 0, 2, Caracteres(5)));
        banda.AdicionarTexto(Texto(QStringLiteral("outra coluna"), QStringLiteral("y"), 0, 8, Caracteres(5)));
        banda.AdicionarTexto(Texto(QStringLiteral("rótulo"), QStringLiteral("Obs:"), 0, 10, 0));
        banda.AdicionarTexto(Texto(QStringLiteral("abaixo"), QStringLiteral("z"), 45, 10, 100));
        banda.AdicionarRegra({QStringLiteral("regra"), 0, 18, 200, RegraFina});
        TRelatorioBandas relatorio;
        relatorio.Titulo = &banda;
        const TRelatorioMontado r = Montar(relatorio, TMedidorFixo());
        const TBandaMontada& b = r.Bandas.at(0);

        QCOMPARE(Tops(b, QStringLiteral("memo")), QList<double>({2, 2 + linha, 2 + 2 * linha}));
        QCOMPARE(Tops(b, QStringLiteral("ao lado")), QList<double>({2}));
        QCOMPARE(Tops(b, QStringLiteral("outra coluna")), QList<double>({8}));
        const double fundoMemo = 2 + 3 * linha;  // 14.1: reaches into the row at 10
        QVERIFY(fundoMemo > 10);
        QCOMPARE(Tops(b, QStringLiteral("abaixo")), QList<double>({fundoMemo}));
        QCOMPARE(Tops(b, QStringLiteral("rótulo")), QList<double>({fundoMemo}));
        const double deslocamento = fundoMemo - 10;
        QCOMPARE(b.Regras.at(0).Y, 18 + deslocamento);
        QCOMPARE(b.Altura, 20 + deslocamento);
        // The label is as wide as its text.
        for (const TTextoColocado& t : b.Textos)
            if (t.Elemento == QStringLiteral("rótulo"))
                QCOMPARE(t.Largura, TMedidorFixo().Largura(QStringLiteral("Obs:"), Fonte10));
    }

    // A memo that still ends above the next row moves nothing; a band never
    // shrinks below its height, and an empty text prints no line.
    void memoQueCabeNaoMoveNada()
    {
        TBanda banda(QStringLiteral("b"), 30);
        banda.AdicionarTexto(Texto(QStringLiteral("memo"), QStringLiteral("aaaa bbbb"), 50, 2, Caracteres(5)));
        banda.AdicionarTexto(Texto(QStringLiteral("abaixo"), QStringLiteral("z"), 45, 20, 100));
        banda.AdicionarTexto(Texto(QStringLiteral("vazio"), QString(), 0, 25, 100));
        TRelatorioBandas relatorio;
        relatorio.Titulo = &banda;
        const TRelatorioMontado r = Montar(relatorio, TMedidorFixo());
        QCOMPARE(Tops(r.Bandas.at(0), QStringLiteral("memo")).size(), 2);
        QCOMPARE(Tops(r.Bandas.at(0), QStringLiteral("abaixo")), QList<double>({20}));
        QVERIFY(Tops(r.Bandas.at(0), QStringLiteral("vazio")).isEmpty());
        QCOMPARE(r.Bandas.at(0).Altura, 30.0);
    }

    // Switches and events: a disabled band prints nothing, its children
    // neither; a band whose event clears the flag skips only itself; events
    // may change other bands and texts; data texts are read when printed.
    void eventosESwitches()
    {
        TBanda titulo(QStringLiteral("titulo"), 10);
        TBanda filha1(QStringLiteral("filha1"), 5);
        TBanda neta(QStringLiteral("neta"), 5);
        TBanda filha2(QStringLiteral("filha2"), 5);
        TBanda resumo(QStringLiteral("resumo"), 5);
        titulo.Filhas = {&filha1, &filha2};
        filha1.Filhas = {&neta};
        QString valor = QStringLiteral("antes");
        TTextoBanda dado = Texto(QStringLiteral("dado"), {}, 0, 0, 100);
        dado.Dados = [&valor] { return valor; };
        dado.AoImprimir = [](QString& t) { t += QStringLiteral(" dias"); };
        resumo.AdicionarTexto(dado);
        titulo.AdicionarTexto(Texto(QStringLiteral("rotulo"), QStringLiteral("padrão"), 0, 0, 100));

        titulo.BeforePrint = [&](TBanda& b, bool& imprimir) {
            imprimir = false;
            b.Texto(QStringLiteral("rotulo")).Texto = QStringLiteral("trocado");
            filha2.Enabled = false;
            valor = QStringLiteral("30");
        };
        TRelatorioBandas relatorio;
        relatorio.Titulo = &titulo;
        relatorio.Resumo = &resumo;
        QStringList passos;
        relatorio.BeforePrint = [&] { passos << QStringLiteral("início"); };
        relatorio.AfterPrint = [&] { passos << QStringLiteral("fim"); };
        const TRelatorioMontado r = Montar(relatorio, TMedidorFixo());
        QCOMPARE(NomesBandas(r), QStringList({"filha1", "neta", "resumo"}));
        QCOMPARE(r.Paginar(200, 277).LinhasDe(QStringLiteral("dado")), QStringList{"30 dias"});
        QCOMPARE(passos, QStringList({"início", "fim"}));
        QCOMPARE(titulo.Texto(QStringLiteral("rotulo")).Texto, QStringLiteral("trocado"));
        QVERIFY_THROWS_EXCEPTION(EErro, titulo.Texto(QStringLiteral("não há")));

        // The end event runs also when producing fails.
        passos.clear();
        filha1.BeforePrint = [](TBanda&, bool&) { throw EErro(QStringLiteral("falhou")); };
        QVERIFY_THROWS_EXCEPTION(EErro, Montar(relatorio, TMedidorFixo()));
        QCOMPARE(passos, QStringList({"início", "fim"}));
    }

    // A sub-detail prints once per row the table shows, following its filter,
    // with its header before the first row and its footer after the last;
    // nested sub-details run for each row; an empty table prints nothing.
    void subDetalhes()
    {
        TMemoryTable grupos(QStringLiteral("grupos"));
        Preencher(grupos, 2);
        TMemoryTable itens(QStringLiteral("itens"));
        Preencher(itens, 6);
        TSubDetalhe listaGrupos(QStringLiteral("grupo"), 5);
        TBanda cabecalho(QStringLiteral("cabeçalho"), 5);
        TSubDetalhe listaItens(QStringLiteral("item"), 4);
        TBanda rodape(QStringLiteral("rodapé"), 5);
        listaGrupos.Tabela = &grupos;
        listaGrupos.Cabecalho = &cabecalho;
        listaGrupos.SubDetalhes = {&listaItens};
        listaItens.Tabela = &itens;
        listaItens.Rodape = &rodape;
        TTextoBanda codigo = Texto(QStringLiteral("codigo"), {}, 0, 0, 20);
        const TCampo* campo = &itens.FieldByName(QStringLiteral("Codigo"));
        codigo.Dados = [campo] { return campo->DisplayText(); };
        listaItens.AdicionarTexto(codigo);
        // Moving to a lot narrows the items to it (lot n: items of Grupo n).
        grupos.SetEvent(TEventoTabela::AfterScroll, [&](TMemoryTable& t) {
            itens.SetFilter(QStringLiteral("Grupo = %1").arg(t.FieldByName(QStringLiteral("Codigo")).AsInteger()));
            itens.SetFiltered(true);
        });
        TRelatorioBandas relatorio;
        relatorio.SubDetalhes = {&listaGrupos};
        const TRelatorioMontado r = Montar(relatorio, TMedidorFixo());
        QCOMPARE(NomesBandas(r), QStringList({"cabeçalho", "grupo", "item", "item", "item", "rodapé", "grupo", "item",
                                              "item", "item", "rodapé"}));
        QCOMPARE(r.Paginar(200, 277).LinhasDe(QStringLiteral("codigo")), QStringList({"1", "2", "3", "4", "5", "6"}));

        itens.SetFilter(QStringLiteral("Grupo = 9"));
        grupos.SetEvent(TEventoTabela::AfterScroll, {});
        QCOMPARE(NomesBandas(Montar(relatorio, TMedidorFixo())), QStringList({"cabeçalho", "grupo", "grupo"}));
        grupos.EmptyTable();
        QVERIFY(Montar(relatorio, TMedidorFixo()).Bandas.empty());
    }

    // Bands fill a page and the one that does not fit starts the next page;
    // a band and its children stay together; a header does not end a page
    // and a footer does not begin one.
    void paginacao()
    {
        TRelatorioMontado r;
        int grupo = 0;
        const auto banda = [&](const QString& nome, double altura, bool novoGrupo = true) {
            TBandaMontada b;
            b.Banda = nome;
            b.Altura = altura;
            b.Grupo = novoGrupo ? ++grupo : grupo;
            b.Textos.push_back({nome, nome, 0, 0, 10, 3, Fonte10, TAlinhamento::Esquerda});
            r.Bandas.push_back(b);
            return &r.Bandas.back();
        };
        banda(QStringLiteral("a"), 40);
        banda(QStringLiteral("b"), 40);
        banda(QStringLiteral("c"), 30);               // 110 > 100: next page
        banda(QStringLiteral("c filha"), 30, false);  // with its parent
        banda(QStringLiteral("cabeçalho"), 10)->ManterComProxima = true;
        banda(QStringLiteral("d"), 25);               // 60 + 10 + 25 fits
        banda(QStringLiteral("cabeçalho 2"), 4)->ManterComProxima = true;
        banda(QStringLiteral("e"), 4);                // 95 + 8 > 100: both go
        banda(QStringLiteral("rodapé"), 4)->ManterComAnterior = true;
        const TDocumentoRelatorio d = r.Paginar(200, 100);
        QCOMPARE(d.Paginas.size(), size_t(3));
        QCOMPARE(d.Paginas[0].Bandas, QStringList({"a", "b"}));
        QCOMPARE(d.Paginas[1].Bandas, QStringList({"c", "c filha", "cabeçalho", "d"}));
        QCOMPARE(d.Paginas[2].Bandas, QStringList({"cabeçalho 2", "e", "rodapé"}));
        QCOMPARE(d.Paginas[1].Textos.at(0).Y, 0.0);
        QCOMPARE(d.Paginas[1].Textos.at(3).Y, 70.0);
        QCOMPARE(d.Paginas[2].Textos.at(2).Y, 8.0);
    }

    // A band taller than a page is split between lines: every line printed
    // once, none across a page end, the rules kept.
    void bandaMaiorQueAPagina()
    {
        TBanda antes(QStringLiteral("antes"), 50);
        TBanda memo(QStringLiteral("memo"), 10);
        QStringList palavras;
        for (int i = 1; i <= 60; ++i)
            palavras << QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        TTextoBanda texto = Texto(QStringLiteral("texto"), palavras.join(u' '), 0, 2, Caracteres(3));
        memo.AdicionarTexto(texto);
        memo.AdicionarRegra({QStringLiteral("regra"), 0, 9, 100, RegraFina});
        antes.Filhas = {&memo};
        TRelatorioBandas relatorio;
        relatorio.Titulo = &antes;
        const TRelatorioMontado r = Montar(relatorio, TMedidorFixo());
        const double altura = 100;
        const TDocumentoRelatorio d = r.Paginar(200, altura);
        QVERIFY(r.Bandas.at(1).Altura > 2 * altura);
        QCOMPARE(d.LinhasDe(QStringLiteral("texto")), palavras);
        QCOMPARE(d.Paginas.size(), size_t(4));  // 11 lines after the first band, 24, 24, 1
        QCOMPARE(d.Paginas[0].Bandas, QStringList({"antes", "memo"}));
        for (const TPaginaRelatorio& p : d.Paginas)
            for (const TTextoColocado& t : p.Textos)
                QVERIFY2(t.Y >= 0 && t.Y + t.Altura <= altura + 1e-6, qPrintable(t.Texto));
        // The first part starts right after the band before it.
        QCOMPARE(d.Paginas[0].Textos.at(0).Elemento, QStringLiteral("texto"));
        QCOMPARE(d.Paginas[0].Textos.at(0).Y, 52.0);
        int regras = 0;
        for (const TPaginaRelatorio& p : d.Paginas)
            regras += int(p.Regras.size());
        QCOMPARE(regras, 1);
    }

    // A band marked Dividir that does not fit fills the rest of the page and
    // goes on on the next one, where a band not so marked moves whole.
    void bandaDivisivel()
    {
        TBanda antes(QStringLiteral("antes"), 80);
        TBanda memo(QStringLiteral("memo"), 5);
        TTextoBanda texto = Texto(QStringLiteral("texto"), QStringLiteral("a b c d e f g h i j"), 0, 0, Caracteres(1));
        memo.AdicionarTexto(texto);
        TRelatorioBandas relatorio;
        relatorio.Titulo = &antes;
        relatorio.Resumo = &memo;
        const TMedidorFixo medidor;
        const double linha = Linha10();  // ten lines: 40.6 mm, 20 mm left on the page

        TDocumentoRelatorio d = Montar(relatorio, medidor).Paginar(200, 100);
        QCOMPARE(d.Paginas.size(), size_t(2));
        QCOMPARE(d.Paginas[0].Bandas, QStringList{"antes"});

        memo.Dividir = true;
        d = Montar(relatorio, medidor).Paginar(200, 100);
        QCOMPARE(d.Paginas.size(), size_t(2));
        QCOMPARE(d.Paginas[0].Bandas, QStringList({"antes", "memo"}));
        const int naPrimeira = int(std::floor(20 / linha));
        QCOMPARE(int(d.Paginas[0].Textos.size()), naPrimeira);
        QCOMPARE(d.Paginas[1].Textos.at(0).Y, 0.0);
        QCOMPARE(d.LinhasDe(QStringLiteral("texto")).join(QString()), QStringLiteral("abcdefghij"));
    }
};

TARVENA_TEST_MAIN(TstRelatorioBandas)
#include "tst_relatorio_bandas.moc"
