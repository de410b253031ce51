/*
 * Checks the shared helpers: decimal rounding, names for codes, months and date serials, text
 * sanitizing and replacement, and masking and check-digit validation of CPF and CNPJ numbers.
 * Rounding results are compared through Exato, so a one-ulp difference fails. The regional
 * settings are reset after each test because one test changes them. Two tests use the scripted
 * message presenter to catch, or rule out, the error shown for too many decimal places.
 */
#include "common/uFuncoes.h"
#include "common/uTexto.h"
#include "support/TesteComum.h"

#include <cmath>
#include <limits>

namespace {

constexpr double Infinito = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Seventeen significant digits tell any two doubles apart, so comparing this text fails on a
// one-ulp difference and lets NaN match NaN.
QString Exato(double v)
{
    return QString::number(v, 'g', 17);
}

// Replaces the character at position `pos` (from 1) of `texto`.
QString Trocar(QString texto, qsizetype pos, QChar c)
{
    texto[pos - 1] = c;
    return texto;
}

} // namespace

class TstFuncoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so the separator change in arredondarNaoDependeDoSeparador
    // cannot leak into later tests, even when that test fails.
    void cleanup() { DefinirConfiguracaoRegional(ConfiguracaoBrasileira()); }

    void arredondar_data()
    {
        QTest::addColumn<int>("casas");
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperado");
        // Halves round away from zero as written: 1.005 is stored just below the half yet gives
        // 1.01.
        QTest::newRow("1,005 guardado abaixo") << 2 << 1.005 << 1.01;
        QTest::newRow("10,005") << 2 << 10.005 << 10.01;
        QTest::newRow("-10,005") << 2 << -10.005 << -10.01;
        QTest::newRow("-2,345") << 2 << -2.345 << -2.35;
        QTest::newRow("5 casas") << 5 << 1.234565 << 1.23457;
        QTest::newRow("3 casas sobe") << 3 << 7.4999 << 7.5;
        QTest::newRow("desce") << 2 << 3.14159 << 3.14;
        QTest::newRow("abaixo da metade") << 2 << 1.004999 << 1.0;
        QTest::newRow("metade exata") << 2 << 0.125 << 0.13;
        QTest::newRow("metade exata negativa") << 2 << -0.125 << -0.13;
        // The carry can ripple across the decimal point: 99.995 gives 100, and -9.996 gives -10.
        QTest::newRow("vai um ate o inteiro") << 2 << 99.995 << 100.0;
        QTest::newRow("negativo vai um") << 2 << -9.996 << -10.0;
        QTest::newRow("ja arredondado") << 2 << 1234.56 << 1234.56;
        QTest::newRow("inteiro") << 2 << 42.0 << 42.0;
        QTest::newRow("zero") << 2 << 0.0 << 0.0;
        // The result must be +0.0, which the signbit check below enforces.
        QTest::newRow("negativo some") << 2 << -0.001 << 0.0;
        // 0.1+0.2 must come back as exactly the double written 0.3.
        QTest::newRow("soma de decimais") << 2 << 0.1 + 0.2 << 0.3;
        QTest::newRow("1 casa") << 1 << 0.05 << 0.1;
        QTest::newRow("0 casas sobe") << 0 << 2.5 << 3.0;
        QTest::newRow("0 casas negativo") << 0 << -2.5 << -3.0;
        QTest::newRow("0 casas desce") << 0 << 2.4999 << 2.0;
        QTest::newRow("10 casas sobe") << 10 << 1.23456789016 << 1.2345678902;
        QTest::newRow("10 casas desce") << 10 << 1.23456789014 << 1.2345678901;
        // Even with 15 significant digits, the last cent still rounds up from the half.
        QTest::newRow("total grande") << 2 << 123456789012.345 << 123456789012.35;
        // Halves whose binary form lies just below: decided on the 15-digit text.
        QTest::newRow("7 x 2273120,105, item") << 3 << 7 * 2273120.105 << 15911840.735;
        QTest::newRow("7 x 2273120,105, proposta") << 2 << 7 * 2273120.105 << 15911840.74;
        QTest::newRow("total do item 15911840,735") << 2 << 15911840.735 << 15911840.74;
        QTest::newRow("123456789,005") << 2 << 123456789.005 << 123456789.01;
        // The carry can add a digit: 999999999999.995 becomes 1e12.
        QTest::newRow("999999999999,995") << 2 << 999999999999.995 << 1000000000000.0;
        QTest::newRow("142345,9245") << 3 << 142345.9245 << 142345.925;
        QTest::newRow("1234,567895") << 5 << 1234.567895 << 1234.5679;
        QTest::newRow("1e5") << 2 << 770111.195 << 770111.2;
        QTest::newRow("1e6") << 3 << 3543801.8885 << 3543801.889;
        QTest::newRow("1e6 2 casas") << 2 << 9777524.495 << 9777524.5;
        QTest::newRow("1e7") << 2 << 97455328.485 << 97455328.49;
        QTest::newRow("1e8") << 2 << 946885253.265 << 946885253.27;
        QTest::newRow("1e9") << 2 << 5698091148.035 << 5698091148.04;
        QTest::newRow("1e10") << 2 << 43508589109.755 << 43508589109.76;
        QTest::newRow("1e11") << 2 << 215729056418.405 << 215729056418.41;
        QTest::newRow("1e12") << 2 << 999999999999.985 << 999999999999.99;
        QTest::newRow("1e12 negativo") << 2 << -210132815699.235 << -210132815699.24;
        // A value just below the half stays down at the same magnitude.
        QTest::newRow("1e12 abaixo da metade") << 2 << 999999999999.984 << 999999999999.98;
        // Halves stored just above, and values already exact, stay as they were.
        QTest::newRow("1e5 acima") << 2 << 100000.005 << 100000.01;
        QTest::newRow("1e10 acima") << 2 << 10000000000.055 << 10000000000.06;
        QTest::newRow("metade exata grande") << 2 << 2345678.125 << 2345678.13;
        // With three places, a 15-digit value is already at its last digit and comes back
        // unchanged.
        QTest::newRow("15 digitos sem arredondar") << 3 << 123456789012.345 << 123456789012.345;
        // Ten places reach down to 1e-10: 5e-11 rounds up to it, and anything below the half
        // rounds to zero.
        QTest::newRow("pequeno") << 10 << 0.00000000005 << 0.0000000001;
        QTest::newRow("pequeno abaixo") << 10 << 0.0000000000499999 << 0.0;
        // Near 1e15, a value with more places than requested stays as it is, while zero places
        // still rounds 0.5 up to the next integer.
        QTest::newRow("1e15 com fracao") << 2 << 1e15 + 0.25 << 1e15 + 0.25;
        QTest::newRow("1e15 0 casas") << 0 << 1e15 + 0.5 << 1e15 + 1;
        // Huge values, up to the largest double, come back unchanged; the smallest denormal rounds
        // to zero.
        QTest::newRow("1e20") << 2 << -1e20 << -1e20;
        QTest::newRow("1e300") << 10 << 1e300 << 1e300;
        QTest::newRow("maior double") << 10 << std::numeric_limits<double>::max()
                                      << std::numeric_limits<double>::max();
        QTest::newRow("menor positivo") << 10 << std::numeric_limits<double>::denorm_min() << 0.0;
    }
    void arredondar()
    {
        QFETCH(int, casas);
        QFETCH(double, valor);
        QFETCH(double, esperado);
        // The count is passed as quint8, so 255 reaches the function as 255.
        const double r = Arredondar(quint8(casas), valor);
        QCOMPARE(Exato(r), Exato(esperado));
        // Only a negative expected value may carry a minus sign; -0.001 must not give -0.0.
        QVERIFY2(!std::signbit(r) || esperado < 0, "zero negativo");
    }

    void arredondarNaoDependeDoSeparador()
    {
        TConfiguracaoRegional ponto = ConfiguracaoBrasileira();
        ponto.SeparadorDecimal = u'.';
        ponto.SeparadorMilhar = u',';
        DefinirConfiguracaoRegional(ponto);
        // The decimal separator of the settings must not change any rounded value.
        QCOMPARE(Exato(Arredondar(2, 1.005)), Exato(1.01));
        QCOMPARE(Exato(Arredondar(2, -1234.565)), Exato(-1234.57));
        QCOMPARE(Exato(Arredondar(3, 7.4999)), Exato(7.5));
    }

    void arredondarNaoFinito_data()
    {
        QTest::addColumn<double>("valor");
        QTest::newRow("infinito") << Infinito;
        QTest::newRow("menos infinito") << -Infinito;
        QTest::newRow("NaN") << NaN;
    }
    void arredondarNaoFinito()
    {
        QFETCH(double, valor);
        // NaN and the infinities come back unchanged.
        QCOMPARE(Exato(Arredondar(2, valor)), Exato(valor));
    }

    void arredondarCasasDemais_data()
    {
        QTest::addColumn<int>("casas");
        // Any count above 10 is refused; 11 is the first such count and 255 the largest quint8.
        QTest::newRow("11") << 11;
        QTest::newRow("255") << 255;
    }
    void arredondarCasasDemais()
    {
        QFETCH(int, casas);
        // One answer is queued for the single error message expected; Arredondar then returns 0.0
        // instead of a rounded value.
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        QCOMPARE(Arredondar(quint8(casas), 1.5), 0.0);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        const TMensagem& m = apresentador.Mensagens().first();
        QCOMPARE(m.Tipo, tmErro);
        QCOMPARE(m.Titulo, QStringLiteral("Atenção, Contate Suporte Técnico"));
        QCOMPARE(m.Texto, QStringLiteral("O número máximo de casas decimais a serem arredondadas é 10."));
        QCOMPARE(m.Botoes, bmContinuar);
        QVERIFY(!m.Detalhada);
        QCOMPARE(apresentador.RespostasPendentes(), 0);
    }

    void arredondarDezCasasSemMensagem()
    {
        TApresentadorRoteirizado apresentador;
        // Ten places is still in range, so no message is expected, and no answer is queued for
        // one.
        QCOMPARE(Exato(Arredondar(10, 1.5)), Exato(1.5));
        QVERIFY(apresentador.Mensagens().isEmpty());
    }

    void nomeModalidade_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        // Codes are two letters with this exact case, and only the first two characters are read.
        // So Prx still names Pregão, while a leading space, a lone letter or an unknown pair gives
        // empty text.
        QTest::newRow("Cv") << "Cv" << "Convite";
        QTest::newRow("Tp") << "Tp" << "Tomada de preços";
        QTest::newRow("Cc") << "Cc" << "Concorrência";
        QTest::newRow("Le") << "Le" << "Leilão";
        QTest::newRow("Di") << "Di" << "Dispensa";
        QTest::newRow("In") << "In" << "Inexigibilidade";
        QTest::newRow("Cs") << "Cs" << "Concurso";
        QTest::newRow("Pr") << "Pr" << "Pregão";
        QTest::newRow("Sc") << "Sc" << "Seleção de consultores";
        QTest::newRow("Sp") << "Sp" << "Solicitação de proposta";
        QTest::newRow("Cp") << "Cp" << "Comparação de preços";
        QTest::newRow("Li") << "Li" << "Licitação pública internacional";
        QTest::newRow("Ln") << "Ln" << "Licitação pública nacional";
        QTest::newRow("Pe") << "Pe" << "Pregão RGP";
        QTest::newRow("Ce") << "Ce" << "Concorrência RGP";
        QTest::newRow("Cr") << "Cr" << "Credenciamento";
        QTest::newRow("minusculas") << "pr" << "";
        QTest::newRow("maiusculas") << "PR" << "";
        QTest::newRow("so os dois primeiros") << "Prx" << "Pregão";
        QTest::newRow("espaco antes") << " Pr" << "";
        QTest::newRow("um caractere") << "P" << "";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("desconhecido") << "Xx" << "";
    }
    void nomeModalidade()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QCOMPARE(NomeModalidade(codigo), nome);
    }

    void nomeFormaEntrega_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("Un") << "Un" << "Única";
        QTest::newRow("Pa") << "Pa" << "Parcelada";
        QTest::newRow("so os dois primeiros") << "Parc" << "Parcelada";
        QTest::newRow("minusculas") << "un" << "";
        QTest::newRow("um caractere") << "U" << "";
        QTest::newRow("vazio") << "" << "";
        // A modality code is not a delivery code.
        QTest::newRow("modalidade") << "Pr" << "";
    }
    void nomeFormaEntrega()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QCOMPARE(NomeFormaEntrega(codigo), nome);
    }

    void nomeMes_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<QString>("nome");
        const char* nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
        // Months 1 to 12 map to names, while 0, 13 and 65535 give empty text; the value is passed
        // as quint16.
        for (int i = 0; i < 12; ++i)
            QTest::addRow("%d", i + 1) << i + 1 << QString::fromUtf8(nomes[i]);
        QTest::newRow("0") << 0 << "";
        QTest::newRow("13") << 13 << "";
        QTest::newRow("65535") << 65535 << "";
    }
    void nomeMes()
    {
        QFETCH(int, mes);
        QFETCH(QString, nome);
        QCOMPARE(NomeMes(quint16(mes)), nome);
    }

    void dataPorExtenso_data()
    {
        QTest::addColumn<double>("data");
        QTest::addColumn<QString>("texto");
        // Serials count days from 30 December 1899, where 1 is the 31st. The fraction is dropped
        // toward zero, so -1.25 acts as -1, which is 29 December 1899. The range runs from 1
        // January of year 1 to 31 December 9999, with the year unpadded. Zero, anything outside
        // that range and non-finite values give empty text.
        QTest::newRow("5/3/2024") << 45356.0 << "5 de Março de 2024.";
        QTest::newRow("com hora") << 45356.75 << "5 de Março de 2024.";
        QTest::newRow("1/1/2000") << 36526.0 << "1 de Janeiro de 2000.";
        QTest::newRow("25/12/2024") << 45651.0 << "25 de Dezembro de 2024.";
        QTest::newRow("10/8/2023") << 45148.0 << "10 de Agosto de 2023.";
        QTest::newRow("dia 1") << 1.0 << "31 de Dezembro de 1899.";
        QTest::newRow("negativo com hora") << -1.25 << "29 de Dezembro de 1899.";
        QTest::newRow("ultimo dia") << 2958465.0 << "31 de Dezembro de 9999.";
        QTest::newRow("primeiro dia") << -693593.0 << "1 de Janeiro de 1.";
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("depois do ultimo") << 2958466.0 << "";
        QTest::newRow("antes do primeiro") << -693594.0 << "";
        QTest::newRow("enorme") << 1e300 << "";
        QTest::newRow("infinito") << Infinito << "";
        QTest::newRow("NaN") << NaN << "";
    }
    void dataPorExtenso()
    {
        QFETCH(double, data);
        QFETCH(QString, texto);
        QCOMPARE(DataPorExtenso(data), texto);
    }

    void sanearTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("saneado");
        // Lone surrogate halves, used to build invalid UTF-16.
        const QChar alto(0xD800);
        const QChar baixo(0xDC00);
        QTest::newRow("sem proibidos") << "Caneta azul" << "Caneta azul";
        QTest::newRow("vazio") << "" << "";
        // Tab, LF, CR, DEL, C1 controls and valid surrogate pairs stay; other C0 controls, NUL,
        // U+FFFE, U+FFFF and unpaired surrogates are forbidden.
        QTest::newRow("tab, LF e CR ficam") << "a\tb\nc\rd" << "a\tb\nc\rd";
        QTest::newRow("C1 e DEL ficam") << QStringLiteral("a\u007F\u0085b") << QStringLiteral("a\u007F\u0085b");
        QTest::newRow("par de surrogates fica") << QStringLiteral("clave 𝄞") << QStringLiteral("clave 𝄞");
        QTest::newRow("separa palavras") << QStringLiteral("Caneta\u0001azul") << "Caneta azul";
        QTest::newRow("tabulação vertical") << QStringLiteral("Caneta\u000Bazul") << "Caneta azul";
        // Each run of forbidden characters becomes one space. The run vanishes instead when it
        // sits at either end or next to a space or line break.
        QTest::newRow("sequência vira um branco") << QStringLiteral("a\u0001\u0002\u001Fb") << "a b";
        QTest::newRow("nulo") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "a b";
        QTest::newRow("FFFE e FFFF") << QStringLiteral("a\uFFFEb\uFFFF") << "a b";
        QTest::newRow("no começo e no fim") << QStringLiteral("\u0001Acme\u001F") << "Acme";
        QTest::newRow("junto a um branco") << QStringLiteral("a \u0001b c\u0002 d") << "a b c d";
        QTest::newRow("junto a uma quebra") << QStringLiteral("a\u0001\nb") << "a\nb";
        QTest::newRow("só proibidos") << QStringLiteral("\u0001\u0002") << "";
        QTest::newRow("alto isolado") << QStringLiteral("a") + alto + QStringLiteral("b") << "a b";
        QTest::newRow("baixo isolado") << QStringLiteral("a") + baixo << "a";
        QTest::newRow("alto no fim") << QStringLiteral("ab") + alto << "ab";
        QTest::newRow("par invertido") << QStringLiteral("a") + baixo + alto + QStringLiteral("b") << "a b";
        // A lone high surrogate before a valid pair is dropped without breaking the pair.
        QTest::newRow("alto antes de um par") << QString(alto) + QStringLiteral("𝄞") << QStringLiteral("𝄞");
    }
    void sanearTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, saneado);
        QCOMPARE(SanearTexto(texto), saneado);
        QCOMPARE(SanearTexto(QStringView(texto)), saneado);
        // TemCaractereProibido is true exactly when sanitizing changes the text, and the QString
        // and QStringView forms must agree.
        QCOMPARE(TemCaractereProibido(texto), texto != saneado);
        if (texto == saneado)
            QCOMPARE(SanearTexto(texto).constData(), texto.constData());  // not copied
    }

    void substituirTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("procurar");
        QTest::addColumn<QString>("substituto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("remove") << "a--b" << "-" << "" << "ab";
        QTest::newRow("par por um") << "a--b" << "--" << "-" << "a-b";
        // Inserted text is not searched again and scanning resumes after each match, so aaa with a
        // replaced by aa gives six a's and overlapping matches count once. Matching is
        // case-sensitive, and an empty search leaves the text as it is.
        QTest::newRow("nao reexamina") << "aaa" << "a" << "aa" << "aaaaaa";
        QTest::newRow("segue apos a ocorrencia") << "aaaa" << "aa" << "a" << "aa";
        QTest::newRow("sobreposicao") << "aaa" << "aa" << "b" << "ba";
        QTest::newRow("maiusculas") << "aAa" << "a" << "x" << "xAx";
        QTest::newRow("procurar vazio") << "abc" << "" << "x" << "abc";
        QTest::newRow("texto vazio") << "" << "a" << "b" << "";
        QTest::newRow("mascara") << "123.456.789-09" << "." << "" << "123456789-09";
        QTest::newRow("ausente") << "abc" << "z" << "y" << "abc";
    }
    void substituirTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, procurar);
        QFETCH(QString, substituto);
        QFETCH(QString, esperado);
        QCOMPARE(SubstituirTexto(texto, procurar, substituto), esperado);
    }

    void formatarCPF_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Only ASCII digits are kept, so Arabic-Indic digits are dropped. The mask is filled as
        // far as the digits go, and digits past the ninth run on after the '-' until the result
        // reaches 18 characters, so 19 digits keep 15.
        QTest::newRow("onze digitos 1") << "11111111111" << "111.111.111-11";
        QTest::newRow("onze digitos") << "12345678909" << "123.456.789-09";
        QTest::newRow("ja formatado") << "123.456.789-09" << "123.456.789-09";
        QTest::newRow("outra mascara") << "123/456 789.09" << "123.456.789-09";
        QTest::newRow("tres") << "123" << "123";
        QTest::newRow("quatro") << "1234" << "123.4";
        QTest::newRow("sete") << "1234567" << "123.456.7";
        QTest::newRow("oito") << "12345678" << "123.456.78";
        QTest::newRow("dez e uma letra") << "1234567890a" << "123.456.789-0";
        QTest::newRow("quinze") << "123456789012345" << "123.456.789-012345";
        QTest::newRow("limite de 18") << "1234567890123456789" << "123.456.789-012345";
        QTest::newRow("sem digitos") << "abc.-/" << "";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("outros digitos unicode") << QString::fromUtf8("١٢٣123") << "123";
    }
    void formatarCPF()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(FormatarCPF(texto), esperado);
    }

    void formatarCNPJ_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Same scheme with dots after the 2nd and 5th digits, '/' after the 8th and '-' after the
        // 12th. Digits past the 14th are cut, which again caps the result at 18 characters.
        QTest::newRow("catorze zeros") << "00000000000000" << "00.000.000/0000-00";
        QTest::newRow("catorze digitos") << "11222333000181" << "11.222.333/0001-81";
        QTest::newRow("ja formatado") << "11.222.333/0001-81" << "11.222.333/0001-81";
        QTest::newRow("dois") << "11" << "11";
        QTest::newRow("tres") << "112" << "11.2";
        QTest::newRow("seis") << "112223" << "11.222.3";
        QTest::newRow("nove") << "112223330" << "11.222.333/0";
        QTest::newRow("treze") << "1122233300018" << "11.222.333/0001-8";
        QTest::newRow("limite de 18") << "1122233300018199" << "11.222.333/0001-81";
        QTest::newRow("letras no meio") << "11a222b333c0001d81" << "11.222.333/0001-81";
        QTest::newRow("vazio") << "" << "";
    }
    void formatarCNPJ()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(FormatarCNPJ(texto), esperado);
    }

    void conferirDigitos_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esperado");
        // Fi expects the eleven digits of a CPF and Ju the fourteen of a CNPJ, with separators and
        // letters ignored and type codes case-sensitive. A 12-digit Fi text fails, yet a 16-digit
        // Ju text passes.
        QTest::newRow("Fi 11") << "Fi" << "12345678909" << true;
        QTest::newRow("Fi formatado") << "Fi" << "123.456.789-09" << true;
        QTest::newRow("Fi com letras") << "Fi" << "a1234b5678909c" << true;
        QTest::newRow("Fi 10") << "Fi" << "1234567890" << false;
        QTest::newRow("Fi 12") << "Fi" << "123456789012" << false;
        QTest::newRow("Fi 14") << "Fi" << "11222333000181" << false;
        QTest::newRow("Ju 14") << "Ju" << "11222333000181" << true;
        QTest::newRow("Ju formatado") << "Ju" << "11.222.333/0001-81" << true;
        QTest::newRow("Ju 11") << "Ju" << "12345678909" << false;
        QTest::newRow("Ju 13") << "Ju" << "1122233300018" << false;
        QTest::newRow("Ju conta so 14") << "Ju" << "1122233300018199" << true;
        QTest::newRow("tipo minusculo") << "fi" << "12345678909" << false;
        QTest::newRow("tipo vazio") << "" << "12345678909" << false;
        QTest::newRow("sem digitos Fi") << "Fi" << "" << false;
        QTest::newRow("sem digitos Ju") << "Ju" << "abc" << false;
    }
    void conferirDigitos()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(bool, esperado);
        QCOMPARE(ConferirDigitos(tipo, texto), esperado);
    }

    void validarCPF_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("esperado");
        // ValidarCPF checks a masked number: the digits must sit at the mask's positions in the
        // first 14 characters, whatever the separators are, and anything after them is ignored.
        // Repeated digits such as all ones or all zeros pass when the check digits fit, while bare
        // digits, a short text or a letter in a digit slot fail.
        QTest::newRow("repetido 1") << FormatarCPF("11111111111") << true;
        QTest::newRow("zeros") << "000.000.000-00" << true;
        QTest::newRow("valido") << "529.982.247-25" << true;
        QTest::newRow("valido 2") << "123.456.789-09" << true;
        QTest::newRow("resto 0 e 1") << "987.654.321-00" << true;
        QTest::newRow("valido 3") << "000.000.001-91" << true;
        QTest::newRow("segundo errado") << "111.111.111-12" << false;
        QTest::newRow("base alterada") << "529.982.248-25" << false;
        QTest::newRow("separadores nao vistos") << "529x982y247z25" << true;
        QTest::newRow("so os 14 primeiros") << "529.982.247-25XYZ9" << true;
        // FormatarCPF of ten digits and a letter gives a 13-character text, too short for the
        // mask.
        QTest::newRow("dez digitos e letra") << FormatarCPF("1234567890a") << false;
        QTest::newRow("sem mascara") << "52998224725" << false;
        QTest::newRow("digitos e brancos") << "52998224725   " << false;
        QTest::newRow("curto") << "529.982" << false;
        QTest::newRow("falta um") << "529.982.247-2" << false;
        QTest::newRow("letra na posicao") << "529.982.24a-25" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("CNPJ") << "11.222.333/0001-81" << false;
    }
    void validarCPF()
    {
        QFETCH(QString, cpf);
        QFETCH(bool, esperado);
        QCOMPARE(ValidarCPF(cpf), esperado);
    }

    void validarCNPJ_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("esperado");
        // ValidarCNPJ reads the first 18 characters the same way; all zeros pass while all ones
        // fail their check digits.
        QTest::newRow("zeros") << FormatarCNPJ("00000000000000") << true;
        QTest::newRow("valido") << "11.222.333/0001-81" << true;
        QTest::newRow("valido 2") << "12.345.678/0001-95" << true;
        QTest::newRow("valido 3") << "00.000.000/0001-91" << true;
        QTest::newRow("repetido 1") << "11.111.111/1111-11" << false;
        QTest::newRow("base alterada") << "11.222.333/0002-81" << false;
        QTest::newRow("separadores nao vistos") << "11a222b333c0001d81" << true;
        QTest::newRow("so os 18 primeiros") << "11.222.333/0001-8199" << true;
        QTest::newRow("sem mascara") << "11222333000181" << false;
        // Thirteen digits give only 17 characters.
        QTest::newRow("treze e letra") << FormatarCNPJ("1122233300018a") << false;
        QTest::newRow("curto") << "11.222.333/0001-8" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("CPF") << "529.982.247-25" << false;
    }
    void validarCNPJ()
    {
        QFETCH(QString, cnpj);
        QFETCH(bool, esperado);
        QCOMPARE(ValidarCNPJ(cnpj), esperado);
    }

    // Any other value of either check digit makes a valid number fail.
    void digitoVerificadorAlterado_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("cnpj");
        QTest::newRow("CPF") << "529.982.247-25" << false;
        QTest::newRow("CPF 2") << "123.456.789-09" << false;
        QTest::newRow("CPF resto 0 e 1") << "987.654.321-00" << false;
        QTest::newRow("CPF repetido") << "111.111.111-11" << false;
        QTest::newRow("CNPJ") << "11.222.333/0001-81" << true;
        QTest::newRow("CNPJ 2") << "12.345.678/0001-95" << true;
        QTest::newRow("CNPJ zeros") << "00.000.000/0000-00" << true;
    }
    void digitoVerificadorAlterado()
    {
        QFETCH(QString, numero);
        QFETCH(bool, cnpj);
        // Both validators share one signature, so a single pointer serves either kind of row.
        const auto validar = cnpj ? ValidarCNPJ : ValidarCPF;
        QVERIFY(validar(numero));
        // The last two positions hold the check digits; every other digit placed in either of them
        // must fail.
        for (const qsizetype pos : {numero.size() - 1, numero.size()}) {
            for (char16_t d = u'0'; d <= u'9'; ++d) {
                // The current digit is skipped, since it would give back the valid number.
                if (numero.at(pos - 1) == QChar(d))
                    continue;
                const QString alterado = Trocar(numero, pos, QChar(d));
                QVERIFY2(!validar(alterado), qPrintable(alterado));
            }
        }
    }
};

TARVENA_TEST_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
