/*
 * Qt Test suite for the supplier window, TfmFornecedor, bound to the supplier table of a
 * TTabelasCotacao. It checks layout, labels and mnemonics, tab order, CEP masking, saving,
 * clearing, closing without saving and the modal menu command. init gives each test function a
 * fresh temporary directory, points TEMP at it and opens an empty table. The tests expect a save
 * from a window opened with no path to land at FCaminho inside that directory. Preencher seeds the
 * record before Abrir shows the window, Digitar types into its boxes, and ValoresDaTabela, Arquivo
 * and LerBytes give what is compared afterwards.
 */
#include "app/uTabelasCotacao.h"
#include "common/ui/zelDBEdit.h"
#include "supplier/uArquivoFornecedor.h"
#include "supplier/ui/ufmFornecedor.h"
#include "support/TesteJanela.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// One expected edit box: object name, bound field, label text with its & mnemonic, and left, top
// and width; the height is always 21, added in caixas_data.
struct TCaixaEsperada {
    const char* Nome;
    const char* Campo;
    const char16_t* Rotulo;
    int Esquerda, Topo, Largura;
};

// In tab order.
const TCaixaEsperada Caixas[] = {
    {"edRazaoSocial", "FORRAZAOSOCIAL", u"Ra&zão social/Nome:", 8, 24, 616},
    {"edNomeFantasia", "FORNOMEFANTASIA", u"&Nome fantasia:", 8, 64, 616},
    {"edCPFCNPJ", "FORCPFCNPJ", u"&CPF/CNPJ:", 8, 104, 220},
    {"edEndereco", "FORENDERECO", u"&Endereço:", 8, 144, 616},
    {"edCidade", "FORCIDADE", u"C&idade:", 8, 184, 200},
    {"edEstado", "FORESTADO", u"Es&tado:", 216, 184, 200},
    {"edCEP", "FORCEP", u"CE&P:", 424, 184, 200},
    {"edEmail", "FOREMAIL", u"E-&mail:", 8, 224, 200},
    {"edTelefoneEmpresa", "FORFONEEMPRESA", u"Tele&fone Empresa:", 216, 224, 200},
    {"edFaxEmpresa", "FORFAXEMPRESA", u"Fa&x Empresa:", 424, 224, 200},
    {"edBanco", "FORBANCO", u"&Banco:", 8, 264, 200},
    {"edAgencia", "FORAGENCIA", u"A&gência:", 216, 264, 200},
    {"edConta", "FORCONTACORRENTE", u"Cont&a:", 424, 264, 200},
    {"edRepresentante", "FORREPRESENTANTE", u"&Representante:", 8, 304, 409},
    {"edTelefoneRepresentante", "FORFONEREPRESENTANTE", u"Telef&one:", 424, 304, 200},
};

// Values in the file's line order (that of CamposArquivoFornecedor()).
QStringList Valores()
{
    // Index 6 is the masked CEP; tests that type or load the CEP put the bare digits there and
    // still expect this masked form in the record and the file.
    return {QStringLiteral("Comércio de Papéis Ação Ltda"), QStringLiteral("Papelaria São João"),
            QStringLiteral("12.345.678/0001-95"), QStringLiteral("Rua XV de Novembro, 100"),
            QStringLiteral("Curitiba"), QStringLiteral("Paraná"), QStringLiteral("80.020-310"),
            QStringLiteral("vendas@papelaria.com.br"), QStringLiteral("(41) 3333-4444"),
            QStringLiteral("(41) 3333-4445"), QStringLiteral("Banco do Brasil"), QStringLiteral("1234-5"),
            QStringLiteral("98765-4"), QStringLiteral("José Antônio"), QStringLiteral("(41) 99999-8888")};
}

// Expected file bytes: each line UTF-8 encoded and ended by CRLF, the last one included; an empty
// list gives an empty array.
QByteArray Arquivo(const QStringList& linhas)
{
    QByteArray b;
    for (const QString& l : linhas)
        b += l.toUtf8() + "\r\n";
    return b;
}

// Types the text key by key; characters outside ASCII as keys that type them.
void TeclarTexto(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        // An ASCII character is clicked as its key; any other character is sent as Key_unknown
        // carrying the character as text, so the edit still inserts it.
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The marker returned for an unopenable file keeps a missing file apart from an empty one, as in
// falhaAoSalvar, which expects an existing empty file.
QByteArray LerBytes(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return "<sem arquivo>";
    return f.readAll();
}

} // namespace

class TstFornecedorJanela : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<TTabelasCotacao> FTabelas;
    std::unique_ptr<TfmFornecedor> FJanela;
    QString FCaminho;

    TMemoryTable& Forneced() { return FTabelas->mmForneced; }
    TCampo& Campo(const char* nome) { return Forneced().FieldByName(QLatin1String(nome)); }
    // Looks up the box by object name in the current window, so Abrir must have been called first.
    TZelDBEdit* Caixa(const char* nome) { return FJanela->Edicao(QLatin1String(nome)); }

    // Edits, sets each value into the field at the same index of CamposArquivoFornecedor(), then
    // posts; the list must not be longer than that field list.
    void Preencher(const QStringList& valores)
    {
        Forneced().Edit();
        for (int i = 0; i < valores.size(); ++i)
            Forneced().FieldByName(CamposArquivoFornecedor().at(i)).SetAsString(valores.at(i));
        Forneced().Post();
    }

    QStringList ValoresDaTabela()
    {
        QStringList v;
        for (const QString& nome : CamposArquivoFornecedor())
            v << Forneced().FieldByName(nome).AsString();
        return v;
    }

    // The window, shown and active, as the command shows it.
    bool Abrir(const QString& caminho = {})
    {
        // Replaces any earlier window; the window is bound to the table by reference, so cleanup
        // must free the window before the tables.
        FJanela = std::make_unique<TfmFornecedor>(Forneced(), nullptr, caminho);
        FJanela->show();
        // Focus, mnemonics and Alt shortcuts only work on the active window, so callers wrap this
        // in QVERIFY.
        return QTest::qWaitForWindowActive(FJanela.get());
    }

    void Digitar(const char* caixa, const QString& texto)
    {
        TZelDBEdit* c = Caixa(caixa);
        // The tab reason makes entry look like keyboard navigation, and selecting everything makes
        // the typed text replace what the box held instead of adding to it.
        c->setFocus(Qt::TabFocusReason);
        c->selectAll();
        TeclarTexto(c, texto);
    }

private Q_SLOTS:
    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        // Redirects TEMP for the run; cleanup unsets it.
        qputenv("TEMP", FTemp->path().toLocal8Bit());
        FCaminho = FTemp->path() + QStringLiteral("/fornecedor.config");
        FTabelas = std::make_unique<TTabelasCotacao>();
        // The table starts open and empty; tests that need a record call Preencher.
        Forneced().Open();
    }

    void cleanup()
    {
        // Window first, since it refers to the table; tables before the directory holding the
        // file.
        FJanela.reset();
        FTabelas.reset();
        FTemp.reset();
        qunsetenv("TEMP");
    }

    void janela()
    {
        QVERIFY(Abrir());
        QCOMPARE(FJanela->windowTitle(), QStringLiteral("Fornecedor"));
        QCOMPARE(FJanela->size(), QSize(632, 376));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(FJanela->minimumSize(), FJanela->maximumSize());
        QCOMPARE(FJanela->btLimpar()->text(), QStringLiteral("&Limpar"));
        QCOMPARE(FJanela->btLimpar()->geometry(), QRect(453, 341, 75, 25));
        QCOMPARE(FJanela->btSalvar()->text(), QStringLiteral("&Salvar"));
        QCOMPARE(FJanela->btSalvar()->geometry(), QRect(548, 341, 75, 25));
        QCOMPARE(Caixa("edCEP")->toolTip(), QStringLiteral("Informe apenas números"));
        QCOMPARE(QApplication::focusWidget(), Caixa("edRazaoSocial"));
        // With no default button, Enter in a box is free to move the focus, which ordemDeTabulacao
        // relies on.
        QVERIFY(!FJanela->btLimpar()->isDefault() && !FJanela->btSalvar()->isDefault());
    }

    void caixas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QRect>("geometria");
        // One row per box, named after the box.
        for (const TCaixaEsperada& c : Caixas)
            QTest::newRow(c.Nome) << QString::fromLatin1(c.Nome) << QString::fromLatin1(c.Campo)
                                  << QString::fromUtf16(c.Rotulo) << QRect(c.Esquerda, c.Topo, c.Largura, 21);
    }
    void caixas()
    {
        QFETCH(QString, nome);
        QFETCH(QString, campo);
        QFETCH(QString, rotulo);
        QFETCH(QRect, geometria);
        // The record is filled before the window opens, so each box must show its field's value at
        // once.
        Preencher(Valores());
        QVERIFY(Abrir());
        TZelDBEdit* caixa = FJanela->Edicao(nome);
        QVERIFY(caixa);
        QCOMPARE(caixa->geometry(), geometria);
        QCOMPARE(caixa->DataSet(), &Forneced());
        QCOMPARE(caixa->DataField(), campo);
        QCOMPARE(caixa->text(), Forneced().FieldByName(campo).AsString());

        QLabel* legenda = nullptr;
        // The label is the one whose buddy is the box; the last match wins.
        for (QLabel* l : FJanela->findChildren<QLabel*>())
            if (l->buddy() == caixa)
                legenda = l;
        QVERIFY(legenda);
        QCOMPARE(legenda->text(), rotulo);
        // Labels sit 16 pixels above their box: edCEP at (424, 184) has its label at (424, 168).
        QCOMPARE(legenda->pos(), QPoint(geometria.left(), geometria.top() - 16));

        // The underlined letter moves the focus to the box.
        const QChar letra = rotulo.at(rotulo.indexOf(u'&') + 1);
        // The mnemonic is the character after &; letter key codes equal the uppercase Unicode
        // value, so "Ra&zão" gives Alt+Key_Z.
        QTest::keyClick(FJanela.get(), Qt::Key(letra.toUpper().unicode()), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), caixa);
    }

    // Tab, and Enter as Tab, go through the boxes and the buttons in order.
    void ordemDeTabulacao_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void ordemDeTabulacao()
    {
        QFETCH(int, tecla);
        QVERIFY(Abrir());
        QStringList esperado, visto;
        for (const TCaixaEsperada& c : Caixas)
            esperado << QString::fromLatin1(c.Nome);
        esperado << QStringLiteral("btLimpar") << QStringLiteral("btSalvar");
        visto << QApplication::focusWidget()->objectName();
        // The first box already has the focus, so one key per remaining entry.
        for (int i = 1; i < esperado.size(); ++i) {
            // A focused button gets Tab even in the Enter row, because Enter would press it, and
            // Salvar would close the window, as salvarVazio shows.
            const int t = QApplication::focusWidget()->inherits("QPushButton") ? int(Qt::Key_Tab) : tecla;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(t));
            visto << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visto, esperado);
    }

    // Typed by keyboard, the last box still being typed in when Alt+S saves:
    // everything reaches the record and the file, the CEP masked.
    void digitarESalvar()
    {
        QVERIFY(Abrir());
        QStringList valores = Valores();
        // The bare digits are typed; the record and the file must still equal Valores(), so the
        // window must mask them.
        valores[6] = QStringLiteral("80020310");
        // Typing follows the file's field order, so the last box typed into is
        // edTelefoneRepresentante, where the focus is then checked.
        for (int i = 0; i < QuantidadeLinhasFornecedor; ++i) {
            for (const TCaixaEsperada& c : Caixas)
                if (CamposArquivoFornecedor().at(i) == QLatin1String(c.Campo))
                    Digitar(c.Nome, valores.at(i));
        }
        QCOMPARE(QApplication::focusWidget(), Caixa("edTelefoneRepresentante"));
        // The last box's edit is still pending, so the save must carry it into the record.
        QVERIFY(Caixa("edTelefoneRepresentante")->Modificado());
        QTest::keyClick(FJanela.get(), Qt::Key_S, Qt::AltModifier);  // an animated click

        // The Alt+S click is animated and lands later, so the check retries until the window
        // hides.
        QTRY_VERIFY(!FJanela->isVisible());
        QCOMPARE(FJanela->result(), int(QDialog::Accepted));
        QCOMPARE(Forneced().State(), TEstadoTabela::Navegacao);
        QCOMPARE(Forneced().RecordCount(), 1);
        QCOMPARE(ValoresDaTabela(), Valores());
        QCOMPARE(LerBytes(FCaminho), Arquivo(Valores()));
    }

    // Saving an empty window (Enter on the focused button) writes fifteen
    // empty lines.
    void salvarVazio()
    {
        QVERIFY(Abrir());
        FJanela->btSalvar()->setFocus(Qt::TabFocusReason);
        // Enter on a focused button clicks it.
        QTest::keyClick(FJanela->btSalvar(), Qt::Key_Return);
        QVERIFY(!FJanela->isVisible());
        // Fifteen fields, each empty, give fifteen bare CRLF lines.
        QCOMPARE(LerBytes(FCaminho), QByteArray("\r\n").repeated(15));
    }

    // The CEP box takes eight typed characters; leaving it lays the digits on
    // the mask, dropping letters and punctuation.
    void cepDigitado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("naCaixa");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("só dígitos") << QStringLiteral("80010000") << QStringLiteral("80010000")
                                    << QStringLiteral("80.010-000");
        // Only the first eight characters "80.010-0" get in; the digits among them, 800100, laid
        // on the mask give "80.010-0".
        QTest::newRow("com pontuação: só oito entram")
            << QStringLiteral("80.010-010") << QStringLiteral("80.010-0") << QStringLiteral("80.010-0");
        // The letters drop on leaving: digits 800100 become "80.010-0".
        QTest::newRow("letras no meio") << QStringLiteral("8a0b0100") << QStringLiteral("8a0b0100")
                                        << QStringLiteral("80.010-0");
        // The ninth digit is refused at typing.
        QTest::newRow("nove dígitos") << QStringLiteral("800100001") << QStringLiteral("80010000")
                                      << QStringLiteral("80.010-000");
        // The mask is filled only as far as the digits reach, with no trailing placeholders.
        QTest::newRow("três dígitos") << QStringLiteral("800") << QStringLiteral("800") << QStringLiteral("80.0");
    }
    void cepDigitado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, naCaixa);
        QFETCH(QString, gravado);
        QVERIFY(Abrir());
        Digitar("edCEP", digitado);
        QCOMPARE(Caixa("edCEP")->text(), naCaixa);
        // Leaving the box is what masks the text and writes the field.
        QTest::keyClick(Caixa("edCEP"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Caixa("edEmail"));
        QCOMPARE(Campo("FORCEP").AsString(), gravado);
        QCOMPARE(Caixa("edCEP")->text(), gravado);
    }

    // A CEP pasted with its punctuation is taken whole; a paste that would
    // hold more than eight digits is refused.
    void cepColado_data()
    {
        QTest::addColumn<QString>("colado");
        QTest::addColumn<QString>("naCaixa");
        QTest::newRow("com pontuação") << QStringLiteral("80.010-000") << QStringLiteral("80.010-000");
        QTest::newRow("dígitos") << QStringLiteral("80010000") << QStringLiteral("80010000");
        // The refused paste leaves the box empty.
        QTest::newRow("dígitos demais") << QStringLiteral("800100001") << QString();
    }
    void cepColado()
    {
        QFETCH(QString, colado);
        QFETCH(QString, naCaixa);
        QVERIFY(Abrir());
        QGuiApplication::clipboard()->setText(colado);
        // Confirms the platform clipboard took the text before the paste is judged.
        QCOMPARE(QGuiApplication::clipboard()->text(), colado);
        Caixa("edCEP")->setFocus();
        QTest::keyClick(Caixa("edCEP"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Caixa("edCEP")->text(), naCaixa);
    }

    // On activation a CEP read unmasked from the file is shown masked; the
    // record is left alone while it is not being edited.
    void cepAoAtivar()
    {
        QStringList valores = Valores();
        valores[6] = QStringLiteral("80020310");
        Preencher(valores);
        QVERIFY(Abrir());
        QCOMPARE(Caixa("edCEP")->text(), QStringLiteral("80.020-310"));
        // Only the display is masked: the field keeps the digits, the table stays in navigation
        // and nothing is written to disk.
        QCOMPARE(Campo("FORCEP").AsString(), QStringLiteral("80020310"));
        QCOMPARE(Forneced().State(), TEstadoTabela::Navegacao);
        QVERIFY(!QFile::exists(FCaminho));

        // Passing through the box without typing keeps it so.
        Caixa("edCEP")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Caixa("edCEP"), Qt::Key_Tab);
        // Lets any queued focus-out work finish before checking.
        QCoreApplication::processEvents();
        QCOMPARE(Caixa("edCEP")->text(), QStringLiteral("80.020-310"));
        QCOMPARE(Campo("FORCEP").AsString(), QStringLiteral("80020310"));
    }

    // A file that cannot be written: the message, the window stays open with
    // its data (the record already posted), and nothing was written.
    void falhaAoSalvar()
    {
        // A plain file is made and then used as a directory in the save path, so the write cannot
        // succeed.
        const QString naoPasta = FTemp->path() + QStringLiteral("/arquivo");
        QFile f(naoPasta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        TApresentadorRoteirizado apresentador;
        // The single expected error message is answered OK; any further message would fail the
        // test.
        apresentador.Responder(mrOk);
        QVERIFY(Abrir(naoPasta + QStringLiteral("/fornecedor.config")));
        Digitar("edRazaoSocial", QStringLiteral("Empresa Ação"));
        FJanela->btSalvar()->click();

        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(apresentador.Mensagens().at(0).Texto, QStringLiteral("Não foi possível salvar os dados do fornecedor."));
        QVERIFY(FJanela->isVisible());
        QCOMPARE(Caixa("edRazaoSocial")->text(), QStringLiteral("Empresa Ação"));
        QCOMPARE(Campo("FORRAZAOSOCIAL").AsString(), QStringLiteral("Empresa Ação"));
        // The record was posted before the write failed, so the table is back in navigation.
        QCOMPARE(Forneced().State(), TEstadoTabela::Navegacao);
        // The plain file stays empty.
        QCOMPARE(LerBytes(naoPasta), QByteArray());
    }

    // "&Limpar" removes the record (or the insertion being typed) and the
    // file; the window stays open with empty boxes; the next start finds
    // nothing.
    void limpar_data()
    {
        QTest::addColumn<bool>("comRegistro");
        QTest::addColumn<bool>("digitando");
        QTest::addColumn<bool>("comArquivo");
        QTest::newRow("registro e arquivo") << true << false << true;
        // A record exists and a box is being typed into when the button is pressed.
        QTest::newRow("registro em edição") << true << true << true;
        // No record: typing in an empty table starts an insertion that the button must discard.
        QTest::newRow("inserção em andamento") << false << true << false;
        QTest::newRow("só o arquivo") << false << false << true;
        QTest::newRow("nada") << false << false << false;
    }
    void limpar()
    {
        QFETCH(bool, comRegistro);
        QFETCH(bool, digitando);
        QFETCH(bool, comArquivo);
        if (comRegistro)
            Preencher(Valores());
        if (comArquivo) {
            QFile f(FCaminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Arquivo(Valores()));
        }
        QVERIFY(Abrir());
        if (digitando)
            Digitar("edCidade", QStringLiteral("Londrina"));
        QSignalSpy cliques(FJanela->btLimpar(), &QPushButton::clicked);
        // Alt+L gives an animated click, so the spy waits for the actual clicked signal.
        QTest::keyClick(FJanela.get(), Qt::Key_L, Qt::AltModifier);  // an animated click
        QTRY_COMPARE(cliques.count(), 1);

        QVERIFY(FJanela->isVisible());
        QVERIFY(Forneced().IsEmpty());
        QCOMPARE(Forneced().State(), TEstadoTabela::Navegacao);
        QVERIFY(!QFile::exists(FCaminho));
        for (const TCaixaEsperada& c : Caixas)
            QVERIFY2(Caixa(c.Nome)->text().isEmpty(), c.Nome);

        FJanela->close();
        // A fresh table loaded from disk stands in for the next start; it must find nothing.
        TTabelasCotacao depois;
        depois.mmForneced.Open();
        CarregarFornecedor(depois.mmForneced);
        QVERIFY(depois.mmForneced.IsEmpty());
    }

    // Closing without "&Salvar" (Esc does not close) writes nothing; what was
    // typed stays in the record.
    void fecharSemSalvar()
    {
        Preencher(Valores());
        {
            QFile f(FCaminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Arquivo(Valores()));
        }
        QVERIFY(Abrir());
        Caixa("edCidade")->setFocus(Qt::TabFocusReason);
        // Appends " - PR" to the existing city, and Tab commits it to the record.
        QTest::keyClick(Caixa("edCidade"), Qt::Key_End);
        QTest::keyClicks(Caixa("edCidade"), " - PR");
        QTest::keyClick(Caixa("edCidade"), Qt::Key_Tab);
        // Esc must not close the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(FJanela->isVisible());
        FJanela->close();
        QVERIFY(!FJanela->isVisible());
        // The file still holds the seeded values although the record changed.
        QCOMPARE(LerBytes(FCaminho), Arquivo(Valores()));
        QCOMPARE(Campo("FORCIDADE").AsString(), QStringLiteral("Curitiba - PR"));
    }

    // The menu command: a modal window over its owner, freed when closed.
    void comando()
    {
        QWidget dono;
        dono.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dono));
        QPointer<TfmFornecedor> aberta;
        bool modal = false;
        // AbrirFornecedor blocks in the modal loop until the window closes, so the check and the
        // close run from a zero-delay timer inside that loop.
        QTimer::singleShot(0, [&] {
            aberta = qobject_cast<TfmFornecedor*>(QApplication::activeModalWidget());
            if (aberta) {
                modal = aberta->isModal() && aberta->parentWidget() == &dono;
                aberta->close();
            }
        });
        AbrirFornecedor(Forneced(), &dono);
        QVERIFY(modal);
        // A null QPointer shows the window was deleted when closed.
        QVERIFY(aberta.isNull());
        QVERIFY(dono.findChildren<TfmFornecedor*>().isEmpty());
    }
};

TARVENA_TEST_MAIN_JANELA(TstFornecedorJanela)
#include "tst_fornecedor_janela.moc"
