#pragma once
// Text helpers shared by the whole program.

#include <QString>

// Replaces every occurrence of `procurar`, scanning left to right and never
// rescanning a replacement; exact and case-sensitive. An empty `procurar`
// leaves the text unchanged.
QString SubstituirTexto(const QString& texto, const QString& procurar, const QString& substituto);
