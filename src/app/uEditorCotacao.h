#pragma once
// The proposal editor without a display: the five in-memory tables, the rules
// that run on them while the supplier types (display patterns and texts, the
// refusal of new rows, the items that follow the selected lot or quota, the
// unit-price check, the item, lot, quota and proposal totals, the automatic
// save after every stored item, the CPF/CNPJ check), and the open and save
// commands. What the main window shows is kept in Janela() (app/uEstadoJanela.h);
// the window binds its grids and data-aware controls to the tables and mirrors
// Janela(), and calls the commands below.
//
// Life:
//     TEditorCotacao editor;                  // tables open, commands set, caption
//     editor.CarregarFornecedor = ...;        // optional hooks, then
//     editor.Iniciar();                       // supplier file, caption, silent update check
//     editor.Abrir(caminhoEscolhido);         // after the open dialog
//     ... the user edits mmItens / mmDados ...
//     editor.Salvar();                        // the save command
//
// Cancelling. A hook that refuses an operation throws EAbort (common/Excecoes.h)
// after its own message, if any: Post of mmItens refused by the limit of the
// totals or by the unit-price check, Append/Insert refused outside a load.
// Whoever started the operation catches it and shows nothing. Other errors (a
// failing automatic save inside Post of mmItens, a failing Exportar in Salvar)
// reach the caller after the pipeline has shown its own message; the window
// reports them as the platform's default error report would.
//
// Folders. The temporary XML file of Exportar goes to PastaTemporaria: empty
// by default, which makes the driver use this running program's private
// temporary folder (PastaTemporariaCotacao(), see exchange/TemporariosCotacao.h,
// created by the first save) instead of the program's folder, which an
// installed program cannot write to and two running copies would share. An
// open needs no temporary folder.
//
// The automatic save in the background (SetGravacaoEmSegundoPlano, the
// window's way). The stored rows are copied into the document on this thread
// when the item is stored; a thread of its own writes the XML, packs it and
// replaces the answer file, and the outcome comes back to this thread through
// its event loop: the file replaced is deleted, the name followed, a failure
// told once (the previous answer stays; the next stored item tries again).
// One file is written at a time: items stored meanwhile leave only the latest
// state waiting, written next. Every other command that saves, opens or ends
// waits for the pending save first (AguardarGravacao).
//
// A failed open leaves the loading flag clear like any other, the commands
// disabled, no driver and the tables read-only: whatever part of the
// quotation they hold can be neither typed into nor saved.

#include "app/uEstadoJanela.h"
#include "app/uTabelasCotacao.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <thread>

class QObject;
class TDadosCotacao;
class TExpImpCotacao;
struct TGravacaoCotacao;

// The answers to store in one item row (a spreadsheet import); a value left
// empty is not touched.
struct TRespostaItem {
    TMarcador Linha;  // the row of mmItens
    std::optional<double> VlCotado;
    std::optional<QString> Marca;
    std::optional<QString> Observacao;
};

struct TResultadoRespostas {
    int Gravadas = 0;   // rows stored
    int Recusadas = 0;  // rows the unit-price check refused (left as they were)
    bool Salvou = false;
};

// A plain class: its change notifications are the signals of Janela() and of
// the tables.
class TEditorCotacao {
public:
    // The creation steps of the main window that are not about widgets: all
    // panels hidden but pnItens, only "Abrir", "Verificar atualização" and
    // "Sair" enabled, the tables opened with their hooks (before-scroll of
    // mmGrupos and mmCotas switched on), header 125 px, the observation memo
    // emptied and the caption set.
    TEditorCotacao();
    // Waits for a pending automatic save, closes the tables and frees the
    // driver.
    ~TEditorCotacao();
    TEditorCotacao(const TEditorCotacao&) = delete;
    TEditorCotacao& operator=(const TEditorCotacao&) = delete;

    // Set before Iniciar. CarregarFornecedor fills mmForneced from the
    // supplier file; VerificarAtualizacao is the update check (false: speak
    // only when a newer version is published).
    std::function<void(TMemoryTable& mmForneced)> CarregarFornecedor;
    std::function<void(bool AMostrarMensagens)> VerificarAtualizacao;
    // The rest of the window's creation: the supplier's particulars, the
    // caption, then the silent update check (each hook only when set).
    void Iniciar();

    // --- Tables and window state ---
    TTabelasCotacao& Tabelas() { return FTabelas; }
    TMemoryTable& mmDados() { return FTabelas.mmDados; }
    TMemoryTable& mmGrupos() { return FTabelas.mmGrupos; }
    TMemoryTable& mmItens() { return FTabelas.mmItens; }
    TMemoryTable& mmCotas() { return FTabelas.mmCotas; }
    TMemoryTable& mmForneced() { return FTabelas.mmForneced; }
    TEstadoJanela& Janela() { return FJanela; }
    const TEstadoJanela& Janela() const { return FJanela; }

    const QString& NomeArquivo() const { return FNomeArquivo; }  // without folder and extension
    const QString& Diretorio() const { return FDiretorio; }      // with a trailing separator
    bool Carregando() const { return FCarregando; }
    TExpImpCotacao* ExpImpCotacao() const { return FExpImpCotacao.get(); }

    // The .vqz the open quotation was read from and is saved to (folder,
    // name, ".vqz"); empty while no file is open (none yet, or the last open
    // failed).
    QString ArquivoAberto() const;
    // Called when ArquivoAberto() names another file: after a successful open
    // (anterior empty) and after a save that wrote the answer under a new
    // name and deleted the file before it (anterior that file).
    std::function<void(const QString& anterior, const QString& atual)> ArquivoAlterado;
    // Called after every save that wrote the answer, once the file is
    // complete: the document as written and the file's path. What it does
    // cannot stop or undo the save: its errors are dropped. The window sets
    // it to record the answers in the price history.
    std::function<void(const TDadosCotacao& cotacao, const QString& arquivo)> RespostaGravada;

    // Folder handed to Importar/Exportar for the temporary file (empty: the
    // driver's private one), and the program file whose version the caption
    // shows. Injectable for tests.
    const QString& PastaTemporaria() const { return FPastaTemporaria; }
    void SetPastaTemporaria(const QString& pasta);
    const QString& CaminhoPrograma() const { return FCaminhoPrograma; }
    void SetCaminhoPrograma(const QString& caminho) { FCaminhoPrograma = caminho; }

    // --- Commands ---
    // The open command after the dialog: a new driver, the chosen file's name
    // and folder, then CarregarCotacao. The file read is the .vqz of that name
    // in that folder: the chosen file itself when its extension is "vqz" in
    // any case, else "<name>.vqz". An empty path (dialog cancelled): nothing.
    void Abrir(const QString& caminho);
    // Stores the rows being edited, in the save's order (mmGrupos, mmItens,
    // mmDados, mmCotas): a stored item runs the unit-price check, the totals
    // and the automatic save. Run before another file is opened, so that a
    // price typed and not yet stored is kept. False when the price check
    // refused the item (it stays in editing); errors of the save pass on.
    bool GravarPendentes();
    // The save command: SalvarCotacao(true, true). Errors of Exportar pass on.
    bool Salvar();
    // Leaving the CPF/CNPJ edit: ValidarCPFCNPJ of the text of
    // FornecedorCPFCNPJ (the control has already written what was typed).
    // False when leaving is refused (the message was shown and the focus
    // requested back).
    bool edFornecedorExit();

    // --- Automatic save in the background ---
    void SetGravacaoEmSegundoPlano(bool ativa) { FEmSegundoPlano = ativa; }
    bool GravacaoEmSegundoPlano() const { return FEmSegundoPlano; }
    // An automatic save being written or waiting to be.
    bool GravacaoPendente() const { return FGravando != nullptr || FProxima != nullptr; }
    // Until no save is pending: the latest state written and the outcome of
    // each save dealt with (a failure told). EsperaIniciada and
    // EsperaTerminada run around a wait that blocks (the window shows the
    // progress cursor meanwhile).
    void AguardarGravacao();
    std::function<void()> EsperaIniciada;
    std::function<void()> EsperaTerminada;

    // --- Flows and operations ---
    void CarregarCotacao();
    // True when the file was written. Validation failures and a pending item
    // refused by the unit-price check give false; errors of Exportar pass on.
    bool SalvarCotacao(bool AMostrarMensagem, bool AValidar);
    void CalcularTotais();
    // Throws EAbort when the text is refused.
    void ValidarCPFCNPJ(const QString& texto);

    // Stores many answers at once, each row through the items table and its
    // hooks, while TEdicaoEmLote holds the automatic save and the totals; a
    // price above the maximum in a pregão is not asked about but decided by
    // aceitarAcimaDoMaximo (false: the row is refused and stays as it was),
    // in the other modalities it is stored without a message. Then every
    // total once (each lot's too) and one save without validation. A pending
    // edit of mmItens is stored first, as by a move. Nothing when no
    // quotation is open.
    TResultadoRespostas GravarRespostas(const std::vector<TRespostaItem>& respostas, bool aceitarAcimaDoMaximo);
    // Every total: the proposal's, every lot's and the quotas'.
    void CalcularTodosOsTotais();

    // Holds the automatic save and the totals of the after-post hook for its
    // lifetime, and answers the pregão's unit-price question with the
    // decision given. Nests: the outer guard's state comes back.
    class TEdicaoEmLote {
    public:
        TEdicaoEmLote(TEditorCotacao& editor, bool aceitarAcimaDoMaximo);
        ~TEdicaoEmLote();
        TEdicaoEmLote(const TEdicaoEmLote&) = delete;
        TEdicaoEmLote& operator=(const TEdicaoEmLote&) = delete;

    private:
        TEditorCotacao& FEditor;
        bool FEmLoteAntes;
        bool FAceitarAntes;
    };
    bool EmLote() const { return FEmLote; }
    static QString DescricaoFormaJulgamento(const QString& codigo);

    void DesabilitarControles();
    void HabilitarControles();
    void GuardarPosicoes();
    void RestaurarPosicoes();

    QString TituloJanela() const;
    // Stores the current item as leaving it does (a refusal throws EAbort and
    // the cursor stays), then goes to the first item after it in the grids'
    // order (by lot: across the lots, in their order), wrapping around, whose
    // unit price is empty. False, the cursor unmoved, when every item has one.
    bool IrParaProximoItemSemPreco();
    bool PorLote() const;
    QString LocalData();
    bool ImprimirItem();
    QString CEPFornecedor();

private:
    void InstalarGanchos();
    void DefinirFormatos(TMemoryTable& tabela);
    QString FormaJulgamento() const;
    bool EmEdicao(const TMemoryTable& tabela) const;
    void FiltrarItens(const QString& filtro);
    void HabilitarComandosArquivo(bool habilitar);
    void MostrarCotacaoAberta();
    void RecusarCotacaoIncompleta();
    void AvisarRespostaGravada();

    // Refuses (message, then EAbort) a unit price past MaiorValorProposta or
    // whose item total or proposal total would pass it.
    void ConferirLimiteTotais();
    void mmItensBeforePost();
    void mmItensAfterPost();
    void mmItensCalcFields();
    void mmGruposAfterScroll();
    void mmCotasAfterScroll();
    void PostarItemPendente();
    bool SalvarTodosOsItens();

    void SalvarEmSegundoPlano();
    void IniciarGravacao();
    void ConcluirGravacao();

    void Totalizar(bool todosOsLotes);
    void TotalProposta();
    void TotalLote();
    void TotaisCotas();

    TTabelasCotacao FTabelas;
    TEstadoJanela FJanela;

    QString FNomeArquivo;
    QString FExtensaoArquivo = QStringLiteral(".vqz");
    QString FDiretorio;
    bool FCarregando = false;
    bool FArquivoAberto = false;
    bool FEmLote = false;                // a TEdicaoEmLote is alive
    bool FAceitarAcimaDoMaximo = false;  // its decision for the pregão's question
    std::unique_ptr<TExpImpCotacao> FExpImpCotacao;
    TMarcador FPosicaoItens;
    TMarcador FPosicaoGrupos;
    TMarcador FPosicaoCotas;

    QString FPastaTemporaria;
    QString FCaminhoPrograma;

    bool FEmSegundoPlano = false;
    std::unique_ptr<TGravacaoCotacao> FGravando;  // being written (by FTrabalhador, when it runs)
    std::unique_ptr<TGravacaoCotacao> FProxima;   // the latest state, waiting
    std::thread FTrabalhador;
    quint64 FGeracao = 0;                         // of the save being written
    std::unique_ptr<QObject> FContexto;           // receives the worker's "done" on this thread

    // Fields used on every row, looked up once.
    TCampo* FItemQtd = nullptr;
    TCampo* FItemVlCotado = nullptr;
    TCampo* FItemVlMaximo = nullptr;
    TCampo* FItemTotal = nullptr;
    TCampo* FGrupoCodigo = nullptr;
    TCampo* FGrupoTratamento = nullptr;
    TCampo* FGrupoTotal = nullptr;
    TCampo* FCotaCodigo = nullptr;
    TCampo* FCotaTotal = nullptr;
    TCampo* FDadosFormaJulgamento = nullptr;
    TCampo* FDadosTotal = nullptr;
    TCampo* FDadosExtenso = nullptr;
};
