/*
 * Tests the two read-only detail windows over the editor's mmDados table: TfmDetalhes for a tender
 * and TfmDetalhesPesquisa for a price survey. Each test gets a fresh TEditorCotacao from init,
 * fills one row with PreencherLicitacao or PreencherPesquisa, builds a window on that table and
 * finds its widgets by field name through Valor (value labels) and Memo (read-only memos). The
 * checks cover the display texts of coded fields, a fixed 784x561 layout, section titles and
 * rules, memo scrolling, the modal commands AbrirDetalhesLicitacao and AbrirDetalhesPesquisa, and
 * the error shown when the table lacks its fields.
 */
#include "app/uEditorCotacao.h"
#include "common/ui/zelDBMemo.h"
#include "details/ui/RotuloDados.h"
#include "details/ui/ufmDetalhesLicitacao.h"
#include "details/ui/ufmDetalhesPesquisa.h"
#include "support/TesteJanela.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Gives the whole day count from 30/12/1899, the zero of the date-time doubles that SetAsDateTime
// takes here. For example, Dia(1899, 12, 31) is 1.
double Dia(int ano, int mes, int dia)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(ano, mes, dia)));
}

// Gives the time as a fraction of a day with no date part. For example, Hora(14, 30) = 870 / 1440
// ≈ 0.604, which the windows show as "14:30".
double Hora(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

// Its eight lines overflow the Objeto memo, so memos can expect a scroll range above zero.
const QString ObjetoLongo = QStringLiteral(
    "Aquisição de material de expediente para as secretarias municipais, conforme especificações do "
    "termo de referência.\nLinha 2 do objeto.\nLinha 3 do objeto.\nLinha 4 do objeto.\nLinha 5 do "
    "objeto.\nLinha 6 do objeto.\nLinha 7 do objeto.\nLinha 8 do objeto.");

// The header of a tender as the transfer leaves it (memos decoded).
void PreencherLicitacao(TMemoryTable& d)
{
    // One Append and one Post fill a single record, which every window in these tests reads as its
    // current row.
    d.Append();
    d.FieldByName(QStringLiteral("TipoCotacao")).SetAsInteger(0);
    d.FieldByName(QStringLiteral("LICNUMEROALFA")).SetAsString(QStringLiteral("12/2019"));
    d.FieldByName(QStringLiteral("LICMODALIDADE")).SetAsString(QStringLiteral("Pr"));
    d.FieldByName(QStringLiteral("LICREGISTROPRECOS")).SetAsBoolean(true);
    d.FieldByName(QStringLiteral("FormaJulgamento")).SetAsString(QStringLiteral("Pi"));
    // It has three decimals, so the check in licitacao also covers rounding to two: the window
    // shows "1.234.567,89".
    d.FieldByName(QStringLiteral("LICVALORTOTALLICITADO")).SetAsFloat(1234567.891);
    d.FieldByName(QStringLiteral("Objeto")).SetAsString(ObjetoLongo);
    d.FieldByName(QStringLiteral("FormaEntregaTipo")).SetAsString(QStringLiteral("Pa"));
    // The CRLF line break comes back as a plain "\n" in the memo, and the second line is what
    // memos expects to stay hidden.
    d.FieldByName(QStringLiteral("FormaEntregaPrazo")).SetAsString(QStringLiteral("Em até 10 dias\r\nsegunda linha"));
    d.FieldByName(QStringLiteral("FormaEntregaLocal")).SetAsString(QStringLiteral("Almoxarifado Central"));
    d.FieldByName(QStringLiteral("PrazoEntregaData")).SetAsDateTime(Dia(2024, 3, 5));
    d.FieldByName(QStringLiteral("PrazoEntregaHora")).SetAsDateTime(Hora(14, 30));
    d.FieldByName(QStringLiteral("PrazoEntregaLocal")).SetAsString(QStringLiteral("Protocolo geral"));
    d.FieldByName(QStringLiteral("LICDATAABERTURA")).SetAsDateTime(Dia(2024, 3, 6));
    d.FieldByName(QStringLiteral("LICHORAABERTURA")).SetAsDateTime(Hora(9, 5));
    d.FieldByName(QStringLiteral("LICLOCALABERTURA")).SetAsString(QStringLiteral("Sala de licitações"));
    d.Post();
}

// Uses TipoCotacao 1 and CODIGOPESQUISA with no LIC* fields and no opening date. The survey window
// must do without those fields.
void PreencherPesquisa(TMemoryTable& d)
{
    d.Append();
    d.FieldByName(QStringLiteral("TipoCotacao")).SetAsInteger(1);
    d.FieldByName(QStringLiteral("CODIGOPESQUISA")).SetAsInteger(345);
    d.FieldByName(QStringLiteral("FormaJulgamento")).SetAsString(QStringLiteral("Gl"));
    d.FieldByName(QStringLiteral("Objeto")).SetAsString(QStringLiteral("Pesquisa de preços de papel A4"));
    d.FieldByName(QStringLiteral("FormaEntregaTipo")).SetAsString(QStringLiteral("Un"));
    d.FieldByName(QStringLiteral("FormaEntregaPrazo")).SetAsString(QStringLiteral("Imediata"));
    d.FieldByName(QStringLiteral("FormaEntregaLocal")).SetAsString(QStringLiteral("Secretaria de Educação"));
    d.FieldByName(QStringLiteral("PrazoEntregaData")).SetAsDateTime(Dia(2023, 12, 31));
    d.FieldByName(QStringLiteral("PrazoEntregaHora")).SetAsDateTime(Hora(23, 59));
    d.FieldByName(QStringLiteral("PrazoEntregaLocal")).SetAsString(QStringLiteral("Por e-mail"));
    d.Post();
}

// Runs acao on the modal window a command shows, then closes it.
void NaJanelaModal(const std::function<void(QDialog*)>& acao)
{
    // The zero-delay timer runs only once an event loop spins, which happens inside the command's
    // modal loop. The caller must therefore queue this before calling the command. Closing the
    // dialog ends that loop so the command can return. acao is captured by copy because the lambda
    // runs after this function has returned.
    QTimer::singleShot(0, [acao] {
        auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(janela);
        acao(janela);
        janela->close();
    });
}

} // namespace

class TstDetalhes : public QObject {
    Q_OBJECT

    std::unique_ptr<TEditorCotacao> FEditor;

    // The table is owned by FEditor, so it exists only between init and cleanup.
    TMemoryTable& Dados() { return FEditor->mmDados(); }

private Q_SLOTS:
    // A new editor for each test keeps rows appended by one test from reaching the next; comandos
    // relies on this when it expects exactly one record.
    void init() { FEditor = std::make_unique<TEditorCotacao>(); }
    void cleanup() { FEditor.reset(); }

    // Every value of a tender as its field's display text.
    void licitacao()
    {
        PreencherLicitacao(Dados());
        TfmDetalhes janela(Dados());
        QCOMPARE(janela.windowTitle(), QStringLiteral("Detalhes da Licitação"));
        // Codes become words ("Pr" → "Pregão", "Pi" → "Por item", "Pa" → "Parcelada"), true
        // becomes "Sim", the value uses a dot for thousands and a comma with two decimals, dates
        // show as dd/MM/yyyy and hours are zero-padded (9:05 → "09:05").
        const std::pair<const char*, QString> esperados[] = {
            {"LICNUMEROALFA", QStringLiteral("12/2019")},
            {"LICMODALIDADE", QStringLiteral("Pregão")},
            {"LICREGISTROPRECOS", QStringLiteral("Sim")},
            {"FormaJulgamento", QStringLiteral("Por item")},
            {"LICVALORTOTALLICITADO", QStringLiteral("1.234.567,89")},
            {"FormaEntregaTipo", QStringLiteral("Parcelada")},
            {"PrazoEntregaData", QStringLiteral("05/03/2024")},
            {"PrazoEntregaHora", QStringLiteral("14:30")},
            {"LICDATAABERTURA", QStringLiteral("06/03/2024")},
            {"LICHORAABERTURA", QStringLiteral("09:05")},
        };
        for (const auto& [campo, texto] : esperados) {
            TRotuloDados* valor = janela.Valor(QLatin1String(campo));
            QVERIFY2(valor, campo);
            QCOMPARE(valor->text(), texto);
        }
        // The memos show their text unchanged except for CRLF, which becomes LF.
        const std::pair<const char*, QString> memos[] = {
            {"Objeto", ObjetoLongo},
            {"FormaEntregaPrazo", QStringLiteral("Em até 10 dias\nsegunda linha")},
            {"FormaEntregaLocal", QStringLiteral("Almoxarifado Central")},
            {"PrazoEntregaLocal", QStringLiteral("Protocolo geral")},
            {"LICLOCALABERTURA", QStringLiteral("Sala de licitações")},
        };
        for (const auto& [campo, texto] : memos) {
            TZelDBMemo* memo = janela.Memo(QLatin1String(campo));
            QVERIFY2(memo, campo);
            QCOMPARE(memo->toPlainText(), texto);
            // The memos must look like labels: read-only, unfocusable, frameless, and with the
            // window's background as their base colour.
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->focusPolicy(), Qt::NoFocus);
            QCOMPARE(memo->frameShape(), QFrame::NoFrame);
            QCOMPARE(memo->palette().color(QPalette::Base), janela.palette().color(QPalette::Window));
        }
        // Valor gives null for a field the window does not show. Here that is the survey code,
        // which the tender window lacks.
        QVERIFY(!janela.Valor(QStringLiteral("CODIGOPESQUISA")));
    }

    // The coded fields' texts, one field changed at a time.
    void textosDosCodigos_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("texto");
        // Each row changes one field of the full tender. An empty value for the boolean reads as
        // "Não". Codes match exactly and are case-sensitive, so "pi" and "Xx" both show as empty.
        // 0.5 shows as "0,50", and an empty date shows as nothing.
        QTest::newRow("registro não") << "LICREGISTROPRECOS" << QVariant(false) << "Não";
        QTest::newRow("registro vazio") << "LICREGISTROPRECOS" << QVariant() << "Não";
        QTest::newRow("global") << "FormaJulgamento" << QVariant("Gl") << "Global";
        QTest::newRow("lote") << "FormaJulgamento" << QVariant("Gi") << "Lote";
        QTest::newRow("julgamento desconhecido") << "FormaJulgamento" << QVariant("pi") << "";
        QTest::newRow("entrega única") << "FormaEntregaTipo" << QVariant("Un") << "Única";
        QTest::newRow("entrega desconhecida") << "FormaEntregaTipo" << QVariant("Xx") << "";
        QTest::newRow("leilão") << "LICMODALIDADE" << QVariant("Le") << "Leilão";
        QTest::newRow("valor pequeno") << "LICVALORTOTALLICITADO" << QVariant(0.5) << "0,50";
        QTest::newRow("sem data") << "LICDATAABERTURA" << QVariant() << "";
    }
    void textosDosCodigos()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, texto);
        PreencherLicitacao(Dados());
        TfmDetalhes janela(Dados());
        // The edit comes after the window exists, so the label must follow changes to the current
        // record and not keep the text it first showed.
        Dados().Edit();
        Dados().FieldByName(campo).SetValue(valor);
        Dados().Post();
        QCOMPARE(janela.Valor(campo)->text(), texto);
    }

    // The survey window's fields, memos and title, and the tender-only fields it must lack.
    void pesquisa()
    {
        PreencherPesquisa(Dados());
        TfmDetalhesPesquisa janela(Dados());
        QCOMPARE(janela.windowTitle(), QStringLiteral("Detalhes da Pesquisa de preços"));
        const std::pair<const char*, QString> esperados[] = {
            {"CODIGOPESQUISA", QStringLiteral("345")},
            {"FormaJulgamento", QStringLiteral("Global")},
            {"PrazoEntregaData", QStringLiteral("31/12/2023")},
            {"PrazoEntregaHora", QStringLiteral("23:59")},
            {"FormaEntregaTipo", QStringLiteral("Única")},
        };
        for (const auto& [campo, texto] : esperados) {
            TRotuloDados* valor = janela.Valor(QLatin1String(campo));
            QVERIFY2(valor, campo);
            QCOMPARE(valor->text(), texto);
        }
        QCOMPARE(janela.Memo(QStringLiteral("Objeto"))->toPlainText(), QStringLiteral("Pesquisa de preços de papel A4"));
        QCOMPARE(janela.Memo(QStringLiteral("PrazoEntregaLocal"))->toPlainText(), QStringLiteral("Por e-mail"));
        QCOMPARE(janela.Memo(QStringLiteral("FormaEntregaPrazo"))->toPlainText(), QStringLiteral("Imediata"));
        QCOMPARE(janela.Memo(QStringLiteral("FormaEntregaLocal"))->toPlainText(),
                 QStringLiteral("Secretaria de Educação"));
        // None of the tender-only fields may appear as a value label, and LICLOCALABERTURA may not
        // appear as a memo either.
        for (const char* ausente : {"LICNUMEROALFA", "LICMODALIDADE", "LICREGISTROPRECOS", "LICVALORTOTALLICITADO",
                                    "LICDATAABERTURA", "LICHORAABERTURA"})
            QVERIFY2(!janela.Valor(QLatin1String(ausente)), ausente);
        QVERIFY(!janela.Memo(QStringLiteral("LICLOCALABERTURA")));
    }

    // Captions end 4 pixels before their values; rows at their tops.
    void disposicao_data()
    {
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("campo");
        // A width of 0 marks a value label, whose size is only checked against its text. A
        // non-zero size marks a memo, whose height and right edge are checked exactly.
        QTest::addColumn<QRect>("valor");  // left, top; memos with their size
        // This is the designed right edge of the caption, 4 pixels left of the value's designed
        // left: 110 − 4 = 106 for the long-caption column and 48 − 4 = 44 for the short one.
        QTest::addColumn<int>("direita");
        QTest::newRow("L licitação") << false << "Licitação:" << "LICNUMEROALFA" << QRect(110, 4, 0, 0) << 106;
        QTest::newRow("L julgamento") << false << "Forma de julgamento:" << "FormaJulgamento" << QRect(110, 64, 0, 0)
                                      << 106;
        QTest::newRow("L valor") << false << "Valor total estimado:" << "LICVALORTOTALLICITADO" << QRect(110, 84, 0, 0)
                                 << 106;
        QTest::newRow("L objeto") << false << "Objeto:" << "Objeto" << QRect(112, 104, 665, 69) << 106;
        QTest::newRow("L tipo") << false << "Tipo:" << "FormaEntregaTipo" << QRect(48, 205, 0, 0) << 44;
        QTest::newRow("L prazo") << false << "Prazo:" << "FormaEntregaPrazo" << QRect(48, 225, 730, 17) << 44;
        QTest::newRow("L hora abertura") << false << "Hora:" << "LICHORAABERTURA" << QRect(48, 385, 0, 0) << 44;
        QTest::newRow("L local abertura") << false << "Local:" << "LICLOCALABERTURA" << QRect(48, 405, 730, 17) << 44;
        QTest::newRow("P pesquisa") << true << "Pesquisa de preços:" << "CODIGOPESQUISA" << QRect(110, 4, 0, 0) << 106;
        QTest::newRow("P julgamento") << true << "Forma de julgamento:" << "FormaJulgamento" << QRect(110, 24, 0, 0)
                                      << 106;
        QTest::newRow("P objeto") << true << "Objeto:" << "Objeto" << QRect(112, 44, 665, 69) << 106;
        QTest::newRow("P data") << true << "Data:" << "PrazoEntregaData" << QRect(48, 136, 0, 0) << 44;
        QTest::newRow("P local do prazo") << true << "Local:" << "PrazoEntregaLocal" << QRect(47, 176, 730, 17) << 44;
        QTest::newRow("P tipo") << true << "Tipo:" << "FormaEntregaTipo" << QRect(48, 216, 0, 0) << 44;
    }
    void disposicao()
    {
        QFETCH(bool, pesquisa);
        QFETCH(QString, legenda);
        QFETCH(QString, campo);
        QFETCH(QRect, valor);
        QFETCH(int, direita);
        pesquisa ? PreencherPesquisa(Dados()) : PreencherLicitacao(Dados());
        std::unique_ptr<TJanelaDetalhes> janela;
        if (pesquisa)
            janela = std::make_unique<TfmDetalhesPesquisa>(Dados());
        else
            janela = std::make_unique<TfmDetalhes>(Dados());
        // Equal minimum and maximum sizes make the window fixed at 784x561.
        QCOMPARE(janela->size(), QSize(784, 561));
        QCOMPARE(janela->minimumSize(), janela->maximumSize());

        // The memo is looked up first; a width of 0 switches the lookup to the value label of the
        // same field.
        QWidget* controle = janela->Memo(campo);
        if (valor.width() == 0)
            controle = janela->Valor(campo);
        QVERIFY(controle);

        // The caption of the same row: right-aligned, ending at `direita`.
        QLabel* rotulo = nullptr;
        // The caption is matched by its text and by the row's top. TRotuloDados labels are
        // excluded so that a value label with the same text cannot match. If several labels match,
        // the last one wins.
        for (QLabel* l : janela->findChildren<QLabel*>())
            if (l->text() == legenda && l->y() == valor.top() && !qobject_cast<TRotuloDados*>(l))
                rotulo = l;
        QVERIFY(rotulo);
        QVERIFY(rotulo->x() >= 4);

        // A column whose captions do not fit this font moves right as a whole;
        // the short captions' column stays where it was designed.
        const int deslocamento = rotulo->x() + rotulo->width() - direita;
        QVERIFY(deslocamento >= 0);
        // Only the long-caption column may move; the column ending at 44 must stay exactly where
        // it was designed.
        if (direita == 44)
            QCOMPARE(deslocamento, 0);
        QCOMPARE(controle->pos(), valor.topLeft() + QPoint(deslocamento, 0));
        if (valor.width() > 0) {
            QCOMPARE(controle->height(), valor.height());
            QCOMPARE(controle->x() + controle->width(), valor.right() + 1);  // the right edge stays
        } else {
            // A value label must show some text and be at least as wide as that text in its own
            // font, so nothing is cut off.
            auto* l = qobject_cast<QLabel*>(controle);
            QVERIFY(!l->text().isEmpty());
            QVERIFY(l->width() >= l->fontMetrics().horizontalAdvance(l->text()));
        }
    }

    // No row is filled in secoes. The titles and rules must be laid out from the table's fields
    // alone.
    void secoes_data()
    {
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<QList<int>>("topos");
        QTest::addColumn<QList<int>>("reguas");
        QTest::newRow("licitação") << false
                                   << QStringList{"Forma de entrega", "Prazo final para entrega dos envelopes", "Abertura"}
                                   << QList<int>{185, 263, 345} << QList<int>{191, 271, 351};
        QTest::newRow("pesquisa") << true << QStringList{"Prazo final para entrega", "Forma de entrega"}
                                  << QList<int>{116, 196} << QList<int>{122, 203};
    }
    void secoes()
    {
        QFETCH(bool, pesquisa);
        QFETCH(QStringList, titulos);
        QFETCH(QList<int>, topos);
        QFETCH(QList<int>, reguas);
        std::unique_ptr<TJanelaDetalhes> janela;
        if (pesquisa)
            janela = std::make_unique<TfmDetalhesPesquisa>(Dados());
        else
            janela = std::make_unique<TfmDetalhes>(Dados());
        QStringList vistos;
        QList<int> toposVistos;
        // Section titles are the labels named "secao". Their texts and tops are compared as
        // ordered lists, so the order in which findChildren returns them matters too.
        for (QLabel* l : janela->findChildren<QLabel*>(QStringLiteral("secao"))) {
            vistos << l->text();
            toposVistos << l->y();
            QVERIFY(l->font().bold());
        }
        QCOMPARE(vistos, titulos);
        QCOMPARE(toposVistos, topos);
        QList<int> reguasVistas;
        // Every horizontal rule spans x 4 to 782 (4 + 778). Only the tops differ from one window
        // to the other.
        for (QFrame* f : janela->findChildren<QFrame*>())
            if (f->frameShape() == QFrame::HLine) {
                QCOMPARE(f->x(), 4);
                QCOMPARE(f->width(), 778);
                reguasVistas << f->y();
            }
        QCOMPARE(reguasVistas, reguas);
    }

    // The object scrolls inside its memo; a single-line memo shows its first
    // line only.
    void memos()
    {
        PreencherLicitacao(Dados());
        TfmDetalhes janela(Dados());
        // The window is shown and exposed first so the memos have their real viewport sizes before
        // scroll ranges and cursor rectangles are read.
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        TZelDBMemo* objeto = janela.Memo(QStringLiteral("Objeto"));
        QCOMPARE(objeto->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(objeto->verticalScrollBar()->maximum() > 0);

        TZelDBMemo* prazo = janela.Memo(QStringLiteral("FormaEntregaPrazo"));
        QCOMPARE(prazo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The first block starts at the top and ends inside the viewport, while the second starts
        // at or below the viewport's height. So only "Em até 10 dias" is visible.
        QTextCursor primeira(prazo->document()->firstBlock());
        QTextCursor segunda(prazo->document()->firstBlock().next());
        QCOMPARE(prazo->cursorRect(primeira).top(), 0);
        QVERIFY(prazo->cursorRect(primeira).bottom() < prazo->viewport()->height());
        QVERIFY(prazo->cursorRect(segunda).top() >= prazo->viewport()->height());
    }

    // The commands: modal over the owner; the survey's title blank (an empty
    // one would show the program's name); the table left as it was.
    void comandos_data()
    {
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("licitação") << false << "Detalhes da Licitação";
        QTest::newRow("pesquisa") << true << "";
    }
    void comandos()
    {
        QFETCH(bool, pesquisa);
        QFETCH(QString, titulo);
        pesquisa ? PreencherPesquisa(Dados()) : PreencherLicitacao(Dados());
        // The dialog must be parented to this owner, so the owner has to be a real, exposed
        // window.
        QWidget dono;
        dono.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dono));
        // The placeholder title stays only if the modal callback never ran, which makes the
        // comparison below fail.
        QString tituloVisto = QStringLiteral("<nenhuma>");
        bool modal = false;
        // This must be queued before the command starts, because the command blocks in its modal
        // loop until the callback closes the dialog.
        NaJanelaModal([&](QDialog* janela) {
            tituloVisto = janela->windowTitle();
            modal = janela->isModal() && janela->parentWidget() == &dono;
        });
        if (pesquisa)
            AbrirDetalhesPesquisa(Dados(), &dono);
        else
            AbrirDetalhesLicitacao(Dados(), &dono);
        // The survey's title is blank but not empty, so it is trimmed before comparing with "".
        QCOMPARE(tituloVisto.trimmed(), titulo);
        QVERIFY(modal);
        // Once the command has returned, no dialog may remain among the owner's children.
        QVERIFY(dono.findChildren<QDialog*>().isEmpty());
        // The command must leave the table browsing its single record, neither in edit mode nor
        // with rows added.
        QCOMPARE(Dados().State(), TEstadoTabela::Navegacao);
        QCOMPARE(Dados().RecordCount(), 1);
    }

    // A window that cannot be opened (a header table without its fields): the
    // error with its text as details.
    void erroAoAbrir_data()
    {
        QTest::addColumn<bool>("pesquisa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("detalhes");
        QTest::newRow("licitação") << false << "Não foi possível abrir a tela de detalhes da licitação."
                                   << "Campo 'LICNUMEROALFA' não encontrado.";
        QTest::newRow("pesquisa") << true << "Não foi possível abrir a tela de detalhes da pesquisa de preços."
                                  << "Campo 'CODIGOPESQUISA' não encontrado.";
    }
    void erroAoAbrir()
    {
        QFETCH(bool, pesquisa);
        QFETCH(QString, texto);
        QFETCH(QString, detalhes);
        // The table is opened with no field definitions, so the first field each window looks up
        // is missing. The Detalhes text names that field: LICNUMEROALFA or CODIGOPESQUISA.
        TMemoryTable vazia(QStringLiteral("mmDados"));
        vazia.Open();
        // The presenter is given mrOk as its answer, and the message the command raises is read
        // back from Mensagens.
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        if (pesquisa)
            AbrirDetalhesPesquisa(vazia, nullptr);
        else
            AbrirDetalhesLicitacao(vazia, nullptr);
        // There must be exactly one error, titled "Atenção", with the failure reason as its
        // details, the details closed, and only the continue button.
        QCOMPARE(apresentador.Mensagens().size(), 1);
        const TMensagem& m = apresentador.Mensagens().at(0);
        QCOMPARE(m.Tipo, tmErro);
        QCOMPARE(m.Titulo, QStringLiteral("Atenção"));
        QCOMPARE(m.Texto, texto);
        QVERIFY(m.Detalhada);
        QVERIFY(!m.DetalhesAbertos);
        QCOMPARE(m.Detalhes, detalhes);
        QCOMPARE(m.Botoes, bmContinuar);
    }
};

TARVENA_TEST_MAIN_JANELA(TstDetalhes)
#include "tst_detalhes.moc"
