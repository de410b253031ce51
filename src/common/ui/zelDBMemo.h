#pragma once
// TZelDBMemo: a multi-line data memo bound to a field of a TMemoryTable,
// used read-only by the detail windows. It shows the field's text (line
// breaks of any kind as lines) and follows the table's signals. When it is
// writable, the first change of each visit (typing, Delete, Backspace, paste,
// cut) raises OnBeforeChange once and puts the row into editing, and leaving
// stores the text.

#include "common/uMemoryTable.h"
#include "common/ui/VinculoDados.h"

#include <QPlainTextEdit>
#include <QPointer>


class TZelDBMemo : public QPlainTextEdit, public TControleVinculado {
    Q_OBJECT
public:
    explicit TZelDBMemo(QWidget* pai = nullptr);

    void SetDataSet(TMemoryTable* tabela);
    TMemoryTable* DataSet() const { return FTabela; }
    void SetDataField(const QString& campo);
    const QString& DataField() const { return FNomeCampo; }
    TCampo* Field() const;

    // The memo's own read-only switch; a read-only field makes it read-only too.
    void SetReadOnly(bool somenteLeitura);
    bool ReadOnly() const { return FSomenteLeitura; }

    TEventoAntesMudanca OnBeforeChange;

    TMemoryTable* TabelaVinculada() const override { return FTabela; }
    bool GravarPendente() override;

    void Recarregar();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* fonte) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool PermitirMudanca();
    bool Gravar();

    QPointer<TMemoryTable> FTabela;
    QString FNomeCampo;
    bool FSomenteLeitura = false;
    bool FModificado = false;
    bool FCarregando = false;
    bool FMudancaLiberada = false;
    bool FVisitando = false;
};
