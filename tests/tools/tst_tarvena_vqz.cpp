/*
 * Tests the tarvena-vqz command line by calling ExecutarTarvenaVqz in process, with the binary
 * output, standard output and standard error captured into a TResultado. Each slot builds its
 * inputs in the object's temporary folder, often a fixture packed into a .vqz by CompactarBytes.
 * It then checks the exit status, what each stream received and the files written. The slots cover
 * packing and unpacking, the statuses for bad usage and refused files, the show summary, rewrite
 * against expected XML, and spreadsheet export and import.
 */
#include "ComandosVqz.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"
#include "support/ArquivosNaoRegulares.h"
#include "support/TesteComum.h"
#include "support/XmlEstrito.h"
#include "document/uKVExpImpCotacaoDados.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

namespace {

// One run's exit status and what each of the three streams received; Binario holds the raw bytes
// that unpack writes when no output file is given.
struct TResultado {
    int Status = -1;
    QByteArray Binario;
    QString Saida;
    QString Erro;
};

TResultado Executar(const QStringList& argumentos)
{
    TResultado r;
    QBuffer binario(&r.Binario);
    binario.open(QIODevice::WriteOnly);
    QTextStream saida(&r.Saida);
    QTextStream erro(&r.Erro);
    r.Status = ExecutarTarvenaVqz(argumentos, binario, saida, erro);
    // The text streams buffer what they are given, so they are flushed before return, or r.Saida
    // and r.Erro could miss the last writes.
    saida.flush();
    erro.flush();
    return r;
}

QByteArray Ler(const QString& caminho)
{
    QFile f(caminho);
    // A missing or unreadable file reads as empty, so the failure shows up in whatever comparison
    // uses the bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Gravar(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    // QVERIFY returns from Gravar only: the failure is recorded, but the calling slot goes on
    // running.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

QString Fixture(const QString& nome)
{
    // TARVENA_FIXTURES_DOCUMENTO must be a string literal, joined to the slash by literal
    // concatenation.
    return QStringLiteral(TARVENA_FIXTURES_DOCUMENTO "/") + nome;
}

} // namespace

// FDir is made once per object and shared by every slot. Files left by one slot are still there
// for the next, and fixed names such as recusado.vqz are overwritten row by row.
class TstTarvenaVqz : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString Caminho(const QString& nome) const { return FDir.filePath(nome); }

    // A .vqz of the fixture, in the temporary folder.
    QString Vqz(const QString& fixture, const QString& nome)
    {
        const QString caminho = Caminho(nome);
        // The fixture is packed with the current format version, so the command accepts the
        // container and only the XML itself can be at fault.
        Gravar(caminho, CompactarBytes(VersaoFormatoCotacao(), Ler(Fixture(fixture))));
        return caminho;
    }

private Q_SLOTS:
    void usoIncorreto_data()
    {
        // Each row gives the arguments and a piece of the standard error text; a wrong count is
        // reported by naming the command.
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem comando") << QStringList{} << "falta o comando.";
        QTest::newRow("desconhecido") << QStringList{"abrir", "x"} << "comando desconhecido: \"abrir\".";
        QTest::newRow("show sem arquivo") << QStringList{"show"} << "número de argumentos errado para \"show\".";
        QTest::newRow("rewrite sem pasta") << QStringList{"rewrite", "a.vqz"}
                                           << "número de argumentos errado para \"rewrite\".";
        QTest::newRow("unpack demais") << QStringList{"unpack", "a", "b", "c"}
                                       << "número de argumentos errado para \"unpack\".";
        QTest::newRow("import sem pasta") << QStringList{"import", "a.vqz", "b.csv"}
                                          << "número de argumentos errado para \"import\".";
        // The option is not counted as an operand, so three operands are still one short and the
        // count error wins.
        QTest::newRow("import com a opção e sem pasta")
            << QStringList{"import", "a.vqz", "b.csv", "--aceitar-acima-do-maximo"}
            << "número de argumentos errado para \"import\".";
        // With the count right, an unknown option is named in the message.
        QTest::newRow("import com opção desconhecida") << QStringList{"import", "a.vqz", "b.csv", "p", "--tudo"}
                                                       << "opção desconhecida: \"--tudo\".";
    }
    void usoIncorreto()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        const TResultado r = Executar(argumentos);
        QCOMPARE(r.Status, SaidaUsoIncorreto);
        // contains, not equality: the message is part of a longer text that must also point to
        // --help, while standard output stays empty.
        QVERIFY2(r.Erro.contains(mensagem), qPrintable(r.Erro));
        QVERIFY(r.Erro.contains(QStringLiteral("--help")));
        QVERIFY(r.Saida.isEmpty());
    }

    void ajuda()
    {
        const TResultado r = Executar({QStringLiteral("--help")});
        QCOMPARE(r.Status, SaidaSucesso);
        // Each usage line must appear exactly as written, including import's optional flag.
        for (const char* comando : {"unpack ARQ.vqz", "pack ENTRADA.xml", "show ARQ.vqz", "rewrite ARQ.vqz PASTA",
                                    "export ARQ.vqz PLANILHA.xlsx|PLANILHA.csv",
                                    "import ARQ.vqz PLANILHA.xlsx|PLANILHA.csv PASTA [--aceitar-acima-do-maximo]"})
            QVERIFY2(r.Saida.contains(QLatin1String(comando)), comando);
        QVERIFY(r.Erro.isEmpty());
    }

    // pack, then unpack to standard output and to a file: the XML exactly as stored.
    void packEUnpack()
    {
        // Named without .xml, yet the test expects pack to write COT-1.vqz next to the input.
        const QString xml = Caminho(QStringLiteral("COT-1.2019"));
        const QByteArray original = Ler(Fixture(QStringLiteral("licitacao_item.xml")));
        Gravar(xml, original);

        TResultado r = Executar({QStringLiteral("pack"), xml});
        QCOMPARE(r.Status, SaidaSucesso);
        const QString vqz = Caminho(QStringLiteral("COT-1.vqz"));
        // pack prints the path it wrote in native separators; trimmed() drops the surrounding
        // whitespace.
        QCOMPARE(r.Saida.trimmed(), QDir::toNativeSeparators(vqz));
        QCOMPARE(DescompactarBytes(VersaoFormatoCotacao(), Ler(vqz), vqz, LimitePadraoXml), original);
        // Sixteen header bytes from offset 4 are pinned to a fixed value, so a change in what the
        // writer puts there fails here.
        QCOMPARE(Ler(vqz).mid(4, 16), QByteArray::fromHex("02000000000000000000000000000000"));

        // With no output path, unpack sends the XML, unchanged, to the binary stream.
        r = Executar({QStringLiteral("unpack"), vqz});
        QCOMPARE(r.Status, SaidaSucesso);
        QCOMPARE(r.Binario, original);

        const QString saida = Caminho(QStringLiteral("saida.xml"));
        r = Executar({QStringLiteral("unpack"), vqz, saida});
        QCOMPARE(r.Status, SaidaSucesso);
        QCOMPARE(Ler(saida), original);

        QVERIFY(QDir(Caminho(QStringLiteral("outra"))).mkpath(QStringLiteral(".")));
        // A folder given as the second operand moves the output there under the same derived name.
        r = Executar({QStringLiteral("pack"), xml, Caminho(QStringLiteral("outra"))});
        QCOMPARE(r.Status, SaidaSucesso);
        QVERIFY(QFile::exists(Caminho(QStringLiteral("outra/COT-1.vqz"))));
    }

    void arquivosRecusados_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        // log is the standard error lines after the first, trimmed; the rows show how far loading
        // got before the refusal.
        QTest::addColumn<QStringList>("log");
        const QByteArray xml = Ler(Fixture(QStringLiteral("licitacao_item.xml")));
        // A header that is not a .vqz's is refused at the first step, after only the opening log
        // line.
        QTest::newRow("número mágico") << "show" << QByteArray("PK\x03\x04 não é vqz") << "Arquivo %1 inválido."
                                       << QStringList{"Abrindo arquivo..."};
        // An empty file is refused with no log lines after the message.
        QTest::newRow("vazio") << "unpack" << QByteArray() << "Arquivo %1 inválido." << QStringList{};
        // The message writes versions as two-digit fields with a four-digit last one: TVersao{2,
        // 0, 1, 0} shows as 02.00.01.0000.
        QTest::newRow("versão") << "show" << CompactarBytes(TVersao{2, 0, 1, 0}, xml)
                                << "Versão 02.00.01.0000 do arquivo inválida para esta versão 02.00.00.0000."
                                << QStringList{"Abrindo arquivo..."};
        QByteArray dadosRuins = xml;
        // A year that is not a number passes validation and fails while loading, which the full
        // log shows.
        dadosRuins.replace("<licano>2019</licano>", "<licano>dez</licano>");
        QTest::newRow("conversão") << "show" << CompactarBytes(VersaoFormatoCotacao(), dadosRuins)
                                   << "'dez' é um valor inteiro inválido"
                                   << QStringList{"Abrindo arquivo...", "Arquivo aberto com sucesso.",
                                                  "Validando arquivo...", "Arquivo validado com sucesso.",
                                                  "Carregando dados do arquivo...",
                                                  "[Erro] Erro ao carregar os dados do XML."};
        // Well-formed XML with another root fails validation, reported as a missing "dados"
        // element.
        QTest::newRow("sem dados") << "show"
                                   << CompactarBytes(VersaoFormatoCotacao(), "<?xml version=\"1.0\"?><outro/>")
                                   << "falta o elemento \"dados\""
                                   << QStringList{"Abrindo arquivo...", "Arquivo aberto com sucesso.",
                                                  "Validando arquivo...", "[Erro] Arquivo inválido."};
    }
    void arquivosRecusados()
    {
        QFETCH(QString, comando);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, log);
        const QString vqz = Caminho(QStringLiteral("recusado.vqz"));
        Gravar(vqz, conteudo);
        const TResultado r = Executar({comando, vqz});
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        const QStringList linhas = r.Erro.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!linhas.isEmpty());
        // mensagem may hold %1, which is replaced by the path; on a message without %1, arg leaves
        // the text unchanged and Qt logs a warning.
        QVERIFY2(linhas.first().contains(mensagem.arg(vqz)), qPrintable(r.Erro));
        QStringList logMostrado;
        for (const QString& l : linhas.mid(1))
            logMostrado << l.trimmed();
        // The log must match in content and in order, with no extra or missing lines.
        QCOMPARE(logMostrado, log);
        // A refused file leaves nothing on the binary stream.
        QVERIFY(r.Binario.isEmpty());
    }

    void arquivoOuPastaAusente_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        // A missing name is quoted as given, relative or not.
        QTest::newRow("show") << QStringList{"show", "nao-existe.vqz"} << "Arquivo nao-existe.vqz não encontrado.";
        QTest::newRow("unpack") << QStringList{"unpack", "nao-existe.vqz"} << "Arquivo nao-existe.vqz não encontrado.";
        QTest::newRow("pack") << QStringList{"pack", "nao-existe.xml"} << "Arquivo nao-existe.xml não encontrado.";
        // The XML exists, so the missing folder is what fails.
        QTest::newRow("pack pasta") << QStringList{"pack", TARVENA_FIXTURES_DOCUMENTO "/licitacao_item.xml", "/nao/existe"}
                                    << "Pasta /nao/existe não encontrada.";
        // a.vqz is never created, yet the folder's message is expected: the destination is checked
        // before the file.
        QTest::newRow("rewrite pasta") << QStringList{"rewrite", "a.vqz", "/nao/existe"}
                                       << "Pasta /nao/existe não encontrada.";
    }
    void arquivoOuPastaAusente()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        const TResultado r = Executar(argumentos);
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        QVERIFY2(r.Erro.startsWith(mensagem), qPrintable(r.Erro));
    }

    // A named pipe or a socket is refused as a missing file by every
    // command, without waiting on it.
    void arquivoNaoRegular_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("tipo");
        // Four commands times two kinds gives eight rows, named like "show fifo".
        for (const char* comando : {"show", "unpack", "rewrite", "pack"})
            for (const char* tipo : {"fifo", "socket"})
                QTest::addRow("%s %s", comando, tipo) << QString::fromLatin1(comando) << QString::fromLatin1(tipo);
    }
    void arquivoNaoRegular()
    {
        QFETCH(QString, comando);
        QFETCH(QString, tipo);
        QTemporaryDir pasta;
        // pack gets a .xml name and the others a .vqz one, so the suffix is never the reason for
        // the refusal.
        const QString caminho =
            pasta.filePath(tipo + (comando == u"pack" ? QStringLiteral(".xml") : QStringLiteral(".vqz")));
        if (tipo == u"fifo")
            QVERIFY(teste::CriarFifo(caminho));
        else
            QVERIFY(teste::CriarSocket(caminho));
        const teste::TDesbloqueioFifo desbloqueio(caminho);
        QStringList argumentos{comando, caminho};
        // rewrite needs an existing destination; without one, the folder message would come first,
        // as the rewrite row of arquivoOuPastaAusente shows.
        if (comando == u"rewrite") {
            QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("destino")));
            argumentos << pasta.filePath(QStringLiteral("destino"));
        }

        const TResultado r = Executar(argumentos);
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        // A non-regular file is reported with the same text a missing path gets.
        QVERIFY2(r.Erro.startsWith(QStringLiteral("Arquivo %1 não encontrado.").arg(caminho)), qPrintable(r.Erro));
        QVERIFY(r.Binario.isEmpty());
        QVERIFY(r.Saida.isEmpty());
    }

    // A file of a few gigabytes (a hole on disk) whose header is not a
    // quotation's: refused by its header, its body never read into memory.
    void arquivoEnorme()
    {
        const QString vqz = Caminho(QStringLiteral("enorme.vqz"));
        // 3 << 30 bytes, which is 3 GiB, after the given four-byte header.
        QVERIFY(teste::CriarArquivoEsparso(vqz, QByteArray("PK\x03\x04"), qint64(3) << 30));
        // Peak memory before the runs; 64 << 20 below caps the growth at 64 MiB, far under the
        // file's size.
        const qint64 pico = teste::PicoDeMemoria();
        for (const char* comando : {"show", "unpack"}) {
            const TResultado r = Executar({QString::fromLatin1(comando), vqz});
            QCOMPARE(r.Status, SaidaArquivoRecusado);
            QVERIFY2(r.Erro.startsWith(QStringLiteral("Arquivo %1 inválido.").arg(vqz)), qPrintable(r.Erro));
            QVERIFY(r.Binario.isEmpty());
        }
        QVERIFY(teste::PicoDeMemoria() - pico < qint64(64) << 20);
        // Removed at once, since FDir lives on through later slots.
        QFile::remove(vqz);
    }

    void show_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("linhas");
        // Labels are padded to 20 columns: "Tipo:" has 5 characters and 15 spaces, "Código da
        // pesquisa:" 19 and one.
        QTest::newRow("licitação por lote")
            << "licitacao_lote.xml"
            << QStringList{"Tipo:               licitação", "Número:             3/2020",
                           "Julgamento:         Lote (Gi)", "Tratamento:         Exclusivo para ME/EPP",
                           "Lotes e itens:      2 lotes, 3 itens", "CPF/CNPJ:           11.111.111/0001-11",
                           "Total cotado:       R$ 1.234,50"};
        QTest::newRow("pesquisa por item")
            << "pesquisa_item.xml"
            << QStringList{"Tipo:               pesquisa de preços", "Código da pesquisa: 345",
                           "Julgamento:         Por item (Pi)", "CPF/CNPJ:           ",
                           "Total cotado:       R$ 0,00"};
    }
    void show()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, linhas);
        const TResultado r = Executar({QStringLiteral("show"), Vqz(fixture, QStringLiteral("mostrar.vqz"))});
        QCOMPARE(r.Status, SaidaSucesso);
        // Empty parts are kept; QStringList::contains compares whole lines, so each expected line
        // must equal one output line exactly.
        const QStringList saida = r.Saida.split(u'\n');
        for (const QString& linha : linhas)
            QVERIFY2(saida.contains(linha), qPrintable(linha + QStringLiteral("\n---\n") + r.Saida));
        QVERIFY(r.Erro.isEmpty());
    }

    // rewrite writes what a save without edits writes: the writer's order and forms.
    void rewrite_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("licitação por item") << "licitacao_item.xml" << "licitacao_item.esperado.xml";
        QTest::newRow("licitação por lote") << "licitacao_lote.xml" << "licitacao_lote.esperado.xml";
        QTest::newRow("pesquisa por lote") << "pesquisa_lote.xml" << "pesquisa_lote.esperado.xml";
    }
    void rewrite()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, esperado);
        // The name is kept: the output goes to reescrito/COT-9-2020.vqz.
        const QString vqz = Vqz(fixture, QStringLiteral("COT-9-2020.vqz"));
        const QString pasta = Caminho(QStringLiteral("reescrito"));
        // mkpath also succeeds when an earlier row already made the folder.
        QVERIFY(QDir().mkpath(pasta));
        const TResultado r = Executar({QStringLiteral("rewrite"), vqz, pasta});
        QCOMPARE(r.Status, SaidaSucesso);
        const QString destino = QDir(pasta).filePath(QStringLiteral("COT-9-2020.vqz"));
        QCOMPARE(r.Saida.trimmed(), QDir::toNativeSeparators(destino));
        const QByteArray xml = DescompactarBytes(VersaoFormatoCotacao(), Ler(destino), destino, LimitePadraoXml);
        // The expected file is the fixture as the writer writes it, compared byte for byte.
        QCOMPARE(xml, Ler(Fixture(esperado)));
    }

    // export writes both kinds; import prints the preview's summary, writes the
    // answer into the folder and keeps a pregão's price above the maximum out
    // unless told otherwise. The received file is left as it was.
    void exportEImport_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<QString>("precoItem1");
        QTest::newRow("sem a opção") << QStringList{} << "1.25";
        QTest::newRow("aceitando acima do máximo") << QStringList{"--aceitar-acima-do-maximo"} << "2";
    }

    void exportEImport()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(QString, precoItem1);
        const QString vqz = Vqz(QStringLiteral("licitacao_item.xml"), QStringLiteral("RECEBIDA.vqz"));
        const QByteArray recebida = Ler(vqz);
        const QString xlsx = Caminho(QStringLiteral("itens.xlsx"));
        const QString csv = Caminho(QStringLiteral("itens.csv"));
        TResultado r = Executar({QStringLiteral("export"), vqz, xlsx});
        QCOMPARE(r.Status, SaidaSucesso);
        // An .xlsx is a ZIP container, whose bytes start with PK.
        QVERIFY(Ler(xlsx).startsWith("PK"));
        r = Executar({QStringLiteral("export"), vqz, csv});
        QCOMPARE(r.Status, SaidaSucesso);
        // The CSV starts with the UTF-8 byte order mark and a semicolon-separated header.
        QVERIFY(Ler(csv).startsWith("\xEF\xBB\xBFItem;Tratamento;"));

        // The literal is split after \xB3 because d is a hex digit and would be read into the
        // escape. The sheet, in CRLF lines, prices item 1 at 2 with brand ACME.
        Gravar(csv, "Item;C\xC3\xB3" "digo do material;Valor unit\xC3\xA1rio cotado;Marca\r\n1;4410;2;ACME\r\n");
        QTemporaryDir saida;
        // The files in FDir are listed before the import and compared after it, so the answer may
        // go only to the given folder.
        const QStringList antes = QDir(FDir.path()).entryList(QDir::Files);
        r = Executar(QStringList{QStringLiteral("import"), vqz, csv, saida.path()} + opcoes);
        QCOMPARE(r.Status, SaidaSucesso);
        QVERIFY2(r.Saida.contains(QStringLiteral("Preços alterados: 1")), qPrintable(r.Saida));
        QVERIFY(r.Saida.contains(QStringLiteral("Preços acima do preço máximo (1):")));
        // The count of prices held back is printed only without the option.
        QCOMPARE(r.Saida.contains(QStringLiteral("acima do preço máximo: 1")), opcoes.isEmpty());
        // The answer's path is the last line printed.
        const QString resposta = r.Saida.trimmed().split(u'\n').last();
        QCOMPARE(QFileInfo(resposta).absolutePath(), QFileInfo(saida.path()).absoluteFilePath());
        QVERIFY(XmlEstritoAceita(resposta));
        TDadosCotacao cotacao;
        QVERIFY(LerArquivoCotacao(resposta, cotacao));
        // Without the option the price above the maximum is not taken, so item 1 keeps 1.25 and
        // gets no brand; with it, item 1 gets 2 and ACME.
        QCOMPARE((*cotacao.Itens)[0].ValorCotado, precoItem1.toDouble());
        QCOMPARE((*cotacao.Itens)[0].Marca, opcoes.isEmpty() ? QString() : QStringLiteral("ACME"));
        QCOMPARE(Ler(vqz), recebida);
        QCOMPARE(QDir(FDir.path()).entryList(QDir::Files), antes);
    }

    void importRecusada()
    {
        const QString vqz = Vqz(QStringLiteral("licitacao_item.xml"), QStringLiteral("RECEBIDA2.vqz"));
        const QString texto = Caminho(QStringLiteral("nada.xlsx"));
        // Text in a file named .xlsx is refused by its content, and nothing is written to the
        // output folder.
        Gravar(texto, "isto não é planilha");
        QTemporaryDir saida;
        const TResultado r = Executar({QStringLiteral("import"), vqz, texto, saida.path()});
        QCOMPARE(r.Status, SaidaArquivoRecusado);
        QVERIFY2(r.Erro.contains(QStringLiteral("não é uma planilha")), qPrintable(r.Erro));
        QVERIFY(QDir(saida.path()).isEmpty());
    }
};

// The main from TesteComum.h: regional settings pinned, a scratch price history, and a presenter
// that fails on unexpected messages.
TARVENA_TEST_MAIN(TstTarvenaVqz)
#include "tst_tarvena_vqz.moc"
