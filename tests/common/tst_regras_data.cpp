/*
 * Data-driven Qt tests for the date field's rules: which keys it accepts, how typed digits are
 * laid out as dd/mm/yyyy along with the cursor, how a partial text is completed and checked
 * against a fixed today, which messages appear on leaving the field, how a day is clamped to its
 * month, and where the calendar popup is placed. Digitar replays keystrokes through
 * CaractereAceitoNaData, BarraAntesDoDigito and ReorganizarData in that order. Message rows use a
 * scripted presenter that records each message shown and returns a preset answer.
 */
#include "common/RegrasData.h"
#include "support/TesteComum.h"

namespace {

// Fixed "today" keeps the completion rows stable: "5" becomes 05/03/2024, and all-zero input
// resolves to this date.
const QDate Hoje(2024, 3, 15);

// Types `teclas` at the end of `texto` as the combo does: "/" appended before
// a digit at 2 or 5 characters, then the layout unless 10 characters long.
QString Digitar(QString texto, const QString& teclas)
{
    // Rejected keys are skipped rather than ending the loop, so "05/a03/2024" still yields
    // "05/03/2024".
    for (QChar tecla : teclas) {
        if (!CaractereAceitoNaData(tecla))
            continue;
        if (BarraAntesDoDigito(texto, false))
            texto += u'/';
        // left() caps the text at TamanhoTextoData, so keys typed after a full date are dropped:
        // "0503202499" stops at "05/03/2024".
        texto = (texto + tecla).left(TamanhoTextoData);
        // ReorganizarData gets the cursor at the end because typing always appends; a 10-character
        // text is already laid out and is left as is.
        if (texto.size() != TamanhoTextoData)
            texto = ReorganizarData(texto, int(texto.size())).Texto;
    }
    return texto;
}

} // namespace

class TstRegrasData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Accepted keys are the digits plus backspace and the ASCII control codes 3, 22, 24 and 27
    // (Ctrl+C, Ctrl+V, Ctrl+X, Esc); separators, letters, whitespace and code 1 are refused.
    void caracteres()
    {
        // The failure message prints the character's code, because control characters would be
        // invisible in the output.
        for (QChar c : QStringLiteral("0123456789\b\x03\x16\x18\x1b"))
            QVERIFY2(CaractereAceitoNaData(c), qPrintable(QString::number(c.unicode())));
        for (QChar c : QStringLiteral("/-.a \t\x01"))
            QVERIFY2(!CaractereAceitoNaData(c), qPrintable(QString::number(c.unicode())));
    }

    void digitacao_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("oito digitos") << "05032024" << "05/03/2024";
        QTest::newRow("um digito") << "5" << "5";
        QTest::newRow("dois digitos") << "05" << "05";
        // Three digits gain a slash once the text reaches two characters: "05" then "/" then "0".
        QTest::newRow("tres digitos") << "050" << "05/0";
        QTest::newRow("cinco digitos") << "05032" << "05/03/2";
        QTest::newRow("barras e letras ignoradas") << "05/a03/2024" << "05/03/2024";
        QTest::newRow("alem de dez") << "0503202499" << "05/03/2024";
    }

    void digitacao()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, esperado);
        QCOMPARE(Digitar(QString(), teclas), esperado);
    }

    void reorganizar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("cursorEsperado");
        QTest::newRow("terceiro digito") << "050" << 3 << "05/0" << 4;
        QTest::newRow("quinto digito") << "05/032" << 6 << "05/03/2" << 7;
        // After backspace removed the slash, the slash is put back but the cursor stays at 2,
        // before it.
        QTest::newRow("backspace apos a barra") << "0503" << 2 << "05/03" << 2;
        // A trailing slash is dropped, and the cursor is pulled back to the end.
        QTest::newRow("backspace deixa dois") << "05/" << 3 << "05" << 2;
        QTest::newRow("barra faltando na terceira") << "0503/2024" << 9 << "05/03/2024" << 10;
        QTest::newRow("barra faltando na sexta") << "05/032024" << 9 << "05/03/2024" << 10;
        // A digit inserted mid-text shifts the rest across the slashes: "051/03" becomes
        // "05/10/3", and the cursor moves from 3 to 4, past the new slash.
        QTest::newRow("digito no meio") << "051/03" << 3 << "05/10/3" << 4;
        // Only eight digits are kept; the ninth is dropped.
        QTest::newRow("corta em oito") << "123456789" << 9 << "12/34/5678" << 10;
        QTest::newRow("vazio") << "" << 0 << "" << 0;
    }

    void reorganizar()
    {
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        QFETCH(QString, esperado);
        QFETCH(int, cursorEsperado);
        QCOMPARE(ReorganizarData(texto, cursor), (TTextoComCursor{esperado, cursorEsperado}));
    }

    void conferir_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("textoFinal");
        QTest::addColumn<QDate>("data");
        const int aceita = int(TSituacaoData::Aceita);
        const int invalida = int(TSituacaoData::Invalida);
        const int anoCurto = int(TSituacaoData::AnoCurto);
        QTest::newRow("so o dia") << "5" << aceita << "05/03/2024" << QDate(2024, 3, 5);
        QTest::newRow("dia e mes") << "05/04" << aceita << "05/04/2024" << QDate(2024, 4, 5);
        QTest::newRow("completa") << "05/03/2024" << aceita << "05/03/2024" << QDate(2024, 3, 5);
        // Zeros in every field resolve to Hoje, yet the text keeps its zeros.
        QTest::newRow("zeros tomam hoje") << "00/00/0000" << aceita << "00/00/0000" << Hoje;
        QTest::newRow("29 de fevereiro bissexto") << "29/02/2024" << aceita << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("31 de fevereiro") << "31/02/2024" << invalida << "31/02/2024" << QDate();
        QTest::newRow("29 de fevereiro comum") << "29/02/2023" << invalida << "29/02/2023" << QDate();
        QTest::newRow("dia 32") << "32" << invalida << "32" << QDate();
        QTest::newRow("mes 13") << "15/13" << invalida << "15/13" << QDate();
        // A short year is zero-padded to four digits and kept as is, not moved to the current
        // century: "24" gives year 24.
        QTest::newRow("seis digitos: ano de dois") << "05/03/24" << anoCurto << "05/03/0024" << QDate(24, 3, 5);
        QTest::newRow("ano de tres") << "05/03/202" << anoCurto << "05/03/0202" << QDate(202, 3, 5);
        QTest::newRow("ano abaixo de 1000") << "05/03/0999" << anoCurto << "05/03/0999" << QDate(999, 3, 5);
    }

    void conferir()
    {
        QFETCH(QString, texto);
        QFETCH(int, situacao);
        QFETCH(QString, textoFinal);
        QFETCH(QDate, data);
        const TConferenciaData c = ConferirTextoData(texto, Hoje);
        QCOMPARE(int(c.Situacao), situacao);
        QCOMPARE(c.Texto, textoFinal);
        // Invalid rows carry an invalid QDate, so the returned date is checked only where a valid
        // one is expected.
        if (data.isValid())
            QCOMPARE(c.Data, data);
    }

    void mensagensAoSair_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("perguntar");
        // A reply of -1 also means no scripted answer is set.
        QTest::addColumn<int>("resposta");  // -1: no message expected
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("textoFinal");
        const QString domingo = QStringLiteral("O dia escolhido não é um dia útil (domingo).\r\rDeseja continuar?");
        const QString sabado = QStringLiteral("O dia escolhido não é um dia útil (sábado).\r\rDeseja continuar?");
        QTest::newRow("dia 5 do mes atual") << "5" << true << -1 << 0 << "" << true << "05/03/2024";
        QTest::newRow("vazio") << "" << true << -1 << 0 << "" << true << "";
        // A rejected date leaves the text as typed; the short-year row below, however, keeps its
        // padded text even though it is rejected.
        QTest::newRow("31/02/2024") << "31/02/2024" << true << mrOk << int(tmErro)
                                    << "31/02/2024 não é uma data válida." << false << "31/02/2024";
        QTest::newRow("ano abaixo de 1000")
            << "05/03/24" << true << mrOk << int(tmErro)
            << "A data informada não é válida, pois o ano deve possuir 4 dígitos." << false << "05/03/0024";
        // 10/03/2024 falls on a Sunday, 09/03/2024 on a Saturday and 11/03/2024 on a Monday.
        QTest::newRow("domingo: Não") << "10/03/2024" << true << mrNao << int(tmPergunta) << domingo << false
                                      << "10/03/2024";
        QTest::newRow("domingo: Sim") << "10/03/2024" << true << mrSim << int(tmPergunta) << domingo << true
                                      << "10/03/2024";
        QTest::newRow("sabado: Não") << "09/03/2024" << true << mrNao << int(tmPergunta) << sabado << false
                                     << "09/03/2024";
        // With perguntar false, a weekend date is accepted silently.
        QTest::newRow("domingo sem pergunta") << "10/03/2024" << false << -1 << 0 << "" << true << "10/03/2024";
        QTest::newRow("dia util") << "11/03/2024" << true << -1 << 0 << "" << true << "11/03/2024";
    }

    void mensagensAoSair()
    {
        QFETCH(QString, texto);
        QFETCH(bool, perguntar);
        QFETCH(int, resposta);
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        QFETCH(bool, aceita);
        QFETCH(QString, textoFinal);
        TApresentadorRoteirizado apresentador;
        // The answer is set before ConferirData runs, since any message is shown during that call.
        if (resposta >= 0)
            apresentador.Responder(resposta);
        QCOMPARE(ConferirData(texto, Hoje, perguntar), aceita);
        // ConferirData rewrites texto in place, so the completed or padded text is checked after
        // the call.
        QCOMPARE(texto, textoFinal);
        QCOMPARE(apresentador.Mensagens().size(), resposta >= 0 ? 1 : 0);
        if (resposta >= 0) {
            const TMensagem& m = apresentador.Mensagens().first();
            QCOMPARE(int(m.Tipo), tipo);
            QCOMPARE(m.Titulo, QStringLiteral("Atenção"));
            QCOMPARE(m.Texto, mensagem);
            // Questions offer Sim and Não; errors offer only Continuar.
            QCOMPARE(int(m.Botoes), tipo == tmPergunta ? int(bmSim | bmNao) : int(bmContinuar));
        }
    }

    void diaNoMes_data()
    {
        QTest::addColumn<int>("dia");
        QTest::addColumn<int>("mes");
        QTest::addColumn<int>("ano");
        QTest::addColumn<int>("esperado");
        // Days past the month's end are clamped to its last day.
        QTest::newRow("abril") << 31 << 4 << 2024 << 30;
        QTest::newRow("junho") << 31 << 6 << 2024 << 30;
        QTest::newRow("setembro") << 31 << 9 << 2024 << 30;
        QTest::newRow("novembro") << 31 << 11 << 2024 << 30;
        QTest::newRow("fevereiro bissexto") << 31 << 2 << 2024 << 29;
        QTest::newRow("fevereiro comum") << 30 << 2 << 2023 << 28;
        // 1900 is not a leap year because it is a century not divisible by 400, while 2000 is.
        QTest::newRow("fevereiro de 1900") << 29 << 2 << 1900 << 28;
        QTest::newRow("fevereiro de 2000") << 29 << 2 << 2000 << 29;
        QTest::newRow("cabe no mes") << 15 << 2 << 2023 << 15;
        QTest::newRow("dezembro") << 31 << 12 << 2050 << 31;
    }

    void diaNoMes()
    {
        QFETCH(int, dia);
        QFETCH(int, mes);
        QFETCH(int, ano);
        QFETCH(int, esperado);
        QCOMPARE(DiaValidoNoMes(dia, mes, ano), esperado);
    }

    void posicaoCalendario_data()
    {
        QTest::addColumn<QRect>("combo");
        QTest::addColumn<QPoint>("esperado");
        // Popup 200 x 150 on a 1024 x 768 screen.
        QTest::newRow("abaixo") << QRect(100, 100, 120, 21) << QPoint(100, 121);
        // Below would end at 700 + 21 + 150 = 871, past 768, so the popup opens above at 700 - 150
        // = 550.
        QTest::newRow("acima") << QRect(100, 700, 120, 21) << QPoint(100, 550);
        // A popup at x 900 would end at 1100, so it is shifted left to 1024 - 200 = 824 and kept
        // at y 121, just under the combo.
        QTest::newRow("para a esquerda") << QRect(900, 100, 120, 21) << QPoint(824, 121);
    }

    void posicaoCalendario()
    {
        QFETCH(QRect, combo);
        QFETCH(QPoint, esperado);
        QCOMPARE(PosicaoCalendario(combo, QSize(200, 150), QRect(0, 0, 1024, 768)), esperado);
    }
};

TARVENA_TEST_MAIN(TstRegrasData)
#include "tst_regras_data.moc"
