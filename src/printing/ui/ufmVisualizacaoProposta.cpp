/*
 * A modal preview dialog around QPrintPreviewWidget, for a printer that is already set up and a
 * report that is already laid out. The widget asks for pages through paintRequested. Pintar
 * answers by painting the report on the printer it is given, limited to that printer's page range.
 * previewChanged and the navigation actions refresh the "Página x de y" label. Imprimir sends the
 * same painting to the real printer, then either shows the print problem message or accepts and
 * closes.
 */
#include "printing/ui/ufmVisualizacaoProposta.h"

#include "printing/ui/ImprimirCotacao.h"
#include "printing/ui/PinturaRelatorio.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TfmVisualizacaoProposta::TfmVisualizacaoProposta(QPrinter& impressora, const TRelatorioMontado& relatorio,
                                                 QWidget* pai)
    : QDialog(pai), FImpressora(impressora), FRelatorio(relatorio)
{
    setWindowTitle(QStringLiteral("Visualização da proposta"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);

    // The widget previews on the caller's printer, so that printer's paper, margins and page range
    // decide the pages shown.
    FVisualizacao = new QPrintPreviewWidget(&FImpressora, this);
    connect(FVisualizacao, &QPrintPreviewWidget::paintRequested, this, &TfmVisualizacaoProposta::Pintar);
    connect(FVisualizacao, &QPrintPreviewWidget::previewChanged, this, &TfmVisualizacaoProposta::AtualizarPagina);

    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text action with an optional shortcut, connected to the given callable. It returns
    // the action so that a tooltip can be set on it.
    const auto acao = [&](const QString& texto, auto&& funcao, const QKeySequence& atalho = {}) {
        QAction* a = barra->addAction(texto);
        a->setShortcut(atalho);
        connect(a, &QAction::triggered, this, funcao);
        return a;
    };
    acao(QStringLiteral("&Imprimir"), [this] { Imprimir(); }, QKeySequence::Print);
    barra->addSeparator();
    acao(QStringLiteral("Página &inteira"), [this] { FVisualizacao->fitInView(); });
    acao(QStringLiteral("&Largura da página"), [this] { FVisualizacao->fitToWidth(); });
    acao(QStringLiteral("&Ampliar"), [this] { FVisualizacao->zoomIn(); }, QKeySequence::ZoomIn);
    acao(QStringLiteral("&Reduzir"), [this] { FVisualizacao->zoomOut(); }, QKeySequence::ZoomOut);
    barra->addSeparator();
    acao(QStringLiteral("|<"), [this] { IrParaPagina(1); })->setToolTip(QStringLiteral("Primeira página"));
    acao(QStringLiteral("<"), [this] { IrParaPagina(FVisualizacao->currentPage() - 1); },
         QKeySequence::MoveToPreviousPage)
        ->setToolTip(QStringLiteral("Página anterior"));
    FPagina = new QLabel(this);
    FPagina->setContentsMargins(8, 0, 8, 0);
    barra->addWidget(FPagina);
    acao(QStringLiteral(">"), [this] { IrParaPagina(FVisualizacao->currentPage() + 1); },
         QKeySequence::MoveToNextPage)
        ->setToolTip(QStringLiteral("Próxima página"));
    acao(QStringLiteral(">|"), [this] { IrParaPagina(FVisualizacao->pageCount()); })
        ->setToolTip(QStringLiteral("Última página"));
    barra->addSeparator();
    acao(QStringLiteral("&Fechar"), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    layout->addWidget(FVisualizacao, 1);

    // Sets fit-to-width, then updatePreview() causes the first paintRequested, which fills the
    // pages and, through previewChanged, the label.
    FVisualizacao->setZoomMode(QPrintPreviewWidget::FitToWidth);
    FVisualizacao->updatePreview();
}

QString TfmVisualizacaoProposta::TextoPagina() const
{
    return FPagina->text();
}

void TfmVisualizacaoProposta::IrParaPagina(int pagina)
{
    FVisualizacao->setCurrentPage(pagina);
    // Refreshes the label here after the move, so it shows the page number the widget now reports.
    AtualizarPagina();
}

void TfmVisualizacaoProposta::AtualizarPagina()
{
    FPagina->setText(QStringLiteral("Página %1 de %2").arg(FVisualizacao->currentPage()).arg(FVisualizacao->pageCount()));
}

void TfmVisualizacaoProposta::Pintar(QPrinter* impressora)
{
    try {
        int de = 0;
        int ate = 0;
        // Only a page range narrows the painting. Other ranges pass 0 and 0, which paint every
        // page.
        if (impressora->printRange() == QPrinter::PageRange) {
            de = impressora->fromPage();
            ate = impressora->toPage();
        }
        ImprimirRelatorio(FRelatorio, *impressora, de, ate);
    } catch (...) {
        FFalhou = true;
    }
}

void TfmVisualizacaoProposta::Imprimir()
{
    // Pintar also serves the preview and may have set the flag earlier, so it is reset before each
    // print.
    FFalhou = false;
    FVisualizacao->print();
    if (FFalhou) {
        MostrarProblemaImpressao();
        return;
    }
    // Closes the dialog as accepted only when the print painted without failure.
    accept();
}
