#include "supplier/uArquivoFornecedor.h"

#include "common/uMemoryTable.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// Windows-1252 bytes 0x80-0x9F; the five it leaves undefined keep their
// ISO-8859-1 meaning.
constexpr char16_t Windows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DeWindows1252(const QByteArray& bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto += QChar((b >= 0x80 && b < 0xA0) ? Windows1252[b - 0x80] : char16_t(b));
    }
    return texto;
}

QString Decodificar(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        return DeWindows1252(bytes);
    return texto;
}

// Reading stops once the fifteen lines are in: what follows is ignored, so
// an odd file of any size costs little.
constexpr qint64 LimiteLeitura = 1 << 20;

} // namespace

const QStringList& CamposArquivoFornecedor()
{
    static const QStringList campos = {
        QStringLiteral("FORRAZAOSOCIAL"),   QStringLiteral("FORNOMEFANTASIA"),
        QStringLiteral("FORCPFCNPJ"),       QStringLiteral("FORENDERECO"),
        QStringLiteral("FORCIDADE"),        QStringLiteral("FORESTADO"),
        QStringLiteral("FORCEP"),           QStringLiteral("FOREMAIL"),
        QStringLiteral("FORFONEEMPRESA"),   QStringLiteral("FORFAXEMPRESA"),
        QStringLiteral("FORBANCO"),         QStringLiteral("FORAGENCIA"),
        QStringLiteral("FORCONTACORRENTE"), QStringLiteral("FORREPRESENTANTE"),
        QStringLiteral("FORFONEREPRESENTANTE"),
    };
    return campos;
}

QString PastaArquivoFornecedor()
{
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty())
        return temp;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString CaminhoArquivoFornecedor()
{
    return PastaArquivoFornecedor() + u'/' + NomeArquivoFornecedor;
}

QStringList LinhasArquivoFornecedor(const QByteArray& conteudo)
{
    QByteArray bytes = conteudo;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Cut the bytes at the line ends first (CR and LF are single bytes in
    // both encodings), keeping only the lines that are used; then decide the
    // encoding on them.
    QList<QByteArray> partes;
    qsizetype inicio = 0;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && partes.size() < QuantidadeLinhasFornecedor) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            partes.append(bytes.mid(inicio, i - inicio));
            ++i;
            if (c == '\r' && i < n && bytes.at(i) == '\n')
                ++i;
            inicio = i;
        } else {
            ++i;
        }
    }
    if (partes.size() < QuantidadeLinhasFornecedor && inicio < n)
        partes.append(bytes.mid(inicio));

    const QString texto = Decodificar(partes.join('\n'));
    if (partes.isEmpty())
        return {};
    return texto.split(u'\n');
}

QString LinhaFornecedor(const QString& texto)
{
    QString linha;
    linha.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n')
                ++i;
            linha += u' ';
        } else {
            linha += c;
        }
    }
    return linha;
}

void CarregarFornecedor(TMemoryTable& mmForneced, const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.exists() || !arquivo.open(QIODevice::ReadOnly))
        return;
    const QStringList linhas = LinhasArquivoFornecedor(arquivo.read(LimiteLeitura));
    arquivo.close();

    mmForneced.Edit();
    const QStringList& campos = CamposArquivoFornecedor();
    for (int i = 0; i < QuantidadeLinhasFornecedor; ++i)
        mmForneced.FieldByName(campos.at(i)).SetAsString(i < linhas.size() ? linhas.at(i) : QString());
    mmForneced.Post();
}

void CarregarFornecedor(TMemoryTable& mmForneced)
{
    CarregarFornecedor(mmForneced, CaminhoArquivoFornecedor());
}

bool SalvarArquivoFornecedor(const TMemoryTable& mmForneced, const QString& caminho)
{
    const bool temRegistro = mmForneced.Active()
        && (!mmForneced.IsEmpty() || mmForneced.State() == TEstadoTabela::Edicao
            || mmForneced.State() == TEstadoTabela::Insercao);
    QString texto;
    for (const QString& nome : CamposArquivoFornecedor()) {
        if (temRegistro)
            texto += LinhaFornecedor(mmForneced.FieldByName(nome).AsString());
        texto += QStringLiteral("\r\n");
    }

    // An uncommitted QSaveFile is discarded by its destructor and the old
    // file stays whole. Unbuffered, so a short write (full disk) shows in the
    // count written: commit() would rename a file cut short by a failed
    // flush of its buffer.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = texto.toUtf8();
    if (arquivo.write(bytes) != bytes.size() || !arquivo.flush())
        return false;
    return arquivo.commit();
}

bool SalvarArquivoFornecedor(const TMemoryTable& mmForneced)
{
    // The application data folder may not exist yet; TEMP is used as it is.
    if (qEnvironmentVariable("TEMP").isEmpty())
        QDir().mkpath(PastaArquivoFornecedor());
    return SalvarArquivoFornecedor(mmForneced, CaminhoArquivoFornecedor());
}

void ApagarArquivoFornecedor(const QString& caminho)
{
    QFile::remove(caminho);
}

void ApagarArquivoFornecedor()
{
    ApagarArquivoFornecedor(CaminhoArquivoFornecedor());
}

QString MascararCEP(const QString& cep)
{
    const QString texto = cep.trimmed();
    if (texto.isEmpty())
        return {};
    static const QString mascara = QStringLiteral("00.000-000");
    QString resultado;
    qsizetype posicao = 0;
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9')
            continue;
        while (posicao < mascara.size() && mascara.at(posicao) != u'0')
            resultado += mascara.at(posicao++);
        resultado += c;
        ++posicao;
    }
    return resultado;
}
