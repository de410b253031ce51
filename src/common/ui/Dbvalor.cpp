/*
 * Numeric edit that hands every decision to the value rules, using FParametros. Typed characters
 * and pastes are judged against the current text and the span they would replace. The minus sign
 * is repositioned after each key release, and leaving or saving rewrites the text into its final
 * form. Every rewrite goes through DefinirTextoDigitado, with the cursor at the end.
 */
#include "common/ui/Dbvalor.h"

#include "common/uMemoryTable.h"

#include <QApplication>
#include <QKeyEvent>

TDBValor::TDBValor(QWidget* pai)
    : TEdicaoVinculada(pai)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TDBValor::AceitarCaractere(QChar& caractere)
{
    // The position is the selection start when text is selected, otherwise the cursor. The length
    // is what the key would replace. The rule may return a different character, which replaces the
    // typed one before the base class sees it.
    const std::optional<QChar> aceito =
        FiltrarTeclaDBValor(text(), hasSelectedText() ? selectionStart() : cursorPosition(),
                            int(selectedText().size()), caractere, FParametros);
    if (!aceito) {
        QApplication::beep();
        return false;
    }
    caractere = *aceito;
    return TEdicaoVinculada::AceitarCaractere(caractere);
}

bool TDBValor::AceitarColagem(const QString& texto)
{
    return ColagemAceitaDBValor(text(), hasSelectedText() ? selectionStart() : cursorPosition(),
                                int(selectedText().size()), texto, FParametros);
}

void TDBValor::keyReleaseEvent(QKeyEvent* e)
{
    TEdicaoVinculada::keyReleaseEvent(e);
    // Runs after every key release, not only the minus key's; the text is reset only when
    // MoverSinalMenos changes it.
    const QString movido = MoverSinalMenos(text());
    if (movido != text())
        DefinirTextoDigitado(movido, int(movido.size()));
}

bool TDBValor::ConferirSaida()
{
    const TCampo* campo = Field();
    const bool editavel = campo && CampoEmEdicao() && !campo->ReadOnly();
    // Whether the field can be written now is passed to the rule; leaving is never refused.
    const QString texto = TextoAoSairDBValor(text(), FParametros.AceitaNulo, editavel);
    if (texto != text())
        DefinirTextoDigitado(texto, int(texto.size()));
    return true;
}

bool TDBValor::GravarParaBotao()
{
    if (!Field() || !CampoEmEdicao())
        return true;
    // An empty box that may be empty clears the field (a blank number is null).
    if (!(FParametros.AceitaNulo && text().trimmed().isEmpty())) {
        // Any other text is converted by TextoDBValorParaGravar before Gravar reads it.
        const QString texto = TextoDBValorParaGravar(text());
        if (texto != text())
            DefinirTextoDigitado(texto, int(texto.size()));
    }
    return Gravar();
}
