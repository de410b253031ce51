#pragma once
// Regional settings for numbers and dates, read once from the user's locale.
// Every conversion and display of the program takes its separators and
// formats from here; nothing else asks the locale.

#include <QChar>
#include <QString>

class QLocale;

struct TConfiguracaoRegional {
    QChar SeparadorDecimal;
    QChar SeparadorMilhar;
    QString FormatoDataCurta;  // Qt date format, always with a four-digit year
    QString FormatoHoraLonga;  // Qt time format, never with a time zone

    bool operator==(const TConfiguracaoRegional&) const = default;
};

// The settings in force: read from the system locale on first use.
const TConfiguracaoRegional& ConfiguracaoRegional();

// Replaces the settings in force (tests pin the Brazilian ones).
void DefinirConfiguracaoRegional(const TConfiguracaoRegional& configuracao);

// "," decimal, "." grouping, dd/MM/yyyy, HH:mm:ss.
TConfiguracaoRegional ConfiguracaoBrasileira();

// The settings a locale gives, made safe for a round trip through a file:
// a two-digit year becomes four digits and a time-zone part is dropped.
// The C/POSIX locale gives the Brazilian settings.
TConfiguracaoRegional ConfiguracaoDoLocale(const QLocale& locale);
