/*
 * Searches and counts the items grid. Text is folded to lower case without accents, so a query
 * matches regardless of case or accents. Every word of the query must occur in a row's searchable
 * fields, and when the query is a single number, rows whose item number equals it come first. The
 * file also counts priced items over stored or shown rows, and finds the next unpriced item by
 * walking the lots in a circle from the current position.
 */
#include "app/ProcuraItens.h"

#include "common/uMemoryTable.h"
#include "document/uKVExpImpCotacaoConst.h"

#include <QHash>

#include <array>
#include <utility>

namespace {

// Latin-1 letters to their plain lower-case form; everything else kept.
constexpr std::array<char16_t, 256> TabelaNormalizacao()
{
    // Starts as the identity mapping, then moves ASCII capitals to lower case by adding 32.
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = char16_t(i);
    for (int i = 'A'; i <= 'Z'; ++i)
        t[size_t(i)] = char16_t(i + 32);
    // com and sem are paired by position, so sem needs one letter for each byte of com. The loop
    // below stops at com's terminating NUL.
    const char* const com = "\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2\xD3\xD4\xD5\xD6\xD8"
                            "\xD9\xDA\xDB\xDC\xDD\xE0\xE1\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF1"
                            "\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFF";
    const char* const sem = "aaaaaaceeeeiiiinoooooouuuuyaaaaaaceeeeiiiinoooooouuuuyy";
    for (size_t i = 0; com[i]; ++i)
        t[size_t(static_cast<unsigned char>(com[i]))] = char16_t(sem[i]);
    // Two bytes outside the paired lists get their own mapping.
    t[0xAA] = u'a';
    t[0xBA] = u'o';
    return t;
}

// Built once at compile time, so normalising a character is a single array lookup.
constexpr std::array<char16_t, 256> Normalizacao = TabelaNormalizacao();

QChar NormalizarCaractere(QChar c)
{
    if (c.unicode() < 256)
        return QChar(Normalizacao[c.unicode()]);
    // Beyond Latin-1, the first character of the Unicode decomposition (the base letter of a
    // precomposed character) is looked up in the table or lower-cased.
    const QString decomposto = c.decomposition();
    const QChar base = decomposto.isEmpty() ? c : decomposto.at(0);
    return base.unicode() < 256 ? QChar(Normalizacao[base.unicode()]) : base.toLower();
}

void AcrescentarNormalizado(QString& destino, const QString& texto)
{
    const qsizetype inicio = destino.size();
    // Resizes once and writes in place. Each input character yields exactly one output character,
    // so the text keeps its length.
    destino.resize(inicio + texto.size());
    QChar* saida = destino.data() + inicio;
    for (QChar c : texto)
        *saida++ = NormalizarCaractere(c);
}

bool TextoNumerico(const QString& texto, qint64& numero)
{
    // Only short runs of ASCII digits count as an item number. QChar::isDigit also accepts digits
    // of other scripts, hence the extra check for code points above 127.
    if (texto.isEmpty() || texto.size() > 9)
        return false;
    for (QChar c : texto)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    numero = texto.toLongLong();
    return true;
}

int Campo(const TMemoryTable& tabela, const char* nome)
{
    // Returns -1 when the table lacks the field; callers skip those fields.
    const TCampo* campo = tabela.FindField(QString::fromLatin1(nome));
    return campo ? campo->Index() : -1;
}

} // namespace

QString NormalizarParaProcura(const QString& texto)
{
    QString normal;
    AcrescentarNormalizado(normal, texto);
    return normal;
}

TProcuraItens::TProcuraItens(const QString& texto)
{
    // After normalisation, the text is split on spaces into words. A query made of one all-digit
    // word also sets FNumero.
    FPalavras = NormalizarParaProcura(texto).split(u' ', Qt::SkipEmptyParts);
    qint64 numero = -1;
    if (FPalavras.size() == 1 && TextoNumerico(FPalavras.first(), numero))
        FNumero = numero;
}

std::vector<int> TProcuraItens::LinhasEncontradas(const TMemoryTable& itens) const
{
    const int linhas = itens.DisplayRowCount();
    std::vector<int> encontradas;
    // An empty query matches every shown row, in shown order.
    if (FPalavras.isEmpty()) {
        encontradas.resize(size_t(std::max(linhas, 0)));
        for (int i = 0; i < linhas; ++i)
            encontradas[size_t(i)] = i;
        return encontradas;
    }
    const int item = Campo(itens, "Item");
    // Fields missing from the table have index -1 and are skipped while building the text for each
    // row.
    const int campos[] = {item,
                          Campo(itens, "CodMaterial"),
                          Campo(itens, "DescMaterial"),
                          Campo(itens, "unidademedida"),
                          Campo(itens, "ITEMMARCA"),
                          Campo(itens, "itemobservacao")};
    std::vector<int> exatas;
    QString palheiro;
    for (int linha = 0; linha < linhas; ++linha) {
        palheiro.clear();
        for (int campo : campos) {
            if (campo < 0)
                continue;
            AcrescentarNormalizado(palheiro, itens.ValueAt(linha, campo).toString());
            palheiro += u'\x1F';  // words never match across fields
        }
        bool todas = true;
        // This is a substring test, so "can" matches "caneta". All words must be present, in any
        // order.
        for (const QString& palavra : FPalavras)
            if (!palheiro.contains(palavra)) {
                todas = false;
                break;
            }
        if (!todas)
            continue;
        // For example, the query "12" matches items 12, 112 and 120. Item 12 is listed first and
        // the others follow in row order.
        if (FNumero >= 0 && item >= 0 && itens.ValueAt(linha, item).toLongLong() == FNumero)
            exatas.push_back(linha);
        else
            encontradas.push_back(linha);
    }
    exatas.insert(exatas.end(), encontradas.begin(), encontradas.end());
    return exatas;
}

bool ItemTemPreco(const QVariant& valorCotado)
{
    // Invalid, null, zero and negative values all count as no price.
    return valorCotado.isValid() && !valorCotado.isNull() && valorCotado.toDouble() > 0;
}

namespace {

// Counts total rows whose price, read by preco(row, field), is set.
template <class LerPreco>
TContagemItens Contar(const TMemoryTable& itens, int total, LerPreco preco)
{
    TContagemItens contagem;
    const int campo = Campo(itens, "VlCotado");
    contagem.Total = total;
    for (int i = 0; i < total; ++i)
        contagem.Cotados += ItemTemPreco(preco(i, campo)) ? 1 : 0;
    return contagem;
}

} // namespace

TContagemItens ContarItensCotados(const TMemoryTable& itens)
{
    // Counts stored rows, so the result ignores the grid's filter; ContarItensExibidos counts only
    // the rows the filter shows.
    return Contar(itens, itens.StoredRowCount(), [&](int i, int campo) { return itens.StoredValueAt(i, campo); });
}

TContagemItens ContarItensExibidos(const TMemoryTable& itens)
{
    return Contar(itens, itens.RecordCount(), [&](int i, int campo) { return itens.ValueAt(i, campo); });
}

QString TextoContagemItens(const TContagemItens& todos)
{
    return QStringLiteral("Itens cotados: %1 de %2 — sem preço: %3")
        .arg(todos.Cotados)
        .arg(todos.Total)
        .arg(todos.SemPreco());
}

QString TextoContagemItens(const TContagemItens& todos, const TContagemItens& lote, const QString& nomeLote)
{
    return TextoContagemItens(todos)
           + QStringLiteral("   |   %1: %2 de %3 — sem preço: %4")
                 .arg(nomeLote)
                 .arg(lote.Cotados)
                 .arg(lote.Total)
                 .arg(lote.SemPreco());
}

TPosicaoLoteItem ProximoSemPrecoPorLote(const TMemoryTable& grupos, const TMemoryTable& itens, TPosicaoLoteItem atual)
{
    const int loteCodigo = Campo(grupos, "CodGrupo");
    const int loteTratamento = Campo(grupos, "Tratamento");
    const int itemGrupo = Campo(itens, "CodGrupo");
    const int itemTratamento = Campo(itens, "Tratamento");
    const int preco = Campo(itens, "VlCotado");
    const int lotes = grupos.RecordCount();
    if (lotes == 0)
        return {};

    // Each lot by its code, and by its treatment for a quota's lot.
    QHash<QPair<qint64, qint64>, int> porChave;
    for (int l = 0; l < lotes; ++l) {
        const qint64 tratamento = grupos.ValueAt(l, loteTratamento).toLongLong();
        const bool cota = tratamento == trCotaPrincipal || tratamento == trCotaReservada;
        porChave.insert({grupos.ValueAt(l, loteCodigo).toLongLong(), cota ? tratamento : -1}, l);
    }
    // Per lot, the positions of its items without a price.
    std::vector<std::vector<int>> semPreco(static_cast<size_t>(lotes));
    std::vector<int> quantos(static_cast<size_t>(lotes), 0);
    // Walks the stored rows, so the table's filter does not matter. posicao is the item's index
    // among its lot's stored rows.
    for (int i = 0; i < itens.StoredRowCount(); ++i) {
        const qint64 codigo = itens.StoredValueAt(i, itemGrupo).toLongLong();
        // Tries the item's own treatment first, then the lot without a quota. Items that match no
        // lot are skipped and take no position.
        auto lote = porChave.constFind({codigo, itens.StoredValueAt(i, itemTratamento).toLongLong()});
        if (lote == porChave.cend())
            lote = porChave.constFind({codigo, -1});
        if (lote == porChave.cend())
            continue;
        const int posicao = quantos[size_t(*lote)]++;
        if (!ItemTemPreco(itens.StoredValueAt(i, preco)))
            semPreco[size_t(*lote)].push_back(posicao);
    }

    // An out-of-range current lot is clamped into range.
    const int loteAtual = std::clamp(atual.Lote, 0, lotes - 1);
    // Takes lotes + 1 steps. The current lot is searched after atual.Item, then the other lots in
    // order, and finally the current lot up to atual.Item to wrap around. For example, with 3 lots
    // and atual {1, 4}, the steps cover lot 1 after 4, then lot 2, then lot 0, then lot 1 up to 4.
    for (int passo = 0; passo <= lotes; ++passo) {
        const int lote = (loteAtual + passo) % lotes;
        for (int posicao : semPreco[size_t(lote)]) {
            const bool depois = passo > 0 || posicao > atual.Item;
            const bool volta = passo == lotes && posicao <= atual.Item;
            if ((passo < lotes && depois) || volta)
                return {lote, posicao};
        }
    }
    // A default position means no lot has an unpriced item, or the table has no lots.
    return {};
}
