/*
 * Reads a supplier's answer spreadsheet, either XLSX or CSV, into rows of non-empty cells sorted
 * by column, then matches those rows to the quotation's items and builds a preview of the changes.
 * LerPlanilha looks at the file's first bytes and hands it to LerPlanilhaXlsx or LerPlanilhaCsv.
 * The XLSX reader opens the zip through TZipLido and streams rows one at a time with
 * PercorrerElementos and pugixml. The CSV reader decodes the text, guesses the field separator,
 * splits fields with quotes respected, and infers the file's decimal separator. PreverImportacao
 * turns the rows into counts and listed occurrences in a TPreviaImportacao, which ResumoImportacao
 * renders as text and AplicarImportacao passes to the editor. Every refusal is thrown as EErro
 * through Recusar.
 */
#include "app/ImportacaoPlanilha.h"

#include "common/Excecoes.h"
#include "common/FormatoNumerico.h"
#include "common/uFuncoes.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "exchange/uZelCompactador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <pugixml.hpp>
#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using C = TColunaPlanilha;

QString Nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// Each refusal in this file ends here. Callers rely on [[noreturn]] to skip the rest of their code
// after a failed check.
[[noreturn]] void Recusar(const QString& mensagem)
{
    throw EErro(mensagem);
}

// ---------------------------------------------------------------------------
// XLSX: a zip of XML parts

class TZipLido {
public:
    // Opens the archive by its file name, encoded with QFile::encodeName, and throws when it
    // cannot. A constructed object therefore always holds an open handle.
    explicit TZipLido(const QString& caminho) : FCaminho(caminho)
    {
        FZip = unzOpen64(QFile::encodeName(caminho).constData());
        if (!FZip)
            Recusar(QStringLiteral("O arquivo %1 está danificado: não é possível abrir a planilha.").arg(Nativo(caminho)));
    }
    // Copying is deleted below because two copies would close the same handle twice.
    ~TZipLido()
    {
        if (FZip)
            unzClose(FZip);
    }
    TZipLido(const TZipLido&) = delete;
    TZipLido& operator=(const TZipLido&) = delete;

    // The whole entry, or nothing when there is no such entry.
    std::optional<QByteArray> Ler(const char* nome)
    {
        // A case sensitivity of 2 makes minizip's entry lookup case-insensitive. A missing entry
        // is not an error; the caller decides what its absence means.
        if (unzLocateFile(FZip, nome, 2) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(FZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            Danificado();
        // Bit 0 of the zip entry's general purpose flag marks an encrypted entry, which is what a
        // password-protected workbook stored in zip form has.
        if (info.flag & 1)
            Recusar(QStringLiteral("A planilha %1 está protegida por senha. Remova a senha no programa de planilhas e "
                                   "tente novamente.")
                        .arg(Nativo(FCaminho)));
        // This first check uses the size the archive declares, so an oversized entry is refused
        // before anything is inflated.
        if (info.uncompressed_size > quint64(LimiteEntradaXlsx))
            Grande();
        if (unzOpenCurrentFile(FZip) != UNZ_OK)
            Danificado();
        QByteArray dados;
        dados.reserve(qsizetype(info.uncompressed_size) + 1);
        char bloco[65536];
        for (;;) {
            const int lidos = unzReadCurrentFile(FZip, bloco, sizeof bloco);
            // A negative count is a read or inflate error. The current entry is closed before the
            // throw so the handle stays usable.
            if (lidos < 0) {
                unzCloseCurrentFile(FZip);
                Danificado();
            }
            if (lidos == 0)
                break;
            // The declared size may lie: the limit holds for what is inflated.
            if (dados.size() + lidos > LimiteEntradaXlsx) {
                unzCloseCurrentFile(FZip);
                Grande();
            }
            dados.append(bloco, lidos);
        }
        // minizip reports a bad checksum only when the entry is closed after being fully read, so
        // a failing close counts as damage too.
        if (unzCloseCurrentFile(FZip) != UNZ_OK)
            Danificado();
        return dados;
    }

    // Public because the free functions that parse parts also report damage through the zip's
    // path.
    [[noreturn]] void Danificado() const
    {
        Recusar(QStringLiteral("O arquivo %1 está danificado: não é possível ler a planilha.").arg(Nativo(FCaminho)));
    }

private:
    [[noreturn]] void Grande() const
    {
        Recusar(QStringLiteral("A planilha %1 é grande demais para ser importada.").arg(Nativo(FCaminho)));
    }

    QString FCaminho;
    unzFile FZip = nullptr;
};

// load_buffer_inplace parses inside dados' own memory, so dados must outlive documento.
// parse_ws_pcdata_single keeps a text made only of blanks when it is an element's sole child, so
// such a cell text is not lost.
void CarregarXml(pugi::xml_document& documento, QByteArray& dados, TZipLido& zip)
{
    const pugi::xml_parse_result r =
        documento.load_buffer_inplace(dados.data(), size_t(dados.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        zip.Danificado();
}

// Local names: the parts may or may not use a prefix for their namespace.
const char* NomeLocal(const pugi::xml_node& no)
{
    const char* nome = no.name();
    const char* doisPontos = std::strrchr(nome, ':');
    return doisPontos ? doisPontos + 1 : nome;
}

bool Chama(const pugi::xml_node& no, const char* nome)
{
    return std::strcmp(NomeLocal(no), nome) == 0;
}

// Returns the first element child whose local name matches, or a null node. A null node can be
// passed straight to another Filho, so chained lookups need no checks in between.
pugi::xml_node Filho(const pugi::xml_node& pai, const char* nome)
{
    for (pugi::xml_node n = pai.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && Chama(n, nome))
            return n;
    return {};
}

// Needed for prefixed attributes such as the relationship id on a sheet, whose prefix varies
// between files.
pugi::xml_attribute Atributo(const pugi::xml_node& no, const char* nome)
{
    for (pugi::xml_attribute a = no.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        const char* doisPontos = std::strrchr(n, ':');
        if (std::strcmp(doisPontos ? doisPontos + 1 : n, nome) == 0)
            return a;
    }
    return {};
}

// A text of the workbook with its "_xHHHH_" escapes (characters XML cannot
// carry, such as a carriage return) decoded.
QString TextoXlsx(const char* bruto)
{
    QString texto = QString::fromUtf8(bruto);
    if (!texto.contains(QStringLiteral("_x")))
        return texto;
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'_' && i + 6 < texto.size() && texto[i + 1] == u'x' && texto[i + 6] == u'_') {
            bool ok = false;
            const ushort codigo = texto.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                saida += QChar(codigo);
                i += 6;
                continue;
            }
        }
        saida += texto[i];
    }
    return saida;
}

// The text of every <t> below no, but not of phonetic runs.
void JuntarTextos(const pugi::xml_node& no, QString& texto)
{
    for (pugi::xml_node n = no.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        if (Chama(n, "t"))
            texto += TextoXlsx(n.child_value());
        else if (!Chama(n, "rPh"))
            JuntarTextos(n, texto);
    }
}

// "XFD12" -> column 16383, row 12. False when it is no cell reference;
// refuses what lies beyond the format's columns or rows.
bool LerReferencia(const char* ref, int& coluna, int& linha, const QString& caminho)
{
    qint64 c = 0;
    int letras = 0;
    const char* p = ref;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
        if (++letras > 7)
            break;
    }
    if (letras == 0)
        return false;
    if (letras > 3 || c > MaximoColunasPlanilha)
        Recusar(QStringLiteral("A planilha %1 declara colunas demais para ser importada.").arg(Nativo(caminho)));
    qint64 l = 0;
    int digitos = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        l = l * 10 + (*p - '0');
        if (++digitos > 8)
            break;
    }
    if (l > MaximoLinhasPlanilha)
        Recusar(QStringLiteral("A planilha %1 declara linhas demais para ser importada.").arg(Nativo(caminho)));
    coluna = int(c) - 1;
    linha = digitos ? int(l) : 0;
    return true;
}

// Example: "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml", and
// "/xl/worksheets/sheet2.xml" only loses its slash. cleanPath resolves any "../" in the target.
QString CaminhoNaPasta(const QString& alvo)
{
    // Targets of the workbook's relationships are relative to "xl/" unless absolute.
    if (alvo.startsWith(u'/'))
        return alvo.mid(1);
    QString caminho = QStringLiteral("xl/") + alvo;
    return QDir::cleanPath(caminho);
}

// Picks the sheet named "Itens", or else the first sheet listed. It then maps that sheet's
// relationship id to a part path. An empty result, when the workbook or relationships part or the
// id is missing, makes the caller fall back to sheet1.xml.
QString PrimeiraFolha(TZipLido& zip)
{
    std::optional<QByteArray> livro = zip.Ler("xl/workbook.xml");
    if (!livro)
        return {};
    pugi::xml_document documento;
    CarregarXml(documento, *livro, zip);
    const pugi::xml_node folhas = Filho(Filho(documento, "workbook"), "sheets");
    pugi::xml_node escolhida;
    for (pugi::xml_node f = folhas.first_child(); f; f = f.next_sibling()) {
        if (!Chama(f, "sheet"))
            continue;
        if (!escolhida)
            escolhida = f;
        if (QString::fromUtf8(f.attribute("name").value()) == u"Itens") {
            escolhida = f;
            break;
        }
    }
    if (!escolhida)
        return {};
    const QString id = QString::fromUtf8(Atributo(escolhida, "id").value());
    std::optional<QByteArray> relacoes = zip.Ler("xl/_rels/workbook.xml.rels");
    if (!relacoes)
        return {};
    pugi::xml_document docRelacoes;
    CarregarXml(docRelacoes, *relacoes, zip);
    for (pugi::xml_node r = Filho(docRelacoes, "Relationships").first_child(); r; r = r.next_sibling())
        if (Chama(r, "Relationship") && QString::fromUtf8(r.attribute("Id").value()) == id)
            return CaminhoNaPasta(QString::fromUtf8(r.attribute("Target").value()));
    return {};
}

// The local name of the element whose start tag opens at dados[pos] ('<').
QByteArrayView NomeDaMarca(const QByteArray& dados, qsizetype pos)
{
    qsizetype fim = pos + 1;
    while (fim < dados.size() && !std::isspace(uchar(dados[fim])) && dados[fim] != '>' && dados[fim] != '/')
        ++fim;
    QByteArrayView nome(dados.constData() + pos + 1, fim - pos - 1);
    const qsizetype doisPontos = nome.lastIndexOf(':');
    return doisPontos >= 0 ? nome.sliced(doisPontos + 1) : nome;
}

// The '>' that ends the tag opening at pos, quotes respected; -1 when none.
qsizetype FimDaMarca(const QByteArray& dados, qsizetype pos)
{
    char aspas = 0;
    for (qsizetype i = pos + 1; i < dados.size(); ++i) {
        const char c = dados[i];
        if (aspas) {
            if (c == aspas)
                aspas = 0;
        } else if (c == '"' || c == '\'') {
            aspas = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// Walks the children named item of the first element named recipiente,
// parsing one child at a time: the memory held is the part's text and one
// child's tree, whatever the number of children. False when there is no
// such container.
bool PercorrerElementos(const QByteArray& dados, const char* recipiente, const char* item, TZipLido& zip,
                        const std::function<void(const pugi::xml_node&)>& fazer)
{
    qsizetype pos = 0;
    for (;;) {
        pos = dados.indexOf('<', pos);
        if (pos < 0)
            return false;
        // Closing tags, processing instructions, comments and declarations are skipped while
        // looking for the container's start tag.
        if (pos + 1 < dados.size() && dados[pos + 1] != '/' && dados[pos + 1] != '?' && dados[pos + 1] != '!'
            && NomeDaMarca(dados, pos) == QByteArrayView(recipiente))
            break;
        ++pos;
    }
    const qsizetype fimRecipiente = FimDaMarca(dados, pos);
    if (fimRecipiente < 0)
        zip.Danificado();
    // A self-closing container such as "<sheetData/>" is present but has no children.
    if (dados[fimRecipiente - 1] == '/')
        return true;  // empty
    pos = fimRecipiente + 1;
    for (;;) {
        pos = dados.indexOf('<', pos);
        if (pos < 0 || pos + 1 >= dados.size())
            zip.Danificado();
        // The first closing tag met at child level is taken as the container's end.
        if (dados[pos + 1] == '/')
            return true;  // the container ends
        if (QByteArrayView(dados).sliced(pos).startsWith("<!--")) {
            const qsizetype fim = dados.indexOf("-->", pos);
            if (fim < 0)
                zip.Danificado();
            pos = fim + 3;
            continue;
        }
        const qsizetype fimMarca = FimDaMarca(dados, pos);
        if (fimMarca < 0)
            zip.Danificado();
        qsizetype fim = fimMarca + 1;
        if (dados[fimMarca - 1] != '/') {
            qsizetype fimNome = pos + 1;
            while (fimNome < fimMarca && !std::isspace(uchar(dados[fimNome])) && dados[fimNome] != '>')
                ++fimNome;
            const QByteArray fechamento = "</" + dados.mid(pos + 1, fimNome - pos - 1) + '>';
            const qsizetype f = dados.indexOf(fechamento, fimMarca);
            if (f < 0)
                zip.Danificado();
            fim = f + fechamento.size();
        }
        // Children with any other name are stepped over whole without being parsed.
        if (NomeDaMarca(dados, pos) == QByteArrayView(item)) {
            pugi::xml_document documento;
            if (!documento.load_buffer(dados.constData() + pos, size_t(fim - pos),
                                       pugi::parse_default | pugi::parse_ws_pcdata_single))
                zip.Danificado();
            fazer(documento.first_child());
        }
        pos = fim;
    }
}

// The list's order matters because cells of type "s" hold an index into it. A missing part gives
// an empty list, so any "s" cell then counts as damage.
QStringList TextosCompartilhados(TZipLido& zip)
{
    QStringList textos;
    std::optional<QByteArray> dados = zip.Ler("xl/sharedStrings.xml");
    if (!dados)
        return textos;
    PercorrerElementos(*dados, "sst", "si", zip, [&textos](const pugi::xml_node& si) {
        QString texto;
        JuntarTextos(si, texto);
        textos.append(texto);
    });
    return textos;
}

// Microsoft's compound file: a password-protected workbook (its content is an
// "EncryptedPackage") or an old .xls.
bool ArquivoComposto(const QByteArray& inicio)
{
    return inicio.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

// ---------------------------------------------------------------------------
// CSV

// Windows-1252 of 0x80 to 0x9F; the rest is Latin-1.
const char16_t Cp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One byte makes one character, so the lengths match. Bytes 0x80 to 0x9F go through the table at
// index b-0x80, and every other byte keeps its value as the code point.
QString DeWindows1252(const QByteArray& bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* saida = texto.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        saida[i] = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252[b - 0x80]) : QChar(b);
    }
    return texto;
}

// A byte order mark decides first. Otherwise a strict UTF-8 decode is tried, and a single invalid
// sequence sends the whole file to Windows-1252. Example: a lone byte 0xE7 for "ç" is not valid
// UTF-8.
QString DecodificarCsv(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    return DeWindows1252(bytes);
}

// On ties the semicolon beats the tab and the comma, and the tab beats the comma. The comma is the
// default when no separator was counted. A doubled quote toggles twice and leaves the state
// unchanged.
QChar SeparadorCsv(const QString& texto)
{
    // Counted over the first lines, outside quotes: the heading block a
    // spreadsheet program writes before the titles has few separators.
    qsizetype pontoEVirgula = 0, tab = 0, virgula = 0;
    bool aspas = false;
    int linhas = 0;
    for (qsizetype i = 0; i < texto.size() && linhas < 30; ++i) {
        const QChar c = texto[i];
        if (c == u'"')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (c == u';')
            ++pontoEVirgula;
        else if (c == u'\t')
            ++tab;
        else if (c == u',')
            ++virgula;
        else if (c == u'\n')
            ++linhas;
    }
    if (pontoEVirgula >= tab && pontoEVirgula >= virgula && pontoEVirgula > 0)
        return u';';
    if (tab >= virgula && tab > 0)
        return u'\t';
    return u',';
}

// ---------------------------------------------------------------------------
// Titles

QString Normalizado(const QString& texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString saida;
    saida.reserve(decomposto.size());
    bool espaco = false;
    for (QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace()) {
            espaco = !saida.isEmpty();
            continue;
        }
        if (espaco)
            saida += u' ';
        espaco = false;
        saida += c.toLower();
    }
    return saida;
}

const C TodasColunas[] = {C::Lote,       C::Item,      C::Tratamento, C::Material, C::Descricao,
                          C::Unidade,    C::Quantidade, C::Maximo,    C::Cotado,   C::Marca,
                          C::Observacao, C::Total,     C::Chave};

// Posicao is indexed by int(c) and holds a sheet column, or -1 when the title was not found.
struct TMapaColunas {
    int Posicao[13];
    TMapaColunas() { std::fill(std::begin(Posicao), std::end(Posicao), -1); }
    int operator[](C c) const { return Posicao[int(c)]; }
};

// A numeric cell is written with up to 15 significant digits, so 12345 gives "12345". A key typed
// as a number can then match the text keys. A null cell gives an empty text.
QString TextoCelula(const TCelulaLida* celula)
{
    if (!celula)
        return {};
    if (celula->Numerica)
        return QString::number(celula->Numero, 'g', 15);
    return celula->Texto;
}

// The first cell matching a title wins for each column. The row is accepted only with at least one
// answer column and either the key or the item column. On failure mapa is left as it was.
bool LinhaDeTitulos(const TLinhaLida& linha, TMapaColunas& mapa)
{
    TMapaColunas encontrado;
    for (const TCelulaLida& celula : linha.Celulas) {
        if (celula.Numerica)
            continue;
        const QString texto = Normalizado(celula.Texto);
        for (C c : TodasColunas)
            if (encontrado[c] < 0 && texto == Normalizado(TituloColuna(c)))
                encontrado.Posicao[int(c)] = celula.Coluna;
    }
    const bool temResposta = encontrado[C::Cotado] >= 0 || encontrado[C::Marca] >= 0 || encontrado[C::Observacao] >= 0;
    const bool identifica = encontrado[C::Chave] >= 0 || encontrado[C::Item] >= 0;
    if (!temResposta || !identifica)
        return false;
    mapa = encontrado;
    return true;
}

// Item goes in the high 32 bits. Material's bits go in the low 32 through quint32, so a negative
// material cannot sign-extend into the item's bits. Example: item 3 and material 7 give
// 0x0000000300000007.
qint64 ChaveItemMaterial(qint32 item, qint32 material)
{
    return (qint64(item) << 32) | quint32(material);
}

// A numeric cell must be integral and within ±2147483647: 12.0 gives 12, while 12.5 fails. A text
// cell is trimmed and read with toInt, so " 7 " gives 7 and "7a" fails.
bool LerInteiro(const TCelulaLida* celula, qint32& valor)
{
    if (!celula)
        return false;
    if (celula->Numerica) {
        if (celula->Numero != std::floor(celula->Numero) || std::fabs(celula->Numero) > 2147483647.0)
            return false;
        valor = qint32(celula->Numero);
        return true;
    }
    bool ok = false;
    valor = celula->Texto.trimmed().toInt(&ok);
    return ok;
}

// A brand or note as the answer file can carry it: line breaks as line
// feeds, other control characters dropped.
QString TextoResposta(const QString& texto)
{
    QString saida;
    saida.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'\r') {
            saida += u'\n';
            if (i + 1 < texto.size() && texto[i + 1] == u'\n')
                ++i;
        } else if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n') {
            saida += c;
        }
    }
    return saida;
}

QString Reais(double valor)
{
    return FormatarNumero(QStringLiteral("R$ #,##0.00###"), valor);
}

} // namespace

// ---------------------------------------------------------------------------

const TCelulaLida* TLinhaLida::Celula(int coluna) const
{
    if (coluna < 0)
        return nullptr;
    const auto it = std::lower_bound(Celulas.begin(), Celulas.end(), coluna,
                                     [](const TCelulaLida& c, int col) { return c.Coluna < col; });
    return it != Celulas.end() && it->Coluna == coluna ? &*it : nullptr;
}

// The format is decided by content, not by extension. A zip local header or an empty archive's end
// record means XLSX. A compound file is refused either as password-protected or as an old .xls.
// Only then must the extension be csv or txt.
TPlanilhaLida LerPlanilha(const QString& caminho)
{
    if (!ArquivoRegular(caminho))
        Recusar(QStringLiteral("Arquivo %1 não encontrado.").arg(Nativo(caminho)));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        Recusar(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(Nativo(caminho)));
    const QByteArray inicio = arquivo.peek(8);
    if (inicio.startsWith("PK\x03\x04") || inicio.startsWith("PK\x05\x06")) {
        // Closed before TZipLido reopens the same file by its path.
        arquivo.close();
        return LerPlanilhaXlsx(caminho);
    }
    if (ArquivoComposto(inicio)) {
        // Search the directory for the encrypted stream's name (UTF-16).
        const QByteArray cabeca = arquivo.read(4 * 1024 * 1024);
        const QByteArray nome = QByteArrayLiteral("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0");
        // The name is searched only in the first 4 MiB. A larger compound file is taken as
        // password-protected without searching further.
        if (cabeca.contains(nome) || arquivo.size() > cabeca.size())
            Recusar(QStringLiteral("A planilha %1 está protegida por senha. Remova a senha no programa de planilhas "
                                   "e tente novamente.")
                        .arg(Nativo(caminho)));
        Recusar(QStringLiteral("O arquivo %1 está no formato antigo do Excel (.xls). Salve-o como pasta de trabalho "
                               "do Excel (.xlsx) ou como CSV e tente novamente.")
                    .arg(Nativo(caminho)));
    }
    const QString extensao = QFileInfo(caminho).suffix().toLower();
    if (extensao != u"csv" && extensao != u"txt")
        Recusar(QStringLiteral("O arquivo %1 não é uma planilha: escolha um arquivo .xlsx ou .csv.").arg(Nativo(caminho)));
    if (arquivo.size() > LimiteArquivoCsv)
        Recusar(QStringLiteral("A planilha %1 é grande demais para ser importada.").arg(Nativo(caminho)));
    // Reading one byte past the limit catches a file that grew after size() was checked.
    const QByteArray bytes = arquivo.read(LimiteArquivoCsv + 1);
    if (bytes.size() > LimiteArquivoCsv)
        Recusar(QStringLiteral("A planilha %1 é grande demais para ser importada.").arg(Nativo(caminho)));
    // NUL bytes mean a binary file, unless a UTF-16 byte order mark explains them.
    if (bytes.contains('\0') && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"))
        Recusar(QStringLiteral("O arquivo %1 não é uma planilha: escolha um arquivo .xlsx ou .csv.").arg(Nativo(caminho)));
    return LerPlanilhaCsv(bytes);
}

// Shared strings are loaded before the sheet because each cell of type "s" indexes them.
TPlanilhaLida LerPlanilhaXlsx(const QString& caminho)
{
    TZipLido zip(caminho);
    QString folha = PrimeiraFolha(zip);
    if (folha.isEmpty())
        folha = QStringLiteral("xl/worksheets/sheet1.xml");
    const QStringList compartilhados = TextosCompartilhados(zip);
    std::optional<QByteArray> dados = zip.Ler(folha.toUtf8().constData());
    if (!dados)
        Recusar(QStringLiteral("O arquivo %1 não é uma planilha do Excel (.xlsx).").arg(Nativo(caminho)));

    // The declared extent, before any row.
    int coluna = 0, linhaRef = 0;
    const qsizetype dimensao = dados->indexOf("dimension");
    const qsizetype dados0 = dados->indexOf("sheetData");
    // Read only when a dimension element comes before sheetData, so that an extent declared beyond
    // the format's limits is refused before any row is parsed.
    if (dimensao >= 0 && (dados0 < 0 || dimensao < dados0)) {
        const qsizetype fim = FimDaMarca(*dados, dimensao);
        const qsizetype ref = dados->indexOf("ref=\"", dimensao);
        if (fim > 0 && ref > 0 && ref < fim) {
            const qsizetype fimRef = dados->indexOf('"', ref + 5);
            for (const QByteArray& parte : dados->mid(ref + 5, fimRef - ref - 5).split(':'))
                LerReferencia(parte.constData(), coluna, linhaRef, caminho);
        }
    }

    TPlanilhaLida lida;
    int numeroLinha = 0;
    const bool temDados = PercorrerElementos(*dados, "sheetData", "row", zip, [&](const pugi::xml_node& l) {
        const int r = l.attribute("r").as_int(0);
        if (r > MaximoLinhasPlanilha)
            Recusar(QStringLiteral("A planilha %1 declara linhas demais para ser importada.").arg(Nativo(caminho)));
        // Rows without an "r" take the previous number plus one. Example: r=1, no r, then r=5
        // gives 1, 2 and 5.
        numeroLinha = r > 0 ? r : numeroLinha + 1;
        TLinhaLida linha;
        linha.Numero = numeroLinha;
        int proximaColuna = 0;
        for (pugi::xml_node c = l.first_child(); c; c = c.next_sibling()) {
            if (!Chama(c, "c"))
                continue;
            // A cell without "r" takes the column after the previous cell.
            int col = proximaColuna, lin = 0;
            if (const pugi::xml_attribute ref = c.attribute("r"))
                LerReferencia(ref.value(), col, lin, caminho);
            if (col >= MaximoColunasPlanilha)
                Recusar(QStringLiteral("A planilha %1 declara colunas demais para ser importada.").arg(Nativo(caminho)));
            proximaColuna = col + 1;
            // Columns at or beyond ColunasLidas are still checked against the limit but are not
            // kept.
            if (col >= ColunasLidas)
                continue;
            const std::string_view tipo = c.attribute("t").value();
            const pugi::xml_node v = Filho(c, "v");
            TCelulaLida celula;
            celula.Coluna = col;
            // "s" indexes the shared strings, "inlineStr" carries its own runs, "str", "e" and "d"
            // are plain text, and "b" becomes VERDADEIRO or FALSO. Every other type must hold a
            // number.
            if (tipo == "s") {
                // A cell of type "s" without a value gives index -1, which is reported as damage.
                const int indice = v ? QByteArray(v.child_value()).trimmed().toInt() : -1;
                if (indice < 0 || indice >= compartilhados.size())
                    zip.Danificado();
                celula.Texto = compartilhados.at(indice);
            } else if (tipo == "inlineStr") {
                JuntarTextos(Filho(c, "is"), celula.Texto);
            } else if (tipo == "str" || tipo == "e" || tipo == "d") {
                celula.Texto = TextoXlsx(v.child_value());
            } else if (tipo == "b") {
                celula.Texto = QString::fromUtf8(v.child_value()) == u"1" ? QStringLiteral("VERDADEIRO")
                                                                          : QStringLiteral("FALSO");
            } else {
                const QByteArray valor = QByteArray(v.child_value()).trimmed();
                if (valor.isEmpty())
                    continue;  // a formatted blank, or a formula never computed
                bool ok = false;
                celula.Numero = valor.toDouble(&ok);
                if (!ok)
                    zip.Danificado();
                celula.Numerica = true;
            }
            // Cells with empty text are not kept, so rows hold only cells that have content.
            if (!celula.Numerica && celula.Texto.isEmpty())
                continue;
            // A cell repeating an earlier column replaces it; otherwise it is inserted at its
            // sorted place.
            if (!linha.Celulas.empty() && linha.Celulas.back().Coluna >= col) {
                // Out of order cells: keep the columns sorted.
                auto it = std::lower_bound(linha.Celulas.begin(), linha.Celulas.end(), col,
                                           [](const TCelulaLida& a, int b) { return a.Coluna < b; });
                if (it != linha.Celulas.end() && it->Coluna == col)
                    *it = std::move(celula);
                else
                    linha.Celulas.insert(it, std::move(celula));
                continue;
            }
            linha.Celulas.push_back(std::move(celula));
        }
        // Empty rows are dropped, so positions in Linhas differ from Numero, which keeps the
        // sheet's own row number.
        if (!linha.Celulas.empty())
            lida.Linhas.push_back(std::move(linha));
    });
    // With no sheetData, the part counts as a sheet only if "worksheet" appears in it. In that
    // case the result has no rows.
    if (!temDados && !dados->contains("worksheet"))
        zip.Danificado();
    return lida;
}

namespace {

// A number's text without blanks and "R$"; empty when it holds anything but
// digits, separators and a leading minus.
QString TextoNumerico(const QString& original)
{
    QString t;
    t.reserve(original.size());
    for (QChar c : original)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            t += c;
    if (t.startsWith(QStringLiteral("R$"), Qt::CaseInsensitive))
        t = t.mid(2);
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && t[i] != u'.' && t[i] != u',' && !(i == 0 && t[i] == u'-'))
            return {};
    return t;
}

// What a number's look says of its decimal separator: the last separator
// is decimal when both occur, or when it is followed by other than three
// digits; null when it could group thousands.
QChar IndicioDecimal(const QString& t)
{
    const qsizetype ponto = t.lastIndexOf(u'.');
    const qsizetype virgula = t.lastIndexOf(u',');
    if (ponto >= 0 && virgula >= 0)
        return ponto > virgula ? u'.' : u',';
    const qsizetype ultimo = std::max(ponto, virgula);
    if (ultimo < 0 || t.size() - ultimo - 1 == 3)
        return {};
    return t[ultimo];
}

} // namespace

// A quote opens a quoted field only while the field so far is blank; elsewhere it is kept as a
// plain character. A line break inside quotes stays in the field and does not advance numero.
// Numero therefore counts records, and later records number below their physical line.
TPlanilhaLida LerPlanilhaCsv(const QByteArray& bytes)
{
    const QString texto = DecodificarCsv(bytes);
    const QChar separador = SeparadorCsv(texto);
    TPlanilhaLida lida;
    TLinhaLida linha;
    int numero = 1;
    int coluna = 0;
    QString campo;
    bool aspas = false;
    bool citado = false;
    const auto fecharCampo = [&] {
        // Quoted fields keep their blanks, while unquoted ones are trimmed. Every field advances
        // coluna, even past ColunasLidas, so the column limit still applies.
        if (coluna < ColunasLidas && (citado || !campo.trimmed().isEmpty())) {
            TCelulaLida celula;
            celula.Coluna = coluna;
            celula.Texto = citado ? campo : campo.trimmed();
            if (!celula.Texto.isEmpty())
                linha.Celulas.push_back(std::move(celula));
        }
        ++coluna;
        if (coluna > MaximoColunasPlanilha)
            Recusar(QStringLiteral("A planilha declara colunas demais para ser importada."));
        campo.clear();
        citado = false;
    };
    const auto fecharLinha = [&] {
        fecharCampo();
        linha.Numero = numero++;
        if (!linha.Celulas.empty())
            lida.Linhas.push_back(std::move(linha));
        linha = TLinhaLida();
        coluna = 0;
        // numero is the next record's number, so this refuses once more than MaximoLinhasPlanilha
        // records were read.
        if (numero > MaximoLinhasPlanilha + 1)
            Recusar(QStringLiteral("A planilha declara linhas demais para ser importada."));
    };
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (aspas) {
            if (c == u'"') {
                if (i + 1 < n && texto[i + 1] == u'"') {
                    campo += u'"';
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                campo += c;
            }
        } else if (c == u'"' && campo.trimmed().isEmpty()) {
            aspas = true;
            citado = true;
            campo.clear();
        } else if (c == separador) {
            fecharCampo();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
                ++i;
            fecharLinha();
        } else {
            campo += c;
        }
    }
    // Closes a last record that has no final line break. A trailing break has already closed its
    // line and left coluna at 0, so no empty record is added.
    if (!campo.isEmpty() || coluna > 0 || citado)
        fecharLinha();

    // A comma between fields leaves the point for decimals; else the numbers
    // of the whole file tell, so that "1.125" is read alike in every row.
    if (separador == u',') {
        lida.SeparadorDecimal = u'.';
    } else {
        // SeparadorDecimal stays null when no cell gives a hint or when hints conflict. Example:
        // "1.125" with "3.5" gives '.', while "1.125" with "2,5" gives null and leaves the choice
        // to each cell.
        bool ponto = false, virgula = false;
        for (const TLinhaLida& l : lida.Linhas)
            for (const TCelulaLida& c : l.Celulas) {
                const QChar indicio = IndicioDecimal(TextoNumerico(c.Texto));
                ponto = ponto || indicio == u'.';
                virgula = virgula || indicio == u',';
            }
        if (ponto != virgula)
            lida.SeparadorDecimal = ponto ? u'.' : u',';
    }
    return lida;
}

// A null decimal delegates to the per-value guess. The first group of digits must have 1 to 3
// digits and every later group exactly 3. Example with ',': "1.234,5" becomes "01234.50", which is
// 1234.5. "12.34,5" fails on the group "34".
bool LerNumeroPlanilha(const QString& original, double& valor, QChar decimal)
{
    if (decimal.isNull())
        return LerNumeroPlanilha(original, valor);
    QString t = TextoNumerico(original);
    if (t.isEmpty())
        return false;
    const QChar grupo = decimal == u'.' ? u',' : u'.';
    bool negativo = false;
    if (t.startsWith(u'-')) {
        negativo = true;
        t = t.mid(1);
    }
    if (t.count(decimal) > 1)
        return false;
    const qsizetype posicao = t.indexOf(decimal);
    QString inteira = posicao >= 0 ? t.left(posicao) : t;
    const QString fracao = posicao >= 0 ? t.mid(posicao + 1) : QString();
    if (fracao.contains(grupo))
        return false;
    if (inteira.contains(grupo)) {
        const QStringList grupos = inteira.split(grupo);
        if (grupos.front().isEmpty() || grupos.front().size() > 3)
            return false;
        for (qsizetype i = 1; i < grupos.size(); ++i)
            if (grupos[i].size() != 3)
                return false;
        inteira = grupos.join(QString());
    }
    if (inteira.isEmpty() && fracao.isEmpty())
        return false;
    bool ok = false;
    // The leading and trailing zeros let a bare fraction or a bare integer part parse. Example:
    // ",5" becomes "0.50", which is 0.5.
    const double v = (QStringLiteral("0") + inteira + u'.' + fracao + u'0').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    valor = negativo ? -v : v;
    return true;
}

// Examples: "12.500" has its point grouping thousands, giving 12500. "0.125" gives 0.125.
// "1234.567" has its last point past the fourth character, giving 1234.567. "12,500" has a comma,
// which is decimal, giving 12.5.
bool LerNumeroPlanilha(const QString& original, double& valor)
{
    const QString t = TextoNumerico(original);
    if (t.isEmpty())
        return false;
    QChar decimal = IndicioDecimal(t);
    if (decimal.isNull()) {
        // One kind of separator, three digits after the last one: a comma is
        // a decimal; points group thousands ("12.500"), unless the number
        // starts with a lone zero ("0.125").
        const QString numero = t.startsWith(u'-') ? t.mid(1) : t;
        const qsizetype ultimo = numero.lastIndexOf(u'.');
        const bool milhar = ultimo > 0 && (numero.count(u'.') > 1 || (ultimo <= 3 && numero.front() != u'0'));
        decimal = milhar ? u',' : u'.';
        if (numero.contains(u','))
            decimal = u',';
    }
    return LerNumeroPlanilha(original, valor, decimal);
}

// ---------------------------------------------------------------------------
// Preview

QString DescricaoItem(const TItemPlanilha& item, bool porLote)
{
    QString texto = porLote ? QStringLiteral("Lote %1, item %2").arg(item.Lote).arg(item.Item)
                            : QStringLiteral("Item %1").arg(item.Item);
    if (item.Tratamento == trCotaPrincipal || item.Tratamento == trCotaReservada)
        texto += QStringLiteral(" (%1)").arg(TratamentoDescricao(item.Tratamento));
    return texto;
}

// True only for a licitação whose Modalidade is "Pr". Its result is stored in the preview's
// Pregao.
bool DecideAcimaDoMaximo(const TCotacaoPlanilha& cotacao)
{
    return cotacao.Licitacao && cotacao.Modalidade == u"Pr";
}

// False only for the modalities "Le" and "Cs"; any other modality warns.
bool AvisaAcimaDoMaximo(const TCotacaoPlanilha& cotacao)
{
    return !(cotacao.Modalidade == u"Le" || cotacao.Modalidade == u"Cs");
}

// The title row is searched among the first 100 kept rows, and only later rows are read as items.
// Each matched item takes the first row naming it. Rows that change nothing produce no answer.
TPreviaImportacao PreverImportacao(const TCotacaoPlanilha& cotacao, const TPlanilhaLida& planilha)
{
    TMapaColunas mapa;
    size_t primeira = 0;
    bool achou = false;
    for (; primeira < planilha.Linhas.size() && primeira < 100; ++primeira) {
        if (LinhaDeTitulos(planilha.Linhas[primeira], mapa)) {
            achou = true;
            break;
        }
    }
    if (planilha.Linhas.empty())
        Recusar(QStringLiteral("A planilha está vazia."));
    if (!achou)
        Recusar(QStringLiteral("A planilha não tem a linha de títulos das colunas: são necessárias a coluna \"Item\" "
                               "ou \"Chave\" e ao menos uma das colunas \"Valor unitário cotado\", \"Marca\" e "
                               "\"Observação\"."));

    const auto& itens = cotacao.Itens;
    QHash<QString, int> porChave;
    // A multi-hash because several items can share an item number and a material, differing in lot
    // or treatment.
    QMultiHash<qint64, int> porItemMaterial;
    porChave.reserve(qsizetype(itens.size()));
    porItemMaterial.reserve(qsizetype(itens.size()));
    for (size_t i = 0; i < itens.size(); ++i) {
        const TItemPlanilha& item = itens[i];
        porChave.insert(ChaveItem(item.Lote, item.Item, item.Material, item.Tratamento), int(i));
        porItemMaterial.insert(ChaveItemMaterial(item.Item, item.Material), int(i));
    }

    TPreviaImportacao previa;
    previa.Pregao = DecideAcimaDoMaximo(cotacao);
    const bool avisaAcima = AvisaAcimaDoMaximo(cotacao);
    std::vector<int> linhaDoItem(itens.size(), 0);
    int linhasDeItens = 0;

    for (size_t l = primeira + 1; l < planilha.Linhas.size(); ++l) {
        const TLinhaLida& linha = planilha.Linhas[l];
        const auto celula = [&](C c) { return linha.Celula(mapa[c]); };
        const TCelulaLida* chave = celula(C::Chave);
        qint32 numeroItem = 0;
        const bool temItem = LerInteiro(celula(C::Item), numeroItem);
        const bool temResposta = celula(C::Cotado) || celula(C::Marca) || celula(C::Observacao);
        // A row with an answer but no item, total or description is reported. Every other
        // unidentified row is skipped without a report.
        if (!chave && !temItem) {
            if (temResposta && !celula(C::Total) && !celula(C::Descricao))
                previa.NaoEncontradas.push_back({linha.Numero, QStringLiteral("linha sem item")});
            continue;  // blank, a total or a note of the supplier's
        }
        ++linhasDeItens;

        int indice = -1;
        const QString textoChave = TextoCelula(chave).trimmed();
        // A key, when given, is the only way to match. An unknown key is reported without falling
        // back to item and material.
        if (!textoChave.isEmpty()) {
            indice = porChave.value(textoChave, -1);
            if (indice < 0) {
                previa.NaoEncontradas.push_back(
                    {linha.Numero, QStringLiteral("chave \"%1\" não corresponde a nenhum item").arg(textoChave)});
                continue;
            }
        } else {
            qint32 material = 0;
            const bool temMaterial = LerInteiro(celula(C::Material), material);
            if (!temItem || !temMaterial) {
                previa.NaoEncontradas.push_back(
                    {linha.Numero, QStringLiteral("sem a chave, faltam o item e o código do material")});
                continue;
            }
            qint32 lote = 0;
            // Lot and treatment narrow the candidates only when given; treatments are compared
            // normalized. Exactly one candidate must remain.
            const bool temLote = LerInteiro(celula(C::Lote), lote);
            const QString tratamento = Normalizado(TextoCelula(celula(C::Tratamento)));
            std::vector<int> candidatos;
            // Equal keys of a QMultiHash sit together, so stepping from constFind while the key
            // matches visits each item with this item and material.
            for (auto it = porItemMaterial.constFind(ChaveItemMaterial(numeroItem, material));
                 it != porItemMaterial.cend() && it.key() == ChaveItemMaterial(numeroItem, material); ++it) {
                const TItemPlanilha& item = itens[size_t(it.value())];
                if (temLote && item.Lote != lote)
                    continue;
                if (!tratamento.isEmpty() && Normalizado(TratamentoDescricao(item.Tratamento)) != tratamento)
                    continue;
                candidatos.push_back(it.value());
            }
            if (candidatos.size() != 1) {
                previa.NaoEncontradas.push_back(
                    {linha.Numero, candidatos.empty()
                                       ? QStringLiteral("item %1, material %2: nenhum item corresponde")
                                             .arg(numeroItem)
                                             .arg(material)
                                       : QStringLiteral("item %1, material %2: corresponde a mais de um item")
                                             .arg(numeroItem)
                                             .arg(material)});
                continue;
            }
            indice = candidatos.front();
        }
        const TItemPlanilha& item = itens[size_t(indice)];
        // Zero marks an item not yet seen, since every row number is at least 1.
        if (linhaDoItem[size_t(indice)] != 0) {
            previa.Repetidas.push_back(
                {linha.Numero, QStringLiteral("%1 já está na linha %2; esta linha foi ignorada")
                                   .arg(DescricaoItem(item, cotacao.PorLote))
                                   .arg(linhaDoItem[size_t(indice)])});
            continue;
        }
        linhaDoItem[size_t(indice)] = linha.Numero;

        TRespostaItem resposta;
        resposta.Linha = item.Linha;
        double precoFinal = item.Cotado;
        // The current and the new price both pass through Arredondar(5, …) before they are
        // compared.
        const double atual = Arredondar(5, item.Cotado);
        if (mapa[C::Cotado] >= 0) {
            const TCelulaLida* preco = celula(C::Cotado);
            std::optional<double> novo;
            // With the column present, an empty cell means a price of 0, which clears the price.
            // Text is read with the file's decimal separator, or by guessing when it is null. A
            // negative or non-finite value is reported and the price kept.
            if (!preco) {
                novo = 0;
            } else if (preco->Numerica) {
                novo = preco->Numero;
            } else {
                double v = 0;
                if (LerNumeroPlanilha(preco->Texto, v, planilha.SeparadorDecimal))
                    novo = v;
            }
            if (novo && (*novo < 0 || !std::isfinite(*novo)))
                novo.reset();
            if (!novo) {
                previa.Invalidos.push_back(
                    {linha.Numero, QStringLiteral("%1: \"%2\" não é um valor unitário válido")
                                       .arg(DescricaoItem(item, cotacao.PorLote), TextoCelula(preco))});
                ++previa.PrecosMantidos;
            } else {
                const double arredondado = Arredondar(5, *novo);
                if (arredondado == atual) {
                    ++previa.PrecosMantidos;
                } else {
                    resposta.VlCotado = arredondado;
                    precoFinal = arredondado;
                    // A change from 0 counts as set, a change to 0 as cleared, and anything else
                    // as altered.
                    if (atual == 0)
                        ++previa.PrecosDefinidos;
                    else if (arredondado == 0)
                        ++previa.PrecosLimpos;
                    else
                        ++previa.PrecosAlterados;
                }
            }
        } else {
            ++previa.PrecosMantidos;
        }

        const auto textoResposta = [&](C coluna, const QString& atualTexto, int tamanho, const char* nome,
                                       std::optional<QString>& destino, int& contador) {
            // An absent column changes nothing. The text is cleaned, trimmed and cut to tamanho,
            // with a report when cut. destino is set only when the result differs from the current
            // text.
            if (mapa[coluna] < 0)
                return;
            QString novo = TextoResposta(TextoCelula(celula(coluna))).trimmed();
            if (novo.size() > tamanho) {
                previa.Cortados.push_back(
                    {linha.Numero, QStringLiteral("%1: %2 com %3 caracteres, cortada em %4: \"%5\"")
                                       .arg(DescricaoItem(item, cotacao.PorLote), QString::fromUtf8(nome))
                                       .arg(novo.size())
                                       .arg(tamanho)
                                       .arg(novo)});
                novo.truncate(tamanho);
            }
            // Blanks around a text are what a spreadsheet program drops, not a change.
            if (novo != atualTexto.trimmed()) {
                destino = novo;
                ++contador;
            }
        };
        textoResposta(C::Marca, item.Marca, cotacao.TamanhoMarca, "marca", resposta.Marca, previa.MarcasAlteradas);
        textoResposta(C::Observacao, item.Observacao, cotacao.TamanhoObservacao, "observação", resposta.Observacao,
                      previa.ObservacoesAlteradas);

        if (!resposta.VlCotado && !resposta.Marca && !resposta.Observacao)
            continue;
        // Compares the final price, new or kept, and a Maximo of 0 means the item has no maximum.
        // RespostaAcimaDoMaximo parallels Respostas index by index, whether or not a warning is
        // listed.
        const bool acima = item.Maximo > 0 && precoFinal > item.Maximo;
        if (acima && avisaAcima)
            previa.AcimaDoMaximo.push_back({linha.Numero, DescricaoItem(item, cotacao.PorLote), precoFinal, item.Maximo});
        previa.Respostas.push_back(std::move(resposta));
        previa.RespostaAcimaDoMaximo.push_back(acima);
    }
    // Rows that named an item but matched nothing still count, so this refuses only when no row
    // identified any item.
    if (linhasDeItens == 0)
        Recusar(QStringLiteral("A planilha não tem linhas de itens."));
    // Counts the items that no row matched.
    previa.ItensForaDaPlanilha = int(std::count(linhaDoItem.begin(), linhaDoItem.end(), 0));
    return previa;
}

// Seven counter lines always come first. Then each non-empty list gets a heading with its count
// and indented entries, and a row number of 0 or less is left out of an entry.
QStringList ResumoImportacao(const TPreviaImportacao& previa)
{
    QStringList linhas;
    linhas << QStringLiteral("Preços informados: %1").arg(previa.PrecosDefinidos)
           << QStringLiteral("Preços alterados: %1").arg(previa.PrecosAlterados)
           << QStringLiteral("Preços apagados: %1").arg(previa.PrecosLimpos)
           << QStringLiteral("Preços sem alteração: %1").arg(previa.PrecosMantidos)
           << QStringLiteral("Marcas alteradas: %1").arg(previa.MarcasAlteradas)
           << QStringLiteral("Observações alteradas: %1").arg(previa.ObservacoesAlteradas)
           << QStringLiteral("Itens que não estão na planilha: %1").arg(previa.ItensForaDaPlanilha);
    const auto naLinha = [](int linha) {
        return linha > 0 ? QStringLiteral("linha %1: ").arg(linha) : QString();
    };
    const auto lista = [&](const QString& titulo, const std::vector<TOcorrenciaPlanilha>& ocorrencias) {
        if (ocorrencias.empty())
            return;
        linhas << QStringLiteral("%1 (%2):").arg(titulo).arg(ocorrencias.size());
        for (const TOcorrenciaPlanilha& o : ocorrencias)
            linhas << QStringLiteral("  ") + naLinha(o.Linha) + o.Texto;
    };
    lista(QStringLiteral("Linhas não encontradas"), previa.NaoEncontradas);
    lista(QStringLiteral("Linhas repetidas"), previa.Repetidas);
    lista(QStringLiteral("Valores que não são números"), previa.Invalidos);
    lista(QStringLiteral("Textos cortados"), previa.Cortados);
    if (!previa.AcimaDoMaximo.empty()) {
        linhas << QStringLiteral("Preços acima do preço máximo (%1):").arg(previa.AcimaDoMaximo.size());
        for (const TPrecoAcimaMaximo& a : previa.AcimaDoMaximo)
            linhas << QStringLiteral("  ") + naLinha(a.Linha)
                          + QStringLiteral("%1: %2 (máximo %3)").arg(a.Item, Reais(a.Cotado), Reais(a.Maximo));
    }
    return linhas;
}

// Only the preview's Respostas and the flag are passed to GravarRespostas, and its result is
// returned unchanged.
TResultadoRespostas AplicarImportacao(TEditorCotacao& editor, const TPreviaImportacao& previa,
                                      bool aceitarAcimaDoMaximo)
{
    return editor.GravarRespostas(previa.Respostas, aceitarAcimaDoMaximo);
}
