/*
 * Formats, parses and compares four-part versions, and reads a file's version from a note section
 * of an ELF image mapped into memory. VersaoArquivo maps the file, LerVersaoElf walks the section
 * headers to find the named section, and LerNotaVersao scans its notes for one whose name and
 * eight-byte payload match. Every read goes through TLeitorElf's bounds checks, so a malformed or
 * truncated image yields no version.
 */
#include "exchange/uVersao.h"

#include "common/Conversoes.h"

#include <QByteArrayView>
#include <QFile>
#include <cstring>
#include <optional>

// Pads on the left to largura and keeps at most largura characters: 7 with width 2 gives "07", and
// 12345 with width 4 gives "1234".
QString PreencherEsquerda(qint64 n, int largura, QChar caractere)
{
    const QString texto = QString::number(n);
    const qsizetype preenchimento = largura - texto.size();
    return QString(preenchimento > 0 ? preenchimento : 0, caractere) + texto.left(qMax(largura, 0));
}

// Fixed positions "MM.mm.RR.BBBB": "01.02.03.0004" gives 1, 2, 3 and 4, and the separators are not
// checked.
TVersao StrToVersao(const QString& texto)
{
    TVersao v;
    v.Major = static_cast<quint32>(TextoParaInteiro(texto.mid(0, 2)));
    v.Minor = static_cast<quint32>(TextoParaInteiro(texto.mid(3, 2)));
    v.Release = static_cast<quint32>(TextoParaInteiro(texto.mid(6, 2)));
    v.Build = static_cast<quint32>(TextoParaInteiro(texto.mid(9, 4)));
    return v;
}

QString VersaoToStr(const TVersao& v)
{
    return PreencherEsquerda(v.Major, 2, u'0') + u'.' + PreencherEsquerda(v.Minor, 2, u'0') + u'.'
         + PreencherEsquerda(v.Release, 2, u'0') + u'.' + PreencherEsquerda(v.Build, 4, u'0');
}

// Compares part by part from Major down, and the first difference decides: 1 when a is greater, -1
// when b is, 0 when all four are equal.
int CompararVersao(const TVersao& a, const TVersao& b)
{
    const quint32 ca[] = {a.Major, a.Minor, a.Release, a.Build};
    const quint32 cb[] = {b.Major, b.Minor, b.Release, b.Build};
    for (int i = 0; i < 4; ++i) {
        if (ca[i] != cb[i])
            return ca[i] > cb[i] ? 1 : -1;
    }
    return 0;
}

namespace {

// Bounds-checked reader over an ELF image in memory.
class TLeitorElf {
public:
    TLeitorElf(const uchar* dados, quint64 tamanho, bool bigEndian)
        : FDados(dados), FTamanho(tamanho), FBigEndian(bigEndian) {}

    std::optional<quint64> Ler(quint64 offset, int bytes) const
    {
        // The test is written as a subtraction so that offset plus bytes never has to be computed
        // and cannot wrap.
        if (offset > FTamanho || quint64(bytes) > FTamanho - offset)
            return std::nullopt;
        quint64 valor = 0;
        for (int i = 0; i < bytes; ++i) {
            // A little-endian image is read from its last byte first: bytes 01 02 give 0x0102
            // big-endian and 0x0201 little-endian.
            const int indice = FBigEndian ? i : bytes - 1 - i;
            valor = (valor << 8) | FDados[offset + indice];
        }
        return valor;
    }

    bool Contem(quint64 offset, quint64 tamanho) const
    {
        return offset <= FTamanho && tamanho <= FTamanho - offset;
    }

    const uchar* Em(quint64 offset) const { return FDados + offset; }

private:
    const uchar* FDados;
    quint64 FTamanho;
    bool FBigEndian;
};

const char NomeSecao[] = ".note.tarvena.version";
// The comparison includes the terminating zero, so a longer name that only begins with these
// letters does not match.
const char NomeNota[] = "Tarvena";  // with its terminating zero: 8 bytes

// Each note is a 12-byte header (name size, payload size, type), then the name and the payload,
// each padded to a multiple of 4. A name of 8 bytes puts the payload 8 bytes after the name.
std::optional<TVersao> LerNotaVersao(const TLeitorElf& elf, quint64 offset, quint64 tamanho)
{
    const quint64 fim = offset + tamanho;
    while (offset + 12 <= fim) {
        const auto nomeTam = elf.Ler(offset, 4);
        const auto descTam = elf.Ler(offset + 4, 4);
        if (!nomeTam || !descTam)
            return std::nullopt;
        const quint64 nome = offset + 12;
        const quint64 desc = nome + ((*nomeTam + 3) & ~quint64(3));
        const quint64 proxima = desc + ((*descTam + 3) & ~quint64(3));
        if (proxima > fim || !elf.Contem(nome, *nomeTam))
            return std::nullopt;
        if (*nomeTam == sizeof NomeNota && std::memcmp(elf.Em(nome), NomeNota, sizeof NomeNota) == 0
            && *descTam == 8) {
            const auto ms = elf.Ler(desc, 4);
            const auto ls = elf.Ler(desc + 4, 4);
            if (!ms || !ls)
                return std::nullopt;
            // The upper and lower halves of the two words: 0x00010002 and 0x00030004 give 1.2.3.4.
            return TVersao{quint32(*ms >> 16), quint32(*ms & 0xFFFF), quint32(*ls >> 16),
                           quint32(*ls & 0xFFFF)};
        }
        offset = proxima;
    }
    return std::nullopt;
}

std::optional<TVersao> LerVersaoElf(const uchar* dados, quint64 tamanho)
{
    // The ELF identification: byte 4 is the class (1 for 32-bit, 2 for 64-bit), and byte 5 is the
    // byte order (1 little-endian, 2 big-endian).
    if (tamanho < 16 || std::memcmp(dados, "\x7f" "ELF", 4) != 0)
        return std::nullopt;
    const bool elf64 = dados[4] == 2;
    if (!elf64 && dados[4] != 1)
        return std::nullopt;
    if (dados[5] != 1 && dados[5] != 2)
        return std::nullopt;
    const TLeitorElf elf(dados, tamanho, dados[5] == 2);

    const auto shoff = elf.Ler(elf64 ? 0x28 : 0x20, elf64 ? 8 : 4);
    const auto shentsize = elf.Ler(elf64 ? 0x3A : 0x2E, 2);
    const auto shnum = elf.Ler(elf64 ? 0x3C : 0x30, 2);
    const auto shstrndx = elf.Ler(elf64 ? 0x3E : 0x32, 2);
    if (!shoff || !shentsize || !shnum || !shstrndx || *shnum == 0 || *shstrndx >= *shnum)
        return std::nullopt;
    // These are the smallest section header sizes that still hold the fields read below at their
    // fixed offsets.
    const quint64 minimo = elf64 ? 64 : 40;
    if (*shentsize < minimo || !elf.Contem(*shoff, *shnum * *shentsize))
        return std::nullopt;

    struct TSecao { quint64 nome, tipo, offset, tamanho; };
    auto secao = [&](quint64 i) -> std::optional<TSecao> {
        const quint64 base = *shoff + i * *shentsize;
        const auto nome = elf.Ler(base, 4);
        const auto tipo = elf.Ler(base + 4, 4);
        const auto off = elf.Ler(base + (elf64 ? 24 : 16), elf64 ? 8 : 4);
        const auto tam = elf.Ler(base + (elf64 ? 32 : 20), elf64 ? 8 : 4);
        if (!nome || !tipo || !off || !tam)
            return std::nullopt;
        return TSecao{*nome, *tipo, *off, *tam};
    };

    const auto nomes = secao(*shstrndx);
    if (!nomes || !elf.Contem(nomes->offset, nomes->tamanho))
        return std::nullopt;
    constexpr quint64 SHT_NOBITS = 8;
    for (quint64 i = 0; i < *shnum; ++i) {
        const auto s = secao(i);
        // A section of type SHT_NOBITS has no bytes in the file, and a name offset past the name
        // table cannot be read.
        if (!s || s->tipo == SHT_NOBITS || s->nome >= nomes->tamanho)
            continue;
        const QByteArrayView nome(reinterpret_cast<const char*>(elf.Em(nomes->offset + s->nome)),
                                  qsizetype(nomes->tamanho - s->nome));
        // The terminating zero is part of the prefix, so the name must match exactly. Only the
        // first matching section is tried.
        if (!nome.startsWith(QByteArrayView(NomeSecao, sizeof NomeSecao)))
            continue;
        if (!elf.Contem(s->offset, s->tamanho))
            return std::nullopt;
        return LerNotaVersao(elf, s->offset, s->tamanho);
    }
    return std::nullopt;
}

} // namespace

TVersao VersaoArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    // An unopenable, empty or unmappable file gives a default TVersao, the same result as a file
    // without the note.
    if (!arquivo.open(QIODevice::ReadOnly) || arquivo.size() <= 0)
        return {};
    const qint64 tamanho = arquivo.size();
    const uchar* dados = arquivo.map(0, tamanho);
    if (!dados)
        return {};
    const auto versao = LerVersaoElf(dados, quint64(tamanho));
    arquivo.unmap(const_cast<uchar*>(dados));
    return versao.value_or(TVersao{});
}

QString VersaoArquivoStr(const QString& caminho)
{
    return VersaoToStr(VersaoArquivo(caminho));
}
