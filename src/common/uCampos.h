#pragma once
// Typed fields of an in-memory table (TMemoryTable, common/uMemoryTable.h).
//
// A field belongs to one table, which creates it (AddField, AddCalcField) and
// keeps it for its whole life, so a TCampo& taken once stays valid: take the
// references outside a loop instead of calling FieldByName per row.
//
// The value getters and setters work on the table's current row: the row
// being edited or inserted, else the current row of the cursor. A field is
// null until a value is assigned; a null reads as 0, 0.0, false, "" or empty
// bytes, and shows the empty text.
//
// Stored forms: both integer types keep a 32-bit integer (a 16-bit field
// refuses values outside -32768..32767); the decimal and the three date-time
// types keep a double (date-times are day counts from 30/12/1899, the fraction
// being the time of day: a date field keeps the integral part, a time field
// the fraction); text and memo keep a QString (text cut to the field's size,
// without the characters SanearTexto drops, common/uTexto.h);
// image keeps bytes; boolean a bool.
//
// Assignments convert between the types where it makes sense (a number into
// a text field, a text into a number through the regional settings, ...); a
// value that does not fit throws EConversao, an assignment outside editing or
// to a read-only field throws EErro. See the table for when a value may be
// assigned.

#include "common/Excecoes.h"
#include "common/FormatoNumerico.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtCore/qnamespace.h>

#include <functional>
#include <variant>

class TMemoryTable;
class TCampo;

enum class TTipoCampo {
    Inteiro16,  // 16-bit integer
    Inteiro32,  // 32-bit integer
    Decimal,    // double
    Texto,      // text of at most Size() characters
    Memo,       // text without limit
    Data,       // date (day count)
    Hora,       // time of day (fraction of a day)
    DataHora,   // date and time (day count with fraction)
    Booleano,
    Imagem      // bytes (a picture or any binary content)
};

// A stored value: null, integer, double, boolean, text or bytes.
using TValor = std::variant<std::monostate, qint32, double, bool, QString, QByteArray>;

// Get-text hook: returns the text shown for the field's value (exibicao true)
// or the text put into an editor (exibicao false). Replaces the field's own
// formatting entirely.
using TObterTexto = std::function<QString(const TCampo& campo, bool exibicao)>;

class TCampo {
public:
    TCampo(const TCampo&) = delete;
    TCampo& operator=(const TCampo&) = delete;

    // Identity, fixed at creation.
    const QString& FieldName() const { return FNome; }
    TTipoCampo DataType() const { return FTipo; }
    int Size() const { return FTamanho; }  // characters of a text field, else 0
    int Index() const { return FIndice; }  // position in the table's fields
    bool Calculated() const { return FCalculado; }
    TMemoryTable& DataSet() const { return *FTabela; }

    // Presentation. Each setter returns the field, so they can be chained;
    // changing them tells the table's views (LayoutChanged).
    QString DisplayLabel() const;  // the label, or the name when none was set
    TCampo& SetDisplayLabel(const QString& rotulo);
    // Width in characters. Default: the size of a text field; 6 for a 16-bit
    // integer, 11 for a 32-bit one, 18 for a date-time, 5 for a boolean, 10
    // for the others.
    int DisplayWidth() const { return FLargura; }
    TCampo& SetDisplayWidth(int largura);
    bool Visible() const { return FVisivel; }
    TCampo& SetVisible(bool visivel);
    bool ReadOnly() const { return FSomenteLeitura; }
    TCampo& SetReadOnly(bool somenteLeitura);
    // A required field must not be null when its row is posted.
    bool Required() const { return FObrigatorio; }
    TCampo& SetRequired(bool obrigatorio);
    // Default: right for numbers, left for the others.
    Qt::Alignment Alignment() const { return FAlinhamento; }
    TCampo& SetAlignment(Qt::Alignment alinhamento);
    // Numbers: a numeric format pattern (common/FormatoNumerico.h). Dates and
    // times: a Qt date-time format ("hh:mm"). Other types ignore them.
    const QString& DisplayFormat() const { return FFormatoExibicao; }
    TCampo& SetDisplayFormat(const QString& formato);
    const QString& EditFormat() const { return FFormatoEdicao; }
    TCampo& SetEditFormat(const QString& formato);
    TCampo& SetOnGetText(TObterTexto gancho);
    bool HasOnGetText() const { return bool(FObterTexto); }

    // The value of the current row.
    const TValor& Valor() const;
    bool IsNull() const;
    qint32 AsInteger() const;    // a decimal is rounded half to even; a date-time gives its day
    double AsFloat() const;      // date-times give their day count
    QString AsString() const;    // plain text: no pattern, no hook
    bool AsBoolean() const;
    double AsDateTime() const;   // day count
    QByteArray AsBytes() const;  // texts as Latin-1
    QVariant Value() const;      // invalid when null; date-times as day counts

    // The text shown in a view: the get-text hook when set; else empty for a
    // null; else a number through DisplayFormat (the plain text without one),
    // a date-time through DisplayFormat (the regional date, time or both
    // without one), a text or memo as it is, and nothing for an image.
    QString DisplayText() const;
    // The text put into an editor: the get-text hook when set; else a number
    // through EditFormat (the plain, re-readable text without one) and any
    // other value as AsString.
    QString Text() const;

    // Assignment to the current row (see the table for when it is allowed).
    void SetAsInteger(qint64 valor);
    void SetAsFloat(double valor);
    // An empty (or blank, for numbers and dates) text makes a number, a date
    // or a boolean null. Booleans read "True"/"False", "Sim"/"Não", "S"/"N",
    // "T"/"F", "1"/"0"/"-1", in any case.
    void SetAsString(const QString& valor);
    void SetAsBoolean(bool valor);
    void SetAsDateTime(double valor);
    void SetAsBytes(const QByteArray& valor);  // texts decoded as Latin-1
    void SetValue(const QVariant& valor);      // invalid or null QVariant: Clear
    void SetText(const QString& valor) { SetAsString(valor); }
    void Clear();

private:
    friend class TMemoryTable;
    TCampo(TMemoryTable* tabela, int indice, QString nome, TTipoCampo tipo, int tamanho, bool calculado);

    // The value an assignment would store, converted and checked.
    TValor ValorDeInteiro(qint64 valor) const;
    TValor ValorDeDecimal(double valor) const;
    TValor ValorDeTexto(const QString& valor) const;
    TValor ValorDeBooleano(bool valor) const;
    TValor ValorDeDataHora(double valor) const;
    TValor ValorDeBytes(const QByteArray& valor) const;
    TValor ValorDeVariant(const QVariant& valor) const;

    qint32 NaFaixa(qint64 valor) const;
    bool Numerico() const;
    bool DeDataHora() const;
    QString TextoDeDataHora(double valor, const QString& formato) const;
    [[noreturn]] void FalhaTipo(const char* tipo) const;
    void Gravar(TValor valor);
    void AvisarEstrutura();

    TMemoryTable* FTabela;
    int FIndice;
    QString FNome;
    TTipoCampo FTipo;
    int FTamanho;
    bool FCalculado;

    QString FRotulo;
    int FLargura;
    bool FVisivel = true;
    bool FSomenteLeitura = false;
    bool FObrigatorio = false;
    Qt::Alignment FAlinhamento;
    QString FFormatoExibicao;
    QString FFormatoEdicao;
    TFormatoNumerico FNumeroExibicao;
    TFormatoNumerico FNumeroEdicao;
    TObterTexto FObterTexto;
};
