/*
 * Tests the .vqz format and its readers and writers. A .vqz is a 36-byte header followed by one
 * zlib stream of the XML. The header holds four fixed bytes, the four version fields as
 * little-endian 32-bit words, and the MD5 of the uncompressed XML. Helpers rebuild expected files
 * straight from that layout with zlib's compress2 and QCryptographicHash, and the tests compare
 * them with what CompactarArquivo, CompactarBytes, DescompactarArquivo and DescompactarBytes
 * produce and accept. Damaged, truncated, oversized and non-regular inputs, and write failures
 * forced by TLimiteArquivo, must raise the expected exception class and message and leave the
 * folders as they were.
 */
#include "common/Excecoes.h"
#include "exchange/uVersao.h"
#include "exchange/uZelCompactador.h"
#include "support/ArquivosNaoRegulares.h"
#include "support/TesteComum.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

Q_DECLARE_METATYPE(TVersao)

namespace {

TVersao V(quint32 a, quint32 b, quint32 c, quint32 d) { return {a, b, c, d}; }
// The version every test packs with and expects unless a row gives another.
const TVersao Formato = V(2, 0, 0, 0);

QByteArray Latin1(const QString& texto) { return texto.toLatin1(); }

// CRLF line ends and accented characters outside ASCII, one byte each, so a round trip must keep
// every byte unchanged.
QByteArray TextoLatin1()
{
    return Latin1(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<cotacao><objeto>Aquisição de açúcar, "
        "café e pão de queijo; «ÁÉÍÓÚ âêô ãõ ç ü» nº 12ª °</objeto></cotacao>\r\n"));
}

// An XML-like Latin-1 text of at least tamanho bytes, the same for the same seed.
QByteArray TextoXml(qsizetype tamanho, quint32 semente)
{
    static const QList<QByteArray> palavras = {
        Latin1(QStringLiteral("licitação")), Latin1(QStringLiteral("cimento")),
        Latin1(QStringLiteral("açúcar")), Latin1(QStringLiteral("papel A4")),
        Latin1(QStringLiteral("caneta esferográfica")), Latin1(QStringLiteral("unidade")),
        Latin1(QStringLiteral("pneu 175/70")), Latin1(QStringLiteral("óleo lubrificante")),
        Latin1(QStringLiteral("serviço de manutenção")), Latin1(QStringLiteral("café")),
    };
    // Seeded generator: the same seed gives the same text, so rows built from one seed share
    // identical XML.
    QRandomGenerator gerador(semente);
    QByteArray x = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<itens>\r\n";
    x.reserve(tamanho + 512);
    int numero = 0;
    // Stops only once at least tamanho bytes are written, so the text usually runs past tamanho;
    // rows needing an exact length cut it with left().
    while (x.size() < tamanho) {
        x += "<item><numero>" + QByteArray::number(++numero) + "</numero><descricao>";
        // bounded(8) gives 0 to 7, so each description has 3 to 10 words.
        for (int i = 0, n = 3 + gerador.bounded(8); i < n; ++i)
            x += palavras[gerador.bounded(palavras.size())] + ' ';
        // A value such as "12345,67": an integer below 100000, a comma, then a two-digit number
        // from 10 to 99.
        x += "</descricao><valor>" + QByteArray::number(gerador.bounded(100000)) + ','
           + QByteArray::number(10 + gerador.bounded(90)) + "</valor></item>\r\n";
    }
    return x + "</itens>\r\n";
}

QByteArray Aleatorio(qsizetype tamanho, quint32 semente)
{
    // Rounds up to whole 32-bit words: tamanho 7 needs 2 words, 8 bytes, of which only the first 7
    // are copied out.
    QList<quint32> palavras((tamanho + 3) / 4);
    QRandomGenerator(semente).fillRange(palavras.data(), palavras.size());
    return QByteArray(reinterpret_cast<const char*>(palavras.constData()), tamanho);
}

// Each of the 256 byte values three times, 768 bytes with NUL, CR and LF among them, so no step
// may treat the data as text.
QByteArray TodosOsBytes()
{
    QByteArray x;
    for (int volta = 0; volta < 3; ++volta)
        for (int b = 0; b < 256; ++b)
            x += char(b);
    return x;
}

QByteArray Comprimir(const QByteArray& dados, int nivel)
{
    // compressBound is zlib's worst-case output size, so one compress2 call always has room; the
    // buffer is then cut to the length actually written.
    uLongf tamanho = compressBound(uLong(dados.size()));
    QByteArray saida(qsizetype(tamanho), Qt::Uninitialized);
    const int codigo = compress2(reinterpret_cast<Bytef*>(saida.data()), &tamanho,
                                 reinterpret_cast<const Bytef*>(dados.constData()), uLong(dados.size()), nivel);
    Q_ASSERT(codigo == Z_OK);
    saida.truncate(qsizetype(tamanho));
    return saida;
}

// Header built from the layout alone: 4 fixed bytes, then Major, Minor, Release and Build as 4
// little-endian bytes each (16 bytes), then the 16-byte MD5 of the uncompressed XML; 4 + 16 + 16 =
// 36.
QByteArray CabecalhoIndependente(const TVersao& v, const QByteArray& xml)
{
    QByteArray c("\xD2\x02\x96\x49", 4);
    for (quint32 campo : {v.Major, v.Minor, v.Release, v.Build}) {
        char le[4];
        qToLittleEndian<quint32>(campo, le);
        c.append(le, 4);
    }
    return c + QCryptographicHash::hash(xml, QCryptographicHash::Md5);
}

// A .vqz made from the layout alone, with zlib's one-shot compress2.
QByteArray VqzIndependente(const TVersao& v, const QByteArray& xml, int nivel = Z_DEFAULT_COMPRESSION)
{
    return CabecalhoIndependente(v, xml) + Comprimir(xml, nivel);
}

// A zlib stream deflated against a preset dictionary; an inflate given no dictionary stops with
// Z_NEED_DICT. deflateBound sizes the output so that the single Z_FINISH call completes the
// stream.
QByteArray FluxoComDicionario(const QByteArray& dados)
{
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    const QByteArray dicionario = "<item><numero>";
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dicionario.constData()), uInt(dicionario.size()));
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// What a plain inflate of the body says about it; empty when it reports no error.
QString ErroDoInflate(const QByteArray& corpo)
{
    // Inflates into a 64 KiB buffer that is overwritten on every round, since only the final
    // status matters. The loop stops at the first result other than Z_OK.
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(corpo.constData()));
    z.avail_in = uInt(corpo.size());
    QByteArray saida(1 << 16, Qt::Uninitialized);
    int codigo;
    do {
        z.next_out = reinterpret_cast<Bytef*>(saida.data());
        z.avail_out = uInt(saida.size());
        codigo = inflate(&z, Z_NO_FLUSH);
    } while (codigo == Z_OK);
    // Z_STREAM_END and Z_BUF_ERROR (input used up) count as no error; anything else gives zlib's
    // own message, or zError's text for the code when the stream carries none.
    const QString texto = (codigo == Z_STREAM_END || codigo == Z_BUF_ERROR)
                              ? QString()
                              : QString::fromLatin1(z.msg ? z.msg : zError(codigo));
    inflateEnd(&z);
    return texto;
}

QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void GravarArquivo(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    // Truncate so a shorter write fully replaces any earlier content.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dados), dados.size());
}

QStringList Conteudo(const QString& pasta)
{
    // Hidden and system entries are listed too, sorted by name, so a partial or temporary file
    // left in the folder shows up in the comparisons.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                 QDir::Name);
}

struct TFalha {
    QString Classe; // empty when nothing was thrown
    QString Mensagem;
};

// Classe names the first matching handler, EZelException being tried before EErro. Any other
// exception leaves Capturar. An operation that returns normally gives an empty TFalha.
template <class F>
TFalha Capturar(F&& operacao)
{
    try {
        operacao();
    } catch (const EZelException& e) {
        return {QStringLiteral("EZelException"), e.Mensagem()};
    } catch (const EErro& e) {
        return {QStringLiteral("EErro"), e.Mensagem()};
    }
    return {};
}

// The message both readers use for a refused file, with the path or name they were given.
QString Invalido(const QString& caminho) { return QStringLiteral("Arquivo %1 inválido.").arg(caminho); }

// Lowers the size a file of this process may reach, so that writing past it fails.
class TLimiteArquivo {
public:
    // Sets the soft limit to bytes, clamped to a finite hard limit, because a soft limit above the
    // hard one is refused. SIGXFSZ is ignored so a write past the limit fails with an error
    // instead of ending the process. Ativo is true only when setrlimit succeeds, and stays false
    // off Unix.
    explicit TLimiteArquivo(qint64 bytes)
    {
#ifdef Q_OS_UNIX
        getrlimit(RLIMIT_FSIZE, &FAnterior);
        rlimit novo = FAnterior;
        novo.rlim_cur = rlim_t(bytes);
        if (FAnterior.rlim_max != RLIM_INFINITY && novo.rlim_cur > FAnterior.rlim_max)
            novo.rlim_cur = FAnterior.rlim_max;
        FSinal = std::signal(SIGXFSZ, SIG_IGN);
        FAtivo = setrlimit(RLIMIT_FSIZE, &novo) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    // Restores the earlier limit and signal handler, so the limit holds only inside the block that
    // owns the object.
    ~TLimiteArquivo()
    {
#ifdef Q_OS_UNIX
        setrlimit(RLIMIT_FSIZE, &FAnterior);
        std::signal(SIGXFSZ, FSinal);
#endif
    }
    bool Ativo() const { return FAtivo; }

private:
    bool FAtivo = false;
#ifdef Q_OS_UNIX
    rlimit FAnterior{};
    void (*FSinal)(int) = SIG_DFL;
#endif
};

// Where each test keeps its files: the .vqz folder and, apart, the XML's folder.
struct TPastas {
    // Removed with everything in it when TPastas goes out of scope at the end of each test. The
    // .vqz and XML folders are kept apart so each can be checked on its own.
    QTemporaryDir Raiz;
    QString Vqz;
    QString Trabalho;
    TPastas()
        : Vqz(Raiz.path() + QStringLiteral("/propostas")), Trabalho(Raiz.path() + QStringLiteral("/programa"))
    {
        QDir().mkpath(Vqz);
        QDir().mkpath(Trabalho);
    }
};

// Which message corpoInvalido expects: one naming the .vqz's path, one naming the XML's path, or
// zlib's own text.
enum TLocal { NaVqz, NoXml, TextoZlib };

} // namespace

class TstVqz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idaEVolta_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("vazio") << QByteArray();
        QTest::newRow("latin-1 com acentos") << TextoLatin1();
        QTest::newRow("todos os bytes") << TodosOsBytes();
        QTest::newRow("5 MB") << TextoXml(5 * 1024 * 1024, 1);
        QTest::newRow("incompressível") << Aleatorio(300 * 1024 + 7, 2);
    }
    void idaEVolta()
    {
        QFETCH(QByteArray, xml);
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT-12-2019.xml");
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT-12-2019.vqz");
        GravarArquivo(caminhoXml, xml);

        // The .vqz is named after the XML's base name in the given folder: COT-12-2019.xml becomes
        // COT-12-2019.vqz.
        QVERIFY(CompactarArquivo(Formato, p.Vqz, caminhoXml));
        QCOMPARE(Conteudo(p.Vqz), QStringList{QStringLiteral("COT-12-2019.vqz")});
        // Removed so the unpacking has to create the XML itself.
        QVERIFY(QFile::remove(caminhoXml));

        QVERIFY(DescompactarArquivo(Formato, p.Vqz, caminhoXml));
        QCOMPARE(LerArquivo(caminhoXml), xml);
        // Only the XML remains in its folder, with no leftover temporary file beside it.
        QCOMPARE(Conteudo(p.Trabalho), QStringList{QStringLiteral("COT-12-2019.xml")});

        // The in-memory forms share the same core.
        const QByteArray vqz = LerArquivo(caminhoVqz);
        QCOMPARE(CompactarBytes(Formato, xml), vqz);
        QCOMPARE(DescompactarBytes(Formato, vqz, QStringLiteral("COT")), xml);
    }

    void reescreveArquivoExistente()
    {
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT.vqz");
        // Existing files larger than the new ones (200000 and 300000 bytes) must be replaced
        // whole, with no old tail bytes left behind.
        GravarArquivo(caminhoVqz, QByteArray(200000, 'v'));
        GravarArquivo(caminhoXml, TextoLatin1());
        QVERIFY(CompactarArquivo(Formato, p.Vqz, caminhoXml));
        QCOMPARE(LerArquivo(caminhoVqz), VqzIndependente(Formato, TextoLatin1()));

        GravarArquivo(caminhoXml, QByteArray(300000, 'x'));
        QVERIFY(DescompactarArquivo(Formato, p.Vqz, caminhoXml));
        QCOMPARE(LerArquivo(caminhoXml), TextoLatin1());
        QCOMPARE(Conteudo(p.Vqz), QStringList{QStringLiteral("COT.vqz")});
        QCOMPARE(Conteudo(p.Trabalho), QStringList{QStringLiteral("COT.xml")});
    }

    void cabecalho_data()
    {
        QTest::addColumn<TVersao>("versao");
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("formato atual") << Formato << TextoLatin1();
        // Every byte of the four fields differs, so a swapped field or byte order would show.
        QTest::newRow("campos distintos") << V(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10) << TextoLatin1();
        QTest::newRow("xml vazio") << Formato << QByteArray();
        // 400 KiB of text, for a body of more than one compression block.
        QTest::newRow("vários blocos") << V(2, 0, 0, 7) << TextoXml(400 * 1024, 3);
    }
    void cabecalho()
    {
        QFETCH(TVersao, versao);
        QFETCH(QByteArray, xml);
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        GravarArquivo(caminhoXml, xml);
        QVERIFY(CompactarArquivo(versao, p.Vqz, caminhoXml));
        const QByteArray vqz = LerArquivo(p.Vqz + QStringLiteral("/COT.vqz"));

        QCOMPARE(vqz.left(4), QByteArray("\xD2\x02\x96\x49", 4));
        // Major at offset 4, Build at 16; the MD5 fills bytes 20 to 35.
        QCOMPARE(qFromLittleEndian<quint32>(vqz.constData() + 4), versao.Major);
        QCOMPARE(qFromLittleEndian<quint32>(vqz.constData() + 16), versao.Build);
        QCOMPARE(vqz.mid(20, 16), QCryptographicHash::hash(xml, QCryptographicHash::Md5));
        // Header by hand; a body of one block is zlib's one-shot compression at
        // the default level (several blocks: see fluxoParalelo).
        if (xml.size() <= TamanhoBlocoCompressao)
            QCOMPARE(vqz, VqzIndependente(versao, xml));
        else
            QCOMPARE(vqz.left(TCabecalhoVqz::Tamanho), CabecalhoIndependente(versao, xml));

        // Parsing the header back must give the same fields, and Bytes() must rebuild exactly the
        // first 36 bytes.
        const TCabecalhoVqz lido = TCabecalhoVqz::DeBytes(vqz);
        QCOMPARE(lido.Identificador, 0x499602D2u);
        QCOMPARE(lido.Versao, versao);
        QCOMPARE(lido.ResumoMD5, TMD5CheckSum::CalcularMD5(caminhoXml));
        QCOMPARE(lido.Bytes(), vqz.left(36));
    }

    // The body deflated in parallel blocks is one standard zlib stream: plain
    // inflate and zlib's uncompress give the XML back byte for byte, at every
    // boundary of the blocks and of the lots a file is read in; packing from
    // memory and from a file give the same bytes.
    void fluxoParalelo_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const qsizetype bloco = TamanhoBlocoCompressao;
        const qsizetype lote = bloco * BlocosPorLoteCompressao;
        const QByteArray texto = TextoXml(3 * lote + bloco / 3, 9);
        QTest::newRow("vazio") << QByteArray();
        QTest::newRow("um byte") << QByteArray("<");
        QTest::newRow("um bloco menos um") << texto.left(bloco - 1);
        QTest::newRow("exatamente um bloco") << texto.left(bloco);
        QTest::newRow("um bloco mais um") << texto.left(bloco + 1);
        QTest::newRow("dois blocos") << texto.left(2 * bloco);
        QTest::newRow("exatamente um lote") << texto.left(lote);
        QTest::newRow("um lote mais um") << texto.left(lote + 1);
        QTest::newRow("vários lotes") << texto;
        QTest::newRow("incompressível, blocos e meio") << Aleatorio(bloco * 5 / 2, 10);
        // The same run repeated across a block boundary: matches reach back
        // into the block before.
        QTest::newRow("repetição sobre a fronteira") << QByteArray(3 * bloco + 17, 'x');
    }
    void fluxoParalelo()
    {
        QFETCH(QByteArray, xml);
        const QByteArray vqz = CompactarBytes(Formato, xml);
        QCOMPARE(vqz.left(TCabecalhoVqz::Tamanho), CabecalhoIndependente(Formato, xml));
        const QByteArray corpo = vqz.mid(TCabecalhoVqz::Tamanho);
        // The body must open with this fixed two-byte zlib header for every size, the empty XML
        // included.
        QCOMPARE(corpo.left(2), QByteArray("\x78\x9C", 2));

        // Plain streaming inflate, in small output steps, to the stream's end
        // and not a byte further.
        z_stream z{};
        QCOMPARE(inflateInit(&z), Z_OK);
        const auto fim = qScopeGuard([&] { inflateEnd(&z); });
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(corpo.constData()));
        z.avail_in = uInt(corpo.size());
        QByteArray inflado;
        // The odd 4097-byte step keeps output pieces out of line with block and lot sizes.
        char pedaco[4097];
        int codigo = Z_OK;
        while (codigo == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(pedaco);
            z.avail_out = sizeof pedaco;
            codigo = inflate(&z, Z_NO_FLUSH);
            inflado.append(pedaco, qsizetype(sizeof pedaco - z.avail_out));
        }
        // The stream must end exactly where the file ends, with no trailing bytes left in
        // avail_in.
        QCOMPARE(codigo, Z_STREAM_END);
        QCOMPARE(z.avail_in, 0u);
        QVERIFY(inflado == xml);

        // The capacity given is exactly the XML's size, so a stream inflating to more could not
        // return Z_OK; the extra byte keeps the buffer non-empty for the empty row.
        uLongf tamanho = uLongf(xml.size());
        QByteArray descomprimido(xml.size() + 1, Qt::Uninitialized);
        QCOMPARE(uncompress(reinterpret_cast<Bytef*>(descomprimido.data()), &tamanho,
                            reinterpret_cast<const Bytef*>(corpo.constData()), uLong(corpo.size())),
                 Z_OK);
        QCOMPARE(qsizetype(tamanho), xml.size());
        descomprimido.truncate(qsizetype(tamanho));
        QVERIFY(descomprimido == xml);

        QVERIFY(DescompactarBytes(Formato, vqz, QStringLiteral("COT")) == xml);
        // Only single-block bodies must equal compress2's bytes; several blocks inflate to the
        // same XML through different bytes.
        if (xml.size() <= TamanhoBlocoCompressao)
            QCOMPARE(vqz, VqzIndependente(Formato, xml));

        // Packed from a file, read a lot at a time: the same bytes.
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        GravarArquivo(caminhoXml, xml);
        QVERIFY(CompactarArquivo(Formato, p.Vqz, caminhoXml));
        QVERIFY(LerArquivo(p.Vqz + QStringLiteral("/COT.vqz")) == vqz);
    }

    void leituraDeOutraOrigem_data()
    {
        QTest::addColumn<QByteArray>("vqz");
        QTest::addColumn<QByteArray>("xml");
        const QByteArray xml = TextoXml(200 * 1024, 4);
        // Files made by plain compress2 at other levels, level 0 stored blocks included, and with
        // other builds must still read: any valid zlib stream is accepted.
        QTest::newRow("nível 9") << VqzIndependente(Formato, xml, 9) << xml;
        QTest::newRow("nível 1") << VqzIndependente(Formato, xml, 1) << xml;
        QTest::newRow("nível 0 (armazenado)") << VqzIndependente(Formato, xml, 0) << xml;
        QTest::newRow("build 0007") << VqzIndependente(V(2, 0, 0, 7), xml) << xml;
        QTest::newRow("build máximo") << VqzIndependente(V(2, 0, 0, 0xFFFFFFFF), TextoLatin1(), 9) << TextoLatin1();
    }
    void leituraDeOutraOrigem()
    {
        QFETCH(QByteArray, vqz);
        QFETCH(QByteArray, xml);
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        GravarArquivo(p.Vqz + QStringLiteral("/COT.vqz"), vqz);
        QVERIFY(DescompactarArquivo(Formato, p.Vqz, caminhoXml));
        QCOMPARE(LerArquivo(caminhoXml), xml);
        QCOMPARE(DescompactarBytes(Formato, vqz, QStringLiteral("COT")), xml);
    }

    void versaoIncompativel_data()
    {
        QTest::addColumn<TVersao>("doArquivo");
        QTest::addColumn<TVersao>("esperada");
        QTest::addColumn<QString>("mensagem");
        // Both versions appear padded as VersaoToStr prints them.
        QTest::newRow("release") << V(2, 0, 1, 0) << Formato
                                 << "Versão 02.00.01.0000 do arquivo inválida para esta versão 02.00.00.0000.";
        QTest::newRow("major") << V(3, 0, 0, 0) << Formato
                               << "Versão 03.00.00.0000 do arquivo inválida para esta versão 02.00.00.0000.";
        QTest::newRow("minor") << V(2, 1, 0, 7) << Formato
                               << "Versão 02.01.00.0007 do arquivo inválida para esta versão 02.00.00.0000.";
        // An older file is refused too; compatibility asks for equal Major, Minor and Release, not
        // for an older or equal version.
        QTest::newRow("mais antiga") << V(1, 9, 9, 0) << V(2, 0, 0, 3)
                                     << "Versão 01.09.09.0000 do arquivo inválida para esta versão 02.00.00.0003.";
    }
    void versaoIncompativel()
    {
        QFETCH(TVersao, doArquivo);
        QFETCH(TVersao, esperada);
        QFETCH(QString, mensagem);
        QVERIFY(!VersaoCompativel(doArquivo, esperada));
        TPastas p;
        const QByteArray vqz = VqzIndependente(doArquivo, TextoLatin1());
        GravarArquivo(p.Vqz + QStringLiteral("/COT.vqz"), vqz);
        const TFalha falha = Capturar([&] {
            DescompactarArquivo(esperada, p.Vqz, p.Trabalho + QStringLiteral("/COT.xml"));
        });
        QCOMPARE(falha.Classe, QStringLiteral("EZelException"));
        QCOMPARE(falha.Mensagem, mensagem);
        // The refusal comes before any XML is written.
        QVERIFY(Conteudo(p.Trabalho).isEmpty());
        QCOMPARE(Capturar([&] { DescompactarBytes(esperada, vqz, QStringLiteral("x")); }).Mensagem, mensagem);
    }

    void versaoCompativel_data()
    {
        QTest::addColumn<TVersao>("doArquivo");
        QTest::addColumn<TVersao>("esperada");
        QTest::addColumn<bool>("compativel");
        // The build is ignored in both directions; any other field that differs refuses the file.
        QTest::newRow("iguais") << Formato << Formato << true;
        QTest::newRow("build diferente") << V(2, 0, 0, 7) << Formato << true;
        QTest::newRow("build esperado diferente") << Formato << V(2, 0, 0, 9999) << true;
        QTest::newRow("release") << V(2, 0, 1, 0) << Formato << false;
        QTest::newRow("minor") << V(2, 1, 0, 0) << Formato << false;
        QTest::newRow("major") << V(3, 0, 0, 0) << Formato << false;
    }
    void versaoCompativel()
    {
        QFETCH(TVersao, doArquivo);
        QFETCH(TVersao, esperada);
        QFETCH(bool, compativel);
        QCOMPARE(VersaoCompativel(doArquivo, esperada), compativel);
    }

    void cabecalhoInvalido_data()
    {
        QTest::addColumn<QByteArray>("vqz");
        const QByteArray valido = VqzIndependente(Formato, TextoLatin1());
        QByteArray identificador = valido;
        // One changed byte in the four fixed bytes is enough to refuse the file.
        identificador[3] = 0x48;
        QTest::newRow("0 bytes") << QByteArray();
        QTest::newRow("só o identificador") << valido.left(4);
        QTest::newRow("35 bytes") << valido.left(35);
        QTest::newRow("identificador errado") << identificador;
        // The four fixed bytes in reversed order, as a big-endian write would give them.
        QTest::newRow("identificador invertido") << QByteArray("\x49\x96\x02\xD2", 4) + valido.mid(4);
        QTest::newRow("um XML") << TextoLatin1();
    }
    void cabecalhoInvalido()
    {
        QFETCH(QByteArray, vqz);
        TPastas p;
        // The XML path "COT-1.2019" leads to "COT-1.vqz", because only the last extension is
        // replaced.
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT-1.vqz");
        GravarArquivo(caminhoVqz, vqz);
        const TFalha falha = Capturar([&] {
            DescompactarArquivo(Formato, p.Vqz, p.Trabalho + QStringLiteral("/COT-1.2019"));
        });
        QCOMPARE(falha.Classe, QStringLiteral("EZelException"));
        QCOMPARE(falha.Mensagem, Invalido(caminhoVqz));
        QVERIFY(Conteudo(p.Trabalho).isEmpty());
        QCOMPARE(Capturar([&] { DescompactarBytes(Formato, vqz, QStringLiteral("x.vqz")); }).Mensagem,
                 Invalido(QStringLiteral("x.vqz")));
    }

    void corpoInvalido_data()
    {
        QTest::addColumn<QByteArray>("vqz");
        QTest::addColumn<int>("local");
        QTest::addColumn<QString>("textoZlib");

        const QByteArray xml = TextoXml(100 * 1024, 5);
        const QByteArray valido = VqzIndependente(Formato, xml);
        // Length of the zlib stream after the 36-byte header.
        const qsizetype corpo = valido.size() - 36;

        // A stream cut short is refused as the Part's digest mismatch is: with the XML's path.
        QTest::newRow("cortado ao meio") << valido.left(36 + corpo / 2) << int(NoXml) << QString();
        // chopped(4) drops the stream's 4-byte Adler-32 trailer.
        QTest::newRow("sem o Adler-32") << valido.chopped(4) << int(NoXml) << QString();
        QTest::newRow("sem o último byte") << valido.chopped(1) << int(NoXml) << QString();
        QTest::newRow("só o cabeçalho") << valido.left(36) << int(NoXml) << QString();
        QByteArray resumo = valido;
        // Byte 20 is the first byte of the MD5.
        resumo[20] = char(resumo[20] ^ 0xFF);
        QTest::newRow("resumo alterado") << resumo << int(NoXml) << QString();
        // A sound stream under the MD5 of a different text.
        QTest::newRow("resumo de outro XML")
            << CabecalhoIndependente(Formato, TextoLatin1()) + Comprimir(xml, 6) << int(NoXml) << QString();

        // Bytes after the stream's end refuse the file with the .vqz's path instead.
        QTest::newRow("um byte a mais") << valido + '\0' << int(NaVqz) << QString();
        QTest::newRow("segundo fluxo") << valido + Comprimir(xml, 6) << int(NaVqz) << QString();

        QByteArray armazenado = VqzIndependente(Formato, TextoLatin1(), 0);
        // zlib's header is at 36 and 37, the stored block's header byte at 38, LEN at 39 and 40,
        // so NLEN starts at 41; one flipped bit stops it matching LEN.
        armazenado[36 + 5] = char(armazenado[36 + 5] ^ 0x01); // NLEN of the first stored block
        QTest::newRow("bloco armazenado danificado") << armazenado << int(TextoZlib)
                                                      << "invalid stored block lengths";
        QByteArray meio = valido;
        // Sixteen bytes mid-stream flipped; zlib's wording depends on where the damage lands, so
        // the expected text comes from ErroDoInflate on the same bytes.
        for (qsizetype i = 36 + corpo / 2; i < 36 + corpo / 2 + 16; ++i)
            meio[i] = char(meio[i] ^ 0x5A);
        QTest::newRow("deflate danificado no meio") << meio << int(TextoZlib) << ErroDoInflate(meio.mid(36));
        QByteArray adler = valido;
        // The last byte of the Adler-32 trailer.
        adler[adler.size() - 1] = char(adler[adler.size() - 1] ^ 0x01);
        QTest::newRow("adler-32 errado") << adler << int(TextoZlib) << "incorrect data check";
        QByteArray zlib = valido;
        // The first zlib header byte zeroed.
        zlib[36] = 0x00;
        QTest::newRow("cabeçalho zlib errado") << zlib << int(TextoZlib) << "incorrect header check";
        QTest::newRow("dicionário predefinido") << CabecalhoIndependente(Formato, xml) + FluxoComDicionario(xml)
                                                << int(TextoZlib) << "need dictionary";
    }
    void corpoInvalido()
    {
        QFETCH(QByteArray, vqz);
        QFETCH(int, local);
        QFETCH(QString, textoZlib);
        TPastas p;
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT.vqz");
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        GravarArquivo(caminhoVqz, vqz);

        // For example, NaVqz expects "Arquivo <p.Vqz>/COT.vqz inválido." and NoXml the same
        // sentence with the XML's path.
        QString esperada;
        switch (local) {
        case NaVqz: esperada = Invalido(caminhoVqz); break;
        case NoXml: esperada = Invalido(caminhoXml); break;
        default: esperada = textoZlib;
        }
        // Keeps a TextoZlib row whose ErroDoInflate came back empty from passing against a call
        // that throws nothing.
        QVERIFY(!esperada.isEmpty());

        const TFalha falha = Capturar([&] { DescompactarArquivo(Formato, p.Vqz, caminhoXml); });
        QCOMPARE(falha.Classe, QStringLiteral("EZelException"));
        QCOMPARE(falha.Mensagem, esperada);
        // Neither an XML nor a partial file is left, and the .vqz keeps its bytes.
        QVERIFY(Conteudo(p.Trabalho).isEmpty());
        QCOMPARE(Conteudo(p.Vqz), QStringList{QStringLiteral("COT.vqz")});
        QCOMPARE(LerArquivo(caminhoVqz), vqz);

        const TFalha naMemoria = Capturar([&] { DescompactarBytes(Formato, vqz, QStringLiteral("COT")); });
        QCOMPARE(naMemoria.Classe, QStringLiteral("EZelException"));
        // In memory there is no file path, so both NaVqz and NoXml name the "COT" passed in.
        QCOMPARE(naMemoria.Mensagem, local == TextoZlib ? textoZlib : Invalido(QStringLiteral("COT")));
    }

    void limite_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<bool>("aceito");
        const QByteArray xml = TextoXml(150 * 1024, 6);
        // The limit is on the unpacked XML: its exact size is accepted, one byte less is refused.
        QTest::newRow("igual ao tamanho") << xml << qint64(xml.size()) << true;
        QTest::newRow("um byte abaixo") << xml << qint64(xml.size() - 1) << false;
        QTest::newRow("vazio com limite zero") << QByteArray() << qint64(0) << true;
        QTest::newRow("limite zero") << xml << qint64(0) << false;
        // 32 MiB of zeros pack into a small body yet are refused under a 1 MiB limit, so the check
        // follows the unpacked size, not the file's.
        QTest::newRow("zeros comprimidos") << QByteArray(32 * 1024 * 1024, '\0') << qint64(1024 * 1024) << false;
    }
    void limite()
    {
        QFETCH(QByteArray, xml);
        QFETCH(qint64, limite);
        QFETCH(bool, aceito);
        TPastas p;
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT.vqz");
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        const QByteArray vqz = CompactarBytes(Formato, xml);
        GravarArquivo(caminhoVqz, vqz);

        const TFalha falha = Capturar([&] { DescompactarArquivo(Formato, p.Vqz, caminhoXml, limite); });
        const TFalha naMemoria = Capturar([&] { DescompactarBytes(Formato, vqz, QStringLiteral("COT"), limite); });
        if (aceito) {
            QCOMPARE(falha.Classe, QString());
            QCOMPARE(naMemoria.Classe, QString());
            QCOMPARE(LerArquivo(caminhoXml), xml);
        } else {
            QCOMPARE(falha.Classe, QStringLiteral("EZelException"));
            // A limit refusal names the .vqz's path.
            QCOMPARE(falha.Mensagem, Invalido(caminhoVqz));
            QVERIFY(Conteudo(p.Trabalho).isEmpty());
            QCOMPARE(naMemoria.Mensagem, Invalido(QStringLiteral("COT")));
        }
    }

    void nomeArquivoVqz_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("esperado");
        // Only the name after the last '/' is kept and only its last extension is replaced:
        // "arq.tar.gz" gives "arq.tar.vqz". Dots in folders are ignored, a trailing dot goes, and
        // pasta is joined with a single '/' whether or not it ends in one.
        QTest::newRow("sem extensão") << "/dados/propostas" << "/tmp/prog/COT-12-2019"
                                      << "/dados/propostas/COT-12-2019.vqz";
        QTest::newRow("pasta com separador") << "/dados/propostas/" << "/tmp/prog/COT-12-2019"
                                             << "/dados/propostas/COT-12-2019.vqz";
        QTest::newRow("última extensão") << "/dados/propostas" << "/tmp/prog/COT-1.2019"
                                         << "/dados/propostas/COT-1.vqz";
        QTest::newRow("xml") << "/dados" << "COT-PESQ-7-12345678000190.xml" << "/dados/COT-PESQ-7-12345678000190.vqz";
        QTest::newRow("duas extensões") << "/dados" << "/p/arq.tar.gz" << "/dados/arq.tar.vqz";
        QTest::newRow("ponto só na pasta") << "/d.1" << "/tmp/v.2/COT" << "/d.1/COT.vqz";
        QTest::newRow("pasta relativa") << "propostas" << "COT.xml" << "propostas/COT.vqz";
        QTest::newRow("termina em ponto") << "/d" << "/p/COT." << "/d/COT.vqz";
    }
    void nomeArquivoVqz()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, arquivo);
        QFETCH(QString, esperado);
        QCOMPARE(NomeArquivoVqz(pasta, arquivo), esperado);
    }

    void calcularMD5_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QByteArray>("md5Hex");
        // A missing file and a folder both give a digest of 16 zero bytes; the other rows are the
        // known MD5 values of their texts.
        QTest::newRow("ausente") << "ausente" << QByteArray() << QByteArray(32, '0');
        QTest::newRow("pasta") << "pasta" << QByteArray() << QByteArray(32, '0');
        QTest::newRow("vazio") << "arquivo" << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("abc") << "arquivo" << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("message digest") << "arquivo" << QByteArray("message digest")
                                        << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    }
    void calcularMD5()
    {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, conteudo);
        QFETCH(QByteArray, md5Hex);
        QTemporaryDir dir;
        const QString caminho = dir.path() + QStringLiteral("/x.xml");
        if (tipo == QStringLiteral("arquivo"))
            GravarArquivo(caminho, conteudo);
        else if (tipo == QStringLiteral("pasta"))
            QVERIFY(QDir().mkdir(caminho));
        const TResumoMD5 resumo = TMD5CheckSum::CalcularMD5(caminho);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(resumo.data()), 16).toHex(), md5Hex);
    }

    void compararMD5()
    {
        TResumoMD5 a{};
        for (int i = 0; i < 16; ++i)
            a[i] = quint8(i * 17);
        TResumoMD5 primeiro = a;
        primeiro[0] ^= 1;
        TResumoMD5 ultimo = a;
        ultimo[15] ^= 0x80;
        QVERIFY(TMD5CheckSum::CompararMD5(a, a));
        QVERIFY(!TMD5CheckSum::CompararMD5(a, primeiro));
        QVERIFY(!TMD5CheckSum::CompararMD5(a, ultimo));
        QVERIFY(!TMD5CheckSum::CompararMD5(a, TResumoMD5{}));
    }

    void compactarSemPastaOuXml()
    {
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        GravarArquivo(caminhoXml, TextoLatin1());
        const QString semPasta = p.Raiz.path() + QStringLiteral("/nao-existe");
        // A missing target folder makes CompactarArquivo return false without creating the folder.
        QVERIFY(!CompactarArquivo(Formato, semPasta, caminhoXml));
        QVERIFY(!QFileInfo::exists(semPasta));

        const QString caminhoVqz = p.Vqz + QStringLiteral("/AUSENTE.vqz");
        GravarArquivo(caminhoVqz, "anterior");
        // A missing XML returns false and leaves an existing .vqz of the same name unchanged.
        QVERIFY(!CompactarArquivo(Formato, p.Vqz, p.Trabalho + QStringLiteral("/AUSENTE.xml")));
        QCOMPARE(LerArquivo(caminhoVqz), QByteArray("anterior"));

        QVERIFY(QDir().mkdir(p.Trabalho + QStringLiteral("/PASTA.xml")));
        // An XML path that is a folder returns false and writes no .vqz.
        QVERIFY(!CompactarArquivo(Formato, p.Vqz, p.Trabalho + QStringLiteral("/PASTA.xml")));
        QCOMPARE(Conteudo(p.Vqz), QStringList{QStringLiteral("AUSENTE.vqz")});
    }

    void descompactarSemVqz()
    {
        TPastas p;
        // A missing .vqz, a missing folder and a .vqz that is a folder all return false without
        // throwing, and no XML appears.
        QVERIFY(!DescompactarArquivo(Formato, p.Vqz, p.Trabalho + QStringLiteral("/COT.xml")));
        QVERIFY(!DescompactarArquivo(Formato, p.Raiz.path() + QStringLiteral("/nao-existe"),
                                     p.Trabalho + QStringLiteral("/COT.xml")));
        QVERIFY(QDir().mkdir(p.Vqz + QStringLiteral("/PASTA.vqz")));
        QVERIFY(!DescompactarArquivo(Formato, p.Vqz, p.Trabalho + QStringLiteral("/PASTA.xml")));
        QVERIFY(Conteudo(p.Trabalho).isEmpty());
    }

    // A file is judged by its 36-byte header before its body is read: a wrong
    // magic number, or a body longer than any acceptable XML could make, is
    // refused at once and the body never comes into memory. The files are a
    // few gigabytes of hole.
    void arquivoEnorme_data()
    {
        QTest::addColumn<QByteArray>("inicio");
        QTest::newRow("número mágico errado") << QByteArray("PK\x03\x04 nada de cotação");
        // Zeros behind a good header would be zlib's "incorrect header check" if read.
        QTest::newRow("cabeçalho válido") << CompactarBytes(Formato, TextoLatin1()).left(TCabecalhoVqz::Tamanho);
    }
    void arquivoEnorme()
    {
        QFETCH(QByteArray, inicio);
        TPastas p;
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT.vqz");
        // A 3 GiB sparse file (3 << 30 bytes) whose first bytes are inicio and whose rest is a
        // hole.
        QVERIFY(teste::CriarArquivoEsparso(caminhoVqz, inicio, qint64(3) << 30));
        const qint64 picoAntes = teste::PicoDeMemoria();

        QByteArray xml;
        // Refused with the .vqz's path, with xml left empty.
        const TFalha naMemoria = Capturar([&] { LerVqzEmMemoria(Formato, caminhoVqz, xml); });
        QCOMPARE(naMemoria.Classe, QStringLiteral("EZelException"));
        QCOMPARE(naMemoria.Mensagem, Invalido(caminhoVqz));
        QVERIFY(xml.isEmpty());

        const TFalha noDisco =
            Capturar([&] { DescompactarArquivo(Formato, p.Vqz, p.Trabalho + QStringLiteral("/COT.xml")); });
        QCOMPARE(noDisco.Classe, QStringLiteral("EZelException"));
        QCOMPARE(noDisco.Mensagem, Invalido(caminhoVqz));
        QVERIFY(Conteudo(p.Trabalho).isEmpty());
        // Peak memory may grow by less than 64 MiB, far below the file's size.
        QVERIFY(teste::PicoDeMemoria() - picoAntes < qint64(64) << 20);
    }

    // A named pipe, a device, a socket or a folder under the .vqz's name is
    // no file to read: the readers answer as for a missing file, without
    // waiting. Nothing here is ever written under that name (see
    // support/ArquivosNaoRegulares.h).
    void arquivoNaoRegular_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("pipe nomeado") << "fifo";
        QTest::newRow("dispositivo") << "dispositivo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("pasta") << "pasta";
    }
    void arquivoNaoRegular()
    {
        QFETCH(QString, tipo);
        TPastas p;
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT.vqz");
        if (tipo == u"fifo")
            QVERIFY(teste::CriarFifo(caminhoVqz));
        else if (tipo == u"dispositivo")
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), caminhoVqz));
        else if (tipo == u"socket")
            QVERIFY(teste::CriarSocket(caminhoVqz));
        else
            QVERIFY(QDir().mkdir(caminhoVqz));
        // The link goes first, whatever happens below.
        const auto semLigacao = qScopeGuard([&] { QFile::remove(caminhoVqz); });
        const teste::TDesbloqueioFifo desbloqueio(caminhoVqz);

        QVERIFY(!ArquivoRegular(caminhoVqz));
        bool lido = true;
        QByteArray xml;
        // Both readers return false with no exception, as for a missing file.
        QCOMPARE(Capturar([&] { lido = LerVqzEmMemoria(Formato, caminhoVqz, xml); }).Mensagem, QString());
        QVERIFY(!lido);
        lido = true;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        QCOMPARE(Capturar([&] { lido = DescompactarArquivo(Formato, p.Vqz, caminhoXml); }).Mensagem, QString());
        QVERIFY(!lido);
        QVERIFY(Conteudo(p.Trabalho).isEmpty());
        // CalcularMD5 gives the same digest it gives for a missing file.
        QVERIFY(TMD5CheckSum::CalcularMD5(caminhoVqz) == TResumoMD5{});

        // Nor is one packed as the XML.
        const QString fifoXml = p.Trabalho + QStringLiteral("/ENTRADA.xml");
        QVERIFY(teste::CriarFifo(fifoXml));
        const teste::TDesbloqueioFifo desbloqueioXml(fifoXml);
        // A FIFO as the XML makes CompactarArquivo return false, and no .vqz appears.
        QVERIFY(!CompactarArquivo(Formato, p.Vqz, fifoXml));
        QVERIFY(!QFileInfo::exists(p.Vqz + QStringLiteral("/ENTRADA.vqz")));
    }

    void falhaNaGravacaoPreservaAnterior_data()
    {
        QTest::addColumn<bool>("destinoEPasta");
        QTest::newRow("destino é uma pasta") << true;
        QTest::newRow("arquivo grande demais no meio da gravação") << false;
    }
    void falhaNaGravacaoPreservaAnterior()
    {
        QFETCH(bool, destinoEPasta);
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        const QString caminhoVqz = p.Vqz + QStringLiteral("/COT.vqz");
        const QByteArray anterior = VqzIndependente(Formato, TextoLatin1());
        if (destinoEPasta)
            QVERIFY(QDir().mkdir(caminhoVqz));
        else
            GravarArquivo(caminhoVqz, anterior);
        GravarArquivo(caminhoXml, Aleatorio(1024 * 1024, 7));
        const QStringList antes = Conteudo(p.Vqz);

        TFalha falha;
        {
            // A folder under the .vqz's name fails without any practical limit (1 << 40 bytes).
            // Otherwise 1 MiB of random, barely compressible data cannot get past a 256 KiB limit.
            TLimiteArquivo limite(destinoEPasta ? qint64(1) << 40 : 256 * 1024);
            // Skipped only when the file-size limit is needed and cannot be set.
            if (!destinoEPasta && !limite.Ativo())
                QSKIP("file size limit not available here");
            falha = Capturar([&] { CompactarArquivo(Formato, p.Vqz, caminhoXml); });
        }
        // The sentence names the file; the system's reason follows it.
        const QString inicio = (destinoEPasta ? QStringLiteral("Não foi possível criar o arquivo \"%1\".")
                                              : QStringLiteral("Não foi possível gravar o arquivo \"%1\"."))
                                   .arg(caminhoVqz);
        QCOMPARE(falha.Classe, QStringLiteral("EErro"));
        // The message must be the sentence, a space, and then some reason after it.
        QVERIFY2(falha.Mensagem.startsWith(inicio + u' ') && falha.Mensagem.size() > inicio.size() + 1,
                 qPrintable(falha.Mensagem));
        // The folder's listing and the earlier .vqz must be unchanged after the failure.
        QCOMPARE(Conteudo(p.Vqz), antes);
        if (destinoEPasta)
            QVERIFY(QFileInfo(caminhoVqz).isDir());
        else
            QCOMPARE(LerArquivo(caminhoVqz), anterior);
    }

    void falhaNaLeituraPreservaXml_data()
    {
        QTest::addColumn<QByteArray>("vqz");
        QTest::addColumn<QString>("classe");
        QByteArray resumo = VqzIndependente(Formato, TextoLatin1());
        // Byte 35 is the last MD5 byte, so this fails the digest check; the next row instead fails
        // writing a 1 MiB XML under a 256 KiB limit.
        resumo[35] = char(resumo[35] ^ 0x01);
        QTest::newRow("resumo errado") << resumo << "EZelException";
        QTest::newRow("arquivo grande demais no meio da gravação")
            << VqzIndependente(Formato, Aleatorio(1024 * 1024, 8)) << "EErro";
    }
    void falhaNaLeituraPreservaXml()
    {
        QFETCH(QByteArray, vqz);
        QFETCH(QString, classe);
        TPastas p;
        const QString caminhoXml = p.Trabalho + QStringLiteral("/COT.xml");
        GravarArquivo(p.Vqz + QStringLiteral("/COT.vqz"), vqz);
        GravarArquivo(caminhoXml, "anterior");

        TFalha falha;
        {
            // The .vqz is about 1 MiB: a quarter of that stops the XML halfway.
            TLimiteArquivo limite(256 * 1024);
            if (!limite.Ativo())
                QSKIP("file size limit not available here");
            falha = Capturar([&] { DescompactarArquivo(Formato, p.Vqz, caminhoXml); });
        }
        QCOMPARE(falha.Classe, classe);
        if (classe == QStringLiteral("EZelException")) {
            QCOMPARE(falha.Mensagem, Invalido(caminhoXml));
        } else {
            const QString inicio = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(caminhoXml);
            QVERIFY2(falha.Mensagem.startsWith(inicio + u' ') && falha.Mensagem.size() > inicio.size() + 1,
                     qPrintable(falha.Mensagem));
        }
        // Either way the earlier XML keeps its content and no other file appears beside it.
        QCOMPARE(Conteudo(p.Trabalho), QStringList{QStringLiteral("COT.xml")});
        QCOMPARE(LerArquivo(caminhoXml), QByteArray("anterior"));
    }
};

TARVENA_TEST_MAIN(TstVqz)
#include "tst_vqz.moc"
