/*
 * Exercises the message helpers through a scripted presenter. While a TApresentadorRoteirizado
 * lives, it is the current presenter: it hands back the answers queued with Responder in queue
 * order and records each message it was asked to show. Each test then reads the recorded fields
 * and checks that no queued answer is left over.
 */
#include "common/ExibeMensagens.h"
#include "support/TesteComum.h"

class TstExibeMensagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void funcoesDeAtalho()
    {
        // One answer per call below, taken in call order: MostraAviso takes mrOk, the two Confirma
        // calls take mrSim and then mrNao, and AvisoDetalhado takes the last mrOk.
        TApresentadorRoteirizado tela;
        tela.Responder(mrOk);
        tela.Responder(mrSim);
        tela.Responder(mrNao);
        tela.Responder(mrOk);

        MostraAviso(QStringLiteral("Arquivo salvo."));
        QVERIFY(Confirma(QStringLiteral("Deseja sair?")));
        QVERIFY(!Confirma(QStringLiteral("Deseja sair?")));
        QCOMPARE(AvisoDetalhado(QStringLiteral("Falhou."), bmContinuar, QStringLiteral("detalhe")), mrOk);

        const QList<TMensagem>& m = tela.Mensagens();
        QCOMPARE(m.size(), 4);
        QCOMPARE(m[0].Tipo, tmInforma);
        QCOMPARE(m[0].Titulo, QStringLiteral("Atenção"));
        QCOMPARE(m[0].Botoes, bmContinuar);
        // MostraAviso records a detailed message with empty details, so the presenter gets the
        // detailed form even with nothing to expand.
        QVERIFY(m[0].Detalhada);
        QVERIFY(m[0].Detalhes.isEmpty());
        QCOMPARE(m[1].Tipo, tmPergunta);
        QCOMPARE(m[1].Botoes, TBotoesMensagem(bmSim | bmNao));
        QVERIFY(!m[1].Detalhada);
        QCOMPARE(m[3].Tipo, tmInforma);
        QCOMPARE(m[3].Detalhes, QStringLiteral("detalhe"));
        QVERIFY(!m[3].DetalhesAbertos);
        // Zero left over shows that each call consumed exactly one answer.
        QCOMPARE(tela.RespostasPendentes(), 0);
    }

    void tituloCortadoEm50()
    {
        TApresentadorRoteirizado tela;
        tela.Responder(mrCancelar);
        const QString longo(70, u'x');
        QCOMPARE(ExibeMensagemDetalhada(tmErro, longo, QStringLiteral("m"), true, QStringLiteral("d"),
                                        bmContinuar | bmCancelar),
                 mrCancelar);
        // The 70-character title is cut to its first 50 characters.
        QCOMPARE(tela.Mensagens().at(0).Titulo, QString(50, u'x'));
        // The true passed above asks for the details to start open.
        QVERIFY(tela.Mensagens().at(0).DetalhesAbertos);
    }

    void linhas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("uma") << "uma linha" << QStringList{"uma linha"};
        // Only CR breaks a line. CRLF counts as one break, LF alone stays inside the line, a
        // trailing CR leaves an empty last line, and empty text still gives one line.
        QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
        QTest::newRow("CRLF") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("dois CR") << "a\r\rb" << QStringList{"a", "", "b"};
        QTest::newRow("LF não quebra") << "a\nb" << QStringList{"a\nb"};
        QTest::newRow("CR no fim") << "a\r" << QStringList{"a", ""};
        QTest::newRow("vazia") << "" << QStringList{""};
    }
    void linhas()
    {
        QFETCH(QString, texto);
        QTEST(LinhasMensagem(texto), "linhas");
    }

    void apresentadorAnteriorRestaurado()
    {
        TApresentadorMensagens* antes = ApresentadorMensagens();
        {
            TApresentadorRoteirizado tela;
            // Construction makes the new presenter current; leaving the block must bring back
            // whichever presenter was current before.
            QCOMPARE(ApresentadorMensagens(), &tela);
        }
        QCOMPARE(ApresentadorMensagens(), antes);
    }
};

TARVENA_TEST_MAIN(TstExibeMensagens)
#include "tst_exibe_mensagens.moc"
