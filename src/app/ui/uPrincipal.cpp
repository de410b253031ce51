/*
 * Builds the quotation's main window and keeps it in step with a TEditorCotacao that holds the
 * tables and the window state. The constructor lays out the menu, a header bound to mmDados, three
 * grids bound to the editor's tables, and the file dialogs, then copies the editor's TEstadoJanela
 * once and connects to its signals for later changes. Every menu command runs through Executar,
 * which turns EErro and std::exception into a message and drops EAbort. The start-up update check
 * waits for the first show and the next turn of the event loop. Helpers at the end set Qt's own
 * dialogs to Portuguese and size the file dialog's sidebar and columns.
 */
#include "app/ui/uPrincipal.h"

#include "app/TituloJanela.h"
#include "app/uEditorCotacao.h"
#include "app/ui/ufmPreviaPlanilha.h"
#include "common/ExibeMensagens.h"
#include "common/uTexto.h"
#include "common/ui/ComboData.h"
#include "common/ui/Dbvalor.h"
#include "common/ui/VinculoDados.h"
#include "common/ui/zelDBEdit.h"
#include "common/ui/zelDBGrid.h"
#include "details/ui/ufmDetalhesLicitacao.h"
#include "details/ui/ufmDetalhesPesquisa.h"
#include "printing/ui/ImprimirCotacao.h"
#include "supplier/uArquivoFornecedor.h"
#include "supplier/ui/ufmFornecedor.h"
#include "app/ui/HistoricoJanela.h"
#include "app/ui/LocalizacaoItens.h"
#include "update/ui/VerificacaoAtualizacao.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QHeaderView>
#include <QUrl>
#include <QFileInfo>
#include <QLocale>
#include <QFontMetrics>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

using P = TEstadoJanela::TPainel;
using C = TEstadoJanela::TComando;
using F = TEstadoJanela::TControle;

// Each header row has this fixed height, so a panel of n rows is n times it: the two-row Licitação
// panel is 2 × 24 = 48 pixels.
constexpr int AlturaLinhaCabecalho = 24;
// Left and right inset of every header row and of the proposal fields' grid, so captions of both
// parts start at the same x.
constexpr int MargemCabecalho = 8;

// The window's font: 8 points at 96 dpi, sans-serif.
QFont FonteJanela()
{
    // A pixel size does not scale with the screen's dpi: 8 pt × 96 / 72 = 10.67, rounded to 11
    // pixels.
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPixelSize(11);
    return fonte;
}

// Header captions (10 points, bold) and the values next to them (10 points).
QFont FonteCabecalho(bool negrito)
{
    QFont fonte = FonteJanela();
    // 10 pt × 96 / 72 = 13.33, rounded to 13 pixels; the family and style hint come from
    // FonteJanela.
    fonte.setPixelSize(13);
    fonte.setBold(negrito);
    return fonte;
}

// The name is read as Latin-1, so only ASCII names come through unchanged.
QWidget* NovoPainel(const char* nome, QWidget* pai)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(QString::fromLatin1(nome));
    return painel;
}

// Plain text, so a caption is never read as rich text.
QLabel* NovaLegenda(const QString& texto, QWidget* pai)
{
    auto* legenda = new QLabel(texto, pai);
    legenda->setFont(FonteCabecalho(true));
    legenda->setTextFormat(Qt::PlainText);
    return legenda;
}

// A header value bound to a field of mmDados. It takes the room the panel
// gives it: a long text is cut at the panel's edge (the full text is its
// tool tip) instead of widening the window.
// A header value: the display text of a field of the header row, following
// the table. It takes the room the panel gives it: a long text is cut at the
// panel's edge, never widening the window, and shows whole as a tool tip.
class TValorCabecalho : public QLabel {
public:
    // Reloads on any table change that can alter the shown value, and once at the end for the row
    // current at creation.
    TValorCabecalho(TMemoryTable& tabela, const QString& campo, QWidget* pai)
        : QLabel(pai), FTabela(&tabela), FCampo(campo)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        // An Ignored horizontal policy keeps the label's size hint out of the layout, which is
        // what lets a long value be cut instead of widening the window.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(&tabela, &TMemoryTable::RowChanged, this, [this](int linha) {
            // RecNo is one-based and the signal's row zero-based: with RecNo() == 3 only a change
            // to row 2 reloads.
            if (FTabela && linha == FTabela->RecNo() - 1)
                Recarregar();
        });
        // A reset of all rows, a move of the current row and a layout change can each change the
        // value.
        connect(&tabela, &TMemoryTable::RowsReset, this, &TValorCabecalho::Recarregar);
        connect(&tabela, &TMemoryTable::CurrentRowMoved, this, &TValorCabecalho::Recarregar);
        connect(&tabela, &TMemoryTable::LayoutChanged, this, &TValorCabecalho::Recarregar);
        Recarregar();
    }

    void Recarregar()
    {
        // Empty text when the table is gone (the QPointer is null), has no such field, or is not
        // active.
        const TCampo* campo = FTabela ? FTabela->FindField(FCampo) : nullptr;
        setText(campo && FTabela->Active() ? campo->DisplayText() : QString());
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QLabel::event(e);
        // The tip shows only for a cut text: a value 300 pixels wide in a 200-pixel contents rect
        // shows it, one that fits hides any tip still up.
        if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Returning true keeps QLabel's own tool tip handling out.
        return true;
    }

private:
    // A QPointer turns null when the table is destroyed first, so Recarregar and the row check
    // above test it before use.
    QPointer<TMemoryTable> FTabela;
    QString FCampo;
};

QLabel* NovoValor(TMemoryTable& tabela, const char* campo, QWidget* pai)
{
    // Values use the regular header font, captions the bold one.
    auto* valor = new TValorCabecalho(tabela, QString::fromLatin1(campo), pai);
    valor->setFont(FonteCabecalho(false));
    return valor;
}

// A row of the header panels: caption and value, the values of all rows
// starting at the same column.
void LinhaCabecalho(QVBoxLayout* coluna, QLabel* legenda, QWidget* valor, int larguraLegendas)
{
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(MargemCabecalho, 0, MargemCabecalho, 0);
    linha->setSpacing(6);
    // Every caption gets the width of the widest one, which makes all values start at the same
    // column.
    legenda->setFixedWidth(larguraLegendas);
    legenda->setFixedHeight(AlturaLinhaCabecalho);
    valor->setFixedHeight(AlturaLinhaCabecalho);
    linha->addWidget(legenda);
    linha->addWidget(valor, 1);
    coluna->addLayout(linha);
}

// Swallows the focus changes of the controls it filters.
class TSemFoco : public QObject {
protected:
    // True for focus-in and focus-out drops them; every other event goes on to the control.
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Creation

TfmCotacao::TInicio TfmCotacao::InicioPadrao()
{
    // The default hooks; the second constructor takes any TInicio, so each hook can be replaced
    // there.
    TInicio inicio;
    inicio.CarregarFornecedor = [](TMemoryTable& mmForneced) { ::CarregarFornecedor(mmForneced); };
    // The start-up check passes false, the menu's check true, both with the save dialog.
    inicio.VerificarAtualizacao = [](TfmCotacao& janela) {
        ::VerificarAtualizacao(false, *janela.DialogSaveCotacao());
    };
    inicio.ArquivoConfiguracao = TArquivosRecentes::ArquivoConfiguracaoPadrao();
    return inicio;
}

TfmCotacao::TfmCotacao(QWidget* pai)
    : TfmCotacao(InicioPadrao(), pai)
{
}

// FormCreate: the editor's own creation steps (panels, commands, tables,
// header height, observation, caption), the controls bound to the tables,
// then the supplier's particulars, the caption and the silent update check,
// which waits until the window has been shown.
TfmCotacao::TfmCotacao(const TInicio& inicio, QWidget* pai)
    : QMainWindow(pai),
      FEditor(std::make_unique<TEditorCotacao>()),
      FInicio(inicio)
{
    setObjectName(QStringLiteral("fmCotacao"));
    setFont(FonteJanela());
    // Empty when the dialog is cancelled; otherwise the first selected file.
    EscolherArquivo = [this] {
        const bool aceito = FDialogoAbrir->exec() == QDialog::Accepted;
        // A name typed and confirmed at once can leave the name completer's
        // list up, holding the mouse and the keyboard: it goes with the dialog.
        for (QCompleter* completador : FDialogoAbrir->findChildren<QCompleter*>())
            if (completador->popup())
                completador->popup()->hide();
        return aceito ? FDialogoAbrir->selectedFiles().value(0) : QString();
    };
    ImprimirProposta = [](TfmCotacao& janela) {
        ImprimirCotacao(janela.Editor(), janela.Observacao(), &janela);
    };

    // The menu comes first so that FComandos is filled before EspelharEstado enables its actions,
    // and the header before Vincular, which connects to FObservacao.
    CriarMenu();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnPrincipal"));
    auto* coluna = new QVBoxLayout(central);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    CriarCabecalho(central);
    coluna->addWidget(FCabecalho);
    FGradeCotas = CriarGrade(central, P::pnCotas, "Cotas", QStringLiteral("Cotas"), "dbgCotas", FEditor->mmCotas());
    FGradeGrupos =
        CriarGrade(central, P::pnGrupoItens, "GrupoItens", QStringLiteral("Lotes"), "dbgGrupos", FEditor->mmGrupos());
    FGradeItens =
        CriarGrade(central, P::pnItens, "Itens", QStringLiteral("Itens/Cotação"), "dbgItens", FEditor->mmItens());
    // Cotas and Lotes have fixed heights; the items panel has stretch 1 and takes all the height
    // left.
    FPaineis[size_t(P::pnCotas)]->setFixedHeight(AlturaCotas);
    FPaineis[size_t(P::pnGrupoItens)]->setFixedHeight(AlturaGrupoItens);
    coluna->addWidget(FPaineis[size_t(P::pnCotas)]);
    coluna->addWidget(FPaineis[size_t(P::pnGrupoItens)]);
    coluna->addWidget(FPaineis[size_t(P::pnItens)], 1);
    setCentralWidget(central);
    CriarDialogos();
    FLocalizacao = new TLocalizacaoItens(*this);
    FHistorico = new THistoricoJanela(*this);

    // Tab runs through the four proposal fields and the observation, then the three grids top to
    // bottom.
    setTabOrder(FFornecedor, FDataProposta);
    setTabOrder(FDataProposta, FValidade);
    setTabOrder(FValidade, FValorTotal);
    setTabOrder(FValorTotal, FObservacao);
    setTabOrder(FObservacao, FGradeCotas);
    setTabOrder(FGradeCotas, FGradeGrupos);
    setTabOrder(FGradeGrupos, FGradeItens);

    // Largura × Altura at first counts no frame; AjustarAoQuadro takes the frame off once it is
    // known.
    setMinimumSize(Largura, Altura);
    resize(Largura, Altura);
    // A rect of the window's size is centred on the available area of its screen, or of the
    // primary screen when it has none yet.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect area(QPoint(0, 0), size());
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
    // The size, place and column widths of the last sitting, when kept.
    FLocalizacao->RestaurarPreferencias();

    // The state is copied before Vincular connects its signals; from then on each change reaches
    // the window by signal.
    EspelharEstado();
    Vincular();
    PrepararAberturaExterna();

    // Typing never waits for the disk; a command that must wait shows it.
    FEditor->SetGravacaoEmSegundoPlano(true);
    // Qt's override cursors form a stack, so each EsperaIniciada needs its EsperaTerminada to
    // restore the cursor.
    FEditor->EsperaIniciada = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    FEditor->EsperaTerminada = [] { QGuiApplication::restoreOverrideCursor(); };
    FEditor->CarregarFornecedor = FInicio.CarregarFornecedor;
    // The request is only recorded; it is scheduled now if the window has been shown, otherwise by
    // the first showEvent.
    FEditor->VerificarAtualizacao = [this](bool) {
        FVerificacaoPedida = true;
        if (FMostrada)
            AgendarVerificacao();
    };
    // Runs after every hook above is set, so whatever it calls finds the window fully built.
    FEditor->Iniciar();
}

// FormDestroy: the controls go first, so that nothing bound is left when the
// editor closes its tables and frees the driver. Taking them down moves the
// focus, which must not run the leave checks of the edits (a CPF/CNPJ or a
// date left half typed would speak while the window disappears) nor store an
// open grid cell.
TfmCotacao::~TfmCotacao()
{
    // Installed on every child widget; the filter lives on the stack until the destructor ends,
    // after the central widget is gone.
    TSemFoco semFoco;
    for (QWidget* controle : findChildren<QWidget*>())
        controle->installEventFilter(&semFoco);
    // takeCentralWidget hands over the central widget, and deleting it destroys the header, edits
    // and grids while the editor and its tables still exist.
    delete takeCentralWidget();
    // The editor goes only after the bound controls, as the comment above requires.
    FEditor.reset();
}

void TfmCotacao::CriarMenu()
{
    // One row of the menu: command slot, object name, caption, status and tool tip text, and the
    // method it calls.
    struct TItem {
        C Comando;
        const char* Nome;
        const char16_t* Titulo;
        const char16_t* Dica;
        void (TfmCotacao::*Acao)();
    };
    // Menu order follows this table; the separator goes before Sair and the PDF and spreadsheet
    // items right after Imprimir.
    static const TItem itens[] = {
        {C::mnAbrir, "mnAbrir", u"&Abrir...", u"Abrir um arquivo", &TfmCotacao::mnAbrirClick},
        {C::mnSalvar, "mnSalvar", u"&Salvar...", u"Salvar a cotação", &TfmCotacao::mnSalvarClick},
        {C::mnDetalhesLic, "mnDetalhesLic", u"&Detalhes da licitação...", u"Informações da licitação",
         &TfmCotacao::mnDetalhesLicClick},
        {C::mnDetalhesPesquisa, "mnDetalhesPesquisa", u"Detalhes da &pesquisa de preços...",
         u"Informações da pesquisa de preços", &TfmCotacao::mnDetalhesPesquisaClick},
        {C::mnFornecedor, "mnFornecedor", u"&Fornecedor...", u"Informações do fornecedor",
         &TfmCotacao::mnFornecedorClick},
        {C::mnImprimir, "mnImprimir", u"&Imprimir...", u"Imprimir a proposta", &TfmCotacao::mnImprimirClick},
        {C::mnVerificarAtualizacao, "mnVerificarAtualizacao", u"&Verificar atualização...",
         u"Verifica se existe uma nova atualização do aplicativo disponível",
         &TfmCotacao::mnVerificarAtualizacaoClick},
        {C::mnSair, "mnSair", u"Sai&r", u"Sair do sistema", &TfmCotacao::mnSairClick},
    };

    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("menuCotacao"));
    FMenuArquivo = barra->addMenu(QStringLiteral("&Arquivo"));
    FMenuArquivo->setObjectName(QStringLiteral("mnArquivo"));
    FMenuArquivo->setToolTipsVisible(true);
    for (const TItem& item : itens) {
        if (item.Comando == C::mnSair) {
            QAction* separador = FMenuArquivo->addSeparator();
            separador->setObjectName(QStringLiteral("N1"));
        }
        QAction* acao = FMenuArquivo->addAction(QString::fromUtf16(item.Titulo));
        acao->setObjectName(QString::fromLatin1(item.Nome));
        acao->setStatusTip(QString::fromUtf16(item.Dica));
        acao->setToolTip(QString::fromUtf16(item.Dica));
        // NoRole keeps Qt from moving an item into a platform application menu by its caption.
        acao->setMenuRole(QAction::NoRole);
        const auto metodo = item.Acao;
        // The member pointer is captured by value, so each action calls its own method on this
        // window.
        connect(acao, &QAction::triggered, this, [this, metodo] { (this->*metodo)(); });
        // EspelharEstado and the ComandoAlterado handler index this same array by the command's
        // number.
        FComandos[size_t(item.Comando)] = acao;
        if (item.Comando == C::mnImprimir) {
            FSalvarPdf = FMenuArquivo->addAction(QStringLiteral("Salvar proposta em PDF..."));
            FSalvarPdf->setObjectName(QStringLiteral("mnSalvarPdf"));
            FSalvarPdf->setStatusTip(QStringLiteral("Salvar a proposta em um arquivo PDF"));
            FSalvarPdf->setToolTip(FSalvarPdf->statusTip());
            FSalvarPdf->setMenuRole(QAction::NoRole);
            connect(FSalvarPdf, &QAction::triggered, this, &TfmCotacao::mnSalvarPdfClick);
            // Enabled with "&Imprimir...".
            connect(acao, &QAction::changed, FSalvarPdf, [acao, this] { FSalvarPdf->setEnabled(acao->isEnabled()); });
            CriarMenuPlanilha();
        }
    }
}

// The two spreadsheet commands and the fill from the price history, enabled
// with "&Salvar..." (a quotation is open).
void TfmCotacao::CriarMenuPlanilha()
{
    // Salvar's enabled state is used as the sign that a quotation is open.
    QAction* salvar = FComandos[size_t(C::mnSalvar)];
    const auto novo = [this, salvar](const char* nome, const QString& titulo, const QString& dica,
                                     void (TfmCotacao::*metodo)()) {
        QAction* acao = FMenuArquivo->addAction(titulo);
        acao->setObjectName(QString::fromLatin1(nome));
        acao->setStatusTip(dica);
        acao->setToolTip(dica);
        acao->setMenuRole(QAction::NoRole);
        // Copies the state now, since changed fires only on later changes.
        acao->setEnabled(salvar->isEnabled());
        connect(acao, &QAction::triggered, this, metodo);
        // From then on each change of Salvar is copied to the new item.
        connect(salvar, &QAction::changed, acao, [acao, salvar] { acao->setEnabled(salvar->isEnabled()); });
        return acao;
    };
    FExportarPlanilha = novo("mnExportarPlanilha", QStringLiteral("Exportar itens para planilha..."),
                             QStringLiteral("Gravar os itens numa planilha para preencher os preços"),
                             &TfmCotacao::mnExportarPlanilhaClick);
    FImportarPlanilha = novo("mnImportarPlanilha", QStringLiteral("Importar preços de planilha..."),
                             QStringLiteral("Ler preços, marcas e observações de uma planilha"),
                             &TfmCotacao::mnImportarPlanilhaClick);
    FPreencherPrecos = novo("mnPreencherPrecos", QStringLiteral("Preencher com preços anteriores..."),
                            QStringLiteral("Propor para os itens sem preço os preços mais recentes do histórico"),
                            &TfmCotacao::mnPreencherPrecosClick);
}

void TfmCotacao::CriarCabecalho(QWidget* pai)
{
    TMemoryTable& dados = FEditor->mmDados();

    FCabecalho = NovoPainel("pnCabecalho", pai);
    auto* lados = new QHBoxLayout(FCabecalho);
    lados->setContentsMargins(0, 0, 0, 0);
    lados->setSpacing(0);

    // Left: the quotation's identification and the proposal fields.
    QWidget* pnDados = NovoPainel("pnDados", FCabecalho);
    auto* colunaDados = new QVBoxLayout(pnDados);
    colunaDados->setContentsMargins(0, 2, 0, 2);
    colunaDados->setSpacing(0);

    QLabel* lbEntidade = NovaLegenda(QStringLiteral("Entidade:"), pnDados);
    QLabel* lbLicitacao = NovaLegenda(QStringLiteral("Licitação:"), pnDados);
    QLabel* lbJulgamentoLic = NovaLegenda(QStringLiteral("Forma de julgamento:"), pnDados);
    QLabel* lbPesquisa = NovaLegenda(QStringLiteral("Pesquisa de preços:"), pnDados);
    QLabel* lbJulgamentoPesq = NovaLegenda(QStringLiteral("Forma de julgamento:"), pnDados);
    QLabel* lbTratamento = NovaLegenda(QStringLiteral("Tratamento:"), pnDados);
    // Width = widest caption + 4 pixels; the second "Forma de julgamento:" is left out because it
    // has the same text as the first.
    int largura = 0;
    for (QLabel* l : {lbEntidade, lbLicitacao, lbJulgamentoLic, lbPesquisa, lbTratamento})
        largura = std::max(largura, l->fontMetrics().horizontalAdvance(l->text()) + 4);

    // Each row: caption, field of mmDados, name of the value.
    struct TLinha {
        QLabel* Legenda;
        const char* Campo;
        const char* Nome;
    };
    // Moves each caption into the new panel, binds a value to its field, and fixes the panel's
    // height: a two-row panel is 48 pixels.
    const auto painelDeLinhas = [&](const char* nome, std::initializer_list<TLinha> linhas) {
        QWidget* painel = NovoPainel(nome, pnDados);
        auto* coluna = new QVBoxLayout(painel);
        coluna->setContentsMargins(0, 0, 0, 0);
        coluna->setSpacing(0);
        for (const TLinha& l : linhas) {
            l.Legenda->setParent(painel);
            QLabel* valor = NovoValor(dados, l.Campo, painel);
            valor->setObjectName(QString::fromLatin1(l.Nome));
            LinhaCabecalho(coluna, l.Legenda, valor, largura);
        }
        painel->setFixedHeight(AlturaLinhaCabecalho * int(linhas.size()));
        colunaDados->addWidget(painel);
        return painel;
    };
    // Kept in no slot of FPaineis, so AplicarPainel cannot hide it.
    painelDeLinhas("pnEntidade", {{lbEntidade, "ELIDESCRICAO", "lbELIDESCRICAO"}});
    FPaineis[size_t(P::pnLicitacao)] =
        painelDeLinhas("pnLicitacao", {{lbLicitacao, "LICNUMEROALFA", "lbLICNUMEROALFA"},
                                       {lbJulgamentoLic, "FormaJulgamento", "lbFormaJulgamentoLicitacao"}});
    FPaineis[size_t(P::pnPesquisaPrecos)] =
        painelDeLinhas("pnPesquisaPrecos", {{lbPesquisa, "CODIGOPESQUISA", "lbCODIGOPESQUISA"},
                                            {lbJulgamentoPesq, "FormaJulgamento", "lbFormaJulgamentoPesquisa"}});
    FPaineis[size_t(P::pnTratamento)] =
        painelDeLinhas("pnTratamento", {{lbTratamento, "LICTRATAMENTO", "lbLICTRATAMENTO"}});

    // The four proposal fields, in their tab order.
    QWidget* pnOutros = NovoPainel("pnOutros", pnDados);
    auto* grade = new QGridLayout(pnOutros);
    grade->setContentsMargins(MargemCabecalho, 2, MargemCabecalho, 2);
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(2);
    const QFont fonteValor = FonteCabecalho(false);
    const QFontMetrics medida(fonteValor);
    const int folga = 18;

    FFornecedor = new TZelDBEdit(pnOutros);
    FFornecedor->setObjectName(QStringLiteral("edFornecedor"));
    // Each width is measured from the widest text the field holds, plus room for the frame: the
    // CPF/CNPJ edit fits a full CNPJ mask.
    FFornecedor->setFixedWidth(medida.horizontalAdvance(QStringLiteral("00.000.000/0000-00")) + folga);

    FDataProposta = new TwwDBComboDlgData(pnOutros);
    FDataProposta->setObjectName(QStringLiteral("cbDataProposta"));
    FDataProposta->setFixedWidth(medida.horizontalAdvance(QStringLiteral("00/00/0000")) + folga + 20);

    FValidade = new TDBValor(pnOutros);
    FValidade->setObjectName(QStringLiteral("edValidadeProposta"));
    // Validity is a whole, non-negative number of up to 9 digits, and may be left empty.
    FValidade->SetCasasDecimais(0);
    FValidade->SetAceitaNegativo(false);
    FValidade->SetNumeroDigitos(9);
    FValidade->SetAceitaNulo(true);
    FValidade->setFixedWidth(medida.horizontalAdvance(QStringLiteral("000000000")) + folga);

    FValorTotal = new TDBValor(pnOutros);
    FValorTotal->setObjectName(QStringLiteral("edValorTotal"));
    FValorTotal->SetAceitaNegativo(false);
    FValorTotal->SetNumeroDigitos(14);
    FValorTotal->setFixedWidth(medida.horizontalAdvance(QStringLiteral("00.000.000.000,00")) + folga);

    struct TCampoProposta {
        const char16_t* Legenda;
        TEdicaoVinculada* Controle;
        const char* Campo;
    };
    const TCampoProposta campos[] = {
        {u"CPF/CNPJ do &Fornecedor:", FFornecedor, "FornecedorCPFCNPJ"},
        {u"&Data da proposta:", FDataProposta, "PropostaData"},
        {u"&Validade da proposta:", FValidade, "PropostaValidade"},
        {u"Valor &total da proposta (R$):", FValorTotal, "ValorTotalCotado"},
    };
    int linha = 0;
    for (const TCampoProposta& c : campos) {
        auto* legenda = new QLabel(QString::fromUtf16(c.Legenda), pnOutros);
        legenda->setFont(FonteCabecalho(true));
        legenda->setBuddy(c.Controle);
        // The name drops the control's two-letter prefix: "edFornecedor" gives "lbFornecedor",
        // "cbDataProposta" gives "lbDataProposta".
        legenda->setObjectName(QStringLiteral("lb") + c.Controle->objectName().mid(2));
        c.Controle->setFont(fonteValor);
        // Each control edits its field of mmDados directly.
        c.Controle->SetDataSet(&dados);
        c.Controle->SetDataField(QString::fromLatin1(c.Campo));
        grade->addWidget(legenda, linha, 0);
        // Validity alone shares its cell with a "dias" label, with a stretch after it so both stay
        // at the left.
        if (c.Controle == FValidade) {
            auto* comDias = new QHBoxLayout;
            comDias->setSpacing(6);
            comDias->addWidget(FValidade);
            auto* dias = new QLabel(QStringLiteral("dias"), pnOutros);
            dias->setObjectName(QStringLiteral("lbDias"));
            dias->setFont(fonteValor);
            comDias->addWidget(dias);
            comDias->addStretch(1);
            grade->addLayout(comDias, linha, 1);
        } else {
            grade->addWidget(c.Controle, linha, 1, Qt::AlignLeft);
        }
        ++linha;
    }
    // Column 1 takes the spare width; row 4, after the four fields in rows 0 to 3, takes the spare
    // height so the fields stay at the top.
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(4, 1);
    colunaDados->addWidget(pnOutros, 1);

    // The typed CPF/CNPJ is judged by the editor when the focus leaves the edit; a false answer
    // calls Abort().
    FFornecedor->OnExit = [this](QObject*) {
        if (!FEditor->edFornecedorExit())
            Abort();
    };

    // Right: the free observation printed on the proposal.
    QWidget* pnObservacao = NovoPainel("pnObservacao", FCabecalho);
    // The observation keeps a fixed width; pnDados, added with stretch 1, takes the rest of the
    // header.
    pnObservacao->setFixedWidth(LarguraObservacao);
    auto* colunaObs = new QVBoxLayout(pnObservacao);
    colunaObs->setContentsMargins(4, 2, 6, 4);
    colunaObs->setSpacing(2);
    auto* lbObservacao = new QLabel(QStringLiteral("&Observações:"), pnObservacao);
    lbObservacao->setObjectName(QStringLiteral("lbObservacao"));
    lbObservacao->setFont(FonteCabecalho(true));
    FObservacao = new QPlainTextEdit(pnObservacao);
    FObservacao->setObjectName(QStringLiteral("mmObservacao"));
    FObservacao->setFont(fonteValor);
    // Tab moves the focus instead of typing a tab, so the tab chain set in the constructor goes on
    // to the grids.
    FObservacao->setTabChangesFocus(true);
    lbObservacao->setBuddy(FObservacao);
    colunaObs->addWidget(lbObservacao);
    colunaObs->addWidget(FObservacao, 1);

    lados->addWidget(pnDados, 1);
    lados->addWidget(pnObservacao);
}

// The panel "pn<nome>" with the group box "gb<nome>" around the grid.
TzelDBGrid* TfmCotacao::CriarGrade(QWidget* pai, P painel, const char* nome, const QString& titulo,
                                   const char* nomeGrade, TMemoryTable& tabela)
{
    // qPrintable's buffer lives until the end of this statement, and NovoPainel turns it into a
    // QString before then; "Itens" gives "pnItens" and the box "gbItens".
    QWidget* pn = NovoPainel(qPrintable(QStringLiteral("pn") + QString::fromLatin1(nome)), pai);
    auto* coluna = new QVBoxLayout(pn);
    coluna->setContentsMargins(2, 0, 2, 0);
    coluna->setSpacing(0);
    auto* caixa = new QGroupBox(titulo, pn);
    caixa->setObjectName(QStringLiteral("gb") + QString::fromLatin1(nome));
    auto* dentro = new QVBoxLayout(caixa);
    dentro->setContentsMargins(3, 0, 3, 2);
    auto* grade = new TzelDBGrid(caixa);
    grade->setObjectName(QString::fromLatin1(nomeGrade));
    grade->SetDataSet(&tabela);
    dentro->addWidget(grade);
    coluna->addWidget(caixa);
    // The whole panel, box and grid included, is what AplicarPainel shows or hides.
    FPaineis[size_t(painel)] = pn;
    return grade;
}

void TfmCotacao::CriarDialogos()
{
    // Only an existing file can be chosen, filtered to .vqz by default.
    FDialogoAbrir = new QFileDialog(this, QStringLiteral("Localiza o arquivo de cotação"));
    FDialogoAbrir->setObjectName(QStringLiteral("DialogOpenCotacao"));
    FDialogoAbrir->setAcceptMode(QFileDialog::AcceptOpen);
    FDialogoAbrir->setFileMode(QFileDialog::ExistingFile);
    FDialogoAbrir->setDefaultSuffix(QStringLiteral("vqz"));
    FDialogoAbrir->setNameFilters({QStringLiteral("Arquivos VQZ (*.vqz)"), QStringLiteral("Todos os arquivos (*)")});

    FDialogoSalvar = new QFileDialog(this);
    FDialogoSalvar->setObjectName(QStringLiteral("DialogSaveCotacao"));
    // The save dialog is the one the update checks are given.
    PrepararDialogoAtualizacao(*FDialogoSalvar);
    // Both dialogs get the same sidebar, columns, date format and minimum size.
    AjustarDialogoArquivo(*FDialogoAbrir);
    AjustarDialogoArquivo(*FDialogoSalvar);
}

// ---------------------------------------------------------------------------
// The editor's window state

void TfmCotacao::EspelharEstado()
{
    const TEstadoJanela& estado = FEditor->Janela();
    setWindowTitle(estado.Titulo());
    // The six panels the editor can hide; pnEntidade and the grids' inner boxes are not among
    // them.
    for (P painel : {P::pnLicitacao, P::pnPesquisaPrecos, P::pnTratamento, P::pnGrupoItens, P::pnItens, P::pnCotas})
        AplicarPainel(painel, estado.PainelVisivel(painel));
    AplicarCabecalho(estado.AlturaCabecalho(), estado.AlturaMinimaCabecalho());
    // Every slot of FComandos is read here, so each must hold an action.
    for (size_t i = 0; i < FComandos.size(); ++i)
        FComandos[i]->setEnabled(estado.ComandoHabilitado(C(i)));
}

void TfmCotacao::Vincular()
{
    TEstadoJanela* estado = &FEditor->Janela();
    connect(estado, &TEstadoJanela::TituloAlterado, this, &QWidget::setWindowTitle);
    connect(estado, &TEstadoJanela::PainelAlterado, this, &TfmCotacao::AplicarPainel);
    connect(estado, &TEstadoJanela::CabecalhoAlterado, this, &TfmCotacao::AplicarCabecalho);
    connect(estado, &TEstadoJanela::ComandoAlterado, this,
            [this](C comando, bool habilitado) { FComandos[size_t(comando)]->setEnabled(habilitado); });
    connect(estado, &TEstadoJanela::FocoSolicitado, this, &TfmCotacao::AtenderFoco);
    // The editor can clear the observation, which lives only in this edit.
    connect(estado, &TEstadoJanela::ObservacaoEsvaziada, FObservacao, &QPlainTextEdit::clear);
}

QWidget* TfmCotacao::Painel(P painel) const
{
    return FPaineis[size_t(painel)];
}

void TfmCotacao::AplicarPainel(P painel, bool visivel)
{
    FPaineis[size_t(painel)]->setVisible(visivel);
}

void TfmCotacao::AplicarCabecalho(int altura, int alturaMinima)
{
    FCabecalho->setMinimumHeight(alturaMinima);
    // The maximum never drops below the minimum: altura 60 with alturaMinima 80 fixes the header
    // at 80.
    FCabecalho->setMaximumHeight(std::max(altura, alturaMinima));
}

void TfmCotacao::AtenderFoco(F controle)
{
    // Any control other than edFornecedor sends the focus to the proposal date.
    QWidget* alvo = controle == F::edFornecedor ? static_cast<QWidget*>(FFornecedor)
                                                : static_cast<QWidget*>(FDataProposta);
    alvo->setFocus(Qt::OtherFocusReason);
}

// The observation exists only on paper; it is cleaned as a stored text is.
QString TfmCotacao::Observacao() const
{
    // Read from the edit each time it is needed; no table holds it.
    return SanearTexto(FObservacao->toPlainText());
}

// ---------------------------------------------------------------------------
// Start-up check

void TfmCotacao::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only the first show can schedule the check; later shows return here.
    if (FMostrada)
        return;
    FMostrada = true;
    if (FVerificacaoPedida)
        AgendarVerificacao();
}

// Closing ends the update check's network work at once (a download leaves
// no file), so nothing keeps the program alive once the window is gone.
void TfmCotacao::closeEvent(QCloseEvent* e)
{
    // The answer being written is complete before the window goes.
    Executar([this] { FEditor->AguardarGravacao(); });
    QMainWindow::closeEvent(e);
    // A close refused by the base class leaves the network work and the kept preferences alone.
    if (!e->isAccepted())
        return;
    EncerrarRedeAtualizacao();
    FLocalizacao->GuardarPreferencias();
}

void TfmCotacao::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    AjustarAoQuadro();
}

void TfmCotacao::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    AjustarAoQuadro();
}

// The window's size counts its frame, as on the desktop it was drawn for: a
// 1024 x 768 screen holds it whole. The frame is known only once the window
// manager has put it around the window; a window still at its minimum then
// shrinks to the new one and stays centred.
void TfmCotacao::AjustarAoQuadro()
{
    // A hidden window has no frame to measure.
    if (!isVisible())
        return;
    // Frame = outer size minus client size: an outer 1040 × 799 around a client 1024 × 760 gives
    // 16 × 39.
    const QSize quadro = frameGeometry().size() - geometry().size();
    // Skips a frame already applied, a negative one, or one of half the window or more, which
    // cannot be a real border.
    if (quadro == FQuadro || quadro.width() < 0 || quadro.height() < 0 || quadro.width() >= Largura / 2
        || quadro.height() >= Altura / 2)
        return;
    FQuadro = quadro;
    // Taken before setMinimumSize below changes the minimum the test compares with.
    const bool noMinimo = size() == minimumSize() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    const QSize minimo(Largura - quadro.width(), Altura - quadro.height());
    // With a 16 × 39 frame the minimum becomes Largura − 16 by Altura − 39, so the framed window
    // is Largura × Altura.
    setMinimumSize(minimo);
    if (!noMinimo)
        return;
    resize(minimo);
    if (QScreen* tela = screen()) {
        // Centres the framed rect, Largura × Altura, not the client area.
        QRect area(frameGeometry().topLeft(), QSize(Largura, Altura));
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
}

// After the window's first paint: a slow or absent server never delays it.
void TfmCotacao::AgendarVerificacao()
{
    // Cleared first, so one request schedules exactly one check.
    FVerificacaoPedida = false;
    // A zero timeout runs after the events already queued, which include the first paint.
    QTimer::singleShot(0, this, [this] {
        if (FInicio.VerificarAtualizacao)
            Executar([this] { FInicio.VerificarAtualizacao(*this); });
    });
}

// ---------------------------------------------------------------------------
// Commands

void TfmCotacao::Executar(const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const EAbort&) {
    } catch (const EErro& e) {
        RelatarErro(e.Mensagem());
    } catch (const std::exception& e) {
        // what() is read as text in the local 8-bit encoding.
        RelatarErro(QString::fromLocal8Bit(e.what()));
    }
}

void TfmCotacao::RelatarErro(const QString& mensagem)
{
    ExibeMensagem(tmErro, TituloAplicacao, mensagem, bmContinuar);
}

bool TfmCotacao::GravarControles()
{
    // Stops at the first table whose controls fail to store, in the order header, lots, items,
    // quotas.
    for (TMemoryTable* tabela : {&FEditor->mmDados(), &FEditor->mmGrupos(), &FEditor->mmItens(), &FEditor->mmCotas()})
        if (!GravarControlesVinculados(*tabela))
            return false;
    return true;
}

void TfmCotacao::mnAbrirClick()
{
    Executar([this] {
        const QString caminho = EscolherArquivo ? EscolherArquivo() : QString();
        // An absent chooser gives the same empty path as a cancelled dialog.
        AbrirArquivo(caminho);
    });
}

void TfmCotacao::AbrirCotacao(const QString& caminho)
{
    // A cancelled choice opens nothing and shows nothing.
    if (caminho.isEmpty())
        return;
    // Capturing caminho by reference holds because Executar runs the lambda before returning.
    Executar([this, &caminho] { FEditor->Abrir(caminho); });
}

void TfmCotacao::mnSalvarClick()
{
    Executar([this] {
        // Nothing is saved when an open cell or edit could not be stored.
        if (GravarControles())
            FEditor->Salvar();
    });
}

void TfmCotacao::mnDetalhesLicClick()
{
    Executar([this] { AbrirDetalhesLicitacao(FEditor->mmDados(), this); });
}

void TfmCotacao::mnDetalhesPesquisaClick()
{
    Executar([this] { AbrirDetalhesPesquisa(FEditor->mmDados(), this); });
}

void TfmCotacao::mnFornecedorClick()
{
    Executar([this] { AbrirFornecedor(FEditor->mmForneced(), this); });
}

void TfmCotacao::mnImprimirClick()
{
    Executar([this] {
        // An unset ImprimirProposta hook makes the command do nothing after storing the controls.
        if (GravarControles() && ImprimirProposta)
            ImprimirProposta(*this);
    });
}

void TfmCotacao::mnSalvarPdfClick()
{
    Executar([this] {
        if (GravarControles())
            SalvarPropostaPdf(*FEditor, Observacao(), this);
    });
}

void TfmCotacao::mnExportarPlanilhaClick()
{
    Executar([this] {
        if (!GravarControles())
            return;
        FEditor->AguardarGravacao();  // no two writers of the answer meet
        ExportarItensPlanilha(*FEditor, this);
    });
}

void TfmCotacao::mnImportarPlanilhaClick()
{
    Executar([this] {
        if (!GravarControles())
            return;
        // The import writes the answer too, so it waits for any background write as the export
        // does.
        FEditor->AguardarGravacao();
        ImportarPrecosPlanilha(*FEditor, this);
    });
}

void TfmCotacao::mnPreencherPrecosClick()
{
    Executar([this] {
        if (!GravarControles())
            return;
        FEditor->AguardarGravacao();
        // The history comes from the window's THistoricoJanela.
        PreencherComPrecosAnteriores(*FEditor, FHistorico->Historico(), this);
    });
}

void TfmCotacao::mnVerificarAtualizacaoClick()
{
    // True marks the check asked from the menu; the start-up one passes false.
    Executar([this] { VerificarAtualizacao(true, *FDialogoSalvar); });
}

// Nothing is asked and nothing is saved.
void TfmCotacao::mnSairClick()
{
    // close() goes through closeEvent, which still waits for a background write.
    close();
}

// ---------------------------------------------------------------------------

namespace {

// The few texts of Qt's file dialogs that Qt's own Portuguese file lacks.
class TTraducoesComplementares : public QTranslator {
public:
    // Answers only the three file-type names of QAbstractFileIconProvider; an empty string for
    // anything else lets other translators answer.
    QString translate(const char* contexto, const char* texto, const char*, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(texto, "Folder") == 0)
            return QStringLiteral("Pasta");
        if (qstrcmp(texto, "Drive") == 0)
            return QStringLiteral("Unidade");
        if (qstrcmp(texto, "File") == 0)
            return QStringLiteral("Arquivo");
        return {};
    }
    // The texts live in code with no file loaded, so the translator reports itself as not empty.
    bool isEmpty() const override { return false; }
};

// The file dialog's dates in the program's language: Qt's own list writes
// them in the machine's, which is English on a machine without a language.
class TDatasNoIdioma : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        // Column 3 of QFileSystemModel is the modification date.
        if (papel == Qt::DisplayRole && indice.column() == 3)
            if (const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(arquivos->lastModified(mapToSource(indice)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(indice, papel);
    }
};

} // namespace

// Can be called more than once: the statics install each translator once, and a failed load of
// qtbase_pt_BR is retried on the next call.
void CarregarTraducoesQt()
{
    // Qt's windows speak Portuguese; on a machine without a language (C or
    // POSIX) they also write dates and file types the Brazilian way, as the
    // program's own settings do.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    static TTraducoesComplementares complementares;
    static bool instaladas = false;
    if (!instaladas) {
        instaladas = true;
        // Qt asks the translators installed last first, so the Qt file installed below answers
        // before this one.
        QCoreApplication::installTranslator(&complementares);  // searched after Qt's own
    }
    static QTranslator traducao;
    // Once loaded the translator is no longer empty, which keeps a second call from installing it
    // again.
    if (traducao.isEmpty()
        && traducao.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traducao);
}

void AjustarDialogoArquivo(QFileDialog& dialogo)
{
    // Qt's own dialog (not a desktop's): a sidebar wide enough for its
    // places, and columns for a size and a date in full.
    if (!dialogo.proxyModel())
        dialogo.setProxyModel(new TDatasNoIdioma(&dialogo));
    const QFontMetrics medidas(dialogo.font());
    // The sidebar and the file list are the two panes of this splitter; any other layout is left
    // as it is.
    if (auto* lateral = dialogo.findChild<QSplitter*>(QStringLiteral("splitter")); lateral && lateral->count() == 2) {
        int largura = medidas.horizontalAdvance(QStringLiteral("Computador"));
        for (const QUrl& lugar : dialogo.sidebarUrls())
            largura = std::max(largura, medidas.horizontalAdvance(QFileInfo(lugar.toLocalFile()).fileName()));
        // A widest place of 80 pixels gives a sidebar of 128; the list gets the rest of at least
        // 600 pixels, never under 300.
        largura += 48;  // icon and margins
        const int total = std::max(lateral->width(), 600);
        lateral->setSizes({largura, std::max(total - largura, 300)});
    }
    if (auto* lista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* colunas = lista->header();
        if (colunas->count() >= 4) {
            // Each column is sized from a sample of the widest text it holds: file name, size,
            // type and date.
            colunas->resizeSection(0, medidas.horizontalAdvance(QStringLiteral("COT-12345-2024-12345678000199.vqz")));
            colunas->resizeSection(1, medidas.horizontalAdvance(QStringLiteral("9.999,9 KiB")) + 16);
            colunas->resizeSection(2, medidas.horizontalAdvance(QStringLiteral("Desconhecido")) + 16);
            colunas->resizeSection(3, medidas.horizontalAdvance(QStringLiteral("31/12/2024 23:59")) + 24);
        }
    }
    // Grows the dialog to at least 720 × 440 and never shrinks it.
    dialogo.resize(std::max(dialogo.width(), 720), std::max(dialogo.height(), 440));
}
