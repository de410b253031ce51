/*
 * Converts integers, decimals and date-time values to and from text, reading separators and
 * formats from ConfiguracaoRegional on every call, so a change of settings applies at once.
 * Decimals are read by rebuilding the text in the neutral form std::from_chars accepts, and
 * written from a 15-digit scientific rendering reshaped by its exponent. Dates are read in three
 * tries: a lenient walk of the text by TLeitor guided by the pieces PecasDoFormato cuts from the
 * regional formats, first date with optional time, then time alone, and finally strict QDate/QTime
 * parsing. Each failure throws EConversao quoting the original text.
 */
#include "common/Conversoes.h"

#include "common/ConfiguracaoRegional.h"

#include <QDateTime>
#include <QList>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

[[noreturn]] void FalhaInteiro(const QString& texto)
{
    throw EConversao(QStringLiteral("'%1' é um valor inteiro inválido").arg(texto));
}

[[noreturn]] void FalhaDecimal(const QString& texto)
{
    throw EConversao(QStringLiteral("'%1' é um valor decimal inválido").arg(texto));
}

[[noreturn]] void FalhaDataHora(const QString& texto)
{
    throw EConversao(QStringLiteral("'%1' é uma data/hora inválida").arg(texto));
}

// Only ASCII digits count; other Unicode digits make the text invalid.
bool EhDigito(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

qint32 TextoParaInteiro(const QString& texto)
{
    qsizetype i = 0;
    // Only the plain space is skipped, and only in front; a trailing blank fails at the digit
    // check.
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == u'-' || texto.at(i) == u'+')) {
        negativo = texto.at(i) == u'-';
        ++i;
    }
    // Empty text, blanks alone or a lone sign fail here.
    if (i == texto.size())
        FalhaInteiro(texto);
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c < u'0' || c > u'9')
            FalhaInteiro(texto);
        valor = valor * 10 + (c.unicode() - u'0');
        // Checking against 2^31 on every digit keeps the 64-bit sum from overflowing on long
        // texts; 2^31 itself passes so that "-2147483648" is accepted, and the positive case is
        // refused below.
        if (valor > qint64(1) << 31)
            FalhaInteiro(texto);
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<qint32>::max())
        FalhaInteiro(texto);
    return static_cast<qint32>(valor);
}

QString InteiroParaTexto(qint64 valor)
{
    return QString::number(valor);
}

QString BooleanoParaTexto(bool valor)
{
    return valor ? QStringLiteral("-1") : QStringLiteral("0");
}

// ---------------------------------------------------------------------------
// Decimals

double TextoParaDecimal(const QString& texto)
{
    const QChar separador = ConfiguracaoRegional().SeparadorDecimal;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n && texto.at(i) == u' ')
        ++i;

    // The sign is kept aside rather than copied, because std::from_chars does not accept a leading
    // "+", and it is applied to the result at the end.
    bool negativo = false;
    if (i < n && (texto.at(i) == u'-' || texto.at(i) == u'+')) {
        negativo = texto.at(i) == u'-';
        ++i;
    }

    // The number is rebuilt in the neutral form std::from_chars reads.
    std::string neutro;
    neutro.reserve(size_t(n) + 1);
    qsizetype digitosInteiros = 0;
    qsizetype digitosFracao = 0;
    qsizetype primeiroSignificativo = -1;  // index among all mantissa digits
    for (; i < n && EhDigito(texto.at(i)); ++i, ++digitosInteiros) {
        if (primeiroSignificativo < 0 && texto.at(i) != u'0')
            primeiroSignificativo = digitosInteiros;
        neutro += char(texto.at(i).unicode());
    }
    // Only the regional separator opens a fraction; a "." under a "," setting, or any grouping
    // character, stops the digits and fails at the end-of-text check.
    if (i < n && texto.at(i) == separador) {
        ++i;
        neutro += '.';
        for (; i < n && EhDigito(texto.at(i)); ++i, ++digitosFracao) {
            if (primeiroSignificativo < 0 && texto.at(i) != u'0')
                primeiroSignificativo = digitosInteiros + digitosFracao;
            neutro += char(texto.at(i).unicode());
        }
    }
    // Digits are required on at least one side of the separator: "," or "E5" alone fail.
    if (digitosInteiros + digitosFracao == 0)
        FalhaDecimal(texto);

    qint64 expoente = 0;
    if (i < n && (texto.at(i) == u'E' || texto.at(i) == u'e')) {
        ++i;
        neutro += 'e';
        bool expNegativo = false;
        if (i < n && (texto.at(i) == u'-' || texto.at(i) == u'+')) {
            expNegativo = texto.at(i) == u'-';
            if (expNegativo)
                neutro += '-';
            ++i;
        }
        const qsizetype inicioExp = i;
        for (; i < n && EhDigito(texto.at(i)); ++i) {
            neutro += char(texto.at(i).unicode());
            // The exponent stops growing at 100000000 so a long run of digits cannot overflow; it
            // only serves to judge the magnitude below, while from_chars reads all the digits.
            if (expoente < 100000000)
                expoente = expoente * 10 + (texto.at(i).unicode() - u'0');
        }
        if (i == inicioExp)
            FalhaDecimal(texto);
        if (expNegativo)
            expoente = -expoente;
    }

    while (i < n && texto.at(i) == u' ')
        ++i;
    if (i != n)
        FalhaDecimal(texto);

    double valor = 0;
    const char* const fim = neutro.data() + neutro.size();
    const auto resultado = std::from_chars(neutro.data(), fim, valor, std::chars_format::general);
    // The rebuilt text must be consumed to its end.
    if (resultado.ptr != fim)
        FalhaDecimal(texto);
    if (resultado.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large fails.
        const qint64 ordem = digitosInteiros - 1 - primeiroSignificativo + expoente;
        if (primeiroSignificativo >= 0 && ordem >= 0)
            FalhaDecimal(texto);
        valor = 0;
    } else if (resultado.ec != std::errc()) {
        FalhaDecimal(texto);
    }
    return negativo ? -valor : valor;
}

QString DecimalParaTexto(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // -0.0 compares equal to zero, so it too gives "0" without a sign.
    if (valor == 0)
        return QStringLiteral("0");

    // 15 significant digits, correctly rounded: "d.dddddddddddddde[+-]x".
    char buffer[64];
    // Precision 14 in scientific form means one digit before the point and 14 after, 15
    // significant digits in all.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(valor),
                                 std::chars_format::scientific, 14);
    const std::string_view cientifico(buffer, size_t(r.ptr - buffer));
    const size_t posE = cientifico.find('e');
    std::string digitos;
    digitos += cientifico[0];
    // The digits are joined without the point at index 1 and trailing zeros are dropped: 1234.5
    // gives "1.23450000000000e+03", digits "12345", exponent 3.
    digitos += cientifico.substr(2, posE - 2);
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();
    int expoente = 0;
    // The "+" before the exponent is skipped because std::from_chars does not read it.
    std::from_chars(cientifico.data() + posE + (cientifico[posE + 1] == '+' ? 2 : 1),
                    cientifico.data() + cientifico.size(), expoente);

    const QChar separador = ConfiguracaoRegional().SeparadorDecimal;
    QString texto;
    if (valor < 0)
        texto += u'-';
    const int quantos = int(digitos.size());
    // 1e15 has exponent 15 and prints "1E15"; 1.23456e-7 prints "1,23456E-7".
    if (expoente < -5 || expoente >= 15) {
        texto += QLatin1Char(digitos[0]);
        if (quantos > 1) {
            texto += separador;
            texto += QLatin1StringView(digitos.data() + 1, quantos - 1);
        }
        texto += u'E';
        texto += QString::number(expoente);
    } else if (expoente >= 0) {
        // With exponent 3 the first four digits are integral: "12345" gives "1234" and ",5"; the
        // digits "12" of 1200 are padded with zeros to "1200".
        const int inteiros = expoente + 1;
        texto += QLatin1StringView(digitos.data(), qMin(inteiros, quantos));
        for (int k = quantos; k < inteiros; ++k)
            texto += u'0';
        if (quantos > inteiros) {
            texto += separador;
            texto += QLatin1StringView(digitos.data() + inteiros, quantos - inteiros);
        }
    } else {
        // 0.000012 has digits "12" and exponent -5: "0," then four zeros from the loop, then "12",
        // giving "0,000012".
        texto += u'0';
        texto += separador;
        for (int k = -1; k > expoente; --k)
            texto += u'0';
        texto += QLatin1StringView(digitos.data(), quantos);
    }
    return texto;
}

// ---------------------------------------------------------------------------
// Date-time values

namespace {

const QDate DiaZero(1899, 12, 30);
constexpr qint64 MsPorDia = 24 * 60 * 60 * 1000;
constexpr qint64 SegundosPorDia = 24 * 60 * 60;

// Day count of a date and a time of day (milliseconds). Days before day 0
// carry the time of day as a negative fraction (29/12/1899 06:00 is -1.25).
double DiaComHora(const QDate& data, qint64 msDoDia)
{
    const double dias = double(DiaZero.daysTo(data));
    const double fracao = double(msDoDia) / MsPorDia;
    // On day 0 itself the fraction is added, so 30/12/1899 06:00 is 0,25.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

bool AnoAceito(const QDate& data)
{
    // Invalid dates are refused as well as years outside 1 to 9999.
    return data.isValid() && data.year() >= 1 && data.year() <= 9999;
}

// One piece of a Qt date/time format: a field (letter repeated `tamanho`
// times, "AP" counted as the letter 'a') or a literal text.
struct TPeca {
    char16_t Campo = 0;
    int Tamanho = 0;
    QString Literal;
};

QList<TPeca> PecasDoFormato(const QString& formato)
{
    static const QString letras = QStringLiteral("dMyhHmszt");
    QList<TPeca> pecas;
    auto literal = [&pecas](QChar c) {
        // Consecutive literal characters gather into one piece; a field in between starts a new
        // one.
        if (pecas.isEmpty() || pecas.last().Campo != 0)
            pecas.append(TPeca{});
        pecas.last().Literal += c;
    };
    const qsizetype n = formato.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = formato.at(i);
        if (c == u'\'') {
            // A doubled quote outside a quoted text is a literal quote.
            if (i + 1 < n && formato.at(i + 1) == u'\'') {
                literal(c);
                i += 2;
                continue;
            }
            ++i;
            while (i < n) {
                if (formato.at(i) == u'\'') {
                    if (i + 1 < n && formato.at(i + 1) == u'\'') {
                        literal(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(formato.at(i++));
            }
        } else if (c == u'a' || c == u'A') {
            // "ap" or "AP" makes one 'a' piece of size 2, a lone a or A one of size 1.
            const bool duplo = i + 1 < n && (formato.at(i + 1) == u'p' || formato.at(i + 1) == u'P');
            pecas.append(TPeca{u'a', duplo ? 2 : 1, {}});
            i += duplo ? 2 : 1;
        } else if (letras.contains(c)) {
            qsizetype j = i;
            // A run of one letter is one field: "yyyy" is {'y', 4}, while "dM" gives two fields of
            // size 1.
            while (j < n && formato.at(j) == c)
                ++j;
            pecas.append(TPeca{c.unicode(), int(j - i), {}});
            i = j;
        } else {
            literal(c);
            ++i;
        }
    }
    return pecas;
}

// A left-to-right reader of the text being converted.
class TLeitor {
public:
    explicit TLeitor(QStringView texto) : FTexto(texto) {}

    qsizetype Posicao() const { return FPos; }
    void Voltar(qsizetype pos) { FPos = pos; }
    bool NoFim() const { return FPos == FTexto.size(); }
    // No bounds check: callers test NoFim first.
    QChar Atual() const { return FTexto.at(FPos); }

    // Skips blanks; tells whether there were any.
    bool PularBrancos()
    {
        const qsizetype inicio = FPos;
        // Any Unicode blank counts here, unlike the plain spaces skipped by the number parsers
        // above.
        while (FPos < FTexto.size() && FTexto.at(FPos).isSpace())
            ++FPos;
        return FPos > inicio;
    }

    // One to `maximo` digits; `quantos` gets how many were read.
    std::optional<int> Numero(int maximo, int* quantos = nullptr)
    {
        int valor = 0;
        int lidos = 0;
        // At most maximo digits are taken and the rest stay for the next step: "2024" with maximo
        // 2 reads 20 and leaves "24".
        while (lidos < maximo && FPos < FTexto.size() && EhDigito(FTexto.at(FPos))) {
            valor = valor * 10 + (FTexto.at(FPos).unicode() - u'0');
            ++FPos;
            ++lidos;
        }
        if (quantos)
            *quantos = lidos;
        if (lidos == 0)
            return std::nullopt;
        return valor;
    }

    // A literal of the format: its non-blank characters must appear as they
    // are; a run of blanks matches any run of blanks, and a literal made only
    // of blanks needs at least one.
    bool Literal(const QString& literal)
    {
        const QString nucleo = literal.trimmed();
        if (nucleo.isEmpty())
            return literal.isEmpty() || PularBrancos();
        for (qsizetype k = 0; k < literal.size(); ++k) {
            const QChar c = literal.at(k);
            if (c.isSpace()) {
                // A blank inside a literal matches zero or more blanks of the text, so " de "
                // matches "de" as well as " de ".
                PularBrancos();
            } else if (FPos < FTexto.size() && FTexto.at(FPos) == c) {
                ++FPos;
            } else {
                return false;
            }
        }
        return true;
    }

    // "AM"/"PM" or "A"/"P", any case. Returns 0 for AM, 12 for PM.
    std::optional<int> Designador()
    {
        const qsizetype inicio = FPos;
        if (FPos >= FTexto.size())
            return std::nullopt;
        const QChar c = FTexto.at(FPos).toUpper();
        if (c != u'A' && c != u'P')
            return std::nullopt;
        ++FPos;
        if (FPos < FTexto.size() && FTexto.at(FPos).toUpper() == u'M')
            ++FPos;
        // The designator must end the word: in "AMANHA" the "AM" is followed by a letter, so the
        // position is restored and nothing is read.
        if (FPos < FTexto.size() && FTexto.at(FPos).isLetterOrNumber()) {
            FPos = inicio;
            return std::nullopt;
        }
        return c == u'P' ? 12 : 0;
    }

private:
    QStringView FTexto;
    qsizetype FPos = 0;
};

// Full year for a two-digit year: the one within fifty years of this year.
int AnoDeDoisDigitos(int ano)
{
    const int atual = QDate::currentDate().year();
    // The result lies from fifty years before to forty-nine years after the current year: this
    // century's value is taken and moved by a hundred when it falls outside.
    int completo = atual - atual % 100 + ano;
    if (completo < atual - 50)
        completo += 100;
    else if (completo > atual + 49)
        completo -= 100;
    return completo;
}

// Numeric date in the order and with the separators of the short format:
// day and month with one or two digits, year with four or two.
std::optional<QDate> LerData(TLeitor& leitor, const QList<TPeca>& pecas)
{
    int campos = 0;
    for (const TPeca& p : pecas) {
        if (p.Campo == u'd' || p.Campo == u'M' || p.Campo == u'y') {
            // Names (ddd, MMM and longer) and any time field leave the reading to LerPeloFormato.
            if (p.Campo != u'y' && p.Tamanho > 2)
                return std::nullopt;  // day or month names
            ++campos;
        } else if (p.Campo != 0) {
            return std::nullopt;
        }
    }
    if (campos != 3)
        return std::nullopt;

    int dia = 0, mes = 0, ano = 0;
    int lidos = 0;
    for (const TPeca& p : pecas) {
        if (p.Campo == 0) {
            if (lidos == 0)
                continue;  // leading literal: optional
            if (lidos == 3) {
                // Trailing literal: optional.
                const qsizetype pos = leitor.Posicao();
                if (!leitor.Literal(p.Literal))
                    leitor.Voltar(pos);
                continue;
            }
            // A separator between two fields must match: "5-3-2024" fails against "dd/MM/yyyy".
            if (!leitor.Literal(p.Literal))
                return std::nullopt;
            continue;
        }
        int quantos = 0;
        // A year takes up to four digits, day or month up to two: "5/3/24" gives day 5, month 3
        // and a two-digit year widened by AnoDeDoisDigitos; a year of one or three digits fails.
        std::optional<int> n = leitor.Numero(p.Campo == u'y' ? 4 : 2, &quantos);
        if (!n)
            return std::nullopt;
        if (p.Campo == u'y') {
            if (quantos == 2)
                n = AnoDeDoisDigitos(*n);
            else if (quantos != 4)
                return std::nullopt;
        }
        (p.Campo == u'd' ? dia : p.Campo == u'M' ? mes : ano) = *n;
        ++lidos;
    }
    // QDate's own check rejects days the month lacks, such as 31/02, through AnoAceito.
    const QDate data(ano, mes, dia);
    if (!AnoAceito(data))
        return std::nullopt;
    return data;
}

// Time as h:mm or h:mm:ss (seconds optionally with a fraction), with the
// separators of the long format; AM/PM, before or after, only when the format
// has it. Returns milliseconds since midnight.
std::optional<qint64> LerHora(TLeitor& leitor, const QList<TPeca>& pecas)
{
    bool temDesignador = false;
    qsizetype iHora = -1, iMinuto = -1, iSegundo = -1;
    // Only the first hour, minute and second fields count, h and H alike; whether the hour is 12-
    // or 24-hour follows from the designator alone.
    for (qsizetype k = 0; k < pecas.size(); ++k) {
        const char16_t campo = pecas.at(k).Campo;
        if (campo == u'h' || campo == u'H') {
            if (iHora < 0)
                iHora = k;
        } else if (campo == u'm') {
            if (iMinuto < 0)
                iMinuto = k;
        } else if (campo == u's') {
            if (iSegundo < 0)
                iSegundo = k;
        } else if (campo == u'a') {
            temDesignador = true;
        }
    }
    // The separator is the text of all pieces strictly between the two fields; a missing field or
    // a reversed order gives none.
    auto literalEntre = [&pecas](qsizetype de, qsizetype ate) {
        QString literal;
        if (de >= 0 && ate > de)
            for (qsizetype k = de + 1; k < ate; ++k)
                literal += pecas.at(k).Literal;
        return literal;
    };
    QString sepHoraMinuto = literalEntre(iHora, iMinuto);
    QString sepMinutoSegundo = literalEntre(iMinuto, iSegundo);
    // A blank or missing separator defaults to ":", and the seconds separator to the hour-minute
    // one.
    if (sepHoraMinuto.trimmed().isEmpty())
        sepHoraMinuto = QStringLiteral(":");
    if (sepMinutoSegundo.trimmed().isEmpty())
        sepMinutoSegundo = sepHoraMinuto;

    std::optional<int> designador;
    if (temDesignador) {
        // A designator is first tried before the hour ("PM 3:15"), and after the time only when
        // none came before.
        designador = leitor.Designador();
        if (designador)
            leitor.PularBrancos();
    }
    const std::optional<int> hora = leitor.Numero(2);
    if (!hora || !leitor.Literal(sepHoraMinuto))
        return std::nullopt;
    const std::optional<int> minuto = leitor.Numero(2);
    if (!minuto)
        return std::nullopt;
    int segundo = 0;
    int ms = 0;
    const qsizetype antesSegundos = leitor.Posicao();
    // Seconds are optional: when their separator does not match, the reader returns to the end of
    // the minutes, undoing blanks the match may have consumed.
    if (leitor.Literal(sepMinutoSegundo)) {
        const std::optional<int> s = leitor.Numero(2);
        if (!s)
            return std::nullopt;
        segundo = *s;
        // Fraction of a second: "." or the decimal separator, up to 3 digits.
        const qsizetype antesFracao = leitor.Posicao();
        // A fraction follows "." or the regional decimal separator with up to three digits, scaled
        // to milliseconds: "5" is 500, "25" is 250, "125" is 125. A fourth digit stays unread and
        // fails the caller's end-of-text check; without a digit the separator is given back.
        if (!leitor.NoFim()
            && (leitor.Atual() == u'.' || leitor.Atual() == ConfiguracaoRegional().SeparadorDecimal)) {
            leitor.Voltar(antesFracao + 1);
            int casas = 0;
            const std::optional<int> f = leitor.Numero(3, &casas);
            if (f)
                ms = *f * (casas == 1 ? 100 : casas == 2 ? 10 : 1);
            else
                leitor.Voltar(antesFracao);
        }
    } else {
        leitor.Voltar(antesSegundos);
    }
    // With the format's designator still unseen, one after optional blanks is taken; otherwise the
    // position is restored.
    if (temDesignador && !designador) {
        const qsizetype pos = leitor.Posicao();
        leitor.PularBrancos();
        designador = leitor.Designador();
        if (!designador)
            leitor.Voltar(pos);
    }

    int h = *hora;
    if (designador) {
        if (h > 12)
            return std::nullopt;
        // 12 AM is hour 0, 12 PM hour 12, 3 PM hour 15; an hour above 12 with a designator fails.
        h = (h == 12 ? 0 : h) + *designador;
    }
    if (h > 23 || *minuto > 59 || segundo > 59)
        return std::nullopt;
    // 13:05:30,5 gives ((13*60+5)*60+30)*1000+500 = 47130500 milliseconds.
    return ((qint64(h) * 60 + *minuto) * 60 + segundo) * 1000 + ms;
}

// The text exactly as the regional formats write it (month names and other
// forms the numeric reading does not cover).
std::optional<double> LerPeloFormato(const QString& texto)
{
    const TConfiguracaoRegional& cfg = ConfiguracaoRegional();
    const QString limpo = texto.trimmed();
    // Strict Qt parsing of the whole text as a date in the short format.
    const QDate data = QDate::fromString(limpo, cfg.FormatoDataCurta);
    if (AnoAceito(data))
        return DiaComHora(data, 0);
    // Each blank is tried as the split between a date and a time; the first split where both parse
    // wins, which lets date formats containing blanks, such as month names, through.
    for (qsizetype k = 0; k < limpo.size(); ++k) {
        if (!limpo.at(k).isSpace())
            continue;
        const QDate d = QDate::fromString(limpo.left(k).trimmed(), cfg.FormatoDataCurta);
        if (!AnoAceito(d))
            continue;
        const QTime t = QTime::fromString(limpo.mid(k + 1).trimmed(), cfg.FormatoHoraLonga);
        if (t.isValid())
            return DiaComHora(d, t.msecsSinceStartOfDay());
    }
    const QTime t = QTime::fromString(limpo, cfg.FormatoHoraLonga);
    if (t.isValid())
        return DiaComHora(DiaZero, t.msecsSinceStartOfDay());
    return std::nullopt;
}

} // namespace

double TextoParaDataHora(const QString& texto)
{
    const TConfiguracaoRegional& cfg = ConfiguracaoRegional();
    // The formats are cut into pieces on each call, so a change of settings applies to the next
    // conversion.
    const QList<TPeca> pecasData = PecasDoFormato(cfg.FormatoDataCurta);
    const QList<TPeca> pecasHora = PecasDoFormato(cfg.FormatoHoraLonga);

    {
        // A date, optionally followed by blanks and a time.
        TLeitor leitor(texto);
        leitor.PularBrancos();
        if (const std::optional<QDate> data = LerData(leitor, pecasData)) {
            // A time after the date needs at least one blank between; when the time does not read
            // to the end, the text is tried again below as a time alone and then strictly.
            const bool separado = leitor.PularBrancos();
            if (leitor.NoFim())
                return DiaComHora(*data, 0);
            if (separado) {
                if (const std::optional<qint64> ms = LerHora(leitor, pecasHora)) {
                    leitor.PularBrancos();
                    if (leitor.NoFim())
                        return DiaComHora(*data, *ms);
                }
            }
        }
    }
    {
        // A time alone, on day 0.
        TLeitor leitor(texto);
        leitor.PularBrancos();
        if (const std::optional<qint64> ms = LerHora(leitor, pecasHora)) {
            leitor.PularBrancos();
            if (leitor.NoFim())
                return DiaComHora(DiaZero, *ms);
        }
    }
    if (const std::optional<double> valor = LerPeloFormato(texto))
        return *valor;
    // The message quotes the text as given.
    FalhaDataHora(texto);
}

QString DataHoraParaTexto(double valor)
{
    // Dates from 01/01/0001 to 31/12/9999.
    if (!std::isfinite(valor) || valor < -693594 || valor > 2958466)
        FalhaDataHora(DecimalParaTexto(valor));
    const double dias = std::trunc(valor);
    // The time is the absolute fraction rounded to the second, so negative values keep their time
    // of day: -1,25 gives day -1 and 0,25 of a day, 21600 s, that is 29/12/1899 06:00:00.
    qint64 segundos = qRound64(std::fabs(valor - dias) * SegundosPorDia);
    QDate data = DiaZero.addDays(qint64(dias));
    // A fraction close to 1, such as 0,9999999, rounds to 86400 s; the date moves on and prints
    // with no time.
    if (segundos >= SegundosPorDia) {
        // Rounded up to the next midnight.
        data = data.addDays(1);
        segundos = 0;
    }
    // The year check comes after the rounding because the move to the next day can cross
    // 31/12/9999.
    if (!AnoAceito(data))
        FalhaDataHora(DecimalParaTexto(valor));

    const TConfiguracaoRegional& cfg = ConfiguracaoRegional();
    QString texto = data.toString(cfg.FormatoDataCurta);
    // Midnight is left out, so a value without a time of day goes back through TextoParaDataHora
    // as a date alone.
    if (segundos != 0) {
        texto += u' ';
        texto += QTime::fromMSecsSinceStartOfDay(int(segundos * 1000)).toString(cfg.FormatoHoraLonga);
    }
    return texto;
}

// ---------------------------------------------------------------------------
// The platform's date-time. Built in UTC so that no local-time rule (a
// daylight-saving gap at midnight) can move the wall-clock value.

QDateTime DataHoraParaQDateTime(double valor)
{
    // The integral part counts days; the fraction is the time of day, also
    // for negative values (-1.25 is 29/12/1899 06:00).
    const double dias = std::trunc(valor);
    // Rounded to the millisecond from the absolute fraction; a fraction that rounds to a full day
    // reaches the next midnight through addMSecs.
    const qint64 ms = qRound64(std::fabs(valor - dias) * MsPorDia);
    return QDateTime(DiaZero.addDays(qint64(dias)), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

double QDateTimeParaDataHora(const QDateTime& dataHora)
{
    // date() and time() are taken in the QDateTime's own time spec without conversion to UTC, so a
    // local-time value gives its local wall-clock reading.
    return DiaComHora(dataHora.date(), dataHora.time().msecsSinceStartOfDay());
}
