/*
 * Keeps the rows of a table in memory and runs editing, cursor movement, a filter, bookmarks,
 * hooks and view notices over them. Rows are owned by FLinhas in ascending Ordem; FPorId maps an
 * Id to its row, and FVisao holds the rows that pass the filter, in the same order, each row's
 * Visao being its place there or -1. Edit and Insert copy values into FBuffer; assignments go
 * there, and Post writes them into a row, updates the cached filter indexes and checks the filter
 * again. Field reads go through LinhaLida. While DisableControls is in force, the Q_EMIT notices
 * are held back.
 */
#include "common/uMemoryTable.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Every parse failure in AnalisarFiltro ends here, and the message quotes the whole filter text.
[[noreturn]] void FalhaFiltro(const QString& filtro)
{
    throw EErro(QStringLiteral("Expressão de filtro inválida: '%1'.").arg(filtro));
}

// Field sets whose index is kept at once.
constexpr size_t MaximoIndices = 8;

// The integer a stored value equals, as the filter compares: an integer, or
// a decimal holding an integral value within the reach of a filter's number
// (18 digits). Null and every other value equal none.
bool InteiroDoValor(const TValor& valor, qint64& inteiro)
{
    if (const qint32* i = std::get_if<qint32>(&valor)) {
        inteiro = *i;
        return true;
    }
    if (const double* d = std::get_if<double>(&valor)) {
        // The negated comparison also turns NaN away, because every comparison with NaN is false.
        // Infinities are larger than 1e18, and fractions fail the trunc test: 5.0 gives 5, while
        // 5.5 gives no integer.
        if (!(std::fabs(*d) <= 1e18) || *d != std::trunc(*d))
            return false;
        // Within ±1e18 the conversion cannot overflow qint64, whose limit is about 9.22e18.
        inteiro = qint64(*d);
        return true;
    }
    return false;
}

// The integer a row's value must equal to meet "= valor": the number itself
// up to 2^53; beyond, no 32-bit integer meets it and a decimal meets it when
// it equals the number's nearest double.
qint64 InteiroDoTermo(qint64 valor)
{
    constexpr qint64 exato = qint64(1) << 53;
    // Up to 2^53 every integer is exact in a double. Beyond it the term is rounded through double:
    // 2^53+1 becomes 9007199254740992, because ties go to even, so a decimal row value of 2^53
    // matches it.
    return valor >= -exato && valor <= exato ? valor : qint64(double(valor));
}

// Lists of rows kept in stored order (by Ordem).
template <class Lista>
auto OndeNaOrdem(Lista& lista, quint64 ordem)
{
    // Needs the list sorted by ascending Ordem. It returns the first row whose Ordem is not below
    // `ordem`.
    return std::lower_bound(lista.begin(), lista.end(), ordem,
                            [](const auto& linha, quint64 o) { return linha->Ordem < o; });
}

template <class Linha>
size_t PorNaOrdem(std::vector<Linha*>& lista, Linha* linha)
{
    // This is the common case for Append and for building an index: the new row sorts after the
    // last one, so no search is needed. The returned place lets the caller renumber only from
    // there on.
    if (lista.empty() || lista.back()->Ordem < linha->Ordem) {
        lista.push_back(linha);
        return lista.size() - 1;
    }
    const auto onde = lista.insert(OndeNaOrdem(lista, linha->Ordem), linha);
    return size_t(onde - lista.begin());
}

template <class Linha>
void TirarDaOrdem(std::vector<Linha*>& lista, Linha* linha)
{
    const auto onde = OndeNaOrdem(lista, linha->Ordem);
    // Erases only when the row found is this very row. A row missing from the list leaves it
    // unchanged.
    if (onde != lista.end() && *onde == linha)
        lista.erase(onde);
}

} // namespace

TMemoryTable::TMemoryTable(const QString& nome, QObject* pai)
    : QObject(pai), FNome(nome)
{
    FEventosLigados.fill(true);
    // Every hook starts enabled except BeforeScroll, which needs SetEventEnabled before it fires.
    FEventosLigados[size_t(TEventoTabela::BeforeScroll)] = false;
}

TMemoryTable::~TMemoryTable() = default;

// ---------------------------------------------------------------------------
// Fields

TCampo& TMemoryTable::NovoCampo(const QString& nome, TTipoCampo tipo, int tamanho, bool calculado)
{
    // Each row holds one value per field, addressed by Index(), so the field set may change only
    // while the table is closed.
    if (Active())
        throw EErro(QStringLiteral("Não é possível alterar os campos de uma tabela aberta."));
    if (nome.trimmed().isEmpty())
        throw EErro(QStringLiteral("Um campo precisa de um nome."));
    // FindField compares names without case, so "Codigo" and "CODIGO" count as duplicates.
    if (FindField(nome))
        throw EErro(QStringLiteral("Campo duplicado: '%1'.").arg(nome));
    if (tipo == TTipoCampo::Texto && tamanho <= 0)
        throw EErro(QStringLiteral("O campo de texto '%1' precisa de um tamanho.").arg(nome));
    // Index() is the field's position, which is its slot in every row's values. unique_ptr keeps
    // each TCampo at a fixed address as the vector grows, so references taken earlier stay valid.
    FCampos.push_back(std::unique_ptr<TCampo>(
        new TCampo(this, int(FCampos.size()), nome, tipo, tamanho, calculado)));
    // Once a calculated field exists, this stays true, and edits then mark the calculated values
    // stale.
    FTemCalculados = FTemCalculados || calculado;
    AvisarEstrutura();
    return *FCampos.back();
}

TCampo& TMemoryTable::AddField(const QString& nome, TTipoCampo tipo, int tamanho)
{
    return NovoCampo(nome, tipo, tamanho, false);
}

TCampo& TMemoryTable::AddCalcField(const QString& nome, TTipoCampo tipo, int tamanho)
{
    return NovoCampo(nome, tipo, tamanho, true);
}

TCampo* TMemoryTable::FindField(const QString& nome) const
{
    for (const std::unique_ptr<TCampo>& campo : FCampos)
        if (campo->FNome.size() == nome.size() && campo->FNome.compare(nome, Qt::CaseInsensitive) == 0)
            return campo.get();
    return nullptr;
}

TCampo& TMemoryTable::FieldByName(const QString& nome) const
{
    if (TCampo* campo = FindField(nome))
        return *campo;
    throw EErro(QStringLiteral("Campo '%1' não encontrado.").arg(nome));
}

void TMemoryTable::SetFieldsReadOnly(bool somenteLeitura)
{
    // Sets the flag directly instead of calling each field's setter, so only one LayoutChanged
    // goes out.
    for (const std::unique_ptr<TCampo>& campo : FCampos)
        campo->FSomenteLeitura = somenteLeitura;
    AvisarEstrutura();
}

// ---------------------------------------------------------------------------
// Opening

void TMemoryTable::ExigirAtiva() const
{
    if (!Active())
        throw EErro(QStringLiteral("Não é possível realizar esta operação com a tabela fechada."));
}

void TMemoryTable::Open()
{
    if (Active())
        return;
    Disparar(TEventoTabela::BeforeOpen);
    // Open loads nothing: the table starts empty, with no current row and both Bof and Eof true.
    FPos = -1;
    FEof = FBof = true;
    MudarEstado(TEstadoTabela::Navegacao);
    AvisarReinicio();
    Disparar(TEventoTabela::AfterOpen);
}

void TMemoryTable::Close()
{
    if (!Active())
        return;
    // A pending edit or insertion is dropped without Post and without hooks. The view and the id
    // map hold raw pointers into FLinhas, so they are cleared before the rows are destroyed.
    DescartarPendente();
    DescartarIndices();
    FVisao.clear();
    FPorId.clear();
    FLinhas.clear();
    MudarEstruturaLinhas();
    FPos = -1;
    FEof = FBof = true;
    MudarEstado(TEstadoTabela::Inativa);
    AvisarReinicio();
}

void TMemoryTable::EmptyTable()
{
    // Removes every row the way Close does, but the table stays open in browse state, and no hook
    // fires.
    ExigirAtiva();
    DescartarPendente();
    DescartarIndices();
    FVisao.clear();
    FPorId.clear();
    FLinhas.clear();
    MudarEstruturaLinhas();
    FPos = -1;
    FEof = FBof = true;
    MudarEstado(TEstadoTabela::Navegacao);
    AvisarReinicio();
}

// ---------------------------------------------------------------------------
// Editing

void TMemoryTable::DescartarPendente()
{
    // Leaves no pending edit behind. FPosInsercao -1 marks that no insertion slot is shown.
    FBuffer.clear();
    FModificado = false;
    FCalculoPendente = false;
    FLinhaEditada = nullptr;
    FReferenciaInsercao = nullptr;
    FPosInsercao = -1;
}

void TMemoryTable::Append()
{
    IniciarInsercao(false);
}

void TMemoryTable::Insert()
{
    IniciarInsercao(true);
}

void TMemoryTable::IniciarInsercao(bool antesDaAtual)
{
    ExigirAtiva();
    // Any pending edit is posted or cancelled first. The check runs again after the hooks, because
    // a hook may have started one.
    CheckBrowseMode();
    Disparar(TEventoTabela::BeforeInsert);
    Disparar(TEventoTabela::BeforeScroll);
    CheckBrowseMode();  // a hook may have started editing this table

    // Saved so that Cancel can put the cursor back where it was before the insertion.
    FPosAntes = FPos;
    FEofAntes = FEof;
    FBofAntes = FBof;
    // With 3 shown rows and FPos 1, Insert shows the new row at position 1 and pushes the current
    // row down. Append, or an empty view, puts the slot at 3, after the last row.
    if (antesDaAtual && FPos >= 0) {
        FReferenciaInsercao = FVisao[size_t(FPos)];
        FPosInsercao = FPos;
    } else {
        FReferenciaInsercao = nullptr;
        FPosInsercao = int(FVisao.size());
    }
    // The new row starts with every field null. Calculated fields are stale, so the first read of
    // one, or Post, runs OnCalcFields.
    FBuffer.assign(FCampos.size(), TValor{});
    FModificado = false;
    FCalculoPendente = FTemCalculados;
    FEof = FBof = false;
    MudarEstado(TEstadoTabela::Insercao);
    AvisarReinicio();
    Disparar(TEventoTabela::AfterInsert);
    Disparar(TEventoTabela::AfterScroll);
}

void TMemoryTable::Edit()
{
    ExigirAtiva();
    if (FEstado == TEstadoTabela::Edicao || FEstado == TEstadoTabela::Insercao)
        return;
    // Editing an empty view starts an insertion instead.
    if (FVisao.empty()) {
        Append();
        return;
    }
    // Relies on FPos pointing at a shown row whenever the view is not empty. The buffer is a copy,
    // so the stored row is unchanged until Post.
    FLinhaEditada = FVisao[size_t(FPos)];
    FBuffer = FLinhaEditada->Valores;
    // Unmodified, so a later CheckBrowseMode cancels this edit rather than posting it. Edit fires
    // no hooks.
    FModificado = false;
    FCalculoPendente = false;
    MudarEstado(TEstadoTabela::Edicao);
}

void TMemoryTable::Post()
{
    ExigirAtiva();
    if (FEstado != TEstadoTabela::Edicao && FEstado != TEstadoTabela::Insercao)
        return;
    Disparar(TEventoTabela::BeforePost);
    // A BeforePost hook may itself post or cancel; in that case nothing is left to write.
    if (FEstado != TEstadoTabela::Edicao && FEstado != TEstadoTabela::Insercao)
        return;  // the hook ended the editing itself
    // Calculated values are refreshed before the required check, so a required calculated field is
    // judged on fresh values.
    if (FCalculoPendente)
        CalcularBuffer();
    // The throw leaves the table in editing state with its buffer intact, so the caller can assign
    // the missing value and post again.
    for (const std::unique_ptr<TCampo>& campo : FCampos)
        if (campo->Required() && std::holds_alternative<std::monostate>(FBuffer[size_t(campo->Index())]))
            throw EErro(QStringLiteral("O campo '%1' deve ter um valor.").arg(campo->DisplayLabel()));

    if (FEstado == TEstadoTabela::Edicao) {
        TLinha* linha = FLinhaEditada;
        // Must run before the values are replaced, because the old keys are read from
        // linha->Valores.
        IndexarAlteracao(linha, FBuffer);
        linha->Valores = std::move(FBuffer);
        // Each posted edit advances the mark, which is what PercorrerAlteradasDesde compares
        // against.
        linha->Marca = ++FMarca;
        DescartarPendente();
        MudarEstado(TEstadoTabela::Navegacao);
        // A row that still passes the filter only needs its view row refreshed.
        if (Passa(linha->Valores)) {
            AvisarLinha(linha->Visao);
        } else {
            // The edited row no longer passes, so it leaves the view. The cursor stays at the same
            // index, which now holds the next row, or moves to the last row.
            const int pos = linha->Visao;
            FVisao.erase(FVisao.begin() + pos);
            linha->Visao = -1;
            Renumerar(size_t(pos));
            if (FVisao.empty()) {
                FPos = -1;
                FEof = FBof = true;
            } else {
                FPos = std::min(pos, int(FVisao.size()) - 1);
                FEof = FBof = false;
            }
            AvisarReinicio();
        }
    } else {
        auto nova = std::make_unique<TLinha>(TLinha{FProximoId++, 0, -1, std::move(FBuffer)});
        TLinha* linha = nova.get();
        MudarEstruturaLinhas();
        linha->Marca = FMarca;
        // Placed just before the reference row. Renumbering all rows 1..n keeps Ordem dense: with
        // Ordem 1, 2, 3 and an insertion before 2, the new row becomes 2 and the old 2 and 3
        // become 3 and 4. Relative order is unchanged, so the view and the index lists stay
        // sorted.
        if (TLinha* referencia = FReferenciaInsercao) {
            FLinhas.insert(OndeNaOrdem(FLinhas, referencia->Ordem), std::move(nova));
            quint64 ordem = 0;
            for (const std::unique_ptr<TLinha>& l : FLinhas)
                l->Ordem = ++ordem;
        } else {
            // Appending takes one past the last Ordem, or 1 in an empty table.
            linha->Ordem = FLinhas.empty() ? 1 : FLinhas.back()->Ordem + 1;
            FLinhas.push_back(std::move(nova));
        }
        // The row joins the id map, for bookmarks, and every kept index before the filter test.
        FPorId.insert(linha->Id, linha);
        IndexarNova(linha);
        const int posAntes = FPosAntes;
        DescartarPendente();
        // A new row that passes the filter takes its stored-order place in the view and becomes
        // current. Otherwise the cursor goes back to its place before the insertion, clamped to
        // the view.
        if (Passa(linha->Valores)) {
            MostrarNaOrdem(linha);
            FPos = linha->Visao;
        } else {
            FPos = FVisao.empty() ? -1 : std::clamp(posAntes, 0, int(FVisao.size()) - 1);
        }
        FEof = FBof = FVisao.empty();
        MudarEstado(TEstadoTabela::Navegacao);
        AvisarReinicio();
    }
    Disparar(TEventoTabela::AfterPost);
}

void TMemoryTable::Cancel()
{
    // Dropping the buffer leaves the stored row as it was, so only that view row is refreshed.
    if (FEstado == TEstadoTabela::Edicao) {
        const int pos = FPos;
        DescartarPendente();
        MudarEstado(TEstadoTabela::Navegacao);
        AvisarLinha(pos);
    } else if (FEstado == TEstadoTabela::Insercao) {
        DescartarPendente();
        // AfterScroll fires because starting the insertion fired AfterScroll onto the new row. In
        // other states Cancel does nothing, even on a closed table.
        FPos = FPosAntes;
        FEof = FEofAntes;
        FBof = FBofAntes;
        MudarEstado(TEstadoTabela::Navegacao);
        AvisarReinicio();
        Disparar(TEventoTabela::AfterScroll);
    }
}

void TMemoryTable::Delete()
{
    ExigirAtiva();
    // Deleting during an insertion only cancels the insertion; no stored row is removed.
    if (FEstado == TEstadoTabela::Insercao) {
        Cancel();
        return;
    }
    if (FVisao.empty())
        throw EErro(QStringLiteral("Não é possível realizar esta operação em uma tabela vazia."));
    Disparar(TEventoTabela::BeforeScroll);
    // The BeforeScroll hook may have changed the state or emptied the view, so both are checked
    // again.
    if (FEstado == TEstadoTabela::Insercao)
        Cancel();  // a hook started an insertion: drop it, delete as asked
    if (FVisao.empty())
        return;
    // A pending edit of the row about to go is dropped without posting.
    if (FEstado == TEstadoTabela::Edicao) {
        DescartarPendente();
        MudarEstado(TEstadoTabela::Navegacao);
    }
    // Order matters: Desindexar reads the row's values, and the view, the id map and the indexes
    // hold raw pointers. The erase from FLinhas destroys the row, so it comes last.
    const int pos = FPos;
    TLinha* linha = FVisao[size_t(pos)];
    FVisao.erase(FVisao.begin() + pos);
    Renumerar(size_t(pos));
    Desindexar(linha);
    FPorId.remove(linha->Id);
    FLinhas.erase(OndeNaOrdem(FLinhas, linha->Ordem));
    MudarEstruturaLinhas();
    if (FVisao.empty()) {
        FPos = -1;
        FEof = FBof = true;
    } else {
        // The cursor stays at the same index, which now holds the next row, or at the last row
        // when the last one was deleted.
        FPos = std::min(pos, int(FVisao.size()) - 1);
        FEof = FBof = false;
    }
    AvisarReinicio();
    Disparar(TEventoTabela::AfterScroll);
}

void TMemoryTable::CheckBrowseMode()
{
    if (FEstado != TEstadoTabela::Edicao && FEstado != TEstadoTabela::Insercao)
        return;
    // Post may throw, for example on a required field left null, which leaves the table editing.
    if (FModificado)
        Post();
    else
        Cancel();
}

// ---------------------------------------------------------------------------
// Values

const TMemoryTable::TValores* TMemoryTable::LinhaLida() const
{
    // Precedence: the row being calculated, then a row a view or a walk points at, then the buffer
    // while editing, then the current shown row.
    if (FCalculando)
        return FAlvoCalculo;
    if (FLeitura)
        return FLeitura;
    switch (FEstado) {
    case TEstadoTabela::Edicao:
    case TEstadoTabela::Insercao: return &FBuffer;
    case TEstadoTabela::Navegacao: return FPos >= 0 ? &FVisao[size_t(FPos)]->Valores : nullptr;
    default: return nullptr;
    }
}

const TValor& TMemoryTable::ValorLido(int campo) const
{
    static const TValor nulo;
    const TValores* linha = LinhaLida();
    // With no row to read, every field reads as null.
    if (!linha || linha->empty())
        return nulo;
    // Lazy calculation: reading a calculated field of a stale buffer runs OnCalcFields first. This
    // is skipped during calculation to avoid recursion, and it needs const_cast because reads are
    // const.
    if (FCalculoPendente && !FCalculando && linha == &FBuffer && FCampos[size_t(campo)]->Calculated())
        const_cast<TMemoryTable*>(this)->CalcularBuffer();
    return (*linha)[size_t(campo)];
}

void TMemoryTable::ConferirGravacao(const TCampo& campo) const
{
    // During OnCalcFields only calculated fields may be assigned, and read-only is not checked. A
    // data field assigned there reaches the throw below.
    if (FCalculando) {
        if (campo.Calculated())
            return;
    } else if (FEstado == TEstadoTabela::Edicao || FEstado == TEstadoTabela::Insercao) {
        if (campo.ReadOnly())
            throw EErro(QStringLiteral("O campo '%1' não pode ser modificado.").arg(campo.DisplayLabel()));
        return;
    }
    throw EErro(QStringLiteral("A tabela não está em modo de edição ou inserção."));
}

void TMemoryTable::Armazenar(const TCampo& campo, TValor valor)
{
    const size_t indice = size_t(campo.Index());
    // Calculation writes straight into its target row, without marking the buffer modified.
    if (FCalculando) {
        (*FAlvoCalculo)[indice] = std::move(valor);
        return;
    }
    FBuffer[indice] = std::move(valor);
    FModificado = true;
    // Assigning a data field makes the calculated ones stale.
    if (FTemCalculados && !campo.Calculated())
        FCalculoPendente = true;
    // While inserting, the shown position is the insertion slot.
    AvisarLinha(PosicaoExibida());
}

void TMemoryTable::CalcularBuffer()
{
    Calcular(FBuffer);
    FCalculoPendente = false;
}

void TMemoryTable::Calcular(TValores& valores)
{
    if (!FTemCalculados || !Ligado(TEventoTabela::OnCalcFields))
        return;
    // Calculated fields are nulled first, so any the hook leaves unassigned read as null rather
    // than as old values.
    for (const std::unique_ptr<TCampo>& campo : FCampos)
        if (campo->Calculated())
            valores[size_t(campo->Index())] = std::monostate{};

    // Puts back the previous flag and target even when the hook throws. This also lets one
    // calculation nest inside another.
    struct TRestaurar {
        TMemoryTable* T;
        bool Calculando;
        TValores* Alvo;
        ~TRestaurar()
        {
            T->FCalculando = Calculando;
            T->FAlvoCalculo = Alvo;
        }
    } restaurar{this, FCalculando, FAlvoCalculo};
    FCalculando = true;
    FAlvoCalculo = &valores;
    FEventos[size_t(TEventoTabela::OnCalcFields)](*this);
}

// ---------------------------------------------------------------------------
// Cursor

int TMemoryTable::PosicaoExibida() const
{
    // While inserting, the slot is the shown position: with FPosInsercao 3, RecNo is 4.
    return FEstado == TEstadoTabela::Insercao ? FPosInsercao : FPos;
}

int TMemoryTable::RecNo() const
{
    return PosicaoExibida() + 1;
}

void TMemoryTable::MoverPara(int posicao, bool bof, bool eof)
{
    // Moves without hooks; callers fire BeforeScroll and AfterScroll around it.
    FPos = posicao;
    FBof = bof;
    FEof = eof;
    AvisarPosicao();
}

void TMemoryTable::First()
{
    ExigirAtiva();
    CheckBrowseMode();
    Disparar(TEventoTabela::BeforeScroll);
    MoverPara(FVisao.empty() ? -1 : 0, true, FVisao.empty());
    Disparar(TEventoTabela::AfterScroll);
}

void TMemoryTable::Last()
{
    ExigirAtiva();
    CheckBrowseMode();
    Disparar(TEventoTabela::BeforeScroll);
    // After Last, Eof is always true, even though the cursor is on the last row. Bof is true only
    // when the view is empty.
    MoverPara(int(FVisao.size()) - 1, FVisao.empty(), true);
    Disparar(TEventoTabela::AfterScroll);
}

void TMemoryTable::Next()
{
    ExigirAtiva();
    CheckBrowseMode();
    if (FEof)
        return;
    // At the last row, Next sets Eof without moving or firing hooks. With 2 rows and FPos 1, FPos
    // stays 1.
    if (FPos + 1 >= int(FVisao.size())) {
        FEof = true;
        return;
    }
    Disparar(TEventoTabela::BeforeScroll);
    // Checked again, because the BeforeScroll hook may have changed the view.
    if (FPos + 1 < int(FVisao.size()))
        MoverPara(FPos + 1, false, false);
    Disparar(TEventoTabela::AfterScroll);
}

void TMemoryTable::Prior()
{
    ExigirAtiva();
    CheckBrowseMode();
    if (FBof)
        return;
    if (FPos <= 0) {
        FBof = true;
        return;
    }
    Disparar(TEventoTabela::BeforeScroll);
    if (FPos > 0)
        MoverPara(FPos - 1, false, false);
    Disparar(TEventoTabela::AfterScroll);
}

void TMemoryTable::SetRecNo(int recNo)
{
    ExigirAtiva();
    // Out-of-range numbers and the current row are ignored. While inserting, even the current
    // number goes on, so that the move ends the insertion.
    if (recNo < 1 || recNo > RecordCount() || (recNo - 1 == FPos && FEstado != TEstadoTabela::Insercao))
        return;
    CheckBrowseMode();
    // Posting a pending edit can remove a row from the view, so the bound is checked again.
    if (recNo > RecordCount())
        return;
    Disparar(TEventoTabela::BeforeScroll);
    if (recNo <= RecordCount())
        MoverPara(recNo - 1, false, false);
    Disparar(TEventoTabela::AfterScroll);
}

bool TMemoryTable::Locate(const QString& campos, const QVariantList& valores)
{
    ExigirAtiva();
    const QStringList nomes = campos.split(u';');
    if (nomes.size() != valores.size())
        throw EErro(QStringLiteral("A quantidade de valores não corresponde à de campos em '%1'.").arg(campos));
    std::vector<std::pair<size_t, TValor>> procurados;
    procurados.reserve(size_t(nomes.size()));
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const TCampo& campo = FieldByName(nomes[i].trimmed());
        // Each value goes through the field's assignment conversion, so it is compared in its
        // stored form. A value that does not fit throws before the cursor moves.
        procurados.emplace_back(size_t(campo.Index()), campo.ValorDeVariant(valores[i]));
    }
    // The search runs over stored values, so a pending edit is posted or cancelled first. Matching
    // is exact variant equality, so texts are compared with case.
    CheckBrowseMode();
    const auto achado = std::find_if(FVisao.begin(), FVisao.end(), [&procurados](const TLinha* linha) {
        for (const auto& [campo, valor] : procurados)
            if (!(linha->Valores[campo] == valor))
                return false;
        return true;
    });
    if (achado == FVisao.end())
        return false;
    TLinha* linha = *achado;
    Disparar(TEventoTabela::BeforeScroll);
    // The hook may have removed the found row from the view.
    if (linha->Visao >= 0)
        MoverPara(linha->Visao, false, false);
    Disparar(TEventoTabela::AfterScroll);
    return true;
}

// ---------------------------------------------------------------------------
// Bookmarks

TMarcador TMemoryTable::GetBookmark() const
{
    // An unposted row has no Id, so no bookmark is given while inserting or when there is no
    // current row.
    if (FEstado == TEstadoTabela::Insercao || FPos < 0)
        return {};
    return TMarcador(FVisao[size_t(FPos)]->Id);
}

bool TMemoryTable::BookmarkValid(const TMarcador& marcador) const
{
    if (marcador.IsNull())
        return false;
    // Deleted rows are gone from FPorId. A filtered-out row is still there, but with Visao -1, so
    // it is not valid.
    const TLinha* linha = FPorId.value(marcador.FId, nullptr);
    return linha && linha->Visao >= 0;
}

void TMemoryTable::GotoBookmark(const TMarcador& marcador)
{
    ExigirAtiva();
    CheckBrowseMode();
    if (!BookmarkValid(marcador))
        throw EErro(QStringLiteral("Registro não encontrado."));
    Disparar(TEventoTabela::BeforeScroll);
    if (BookmarkValid(marcador))
        MoverPara(FPorId.value(marcador.FId)->Visao, false, false);
    Disparar(TEventoTabela::AfterScroll);
}

// ---------------------------------------------------------------------------
// Filter

TMemoryTable::TFiltroAnalisado TMemoryTable::AnalisarFiltro(const QString& filtro) const
{
    // (field, integer asked), sorted into the analysed form at the end.
    std::vector<std::pair<int, qint64>> termos;
    // Terms are sorted by field, and repeats of one field merge. "Cod = 5 AND Cod = 5" keeps one
    // term, while "Cod = 5 AND Cod = 6" makes the filter impossible.
    const auto analisado = [&termos] {
        std::sort(termos.begin(), termos.end());
        TFiltroAnalisado resultado;
        for (const auto& [campo, inteiro] : termos) {
            if (!resultado.Campos.empty() && resultado.Campos.back() == campo) {
                resultado.Impossivel = resultado.Impossivel || resultado.Chave.back() != inteiro;
                continue;
            }
            resultado.Campos.push_back(campo);
            resultado.Chave.push_back(inteiro);
        }
        return resultado;
    };
    const qsizetype n = filtro.size();
    qsizetype i = 0;
    const auto pular = [&] {
        while (i < n && filtro.at(i).isSpace())
            ++i;
    };
    const auto parteDeNome = [&](qsizetype k) {
        return k < n && (filtro.at(k).isLetterOrNumber() || filtro.at(k) == u'_');
    };
    const auto palavra = [&] {
        const qsizetype inicio = i;
        while (parteDeNome(i))
            ++i;
        return filtro.mid(inicio, i - inicio);
    };

    pular();
    // An empty or blank filter has no terms, and every row passes it.
    if (i == n)
        return analisado();
    for (;;) {
        pular();
        const QString nome = palavra();
        // A name made of letters, digits and '_' must not start with a digit, and it must name a
        // numeric field.
        if (nome.isEmpty() || nome.at(0).isDigit())
            FalhaFiltro(filtro);
        const TCampo& campo = FieldByName(nome);
        if (!campo.Numerico())
            FalhaFiltro(filtro);
        pular();
        if (i == n || filtro.at(i) != u'=')
            FalhaFiltro(filtro);
        ++i;
        pular();
        const qsizetype inicio = i;
        if (i < n && (filtro.at(i) == u'-' || filtro.at(i) == u'+'))
            ++i;
        const qsizetype digitos = i;
        while (i < n && filtro.at(i) >= u'0' && filtro.at(i) <= u'9')
            ++i;
        // The number is 1 to 18 digits after an optional sign, so it fits qint64. It may not run
        // into a letter, '_', '.' or ','; "5.0" and "5x" fail.
        if (i == digitos || i - digitos > 18 || parteDeNome(i) || (i < n && (filtro.at(i) == u'.' || filtro.at(i) == u',')))
            FalhaFiltro(filtro);
        termos.emplace_back(campo.Index(), InteiroDoTermo(filtro.mid(inicio, i - inicio).toLongLong()));
        pular();
        if (i == n)
            return analisado();
        // Only AND may follow a term; "OR" or any other word fails the filter.
        if (palavra().compare(u"AND", Qt::CaseInsensitive) != 0)
            FalhaFiltro(filtro);
    }
}

bool TMemoryTable::Passa(const TValores& valores) const
{
    if (!FFiltrado)
        return true;
    // Any term on a null or fractional value fails.
    if (FTermos.Impossivel)
        return false;
    for (size_t k = 0; k < FTermos.Campos.size(); ++k) {
        qint64 inteiro;
        if (!InteiroDoValor(valores[size_t(FTermos.Campos[k])], inteiro) || inteiro != FTermos.Chave[k])
            return false;
    }
    return true;
}

void TMemoryTable::Renumerar(size_t desde)
{
    for (size_t k = desde; k < FVisao.size(); ++k)
        FVisao[k]->Visao = int(k);
}

// Inserts a stored row among the shown rows at its place in stored order.
void TMemoryTable::MostrarNaOrdem(TLinha* linha)
{
    Renumerar(PorNaOrdem(FVisao, linha));
}

// The shown rows for the filter in force, from the index of its fields: the
// rows shown before and after are visited, the others are not.
void TMemoryTable::ReconstruirVisao()
{
    // The current row is remembered, so the cursor can stay on it when it is still shown.
    TLinha* atual = FPos >= 0 && FPos < int(FVisao.size()) ? FVisao[size_t(FPos)] : nullptr;
    std::vector<TLinha*> visao;
    if (!FFiltrado || FTermos.Campos.empty()) {
        visao.reserve(FLinhas.size());
        for (const std::unique_ptr<TLinha>& linha : FLinhas)
            visao.push_back(linha.get());
    } else if (!FTermos.Impossivel) {
        // Buckets are kept in stored order, so the copied view is too. An impossible filter leaves
        // the view empty.
        const TIndice& indice = IndiceDoFiltro();
        const auto balde = indice.Baldes.find(FTermos.Chave);
        if (balde != indice.Baldes.end())
            visao = balde->second;
    }
    // Rows from the old view are marked unshown first, so those that dropped out keep -1.
    for (TLinha* linha : FVisao)
        linha->Visao = -1;
    FVisao = std::move(visao);
    Renumerar(0);
    if (atual && atual->Visao >= 0) {
        FPos = atual->Visao;
        FEof = FBof = false;
    } else if (FVisao.empty()) {
        FPos = -1;
        FEof = FBof = true;
    } else {
        // When the current row has gone, the cursor moves to the first row and Bof is true.
        FPos = 0;
        FBof = true;
        FEof = false;
    }
}

void TMemoryTable::SetFilter(const QString& filtro)
{
    // Parsing first means an invalid filter throws with the old filter and view still in force.
    TFiltroAnalisado termos = AnalisarFiltro(filtro);
    // The view is rebuilt only when the filter is applied and the table is open; otherwise the new
    // filter is only stored.
    if (FFiltrado && Active())
        CheckBrowseMode();
    FFiltro = filtro;
    FTermos = std::move(termos);
    if (FFiltrado && Active()) {
        ReconstruirVisao();
        AvisarReinicio();
    }
}

void TMemoryTable::SetFiltered(bool filtrado)
{
    if (filtrado == FFiltrado)
        return;
    if (Active())
        CheckBrowseMode();
    FFiltrado = filtrado;
    if (Active()) {
        ReconstruirVisao();
        AvisarReinicio();
    }
}

// ---------------------------------------------------------------------------
// Filter indexes. An index is a cache: one that cannot be kept up to date
// (out of memory) is dropped with the others and built again when needed.

size_t TMemoryTable::THashChave::operator()(const TChave& chave) const noexcept
{
    return qHashRange(chave.begin(), chave.end());
}

bool TMemoryTable::ChaveDe(const std::vector<int>& campos, const TValores& valores, TChave& chave)
{
    // Any field without an integral value leaves the row out of the index, and the key is then
    // only partly filled.
    chave.resize(campos.size());
    for (size_t k = 0; k < campos.size(); ++k)
        if (!InteiroDoValor(valores[size_t(campos[k])], chave[k]))
            return false;
    return true;
}

// The index of the filter's fields, built over the stored rows when missing.
TMemoryTable::TIndice& TMemoryTable::IndiceDoFiltro()
{
    // A counter used as a clock for the least-recently-used choice below.
    ++FUsoIndices;
    for (const std::unique_ptr<TIndice>& indice : FIndices) {
        // The fields are a sorted list without repeats, so "A=1 AND B=2" and "B=2 AND A=1" share
        // one index.
        if (indice->Campos == FTermos.Campos) {
            indice->Uso = FUsoIndices;
            return *indice;
        }
    }
    auto novo = std::make_unique<TIndice>();
    novo->Campos = FTermos.Campos;
    novo->Uso = FUsoIndices;
    TChave chave;
    // Built over FLinhas in stored order, so each bucket comes out sorted by Ordem.
    for (const std::unique_ptr<TLinha>& linha : FLinhas)
        if (ChaveDe(novo->Campos, linha->Valores, chave))
            novo->Baldes[chave].push_back(linha.get());
    if (FIndices.size() >= MaximoIndices) {
        // With 8 indexes already kept, the least recently used one is dropped.
        FIndices.erase(std::min_element(FIndices.begin(), FIndices.end(),
                                        [](const std::unique_ptr<TIndice>& a, const std::unique_ptr<TIndice>& b) {
                                            return a->Uso < b->Uso;
                                        }));
    }
    FIndices.push_back(std::move(novo));
    return *FIndices.back();
}

void TMemoryTable::IndexarNova(TLinha* linha) noexcept
{
    try {
        TChave chave;
        for (const std::unique_ptr<TIndice>& indice : FIndices)
            if (ChaveDe(indice->Campos, linha->Valores, chave))
                PorNaOrdem(indice->Baldes[chave], linha);
    } catch (...) {
        // An index cannot be left half updated, so on any failure all indexes are dropped, to be
        // rebuilt on the next need.
        DescartarIndices();
    }
}

// Before a stored row takes the values novos.
void TMemoryTable::IndexarAlteracao(TLinha* linha, const TValores& novos) noexcept
{
    try {
        TChave antes;
        TChave depois;
        for (const std::unique_ptr<TIndice>& indice : FIndices) {
            const bool tinha = ChaveDe(indice->Campos, linha->Valores, antes);
            const bool tem = ChaveDe(indice->Campos, novos, depois);
            // A row whose key is unchanged, or that is indexed neither before nor after, stays
            // put.
            if (tinha == tem && (!tinha || antes == depois))
                continue;
            if (tinha) {
                const auto balde = indice->Baldes.find(antes);
                if (balde != indice->Baldes.end()) {
                    TirarDaOrdem(balde->second, linha);
                    // Empty buckets are erased, so a key with no rows is simply missing from the
                    // map.
                    if (balde->second.empty())
                        indice->Baldes.erase(balde);
                }
            }
            if (tem)
                PorNaOrdem(indice->Baldes[depois], linha);
        }
    } catch (...) {
        DescartarIndices();
    }
}

void TMemoryTable::Desindexar(TLinha* linha) noexcept
{
    try {
        TChave chave;
        for (const std::unique_ptr<TIndice>& indice : FIndices) {
            // Must run while the row's values are still present, since they give the bucket.
            if (!ChaveDe(indice->Campos, linha->Valores, chave))
                continue;
            const auto balde = indice->Baldes.find(chave);
            if (balde == indice->Baldes.end())
                continue;
            TirarDaOrdem(balde->second, linha);
            if (balde->second.empty())
                indice->Baldes.erase(balde);
        }
    } catch (...) {
        DescartarIndices();
    }
}

void TMemoryTable::DescartarIndices() noexcept
{
    FIndices.clear();
}

// ---------------------------------------------------------------------------
// Hooks

void TMemoryTable::SetEvent(TEventoTabela evento, TEventoTabelaGancho gancho)
{
    // An empty function leaves the event without a hook, since Ligado tests it.
    FEventos[size_t(evento)] = std::move(gancho);
}

void TMemoryTable::SetEventEnabled(TEventoTabela evento, bool ligado)
{
    FEventosLigados[size_t(evento)] = ligado;
}

bool TMemoryTable::Ligado(TEventoTabela evento) const
{
    const size_t k = size_t(evento);
    return FEventosLigados[k] && FEventos[k];
}

void TMemoryTable::Disparar(TEventoTabela evento)
{
    if (Ligado(evento))
        FEventos[size_t(evento)](*this);
}

// ---------------------------------------------------------------------------
// Views

void TMemoryTable::DisableControls()
{
    // Calls nest. The state is saved at the first call, so EnableControls can tell whether it
    // changed.
    if (FDesabilitados++ == 0) {
        FEstadoAoDesabilitar = FEstado;
        FEstruturaPendente = false;
    }
}

void TMemoryTable::EnableControls()
{
    // Surplus EnableControls calls are ignored. At the last one, RowsReset always goes out,
    // because row notices were dropped while disabled.
    if (FDesabilitados == 0 || --FDesabilitados > 0)
        return;
    if (FEstado != FEstadoAoDesabilitar)
        Q_EMIT StateChanged();
    if (FEstruturaPendente) {
        FEstruturaPendente = false;
        Q_EMIT LayoutChanged();
    }
    Q_EMIT RowsReset();
}

int TMemoryTable::DisplayRowCount() const
{
    // While inserting, the buffer is one extra row.
    return int(FVisao.size()) + (FEstado == TEstadoTabela::Insercao ? 1 : 0);
}

const TMemoryTable::TValores* TMemoryTable::LinhaExibida(int linha) const
{
    if (FEstado == TEstadoTabela::Insercao) {
        if (linha == FPosInsercao)
            return &FBuffer;
        // With the slot at 1 and 3 shown rows, row 2 maps to FVisao[1].
        if (linha > FPosInsercao)
            --linha;
    } else if (FEstado == TEstadoTabela::Edicao && linha == FPos) {
        return &FBuffer;
    }
    if (linha < 0 || linha >= int(FVisao.size()))
        return nullptr;
    return &FVisao[size_t(linha)]->Valores;
}

namespace {

// Points a table's reads at one row for a view, then back.
struct TLeituraDe {
    // Restores the previous target rather than null, so reads can nest and an exception still
    // restores it.
    const std::vector<TValor>*& Leitura;
    const std::vector<TValor>* Antes;
    TLeituraDe(const std::vector<TValor>*& leitura, const std::vector<TValor>* linha)
        : Leitura(leitura), Antes(leitura)
    {
        leitura = linha;
    }
    ~TLeituraDe() { Leitura = Antes; }
};

} // namespace

template <class Ler>
auto TMemoryTable::LerNaLinha(int linha, int campo, Ler ler) const -> decltype(ler(std::declval<const TCampo&>()))
{
    const TValores* valores = LinhaExibida(linha);
    // Rows or fields out of range give an empty value. Otherwise the field's own getter runs, so
    // formats and get-text hooks apply.
    if (!valores || campo < 0 || campo >= FieldCount())
        return {};
    TLeituraDe leitura(FLeitura, valores);
    return ler(Field(campo));
}

QString TMemoryTable::DisplayTextAt(int linha, int campo) const
{
    return LerNaLinha(linha, campo, [](const TCampo& f) { return f.DisplayText(); });
}

QString TMemoryTable::TextAt(int linha, int campo) const
{
    return LerNaLinha(linha, campo, [](const TCampo& f) { return f.Text(); });
}

QVariant TMemoryTable::ValueAt(int linha, int campo) const
{
    return LerNaLinha(linha, campo, [](const TCampo& f) { return f.Value(); });
}

QVariant TMemoryTable::StoredValueAt(int indice, int campo) const
{
    // `indice` counts stored rows, including those the filter hides, not shown rows.
    if (indice < 0 || indice >= int(FLinhas.size()) || campo < 0 || campo >= FieldCount())
        return {};
    TLeituraDe leitura(FLeitura, &FLinhas[size_t(indice)]->Valores);
    return Field(campo).Value();
}

void TMemoryTable::PercorrerLinhas(const std::function<void(bool pendente)>& visitar) const
{
    for (const std::unique_ptr<TLinha>& linha : FLinhas) {
        TLeituraDe leitura(FLeitura, &linha->Valores);
        // The flag marks the row being edited; what is read is its stored values, not the buffer.
        visitar(FEstado == TEstadoTabela::Edicao && linha.get() == FLinhaEditada);
    }
}

void TMemoryTable::PercorrerAlteradasDesde(quint64 desde, const std::function<void()>& visitar) const
{
    for (const std::unique_ptr<TLinha>& linha : FLinhas) {
        // Only rows whose Marca is above `desde` are visited; each posted edit raises Marca.
        if (linha->Marca <= desde)
            continue;
        TLeituraDe leitura(FLeitura, &linha->Valores);
        visitar();
    }
}

void TMemoryTable::AvisarLinha(int linha)
{
    // Notices are dropped while controls are disabled, during calculation, and for position -1.
    if (FDesabilitados == 0 && !FCalculando && linha >= 0)
        Q_EMIT RowChanged(linha);
}

void TMemoryTable::AvisarReinicio()
{
    if (FDesabilitados == 0)
        Q_EMIT RowsReset();
}

void TMemoryTable::AvisarPosicao()
{
    // Views get the 0-based shown position, which is the insertion slot while inserting.
    if (FDesabilitados == 0)
        Q_EMIT CurrentRowMoved(RecNo() - 1);
}

void TMemoryTable::AvisarEstrutura()
{
    // A structure change while disabled is remembered and sent by EnableControls.
    if (FDesabilitados > 0)
        FEstruturaPendente = true;
    else
        Q_EMIT LayoutChanged();
}

void TMemoryTable::MudarEstado(TEstadoTabela estado)
{
    // StateChanged goes out only on a real change.
    if (FEstado == estado)
        return;
    FEstado = estado;
    if (FDesabilitados == 0)
        Q_EMIT StateChanged();
}
