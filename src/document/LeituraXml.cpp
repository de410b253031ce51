#include "document/LeituraXml.h"

#include "common/Excecoes.h"

#include <QFile>
#include <string>
#include <string_view>

namespace {

constexpr unsigned OpcoesLeitura = pugi::parse_default
                                   // A leaf holding only blanks keeps them.
                                   | pugi::parse_ws_pcdata_single;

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

std::string Windows1252ParaUtf8(const char* dados, std::size_t tamanho)
{
    std::string utf8;
    utf8.reserve(tamanho + tamanho / 8);
    for (std::size_t i = 0; i < tamanho; ++i) {
        const unsigned char b = static_cast<unsigned char>(dados[i]);
        if (b < 0x80) {
            utf8 += char(b);
            continue;
        }
        const char16_t c = (b < 0xA0) ? Windows1252[b - 0x80] : char16_t(b);
        if (c < 0x800) {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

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

bool CarregarXml(pugi::xml_document& documento, const char* dados, std::size_t tamanho, QString* erro)
{
    documento.reset();
    QString nome;
    pugi::xml_parse_result resultado;
    switch (CodificacaoXml(dados, tamanho, &nome)) {
    case TCodificacaoXml::Utf8:
        resultado = documento.load_buffer(dados, tamanho, OpcoesLeitura, pugi::encoding_utf8);
        break;
    case TCodificacaoXml::Latin1:
        resultado = documento.load_buffer(dados, tamanho, OpcoesLeitura, pugi::encoding_latin1);
        break;
    case TCodificacaoXml::Windows1252: {
        const std::string utf8 = Windows1252ParaUtf8(dados, tamanho);
        resultado = documento.load_buffer(utf8.data(), utf8.size(), OpcoesLeitura, pugi::encoding_utf8);
        break;
    }
    case TCodificacaoXml::PelaMarca:
        resultado = documento.load_buffer(dados, tamanho, OpcoesLeitura, pugi::encoding_auto);
        break;
    case TCodificacaoXml::NaoSuportada:
        return Falhar(documento, erro,
                      QStringLiteral("Codificação \"%1\" do XML não suportada.").arg(nome));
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

bool CarregarXml(pugi::xml_document& documento, const QByteArray& dados, QString* erro)
{
    return CarregarXml(documento, dados.constData(), std::size_t(dados.size()), erro);
}

bool CarregarXmlArquivo(pugi::xml_document& documento, const QString& caminho, QString* erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        return Falhar(documento, erro,
                      QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
    }
    const QByteArray dados = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError) {
        return Falhar(documento, erro,
                      QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
    }
    arquivo.close();
    return CarregarXml(documento, dados, erro);
}

void ElementoAusente(const char* nome)
{
    throw EErro(QStringLiteral("O elemento \"%1\" não foi encontrado no arquivo.").arg(QLatin1StringView(nome)));
}
