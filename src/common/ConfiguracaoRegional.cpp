/*
 * Keeps one process-wide set of regional settings, built from the system locale on first use and
 * replaceable wholesale afterwards. ConfiguracaoDoLocale takes the locale's separators and formats
 * and adjusts them: each separator must be one character and the two must differ, years widen to
 * four digits and time-zone fields go. Formats are rewritten only outside quoted literals, because
 * ForaDeAspas hands each unquoted stretch to a rewriting lambda. Formats left empty fall back to
 * the Brazilian ones.
 */
#include "common/ConfiguracaoRegional.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

TConfiguracaoRegional& Atual()
{
    // The static is built on the first call to Atual from either public function, so
    // DefinirConfiguracaoRegional still reads the system locale once before overwriting it.
    static TConfiguracaoRegional configuracao = ConfiguracaoDoLocale(QLocale::system());
    return configuracao;
}

// Applies fn to each unquoted stretch of a Qt date/time format, leaving the
// quoted literals as they are.
template <typename Fn>
QString ForaDeAspas(const QString& formato, Fn fn)
{
    QString resultado;
    QString trecho;
    bool emAspas = false;
    for (QChar c : formato) {
        if (c == u'\'') {
            if (!emAspas) {
                // Each unquoted stretch is rewritten once, when a quote opens or at the end;
                // quoted text and the quotes themselves pass through untouched.
                resultado += fn(trecho);
                trecho.clear();
            }
            emAspas = !emAspas;
            resultado += c;
        } else if (emAspas) {
            resultado += c;
        } else {
            trecho += c;
        }
    }
    return resultado + fn(trecho);
}

QString AnoComQuatroDigitos(const QString& formato)
{
    static const QRegularExpression anos(QStringLiteral("y+"));
    return ForaDeAspas(formato, [](QString trecho) {
        // Any run of y becomes yyyy: "d/M/yy" gives "d/M/yyyy", and "yyyy" stays "yyyy".
        return trecho.replace(anos, QStringLiteral("yyyy"));
    });
}

QString SemFusoHorario(const QString& formato)
{
    static const QRegularExpression fuso(QStringLiteral("\\s*t+"));
    const QString semFuso = ForaDeAspas(formato, [](QString trecho) {
        // Each run of t goes with the blanks before it: "h:mm:ss AP t" gives "h:mm:ss AP".
        return trecho.remove(fuso);
    });
    return semFuso.trimmed();
}

} // namespace

TConfiguracaoRegional ConfiguracaoBrasileira()
{
    return {u',', u'.', QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm:ss")};
}

TConfiguracaoRegional ConfiguracaoDoLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return ConfiguracaoBrasileira();

    TConfiguracaoRegional c;
    const QString decimal = locale.decimalPoint();
    const QString milhar = locale.groupSeparator();
    c.SeparadorDecimal = decimal.size() == 1 ? decimal.at(0) : QChar(u',');
    c.SeparadorMilhar = milhar.size() == 1 ? milhar.at(0) : QChar(u'.');
    // A fallback can make both equal, e.g. a multi-character decimal point (becoming ",") with a
    // "," grouping; the grouping then flips to ".".
    if (c.SeparadorMilhar == c.SeparadorDecimal)
        c.SeparadorMilhar = c.SeparadorDecimal == u',' ? QChar(u'.') : QChar(u',');
    c.FormatoDataCurta = AnoComQuatroDigitos(locale.dateFormat(QLocale::ShortFormat));
    c.FormatoHoraLonga = SemFusoHorario(locale.timeFormat(QLocale::LongFormat));
    if (c.FormatoDataCurta.isEmpty())
        c.FormatoDataCurta = ConfiguracaoBrasileira().FormatoDataCurta;
    if (c.FormatoHoraLonga.isEmpty())
        c.FormatoHoraLonga = ConfiguracaoBrasileira().FormatoHoraLonga;
    return c;
}

const TConfiguracaoRegional& ConfiguracaoRegional()
{
    return Atual();
}

void DefinirConfiguracaoRegional(const TConfiguracaoRegional& configuracao)
{
    Atual() = configuracao;
}
