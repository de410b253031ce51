/*
 * The spreadsheet commands of the main window: exporting the quotation's items to an .xlsx or .csv
 * file, importing prices from a spreadsheet, and filling items without a price from the price
 * history. Import and fill both build a TPreviaImportacao of what would change, show it in the
 * TfmPreviaPlanilha dialog, and call AplicarImportacao only when that dialog is accepted, then
 * report what was stored. The file choices and the preview's acceptance go through the shared
 * object returned by DialogosPlanilha(), whose members can be reassigned. Each command returns at
 * once when the editor has no ExpImpCotacao, and reading or writing runs under a wait cursor.
 */
#include "app/ui/ufmPreviaPlanilha.h"

#include "app/PlanilhaItens.h"
#include "app/PrecosAnteriores.h"
#include "app/ui/uPrincipal.h"
#include "app/uEditorCotacao.h"
#include "common/ExibeMensagens.h"
#include "common/Excecoes.h"
#include "common/FormatoNumerico.h"
#include "exchange/uKVExpImpCotacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The wait cursor while a long piece of work runs.
class TCursorEspera {
public:
    // The cursor is pushed here and restored in the destructor, so it comes back even when the
    // work throws out of its block; copying is deleted so that one push is never restored twice.
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;
};

// EscolherExportacaoPadrao compares the chosen filter with FiltroCsv to pick the extension, so the
// text given to setNameFilters and this constant must stay the same object.
const QString FiltroXlsx = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
const QString FiltroCsv = QStringLiteral("CSV separado por ponto e vírgula (*.csv)");

// Gives the dialog Portuguese labels and the accept button's text, then sizes its sidebar and
// columns with AjustarDialogoArquivo.
void TextosDialogo(QFileDialog& dialogo, const QString& aceitar)
{
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
    dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialogo.setLabelText(QFileDialog::Accept, aceitar);
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    AjustarDialogoArquivo(dialogo);
}

QString EscolherExportacaoPadrao(const QString& sugestao, QWidget* pai)
{
    QFileDialog dialogo(pai, QStringLiteral("Exportar itens para planilha"), sugestao);
    dialogo.setNameFilters({FiltroXlsx, FiltroCsv});
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked in Portuguese afterwards
    TextosDialogo(dialogo, QStringLiteral("&Salvar"));
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    // With no selection, value(0) yields an empty string, which the suffix check below leaves
    // empty.
    QString caminho = dialogo.selectedFiles().value(0);
    // The type chosen gives the extension a bare name lacks.
    const QString extensao = dialogo.selectedNameFilter() == FiltroCsv ? QStringLiteral(".csv")
                                                                       : QStringLiteral(".xlsx");
    // Only a name without suffix is extended: "proposta" with the CSV filter becomes
    // "proposta.csv", while "proposta.txt" stays as typed even when the xlsx filter is chosen.
    if (!caminho.isEmpty() && QFileInfo(caminho).suffix().isEmpty())
        caminho += extensao;
    return caminho;
}

// Opens in the given folder; ExistingFile lets only an existing file be accepted, and a cancel
// returns an empty path.
QString EscolherImportacaoPadrao(const QString& pasta, QWidget* pai)
{
    QFileDialog dialogo(pai, QStringLiteral("Importar preços de planilha"), pasta);
    dialogo.setNameFilters({QStringLiteral("Planilhas (*.xlsx *.csv)"), FiltroXlsx,
                            QStringLiteral("Arquivos CSV (*.csv *.txt)"), QStringLiteral("Todos os arquivos (*)")});
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    TextosDialogo(dialogo, QStringLiteral("&Abrir"));
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles().value(0);
}

// Where the answer lives: the spreadsheet goes beside it, under its name.
QString NomeResposta(TEditorCotacao& editor)
{
    // Folder and name fall back to the editor's each on its own, so a driver with a folder but no
    // name still uses the editor's name. No separator is added between them.
    const TExpImpCotacao* driver = editor.ExpImpCotacao();
    const QString pasta = driver && !driver->Diretorio.isEmpty() ? driver->Diretorio : editor.Diretorio();
    const QString nome = driver && !driver->NomeArquivo.isEmpty() ? driver->NomeArquivo : editor.NomeArquivo();
    return pasta + nome;
}

QLabel* Numero(int n)
{
    auto* rotulo = new QLabel(QString::number(n));
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return rotulo;
}

// "Linha 12: " before what a row of the sheet holds.
QString NaLinha(int linha)
{
    // A row of zero or below means the occurrence has no sheet row: 12 gives "Linha 12: ", 0 gives
    // nothing.
    return linha > 0 ? QStringLiteral("Linha %1: ").arg(linha) : QString();
}

// Appends one titled section, such as "Linhas repetidas (2):" followed by each occurrence indented
// two spaces, with a blank line before it when earlier sections exist; an empty list adds nothing,
// so the warnings box appears only when some list has entries.
void AdicionarLista(QStringList& linhas, const QString& titulo, const std::vector<TOcorrenciaPlanilha>& lista)
{
    if (lista.empty())
        return;
    if (!linhas.isEmpty())
        linhas << QString();
    linhas << QStringLiteral("%1 (%2):").arg(titulo).arg(lista.size());
    for (const TOcorrenciaPlanilha& o : lista)
        linhas << QStringLiteral("  ") + NaLinha(o.Linha) + o.Texto;
}

// Read-only and unwrapped, so each sheet row stays on one line; the widget has no parent until a
// layout takes it.
QPlainTextEdit* Lista(const QString& nome, const QStringList& linhas)
{
    auto* texto = new QPlainTextEdit;
    texto->setObjectName(nome);
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setPlainText(linhas.join(u'\n'));
    texto->setMinimumHeight(90);
    return texto;
}

} // namespace

// The seven texts for a spreadsheet import, given in the member order of TTextosPrevia: title,
// origin line, accept button, label for items outside the sheet, checkbox for prices above the
// maximum, note when they are imported anyway, and the no-changes message.
TTextosPrevia TTextosPrevia::Planilha(const QString& arquivo)
{
    return {QStringLiteral("Importar preços de planilha"),
            QStringLiteral("Planilha: %1").arg(QDir::toNativeSeparators(arquivo)),
            QStringLiteral("&Importar"),
            QStringLiteral("Itens que não estão na planilha:"),
            QStringLiteral("Importar também estes preços (sem marcar, estes itens ficam como estão)"),
            QStringLiteral("Estes preços serão importados."),
            QStringLiteral("A planilha não altera nenhum item.")};
}

// The same seven texts for filling from the price history, with the history file's path in the
// origin line.
TTextosPrevia TTextosPrevia::Preenchimento(const QString& historico)
{
    return {QStringLiteral("Preencher com preços anteriores"),
            QStringLiteral("Preços mais recentes do histórico de preços (%1) para os itens sem preço.")
                .arg(QDir::toNativeSeparators(historico)),
            QStringLiteral("&Preencher"),
            QStringLiteral("Itens sem preço anterior:"),
            QStringLiteral("Preencher também estes preços (sem marcar, estes itens ficam sem preço)"),
            QStringLiteral("Estes preços serão preenchidos."),
            QStringLiteral("Nenhum preço anterior encontrado para os itens sem preço.")};
}

TfmPreviaPlanilha::TfmPreviaPlanilha(const TPreviaImportacao& previa, const QString& arquivo, QWidget* pai)
    : TfmPreviaPlanilha(previa, TTextosPrevia::Planilha(arquivo), pai)
{
}

// Builds one column from top to bottom: origin, the change counts, then the origins, above-maximum
// and warnings boxes only when they have content, the no-changes note, and the buttons. The accept
// button is disabled and not default when nothing would change, leaving Cancel as the only way
// out.
TfmPreviaPlanilha::TfmPreviaPlanilha(const TPreviaImportacao& previa, const TTextosPrevia& textos, QWidget* pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmPreviaPlanilha"));
    setWindowTitle(textos.Titulo);
    setModal(true);
    resize(640, 480);
    auto* coluna = new QVBoxLayout(this);

    auto* lbArquivo = new QLabel(textos.Origem);
    lbArquivo->setObjectName(QStringLiteral("lbArquivo"));
    lbArquivo->setWordWrap(true);
    coluna->addWidget(lbArquivo);

    auto* resumo = new QGroupBox(QStringLiteral("O que será alterado"));
    resumo->setObjectName(QStringLiteral("gbResumo"));
    auto* formulario = new QFormLayout(resumo);
    formulario->addRow(QStringLiteral("Preços informados:"), Numero(previa.PrecosDefinidos));
    formulario->addRow(QStringLiteral("Preços alterados:"), Numero(previa.PrecosAlterados));
    formulario->addRow(QStringLiteral("Preços apagados:"), Numero(previa.PrecosLimpos));
    formulario->addRow(QStringLiteral("Preços sem alteração:"), Numero(previa.PrecosMantidos));
    formulario->addRow(QStringLiteral("Marcas alteradas:"), Numero(previa.MarcasAlteradas));
    formulario->addRow(QStringLiteral("Observações alteradas:"), Numero(previa.ObservacoesAlteradas));
    formulario->addRow(textos.ItensFora, Numero(previa.ItensForaDaPlanilha));
    coluna->addWidget(resumo);

    if (!previa.Origens.isEmpty()) {
        auto* caixa = new QGroupBox(QStringLiteral("Preços propostos e sua origem (%1)").arg(previa.Origens.size()));
        caixa->setObjectName(QStringLiteral("gbOrigens"));
        auto* dentro = new QVBoxLayout(caixa);
        FOrigens = Lista(QStringLiteral("mmOrigens"), previa.Origens);
        dentro->addWidget(FOrigens);
        // Stretch factor 1 here and for the warnings box lets these lists take the spare height;
        // the above-maximum box keeps its natural height.
        coluna->addWidget(caixa, 1);
    }

    if (!previa.AcimaDoMaximo.empty()) {
        auto* caixa = new QGroupBox(QStringLiteral("Preços acima do preço máximo (%1)").arg(previa.AcimaDoMaximo.size()));
        caixa->setObjectName(QStringLiteral("gbAcimaDoMaximo"));
        auto* dentro = new QVBoxLayout(caixa);
        QStringList linhas;
        // Each line shows the sheet row, the item, and the quoted and maximum prices in a currency
        // mask with at least two and up to five decimals.
        for (const TPrecoAcimaMaximo& a : previa.AcimaDoMaximo)
            linhas << NaLinha(a.Linha)
                          + QStringLiteral("%1: %2 (máximo %3)")
                                .arg(a.Item, FormatarNumero(QStringLiteral("R$ #,##0.00###"), a.Cotado),
                                     FormatarNumero(QStringLiteral("R$ #,##0.00###"), a.Maximo));
        dentro->addWidget(Lista(QStringLiteral("mmAcimaDoMaximo"), linhas));
        // In a pregão the user decides whether prices above the maximum are applied; otherwise
        // only a note says they will be, and FAcima stays absent.
        if (previa.Pregao) {
            FAcima = new QCheckBox(textos.AceitarAcima);
            FAcima->setObjectName(QStringLiteral("chkAcimaDoMaximo"));
            dentro->addWidget(FAcima);
        } else {
            dentro->addWidget(new QLabel(textos.AcimaAceitos));
        }
        coluna->addWidget(caixa);
    }

    QStringList avisos;
    AdicionarLista(avisos, QStringLiteral("Linhas não encontradas"), previa.NaoEncontradas);
    AdicionarLista(avisos, QStringLiteral("Linhas repetidas"), previa.Repetidas);
    AdicionarLista(avisos, QStringLiteral("Valores que não são números (o preço fica como está)"), previa.Invalidos);
    AdicionarLista(avisos, QStringLiteral("Textos maiores que o campo (cortados)"), previa.Cortados);
    if (!avisos.isEmpty()) {
        auto* caixa = new QGroupBox(QStringLiteral("Avisos"));
        auto* dentro = new QVBoxLayout(caixa);
        FAvisos = Lista(QStringLiteral("mmAvisos"), avisos);
        dentro->addWidget(FAvisos);
        coluna->addWidget(caixa, 1);
    }
    if (previa.SemAlteracoes()) {
        auto* nada = new QLabel(textos.SemAlteracoes);
        nada->setObjectName(QStringLiteral("lbSemAlteracoes"));
        coluna->addWidget(nada);
    }
    coluna->addStretch();

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    FImportar = new QPushButton(textos.Aceitar);
    FImportar->setObjectName(QStringLiteral("btImportar"));
    FImportar->setEnabled(!previa.SemAlteracoes());
    FImportar->setDefault(!previa.SemAlteracoes());
    FCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    FCancelar->setObjectName(QStringLiteral("btCancelar"));
    botoes->addWidget(FImportar);
    botoes->addWidget(FCancelar);
    coluna->addLayout(botoes);
    connect(FImportar, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// False when the checkbox was never made (not a pregão, or no price above the maximum) or left
// unchecked; the result is handed to AplicarImportacao.
bool TfmPreviaPlanilha::AceitarAcimaDoMaximo() const
{
    return FAcima && FAcima->isChecked();
}

namespace {

// What an import or a fill stored, and whether the proposal was saved.
void AvisarRespostasGravadas(const TResultadoRespostas& r)
{
    // Nothing stored and nothing refused shows no message; otherwise, for example, 5 stored, 2
    // refused and a save give three lines separated by "\r".
    if (r.Gravadas == 0 && r.Recusadas == 0)
        return;
    QString texto = QStringLiteral("Itens alterados: %1.").arg(r.Gravadas);
    if (r.Recusadas > 0)
        texto += QStringLiteral("\rItens acima do preço máximo que ficaram como estavam: %1.").arg(r.Recusadas);
    if (r.Salvou)
        texto += QStringLiteral("\rA proposta foi salva.");
    MostraAviso(texto);
}

} // namespace

// A function-local static built on first call: the two choosers default to the dialogs above and
// the preview is shown modally with exec. A member reassigned by a caller stays replaced for the
// rest of the program.
TDialogosPlanilha& DialogosPlanilha()
{
    static TDialogosPlanilha dialogos{EscolherExportacaoPadrao, EscolherImportacaoPadrao,
                                      [](TfmPreviaPlanilha& previa) { return previa.exec() == QDialog::Accepted; }};
    return dialogos;
}

// Suggests the answer's name plus ".xlsx" in the answer's folder; since the dialog's own overwrite
// check is off, replacing an existing file is confirmed here. An EErro from writing is shown as a
// warning and ends the command without the success message.
void ExportarItensPlanilha(TEditorCotacao& editor, QWidget* pai)
{
    if (!editor.ExpImpCotacao())
        return;
    const QString caminho =
        DialogosPlanilha().EscolherExportacao(NomeResposta(editor) + QStringLiteral(".xlsx"), pai);
    if (caminho.isEmpty())
        return;
    if (QFileInfo::exists(caminho)
        && !Confirma(QStringLiteral("O arquivo %1 já existe.\rDeseja substituí-lo?").arg(QDir::toNativeSeparators(caminho))))
        return;
    try {
        const TCursorEspera espera;
        GravarPlanilha(ItensDaCotacao(editor), caminho);
    } catch (const EErro& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    MostraAviso(QStringLiteral("Itens exportados para %1.").arg(QDir::toNativeSeparators(caminho)));
}

void ImportarPrecosPlanilha(TEditorCotacao& editor, QWidget* pai)
{
    if (!editor.ExpImpCotacao())
        return;
    // The import dialog opens in the editor's folder, unlike the export, which starts from the
    // answer's path.
    const QString caminho = DialogosPlanilha().EscolherImportacao(editor.Diretorio(), pai);
    if (caminho.isEmpty())
        return;
    TPreviaImportacao previa;
    // Reading and previewing change nothing: a read failure shows its message and leaves the
    // quotation as it was.
    try {
        const TCursorEspera espera;
        previa = PreverImportacao(ItensDaCotacao(editor), LerPlanilha(caminho));
    } catch (const EErro& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    TfmPreviaPlanilha janela(previa, caminho, pai);
    // Cancelling the preview discards it; the quotation is changed only by AplicarImportacao
    // below.
    if (!DialogosPlanilha().MostrarPrevia(janela))
        return;
    TResultadoRespostas r;
    {
        const TCursorEspera espera;
        // The checkbox is read after the dialog has closed, which works because janela lives until
        // the end of this function.
        r = AplicarImportacao(editor, previa, janela.AceitarAcimaDoMaximo());
    }
    AvisarRespostasGravadas(r);
}

// Builds the preview from the history for the driver's quotation and the current items, then stops
// with a message in three cases before any dialog: the history failed (Falha not empty), every
// item already has a price (SemPreco is 0), or the history has no price for the items without one.
void PreencherComPrecosAnteriores(TEditorCotacao& editor, THistoricoPrecos& historico, QWidget* pai)
{
    if (!editor.ExpImpCotacao())
        return;
    TPreenchimento preenchimento;
    {
        const TCursorEspera espera;
        preenchimento = PreverPreenchimento(historico, editor.ExpImpCotacao()->Cotacao, ItensDaCotacao(editor));
    }
    if (!preenchimento.Falha.isEmpty()) {
        MostraAviso(QStringLiteral("Histórico de preços indisponível: %1\rNenhum item foi alterado.")
                        .arg(preenchimento.Falha));
        return;
    }
    if (preenchimento.SemPreco == 0) {
        MostraAviso(QStringLiteral("Todos os itens já têm preço."));
        return;
    }
    if (preenchimento.Previa.SemAlteracoes()) {
        MostraAviso(QStringLiteral("Nenhum preço anterior encontrado para os itens sem preço."));
        return;
    }
    TfmPreviaPlanilha janela(preenchimento.Previa, TTextosPrevia::Preenchimento(historico.Caminho()), pai);
    if (!DialogosPlanilha().MostrarPrevia(janela))
        return;
    TResultadoRespostas r;
    {
        const TCursorEspera espera;
        // Applies the fill through the same path as a spreadsheet import, so refusals above the
        // maximum and the save are reported alike.
        r = AplicarImportacao(editor, preenchimento.Previa, janela.AceitarAcimaDoMaximo());
    }
    AvisarRespostasGravadas(r);
}
