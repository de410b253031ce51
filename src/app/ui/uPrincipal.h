#pragma once
// The main window fmCotacao: the quotation's header with the four proposal
// fields and the observation box, the quota, lot and item grids, and the
// "&Arquivo" menu. The proposal editor (app/uEditorCotacao.h) holds the
// tables, the rules and the commands' flows; the window binds its controls to
// the tables, mirrors the editor's window state (caption, panels, header
// height, enabled commands, focus requests, observation emptied) and forwards
// the commands. Every control carries its design name as object name
// ("pnCabecalho", "edFornecedor", "dbgItens", "mnSalvar", ...).
//
// Errors that escape a command (a failing save) are shown as the program's
// default error report: an error message titled "Tarvena" with the error's
// text. A silent cancellation (EAbort) shows nothing.

#include "app/AberturaExterna.h"
#include "app/uEstadoJanela.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QIcon;
class QLabel;
class QMenu;
class QPlainTextEdit;
class TDBValor;
class TEditorCotacao;
class TMemoryTable;
class TZelDBEdit;
class TwwDBComboDlgData;
class TzelDBGrid;
class TLocalizacaoItens;
class THistoricoJanela;

class TfmCotacao : public QMainWindow {
    Q_OBJECT
public:
    // The start-up steps that reach outside the window. Tests replace them.
    struct TInicio {
        // Fills mmForneced with the supplier's particulars.
        std::function<void(TMemoryTable& mmForneced)> CarregarFornecedor;
        // The silent update check; run once the window has been shown.
        std::function<void(TfmCotacao& janela)> VerificarAtualizacao;
        // The settings file holding the recent files; empty keeps them in
        // memory only.
        QString ArquivoConfiguracao;
    };
    // The supplier file and the update server of the program.
    static TInicio InicioPadrao();

    // Window size and its minimum, frame included once the window manager
    // has framed the window (until then, and without a frame, the inside).
    static constexpr int Largura = 1024;
    static constexpr int Altura = 768;
    static constexpr int LarguraObservacao = 500;
    static constexpr int AlturaCotas = 80;
    static constexpr int AlturaGrupoItens = 200;

    explicit TfmCotacao(QWidget* pai = nullptr);
    explicit TfmCotacao(const TInicio& inicio, QWidget* pai = nullptr);
    ~TfmCotacao() override;

    TEditorCotacao& Editor() { return *FEditor; }

    // Controls.
    QWidget* Painel(TEstadoJanela::TPainel painel) const;
    QWidget* pnCabecalho() const { return FCabecalho; }
    QAction* Comando(TEstadoJanela::TComando comando) const { return FComandos[size_t(comando)]; }
    // "Salvar proposta em PDF...", right after "&Imprimir..." and enabled
    // with it: the proposal as a PDF file, for machines without a printer.
    QAction* mnSalvarPdf() const { return FSalvarPdf; }
    // "Exportar itens para planilha..." and "Importar preços de planilha...",
    // after "Salvar proposta em PDF..." and enabled while a quotation is
    // open (with "&Salvar...").
    QAction* mnExportarPlanilha() const { return FExportarPlanilha; }
    QAction* mnImportarPlanilha() const { return FImportarPlanilha; }
    // "Preencher com preços anteriores...", right after them and enabled
    // with them: the price history's latest prices for the items without one.
    QAction* mnPreencherPrecos() const { return FPreencherPrecos; }
    QMenu* mnArquivo() const { return FMenuArquivo; }
    TZelDBEdit* edFornecedor() const { return FFornecedor; }
    TwwDBComboDlgData* cbDataProposta() const { return FDataProposta; }
    TDBValor* edValidadeProposta() const { return FValidade; }
    TDBValor* edValorTotal() const { return FValorTotal; }
    QPlainTextEdit* mmObservacao() const { return FObservacao; }
    TzelDBGrid* dbgCotas() const { return FGradeCotas; }
    TzelDBGrid* dbgGrupos() const { return FGradeGrupos; }
    TzelDBGrid* dbgItens() const { return FGradeItens; }
    QFileDialog* DialogOpenCotacao() const { return FDialogoAbrir; }
    QFileDialog* DialogSaveCotacao() const { return FDialogoSalvar; }
    // The item search, the count of answered items and F3.
    TLocalizacaoItens* Localizacao() const { return FLocalizacao; }
    // The price history: each saved answer recorded, "Importar respostas
    // anteriores...".
    THistoricoJanela* Historico() const { return FHistorico; }
    // The settings file of the window (recent files, column widths, size and
    // place); empty: nothing is kept.
    const QString& ArquivoConfiguracao() const { return FInicio.ArquivoConfiguracao; }

    // The free observation, printed on the proposal and never saved.
    QString Observacao() const;

    // The file chosen in the open dialog; empty when cancelled. By default it
    // shows DialogOpenCotacao; tests answer instead.
    std::function<QString()> EscolherArquivo;
    // The print command once the window has stored what its controls hold:
    // the save with validation and without message, then the proposal's
    // printer check and preview (printing/ui/ImprimirCotacao.h). Tests
    // replace it.
    std::function<void(TfmCotacao& janela)> ImprimirProposta;

    // --- Commands ---
    void mnAbrirClick();
    // The open command after the dialog (an empty path does nothing).
    void AbrirCotacao(const QString& caminho);
    void mnSalvarClick();
    void mnDetalhesLicClick();
    void mnDetalhesPesquisaClick();
    void mnFornecedorClick();
    void mnImprimirClick();
    void mnSalvarPdfClick();
    void mnExportarPlanilhaClick();
    void mnImportarPlanilhaClick();
    void mnPreencherPrecosClick();
    void mnVerificarAtualizacaoClick();
    void mnSairClick();

    // --- Opening a chosen file (uPrincipalAbertura.cpp) ---
    // The open command once a file is chosen, in the dialog, on the command
    // line, by a drop or in the recent files: what is being typed is stored
    // first (the controls' text, then the rows in editing, so that a typed
    // price is checked and saved), then AbrirCotacao. Nothing opens when
    // storing was refused. An empty path does nothing.
    void AbrirArquivo(const QString& caminho);
    // "Arquivos recentes", right after "&Abrir...": the last files opened,
    // most recent first; disabled while there is none.
    QMenu* mnArquivosRecentes() const { return FMenuRecentes; }

    // Stores what the controls hold and the tables have not received yet
    // (an open grid cell, an edit being typed into); false when a control
    // refused its text (its message already shown).
    bool GravarControles();

    // Runs a command: EAbort ends it silently, any other error is shown as
    // the default error report.
    static void Executar(const std::function<void()>& comando);
    static void RelatarErro(const QString& mensagem);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CriarMenu();
    void CriarMenuPlanilha();
    void CriarCabecalho(QWidget* pai);
    TzelDBGrid* CriarGrade(QWidget* pai, TEstadoJanela::TPainel painel, const char* nome, const QString& titulo,
                           const char* nomeGrade, TMemoryTable& tabela);
    void CriarDialogos();
    void Vincular();
    void EspelharEstado();
    void AplicarPainel(TEstadoJanela::TPainel painel, bool visivel);
    void AplicarCabecalho(int altura, int alturaMinima);
    void AtenderFoco(TEstadoJanela::TControle controle);
    void AgendarVerificacao();
    void AjustarAoQuadro();
    void PrepararAberturaExterna();
    void AtualizarRecentes();
    void AbrirRecente(const QString& caminho);

    std::unique_ptr<TEditorCotacao> FEditor;
    TInicio FInicio;

    QWidget* FCabecalho = nullptr;
    std::array<QWidget*, 6> FPaineis{};
    std::array<QAction*, 8> FComandos{};
    QAction* FSalvarPdf = nullptr;
    QAction* FExportarPlanilha = nullptr;
    QAction* FImportarPlanilha = nullptr;
    QAction* FPreencherPrecos = nullptr;
    QMenu* FMenuArquivo = nullptr;
    TZelDBEdit* FFornecedor = nullptr;
    TwwDBComboDlgData* FDataProposta = nullptr;
    TDBValor* FValidade = nullptr;
    TDBValor* FValorTotal = nullptr;
    QPlainTextEdit* FObservacao = nullptr;
    TzelDBGrid* FGradeCotas = nullptr;
    TzelDBGrid* FGradeGrupos = nullptr;
    TzelDBGrid* FGradeItens = nullptr;
    QFileDialog* FDialogoAbrir = nullptr;
    QFileDialog* FDialogoSalvar = nullptr;
    TLocalizacaoItens* FLocalizacao = nullptr;
    THistoricoJanela* FHistorico = nullptr;
    QMenu* FMenuRecentes = nullptr;
    std::unique_ptr<TArquivosRecentes> FRecentes;

    bool FVerificacaoPedida = false;  // the start-up check waits for the first show
    bool FMostrada = false;
    QSize FQuadro;  // what the window manager's frame adds to the window
};

// The program's icon, every size it is drawn in.
QIcon IconeTarvena();

// Loads Qt's own Brazilian Portuguese texts (file dialog buttons, context
// menus) shipped with Qt; nothing when they are not installed.
void CarregarTraducoesQt();
// Sizes the sidebar and the columns of Qt's own file dialog so that nothing
// in them is cut.
void AjustarDialogoArquivo(QFileDialog& dialogo);
