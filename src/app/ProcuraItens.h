#pragma once
// Finding one's way in the items table: the search of the items grid (the
// supplier's words against item number, material code, description, unit,
// brand and note, ignoring case and accents), the count of answered items,
// and the next item without a price. None of it changes a row, a filter or a
// total: the search is a view over the rows the table shows.

#include <QString>
#include <QStringList>

#include <vector>

class TMemoryTable;

// Lower case without accents, for comparisons: "Água" -> "agua".
QString NormalizarParaProcura(const QString& texto);

class TProcuraItens {
public:
    TProcuraItens() = default;
    // Words are split at blanks; an empty text finds every row.
    explicit TProcuraItens(const QString& texto);

    bool Vazia() const { return FPalavras.isEmpty(); }
    // The rows shown by the items table (0-based, in its order) whose texts
    // hold every word; when the text is one whole number, the rows whose item
    // number equals it come first.
    std::vector<int> LinhasEncontradas(const TMemoryTable& itens) const;

private:
    QStringList FPalavras;  // normalized
    qint64 FNumero = -1;    // the text is this whole number
};

// An item has a price when its unit price is above zero.
bool ItemTemPreco(const QVariant& valorCotado);

struct TContagemItens {
    int Cotados = 0;
    int Total = 0;
    int SemPreco() const { return Total - Cotados; }
};

// Over every stored item, whatever the filter.
TContagemItens ContarItensCotados(const TMemoryTable& itens);
// Over the items the table shows (one lot of a tender by lot).
TContagemItens ContarItensExibidos(const TMemoryTable& itens);

// "Itens cotados: 23 de 40 — sem preço: 17", and for a tender by lot the
// current lot's count after it.
QString TextoContagemItens(const TContagemItens& todos);
QString TextoContagemItens(const TContagemItens& todos, const TContagemItens& lote, const QString& nomeLote);

// A place in a tender by lot: the lot's row in the lots table and the item's
// row among that lot's items (both 0-based, as shown).
struct TPosicaoLoteItem {
    int Lote = -1;
    int Item = -1;
};

// The first item after (lote, item) in the grids' order (the lots in their
// order, each lot's items in stored order), wrapping around to the item itself,
// whose unit price is empty; Lote -1 when every item has one. A lot holds the
// items of its code and, for a lot of a quota (treatment 3 or 4), of its
// treatment. One pass over the items.
TPosicaoLoteItem ProximoSemPrecoPorLote(const TMemoryTable& grupos, const TMemoryTable& itens, TPosicaoLoteItem atual);
