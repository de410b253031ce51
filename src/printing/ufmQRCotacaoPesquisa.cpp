/*
 * Prints a quotation as a price survey. It uses the base quotation layout, built with the flag
 * true, and its own title text.
 */
#include "printing/ufmQRCotacaoPesquisa.h"

#include "common/uMemoryTable.h"

TfmQRCotacaoPesquisa::TfmQRCotacaoPesquisa(TEditorCotacao& editor, const QString& observacao)
    : TfmQRCotacao(editor, observacao, true)
{
}

void TfmQRCotacaoPesquisa::qrtituloBeforePrint(TBanda& banda, bool&)
{
    // The title ends with the survey code as it is displayed, e.g. "Pesquisa de preços nº 12".
    banda.Texto(QStringLiteral("qrlbModalidadeNrLicTitulo")).Texto =
        QStringLiteral("Pesquisa de preços nº ") + mmDados.FieldByName(QStringLiteral("CODIGOPESQUISA")).DisplayText();
}
