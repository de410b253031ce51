#pragma once
// TRotuloDados: a read-only label bound to a field of a TMemoryTable. It
// shows the field's display text (display pattern and get-text hook) of the
// current row, sizes itself to that text and follows the table's signals.

#include <QLabel>
#include <QPointer>

class TCampo;
class TMemoryTable;

class TRotuloDados : public QLabel {
    Q_OBJECT
public:
    explicit TRotuloDados(QWidget* pai = nullptr);

    void SetDataSet(TMemoryTable* tabela);
    TMemoryTable* DataSet() const { return FTabela; }
    void SetDataField(const QString& campo);
    const QString& DataField() const { return FNomeCampo; }
    TCampo* Field() const;

    void Recarregar();

private:
    QPointer<TMemoryTable> FTabela;
    QString FNomeCampo;
};
