/*
 * Tests the version helpers: zero-padded fields, parsing and printing the dotted text form, the
 * sign of a field-by-field comparison, and reading a version from an executable's ELF note. Elf64
 * and Nota build a small ELF64 file in memory. VersaoArquivo is tried on one valid note and on
 * copies damaged in a single way each. Every damaged copy must give the default TVersao and the
 * text "00.00.00.0000".
 */
#include "common/Excecoes.h"
#include "exchange/uVersao.h"
#include "support/TesteComum.h"

#include <QTemporaryDir>
#include <QtEndian>

Q_DECLARE_METATYPE(TVersao)

namespace {

TVersao V(quint32 a, quint32 b, quint32 c, quint32 d) { return {a, b, c, d}; }

// A minimal little-endian ELF64 file with a section-name table and, when asked,
// a ".note.tarvena.version" section holding the given note bytes.
QByteArray Elf64(const QByteArray& nota, const QByteArray& nomeSecao = ".note.tarvena.version")
{
    // Section-name table: index 0 is the empty name, ".shstrtab" starts at offset 1 and the
    // section's own name at 11 (1 + 9 characters + NUL); secao receives those offsets below.
    QByteArray nomes = QByteArray("\0.shstrtab\0", 11) + nomeSecao + '\0';
    QByteArray corpo = nomes + nota;
    const quint64 offNomes = 64;
    // With the default name the table holds 11 + 21 + 1 = 33 bytes, so the note starts at 64 + 33
    // = 97.
    const quint64 offNota = offNomes + quint64(nomes.size());
    QByteArray arquivo(64, '\0');
    arquivo[0] = 0x7f; arquivo[1] = 'E'; arquivo[2] = 'L'; arquivo[3] = 'F';
    // ELF identification: the magic, class 2 (64-bit), data 1 (little-endian) and version 1.
    arquivo[4] = 2; arquivo[5] = 1; arquivo[6] = 1;
    arquivo += corpo;
    // Pads to a multiple of 8 so the section header table that follows starts aligned; shoff is
    // taken after the padding.
    while (arquivo.size() % 8)
        arquivo += '\0';
    const quint64 shoff = quint64(arquivo.size());
    // One 64-byte section header with only sh_name (offset 0), sh_type (4), sh_offset (24) and
    // sh_size (32) set; the rest stays zero.
    auto secao = [](quint32 nome, quint32 tipo, quint64 off, quint64 tam) {
        QByteArray s(64, '\0');
        qToLittleEndian<quint32>(nome, s.data());
        qToLittleEndian<quint32>(tipo, s.data() + 4);
        qToLittleEndian<quint64>(off, s.data() + 24);
        qToLittleEndian<quint64>(tam, s.data() + 32);
        return s;
    };
    // Three headers: the null entry at index 0, the name table (type 3, string table) at index 1
    // and the note (type 7) at index 2.
    arquivo += secao(0, 0, 0, 0);
    arquivo += secao(1, 3, offNomes, quint64(nomes.size()));
    arquivo += secao(11, 7, offNota, quint64(nota.size()));
    // ELF header fields: e_shoff at 0x28, entry size 64 at 0x3A, 3 entries at 0x3C and the name
    // table's index 1 at 0x3E.
    qToLittleEndian<quint64>(shoff, arquivo.data() + 0x28);
    qToLittleEndian<quint16>(64, arquivo.data() + 0x3A);
    qToLittleEndian<quint16>(3, arquivo.data() + 0x3C);
    qToLittleEndian<quint16>(1, arquivo.data() + 0x3E);
    return arquivo;
}

// An ELF note: name size, descriptor size 8 and type 1, then the name padded to 4 bytes, then the
// two 32-bit words ms and ls; the default name is 8 bytes and needs no padding.
QByteArray Nota(quint32 ms, quint32 ls, const QByteArray& nome = QByteArray("Tarvena\0", 8))
{
    QByteArray n(12, '\0');
    qToLittleEndian<quint32>(quint32(nome.size()), n.data());
    qToLittleEndian<quint32>(8, n.data() + 4);
    qToLittleEndian<quint32>(1, n.data() + 8);
    n += nome;
    while (n.size() % 4)
        n += '\0';
    QByteArray d(8, '\0');
    qToLittleEndian<quint32>(ms, d.data());
    qToLittleEndian<quint32>(ls, d.data() + 4);
    return n + d;
}

} // namespace

class TstVersao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preencherEsquerda_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("2 em 2") << qint64(2) << 2 << "02";
        QTest::newRow("2 em 4") << qint64(2) << 4 << "0002";
        // Too narrow a width keeps the leading digits and drops the rest.
        QTest::newRow("123 em 2 corta") << qint64(123) << 2 << "12";
        QTest::newRow("largura exata") << qint64(1234) << 4 << "1234";
        QTest::newRow("largura zero") << qint64(5) << 0 << "";
    }
    void preencherEsquerda()
    {
        QFETCH(qint64, n);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(PreencherEsquerda(n, largura, u'0'), esperado);
    }

    void strToVersao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<TVersao>("esperado");
        QTest::newRow("formato") << "02.00.00.0000" << V(2, 0, 0, 0);
        QTest::newRow("outros separadores") << "02-00-00-0000" << V(2, 0, 0, 0);
        QTest::newRow("todos os campos") << "12.34.56.7890" << V(12, 34, 56, 7890);
        QTest::newRow("build curto") << "01.02.03.4" << V(1, 2, 3, 4);
    }
    void strToVersao()
    {
        QFETCH(QString, texto);
        QFETCH(TVersao, esperado);
        QCOMPARE(StrToVersao(texto), esperado);
    }

    void strToVersaoInvalida_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("letra") << "0a.00.00.0000" << "'0a' é um valor inteiro inválido";
        // A missing fourth field is reported as an empty value.
        QTest::newRow("curto") << "02.00.00" << "'' é um valor inteiro inválido";
        QTest::newRow("vazio") << "" << "'' é um valor inteiro inválido";
    }
    void strToVersaoInvalida()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        try {
            StrToVersao(texto);
            QFAIL("deveria falhar");
        } catch (const EConversao& e) {
            QCOMPARE(e.Mensagem(), mensagem);
        }
    }

    void versaoToStr()
    {
        QCOMPARE(VersaoToStr(V(2, 0, 0, 0)), QStringLiteral("02.00.00.0000"));
        QCOMPARE(VersaoToStr(V(2, 0, 2, 0)), QStringLiteral("02.00.02.0000"));
        QCOMPARE(StrToVersao(VersaoToStr(V(9, 87, 6, 5432))), V(9, 87, 6, 5432));
    }

    void compararVersao_data()
    {
        QTest::addColumn<TVersao>("a");
        QTest::addColumn<TVersao>("b");
        QTest::addColumn<int>("esperado");
        QTest::newRow("release menor") << V(2, 0, 2, 0) << V(2, 0, 10, 0) << -1;
        QTest::newRow("minor decide") << V(2, 1, 0, 0) << V(2, 0, 9, 9999) << 1;
        QTest::newRow("iguais") << V(2, 0, 0, 0) << V(2, 0, 0, 0) << 0;
        QTest::newRow("build") << V(2, 0, 0, 1) << V(2, 0, 0, 0) << 1;
        // Fields compare unsigned, so 0xFFFFFFFF stays above 1.
        QTest::newRow("sem sinal") << V(0xFFFFFFFFu, 0, 0, 0) << V(1, 0, 0, 0) << 1;
    }
    void compararVersao()
    {
        QFETCH(TVersao, a);
        QFETCH(TVersao, b);
        QFETCH(int, esperado);
        QCOMPARE(CompararVersao(a, b), esperado);
        // Swapping the arguments must flip the sign.
        QCOMPARE(CompararVersao(b, a), -esperado);
    }

    // This test program carries the project's version note, as the program does.
    void versaoDoProprioExecutavel()
    {
        const QString caminho = QCoreApplication::applicationFilePath();
        const TVersao v = VersaoArquivo(caminho);
        const QString esperado = QStringLiteral(TARVENA_VERSAO_PROJETO);
        // arg() prints the fields unpadded, so the project version macro must read that way;
        // VersaoArquivoStr must match the padded VersaoToStr form.
        QCOMPARE(QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build),
                 esperado);
        QCOMPARE(VersaoArquivoStr(caminho), VersaoToStr(v));
    }

    void arquivosSemVersao_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        // Each row is the valid file spoiled one way: cut to the ELF header or short of its end,
        // the note under another section name or owner name, the section table pointing past the
        // file, or a name-table index beyond the three sections.
        const QByteArray valido = Elf64(Nota(0x00020000, 0x00020000));
        QTest::newRow("vazio") << QByteArray();
        QTest::newRow("texto") << QByteArray("não sou um executável");
        QTest::newRow("só o cabeçalho ELF") << valido.left(64);
        QTest::newRow("cortado no meio") << valido.left(valido.size() - 10);
        QTest::newRow("sem a seção") << Elf64(Nota(0x00020000, 0x00020000), ".note.outra");
        QTest::newRow("nota de outro nome") << Elf64(Nota(0x00020000, 0x00020000, QByteArray("Outro\0", 6)));
        QByteArray tabelaLonge = valido;
        qToLittleEndian<quint64>(0xFFFFFFFFFFFFull, tabelaLonge.data() + 0x28);
        QTest::newRow("tabela de seções fora do arquivo") << tabelaLonge;
        QByteArray nomeLonge = valido;
        qToLittleEndian<quint16>(200, nomeLonge.data() + 0x3E);
        QTest::newRow("índice de nomes inválido") << nomeLonge;
    }
    void arquivosSemVersao()
    {
        QFETCH(QByteArray, conteudo);
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("programa"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        QCOMPARE(VersaoArquivo(caminho), TVersao{});
        QCOMPARE(VersaoArquivoStr(caminho), QStringLiteral("00.00.00.0000"));
    }

    void arquivoElfComVersao()
    {
        QTemporaryDir dir;
        const QString caminho = dir.filePath(QStringLiteral("programa"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Major and Minor are the high and low 16 bits of ms, Release and Build those of ls: (2 <<
        // 16) | 17 gives Release 2, Build 17.
        f.write(Elf64(Nota((2u << 16) | 0u, (2u << 16) | 17u)));
        f.close();
        QCOMPARE(VersaoArquivo(caminho), V(2, 0, 2, 17));
    }

    void arquivoInexistente()
    {
        QCOMPARE(VersaoArquivo(QStringLiteral("/nao/existe/tarvena")), TVersao{});
        // An empty path gives the default version too.
        QCOMPARE(VersaoArquivo(QString()), TVersao{});
    }
};

TARVENA_TEST_MAIN(TstVersao)
#include "tst_versao.moc"
