/*
 * Tests the code-to-text tables, RetirarMascara and the XML node readers of LeituraXml, which work
 * on pugixml nodes. TFixture parses a string with pugixml's default options and hands out the
 * root's first child "v", or a null node when there is none. ErroDe runs a call and returns the
 * message of an EConversao it throws, or an empty string if nothing is thrown. TRestaurarRegional
 * puts the regional settings back when a test that switches decimal separators ends, even when a
 * check returns early. The readers gather an element's text and convert it with the same rules and
 * messages as TextoParaInteiro, TextoParaDecimal and the date reader.
 */
#include "common/Conversoes.h"
#include "common/Excecoes.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "support/TesteComum.h"

#include <pugixml.hpp>

#include <bit>
#include <functional>

namespace {

// Parses `xml` and returns its root's child "v" (null when there is none).
class TFixture {
public:
    explicit TFixture(const QString& xml)
    {
        const QByteArray utf8 = xml.toUtf8();
        // FOk keeps pugixml's parse result; its bool conversion is true only when parsing
        // succeeded.
        FOk = FDoc.load_buffer(utf8.constData(), size_t(utf8.size()));
    }
    bool Ok() const { return bool(FOk); }
    // An absent "v" gives a null node, which the "ausente" rows pass to the readers to get their
    // defaults.
    pugi::xml_node No() const { return FDoc.document_element().child("v"); }
    pugi::xml_node Raiz() const { return FDoc.document_element(); }

private:
    pugi::xml_document FDoc;
    pugi::xml_parse_result FOk;
};

// Only EConversao is caught. Any other exception escapes and fails the test, so a wrong exception
// type never counts as a matching message.
QString ErroDe(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EConversao& e) {
        return e.Mensagem();
    }
    return QString();
}

// Puts the regional settings back as they were when it was made.
class TRestaurarRegional {
public:
    // The settings are copied at construction and written back in the destructor. Copying is
    // deleted so the restore happens exactly once.
    TRestaurarRegional() : FOriginal(ConfiguracaoRegional()) {}
    ~TRestaurarRegional() { DefinirConfiguracaoRegional(FOriginal); }
    TRestaurarRegional(const TRestaurarRegional&) = delete;
    TRestaurarRegional& operator=(const TRestaurarRegional&) = delete;

private:
    TConfiguracaoRegional FOriginal;
};

} // namespace

class TstCodigos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- code tables ------------------------------------------------------

    void nomeTipoCotacao_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("esperado");
        // Only 0 and 1 have names; any other number, negative included, gives an empty text.
        QTest::newRow("licitação") << 0 << "licitação";
        QTest::newRow("pesquisa") << 1 << "pesquisa de preços";
        QTest::newRow("outro") << 2 << "";
        QTest::newRow("negativo") << -1 << "";
    }
    void nomeTipoCotacao()
    {
        QFETCH(int, tipo);
        QFETCH(QString, esperado);
        QCOMPARE(NomeTipoCotacao(tipo), esperado);
    }

    void formaJulgamento_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("esperado");
        // The codes match exactly: a change of case or a trailing blank gives an empty text.
        QTest::newRow("por item") << "Pi" << "Por item";
        QTest::newRow("global") << "Gl" << "Global";
        QTest::newRow("lote") << "Gi" << "Lote";
        QTest::newRow("minúsculas") << "pi" << "";
        QTest::newRow("maiúsculas") << "GI" << "";
        QTest::newRow("com branco") << "Pi " << "";
        QTest::newRow("vazio") << "" << "";
    }
    void formaJulgamento()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, esperado);
        QCOMPARE(FormaJulgamentoDescricao(codigo), esperado);
    }

    void tratamento_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("esperado");
        // Only 1 to 4 have descriptions; 0 and anything out of range give an empty text.
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "Normal";
        QTest::newRow("2") << 2 << "Exclusivo para ME/EPP";
        QTest::newRow("3") << 3 << "Cota Principal";
        QTest::newRow("4") << 4 << "Cota Reservada";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void tratamento()
    {
        QFETCH(int, codigo);
        QFETCH(QString, esperado);
        QCOMPARE(TratamentoDescricao(codigo), esperado);
    }

    void retirarMascara_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Only '.', '/' and '-' are removed. Blanks, letters, commas, underscores and the en dash
        // all stay.
        QTest::newRow("CPF") << "123.456.789-09" << "12345678909";
        QTest::newRow("CNPJ") << "12.345.678/0001-95" << "12345678000195";
        QTest::newRow("só sinais") << "./-.-/" << "";
        QTest::newRow("outros caracteres ficam") << " 12 a.b/c-d,e_ç " << " 12 abcd,e_ç ";
        QTest::newRow("travessão fica") << "1–2" << "1–2";
        QTest::newRow("vazio") << "" << "";
    }
    void retirarMascara()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(RetirarMascara(texto), esperado);
    }

    // --- node readers -----------------------------------------------------

    void lerTextoNo_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("esperado");
        // The text of "v" is gathered in document order from its text, CDATA and descendants.
        // Entity references arrive already decoded, and blanks are kept. Only the first "v" is
        // read.
        QTest::newRow("ausente") << "<r><w>x</w></r>" << "";
        QTest::newRow("vazio") << "<r><v/></r>" << "";
        QTest::newRow("texto") << "<r><v>abc</v></r>" << "abc";
        QTest::newRow("brancos preservados") << "<r><v> a  b </v></r>" << " a  b ";
        QTest::newRow("CDATA") << "<r><v><![CDATA[a<b>&c]]></v></r>" << "a<b>&c";
        QTest::newRow("aninhado em ordem") << "<r><v>12<b>3<c>4</c></b><![CDATA[5]]>6</v></r>" << "123456";
        QTest::newRow("comentário e instrução ignorados") << "<r><v>a<!--x-->b<?pi y?>c</v></r>" << "abc";
        QTest::newRow("atributo ignorado") << "<r><v k=\"z\">a</v></r>" << "a";
        QTest::newRow("acentos em UTF-8") << "<r><v>São José</v></r>" << "São José";
        QTest::newRow("referências") << "<r><v>S&#227;o &amp; Jos&#xE9;</v></r>" << "São & José";
        QTest::newRow("primeiro de vários") << "<r><v>1</v><v>2</v></r>" << "1";
    }
    void lerTextoNo()
    {
        QFETCH(QString, xml);
        QFETCH(QString, esperado);
        TFixture f(xml);
        QVERIFY(f.Ok());
        QCOMPARE(LerTextoNo(f.No()), esperado);
    }

    void lerTextoNoDeNoDeTexto()
    {
        TFixture f(QStringLiteral("<r><v>um<![CDATA[dois]]></v></r>"));
        QVERIFY(f.Ok());
        // A text or CDATA node given directly gives its own value, and a null node gives an empty
        // text.
        QCOMPARE(LerTextoNo(f.No().first_child()), QStringLiteral("um"));
        QCOMPARE(LerTextoNo(f.No().last_child()), QStringLiteral("dois"));
        QCOMPARE(LerTextoNo(pugi::xml_node()), QString());
    }

    void lerTextoNoProfundo()
    {
        // Deep nesting is walked without recursion.
        QString xml = QStringLiteral("<r><v>");
        // Each opening <a> adds one "x", so the expected text is 100000 "x" followed by "y".
        const int profundidade = 100000;
        for (int k = 0; k < profundidade; ++k)
            xml += QStringLiteral("<a>x");
        for (int k = 0; k < profundidade; ++k)
            xml += QStringLiteral("</a>");
        xml += QStringLiteral("y</v></r>");
        TFixture f(xml);
        QVERIFY(f.Ok());
        QCOMPARE(LerTextoNo(f.No()), QString(profundidade, u'x') + u'y');
    }

    // The program's loader keeps an element's leading text on the element
    // itself ("proprio") instead of in a text node; the readers see the same
    // text as with separate text nodes.
    void lerTextoNoTextoNoElemento_data()
    {
        // In each row, proprio is what the loader keeps on the element. Blanks alone are kept only
        // when they are the element's whole content ("  "), not when a child follows. Under
        // pugixml's default options comments are not kept as nodes, so text after a leading
        // comment still becomes the element's own.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("proprio");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("só texto") << "<r><v>abc</v></r>" << "abc" << "abc";
        QTest::newRow("só brancos") << "<r><v>  </v></r>" << "  " << "  ";
        QTest::newRow("vazio") << "<r><v></v></r>" << "" << "";
        QTest::newRow("só CDATA") << "<r><v><![CDATA[a<b]]></v></r>" << "" << "a<b";
        QTest::newRow("texto e CDATA") << "<r><v>0,<![CDATA[25]]></v></r>" << "0," << "0,25";
        QTest::newRow("CDATA e texto") << "<r><v><![CDATA[0,]]>25</v></r>" << "" << "0,25";
        QTest::newRow("texto, filhos e texto")
            << "<r><v>12<b>3<c>4</c></b><![CDATA[5]]>6</v></r>" << "12" << "123456";
        QTest::newRow("filho antes do texto") << "<r><v><b>1</b>2</v></r>" << "" << "12";
        QTest::newRow("brancos antes de filho") << "<r><v> <b>x</b></v></r>" << "" << "x";
        QTest::newRow("filho vazio no meio") << "<r><v>a<b/>c</v></r>" << "a" << "ac";
        QTest::newRow("texto partido por comentário") << "<r><v>a<!--x-->b</v></r>" << "a" << "ab";
        QTest::newRow("comentário antes do texto") << "<r><v><!--x-->a<b>b</b>c</v></r>" << "a" << "abc";
        QTest::newRow("referências") << "<r><v>S&#227;o<b> &amp; </b>Jos&#xE9;</v></r>" << "São" << "São & José";
    }
    void lerTextoNoTextoNoElemento()
    {
        QFETCH(QString, xml);
        QFETCH(QString, proprio);
        QFETCH(QString, esperado);
        pugi::xml_document documento;
        QString erro;
        QVERIFY2(CarregarXml(documento, xml.toUtf8(), &erro), qPrintable(erro));
        const pugi::xml_node v = documento.document_element().child("v");
        QCOMPARE(QString::fromUtf8(v.value()), proprio);
        QCOMPARE(LerTextoNo(v), esperado);
        // The reader returns a null QString exactly when there is no text, so callers can test
        // isNull or isEmpty alike.
        QCOMPARE(LerTextoNo(v).isNull(), esperado.isEmpty());
        // The same text as with a text node for every run (the loader's
        // other options kept).
        const QByteArray utf8 = xml.toUtf8();
        pugi::xml_document separado;
        // This reference parse keeps every run as a separate text node, checked by the element's
        // empty value, and must give the same text.
        QVERIFY(separado.load_buffer(utf8.constData(), size_t(utf8.size()),
                                     pugi::parse_default | pugi::parse_ws_pcdata_single));
        QVERIFY(!*separado.document_element().child("v").value());
        QCOMPARE(LerTextoNo(separado.document_element().child("v")), esperado);
    }

    // Each typed reader: absent gives the default, present converts its text
    // (an empty element fails), and errors carry the offending text.
    void lerInteiroNo_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("esperado");
        QTest::addColumn<QString>("erro");
        QTest::newRow("ausente") << "<r/>" << 0 << "";
        // The nested text "1", "2" and "3" is joined before converting, giving 123. An empty
        // element throws instead of giving 0, and so do overflow past 2147483647 and a thousands
        // separator.
        QTest::newRow("valor") << "<r><v>42</v></r>" << 42 << "";
        QTest::newRow("negativo em CDATA") << "<r><v><![CDATA[-7]]></v></r>" << -7 << "";
        QTest::newRow("aninhado") << "<r><v>1<b>2</b>3</v></r>" << 123 << "";
        QTest::newRow("máximo") << "<r><v>2147483647</v></r>" << 2147483647 << "";
        QTest::newRow("vazio") << "<r><v/></r>" << 0 << "'' é um valor inteiro inválido";
        QTest::newRow("estouro") << "<r><v>2147483648</v></r>" << 0 << "'2147483648' é um valor inteiro inválido";
        QTest::newRow("milhar") << "<r><v>1.000</v></r>" << 0 << "'1.000' é um valor inteiro inválido";
    }
    void lerInteiroNo()
    {
        QFETCH(QString, xml);
        QFETCH(int, esperado);
        QFETCH(QString, erro);
        TFixture f(xml);
        QVERIFY(f.Ok());
        if (erro.isEmpty())
            QCOMPARE(LerInteiroNo(f.No()), esperado);
        else
            QCOMPARE(ErroDe([&] { LerInteiroNo(f.No()); }), erro);
    }

    void lerFloatNo_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("erro");
        QTest::newRow("ausente") << "<r/>" << 0.0 << "";
        // Under the settings the tests start with, the decimal separator is the comma, so "1.5"
        // fails. "0," and the CDATA "25" are joined and converted as "0,25", giving 0.25.
        QTest::newRow("decimal") << "<r><v>1234,5</v></r>" << 1234.5 << "";
        QTest::newRow("expoente em CDATA") << "<r><v><![CDATA[1,5E20]]></v></r>" << 1.5e20 << "";
        QTest::newRow("partido em dois") << "<r><v>0,<![CDATA[25]]></v></r>" << 0.25 << "";
        QTest::newRow("vazio") << "<r><v></v></r>" << 0.0 << "'' é um valor decimal inválido";
        QTest::newRow("ponto") << "<r><v>1.5</v></r>" << 0.0 << "'1.5' é um valor decimal inválido";
    }
    void lerFloatNo()
    {
        QFETCH(QString, xml);
        QFETCH(double, esperado);
        QFETCH(QString, erro);
        TFixture f(xml);
        QVERIFY(f.Ok());
        if (erro.isEmpty())
            QCOMPARE(LerFloatNo(f.No()), esperado);
        else
            QCOMPARE(ErroDe([&] { LerFloatNo(f.No()); }), erro);
    }

    // The numeric readers give exactly what the conversions give for the
    // element's text (value, sign of zero, or error message), whether the
    // text is on the element or in a CDATA child, under either decimal
    // separator.
    void leitoresNumericosComoConversoes_data()
    {
        QTest::addColumn<QString>("texto");
        // These cover sign, leading zeros, blanks, the int limits and one past them, digit counts
        // around double precision, both separators, exponents, empty and non-numeric texts, and a
        // non-Latin digit.
        for (const char* t : {"0", "-0", "42", "-42", "007", "123456789", "-123456789", "1234567890",
                              "2147483647", "-2147483648", "2147483648", "+5", " 5", "5 ", "--5", "1,5",
                              "-0,5", "0,25", "1,", ",5", "1.5", "1,5E3", "1e5", "123456789012345",
                              "1234567890123456", "123456789012345,123456789012345",
                              "1,1234567890123456", "12,34567", "9007199254740993", "", "-", "abc"})
            QTest::addRow("'%s'", t) << QString::fromLatin1(t);
        QTest::newRow("dígito árabe") << QStringLiteral("\u0663");
    }
    void leitoresNumericosComoConversoes()
    {
        QFETCH(QString, texto);
        const TConfiguracaoRegional original = ConfiguracaoRegional();
        // Declared after the copy of the original settings and before any change, so its
        // destructor restores them even when a check returns early.
        const TRestaurarRegional restaurar;
        TConfiguracaoRegional ponto = original;
        ponto.SeparadorDecimal = u'.';
        ponto.SeparadorMilhar = u',';
        // Comparing bit patterns catches what QCOMPARE on doubles would let pass, such as "-0"
        // giving −0.0 where 0.0 was expected.
        const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
        // Each text is checked under both separator settings and in two forms, as plain element
        // text and as CDATA: four comparisons per row.
        for (const TConfiguracaoRegional& regional : {original, ponto}) {
            DefinirConfiguracaoRegional(regional);
            for (const QString& forma : {QStringLiteral("<r><v>%1</v></r>"),
                                         QStringLiteral("<r><v><![CDATA[%1]]></v></r>")}) {
                pugi::xml_document documento;
                // The load must succeed for every text, including "" and "abc", so that only the
                // conversion can fail.
                QVERIFY(CarregarXml(documento, forma.arg(texto).toUtf8()));
                const pugi::xml_node v = documento.document_element().child("v");

                const QString erroInteiro = ErroDe([&] { TextoParaInteiro(texto); });
                QCOMPARE(ErroDe([&] { LerInteiroNo(v); }), erroInteiro);
                if (erroInteiro.isEmpty())
                    QCOMPARE(LerInteiroNo(v), TextoParaInteiro(texto));

                const QString erroDecimal = ErroDe([&] { TextoParaDecimal(texto); });
                QCOMPARE(ErroDe([&] { LerFloatNo(v); }), erroDecimal);
                if (erroDecimal.isEmpty())
                    QCOMPARE(bits(LerFloatNo(v)), bits(TextoParaDecimal(texto)));
            }
        }
    }

    void lerBooleanoNo_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("ausente") << "<r/>" << false;
        // Only exactly "Y" reads as true. Lower case, a leading blank, "YY", "N" and an empty
        // element all give false.
        QTest::newRow("Y") << "<r><v>Y</v></r>" << true;
        QTest::newRow("Y em CDATA") << "<r><v><![CDATA[Y]]></v></r>" << true;
        QTest::newRow("y minúsculo") << "<r><v>y</v></r>" << false;
        QTest::newRow("Y com branco") << "<r><v> Y</v></r>" << false;
        QTest::newRow("YY") << "<r><v>YY</v></r>" << false;
        QTest::newRow("N") << "<r><v>N</v></r>" << false;
        QTest::newRow("vazio") << "<r><v/></r>" << false;
        // The form the writer uses for true does not read back as true.
        QTest::newRow("forma escrita de verdadeiro")
            << QStringLiteral("<r><v>%1</v></r>").arg(BooleanoParaTexto(true)) << false;
    }
    void lerBooleanoNo()
    {
        QFETCH(QString, xml);
        QFETCH(bool, esperado);
        TFixture f(xml);
        QVERIFY(f.Ok());
        QCOMPARE(LerBooleanoNo(f.No()), esperado);
    }

    void lerDataHoraNo_data()
    {
        // Day 0 is 30/12/1899, so 31/12/1899 is 1.0. The time is a fraction of a day: 14:30 = 14.5
        // / 24.
        const QDate zero(1899, 12, 30);
        QTest::addColumn<QString>("xml");
        QTest::addColumn<double>("esperado");
        QTest::addColumn<QString>("erro");
        QTest::newRow("ausente") << "<r/>" << 0.0 << "";
        // The date is read day first, so 01/02/2024 is 1 February.
        QTest::newRow("data e hora") << "<r><v>01/02/2024 14:30:00</v></r>"
                                     << double(zero.daysTo(QDate(2024, 2, 1))) + 14.5 / 24 << "";
        QTest::newRow("só hora") << "<r><v>14:30</v></r>" << 14.5 / 24 << "";
        QTest::newRow("data em CDATA") << "<r><v><![CDATA[31/12/1899]]></v></r>" << 1.0 << "";
        QTest::newRow("vazio") << "<r><v/></r>" << 0.0 << "'' é uma data/hora inválida";
        // A date that does not exist fails with the text quoted, just as an empty element does.
        QTest::newRow("impossível") << "<r><v>31/02/2024</v></r>" << 0.0 << "'31/02/2024' é uma data/hora inválida";
    }
    void lerDataHoraNo()
    {
        QFETCH(QString, xml);
        QFETCH(double, esperado);
        QFETCH(QString, erro);
        TFixture f(xml);
        QVERIFY(f.Ok());
        if (erro.isEmpty())
            QVERIFY(qAbs(LerDataHoraNo(f.No()) - esperado) < 1e-9);
        else
            QCOMPARE(ErroDe([&] { LerDataHoraNo(f.No()); }), erro);
    }
};

TARVENA_TEST_MAIN(TstCodigos)
#include "tst_codigos.moc"
