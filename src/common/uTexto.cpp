/*
 * Replaces substrings, and finds or strips characters that XML 1.0 cannot hold. Both the check and
 * the cleaning walk the text through Permitido, one character at a time, so a valid surrogate pair
 * is stepped over as a whole. SanearTexto on a QString checks first and builds a new string only
 * when something must go.
 */
#include "common/uTexto.h"

QString SubstituirTexto(const QString& texto, const QString& procurar, const QString& substituto)
{
    if (procurar.isEmpty())
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    // Each search starts just past the previous match, so matches never overlap and inserted text
    // is never searched: replacing "aa" with "a" in "aaaa" gives "aa".
    for (qsizetype pos; (pos = texto.indexOf(procurar, inicio)) >= 0; inicio = pos + procurar.size()) {
        resultado += QStringView(texto).mid(inicio, pos - inicio);
        resultado += substituto;
    }
    // The tail after the last match, or the whole text when nothing matched.
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}

namespace {

inline bool ControleProibido(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

// Code units of the allowed character at texto[i]: 1, 2 for a surrogate
// pair, 0 for a forbidden one.
inline qsizetype Permitido(QStringView texto, qsizetype i)
{
    const char16_t u = texto[i].unicode();
    // Fast path: characters from U+0020 up to just below the surrogate range need no further test.
    if (u >= 0x20 && u < 0xD800)
        return 1;
    if (ControleProibido(u))
        return 0;
    if (QChar::isHighSurrogate(u))
        return i + 1 < texto.size() && QChar::isLowSurrogate(texto[i + 1].unicode()) ? 2 : 0;
    // Tab, line feed, carriage return and characters above the surrogates (other than U+FFFE and
    // U+FFFF) are kept here; a low surrogate with no high one before it is forbidden.
    return QChar::isLowSurrogate(u) ? 0 : 1;
}

} // namespace

bool TemCaractereProibido(QStringView texto)
{
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n = Permitido(texto, i);
        if (n == 0)
            return true;
        i += n;
    }
    return false;
}

QString SanearTexto(QStringView texto)
{
    QString saida;
    saida.reserve(texto.size());
    bool separou = false;  // a run of forbidden characters since the last one kept
    for (qsizetype i = 0; i < texto.size();) {
        const qsizetype n = Permitido(texto, i);
        if (n == 0) {
            separou = true;
            // A forbidden unit is skipped alone, so after a lone high surrogate the very next unit
            // is read.
            ++i;
            continue;
        }
        const QChar c = texto[i];
        // A blank stands for the run only between two non-blank characters: with U+0001 between
        // "a" and "b" the result is "a b", while after "a " or at the start no blank is added.
        if (separou && !saida.isEmpty() && !saida.back().isSpace() && !c.isSpace())
            saida += u' ';
        separou = false;
        saida += texto.mid(i, n);
        i += n;
    }
    return saida;
}

QString SanearTexto(const QString& texto)
{
    return TemCaractereProibido(texto) ? SanearTexto(QStringView(texto)) : texto;
}
