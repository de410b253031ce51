#pragma once
// A text measurer with round numbers for the layout tests: every character
// is half a point of its font size wide (a tenth more in bold), and a line is
// 1.15 times the size high. With it, widths and page breaks are easy to
// work out by hand.

#include "printing/RelatorioBandas.h"

namespace impressao_teste {

inline constexpr double MmPorPonto = 25.4 / 72;

class TMedidorFixo : public TMedidorTexto {
public:
    static double LarguraCaractere(const TFonteRelatorio& fonte)
    {
        return fonte.Pontos * 0.5 * MmPorPonto * (fonte.Negrito ? 1.1 : 1.0);
    }
    double Largura(const QString& texto, const TFonteRelatorio& fonte) const override
    {
        return double(texto.size()) * LarguraCaractere(fonte);
    }
    double AlturaLinha(const TFonteRelatorio& fonte) const override { return fonte.Pontos * 1.15 * MmPorPonto; }
};

} // namespace impressao_teste
