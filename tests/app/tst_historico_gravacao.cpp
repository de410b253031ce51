// The editor's saves recorded in the price history: after the answer file is
// complete, only the items whose answer changed; and a history that is busy,
// read-only, damaged or cannot be created never keeps the answer from being
// saved.

#include "HistoricoTeste.h"
#include "app/PrecosAnteriores.h"
#include "support/TesteComum.h"

#include <QTemporaryDir>

using namespace historico_teste;

namespace {

const QString Resposta = QStringLiteral("COT-12-2019.vqz");

// Packs the given XML into RECEBIDO.vqz in the folder and opens it in the editor. The check for at
// least four item rows stops a test early if the quotation is too short for the rows that Cotar
// later reaches. Because QVERIFY returns only from this helper, the calling test still goes on
// after a failure here.
void AbrirPrincipal(TEditorCotacao& editor, const QString& pasta, const QString& xml = XmlPrincipal())
{
    GravarBytes(pasta + QStringLiteral("/RECEBIDO.vqz"), Empacotar(xml));
    editor.Abrir(pasta + QStringLiteral("/RECEBIDO.vqz"));
    QVERIFY(editor.mmItens().RecordCount() >= 4);
}

// Selects the row, types price and brand as text, then posts the row. The comma decimal in "12,5"
// is later read back as 12.5. The first test expects a save, and with it a RespostaGravada call,
// after each call of this helper and none after opening.
void Cotar(TEditorCotacao& editor, int linha, const QString& preco, const QString& marca)
{
    TMemoryTable& itens = editor.mmItens();
    itens.SetRecNo(linha);
    Digitar(itens, QStringLiteral("VlCotado"), preco);
    Digitar(itens, QStringLiteral("ITEMMARCA"), marca);
    itens.Post();
}

// The answer file as the next program reads it: the first item's price.
double PrecoNaResposta(const QString& pasta)
{
    // Reads the saved answer file back the way a separate reader would. It returns -1 when the
    // answer has no item list, so a missing list never equals a real price.
    TDadosCotacao resposta;
    LerResposta(pasta + u'/' + Resposta, resposta);
    return resposta.Itens ? (*resposta.Itens)[0].ValorCotado : -1;
}

// The key used to look up the history: body 1234 and material 4410 with no description, so a match
// has to come from the code.
TItemProcurado Caneta()
{
    TItemProcurado p;
    p.EntidadeCodigo = 1234;
    p.CodigoMaterial = 4410;
    return p;
}

} // namespace

class TstHistoricoGravacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening records nothing. After that, each save records only the items whose answer differs
    // from what the history already holds for that file.
    void cadaGravacaoSoOQueMudou()
    {
        QTemporaryDir pasta;
        THistoricoPrecos historico(pasta.filePath(QStringLiteral("h.sqlite")));
        QList<int> escritas;
        TEditorCotacao editor;
        // The callback runs during the save. It checks that the path is the answer beside the
        // received file and that the price already on disk matches the one being recorded, before
        // it hands the data to the history.
        editor.RespostaGravada = [&](const TDadosCotacao& cotacao, const QString& arquivo) {
            // The file is complete when the history hears of it.
            QCOMPARE(arquivo, pasta.filePath(Resposta));
            QCOMPARE(PrecoNaResposta(pasta.path()), (*cotacao.Itens)[0].ValorCotado);
            escritas << historico.RegistrarResposta(cotacao, arquivo);
        };
        AbrirPrincipal(editor, pasta.path());
        QVERIFY(escritas.isEmpty());  // opening writes nothing

        Cotar(editor, 1, QStringLiteral("12,5"), QStringLiteral("Acme"));
        // The first save writes 2 rows: row 1 as typed, plus an item that arrived with its price
        // already filled in.
        QCOMPARE(escritas, QList<int>{2});  // the item typed and the one received with a price
        const auto caneta = historico.PrecoMaisRecente(Caneta());
        QVERIFY(caneta);
        QCOMPARE(caneta->Preco, 12.5);
        QCOMPARE(caneta->Marca, QStringLiteral("Acme"));
        QCOMPARE(caneta->Arquivo, pasta.filePath(Resposta));

        Cotar(editor, 3, QStringLiteral("0,75"), QString());
        Cotar(editor, 3, QStringLiteral("0,75"), QString());  // stored again unchanged
        Cotar(editor, 1, QStringLiteral("11"), QStringLiteral("Acme"));
        // The counts are 1 for the newly priced row 3, 0 for the identical repeat, and 1 for row 1
        // changing from 12.5 to 11.
        QCOMPARE(escritas, (QList<int>{2, 1, 0, 1}));
        // The newer save replaces 12.5 as the latest price.
        QCOMPARE(historico.PrecoMaisRecente(Caneta())->Preco, 11.0);
    }

    // Each row pairs a fault with the text that must appear both in Falha() and in the first line
    // of the item's earlier prices.
    void falhaNaoImpedeAResposta_data()
    {
        QTest::addColumn<QString>("falha");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("em uso") << "ocupado" << "em uso por outra cópia";
        QTest::newRow("somente leitura") << "leitura" << "somente leitura";
        QTest::newRow("danificado") << "danificado" << "estava danificado";
        QTest::newRow("sem pasta") << "sem pasta" << "Não foi possível criar a pasta";
        QTest::newRow("disco cheio") << "cheio" << "disco do histórico de preços está cheio";
    }

    void falhaNaoImpedeAResposta()
    {
        QFETCH(QString, falha);
        QFETCH(QString, motivo);
        QTemporaryDir pasta;
        QString caminho = pasta.filePath(QStringLiteral("h.sqlite"));
        auto acesso = THistoricoPrecos::TAcesso::Escrita;
        const QByteArray lixo = QByteArray("isto não é um banco de dados ").repeated(200);
        QSqlDatabase outraCopia;
        // The busy and read-only cases need a valid history file to exist first. A short-lived
        // object creates it, and its scope ends before the fault is set up.
        if (falha == u"ocupado" || falha == u"leitura") {
            THistoricoPrecos criar(caminho);
            QVERIFY(criar.Abrir());
        }
        if (falha == u"ocupado") {
            // A second named SQLite connection holds an exclusive transaction, so the history
            // under test cannot write to the file.
            outraCopia = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outra"));
            outraCopia.setDatabaseName(caminho);
            QVERIFY(outraCopia.open());
            QVERIFY(QSqlQuery(outraCopia).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else if (falha == u"leitura") {
            acesso = THistoricoPrecos::TAcesso::Leitura;
        } else if (falha == u"danificado") {
            // Overwrites the history path with about 6 KB of text that is not a database.
            GravarBytes(caminho, lixo);
        } else if (falha == u"sem pasta") {
            // A regular file named "comum" sits where the history's folder would have to be
            // created.
            GravarBytes(pasta.filePath(QStringLiteral("comum")), "um arquivo, não uma pasta");
            caminho = pasta.filePath(QStringLiteral("comum/h.sqlite"));
        }

        THistoricoPrecos historico(caminho, acesso);
        // The full-disk case opens the history before filling the disk. It is also the only case
        // that loads the larger principal XML.
        if (falha == u"cheio") {
            QVERIFY(historico.Abrir());
            EncherDisco(caminho);
        }
        QList<int> escritas;
        TEditorCotacao editor;
        editor.RespostaGravada = [&](const TDadosCotacao& cotacao, const QString& arquivo) {
            escritas << historico.RegistrarResposta(cotacao, arquivo);
        };
        AbrirPrincipal(editor, pasta.path(), falha == u"cheio" ? PrincipalComMaisItens() : XmlPrincipal());
        Cotar(editor, 1, QStringLiteral("12,5"), QStringLiteral("Acme"));

        // The answer is saved; the history kept why it was skipped.
        QCOMPARE(PrecoNaResposta(pasta.path()), 12.5);
        // -1 means the save was skipped for the history, while the answer file itself was written.
        QCOMPARE(escritas, QList<int>{-1});
        QVERIFY2(historico.Falha().contains(motivo), qPrintable(historico.Falha()));
        // The earlier prices of the item say that, and why.
        const QStringList linhas =
            LinhasPrecosAnteriores(historico, ItemDaLinha(editor.mmItens(), 0, editor.ExpImpCotacao()->Cotacao));
        QVERIFY2(linhas.first().contains(motivo), qPrintable(linhas.join(u'\n')));
        // Only the missing-folder case reports the whole history as unavailable. The other cases
        // say the last save did not reach it.
        QVERIFY(linhas.first().startsWith(falha == u"sem pasta"
                                              ? QStringLiteral("Histórico de preços indisponível: ")
                                              : QStringLiteral("A última gravação não entrou no histórico: ")));

        // Ends the lock. The handle is cleared before removeDatabase so that no open handle still
        // refers to the named connection.
        if (falha == u"ocupado") {
            QVERIFY(QSqlQuery(outraCopia).exec(QStringLiteral("ROLLBACK")));
            outraCopia.close();
            outraCopia = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("outra"));
        }
        // The damaged file was moved aside with its bytes intact, and the write failure names the
        // file it was moved to.
        if (falha == u"danificado") {
            // Set aside as it was; a new history took its place.
            QVERIFY(!historico.ArquivoDanificado().isEmpty());
            QCOMPARE(LerBytes(historico.ArquivoDanificado()), lixo);
            QVERIFY(historico.FalhaGravacao().contains(QFileInfo(historico.ArquivoDanificado()).fileName()));
        }
        // The next save: recorded once the fault is gone, skipped again while it stays.
        Cotar(editor, 1, QStringLiteral("13"), QStringLiteral("Acme"));
        QCOMPARE(PrecoNaResposta(pasta.path()), 13.0);
        // Only the busy and damaged cases can recover: the lock is gone, or a new history replaced
        // the damaged one. Recovery writes 2 rows, because the skipped first save never recorded
        // either priced item. The other faults persist, so the result is -1 again and Falha()
        // stays set.
        const bool passou = falha == u"ocupado" || falha == u"danificado";
        QCOMPARE(escritas.last(), passou ? 2 : -1);
        QCOMPARE(historico.Falha().isEmpty(), passou);
        if (passou)
            QCOMPARE(historico.PrecoMaisRecente(Caneta())->Preco, 13.0);
    }
};

TARVENA_TEST_MAIN(TstHistoricoGravacao)
#include "tst_historico_gravacao.moc"
