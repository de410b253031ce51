/*
 * Runs VerificarAtualizacao end to end against fakes for the HTTP client, the save dialog, the
 * downloader and the progress display, plus a scripted presenter. Answers are queued on the
 * presenter with Responder, and the messages it showed are read back with Mensagens. Each test
 * queues those answers, passes a version list text and a program version to Verificar, then
 * compares the messages, the requested URLs, the suggested file names and the downloads. The fakes
 * are members reused by every test, so init resets them before each data row. The mostrar flag
 * separates a check started from the menu from a silent one.
 */
#include "common/Excecoes.h"
#include "update/ArquivoVersaoTeste.h"
#include "update/uAtualizacao.h"
#include "support/TesteComum.h"

#include <QTemporaryDir>

#include <optional>

namespace {

// The list and installer URLs built from Servidor must equal the ones the update code requests,
// since the tests compare them exactly.
const QString Servidor = "https://atualizacao.exemplo.com.br";
const QString UrlLista = Servidor + "/veranta-downloads/sistemas.txt";
const QString UrlExe = Servidor + "/veranta-downloads/versao-zud.exe";
// The message texts are compared verbatim, so any change to their wording in the update code fails
// these tests.
const QString Atualizado = "O Tarvena está atualizado.";
const QString Concluido = "Execute o arquivo de atualização para obter a nova versão do Tarvena.";
const QString Falhou = "Não foi possível realizar o download do arquivo em " + UrlExe
                     + ", verifique se o link está disponível.";
const QString ErroDownload = "Ocorreram erros durante o download do programa de atualização.";
const QString ErroVerificacao = "Erro ao verificar atualização do sistema.";

// The data argument is the entry's first field as the update code shows it, for example "1" where
// tests use short dates.
QString Pergunta(const QString& versao, const QString& data)
{
    return "Encontra-se disponível no site atualização do sistema Tarvena, versão " + versao + ", liberada em "
         + data + ". Deseja baixar automaticamente?";
}

class THttpFalso : public TClienteHttp {
public:
    QByteArray Corpo;
    std::optional<QString> Erro;
    QStringList Urls;
    QByteArray Obter(const QString& url) override
    {
        // The URL is recorded before any throw, so a failed request still shows up in Urls.
        Urls << url;
        if (Erro)
            throw EErro(*Erro);
        return Corpo;
    }
};

class TEscolhaFalsa : public TEscolhaArquivo {
public:
    QStringList Respostas;  // one per dialog shown; "" cancels
    QStringList Sugeridos;
    QString EscolherArquivo(const QString& nomeSugerido) override
    {
        Sugeridos << nomeSugerido;
        // An exhausted queue returns an empty string, which the flow treats the same as a
        // cancelled dialog.
        return Respostas.isEmpty() ? QString() : Respostas.takeFirst();
    }
};

class TBaixadorFalso : public TBaixador {
public:
    TResultadoDownload Resultado = TResultadoDownload::Concluido;
    std::optional<QString> Erro;
    QStringList Urls, Arquivos, Titulos;
    TResultadoDownload Baixar(const QString& url, const QString& arquivo, TStatusDownload& status) override
    {
        Urls << url;
        Arquivos << arquivo;
        // The title is recorded only when the status object is a TProgressoDownload, so the title
        // check in resultadoDoDownload also checks that type.
        if (auto* p = dynamic_cast<TProgressoDownload*>(&status))
            Titulos << p->Titulo();
        // These reports go through the status object before any throw. The display therefore
        // receives the "Conectando em" line and is closed even when the download fails.
        status.OnProgress(0, 0, sdProcurandoRecurso, "atualizacao.exemplo.com.br");
        status.OnStopBinding();
        if (Erro)
            throw EErro(*Erro);
        return Resultado;
    }
};

class TExibidorNulo : public TExibidorProgresso {
public:
    QStringList Linhas;
    int Fechamentos = 0;
    void MostrarProgresso(const QString& linha1, const QString&, qint16, bool, bool*, bool, const QString&,
                          const QString&, const QString&) override
    {
        Linhas << linha1;
    }
    void PosicionarProgresso(qint64, qint64) override {}
    void FecharProgresso() override { ++Fechamentos; }
    void ProcessarMensagens() override {}
};

// A comparable copy of the TMensagem fields the tests check. DetalhesAbertos is left out and
// checked on its own in falhaNaRequisicao.
struct TMsg {
    int Tipo;
    QString Titulo, Texto, Detalhes;
    int Botoes;
    bool operator==(const TMsg&) const = default;
};

QList<TMsg> Mensagens(const TApresentadorRoteirizado& a)
{
    QList<TMsg> l;
    for (const TMensagem& m : a.Mensagens())
        l.append({m.Tipo, m.Titulo, m.Texto, m.Detalhes, m.Botoes});
    return l;
}

TMsg Aviso(const QString& texto) { return {tmInforma, "Atenção", texto, QString(), bmContinuar}; }
TMsg PerguntaMsg(const QString& texto) { return {tmPergunta, "Atenção", texto, QString(), bmSim | bmNao}; }
// Every verification error carries the fixed ErroVerificacao text, with the specific cause in
// Detalhes.
TMsg Erro(const QString& detalhes) { return {tmErro, "Erro", ErroVerificacao, detalhes, bmContinuar}; }

} // namespace

// The enum must be registered as a metatype so it can be a QTest column and be read with QFETCH.
Q_DECLARE_METATYPE(TResultadoDownload)

class TstAtualizacaoFluxo : public QObject {
    Q_OBJECT

    QTemporaryDir FPasta;
    THttpFalso FHttp;
    TEscolhaFalsa FEscolha;
    TBaixadorFalso FBaixador;
    TExibidorNulo FExibidor;

    // The default server is the HTTPS Servidor with plain HTTP not allowed. The lists used here
    // are ASCII, so toLatin1 keeps them unchanged.
    bool Verificar(bool mostrar, const QString& lista, const QString& versaoPrograma = "02.00.02.0000",
                   TServidorAtualizacao servidor = {Servidor, false})
    {
        FHttp.Corpo = lista.toLatin1();
        const QString programa = teste::CriarPrograma(FPasta.path(), versaoPrograma);
        // Without a program file no result would mean anything, so the whole run stops instead of
        // failing one test.
        if (programa.isEmpty())
            qFatal("program file not written");
        // The fakes are passed by reference, so the counters and lists they fill are read
        // afterwards through the members.
        return VerificarAtualizacao(mostrar, {FHttp, FEscolha, FBaixador, FExibidor, programa, servidor});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(FPasta.isValid());
        // Value-initialized fakes clear queued answers, recorded URLs and errors left over from
        // the previous row.
        FHttp = {};
        FEscolha = {};
        FBaixador = {};
        FExibidor = {};
    }

    void atualizado_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("publicada");
        QTest::newRow("igual") << "02.00.02.0000" << "02.00.02.0000";
        // The published version is older here because of its release (01 against 02), so the
        // larger build number does not make it newer.
        QTest::newRow("publicada menor no build") << "02.00.02.0000" << "02.00.01.9999";
        QTest::newRow("programa mais novo") << "03.00.00.0000" << "02.09.09.9999";
    }
    void atualizado()
    {
        QFETCH(QString, programa);
        QFETCH(QString, publicada);
        // An entry is date;product;version, and the list is only read up to #FIM#.
        const QString lista = "15/03/2024;Tarvena;" + publicada + "#FIM#";
        {
            TApresentadorRoteirizado a;
            a.Responder(mrOk);
            QVERIFY(Verificar(true, lista, programa));
            QCOMPARE(Mensagens(a), QList<TMsg>{Aviso(Atualizado)});
        }
        {
            TApresentadorRoteirizado a;
            // A silent check of an up-to-date program shows nothing, yet it still returns true.
            QVERIFY(Verificar(false, lista, programa));
            QVERIFY(a.Mensagens().isEmpty());
        }
        // The list is fetched once per call, and the save dialog is never opened.
        QCOMPARE(FHttp.Urls, (QStringList{UrlLista, UrlLista}));
        QVERIFY(FEscolha.Sugeridos.isEmpty());
    }

    // The question in both forms; "Não" and a cancelled save dialog end the
    // entry silently.
    void recusado_data()
    {
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<bool>("sim");
        QTest::newRow("menu, Não") << true << false;
        QTest::newRow("silenciosa, Não") << false << false;
        QTest::newRow("menu, diálogo cancelado") << true << true;
        QTest::newRow("silenciosa, diálogo cancelado") << false << true;
    }
    void recusado()
    {
        QFETCH(bool, mostrar);
        QFETCH(bool, sim);
        TApresentadorRoteirizado a;
        // Answering Sim reaches the save dialog, whose empty answer queue cancels it.
        a.Responder(sim ? mrSim : mrNao);
        QVERIFY(Verificar(mostrar, "15/03/2024;Tarvena;02.00.03.0000#FIM#"));
        QCOMPARE(Mensagens(a), QList<TMsg>{PerguntaMsg(Pergunta("02.00.03.0000", "15/03/2024"))});
        // The suggested name is the file name of the installer URL.
        QCOMPARE(FEscolha.Sugeridos, sim ? QStringList{"versao-zud.exe"} : QStringList{});
        QVERIFY(FBaixador.Urls.isEmpty());
    }

    void programaSemVersaoRecebeOferta()
    {
        TApresentadorRoteirizado a;
        a.Responder(mrNao);
        // A program without a version note is offered even 00.00.00.0001, so it counts as older
        // than that.
        QVERIFY(Verificar(true, "01/01/2020;Tarvena;00.00.00.0001#FIM#", QString()));
        QCOMPARE(Mensagens(a), QList<TMsg>{PerguntaMsg(Pergunta("00.00.00.0001", "01/01/2020"))});
    }

    void resultadoDoDownload_data()
    {
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<TResultadoDownload>("resultado");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("concluído") << true << TResultadoDownload::Concluido << Concluido;
        QTest::newRow("concluído, silenciosa") << false << TResultadoDownload::Concluido << Concluido;
        // An interrupted download shows nothing. Completed and failed downloads show their notice
        // in silent mode too.
        QTest::newRow("interrompido") << true << TResultadoDownload::Interrompido << QString();
        QTest::newRow("falhou") << true << TResultadoDownload::Falhou << Falhou;
        QTest::newRow("falhou, silenciosa") << false << TResultadoDownload::Falhou << Falhou;
    }
    void resultadoDoDownload()
    {
        QFETCH(bool, mostrar);
        QFETCH(TResultadoDownload, resultado);
        QFETCH(QString, aviso);
        const QString destino = FPasta.filePath("escolhido.exe");
        FEscolha.Respostas = {destino};
        FBaixador.Resultado = resultado;
        TApresentadorRoteirizado a;
        a.Responder(mrSim);
        if (!aviso.isEmpty())
            a.Responder(mrOk);
        QVERIFY(Verificar(mostrar, "15/03/2024;Tarvena;02.00.03.0000#FIM#"));

        QList<TMsg> esperadas{PerguntaMsg(Pergunta("02.00.03.0000", "15/03/2024"))};
        if (!aviso.isEmpty())
            esperadas << Aviso(aviso);
        QCOMPARE(Mensagens(a), esperadas);
        QCOMPARE(FBaixador.Urls, QStringList{UrlExe});
        QCOMPARE(FBaixador.Arquivos, QStringList{destino});
        QCOMPARE(FBaixador.Titulos, QStringList{"Download do programa de atualização"});
        // The downloader's sdProcurandoRecurso report reaches the display through
        // TProgressoDownload in this form.
        QCOMPARE(FExibidor.Linhas, QStringList{"Conectando em: atualizacao.exemplo.com.br"});
    }

    // A download that raises an error: its own message with the details, then
    // the check fails at once; the second entry is never reached.
    void erroNoDownload_data()
    {
        QTest::addColumn<bool>("mostrar");
        QTest::newRow("menu") << true;
        QTest::newRow("silenciosa") << false;
    }
    void erroNoDownload()
    {
        QFETCH(bool, mostrar);
        // A second destination is queued to show that the second entry is never offered.
        FEscolha.Respostas = {FPasta.filePath("a.exe"), FPasta.filePath("b.exe")};
        FBaixador.Erro = "Não foi possível gravar o arquivo a.exe: Disco cheio";
        TApresentadorRoteirizado a;
        // The answers are Sim to the offer and Ok to the download error notice, plus, from the
        // menu only, Ok to the final error.
        a.Responder(mrSim);
        a.Responder(mrOk);
        if (mostrar)
            a.Responder(mrOk);
        // Entries are separated by "%".
        QVERIFY(!Verificar(mostrar, "1;Tarvena;02.00.03.0000%2;Tarvena;02.00.04.0000#FIM#"));

        QList<TMsg> esperadas{PerguntaMsg(Pergunta("02.00.03.0000", "1")),
                              {tmInforma, "Atenção", ErroDownload, *FBaixador.Erro, bmContinuar}};
        if (mostrar)
            esperadas << Erro("Operação cancelada");
        QCOMPARE(Mensagens(a), esperadas);
        QCOMPARE(FBaixador.Urls.size(), 1);
        // The fake reported the stop before throwing, so the window is closed exactly once.
        QCOMPARE(FExibidor.Fechamentos, 1);
    }

    void falhaNaRequisicao_data()
    {
        QTest::addColumn<bool>("mostrar");
        QTest::newRow("menu") << true;
        QTest::newRow("silenciosa") << false;
    }
    void falhaNaRequisicao()
    {
        QFETCH(bool, mostrar);
        FHttp.Erro = "Falha ao acessar " + UrlLista + ": o servidor respondeu 404 Not Found.";
        TApresentadorRoteirizado a;
        if (mostrar)
            a.Responder(mrOk);
        QVERIFY(!Verificar(mostrar, QString()));
        // A failed list request is reported only when the check was started from the menu.
        QCOMPARE(Mensagens(a), mostrar ? QList<TMsg>{Erro(*FHttp.Erro)} : QList<TMsg>{});
        if (mostrar)
            QVERIFY(!a.Mensagens().first().DetalhesAbertos);
    }

    // Malformed entries fail the check where they stand: what came before
    // has been handled, what comes after is never read.
    void entradaMalformada_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("detalhes");
        // A one-field entry fails even when it is not about Tarvena. The first entry, equal to the
        // program, has already given its notice.
        QTest::newRow("um campo só, de qualquer produto")
            << "1;Tarvena;02.00.02.0000%semcampos%3;Tarvena;02.00.02.0000#FIM#"
            << "A entrada \"semcampos\" da lista de versões não tem o nome do sistema.";
        QTest::newRow("quebra de linha antes de #FIM#")
            << "1;Tarvena;02.00.02.0000%\r\n#FIM#"
            << "A entrada \"\r\n\" da lista de versões não tem o nome do sistema.";
        // The product name is matched regardless of case, so "TARVENA" is taken as Tarvena and
        // then fails for lacking a version.
        QTest::newRow("produto sem versão")
            << "1;Tarvena;02.00.02.0000%2;TARVENA%3;Tarvena;02.00.02.0000#FIM#"
            << "A entrada \"2;TARVENA\" da lista de versões não tem a versão.";
        QTest::newRow("versão não numérica")
            << "1;Tarvena;02.00.02.0000%2;Tarvena;02.xx.03.0000#FIM#" << "'xx' é um valor inteiro inválido";
        // "02.00.03" has no fourth part, so an empty string reaches the integer conversion.
        QTest::newRow("versão curta")
            << "1;Tarvena;02.00.02.0000%2;Tarvena;02.00.03#FIM#" << "'' é um valor inteiro inválido";
    }
    void entradaMalformada()
    {
        QFETCH(QString, lista);
        QFETCH(QString, detalhes);
        {
            TApresentadorRoteirizado a;
            a.Responder(mrOk);
            a.Responder(mrOk);
            QVERIFY(!Verificar(true, lista));
            // The first entry is handled before the bad one fails the check. In silent mode the
            // same failure returns false without showing anything.
            QCOMPARE(Mensagens(a), (QList<TMsg>{Aviso(Atualizado), Erro(detalhes)}));
        }
        {
            TApresentadorRoteirizado a;
            QVERIFY(!Verificar(false, lista));
            QVERIFY(a.Mensagens().isEmpty());
        }
    }

    void outrosProdutosComDoisCamposPassam()
    {
        TApresentadorRoteirizado a;
        // Entries of other products need only two fields. Extra fields, and a version above the
        // program's, are ignored.
        QVERIFY(Verificar(true, "1;Outro%2;Outro;99.99.99.9999;x;y#FIM#"));
        QVERIFY(a.Mensagens().isEmpty());
    }

    void semFimNadaAcontece_data()
    {
        QTest::addColumn<bool>("mostrar");
        QTest::newRow("menu") << true;
        QTest::newRow("silenciosa") << false;
    }
    void semFimNadaAcontece()
    {
        QFETCH(bool, mostrar);
        TApresentadorRoteirizado a;
        // Without #FIM# no entry is read, so even a newer version gives no offer and the check
        // succeeds.
        QVERIFY(Verificar(mostrar, "15/03/2024;Tarvena;02.00.03.0000\r\n"));
        QVERIFY(a.Mensagens().isEmpty());
    }

    // Spaces anywhere, the product name in capitals and a line break after
    // "%" (it stays in the date shown).
    void formaDaLista()
    {
        TApresentadorRoteirizado a;
        // Each entry newer than the program gets its own question, and each is answered Não here.
        a.Responder(mrNao);
        a.Responder(mrNao);
        QVERIFY(Verificar(true, " 15/03 /2024 ; TARVENA ; 02.00. 03.0000 %\r\n16/03/2024;tarvena;02.00.04.0000#FIM#"));
        QCOMPARE(Mensagens(a), (QList<TMsg>{PerguntaMsg(Pergunta("02.00.03.0000", "15/03/2024")),
                                            PerguntaMsg(Pergunta("02.00.04.0000", "\r\n16/03/2024"))}));
    }

    void cadaEntradaDoProdutoETratada()
    {
        // The first save dialog returns a.exe and the second is cancelled.
        FEscolha.Respostas = {FPasta.filePath("a.exe"), QString()};
        TApresentadorRoteirizado a;
        a.Responder(mrOk);   // up to date
        a.Responder(mrSim);  // first offer
        a.Responder(mrOk);   // downloaded
        a.Responder(mrSim);  // second offer, dialog cancelled
        // An entry equal to the program still gives the up-to-date notice before the later entries
        // are offered in turn.
        QVERIFY(Verificar(true, "0;Tarvena;02.00.02.0000%1;Tarvena;02.00.03.0000%2;Tarvena;02.01.00.0000#FIM#"));
        QCOMPARE(Mensagens(a), (QList<TMsg>{Aviso(Atualizado), PerguntaMsg(Pergunta("02.00.03.0000", "1")),
                                            Aviso(Concluido), PerguntaMsg(Pergunta("02.01.00.0000", "2"))}));
        QCOMPARE(FBaixador.Urls.size(), 1);
        // Both offers opened the dialog, but only the first led to a download.
        QCOMPARE(FEscolha.Sugeridos.size(), 2);
    }

    // The built-in server must use HTTPS; plain HTTP only where the address
    // was replaced on purpose.
    void servidorSemHttps_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("permitirHttp");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("https") << "https://exemplo" << false << true;
        QTest::newRow("http recusado") << "http://exemplo" << false << false;
        QTest::newRow("http permitido") << "http://127.0.0.1:8080" << true << true;
        // Schemes other than https and http are refused even when plain HTTP is allowed.
        QTest::newRow("ftp nunca") << "ftp://exemplo" << true << false;
    }
    void servidorSemHttps()
    {
        QFETCH(QString, endereco);
        QFETCH(bool, permitirHttp);
        QFETCH(bool, aceito);
        TApresentadorRoteirizado a;
        if (!aceito)
            a.Responder(mrOk);
        // "#FIM#" is an empty list, so an accepted server gives no message and the check returns
        // true.
        QCOMPARE(Verificar(true, "#FIM#", "02.00.02.0000", {endereco, permitirHttp}), aceito);
        // A refused address is never requested.
        QCOMPARE(FHttp.Urls, aceito ? QStringList{endereco + "/veranta-downloads/sistemas.txt"} : QStringList{});
        if (!aceito)
            QCOMPARE(a.Mensagens().first().Detalhes,
                     "O endereço do servidor de atualização não usa HTTPS: " + endereco + ".");
    }
};

TARVENA_TEST_MAIN(TstAtualizacaoFluxo)
#include "tst_atualizacao_fluxo.moc"
