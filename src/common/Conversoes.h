#pragma once
// Text forms of values, in both directions, under the regional settings in
// force (common/ConfiguracaoRegional.h). A text that does not convert throws
// EConversao with the message the user may see in the details of an error.
//
// Date-time values are day counts from 30/12/1899 (day 0); the fraction is
// the time of day, and 0 stands for a missing date.

#include "common/Excecoes.h"

#include <QString>
#include <QtGlobal>

// Optional leading blanks, an optional sign, decimal digits, nothing after;
// must fit 32 bits. Otherwise "'%s' é um valor inteiro inválido".
qint32 TextoParaInteiro(const QString& texto);
QString InteiroParaTexto(qint64 valor);

// Optional blanks around, optional sign, digits with at most one regional
// decimal separator, optional exponent; no grouping.
// Otherwise "'%s' é um valor decimal inválido".
double TextoParaDecimal(const QString& texto);
// At most 15 significant digits, no grouping, regional decimal separator,
// trailing zeros dropped; exponent form below 1E-5 or past 15 integral digits
// ("1E-6", "1,5E20"). Not-a-number and infinities give "NAN", "INF", "-INF".
QString DecimalParaTexto(double valor);

// Date (regional short format) optionally followed by a time (regional long
// format); failing that, a time alone on day 0. Read leniently: day and month
// with one or two digits in the format's order and separators, a four- or
// two-digit year, time as h:mm or h:mm:ss (AM/PM when the format has it); a
// text written exactly in the formats is accepted too.
// Otherwise "'%s' é uma data/hora inválida".
double TextoParaDataHora(const QString& texto);
// The date, then a blank and the time only when the time of day, rounded to
// the second, is not zero. Dates outside 01/01/0001-31/12/9999 and values
// that are not numbers throw as TextoParaDataHora.
QString DataHoraParaTexto(double valor);

// "-1" for true, "0" for false.
QString BooleanoParaTexto(bool valor);

// Day counts from 30/12/1899 and the platform's date-time, in both directions.
// The QDateTime is in UTC, so that its date and time are exactly the value's.
class QDateTime;
QDateTime DataHoraParaQDateTime(double valor);
double QDateTimeParaDataHora(const QDateTime& dataHora);
