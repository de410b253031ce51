/*
 * Tests conversion between text and values under the active regional setting: integers, decimals
 * written with fifteen significant digits, and date-times held as a double that counts days from
 * 30/12/1899 with the time of day as a fraction. Most checks are data-driven: each _data function
 * adds rows, and the matching test reads their columns with QFETCH. Invalid rows expect the exact
 * EConversao message, which quotes the input. The round-trip tests use seeded QRandomGenerator
 * sequences, so every run repeats the same values. TComConfiguracao pins another setting for one
 * test, and cleanup restores the Brazilian one after every test function.
 */
#include "common/ConfiguracaoRegional.h"
#include "common/Conversoes.h"
#include "common/Excecoes.h"
#include "support/TesteComum.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <limits>

namespace {

// Day zero of the day-count scale: 0.0 is midnight at the start of this date.
const QDate DiaZero(1899, 12, 30);

// Day count of a date and a time of day, the reference for the cases.
double DH(int ano, int mes, int dia, int h = 0, int m = 0, int s = 0, int ms = 0)
{
    // daysTo is signed, so DH(1899, 12, 31) gives 1 and DH(1899, 12, 29) gives -1.
    const double dias = double(DiaZero.daysTo(QDate(ano, mes, dia)));
    // Milliseconds since midnight over the milliseconds in a day; 14:30 gives 52200000 / 86400000
    // ≈ 0.6042. The largest value, 86399999, still fits in an int.
    const double fracao = double(((h * 60 + m) * 60 + s) * 1000 + ms) / 86400000.0;
    // Before day zero the time moves the value further from zero, so the integer part stays the
    // date: 29/12/1899 06:00 is -1 - 0.25 = -1.25.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

// A time alone is that time of day on day zero, a pure fraction: Hora(14, 30) ≈ 0.6042.
double Hora(int h, int m, int s = 0) { return DH(1899, 12, 30, h, m, s); }

// Same instant within half a millisecond.
bool MesmoInstante(double a, double b) { return std::fabs(a - b) * 86400000.0 < 0.5; }

// Decimal point '.', grouping ',', month-first date and 12-hour time with an AM/PM designator.
TConfiguracaoRegional Americana()
{
    return {u'.', u',', QStringLiteral("MM/dd/yyyy"), QStringLiteral("h:mm:ss AP")};
}

// Pins a regional setting for one test and restores the Brazilian one.
class TComConfiguracao {
public:
    // Pins the setting for as long as the object lives.
    explicit TComConfiguracao(const TConfiguracaoRegional& c) { DefinirConfiguracaoRegional(c); }
    // Always restores the Brazilian setting, not whatever was in force before construction.
    ~TComConfiguracao() { DefinirConfiguracaoRegional(ConfiguracaoBrasileira()); }
};

// Returns the EConversao message, or an empty string when fn throws nothing. Comparing the result
// to the expected message therefore fails both when no error is raised and when the wording
// differs. Other exception types propagate.
QString ErroDe(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EConversao& e) {
        return e.Mensagem();
    }
    return QString();
}

} // namespace

class TstConversoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs cleanup after every test function, so a setting changed by one test never
    // carries into the next.
    void cleanup() { DefinirConfiguracaoRegional(ConfiguracaoBrasileira()); }

    // --- integers ---------------------------------------------------------

    void textoParaInteiro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<int>("esperado");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("positivo") << "150" << true << 150;
        // Leading blanks are accepted, but trailing ones are not (see "branco depois").
        QTest::newRow("brancos antes") << "   42" << true << 42;
        QTest::newRow("negativo") << "-7" << true << -7;
        QTest::newRow("sinal mais") << "+7" << true << 7;
        QTest::newRow("zeros à esquerda") << "000123" << true << 123;
        // The int limits are accepted, and one step past either limit is an overflow error.
        QTest::newRow("máximo") << "2147483647" << true << std::numeric_limits<int>::max();
        QTest::newRow("mínimo") << "-2147483648" << true << std::numeric_limits<int>::min();
        QTest::newRow("vazio") << "" << false << 0;
        QTest::newRow("só brancos") << "   " << false << 0;
        QTest::newRow("só sinal") << "-" << false << 0;
        QTest::newRow("branco depois") << "42 " << false << 0;
        // Under the Brazilian setting '.' is grouping and ',' is decimal, and an integer accepts
        // neither.
        QTest::newRow("milhar") << "1.000" << false << 0;
        QTest::newRow("decimal") << "1,5" << false << 0;
        QTest::newRow("estouro positivo") << "2147483648" << false << 0;
        QTest::newRow("estouro negativo") << "-2147483649" << false << 0;
        QTest::newRow("estouro grande") << "99999999999999999999" << false << 0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0;
        QTest::newRow("sinal duplo") << "--1" << false << 0;
    }
    void textoParaInteiro()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(int, esperado);
        if (valido) {
            QCOMPARE(TextoParaInteiro(texto), esperado);
            // Writing the value and reading it back must give the same int.
            QCOMPARE(TextoParaInteiro(InteiroParaTexto(esperado)), esperado);
        } else {
            // The message quotes the input exactly, including an empty input or blanks.
            QCOMPARE(ErroDe([&] { TextoParaInteiro(texto); }),
                     QStringLiteral("'%1' é um valor inteiro inválido").arg(texto));
        }
    }

    // --- decimals ---------------------------------------------------------

    void textoParaDecimal_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("esperado");
        // Under the Brazilian setting ',' is the decimal separator.
        QTest::newRow("decimal") << "1234,5" << true << 1234.5;
        QTest::newRow("inteiro") << "150" << true << 150.0;
        QTest::newRow("brancos em volta") << "  -0,25  " << true << -0.25;
        QTest::newRow("sinal mais") << "+3,75" << true << 3.75;
        QTest::newRow("sem parte inteira") << ",5" << true << 0.5;
        // A separator at either end is accepted, but a lone separator ("só separador") is not.
        QTest::newRow("separador no fim") << "5," << true << 5.0;
        QTest::newRow("expoente negativo") << "1E-6" << true << 1e-6;
        QTest::newRow("expoente com mantissa") << "1,5E20" << true << 1.5e20;
        QTest::newRow("expoente minúsculo com mais") << "1,5e+20" << true << 1.5e20;
        QTest::newRow("negativo com expoente") << "-2,5E-3" << true << -2.5e-3;
        // Digits beyond what a double holds are rounded to the nearest double.
        QTest::newRow("muitos dígitos") << "0,1000000000000000055511151231257827" << true << 0.1;
        // 17976931348623157 followed by 292 zeros is 1.7976931348623157E308, the largest finite
        // double.
        QTest::newRow("grande") << QStringLiteral("17976931348623157") + QString(292, u'0')
                                << true << std::numeric_limits<double>::max();
        QTest::newRow("menor subnormal") << "4,9406564584124654E-324" << true
                                         << std::numeric_limits<double>::denorm_min();
        // Underflow reads as zero, while overflow ("estouro") is an error.
        QTest::newRow("abaixo do menor lê zero") << "1E-400" << true << 0.0;
        QTest::newRow("vazio") << "" << false << 0.0;
        QTest::newRow("só brancos") << "   " << false << 0.0;
        QTest::newRow("ponto de milhar") << "1.234,5" << false << 0.0;
        QTest::newRow("ponto decimal") << "1.5" << false << 0.0;
        QTest::newRow("dois separadores") << "1,2,3" << false << 0.0;
        QTest::newRow("só separador") << "," << false << 0.0;
        QTest::newRow("só expoente") << "E5" << false << 0.0;
        QTest::newRow("expoente sem dígitos") << "1E" << false << 0.0;
        QTest::newRow("expoente só sinal") << "1E+" << false << 0.0;
        QTest::newRow("expoente decimal") << "1E2,5" << false << 0.0;
        QTest::newRow("letras") << "abc" << false << 0.0;
        QTest::newRow("lixo no fim") << "1,5 x" << false << 0.0;
        QTest::newRow("branco no meio") << "1 5" << false << 0.0;
        QTest::newRow("sinal duplo") << "--1" << false << 0.0;
        // Neither special name is accepted, so text never yields an infinite or NaN value.
        QTest::newRow("infinito") << "INF" << false << 0.0;
        QTest::newRow("nan") << "NAN" << false << 0.0;
        QTest::newRow("estouro") << "1E400" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x1p3" << false << 0.0;
    }
    void textoParaDecimal()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(double, esperado);
        if (valido)
            QCOMPARE(TextoParaDecimal(texto), esperado);
        else
            QCOMPARE(ErroDe([&] { TextoParaDecimal(texto); }),
                     QStringLiteral("'%1' é um valor decimal inválido").arg(texto));
    }

    void decimalParaTexto_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        // Written with no grouping and with trailing zeros dropped.
        QTest::newRow("mil e duzentos e pouco") << 1234.5 << "1234,5";
        QTest::newRow("inteiro") << 150.0 << "150";
        QTest::newRow("negativo") << -0.25 << "-0,25";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero is written without a sign.
        QTest::newRow("zero negativo") << -0.0 << "0";
        QTest::newRow("um terço") << 1.0 / 3 << "0,333333333333333";
        QTest::newRow("dois terços arredonda") << 2.0 / 3 << "0,666666666666667";
        // The sum is 0.30000000000000004, and rounding to 15 significant digits leaves 0,3.
        QTest::newRow("soma inexata") << 0.1 + 0.2 << "0,3";
        QTest::newRow("limite fixo inferior") << 0.00001 << "0,00001";
        // Fixed notation goes down to 1E-5; anything smaller switches to exponent form, with the
        // mantissa trimmed the same way.
        QTest::newRow("abaixo do limite") << 0.0000099 << "9,9E-6";
        QTest::newRow("um milionésimo") << 1e-6 << "1E-6";
        QTest::newRow("negativo pequeno") << -1.5e-7 << "-1,5E-7";
        QTest::newRow("quinze dígitos inteiros") << 999999999999999.0 << "999999999999999";
        // 15 significant digits: the sixteenth digit rounds the last one up.
        QTest::newRow("arredonda a quinze") << 123456789012345.6 << "123456789012346";
        // Rounding to 15 digits gives 1000000000000000, which has 16 integer digits, so the value
        // is written in exponent form.
        QTest::newRow("arredonda para dezesseis dígitos") << 999999999999999.9 << "1E15";
        QTest::newRow("dezesseis dígitos") << 1e15 << "1E15";
        QTest::newRow("grande com mantissa") << 1.5e20 << "1,5E20";
        // In exponent form the mantissa also keeps 15 significant digits.
        QTest::newRow("vinte dígitos") << 12345678901234567890.0 << "1,23456789012346E19";
        QTest::newRow("máximo") << std::numeric_limits<double>::max() << "1,79769313486232E308";
        QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min() << "4,94065645841247E-324";
        QTest::newRow("centavos") << 1999.99 << "1999,99";
        QTest::newRow("preço unitário") << 0.12345 << "0,12345";
    }
    void decimalParaTexto()
    {
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        QCOMPARE(DecimalParaTexto(valor), esperado);
    }

    // The text written reads back as the same double whenever 15 significant
    // digits hold the value, and writing what was read is stable.
    void decimalIdaEVolta_data()
    {
        // The exponents cover the subnormal range, small values, both sides of the switch to
        // exponent form at the low end (-5/-6) and the high end (14/15), and large values.
        QTest::addColumn<int>("expoente");
        for (int e : {-320, -30, -6, -5, -1, 0, 3, 14, 15, 40, 300})
            QTest::newRow(qPrintable(QStringLiteral("1E%1").arg(e))) << e;
    }
    void decimalIdaEVolta()
    {
        QFETCH(int, expoente);
        // Seeding from the exponent makes each row repeat its own sequence, and the +1000 keeps
        // the seed non-negative for -320.
        QRandomGenerator gerador(quint32(expoente + 1000));
        for (int k = 0; k < 500; ++k) {
            // A random 15-digit mantissa at this order of magnitude.
            const quint64 mantissa = 100000000000000ULL + gerador.bounded(quint64(900000000000000ULL));
            // Builds one leading digit, a comma and 14 zero-padded digits, such as
            // "1,23456789012345E-30". Odd k adds a minus sign.
            const QString neutro = QStringLiteral("%1%2,%3E%4")
                                       .arg(k % 2 ? "-" : "")
                                       .arg(mantissa / 100000000000000ULL)
                                       .arg(mantissa % 100000000000000ULL, 14, 10, QChar(u'0'))
                                       .arg(expoente);
            const double valor = TextoParaDecimal(neutro);
            if (valor == 0 || std::fpclassify(valor) == FP_SUBNORMAL)
                continue;  // below the normal range fewer digits are exact
            const QString texto = DecimalParaTexto(valor);
            // A 15-digit decimal in the normal range maps to a double whose 15-digit text reads
            // back as that same double.
            QCOMPARE(TextoParaDecimal(texto), valor);
            QCOMPARE(DecimalParaTexto(TextoParaDecimal(texto)), texto);
        }
        // Arbitrary doubles: writing what was read back is stable.
        for (int k = 0; k < 500; ++k) {
            // 3.3219 is about log2(10), so a factor in [0.5, 1.5) scaled by that power of two
            // lands near 10 to the row's exponent. These doubles need not be exactly representable
            // in 15 digits, so only the stability of the text is checked.
            const double valor = std::ldexp(gerador.generateDouble() + 0.5, int(expoente * 3.3219));
            const QString texto = DecimalParaTexto(valor);
            QCOMPARE(DecimalParaTexto(TextoParaDecimal(texto)), texto);
        }
    }

    // --- date-time, text to value ------------------------------------------

    void textoParaDataHora_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("esperado");
        // Brazilian setting: dd/MM/yyyy with an optional HH:mm:ss time.
        QTest::newRow("dia zero") << "30/12/1899" << true << 0.0;
        QTest::newRow("dia um") << "31/12/1899" << true << 1.0;
        QTest::newRow("data") << "01/02/2024" << true << DH(2024, 2, 1);
        // 45292 days separate 30/12/1899 from 01/01/2024.
        QTest::newRow("primeiro de 2024") << "01/01/2024" << true << 45292.0;
        QTest::newRow("um dígito") << "1/2/2024" << true << DH(2024, 2, 1);
        QTest::newRow("com hora e segundos") << "01/02/2024 14:30:15" << true << DH(2024, 2, 1, 14, 30, 15);
        QTest::newRow("com hora sem segundos") << "1/2/2024 14:30" << true << DH(2024, 2, 1, 14, 30);
        QTest::newRow("hora de um dígito") << "01/02/2024 9:05" << true << DH(2024, 2, 1, 9, 5);
        // Milliseconds follow the seconds after the decimal separator.
        QTest::newRow("milissegundos") << "01/02/2024 09:05:01,250" << true << DH(2024, 2, 1, 9, 5, 1, 250);
        // A time alone reads as that time on day zero.
        QTest::newRow("só hora") << "14:30" << true << Hora(14, 30);
        QTest::newRow("só hora com segundos") << "14:30:00" << true << Hora(14, 30);
        QTest::newRow("meia-noite") << "00:00" << true << 0.0;
        QTest::newRow("brancos em volta") << "  05/03/2024   10:00  " << true << DH(2024, 3, 5, 10);
        QTest::newRow("bissexto") << "29/02/2024" << true << DH(2024, 2, 29);
        QTest::newRow("antes do dia zero") << "29/12/1899 06:00" << true << -1.25;
        // The first supported date; "antes do ano 1" in dataHoraForaDoAlcance is one day earlier.
        QTest::newRow("primeiro dia") << "01/01/0001" << true << -693593.0;
        QTest::newRow("último instante") << "31/12/9999 23:59:59" << true << DH(9999, 12, 31, 23, 59, 59);
        QTest::newRow("vazio") << "" << false << 0.0;
        QTest::newRow("só brancos") << "   " << false << 0.0;
        QTest::newRow("31 de fevereiro") << "31/02/2024" << false << 0.0;
        QTest::newRow("29 de fevereiro não bissexto") << "29/02/2023" << false << 0.0;
        QTest::newRow("dia 32") << "32/01/2024" << false << 0.0;
        QTest::newRow("dia 0") << "00/01/2024" << false << 0.0;
        QTest::newRow("mês 13") << "01/13/2024" << false << 0.0;
        QTest::newRow("ano zero") << "01/01/0000" << false << 0.0;
        // Four-digit and two-digit years are accepted (see anoDeDoisDigitos); three or five digits
        // are not.
        QTest::newRow("ano de três dígitos") << "01/02/024" << false << 0.0;
        QTest::newRow("ano de cinco dígitos") << "01/02/20245" << false << 0.0;
        QTest::newRow("dia de três dígitos") << "001/02/2024" << false << 0.0;
        QTest::newRow("sem ano") << "01/02" << false << 0.0;
        QTest::newRow("outro separador") << "01-02-2024" << false << 0.0;
        QTest::newRow("outra ordem") << "2024/02/01" << false << 0.0;
        QTest::newRow("lixo depois da data") << "01/02/2024x" << false << 0.0;
        QTest::newRow("lixo depois da hora") << "01/02/2024 14:30 x" << false << 0.0;
        QTest::newRow("hora colada") << "01/02/202414:30" << false << 0.0;
        QTest::newRow("hora 24") << "01/02/2024 24:00" << false << 0.0;
        QTest::newRow("minuto 60") << "14:60" << false << 0.0;
        QTest::newRow("segundo 60") << "14:59:60" << false << 0.0;
        QTest::newRow("hora incompleta") << "14:" << false << 0.0;
        QTest::newRow("segundos incompletos") << "14:30:" << false << 0.0;
        QTest::newRow("só número") << "14" << false << 0.0;
        // AM/PM is accepted only when the time format contains a designator.
        QTest::newRow("AM sem AM/PM no formato") << "02:30 PM" << false << 0.0;
        // A plain number is not taken as a day count.
        QTest::newRow("valor decimal") << "45292" << false << 0.0;
    }
    void textoParaDataHora()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(double, esperado);
        if (valido) {
            const double valor = TextoParaDataHora(texto);
            // The fraction of a day is not exact in binary, so the values are compared to within
            // half a millisecond.
            QVERIFY2(MesmoInstante(valor, esperado),
                     qPrintable(QStringLiteral("%1 != %2").arg(valor, 0, 'g', 17).arg(esperado, 0, 'g', 17)));
        } else {
            QCOMPARE(ErroDe([&] { TextoParaDataHora(texto); }),
                     QStringLiteral("'%1' é uma data/hora inválida").arg(texto));
        }
    }

    void anoDeDoisDigitos()
    {
        // Two-digit years fall within fifty years of the current one.
        const int atual = QDate::currentDate().year();
        for (int dd : {0, 24, 49, 50, 51, 99}) {
            const double valor = TextoParaDataHora(QStringLiteral("01/01/%1").arg(dd, 2, 10, QChar(u'0')));
            const int ano = DataHoraParaQDateTime(valor).date().year();
            QCOMPARE(ano % 100, dd);
            // The year must end in the given two digits and fall in the hundred-year window from
            // fifty years before the current year to forty-nine years after.
            QVERIFY2(ano >= atual - 50 && ano <= atual + 49, qPrintable(QString::number(ano)));
        }
    }

    // --- date-time, value to text ------------------------------------------

    void dataHoraParaTexto_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        // Any time of day is written in full with seconds, and always together with the date, even
        // on day zero.
        QTest::newRow("hora pura") << Hora(14, 30) << "30/12/1899 14:30:00";
        QTest::newRow("zero") << 0.0 << "30/12/1899";
        QTest::newRow("data à meia-noite") << DH(2024, 2, 1) << "01/02/2024";
        QTest::newRow("data e hora") << DH(2024, 2, 1, 9, 5, 7) << "01/02/2024 09:05:07";
        QTest::newRow("um segundo") << Hora(0, 0, 1) << "30/12/1899 00:00:01";
        // The written text is rounded to whole seconds, and a result of exactly midnight leaves
        // the time out.
        QTest::newRow("milissegundo conta como meia-noite") << DH(2024, 2, 1, 0, 0, 0, 1) << "01/02/2024";
        QTest::newRow("fração arredonda para baixo") << DH(2024, 2, 1, 0, 0, 0, 499) << "01/02/2024";
        QTest::newRow("fração arredonda para cima") << DH(2024, 2, 1, 0, 0, 0, 501) << "01/02/2024 00:00:01";
        QTest::newRow("quase fim do dia") << DH(2024, 2, 1, 23, 59, 59, 400) << "01/02/2024 23:59:59";
        // 23:59:59.600 rounds up to midnight of the next day, which is written as that date alone.
        QTest::newRow("fim do dia vira dia seguinte") << DH(2024, 2, 1, 23, 59, 59, 600) << "02/02/2024";
        QTest::newRow("fim do ano vira ano seguinte") << DH(2023, 12, 31, 23, 59, 59, 999) << "01/01/2024";
        QTest::newRow("antes do dia zero") << -1.25 << "29/12/1899 06:00:00";
        // About -1.9999988, that is 29/12/1899 23:59:59.900 under the sign rule. Rounding moves it
        // forward in time to midnight of the next day, not toward zero.
        QTest::newRow("negativo quase inteiro") << DH(1899, 12, 29, 23, 59, 59, 900) << "30/12/1899";
        // Years are zero-padded to the four digits of yyyy.
        QTest::newRow("ano com menos de quatro dígitos") << DH(50, 3, 1) << "01/03/0050";
        QTest::newRow("primeiro dia") << -693593.0 << "01/01/0001";
        QTest::newRow("último dia") << DH(9999, 12, 31, 23, 59, 59) << "31/12/9999 23:59:59";
    }
    void dataHoraParaTexto()
    {
        QFETCH(double, valor);
        QFETCH(QString, esperado);
        QCOMPARE(DataHoraParaTexto(valor), esperado);
    }

    void dataHoraForaDoAlcance_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        // Values outside the dates from 01/01/0001 to 31/12/9999 raise an error whose message
        // quotes the value written as text.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << "INF";
        QTest::newRow("antes do ano 1") << -693594.0 << "-693594";
        // 2958466 is 01/01/10000, one day past the last supported date.
        QTest::newRow("depois do ano 9999") << DH(9999, 12, 31) + 1 << "2958466";
        QTest::newRow("enorme") << 1e300 << "1E300";
    }
    void dataHoraForaDoAlcance()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QCOMPARE(ErroDe([&] { DataHoraParaTexto(valor); }),
                 QStringLiteral("'%1' é uma data/hora inválida").arg(texto));
    }

    void dataHoraIdaEVolta()
    {
        // A fixed seed makes every run check the same 2000 values.
        QRandomGenerator gerador(20240201);
        for (int k = 0; k < 2000; ++k) {
            // bounded excludes the upper limit, so the days span -693593 to 2958465, the whole
            // supported range. The seconds are whole numbers because the text holds whole seconds.
            const double dias = double(gerador.bounded(-693593, 2958466));
            const double segundos = double(gerador.bounded(0, 86400));
            const double fracao = segundos / 86400.0;
            // Same sign rule as DH.
            const double valor = dias >= 0 ? dias + fracao : dias - fracao;
            const QString texto = DataHoraParaTexto(valor);
            const double lido = TextoParaDataHora(texto);
            if (!MesmoInstante(lido, valor))
                QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3").arg(valor, 0, 'g', 17).arg(texto)
                                     .arg(lido, 0, 'g', 17)));
            // Writing the value that was read back must give the same text again.
            QCOMPARE(DataHoraParaTexto(lido), texto);
        }
    }

    // --- other regional settings ----------------------------------------

    void configuracaoAmericana_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("valor");
        // Decimals: "." separates, "," is grouping and is refused.
        QTest::newRow("decimal lido") << "decimal" << "1234.5" << true << 1234.5;
        QTest::newRow("decimal com expoente") << "decimal" << "1.5E20" << true << 1.5e20;
        QTest::newRow("vírgula recusada") << "decimal" << "1,5" << false << 0.0;
        QTest::newRow("milhar recusado") << "decimal" << "1,234.5" << false << 0.0;
        // Dates: month first; time with AM/PM.
        QTest::newRow("mês primeiro") << "data" << "3/5/2024" << true << DH(2024, 3, 5);
        QTest::newRow("mês 13") << "data" << "13/05/2024" << false << 0.0;
        QTest::newRow("tarde") << "data" << "3/5/2024 2:30 PM" << true << DH(2024, 3, 5, 14, 30);
        QTest::newRow("manhã com segundos") << "data" << "03/05/2024 11:59:59 AM" << true << DH(2024, 3, 5, 11, 59, 59);
        // 12 AM is midnight, which on day zero is 0.0.
        QTest::newRow("meia-noite AM") << "data" << "12:00 AM" << true << 0.0;
        // 12 PM is noon; the designator is matched without regard to case.
        QTest::newRow("meio-dia PM") << "data" << "12:15 pm" << true << Hora(12, 15);
        // The designator is accepted attached to the time or placed before it.
        QTest::newRow("designador colado") << "data" << "2:30PM" << true << Hora(14, 30);
        QTest::newRow("designador antes") << "data" << "PM 2:30" << true << Hora(14, 30);
        // A 24-hour time without a designator is also accepted.
        QTest::newRow("vinte e quatro horas") << "data" << "14:30" << true << Hora(14, 30);
        // An hour above 12 cannot take a designator.
        QTest::newRow("13 PM") << "data" << "13:00 PM" << false << 0.0;
        QTest::newRow("designador estranho") << "data" << "2:30 PX" << false << 0.0;
    }
    void configuracaoAmericana()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(double, valor);
        TComConfiguracao americana(Americana());
        if (tipo == u"decimal") {
            if (valido) {
                QCOMPARE(TextoParaDecimal(texto), valor);
                // The written text must read back as the same value.
                QCOMPARE(TextoParaDecimal(DecimalParaTexto(valor)), valor);
            } else {
                QCOMPARE(ErroDe([&] { TextoParaDecimal(texto); }),
                         QStringLiteral("'%1' é um valor decimal inválido").arg(texto));
            }
        } else if (valido) {
            QVERIFY(MesmoInstante(TextoParaDataHora(texto), valor));
            QVERIFY(MesmoInstante(TextoParaDataHora(DataHoraParaTexto(valor)), valor));
        } else {
            QCOMPARE(ErroDe([&] { TextoParaDataHora(texto); }),
                     QStringLiteral("'%1' é uma data/hora inválida").arg(texto));
        }
    }

    void configuracaoAmericanaEscrita()
    {
        TComConfiguracao americana(Americana());
        QCOMPARE(DecimalParaTexto(1234.5), QStringLiteral("1234.5"));
        QCOMPARE(DecimalParaTexto(1.5e20), QStringLiteral("1.5E20"));
        QCOMPARE(DecimalParaTexto(-1e-6), QStringLiteral("-1E-6"));
        // On a 12-hour clock with h the hour has no leading zero, and the date comes month first.
        QCOMPARE(DataHoraParaTexto(Hora(14, 30)), QStringLiteral("12/30/1899 2:30:00 PM"));
        // 00:05 is written as 12:05 AM.
        QCOMPARE(DataHoraParaTexto(DH(2024, 3, 5, 0, 5)), QStringLiteral("03/05/2024 12:05:00 AM"));
        // Midnight leaves out the time here as well.
        QCOMPARE(DataHoraParaTexto(DH(2024, 3, 5)), QStringLiteral("03/05/2024"));
    }

    // Other orders and separators follow the short and long formats.
    void outrosFormatos_data()
    {
        QTest::addColumn<QString>("formatoData");
        QTest::addColumn<QString>("formatoHora");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<double>("valor");
        const QString iso = QStringLiteral("yyyy-MM-dd");
        const QString alema = QStringLiteral("dd.MM.yyyy");
        // Single-digit fields are accepted under a two-digit format.
        QTest::newRow("ano primeiro") << iso << "HH:mm:ss" << "2024-3-5 9:05" << true << DH(2024, 3, 5, 9, 5);
        QTest::newRow("ano primeiro, dois dígitos") << iso << "HH:mm:ss" << "2024-03-05" << true << DH(2024, 3, 5);
        // The separator must be the one in the format.
        QTest::newRow("ano primeiro, barra recusada") << iso << "HH:mm:ss" << "2024/03/05" << false << 0.0;
        QTest::newRow("ano primeiro, ordem errada") << iso << "HH:mm:ss" << "05-03-2024" << false << 0.0;
        QTest::newRow("pontos") << alema << "HH:mm:ss" << "5.3.2024 23:59:58" << true << DH(2024, 3, 5, 23, 59, 58);
        QTest::newRow("pontos, barra recusada") << alema << "HH:mm:ss" << "05/03/2024" << false << 0.0;
        QTest::newRow("hora com ponto") << alema << "HH.mm.ss" << "05.03.2024 14.30.15" << true << DH(2024, 3, 5, 14, 30, 15);
        // A time alone is accepted with the format's own separator.
        QTest::newRow("hora com ponto, só hora") << alema << "HH.mm.ss" << "14.30" << true << Hora(14, 30);
        QTest::newRow("hora com ponto, dois-pontos recusado") << alema << "HH.mm.ss" << "14:30" << false << 0.0;
        // Quoted text in the format must appear literally in the input.
        QTest::newRow("literal entre aspas") << "dd 'de' MM 'de' yyyy" << "HH:mm" << "5 de 3 de 2024 10:00" << true << DH(2024, 3, 5, 10);
        // A trailing dot in the format may be present or absent in the input.
        QTest::newRow("ponto final opcional") << "yyyy. MM. dd." << "HH:mm:ss" << "2024. 3. 5." << true << DH(2024, 3, 5);
        QTest::newRow("ponto final ausente") << "yyyy. MM. dd." << "HH:mm:ss" << "2024. 3. 5 14:00" << true << DH(2024, 3, 5, 14);
        // MMM reads the month by its abbreviated name.
        QTest::newRow("nome do mês") << "dd MMM yyyy" << "HH:mm:ss" << "05 Mar 2024 14:30:00" << true << DH(2024, 3, 5, 14, 30);
        QTest::newRow("nome do mês, só data") << "dd MMM yyyy" << "HH:mm:ss" << "05 Mar 2024" << true << DH(2024, 3, 5);
        QTest::newRow("nome do mês inválido") << "dd MMM yyyy" << "HH:mm:ss" << "05 Xyz 2024" << false << 0.0;
    }
    void outrosFormatos()
    {
        QFETCH(QString, formatoData);
        QFETCH(QString, formatoHora);
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(double, valor);
        // Comma as the decimal separator, dot for grouping, with this row's date and time formats.
        TComConfiguracao outra({u',', u'.', formatoData, formatoHora});
        if (valido) {
            QVERIFY(MesmoInstante(TextoParaDataHora(texto), valor));
            // What is written under the format reads back.
            const QString escrito = DataHoraParaTexto(valor);
            QVERIFY2(MesmoInstante(TextoParaDataHora(escrito), valor), qPrintable(escrito));
        } else {
            QCOMPARE(ErroDe([&] { TextoParaDataHora(texto); }),
                     QStringLiteral("'%1' é uma data/hora inválida").arg(texto));
        }
    }

    // --- the platform's date-time --------------------------------------

    void qDateTimeIdaEVolta_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QTime>("hora");
        QTest::newRow("zero") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("hora pura") << Hora(14, 30) << QDate(1899, 12, 30) << QTime(14, 30);
        // The date is the integer part and the time comes from the magnitude of the fraction, as
        // in DH.
        QTest::newRow("antes do dia zero") << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
        // Midnight that did not exist in São Paulo local time (summer time).
        QTest::newRow("meia-noite do horário de verão") << DH(2018, 11, 4) << QDate(2018, 11, 4) << QTime(0, 0);
    }
    void qDateTimeIdaEVolta()
    {
        QFETCH(double, valor);
        QFETCH(QDate, data);
        QFETCH(QTime, hora);
        // isNull tells an unset TZ apart from an empty one, so the original state can be restored
        // exactly.
        const QByteArray tzAnterior = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // tzset makes the C library read TZ again, so local time becomes São Paulo time.
        tzset();
        const QDateTime dt = DataHoraParaQDateTime(valor);
        const double volta = QDateTimeParaDataHora(dt);
        // The environment is restored before the comparisons because a failing QCOMPARE returns
        // from the function, which would otherwise leave TZ changed for later tests.
        if (tzAnterior.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", tzAnterior);
        tzset();
        // The expected date and time are the plain day-count values, with no shift for the zone.
        QCOMPARE(dt.date(), data);
        QCOMPARE(dt.time(), hora);
        QVERIFY(MesmoInstante(volta, valor));
    }
};

TARVENA_TEST_MAIN(TstConversoes)
#include "tst_conversoes.moc"
