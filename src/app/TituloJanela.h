#pragma once

#include <QString>

inline const QString TituloAplicacao = QStringLiteral("Tarvena");

// "Tarvena 02.00.02" for a program file of version 2.0.2.0: the title and the
// first eight characters of the file's version text.
QString TituloJanela(const QString& caminhoPrograma);
