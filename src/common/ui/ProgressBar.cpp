/*
 * Implements the single progress window, a frameless, parentless tool widget whose only instance
 * is tracked by FInstancia, a QPointer that becomes null when the widget is destroyed.
 * MostrarProgresso creates and lays out the window on the first call and afterwards only replaces
 * its texts. PosicionarProgresso scales the 64-bit position into the second bar, and
 * FecharProgresso hides the window and schedules its deletion. Positions come from
 * CalcularLayoutProgresso in window coordinates that include a title bar, so AjustarLayout shifts
 * every control by the offset to the visible region. Each static call runs processEvents so the
 * window repaints, and ESC is seen, during the caller's loop.
 */
#include "common/ui/ProgressBar.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>

#include <limits>
#include <optional>

// Null until the first MostrarProgresso and again once the window is closed.
QPointer<TFormProgress> TFormProgress::FInstancia;

namespace {

// The client area's origin inside the window, title bar included; the
// visible region starts one pixel left of it, at its top.
const QPoint OrigemCliente(3, 20);

constexpr int LarguraLinha1 = 291;
constexpr int LarguraLinha2 = 287;
constexpr int LarguraBarra = 292;
constexpr int AlturaLinha = 13;
constexpr int LarguraDica = 290;
constexpr int EsquerdaControles = 6;

QFont Fonte(int pixels)
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPixelSize(pixels);  // 8 points at 96 dpi are 11 pixels, 6 points 8
    return fonte;
}

QLabel* NovaLinha(QWidget* pai, const char* nome, int largura)
{
    auto* linha = new QLabel(pai);
    linha->setObjectName(QLatin1String(nome));
    linha->setTextFormat(Qt::PlainText);
    linha->setAutoFillBackground(true);  // opaque
    linha->setFixedSize(largura, AlturaLinha);
    return linha;
}

QProgressBar* NovaBarra(QWidget* pai, const char* nome)
{
    auto* barra = new QProgressBar(pai);
    barra->setObjectName(QLatin1String(nome));
    barra->setTextVisible(false);
    // Starts as a percentage; in this file only pb_Geral2's range and value change afterwards.
    barra->setRange(0, 100);
    barra->setValue(0);
    barra->setFixedSize(LarguraBarra, AlturaLinha);
    return barra;
}

} // namespace

TFormProgress::TFormProgress()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormProgress"));
    setFont(Fonte(11));
    // StrongFocus lets the window take keyboard focus and receive ESC in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    FPainel = new QFrame(this);
    FPainel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    FPainel->setLineWidth(1);

    Flbl_Geral1 = NovaLinha(FPainel, "lbl_Geral1", LarguraLinha1);
    Fpb_Geral1 = NovaBarra(FPainel, "pb_Geral1");
    Flbl_geral2 = NovaLinha(FPainel, "lbl_geral2", LarguraLinha2);
    Fpb_Geral2 = NovaBarra(FPainel, "pb_Geral2");

    Flbl_HintProgress = new QLabel(FPainel);
    Flbl_HintProgress->setObjectName(QStringLiteral("lbl_HintProgress"));
    Flbl_HintProgress->setTextFormat(Qt::PlainText);
    Flbl_HintProgress->setWordWrap(true);
    Flbl_HintProgress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Flbl_HintProgress->setFont(Fonte(8));
    QPalette cores = Flbl_HintProgress->palette();
    cores.setColor(QPalette::WindowText, Qt::black);
    Flbl_HintProgress->setPalette(cores);
}

TFormProgress* TFormProgress::FormProgress()
{
    return FInstancia.data();
}

void TFormProgress::MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                                     bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                                     const QString& artigo)
{
    // No control has a tooltip, so the hints switch changes nothing here.
    Q_UNUSED(mostrarDicas);
    // Settings are taken only at creation; later calls ignore umaBarra, permiteEsc, cancelado and
    // the texts of the action and object.
    if (!FInstancia) {
        auto* form = new TFormProgress;
        FInstancia = form;
        form->FUmaBarra = umaBarra;
        form->FPermiteEsc = permiteEsc;
        form->FCancelado = cancelado;
        form->FAcao = acao;
        form->FObjeto = ObjetoProgresso(artigo, nome);
        form->DefinirLinhas(linha1, linha2);
        // Laid out before show for size and position; showEvent lays it out again.
        form->AjustarLayout();
        form->show();
        form->raise();
        form->activateWindow();
        form->setFocus();
    } else {
        FInstancia->DefinirLinhas(linha1, linha2);
        // repaint paints the new lines at once instead of waiting for a later paint event.
        FInstancia->Flbl_Geral1->repaint();
        FInstancia->Flbl_geral2->repaint();
    }
    QApplication::processEvents();
}

void TFormProgress::PosicionarProgresso(qint64 posicao, qint64 maximo)
{
    if (!FInstancia)
        return;
    // A maximum of 0 keeps the previous one, which starts at 100.
    if (maximo != 0)
        FInstancia->FMaximo = maximo;
    FInstancia->FPosicao = posicao;
    FInstancia->AplicarBarra();
    QApplication::processEvents();
}

void TFormProgress::FecharProgresso()
{
    TFormProgress* form = FInstancia.data();
    if (!form)
        return;
    // Cleared before hiding, so a later MostrarProgresso creates a new window, and keyPressEvent's
    // FInstancia == eu check fails for this one.
    FInstancia.clear();
    form->hide();
    // Later: this may run inside one of the window's own handlers.
    form->deleteLater();
}

void TFormProgress::DefinirLinhas(const QString& linha1, const QString& linha2)
{
    Flbl_Geral1->setText(linha1);
    Flbl_geral2->setText(linha2);
}

void TFormProgress::AplicarBarra()
{
    // The bar counts in int: large byte counts are scaled down together.
    int deslocamento = 0;
    const qint64 maior = qMax(qAbs(FMaximo), qAbs(FPosicao));
    // Shifts until both values fit in int: a maximum of 6000000000 still exceeds 2147483647 after
    // one shift (3000000000) and fits after two (1500000000), so the bar uses 1500000000 and the
    // position shifted by 2.
    while ((maior >> deslocamento) > std::numeric_limits<int>::max())
        ++deslocamento;
    const int maximo = int(FMaximo >> deslocamento);
    Fpb_Geral2->setMaximum(maximo);
    // Clamped to the bar's range, so a position past the maximum shows a full bar.
    Fpb_Geral2->setValue(qBound(Fpb_Geral2->minimum(), int(FPosicao >> deslocamento), Fpb_Geral2->maximum()));
}

void TFormProgress::AjustarLayout()
{
    int alturaDica = 0;
    if (FPermiteEsc) {
        Flbl_HintProgress->setText(DicaProgresso(FAcao, FObjeto));
        // The hint's wrapped height at its fixed width feeds the layout; it stays 0 when ESC is
        // not allowed.
        alturaDica = Flbl_HintProgress->heightForWidth(LarguraDica);
    }
    FLayout = CalcularLayoutProgresso(FUmaBarra, FPermiteEsc, alturaDica);

    // Window coordinates (title bar included) to this widget's, which is the region.
    const QPoint deslocamento = OrigemCliente - FLayout.Visivel().topLeft();
    // A control at layout position (6, y) is placed at (6, y) plus the offset.
    auto posicionar = [&](QWidget* w, int y) { w->move(QPoint(EsquerdaControles, y) + deslocamento); };
    posicionar(Flbl_Geral1, TLayoutProgresso::TopoLinha1);
    posicionar(Fpb_Geral1, TLayoutProgresso::TopoBarra1);
    posicionar(Flbl_geral2, FLayout.TopoLinha2);
    posicionar(Fpb_Geral2, FLayout.TopoBarra2);
    Flbl_HintProgress->setGeometry(QRect(QPoint(EsquerdaControles, FLayout.TopoDica) + deslocamento,
                                         QSize(LarguraDica, qMax(alturaDica, 1))));
    Flbl_HintProgress->setVisible(FPermiteEsc);

    // One bar: the second bar lies over the first and is the one that moves;
    // the caller's status is in the first line, which is the one kept in view.
    Fpb_Geral1->setVisible(!FLayout.UmaBarra);
    Flbl_geral2->setVisible(!FLayout.UmaBarra);

    const QSize tamanho = FLayout.Visivel().size();
    setFixedSize(tamanho);
    // The panel fills the whole fixed-size widget, so its raised frame is the window's border.
    FPainel->setGeometry(QRect(QPoint(0, 0), tamanho));
    Centralizar();
    update();
}

void TFormProgress::Centralizar()
{
    // screen() may be null before the window is first shown, so the primary screen is used
    // instead.
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    QRect area(QPoint(0, 0), size());
    area.moveCenter(tela->availableGeometry().center());
    move(area.topLeft());
}

void TFormProgress::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    setWindowTitle(QString());
    // Recomputed on every show, including when ESC handling shows the window again.
    AjustarLayout();
    Flbl_Geral1->repaint();
    Flbl_geral2->repaint();
}

void TFormProgress::keyPressEvent(QKeyEvent* e)
{
    if (!FPermiteEsc || e->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();

    // The window may be closed or deleted while the question is asked, so the members needed
    // afterwards are copied to locals, and the window is tracked through a QPointer.
    QPointer<TFormProgress> eu(this);
    const QString acao = FAcao;
    const QString objeto = FObjeto;
    bool* const cancelado = FCancelado;
    std::optional<QCursor> cursor;
    // The application's override cursor is saved so it can be put back once the question ends.
    if (const QCursor* atual = QGuiApplication::overrideCursor())
        cursor = *atual;

    // Hidden so the stay-on-top window does not cover the question.
    hide();
    // The guard runs on every exit from this method, and shows the window again only if it is
    // still the current one.
    const auto reexibir = qScopeGuard([&] {
        if (eu && FInstancia == eu) {
            eu->show();
            eu->raise();
            eu->activateWindow();
        }
        const QCursor* atual = QGuiApplication::overrideCursor();
        // The cursor is restored only when none is set or when its shape differs from the saved
        // one.
        if (cursor && (!atual || atual->shape() != cursor->shape()))
            QGuiApplication::setOverrideCursor(*cursor);
    });
    const bool parar = PerguntarParadaProgresso(acao, objeto);
    // The window may have been closed meanwhile; its caller's flag then no longer counts.
    if (eu && FInstancia == eu && cancelado)
        *cancelado = parar;
}

void TExibidorProgressoJanela::MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra,
                                                bool permiteEsc, bool* cancelado, bool mostrarDicas,
                                                const QString& acao, const QString& nome, const QString& artigo)
{
    TFormProgress::MostrarProgresso(linha1, linha2, umaBarra, permiteEsc, cancelado, mostrarDicas, acao, nome,
                                    artigo);
}

void TExibidorProgressoJanela::PosicionarProgresso(qint64 posicao, qint64 maximo)
{
    TFormProgress::PosicionarProgresso(posicao, maximo);
}

void TExibidorProgressoJanela::FecharProgresso()
{
    TFormProgress::FecharProgresso();
}

void TExibidorProgressoJanela::ProcessarMensagens()
{
    // Only runs the pending events; the window itself is not touched.
    QApplication::processEvents();
}
