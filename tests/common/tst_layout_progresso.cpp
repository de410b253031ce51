/*
 * Checks the progress-window helpers. ObjetoProgresso joins an article and a noun, and
 * DicaProgresso and PerguntaProgresso build the ESC hint and the stop question from a verb and
 * that object. PerguntarParadaProgresso shows that question once through the presenter and returns
 * true only for Sim. CalcularLayoutProgresso places one or two bars and the optional hint and
 * gives the window height and region.
 */
#include "common/LayoutProgresso.h"
#include "support/TesteComum.h"

class TstLayoutProgresso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textos()
    {
        const QString objeto = ObjetoProgresso("a", "Download do programa de atualização");
        // The article is joined to the noun with one space and no agreement is applied, so 'a
        // Download' reaches both texts as written.
        QCOMPARE(objeto, "a Download do programa de atualização");
        QCOMPARE(DicaProgresso("Cancelar", objeto),
                 "Obs.: Pressione a tecla ESC para Cancelar a Download do programa de atualização.");
        // The question joins the article to the preposition: 'a' becomes 'da' here and 'o' becomes
        // 'do' in the next check.
        QCOMPARE(PerguntaProgresso("Cancelar", objeto),
                 "Deseja Cancelar a execução da Download do programa de atualização?");
        QCOMPARE(PerguntaProgresso("Interromper", ObjetoProgresso("o", "cálculo")),
                 "Deseja Interromper a execução do cálculo?");
    }

    void pergunta_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("parar");
        QTest::newRow("Sim") << mrSim << true;
        QTest::newRow("Não") << mrNao << false;
        // A question closed without an answer, mrNenhum, counts as not stopping, the same as Não.
        QTest::newRow("fechada") << mrNenhum << false;
    }
    void pergunta()
    {
        QFETCH(int, resposta);
        QFETCH(bool, parar);
        TApresentadorRoteirizado a;
        // The scripted presenter answers the next message with this value and records every
        // message shown, so the test can inspect the single question afterwards.
        a.Responder(resposta);
        QCOMPARE(PerguntarParadaProgresso("Cancelar", "a cópia"), parar);
        QCOMPARE(a.Mensagens().size(), 1);
        const TMensagem& m = a.Mensagens().first();
        QCOMPARE(m.Tipo, tmPergunta);
        QCOMPARE(m.Titulo, "Atenção");
        QCOMPARE(m.Texto, "Deseja Cancelar a execução da cópia?");
        QCOMPARE(m.Botoes, TBotoesMensagem(bmSim | bmNao));
        QVERIFY(!m.Detalhada);
    }

    void layout_data()
    {
        QTest::addColumn<int>("umaBarra");
        QTest::addColumn<bool>("esc");
        QTest::addColumn<int>("alturaDica");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("topoDica");
        QTest::addColumn<int>("topoBarra2");
        QTest::addColumn<int>("topoLinha2");
        QTest::addColumn<QRect>("regiao");
        QTest::addColumn<QSize>("visivel");
        // With one bar, the second bar's top (18) and line (3) do not change, and the ESC hint
        // adds 25 to the height, 63 becoming 88, and puts the hint's top at 38 instead of 67.
        QTest::newRow("uma barra, ESC") << 1 << true << 20 << 88 << 38 << 18 << 3
                                        << QRect(QPoint(2, 20), QPoint(306, 87)) << QSize(305, 68);
        // The region's bottom is the height minus one, 62 for 63, and the visible size is its
        // inclusive extent: 306 - 2 + 1 = 305 wide and 62 - 20 + 1 = 43 high.
        QTest::newRow("uma barra, sem ESC") << 1 << false << 20 << 63 << 67 << 18 << 3
                                            << QRect(QPoint(2, 20), QPoint(306, 62)) << QSize(305, 43);
        QTest::newRow("duas barras, ESC") << 2 << true << 20 << 115 << 67 << 47 << 33
                                          << QRect(QPoint(2, 20), QPoint(349, 114)) << QSize(307, 95);
        // A bar count of 0 also gives two bars, since only 1 means one bar; with a hint height of
        // 0 and no ESC the height is 90, 25 less than with the hint.
        QTest::newRow("duas barras, sem ESC") << 0 << false << 0 << 90 << 67 << 47 << 33
                                              << QRect(QPoint(2, 20), QPoint(349, 89)) << QSize(307, 70);
    }
    void layout()
    {
        QFETCH(int, umaBarra);
        QFETCH(bool, esc);
        QFETCH(int, alturaDica);
        QFETCH(int, altura);
        QFETCH(int, topoDica);
        QFETCH(int, topoBarra2);
        QFETCH(int, topoLinha2);
        QFETCH(QRect, regiao);
        QFETCH(QSize, visivel);
        const TLayoutProgresso l = CalcularLayoutProgresso(qint16(umaBarra), esc, alturaDica);
        // UmaBarra depends only on whether the count equals 1.
        QCOMPARE(l.UmaBarra, umaBarra == 1);
        QCOMPARE(l.MostraDica, esc);
        QCOMPARE(l.AlturaExterna, altura);
        QCOMPARE(l.TopoDica, topoDica);
        QCOMPARE(l.TopoBarra2, topoBarra2);
        QCOMPARE(l.TopoLinha2, topoLinha2);
        QCOMPARE(l.Regiao, regiao);
        // Visivel is compared by size only: (2,20) to (349,114) inclusive gives 307 by 95.
        QCOMPARE(l.Visivel().size(), visivel);
    }
};

TARVENA_TEST_MAIN(TstLayoutProgresso)
#include "tst_layout_progresso.moc"
