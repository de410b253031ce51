// The installer's save dialog, the real one on the offscreen platform, with
// Qt's translations loaded as the program loads them: choosing a file that
// exists asks before replacing it, in Portuguese, "Não" being the default;
// "Não" leaves the dialog open for another name, "Sim" takes the file, and a
// new name is taken without a question.

#include "app/ui/uPrincipal.h"
#include "support/TesteJanela.h"
#include "update/ui/VerificacaoAtualizacao.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

void GravarBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    QCOMPARE(arquivo.write(bytes), bytes.size());
}

QByteArray LerBytes(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

struct TPergunta {
    QString Texto;
    bool NaoPadrao = false;
};

// Runs the program's choice of the installer's file on the dialog and plays
// the user: types nome (when given) and presses Enter in the file name box,
// answers each question the dialog asks with the next of respostas, presses
// Enter again after each answer while answers remain, and Esc when none is
// left with the dialog still open.
QString Escolher(QFileDialog& dialogo, const QString& nome, const QList<QMessageBox::StandardButton>& respostas,
                 QList<TPergunta>& perguntas)
{
    int enters = 0;
    int respondidas = 0;
    QTimer roteiro;
    QObject::connect(&roteiro, &QTimer::timeout, &roteiro, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* caixa = qobject_cast<QMessageBox*>(modal)) {
            perguntas.append({caixa->text(), caixa->defaultButton() == caixa->button(QMessageBox::No)});
            const QMessageBox::StandardButton resposta = respostas.value(respondidas++, QMessageBox::No);
            QTest::mouseClick(caixa->button(resposta), Qt::LeftButton);
            return;
        }
        if (modal != &dialogo || enters > respondidas)
            return;
        auto* caixaNome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(caixaNome);
        if (enters > 0 && respondidas >= respostas.size()) {
            QTest::keyClick(caixaNome, Qt::Key_Escape);
            return;
        }
        if (enters == 0 && !nome.isEmpty()) {
            caixaNome->clear();
            QTest::keyClicks(caixaNome, nome);
        }
        ++enters;
        // Queued: the question runs its own event loop, in which this timer
        // would not fire again.
        QMetaObject::invokeMethod(
            caixaNome, [caixaNome] { QTest::keyClick(caixaNome, Qt::Key_Return); }, Qt::QueuedConnection);
    });
    roteiro.start(20);
    TEscolhaArquivoDialogo escolha(dialogo);
    return escolha.EscolherArquivo(QStringLiteral("versao-zud.exe"));
}

} // namespace

class TstDialogoInstalador : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { CarregarTraducoesQt(); }

    void init()
    {
        QVERIFY(FPasta.isValid());
        GravarBytes(FPasta.filePath(QStringLiteral("versao-zud.exe")), "recebido");
        FDialogo = std::make_unique<QFileDialog>();
        PrepararDialogoAtualizacao(*FDialogo);
        FDialogo->setOption(QFileDialog::DontUseNativeDialog, true);
        FDialogo->setDirectory(FPasta.path());
    }
    void cleanup() { FDialogo.reset(); }

    void substituirArquivoExistente_data()
    {
        QTest::addColumn<QList<QMessageBox::StandardButton>>("respostas");
        QTest::addColumn<bool>("escolhido");
        QTest::newRow("não, depois cancelar") << QList<QMessageBox::StandardButton>{QMessageBox::No} << false;
        QTest::newRow("não, depois sim")
            << QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::Yes} << true;
        QTest::newRow("sim") << QList<QMessageBox::StandardButton>{QMessageBox::Yes} << true;
    }
    void substituirArquivoExistente()
    {
        QFETCH(QList<QMessageBox::StandardButton>, respostas);
        QFETCH(bool, escolhido);
        QList<TPergunta> perguntas;
        const QString caminho = Escolher(*FDialogo, QString(), respostas, perguntas);

        QCOMPARE(caminho, escolhido ? FPasta.filePath(QStringLiteral("versao-zud.exe")) : QString());
        QCOMPARE(perguntas.size(), respostas.size());
        for (const TPergunta& p : perguntas) {
            QCOMPARE(p.Texto, QStringLiteral("versao-zud.exe já existe.\nDeseja substituí-la?"));
            QVERIFY(p.NaoPadrao);
        }
        QCOMPARE(LerBytes(FPasta.filePath(QStringLiteral("versao-zud.exe"))), QByteArray("recebido"));
    }

    // A name that does not exist yet (the default suffix completes it).
    void arquivoNovoSemPergunta()
    {
        QList<TPergunta> perguntas;
        const QString caminho = Escolher(*FDialogo, QStringLiteral("instalador"), {}, perguntas);
        QCOMPARE(caminho, FPasta.filePath(QStringLiteral("instalador.exe")));
        QVERIFY(perguntas.isEmpty());
    }

private:
    QTemporaryDir FPasta;
    std::unique_ptr<QFileDialog> FDialogo;
};

TARVENA_TEST_MAIN_JANELA(TstDialogoInstalador)
#include "tst_dialogo_instalador.moc"
