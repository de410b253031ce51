#pragma once
// The steps of the print command that need no device: the report of the
// quotation's kind, and producing it with the editor's tables held still.

#include "printing/ufmQRCotacao.h"

#include <memory>

// TfmQRCotacao for a tender (TipoCotacao 0), TfmQRCotacaoPesquisa for a price
// survey (1); nullptr for any other kind, which prints nothing.
std::unique_ptr<TfmQRCotacao> CriarProposta(TEditorCotacao& editor, const QString& observacao);

// Produces the report with the display updates of mmItens, mmDados, mmGrupos
// and mmCotas suspended and the rows of mmItens, mmGrupos and mmCotas
// remembered; both are given back in every case, also when producing fails.
TRelatorioMontado MontarProposta(TEditorCotacao& editor, TfmQRCotacao& relatorio, const TMedidorTexto& medidor);
