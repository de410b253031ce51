#pragma once
// Numbers shown through numeric format patterns, with the regional decimal
// and grouping characters in force (common/ConfiguracaoRegional.h).
//
// A pattern has up to three sections separated by ";": positive, negative and
// zero values. With two sections the first serves positive values and zero.
// An empty negative or zero section falls back to the positive one. A value
// shown with the negative section is formatted by its absolute value and gets
// no sign of its own (the section may carry "-" or parentheses as text); a
// negative value shown with the positive section gets a leading "-". The zero
// section is used when the value, rounded to the decimals of the section it
// would otherwise use, is zero (without a zero section, the positive section
// shows that zero); a value rounded to zero never shows a minus sign.
//
// Inside a section:
//   0      digit always shown          #      digit shown when significant
//   .      the first one places the decimal separator; later ones are ignored
//   ,      anywhere: group the integer digits by three
//   E+ E- e+ e-   scientific notation; up to four "0" right after give the
//                 exponent's minimum digits; "+" also signs positive exponents;
//                 whatever follows is text
//   '...' "..."   literal text; any other character is literal too.
// Integer digits beyond the placeholders are all shown; "#" before the point
// shows nothing for a zero integer part, a "0" forces its digit and those
// after it. After the point, the placeholders
// give the maximum decimals; "#" decimals are dropped when trailing zeros,
// "0" decimals always shown, and the separator only appears with a digit
// after it. A section without placeholders prints its text alone.
//
// Rounding is half away from zero on the value's decimal text: the double is
// first written with 15 significant digits (the precision a double keeps for
// any decimal text), so 1.005 and 2.675 round up to 1,01 and 2,68 as written.
//
// An empty pattern (or an empty positive section) gives the general form of
// DecimalParaTexto (common/Conversoes.h): at most 15 significant digits,
// exponent form ("1,5E20", "1E-6") below 1E-5 or from 1E15 up. So do values
// of 1E18 or more under a section without exponent, NaN ("NAN") and the
// infinities ("INF", "-INF").

#include <QString>
#include <QtGlobal>

#include <vector>

// A pattern parsed once, to format many values (grid columns, reports).
class TFormatoNumerico {
public:
    TFormatoNumerico() = default;
    explicit TFormatoNumerico(const QString& formato);

    const QString& Formato() const { return FFormato; }

    QString Formatar(double valor) const;
    // Same rules, with the integer's exact digits (no general form for large
    // values; an empty pattern gives the plain digits).
    QString FormatarInteiro(qint64 valor) const;

private:
    struct TDigitos;
    enum class TTipo : unsigned char { Literal, DigitoInteiro, Ponto, DigitoDecimal, Expoente };
    struct TElemento {
        TTipo Tipo;
        int Indice;     // placeholder index, counted from the left, per part
        QString Texto;  // literal text
    };
    struct TSecao {
        std::vector<TElemento> Elementos;
        bool Vazia = true;
        int Inteiros = 0;          // placeholders before the point
        int InteirosFixos = 0;     // integer digits always shown
        int Decimais = 0;          // placeholders after the point
        int DecimaisFixos = 0;     // decimals always shown
        bool Milhar = false;
        bool Cientifica = false;
        bool SinalExpoente = false;
        QChar LetraExpoente;
        int DigitosExpoente = 0;
        qsizetype TamanhoLiterais = 0;
    };

    static TSecao Analisar(QStringView texto);
    static TDigitos DigitosDe(double valor);
    static TDigitos DigitosDe(quint64 valor);
    static void Arredondar(TDigitos& digitos, int manter);
    // False when the value takes the general form instead.
    bool Montar(TDigitos digitos, bool negativo, bool inteiro, QString& resultado) const;
    static QString Aplicar(const TSecao& secao, TDigitos digitos, bool sinal);

    QString FFormato;
    TSecao FSecoes[3];
    int FQuantidadeSecoes = 0;
};

QString FormatarNumero(const QString& formato, double valor);
QString FormatarNumero(const TFormatoNumerico& formato, double valor);
QString FormatarInteiro(const QString& formato, qint64 valor);
