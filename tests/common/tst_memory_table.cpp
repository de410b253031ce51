/*
 * Exercises TMemoryTable, an in-memory table of typed TCampo fields with a cursor, browse, insert,
 * edit and calculation states, filters made of ANDed 'field = integer' terms, bookmarks, change
 * marks, hooks and view signals. The helpers build a small item table whose six rows fall into
 * three lots. They add or insert rows with Append or Insert followed by Post, and they read the
 * shown rows either by walking the cursor or through ValueAt, which leaves the cursor in place.
 * Most tests drive one table through a sequence of calls and compare its state, the shown items
 * and the exact error messages. The last test checks thousands of random operations against a
 * plain vector holding the same rows.
 */
#include "common/uMemoryTable.h"
#include "support/TesteComum.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <map>
#include <memory>
#include <optional>

// Lets TTipoCampo travel in QTest data columns and through QFETCH.
Q_DECLARE_METATYPE(TTipoCampo)

namespace {

// Runs f and returns the message of the E it throws ("<nada>" without one).
template <class E, class F>
QString Falha(F f)
{
    // Only E is caught, so any other exception escapes and fails the test; '<nada>' marks a call
    // that threw nothing and stays different from any real message, even an empty one.
    try {
        f();
    } catch (const E& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nada>");
}

// A small item table: Item (16-bit), CodGrupo, Tratamento, Descricao (text 10),
// Qtd and Valor (decimals), opened.
std::unique_ptr<TMemoryTable> NovaTabela(bool comCalculado = false)
{
    // Every field is added before Open, because an open table refuses field changes, as
    // esvaziarEFechar checks.
    auto t = std::make_unique<TMemoryTable>(QStringLiteral("mmItens"));
    t->AddField(QStringLiteral("Item"), TTipoCampo::Inteiro16);
    t->AddField(QStringLiteral("CodGrupo"), TTipoCampo::Inteiro16);
    t->AddField(QStringLiteral("Tratamento"), TTipoCampo::Inteiro32);
    t->AddField(QStringLiteral("Descricao"), TTipoCampo::Texto, 10);
    t->AddField(QStringLiteral("Qtd"), TTipoCampo::Decimal);
    t->AddField(QStringLiteral("Valor"), TTipoCampo::Decimal);
    // Total is a calculated field: it holds whatever the OnCalcFields hook assigns, and nothing
    // while the hook is off.
    if (comCalculado)
        t->AddCalcField(QStringLiteral("Total"), TTipoCampo::Decimal);
    t->Open();
    return t;
}

void Adicionar(TMemoryTable& t, int item, int grupo = 0, int tratamento = 1)
{
    // Append and Post store the row after the last one and leave the cursor on it; Descricao, Qtd
    // and Valor stay null.
    t.Append();
    t.FieldByName(QStringLiteral("Item")).SetAsInteger(item);
    t.FieldByName(QStringLiteral("CodGrupo")).SetAsInteger(grupo);
    t.FieldByName(QStringLiteral("Tratamento")).SetAsInteger(tratamento);
    t.Post();
}

// Item numbers of the shown rows, walked with First/Next.
QList<int> Itens(TMemoryTable& t)
{
    QList<int> itens;
    // Walks only the rows the active filter shows and leaves the cursor past the last one (Eof),
    // so callers that need a position must set it again.
    t.First();
    while (!t.Eof()) {
        itens << t.FieldByName(QStringLiteral("Item")).AsInteger();
        t.Next();
    }
    return itens;
}

// Items 1..6: lots 1,1,2,2,2,3 with treatments 1,3,3,4,4,1.
std::unique_ptr<TMemoryTable> TabelaDeLotes()
{
    auto t = NovaTabela();
    // With these values, 'CodGrupo = 2' shows items 3, 4 and 5, 'Tratamento = 4' shows 4 and 5,
    // and 'Tratamento = 1' shows 1 and 6.
    const int grupos[] = {1, 1, 2, 2, 2, 3};
    const int tratamentos[] = {1, 3, 3, 4, 4, 1};
    for (int i = 0; i < 6; ++i)
        Adicionar(*t, i + 1, grupos[i], tratamentos[i]);
    return t;
}

// Item numbers of the shown rows, read without moving the cursor.
QList<int> Mostrados(const TMemoryTable& t)
{
    QList<int> itens;
    const int campo = t.FieldByName(QStringLiteral("Item")).Index();
    // ValueAt takes a zero-based index over the shown rows only, so under a filter index 0 is the
    // first matching row, not the first stored one.
    for (int linha = 0; linha < t.RecordCount(); ++linha)
        itens << t.ValueAt(linha, campo).toInt();
    return itens;
}

// A row inserted before the current one.
void Inserir(TMemoryTable& t, int item, int grupo, int tratamento = 1)
{
    // Insert puts the new row before the current one, so after Post it holds the RecNo the current
    // row had, and that row moves down by one.
    t.Insert();
    t.FieldByName(QStringLiteral("Item")).SetAsInteger(item);
    t.FieldByName(QStringLiteral("CodGrupo")).SetAsInteger(grupo);
    t.FieldByName(QStringLiteral("Tratamento")).SetAsInteger(tratamento);
    t.Post();
}

// Goes to a shown item and stores a new value in one of its fields (an
// invalid value makes the field null).
void Gravar(TMemoryTable& t, int item, const QString& campo, const QVariant& valor)
{
    // Locate puts the cursor on the item, so the Edit and Post that follow act on that row; a
    // failed Locate makes the calling test fail.
    QVERIFY(t.Locate(QStringLiteral("Item"), {item}));
    t.Edit();
    t.FieldByName(campo).SetValue(valor);
    t.Post();
}

} // namespace

class TstMemoryTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every type starts null (reading as zero/empty) and keeps what it is given.
    void tiposENulos_data()
    {
        QTest::addColumn<TTipoCampo>("tipo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("decimal");
        // The last column is the value AsFloat must return, and -1 marks the types whose AsFloat
        // must throw EConversao instead.
        QTest::newRow("inteiro 16") << TTipoCampo::Inteiro16 << QVariant(-123) << "-123" << -123.0;
        QTest::newRow("inteiro 32") << TTipoCampo::Inteiro32 << QVariant(2000000000) << "2000000000" << 2e9;
        // Decimals are written with a comma, so 1234.5 reads back as '1234,5'.
        QTest::newRow("decimal") << TTipoCampo::Decimal << QVariant(1234.5) << "1234,5" << 1234.5;
        QTest::newRow("texto") << TTipoCampo::Texto << QVariant(QStringLiteral("12,5")) << "12,5" << 12.5;
        QTest::newRow("memo") << TTipoCampo::Memo << QVariant(QStringLiteral("linha\r\noutra")) << "linha\r\noutra"
                              << -1.0;
        // Dates, times and date-times share one number of days with the time of day as the
        // fraction: from 45000.75 the date keeps 45000, the time keeps 0.75 (three quarters of a
        // day, 18:00), and DataHora keeps both.
        QTest::newRow("data guarda o dia") << TTipoCampo::Data << QVariant(45000.75) << "15/03/2023" << 45000.0;
        QTest::newRow("hora guarda a fração") << TTipoCampo::Hora << QVariant(45000.75) << "18:00:00" << 0.75;
        QTest::newRow("data e hora") << TTipoCampo::DataHora << QVariant(45000.75) << "15/03/2023 18:00:00"
                                     << 45000.75;
        QTest::newRow("data zero não é nula") << TTipoCampo::Data << QVariant(0.0) << "30/12/1899" << 0.0;
        // A boolean reads as the text 'True' and as 1.0 through AsFloat.
        QTest::newRow("booleano") << TTipoCampo::Booleano << QVariant(true) << "True" << 1.0;
        QTest::newRow("imagem") << TTipoCampo::Imagem << QVariant(QByteArray("\x89PNG\0\x01", 6))
                                << QString::fromLatin1("\x89PNG\0\x01", 6) << -1.0;
    }
    void tiposENulos()
    {
        QFETCH(TTipoCampo, tipo);
        QFETCH(QVariant, valor);
        QFETCH(QString, texto);
        QFETCH(double, decimal);
        TMemoryTable t;
        // Only the Texto type gets a size (20); every other type is added with 0.
        TCampo& c = t.AddField(QStringLiteral("Campo"), tipo, tipo == TTipoCampo::Texto ? 20 : 0);
        t.Open();
        QVERIFY(c.IsNull());  // no row at all
        t.Append();
        QVERIFY(c.IsNull());
        // A null field reads as empty text, 0 and false through every getter, and its Value is an
        // invalid QVariant.
        QCOMPARE(c.AsString(), QString());
        QCOMPARE(c.DisplayText(), QString());
        QCOMPARE(c.AsInteger(), 0);
        QCOMPARE(c.AsFloat(), 0.0);
        QVERIFY(!c.AsBoolean());
        QVERIFY(!c.Value().isValid());

        c.SetValue(valor);
        t.Post();
        QVERIFY(!c.IsNull());
        QCOMPARE(c.AsString(), texto);
        if (decimal >= -0.5)
            QCOMPARE(c.AsFloat(), decimal);
        else
            QVERIFY(!Falha<EConversao>([&] { c.AsFloat(); }).isEmpty());

        // Clear during an edit, followed by Post, stores a null again and the text reads empty.
        t.Edit();
        c.Clear();
        t.Post();
        QVERIFY(c.IsNull());
        QCOMPARE(c.AsString(), QString());
    }

    void conversoesNaAtribuicao()
    {
        TMemoryTable t;
        TCampo& inteiro = t.AddField(QStringLiteral("I"), TTipoCampo::Inteiro32);
        TCampo& decimal = t.AddField(QStringLiteral("D"), TTipoCampo::Decimal);
        TCampo& booleano = t.AddField(QStringLiteral("B"), TTipoCampo::Booleano);
        TCampo& data = t.AddField(QStringLiteral("Dt"), TTipoCampo::Data);
        TCampo& memo = t.AddField(QStringLiteral("M"), TTipoCampo::Memo);
        t.Open();
        t.Append();
        // Text given to a decimal field uses a comma as the decimal separator, and blank text
        // stores a null rather than zero.
        decimal.SetAsString(QStringLiteral("1234,5"));
        QCOMPARE(decimal.AsFloat(), 1234.5);
        decimal.SetAsString(QStringLiteral("  "));
        QVERIFY(decimal.IsNull());
        inteiro.SetAsFloat(2.5);  // half to even
        QCOMPARE(inteiro.AsInteger(), 2);
        inteiro.SetAsFloat(3.5);
        QCOMPARE(inteiro.AsInteger(), 4);
        // 'Não' stores a non-null false and 'sim' stores true.
        booleano.SetAsString(QStringLiteral("Não"));
        QVERIFY(!booleano.IsNull());
        QVERIFY(!booleano.AsBoolean());
        booleano.SetAsString(QStringLiteral("sim"));
        QVERIFY(booleano.AsBoolean());
        // A date given as day/month/year text reads back in the same form.
        data.SetAsString(QStringLiteral("05/03/2024"));
        QCOMPARE(data.AsString(), QStringLiteral("05/03/2024"));
        // Bytes given to a memo come back unchanged through AsBytes and as converted text through
        // AsString.
        memo.SetAsBytes(QByteArray("S\xe3o Paulo"));
        QCOMPARE(memo.AsString(), QStringLiteral("São Paulo"));
        QCOMPARE(memo.AsBytes(), QByteArray("S\xe3o Paulo"));

        // A refused conversion throws EConversao, and its message quotes the refused text.
        QCOMPARE(Falha<EConversao>([&] { inteiro.SetAsString(QStringLiteral("12a")); }),
                 QStringLiteral("'12a' é um valor inteiro inválido"));
        QCOMPARE(Falha<EConversao>([&] { booleano.SetAsString(QStringLiteral("talvez")); }),
                 QStringLiteral("'talvez' não é um valor booleano válido"));
        QCOMPARE(inteiro.AsInteger(), 4);  // a refused value changes nothing
    }

    void textoCortadoAoTamanho_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("cabe") << QVariant(QStringLiteral("abc")) << "abc";
        QTest::newRow("exato") << QVariant(QStringLiteral("abcde")) << "abcde";
        QTest::newRow("longo") << QVariant(QStringLiteral("abcdefgh")) << "abcde";
        // A number given to a size-5 text field becomes its digits and is cut like any other text:
        // 1234567 keeps '12345'.
        QTest::newRow("número") << QVariant(1234567) << "12345";
        // Bytes are converted to text first and only then cut, so the limit of 5 counts characters
        // of the converted text.
        QTest::newRow("bytes") << QVariant(QByteArray("\xe1\xe9\xed\xf3\xfa\xe7")) << "áéíóú";
    }
    void textoCortadoAoTamanho()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, guardado);
        TMemoryTable t;
        TCampo& texto = t.AddField(QStringLiteral("Marca"), TTipoCampo::Texto, 5);
        TCampo& memo = t.AddField(QStringLiteral("Objeto"), TTipoCampo::Memo);
        t.Open();
        t.Append();
        texto.SetValue(valor);
        t.Post();
        QCOMPARE(texto.AsString(), guardado);
        // Size is the declared length (5), not the length of the text held.
        QCOMPARE(texto.Size(), 5);

        t.Edit();
        // A memo has no size limit and keeps all 5000 characters.
        memo.SetAsString(QString(5000, u'x'));
        QCOMPARE(memo.AsString().size(), 5000);
    }

    // Characters no document may carry never reach a stored text, whichever
    // way the text arrives; the text is cut to size after they went.
    void textoSemCaracteresProibidos_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("memo");
        // A forbidden character inside the text becomes one space.
        QTest::newRow("entre palavras") << QVariant(QStringLiteral("ab\u0001cd")) << "ab cd" << "ab cd";
        // Forbidden characters at the start vanish and one inside becomes a space; only then is
        // the text cut, so 'abcd e' is kept whole in the memo and becomes 'abcd ' in the size-5
        // field.
        QTest::newRow("cortado depois") << QVariant(QStringLiteral("\u0001\u0002abcd\u001Fe")) << "abcd " << "abcd e";
        QTest::newRow("no fim") << QVariant(QStringLiteral("abc\uFFFF")) << "abc" << "abc";
        // A lone low surrogate is dropped like the other forbidden characters.
        QTest::newRow("surrogate isolado") << QVariant(QString(QChar(0xDC00)) + QStringLiteral("ab")) << "ab" << "ab";
        QTest::newRow("bytes") << QVariant(QByteArray("a\x0b\xe9")) << "a é" << "a é";
        // Tab, LF and CR are kept and count toward the size of 5, so the text field loses only the
        // final 'c'.
        QTest::newRow("tab, LF e CR ficam") << QVariant(QStringLiteral("a\tb\r\nc")) << "a\tb\r\n" << "a\tb\r\nc";
    }
    void textoSemCaracteresProibidos()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, guardado);
        QFETCH(QString, memo);
        TMemoryTable t;
        TCampo& texto = t.AddField(QStringLiteral("Marca"), TTipoCampo::Texto, 5);
        TCampo& objeto = t.AddField(QStringLiteral("Objeto"), TTipoCampo::Memo);
        t.Open();
        t.Append();
        texto.SetValue(valor);
        objeto.SetValue(valor);
        t.Post();
        QCOMPARE(texto.AsString(), guardado);
        QCOMPARE(objeto.AsString(), memo);
        // SetText, the path taken by typed text, must clean and cut the same way as SetValue; only
        // rows given as QString can take that path.
        if (valor.typeId() == QMetaType::QString) {
            t.Edit();
            texto.Clear();
            texto.SetText(valor.toString());
            QCOMPARE(texto.AsString(), guardado);
        }
    }

    // Every stored row is visited, filtered out or not, with its stored
    // values; the row being edited is flagged and its pending values unseen.
    void percorrerLinhas()
    {
        auto t = TabelaDeLotes();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));
        // Each row's Valor becomes ten times its item, so the stored values to expect in the walk
        // are plain.
        for (t->First(); !t->Eof(); t->Next()) {
            t->Edit();
            valor.SetAsFloat(item.AsInteger() * 10);
            t->Post();
        }
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        // Under 'CodGrupo = 2' the shown rows are items 3, 4 and 5, so RecNo 2 is item 4, and its
        // -1 stays pending during the walk.
        t->SetRecNo(2);
        t->Edit();
        valor.SetAsFloat(-1);

        QList<int> itens;
        QList<double> valores;
        QList<int> pendentes;
        t->PercorrerLinhas([&](bool pendente) {
            itens << item.AsInteger();
            valores << valor.AsFloat();
            if (pendente)
                pendentes << item.AsInteger();
        });
        QCOMPARE(itens, QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(valores, QList<double>({10, 20, 30, 40, 50, 60}));
        // Only item 4 was under edit, and the walk read its stored 40, not the pending -1.
        QCOMPARE(pendentes, QList<int>{4});
        // Reads after the walk see the pending row again, cursor unmoved.
        QCOMPARE(t->State(), TEstadoTabela::Edicao);
        QCOMPARE(t->RecNo(), 2);
        QCOMPARE(valor.AsFloat(), -1.0);
        t->Post();
        t->PercorrerLinhas([&](bool pendente) { QVERIFY(!pendente); });
        // Posting the -1 kept item 4 in lot 2, so the shown rows are still 3, 4 and 5.
        QCOMPARE(Mostrados(*t), QList<int>({3, 4, 5}));
    }

    // Each stored row carries the mark of its last store: a walk from a mark
    // sees the rows stored since, filtered out or not, and nothing else; a
    // cancelled edit marks nothing; inserting and deleting rows change the
    // structure's mark, editing does not.
    void marcasDeAlteracao()
    {
        auto t = TabelaDeLotes();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));
        // Lists the items that PercorrerAlteradasDesde visits; during each callback the fields
        // read the row being visited.
        auto alteradas = [&](quint64 desde) {
            QList<int> itens;
            t->PercorrerAlteradasDesde(desde, [&] { itens << item.AsInteger(); });
            return itens;
        };
        // Mark 0 comes before every store, so all six appended rows are listed.
        QCOMPARE(alteradas(0), QList<int>({1, 2, 3, 4, 5, 6}));
        const quint64 estrutura = t->MarcaEstrutura();
        // The current change mark belongs to the latest store, so no row carries a later one yet.
        const quint64 inicio = t->MarcaAlteracao();
        QVERIFY(alteradas(inicio).isEmpty());

        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        // Under the lot 2 filter, RecNo 2 is item 4, and with the filter off RecNo 1 is item 1.
        t->SetRecNo(2);  // item 4
        t->Edit();
        valor.SetAsFloat(7);
        t->Post();
        t->SetFiltered(false);
        t->SetRecNo(1);
        t->Edit();
        valor.SetAsFloat(8);
        t->Post();
        const quint64 depoisDeDois = t->MarcaAlteracao();
        t->SetRecNo(6);
        t->Edit();
        valor.SetAsFloat(9);
        t->Cancel();
        // Item 6's edit was cancelled, so only items 4 and 1 carry new marks, and the walk lists
        // them in stored order (1, 4), not in the order they were edited.
        QCOMPARE(alteradas(inicio), QList<int>({1, 4}));
        QVERIFY(alteradas(depoisDeDois).isEmpty());
        // Two posted edits and a cancelled one left the structure mark where it was.
        QCOMPARE(t->MarcaEstrutura(), estrutura);

        // Row 4 edited again while the walk runs sees its stored value.
        t->SetRecNo(4);
        t->Edit();
        valor.SetAsFloat(-1);
        QList<double> vistos;
        t->PercorrerAlteradasDesde(inicio, [&] { vistos << valor.AsFloat(); });
        // In stored order, item 1 gives its 8 and item 4 gives its stored 7, not the -1 pending on
        // it.
        QCOMPARE(vistos, QList<double>({8, 7}));
        t->Post();
        // Posting the -1 gives item 4 a mark later than depoisDeDois, and it is the only row with
        // one.
        QCOMPARE(alteradas(depoisDeDois), QList<int>{4});

        t->Append();
        item.SetAsInteger(7);
        t->Post();
        const quint64 aposInclusao = t->MarcaEstrutura();
        QVERIFY(aposInclusao > estrutura);
        // Item 7, appended after depoisDeDois, joins item 4 in stored order.
        QCOMPARE(alteradas(depoisDeDois), QList<int>({4, 7}));
        t->First();
        t->Delete();
        QVERIFY(t->MarcaEstrutura() > aposInclusao);
        // EmptyTable moves the structure mark forward as well and leaves no row, so even a walk
        // from 0 visits nothing.
        t->EmptyTable();
        QVERIFY(t->MarcaEstrutura() > aposInclusao);
        QVERIFY(alteradas(0).isEmpty());
    }

    void faixaDoInteiro16_data()
    {
        QTest::addColumn<TTipoCampo>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("erro");
        const QString faixa16 = QStringLiteral("'%1' não é um valor válido para o campo 'Item'. "
                                               "A faixa permitida é de -32768 a 32767.");
        QTest::newRow("máximo") << TTipoCampo::Inteiro16 << "32767" << "";
        QTest::newRow("mínimo") << TTipoCampo::Inteiro16 << "-32768" << "";
        // The message quotes the refused value and names the field and the range of its type, 16
        // or 32 bits.
        QTest::newRow("acima") << TTipoCampo::Inteiro16 << "32768" << faixa16.arg(32768);
        QTest::newRow("abaixo") << TTipoCampo::Inteiro16 << "-32769" << faixa16.arg(-32769);
        QTest::newRow("item grande") << TTipoCampo::Inteiro16 << "40000" << faixa16.arg(40000);
        QTest::newRow("32 bits cabe") << TTipoCampo::Inteiro32 << "40000" << "";
        // One past the 32-bit maximum is refused with the 32-bit range in the message.
        QTest::newRow("32 bits acima") << TTipoCampo::Inteiro32 << "2147483648"
                                       << QStringLiteral("'2147483648' não é um valor válido para o campo "
                                                         "'Item'. A faixa permitida é de -2147483648 a "
                                                         "2147483647.");
    }
    void faixaDoInteiro16()
    {
        QFETCH(TTipoCampo, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, erro);
        TMemoryTable t;
        TCampo& c = t.AddField(QStringLiteral("Item"), tipo);
        t.Open();
        t.Append();
        c.SetAsInteger(7);
        // toLongLong keeps 2147483648 whole, so the out-of-range value reaches the field instead
        // of wrapping before the call.
        const qint64 valor = texto.toLongLong();
        // The same refusal through every way a number arrives.
        const QString porInteiro = Falha<EConversao>([&] { c.SetAsInteger(valor); });
        const QString porDecimal = Falha<EConversao>([&] { c.SetAsFloat(double(valor)); });
        const QString porVariant = Falha<EConversao>([&] { c.SetValue(QVariant(valor)); });
        if (erro.isEmpty()) {
            QCOMPARE(porInteiro, QStringLiteral("<nada>"));
            QCOMPARE(porDecimal, QStringLiteral("<nada>"));
            QCOMPARE(porVariant, QStringLiteral("<nada>"));
            // Every accepted row fits 32 bits, so the qint32 conversion keeps the value exactly.
            QCOMPARE(c.AsInteger(), qint32(valor));
        } else {
            QCOMPARE(porInteiro, erro);
            QCOMPARE(porDecimal, erro);
            QCOMPARE(porVariant, erro);
            QCOMPARE(c.AsInteger(), 7);
            // The 7 assigned before the refusals is what Post stores.
            t.Post();
            QCOMPARE(c.AsInteger(), 7);
        }
        // Only 16-bit fields are also checked through text, which must give the same message or
        // none.
        if (tipo == TTipoCampo::Inteiro16) {
            t.Edit();
            const QString porTexto = Falha<EConversao>([&] { c.SetAsString(texto); });
            QCOMPARE(porTexto, erro.isEmpty() ? QStringLiteral("<nada>") : erro);
        }
    }

    void buscaPorNomeIgnoraCaixa()
    {
        auto t = NovaTabela();
        TCampo& codGrupo = t->FieldByName(QStringLiteral("CodGrupo"));
        // Lookup ignores case and returns the very same TCampo object, while FieldName keeps the
        // spelling given to AddField.
        QCOMPARE(&t->FieldByName(QStringLiteral("CODGRUPO")), &codGrupo);
        QCOMPARE(t->FindField(QStringLiteral("codgrupo")), &codGrupo);
        QCOMPARE(codGrupo.FieldName(), QStringLiteral("CodGrupo"));
        // Index is the zero-based position in the order the fields were added, and CodGrupo was
        // added second.
        QCOMPARE(codGrupo.Index(), 1);
        // FindField returns null where FieldByName throws, and a prefix of a name does not match.
        QCOMPARE(t->FindField(QStringLiteral("CodGrup")), nullptr);
        QCOMPARE(Falha<EErro>([&] { t->FieldByName(QStringLiteral("Preco")); }),
                 QStringLiteral("Campo 'Preco' não encontrado."));

        TMemoryTable outra;
        outra.AddField(QStringLiteral("Tratamento"), TTipoCampo::Inteiro32);
        // Duplicate names are refused whatever their case, and the message quotes the refused
        // spelling.
        QCOMPARE(Falha<EErro>([&] { outra.AddField(QStringLiteral("TRATAMENTO"), TTipoCampo::Inteiro16); }),
                 QStringLiteral("Campo duplicado: 'TRATAMENTO'."));
        outra.Open();
        // Adding a field to an open table throws and adds nothing, so the count stays 1.
        QVERIFY(Falha<EErro>([&] { outra.AddField(QStringLiteral("Novo"), TTipoCampo::Memo); }) !=
                QStringLiteral("<nada>"));
        QCOMPARE(outra.FieldCount(), 1);
    }

    void appendEditPostCancelDelete()
    {
        auto t = NovaTabela();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        TCampo& descricao = t->FieldByName(QStringLiteral("Descricao"));
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);

        t->Append();
        QCOMPARE(t->State(), TEstadoTabela::Insercao);
        // While appending, RecordCount does not count the new row, but DisplayRowCount includes it
        // and RecNo points at it.
        QCOMPARE(t->RecordCount(), 0);
        QCOMPARE(t->DisplayRowCount(), 1);
        QCOMPARE(t->RecNo(), 1);
        item.SetAsInteger(1);
        descricao.SetAsString(QStringLiteral("primeiro"));
        // Modified turns true with the first assignment and Post clears it.
        QVERIFY(t->Modified());
        t->Post();
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);
        QCOMPARE(t->RecordCount(), 1);
        QVERIFY(!t->Modified());

        t->Edit();
        QCOMPARE(t->State(), TEstadoTabela::Edicao);
        descricao.SetAsString(QStringLiteral("mudado"));
        QCOMPARE(descricao.AsString(), QStringLiteral("mudado"));
        t->Cancel();
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);
        QCOMPARE(descricao.AsString(), QStringLiteral("primeiro"));

        t->Edit();
        descricao.SetAsString(QStringLiteral("guardado"));
        t->Post();
        QCOMPARE(descricao.AsString(), QStringLiteral("guardado"));

        // Cancelling an insertion returns to the row that was current.
        t->Append();
        item.SetAsInteger(2);
        t->Cancel();
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(item.AsInteger(), 1);

        // Moving with an untouched new row drops it; with values, stores it.
        t->Append();
        t->First();
        QCOMPARE(t->RecordCount(), 1);
        t->Append();
        item.SetAsInteger(2);
        t->First();
        QCOMPARE(t->RecordCount(), 2);

        // Values are assigned only while editing, and not to read-only fields.
        QCOMPARE(Falha<EErro>([&] { item.SetAsInteger(5); }),
                 QStringLiteral("A tabela não está em modo de edição ou inserção."));
        descricao.SetReadOnly(true);
        t->Edit();
        QCOMPARE(Falha<EErro>([&] { descricao.SetAsString(QStringLiteral("x")); }),
                 QStringLiteral("O campo 'Descricao' não pode ser modificado."));
        t->Cancel();
        // SetFieldsReadOnly(false) also clears the flag that was set on one field alone.
        t->SetFieldsReadOnly(false);
        QVERIFY(!descricao.ReadOnly());

        // The cursor is on item 1, left there by the earlier First; deleting it moves the cursor
        // to item 2.
        t->Delete();
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(item.AsInteger(), 2);
        t->Delete();
        QVERIFY(t->IsEmpty());
        QVERIFY(t->Eof() && t->Bof());
        // Delete on an empty table throws instead of doing nothing.
        QCOMPARE(Falha<EErro>([&] { t->Delete(); }),
                 QStringLiteral("Não é possível realizar esta operação em uma tabela vazia."));

        // Edit on an empty table starts an insertion.
        t->Edit();
        QCOMPARE(t->State(), TEstadoTabela::Insercao);
        t->Cancel();
    }

    void campoObrigatorio()
    {
        TMemoryTable t;
        TCampo& item = t.AddField(QStringLiteral("Item"), TTipoCampo::Inteiro16).SetRequired(true);
        t.AddField(QStringLiteral("Obs"), TTipoCampo::Texto, 20).SetDisplayLabel(QStringLiteral("Observação"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Obs")).SetAsString(QStringLiteral("sem número"));
        // The failed required check throws with the field named and keeps the insertion open with
        // nothing stored, so the value can still be supplied and posted.
        QCOMPARE(Falha<EErro>([&] { t.Post(); }), QStringLiteral("O campo 'Item' deve ter um valor."));
        QCOMPARE(t.State(), TEstadoTabela::Insercao);
        QCOMPARE(t.RecordCount(), 0);
        item.SetAsInteger(1);
        t.Post();
        QCOMPARE(t.RecordCount(), 1);
    }

    void navegacaoEofBof()
    {
        auto t = NovaTabela();
        t->First();
        QVERIFY(t->Bof() && t->Eof());
        // An empty table is both Bof and Eof, with RecNo 0.
        QCOMPARE(t->RecNo(), 0);
        t->Next();
        QVERIFY(t->Eof());

        for (int i = 1; i <= 3; ++i)
            Adicionar(*t, i);
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        // After three appends the cursor is on the last row, RecNo 3, yet Eof is not set: only an
        // attempt to move past that row sets it.
        QCOMPARE(t->RecNo(), 3);
        QVERIFY(!t->Eof() && !t->Bof());

        t->First();
        QVERIFY(t->Bof() && !t->Eof());
        QCOMPARE(item.AsInteger(), 1);
        // Prior on the first row does not move and keeps Bof.
        t->Prior();
        QVERIFY(t->Bof());
        QCOMPARE(t->RecNo(), 1);
        t->Next();
        t->Next();
        QCOMPARE(t->RecNo(), 3);
        QVERIFY(!t->Eof() && !t->Bof());
        // Next past the last row sets Eof while the cursor stays on row 3.
        t->Next();
        QVERIFY(t->Eof());
        QCOMPARE(item.AsInteger(), 3);

        // Last sets Eof at once, unlike reaching the last row with Next, and Prior then clears it.
        t->Last();
        QVERIFY(t->Eof() && !t->Bof());
        t->Prior();
        QVERIFY(!t->Eof());
        QCOMPARE(item.AsInteger(), 2);

        t->SetRecNo(1);
        QCOMPARE(item.AsInteger(), 1);
        // An out-of-range RecNo (9) is ignored and the cursor stays on row 1.
        t->SetRecNo(9);
        QCOMPARE(t->RecNo(), 1);

        QCOMPARE(Itens(*t), (QList<int>{1, 2, 3}));

        // Insert goes before the current row.
        t->SetRecNo(2);
        t->Insert();
        // The inserted row takes RecNo 2, and item 2 moves down to 3.
        QCOMPARE(t->RecNo(), 2);
        item.SetAsInteger(9);
        t->Post();
        QCOMPARE(t->RecNo(), 2);
        QCOMPARE(Itens(*t), (QList<int>{1, 9, 2, 3}));

        // Deleting keeps the position; at the end, the new last row.
        t->SetRecNo(2);
        t->Delete();
        QCOMPARE(item.AsInteger(), 2);
        t->Last();
        t->Delete();
        QCOMPARE(item.AsInteger(), 2);
        QCOMPARE(Itens(*t), (QList<int>{1, 2}));

        // Locate takes several field names separated by ';', matched without regard to case, with
        // one value for each.
        QVERIFY(t->Locate(QStringLiteral("item;CODGRUPO"), {2, 0}));
        QCOMPARE(t->RecNo(), 2);
        // A failed Locate returns false and leaves the cursor where it was.
        QVERIFY(!t->Locate(QStringLiteral("Item"), {7}));
        QCOMPARE(t->RecNo(), 2);
        QVERIFY(t->Locate(QStringLiteral("Item"), {1}));
        QCOMPARE(t->RecNo(), 1);
    }

    void marcadoresSobrevivemAFiltrosEInclusoes()
    {
        auto t = TabelaDeLotes();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        QVERIFY(t->Locate(QStringLiteral("Item"), {4}));
        const TMarcador quatro = t->GetBookmark();
        QVERIFY(t->Locate(QStringLiteral("Item"), {2}));
        const TMarcador dois = t->GetBookmark();
        QVERIFY(!quatro.IsNull());
        QVERIFY(!(quatro == dois));

        // Fourteen rows appended in lot 9 must not change where the bookmark of item 4 leads.
        for (int i = 7; i <= 20; ++i)
            Adicionar(*t, i, 9);
        t->GotoBookmark(quatro);
        QCOMPARE(item.AsInteger(), 4);

        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        // A bookmark is valid only while its row is shown: item 2 is in lot 1, outside the filter,
        // and going to it throws.
        QVERIFY(t->BookmarkValid(quatro));
        QVERIFY(!t->BookmarkValid(dois));
        QCOMPARE(Falha<EErro>([&] { t->GotoBookmark(dois); }), QStringLiteral("Registro não encontrado."));
        t->First();
        t->GotoBookmark(quatro);
        QCOMPARE(item.AsInteger(), 4);
        // Among the shown items 3, 4 and 5, item 4 is RecNo 2.
        QCOMPARE(t->RecNo(), 2);

        t->SetFiltered(false);
        t->GotoBookmark(dois);
        QCOMPARE(item.AsInteger(), 2);

        // Deleting a row before another keeps the other's bookmark.
        t->First();
        t->Delete();
        t->GotoBookmark(quatro);
        QCOMPARE(item.AsInteger(), 4);
        // With item 1 gone and the filter off, item 4 is the third stored row.
        QCOMPARE(t->RecNo(), 3);
        t->Delete();
        // Deleting the row its bookmark points to makes that bookmark invalid.
        QVERIFY(!t->BookmarkValid(quatro));

        t->Append();
        // A row still being appended has no bookmark yet.
        QVERIFY(t->GetBookmark().IsNull());
        t->Cancel();
        t->EmptyTable();
        // EmptyTable invalidates every bookmark taken before it.
        QVERIFY(!t->BookmarkValid(dois));
    }

    void filtro_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QList<int>>("itens");
        // An empty filter switched on shows every row.
        QTest::newRow("vazio") << "" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("um termo") << "CodGrupo = 2" << QList<int>{3, 4, 5};
        QTest::newRow("maiúsculas com branco") << " CODGRUPO = 1" << QList<int>{1, 2};
        QTest::newRow("dois termos") << "CodGrupo = 2 AND Tratamento = 4" << QList<int>{4, 5};
        // Keywords and field names ignore case, and the spaces around '=' may be left out.
        QTest::newRow("caixa mista, sem brancos") << "codgrupo=2 and TRATAMENTO=3" << QList<int>{3};
        QTest::newRow("três termos") << "CodGrupo = 2 AND Tratamento = 4 AND Item = 5" << QList<int>{5};
        QTest::newRow("nenhum") << "Tratamento = -4" << QList<int>{};
        // Qtd is never set in this table and a null never equals a number, so even 'Qtd = 0' shows
        // nothing.
        QTest::newRow("campo decimal") << "Qtd = 0" << QList<int>{};
    }
    void filtro()
    {
        QFETCH(QString, filtro);
        QFETCH(QList<int>, itens);
        auto t = TabelaDeLotes();
        t->SetFilter(filtro);
        QCOMPARE(t->RecordCount(), 6);  // not yet switched on
        t->SetFiltered(true);
        QCOMPARE(Itens(*t), itens);
        QCOMPARE(t->RecordCount(), int(itens.size()));
        t->SetFiltered(false);
        QCOMPARE(t->RecordCount(), 6);
        // Switching the filter off keeps its text for later use.
        QCOMPARE(t->Filter(), filtro);
    }

    void filtroInvalido_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("erro");
        const QString invalida = QStringLiteral("Expressão de filtro inválida: '%1'.");
        // Only ANDed 'field = integer' terms are accepted: a missing value, a non-integer, a
        // trailing AND, OR, a keyword glued to a number, a missing field name, a text field and
        // other operators all get the same message.
        for (const char* texto : {"CodGrupo", "CodGrupo =", "CodGrupo = x", "CodGrupo = 3 AND", "CodGrupo = 3 OR Item = 1",
                                  "CodGrupo = 3.5", "CodGrupo = 3 4", "CodGrupo = 3AND Item = 1", "= 3",
                                  "Descricao = 3", "CodGrupo > 3"})
            QTest::newRow(texto) << QString::fromUtf8(texto) << invalida.arg(QString::fromUtf8(texto));
        // An unknown field gets the field-lookup message instead of the expression message.
        QTest::newRow("campo desconhecido") << "Lote = 1" << "Campo 'Lote' não encontrado.";
    }
    void filtroInvalido()
    {
        QFETCH(QString, filtro);
        QFETCH(QString, erro);
        auto t = TabelaDeLotes();
        t->SetFilter(QStringLiteral("CodGrupo = 3"));
        t->SetFiltered(true);
        // A refused filter leaves the previous text and the shown rows (item 6 only) as they were.
        QCOMPARE(Falha<EErro>([&] { t->SetFilter(filtro); }), erro);
        QCOMPARE(t->Filter(), QStringLiteral("CodGrupo = 3"));
        QCOMPARE(Itens(*t), QList<int>{6});
    }

    void filtroAcompanhaAsGravacoes()
    {
        auto t = TabelaDeLotes();
        TCampo& grupo = t->FieldByName(QStringLiteral("CodGrupo"));
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        QVERIFY(t->Locate(QStringLiteral("Item"), {4}));

        // Changing the filter keeps a row that stays shown.
        t->SetFilter(QStringLiteral("CodGrupo = 2 AND Tratamento = 4"));
        QCOMPARE(t->FieldByName(QStringLiteral("Item")).AsInteger(), 4);
        // Item 4 is the first row the narrower filter shows, hence RecNo 1.
        QCOMPARE(t->RecNo(), 1);
        // ... and goes to the first row otherwise.
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        QCOMPARE(t->FieldByName(QStringLiteral("Item")).AsInteger(), 1);
        QVERIFY(t->Bof());

        // A row edited out of the filter leaves the shown rows.
        t->Edit();
        grupo.SetAsInteger(3);
        t->Post();
        // Item 1 moved to lot 3 on Post, so lot 1 now shows only item 2.
        QCOMPARE(Itens(*t), QList<int>{2});
        // A row appended outside the filter is stored but not shown.
        Adicionar(*t, 7, 3);
        QCOMPARE(t->RecordCount(), 1);
        Adicionar(*t, 8, 1);
        // Item 8, appended in lot 1, shows after item 2.
        QCOMPARE(Itens(*t), (QList<int>{2, 8}));
        // A null never matches.
        t->Append();
        t->FieldByName(QStringLiteral("Item")).SetAsInteger(9);
        t->Post();
        // Item 9 was posted without CodGrupo, so its null keeps it out of 'CodGrupo = 0'; a new
        // filter text on a table already filtered applies at once.
        t->SetFilter(QStringLiteral("CodGrupo = 0"));
        QCOMPARE(t->RecordCount(), 0);
        QVERIFY(t->Eof() && t->Bof());
        t->SetFiltered(false);
        // All nine stored rows, including those added outside the filter, come back in stored
        // order.
        QCOMPARE(Itens(*t), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    void tabelaDeTamanhoMaximo()
    {
        auto t = NovaTabela();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        TCampo& grupo = t->FieldByName(QStringLiteral("CodGrupo"));
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));
        // View signals are held while the rows are appended and are released by EnableControls.
        t->DisableControls();
        // 32767 is the largest value a 16-bit Item accepts, as faixaDoInteiro16 checks.
        for (int i = 1; i <= 32767; ++i) {
            t->Append();
            item.SetAsInteger(i);
            grupo.SetAsInteger(i % 10);
            valor.SetAsFloat(i);
            t->Post();
        }
        t->EnableControls();
        QCOMPARE(t->RecordCount(), 32767);
        t->SetFilter(QStringLiteral("CodGrupo = 7"));
        t->SetFiltered(true);
        // The items ending in 7, from 7 to 32767, number (32767 - 7) / 10 + 1 = 3277.
        QCOMPARE(t->RecordCount(), 3277);
        double soma = 0;
        int linhas = 0;
        for (t->First(); !t->Eof(); t->Next()) {
            soma += valor.AsFloat();
            ++linhas;
        }
        QCOMPARE(linhas, 3277);
        // Valor equals the item, so the shown values form an arithmetic series of 3277 terms from
        // 7 to 32767, whose sum is 3277 * (7 + 32767) / 2.
        QCOMPARE(soma, 3277.0 * (7 + 32767) / 2);
        t->Last();
        // The last shown row is item 32767, which ends in 7.
        QCOMPARE(item.AsInteger(), 32767);
    }

    // The hooks of each operation, in order.
    void ganchosEmOrdem_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QStringList>("ganchos");
        QTest::newRow("Open") << "Open" << QStringList{"BeforeOpen", "AfterOpen"};
        // Append fires the scroll hooks around the insert hooks, and Post calls OnCalcFields
        // between BeforePost and AfterPost.
        QTest::newRow("Append e Post")
            << "Append e Post"
            << QStringList{"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll", "BeforePost",
                           "OnCalcFields", "AfterPost"};
        QTest::newRow("Insert") << "Insert"
                                << QStringList{"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"};
        QTest::newRow("Edit e Post") << "Edit e Post" << QStringList{"BeforePost", "OnCalcFields", "AfterPost"};
        // Posting an edit with no assignment skips OnCalcFields but still fires both post hooks.
        QTest::newRow("Edit sem mudança") << "Edit sem mudança" << QStringList{"BeforePost", "AfterPost"};
        // Cancelling the insertion fires one more AfterScroll as the cursor goes back to the row
        // that was current.
        QTest::newRow("Cancel da inclusão") << "Cancel da inclusão"
                                             << QStringList{"BeforeInsert", "BeforeScroll", "AfterInsert",
                                                            "AfterScroll", "AfterScroll"};
        // A cancelled edit fires no hook at all.
        QTest::newRow("Cancel da edição") << "Cancel da edição" << QStringList{};
        QTest::newRow("First") << "First" << QStringList{"BeforeScroll", "AfterScroll"};
        QTest::newRow("Next") << "Next" << QStringList{"BeforeScroll", "AfterScroll"};
        QTest::newRow("Next no fim") << "Next no fim" << QStringList{};
        // A pending edit is posted before Next moves, so the post hooks come first.
        QTest::newRow("Next com edição pendente")
            << "Next com edição pendente"
            << QStringList{"BeforePost", "OnCalcFields", "AfterPost", "BeforeScroll", "AfterScroll"};
        QTest::newRow("Delete") << "Delete" << QStringList{"BeforeScroll", "AfterScroll"};
        QTest::newRow("Locate") << "Locate" << QStringList{"BeforeScroll", "AfterScroll"};
        QTest::newRow("Locate sem achar") << "Locate sem achar" << QStringList{};
        // A filter change and EmptyTable fire no hook, not even AfterScroll.
        QTest::newRow("filtro") << "filtro" << QStringList{};
        QTest::newRow("EmptyTable") << "EmptyTable" << QStringList{};
    }
    void ganchosEmOrdem()
    {
        QFETCH(QString, operacao);
        QFETCH(QStringList, ganchos);
        // The table gets the calculated field Total, so OnCalcFields has a field to compute.
        auto t = NovaTabela(true);
        Adicionar(*t, 1);
        Adicionar(*t, 2);
        t->First();
        // The table is closed first so that Open's hooks can be seen.
        if (operacao == u"Open")
            t->Close();
        QStringList chamados;
        const std::pair<TEventoTabela, const char*> eventos[] = {
            {TEventoTabela::BeforeOpen, "BeforeOpen"},     {TEventoTabela::AfterOpen, "AfterOpen"},
            {TEventoTabela::BeforeInsert, "BeforeInsert"}, {TEventoTabela::AfterInsert, "AfterInsert"},
            {TEventoTabela::BeforePost, "BeforePost"},     {TEventoTabela::AfterPost, "AfterPost"},
            {TEventoTabela::BeforeScroll, "BeforeScroll"}, {TEventoTabela::AfterScroll, "AfterScroll"},
            {TEventoTabela::OnCalcFields, "OnCalcFields"}};
        for (const auto& [evento, nome] : eventos)
            t->SetEvent(evento, [&chamados, nome = QString::fromUtf8(nome)](TMemoryTable&) { chamados << nome; });
        // BeforeScroll starts switched off and must be switched on to appear in the lists.
        t->SetEventEnabled(TEventoTabela::BeforeScroll, true);
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));

        if (operacao == u"Open") {
            t->Open();
        } else if (operacao == u"Append e Post") {
            t->Append();
            valor.SetAsFloat(1);
            t->Post();
        } else if (operacao == u"Insert") {
            t->Insert();
        } else if (operacao == u"Edit e Post") {
            t->Edit();
            valor.SetAsFloat(1);
            t->Post();
        } else if (operacao == u"Edit sem mudança") {
            t->Edit();
            t->Post();
        } else if (operacao == u"Cancel da inclusão") {
            t->Append();
            t->Cancel();
        } else if (operacao == u"Cancel da edição") {
            t->Edit();
            valor.SetAsFloat(1);
            t->Cancel();
        } else if (operacao == u"First") {
            t->First();
        } else if (operacao == u"Next") {
            t->Next();
        } else if (operacao == u"Next no fim") {
            t->Last();
            // The hooks fired by Last are dropped, so only those of the Next at the end are
            // compared.
            chamados.clear();
            t->Next();
        } else if (operacao == u"Next com edição pendente") {
            t->Edit();
            valor.SetAsFloat(1);
            t->Next();
        } else if (operacao == u"Delete") {
            t->Delete();
        } else if (operacao == u"Locate") {
            QVERIFY(t->Locate(QStringLiteral("Item"), {2}));
        } else if (operacao == u"Locate sem achar") {
            QVERIFY(!t->Locate(QStringLiteral("Item"), {3}));
        } else if (operacao == u"filtro") {
            t->SetFilter(QStringLiteral("Item = 2"));
            t->SetFiltered(true);
        } else if (operacao == u"EmptyTable") {
            t->EmptyTable();
        } else {
            QFAIL("operação desconhecida");
        }
        QCOMPARE(chamados, ganchos);
    }

    // Each hook has its own switch; all start on except BeforeScroll.
    void interruptorDeCadaGancho_data()
    {
        QTest::addColumn<int>("evento");
        QTest::addColumn<bool>("ligadoDeInicio");
        QTest::newRow("BeforeOpen") << int(TEventoTabela::BeforeOpen) << true;
        QTest::newRow("AfterOpen") << int(TEventoTabela::AfterOpen) << true;
        QTest::newRow("BeforeInsert") << int(TEventoTabela::BeforeInsert) << true;
        QTest::newRow("AfterInsert") << int(TEventoTabela::AfterInsert) << true;
        QTest::newRow("BeforePost") << int(TEventoTabela::BeforePost) << true;
        QTest::newRow("AfterPost") << int(TEventoTabela::AfterPost) << true;
        QTest::newRow("BeforeScroll") << int(TEventoTabela::BeforeScroll) << false;
        QTest::newRow("AfterScroll") << int(TEventoTabela::AfterScroll) << true;
        QTest::newRow("OnCalcFields") << int(TEventoTabela::OnCalcFields) << true;
    }
    void interruptorDeCadaGancho()
    {
        QFETCH(int, evento);
        QFETCH(bool, ligadoDeInicio);
        const auto e = TEventoTabela(evento);
        TMemoryTable t;
        t.AddField(QStringLiteral("Item"), TTipoCampo::Inteiro32);
        // The calculated field Dobro gives OnCalcFields a reason to fire during the Post in rodar.
        t.AddCalcField(QStringLiteral("Dobro"), TTipoCampo::Inteiro32);
        int chamadas = 0;
        t.SetEvent(e, [&chamadas](TMemoryTable&) { ++chamadas; });
        QCOMPARE(t.EventEnabled(e), ligadoDeInicio);
        // Open, append, post and a move: every hook gets its chance.
        const auto rodar = [&t] {
            // Closing first makes every run fire the open hooks again.
            t.Close();
            t.Open();
            t.Append();
            t.FieldByName(QStringLiteral("Item")).SetAsInteger(1);
            t.Post();
            t.First();
        };
        rodar();
        // Only BeforeScroll starts off, so only its row expects no calls here.
        QCOMPARE(chamadas > 0, ligadoDeInicio);

        t.SetEventEnabled(e, true);
        chamadas = 0;
        rodar();
        QVERIFY(chamadas > 0);
        {
            // TEventoDesligado switches the hook off for its scope and back on when it is
            // destroyed.
            TEventoDesligado desligado(t, e);
            QVERIFY(!t.EventEnabled(e));
            chamadas = 0;
            rodar();
            QCOMPARE(chamadas, 0);
        }
        QVERIFY(t.EventEnabled(e));
        // No other hook depends on it.
        for (int outro = 0; outro < QuantidadeEventosTabela; ++outro)
            if (outro != evento)
                QCOMPARE(t.EventEnabled(TEventoTabela(outro)), TEventoTabela(outro) != TEventoTabela::BeforeScroll);
    }

    void abortEmBeforePost_data()
    {
        QTest::addColumn<bool>("insercao");
        QTest::newRow("edição") << false;
        QTest::newRow("inclusão") << true;
    }
    void abortEmBeforePost()
    {
        QFETCH(bool, insercao);
        auto t = NovaTabela(true);
        Adicionar(*t, 1);
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));
        t->Edit();
        valor.SetAsFloat(10);
        // Item 1 now stores 10, the value that a refused post must leave in place.
        t->Post();

        bool recusar = true;
        int depois = 0;
        t->SetEvent(TEventoTabela::BeforePost, [&recusar](TMemoryTable&) {
            // Abort throws EAbort out of the hook, and Post lets it reach the caller.
            if (recusar)
                Abort();
        });
        t->SetEvent(TEventoTabela::AfterPost, [&depois](TMemoryTable&) { ++depois; });
        QSignalSpy reinicios(t.get(), &TMemoryTable::RowsReset);
        if (insercao) {
            t->Append();
            t->FieldByName(QStringLiteral("Item")).SetAsInteger(2);
        } else {
            t->Edit();
        }
        valor.SetAsFloat(20);
        // The signals caused by Append or Edit and by the assignment are dropped, so only the post
        // can add to the count.
        reinicios.clear();
        QVERIFY_THROWS_EXCEPTION(EAbort, t->Post());

        // Nothing stored: the row keeps waiting with the typed value.
        QCOMPARE(depois, 0);
        QCOMPARE(reinicios.count(), 0);
        QCOMPARE(t->State(), insercao ? TEstadoTabela::Insercao : TEstadoTabela::Edicao);
        QCOMPARE(valor.AsFloat(), 20.0);
        // RecordCount is still 1 in both cases, so a refused insertion stored no row.
        QCOMPARE(t->RecordCount(), 1);
        if (insercao)
            QCOMPARE(t->ValueAt(0, valor.Index()), QVariant(10.0));  // the stored row is untouched
        t->Cancel();
        QCOMPARE(t->RecordCount(), 1);
        // Cancel drops the typed 20, and the cursor is back on item 1 with its 10.
        QCOMPARE(valor.AsFloat(), 10.0);

        // Once the hook agrees, the post goes through.
        recusar = false;
        t->Edit();
        valor.SetAsFloat(30);
        t->Post();
        QCOMPARE(depois, 1);
        QCOMPARE(valor.AsFloat(), 30.0);
    }

    void abortEmBeforeScroll_data()
    {
        QTest::addColumn<QString>("operacao");
        for (const char* op : {"Next", "Prior", "First", "Last", "SetRecNo", "GotoBookmark", "Locate", "Append",
                               "Insert", "Delete"})
            QTest::newRow(op) << QString::fromUtf8(op);
    }
    void abortEmBeforeScroll()
    {
        QFETCH(QString, operacao);
        auto t = NovaTabela();
        for (int i = 1; i <= 3; ++i)
            Adicionar(*t, i);
        t->First();
        const TMarcador primeiro = t->GetBookmark();
        // The cursor sits on item 2, the middle row, so every operation in the list would move it
        // one way or the other.
        t->Next();
        int depois = 0;
        // The hook refuses every scroll; Append, Insert and Delete are listed because each of them
        // scrolls too.
        t->SetEvent(TEventoTabela::BeforeScroll, [](TMemoryTable&) { Abort(); });
        t->SetEvent(TEventoTabela::AfterScroll, [&depois](TMemoryTable&) { ++depois; });
        t->SetEventEnabled(TEventoTabela::BeforeScroll, true);

        const auto executar = [&] {
            if (operacao == u"Next")
                t->Next();
            else if (operacao == u"Prior")
                t->Prior();
            else if (operacao == u"First")
                t->First();
            else if (operacao == u"Last")
                t->Last();
            else if (operacao == u"SetRecNo")
                t->SetRecNo(3);
            else if (operacao == u"GotoBookmark")
                t->GotoBookmark(primeiro);
            else if (operacao == u"Locate")
                t->Locate(QStringLiteral("Item"), {3});
            else if (operacao == u"Append")
                t->Append();
            else if (operacao == u"Insert")
                t->Insert();
            else
                t->Delete();
        };
        QVERIFY_THROWS_EXCEPTION(EAbort, executar());
        // No AfterScroll fired, the table is still browsing on RecNo 2 with item 2, and the three
        // rows are unchanged, so no operation went ahead.
        QCOMPARE(depois, 0);
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);
        QCOMPARE(t->RecNo(), 2);
        QCOMPARE(t->FieldByName(QStringLiteral("Item")).AsInteger(), 2);
        QCOMPARE(t->RecordCount(), 3);
    }

    void camposCalculados()
    {
        auto t = NovaTabela(true);
        TCampo& qtd = t->FieldByName(QStringLiteral("Qtd"));
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));
        TCampo& total = t->FieldByName(QStringLiteral("Total"));
        QVERIFY(total.Calculated());
        int chamadas = 0;
        // Inativa is only a starting value; the hook must replace it with the state it sees.
        TEstadoTabela estadoNoGancho = TEstadoTabela::Inativa;
        QString erroNoGancho;
        t->SetEvent(TEventoTabela::OnCalcFields, [&](TMemoryTable& tabela) {
            ++chamadas;
            estadoNoGancho = tabela.State();
            QVERIFY(total.IsNull());  // cleared before each computation
            // Assigning a stored field inside the hook throws, since the table is in the Calculo
            // state rather than editing.
            erroNoGancho = Falha<EErro>([&] { qtd.SetAsFloat(0); });
            if (!qtd.IsNull() && !valor.IsNull())
                total.SetAsFloat(qtd.AsFloat() * valor.AsFloat());
        });

        t->Append();
        qtd.SetAsFloat(3);
        valor.SetAsFloat(2.5);
        QCOMPARE(chamadas, 0);  // computed when needed, not per assignment
        // Reading Total runs the hook once: 3 * 2.5 = 7.5.
        QCOMPARE(total.AsFloat(), 7.5);
        QCOMPARE(chamadas, 1);
        QCOMPARE(estadoNoGancho, TEstadoTabela::Calculo);
        QCOMPARE(erroNoGancho, QStringLiteral("A tabela não está em modo de edição ou inserção."));
        t->Post();
        // Post stores the result computed at the read and does not call the hook again.
        QCOMPARE(chamadas, 1);
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);
        QCOMPARE(total.AsFloat(), 7.5);

        // Editing recomputes; cancelling returns the stored result.
        t->Edit();
        valor.SetAsFloat(4);
        // Changing Valor to 4 recomputes at the next read, 3 * 4 = 12, displayed as '12'.
        QCOMPARE(total.AsFloat(), 12.0);
        QCOMPARE(total.DisplayText(), QStringLiteral("12"));
        t->Cancel();
        QCOMPARE(total.AsFloat(), 7.5);

        // Posted without reading: computed once, at the post.
        chamadas = 0;
        Adicionar(*t, 2);
        QCOMPARE(chamadas, 1);
        // Item 2 has null Qtd and Valor, so the hook leaves Total null.
        QVERIFY(total.IsNull());

        // With the hook off the field keeps what is assigned to it.
        t->SetEventEnabled(TEventoTabela::OnCalcFields, false);
        chamadas = 0;
        t->Edit();
        total.SetAsInteger(345);
        qtd.SetAsFloat(1);
        t->Post();
        QCOMPARE(chamadas, 0);
        // With OnCalcFields off, the 345 assigned by hand is what Post stores for Total.
        QCOMPARE(total.AsInteger(), 345);
    }

    void desabilitarControlesConta()
    {
        auto t = NovaTabela();
        QSignalSpy linha(t.get(), &TMemoryTable::RowChanged);
        QSignalSpy reinicio(t.get(), &TMemoryTable::RowsReset);
        QSignalSpy posicao(t.get(), &TMemoryTable::CurrentRowMoved);
        QSignalSpy estado(t.get(), &TMemoryTable::StateChanged);
        QSignalSpy estrutura(t.get(), &TMemoryTable::LayoutChanged);

        // Enabled: each change is told.
        Adicionar(*t, 1);
        Adicionar(*t, 2);
        // Each Append and Post resets the rows at least once.
        QVERIFY(reinicio.count() >= 2);
        t->First();
        // CurrentRowMoved carries the zero-based row: First gives 0 and Next gives 1.
        QCOMPARE(posicao.takeLast().at(0).toInt(), 0);
        t->Next();
        QCOMPARE(posicao.takeLast().at(0).toInt(), 1);
        estado.clear();
        t->Edit();
        QCOMPARE(estado.count(), 1);
        linha.clear();
        t->FieldByName(QStringLiteral("Valor")).SetAsFloat(5);
        QCOMPARE(linha.count(), 1);
        // RowChanged carries the zero-based index of the edited row, 1 here, once per assignment.
        QCOMPARE(linha.at(0).at(0).toInt(), 1);
        t->Post();
        // Post signals the row a second time.
        QCOMPARE(linha.count(), 2);
        t->FieldByName(QStringLiteral("Item")).SetVisible(false);
        // Hiding a field counts as a layout change.
        QCOMPARE(estrutura.count(), 1);

        // Disabled, counted: nothing until the count returns to zero.
        linha.clear();
        reinicio.clear();
        posicao.clear();
        estado.clear();
        estrutura.clear();
        t->DisableControls();
        // Two disables need two enables, so ControlsDisabled stays true after the first enable
        // below.
        t->DisableControls();
        QVERIFY(t->ControlsDisabled());
        Adicionar(*t, 3);
        t->First();
        t->Edit();
        t->FieldByName(QStringLiteral("Valor")).SetAsFloat(6);
        t->SetFilter(QStringLiteral("Item = 1"));
        t->SetFiltered(true);
        t->FieldByName(QStringLiteral("Item")).SetDisplayLabel(QStringLiteral("Nº"));
        t->Edit();
        t->EnableControls();
        QVERIFY(t->ControlsDisabled());
        QCOMPARE(linha.count() + reinicio.count() + posicao.count() + estado.count() + estrutura.count(), 0);

        t->EnableControls();
        QVERIFY(!t->ControlsDisabled());
        // The held changes come out as one reset, one state signal and one layout signal; row and
        // position signals are not replayed.
        QCOMPARE(reinicio.count(), 1);
        QCOMPARE(estado.count(), 1);  // browse when disabled, editing now
        QCOMPARE(estrutura.count(), 1);
        QCOMPARE(linha.count() + posicao.count(), 0);

        // One enable too many changes nothing.
        t->EnableControls();
        QVERIFY(!t->ControlsDisabled());
        QCOMPARE(reinicio.count(), 1);

        // Back to browse in between: no state signal; the guard counts too.
        t->Cancel();
        estado.clear();
        reinicio.clear();
        {
            TControlesDesabilitados desabilitados(*t);
            t->Edit();
            t->Cancel();
        }
        QCOMPARE(estado.count(), 0);
        // The guard still releases one reset when its scope ends, although no state signal goes
        // out because the state ended where it started.
        QCOMPARE(reinicio.count(), 1);
    }

    void formatosDeExibicaoEEdicao_data()
    {
        QTest::addColumn<TTipoCampo>("tipo");
        QTest::addColumn<QString>("exibicao");
        QTest::addColumn<QString>("edicao");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("textoExibido");
        QTest::addColumn<QString>("textoEditado");
        // The display pattern groups thousands with '.' and writes decimals with ','; its third
        // ';' section, a single space, is what zero shows.
        QTest::newRow("preço") << TTipoCampo::Decimal << "#,##0.00000;0; " << "0.00000;0" << QVariant(1234.5)
                               << "1.234,50000" << "1234,50000";
        QTest::newRow("zero em branco") << TTipoCampo::Decimal << "#,##0.00;0; " << "0.00;0" << QVariant(0.0)
                                        << " " << "0,00";
        // A null shows as empty text whatever the patterns say.
        QTest::newRow("nulo") << TTipoCampo::Decimal << "#,##0.00;0; " << "0.00;0" << QVariant() << "" << "";
        // Without an edit pattern, Text gives the plain value with a comma.
        QTest::newRow("sem padrão de edição") << TTipoCampo::Decimal << "#,##0.00" << "" << QVariant(1234.5)
                                              << "1.234,50" << "1234,5";
        QTest::newRow("sem padrões") << TTipoCampo::Decimal << "" << "" << QVariant(0.1) << "0,1" << "0,1";
        QTest::newRow("inteiro") << TTipoCampo::Inteiro32 << "#,##0" << "" << QVariant(1234567) << "1.234.567"
                                 << "1234567";
        // 0.5 + 1/96 of a day is 12:15; the display pattern drops the seconds, while the time
        // field's edit text keeps them.
        QTest::newRow("hora") << TTipoCampo::Hora << "hh:mm" << "" << QVariant(0.5 + 1.0 / 96) << "12:15"
                              << "12:15:00";
        // Numeric patterns are ignored by text fields.
        QTest::newRow("texto ignora") << TTipoCampo::Texto << "0.00" << "0.00" << QVariant(QStringLiteral("Pi"))
                                      << "Pi" << "Pi";
    }
    void formatosDeExibicaoEEdicao()
    {
        QFETCH(TTipoCampo, tipo);
        QFETCH(QString, exibicao);
        QFETCH(QString, edicao);
        QFETCH(QVariant, valor);
        QFETCH(QString, textoExibido);
        QFETCH(QString, textoEditado);
        TMemoryTable t;
        // The size of 10 only matters for the Texto row.
        TCampo& c = t.AddField(QStringLiteral("Campo"), tipo, 10).SetDisplayFormat(exibicao).SetEditFormat(edicao);
        t.Open();
        t.Append();
        c.SetValue(valor);
        t.Post();
        QCOMPARE(c.DisplayText(), textoExibido);
        QCOMPARE(c.Text(), textoEditado);
        // DisplayTextAt and TextAt at row 0, column 0 give the same strings as the field's own
        // getters.
        QCOMPARE(t.DisplayTextAt(0, 0), textoExibido);
        QCOMPARE(t.TextAt(0, 0), textoEditado);
    }

    void ganchoDeTexto()
    {
        auto t = TabelaDeLotes();
        TCampo& tratamento = t->FieldByName(QStringLiteral("Tratamento"));
        QList<bool> pedidos;
        // The hook receives the field and whether display text is wanted, and its result replaces
        // the text even when empty, as rows with treatment 1 show.
        tratamento.SetOnGetText([&pedidos](const TCampo& campo, bool exibicao) {
            pedidos << exibicao;
            switch (campo.AsInteger()) {
            case 3: return QStringLiteral("Cota Principal");
            case 4: return QStringLiteral("Cota Reservada");
            default: return QString();
            }
        });
        QVERIFY(tratamento.HasOnGetText());
        int rolagens = 0;
        t->SetEvent(TEventoTabela::AfterScroll, [&rolagens](TMemoryTable&) { ++rolagens; });
        t->SetRecNo(4);
        rolagens = 0;
        QCOMPARE(tratamento.DisplayText(), QStringLiteral("Cota Reservada"));
        QCOMPARE(tratamento.Text(), QStringLiteral("Cota Reservada"));
        // DisplayText asks with true and Text with false.
        QCOMPARE(pedidos, (QList<bool>{true, false}));
        QCOMPARE(tratamento.AsString(), QStringLiteral("4"));  // the value itself is untouched

        // A view reads other rows through the hook without moving the cursor.
        QCOMPARE(t->DisplayTextAt(1, tratamento.Index()), QStringLiteral("Cota Principal"));
        // Row 0 is item 1 with treatment 1, for which the hook returns empty text; a row past the
        // end, 99, gives empty text as well.
        QCOMPARE(t->DisplayTextAt(0, tratamento.Index()), QString());
        QCOMPARE(t->DisplayTextAt(99, tratamento.Index()), QString());
        // Reading other rows moved neither the cursor nor fired AfterScroll.
        QCOMPARE(t->RecNo(), 4);
        QCOMPARE(rolagens, 0);
        QCOMPARE(tratamento.DisplayText(), QStringLiteral("Cota Reservada"));
    }

    void rotulosELarguras()
    {
        TMemoryTable t;
        TCampo& item = t.AddField(QStringLiteral("Item"), TTipoCampo::Inteiro16);
        TCampo& desc = t.AddField(QStringLiteral("DescMaterial"), TTipoCampo::Texto, 900);
        // A new field's label is its name; numeric fields align right and text fields left, and a
        // text field's display width starts at its size, 900.
        QCOMPARE(item.DisplayLabel(), QStringLiteral("Item"));
        QCOMPARE(item.Alignment(), Qt::Alignment(Qt::AlignRight));
        QCOMPARE(desc.DisplayWidth(), 900);
        QCOMPARE(desc.Alignment(), Qt::Alignment(Qt::AlignLeft));
        // The setters return the field, so calls can be chained.
        desc.SetDisplayLabel(QStringLiteral("Material/Serviço")).SetDisplayWidth(40);
        item.SetAlignment(Qt::AlignLeft).SetVisible(false).SetRequired(true);
        QCOMPARE(desc.DisplayLabel(), QStringLiteral("Material/Serviço"));
        QCOMPARE(desc.DisplayWidth(), 40);
        QVERIFY(!item.Visible());
        QVERIFY(item.Required());
        QCOMPARE(item.Alignment(), Qt::Alignment(Qt::AlignLeft));
    }

    void esvaziarEFechar()
    {
        auto t = TabelaDeLotes();
        t->SetFieldsReadOnly(true);
        // EmptyTable also ends the pending edit, keeping the table open and browsing, and
        // read-only fields do not stop it.
        t->Edit();
        t->EmptyTable();
        QVERIFY(t->Active());
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);
        QVERIFY(t->IsEmpty());
        QVERIFY(t->Eof() && t->Bof());
        t->SetFieldsReadOnly(false);
        Adicionar(*t, 1);
        QCOMPARE(t->RecordCount(), 1);

        // Closing drops every row and blocks data operations, and reopening through SetActive
        // starts with an empty table.
        t->Close();
        QVERIFY(!t->Active());
        QCOMPARE(t->State(), TEstadoTabela::Inativa);
        QCOMPARE(t->RecordCount(), 0);
        QCOMPARE(Falha<EErro>([&] { t->Append(); }),
                 QStringLiteral("Não é possível realizar esta operação com a tabela fechada."));
        t->SetActive(true);
        QVERIFY(t->IsEmpty());
        QCOMPARE(Falha<EErro>([&] { t->AddField(QStringLiteral("Marca"), TTipoCampo::Texto, 20); }),
                 QStringLiteral("Não é possível alterar os campos de uma tabela aberta."));
    }

    void beforeOpenRecusaAbertura()
    {
        TMemoryTable t;
        t.AddField(QStringLiteral("Item"), TTipoCampo::Inteiro16);
        int depois = 0;
        t.SetEvent(TEventoTabela::BeforeOpen, [](TMemoryTable&) { Abort(); });
        t.SetEvent(TEventoTabela::AfterOpen, [&depois](TMemoryTable&) { ++depois; });
        // Abort in BeforeOpen leaves the table closed and skips AfterOpen.
        QVERIFY_THROWS_EXCEPTION(EAbort, t.Open());
        QVERIFY(!t.Active());
        QCOMPARE(depois, 0);
    }

    void beforeInsertRecusaInclusao()
    {
        auto t = NovaTabela();
        Adicionar(*t, 1);
        t->SetEvent(TEventoTabela::BeforeInsert, [](TMemoryTable&) { Abort(); });
        // The refused Append leaves no pending row behind: one row is still displayed.
        QVERIFY_THROWS_EXCEPTION(EAbort, t->Append());
        QCOMPARE(t->State(), TEstadoTabela::Navegacao);
        QCOMPARE(t->DisplayRowCount(), 1);
        // The loader's way: the hook switched off for the duration.
        {
            TEventoDesligado carregando(*t, TEventoTabela::BeforeInsert);
            Adicionar(*t, 2);
        }
        QCOMPARE(t->RecordCount(), 2);
        // Once the guard's scope ends the hook is on again and refuses Insert as well.
        QVERIFY_THROWS_EXCEPTION(EAbort, t->Insert());
    }

    // The rows of each lot after rows moved between lots by Post, with the
    // filter on (the row leaves the lot shown) or off, in stored order.
    void filtroAposMudancasDeLote()
    {
        const QString codGrupo = QStringLiteral("CodGrupo");
        auto t = TabelaDeLotes();
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4, 5}));
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        QCOMPARE(Mostrados(*t), (QList<int>{1, 2}));

        // Item 2 moves from lot 1 to lot 2 through Post while lot 1 is shown, so it leaves the
        // view.
        Gravar(*t, 2, codGrupo, 2);
        QCOMPARE(Mostrados(*t), QList<int>{1});
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        // In lot 2 it appears at its stored position, ahead of item 3.
        QCOMPARE(Mostrados(*t), (QList<int>{2, 3, 4, 5}));

        t->SetFiltered(false);
        // Moves made with the filter off show once it is on again: item 6 joins lot 2 at the end
        // and item 3 joins lot 1 after item 1.
        Gravar(*t, 6, codGrupo, 2);
        Gravar(*t, 3, codGrupo, 1);
        t->SetFiltered(true);
        QCOMPARE(Mostrados(*t), (QList<int>{2, 4, 5, 6}));
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        QCOMPARE(Mostrados(*t), (QList<int>{1, 3}));
        t->SetFilter(QStringLiteral("CodGrupo = 3"));
        // Lot 3 lost its only item, 6, so nothing shows.
        QCOMPARE(t->RecordCount(), 0);
        QVERIFY(t->Eof() && t->Bof());

        // Another field changed: the row stays in its lot and place.
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        Gravar(*t, 4, QStringLiteral("Valor"), 5.5);
        QCOMPARE(Mostrados(*t), (QList<int>{2, 4, 5, 6}));
        // Item 4, changed in place, is still RecNo 2, after item 2.
        QCOMPARE(t->RecNo(), 2);
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        // Switching to another lot and back rebuilds the same list.
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), (QList<int>{2, 4, 5, 6}));
    }

    // Rows inserted in the middle and deleted, shown or not at the time.
    void filtroAposInclusaoEExclusao()
    {
        auto t = TabelaDeLotes();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);

        QVERIFY(t->Locate(QStringLiteral("Item"), {4}));
        // Item 7 is inserted before item 4 in lot 2 and becomes the current row at RecNo 2.
        Inserir(*t, 7, 2, 4);
        QCOMPARE(Mostrados(*t), (QList<int>{3, 7, 4, 5}));
        QCOMPARE(item.AsInteger(), 7);
        QCOMPARE(t->RecNo(), 2);
        QVERIFY(t->Locate(QStringLiteral("Item"), {3}));
        Inserir(*t, 8, 1);  // stored before item 3, outside the filter
        QCOMPARE(Mostrados(*t), (QList<int>{3, 7, 4, 5}));
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        // Lot 1 now shows item 8 after item 2, because it was stored just before item 3.
        QCOMPARE(Mostrados(*t), (QList<int>{1, 2, 8}));
        t->SetFiltered(false);
        QCOMPARE(Mostrados(*t), (QList<int>{1, 2, 8, 3, 7, 4, 5, 6}));
        t->First();
        // Inserted before item 1 with the filter off, item 9 comes first in lot 2.
        Inserir(*t, 9, 2);
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        QCOMPARE(Mostrados(*t), (QList<int>{9, 3, 7, 4, 5}));

        QVERIFY(t->Locate(QStringLiteral("Item"), {7}));
        t->Delete();
        QCOMPARE(Mostrados(*t), (QList<int>{9, 3, 4, 5}));
        // After item 7 is deleted, the cursor goes to the next shown row, item 4.
        QCOMPARE(item.AsInteger(), 4);
        t->First();
        t->Delete();
        t->Last();
        t->Delete();
        // Deleting the first (9) and the last (5) shown rows leaves 3 and 4.
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4}));
        t->SetFilter(QStringLiteral("CodGrupo = 2 AND Tratamento = 4"));
        QCOMPARE(Mostrados(*t), QList<int>{4});
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        QCOMPARE(Mostrados(*t), (QList<int>{1, 2, 8}));
        t->SetFiltered(false);
        // With the filter off, the stored order keeps item 8 between 2 and 3 and lacks only the
        // three deleted items.
        QCOMPARE(Mostrados(*t), (QList<int>{1, 2, 8, 3, 4, 6}));
    }

    // Filters on the lot, the treatment and both, in turns, with treatments
    // changed in between; repeated and contradicting terms.
    void filtroAlternaConjuntosDeCampos()
    {
        auto t = TabelaDeLotes();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4, 5}));
        t->SetFilter(QStringLiteral("Tratamento = 4"));
        QCOMPARE(Mostrados(*t), (QList<int>{4, 5}));
        // The current row, item 3, left the shown set, so the cursor went to the first shown row.
        QVERIFY(t->Bof());
        t->SetFilter(QStringLiteral("CodGrupo = 2 AND Tratamento = 3"));
        QCOMPARE(Mostrados(*t), QList<int>{3});
        // The order of the terms does not matter.
        t->SetFilter(QStringLiteral("Tratamento = 3 AND CodGrupo = 1"));
        QCOMPARE(Mostrados(*t), QList<int>{2});

        t->SetFilter(QStringLiteral("CodGrupo = 2 AND Tratamento = 4"));
        // Item 5 changed to treatment 3, so it leaves this filter.
        Gravar(*t, 5, QStringLiteral("Tratamento"), 3);
        QCOMPARE(Mostrados(*t), QList<int>{4});
        t->SetFilter(QStringLiteral("Tratamento = 3"));
        QCOMPARE(Mostrados(*t), (QList<int>{2, 3, 5}));
        t->Last();
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4, 5}));
        QCOMPARE(item.AsInteger(), 5);  // still shown: kept
        t->SetFilter(QStringLiteral("CodGrupo = 2 AND Tratamento = 3"));
        QCOMPARE(Mostrados(*t), (QList<int>{3, 5}));
        t->SetFilter(QStringLiteral("Tratamento = 4"));
        QCOMPARE(Mostrados(*t), QList<int>{4});

        // A repeated term acts once.
        t->SetFilter(QStringLiteral("CodGrupo = 2 AND CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4, 5}));
        // Contradicting terms match nothing, and a row added later stays hidden as well.
        t->SetFilter(QStringLiteral("CodGrupo = 2 AND codgrupo = 1"));
        QCOMPARE(t->RecordCount(), 0);
        Adicionar(*t, 7, 2);
        QCOMPARE(t->RecordCount(), 0);
    }

    // A null leaves every lot ("= 0" too) and joins one again when set; a
    // decimal matches only the integer it equals.
    void filtroComNulosEDecimais()
    {
        const QString codGrupo = QStringLiteral("CodGrupo");
        const QString valor = QStringLiteral("Valor");
        auto t = TabelaDeLotes();
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        t->SetFiltered(true);
        // Item 2 set to null leaves lot 1.
        Gravar(*t, 2, codGrupo, QVariant());
        QCOMPARE(Mostrados(*t), QList<int>{1});
        t->SetFilter(QStringLiteral("CodGrupo = 0"));
        // The null does not join lot 0 either.
        QCOMPARE(t->RecordCount(), 0);
        t->SetFiltered(false);
        Gravar(*t, 2, codGrupo, 0);
        Gravar(*t, 5, codGrupo, QVariant());
        t->SetFiltered(true);
        // Set to 0, item 2 joins lot 0; item 5, set to null, leaves lot 2.
        QCOMPARE(Mostrados(*t), QList<int>{2});
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4}));
        t->SetFiltered(false);
        Gravar(*t, 5, codGrupo, 2);
        t->SetFiltered(true);
        QCOMPARE(Mostrados(*t), (QList<int>{3, 4, 5}));

        t->SetFiltered(false);
        // Values for items 1 to 6: 3.0, 3.5, -0.0, 3.0, 1e15 and 2^53.
        const double valores[] = {3.0, 3.5, -0.0, 3.0, 1e15, 9007199254740992.0};
        for (int i = 0; i < 6; ++i)
            Gravar(*t, i + 1, valor, valores[i]);
        t->SetFilter(QStringLiteral("Valor = 3"));
        t->SetFiltered(true);
        // 3.5 is not the integer 3.
        QCOMPARE(Mostrados(*t), (QList<int>{1, 4}));
        t->SetFilter(QStringLiteral("Valor = 0"));
        // -0.0 equals 0.
        QCOMPARE(Mostrados(*t), QList<int>{3});
        t->SetFilter(QStringLiteral("Valor = 1000000000000000"));
        QCOMPARE(Mostrados(*t), QList<int>{5});
        // Beyond 2^53 the number is compared as the nearest decimal.
        t->SetFilter(QStringLiteral("Valor = 9007199254740993"));
        QCOMPARE(Mostrados(*t), QList<int>{6});
        t->SetFilter(QStringLiteral("Valor = 3 AND CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), QList<int>{4});
        Gravar(*t, 4, valor, 2.9999999);
        // 2.9999999 is not 3, so item 4 leaves the view.
        QCOMPARE(t->RecordCount(), 0);
        t->SetFilter(QStringLiteral("Valor = 3"));
        QCOMPARE(Mostrados(*t), QList<int>{1});
    }

    // Emptied, and closed and opened, with the filter on: the rows loaded
    // afterwards are the only ones shown, under every filter.
    void filtroAposEsvaziarERecarregar()
    {
        auto t = TabelaDeLotes();
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        t->SetFiltered(true);
        t->SetFilter(QStringLiteral("Tratamento = 1"));
        // SetFilter replaces the whole term set, so 'CodGrupo = 2' no longer applies.
        QCOMPARE(Mostrados(*t), (QList<int>{1, 6}));
        t->EmptyTable();
        QCOMPARE(t->RecordCount(), 0);
        const int grupos[] = {2, 1, 2, 3, 2, 1};
        const int tratamentos[] = {1, 1, 4, 1, 3, 1};
        for (int i = 0; i < 6; ++i)
            Adicionar(*t, 10 + i, grupos[i], tratamentos[i]);
        // The new rows meet the filter still in force, 'Tratamento = 1'.
        QCOMPARE(Mostrados(*t), (QList<int>{10, 11, 13, 15}));
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), (QList<int>{10, 12, 14}));
        t->SetFilter(QStringLiteral("Tratamento = 1"));
        QCOMPARE(Mostrados(*t), (QList<int>{10, 11, 13, 15}));

        t->Close();
        // Close drops the rows but keeps the filter text and switch, so after Open the new rows
        // are filtered at once.
        t->Open();
        QVERIFY(t->Filtered());
        Adicionar(*t, 20, 2);
        Adicionar(*t, 21, 1, 3);
        Adicionar(*t, 22, 1);
        QCOMPARE(Mostrados(*t), (QList<int>{20, 22}));
        t->SetFilter(QStringLiteral("CodGrupo = 1"));
        QCOMPARE(Mostrados(*t), (QList<int>{21, 22}));
        t->SetFilter(QStringLiteral("CodGrupo = 2"));
        QCOMPARE(Mostrados(*t), QList<int>{20});
    }

    // Against a plain list of the same rows, through thousands of random
    // appends, inserts, edits (nulls included), deletes, filter changes over
    // more field sets than the table keeps at once, and emptyings: the rows
    // shown, the row kept by a filter change and the bookmarks.
    void filtroConfereComVarredura()
    {
        // Field ids for the model's terms; Qtd is never written, so a term on it never matches.
        enum { Grupo, Tratamento, Valor, Item, Qtd };
        // One model row, where nullopt mirrors a null field.
        struct TLinhaModelo {
            int Item;
            std::optional<qint64> Grupo;
            std::optional<qint64> Tratamento;
            std::optional<double> Valor;
        };
        struct TFiltroModelo {
            QString Texto;
            std::vector<std::pair<int, qint64>> Termos;
        };

        auto t = NovaTabela();
        TCampo& item = t->FieldByName(QStringLiteral("Item"));
        TCampo& grupo = t->FieldByName(QStringLiteral("CodGrupo"));
        TCampo& tratamento = t->FieldByName(QStringLiteral("Tratamento"));
        TCampo& valor = t->FieldByName(QStringLiteral("Valor"));
        QRandomGenerator rng(20240613);
        // A fixed seed makes every run take the same steps, so a failure reproduces.
        const auto sorteio = [&rng](int n) { return int(rng.bounded(quint32(n))); };

        std::vector<TLinhaModelo> linhas;
        std::map<int, TMarcador> marcadores;
        bool filtrado = false;
        TFiltroModelo filtro;
        int proximo = 1;

        // Mirrors the table's filter: every ANDed term must match, a null fails any term, and
        // Valor is compared as a double.
        const auto passa = [&](const TLinhaModelo& l) {
            if (!filtrado)
                return true;
            for (const auto& [campo, v] : filtro.Termos) {
                const bool igual = campo == Grupo        ? l.Grupo && *l.Grupo == v
                                   : campo == Tratamento ? l.Tratamento && *l.Tratamento == v
                                   : campo == Valor      ? l.Valor && *l.Valor == double(v)
                                   : campo == Item       ? l.Item == v
                                                         : false;  // Qtd is never set
                if (!igual)
                    return false;
            }
            return true;
        };
        const auto esperados = [&] {
            QList<int> itens;
            for (const TLinhaModelo& l : linhas)
                if (passa(l))
                    itens << int(l.Item);
            return itens;
        };
        // Finds the model row by item number; items are unique because proximo only grows.
        const auto posicao = [&](int id) {
            return std::find_if(linhas.begin(), linhas.end(), [id](const TLinhaModelo& l) { return l.Item == id; });
        };
        const auto novoFiltro = [&]() -> TFiltroModelo {
            // Filter values come from the same small ranges that preencher writes, so filters
            // often match some rows.
            const qint64 g = sorteio(4), tr = 1 + sorteio(3), v = sorteio(3), i = 1 + sorteio(proximo);
            const auto texto = [](const char* modelo, qint64 a, qint64 b = 0, qint64 c = 0) {
                return QString::fromLatin1(modelo)
                    .replace(QStringLiteral("%1"), QString::number(a))
                    .replace(QStringLiteral("%2"), QString::number(b))
                    .replace(QStringLiteral("%3"), QString::number(c));
            };
            // Thirteen shapes, including a mixed-case one, a filter on the never-set Qtd and a
            // repeated field with possibly different values.
            switch (sorteio(13)) {
            case 0: return {QString(), {}};
            case 1: return {texto("CodGrupo = %1", g), {{Grupo, g}}};
            case 2: return {texto("Tratamento = %1", tr), {{Tratamento, tr}}};
            case 3: return {texto("CodGrupo = %1 AND Tratamento = %2", g, tr), {{Grupo, g}, {Tratamento, tr}}};
            case 4: return {texto("tratamento=%2 and CODGRUPO=%1", g, tr), {{Grupo, g}, {Tratamento, tr}}};
            case 5: return {texto("Valor = %1", v), {{Valor, v}}};
            case 6: return {texto("CodGrupo = %1 AND Valor = %2", g, v), {{Grupo, g}, {Valor, v}}};
            case 7: return {texto("Item = %1", i), {{Item, i}}};
            case 8: return {texto("Item = %1 AND CodGrupo = %2", i, g), {{Item, i}, {Grupo, g}}};
            case 9: return {texto("Tratamento = %1 AND Valor = %2", tr, v), {{Tratamento, tr}, {Valor, v}}};
            case 10: return {QStringLiteral("Qtd = 0"), {{Qtd, 0}}};
            case 11:
                return {texto("CodGrupo = %1 AND Tratamento = %2 AND Valor = %3", g, tr, v),
                        {{Grupo, g}, {Tratamento, tr}, {Valor, v}}};
            default: return {texto("CodGrupo = %1 AND CodGrupo = %2", g, v), {{Grupo, g}, {Grupo, v}}};
            }
        };
        // Random values into the row being edited (each field by a coin
        // toss, or all of them), mirrored in l.
        const auto preencher = [&](TLinhaModelo& l, bool todos) {
            // A value turns null one time in ten, or one in seven for Valor.
            if (todos || sorteio(2)) {
                l.Grupo = sorteio(10) == 0 ? std::nullopt : std::optional<qint64>(sorteio(4));
                l.Grupo ? grupo.SetAsInteger(*l.Grupo) : grupo.Clear();
            }
            if (todos || sorteio(2)) {
                l.Tratamento = sorteio(10) == 0 ? std::nullopt : std::optional<qint64>(1 + sorteio(3));
                l.Tratamento ? tratamento.SetAsInteger(*l.Tratamento) : tratamento.Clear();
            }
            if (todos || sorteio(2)) {
                const double possiveis[] = {0.0, -0.0, 1.0, 1.5, 2.0};
                l.Valor = sorteio(7) == 0 ? std::nullopt : std::optional<double>(possiveis[sorteio(5)]);
                l.Valor ? valor.SetAsFloat(*l.Valor) : valor.Clear();
            }
        };
        const auto irParaSorteada = [&] {
            // Picks a random shown row, stores its bookmark in marcadores for the later checks and
            // returns its item.
            t->SetRecNo(1 + sorteio(t->RecordCount()));
            marcadores[item.AsInteger()] = t->GetBookmark();
            return item.AsInteger();
        };

        for (int passo = 0; passo < 4000; ++passo) {
            const int operacao = sorteio(100);
            QString feito;
            std::optional<int> atualEsperado;  // 0: none; set where the contract names the row
            if (operacao < 40) {
                // Rows are inserted only when a shown row exists to insert before; otherwise they
                // are appended.
                const bool inserir = operacao < 12 && t->RecordCount() > 0;
                const int antes = inserir ? irParaSorteada() : 0;
                TLinhaModelo nova{proximo++, {}, {}, {}};
                inserir ? t->Insert() : t->Append();
                item.SetAsInteger(nova.Item);
                preencher(nova, true);
                t->Post();
                // The model places an inserted row right before the chosen one, as Insert does.
                linhas.insert(inserir ? posicao(antes) : linhas.end(), nova);
                feito = QStringLiteral("%1 %2 antes de %3").arg(inserir ? "insere" : "acrescenta").arg(nova.Item).arg(antes);
                // A posted new row stays current only when the filter shows it.
                if (passa(nova))
                    atualEsperado = nova.Item;
            } else if (operacao < 65) {
                // Editing and deleting need a shown row, so an empty view skips the step with no
                // checks.
                if (t->RecordCount() == 0)
                    continue;
                const int id = irParaSorteada();
                t->Edit();
                preencher(*posicao(id), false);
                t->Post();
                feito = QStringLiteral("grava %1").arg(id);
            } else if (operacao < 73) {
                if (t->RecordCount() == 0)
                    continue;
                const int id = irParaSorteada();
                t->Delete();
                linhas.erase(posicao(id));
                feito = QStringLiteral("exclui %1").arg(id);
            } else if (operacao < 99) {
                // The row current before the filter change must stay current if still shown, or
                // else the first shown row takes over, or none.
                const int antes = t->RecordCount() > 0 ? item.AsInteger() : 0;
                if (operacao < 93) {
                    filtro = novoFiltro();
                    t->SetFilter(filtro.Texto);
                    feito = QStringLiteral("filtro '%1'").arg(filtro.Texto);
                } else {
                    filtrado = !filtrado;
                    t->SetFiltered(filtrado);
                    feito = filtrado ? QStringLiteral("liga") : QStringLiteral("desliga");
                }
                // A text change while the filter is off changes no shown row, so no current row is
                // expected then.
                if (filtrado || operacao >= 93) {
                    const QList<int> mostrados = esperados();
                    atualEsperado = mostrados.contains(antes) ? antes : mostrados.value(0, 0);
                    // When the old row is not kept, the cursor must be at Bof.
                    QVERIFY2(mostrados.contains(antes) || mostrados.isEmpty() || t->Bof(), qPrintable(feito));
                }
            } else {
                // After EmptyTable every bookmark gathered so far must turn invalid.
                t->EmptyTable();
                linhas.clear();
                feito = QStringLiteral("esvazia");
            }

            const QString onde = QStringLiteral("passo %1: %2").arg(passo).arg(feito);
            const QList<int> mostrados = esperados();
            // After each step, the shown rows and their count must match the model.
            QVERIFY2(Mostrados(*t) == mostrados, qPrintable(onde));
            QVERIFY2(t->RecordCount() == mostrados.size(), qPrintable(onde));
            if (atualEsperado) {
                const int atual = t->RecordCount() > 0 ? item.AsInteger() : 0;
                QVERIFY2(atual == *atualEsperado, qPrintable(onde));
                // RecNo is one-based within the shown rows.
                QVERIFY2(t->RecNo() == mostrados.indexOf(atual) + 1, qPrintable(onde));
            }
            // Every bookmark ever taken must be valid exactly when its row still exists and passes
            // the filter.
            for (const auto& [id, marcador] : marcadores) {
                const auto l = posicao(id);
                QVERIFY2(t->BookmarkValid(marcador) == (l != linhas.end() && passa(*l)),
                         qPrintable(onde + QStringLiteral(", marcador de %1").arg(id)));
            }
        }
        QVERIFY(proximo > 1000);  // the walk did build a table of some size
    }
};

TARVENA_TEST_MAIN(TstMemoryTable)
#include "tst_memory_table.moc"
