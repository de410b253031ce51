// The program's temporary files: an open needs no temporary folder, the
// private folder is made by the first save that needs it, and the folders of
// copies killed outright are removed at the next start while those of
// running copies stay.
//
// Run with the argument below, this program is such a copy: it makes its
// private folder, leaves a temporary XML in it, prints the folder and waits
// until its standard input closes.

#include "app/uTabelasCotacao.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/TemporariosCotacao.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uKVExpImpCotacao.h"
#include "exchange/uZelCompactador.h"
#include "support/TesteComum.h"
#include "support/XmlEstrito.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const char* const ModoCopia = "--copia-com-pasta-temporaria";

int CopiaComPastaTemporaria()
{
    const QString pasta = PastaTemporariaCotacao();
    QFile xml(pasta + QStringLiteral("COT-1-2024"));
    if (!xml.open(QIODevice::WriteOnly) || xml.write("<dados/>") != 8)
        return 1;
    xml.close();
    std::printf("%s\n", qPrintable(pasta));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

struct TTabelas : TTabelasCotacao {
    TTabelas()
    {
        for (TMemoryTable* t : {&mmDados, &mmGrupos, &mmItens, &mmCotas, &mmForneced})
            t->Open();
    }
};

QByteArray Licitacao()
{
    return QByteArrayLiteral(
        "<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao><tipocotacao>0</tipocotacao>"
        "<entidadecodigo>1</entidadecodigo><entidadenome>Prefeitura</entidadenome><licano>2019</licano>"
        "<lictratamento>1</lictratamento><licmodalidade>Pr</licmodalidade>"
        "<licformajulgamento>Pi</licformajulgamento><licnralfa>12/2019</licnralfa>"
        "<itens><item><itemcodigo>1</itemcodigo><matservidigo>10</matservidigo>"
        "<matservidescricao>Caneta</matservidescricao><itemqtdlicitada>2</itemqtdlicitada>"
        "<itemtratamento>1</itemtratamento></item></itens><elibrasaorelatorio/></cotacao></dados>\n");
}

void Gravar(const QString& caminho, const QByteArray& dados)
{
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    QCOMPARE(arquivo.write(dados), dados.size());
}

// The test's folder. Made before the private folder and so removed after it,
// when the program ends: the private folder's lock is released first.
QTemporaryDir& Raiz()
{
    static QTemporaryDir raiz;
    return raiz;
}

QStringList Conteudo(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A running copy of this program with its private folder.
class TCopia {
public:
    TCopia()
    {
        FProcesso.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ModoCopia)});
        if (FProcesso.waitForStarted() && FProcesso.waitForReadyRead())
            FPasta = QString::fromLocal8Bit(FProcesso.readLine()).trimmed();
    }
    ~TCopia()
    {
        FProcesso.kill();
        FProcesso.waitForFinished();
    }
    const QString& Pasta() const { return FPasta; }
    // Killed outright (SIGKILL): nothing of its own clean-up runs.
    void Matar()
    {
        FProcesso.kill();
        FProcesso.waitForFinished();
    }
    // Ends as the program ends.
    bool Encerrar()
    {
        FProcesso.closeWriteChannel();
        return FProcesso.waitForFinished() && FProcesso.exitStatus() == QProcess::NormalExit
               && FProcesso.exitCode() == 0;
    }

private:
    QProcess FProcesso;
    QString FPasta;
};

} // namespace

class TstTemporarios : public QObject {
    Q_OBJECT

    QString FTemp;
    QString FPropostas;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Raiz().isValid());
        FTemp = Raiz().filePath(QStringLiteral("temp"));
        FPropostas = Raiz().filePath(QStringLiteral("propostas")) + u'/';
        QVERIFY(QDir().mkpath(FTemp));
        QVERIFY(QDir().mkpath(FPropostas));
    }

    // With no temporary folder to be had, a file still opens; the save that
    // needs the folder says so, and the next one, once there is a temporary
    // folder again, makes it and writes the answer.
    void aberturaSemPastaTemporaria()
    {
        const QString naoPasta = Raiz().filePath(QStringLiteral("um-arquivo"));
        Gravar(naoPasta, "não é uma pasta");
        qputenv("TMPDIR", QFile::encodeName(naoPasta));
        Gravar(FPropostas + QStringLiteral("recebido.vqz"), CompactarBytes(VersaoFormatoCotacao(), Licitacao()));

        TTabelas t;
        TExpImpCotacao driver;
        QVERIFY(driver.Importar(QStringLiteral("recebido"), FPropostas, QString(), t.mmDados, t.mmGrupos, t.mmItens,
                                t.mmCotas));
        QCOMPARE(t.mmItens.RecordCount(), 1);

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        QString falha;
        try {
            driver.Exportar(FPropostas, QString(), t.mmDados, t.mmItens, t.mmGrupos);
        } catch (const EErro& e) {
            falha = e.Mensagem();
        }
        QVERIFY2(falha.startsWith(QStringLiteral("Não foi possível criar uma pasta temporária.")), qPrintable(falha));
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QCOMPARE(mensagens.Mensagens().first().Texto,
                 QStringLiteral("Ocorreu um erro ao exportar os dados. Contate a administração pública."));
        QCOMPARE(mensagens.Mensagens().first().Detalhes, falha);
        QCOMPARE(ImpExpLog().Linhas.last(), PrefixoErroLog + QStringLiteral("Erro ao salvar o arquivo VQZ."));
        QCOMPARE(Conteudo(FPropostas), QStringList{QStringLiteral("recebido.vqz")});
        QCOMPARE(Conteudo(Raiz().path()), (QStringList{QStringLiteral("propostas"), QStringLiteral("temp"),
                                                      QStringLiteral("um-arquivo")}));

        qputenv("TMPDIR", QFile::encodeName(FTemp));
        QVERIFY(driver.Exportar(FPropostas, QString(), t.mmDados, t.mmItens, t.mmGrupos));
        QCOMPARE(Conteudo(FPropostas), QStringList{QStringLiteral("COT-12-2019.vqz")});
        QCOMPARE(teste::ErroVqzEstrito(FPropostas + QStringLiteral("COT-12-2019.vqz")), QString());
        QVERIFY(PastaTemporariaCotacao().startsWith(QFileInfo(FTemp).canonicalFilePath() + u'/'));
    }

    // At start the folders of copies killed outright go, with their
    // temporary files; a running copy's folder, this program's own and a
    // folder without a lock stay.
    void pastasAbandonadas()
    {
        qputenv("TMPDIR", QFile::encodeName(FTemp));
        const QString propria = PastaTemporariaCotacao();
        TCopia morta;
        TCopia viva;
        QVERIFY(!morta.Pasta().isEmpty());
        QVERIFY(!viva.Pasta().isEmpty());
        const QString semBloqueio = FTemp + QStringLiteral("/tarvena-Ab12Cd");
        QVERIFY(QDir().mkdir(semBloqueio));
        Gravar(semBloqueio + QStringLiteral("/COT-2-2024"), "<dados/>");
        const QString outroNome = FTemp + QStringLiteral("/tarvena-xyz");
        QVERIFY(QDir().mkdir(outroNome));

        morta.Matar();
        QCOMPARE(Conteudo(morta.Pasta()), (QStringList{QStringLiteral("COT-1-2024"), NomeBloqueioPastaTemporaria()}));

        RemoverPastasTemporariasAbandonadas();
        QVERIFY(!QFileInfo::exists(morta.Pasta()));
        QCOMPARE(Conteudo(viva.Pasta()), (QStringList{QStringLiteral("COT-1-2024"), NomeBloqueioPastaTemporaria()}));
        QVERIFY(QFileInfo(propria).isDir());
        QVERIFY(QFileInfo(semBloqueio).isDir());
        QVERIFY(QFileInfo(outroNome).isDir());

        // A copy that ends normally takes its folder along.
        QVERIFY(viva.Encerrar());
        QVERIFY(!QFileInfo::exists(viva.Pasta()));
        QCOMPARE(PastaTemporariaCotacao(), propria);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], ModoCopia) == 0)
        return CopiaComPastaTemporaria();
    teste::Preparar();
    TApresentadorRoteirizado semMensagens;
    TstTemporarios tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_temporarios.moc"
