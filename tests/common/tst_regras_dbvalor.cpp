/*
 * Tests the pure rules behind the value box. The rules clamp decimal and digit counts, filter each
 * typed key against the text, caret and selection, move a minus sign to the front, accept or
 * refuse a paste, give the text a box leaves behind on exit, give the text that gets stored, and
 * say which characters a field type takes. Each data slot feeds its rows through QFETCH into one
 * call. Digitar chains FiltrarTeclaDBValor and MoverSinalMenos to replay a whole typing sequence
 * from an empty box. The rows act as the specification, so changing a rule means changing the
 * matching rows here.
 */
#include "common/RegrasDBValor.h"
#include "support/TesteComum.h"

namespace {

// Parameters of a total field. Only the negative switch varies, so digitacao and colagem can run
// each row with and without negatives.
TParametrosDBValor Total(bool negativo = false)
{
    TParametrosDBValor p;  // 2 decimals, 14 characters, empty not allowed
    p.AceitaNegativo = negativo;
    return p;
}

// A whole number of up to 9 digits that may be left empty. These are the settings tst_controles
// gives its validity box through SetCasasDecimais, SetNumeroDigitos and SetAceitaNulo.
TParametrosDBValor Validade()
{
    TParametrosDBValor p;
    p.CasasDecimais = 0;
    p.NumeroDigitos = 9;
    p.AceitaNulo = true;
    return p;
}

// Types `teclas` at the end of `texto` as the box does: each key through the
// typing rules, then the key-release move of the minus sign.
QString Digitar(QString texto, const QString& teclas, const TParametrosDBValor& p)
{
    // The caret is always at the end with no selection, so each accepted key appends and the
    // length limit counts everything typed so far.
    for (QChar tecla : teclas) {
        const std::optional<QChar> c = FiltrarTeclaDBValor(texto, int(texto.size()), 0, tecla, p);
        if (c)
            texto += *c;
        // Runs after every key, even a refused one, as the key-release step does. For "5-" with
        // negatives, '5' gives "5", then '-' gives "5-", which becomes "-5".
        texto = MoverSinalMenos(texto);
    }
    return texto;
}

} // namespace

class TstRegrasDBValor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Decimals outside 0..14 fall to 0 and digit counts outside 1..14 fall to 14. For example, 15
    // decimals give 0 and 0 or -3 digits give 14.
    void limitesEfetivos()
    {
        QCOMPARE(CasasDecimaisEfetivas(2), 2);
        QCOMPARE(CasasDecimaisEfetivas(14), 14);
        QCOMPARE(CasasDecimaisEfetivas(15), 0);
        QCOMPARE(CasasDecimaisEfetivas(-1), 0);
        QCOMPARE(NumeroDigitosEfetivo(9), 9);
        QCOMPARE(NumeroDigitosEfetivo(0), 14);
        QCOMPARE(NumeroDigitosEfetivo(-3), 14);
        QCOMPARE(NumeroDigitosEfetivo(15), 14);
    }

    // Each row gives the text before the key, the caret or selection start, the selection length
    // and the key, then the parameters. The expected value is the character the filter lets
    // through, which may differ from the key, as with '.' becoming ','.
    void tecla_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("selecao");
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<int>("casas");
        QTest::addColumn<int>("digitos");
        QTest::addColumn<bool>("negativo");
        QTest::addColumn<QString>("esperado");  // empty: refused

        // Room left in the box.
        QTest::newRow("terceira decimal") << "12,34" << 5 << 0 << "5" << 2 << 14 << false << "";
        QTest::newRow("digito antes da virgula") << "12,34" << 0 << 0 << "5" << 2 << 14 << false << "5";
        QTest::newRow("segunda decimal") << "12,3" << 4 << 0 << "4" << 2 << 14 << false << "4";
        QTest::newRow("segunda virgula") << "12,34" << 5 << 0 << "," << 2 << 14 << false << "";
        QTest::newRow("ponto com virgula") << "12,3" << 1 << 0 << "." << 2 << 14 << false << "";
        QTest::newRow("ponto vira virgula") << "12" << 2 << 0 << "." << 2 << 14 << false << ",";
        // A comma at position 1 of "1234" would leave "234", 3 decimals, so it is refused. At
        // position 2 it leaves "34" and passes.
        QTest::newRow("virgula deixaria 3 decimais") << "1234" << 1 << 0 << "," << 2 << 14 << false << "";
        QTest::newRow("virgula deixa 2 decimais") << "1234" << 2 << 0 << "," << 2 << 14 << false << ",";
        // Replacing a selection that holds the comma lets a new separator in. Outside the
        // selection, the existing comma makes it a second one.
        QTest::newRow("selecao com a virgula") << "12,34" << 2 << 1 << "." << 2 << 14 << false << ",";
        QTest::newRow("selecao sem a virgula") << "12,34" << 0 << 1 << "," << 2 << 14 << false << "";
        QTest::newRow("selecao deixa 3 decimais") << "12345" << 0 << 1 << "," << 2 << 14 << false << "";
        QTest::newRow("selecao deixa 2 decimais") << "12345" << 2 << 1 << "," << 2 << 14 << false << ",";
        QTest::newRow("digito sobre selecao decimal") << "12,34" << 4 << 1 << "9" << 2 << 14 << false << "9";
        QTest::newRow("E") << "12" << 2 << 0 << "E" << 2 << 14 << false << "";
        QTest::newRow("e") << "12" << 2 << 0 << "e" << 2 << 14 << false << "";
        QTest::newRow("mais") << "12" << 0 << 0 << "+" << 2 << 14 << true << "";
        QTest::newRow("menos aceito") << "5" << 1 << 0 << "-" << 2 << 14 << true << "-";
        QTest::newRow("menos sem negativos") << "5" << 1 << 0 << "-" << 2 << 14 << false << "";
        QTest::newRow("segundo menos") << "-5" << 2 << 0 << "-" << 2 << 14 << true << "";
        // With zero decimals a comma passes only where it leaves no digit after it, which is at
        // the end.
        QTest::newRow("sem decimais: virgula no fim") << "12" << 2 << 0 << "," << 0 << 9 << false << ",";
        QTest::newRow("sem decimais: virgula no meio") << "12" << 1 << 0 << "," << 0 << 9 << false << "";
        QTest::newRow("controle passa") << "12,34" << 5 << 0 << "\b" << 2 << 14 << false << "\b";

        // The box is full.
        QTest::newRow("cheia sem selecao") << "1234" << 4 << 0 << "5" << 2 << 4 << false << "";
        QTest::newRow("cheia com selecao") << "1234" << 0 << 1 << "5" << 2 << 4 << false << "5";
        QTest::newRow("cheia: e") << "1234" << 0 << 1 << "e" << 2 << 4 << false << "";
        QTest::newRow("cheia: virgula com espaco") << "1234" << 3 << 1 << "," << 2 << 4 << false << ",";
        QTest::newRow("cheia: virgula sem espaco") << "1234" << 0 << 1 << "," << 2 << 4 << false << "";
        QTest::newRow("cheia: selecao com virgula") << "12,3" << 2 << 1 << "." << 2 << 4 << false << ",";
        QTest::newRow("cheia: selecao sem virgula") << "12,3" << 0 << 1 << "," << 2 << 4 << false << "";
        QTest::newRow("cheia: menos sem negativos") << "1234" << 0 << 1 << "-" << 2 << 4 << false << "";
        QTest::newRow("cheia: menos aceito") << "1234" << 0 << 1 << "-" << 2 << 4 << true << "-";
    }

    // Builds fresh parameters from the row. The filter's empty optional becomes an empty QString,
    // so a refusal compares equal to the "" rows.
    void tecla()
    {
        QFETCH(QString, texto);
        QFETCH(int, inicio);
        QFETCH(int, selecao);
        QFETCH(QString, tecla);
        QFETCH(int, casas);
        QFETCH(int, digitos);
        QFETCH(bool, negativo);
        QFETCH(QString, esperado);
        TParametrosDBValor p;
        p.CasasDecimais = casas;
        p.NumeroDigitos = digitos;
        p.AceitaNegativo = negativo;
        // Only the first character of the key column is used, so every key cell must hold exactly
        // one character.
        const std::optional<QChar> c = FiltrarTeclaDBValor(texto, inicio, selecao, tecla.at(0), p);
        QCOMPARE(c ? QString(*c) : QString(), esperado);
    }

    // Whole sequences through Digitar. "1e5+" drops 'e' and '+' to leave "15". Sixteen digits keep
    // the first 14, the limit of Total.
    void digitacao_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<bool>("negativo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("digito apos 12,34") << "12,345" << false << "12,34";
        QTest::newRow("segunda virgula") << "12,,3" << false << "12,3";
        QTest::newRow("5 e menos com negativos") << "5-" << true << "-5";
        QTest::newRow("5 e menos sem negativos") << "5-" << false << "5";
        QTest::newRow("ponto decimal") << "1.5" << false << "1,5";
        QTest::newRow("expoente e mais") << "1e5+" << true << "15";
        QTest::newRow("caixa cheia") << "1234567890123456" << false << "12345678901234";
    }

    void digitacao()
    {
        QFETCH(QString, teclas);
        QFETCH(bool, negativo);
        QFETCH(QString, esperado);
        QCOMPARE(Digitar(QString(), teclas, Total(negativo)), esperado);
    }

    // A minus anywhere moves to the front: "12-3" becomes "-123". Text without a minus, including
    // empty text, comes back unchanged.
    void sinalMenos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("no fim") << "5-" << "-5";
        QTest::newRow("no meio") << "12-3" << "-123";
        QTest::newRow("na frente") << "-5" << "-5";
        QTest::newRow("sem sinal") << "12,5" << "12,5";
        QTest::newRow("vazio") << "" << "";
    }

    void sinalMenos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(MoverSinalMenos(texto), esperado);
    }

    // A paste is judged whole. The rows refuse anything but digits, a leading minus passes only
    // with negatives on, and "1,5" and "1.5" are refused too. Length counts after the selection is
    // replaced: 4 + 10 = 14 fits, 4 + 11 = 15 does not, and 14 over a 4-character selection fits.
    void colagem_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("selecao");
        QTest::addColumn<QString>("colado");
        QTest::addColumn<bool>("negativo");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("1,5") << "" << 0 << 0 << "1,5" << false << false;
        QTest::newRow("15") << "" << 0 << 0 << "15" << false << true;
        QTest::newRow("1.5") << "" << 0 << 0 << "1.5" << false << false;
        QTest::newRow("letra") << "" << 0 << 0 << "1a" << false << false;
        QTest::newRow("menos sem negativos") << "" << 0 << 0 << "-15" << false << false;
        QTest::newRow("menos com negativos") << "" << 0 << 0 << "-15" << true << true;
        QTest::newRow("cabe exato") << "1234" << 4 << 0 << "5678901234" << false << true;
        QTest::newRow("passa do limite") << "1234" << 4 << 0 << "56789012345" << false << false;
        QTest::newRow("sobre a selecao") << "1234" << 0 << 4 << "12345678901234" << false << true;
    }

    void colagem()
    {
        QFETCH(QString, texto);
        QFETCH(int, inicio);
        QFETCH(int, selecao);
        QFETCH(QString, colado);
        QFETCH(bool, negativo);
        QFETCH(bool, aceita);
        QCOMPARE(ColagemAceitaDBValor(texto, inicio, selecao, colado, Total(negativo)), aceita);
    }

    // Empty text stays empty when nulls are allowed. Otherwise it becomes "0" while the box is
    // editable, with whitespace-only text counting as empty. Out of editing the empty text stays.
    void saida_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceitaNulo");
        QTest::addColumn<bool>("editavel");
        QTest::addColumn<QString>("esperado");
        const TParametrosDBValor validade = Validade();
        const TParametrosDBValor total = Total();
        QTest::newRow("validade vazia") << "" << validade.AceitaNulo << true << "";
        QTest::newRow("total vazio") << "" << total.AceitaNulo << true << "0";
        QTest::newRow("total em branco") << "   " << total.AceitaNulo << true << "0";
        QTest::newRow("total fora de edicao") << "" << total.AceitaNulo << false << "";
        QTest::newRow("total preenchido") << "12,5" << total.AceitaNulo << true << "12,5";
    }

    void saida()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceitaNulo);
        QFETCH(bool, editavel);
        QFETCH(QString, esperado);
        QCOMPARE(TextoAoSairDBValor(texto, aceitaNulo, editavel), esperado);
    }

    // Keeps digits, comma and minus and drops the rest: "1.234,56" becomes "1234,56" and "R$ 12,5"
    // becomes "12,5". When nothing remains, "0" is stored.
    void textoParaGravar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("agrupado") << "1.234,56" << "1234,56";
        QTest::newRow("moeda") << "R$ 12,5" << "12,5";
        QTest::newRow("sinais") << "-5" << "-5";
        QTest::newRow("nada sobra") << "abc" << "0";
        QTest::newRow("vazio") << "" << "0";
    }

    void textoParaGravar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(TextoDBValorParaGravar(texto), esperado);
    }

    // Per these rows, integers take digits, '-' and backspace but no comma. Decimals take ',' and
    // 'E' but not '.' or other letters. Text fields take letters.
    void caractereDoCampo_data()
    {
        QTest::addColumn<QString>("caractere");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("digito inteiro") << "5" << int(TTipoCampo::Inteiro32) << true;
        QTest::newRow("sinal inteiro") << "-" << int(TTipoCampo::Inteiro16) << true;
        QTest::newRow("letra inteiro") << "a" << int(TTipoCampo::Inteiro32) << false;
        QTest::newRow("virgula inteiro") << "," << int(TTipoCampo::Inteiro32) << false;
        QTest::newRow("virgula decimal") << "," << int(TTipoCampo::Decimal) << true;
        QTest::newRow("ponto decimal") << "." << int(TTipoCampo::Decimal) << false;
        QTest::newRow("expoente decimal") << "E" << int(TTipoCampo::Decimal) << true;
        QTest::newRow("letra decimal") << "x" << int(TTipoCampo::Decimal) << false;
        QTest::newRow("letra texto") << "x" << int(TTipoCampo::Texto) << true;
        QTest::newRow("backspace inteiro") << "\b" << int(TTipoCampo::Inteiro32) << true;
    }

    void caractereDoCampo()
    {
        QFETCH(QString, caractere);
        QFETCH(int, tipo);
        QFETCH(bool, aceito);
        QCOMPARE(CaractereAceitoPeloCampo(caractere.at(0), TTipoCampo(tipo)), aceito);
    }
};

TARVENA_TEST_MAIN(TstRegrasDBValor)
#include "tst_regras_dbvalor.moc"
