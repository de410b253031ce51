/*
 * A typed field of a TMemoryTable. The field keeps its presentation settings and does the
 * conversions, while the value itself lives in the table: Valor reads it through ValorLido, and
 * Gravar hands it to Armazenar. Readers such as AsInteger, AsString and DisplayText convert the
 * stored TValor variant into what is asked for. Setters first call the table's ConferirGravacao,
 * then turn the assigned value into the field's own variant through the ValorDe* functions, which
 * may chain into one another. Conversion failures throw EConversao. Date/time values are doubles:
 * the whole part is the day, the fraction the time of day.
 */
#include "common/uCampos.h"

#include "common/ConfiguracaoRegional.h"
#include "common/Conversoes.h"
#include "common/uMemoryTable.h"
#include "common/uTexto.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

// Converts the fraction of a day into milliseconds and back.
constexpr double MsPorDia = 86400000.0;

bool LerBooleano(const QString& texto, bool& valor)
{
    const QString t = texto.trimmed().toLower();
    // Case is ignored. "1" and "-1" read as true and "0" as false. On any other text the function
    // returns false and leaves valor untouched.
    if (t == u"true" || t == u"t" || t == u"sim" || t == u"s" || t == u"1" || t == u"-1") {
        valor = true;
        return true;
    }
    if (t == u"false" || t == u"f" || t == u"não" || t == u"nao" || t == u"n" || t == u"0") {
        valor = false;
        return true;
    }
    return false;
}

// Half to even, as the platform rounds a decimal into an integer.
qint64 ArredondarInteiro(double valor)
{
    // Example: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(valor));
}

} // namespace

TCampo::TCampo(TMemoryTable* tabela, int indice, QString nome, TTipoCampo tipo, int tamanho, bool calculado)
    : FTabela(tabela), FIndice(indice), FNome(std::move(nome)), FTipo(tipo),
      FTamanho(tipo == TTipoCampo::Texto ? tamanho : 0), FCalculado(calculado)
{
    switch (tipo) {
    case TTipoCampo::Texto: FLargura = FTamanho; break;
    case TTipoCampo::Inteiro16: FLargura = 6; break;
    case TTipoCampo::Inteiro32: FLargura = 11; break;
    case TTipoCampo::DataHora: FLargura = 18; break;
    case TTipoCampo::Booleano: FLargura = 5; break;
    // Decimal, Data, Hora, Memo and Imagem all start 10 wide.
    default: FLargura = 10; break;
    }
    // Numerico reads FTipo, which the initializer list has already set.
    FAlinhamento = Numerico() ? Qt::AlignRight : Qt::AlignLeft;
}

// ---------------------------------------------------------------------------
// Presentation

QString TCampo::DisplayLabel() const
{
    // Falls back to the field's name when no label was set.
    return FRotulo.isEmpty() ? FNome : FRotulo;
}

void TCampo::AvisarEstrutura()
{
    FTabela->AvisarEstrutura();
}

TCampo& TCampo::SetDisplayLabel(const QString& rotulo)
{
    FRotulo = rotulo;
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetDisplayWidth(int largura)
{
    FLargura = largura;
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetVisible(bool visivel)
{
    FVisivel = visivel;
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetReadOnly(bool somenteLeitura)
{
    FSomenteLeitura = somenteLeitura;
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetRequired(bool obrigatorio)
{
    // Unlike the other setters here, this one does not call AvisarEstrutura.
    FObrigatorio = obrigatorio;
    return *this;
}

TCampo& TCampo::SetAlignment(Qt::Alignment alinhamento)
{
    FAlinhamento = alinhamento;
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetDisplayFormat(const QString& formato)
{
    FFormatoExibicao = formato;
    // The parsed format is kept next to its text, so DisplayText does not parse it again on every
    // call.
    FNumeroExibicao = TFormatoNumerico(formato);
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetEditFormat(const QString& formato)
{
    FFormatoEdicao = formato;
    FNumeroEdicao = TFormatoNumerico(formato);
    AvisarEstrutura();
    return *this;
}

TCampo& TCampo::SetOnGetText(TObterTexto gancho)
{
    FObterTexto = std::move(gancho);
    AvisarEstrutura();
    return *this;
}

// ---------------------------------------------------------------------------
// Reading

bool TCampo::Numerico() const
{
    return FTipo == TTipoCampo::Inteiro16 || FTipo == TTipoCampo::Inteiro32 || FTipo == TTipoCampo::Decimal;
}

bool TCampo::DeDataHora() const
{
    return FTipo == TTipoCampo::Data || FTipo == TTipoCampo::Hora || FTipo == TTipoCampo::DataHora;
}

void TCampo::FalhaTipo(const char* tipo) const
{
    // Always throws. The ValorDe* functions end with this call, so nothing runs after it.
    throw EConversao(QStringLiteral("Não é possível acessar o campo '%1' como %2.")
                         .arg(DisplayLabel(), QString::fromUtf8(tipo)));
}

const TValor& TCampo::Valor() const
{
    // The value lives in the table and is read by this field's index.
    return FTabela->ValorLido(FIndice);
}

bool TCampo::IsNull() const
{
    return std::holds_alternative<std::monostate>(Valor());
}

qint32 TCampo::AsInteger() const
{
    const TValor& v = Valor();
    if (const qint32* i = std::get_if<qint32>(&v))
        return *i;
    if (const double* d = std::get_if<double>(&v)) {
        // Date/time types drop the time (45000.75 gives 45000); other doubles round half to even
        // (2.5 gives 2). The negated range test also throws on NaN, since every comparison with
        // NaN is false.
        const double inteiro = DeDataHora() ? std::trunc(*d) : std::nearbyint(*d);
        if (!(inteiro >= std::numeric_limits<qint32>::min() && inteiro <= std::numeric_limits<qint32>::max()))
            throw EConversao(QStringLiteral("'%1' é um valor inteiro inválido").arg(DecimalParaTexto(*d)));
        return qint32(inteiro);
    }
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const QString* s = std::get_if<QString>(&v))
        return s->trimmed().isEmpty() ? 0 : TextoParaInteiro(*s);
    if (std::holds_alternative<QByteArray>(v))
        FalhaTipo("inteiro");
    // Null reads as 0; only bytes throw.
    return 0;
}

double TCampo::AsFloat() const
{
    const TValor& v = Valor();
    if (const double* d = std::get_if<double>(&v))
        return *d;
    if (const qint32* i = std::get_if<qint32>(&v))
        return *i;
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const QString* s = std::get_if<QString>(&v))
        return s->trimmed().isEmpty() ? 0 : TextoParaDecimal(*s);
    if (std::holds_alternative<QByteArray>(v))
        FalhaTipo("decimal");
    return 0;
}

bool TCampo::AsBoolean() const
{
    const TValor& v = Valor();
    if (const bool* b = std::get_if<bool>(&v))
        return *b;
    if (const qint32* i = std::get_if<qint32>(&v))
        return *i != 0;
    if (const double* d = std::get_if<double>(&v))
        return *d != 0;
    if (const QString* s = std::get_if<QString>(&v)) {
        bool valor = false;
        // Blank reads as false, but an unrecognised word throws.
        if (s->trimmed().isEmpty())
            return false;
        if (!LerBooleano(*s, valor))
            throw EConversao(QStringLiteral("'%1' não é um valor booleano válido").arg(*s));
        return valor;
    }
    if (std::holds_alternative<QByteArray>(v))
        FalhaTipo("booleano");
    return false;
}

double TCampo::AsDateTime() const
{
    const TValor& v = Valor();
    if (const double* d = std::get_if<double>(&v))
        return *d;
    if (const qint32* i = std::get_if<qint32>(&v))
        return *i;
    if (const QString* s = std::get_if<QString>(&v))
        return s->trimmed().isEmpty() ? 0 : TextoParaDataHora(*s);
    // Booleans and bytes cannot be read as dates; null gives 0.
    if (std::holds_alternative<bool>(v) || std::holds_alternative<QByteArray>(v))
        FalhaTipo("data/hora");
    return 0;
}

QByteArray TCampo::AsBytes() const
{
    const TValor& v = Valor();
    if (const QByteArray* b = std::get_if<QByteArray>(&v))
        return *b;
    if (std::holds_alternative<std::monostate>(v))
        return {};
    // Other types go through AsString and Latin-1, and Qt replaces characters outside Latin-1 with
    // "?".
    return AsString().toLatin1();
}

QString TCampo::TextoDeDataHora(double valor, const QString& formato) const
{
    const TConfiguracaoRegional& cfg = ConfiguracaoRegional();
    switch (FTipo) {
    case TTipoCampo::Data:
        // Data drops the time part. An empty format uses DataHoraParaTexto.
        if (formato.isEmpty())
            return DataHoraParaTexto(std::trunc(valor));
        return DataHoraParaQDateTime(std::trunc(valor)).toString(formato);
    case TTipoCampo::Hora: {
        // Only the fraction counts, made positive. The modulo turns a fraction that rounds up to a
        // full day back into 0. Example: 0.5 gives 43200000 ms, which is 12:00:00.
        const qint64 ms = qRound64(std::fabs(valor - std::trunc(valor)) * MsPorDia) % qint64(MsPorDia);
        return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(formato.isEmpty() ? cfg.FormatoHoraLonga : formato);
    }
    default:
        if (formato.isEmpty())
            return DataHoraParaTexto(valor);
        return DataHoraParaQDateTime(valor).toString(formato);
    }
}

QString TCampo::AsString() const
{
    const TValor& v = Valor();
    if (std::holds_alternative<std::monostate>(v))
        return {};
    if (const QString* s = std::get_if<QString>(&v))
        return *s;
    if (const qint32* i = std::get_if<qint32>(&v))
        return InteiroParaTexto(*i);
    // "True" and "False", the words LerBooleano reads back.
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (const QByteArray* b = std::get_if<QByteArray>(&v))
        return QString::fromLatin1(*b);
    const double d = std::get<double>(v);
    // Date/time types format with the default format; other doubles go through DecimalParaTexto.
    return DeDataHora() ? TextoDeDataHora(d, {}) : DecimalParaTexto(d);
}

QVariant TCampo::Value() const
{
    const TValor& v = Valor();
    if (const qint32* i = std::get_if<qint32>(&v))
        return QVariant(*i);
    if (const double* d = std::get_if<double>(&v))
        return QVariant(*d);
    if (const bool* b = std::get_if<bool>(&v))
        return QVariant(*b);
    if (const QString* s = std::get_if<QString>(&v))
        return QVariant(*s);
    if (const QByteArray* b = std::get_if<QByteArray>(&v))
        return QVariant(*b);
    return {};
}

QString TCampo::DisplayText() const
{
    // The hook replaces all other formatting. It is called with true here and with false from
    // Text.
    if (FObterTexto)
        return FObterTexto(*this, true);
    const TValor& v = Valor();
    if (std::holds_alternative<std::monostate>(v) || FTipo == TTipoCampo::Imagem)
        return {};
    // The display format applies only to integer and double values; strings and booleans fall
    // through to AsString.
    if (!FFormatoExibicao.isEmpty()) {
        if (const qint32* i = std::get_if<qint32>(&v))
            return FNumeroExibicao.FormatarInteiro(*i);
        if (const double* d = std::get_if<double>(&v))
            return DeDataHora() ? TextoDeDataHora(*d, FFormatoExibicao) : FNumeroExibicao.Formatar(*d);
    }
    return AsString();
}

QString TCampo::Text() const
{
    if (FObterTexto)
        return FObterTexto(*this, false);
    const TValor& v = Valor();
    // The edit format applies only to numeric fields, so dates edit as AsString gives them.
    if (!FFormatoEdicao.isEmpty() && Numerico()) {
        if (const qint32* i = std::get_if<qint32>(&v))
            return FNumeroEdicao.FormatarInteiro(*i);
        if (const double* d = std::get_if<double>(&v))
            return FNumeroEdicao.Formatar(*d);
    }
    return AsString();
}

// ---------------------------------------------------------------------------
// Conversion of assigned values

qint32 TCampo::NaFaixa(qint64 valor) const
{
    const qint64 minimo = FTipo == TTipoCampo::Inteiro16 ? std::numeric_limits<qint16>::min()
                                                         : std::numeric_limits<qint32>::min();
    const qint64 maximo = FTipo == TTipoCampo::Inteiro16 ? std::numeric_limits<qint16>::max()
                                                         : std::numeric_limits<qint32>::max();
    // Example: 40000 into an Inteiro16 throws with the range "-32768 a 32767".
    if (valor < minimo || valor > maximo)
        throw EConversao(QStringLiteral("'%1' não é um valor válido para o campo '%2'. "
                                        "A faixa permitida é de %3 a %4.")
                             .arg(QString::number(valor), DisplayLabel(), QString::number(minimo),
                                  QString::number(maximo)));
    return qint32(valor);
}

TValor TCampo::ValorDeInteiro(qint64 valor) const
{
    switch (FTipo) {
    case TTipoCampo::Inteiro16:
    case TTipoCampo::Inteiro32: return NaFaixa(valor);
    case TTipoCampo::Decimal: return double(valor);
    case TTipoCampo::Data:
    case TTipoCampo::Hora:
    // An integer becomes a day count.
    case TTipoCampo::DataHora: return ValorDeDataHora(double(valor));
    case TTipoCampo::Booleano: return valor != 0;
    case TTipoCampo::Texto:
    // Goes through ValorDeTexto, so a text field cuts it to its size.
    case TTipoCampo::Memo: return ValorDeTexto(InteiroParaTexto(valor));
    case TTipoCampo::Imagem: break;
    }
    FalhaTipo("inteiro");
}

TValor TCampo::ValorDeDecimal(double valor) const
{
    switch (FTipo) {
    case TTipoCampo::Inteiro16:
    case TTipoCampo::Inteiro32:
        // NaN, infinities and magnitudes above 1e15 are refused before the qint64 conversion.
        // NaFaixa then narrows the rounded value.
        if (!std::isfinite(valor) || std::fabs(valor) > 1e15)
            throw EConversao(QStringLiteral("'%1' é um valor inteiro inválido").arg(QString::number(valor)));
        return NaFaixa(ArredondarInteiro(valor));
    case TTipoCampo::Decimal: return valor;
    case TTipoCampo::Data:
    case TTipoCampo::Hora:
    case TTipoCampo::DataHora: return ValorDeDataHora(valor);
    case TTipoCampo::Booleano: return valor != 0;
    case TTipoCampo::Texto:
    case TTipoCampo::Memo: return ValorDeTexto(DecimalParaTexto(valor));
    case TTipoCampo::Imagem: break;
    }
    FalhaTipo("decimal");
}

TValor TCampo::ValorDeTexto(const QString& valor) const
{
    switch (FTipo) {
    // Characters no document may carry never reach a stored text.
    case TTipoCampo::Texto: return SanearTexto(valor).left(FTamanho);
    case TTipoCampo::Memo: return SanearTexto(valor);
    // A text assigned to an image is stored as its Latin-1 bytes.
    case TTipoCampo::Imagem: return valor.toLatin1();
    default: break;
    }
    // For the other types a blank text assigns null instead of failing.
    if (valor.trimmed().isEmpty())
        return std::monostate{};
    switch (FTipo) {
    case TTipoCampo::Inteiro16:
    case TTipoCampo::Inteiro32: return NaFaixa(TextoParaInteiro(valor));
    case TTipoCampo::Decimal: return TextoParaDecimal(valor);
    case TTipoCampo::Data:
    case TTipoCampo::Hora:
    case TTipoCampo::DataHora: return ValorDeDataHora(TextoParaDataHora(valor));
    // Booleano and any type the cases above do not name.
    default: {
        bool b = false;
        if (!LerBooleano(valor, b))
            throw EConversao(QStringLiteral("'%1' não é um valor booleano válido").arg(valor));
        return b;
    }
    }
}

TValor TCampo::ValorDeBooleano(bool valor) const
{
    switch (FTipo) {
    case TTipoCampo::Booleano: return valor;
    case TTipoCampo::Inteiro16:
    case TTipoCampo::Inteiro32: return qint32(valor ? 1 : 0);
    case TTipoCampo::Decimal: return valor ? 1.0 : 0.0;
    case TTipoCampo::Texto:
    case TTipoCampo::Memo: return ValorDeTexto(valor ? QStringLiteral("True") : QStringLiteral("False"));
    // Date/time types and images cannot take a boolean.
    default: break;
    }
    FalhaTipo("booleano");
}

TValor TCampo::ValorDeDataHora(double valor) const
{
    // NaN and infinities are refused for every type.
    if (!std::isfinite(valor))
        throw EConversao(QStringLiteral("'%1' é uma data/hora inválida").arg(QString::number(valor)));
    switch (FTipo) {
    case TTipoCampo::Data: return std::trunc(valor) + 0.0;  // + 0.0: no negative zero
    // Keeps only the time of day, made positive. Example: -1.25 gives 0.25.
    case TTipoCampo::Hora: return std::fabs(valor - std::trunc(valor));
    case TTipoCampo::DataHora:
    // Decimal keeps the whole value, day and time.
    case TTipoCampo::Decimal: return valor;
    case TTipoCampo::Texto:
    case TTipoCampo::Memo: return ValorDeTexto(DataHoraParaTexto(valor));
    default: break;
    }
    FalhaTipo("data/hora");
}

TValor TCampo::ValorDeBytes(const QByteArray& valor) const
{
    switch (FTipo) {
    case TTipoCampo::Imagem: return valor;
    case TTipoCampo::Texto:
    case TTipoCampo::Memo: return ValorDeTexto(QString::fromLatin1(valor));
    default: break;
    }
    FalhaTipo("bytes");
}

TValor TCampo::ValorDeVariant(const QVariant& valor) const
{
    // An invalid or null variant assigns null.
    if (!valor.isValid() || valor.isNull())
        return std::monostate{};
    switch (valor.typeId()) {
    case QMetaType::Bool: return ValorDeBooleano(valor.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return ValorDeInteiro(valor.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = valor.toULongLong();
        // Values above qint64's maximum saturate at it. NaFaixa then refuses them for integer
        // types, while Decimal stores the double of that maximum.
        return ValorDeInteiro(u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                 : qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return ValorDeDecimal(valor.toDouble());
    case QMetaType::QByteArray: return ValorDeBytes(valor.toByteArray());
    // A QDate is taken at midnight.
    case QMetaType::QDate: return ValorDeDataHora(QDateTimeParaDataHora(QDateTime(valor.toDate(), QTime(0, 0))));
    // Example: 06:00 gives 21600000 / 86400000 = 0.25.
    case QMetaType::QTime: return ValorDeDataHora(valor.toTime().msecsSinceStartOfDay() / MsPorDia);
    case QMetaType::QDateTime: return ValorDeDataHora(QDateTimeParaDataHora(valor.toDateTime()));
    // Strings and any other variant type go through toString and the text rules.
    default: return ValorDeTexto(valor.toString());
    }
}

// ---------------------------------------------------------------------------
// Assignment

void TCampo::Gravar(TValor valor)
{
    FTabela->Armazenar(*this, std::move(valor));
}

void TCampo::SetAsInteger(qint64 valor)
{
    // ConferirGravacao runs before the conversion. Gravar is reached only when both return, so a
    // conversion error leaves the stored value as it was.
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeInteiro(valor));
}

void TCampo::SetAsFloat(double valor)
{
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeDecimal(valor));
}

void TCampo::SetAsString(const QString& valor)
{
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeTexto(valor));
}

void TCampo::SetAsBoolean(bool valor)
{
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeBooleano(valor));
}

void TCampo::SetAsDateTime(double valor)
{
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeDataHora(valor));
}

void TCampo::SetAsBytes(const QByteArray& valor)
{
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeBytes(valor));
}

void TCampo::SetValue(const QVariant& valor)
{
    FTabela->ConferirGravacao(*this);
    Gravar(ValorDeVariant(valor));
}

void TCampo::Clear()
{
    FTabela->ConferirGravacao(*this);
    // Stores null for any type, after the same check as the setters.
    Gravar(std::monostate{});
}
