/*
 * Picks the report class from the quotation's TipoCotacao field. It then produces the report with
 * the editor's controls disabled and its positions saved, and gives both back whether Montar
 * succeeds or throws.
 */
#include "printing/ImpressaoProposta.h"

#include "app/uEditorCotacao.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "printing/ufmQRCotacaoPesquisa.h"

std::unique_ptr<TfmQRCotacao> CriarProposta(TEditorCotacao& editor, const QString& observacao)
{
    const qint32 tipo = editor.mmDados().FieldByName(QStringLiteral("TipoCotacao")).AsInteger();
    if (tipo == tcLicitacao)
        return std::make_unique<TfmQRCotacao>(editor, observacao);
    if (tipo == tcPesquisa)
        return std::make_unique<TfmQRCotacaoPesquisa>(editor, observacao);
    return nullptr;
}

TRelatorioMontado MontarProposta(TEditorCotacao& editor, TfmQRCotacao& relatorio, const TMedidorTexto& medidor)
{
    editor.DesabilitarControles();
    editor.GuardarPosicoes();
    // Controls are re-enabled even when restoring positions throws, and that exception still
    // propagates.
    const auto restaurar = [&editor] {
        try {
            editor.RestaurarPosicoes();
        } catch (...) {
            editor.HabilitarControles();
            throw;
        }
        editor.HabilitarControles();
    };
    TRelatorioMontado montado;
    try {
        montado = relatorio.Montar(medidor);
    } catch (...) {
        // An exception from restoring is dropped here, so the report's own exception is the one
        // rethrown.
        try {
            restaurar();
        } catch (...) {
        }
        throw;
    }
    restaurar();
    return montado;
}
