#include "document/uKVExpImpCotacaoConst.h"

#include "common/ConfiguracaoRegional.h"
#include "common/Conversoes.h"
#include "common/uTexto.h"

#include <pugixml.hpp>

#include <charconv>

QString NomeTipoCotacao(qint32 tipo)
{
    switch (tipo) {
    case tcLicitacao:
        return QStringLiteral("licitação");
    case tcPesquisa:
        return QStringLiteral("pesquisa de preços");
    default:
        return QString();
    }
}

QString FormaJulgamentoDescricao(const QString& codigo)
{
    if (codigo == fjPorItem)
        return QStringLiteral("Por item");
    if (codigo == fjGlobal)
        return QStringLiteral("Global");
    if (codigo == fjLote)
        return QStringLiteral("Lote");
    return QString();
}

QString TratamentoDescricao(qint32 codigo)
{
    switch (codigo) {
    case trNormal:
        return QStringLiteral("Normal");
    case trExclusivoMEEPP:
        return QStringLiteral("Exclusivo para ME/EPP");
    case trCotaPrincipal:
        return QStringLiteral("Cota Principal");
    case trCotaReservada:
        return QStringLiteral("Cota Reservada");
    default:
        return QString();
    }
}

QString RetirarMascara(const QString& texto)
{
    QString resultado = SubstituirTexto(texto, QStringLiteral("."), QString());
    resultado = SubstituirTexto(resultado, QStringLiteral("/"), QString());
    return SubstituirTexto(resultado, QStringLiteral("-"), QString());
}

namespace {

bool EhTexto(const pugi::xml_node& no)
{
    return no.type() == pugi::node_pcdata || no.type() == pugi::node_cdata;
}

// Text a node holds itself: that of a text or CDATA node, and for an element
// the leading character data the parser may keep on the element itself
// (pugi::parse_embed_pcdata), which comes before all of its children.
const char* TextoProprio(const pugi::xml_node& no)
{
    const pugi::xml_node_type tipo = no.type();
    if (tipo == pugi::node_element || tipo == pugi::node_pcdata || tipo == pugi::node_cdata)
        return no.value();
    return "";
}

// The whole text of a present node when it is held in one place (the usual
// leaf: text on the element itself, or in its only child); null otherwise.
const char* TextoUnico(const pugi::xml_node& no)
{
    if (EhTexto(no))
        return no.value();
    const char* proprio = TextoProprio(no);
    const pugi::xml_node primeiro = no.first_child();
    if (!primeiro)
        return proprio;
    if (!*proprio && EhTexto(primeiro) && !primeiro.next_sibling())
        return primeiro.value();
    return nullptr;
}

inline bool Digito(char c)
{
    return c >= '0' && c <= '9';
}

// The plain forms the writer produces are converted here without building a
// QString: the results are those of TextoParaInteiro and TextoParaDecimal,
// which take every other text (and report its error).

// An optional "-" and 1 to 9 digits: always within 32 bits.
bool InteiroSimples(const char* p, qint32& valor)
{
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    qint32 v = 0;
    int digitos = 0;
    for (; Digito(*p); ++p, ++digitos) {
        if (digitos == 9)
            return false;
        v = v * 10 + (*p - '0');
    }
    if (digitos == 0 || *p)
        return false;
    valor = negativo ? -v : v;
    return true;
}

// An optional "-", 1 to 15 digits, and optionally the regional decimal
// separator followed by 1 to 15 digits; read as TextoParaDecimal does.
bool DecimalSimples(const char* p, double& valor)
{
    const char16_t separador = ConfiguracaoRegional().SeparadorDecimal.unicode();
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    char neutro[32];
    int n = 0;
    for (; Digito(*p); ++p) {
        if (n == 15)
            return false;
        neutro[n++] = *p;
    }
    if (n == 0)
        return false;
    if (separador < 0x80 && *p == char(separador)) {
        ++p;
        neutro[n++] = '.';
        const int inicio = n;
        for (; Digito(*p); ++p) {
            if (n - inicio == 15)
                return false;
            neutro[n++] = *p;
        }
        if (n == inicio)
            return false;
    }
    if (*p)
        return false;
    double v = 0;
    const auto resultado = std::from_chars(neutro, neutro + n, v, std::chars_format::general);
    if (resultado.ec != std::errc() || resultado.ptr != neutro + n)
        return false;
    valor = negativo ? -v : v;
    return true;
}

QString TextoDoNo(const pugi::xml_node& no)
{
    if (!no)
        return QString();
    if (EhTexto(no))
        return QString::fromUtf8(no.value());
    // An element without text gives a null string, as the walk below does.
    if (const char* unico = TextoUnico(no))
        return *unico ? QString::fromUtf8(unico) : QString();

    // Text and CDATA of every descendant, in document order (walked without
    // recursion: the nesting depth comes from the file).
    QByteArray texto(TextoProprio(no));
    pugi::xml_node atual = no.first_child();
    while (atual) {
        texto += TextoProprio(atual);
        if (atual.first_child()) {
            atual = atual.first_child();
            continue;
        }
        while (atual != no && !atual.next_sibling())
            atual = atual.parent();
        if (atual == no)
            break;
        atual = atual.next_sibling();
    }
    return texto.isEmpty() ? QString() : QString::fromUtf8(texto);
}

} // namespace

// A received file may carry characters no document should (raw or as
// references the parser takes): they are dropped as any stored text drops them.
QString LerTextoNo(const pugi::xml_node& no)
{
    return SanearTexto(TextoDoNo(no));
}

qint32 LerInteiroNo(const pugi::xml_node& no)
{
    if (!no)
        return 0;
    qint32 valor = 0;
    const char* unico = TextoUnico(no);
    if (unico && InteiroSimples(unico, valor))
        return valor;
    return TextoParaInteiro(LerTextoNo(no));
}

double LerFloatNo(const pugi::xml_node& no)
{
    if (!no)
        return 0;
    double valor = 0;
    const char* unico = TextoUnico(no);
    if (unico && DecimalSimples(unico, valor))
        return valor;
    return TextoParaDecimal(LerTextoNo(no));
}

bool LerBooleanoNo(const pugi::xml_node& no)
{
    return no && LerTextoNo(no) == u"Y";
}

double LerDataHoraNo(const pugi::xml_node& no)
{
    return no ? TextoParaDataHora(LerTextoNo(no)) : 0;
}
