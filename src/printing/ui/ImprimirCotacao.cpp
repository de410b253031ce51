/*
 * Runs the print and PDF commands for a quotation. Both commands first save the quotation through
 * the editor, build the report with CriarProposta and lay it out with MontarProposta using a Qt
 * font measurer. Printing then checks for a printer, opens the print set-up, checks the page range
 * and hands the laid-out report to the preview. The PDF command asks for a file instead and writes
 * the report through GravarPropostaPdf. Every dialog and the printer list are reached through the
 * replaceable table from DialogosImpressao. An EAbort ends a command without a message, and any
 * other std::exception becomes one.
 */
#include "printing/ui/ImprimirCotacao.h"

#include "app/uEditorCotacao.h"
#include "common/Excecoes.h"
#include "common/ExibeMensagens.h"
#include "exchange/uKVExpImpCotacao.h"
#include "printing/ImpressaoProposta.h"
#include "printing/ui/PinturaRelatorio.h"
#include "printing/ui/ufmVisualizacaoProposta.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace {

const QString TituloAtencao = QStringLiteral("Atenção");
const QString TituloDocumento = QStringLiteral("Proposta comercial");

// Offers page range, page size and collation. Any range from 1 to 9999 is accepted here, and
// ConferirPaginas later compares the start page with the real page count. Returns true only when
// the dialog is accepted.
bool ConfigurarImpressaoPadrao(QPrinter& impressora, QWidget* pai)
{
    QPrintDialog dialogo(&impressora, pai);
    dialogo.setWindowTitle(QStringLiteral("Imprimir a proposta"));
    dialogo.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize
                       | QAbstractPrintDialog::PrintCollateCopies);
    dialogo.setMinMax(1, 9999);
    return dialogo.exec() == QDialog::Accepted;
}

// The dialog is modal. The printer and the report belong to the caller's frame, so both outlive
// the window.
void VisualizarPadrao(QPrinter& impressora, const TRelatorioMontado& relatorio, QWidget* pai)
{
    TfmVisualizacaoProposta visualizacao(impressora, relatorio, pai);
    visualizacao.exec();
}

// Returns the first selected path, or an empty string when cancelled; callers treat an empty
// string as no file chosen.
QString EscolherArquivoPdfPadrao(const QString& sugestao, QWidget* pai)
{
    QFileDialog dialogo(pai, QStringLiteral("Salvar proposta em PDF"), sugestao,
                        QStringLiteral("Arquivos PDF (*.pdf);;Todos os arquivos (*)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked in Portuguese afterwards
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Salvar em:"));
    dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialogo.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

// The left and right margins, top and bottom kept.
void DefinirMargensLaterais(QPrinter& impressora, double esquerda, double direita)
{
    // Reads the current margins in millimetres so that only the sides change. For example, with
    // top 12 and bottom 15, a call with 20 and 20 gives left 20, top 12, right 20 and bottom 15.
    const QMarginsF atuais = impressora.pageLayout().margins(QPageLayout::Millimeter);
    impressora.setPageMargins(QMarginsF(esquerda, atuais.top(), direita, atuais.bottom()), QPageLayout::Millimeter);
}

// A4 portrait with the proposal's margins, until the print set-up says otherwise.
void PrepararImpressora(QPrinter& impressora)
{
    impressora.setDocName(TituloDocumento);
    // Uses the same page layout that GravarPropostaPdf gives the PDF writer, so a printed and a
    // saved proposal start from the same printable area.
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MargemLateralProposta, MargemSuperiorProposta,
                                                   MargemLateralProposta, MargemInferiorProposta),
                                         QPageLayout::Millimeter));
}

// A page range that starts after the last page cannot be printed.
void ConferirPaginas(const TRelatorioMontado& relatorio, QPrinter& impressora)
{
    // Only an explicit page range is checked; all pages, a selection and the current page pass
    // unchecked.
    if (impressora.printRange() != QPrinter::PageRange)
        return;
    // Paginates once just to count the pages on this printer's area. Only the start page is
    // tested, because ImprimirRelatorio clamps the end page. For a 3-page report, range 5–8 throws
    // and range 2–8 prints pages 2 and 3.
    const TDocumentoRelatorio documento = PaginarPara(relatorio, impressora);
    if (impressora.fromPage() > int(documento.Paginas.size()))
        throw EErro(QStringLiteral("A página %1 não existe.").arg(impressora.fromPage()));
}

} // namespace

TDialogosImpressao DialogosImpressaoPadrao()
{
    TDialogosImpressao d;
    // Wraps the system printer list; the other three members are the functions above.
    d.Impressoras = [] { return QPrinterInfo::availablePrinterNames(); };
    d.ConfigurarImpressao = ConfigurarImpressaoPadrao;
    d.Visualizar = VisualizarPadrao;
    d.EscolherArquivoPdf = EscolherArquivoPdfPadrao;
    return d;
}

TDialogosImpressao& DialogosImpressao()
{
    // This is a function-local static, built on the first call and then shared. A test that
    // assigns its members changes what every later command uses.
    static TDialogosImpressao dialogos = DialogosImpressaoPadrao();
    return dialogos;
}

bool ExistemImpressoras()
{
    // A printer list that throws counts as no printer, so the caller shows the no-printer message
    // instead of failing.
    try {
        const auto& impressoras = DialogosImpressao().Impressoras;
        // An unset function also counts as no printer.
        return impressoras && !impressoras().isEmpty();
    } catch (...) {
        return false;
    }
}

bool VerificarImpressora(int copias, QPrinter& impressora, QWidget* pai)
{
    if (!ExistemImpressoras()) {
        ExibeMensagem(tmErro, QStringLiteral("Atenção, Contate Suporte Técnico"),
                      QStringLiteral("Não será possível gerar este relatório, pois não existem impressoras "
                                     "instaladas. Instale a impressora e tente novamente."),
                      bmContinuar);
        return false;
    }
    // The dialog opens with 10 mm sides. After confirmation the sides are set again from the
    // chosen paper.
    DefinirMargensLaterais(impressora, 10, 10);
    impressora.setCopyCount(copias);
    if (!DialogosImpressao().ConfigurarImpressao(impressora, pai))
        return false;
    const QPageLayout pagina = impressora.pageLayout();
    const bool paisagem = pagina.orientation() == QPageLayout::Landscape;
    // For example, Letter landscape gives 10 mm left and 16 mm right, and A4 landscape gives 20
    // and 20. Any other paper or orientation, A4 and Letter portrait included, gives 10 and 10.
    switch (pagina.pageSize().id()) {
    case QPageSize::Letter: DefinirMargensLaterais(impressora, 10, paisagem ? 16 : 10); break;
    case QPageSize::A4: DefinirMargensLaterais(impressora, paisagem ? 20 : 10, paisagem ? 20 : 10); break;
    default: DefinirMargensLaterais(impressora, 10, 10); break;
    }
    return true;
}

void MostrarProblemaImpressao()
{
    ExibeMensagem(tmErro, TituloAtencao,
                  QStringLiteral("Problemas com a impressão:\r\rExistem problemas com a impressora escolhida\rou "
                                 "a(s) página(s) escolhida(s) não existe(m)."),
                  bmContinuar);
}

void VisualizarProposta(TEditorCotacao& editor, TfmQRCotacao& relatorio, QWidget* pai)
{
    // The printer is a local object. The modal preview keeps references to it and to the assembled
    // report, and both stay valid until it closes.
    QPrinter impressora(QPrinter::HighResolution);
    PrepararImpressora(impressora);
    // One copy is proposed, and the set-up dialog can change it.
    if (!VerificarImpressora(1, impressora, pai))
        return;
    // Replaces the paper-based sides set by VerificarImpressora with the proposal's side margin.
    // The top and bottom margins are left as they are.
    DefinirMargensLaterais(impressora, MargemLateralProposta, MargemLateralProposta);
    // An EAbort ends quietly. Any other std::exception, thrown by layout, the page check or the
    // preview, shows the print problem message.
    try {
        const TMedidorFonteQt medidor;
        const TRelatorioMontado montado = MontarProposta(editor, relatorio, medidor);
        ConferirPaginas(montado, impressora);
        DialogosImpressao().Visualizar(impressora, montado, pai);
    } catch (const EAbort&) {
    } catch (const std::exception&) {
        MostrarProblemaImpressao();
    }
}

void ImprimirCotacao(TEditorCotacao& editor, const QString& observacao, QWidget* pai)
{
    // Saves first; when the save is refused or fails, nothing is printed.
    if (!editor.SalvarCotacao(false, true))
        return;
    // CriarProposta can return null, and then the command ends without a preview.
    const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, observacao);
    if (relatorio)
        VisualizarProposta(editor, *relatorio, pai);
}

bool SalvarPropostaPdf(TEditorCotacao& editor, const QString& observacao, QWidget* pai)
{
    if (!editor.SalvarCotacao(false, true))
        return false;
    const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, observacao);
    if (!relatorio)
        return false;

    // The answer file just written, with ".pdf".
    const TExpImpCotacao* driver = editor.ExpImpCotacao();
    // Uses the driver's folder and name when each is non-empty, and the editor's otherwise. They
    // are joined as they stand, e.g. "pasta/" and "resp01" give "pasta/resp01.pdf".
    const QString pasta = driver && !driver->Diretorio.isEmpty() ? driver->Diretorio : editor.Diretorio();
    const QString nome = driver && !driver->NomeArquivo.isEmpty() ? driver->NomeArquivo : editor.NomeArquivo();
    QString caminho = DialogosImpressao().EscolherArquivoPdf(pasta + nome + QStringLiteral(".pdf"), pai);
    if (caminho.isEmpty())
        return false;
    // A name typed without any suffix gets ".pdf". A name such as "proposta.txt" keeps its own
    // suffix.
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".pdf");
    // The dialog's own overwrite prompt is off, so overwriting is confirmed here; declining
    // returns false before anything is written.
    if (QFileInfo::exists(caminho)
        && !Confirma(QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo?")
                         .arg(QDir::toNativeSeparators(caminho))))
        return false;

    try {
        const TMedidorFonteQt medidor;
        // The report is laid out only after a file is chosen, so cancelling the dialog costs no
        // layout work.
        const TRelatorioMontado montado = MontarProposta(editor, *relatorio, medidor);
        GravarPropostaPdf(montado, caminho, TituloDocumento);
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception&) {
        ExibeMensagem(tmErro, TituloAtencao,
                      QStringLiteral("Não foi possível salvar a proposta em PDF:\r")
                          + QDir::toNativeSeparators(caminho),
                      bmContinuar);
        return false;
    }
    return true;
}

void GravarPropostaPdf(const TRelatorioMontado& relatorio, const QString& caminho, const QString& titulo)
{
    // QSaveFile writes to a temporary file, and only commit() replaces caminho. Any failure before
    // commit leaves an existing file as it was.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw EErro(QStringLiteral("Não foi possível criar o arquivo %1.").arg(caminho));
    {
        // The writer's scope closes before commit() puts the file in place.
        QPdfWriter escritor(&arquivo);
        // ImprimirRelatorio converts millimetres using the device's logical resolution. At 1200
        // dpi that is about 47.2 units per mm, a fine grid for positions.
        escritor.setResolution(1200);
        escritor.setCreator(QStringLiteral("Tarvena"));
        escritor.setTitle(titulo);
        escritor.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(MargemLateralProposta, MargemSuperiorProposta,
                                                     MargemLateralProposta, MargemInferiorProposta),
                                           QPageLayout::Millimeter));
        // Paints every page, since no range is passed. An EErro thrown here skips commit, so the
        // temporary file is discarded.
        ImprimirRelatorio(relatorio, escritor);
    }
    // commit() can still fail, for example when the rename fails, and that is reported as a write
    // error.
    if (!arquivo.commit())
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho));
}
