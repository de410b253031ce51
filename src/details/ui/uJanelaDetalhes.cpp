/*
 * Builds fixed-size detail dialogs over a TMemoryTable. Its helpers place right-aligned captions
 * and bound value widgets (labels, one-line memos, scrolled memos) on a raised panel at given
 * coordinates and record each caption and value row in FLinhas. AjustarColunas then moves right
 * any column of captions that would start left of the margin. ExibirDetalhes creates, runs and
 * deletes one dialog, turning a thrown EErro or std::exception into an error message.
 */
#include "details/ui/uJanelaDetalhes.h"

#include "common/ExibeMensagens.h"
#include "common/uMemoryTable.h"
#include "common/ui/zelDBMemo.h"
#include "details/ui/RotuloDados.h"
#include "supplier/ui/uDialogoFixo.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QShowEvent>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

constexpr int LarguraCliente = 784;
constexpr int AlturaCliente = 561;
constexpr int EsquerdaTitulo = 4;
constexpr int MargemEsquerda = 4;

// A memo one line high: the viewport keeps whole lines only, so no sliver of
// the second line shows below the first.
class TMemoUmaLinha : public TZelDBMemo {
public:
    using TZelDBMemo::TZelDBMemo;
    void AjustarAUmaLinha()
    {
        const int linha = fontMetrics().lineSpacing();
        // The bottom margin takes all the height above one line: a 17-pixel memo with a line
        // spacing of 15 gets a margin of 2, and a memo shorter than a line gets 0.
        setViewportMargins(0, 0, 0, std::max(0, height() - linha));
    }
};

} // namespace

TJanelaDetalhes::TJanelaDetalhes(TMemoryTable& mmDados, const QString& titulo, QWidget* pai)
    : QDialog(pai), FTabela(mmDados)
{
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FonteDialogo());
    setFixedSize(LarguraCliente, AlturaCliente);

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnDetalhes"));
    painel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    painel->setGeometry(0, 0, LarguraCliente, AlturaCliente);
    FPainel = painel;
}

QLabel* TJanelaDetalhes::NovaLegenda(int topo, int direita, const QString& texto)
{
    auto* legenda = new QLabel(texto, FPainel);
    legenda->setTextFormat(Qt::PlainText);
    legenda->setAlignment(Qt::AlignRight | Qt::AlignTop);
    legenda->adjustSize();
    // The caption's right edge sits at direita; a caption wider than direita starts at a negative
    // x, which AjustarColunas corrects.
    legenda->move(direita - legenda->width(), topo);
    return legenda;
}

void TJanelaDetalhes::Linha(int topo, int direita, const QString& legenda, int esquerda, const QString& campo)
{
    FTabela.FieldByName(campo);  // a table without the field cannot show it
    QLabel* rotulo = NovaLegenda(topo, direita, legenda);
    auto* valor = new TRotuloDados(FPainel);
    // Valor finds this widget again by the "lbl" prefix, as Memo does with "mm".
    valor->setObjectName(QStringLiteral("lbl") + campo);
    valor->move(esquerda, topo);
    valor->SetDataSet(&FTabela);
    valor->SetDataField(campo);
    FLinhas.append({direita, rotulo, valor, false});
}

TZelDBMemo* TJanelaDetalhes::NovoMemo(int topo, int esquerda, int largura, int altura, const QString& campo)
{
    FTabela.FieldByName(campo);
    auto* memo = new TMemoUmaLinha(FPainel);
    memo->setObjectName(QStringLiteral("mm") + campo);
    memo->setGeometry(esquerda, topo, largura, altura);
    memo->setFrameShape(QFrame::NoFrame);
    // Without focus the memo never has a focus visit, so its store on leaving never runs; with
    // SetReadOnly(true) it only displays.
    memo->setFocusPolicy(Qt::NoFocus);
    memo->document()->setDocumentMargin(0);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette cores = memo->palette();
    // The base takes the window colour, so the memo looks like a label on the panel.
    cores.setColor(QPalette::Base, cores.color(QPalette::Window));
    memo->setPalette(cores);
    memo->SetReadOnly(true);
    memo->SetDataSet(&FTabela);
    memo->SetDataField(campo);
    return memo;
}

void TJanelaDetalhes::LinhaMemo(int topo, int direita, const QString& legenda, int esquerda, const QString& campo)
{
    QLabel* rotulo = NovaLegenda(topo, direita, legenda);
    // NovoMemo always creates a TMemoUmaLinha, so the cast holds.
    auto* memo = static_cast<TMemoUmaLinha*>(NovoMemo(topo, esquerda, 730, 17, campo));
    // Runs after the geometry is set, because the margin comes from the memo's height.
    memo->AjustarAUmaLinha();
    FLinhas.append({direita, rotulo, memo, true});
}

void TJanelaDetalhes::LinhaObjeto(int topo, int direita, const QString& legenda, int esquerda, const QString& campo)
{
    QLabel* rotulo = NovaLegenda(topo, direita, legenda);
    TZelDBMemo* memo = NovoMemo(topo, esquerda, 665, 69, campo);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FLinhas.append({direita, rotulo, memo, true});
}

void TJanelaDetalhes::AjustarColunas()
{
    // For each right edge, the largest shift its captions need to start at MargemEsquerda; direita
    // 100 with a caption 110 wide gives 4 - (100 - 110) = 14.
    QHash<int, int> deslocamentos;  // by the captions' right edge
    for (const TLinhaDetalhe& l : FLinhas) {
        const int falta = MargemEsquerda - (l.Direita - l.Legenda->width());
        deslocamentos[l.Direita] = std::max(deslocamentos.value(l.Direita), falta);
    }
    for (const TLinhaDetalhe& l : FLinhas) {
        const int d = deslocamentos.value(l.Direita);
        // Columns whose captions all start at or past the margin stay where they are.
        if (d <= 0)
            continue;
        l.Legenda->move(l.Legenda->x() + d, l.Legenda->y());
        if (l.Memo)
            l.Valor->setGeometry(l.Valor->x() + d, l.Valor->y(), l.Valor->width() - d, l.Valor->height());
        else
            l.Valor->move(l.Valor->x() + d, l.Valor->y());
    }
}

void TJanelaDetalhes::Secao(int topo, int regua, const QString& titulo)
{
    auto* linha = new QFrame(FPainel);
    linha->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    linha->setGeometry(4, regua, 778, 2);

    // Opaque and over the rule, which shows only past the title.
    auto* rotulo = new QLabel(titulo, FPainel);
    rotulo->setObjectName(QStringLiteral("secao"));
    rotulo->setTextFormat(Qt::PlainText);
    QFont negrito = font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    rotulo->setAutoFillBackground(true);
    // Leaves a gap between the title and the point where the rule shows again.
    rotulo->setContentsMargins(0, 0, 4, 0);
    rotulo->adjustSize();
    rotulo->move(EsquerdaTitulo, topo);
    rotulo->raise();
}

TRotuloDados* TJanelaDetalhes::Valor(const QString& campo) const
{
    return findChild<TRotuloDados*>(QStringLiteral("lbl") + campo);
}

TZelDBMemo* TJanelaDetalhes::Memo(const QString& campo) const
{
    return findChild<TZelDBMemo*>(QStringLiteral("mm") + campo);
}

void TJanelaDetalhes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show started by the program recentres the dialog; a spontaneous show from the window
    // system keeps its place.
    if (!e->spontaneous())
        CentralizarNaTela(this);
}

// The unique_ptr deletes the dialog after exec or when exec throws; an error from criar leaves
// nothing to delete. A normal close returns before the message, and other exception types pass
// through.
void ExibirDetalhes(const std::function<TJanelaDetalhes*()>& criar, const QString& mensagemErro)
{
    QString detalhes;
    try {
        const std::unique_ptr<TJanelaDetalhes> janela(criar());
        janela->exec();
        return;
    } catch (const EErro& e) {
        detalhes = e.Mensagem();
    } catch (const std::exception& e) {
        detalhes = QString::fromLocal8Bit(e.what());
    }
    ExibeMensagemDetalhada(tmErro, QStringLiteral("Atenção"), mensagemErro, false, detalhes, bmContinuar);
}
