/*
 * Drives the data-aware widgets with real key, mouse and wheel events on shown windows, then
 * checks both the widget and the memory table behind it. TItens and TDados build and fill
 * in-memory tables. TJanela lays four controls over TDados, and the helpers send keys to whatever
 * holds focus, so Enter-as-Tab and leave hooks run as they would for a user. Each slot builds its
 * own fixtures, so table state never carries between tests. Message boxes go through
 * TApresentadorRoteirizado, whose queued replies (Responder) and recorded messages (Mensagens)
 * stand in for the user's answers.
 */
#include "common/ConfiguracaoRegional.h"
#include "common/uMemoryTable.h"
#include "common/ui/Calend.h"
#include "common/ui/ComboData.h"
#include "common/ui/Dbvalor.h"
#include "common/ui/zelDBEdit.h"
#include "common/ui/zelDBGrid.h"
#include "common/ui/zelDBMemo.h"
#include "common/ui/zelSpeedBt.h"
#include "support/TesteJanela.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Items as the editor shows them: only the price and the brand writable, no
// row inserted once loaded.
struct TItens {
    // Six fields. CodMaterial is hidden, so the grid shows five columns.
    TMemoryTable T{QStringLiteral("mmItens")};
    // True only while the constructor appends rows. Once it is false, BeforeInsert aborts every
    // insert, so the grid can never add a row, as gradeTeclasERoda checks.
    bool Carregando = true;
    // Counts AfterPost events. It is reset after loading so the tests see only posts made through
    // the grid.
    int Gravados = 0;

    TItens()
    {
        T.AddField(QStringLiteral("Item"), TTipoCampo::Inteiro16);
        T.AddField(QStringLiteral("CodMaterial"), TTipoCampo::Inteiro32).SetVisible(false);
        T.AddField(QStringLiteral("DescMaterial"), TTipoCampo::Texto, 900)
            .SetDisplayLabel(QStringLiteral("Material/Serviço"));
        T.AddField(QStringLiteral("Tratamento"), TTipoCampo::Inteiro32)
            .SetOnGetText([](const TCampo& c, bool) {
                return c.AsInteger() == 1 ? QStringLiteral("Normal") : QStringLiteral("Cota Principal");
            });
        // The display pattern's third section shows a zero price as a single blank. The edit
        // pattern gives five decimals, so 12.5 edits as "12,50000".
        T.AddField(QStringLiteral("VlCotado"), TTipoCampo::Decimal)
            .SetDisplayLabel(QStringLiteral("Valor Un. Cotado (R$)"))
            .SetDisplayFormat(QStringLiteral("#,##0.00000;0; "))
            .SetEditFormat(QStringLiteral("0.00000;0"));
        T.AddField(QStringLiteral("ITEMMARCA"), TTipoCampo::Texto, 20).SetDisplayLabel(QStringLiteral("Marca"));
        T.SetEvent(TEventoTabela::BeforeInsert, [this](TMemoryTable&) {
            if (!Carregando)
                Abort();
        });
        T.SetEvent(TEventoTabela::AfterPost, [this](TMemoryTable&) { ++Gravados; });
        T.Open();
        // Row 2 has a zero price to exercise the blank display.
        Linha(1, 10, QStringLiteral("Caneta"), 1, 12.5);
        Linha(2, 20, QStringLiteral("Lápis"), 3, 0);
        Linha(3, 30, QStringLiteral("Borracha"), 1, 2);
        // Leaves the cursor on record 1, where the grid tests start.
        T.First();
        // Item, material, description and treatment become read-only, leaving the price (4) and
        // brand (5) as the only editable columns.
        for (int i : {0, 1, 2, 3})
            T.Field(i).SetReadOnly(true);
        Carregando = false;
        Gravados = 0;
    }

    // Each call appends one record, sets fields by index and posts. Each post fires AfterPost,
    // hence the reset of Gravados after loading.
    void Linha(int item, int material, const QString& descricao, int tratamento, double preco)
    {
        T.Append();
        T.Field(0).SetAsInteger(item);
        T.Field(1).SetAsInteger(material);
        T.Field(2).SetAsString(descricao);
        T.Field(3).SetAsInteger(tratamento);
        T.Field(4).SetAsFloat(preco);
        T.Post();
    }

    // Reads the stored value by row index, whatever the current record or pending edit is.
    double Preco(int linha) const { return T.ValueAt(linha, 4).toDouble(); }
};

// The header row with the proposal's fields.
struct TDados {
    TMemoryTable T{QStringLiteral("mmDados")};

    // One posted record with validity 30 and total 12.5. The memo holds CRLF line breaks, which
    // memoSomenteLeitura expects shown as LF.
    TDados()
    {
        T.AddField(QStringLiteral("FornecedorCPFCNPJ"), TTipoCampo::Texto, 18);
        T.AddField(QStringLiteral("PropostaData"), TTipoCampo::Data);
        T.AddField(QStringLiteral("PropostaValidade"), TTipoCampo::Inteiro32);
        T.AddField(QStringLiteral("ValorTotalCotado"), TTipoCampo::Decimal)
            .SetDisplayFormat(QStringLiteral("#,##0.00"))
            .SetEditFormat(QStringLiteral("0.00;0"));
        T.AddField(QStringLiteral("Objeto"), TTipoCampo::Memo);
        T.Open();
        T.Append();
        T.FieldByName(QStringLiteral("PropostaValidade")).SetAsInteger(30);
        T.FieldByName(QStringLiteral("ValorTotalCotado")).SetAsFloat(12.5);
        T.FieldByName(QStringLiteral("Objeto")).SetAsString(QStringLiteral("Primeira linha\r\nSegunda linha"));
        T.Post();
    }

    TCampo& Campo(const char* nome) const { return T.FieldByName(QLatin1String(nome)); }
};

// The window of the proposal fields: CPF/CNPJ, date, validity, total.
struct TJanela {
    TDados Dados;
    QWidget W;
    TZelDBEdit* Fornecedor;
    TwwDBComboDlgData* Data;
    TDBValor* Validade;
    TDBValor* Total;

    // Widgets created in this order take the default Qt tab order Fornecedor, Data, Validade,
    // Total, which the Tab and Enter assertions rely on.
    TJanela()
    {
        auto* layout = new QVBoxLayout(&W);
        Fornecedor = new TZelDBEdit(&W);
        Data = new TwwDBComboDlgData(&W);
        Validade = new TDBValor(&W);
        Total = new TDBValor(&W);
        for (QWidget* c : {static_cast<QWidget*>(Fornecedor), static_cast<QWidget*>(Data),
                           static_cast<QWidget*>(Validade), static_cast<QWidget*>(Total)})
            layout->addWidget(c);
        Fornecedor->SetDataSet(&Dados.T);
        Fornecedor->SetDataField(QStringLiteral("FornecedorCPFCNPJ"));
        Data->SetDataSet(&Dados.T);
        Data->SetDataField(QStringLiteral("PropostaData"));
        // Validity is a whole number of up to 9 digits that may stay empty. Total keeps the
        // defaults: 2 decimals, 14 characters, empty not allowed.
        Validade->SetCasasDecimais(0);
        Validade->SetNumeroDigitos(9);
        Validade->SetAceitaNulo(true);
        Validade->SetDataSet(&Dados.T);
        Validade->SetDataField(QStringLiteral("PropostaValidade"));
        Total->SetDataSet(&Dados.T);
        Total->SetDataField(QStringLiteral("ValorTotalCotado"));
    }

    // Keys go to the focus widget, so the window must really be active. The tests QVERIFY the
    // result because activation can time out.
    bool Mostrar()
    {
        W.show();
        W.activateWindow();
        return QTest::qWaitForWindowActive(&W);
    }
};

QWidget* Foco()
{
    return QApplication::focusWidget();
}

// Keys go where the focus is, as the user's keyboard sends them.
void Teclar(const QString& teclas)
{
    // Sends each character as its Latin-1 code, so only Latin-1 keys can be typed this way.
    for (QChar c : teclas)
        QTest::keyClick(Foco(), c.toLatin1());
}

void Tecla(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QTest::keyClick(Foco(), tecla, modificadores);
}

// Tab focus reason, as a user tabbing in. The comparison confirms the focus actually moved before
// keys are sent.
void Focar(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(Foco(), w);
}

// Day count from 30 Dec 1899, the base that date fields' AsDateTime is compared against; 31 Dec
// 1899 gives 1.
double Dia(const QDate& data)
{
    return double(QDate(1899, 12, 30).daysTo(data));
}

} // namespace

class TstControles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Column titles come from display labels where set and from field names otherwise. The
    // vertical header marks the current row with ▶ and shows "I" while that row is in edit.
    void gradeMostraCamposVisiveis()
    {
        TItens itens;
        TzelDBGrid grade;
        grade.SetDataSet(&itens.T);
        QAbstractItemModel* m = grade.model();
        QCOMPARE(m->columnCount(), 5);
        QCOMPARE(m->rowCount(), 3);
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"Item", "Material/Serviço", "Tratamento", "Valor Un. Cotado (R$)", "Marca"}));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("Caneta"));
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("Normal"));
        QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("Cota Principal"));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("12,50000"));
        QCOMPARE(m->index(0, 3).data(Qt::EditRole).toString(), QStringLiteral("12,50000"));
        QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral(" "));  // a zero price shows blank
        QVERIFY(!(m->index(0, 1).flags() & Qt::ItemIsEditable));
        QVERIFY(m->index(0, 3).flags() & Qt::ItemIsEditable);
        QCOMPARE(m->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        // Columns sized from the display widths: the description is the widest.
        QVERIFY(grade.columnWidth(1) > grade.columnWidth(0) * 5);

        // The model follows the table: a value, a move, a hidden field.
        itens.T.Last();
        QCOMPARE(grade.currentIndex().row(), 2);
        itens.T.Edit();
        itens.T.Field(4).SetAsFloat(3);
        QCOMPARE(m->index(2, 3).data().toString(), QStringLiteral("3,00000"));
        QCOMPARE(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("I"));
        itens.T.Cancel();
        itens.T.Field(5).SetVisible(false);
        QCOMPARE(m->columnCount(), 4);
    }

    // Typing on the price opens a QLineEdit editor. Return acts as Tab: it writes 15 into the
    // record, leaving the table in edit without posting, and moves to the brand. Down then posts
    // once and moves to record 2. QTRY waits because the grid's current row updates after the
    // post.
    void gradeGravaCelulaPorEditEPost()
    {
        TItens itens;
        TzelDBGrid grade;
        grade.SetDataSet(&itens.T);
        grade.show();
        grade.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        grade.setCurrentIndex(grade.model()->index(0, 3));
        Focar(&grade);

        Teclar(QStringLiteral("15"));
        QVERIFY(qobject_cast<QLineEdit*>(Foco()));
        Tecla(Qt::Key_Return);  // as Tab: stores the cell, moves to the brand
        QCOMPARE(itens.T.State(), TEstadoTabela::Edicao);
        QCOMPARE(itens.T.Field(4).AsFloat(), 15.0);
        QCOMPARE(grade.currentIndex().column(), 4);
        QCOMPARE(itens.Gravados, 0);
        Teclar(QStringLiteral("Bic"));
        Tecla(Qt::Key_Down);  // leaving the row posts it
        QCOMPARE(itens.T.State(), TEstadoTabela::Navegacao);
        QCOMPARE(itens.Gravados, 1);
        QCOMPARE(itens.Preco(0), 15.0);
        QCOMPARE(itens.T.TextAt(0, 5), QStringLiteral("Bic"));
        QCOMPARE(itens.T.RecNo(), 2);
        QTRY_COMPARE(grade.currentIndex().row(), 1);

        // Tabbing through a cell without typing changes nothing.
        grade.setCurrentIndex(grade.model()->index(1, 3));
        Focar(&grade);
        // F2 opens the editor and Tab leaves it unchanged, so no edit starts.
        Tecla(Qt::Key_F2);
        Tecla(Qt::Key_Tab);
        QCOMPARE(itens.T.State(), TEstadoTabela::Navegacao);
    }

    // BeforePost aborts every post. Down is refused with no message: the record stays in edit on
    // row 1 with 15 kept, and the selection returns to the price cell.
    void gradeRecusaSilenciosaNoBeforePost()
    {
        TItens itens;
        itens.T.SetEvent(TEventoTabela::BeforePost, [](TMemoryTable&) { Abort(); });
        TzelDBGrid grade;
        grade.SetDataSet(&itens.T);
        grade.show();
        grade.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        grade.setCurrentIndex(grade.model()->index(0, 3));
        Focar(&grade);

        Teclar(QStringLiteral("15"));
        QCOMPARE(qobject_cast<QLineEdit*>(Foco())->text(), QStringLiteral("15"));
        Tecla(Qt::Key_Down);  // no message: the default presenter fails on any
        QCOMPARE(itens.T.State(), TEstadoTabela::Edicao);
        QCOMPARE(itens.T.RecNo(), 1);
        QCOMPARE(itens.T.Field(4).AsFloat(), 15.0);
        QCOMPARE(grade.currentIndex().row(), 0);
        QTRY_COMPARE(grade.selectionModel()->selectedIndexes(), QModelIndexList{grade.model()->index(0, 3)});
        QCOMPARE(grade.model()->index(0, 3).data().toString(), QStringLiteral("15,00000"));
        QCOMPARE(itens.Gravados, 0);

        // Enter through the row's last cell and the wheel are refused alike.
        grade.setCurrentIndex(grade.model()->index(0, 4));
        Focar(&grade);
        Teclar(QStringLiteral("X"));
        Tecla(Qt::Key_Return);
        QCOMPARE(grade.currentIndex().row(), 0);
        // A wheel step down would also change rows and is refused the same way.
        QWheelEvent roda(QPointF(5, 5), grade.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grade.viewport(), &roda);
        QCOMPARE(grade.currentIndex().row(), 0);
        QCOMPARE(itens.T.TextAt(0, 5), QStringLiteral("X"));
        QCOMPARE(itens.T.State(), TEstadoTabela::Edicao);
    }

    // 'e' and 'E' never open an editor on the decimal price, and inside the editor they are
    // dropped too, so "1e2E" leaves "12".
    void gradeDescartaENoPreco()
    {
        TItens itens;
        TzelDBGrid grade;
        grade.SetDataSet(&itens.T);
        grade.show();
        grade.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        grade.setCurrentIndex(grade.model()->index(0, 3));
        Focar(&grade);

        Teclar(QStringLiteral("eE"));  // no editor opens, nothing changes
        QCOMPARE(Foco(), &grade);
        QCOMPARE(itens.T.State(), TEstadoTabela::Navegacao);
        Teclar(QStringLiteral("1e2E"));  // in the editor too
        QCOMPARE(qobject_cast<QLineEdit*>(Foco())->text(), QStringLiteral("12"));

        // A text column takes the letter.
        Tecla(Qt::Key_Escape);
        grade.setCurrentIndex(grade.model()->index(0, 4));
        Focar(&grade);
        Teclar(QStringLiteral("e"));
        QCOMPARE(qobject_cast<QLineEdit*>(Foco())->text(), QStringLiteral("e"));
    }

    void gradeTeclasERoda()
    {
        TItens itens;
        TzelDBGrid grade;
        grade.SetDataSet(&itens.T);
        grade.show();
        grade.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        // Row 2, treatment column, so RecNo starts at 2.
        grade.setCurrentIndex(grade.model()->index(1, 2));
        Focar(&grade);
        QCOMPARE(itens.T.RecNo(), 2);

        Tecla(Qt::Key_End);
        QCOMPARE(grade.currentIndex(), grade.model()->index(1, 4));
        Tecla(Qt::Key_Home);
        QCOMPARE(grade.currentIndex(), grade.model()->index(1, 0));
        // Ctrl+End goes to the last row and keeps the column Home chose, giving (2,0). Ctrl+Home
        // gives (0,0).
        Tecla(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grade.currentIndex(), grade.model()->index(2, 0));
        QCOMPARE(itens.T.RecNo(), 3);
        Tecla(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grade.currentIndex(), grade.model()->index(0, 0));
        QCOMPARE(itens.T.RecNo(), 1);

        // Enter on cells that cannot be edited moves on; on the price it edits.
        Tecla(Qt::Key_Return);
        QCOMPARE(grade.currentIndex(), grade.model()->index(0, 1));
        QCOMPARE(Foco(), &grade);
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        QCOMPARE(grade.currentIndex(), grade.model()->index(0, 3));
        QVERIFY(qobject_cast<QLineEdit*>(Foco()));
        Tecla(Qt::Key_Escape);
        QCOMPARE(Foco(), &grade);
        Tecla(Qt::Key_Return);
        QVERIFY(qobject_cast<QLineEdit*>(Foco()));
        Tecla(Qt::Key_Escape);
        QCOMPARE(itens.T.State(), TEstadoTabela::Navegacao);

        // One row per notch: towards the user goes down.
        const auto rodar = [&grade](int delta) {
            QWheelEvent e(QPointF(5, 5), grade.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grade.viewport(), &e);
        };
        rodar(-120);
        QCOMPARE(itens.T.RecNo(), 2);
        rodar(-240);
        QCOMPARE(itens.T.RecNo(), 3);
        rodar(120);
        QCOMPARE(itens.T.RecNo(), 2);
        rodar(60);  // half a notch: nothing yet
        QCOMPARE(itens.T.RecNo(), 2);
        rodar(60);
        QCOMPARE(itens.T.RecNo(), 1);

        // No row is ever added: Insert, Down or Tab past the last row; the
        // pending row is posted.
        Tecla(Qt::Key_Insert);
        QCOMPARE(itens.T.RecordCount(), 3);
        grade.setCurrentIndex(grade.model()->index(2, 3));
        Focar(&grade);
        Teclar(QStringLiteral("7"));
        Tecla(Qt::Key_Down);
        QCOMPARE(itens.T.RecordCount(), 3);
        QCOMPARE(grade.model()->rowCount(), 3);
        QCOMPARE(itens.T.State(), TEstadoTabela::Navegacao);
        QCOMPARE(itens.Preco(2), 7.0);
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Tab);
        QCOMPARE(itens.T.RecordCount(), 3);
        QCOMPARE(grade.currentIndex(), grade.model()->index(2, 4));
    }

    // One frozen column. The current cell starts at column 1, Left and Home stop there, and Tab
    // from the row's end wraps to column 1 of the next row.
    void gradeColunasCongeladas()
    {
        TItens itens;
        TzelDBGrid grade;
        grade.SetFixedCols(1);
        grade.SetDataSet(&itens.T);
        grade.show();
        grade.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grade));
        QCOMPARE(grade.currentIndex(), grade.model()->index(0, 1));
        Focar(&grade);
        Tecla(Qt::Key_Left);
        QCOMPARE(grade.currentIndex().column(), 1);
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Tab);
        QCOMPARE(grade.currentIndex(), grade.model()->index(1, 1));
        Tecla(Qt::Key_Home);
        QCOMPARE(grade.currentIndex().column(), 1);
        // A click on a frozen cell selects that row at column 1. A click on row 0's header keeps
        // the column chosen by End, 4.
        QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(grade.model()->index(2, 0)).center());
        QCOMPARE(grade.currentIndex(), grade.model()->index(2, 1));
        QCOMPARE(itens.T.RecNo(), 3);
        Tecla(Qt::Key_End);
        const int y = grade.verticalHeader()->sectionViewportPosition(0) + 3;
        QTest::mouseClick(grade.verticalHeader()->viewport(), Qt::LeftButton, {}, QPoint(3, y));
        QCOMPARE(grade.currentIndex(), grade.model()->index(0, 4));
        QCOMPARE(itens.T.RecNo(), 1);
    }

    // The presenter has an Ok reply queued before the call because the refusal shows an
    // informative message. The switch stays off.
    void gradeProcuraIncremental()
    {
        TItens itens;
        TzelDBGrid grade;
        grade.SetDataSet(&itens.T);
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        grade.SetUsaProcuraIncremental(true);
        QVERIFY(!grade.UsaProcuraIncremental());
        QCOMPARE(apresentador.Mensagens().size(), 1);
        const TMensagem& m = apresentador.Mensagens().first();
        QCOMPARE(m.Tipo, tmInforma);
        QCOMPARE(m.Titulo, QStringLiteral("Atenção"));
        QCOMPARE(m.Texto, QStringLiteral("Procura incremental não funciona com MemoryTable."));
        QCOMPARE(m.Botoes, bmContinuar);
    }

    // Return fires OnExit once, moves to Data and leaves the typed text in the field.
    void enterComoTabExecutaSaida()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        int saidas = 0;
        j.Fornecedor->OnExit = [&saidas](QObject*) { ++saidas; };
        Focar(j.Fornecedor);
        Teclar(QStringLiteral("123"));
        QCOMPARE(j.Dados.T.State(), TEstadoTabela::Edicao);
        Tecla(Qt::Key_Return);
        QCOMPARE(Foco(), j.Data);
        QCOMPARE(saidas, 1);
        QCOMPARE(j.Dados.Campo("FornecedorCPFCNPJ").AsString(), QStringLiteral("123"));

        // A leave hook that cancels keeps the focus, silently.
        j.Fornecedor->OnExit = [&saidas](QObject*) {
            ++saidas;
            Abort();
        };
        Focar(j.Fornecedor);
        Tecla(Qt::Key_Tab);
        QCOMPARE(saidas, 2);
        QCOMPARE(Foco(), j.Fornecedor);
        Tecla(Qt::Key_Return);
        QCOMPARE(saidas, 3);
        QCOMPARE(Foco(), j.Fornecedor);
        j.Fornecedor->OnExit = nullptr;
        Tecla(Qt::Key_Return);
        QCOMPARE(Foco(), j.Data);

        // With the switch off Enter stays.
        EnterComoTab = false;
        Focar(j.Fornecedor);
        Tecla(Qt::Key_Return);
        EnterComoTab = true;
        QCOMPARE(Foco(), j.Fornecedor);
    }

    // The hook runs before the first change of each focus visit. While it refuses, each key is
    // dropped with the table untouched. After one acceptance it stays quiet until focus leaves and
    // comes back.
    void antesDaMudanca()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        int chamadas = 0;
        bool recusar = true;
        j.Fornecedor->OnBeforeChange = [&](QObject* sender, bool& cancelar) {
            QCOMPARE(sender, j.Fornecedor);
            ++chamadas;
            cancelar = recusar;
        };
        Focar(j.Fornecedor);
        Teclar(QStringLiteral("a"));
        QCOMPARE(j.Fornecedor->text(), QString());
        QCOMPARE(j.Dados.T.State(), TEstadoTabela::Navegacao);
        recusar = false;
        Teclar(QStringLiteral("bc"));
        Tecla(Qt::Key_Backspace);
        QCOMPARE(j.Fornecedor->text(), QStringLiteral("b"));
        // 'a' (refused) and 'b' (accepted) make 2 calls. 'c' and Backspace add none.
        QCOMPARE(chamadas, 2);  // once more after the refusal, then no more
        Tecla(Qt::Key_Tab);
        Focar(j.Fornecedor);  // a new visit rearms it
        Tecla(Qt::Key_End);
        Teclar(QStringLiteral("d"));
        QCOMPARE(chamadas, 3);
    }

    // Slashes are inserted after the day and the month. Letters and typed slashes are dropped.
    // Backspace right after an inserted slash removes the slash with the digit before it: "05/0"
    // becomes "05". The caret always ends at the end of the text.
    void comboBarrasAutomaticas_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<int>("apagar");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("oito digitos") << "05032024" << 0 << "05/03/2024";
        QTest::newRow("tres digitos") << "050" << 0 << "05/0";
        QTest::newRow("letras e barras ignoradas") << "0a5/0x3" << 0 << "05/03";
        QTest::newRow("backspace leva a barra") << "050" << 1 << "05";
        QTest::newRow("backspace no fim") << "05032024" << 2 << "05/03/20";
    }

    void comboBarrasAutomaticas()
    {
        QFETCH(QString, teclas);
        QFETCH(int, apagar);
        QFETCH(QString, esperado);
        TJanela j;
        QVERIFY(j.Mostrar());
        Focar(j.Data);
        Teclar(teclas);
        for (int i = 0; i < apagar; ++i)
            Tecla(Qt::Key_Backspace);
        QCOMPARE(j.Data->text(), esperado);
        QCOMPARE(j.Data->cursorPosition(), esperado.size());
    }

    // A lone "5" completes to the 5th of the current month and year. Weekend dates ask a question,
    // so a Sim reply is queued only when that day falls on a Saturday or Sunday.
    void comboValidaAoSair()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        TApresentadorRoteirizado apresentador;

        // 5 alone: the 5th of this month and year.
        const QDate hoje = QDate::currentDate();
        const QDate quinto(hoje.year(), hoje.month(), 5);
        if (quinto.dayOfWeek() >= 6)
            apresentador.Responder(mrSim);
        Focar(j.Data);
        Teclar(QStringLiteral("5"));
        Tecla(Qt::Key_Tab);
        QCOMPARE(Foco(), j.Validade);
        QCOMPARE(j.Dados.Campo("PropostaData").AsDateTime(), Dia(quinto));
        QCOMPARE(j.Data->text(), quinto.toString(QStringLiteral("dd/MM/yyyy")));
        apresentador.Limpar();

        // An impossible date: the message, a beep and the focus kept.
        Focar(j.Data);
        j.Data->selectAll();
        Teclar(QStringLiteral("31022024"));
        apresentador.Responder(mrOk);
        Tecla(Qt::Key_Tab);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(apresentador.Mensagens().first().Tipo, tmErro);
        QCOMPARE(apresentador.Mensagens().first().Texto, QStringLiteral("31/02/2024 não é uma data válida."));
        QCOMPARE(Foco(), j.Data);
        QCOMPARE(j.Dados.Campo("PropostaData").AsDateTime(), Dia(quinto));

        // A short date is laid out in the box before its message shows.
        apresentador.Limpar();
        QString naTela;
        // Captures the box text at the moment the message shows, proving "010199" is laid out as
        // "01/01/0099" first.
        apresentador.AoApresentar = [&](const TMensagem&) { naTela = j.Data->text(); };
        j.Data->selectAll();
        Teclar(QStringLiteral("010199"));
        apresentador.Responder(mrOk);
        Tecla(Qt::Key_Tab);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(apresentador.Mensagens().first().Texto,
                 QStringLiteral("A data informada não é válida, pois o ano deve possuir 4 dígitos."));
        QCOMPARE(naTela, QStringLiteral("01/01/0099"));
        QCOMPARE(Foco(), j.Data);
        apresentador.AoApresentar = nullptr;

        // A Sunday asks; Não keeps the focus, Sim takes the date.
        apresentador.Limpar();
        j.Data->selectAll();
        Teclar(QStringLiteral("10032024"));
        apresentador.Responder(mrNao);
        Tecla(Qt::Key_Tab);
        QCOMPARE(Foco(), j.Data);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(apresentador.Mensagens().first().Tipo, tmPergunta);
        apresentador.Responder(mrSim);
        Tecla(Qt::Key_Tab);
        QCOMPARE(Foco(), j.Validade);
        QCOMPARE(j.Dados.Campo("PropostaData").AsDateTime(), Dia(QDate(2024, 3, 10)));
        QCOMPARE(apresentador.Mensagens().size(), 2);

        // Accepted once: passing through again asks nothing.
        Focar(j.Data);
        Tecla(Qt::Key_Tab);
        QCOMPARE(apresentador.Mensagens().size(), 2);
        QCOMPARE(apresentador.RespostasPendentes(), 0);
    }

    void calendarioAjustaDiaEGrava()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        Focar(j.Data);
        Teclar(QStringLiteral("31012024"));
        QString meses;
        QDate escolhida;
        // The checks are deferred with singleShot(0) so they run once the calendar is shown and
        // processing events, before F4 returns.
        connect(j.Data, &TwwDBComboDlgData::CalendarioAberto, this, [&](TMyCalendar* calendario) {
            QTimer::singleShot(0, calendario, [&, calendario] {
                QCOMPARE(calendario->windowTitle(), QStringLiteral("Selecione uma data"));
                QCOMPARE(calendario->Data(), QDate(2024, 1, 31));
                QCOMPARE(calendario->Calendario()->firstDayOfWeek(), Qt::Sunday);
                for (int i = 0; i < calendario->Meses()->count(); ++i)
                    meses += calendario->Meses()->itemText(i) + u' ';
                // Switching from January to February turns day 31 into 29, since 2024 is a leap
                // year. Ok writes the date into the box and the field, and focus comes back to
                // Data.
                calendario->Meses()->setCurrentIndex(1);  // Fevereiro: day 31 becomes 29
                escolhida = calendario->Data();
                calendario->BotaoOk()->click();
            });
        });
        QTest::keyClick(j.Data, Qt::Key_F4);
        QCOMPARE(meses, QStringLiteral("Janeiro Fevereiro Março Abril Maio Junho Julho Agosto Setembro Outubro "
                                       "Novembro Dezembro "));
        QCOMPARE(escolhida, QDate(2024, 2, 29));
        QCOMPARE(j.Data->text(), QStringLiteral("29/02/2024"));
        QCOMPARE(j.Dados.Campo("PropostaData").AsDateTime(), Dia(QDate(2024, 2, 29)));
        QTRY_COMPARE(Foco(), j.Data);
    }

    // The same rules as the pure filter, exercised through real key events in the value box.
    void valorDigitacao_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<bool>("negativo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("terceira decimal") << "12,345" << false << "12,34";
        QTest::newRow("segunda virgula") << "12,,3" << false << "12,3";
        QTest::newRow("ponto vira virgula") << "1.5" << false << "1,5";
        QTest::newRow("5 e menos com negativos") << "5-" << true << "-5";
        QTest::newRow("5 e menos sem negativos") << "5-" << false << "5";
        QTest::newRow("letras") << "1a2" << false << "12";
    }

    void valorDigitacao()
    {
        QFETCH(QString, teclas);
        QFETCH(bool, negativo);
        QFETCH(QString, esperado);
        TJanela j;
        QVERIFY(j.Mostrar());
        j.Total->SetAceitaNegativo(negativo);
        Focar(j.Total);
        // The box shows "12,50", so it is cleared before typing.
        j.Total->selectAll();
        Tecla(Qt::Key_Delete);
        Teclar(teclas);
        QCOMPARE(j.Total->text(), esperado);
    }

    // A paste over the whole text is judged whole. "1,5" is refused and the box keeps "12,50",
    // while "15" replaces it.
    void valorColagem()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        Focar(j.Total);
        j.Total->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
        Tecla(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(j.Total->text(), QStringLiteral("12,50"));
        QGuiApplication::clipboard()->setText(QStringLiteral("15"));
        Tecla(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(j.Total->text(), QStringLiteral("15"));
    }

    // Validity may be empty, so clearing it and tabbing stores null. Total may not: leaving it
    // empty stores 0, not null, and shows "0,00" through the display pattern.
    void valorSaidaVazia()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        // Shown with the display pattern, edited with the edit pattern.
        QCOMPARE(j.Total->text(), QStringLiteral("12,50"));
        Focar(j.Validade);
        j.Validade->selectAll();
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Tab);  // empty allowed: nothing stored
        QVERIFY(j.Dados.Campo("PropostaValidade").IsNull());
        QCOMPARE(Foco(), j.Total);
        QCOMPARE(j.Total->text(), QStringLiteral("12,50"));
        j.Total->selectAll();
        Tecla(Qt::Key_Backspace);
        QVERIFY(j.Total->text().isEmpty());
        Focar(j.Fornecedor);  // empty not allowed: 0
        QCOMPARE(j.Dados.Campo("ValorTotalCotado").AsFloat(), 0.0);
        QVERIFY(!j.Dados.Campo("ValorTotalCotado").IsNull());
        QCOMPARE(j.Total->text(), QStringLiteral("0,00"));
    }

    // Clicado fires only when OnBeforeClick leaves cancelar false. A refused click does not store
    // the focused edit's text. An accepted one stores it first, and focus stays on the edit.
    void botaoGravaAntesDoClique()
    {
        TJanela j;
        QVERIFY(j.Mostrar());
        auto* botao = new TzelSpeedButton(&j.W);
        int cliques = 0;
        bool recusar = true;
        connect(botao, &TzelSpeedButton::Clicado, this, [&cliques] { ++cliques; });
        botao->OnBeforeClick = [&recusar](QObject*, bool& cancelar) { cancelar = recusar; };
        Focar(j.Fornecedor);
        Teclar(QStringLiteral("abc"));
        botao->click();
        QCOMPARE(cliques, 0);
        QVERIFY(j.Dados.Campo("FornecedorCPFCNPJ").IsNull());
        recusar = false;
        botao->click();
        QCOMPARE(cliques, 1);
        QCOMPARE(j.Dados.Campo("FornecedorCPFCNPJ").AsString(), QStringLiteral("abc"));
        QCOMPARE(Foco(), j.Fornecedor);

        // A value box stores its digits alone; an invalid date refuses the click.
        Focar(j.Total);
        j.Total->selectAll();
        Teclar(QStringLiteral("7,25"));
        botao->click();
        QCOMPARE(j.Dados.Campo("ValorTotalCotado").AsFloat(), 7.25);
        QCOMPARE(cliques, 2);
        Focar(j.Data);
        Teclar(QStringLiteral("31022024"));
        // An invalid date in the focused date box shows an error and refuses the click, leaving
        // the field null.
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        botao->click();
        QCOMPARE(cliques, 2);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QVERIFY(j.Dados.Campo("PropostaData").IsNull());
    }

    // Read-only memo: CRLF is shown as LF, and it follows field changes made while the record is
    // in edit.
    void memoSomenteLeitura()
    {
        TDados dados;
        TZelDBMemo memo;
        memo.SetReadOnly(true);
        memo.SetDataSet(&dados.T);
        memo.SetDataField(QStringLiteral("Objeto"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("Primeira linha\nSegunda linha"));
        QVERIFY(memo.isReadOnly());
        dados.T.Edit();
        dados.Campo("Objeto").SetAsString(QStringLiteral("Outro objeto"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("Outro objeto"));
    }
};

TARVENA_TEST_MAIN_JANELA(TstControles)
#include "tst_controles.moc"
