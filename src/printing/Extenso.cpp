/*
 * Writes an amount out in Brazilian Portuguese words. The amount is rounded to centavos and
 * printed as a fixed 15-character digit string. Grupo names each three-digit group from the
 * tables, the group gets its scale word, and the groups are joined. Separador and the thousands
 * rule choose between " e " and ", " depending on whether a part already contains " e ".
 */
#include "printing/Extenso.h"

#include <cmath>

namespace {

// Indexed by digit minus '1', so entry 0 is digit 1. Dezenas entry 0, "dez", serves tens digit 1
// with units 0.
const char16_t* const Unidades[9] = {u"um", u"dois", u"três", u"quatro", u"cinco",
                                      u"seis", u"sete", u"oito", u"nove"};
const char16_t* const DezADezenove[9] = {u"onze", u"doze", u"treze", u"quatorze", u"quinze",
                                         u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const char16_t* const Dezenas[9] = {u"dez", u"vinte", u"trinta", u"quarenta", u"cinquenta",
                                    u"sessenta", u"setenta", u"oitenta", u"noventa"};
const char16_t* const Centenas[9] = {u"cento", u"duzentos", u"trezentos", u"quatrocentos", u"quinhentos",
                                     u"seiscentos", u"setecentos", u"oitocentos", u"novecentos"};

const QString E = QStringLiteral(" e ");
const QString Virgula = QStringLiteral(", ");

QString Palavra(const char16_t* const (&tabela)[9], QChar digito)
{
    // Only digits '1' to '9' are valid here; every caller tests for '0' before looking a word up.
    return QString::fromUtf16(tabela[digito.unicode() - u'1']);
}

// Words of a group of three digits ('0' to '9' each); empty for "000".
QString Grupo(QStringView tres)
{
    const QChar c = tres[0], d = tres[1], u = tres[2];
    QString dezena, unidade;
    // Tens 1 with units 1 to 9 is a single word: "115" gives "cento e quinze".
    if (d == u'1' && u != u'0') {
        unidade = Palavra(DezADezenove, u);
    } else {
        if (d != u'0')
            dezena = Palavra(Dezenas, d);
        if (u != u'0')
            unidade = Palavra(Unidades, u);
    }
    QString centena;
    // Exactly one hundred is "cem": "100" gives "cem", while "101" gives "cento e um".
    if (c == u'1' && dezena.isEmpty() && unidade.isEmpty())
        centena = QStringLiteral("cem");
    else if (c != u'0')
        centena = Palavra(Centenas, c);

    QString texto = centena;
    if (!centena.isEmpty() && (!dezena.isEmpty() || !unidade.isEmpty()))
        texto += E;
    texto += dezena;
    if (!dezena.isEmpty() && !unidade.isEmpty())
        texto += E;
    return texto + unidade;
}

// Joins two parts of the amount: nothing when either is empty, ", " when a
// part already uses " e ", " e " otherwise.
QString Separador(const QString& antes, const QString& depois)
{
    if (antes.isEmpty() || depois.isEmpty())
        return QString();
    return antes.contains(E) || depois.contains(E) ? Virgula : E;
}

} // namespace

QString ValorPorExtenso(long double valor)
{
    if (valor == 0)
        return QString();
    constexpr long long Limite = 100000000000000LL;  // 10^12 reais, in centavos
    if (!std::isfinite(valor) || valor < 0 || valor >= 1e12L)
        return QString();
    // Rounding can reach the limit from below: 999999999999.999 passes the check above but rounds
    // to 10^14 centavos, which the next check rejects.
    const long long emCentavos = std::llround(valor * 100);
    if (emCentavos >= Limite)
        return QString();
    const long long reais = emCentavos / 100;

    // "000000000000.00": billions 0-2, millions 3-5, thousands 6-8, units
    // 9-11, centavos 13-14; the point is fixed, whatever the regional one.
    const QString digitos = QStringLiteral("%1.%2")
                                .arg(reais, 12, 10, QChar(u'0'))
                                .arg(emCentavos % 100, 2, 10, QChar(u'0'));
    const QStringView d(digitos);

    // A leading "0" turns the centavos into a group: "56" reads as "056", "cinquenta e seis".
    const QString centavos = Grupo(QStringLiteral("0") + digitos.mid(13, 2));
    const QString unidades = Grupo(d.mid(9, 3));
    QString milhares = Grupo(d.mid(6, 3));
    if (!milhares.isEmpty())
        milhares += QStringLiteral(" mil");
    QString milhoes = Grupo(d.mid(3, 3));
    if (!milhoes.isEmpty())
        milhoes += d.mid(3, 3) == u"001" ? QStringLiteral(" milhão") : QStringLiteral(" milhões");
    QString bilhoes = Grupo(d.mid(0, 3));
    if (!bilhoes.isEmpty())
        bilhoes += d.mid(0, 3) == u"001" ? QStringLiteral(" bilhão") : QStringLiteral(" bilhões");

    // Between thousands and units only the units text decides.
    const QString sepMilhares = milhares.isEmpty() || unidades.isEmpty() ? QString()
                                : unidades.contains(E)                   ? Virgula
                                                                         : E;
    // 1100 joins "um mil" and "cem" with " e ". 1234 uses ", " because "duzentos e trinta e
    // quatro" contains " e ". Separador also looks at the higher part, so 2 310 000 reads "dois
    // milhões, trezentos e dez mil".
    const QString sepMilhoes = Separador(milhoes, milhares + unidades);
    const QString sepBilhoes = Separador(bilhoes, milhoes + milhares + unidades);

    QString inteiro;
    // A round number of billions or millions ends in " de Reais" ("dois milhões de Reais").
    // Otherwise the amount ends in " Real" for exactly 1 and " Reais" for anything else. With
    // reais 0, inteiro stays empty and only the centavos print.
    if (!bilhoes.isEmpty() && milhoes.isEmpty() && milhares.isEmpty() && unidades.isEmpty())
        inteiro = bilhoes + QStringLiteral(" de Reais");
    else if (!milhoes.isEmpty() && milhares.isEmpty() && unidades.isEmpty())
        inteiro = bilhoes + sepBilhoes + milhoes + QStringLiteral(" de Reais");
    else if (!unidades.isEmpty() || !milhares.isEmpty())
        inteiro = bilhoes + sepBilhoes + milhoes + sepMilhoes + milhares + sepMilhares + unidades
                  + (reais == 1 ? QStringLiteral(" Real") : QStringLiteral(" Reais"));

    if (centavos.isEmpty())
        return inteiro;
    const QString moedaCentavos = d.mid(13, 2) == u"01" ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos");
    if (inteiro.isEmpty())
        return centavos + moedaCentavos;
    return inteiro + E + centavos + moedaCentavos;
}
