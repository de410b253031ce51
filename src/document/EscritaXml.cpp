/*
 * Implements TEscritaXml. Each piece of output is sized first, the buffer grows once through
 * Acrescentar, and the reserved bytes are then filled through a moving char pointer, so every size
 * count must match its writer byte for byte. The open element names sit in FAbertos, whose depth
 * gives the tab indentation. FAposAbertura lets FecharElemento turn a childless start tag into
 * <nome/>. Marca/VoltarA truncate back to a saved point, and Continuacao/Anexar let separate
 * writers produce runs of one document that are joined in order.
 */
#include "document/EscritaXml.h"

#include "common/Conversoes.h"
#include "common/Excecoes.h"
#include "common/uTexto.h"

#include "common/GravacaoSegura.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::string_view AberturaCData = "<![CDATA[";
constexpr std::string_view FechamentoCData = "]]>";

// Characters written as a reference: those outside ISO-8859-1, and the
// carriage return, which XML would read back as a line feed. The controls
// XML 1.0 forbids, even as references, never get here: the texts are
// cleaned first (SanearTexto).
inline bool PrecisaReferencia(char32_t c)
{
    // 0xFF is the last ISO-8859-1 code point: U+00E9 is written as the byte 0xE9, while U+20AC
    // becomes "&#8364;".
    return c > 0xFF || c == u'\r';
}

// The code point at texto[i], advancing i past a surrogate pair. (Lone
// surrogates were cleaned away; one would become U+FFFD.)
inline char32_t PontoDeCodigo(QStringView texto, qsizetype& i)
{
    const char16_t c = texto[i].unicode();
    // A pair is combined only when a low surrogate follows inside the view. i then points at the
    // low half, and the caller's ++i moves past it.
    if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && QChar::isLowSurrogate(texto[i + 1].unicode())) {
        ++i;
        return QChar::surrogateToUcs4(c, texto[i].unicode());
    }
    if (QChar::isSurrogate(c))
        return 0xFFFD;
    return c;
}

inline qsizetype TamanhoReferencia(char32_t c)
{
    // Counts decimal digits. For 8364 the loop passes 836, 83 and 8, giving 4 digits and 7 bytes
    // for "&#8364;".
    qsizetype digitos = 1;
    for (char32_t v = c; v >= 10; v /= 10)
        ++digitos;
    return digitos + 3;  // "&#" digits ";"
}

inline char* EscreverReferencia(char* p, char32_t c)
{
    *p++ = '&';
    *p++ = '#';
    // Ten bytes hold any uint32 in decimal; a code point needs at most seven.
    p = std::to_chars(p, p + 10, std::uint32_t(c)).ptr;
    *p++ = ';';
    return p;
}

inline char* Copiar(char* p, std::string_view s)
{
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// Size of the character data for texto.
qsizetype TamanhoTexto(QStringView texto)
{
    // Starts at one byte per UTF-16 unit and then adjusts for escapes and for references, which
    // replace the units they came from.
    qsizetype tamanho = texto.size();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        // Tab and line feed fall to the lower branch and keep one byte; a carriage return becomes
        // "&#13;".
        if (u >= 0x20 && u < 0x80) {
            if (u == u'&')
                tamanho += 4;  // &amp;
            else if (u == u'<' || u == u'>')
                tamanho += 3;  // &lt; &gt;
            continue;
        }
        const qsizetype inicio = i;
        const char32_t c = PontoDeCodigo(texto, i);
        if (PrecisaReferencia(c))
            tamanho += TamanhoReferencia(c) - (i - inicio + 1);
    }
    return tamanho;
}

char* EscreverTexto(char* p, QStringView texto)
{
    // Must write exactly the bytes TamanhoTexto counted, because the caller reserved just that
    // many.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i].unicode();
        if (u >= 0x20 && u < 0x80) {
            switch (u) {
            case u'&':
                p = Copiar(p, "&amp;");
                break;
            case u'<':
                p = Copiar(p, "&lt;");
                break;
            case u'>':
                p = Copiar(p, "&gt;");
                break;
            default:
                *p++ = char(u);
            }
            continue;
        }
        const char32_t c = PontoDeCodigo(texto, i);
        if (PrecisaReferencia(c))
            p = EscreverReferencia(p, c);
        else
            *p++ = char(c);
    }
    return p;
}

// The text as one or more CDATA sections: a section is closed before a
// character that needs a reference (written between sections) and between
// the "]]" and ">" of a "]]>". Sizes first, then the bytes.
template <bool Escrever>
qsizetype SecoesCData(QStringView texto, char* p)
{
    // Counts the outer opening and closing marks. Each character then adds one byte, or a close, a
    // reference and a reopen.
    qsizetype tamanho = qsizetype(AberturaCData.size() + FechamentoCData.size());
    if constexpr (Escrever)
        p = Copiar(p, AberturaCData);
    int colchetes = 0;  // "]" written last in the open section
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char32_t c = PontoDeCodigo(texto, i);
        if (PrecisaReferencia(c)) {
            // "a€b" becomes <![CDATA[a]]>&#8364;<![CDATA[b]]>, which is 12 + 1 + (3 + 9 + 7) + 1 =
            // 33 bytes.
            tamanho += qsizetype(FechamentoCData.size() + AberturaCData.size()) + TamanhoReferencia(c);
            if constexpr (Escrever) {
                p = Copiar(p, FechamentoCData);
                p = EscreverReferencia(p, c);
                p = Copiar(p, AberturaCData);
            }
            // The reference ends the section, so brackets before it cannot combine with a later
            // '>'.
            colchetes = 0;
            continue;
        }
        // For "]]>" the section closes after the brackets and reopens before '>', giving
        // ]]]]><![CDATA[>, which a reader does not take as the end. Runs of three or more brackets
        // also count.
        if (c == u'>' && colchetes >= 2) {
            tamanho += qsizetype(FechamentoCData.size() + AberturaCData.size());
            if constexpr (Escrever) {
                p = Copiar(p, FechamentoCData);
                p = Copiar(p, AberturaCData);
            }
        }
        // The '>' just written resets the count, like any character other than ']'.
        colchetes = c == u']' ? colchetes + 1 : 0;
        ++tamanho;
        if constexpr (Escrever)
            *p++ = char(c);
    }
    if constexpr (Escrever)
        Copiar(p, FechamentoCData);
    return tamanho;
}

} // namespace

char* TEscritaXml::Acrescentar(qsizetype quantidade)
{
    const qsizetype tamanho = FDados.size();
    // Grows to at least twice the capacity plus 4096, so many small appends stay cheap. The
    // pointer returned is valid only until the next call, since reserve may move the data.
    if (FDados.capacity() - tamanho < quantidade)
        FDados.reserve(std::max(tamanho + quantidade, 2 * FDados.capacity() + 4096));
    FDados.resize(tamanho + quantidade);
    return FDados.data() + tamanho;
}

qsizetype TEscritaXml::TamanhoRecuo() const
{
    // A fresh writer's first tag gets no line break, but a continuation's does, because it follows
    // output written elsewhere.
    return FDados.isEmpty() && !FContinuacao ? 0 : 1 + Nivel();
}

char* TEscritaXml::EscreverRecuo(char* p) const
{
    *p++ = '\n';
    std::memset(p, '\t', size_t(Nivel()));
    return p + Nivel();
}

void TEscritaXml::Declaracao()
{
    char* p = Acrescentar(qsizetype(TextoDeclaracao.size()));
    Copiar(p, TextoDeclaracao);
}

void TEscritaXml::AbrirElemento(std::string_view nome)
{
    const qsizetype recuo = TamanhoRecuo();
    char* p = Acrescentar(recuo + qsizetype(nome.size()) + 2);
    if (recuo)
        p = EscreverRecuo(p);
    *p++ = '<';
    p = Copiar(p, nome);
    *p = '>';
    FAbertos.push_back(nome);
    // Records the size right after '>'. If nothing is written before FecharElemento, the sizes
    // still match and the tag becomes <nome/>.
    FAposAbertura = FDados.size();
}

void TEscritaXml::FecharElemento()
{
    // Closing with nothing open does nothing.
    if (FAbertos.empty())
        return;
    const std::string_view nome = FAbertos.back();
    FAbertos.pop_back();
    if (FDados.size() == FAposAbertura) {
        // No children: the start tag becomes an empty-element tag.
        FDados.chop(1);
        Copiar(Acrescentar(2), "/>");
    } else {
        // The element is already popped, so Nivel() gives the end tag one tab fewer than its
        // content. The size covers the line break, the tabs, "</", the name and '>'.
        char* p = Acrescentar(1 + Nivel() + qsizetype(nome.size()) + 3);
        p = EscreverRecuo(p);
        *p++ = '<';
        *p++ = '/';
        p = Copiar(p, nome);
        *p = '>';
    }
    // What follows is no longer right after a start tag, so the enclosing element gets an end tag
    // when it closes.
    FAposAbertura = -1;
    // Closing the outermost element ends the document with a line feed.
    if (FAbertos.empty())
        Copiar(Acrescentar(1), "\n");
}

void TEscritaXml::ElementoTexto(std::string_view nome, QStringView texto)
{
    // A cleaned copy is written instead, so the size counts below only see allowed characters.
    if (TemCaractereProibido(texto)) {
        ElementoTexto(nome, SanearTexto(texto));
        return;
    }
    const qsizetype recuo = TamanhoRecuo();
    const qsizetype tamNome = qsizetype(nome.size());
    if (texto.isEmpty()) {
        char* p = Acrescentar(recuo + tamNome + 3);
        if (recuo)
            p = EscreverRecuo(p);
        *p++ = '<';
        p = Copiar(p, nome);
        Copiar(p, "/>");
        return;
    }
    // 2 * name + 5 covers <nome> and </nome>. For "id" and "a&b": 4 + 5 + 7 = 16 bytes for
    // <id>a&amp;b</id>.
    char* p = Acrescentar(recuo + 2 * tamNome + 5 + TamanhoTexto(texto));
    if (recuo)
        p = EscreverRecuo(p);
    *p++ = '<';
    p = Copiar(p, nome);
    *p++ = '>';
    p = EscreverTexto(p, texto);
    *p++ = '<';
    *p++ = '/';
    p = Copiar(p, nome);
    *p = '>';
}

void TEscritaXml::ElementoCData(std::string_view nome, QStringView texto)
{
    if (TemCaractereProibido(texto)) {
        ElementoCData(nome, SanearTexto(texto));
        return;
    }
    // The counting pass gets a null pointer; nothing is written when Escrever is false.
    const qsizetype conteudo = SecoesCData<false>(texto, nullptr);
    const qsizetype recuo = TamanhoRecuo();
    const qsizetype tamNome = qsizetype(nome.size());
    char* p = Acrescentar(recuo + 2 * tamNome + 5 + conteudo);
    if (recuo)
        p = EscreverRecuo(p);
    *p++ = '<';
    p = Copiar(p, nome);
    *p++ = '>';
    SecoesCData<true>(texto, p);
    // The writing pass fills exactly the size the counting pass returned, so p moves by that
    // amount.
    p += conteudo;
    *p++ = '<';
    *p++ = '/';
    p = Copiar(p, nome);
    *p = '>';
}

void TEscritaXml::ElementoInteiro(std::string_view nome, qint32 valor)
{
    ElementoTexto(nome, InteiroParaTexto(valor));
}

void TEscritaXml::ElementoDecimal(std::string_view nome, double valor)
{
    // Infinity and NaN are rejected before any output, and the message shows DecimalParaTexto's
    // text for the value.
    if (!std::isfinite(valor))
        throw EConversao(QStringLiteral("'%1' é um valor decimal inválido").arg(DecimalParaTexto(valor)));
    ElementoTexto(nome, DecimalParaTexto(valor));
}

void TEscritaXml::ElementoDataHora(std::string_view nome, double valor)
{
    ElementoTexto(nome, DataHoraParaTexto(valor));
}

void TEscritaXml::ElementoBooleano(std::string_view nome, bool valor)
{
    ElementoTexto(nome, BooleanoParaTexto(valor));
}

TEscritaXml::TMarca TEscritaXml::Marca() const
{
    // Saves the size, the depth and FAposAbertura together, so after VoltarA a close can still
    // give <nome/> as it would have.
    return TMarca{FDados.size(), Nivel(), FAposAbertura};
}

void TEscritaXml::VoltarA(const TMarca& marca)
{
    // Only shrinks: data and open names written after the mark are dropped.
    if (marca.Tamanho < FDados.size())
        FDados.truncate(marca.Tamanho);
    if (marca.Nivel < Nivel())
        FAbertos.resize(size_t(marca.Nivel));
    FAposAbertura = marca.AposAbertura;
}

TEscritaXml TEscritaXml::Continuacao() const
{
    TEscritaXml parte;
    // Only the open names are copied, so the indentation matches; the data starts empty.
    parte.FAbertos = FAbertos;
    parte.FContinuacao = true;
    return parte;
}

void TEscritaXml::Anexar(const TEscritaXml& parte)
{
    // An empty part leaves FAposAbertura unchanged, so a still-childless start tag can still
    // become <nome/>.
    if (parte.FDados.isEmpty())
        return;
    char* p = Acrescentar(parte.FDados.size());
    std::memcpy(p, parte.FDados.constData(), size_t(parte.FDados.size()));
    // After appended content the innermost element has children, so its close writes an end tag.
    FAposAbertura = -1;
}

QByteArray TEscritaXml::Extrair()
{
    // The moved-from array is reset explicitly, leaving the writer empty and ready to reuse.
    QByteArray dados = std::move(FDados);
    FDados = QByteArray();
    FAbertos.clear();
    FAposAbertura = -1;
    return dados;
}

void TEscritaXml::SalvarEmArquivo(const QString& caminho) const
{
    GravarArquivoInteiro(caminho, FDados);
}
