#pragma once
// The printed price-survey proposal: the tender layout (printing/ufmQRCotacao.h)
// with the survey code in the title, no notice band, no treatment column,
// its own caption column for the unit, brand and observation lines and its
// own heights and positions of the separator, summary and signature.

#include "printing/ufmQRCotacao.h"

class TfmQRCotacaoPesquisa : public TfmQRCotacao {
public:
    TfmQRCotacaoPesquisa(TEditorCotacao& editor, const QString& observacao);

protected:
    void qrtituloBeforePrint(TBanda& banda, bool& imprimir) override;
};
