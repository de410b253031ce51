/*
 * Tests the progress window that TFormProgress drives through static calls. MostrarProgresso opens
 * a single shared window, and FormProgress returns it. Later MostrarProgresso calls only update
 * the text lines. PosicionarProgresso moves the bar, and FecharProgresso hides the window and
 * queues it for deletion. Pressing ESC asks a stop question through the global message presenter,
 * which TApresentadorEsc temporarily replaces to record the question and answer it. cleanup closes
 * the window, flushes deferred deletes and pops every override cursor, so each test starts with no
 * window.
 */
#include "common/ui/ProgressBar.h"
#include "support/TesteJanela.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace {

const QString Titulo = "Download do programa de atualização";
const QString Dica = "Obs.: Pressione a tecla ESC para Cancelar a Download do programa de atualização.";
const QString Pergunta = "Deseja Cancelar a execução da Download do programa de atualização?";

// Answers the stop question the way the message window would, noting
// whether the progress window was hidden meanwhile.
class TApresentadorEsc : public TApresentadorMensagens {
public:
    // The previous presenter is captured before installing this one, so the destructor can restore
    // it. As a stack object in esc(), the swap lasts only for that test.
    explicit TApresentadorEsc(int resposta) : FResposta(resposta), FAnterior(ApresentadorMensagens())
    {
        DefinirApresentadorMensagens(this);
    }
    ~TApresentadorEsc() override { DefinirApresentadorMensagens(FAnterior); }
    int Apresentar(const TMensagem& m) override
    {
        Mensagens << m;
        // Records visibility at the moment the question is asked. esc() expects false, meaning the
        // progress window is hidden while the question is shown.
        JanelaVisivel << (TFormProgress::FormProgress() && TFormProgress::FormProgress()->isVisible());
        // Popping the cursor here lets esc() check that the progress window puts the wait cursor
        // back after the question.
        QGuiApplication::restoreOverrideCursor();  // as the message window does
        return FResposta;
    }
    QList<TMensagem> Mensagens;
    QList<bool> JanelaVisivel;

private:
    int FResposta;
    TApresentadorMensagens* FAnterior;
};

// Wraps the opening call so that tests vary only the bar count, ESC permission and first line. The
// remaining arguments stay fixed.
void Abrir(bool* cancelado, qint16 umaBarra = 1, bool esc = true, const QString& linha1 = "Conectando em: h")
{
    TFormProgress::MostrarProgresso(linha1, QString(), umaBarra, esc, cancelado, true, "Cancelar", Titulo, "a");
}

} // namespace

class TstProgressBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The window is closed before DeferredDelete is flushed so that it is really destroyed.
        // Otherwise the next test's check that FormProgress() is null would fail. Every override
        // cursor is then popped, because esc() leaves one pushed.
        TFormProgress::FecharProgresso();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void umaBarraComEsc()
    {
        bool cancelado = false;
        QVERIFY(!TFormProgress::FormProgress());
        Abrir(&cancelado);
        TFormProgress* f = TFormProgress::FormProgress();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(f->objectName(), "FormProgress");
        QVERIFY(f->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(f->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(f->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(f->windowTitle(), QString());

        QCOMPARE(f->lbl_HintProgress()->text(), Dica);
        QVERIFY(f->lbl_HintProgress()->isVisible());
        const int alturaDica = f->lbl_HintProgress()->height();
        QVERIFY(alturaDica > 0);
        // The outer height includes a 20-pixel title bar that the visible height drops. For
        // example, a 26-pixel hint gives 94 outer and 74 visible.
        QCOMPARE(f->Layout().AlturaExterna, alturaDica + 68);
        QCOMPARE(f->height(), alturaDica + 48);  // the title bar's 20 pixels are cut away
        QCOMPARE(f->width(), 305);
        // The hint must fit inside the shortened window, not below its bottom edge.
        QVERIFY(f->lbl_HintProgress()->geometry().bottom() < f->height());

        // The status line is the first; the second bar lies over the first and moves.
        QCOMPARE(f->lbl_Geral1()->text(), "Conectando em: h");
        QVERIFY(f->lbl_Geral1()->isVisible());
        QVERIFY(!f->lbl_geral2()->isVisible());
        QVERIFY(f->pb_Geral2()->isVisible());
        QVERIFY(!f->pb_Geral1()->isVisible());
        // With one bar, the second bar and label take the first pair's place, so the moving bar
        // sits directly under the status line.
        QCOMPARE(f->pb_Geral2()->pos(), f->pb_Geral1()->pos());
        QCOMPARE(f->lbl_geral2()->pos(), f->lbl_Geral1()->pos());

        // Later calls only change the lines.
        TFormProgress::MostrarProgresso("Baixando: 1 de 2Kb", "outra", 2, false, nullptr, false, "Parar", "x", "o");
        QCOMPARE(TFormProgress::FormProgress(), f);
        QCOMPARE(f->lbl_Geral1()->text(), "Baixando: 1 de 2Kb");
        QCOMPARE(f->lbl_geral2()->text(), "outra");
        QCOMPARE(f->lbl_HintProgress()->text(), Dica);
        QCOMPARE(f->height(), alturaDica + 48);
        QVERIFY(!f->pb_Geral1()->isVisible());
    }

    void layouts_data()
    {
        QTest::addColumn<int>("umaBarra");
        QTest::addColumn<bool>("esc");
        // One bar with ESC gives hint + 48 and without ESC gives 43. Two bars give 75 with ESC and
        // 70 without. ESC therefore adds 5 pixels besides the hint itself.
        QTest::addColumn<int>("alturaSemDica");  // visible height beyond the hint's
        QTest::addColumn<bool>("duasLinhas");
        QTest::newRow("uma barra sem ESC") << 1 << false << 43 << false;
        QTest::newRow("duas barras com ESC") << 2 << true << 75 << true;
        // umaBarra 0 gives two bars like 2 does; only 1 gives a single bar.
        QTest::newRow("duas barras sem ESC") << 0 << false << 70 << true;
    }
    void layouts()
    {
        QFETCH(int, umaBarra);
        QFETCH(bool, esc);
        QFETCH(int, alturaSemDica);
        QFETCH(bool, duasLinhas);
        bool cancelado = false;
        Abrir(&cancelado, qint16(umaBarra), esc);
        TFormProgress* f = TFormProgress::FormProgress();
        QVERIFY(f);
        QCOMPARE(f->lbl_HintProgress()->isVisible(), esc);
        QCOMPARE(f->height(), (esc ? f->lbl_HintProgress()->height() : 0) + alturaSemDica);
        QCOMPARE(f->lbl_geral2()->isVisible(), duasLinhas);
        QCOMPARE(f->pb_Geral1()->isVisible(), duasLinhas);
        if (duasLinhas)
            QVERIFY(f->pb_Geral2()->y() > f->pb_Geral1()->y());
    }

    void posicionar()
    {
        // Calling before any window exists must neither fail nor open one.
        TFormProgress::PosicionarProgresso(5, 10);  // no window: nothing
        bool cancelado = false;
        Abrir(&cancelado);
        TFormProgress* f = TFormProgress::FormProgress();
        QProgressBar* barra = f->pb_Geral2();

        // Without a length the bar keeps its maximum and is shown full.
        TFormProgress::PosicionarProgresso(5000, 0);
        QCOMPARE(barra->maximum(), 100);
        QCOMPARE(barra->value(), 100);

        TFormProgress::PosicionarProgresso(50, 200);
        QCOMPARE(barra->maximum(), 200);
        QCOMPARE(barra->value(), 50);
        TFormProgress::PosicionarProgresso(80, 0);
        QCOMPARE(barra->maximum(), 200);
        QCOMPARE(barra->value(), 80);
        // In one-bar mode only the second bar moves; the hidden first one stays at 0.
        QCOMPARE(f->pb_Geral1()->value(), 0);

        // Beyond the bar's int range both are scaled together.
        const qint64 grande = qint64(6) << 30;
        TFormProgress::PosicionarProgresso(grande / 2, grande);
        QCOMPARE(f->Maximo(), grande);
        QCOMPARE(f->Posicao(), grande / 2);
        QCOMPARE(barra->value() * 2, barra->maximum());
    }

    void escSemPermissaoNadaFaz()
    {
        bool cancelado = false;
        Abrir(&cancelado, 1, false);
        TFormProgress* f = TFormProgress::FormProgress();
        // No presenter is installed here, so a question raised by ESC without permission would
        // reach the real message window.
        QTest::keyClick(f, Qt::Key_Escape);  // any message would fail the test
        QVERIFY(f->isVisible());
        QVERIFY(!cancelado);
    }

    void esc_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<bool>("inicial");
        QTest::addColumn<bool>("esperado");
        // Sim turns a false flag true, and Não turns a true flag false, so the answer is written
        // rather than only set on Sim. Shift does not stop ESC from asking.
        QTest::newRow("Sim") << mrSim << int(Qt::NoModifier) << false << true;
        QTest::newRow("Não") << mrNao << int(Qt::NoModifier) << true << false;
        QTest::newRow("Sim com Shift") << mrSim << int(Qt::ShiftModifier) << false << true;
    }
    void esc()
    {
        QFETCH(int, resposta);
        QFETCH(int, modificadores);
        QFETCH(bool, inicial);
        QFETCH(bool, esperado);
        bool cancelado = inicial;
        Abrir(&cancelado);
        TFormProgress* f = TFormProgress::FormProgress();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);

        // The presenter is installed after opening and after pushing the cursor, so only the ESC
        // question passes through it.
        TApresentadorEsc apresentador(resposta);
        QTest::keyClick(f, Qt::Key_Escape, Qt::KeyboardModifiers(modificadores));

        QCOMPARE(apresentador.Mensagens.size(), 1);
        const TMensagem& m = apresentador.Mensagens.first();
        QCOMPARE(m.Tipo, tmPergunta);
        QCOMPARE(m.Titulo, "Atenção");
        QCOMPARE(m.Texto, Pergunta);
        QCOMPARE(m.Botoes, TBotoesMensagem(bmSim | bmNao));
        QCOMPARE(apresentador.JanelaVisivel, QList<bool>{false});
        QCOMPARE(cancelado, esperado);
        QVERIFY(f->isVisible());
        // The wait cursor pushed before ESC must still be current after the presenter popped one.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    void fechar()
    {
        TFormProgress::FecharProgresso();  // no window: nothing
        bool cancelado = false;
        Abrir(&cancelado);
        // QPointer becomes null when the widget is deleted, which lets the test observe the
        // deferred deletion.
        QPointer<TFormProgress> f = TFormProgress::FormProgress();
        TFormProgress::FecharProgresso();
        QVERIFY(!TFormProgress::FormProgress());
        // Until DeferredDelete is processed the object may still exist, but it must already be
        // hidden.
        QVERIFY(!f || !f->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());

        // The next call opens a new window with its own settings.
        Abrir(&cancelado, 1, false, "outra");
        QVERIFY(TFormProgress::FormProgress());
        QCOMPARE(TFormProgress::FormProgress()->lbl_Geral1()->text(), "outra");
        QVERIFY(!TFormProgress::FormProgress()->lbl_HintProgress()->isVisible());
    }
};

TARVENA_TEST_MAIN_JANELA(TstProgressBar)
#include "tst_progress_bar.moc"
