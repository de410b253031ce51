// A program killed outright (SIGKILL) while it types prices and saves them
// in the background: the folder always holds a complete quotation, the
// received one or the answer, never a torn file and never none.

#include "CotacoesTeste.h"
#include "support/TesteComum.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace cotacao_teste;

namespace {

const char* const ModoDigitacao = "--digitar";
const QString Recebido = QStringLiteral("RECEBIDO.vqz");
const QString Resposta = QStringLiteral("COT-12-2019.vqz");
const int QuantidadeItens = 6000;  // a body of several parallel blocks

QString XmlRecebido()
{
    QList<TItemTeste> itens;
    for (int i = 1; i <= QuantidadeItens; ++i)
        itens.append({i, 2000 + i, QStringLiteral("Material de consumo numero %1, pacote com %2").arg(i).arg(i % 23 + 1),
                      double(i % 9 + 1), 0, 1000, 1});
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Cc"), QStringLiteral("Pi"), 1, XmlItens(itens));
}

// The copy that gets killed: opens the received file in pasta and stores
// one price after another, saving each in the background, until killed.
// Prints the number of each price once it is stored.
int DigitarAteMorrer(const QString& pasta)
{
    TApresentadorRoteirizado semMensagens;
    TEditorCotacao editor;
    editor.SetGravacaoEmSegundoPlano(true);
    editor.Abrir(pasta + u'/' + Recebido);
    TMemoryTable& itens = editor.mmItens();
    std::printf("aberto\n");
    std::fflush(stdout);
    for (int k = 1;; ++k) {
        itens.SetRecNo((k * 37) % QuantidadeItens + 1);
        Digitar(itens, QStringLiteral("VlCotado"), QString::number(k % 900 + 1) + QStringLiteral(",25"));
        itens.Post();
        std::printf("%d\n", k);
        std::fflush(stdout);
        QCoreApplication::processEvents();
    }
}

} // namespace

class TstInterrupcaoGravacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Killed at moments spread over the first save (the received file is
    // replaced) and the saves after it.
    void mortoAQualquerMomento()
    {
        const QByteArray recebido = Empacotar(XmlRecebido());
        int comResposta = 0;
        for (int vez = 0; vez < 14; ++vez) {
            QTemporaryDir pasta;
            QVERIFY(pasta.isValid());
            GravarBytes(pasta.filePath(Recebido), recebido);

            QProcess copia;
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert(QStringLiteral("TARVENA_HISTORICO"), pasta.filePath(QStringLiteral("historico.sqlite")));
            copia.setProcessEnvironment(ambiente);
            copia.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ModoDigitacao), pasta.path()});
            QVERIFY(copia.waitForStarted());
            QDeadlineTimer prazo(20000);
            while (!copia.canReadLine() && !prazo.hasExpired())
                copia.waitForReadyRead(100);
            QCOMPARE(copia.readLine().trimmed(), QByteArray("aberto"));
            // From at once to a few hundred saves in.
            QThread::msleep(unsigned(vez * vez * 4));
            copia.kill();
            QVERIFY(copia.waitForFinished());
            QCOMPARE(copia.exitStatus(), QProcess::CrashExit);

            const bool haRecebido = QFileInfo::exists(pasta.filePath(Recebido));
            const bool haResposta = QFileInfo::exists(pasta.filePath(Resposta));
            QVERIFY2(haRecebido || haResposta, qPrintable(Arquivos(pasta.path()).join(u' ')));
            // Whatever is there under a quotation's name is complete: the
            // digest of its header matches and a strict parser accepts it.
            for (const QString& nome : {Recebido, Resposta}) {
                if (!QFileInfo::exists(pasta.filePath(nome)))
                    continue;
                TDadosCotacao lida;
                LerResposta(pasta.filePath(nome), lida);
                QVERIFY(lida.Itens);
                QCOMPARE(lida.Itens->Count(), QuantidadeItens);
            }
            // Nothing else but copies of an interrupted save.
            for (const QString& nome : Arquivos(pasta.path()))
                QVERIFY2(nome == Recebido || nome == Resposta || nome.startsWith(Resposta + u'.')
                             || nome.startsWith(QStringLiteral("historico.sqlite")),
                         qPrintable(nome));
            if (haResposta)
                ++comResposta;
        }
        // The later kills came after answers were saved.
        QVERIFY(comResposta > 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    teste::Preparar();
    if (argc > 2 && qstrcmp(argv[1], ModoDigitacao) == 0)
        return DigitarAteMorrer(QString::fromLocal8Bit(argv[2]));
    TApresentadorRoteirizado semMensagens;
    TstInterrupcaoGravacao tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_interrupcao_gravacao.moc"
