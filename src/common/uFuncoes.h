#pragma once
// Plain helpers shared by the whole program: decimal rounding, code names,
// the date in words and the CPF/CNPJ layout and check digits. None keeps
// state; the only message is Arredondar's refusal of more than 10 decimals.

#include <QString>
#include <QtGlobal>

// Rounds half away from zero to `casas` decimals (0 to 10), deciding on the
// value's decimal text of 15 significant digits (the text the number display
// patterns show), so that 1.005 or 7 x 2273120.105 (stored just below the
// half) still round up: 1.01, 15911840.74. From 10^15 on, where 15 digits no
// longer hold the integral part, the shortest text that reads back as the
// same value is used. More than 10 decimals: error message and 0. Infinities
// and NaN come back unchanged.
double Arredondar(quint8 casas, double valor);

// Name of a tender modality code ("Pr" -> "Pregão"); the code is the first
// two characters of `codigo`, compared exactly. Unknown: empty text.
QString NomeModalidade(const QString& codigo);
// "Un" -> "Única", "Pa" -> "Parcelada", compared as NomeModalidade.
QString NomeFormaEntrega(const QString& codigo);
// "Janeiro" to "Dezembro" for 1 to 12; otherwise the empty text.
QString NomeMes(quint16 mes);
// "5 de Março de 2024." for a day count from 30/12/1899; empty for 0 and for
// a value outside 01/01/0001 to 31/12/9999.
QString DataPorExtenso(double data);

// Keeps the digits 0-9 and lays them out as 000.000.000-00; fewer digits give
// a prefix of the layout, more follow it. At most 18 characters.
QString FormatarCPF(const QString& texto);
// As FormatarCPF, with the layout 00.000.000/0000-00.
QString FormatarCNPJ(const QString& texto);
// True when the text holds exactly 11 digits for "Fi" (CPF) or 14 for "Ju"
// (CNPJ); only the first 14 digits are counted.
bool ConferirDigitos(const QString& tipo, const QString& texto);
// Check digits of a CPF laid out as 000.000.000-00 (first 14 characters).
bool ValidarCPF(const QString& texto);
// Check digits of a CNPJ laid out as 00.000.000/0000-00 (first 18 characters).
bool ValidarCNPJ(const QString& texto);
