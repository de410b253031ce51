/*
 * Checks the message-box layout that CalcularLayoutMensagem derives from a set of button flags, a
 * details flag and a line count. It covers which buttons show and at which x position, and which
 * button has the focus first. It also covers the closed and open heights, which button ESC and a
 * focus on the text lead to, whether the title bar may close the box, and the result number of
 * each button. The tests only read the returned TLayoutMensagem, directly or through the helper
 * functions, and nothing is drawn.
 */
#include "common/LayoutMensagem.h"
#include "support/TesteComum.h"

using B = TBotaoMensagem;
using TPosicoes = QList<QPair<B, int>>;
// Registers the button enum so it can travel in QTest data columns and through QFETCH.
Q_DECLARE_METATYPE(B)

class TstLayoutMensagem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Which buttons show, where, and which one has the focus at opening.
    void posicoes_data()
    {
        QTest::addColumn<int>("botoes");
        QTest::addColumn<bool>("detalhes");
        QTest::addColumn<TPosicoes>("mostrados");
        QTest::addColumn<B>("foco");
        using P = TPosicoes;
        // A single button sits at x 169; two buttons with a rule sit at 126 and 220, three at 72,
        // 164 and 260.
        QTest::newRow("aviso") << int(bmContinuar) << false << P{{B::Continuar, 169}} << B::Continuar;
        QTest::newRow("pergunta") << int(bmSim | bmNao) << false << P{{B::Sim, 126}, {B::Nao, 220}} << B::Sim;
        QTest::newRow("pergunta com detalhes")
            << int(bmSim | bmNao) << true << P{{B::Sim, 126}, {B::Nao, 220}, {B::Detalhes, 330}} << B::Sim;
        // In a plain notice with details, the Detalhes button takes the focus, while in the
        // question rows Sim keeps it.
        QTest::newRow("aviso detalhado") << int(bmContinuar) << true << P{{B::Continuar, 126}, {B::Detalhes, 220}}
                                         << B::Detalhes;
        QTest::newRow("sim não cancelar") << int(bmSim | bmNao | bmCancelar) << false
                                          << P{{B::Sim, 72}, {B::Nao, 164}, {B::Cancelar, 260}} << B::Sim;
        QTest::newRow("sim não todos detalhes")
            << int(bmSim | bmNao | bmTodos) << true
            << P{{B::Sim, 21}, {B::Nao, 117}, {B::Todos, 212}, {B::Detalhes, 307}} << B::Sim;
        QTest::newRow("continuar cancelar") << int(bmContinuar | bmCancelar) << false
                                            << P{{B::Continuar, 126}, {B::Cancelar, 220}} << B::Continuar;
        QTest::newRow("sim não todos") << int(bmSim | bmNao | bmTodos) << false
                                       << P{{B::Sim, 72}, {B::Nao, 164}, {B::Todos, 260}} << B::Sim;
        QTest::newRow("repetir cancelar") << int(bmRepetir | bmCancelar) << false
                                          << P{{B::Repetir, 126}, {B::Cancelar, 220}} << B::Repetir;
        QTest::newRow("sem regra: posições de projeto")
            << int(bmNao | bmTodos) << false << P{{B::Nao, 121}, {B::Todos, 215}} << B::Nao;
    }
    void posicoes()
    {
        QFETCH(int, botoes);
        QFETCH(bool, detalhes);
        QFETCH(TPosicoes, mostrados);
        QFETCH(B, foco);
        const TLayoutMensagem l = CalcularLayoutMensagem(TBotoesMensagem(botoes), detalhes, 1);
        int visiveis = 0;
        // The bools of Visivel are summed, so a button shown beyond the expected list makes the
        // count differ and fails the row.
        for (bool v : l.Visivel)
            visiveis += v;
        QCOMPARE(visiveis, mostrados.size());
        for (const auto& [b, x] : mostrados) {
            QVERIFY(l.Mostra(b));
            QCOMPARE(l.PosicaoX(b), x);
        }
        B inicial;
        QVERIFY(BotaoInicial(l, &inicial));
        QCOMPARE(inicial, foco);
    }

    void alturas_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("fechada");
        QTest::addColumn<int>("aberta");
        // Each text line adds 14 to both heights: one line gives 14 + 25 + 66 = 105 closed and 14
        // + 25 + 177 = 216 open, and three lines give 133 and 244.
        QTest::newRow("uma linha") << 1 << 14 + 25 + 66 << 14 + 25 + 177;
        QTest::newRow("três linhas") << 3 << 42 + 25 + 66 << 42 + 25 + 177;
    }
    void alturas()
    {
        QFETCH(int, linhas);
        const TLayoutMensagem l = CalcularLayoutMensagem(bmContinuar, true, linhas);
        QTEST(l.AlturaFechada, "fechada");
        QTEST(l.AlturaAberta, "aberta");
        // For one line, a closed height of 105 puts the buttons at 105 - 25 - 33 = 47 and the
        // details area at 105 - 25 + 7 = 87.
        QCOMPARE(l.TopoBotoes, l.AlturaFechada - 25 - 33);
        QCOMPARE(l.TopoDetalhes, l.AlturaFechada - 25 + 7);
    }

    void tecladoEFechamento()
    {
        const TLayoutMensagem pergunta = CalcularLayoutMensagem(bmSim | bmNao, false, 1);
        B b;
        // In a Sim/Não question both ESC and a focus on the text lead to Não, and the title bar
        // may not close it; the three-button case with Cancelar below may.
        QVERIFY(BotaoEsc(pergunta, &b));
        QCOMPARE(b, B::Nao);
        QVERIFY(BotaoAoFocarTexto(pergunta, &b));
        QCOMPARE(b, B::Nao);
        QVERIFY(!PodeFecharPelaBarra(tmPergunta, pergunta));

        const TLayoutMensagem aviso = CalcularLayoutMensagem(bmContinuar, false, 1);
        // A notice has no ESC button, yet focusing its text leads to Continuar and the title bar
        // may close it.
        QVERIFY(!BotaoEsc(aviso, &b));
        QVERIFY(BotaoAoFocarTexto(aviso, &b));
        QCOMPARE(b, B::Continuar);
        QVERIFY(PodeFecharPelaBarra(tmInforma, aviso));

        const TLayoutMensagem comCancelar = CalcularLayoutMensagem(bmSim | bmNao | bmCancelar, false, 1);
        QVERIFY(PodeFecharPelaBarra(tmPergunta, comCancelar));
        // When Cancelar is present beside Continuar, ESC goes to it.
        QVERIFY(BotaoEsc(CalcularLayoutMensagem(bmContinuar | bmCancelar, false, 1), &b));
        QCOMPARE(b, B::Cancelar);

        // A question without buttons can still be closed.
        QVERIFY(PodeFecharPelaBarra(tmPergunta, CalcularLayoutMensagem(0, false, 1)));
    }

    void resultados()
    {
        // Each button maps to a fixed integer result, and these exact numbers are what the checks
        // require.
        QCOMPARE(ResultadoBotao(B::Sim), 6);
        QCOMPARE(ResultadoBotao(B::Nao), 7);
        QCOMPARE(ResultadoBotao(B::Cancelar), 2);
        QCOMPARE(ResultadoBotao(B::Continuar), 1);
        QCOMPARE(ResultadoBotao(B::Todos), 8);
        QCOMPARE(ResultadoBotao(B::Repetir), 4);
    }
};

TARVENA_TEST_MAIN(TstLayoutMensagem)
#include "tst_layout_mensagem.moc"
