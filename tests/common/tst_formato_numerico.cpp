/*
 * Checks number formatting with patterns of up to three sections split by ';' (positive, negative,
 * zero). In a section, '0' is a required digit, '#' an optional one, ',' turns on grouping by
 * threes, '.' marks the decimals, quoted text is literal and E+/E- selects scientific form. The
 * output separators come from the global regional settings, Brazilian by default (',' decimal, '.'
 * grouping), never from the pattern itself. Most tests are data rows fed to FormatarNumero,
 * FormatarInteiro or a parsed TFormatoNumerico; tests that change the settings use
 * TRegionalTemporaria so that later tests see the Brazilian ones again.
 */
#include "common/ConfiguracaoRegional.h"
#include "common/FormatoNumerico.h"
#include "support/TesteComum.h"

#include <limits>

namespace {

// Restores the Brazilian settings when a test that changed them ends.
struct TRegionalTemporaria {
    // Starts from the Brazilian settings and swaps only the two separators, so every other
    // regional field keeps its default while the object lives.
    explicit TRegionalTemporaria(QChar decimal, QChar milhar)
    {
        TConfiguracaoRegional c = ConfiguracaoBrasileira();
        c.SeparadorDecimal = decimal;
        c.SeparadorMilhar = milhar;
        DefinirConfiguracaoRegional(c);
    }
    // Resets to the Brazilian settings rather than to whatever was in force before, so nested
    // objects leave Brazilian settings once the inner one ends. Because this runs in the
    // destructor, it also covers a QTEST that fails and returns early.
    ~TRegionalTemporaria() { DefinirConfiguracaoRegional(ConfiguracaoBrasileira()); }
};

constexpr double Infinito = std::numeric_limits<double>::infinity();

} // namespace

class TstFormatoNumerico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The patterns of the editor's columns, the reports, the amount in words,
    // the download progress and the rounding helper.
    void padroesDoPrograma_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");

        // Three sections: a grouped positive with two decimals, a negative shown by its bare
        // integer part without sign (-1234.5 gives 1235), and a single space for zero. The zero
        // section is chosen by the rounded value, so 0.001 and -0.4 both print the space.
        const QString total = QStringLiteral("#,##0.00;0; ");
        QTest::newRow("total agrupado") << total << 1234567.891 << "1.234.567,89";
        QTest::newRow("total pequeno") << total << 12.5 << "12,50";
        QTest::newRow("total zero em branco") << total << 0.0 << " ";
        QTest::newRow("total arredondado a zero") << total << 0.001 << " ";
        // Halves round away from zero as the decimal literal reads: 0.005 gives 0,01, and the
        // carry in 999.995 reaches a new digit and a new group.
        QTest::newRow("total meio centavo sobe") << total << 0.005 << "0,01";
        QTest::newRow("total vai um pelos grupos") << total << 999.995 << "1.000,00";
        QTest::newRow("total negativo usa a secao sem sinal") << total << -1234.5 << "1235";
        QTest::newRow("total negativo que some") << total << -0.4 << " ";
        QTest::newRow("total grande") << total << 1e15 << "1.000.000.000.000.000,00";
        // Only 15 significant digits are kept and the rest become zeros, so the tail ...345678
        // prints as ...346.000.
        QTest::newRow("total com 18 digitos") << total << 123456789012345678.0
                                              << "123.456.789.012.346.000,00";

        const QString unitario = QStringLiteral("#,##0.00000;0; ");
        QTest::newRow("unitario") << unitario << 12.5 << "12,50000";
        QTest::newRow("unitario arredonda") << unitario << 1234.123456 << "1.234,12346";
        QTest::newRow("unitario some") << unitario << 0.000004 << " ";
        QTest::newRow("unitario menor visivel") << unitario << 0.000005 << "0,00001";

        const QString edicao = QStringLiteral("0.00000;0");
        QTest::newRow("edicao") << edicao << 12.5 << "12,50000";
        QTest::newRow("edicao zero na primeira secao") << edicao << 0.0 << "0,00000";
        QTest::newRow("edicao negativo pela segunda secao") << edicao << -3.7 << "4";
        QTest::newRow("edicao 2 casas") << QStringLiteral("0.00;0") << 1234.5 << "1234,50";

        // Five required and three optional decimals: zeros past the fifth are dropped and more
        // than eight decimals are rounded (0.123456789 gives 0,12345679). The extra '#' before the
        // 0 do not change the grouping, which stays at threes.
        const QString estimado = QStringLiteral("#,#####0.00000###;0; ");
        QTest::newRow("estimado com 7 casas") << estimado << 12.3456789 << "12,3456789";
        QTest::newRow("estimado no maximo 8 casas") << estimado << 0.123456789 << "0,12345679";
        QTest::newRow("estimado minimo 5 casas") << estimado << 1234567.1 << "1.234.567,10000";
        QTest::newRow("estimado some") << estimado << 0.000000004 << " ";

        const QString maximo = QStringLiteral("#,#####0.00###;0; ");
        QTest::newRow("maximo inteiro") << maximo << 10.0 << "10,00";
        QTest::newRow("maximo uma casa") << maximo << 10.1 << "10,10";
        QTest::newRow("maximo tres casas") << maximo << 1234.567 << "1.234,567";
        QTest::newRow("maximo cinco casas") << maximo << 10.12345 << "10,12345";
        QTest::newRow("maximo arredonda a cinco") << maximo << 10.123456 << "10,12346";

        // With no required digit, zero prints empty and 0.25 loses its integer zero. The decimal
        // separator is dropped when every decimal rounds away (2.000001 gives 2).
        const QString quantidade = QStringLiteral("#.#####");
        QTest::newRow("quantidade zero vazia") << quantidade << 0.0 << "";
        QTest::newRow("quantidade inteira sem separador") << quantidade << 3.0 << "3";
        QTest::newRow("quantidade sem agrupar") << quantidade << 1234.5 << "1234,5";
        QTest::newRow("quantidade sem zero inteiro") << quantidade << 0.25 << ",25";
        QTest::newRow("quantidade cinco casas") << quantidade << 1.234567 << "1,23457";
        QTest::newRow("quantidade casas que somem") << quantidade << 2.000001 << "2";

        const QString proposta = QStringLiteral("#,##0.00");
        QTest::newRow("proposta zero") << proposta << 0.0 << "0,00";
        QTest::newRow("proposta milhar") << proposta << 1000.0 << "1.000,00";
        QTest::newRow("proposta centena") << proposta << 100.0 << "100,00";
        // A single-section pattern puts '-' in front of negatives, but a value that rounds to zero
        // loses the sign.
        QTest::newRow("proposta negativa com sinal") << proposta << -1234.5 << "-1.234,50";
        QTest::newRow("proposta negativa que some sem sinal") << proposta << -0.001 << "0,00";

        // Twelve zeros pad the integer part; a larger value still prints all its digits (1e12
        // gives 13).
        const QString extenso = QStringLiteral("000000000000.00");
        QTest::newRow("extenso") << extenso << 1234.5 << "000000001234,50";
        QTest::newRow("extenso centavo") << extenso << 0.01 << "000000000000,01";
        QTest::newRow("extenso arredonda como escrito") << extenso << 1.005 << "000000000001,01";
        QTest::newRow("extenso maximo") << extenso << 999999999999.99 << "999999999999,99";
        QTest::newRow("extenso passa das casas") << extenso << 1e12 << "1000000000000,00";

        // A ',' after the '.' still turns grouping on. The one optional decimal stays empty for
        // whole numbers, so 1500 shows 1.500 and zero shows nothing.
        const QString kb = QStringLiteral("#.#,");
        QTest::newRow("kb") << kb << 1500.0 << "1.500";
        QTest::newRow("kb zero vazio") << kb << 0.0 << "";
        QTest::newRow("kb um") << kb << 1.0 << "1";
        QTest::newRow("kb milhoes") << kb << 1234567.0 << "1.234.567";

        QTest::newRow("aviso unitario") << "R$ #,##0.00000" << 12.5 << "R$ 12,50000";
        QTest::newRow("aviso maximo") << "R$ #,#####0.00###" << 10.0 << "R$ 10,00";
        // The sign goes before the whole result, literal prefix included.
        QTest::newRow("aviso negativo sinal na frente") << "R$ #,##0.00" << -12.5 << "-R$ 12,50";

        // The extra decimals are filled from the 15-digit text, so the binary tail of 1.005 or of
        // 0.1+0.2 never shows up as stray digits.
        QTest::newRow("arredondar 10 casas") << "0.0000000000" << 1.005 << "1,0050000000";
        QTest::newRow("arredondar 18 casas") << "0.000000000000000000" << 1.234565
                                             << "1,234565000000000000";
        QTest::newRow("arredondar 8 casas") << "0.00000000" << 10.005 << "10,00500000";
        // Whole-number halves also move away from zero: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("inteiro meio sobe") << "0" << 2.5 << "3";
        QTest::newRow("inteiro meio negativo") << "0" << -2.5 << "-3";
        QTest::newRow("2.675 como escrito") << "0.00" << 2.675 << "2,68";
        QTest::newRow("1.005 como escrito") << "0.00" << 1.005 << "1,01";
        QTest::newRow("negativo meio se afasta") << "0.00" << -2.345 << "-2,35";
        QTest::newRow("7.4999") << "0.000" << 7.4999 << "7,500";
        QTest::newRow("soma binaria") << "0.0000000000000000" << 0.1 + 0.2 << "0,3000000000000000";
    }
    void padroesDoPrograma()
    {
        QFETCH(QString, formato);
        QFETCH(double, valor);
        QTEST(FormatarNumero(formato, valor), "esperado");
    }

    void secoesELiterais_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");

        // A second section replaces the sign entirely, so its parentheses are the only mark of a
        // negative. With no third section, zero still uses the first one.
        QTest::newRow("negativa entre parenteses") << "#,##0.00;(#,##0.00)" << -1234.5 << "(1.234,50)";
        QTest::newRow("duas secoes, zero na primeira") << "#,##0.00;(#,##0.00)" << 0.0 << "0,00";
        // An empty section falls back to the positive one, with '-' added for a negative value.
        QTest::newRow("negativa vazia usa a positiva") << "0.00;;'zero'" << -5.0 << "-5,00";
        QTest::newRow("zero da terceira secao") << "0.00;;'zero'" << 0.0 << "zero";
        QTest::newRow("zero vazia usa a positiva") << "0.00;'neg';" << 0.0 << "0,00";
        // A section with no digit placeholders prints only its text, quoted or not.
        QTest::newRow("secao so de texto") << "0.00;'neg';" << -1.0 << "neg";
        QTest::newRow("secao de texto sem aspas") << "0.00;menos" << -1.0 << "menos";
        // A '-' written in the negative section is printed as a literal and no second sign is
        // added; -2.25 rounds to -2,3.
        QTest::newRow("sinal literal na negativa") << "0.0;-0.0 D" << -2.25 << "-2,3 D";
        QTest::newRow("aspas simples") << "0.00 'kg'" << 5.0 << "5,00 kg";
        // Single and double quotes both make literal text, so ';', '0', '#', '.' and ',' inside
        // them lose their meaning.
        QTest::newRow("aspas duplas") << "\"#\"0" << 7.0 << "#7";
        QTest::newRow("ponto-e-virgula entre aspas") << "0 'a;b'" << 1.0 << "1 a;b";
        QTest::newRow("placeholders entre aspas") << "'0.#,'0.0" << 1.5 << "0.#,1,5";
        QTest::newRow("porcento literal") << "0%" << 12.0 << "12%";
        // Literals between placeholders split the digits. Digits beyond the placeholders all go to
        // the first run, so 0-0 with 1234 gives 123-4.
        QTest::newRow("literal entre digitos") << "00-00" << 1234.0 << "12-34";
        QTest::newRow("digitos a mais no primeiro") << "0-0" << 1234.0 << "123-4";
        // The integer part prints even without an integer placeholder, except when it is zero.
        QTest::newRow("inteiros sem placeholder") << ".00" << 12.5 << "12,50";
        QTest::newRow("inteiro zero sem placeholder") << ".00" << 0.5 << ",50";
        QTest::newRow("meio sem inteiro") << "#.##" << 0.5 << ",5";
        QTest::newRow("cerquilha de zero") << "#" << 0.0 << "";
        // A second '.' is skipped and the zeros after it still count as decimals.
        QTest::newRow("segundo ponto ignorado") << "0.0.0" << 1.25 << "1,25";
        QTest::newRow("virgula depois do ponto agrupa") << "0.00," << 1234.5 << "1.234,50";
        QTest::newRow("varias virgulas") << "#,,,0" << 1234567.0 << "1.234.567";
        // A '.' with no decimal placeholders produces no separator.
        QTest::newRow("ponto sem casas some") << "0." << 5.0 << "5";
        // Required leading zeros are grouped like real digits: 12 gives 0.000.012.
        QTest::newRow("zeros a esquerda agrupados") << "0,000,000" << 12.0 << "0.000.012";

        // E+ always writes the exponent's sign, while E- writes only a minus. The exponent is
        // padded to the number of zeros after the sign, and the letter keeps its case.
        QTest::newRow("cientifico") << "0.00E+00" << 12345.0 << "1,23E+04";
        QTest::newRow("cientifico expoente negativo") << "0.00E+00" << 0.00012345 << "1,23E-04";
        QTest::newRow("cientifico E- positivo sem sinal") << "0.00E-00" << 12345.0 << "1,23E04";
        QTest::newRow("cientifico e- negativo") << "0.00e-0" << 0.00012345 << "1,23e-4";
        QTest::newRow("cientifico zero") << "0.00E+00" << 0.0 << "0,00E+00";
        QTest::newRow("cientifico negativo") << "0.00E+00" << -12345.0 << "-1,23E+04";
        // The mantissa is renormalized after rounding: 9.999 becomes 10,00 and then 1,00E+01.
        QTest::newRow("cientifico vai um") << "0.00E+00" << 9.999 << "1,00E+01";
        QTest::newRow("cientifico quatro digitos") << "0.00E+0000" << 1e100 << "1,00E+0100";
        QTest::newRow("cientifico cerquilhas") << "#.###E+00" << 1e20 << "1E+20";
        QTest::newRow("cientifico muito grande") << "0.00E+00" << 1e30 << "1,00E+30";
        // Two integer placeholders keep two mantissa digits and lower the exponent: 12345 becomes
        // 12,3E+3.
        QTest::newRow("cientifico dois inteiros") << "00.0E+0" << 12345.0 << "12,3E+3";
        QTest::newRow("cientifico com texto") << "0.0E+00 m" << 1500.0 << "1,5E+03 m";

        // The empty pattern gives the general form: up to 15 significant digits, plain notation
        // from 0,00001 up to just below 1E15, and exponent form otherwise, with no sign or padding
        // on a positive exponent.
        QTest::newRow("geral vazio zero") << "" << 0.0 << "0";
        QTest::newRow("geral decimal") << "" << 1234.5 << "1234,5";
        QTest::newRow("geral negativo") << "" << -0.1 << "-0,1";
        QTest::newRow("geral 15 digitos") << "" << 999999999999999.0 << "999999999999999";
        QTest::newRow("geral 1E15") << "" << 1e15 << "1E15";
        QTest::newRow("geral 0,0001") << "" << 0.0001 << "0,0001";
        QTest::newRow("geral 0,00001") << "" << 0.00001 << "0,00001";
        QTest::newRow("geral 1E-6") << "" << 0.000001 << "1E-6";
        QTest::newRow("geral terco") << "" << 1.0 / 3 << "0,333333333333333";
        QTest::newRow("geral soma binaria") << "" << 0.1 + 0.2 << "0,3";
        QTest::newRow("geral mantissa") << "" << -1.5e20 << "-1,5E20";
        // An empty positive section also gives the general form.
        QTest::newRow("positiva vazia") << ";0;x" << 5.25 << "5,25";
        // A pattern without an exponent hands 1E18 and the larger values tested to the general
        // form, ignoring its sections and grouping.
        QTest::newRow("1E18 sem expoente vai ao geral") << "#,##0.00;0; " << 1e18 << "1E18";
        QTest::newRow("grande negativo ao geral") << "#,##0.00;0; " << -2e20 << "-2E20";
        QTest::newRow("maior double") << "#,##0.00" << std::numeric_limits<double>::max()
                                       << "1,79769313486232E308";
        QTest::newRow("menor double") << "" << std::numeric_limits<double>::denorm_min()
                                      << "4,94065645841247E-324";
        // A tiny value rounds to zero in the first section rather than switching to exponent form.
        QTest::newRow("quase zero") << "0.00" << 1e-300 << "0,00";
        // NaN and the infinities print fixed words, whatever the pattern and its zero or negative
        // sections.
        QTest::newRow("NaN") << "#,##0.00" << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("NaN geral") << "" << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("infinito") << "#,##0.00;0; " << Infinito << "INF";
        QTest::newRow("menos infinito") << "#,##0.00;0; " << -Infinito << "-INF";
    }
    void secoesELiterais()
    {
        QFETCH(QString, formato);
        QFETCH(double, valor);
        QTEST(FormatarNumero(formato, valor), "esperado");
    }

    void inteiros_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("agrupado") << "#,##0" << qint64(1234567) << "1.234.567";
        QTest::newRow("kb") << "#.#," << qint64(1500) << "1.500";
        QTest::newRow("kb zero") << "#.#," << qint64(0) << "";
        // FormatarInteiro takes a qint64 and follows the same pattern rules as FormatarNumero.
        QTest::newRow("zeros a esquerda") << "000" << qint64(7) << "007";
        QTest::newRow("casas") << "0.00" << qint64(5) << "5,00";
        QTest::newRow("negativa") << "#,##0;(#,##0)" << qint64(-1234) << "(1.234)";
        QTest::newRow("zero em branco") << "#,##0.00;0; " << qint64(0) << " ";
        QTest::newRow("cientifico") << "0.00E+00" << qint64(12345) << "1,23E+04";
        // Integers keep all 19 digits, with no 15-digit limit, at both ends of qint64.
        QTest::newRow("vazio exato") << "" << std::numeric_limits<qint64>::max()
                                     << "9223372036854775807";
        QTest::newRow("menor inteiro exato") << "#,##0" << std::numeric_limits<qint64>::min()
                                             << "-9.223.372.036.854.775.808";
    }
    void inteiros()
    {
        QFETCH(QString, formato);
        QFETCH(qint64, valor);
        QTEST(FormatarInteiro(formato, valor), "esperado");
    }

    // "." decimal and "," grouping: the output follows the settings in force,
    // the pattern's characters keep their meaning.
    void separadoresRegionais_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("agrupado") << "#,##0.00" << 1234567.891 << "1,234,567.89";
        QTest::newRow("kb") << "#.#," << 1500.0 << "1,500";
        QTest::newRow("zero em branco") << "#,##0.00;0; " << 0.0 << " ";
        QTest::newRow("estimado") << "#,#####0.00000###;0; " << 1234.5 << "1,234.50000";
        QTest::newRow("aviso") << "R$ #,##0.00000" << 12.5 << "R$ 12.50000";
        QTest::newRow("extenso") << "000000000000.00" << 1234.5 << "000000001234.50";
        QTest::newRow("sem inteiro") << "#.##" << 0.5 << ".5";
        QTest::newRow("cientifico") << "0.00E+00" << 12345.0 << "1.23E+04";
        QTest::newRow("geral") << "" << 1234.5 << "1234.5";
        QTest::newRow("geral expoente") << "" << 1.5e20 << "1.5E20";
    }
    void separadoresRegionais()
    {
        QFETCH(QString, formato);
        QFETCH(double, valor);
        // The settings switch to '.' decimal and ',' grouping until the end of this test row.
        const TRegionalTemporaria eua(u'.', u',');
        QTEST(FormatarNumero(formato, valor), "esperado");
        // The one-call form and a parsed TFormatoNumerico must give the same text.
        QTEST(FormatarNumero(TFormatoNumerico(formato), valor), "esperado");
    }

    // A pattern parsed once keeps no separator of its own: a change of the
    // settings shows at the next value.
    void padraoAnalisadoSegueARegiao()
    {
        // Parsed while the Brazilian settings are in force.
        const TFormatoNumerico formato(QStringLiteral("#,##0.00;0; "));
        QCOMPARE(formato.Formatar(1234.5), QStringLiteral("1.234,50"));
        {
            const TRegionalTemporaria eua(u'.', u',');
            QCOMPARE(formato.Formatar(1234.5), QStringLiteral("1,234.50"));
            QCOMPARE(FormatarNumero(QStringLiteral("#,##0.00;0; "), 1234.5),
                     QStringLiteral("1,234.50"));
        }
        // Leaving the block put the Brazilian settings back.
        QCOMPARE(ConfiguracaoRegional(), ConfiguracaoBrasileira());
        QCOMPARE(formato.Formatar(1234.5), QStringLiteral("1.234,50"));
        // Formato gives back the pattern text unchanged.
        QCOMPARE(formato.Formato(), QStringLiteral("#,##0.00;0; "));
    }

    // More patterns in turn than the parsed ones kept for reuse: each value
    // still gets its own pattern.
    void muitosPadroesAlternados()
    {
        // Twelve distinct patterns, all applied to 1234.5671; the empty one shows the general form
        // keeping every digit.
        const struct {
            const char16_t* formato;
            const char16_t* esperado;
        } casos[] = {
            {u"0", u"1235"},          {u"0.0", u"1234,6"},       {u"0.00", u"1234,57"},
            {u"#,##0", u"1.235"},     {u"#,##0.0", u"1.234,6"},  {u"000000", u"001235"},
            {u"0 'x'", u"1235 x"},    {u"#.###", u"1234,567"},   {u"0.0E+0", u"1,2E+3"},
            {u"'v' 0", u"v 1235"},    {u"0.00%", u"1234,57%"},   {u"", u"1234,5671"},
        };
        // Three passes, so each pattern comes back after all the others have been used, and any
        // stored parse must still match its own pattern.
        for (int volta = 0; volta < 3; ++volta) {
            for (const auto& caso : casos) {
                const QString formato = QString::fromUtf16(caso.formato);
                QCOMPARE(FormatarNumero(formato, 1234.5671), QString::fromUtf16(caso.esperado));
            }
        }
    }
};

TARVENA_TEST_MAIN(TstFormatoNumerico)
#include "tst_formato_numerico.moc"
