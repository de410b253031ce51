/*
 * Checks ValorPorExtenso, which writes a money amount in Portuguese words as Reais and Centavos,
 * against a table of amounts. The table covers single groups of three digits, the joining of
 * thousands, millions and billions with "e" or a comma, "de Reais" after round millions and
 * billions, and rounding to whole centavos. It also lists the inputs that must give an empty
 * string: zero, negatives, 1e12 and above, infinities and NaN. Two further tests check the longest
 * text against a 200-character field and show the words ignore the regional decimal and thousands
 * separators.
 */
#include "printing/Extenso.h"
#include "support/TesteComum.h"

#include <limits>

class TstExtenso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function. naoDependeDoSeparador changes the global regional
    // configuration, so restoring the Brazilian one here keeps later tests on it even when that
    // test stops at a failed comparison.
    void cleanup() { DefinirConfiguracaoRegional(ConfiguracaoBrasileira()); }

    void valorPorExtenso_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1") << 1.0 << "um Real";
        QTest::newRow("2") << 2.0 << "dois Reais";
        QTest::newRow("21") << 21.0 << "vinte e um Reais";
        // The text keeps "um" before "mil" rather than writing "mil" alone.
        QTest::newRow("1 000") << 1000.0 << "um mil Reais";
        // These three rows show the last join. A last group under 100 or a round hundred follows
        // "e" (1 001, 1 100); 101 follows a comma (1 101: "um mil, cento e um").
        QTest::newRow("1 001") << 1001.0 << "um mil e um Reais";
        QTest::newRow("1 100") << 1100.0 << "um mil e cem Reais";
        QTest::newRow("1 101") << 1101.0 << "um mil, cento e um Reais";
        QTest::newRow("1 234,56") << 1234.56
                                  << "um mil, duzentos e trinta e quatro Reais e cinquenta e seis Centavos";
        // A round million takes "de Reais", and the "de" stays when centavos follow (next row). A
        // nonzero lower group drops it: 1 000 001 gives "um milhão e um Reais".
        QTest::newRow("1 000 000") << 1e6 << "um milhão de Reais";
        QTest::newRow("1 000 000,50") << 1000000.50 << "um milhão de Reais e cinquenta Centavos";
        QTest::newRow("1 000 001") << 1000001.0 << "um milhão e um Reais";
        // The thousands group 500 is a round hundred, so it joins the millions with "e", not a
        // comma.
        QTest::newRow("2 500 000") << 2500000.0 << "dois milhões e quinhentos mil Reais";
        QTest::newRow("1 234 567,89") << 1234567.89
                                      << "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e "
                                         "sete Reais e oitenta e nove Centavos";
        QTest::newRow("1 000 000 000") << 1e9 << "um bilhão de Reais";
        QTest::newRow("1 002 000 000") << 1002000000.0 << "um bilhão e dois milhões de Reais";

        // Groups of three digits.
        QTest::newRow("10") << 10.0 << "dez Reais";
        QTest::newRow("11") << 11.0 << "onze Reais";
        QTest::newRow("19") << 19.0 << "dezenove Reais";
        QTest::newRow("20") << 20.0 << "vinte Reais";
        QTest::newRow("100") << 100.0 << "cem Reais";
        QTest::newRow("106") << 106.0 << "cento e seis Reais";
        QTest::newRow("110") << 110.0 << "cento e dez Reais";
        QTest::newRow("115") << 115.0 << "cento e quinze Reais";
        QTest::newRow("123") << 123.0 << "cento e vinte e três Reais";
        QTest::newRow("217") << 217.0 << "duzentos e dezessete Reais";
        QTest::newRow("230") << 230.0 << "duzentos e trinta Reais";
        QTest::newRow("345") << 345.0 << "trezentos e quarenta e cinco Reais";
        QTest::newRow("390") << 390.0 << "trezentos e noventa Reais";
        QTest::newRow("413") << 413.0 << "quatrocentos e treze Reais";
        QTest::newRow("440") << 440.0 << "quatrocentos e quarenta Reais";
        QTest::newRow("512") << 512.0 << "quinhentos e doze Reais";
        QTest::newRow("650") << 650.0 << "seiscentos e cinquenta Reais";
        QTest::newRow("678") << 678.0 << "seiscentos e setenta e oito Reais";
        QTest::newRow("714") << 714.0 << "setecentos e quatorze Reais";
        QTest::newRow("760") << 760.0 << "setecentos e sessenta Reais";
        QTest::newRow("816") << 816.0 << "oitocentos e dezesseis Reais";
        QTest::newRow("880") << 880.0 << "oitocentos e oitenta Reais";
        QTest::newRow("918") << 918.0 << "novecentos e dezoito Reais";
        QTest::newRow("999") << 999.0 << "novecentos e noventa e nove Reais";

        // Scales and separators.
        QTest::newRow("100 000") << 100000.0 << "cem mil Reais";
        QTest::newRow("101 000") << 101000.0 << "cento e um mil Reais";
        QTest::newRow("100 001") << 100001.0 << "cem mil e um Reais";
        // Only the last group (001) chooses the "e". The "e" inside "vinte e um" before "mil" does
        // not change it.
        QTest::newRow("21 001 so unidades decidem") << 21001.0 << "vinte e um mil e um Reais";
        QTest::newRow("1 000 100") << 1000100.0 << "um milhão e cem Reais";
        QTest::newRow("1 000 101") << 1000101.0 << "um milhão, cento e um Reais";
        QTest::newRow("1 001 000") << 1001000.0 << "um milhão e um mil Reais";
        QTest::newRow("101 000 000") << 101000000.0 << "cento e um milhões de Reais";
        QTest::newRow("1 000 005 000") << 1000005000.0 << "um bilhão e cinco mil Reais";
        QTest::newRow("1 000 000 001") << 1000000001.0 << "um bilhão e um Reais";
        QTest::newRow("1 001 000 000") << 1001000000.0 << "um bilhão e um milhão de Reais";
        QTest::newRow("2 000 000 000") << 2e9 << "dois bilhões de Reais";
        // Compare 1 000 000 001, "um bilhão e um Reais": with 21 billions the same lone last group
        // follows a comma instead of "e".
        QTest::newRow("21 000 000 001") << 21000000001.0 << "vinte e um bilhões, um Reais";
        // The largest amount that still produces text: 0.01 below 1e12.
        QTest::newRow("maior valor")
            << 999999999999.99
            << "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos e "
               "noventa e nove mil, novecentos e noventa e nove Reais e noventa e nove Centavos";

        // Centavos.
        QTest::newRow("1,01") << 1.01 << "um Real e um Centavo";
        QTest::newRow("2,10") << 2.10 << "dois Reais e dez Centavos";
        QTest::newRow("100,01") << 100.01 << "cem Reais e um Centavo";
        QTest::newRow("1 000 000 000,11") << 1000000000.11 << "um bilhão de Reais e onze Centavos";
        // With no whole Reais the text is the centavos alone, with no "Reais e" before them.
        QTest::newRow("0,50") << 0.50 << "cinquenta Centavos";
        QTest::newRow("0,01") << 0.01 << "um Centavo";
        QTest::newRow("0,99") << 0.99 << "noventa e nove Centavos";
        // 2.999 rounds to 3.00, so no centavos are written. The next row's 0.999 rounds to 1.00
        // and takes the singular "Real".
        QTest::newRow("arredonda para centavos") << 2.999 << "três Reais";
        QTest::newRow("arredonda para um real") << 0.999 << "um Real";

        // Nothing to write.
        QTest::newRow("zero") << 0.0 << "";
        // 0.004 rounds to 0.00, which writes nothing, like zero.
        QTest::newRow("menos de meio centavo") << 0.004 << "";
        QTest::newRow("negativo") << -1.0 << "";
        QTest::newRow("negativo centavo") << -0.01 << "";
        QTest::newRow("1e12") << 1e12 << "";
        // Rounds up to exactly 1e12, the first amount out of range, so the result is empty like
        // the row above.
        QTest::newRow("arredonda para 1e12") << 999999999999.996 << "";
        QTest::newRow("enorme") << 1e300 << "";
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("menos infinito") << -std::numeric_limits<double>::infinity() << "";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void valorPorExtenso()
    {
        QFETCH(double, valor);
        QFETCH(QString, texto);
        // Each data row runs here as its own case, named by the row.
        QCOMPARE(ValorPorExtenso(valor), texto);
    }

    // 454 is chosen so every group needs long words. The check pins both the text and its length
    // of 194 characters.
    void maisLongoCabeNoCampo()
    {
        const QString texto = ValorPorExtenso(454454454454.54L);
        QCOMPARE(texto, QStringLiteral("quatrocentos e cinquenta e quatro bilhões, quatrocentos e cinquenta e "
                                       "quatro milhões, quatrocentos e cinquenta e quatro mil, quatrocentos e "
                                       "cinquenta e quatro Reais e cinquenta e quatro Centavos"));
        QCOMPARE(texto.size(), 194);
        // The caller wraps the amount in parentheses: 194 + 2 = 196 characters, within a
        // 200-character field.
        QVERIFY(QStringLiteral("(%1)").arg(texto).size() <= 200);
    }

    // Swaps the separators to '.' decimal and ',' thousands. The words must come out the same as
    // under the Brazilian settings, which cleanup restores afterwards.
    void naoDependeDoSeparador()
    {
        TConfiguracaoRegional ponto = ConfiguracaoBrasileira();
        ponto.SeparadorDecimal = u'.';
        ponto.SeparadorMilhar = u',';
        DefinirConfiguracaoRegional(ponto);
        QCOMPARE(ValorPorExtenso(1234.56L),
                 QStringLiteral("um mil, duzentos e trinta e quatro Reais e cinquenta e seis Centavos"));
        QCOMPARE(ValorPorExtenso(0.01L), QStringLiteral("um Centavo"));
    }
};

TARVENA_TEST_MAIN(TstExtenso)
#include "tst_extenso.moc"
