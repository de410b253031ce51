#pragma once
// An amount in reais written out in Brazilian Portuguese words, as printed on
// the proposal: 1234.56 -> "um mil, duzentos e trinta e quatro Reais e
// cinquenta e seis Centavos".

#include <QString>

// `valor` is rounded to centavos first. 0 gives the empty text; an amount
// below one real gives the centavos alone ("cinquenta Centavos"). Outside
// 0 to 999 999 999 999.99 (negative, larger, NaN, infinite) nothing can be
// written and the result is the empty text.
QString ValorPorExtenso(long double valor);
