/*
 * Formats numbers by pattern: the constructor splits the pattern into up to three sections and
 * parses each once into elements. Formatar and FormatarInteiro turn the value into decimal digits
 * with DigitosDe, let Montar choose the section and round with Arredondar, and Aplicar lays the
 * digits over the elements. Digits are held as text with a power-of-ten weight, so rounding acts
 * on decimal digits. The free functions look patterns up in a small per-thread cache.
 */
#include "common/FormatoNumerico.h"

#include "common/ConfiguracaoRegional.h"
#include "common/Conversoes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>

// The decimal digits of a value without its sign: Digito[0] weighs
// 10^Expoente, the next ones one power less each; no trailing zeros are kept.
// No digits at all is zero.
struct TFormatoNumerico::TDigitos {
    char Digito[24];
    int Quantidade = 0;
    int Expoente = 0;

    char Em(int indice) const
    {
        // Positions before the first stored digit or past the last read as '0', which fills
        // leading and trailing zero placeholders.
        return indice >= 0 && indice < Quantidade ? Digito[indice] : '0';
    }
    void TirarZerosFinais()
    {
        while (Quantidade > 0 && Digito[Quantidade - 1] == '0')
            --Quantidade;
        if (Quantidade == 0)
            Expoente = 0;
    }
};

namespace {

using Saida = QVarLengthArray<char16_t, 128>;

void Anexar(Saida& saida, const QString& texto)
{
    saida.append(reinterpret_cast<const char16_t*>(texto.utf16()), texto.size());
}

void AnexarNumero(Saida& saida, int valor, int minimoDigitos)
{
    char buffer[16];
    int tamanho = 0;
    do {
        // Digits come out lowest first and are copied back reversed after the padding: 7 with a
        // minimum of 2 gives "07".
        buffer[tamanho++] = char('0' + valor % 10);
        valor /= 10;
    } while (valor > 0);
    for (int i = tamanho; i < minimoDigitos; ++i)
        saida.append(u'0');
    while (tamanho > 0)
        saida.append(char16_t(buffer[--tamanho]));
}

QString ParaTexto(const Saida& saida)
{
    return QString(reinterpret_cast<const QChar*>(saida.constData()), saida.size());
}

} // namespace

TFormatoNumerico::TFormatoNumerico(const QString& formato)
    : FFormato(formato)
{
    // Sections split at ";" outside quoted text; anything past a third is ignored.
    qsizetype inicio = 0;
    QChar aspa;
    // Running one past the end closes the last section; a quoted ";" does not split, and a
    // trailing ";" leaves an empty section.
    for (qsizetype i = 0; i <= formato.size() && FQuantidadeSecoes < 3; ++i) {
        const bool fim = i == formato.size();
        const QChar c = fim ? QChar() : formato.at(i);
        if (!fim && !aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (!fim && (c == u'\'' || c == u'"')) {
            aspa = c;
        } else if (fim || c == u';') {
            FSecoes[FQuantidadeSecoes++] = Analisar(QStringView(formato).mid(inicio, i - inicio));
            inicio = i + 1;
        }
    }
}

TFormatoNumerico::TSecao TFormatoNumerico::Analisar(QStringView texto)
{
    TSecao secao;
    secao.Vazia = texto.isEmpty();
    QString literal;
    auto fecharLiteral = [&] {
        if (!literal.isEmpty()) {
            secao.TamanhoLiterais += literal.size();
            secao.Elementos.push_back({TTipo::Literal, 0, literal});
            literal.clear();
        }
    };
    bool depoisDoPonto = false;
    int primeiroZeroInteiro = -1;
    int ultimoZeroDecimal = -1;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            // An unclosed quote takes the rest of the section; leaving i on the closing quote lets
            // the loop step past it.
            while (j < n && texto.at(j) != c)
                literal += texto.at(j++);
            i = j;
        } else if (secao.Cientifica) {
            // Whatever follows the exponent is text.
            literal += c;
        } else if (c == u'0' || c == u'#') {
            fecharLiteral();
            if (!depoisDoPonto) {
                if (c == u'0' && primeiroZeroInteiro < 0)
                    primeiroZeroInteiro = secao.Inteiros;
                secao.Elementos.push_back({TTipo::DigitoInteiro, secao.Inteiros++, {}});
            } else {
                if (c == u'0')
                    ultimoZeroDecimal = secao.Decimais;
                secao.Elementos.push_back({TTipo::DigitoDecimal, secao.Decimais++, {}});
            }
        } else if (c == u'.') {
            if (!depoisDoPonto) {
                fecharLiteral();
                secao.Elementos.push_back({TTipo::Ponto, 0, {}});
                depoisDoPonto = true;
            }
        } else if (c == u',') {
            secao.Milhar = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < n
                   && (texto.at(i + 1) == u'+' || texto.at(i + 1) == u'-')) {
            fecharLiteral();
            secao.Cientifica = true;
            secao.LetraExpoente = c;
            secao.SinalExpoente = texto.at(i + 1) == u'+';
            ++i;
            // "0.00E+00" gives one integer placeholder, two decimals and at least two exponent
            // digits.
            while (secao.DigitosExpoente < 4 && i + 1 < n && texto.at(i + 1) == u'0') {
                ++secao.DigitosExpoente;
                ++i;
            }
            secao.Elementos.push_back({TTipo::Expoente, 0, {}});
        } else {
            literal += c;
        }
    }
    fecharLiteral();
    // Example: "#,##0.0#" has four integer placeholders with its first "0" at index 3, so one
    // integer digit is fixed, and its last decimal "0" at index 0 fixes one decimal.
    secao.InteirosFixos = primeiroZeroInteiro < 0 ? 0 : secao.Inteiros - primeiroZeroInteiro;
    secao.DecimaisFixos = ultimoZeroDecimal + 1;
    return secao;
}

TFormatoNumerico::TDigitos TFormatoNumerico::DigitosDe(double valor)
{
    // 15 significant digits: every decimal text of up to 15 digits comes back
    // unchanged, so rounding works on the value as it was written.
    TDigitos digitos;
    if (valor == 0)
        return digitos;
    char buffer[40];
    // Precision 14 in scientific form gives 15 significant digits: 1234.5 is written
    // 1.23450000000000e+03, read as digits 12345 and exponent 3 once trailing zeros go.
    const auto fim = std::to_chars(buffer, buffer + sizeof buffer, valor,
                                   std::chars_format::scientific, 14).ptr;
    const char* p = buffer;
    digitos.Digito[digitos.Quantidade++] = *p++;
    if (*p == '.')
        ++p;
    while (p < fim && *p != 'e')
        digitos.Digito[digitos.Quantidade++] = *p++;
    ++p;  // 'e'
    const bool expoenteNegativo = p < fim && *p == '-';
    if (p < fim && (*p == '-' || *p == '+'))
        ++p;
    int expoente = 0;
    while (p < fim)
        expoente = expoente * 10 + (*p++ - '0');
    digitos.Expoente = expoenteNegativo ? -expoente : expoente;
    digitos.TirarZerosFinais();
    return digitos;
}

TFormatoNumerico::TDigitos TFormatoNumerico::DigitosDe(quint64 valor)
{
    TDigitos digitos;
    char invertido[24];
    int tamanho = 0;
    while (valor > 0) {
        invertido[tamanho++] = char('0' + valor % 10);
        valor /= 10;
    }
    for (int i = 0; i < tamanho; ++i)
        digitos.Digito[i] = invertido[tamanho - 1 - i];
    digitos.Quantidade = tamanho;
    digitos.Expoente = tamanho - 1;
    digitos.TirarZerosFinais();
    return digitos;
}

// Keeps the first `manter` digits, rounding half away from zero.
void TFormatoNumerico::Arredondar(TDigitos& digitos, int manter)
{
    if (digitos.Quantidade <= manter)
        return;
    // A negative count puts the whole value below the kept positions, so it becomes zero; with a
    // count of 0 the first digit alone decides, and 0.6 with no decimals becomes 1.
    if (manter < 0) {
        digitos = TDigitos();
        return;
    }
    const bool sobe = digitos.Digito[manter] >= '5';
    digitos.Quantidade = manter;
    if (sobe) {
        // The carry passes over nines; when all are nines the value gains a power of ten, as 9.96
        // kept to one decimal becomes digit 1 with exponent 1, that is 10.
        int i = manter - 1;
        while (i >= 0 && digitos.Digito[i] == '9')
            --i;
        if (i < 0) {
            digitos.Digito[0] = '1';
            digitos.Quantidade = 1;
            ++digitos.Expoente;
        } else {
            ++digitos.Digito[i];
            digitos.Quantidade = i + 1;
        }
    }
    digitos.TirarZerosFinais();
}

bool TFormatoNumerico::Montar(TDigitos digitos, bool negativo, bool inteiro, QString& resultado) const
{
    const TSecao& positiva = FSecoes[0];
    if (FQuantidadeSecoes == 0 || positiva.Vazia)
        return false;

    // The negative section serves only when present and not empty.
    const int indice = negativo && FQuantidadeSecoes >= 2 && !FSecoes[1].Vazia ? 1 : 0;
    const TSecao& secao = FSecoes[indice];
    // Fixed-point sections leave values of 1E18 or more to the general form; integers keep their
    // exact digits.
    if (!inteiro && !secao.Cientifica && digitos.Quantidade > 0 && digitos.Expoente >= 18)
        return false;

    if (secao.Cientifica)
        Arredondar(digitos, std::max(1, secao.Inteiros + secao.Decimais));
    else
        Arredondar(digitos, digitos.Expoente + 1 + secao.Decimais);
    // A value rounded away uses the zero section or else the positive one, with no sign.
    if (digitos.Quantidade == 0) {
        const bool temZero = FQuantidadeSecoes >= 3 && !FSecoes[2].Vazia;
        resultado = Aplicar(temZero ? FSecoes[2] : positiva, TDigitos(), false);
    } else {
        // Only the positive section adds the minus; the negative one shows the absolute value.
        resultado = Aplicar(secao, digitos, negativo && indice == 0);
    }
    return true;
}

QString TFormatoNumerico::Aplicar(const TSecao& secao, TDigitos digitos, bool sinal)
{
    const TConfiguracaoRegional& regional = ConfiguracaoRegional();
    const char16_t separadorDecimal = regional.SeparadorDecimal.unicode();
    const char16_t separadorMilhar = regional.SeparadorMilhar.unicode();

    int expoenteMostrado = 0;
    // Example: 12345 under "0.00E+00" arrives as 123 with exponent 4, so the shown exponent is 4,
    // the mantissa exponent 0, and the text 1,23E+04 where the decimal separator is a comma.
    if (secao.Cientifica && digitos.Quantidade > 0) {
        // The mantissa keeps one digit per integer placeholder.
        expoenteMostrado = digitos.Expoente - (secao.Inteiros - 1);
        digitos.Expoente = secao.Inteiros - 1;
    }
    const bool temDigitos = digitos.Quantidade > 0;
    const int inteirosDoValor = temDigitos && digitos.Expoente >= 0 ? digitos.Expoente + 1 : 0;
    // Integers and decimals shown are those of the value or the fixed ones, whichever is more:
    // 1234.5 under "#,##0.00" shows 4 and 2.
    const int inteiros = std::max(inteirosDoValor, secao.InteirosFixos);
    const int decimaisDoValor = temDigitos ? std::max(0, digitos.Quantidade - (digitos.Expoente + 1)) : 0;
    const int decimais = std::max(decimaisDoValor, secao.DecimaisFixos);

    Saida saida;
    saida.reserve(secao.TamanhoLiterais + inteiros + inteiros / 3 + decimais + 8);
    if (sinal)
        saida.append(u'-');
    auto digitoInteiro = [&](int peso) {
        // After each digit whose weight is a nonzero multiple of three comes the grouping
        // separator, so 1234 gives 1, separator, 234.
        saida.append(char16_t(digitos.Em(digitos.Expoente - peso)));
        if (secao.Milhar && peso > 0 && peso % 3 == 0)
            saida.append(separadorMilhar);
    };
    for (const TElemento& elemento : secao.Elementos) {
        switch (elemento.Tipo) {
        case TTipo::Literal:
            Anexar(saida, elemento.Texto);
            break;
        case TTipo::DigitoInteiro: {
            const int peso = secao.Inteiros - 1 - elemento.Indice;
            if (elemento.Indice == 0) {
                // Digits beyond the placeholders go where the first one is.
                for (int p = inteiros - 1; p > peso; --p)
                    digitoInteiro(p);
            }
            // A "#" above the value's digits prints nothing: 5 under "##0" shows only 5.
            if (peso < inteiros)
                digitoInteiro(peso);
            break;
        }
        case TTipo::Ponto:
            // Without integer placeholders the integer digits go at the point; a zero integer part
            // prints none, so 0.5 under ".0" gives the separator and 5.
            if (secao.Inteiros == 0) {
                for (int p = inteiros - 1; p >= 0; --p)
                    digitoInteiro(p);
            }
            if (decimais > 0)
                saida.append(separadorDecimal);
            break;
        case TTipo::DigitoDecimal:
            if (elemento.Indice < decimais)
                saida.append(char16_t(digitos.Em(digitos.Expoente + 1 + elemento.Indice)));
            break;
        case TTipo::Expoente:
            saida.append(secao.LetraExpoente.unicode());
            if (expoenteMostrado < 0)
                saida.append(u'-');
            else if (secao.SinalExpoente)
                saida.append(u'+');
            AnexarNumero(saida, std::abs(expoenteMostrado), secao.DigitosExpoente);
            break;
        }
    }
    return ParaTexto(saida);
}

QString TFormatoNumerico::Formatar(double valor) const
{
    QString resultado;
    // NaN, the infinities and values Montar refuses take the general form.
    if (std::isfinite(valor) && Montar(DigitosDe(std::fabs(valor)), valor < 0, false, resultado))
        return resultado;
    return DecimalParaTexto(valor);
}

QString TFormatoNumerico::FormatarInteiro(qint64 valor) const
{
    const bool negativo = valor < 0;
    // Unsigned negation keeps the qint64 minimum exact, where signed negation would overflow.
    const quint64 absoluto = negativo ? quint64(0) - quint64(valor) : quint64(valor);
    QString resultado;
    if (Montar(DigitosDe(absoluto), negativo, true, resultado))
        return resultado;
    return QString::number(valor);
}

namespace {

// Grids format whole columns with a handful of patterns: keep the last few
// parsed.
const TFormatoNumerico& FormatoAnalisado(const QString& formato)
{
    constexpr int Tamanho = 8;
    // Each thread keeps its own eight slots, replaced in turn.
    thread_local TFormatoNumerico recentes[Tamanho];
    thread_local int proximo = 0;
    for (const TFormatoNumerico& f : recentes) {
        // Unused slots hold default objects with an empty pattern; matching one formats an empty
        // pattern the same way a parsed one would, through the general form.
        if (f.Formato() == formato)
            return f;
    }
    TFormatoNumerico& novo = recentes[proximo];
    proximo = (proximo + 1) % Tamanho;
    novo = TFormatoNumerico(formato);
    return novo;
}

} // namespace

QString FormatarNumero(const QString& formato, double valor)
{
    return FormatoAnalisado(formato).Formatar(valor);
}

QString FormatarNumero(const TFormatoNumerico& formato, double valor)
{
    return formato.Formatar(valor);
}

QString FormatarInteiro(const QString& formato, qint64 valor)
{
    return FormatoAnalisado(formato).FormatarInteiro(valor);
}
