#pragma once
// TMemoryTable: an in-memory dataset of typed fields (common/uCampos.h) with
// a cursor, browse/edit/insert states, bookmarks, a row filter, hooks with a
// switch each and change notifications for bound views.
//
// Life: add the fields while closed (AddField, AddCalcField), Open, then
// Append/Insert or Edit, assign field values, Post (or Cancel). Close drops
// every row; EmptyTable drops them and keeps the table open.
//
// Cursor. The table shows the rows that pass the filter (all of them when the
// filter is off), in the order they were stored; RecordCount counts those.
// RecNo is the 1-based position of the current row among them (0 when there
// is none). Bof is true after Open and First, and when Prior finds no row
// before; Eof is true after Last, when Next finds no row after, and while
// the table is empty. Moving, posting and deleting leave both false.
//
// States. Navegacao (browse), Edicao (Edit: the current row's values are
// copied to a buffer that Post stores and Cancel drops), Insercao (Append at
// the end, Insert before the current row: a new null row in a buffer that
// joins the table at Post), Calculo (only while OnCalcFields runs) and
// Inativa (closed). Field values may be assigned in Edicao and Insercao, and
// calculated fields also in Calculo; anything else throws EErro. Moving,
// changing the filter and starting another insertion first post the pending
// row when a value was assigned to it, and cancel it otherwise
// (CheckBrowseMode).
//
// Hooks (SetEvent), each with its own switch (SetEventEnabled): all on except
// BeforeScroll, which is off until switched on. The hooks run inside the
// operations, in this order:
//
//   Open                      BeforeOpen, AfterOpen
//   Append, Insert            BeforeInsert, BeforeScroll, AfterInsert, AfterScroll
//   Post                      BeforePost, [OnCalcFields], AfterPost
//   Cancel of an insertion    AfterScroll
//   Delete                    BeforeScroll, AfterScroll
//   First, Last, SetRecNo,
//   GotoBookmark              BeforeScroll, AfterScroll
//   Next, Prior               BeforeScroll, AfterScroll, only when a row is
//                             reached (at the end they just set Eof/Bof)
//   Locate                    BeforeScroll, AfterScroll, only when a row is found
//   Edit, Cancel of an edit, Close, EmptyTable, filter changes: none.
//
// OnCalcFields fills the calculated fields of one row: it runs in state
// Calculo with that row as the current one, after the calculated fields were
// set to null. It runs when a row is posted after a value was assigned, and
// when a calculated field of the row being edited is read after a value was
// assigned. Calculated fields are stored with their row. With the hook off or
// unset they are not touched, and behave as stored fields.
//
// Cancelling. A hook refuses its operation by throwing EAbort (Abort(),
// common/Excecoes.h); any other error does the same and keeps its message.
// The error leaves the operation through the caller; a Before hook runs
// before anything changes, so the table stays as it was:
//   BeforeOpen    the table stays closed.
//   BeforeInsert,
//   BeforeScroll in Append/Insert   no row is added (a pending row of this
//                 table was already posted or cancelled).
//   BeforePost    nothing is stored: the row stays in Edicao/Insercao with the
//                 values assigned so far; Cancel restores the stored row.
//   BeforeScroll  the cursor stays on its row; in Delete the row is not
//                 deleted (and a pending edit is kept). A pending row of this
//                 table was already posted or cancelled by the move.
// An error thrown by an After hook or by OnCalcFields reaches the caller
// after the operation is done (OnCalcFields during Post: nothing is stored).
//
// Views. The signals tell bound views what changed (rows are 0-based
// positions among the shown rows, RecNo() - 1): RowChanged (values of one
// row, also while it is edited), RowsReset (rows added, removed, filtered,
// the table opened, closed or emptied: read everything again, the current
// row too), CurrentRowMoved, StateChanged and LayoutChanged (field
// presentation). While the controls are disabled (DisableControls, counted)
// no signal is sent; when the count returns to zero, StateChanged is sent if
// the state differs, LayoutChanged if the layout changed, and then exactly
// one RowsReset. Hooks run whatever the count.
//
// While inserting, the new row is shown at RecNo() - 1 among
// DisplayRowCount() rows and is not counted by RecordCount.
//
// Filter: a text of "FIELD = integer" terms joined by AND (any case, blanks
// free), e.g. "CodGrupo = 3 AND Tratamento = 4", on integer or decimal
// fields; a null never matches; an empty text shows every row. It is parsed
// once, when set; each row is then checked by a few integer comparisons.
// Switching the filter, or changing its text while it is on, keeps the
// current row when it is still shown, else goes to the first row (Bof).
// A row posted with values that fail the filter leaves the shown rows.
// A decimal matches "= n" when it equals n as a decimal (never with a
// fraction).
//
// Cost: switching or changing the filter costs the rows shown before and
// after, not the rows stored. For each set of filtered fields the table keeps
// an index (the stored rows of each combination of values, in stored order),
// built over all rows the first time a filter on that set is applied, kept up
// to date by every post and delete, and dropped by Close and EmptyTable; a
// few sets are kept, the least recently used is dropped beyond them. Moving,
// RecNo, bookmarks, Append and Post cost no pass over the rows (a post that
// hides a row, and Delete, renumber the shown rows after it); Insert, which
// puts a row in the middle, renumbers the stored rows.
//
// Bookmarks name a stored row for its whole life, whatever is appended,
// deleted or filtered; a bookmark is valid while its row exists and is shown.
//
// Everything runs on one thread.

#include "common/uCampos.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

enum class TEstadoTabela { Inativa, Navegacao, Edicao, Insercao, Calculo };

enum class TEventoTabela {
    BeforeOpen,
    AfterOpen,
    BeforeInsert,
    AfterInsert,
    BeforePost,
    AfterPost,
    BeforeScroll,
    AfterScroll,
    OnCalcFields
};
inline constexpr int QuantidadeEventosTabela = 9;

using TEventoTabelaGancho = std::function<void(TMemoryTable& tabela)>;

// Names one stored row; null when taken without a current row.
class TMarcador {
public:
    TMarcador() = default;
    bool IsNull() const { return FId == 0; }
    bool operator==(const TMarcador&) const = default;

private:
    friend class TMemoryTable;
    explicit TMarcador(quint64 id) : FId(id) {}
    quint64 FId = 0;
};

class TMemoryTable : public QObject {
    Q_OBJECT
public:
    explicit TMemoryTable(const QString& nome = {}, QObject* pai = nullptr);
    ~TMemoryTable() override;

    const QString& Name() const { return FNome; }

    // --- Fields (added while closed; names unique ignoring case) ---
    TCampo& AddField(const QString& nome, TTipoCampo tipo, int tamanho = 0);
    TCampo& AddCalcField(const QString& nome, TTipoCampo tipo, int tamanho = 0);
    int FieldCount() const { return int(FCampos.size()); }
    TCampo& Field(int indice) const { return *FCampos.at(size_t(indice)); }
    // Lookup ignoring case: FindField gives nullptr for an unknown name,
    // FieldByName throws EErro "Campo '<nome>' não encontrado.".
    TCampo* FindField(const QString& nome) const;
    TCampo& FieldByName(const QString& nome) const;
    // Sets the read-only flag of every field.
    void SetFieldsReadOnly(bool somenteLeitura);

    // --- Opening ---
    void Open();
    void Close();  // drops the rows and a pending edit; no hook
    bool Active() const { return FEstado != TEstadoTabela::Inativa; }
    void SetActive(bool ativa) { ativa ? Open() : Close(); }
    // Deletes every row; the table stays open, in browse. No hook.
    void EmptyTable();

    // --- State and editing ---
    TEstadoTabela State() const { return FCalculando ? TEstadoTabela::Calculo : FEstado; }
    bool Modified() const { return FModificado; }  // a value was assigned to the pending row
    void Append();
    void Insert();
    void Edit();  // on an empty table: Append
    void Post();  // nothing in browse
    void Cancel();  // nothing in browse
    void Delete();  // in Insercao: Cancel; on an empty table: EErro
    // Posts the pending row when a value was assigned to it, else cancels it.
    void CheckBrowseMode();

    // --- Cursor ---
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    int RecNo() const;
    void SetRecNo(int recNo);  // outside 1..RecordCount, or the current row: nothing
    int RecordCount() const { return int(FVisao.size()); }
    bool IsEmpty() const { return FVisao.empty(); }
    // Goes to the first shown row whose fields (names separated by ";")
    // equal the values (converted as an assignment to each field would).
    // Returns whether a row was found; without one the cursor stays.
    bool Locate(const QString& campos, const QVariantList& valores);

    // --- Bookmarks ---
    TMarcador GetBookmark() const;  // null without a current stored row
    // Throws EErro "Registro não encontrado." for an invalid bookmark.
    void GotoBookmark(const TMarcador& marcador);
    bool BookmarkValid(const TMarcador& marcador) const;

    // --- Filter ---
    const QString& Filter() const { return FFiltro; }
    // Throws EErro for a bad expression (the filter stays as it was).
    void SetFilter(const QString& filtro);
    bool Filtered() const { return FFiltrado; }
    void SetFiltered(bool filtrado);

    // --- Hooks ---
    void SetEvent(TEventoTabela evento, TEventoTabelaGancho gancho);
    void SetEventEnabled(TEventoTabela evento, bool ligado);
    bool EventEnabled(TEventoTabela evento) const { return FEventosLigados[size_t(evento)]; }

    // --- Bound views ---
    void DisableControls();
    void EnableControls();  // below zero: nothing
    bool ControlsDisabled() const { return FDesabilitados > 0; }
    // Rows a view shows: RecordCount, plus the new row while inserting.
    int DisplayRowCount() const;
    // A field of any shown row (0-based, as the signals count), without moving
    // the cursor; get-text hooks see that row as the current one. Outside the
    // shown rows: empty.
    QString DisplayTextAt(int linha, int campo) const;
    QString TextAt(int linha, int campo) const;
    QVariant ValueAt(int linha, int campo) const;
    // The stored rows whatever the filter, in stored order (0-based); a
    // pending row's changes are not seen.
    int StoredRowCount() const { return int(FLinhas.size()); }
    QVariant StoredValueAt(int indice, int campo) const;
    // Every stored row, shown or filtered out, in stored order, without
    // moving the cursor: while visitar runs, the fields read that row's
    // stored values (get-text hooks see it as the current one). The row being
    // edited is visited with its stored values and pendente true; the values
    // assigned to it so far are not seen. A row being inserted is not stored
    // yet and is not visited.
    void PercorrerLinhas(const std::function<void(bool pendente)>& visitar) const;

    // --- Change marks ---
    // Every row stored (an edit or an insertion posted) is marked with a
    // number above every mark handed out before, for as long as the table
    // lives. MarcaEstrutura changes whenever rows are inserted, deleted or
    // emptied, or the table is opened or closed: a copy kept in step with the
    // rows by their marks must then start again.
    quint64 MarcaAlteracao() const { return FMarca; }
    quint64 MarcaEstrutura() const { return FMarcaEstrutura; }
    // The stored rows marked after desde, in stored order, read as
    // PercorrerLinhas reads them (a row being edited: its stored values).
    void PercorrerAlteradasDesde(quint64 desde, const std::function<void()>& visitar) const;

Q_SIGNALS:
    void RowChanged(int linha);
    void RowsReset();
    void CurrentRowMoved(int linha);
    void StateChanged();
    void LayoutChanged();

private:
    // What ler gives for field campo of shown row linha, the cursor unmoved;
    // an empty value for a row or field that is not there.
    template <class Ler>
    auto LerNaLinha(int linha, int campo, Ler ler) const -> decltype(ler(std::declval<const TCampo&>()));
    friend class TCampo;
    struct TLinha {
        quint64 Id;
        quint64 Ordem;  // grows with the stored order (renumbered by Insert)
        int Visao;      // position among the shown rows, -1 when filtered out
        std::vector<TValor> Valores;
        quint64 Marca = 0;  // when last stored (MarcaAlteracao)
    };
    using TValores = std::vector<TValor>;
    // Per filtered field (ascending positions), the integer its value equals.
    using TChave = std::vector<qint64>;
    struct THashChave {
        size_t operator()(const TChave& chave) const noexcept;
    };
    // The parsed filter: the fields it looks at and the key a row must have.
    struct TFiltroAnalisado {
        std::vector<int> Campos;
        TChave Chave;
        bool Impossivel = false;  // one field asked for two different values
    };
    // The stored rows of each key of one field set, in stored order.
    struct TIndice {
        std::vector<int> Campos;
        std::unordered_map<TChave, std::vector<TLinha*>, THashChave> Baldes;
        quint64 Uso = 0;
    };

    TCampo& NovoCampo(const QString& nome, TTipoCampo tipo, int tamanho, bool calculado);
    void IniciarInsercao(bool antesDaAtual);
    void ExigirAtiva() const;
    void Disparar(TEventoTabela evento);
    bool Ligado(TEventoTabela evento) const;

    // Values of a field in the row reads see now.
    const TValor& ValorLido(int campo) const;
    const TValores* LinhaLida() const;
    const TValores* LinhaExibida(int linha) const;
    void ConferirGravacao(const TCampo& campo) const;
    void Armazenar(const TCampo& campo, TValor valor);
    void CalcularBuffer();
    void Calcular(TValores& valores);

    TFiltroAnalisado AnalisarFiltro(const QString& filtro) const;
    bool Passa(const TValores& valores) const;
    void ReconstruirVisao();
    void Renumerar(size_t desde);
    void MostrarNaOrdem(TLinha* linha);

    static bool ChaveDe(const std::vector<int>& campos, const TValores& valores, TChave& chave);
    TIndice& IndiceDoFiltro();
    void IndexarNova(TLinha* linha) noexcept;
    void IndexarAlteracao(TLinha* linha, const TValores& novos) noexcept;
    void Desindexar(TLinha* linha) noexcept;
    void DescartarIndices() noexcept;
    void DescartarPendente();
    void MoverPara(int posicao, bool bof, bool eof);
    int PosicaoExibida() const;

    void AvisarLinha(int linha);
    void AvisarReinicio();
    void AvisarPosicao();
    void AvisarEstrutura();
    void MudarEstado(TEstadoTabela estado);

    QString FNome;
    std::vector<std::unique_ptr<TCampo>> FCampos;
    bool FTemCalculados = false;

    std::vector<std::unique_ptr<TLinha>> FLinhas;  // stored order
    std::vector<TLinha*> FVisao;                   // shown rows
    QHash<quint64, TLinha*> FPorId;
    quint64 FProximoId = 1;
    quint64 FMarca = 0;
    quint64 FMarcaEstrutura = 0;
    void MudarEstruturaLinhas() { FMarcaEstrutura = ++FMarca; }

    TEstadoTabela FEstado = TEstadoTabela::Inativa;
    int FPos = -1;
    bool FEof = true;
    bool FBof = true;

    // The pending row of Edicao/Insercao.
    TValores FBuffer;
    bool FModificado = false;
    bool FCalculoPendente = false;
    TLinha* FLinhaEditada = nullptr;
    TLinha* FReferenciaInsercao = nullptr;  // Insert: the row it goes before
    int FPosInsercao = -1;
    int FPosAntes = -1;
    bool FEofAntes = true;
    bool FBofAntes = true;

    // OnCalcFields running on a row, and a view reading one.
    bool FCalculando = false;
    TValores* FAlvoCalculo = nullptr;
    mutable const TValores* FLeitura = nullptr;

    QString FFiltro;
    TFiltroAnalisado FTermos;
    bool FFiltrado = false;
    std::vector<std::unique_ptr<TIndice>> FIndices;
    quint64 FUsoIndices = 0;

    std::array<TEventoTabelaGancho, QuantidadeEventosTabela> FEventos;
    std::array<bool, QuantidadeEventosTabela> FEventosLigados;

    int FDesabilitados = 0;
    TEstadoTabela FEstadoAoDesabilitar = TEstadoTabela::Inativa;
    bool FEstruturaPendente = false;
};

// Switches a hook off for its lifetime, then restores its previous switch.
class TEventoDesligado {
public:
    TEventoDesligado(TMemoryTable& tabela, TEventoTabela evento)
        : FTabela(tabela), FEvento(evento), FAntes(tabela.EventEnabled(evento))
    {
        tabela.SetEventEnabled(evento, false);
    }
    ~TEventoDesligado() { FTabela.SetEventEnabled(FEvento, FAntes); }
    TEventoDesligado(const TEventoDesligado&) = delete;
    TEventoDesligado& operator=(const TEventoDesligado&) = delete;

private:
    TMemoryTable& FTabela;
    TEventoTabela FEvento;
    bool FAntes;
};

// DisableControls for its lifetime.
class TControlesDesabilitados {
public:
    explicit TControlesDesabilitados(TMemoryTable& tabela) : FTabela(tabela) { tabela.DisableControls(); }
    ~TControlesDesabilitados() { FTabela.EnableControls(); }
    TControlesDesabilitados(const TControlesDesabilitados&) = delete;
    TControlesDesabilitados& operator=(const TControlesDesabilitados&) = delete;

private:
    TMemoryTable& FTabela;
};
