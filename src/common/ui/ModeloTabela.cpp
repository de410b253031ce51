/*
 * Adapts a TMemoryTable to Qt's table model. Columns map to visible field indices through FCampos.
 * Rows map to the table's shown rows directly, or through FMapa and FReverso when a view filter is
 * set. Table signals reach LinhaMudou, ReinicioPedido, PosicaoMudou and AtualizarIndicador, while
 * moves and edits go back through MoverPara, setData, GravarLinha and CancelarLinha, each passing
 * its work to ExecutarNoControle. A TOperacao guard counts running operations in FOcupado, and
 * while that count is above zero, resets and current-row notices are only recorded as pending, to
 * be applied by AplicarPendentes once the last guard ends.
 */
#include "common/ui/ModeloTabela.h"

#include "common/uMemoryTable.h"
#include "common/ui/VinculoDados.h"

#include <QMetaObject>

// Marks an operation started here; pending resets wait for its end.
class TModeloTabela::TOperacao {
public:
    // Guards nest, for example setData's guard around MoverPara's, so only the end of the
    // outermost one can schedule the pending work.
    explicit TOperacao(TModeloTabela& modelo) : FModelo(modelo) { ++FModelo.FOcupado; }
    ~TOperacao()
    {
        // Only the last guard to end schedules, and only when no AplicarPendentes call is already
        // queued, so several guards ending in one pass queue a single call.
        if (--FModelo.FOcupado > 0 || FModelo.FAplicacaoAgendada)
            return;
        if (FModelo.FReinicioPendente || FModelo.FPosicaoPendente) {
            FModelo.FAplicacaoAgendada = true;
            // Queued, so the reset runs from the event loop after the current view handler has
            // returned rather than inside it.
            QMetaObject::invokeMethod(&FModelo, &TModeloTabela::AplicarPendentes, Qt::QueuedConnection);
        }
    }
    // A copy would decrement FOcupado a second time at its end.
    TOperacao(const TOperacao&) = delete;
    TOperacao& operator=(const TOperacao&) = delete;

private:
    TModeloTabela& FModelo;
};

void TzelColumn::SetBlobDisplay(TBlobDisplay exibicao)
{
    FBlobDisplay = exibicao;
    // The user text only means something under cmdUserText, so any other display drops it.
    if (exibicao != cmdUserText)
        FBlobUserText.clear();
}

void TzelColumn::SetBlobUserText(const QString& texto)
{
    FBlobUserText = texto;
    FBlobDisplay = cmdUserText;
}

TModeloTabela::TModeloTabela(TMemoryTable* tabela, QObject* pai)
    : QAbstractTableModel(pai), FTabela(tabela)
{
    if (FTabela) {
        connect(FTabela, &TMemoryTable::RowChanged, this, &TModeloTabela::LinhaMudou);
        connect(FTabela, &TMemoryTable::RowsReset, this, [this] { ReinicioPedido(false); });
        // RowsReset asks only for a row refresh, which keeps the columns, while LayoutChanged
        // forces a full reset.
        connect(FTabela, &TMemoryTable::LayoutChanged, this, [this] { ReinicioPedido(true); });
        connect(FTabela, &TMemoryTable::CurrentRowMoved, this, &TModeloTabela::PosicaoMudou);
        connect(FTabela, &TMemoryTable::StateChanged, this, &TModeloTabela::AtualizarIndicador);
    }
    // Settings are kept per field index, not per column, so hiding and showing a field again keeps
    // its settings.
    FColunas.assign(size_t(FTabela ? FTabela->FieldCount() : 0), TzelColumn());
    // Forced full reset to fill FCampos, FLinhas and the row maps for the first time.
    Reiniciar(true);
}

TCampo* TModeloTabela::CampoDaColuna(int coluna) const
{
    // The field index is also checked against the table's current field count, because FCampos
    // only changes in Reiniciar and may be stale until a pending reset runs.
    if (!FTabela || coluna < 0 || coluna >= int(FCampos.size()) || FCampos[size_t(coluna)] >= FTabela->FieldCount())
        return nullptr;
    return &FTabela->Field(FCampos[size_t(coluna)]);
}

int TModeloTabela::ColunaDoCampo(const QString& nome) const
{
    // A field that exists but is hidden has no entry in FCampos and so also yields -1.
    const TCampo* campo = FTabela ? FTabela->FindField(nome) : nullptr;
    if (!campo)
        return -1;
    for (size_t i = 0; i < FCampos.size(); ++i)
        if (FCampos[i] == campo->Index())
            return int(i);
    return -1;
}

TzelColumn& TModeloTabela::Coluna(int coluna)
{
    // Out-of-range columns get one shared static object, so callers can write settings without
    // checking; such writes reach no column but persist between calls.
    static TzelColumn nenhuma;
    if (coluna < 0 || coluna >= int(FCampos.size()) || size_t(FCampos[size_t(coluna)]) >= FColunas.size())
        return nenhuma;
    return FColunas[size_t(FCampos[size_t(coluna)])];
}

int TModeloTabela::LinhaAtual() const
{
    if (!FTabela || !FTabela->Active())
        return -1;
    // RecNo is 1-based: RecNo 3 is table row 2, which LinhaModelo then maps to a model row; RecNo
    // 0 gives -1, and LinhaModelo returns -1 for it.
    const int linha = FTabela->RecNo() - 1;
    return linha < FTabela->DisplayRowCount() ? LinhaModelo(linha) : -1;
}

int TModeloTabela::LinhaTabela(int linha) const
{
    if (!FFiltroVisao)
        return linha;
    // With FMapa {4, 1}, model row 0 shows table row 4 and model row 1 shows table row 1.
    return linha >= 0 && linha < int(FMapa.size()) ? FMapa[size_t(linha)] : -1;
}

int TModeloTabela::LinhaModelo(int linhaTabela) const
{
    if (!FFiltroVisao)
        return linhaTabela;
    // For that same map over 5 shown rows, FReverso is {-1, 1, -1, -1, 0}.
    return linhaTabela >= 0 && linhaTabela < int(FReverso.size()) ? FReverso[size_t(linhaTabela)] : -1;
}

void TModeloTabela::DefinirFiltroVisao(TFiltroVisao filtro)
{
    FFiltroVisao = std::move(filtro);
    // A filter changes only rows, so it requests a row refresh, which is deferred while an
    // operation runs.
    ReinicioPedido(false);
}

int TModeloTabela::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : FLinhas;
}

int TModeloTabela::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(FCampos.size());
}

QVariant TModeloTabela::data(const QModelIndex& indice, int papel) const
{
    // A get-text hook that fails shows nothing rather than break the painting.
    try {
        return Dado(indice, papel);
    } catch (const EErro&) {
        return {};
    }
}

QVariant TModeloTabela::Dado(const QModelIndex& indice, int papel) const
{
    const TCampo* campo = CampoDaColuna(indice.column());
    if (!campo || !indice.isValid())
        return {};
    // A stale index whose row is no longer in the map yields -1 here and an empty value.
    const int linha = LinhaTabela(indice.row());
    if (linha < 0)
        return {};
    switch (papel) {
    case Qt::DisplayRole: {
        const TTipoCampo tipo = campo->DataType();
        if (tipo != TTipoCampo::Memo && tipo != TTipoCampo::Imagem)
            return FTabela->DisplayTextAt(linha, campo->Index());
        const TzelColumn& coluna = FColunas[size_t(campo->Index())];
        if (coluna.BlobDisplay() == cmdUserText)
            return coluna.BlobUserText();
        // cmdContent shows text only for memos; an image field under cmdContent, like any field
        // under cmdDefaultGrid, falls through to the marker.
        if (coluna.BlobDisplay() == cmdContent && tipo == TTipoCampo::Memo)
            return FTabela->TextAt(linha, campo->Index());
        const bool vazio = !FTabela->ValueAt(linha, campo->Index()).isValid();
        const QString marca = tipo == TTipoCampo::Memo ? QStringLiteral("(MEMO)") : QStringLiteral("(BLOB)");
        // The marker is upper case when the field holds a value and lower case when ValueAt is
        // invalid.
        return vazio ? marca.toLower() : marca;
    }
    case Qt::EditRole: return FTabela->TextAt(linha, campo->Index());
    case Qt::TextAlignmentRole: return QVariant::fromValue(campo->Alignment() | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TModeloTabela::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal) {
        const TCampo* campo = CampoDaColuna(secao);
        if (!campo)
            return {};
        if (papel == Qt::DisplayRole)
            return campo->DisplayLabel();
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    // The vertical header shows the indicator only on the current row.
    if (papel != Qt::DisplayRole || !FTabela || secao != LinhaAtual())
        return {};
    // The marker follows the table state: editing, inserting, or any other state.
    switch (FTabela->State()) {
    case TEstadoTabela::Edicao: return QStringLiteral("I");
    case TEstadoTabela::Insercao: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags TModeloTabela::flags(const QModelIndex& indice) const
{
    const TCampo* campo = CampoDaColuna(indice.column());
    if (!campo)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TTipoCampo tipo = campo->DataType();
    if (FTabela->Active() && !campo->ReadOnly() && !campo->Calculated() && tipo != TTipoCampo::Memo
        && tipo != TTipoCampo::Imagem)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloTabela::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    TCampo* campo = CampoDaColuna(indice.column());
    // The flags check makes setData refuse exactly what flags does not offer as editable.
    if (papel != Qt::EditRole || !campo || !(flags(indice) & Qt::ItemIsEditable))
        return false;
    // The guard is taken before moving, so resets caused by the move and the assignment wait until
    // the view has finished committing its editor.
    TOperacao operacao(*this);
    const QString texto = valor.toString();
    // An unchanged text returns success without moving or entering the editing state.
    if (texto == FTabela->TextAt(LinhaTabela(indice.row()), campo->Index()))
        return true;
    // The move comes first so the text goes to the edited row; a refused move, such as a rejected
    // post of the previous row, aborts.
    if (!MoverPara(indice.row()))
        return false;
    return ExecutarNoControle([this, campo, &texto] {
        // Edit is called only outside editing and inserting, so a row being inserted stays in
        // insert state.
        const TEstadoTabela estado = FTabela->State();
        if (estado != TEstadoTabela::Edicao && estado != TEstadoTabela::Insercao)
            FTabela->Edit();
        campo->SetText(texto);
    });
}

bool TModeloTabela::MoverPara(int linha)
{
    if (!FTabela || !FTabela->Active() || linha < 0)
        return false;
    // Already on that row: nothing is posted and nothing moves.
    if (linha == LinhaAtual())
        return true;
    const int naTabela = LinhaTabela(linha);
    if (naTabela < 0)
        return false;
    TOperacao operacao(*this);
    // Model row to table row to 1-based RecNo: table row 4 becomes RecNo 5.
    if (!ExecutarNoControle([this, naTabela] { FTabela->SetRecNo(naTabela + 1); }))
        return false;
    // The move can end elsewhere without an error, so success means the current row is now the
    // target.
    return LinhaAtual() == linha;
}

bool TModeloTabela::GravarLinha()
{
    if (!FTabela || !FTabela->Active())
        return false;
    TOperacao operacao(*this);
    return ExecutarNoControle([this] { FTabela->CheckBrowseMode(); });
}

void TModeloTabela::CancelarLinha()
{
    if (!FTabela || !FTabela->Active())
        return;
    TOperacao operacao(*this);
    ExecutarNoControle([this] { FTabela->Cancel(); });
}

void TModeloTabela::LinhaMudou(int linhaTabela)
{
    const int linha = LinhaModelo(linhaTabela);
    // Rows beyond the cached count, which may lag, and rows hidden by the filter are ignored.
    if (linha < 0 || linha >= FLinhas || FCampos.empty())
        return;
    Q_EMIT dataChanged(index(linha, 0), index(linha, int(FCampos.size()) - 1));
}

void TModeloTabela::ReinicioPedido(bool estrutura)
{
    if (FOcupado > 0) {
        FReinicioPendente = true;
        // OR-ed, so a later plain row refresh cannot downgrade a pending structural reset.
        FEstruturaPendente = FEstruturaPendente || estrutura;
        return;
    }
    // A structural request still pending from earlier is honoured here too.
    Reiniciar(estrutura || FEstruturaPendente);
}

void TModeloTabela::PosicaoMudou()
{
    // The indicator is updated even while busy, since it only repaints header sections.
    AtualizarIndicador();
    // Also deferred while a reset is pending, because the row may not exist in the model yet;
    // Reiniciar emits the signal itself.
    if (FOcupado > 0 || FReinicioPendente) {
        FPosicaoPendente = true;
        return;
    }
    Q_EMIT LinhaAtualMudou(LinhaAtual());
}

void TModeloTabela::AplicarPendentes()
{
    // Cleared first so that the end of a new operation can schedule again.
    FAplicacaoAgendada = false;
    if (FOcupado > 0)
        return;  // the operation's end schedules it again
    if (FReinicioPendente) {
        // Reiniciar clears every pending flag and emits LinhaAtualMudou, which covers a pending
        // position as well.
        Reiniciar(FEstruturaPendente);
        return;
    }
    if (FPosicaoPendente) {
        FPosicaoPendente = false;
        Q_EMIT LinhaAtualMudou(LinhaAtual());
    }
}

// A change of the shown fields resets the model; a refresh of the rows keeps
// it, so the views keep their current cell, column, scroll and open editor:
// rows are added or removed at the end and every cell is announced changed.
void TModeloTabela::Reiniciar(bool estrutura)
{
    std::vector<int> campos;
    if (FTabela) {
        // Resizing keeps the settings of the field indices that remain.
        if (FColunas.size() != size_t(FTabela->FieldCount()))
            FColunas.resize(size_t(FTabela->FieldCount()));
        for (int i = 0; i < FTabela->FieldCount(); ++i)
            if (FTabela->Field(i).Visible())
                campos.push_back(i);
    }
    const int exibidas = FTabela && FTabela->Active() ? FTabela->DisplayRowCount() : 0;
    int linhas = exibidas;
    if (FFiltroVisao) {
        // The filter is not called when no rows are shown.
        FMapa = exibidas > 0 ? FFiltroVisao(*FTabela) : std::vector<int>();
        FReverso.assign(size_t(exibidas), -1);
        // Indices outside 0..exibidas-1 get no reverse entry; for a duplicate the later position
        // wins, so the map {2, 2} sets FReverso[2] to 1.
        for (size_t i = 0; i < FMapa.size(); ++i)
            if (FMapa[i] >= 0 && FMapa[i] < exibidas)
                FReverso[size_t(FMapa[i])] = int(i);
        linhas = int(FMapa.size());
    } else {
        FMapa.clear();
        FReverso.clear();
    }
    // Cleared before any signal, so handlers that raise new requests record fresh ones.
    FReinicioPendente = false;
    FEstruturaPendente = false;
    FPosicaoPendente = false;
    // A full reset happens when one is forced or when the list of visible fields differs.
    if (estrutura || campos != FCampos) {
        beginResetModel();
        FCampos = std::move(campos);
        FLinhas = linhas;
        FIndicador = LinhaAtual();
        endResetModel();
    } else {
        // Going from 10 rows to 7 removes rows 7 to 9; going from 7 to 10 inserts rows 7 to 9.
        if (linhas < FLinhas) {
            beginRemoveRows({}, linhas, FLinhas - 1);
            FLinhas = linhas;
            endRemoveRows();
        } else if (linhas > FLinhas) {
            beginInsertRows({}, FLinhas, linhas - 1);
            FLinhas = linhas;
            endInsertRows();
        }
        // Set without its own signal, because the header change below covers every row.
        FIndicador = LinhaAtual();
        if (FLinhas > 0 && !FCampos.empty()) {
            // Every cell is announced changed, since any row may now show another record.
            Q_EMIT dataChanged(index(0, 0), index(FLinhas - 1, int(FCampos.size()) - 1));
            Q_EMIT headerDataChanged(Qt::Vertical, 0, FLinhas - 1);
        }
    }
    // Emitted in both branches, so the views follow the current row after every reset.
    Q_EMIT LinhaAtualMudou(LinhaAtual());
}

void TModeloTabela::AtualizarIndicador()
{
    const int atual = LinhaAtual();
    const int anterior = FIndicador;
    FIndicador = atual;
    // Repaints the previous indicator row, and the new one only when it differs.
    if (anterior >= 0 && anterior < FLinhas)
        Q_EMIT headerDataChanged(Qt::Vertical, anterior, anterior);
    if (atual >= 0 && atual < FLinhas && atual != anterior)
        Q_EMIT headerDataChanged(Qt::Vertical, atual, atual);
}
