#include "document/LeituraXml.h"

#include "common/Excecoes.h"

#include <QFile>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr unsigned OpcoesLeitura = pugi::parse_default
                                   // A leaf holding only blanks keeps them.
                                   | pugi::parse_ws_pcdata_single
                                   // A leaf's text is kept on the element
                                   // itself, not in a node of its own: half
                                   // the nodes. The node readers take it.
                                   | pugi::parse_embed_pcdata;

inline bool Branco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Name of the encoding the declaration at the start of the text gives:
// empty without one; false when the declaration names it in a form that
// cannot be read.
bool NomeCodificacaoDeclarada(std::string_view texto, std::string& nome)
{
    nome.clear();
    if (texto.size() < 6 || texto.substr(0, 5) != "<?xml" || !Branco(texto[5]))
        return true;
    const std::size_t fim = texto.find("?>");
    const std::string_view declaracao = texto.substr(0, fim);
    std::size_t i = declaracao.find("encoding");
    if (i == std::string_view::npos)
        return true;
    i += 8;
    while (i < declaracao.size() && Branco(declaracao[i]))
        ++i;
    if (i >= declaracao.size() || declaracao[i] != '=')
        return false;
    ++i;
    while (i < declaracao.size() && Branco(declaracao[i]))
        ++i;
    if (i >= declaracao.size() || (declaracao[i] != '"' && declaracao[i] != '\''))
        return false;
    const char aspas = declaracao[i++];
    const std::size_t fecha = declaracao.find(aspas, i);
    if (fecha == std::string_view::npos)
        return false;
    for (std::size_t k = i; k < fecha; ++k) {
        const char c = declaracao[k];
        nome += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return true;
}

bool Entre(const std::string& nome, std::initializer_list<std::string_view> nomes)
{
    for (const std::string_view n : nomes) {
        if (nome == n)
            return true;
    }
    return false;
}

// Windows-1252 bytes 0x80-0x9F; the five it leaves undefined keep their
// ISO-8859-1 meaning.
constexpr char16_t Windows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A UTF-8 text in memory from the document's allocator, which the document
// takes over when it is parsed in place.
class TTextoUtf8 {
public:
    explicit TTextoUtf8(std::size_t tamanho)
        : FDados(static_cast<char*>(pugi::get_memory_allocation_function()(tamanho ? tamanho : 1))),
          FTamanho(tamanho)
    {
        if (!FDados)
            throw std::bad_alloc();
    }
    ~TTextoUtf8()
    {
        if (FDados)
            pugi::get_memory_deallocation_function()(FDados);
    }
    TTextoUtf8(const TTextoUtf8&) = delete;
    TTextoUtf8& operator=(const TTextoUtf8&) = delete;

    char* Dados() const { return FDados; }
    // Parses the text into documento, which owns it from then on.
    pugi::xml_parse_result Carregar(pugi::xml_document& documento)
    {
        char* dados = std::exchange(FDados, nullptr);
        return documento.load_buffer_inplace_own(dados, FTamanho, OpcoesLeitura, pugi::encoding_utf8);
    }

private:
    char* FDados;
    std::size_t FTamanho;
};

// The character a byte stands for: ISO-8859-1, or Windows-1252 when
// windows1252 is set.
inline char16_t Caractere(unsigned char b, bool windows1252)
{
    return (windows1252 && b >= 0x80 && b < 0xA0) ? Windows1252[b - 0x80] : char16_t(b);
}

inline std::size_t TamanhoUtf8(char16_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

// The 8-bit text converted to UTF-8. Runs of ASCII, most of a document, are
// copied eight bytes at a time.
std::unique_ptr<TTextoUtf8> Utf8DeBytes(const char* dados, std::size_t tamanho, bool windows1252)
{
    const auto* b = reinterpret_cast<const unsigned char*>(dados);
    std::size_t total = tamanho;
    if (windows1252) {
        for (std::size_t i = 0; i < tamanho; ++i) {
            if (b[i] >= 0x80)
                total += TamanhoUtf8(Caractere(b[i], true)) - 1;
        }
    } else {
        // One extra byte per byte with the high bit set, counted a word at a time.
        std::size_t i = 0;
        for (; i + 8 <= tamanho; i += 8) {
            std::uint64_t oito;
            std::memcpy(&oito, b + i, 8);
            // The high bits moved to the low ones and summed in the top byte
            // (no popcount instruction in the baseline x86-64 set).
            total += std::size_t((((oito & 0x8080808080808080u) >> 7) * 0x0101010101010101u) >> 56);
        }
        for (; i < tamanho; ++i)
            total += b[i] >> 7;
    }
    auto texto = std::make_unique<TTextoUtf8>(total);
    char* p = texto->Dados();
    std::size_t i = 0;
    while (i < tamanho) {
        std::uint64_t oito;
        while (i + 8 <= tamanho) {
            std::memcpy(&oito, b + i, 8);
            if (oito & 0x8080808080808080u)
                break;
            std::memcpy(p, &oito, 8);
            p += 8;
            i += 8;
        }
        if (i == tamanho)
            break;
        const char16_t c = Caractere(b[i++], windows1252);
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return texto;
}

// Gives the pages of freed memory back to the system. glibc serves a block
// of many megabytes from its heap, not from a mapping of its own, once a
// block of that size has been freed before (its mapping threshold follows
// the frees, up to 32 MiB), and a freed heap block stays resident: the
// released text of a document under that size (a price survey's, smaller
// than a tender's) would still count at the peak of the open.
void DevolverMemoriaLivre()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Texts from this size on are worth handing back at once.
constexpr qsizetype TamanhoDevolver = qsizetype(1) << 20;

bool Falhar(pugi::xml_document& documento, QString* erro, const QString& texto)
{
    documento.reset();
    if (erro)
        *erro = texto;
    return false;
}

} // namespace

TCodificacaoXml CodificacaoXml(const char* dados, std::size_t tamanho, QString* nome)
{
    if (nome)
        nome->clear();
    const auto* b = reinterpret_cast<const unsigned char*>(dados);
    if (tamanho >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return TCodificacaoXml::Utf8;
    // Byte-order marks of UTF-16/32, or a "<" spread over two or four bytes.
    if (tamanho >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)
                         || (b[0] == 0 && b[1] == '<') || (b[0] == '<' && b[1] == 0)
                         || (b[0] == 0 && b[1] == 0)))
        return TCodificacaoXml::PelaMarca;

    std::string declarado;
    const bool legivel = NomeCodificacaoDeclarada(std::string_view(dados, tamanho), declarado);
    if (nome)
        *nome = QString::fromLatin1(declarado);
    if (!legivel)
        return TCodificacaoXml::NaoSuportada;
    if (declarado.empty() || Entre(declarado, {"utf-8", "utf8"}))
        return TCodificacaoXml::Utf8;
    if (Entre(declarado, {"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987", "latin1",
                          "latin-1", "l1", "cp819", "ibm819", "iso-ir-100", "csisolatin1",
                          "us-ascii", "ascii", "iso646-us", "us", "csascii"}))
        return TCodificacaoXml::Latin1;
    if (Entre(declarado, {"windows-1252", "cp1252", "x-cp1252"}))
        return TCodificacaoXml::Windows1252;
    if (Entre(declarado, {"utf-16", "utf-16le", "utf-16be", "utf-32", "utf-32le", "utf-32be"}))
        return TCodificacaoXml::PelaMarca;
    return TCodificacaoXml::NaoSuportada;
}

namespace {

// Parses the bytes into documento. liberar is called once the bytes are no
// longer needed, before the tree is built when they are converted first.
template <class F>
bool Carregar(pugi::xml_document& documento, const char* dados, std::size_t tamanho, QString* erro,
              F&& liberar)
{
    documento.reset();
    QString nome;
    const TCodificacaoXml codificacao = CodificacaoXml(dados, tamanho, &nome);
    pugi::xml_parse_result resultado;
    if (codificacao == TCodificacaoXml::NaoSuportada) {
        liberar();
        return Falhar(documento, erro, QStringLiteral("Codificação \"%1\" do XML não suportada.").arg(nome));
    }
    if (codificacao == TCodificacaoXml::PelaMarca || tamanho == 0) {
        resultado = documento.load_buffer(dados, tamanho, OpcoesLeitura, pugi::encoding_auto);
        liberar();
    } else {
        // The tree is built on a UTF-8 copy that the document keeps; the
        // original can go before the nodes are made.
        std::unique_ptr<TTextoUtf8> texto;
        try {
            if (codificacao == TCodificacaoXml::Utf8) {
                texto = std::make_unique<TTextoUtf8>(tamanho);
                std::memcpy(texto->Dados(), dados, tamanho);
            } else {
                texto = Utf8DeBytes(dados, tamanho, codificacao == TCodificacaoXml::Windows1252);
            }
        } catch (const std::bad_alloc&) {
            // Reported as the parser reports it.
            resultado.status = pugi::status_out_of_memory;
            resultado.offset = 0;
        }
        liberar();
        if (texto)
            resultado = texto->Carregar(documento);
    }
    if (!resultado) {
        return Falhar(documento, erro,
                      QStringLiteral("XML mal formado na posição %1: %2.")
                          .arg(qint64(resultado.offset))
                          .arg(QString::fromLatin1(resultado.description())));
    }
    if (erro)
        erro->clear();
    return true;
}

} // namespace

bool CarregarXml(pugi::xml_document& documento, const char* dados, std::size_t tamanho, QString* erro)
{
    return Carregar(documento, dados, tamanho, erro, [] {});
}

bool CarregarXml(pugi::xml_document& documento, const QByteArray& dados, QString* erro)
{
    return CarregarXml(documento, dados.constData(), std::size_t(dados.size()), erro);
}

bool CarregarXml(pugi::xml_document& documento, QByteArray&& dados, QString* erro)
{
    QByteArray proprios = std::move(dados);
    return Carregar(documento, proprios.constData(), std::size_t(proprios.size()), erro, [&proprios] {
        // Freed here only when not shared.
        const bool grande = proprios.isDetached() && proprios.capacity() >= TamanhoDevolver;
        proprios = QByteArray();
        if (grande)
            DevolverMemoriaLivre();
    });
}

bool CarregarXmlArquivo(pugi::xml_document& documento, const QString& caminho, QString* erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        return Falhar(documento, erro,
                      QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
    }
    QByteArray dados = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError) {
        return Falhar(documento, erro,
                      QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
    }
    arquivo.close();
    return CarregarXml(documento, std::move(dados), erro);
}

void ElementoAusente(const char* nome)
{
    throw EErro(QStringLiteral("O elemento \"%1\" não foi encontrado no arquivo.").arg(QLatin1StringView(nome)));
}
