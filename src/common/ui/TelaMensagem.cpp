/*
 * Builds the message dialog: an icon chosen by message type, a wrapped message label, a read-only
 * details box and seven buttons, all placed by CalcularLayoutMensagem. The layout is computed
 * twice, once with a single line so that button visibility is known while the buttons are created,
 * and again in AplicarAltura with the measured line count; AplicarAltura also runs when the
 * details are toggled. Keys pass through an application-wide event filter that drops them during a
 * grace period after the dialog appears, and drops auto-repeat not started inside the dialog. ESC,
 * Enter and the title-bar close follow the layout's rules, and TApresentadorTelaMensagem runs the
 * dialog modally and returns its result.
 */
#include "common/ui/TelaMensagem.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>

namespace {

using B = TBotaoMensagem;

constexpr int LarguraMensagem = 352;

// Entry i belongs to button B(i), so the order of these tables must follow TBotaoMensagem.
const char16_t* const Rotulos[QuantidadeBotoesMensagem] = {u"&Sim",     u"&Repetir", u"Detalhes >>", u"Continuar",
                                                         u"&Não",     u"&Todos",   u"Cancelar"};
const char* const Nomes[QuantidadeBotoesMensagem] = {"BitBtnSim", "bitbtnRepetir", "Bitbtn_Detalhes", "BitBtnContinuar",
                                                     "BitBtnNao", "BitBtnTodos",   "BitBtnCancelar"};

QFont FonteMensagem()
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(11);  // 8 points at 96 dpi
    return fonte;
}

} // namespace

TForm_TelaMensagem::TForm_TelaMensagem(const TMensagem& mensagem, QWidget* pai)
    : QDialog(pai), FDados(mensagem)
{
    setObjectName(QStringLiteral("Form_TelaMensagem"));
    setWindowTitle(mensagem.Titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FonteMensagem());

    FIcone = new QLabel(this);
    FIcone->setGeometry(14, 13, 32, 32);
    // SP_CustomBase marks "no icon"; any other message type shows none, and the label stays
    // hidden.
    QStyle::StandardPixmap padrao = QStyle::SP_CustomBase;
    if (mensagem.Tipo == tmPergunta)
        padrao = QStyle::SP_MessageBoxQuestion;
    else if (mensagem.Tipo == tmErro)
        padrao = QStyle::SP_MessageBoxCritical;
    else if (mensagem.Tipo == tmInforma)
        padrao = QStyle::SP_MessageBoxInformation;
    if (padrao != QStyle::SP_CustomBase)
        FIcone->setPixmap(style()->standardIcon(padrao).pixmap(32, 32));
    FIcone->setVisible(padrao != QStyle::SP_CustomBase);

    FMensagem = new QLabel(this);
    FMensagem->setObjectName(QStringLiteral("mm_Mensagem"));
    FMensagem->setWordWrap(true);
    FMensagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMensagem->setTextFormat(Qt::PlainText);
    FMensagem->setText(LinhasMensagem(mensagem.Texto).join(u'\n'));
    FMensagem->setCursor(Qt::ArrowCursor);
    // Filtered so that a click on the text can move focus to a button, in eventFilter.
    FMensagem->installEventFilter(this);

    FDetalhes = new QPlainTextEdit(this);
    FDetalhes->setObjectName(QStringLiteral("mm_Detalhes"));
    FDetalhes->setReadOnly(true);
    FDetalhes->setFocusPolicy(Qt::NoFocus);
    FDetalhes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FDetalhes->setPlainText(mensagem.Detalhes);
    QPalette cores = FDetalhes->palette();
    // The details box takes the window colour as its background.
    cores.setColor(QPalette::Base, cores.color(QPalette::Window));
    FDetalhes->setPalette(cores);

    const bool temDetalhes = mensagem.Detalhada && !mensagem.Detalhes.isEmpty();
    // First pass with one line, only to know which buttons are visible; AplicarAltura recomputes
    // the layout with the real count.
    FLayout = CalcularLayoutMensagem(mensagem.Botoes, temDetalhes, 1);
    for (int i = 0; i < QuantidadeBotoesMensagem; ++i) {
        auto* botao = new QPushButton(QString::fromUtf16(Rotulos[i]), this);
        botao->setObjectName(QLatin1String(Nomes[i]));
        // Not auto-default, so Enter clicks only the focused button, through keyPressEvent.
        botao->setAutoDefault(false);
        botao->setVisible(FLayout.Visivel[i]);
        const B qual = B(i);
        // Detalhes toggles the details box; every other button closes the dialog with its result.
        connect(botao, &QPushButton::clicked, this, [this, qual] {
            if (qual == B::Detalhes)
                AlternarDetalhes();
            else
                done(ResultadoBotao(qual));
        });
        FBotoes[i] = botao;
    }
    // Tab order as designed.
    QWidget* anterior = nullptr;
    // The tab order comes from this list, whatever the buttons' positions.
    for (B b : {B::Sim, B::Repetir, B::Detalhes, B::Continuar, B::Nao, B::Todos, B::Cancelar}) {
        if (anterior)
            setTabOrder(anterior, Botao(b));
        anterior = Botao(b);
    }
    AplicarAltura();
}

int TForm_TelaMensagem::ContarLinhas() const
{
    const QFontMetrics medidas(FMensagem->font());
    const QStringList linhas = LinhasMensagem(FDados.Texto);
    int total = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        if (linha.isEmpty()) {
            // Lines ["a", "", "b", ""] count 3 when each text fits on one line: the inner empty
            // line counts, the last one does not.
            if (i + 1 < linhas.size())
                ++total;  // a last empty line does not count
            continue;
        }
        QTextLayout layout(linha, FMensagem->font());
        QTextOption opcao;
        // Lets a word wider than the label break mid-word, so it counts as several lines instead
        // of one.
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // Each created line is given the label's width, so the loop counts the wrapped lines
            // of the text.
            l.setLineWidth(LarguraMensagem);
            ++total;
        }
        layout.endLayout();
    }
    return total;
}

void TForm_TelaMensagem::AplicarAltura()
{
    const bool temDetalhes = FLayout.Mostra(B::Detalhes);
    // Keeps whether the details are available from the current layout, and recomputes heights from
    // the measured line count.
    FLayout = CalcularLayoutMensagem(FDados.Botoes, temDetalhes, ContarLinhas());
    FMensagem->setGeometry(67, 16, LarguraMensagem, FLayout.AlturaMensagem);
    const int topo = FLayout.TopoBotoes;
    for (int i = 0; i < QuantidadeBotoesMensagem; ++i)
        FBotoes[i]->setGeometry(FLayout.X[i], topo, TLayoutMensagem::LarguraBotao, TLayoutMensagem::AlturaBotao);
    FDetalhes->setGeometry(8, FLayout.TopoDetalhes, 409, 89);
    const int externa = FAberto ? FLayout.AlturaAberta : FLayout.AlturaFechada;
    // The layout gives outer heights, so AlturaMoldura is subtracted to get the client height.
    setFixedSize(TLayoutMensagem::LarguraCliente, externa - AlturaMoldura);
    Botao(B::Detalhes)->setText(FAberto ? QStringLiteral("Detalhes <<") : QStringLiteral("Detalhes >>"));
}

void TForm_TelaMensagem::AlternarDetalhes()
{
    FAberto = !FAberto;
    AplicarAltura();
}

int TForm_TelaMensagem::Exibir()
{
    // The dialog opens with its details expanded when the message asks for it.
    FAberto = FDados.DetalhesAbertos;
    AplicarAltura();
    return exec();
}

namespace {

// In milliseconds, measured from the moment the dialog is shown.
int CarenciaTeclado = 400;

} // namespace

void TForm_TelaMensagem::DefinirCarenciaTeclado(int ms)
{
    CarenciaTeclado = std::max(ms, 0);
}

void TForm_TelaMensagem::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FMostrada.start();
    FTeclaNova = false;
    // Filtering the whole application lets keys aimed at the child widgets be seen too.
    qApp->installEventFilter(this);
    B inicial;
    // When the layout names no initial button, focus is left as Qt sets it.
    if (BotaoInicial(FLayout, &inicial))
        Botao(inicial)->setFocus();
    QApplication::beep();
}

void TForm_TelaMensagem::keyPressEvent(QKeyEvent* e)
{
    // Only Ctrl alone with the copy key copies the message text.
    if (e->matches(QKeySequence::Copy) && e->modifiers() == Qt::ControlModifier) {
        QApplication::clipboard()->setText(FMensagem->text());
        return;
    }
    switch (e->key()) {
    case Qt::Key_Escape: {
        B b;
        if (BotaoEsc(FLayout, &b))
            Botao(b)->click();
        return;  // Esc never closes the window by itself
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks the focused visible button; otherwise the dialog's own handling applies.
        if (auto* botao = qobject_cast<QPushButton*>(focusWidget()); botao && botao->isVisible()) {
            botao->click();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void TForm_TelaMensagem::closeEvent(QCloseEvent* e)
{
    // Whether the title-bar close is allowed depends on the message type and the layout; when not,
    // the event is ignored.
    if (!PodeFecharPelaBarra(FDados.Tipo, FLayout)) {
        e->ignore();
        return;
    }
    setResult(mrCancelar);
    QDialog::closeEvent(e);
}

void TForm_TelaMensagem::reject()
{
    // Reached from the title-bar close: the result is the cancel one, when allowed.
    if (PodeFecharPelaBarra(FDados.Tipo, FLayout))
        done(mrCancelar);
}

bool TForm_TelaMensagem::eventFilter(QObject* objeto, QEvent* e)
{
    const QEvent::Type tipo = e->type();
    if ((tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease || tipo == QEvent::ShortcutOverride)
        && isVisible()) {
        auto* alvo = qobject_cast<QWidget*>(objeto);
        // Only keys aimed at this dialog or its children, while it is visible, are filtered.
        if (alvo && (alvo == this || isAncestorOf(alvo))) {
            const auto* tecla = static_cast<QKeyEvent*>(e);
            // With the default 400 ms, a key delivered 100 ms after the dialog appeared is
            // dropped.
            if (FMostrada.isValid() && FMostrada.elapsed() < CarenciaTeclado)
                return true;
            // A repeat is passed only after a fresh press inside the dialog, so holding a key down
            // from the previous screen does not repeat into the dialog's buttons.
            if (tipo == QEvent::KeyPress && !tecla->isAutoRepeat())
                FTeclaNova = true;
            else if (tecla->isAutoRepeat() && !FTeclaNova)
                return true;
        }
    }
    if (objeto == FMensagem && tipo == QEvent::MouseButtonPress) {
        B b;
        if (BotaoAoFocarTexto(FLayout, &b))
            Botao(b)->setFocus();
    }
    return QDialog::eventFilter(objeto, e);
}

int TApresentadorTelaMensagem::Apresentar(const TMensagem& mensagem)
{
    // Runs pending events and removes one level of override cursor before the dialog appears.
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    int resultado = mrNenhum;
    {
        // Scoped, so the dialog is destroyed before the events that follow are processed.
        TForm_TelaMensagem tela(mensagem, QApplication::activeWindow());
        resultado = tela.Exibir();
    }
    QApplication::processEvents();
    return resultado;
}
