/*
 * Runs the update check end to end against the local HTTP test server. Each test gives paths
 * canned answers, scripts the user's replies with TApresentadorRoteirizado, calls
 * VerificarAtualizacao, then checks the messages, the paths requested, the progress lines and bar
 * moves, and the bytes on disk. Before each test, init builds a fresh server, a program at
 * 02.00.02.0000 in a temporary folder, a destination folder and a recording progress window.
 * Verificar joins real HTTP client and downloader objects to these pieces. falhaDaLista and
 * pelaJanela call VerificarAtualizacao directly instead.
 */
#include "common/ui/ProgressBar.h"
#include "update/ArquivoVersaoTeste.h"
#include "update/ui/ServidorHttpTeste.h"
#include "update/ui/VerificacaoAtualizacao.h"
#include "support/TesteJanela.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

namespace {

// Tests register answers for this path and compare Pedidos against it.
const QByteArray CaminhoLista = "/veranta-downloads/sistemas.txt";
const QByteArray CaminhoExe = "/veranta-downloads/versao-zud.exe";
// Expected offer text: ListaNova carries 02.00.03.0000 while init's program is 02.00.02.0000, so
// an update is offered.
const QString Oferta = "Encontra-se disponível no site atualização do sistema Tarvena, versão 02.00.03.0000, "
                       "liberada em 15/03/2024. Deseja baixar automaticamente?";
const QString ListaNova = "15/03/2024;Tarvena;02.00.03.0000#FIM#";
const QString Concluido = "Execute o arquivo de atualização para obter a nova versão do Tarvena.";
const QString PerguntaParada = "Deseja Cancelar a execução da Download do programa de atualização?";
// The first field is the connection timeout in ms, as conexaoNaoCompletada's {300, 2000} and its
// "(300 ms)" message show; Leitura is the read timeout used in falhaDaLista.
const TTemposHttp TemposTeste{3000, 2000};

// The real progress window, with every line and bar move noted.
class TExibidorGravado : public TExibidorProgressoJanela {
public:
    // First line of each MostrarProgresso call, in call order, so tests can check both content and
    // sequence.
    QStringList Linhas;
    // Each (position, maximum) pair the downloader reports to the bar.
    QList<QPair<qint64, qint64>> Posicoes;
    // Counts closes; tests expect exactly one per download, so a double close would fail.
    int Fechamentos = 0;
    // Records before delegating, so the real window still appears and the Esc test can find it.
    void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                          bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                          const QString& artigo) override
    {
        Linhas << linha1;
        TExibidorProgressoJanela::MostrarProgresso(linha1, linha2, umaBarra, permiteEsc, cancelado, mostrarDicas,
                                                   acao, nome, artigo);
    }
    void PosicionarProgresso(qint64 posicao, qint64 maximo) override
    {
        Posicoes.append({posicao, maximo});
        TExibidorProgressoJanela::PosicionarProgresso(posicao, maximo);
    }
    void FecharProgresso() override
    {
        ++Fechamentos;
        TExibidorProgressoJanela::FecharProgresso();
    }
};

// Stands in for the save dialog: returns the preset Caminho whatever name is suggested.
class TEscolhaFixa : public TEscolhaArquivo {
public:
    QString Caminho;
    QString EscolherArquivo(const QString&) override { return Caminho; }
};

// Fixed seed 42 makes the bytes repeat across runs, and varied content makes a byte-for-byte
// compare meaningful. For 300000 bytes the progress shows 292 Kb, since 300000 / 1024 ≈ 292.97 is
// truncated.
QByteArray Instalador(int tamanho)
{
    QByteArray dados(tamanho, '\0');
    QRandomGenerator gerador(42);
    for (char& c : dados)
        c = char(gerador.bounded(256));
    return dados;
}

// Hidden and system entries are listed too, so a leftover partial file fails the emptiness checks.
QStringList Arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TstAtualizacaoServidor : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::TServidorHttp> FServidor;
    std::unique_ptr<QTemporaryDir> FProgramas;
    std::unique_ptr<QTemporaryDir> FDestino;
    QString FPrograma;
    TEscolhaFixa FEscolha;
    std::unique_ptr<TExibidorGravado> FExibidor;

    QString Url(const QByteArray& caminho) const { return FServidor->Endereco() + QString::fromLatin1(caminho); }

    // New client and downloader on each call, using tempos for both; an empty servidor means the
    // local test server.
    bool Verificar(bool mostrar, const QString& servidor = QString(), TTemposHttp tempos = TemposTeste)
    {
        TClienteHttpQt http(tempos);
        TBaixadorQt baixador(tempos);
        return VerificarAtualizacao(mostrar, {http, FEscolha, baixador, *FExibidor, FPrograma,
                                              {servidor.isEmpty() ? FServidor->Endereco() : servidor, true}});
    }

private Q_SLOTS:
    void init()
    {
        FServidor = std::make_unique<teste::TServidorHttp>();
        QVERIFY(FServidor->Ouvindo());
        FProgramas = std::make_unique<QTemporaryDir>();
        FDestino = std::make_unique<QTemporaryDir>();
        QVERIFY(FProgramas->isValid() && FDestino->isValid());
        // The installed version matters: a list offering the same version reports "up to date",
        // and a newer one triggers the offer.
        FPrograma = teste::CriarPrograma(FProgramas->path(), "02.00.02.0000");
        QVERIFY(!FPrograma.isEmpty());
        // Default destination; destinoInvalido points it into a missing folder.
        FEscolha.Caminho = FDestino->filePath("versao-zud.exe");
        FExibidor = std::make_unique<TExibidorGravado>();
    }
    void cleanup()
    {
        // A progress form still alive here means a test left the window open.
        QVERIFY(!TFormProgress::FormProgress());
        // Runs pending deleteLater calls, such as those of the server's disconnected sockets,
        // before the server is dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FServidor.reset();
    }

    void listaAtualizada()
    {
        // Same version as the program, so no offer is made.
        FServidor->Responder(CaminhoLista, teste::RespostaOk("15/03/2024;Tarvena;02.00.02.0000#FIM#"));
        {
            TApresentadorRoteirizado a;
            a.Responder(mrOk);
            QVERIFY(Verificar(true));
            QCOMPARE(a.Mensagens().size(), 1);
            QCOMPARE(a.Mensagens().first().Texto, "O Tarvena está atualizado.");
        }
        {
            TApresentadorRoteirizado a;
            QVERIFY(Verificar(false));
            QVERIFY(a.Mensagens().isEmpty());
        }
        // Both modes fetched the list, so the silent mode still contacts the server.
        QCOMPARE(FServidor->Pedidos, (QList<QByteArray>{CaminhoLista, CaminhoLista}));
    }

    void downloadCompleto_data()
    {
        QTest::addColumn<bool>("comTamanho");
        QTest::addColumn<bool>("redirecionado");
        QTest::newRow("com tamanho") << true << false;
        QTest::newRow("sem tamanho") << false << false;
        QTest::newRow("por redirecionamento") << true << true;
    }
    void downloadCompleto()
    {
        QFETCH(bool, comTamanho);
        QFETCH(bool, redirecionado);
        // 300000 bytes give the 292 Kb and 300000 values checked below.
        const QByteArray corpo = Instalador(300000);
        const QByteArray caminhoFinal = redirecionado ? QByteArray("/espelho/versao-zud.exe") : CaminhoExe;
        FServidor->Responder(CaminhoLista, teste::RespostaOk(ListaNova.toLatin1()));
        FServidor->Responder(caminhoFinal, teste::RespostaOk(corpo, comTamanho));
        // The installer path answers 301 to a mirror. The downloader follows it, while the list
        // client does not (see falhaDaLista's 301 row).
        if (redirecionado)
            FServidor->Responder(CaminhoExe, teste::RespostaRedirecionamento(Url(caminhoFinal).toLatin1()));

        TApresentadorRoteirizado a;
        // mrSim accepts the offer, and mrOk dismisses the completion message.
        a.Responder(mrSim);
        a.Responder(mrOk);
        QVERIFY(Verificar(true));
        QCOMPARE(a.Mensagens().size(), 2);
        QCOMPARE(a.Mensagens().at(0).Texto, Oferta);
        QCOMPARE(a.Mensagens().at(1).Texto, Concluido);

        QFile arquivo(FEscolha.Caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), corpo);
        QCOMPARE(Arquivos(FDestino->path()), QStringList{"versao-zud.exe"});

        const QStringList& l = FExibidor->Linhas;
        QCOMPARE(l.first(), "Conectando em: 127.0.0.1");
        QVERIFY(l.contains("Conectado em: 127.0.0.1"));
        // The redirect line must appear exactly when a redirect happened.
        QCOMPARE(l.contains("Redirecionando para: " + Url(caminhoFinal)), redirecionado);
        QVERIFY(l.contains("Fazendo Download: " + Url(caminhoFinal)));
        // Intermediate lines show the count and, when known, the total. Without Content-Length the
        // total is absent, hence the optional "(292)".
        QVERIFY(l.filter(QRegularExpression("^Baixando: [0-9.]* de (292)?Kb$")).size() >= 1);
        // Order at the end: the end-of-download line, then a final count that shows 292 even
        // without a length.
        QCOMPARE(l.at(l.size() - 2), "Final de Download: " + Url(caminhoFinal));
        QCOMPARE(l.last(), "Baixando: 292 de 292Kb");
        QCOMPARE(FExibidor->Fechamentos, 1);
        QVERIFY(!FExibidor->Posicoes.isEmpty());
        // Without a length every move keeps the bar's maximum.
        for (const auto& [posicao, maximo] : FExibidor->Posicoes)
            QCOMPARE(maximo, comTamanho ? 300000 : 0);
        // The last move reaches the full size in both modes.
        QCOMPARE(FExibidor->Posicoes.last().first, 300000);
    }

    // Nothing answers the installer's path, so the server returns 404.
    void instaladorAusente()
    {
        FServidor->Responder(CaminhoLista, teste::RespostaOk(ListaNova.toLatin1()));
        TApresentadorRoteirizado a;
        a.Responder(mrSim);
        a.Responder(mrOk);
        // Even with mostrar false the offer and the failure message appear, and the call still
        // returns true.
        QVERIFY(Verificar(false));
        QCOMPARE(a.Mensagens().size(), 2);
        QCOMPARE(a.Mensagens().at(1).Texto, "Não foi possível realizar o download do arquivo em " + Url(CaminhoExe)
                                                + ", verifique se o link está disponível.");
        // A failed download leaves no partial file behind.
        QVERIFY(Arquivos(FDestino->path()).isEmpty());
        QCOMPARE(FServidor->Pedidos, (QList<QByteArray>{CaminhoLista, CaminhoExe}));
    }

    void destinoInvalido()
    {
        FServidor->Responder(CaminhoLista, teste::RespostaOk(ListaNova.toLatin1()));
        // Writing fails before the installer is requested; Pedidos below holds only the list.
        FEscolha.Caminho = FDestino->filePath("nao-existe/versao-zud.exe");
        TApresentadorRoteirizado a;
        a.Responder(mrSim);
        a.Responder(mrOk);
        a.Responder(mrOk);
        // Three messages: the offer, the download error whose details name the file, then a final
        // error with "Operação cancelada"; the call returns false.
        QVERIFY(!Verificar(true));
        QCOMPARE(a.Mensagens().size(), 3);
        QCOMPARE(a.Mensagens().at(1).Texto, "Ocorreram erros durante o download do programa de atualização.");
        QVERIFY2(a.Mensagens().at(1).Detalhes.startsWith("Não foi possível gravar o arquivo " + FEscolha.Caminho),
                 qPrintable(a.Mensagens().at(1).Detalhes));
        QCOMPARE(a.Mensagens().at(2).Texto, "Erro ao verificar atualização do sistema.");
        QCOMPARE(a.Mensagens().at(2).Detalhes, "Operação cancelada");
        QCOMPARE(FServidor->Pedidos, QList<QByteArray>{CaminhoLista});
    }

    // Every failure of the list's request is an error: shown in the menu
    // form, silent otherwise.
    void falhaDaLista_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("detalhes");
        // Each row's detalhes is the expected end of the error details.
        QTest::newRow("404") << "404" << "o servidor respondeu 404 Not Found.";
        QTest::newRow("500") << "500" << "o servidor respondeu 500 Internal Server Error.";
        QTest::newRow("redirecionamento") << "301" << "redirecionamentos não são seguidos.";
        QTest::newRow("conexão recusada") << "recusada" << "Connection refused";
        QTest::newRow("sem resposta") << "silencio" << "o servidor não respondeu em 300 ms.";
    }
    void falhaDaLista()
    {
        QFETCH(QString, caso);
        QFETCH(QString, detalhes);
        QString servidor;
        TTemposHttp tempos = TemposTeste;
        // Row "404" sets nothing: the server answers unknown paths with 404.
        if (caso == "500") {
            FServidor->Responder(CaminhoLista, teste::RespostaStatus("500 Internal Server Error"));
        } else if (caso == "301") {
            // The target does answer, so only a followed redirect could succeed; the check at the
            // end proves it was not requested.
            FServidor->Responder(CaminhoLista, teste::RespostaRedirecionamento(Url("/outra/sistemas.txt").toLatin1()));
            FServidor->Responder("/outra/sistemas.txt", teste::RespostaOk(ListaNova.toLatin1()));
        } else if (caso == "recusada") {
            // Keep the old address, then destroy that server so the port no longer listens. A new
            // server keeps FServidor valid for the Pedidos check and cleanup.
            servidor = FServidor->Endereco();
            FServidor.reset();  // nobody listens there any more
            FServidor = std::make_unique<teste::TServidorHttp>();
        } else if (caso == "silencio") {
            teste::TRespostaHttp r;
            r.Silencio = true;
            FServidor->Responder(CaminhoLista, r);
            // A short read timeout turns the silence into an error quickly; the row expects "300
            // ms".
            tempos.Leitura = 300;
        }
        // Both modes fail; only the menu form (mostrar) shows the error.
        for (const bool mostrar : {true, false}) {
            TApresentadorRoteirizado a;
            if (mostrar)
                a.Responder(mrOk);
            TClienteHttpQt http(tempos);
            TBaixadorQt baixador(tempos);
            const QString endereco = servidor.isEmpty() ? FServidor->Endereco() : servidor;
            QVERIFY(!VerificarAtualizacao(mostrar, {http, FEscolha, baixador, *FExibidor, FPrograma, {endereco, true}}));
            QCOMPARE(a.Mensagens().size(), mostrar ? 1 : 0);
            if (mostrar) {
                const TMensagem& m = a.Mensagens().first();
                QCOMPARE(m.Tipo, tmErro);
                QCOMPARE(m.Titulo, "Erro");
                QCOMPARE(m.Texto, "Erro ao verificar atualização do sistema.");
                // Details start with the full list URL and end with the row's text.
                QVERIFY2(m.Detalhes.startsWith("Falha ao acessar " + endereco + "/veranta-downloads/sistemas.txt: "),
                         qPrintable(m.Detalhes));
                QVERIFY2(m.Detalhes.endsWith(detalhes), qPrintable(m.Detalhes));
            }
        }
        QVERIFY(!FServidor->Pedidos.contains("/outra/sistemas.txt"));
    }

    // A server whose connection queue is full never completes the connection.
    void conexaoNaoCompletada()
    {
        // Port 0 lets the system pick a free loopback port, which getsockname reads back.
        const int ouvinte = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(ouvinte >= 0);
        const auto fechar = qScopeGuard([&] { ::close(ouvinte); });
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        QVERIFY(::bind(ouvinte, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) == 0);
        // Backlog 0, and nothing ever accepts, so the queue fills fast.
        QVERIFY(::listen(ouvinte, 0) == 0);
        QVERIFY(::getsockname(ouvinte, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0);
        const quint16 porta = ntohs(endereco.sin_port);

        // Fill the queue (never accepted), then check that one more waits.
        std::vector<std::unique_ptr<QTcpSocket>> fila;
        bool cheia = false;
        // Up to 8 sockets. Each that connects within 150 ms takes a queue slot, and the first that
        // does not shows the queue is full. If none stalls, the test is skipped.
        for (int i = 0; i < 8 && !cheia; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, porta);
            cheia = !s->waitForConnected(150);
            // Kept alive in fila so the queue stays full while the check runs.
            fila.push_back(std::move(s));
        }
        if (!cheia)
            QSKIP("this system completes connections beyond the listen queue");

        // 300 ms connection timeout, matching the "(300 ms)" in the expected message.
        TTemposHttp tempos{300, 2000};
        TApresentadorRoteirizado a;
        a.Responder(mrOk);
        const QString servidor = QStringLiteral("http://127.0.0.1:%1").arg(porta);
        QVERIFY(!Verificar(true, servidor, tempos));
        QCOMPARE(a.Mensagens().size(), 1);
        QCOMPARE(a.Mensagens().first().Detalhes, "Falha ao acessar " + servidor
                                                     + "/veranta-downloads/sistemas.txt: tempo de conexão esgotado (300 ms).");
    }

    // ESC in the progress window, answered "Sim": the download stops at once
    // although the server is silent, without a message and without a file.
    void paradaComEsc()
    {
        FServidor->Responder(CaminhoLista, teste::RespostaOk(ListaNova.toLatin1()));
        // Only 100000 of 300000 bytes are sent, then the connection stays open, so the download
        // ends only by cancelling.
        teste::TRespostaHttp parcial = teste::RespostaOk(Instalador(300000));
        parcial.EnviarAte = 100000;
        FServidor->Responder(CaminhoExe, parcial);

        QTimer vigia;
        bool pressionou = false;
        bool janelaVisivelNoEsc = false;
        // Every 10 ms; presses Esc once, only after the window is visible and a "Baixando:" line
        // shows data has arrived.
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            TFormProgress* f = TFormProgress::FormProgress();
            if (pressionou || !f || !f->isVisible() || FExibidor->Linhas.filter("Baixando: ").isEmpty())
                return;
            pressionou = true;
            janelaVisivelNoEsc = true;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        vigia.start(10);

        TApresentadorRoteirizado a;
        a.Responder(mrSim);  // the offer
        // The second mrSim answers PerguntaParada, confirming the stop.
        a.Responder(mrSim);  // stop the download
        // Stopping by the user still returns true.
        QVERIFY(Verificar(true));
        vigia.stop();

        // Proves the Esc reached a visible progress window, not a closed one.
        QVERIFY(janelaVisivelNoEsc);
        QCOMPARE(a.Mensagens().size(), 2);
        QCOMPARE(a.Mensagens().at(1).Texto, PerguntaParada);
        QCOMPARE(a.Mensagens().at(1).Tipo, tmPergunta);
        QVERIFY(Arquivos(FDestino->path()).isEmpty());
        QCOMPARE(FExibidor->Fechamentos, 1);
        QVERIFY(!TFormProgress::FormProgress());
    }

    // The program's entry: its save dialog preset to "versao-zud.exe"; a
    // second check asked for while the first one runs does nothing.
    void pelaJanela()
    {
        FServidor->Responder(CaminhoLista, teste::RespostaOk(ListaNova.toLatin1()));
        const QByteArray corpo = Instalador(200000);
        FServidor->Responder(CaminhoExe, teste::RespostaOk(corpo));

        // A non-native dialog exposes child widgets such as fileNameEdit to the watcher below.
        QFileDialog dialogo;
        PrepararDialogoAtualizacao(dialogo);
        dialogo.setOption(QFileDialog::DontUseNativeDialog, true);
        dialogo.setDirectory(FDestino->path());
        QCOMPARE(dialogo.windowTitle(), "Salvar o programa de atualização");
        QCOMPARE(dialogo.defaultSuffix(), "exe");
        QCOMPARE(dialogo.nameFilters(), QStringList{"Programa executável (*.exe)"});
        // Overwrite confirmation must stay on; tst_dialogo_instalador covers the question itself.
        QVERIFY(!dialogo.testOption(QFileDialog::DontConfirmOverwrite));

        QString sugerido;
        // -1 means the nested call never ran; 0 is the false it must return.
        int segundaChamada = -1;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            // Acts once, on the first tick with the dialog open; sugerido being set blocks
            // repeats.
            if (!dialogo.isVisible() || !sugerido.isEmpty())
                return;
            sugerido = QFileInfo(dialogo.selectedFiles().value(0)).fileName();
            // Made while the first check waits in the dialog. It must return 0 and send no
            // request, as the Pedidos check at the end confirms.
            segundaChamada = VerificarAtualizacao(true, dialogo, FPrograma, {FServidor->Endereco(), true},
                                                  TemposTeste, TemposTeste);
            auto* nome = dialogo.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(nome);
            nome->setText("instalador");  // the default suffix completes it
            // Invoked by name as a slot, so the dialog closes as if the user had confirmed.
            QMetaObject::invokeMethod(&dialogo, "accept");
        });
        vigia.start(10);

        TApresentadorRoteirizado a;
        a.Responder(mrSim);
        a.Responder(mrOk);
        QVERIFY(VerificarAtualizacao(true, dialogo, FPrograma, {FServidor->Endereco(), true}, TemposTeste,
                                     TemposTeste));
        vigia.stop();

        QCOMPARE(sugerido, "versao-zud.exe");
        QCOMPARE(segundaChamada, 0);
        QCOMPARE(a.Mensagens().size(), 2);
        QCOMPARE(a.Mensagens().at(1).Texto, Concluido);
        // "instalador" plus the default suffix gives "instalador.exe".
        QFile arquivo(FDestino->filePath("instalador.exe"));
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QCOMPARE(arquivo.readAll(), corpo);
        QCOMPARE(FServidor->Pedidos, (QList<QByteArray>{CaminhoLista, CaminhoExe}));
    }
};

TARVENA_TEST_MAIN_JANELA(TstAtualizacaoServidor)
#include "tst_atualizacao_servidor.moc"
