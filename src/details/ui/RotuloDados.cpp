/*
 * Shows one field's display text of the table's current row as plain text. Every table signal that
 * may change that text leads to Recarregar, which also resizes the label to fit it.
 */
#include "details/ui/RotuloDados.h"

#include "common/uMemoryTable.h"

TRotuloDados::TRotuloDados(QWidget* pai)
    : QLabel(pai)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TRotuloDados::SetDataSet(TMemoryTable* tabela)
{
    if (FTabela == tabela)
        return;
    if (FTabela)
        disconnect(FTabela, nullptr, this, nullptr);
    FTabela = tabela;
    if (FTabela) {
        // Only the current row matters here; the signal's row counts from 0 and RecNo from 1.
        connect(FTabela, &TMemoryTable::RowChanged, this, [this](int linha) {
            if (FTabela && linha == FTabela->RecNo() - 1)
                Recarregar();
        });
        connect(FTabela, &TMemoryTable::RowsReset, this, &TRotuloDados::Recarregar);
        connect(FTabela, &TMemoryTable::CurrentRowMoved, this, &TRotuloDados::Recarregar);
        connect(FTabela, &TMemoryTable::LayoutChanged, this, &TRotuloDados::Recarregar);
    }
    Recarregar();
}

void TRotuloDados::SetDataField(const QString& campo)
{
    FNomeCampo = campo;
    Recarregar();
}

TCampo* TRotuloDados::Field() const
{
    return FTabela && !FNomeCampo.isEmpty() ? FTabela->FindField(FNomeCampo) : nullptr;
}

void TRotuloDados::Recarregar()
{
    const TCampo* campo = Field();
    // Empty when the field is missing or the table is inactive.
    setText(campo && FTabela->Active() ? campo->DisplayText() : QString());
    adjustSize();
}
