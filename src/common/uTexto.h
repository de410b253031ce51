#pragma once
// Text helpers shared by the whole program.

#include <QString>

// Replaces every occurrence of `procurar`, scanning left to right and never
// rescanning a replacement; exact and case-sensitive. An empty `procurar`
// leaves the text unchanged.
QString SubstituirTexto(const QString& texto, const QString& procurar, const QString& substituto);

// Characters no stored text may hold, since XML 1.0 allows them nowhere (not
// even as a character reference): the C0 controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF, and a surrogate not in a pair.
bool TemCaractereProibido(QStringView texto);
// The text without those characters: a run of them between two non-blank
// characters becomes one blank (it separated words), any other run is
// dropped. A text without any comes back as it is, not copied.
QString SanearTexto(const QString& texto);
QString SanearTexto(QStringView texto);
