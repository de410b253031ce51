/*
 * Checks how a regional setting is built and applied. ConfiguracaoDoLocale derives the decimal and
 * grouping separators, the short date format and the long time format from a QLocale, and the C
 * locale falls back to the Brazilian values. For several foreign locales, the derived formats must
 * carry a date and a time through text and back unchanged. DefinirConfiguracaoRegional replaces
 * what ConfiguracaoRegional returns until it is called again.
 */
#include "common/ConfiguracaoRegional.h"
#include "support/TesteComum.h"

#include <QLocale>

// Registers the record with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(TConfiguracaoRegional)

class TstConfiguracaoRegional : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void doLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QChar>("milhar");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("hora");
        // The C locale has no regional conventions of its own, so it must give exactly the same
        // result as the pt_BR row.
        QTest::newRow("C cai no brasileiro") << QLocale::c() << QChar(u',') << QChar(u'.')
                                             << "dd/MM/yyyy" << "HH:mm:ss";
        QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QChar(u',')
                               << QChar(u'.') << "dd/MM/yyyy" << "HH:mm:ss";
    }
    void doLocale()
    {
        QFETCH(QLocale, locale);
        const TConfiguracaoRegional c = ConfiguracaoDoLocale(locale);
        // QTEST compares the field against the column of that name in the current data row.
        QTEST(c.SeparadorDecimal, "decimal");
        QTEST(c.SeparadorMilhar, "milhar");
        QTEST(c.FormatoDataCurta, "data");
        QTEST(c.FormatoHoraLonga, "hora");
    }

    // Whatever the locale, a date keeps its four-digit year and a time carries
    // no zone, so a value survives a round trip through a file.
    void formatosSeguros_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("pt_PT") << QLocale(QLocale::Portuguese, QLocale::Portugal);
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan);
    }
    void formatosSeguros()
    {
        QFETCH(QLocale, locale);
        const TConfiguracaoRegional c = ConfiguracaoDoLocale(locale);
        // A year before 1900 exposes any format that keeps only two year digits, because reading
        // it back would then place the year in another century.
        const QDate diaZero(1899, 12, 30);
        QCOMPARE(QDate::fromString(diaZero.toString(c.FormatoDataCurta), c.FormatoDataCurta), diaZero);
        const QTime hora(14, 30, 15);
        QCOMPARE(QTime::fromString(hora.toString(c.FormatoHoraLonga), c.FormatoHoraLonga), hora);
        // In a Qt time format 't' is the time-zone name, and a zone in the text would not read
        // back as the same plain time.
        QVERIFY2(!c.FormatoHoraLonga.contains(u't'), qPrintable(c.FormatoHoraLonga));
        QVERIFY(c.SeparadorDecimal != c.SeparadorMilhar);
    }

    void lidaUmaVezEFixavel()
    {
        const TConfiguracaoRegional antes = ConfiguracaoRegional();
        TConfiguracaoRegional eua{u'.', u',', QStringLiteral("MM/dd/yyyy"), QStringLiteral("h:mm:ss AP")};
        DefinirConfiguracaoRegional(eua);
        QCOMPARE(ConfiguracaoRegional(), eua);
        DefinirConfiguracaoRegional(antes);
        // Restoring the saved setting must give the Brazilian one, so this check relies on the
        // Brazilian setting being in force when the test starts.
        QCOMPARE(ConfiguracaoRegional(), ConfiguracaoBrasileira());
    }
};

TARVENA_TEST_MAIN(TstConfiguracaoRegional)
#include "tst_configuracao_regional.moc"
