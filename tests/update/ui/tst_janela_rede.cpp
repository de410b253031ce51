// The main window while the update check talks to the server: the start-up
// check never holds back the supplier's typing and ends within its overall
// limit however slowly the server trickles; closing the window during the
// installer's download ends the download (no file left) and the program.

#include "app/CotacoesTeste.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/ProgressBar.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"
#include "update/ui/ServidorHttpTeste.h"
#include "update/ui/VerificacaoAtualizacao.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace cotacao_teste;
using C = TEstadoJanela::TComando;

namespace {

const QByteArray CaminhoLista = "/veranta-downloads/sistemas.txt";
const QByteArray CaminhoExe = "/veranta-downloads/versao-zud.exe";

} // namespace

class TstJanelaRede : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("TEMP", QDir::tempPath().toLocal8Bit()); }

    // A list trickled one byte every 300 ms never goes silent, so only the
    // overall limit ends it; meanwhile a price typed and stored is saved at
    // once, and the check then ends without a word.
    void verificacaoNaoSeguraDigitacao()
    {
        teste::TServidorHttp servidor;
        QVERIFY(servidor.Ouvindo());
        teste::TRespostaHttp lista = teste::RespostaOk("15/03/2024;Tarvena;99.00.00.0000#FIM#");
        lista.Gotejar = 300;
        servidor.Responder(CaminhoLista, lista);
        QTemporaryDir pasta;
        const QString recebida = pasta.filePath(QStringLiteral("recebida.vqz"));
        GravarBytes(recebida, Empacotar(XmlPrincipal()));

        bool terminou = false;
        bool resultado = true;
        qint64 duracao = -1;
        QString duranteVerificacao;
        TfmCotacao* janela = nullptr;
        // The supplier works while the list comes in: this runs inside the
        // check's wait.
        const auto trabalhar = [&] {
            janela->AbrirCotacao(recebida);
            TzelDBGrid* grade = janela->dbgItens();
            const QModelIndex preco =
                grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")));
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(preco).center());
            for (const char tecla : {'7', ',', '5'})
                QTest::keyClick(QApplication::focusWidget(), tecla);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTRY_VERIFY(!janela->Editor().GravacaoPendente());  // written in the background
            TDadosCotacao resposta;
            const QString salva = pasta.filePath(QStringLiteral("COT-12-2019.vqz"));
            if (!terminou && servidor.Pedidos.contains(CaminhoLista) && LerArquivoCotacao(salva, resposta))
                duranteVerificacao = QString::number((*resposta.Itens)[0].ValorCotado);
        };
        TfmCotacao::TInicio inicio;
        inicio.CarregarFornecedor = [](TMemoryTable&) {};
        inicio.VerificarAtualizacao = [&](TfmCotacao& j) {
            QElapsedTimer relogio;
            relogio.start();
            QTimer::singleShot(500, &j, trabalhar);
            resultado = ::VerificarAtualizacao(false, *j.DialogSaveCotacao(), QString(),
                                               {servidor.Endereco(), true}, {3000, 2000, 2500}, {3000, 2000, 0});
            duracao = relogio.elapsed();
            terminou = true;
        };
        TfmCotacao j(inicio);
        janela = &j;
        j.show();
        QVERIFY(QTest::qWaitForWindowActive(&j));
        QTRY_VERIFY_WITH_TIMEOUT(terminou, 10000);

        QCOMPARE(duranteVerificacao, QStringLiteral("7.5"));
        // No message was queued: the failure of the silent check says nothing.
        QVERIFY(!resultado);
        QVERIFY2(duracao >= 2000 && duracao < 8000, qPrintable(QString::number(duracao)));
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("COT-12-2019.vqz")});
    }

    // Closing the main window while the installer comes in (the server
    // stalls mid-body): the download ends, no file is left, the windows go
    // and the application's loop returns.
    void fecharDuranteDownload()
    {
        teste::TServidorHttp servidor;
        QVERIFY(servidor.Ouvindo());
        servidor.Responder(CaminhoLista, teste::RespostaOk("15/03/2024;Tarvena;99.00.00.0000#FIM#"));
        teste::TRespostaHttp exe = teste::RespostaOk(QByteArray(200000, 'x'));
        exe.EnviarAte = 5000;
        servidor.Responder(CaminhoExe, exe);
        qputenv("TARVENA_URL_ATUALIZACAO", servidor.Endereco().toLatin1());
        QTemporaryDir destino;

        TfmCotacao::TInicio inicio;
        inicio.CarregarFornecedor = [](TMemoryTable&) {};
        auto j = std::make_unique<TfmCotacao>(inicio);
        j->DialogSaveCotacao()->setOption(QFileDialog::DontUseNativeDialog, true);
        j->DialogSaveCotacao()->setDirectory(destino.path());
        j->show();
        QVERIFY(QTest::qWaitForWindowActive(j.get()));

        TApresentadorRoteirizado a;
        a.Responder(mrSim);  // the offer
        QElapsedTimer desde;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("versao-zud.exe"));
                QMetaObject::invokeMethod(dialogo, "accept", Qt::QueuedConnection);
                return;
            }
            if (!desde.isValid() && TFormProgress::FormProgress() && servidor.Pedidos.contains(CaminhoExe)) {
                desde.start();
                j->close();
            }
        });
        vigia.start(20);
        QTimer::singleShot(0, j.get(), [&] { j->Comando(C::mnVerificarAtualizacao)->trigger(); });
        QApplication::exec();
        vigia.stop();
        qunsetenv("TARVENA_URL_ATUALIZACAO");

        QVERIFY(desde.isValid());
        QVERIFY2(desde.elapsed() < 3000, qPrintable(QString::number(desde.elapsed())));
        QVERIFY(!j->isVisible());
        QVERIFY(!TFormProgress::FormProgress());
        QCOMPARE(a.Mensagens().size(), 1);
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

TARVENA_TEST_MAIN_JANELA(TstJanelaRede)
#include "tst_janela_rede.moc"
