/*
 * Tests the modal message window TForm_TelaMensagem: its heights, button positions, initial focus,
 * keys, closing, details panel and clipboard copy. Mensagem builds a TMensagem with a fixed title.
 * ExibirE queues an action with a zero-delay timer that runs inside the modal loop started by
 * Exibir, and returns Exibir's result. Each action must end by answering the window, or Exibir
 * would not return. init sets the keyboard grace period to 0, so keys sent as soon as the window
 * shows are accepted.
 */
#include "common/ui/TelaMensagem.h"
#include "support/TesteJanela.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using B = TBotaoMensagem;

namespace {

TMensagem Mensagem(TTipoMensagem tipo, const QString& texto, TBotoesMensagem botoes, const QString& detalhes = {})
{
    TMensagem m;
    m.Tipo = tipo;
    m.Titulo = QStringLiteral("Atenção");
    m.Texto = texto;
    m.Botoes = botoes;
    // Detalhada follows from non-empty details; detalhesVaziosSemBotao sets it true with empty
    // details to test that case.
    m.Detalhada = !detalhes.isEmpty();
    m.Detalhes = detalhes;
    return m;
}

// Runs acao once the window is shown modally, then returns the modal result.
int ExibirE(TForm_TelaMensagem& tela, std::function<void()> acao)
{
    // A zero-delay timer fires only once an event loop runs. Here that loop is the one inside
    // Exibir, so the action runs while the window is modal. Capturing tela by reference holds
    // because Exibir blocks until the window closes.
    QTimer::singleShot(0, &tela, [&tela, acao] {
        QVERIFY(QTest::qWaitForWindowExposed(&tela) || tela.isVisible());
        acao();
    });
    return tela.Exibir();
}

} // namespace

class TstTelaMensagem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The keys of these tests come as soon as the window shows.
    void init() { TForm_TelaMensagem::DefinirCarenciaTeclado(0); }

    // Keys typed before the question appeared, and a key held down from
    // before (its repeats), answer nothing; a fresh key press does.
    void teclasDeAntesNaoRespondem()
    {
        // With a 300 ms grace, the Return and Space typed at once are ignored. After 350 ms, an
        // auto-repeated Return is still ignored. Tab then moves the focus from Sim to Não, and a
        // fresh Return answers Não.
        TForm_TelaMensagem::DefinirCarenciaTeclado(300);
        TForm_TelaMensagem tela(Mensagem(tmPergunta, QStringLiteral("Deseja baixar automaticamente?"), bmSim | bmNao));
        QStringList passos;
        const int r = ExibirE(tela, [&] {
            QCOMPARE(QApplication::focusWidget(), tela.Botao(B::Sim));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // typed ahead
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            passos << (tela.isVisible() ? QStringLiteral("aberta") : QStringLiteral("fechada"));
            QTest::qWait(350);
            // The final true marks the event as auto-repeat, as from a key held down.
            QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repetida);  // still held
            passos << (tela.isVisible() ? QStringLiteral("aberta") : QStringLiteral("fechada"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(passos, (QStringList{QStringLiteral("aberta"), QStringLiteral("aberta")}));
        QCOMPARE(r, mrNao);
    }

    void avisoSimples()
    {
        TForm_TelaMensagem tela(Mensagem(tmInforma, QStringLiteral("Arquivo salvo com sucesso."), bmContinuar));
        const int r = ExibirE(tela, [&] {
            // Height is 14 per text line plus 25 plus 66, so one line gives 105.
            QCOMPARE(tela.AlturaExterna(), 14 + 25 + 66);
            // A lone button sits at x 169, while a pair sits at 126 and 220, 94 apart.
            QCOMPARE(tela.Botao(B::Continuar)->x(), 169);
            QVERIFY(tela.Botao(B::Continuar)->isVisible());
            QVERIFY(!tela.Botao(B::Sim)->isVisible());
            QVERIFY(!tela.Botao(B::Detalhes)->isVisible());
            QVERIFY(tela.Icone()->isVisible());
            QCOMPARE(QApplication::focusWidget(), tela.Botao(B::Continuar));
            // With only Continuar there is no answer for ESC, so the window stays open.
            QTest::keyClick(&tela, Qt::Key_Escape);  // does nothing
            QVERIFY(tela.isVisible());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(r, mrOk);
    }

    void fecharPelaBarra_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("botoes");
        QTest::addColumn<bool>("fecha");
        // Closing from the title bar answers mrCancelar for a notice or when Cancelar is offered.
        // A plain Sim/Não question refuses to close and is answered with Sim instead.
        QTest::newRow("aviso fecha com 2") << int(tmInforma) << int(bmContinuar) << true;
        QTest::newRow("pergunta não fecha") << int(tmPergunta) << int(bmSim | bmNao) << false;
        QTest::newRow("pergunta com cancelar fecha") << int(tmPergunta) << int(bmSim | bmNao | bmCancelar) << true;
    }
    void fecharPelaBarra()
    {
        QFETCH(int, tipo);
        QFETCH(int, botoes);
        QFETCH(bool, fecha);
        TForm_TelaMensagem tela(Mensagem(TTipoMensagem(tipo), QStringLiteral("Texto"), TBotoesMensagem(botoes)));
        const int r = ExibirE(tela, [&] {
            tela.close();
            QCOMPARE(tela.isVisible(), !fecha);
            if (!fecha)
                tela.Botao(B::Sim)->click();
        });
        QCOMPARE(r, fecha ? mrCancelar : mrSim);
    }

    void confirmaComDuasLinhas()
    {
        // The \r separator is shown as \n, and two lines give 28 + 25 + 66 = 119.
        TForm_TelaMensagem tela(Mensagem(tmPergunta, QStringLiteral("Linha um\rLinha dois"), bmSim | bmNao));
        const int r = ExibirE(tela, [&] {
            QCOMPARE(tela.Mensagem()->text(), QStringLiteral("Linha um\nLinha dois"));
            QCOMPARE(tela.AlturaExterna(), 28 + 25 + 66);
            QCOMPARE(tela.Botao(B::Sim)->x(), 126);
            QCOMPARE(tela.Botao(B::Nao)->x(), 220);
            QCOMPARE(QApplication::focusWidget(), tela.Botao(B::Sim));
            // A click on the text moves the focus to the last button: Não.
            QTest::mouseClick(tela.Mensagem(), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), tela.Botao(B::Nao));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(r, mrNao);
    }

    void escRespondeNao()
    {
        TForm_TelaMensagem tela(Mensagem(tmPergunta, QStringLiteral("Sair?"), bmSim | bmNao));
        // On a Sim/Não question ESC answers Não.
        QCOMPARE(ExibirE(tela, [&] { QTest::keyClick(&tela, Qt::Key_Escape); }), mrNao);
    }

    void detalhes()
    {
        TForm_TelaMensagem tela(Mensagem(tmInforma, QStringLiteral("Falhou."), bmContinuar,
                                         QStringLiteral("'dez' é um valor inteiro inválido")));
        const int r = ExibirE(tela, [&] {
            QCOMPARE(tela.Botao(B::Continuar)->x(), 126);
            QCOMPARE(tela.Botao(B::Detalhes)->x(), 220);
            // When details exist, the focus starts on Detalhes rather than Continuar.
            QCOMPARE(QApplication::focusWidget(), tela.Botao(B::Detalhes));
            QCOMPARE(tela.AlturaExterna(), 14 + 25 + 66);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Return on the focused Detalhes toggles the panel and adds 111 pixels, from 105 to
            // 216. A second Return shrinks it back.
            QCOMPARE(tela.AlturaExterna(), 14 + 25 + 177);
            QCOMPARE(tela.Botao(B::Detalhes)->text(), QStringLiteral("Detalhes <<"));
            QCOMPARE(tela.Detalhes()->toPlainText(), QStringLiteral("'dez' é um valor inteiro inválido"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(tela.AlturaExterna(), 14 + 25 + 66);
            QCOMPARE(tela.Botao(B::Detalhes)->text(), QStringLiteral("Detalhes >>"));
            tela.Botao(B::Continuar)->click();
        });
        QCOMPARE(r, mrOk);
    }

    void detalhesVaziosSemBotao()
    {
        TMensagem m = Mensagem(tmInforma, QStringLiteral("Aviso"), bmContinuar);
        // Details flagged but empty give no Detalhes button, so Continuar stays centred at 169.
        m.Detalhada = true;
        TForm_TelaMensagem tela(m);
        ExibirE(tela, [&] {
            QVERIFY(!tela.Botao(B::Detalhes)->isVisible());
            QCOMPARE(tela.Botao(B::Continuar)->x(), 169);
            tela.Botao(B::Continuar)->click();
        });
    }

    void linhaLongaQuebra()
    {
        const QString longa = QString(QStringLiteral("palavra ")).repeated(40);
        TForm_TelaMensagem tela(Mensagem(tmErro, longa, bmContinuar));
        ExibirE(tela, [&] {
            // The line count is derived from the message height at 14 per line, and 40 repeated
            // words must wrap onto several lines.
            const int linhas = tela.Layout().AlturaMensagem / 14;
            QVERIFY2(linhas > 1, qPrintable(QString::number(linhas)));
            QCOMPARE(tela.AlturaExterna(), 14 * linhas + 25 + 66);
            tela.Botao(B::Continuar)->click();
        });
    }

    void tipoDesconhecidoSemIcone()
    {
        // For this type value the icon stays hidden. isVisibleTo is used because the window is
        // never shown.
        TForm_TelaMensagem tela(Mensagem(7, QStringLiteral("?"), bmContinuar));
        QVERIFY(!tela.Icone()->isVisibleTo(&tela));
    }

    void copiaTexto()
    {
        TForm_TelaMensagem tela(Mensagem(tmInforma, QStringLiteral("Copie-me"), bmContinuar));
        ExibirE(tela, [&] {
            // Ctrl+C copies the message text to the clipboard.
            QTest::keyClick(&tela, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Copie-me"));
            tela.Botao(B::Continuar)->click();
        });
    }

    void detalhesAbertosAoAbrir()
    {
        TMensagem m = Mensagem(tmErro, QStringLiteral("Erro"), bmContinuar, QStringLiteral("detalhe"));
        // With DetalhesAbertos set, the window opens already expanded to 216, and its button reads
        // "Detalhes <<".
        m.DetalhesAbertos = true;
        TForm_TelaMensagem tela(m);
        ExibirE(tela, [&] {
            QCOMPARE(tela.AlturaExterna(), 14 + 25 + 177);
            QCOMPARE(tela.Botao(B::Detalhes)->text(), QStringLiteral("Detalhes <<"));
            tela.Botao(B::Continuar)->click();
        });
    }
};

TARVENA_TEST_MAIN_JANELA(TstTelaMensagem)
#include "tst_tela_mensagem.moc"
