// Opening from outside the open dialog, without a display: the command line,
// the file a drag carries, the recent files list and its settings file, and
// the editor telling which file is open as files are opened and saved.

#include "app/AberturaExterna.h"
#include "app/CotacoesTeste.h"
#include "support/TesteComum.h"

#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

using namespace cotacao_teste;
using A = TLinhaComando::TAcao;


class TstAberturaExterna : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> FPasta;
    QString Pasta() const { return FPasta->path(); }
    QString Config() const { return Pasta() + QStringLiteral("/config/Tarvena.conf"); }
    QString Cotacao(const QString& nome) const
    {
        const QString caminho = Pasta() + u'/' + nome;
        GravarBytes(caminho, Empacotar(XmlPrincipal()));
        return caminho;
    }

private Q_SLOTS:
    void init() { FPasta = std::make_unique<QTemporaryDir>(); }
    void cleanup() { FPasta.reset(); }

    void linhaComando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<A>("acao");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("nada") << QStringList{} << A::Abrir << "" << "";
        QTest::newRow("um arquivo") << QStringList{"recebida.vqz"} << A::Abrir << "recebida.vqz" << "";
        QTest::newRow("nome com espaço") << QStringList{"/tmp/Cotação 12.vqz"} << A::Abrir << "/tmp/Cotação 12.vqz"
                                         << "";
        QTest::newRow("depois de --") << QStringList{"--", "-x.vqz"} << A::Abrir << "-x.vqz" << "";
        QTest::newRow("ajuda") << QStringList{"--help"} << A::Ajuda << "" << "";
        QTest::newRow("ajuda curta") << QStringList{"-h"} << A::Ajuda << "" << "";
        QTest::newRow("versão") << QStringList{"--version"} << A::Versao << "" << "";
        QTest::newRow("dois arquivos") << QStringList{"a.vqz", "b.vqz"} << A::Erro << ""
                                       << "apenas um arquivo pode ser aberto, foram indicados 2";
        QTest::newRow("opção desconhecida") << QStringList{"--abrir", "a.vqz"} << A::Erro << ""
                                            << "opção desconhecida: --abrir";
        QTest::newRow("hífen sozinho") << QStringList{"-"} << A::Erro << "" << "opção desconhecida: -";
        QTest::newRow("ajuda com arquivo") << QStringList{"a.vqz", "--help"} << A::Erro << ""
                                           << "a opção --help não aceita outros argumentos";
    }

    void linhaComando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(A, acao);
        QFETCH(QString, arquivo);
        QFETCH(QString, erro);
        const TLinhaComando linha = InterpretarLinhaComando(argumentos);
        QCOMPARE(linha.Acao, acao);
        QCOMPARE(linha.Arquivo, arquivo);
        QCOMPARE(linha.Erro, erro);
        QVERIFY(UsoLinhaComando().startsWith(QStringLiteral("Uso: tarvena [ARQUIVO.vqz]\n")));
    }

    // Qt's own options are left to QApplication, whatever their form.
    void opcoesDoQt_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QStringList>("restantes");
        QTest::newRow("nenhuma") << QStringList{"a.vqz"} << QStringList{"a.vqz"};
        QTest::newRow("com valor") << QStringList{"-platform", "xcb", "a.vqz", "-style", "fusion"}
                                   << QStringList{"a.vqz"};
        QTest::newRow("com igual e dois hífens") << QStringList{"--style=fusion", "a.vqz", "-reverse"}
                                                 << QStringList{"a.vqz"};
        QTest::newRow("as nossas ficam") << QStringList{"--help", "-x", "--version"}
                                         << QStringList{"--help", "-x", "--version"};
        QTest::newRow("depois de --") << QStringList{"-reverse", "--", "-reverse", "-platform"}
                                      << QStringList{"--", "-reverse", "-platform"};
        QTest::newRow("valor que falta") << QStringList{"a.vqz", "-display"} << QStringList{"a.vqz", "-display"};
    }

    void opcoesDoQt()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QStringList, restantes);
        QCOMPARE(SemOpcoesDoQt(argumentos), restantes);
    }

    void arquivoArrastado_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("arquivo");
        const QUrl vqz = QUrl::fromLocalFile(QStringLiteral("/home/ana/Downloads/recebida.vqz"));
        QTest::newRow("um .vqz") << QList<QUrl>{vqz} << "/home/ana/Downloads/recebida.vqz";
        QTest::newRow("extensão em maiúsculas") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/A.VQZ"))}
                                                << "/tmp/A.VQZ";
        QTest::newRow("o primeiro .vqz")
            << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/leia.txt")), vqz,
                           QUrl::fromLocalFile(QStringLiteral("/tmp/outra.vqz"))}
            << "/home/ana/Downloads/recebida.vqz";
        QTest::newRow("outro tipo") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/recebida.xml"))} << "";
        QTest::newRow("endereço remoto") << QList<QUrl>{QUrl(QStringLiteral("https://portal.gov.br/a.vqz"))} << "";
        QTest::newRow("sem endereços") << QList<QUrl>{} << "";
    }

    void arquivoArrastado()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, arquivo);
        QMimeData dados;
        if (urls.isEmpty())
            dados.setText(QStringLiteral("/tmp/recebida.vqz"));  // a path as plain text is no file
        else
            dados.setUrls(urls);
        QCOMPARE(ArquivoCotacaoArrastado(dados), arquivo);
    }

    // Most recent first, five at most, each file once; kept in the settings
    // file, so another copy of the program (another object) sees the list.
    void recentesNoArquivoDeConfiguracao()
    {
        TArquivosRecentes recentes(Config());
        QVERIFY(recentes.Lista().isEmpty());
        for (int i = 1; i <= 7; ++i)
            recentes.Adicionar(Pasta() + QStringLiteral("/c%1.vqz").arg(i));
        const auto nomes = [this](TArquivosRecentes& r) {
            QStringList lista = r.Lista();
            for (QString& caminho : lista)
                caminho = caminho.mid(Pasta().size() + 1);
            return lista;
        };
        QCOMPARE(nomes(recentes), (QStringList{"c7.vqz", "c6.vqz", "c5.vqz", "c4.vqz", "c3.vqz"}));

        // Opened again: back on top, not twice; a relative path is made absolute.
        const QString atual = QDir::currentPath();
        QDir::setCurrent(Pasta());
        recentes.Adicionar(QStringLiteral("sub/../c4.vqz"));
        QDir::setCurrent(atual);
        QCOMPARE(nomes(recentes), (QStringList{"c4.vqz", "c7.vqz", "c6.vqz", "c5.vqz", "c3.vqz"}));

        TArquivosRecentes outraCopia(Config());
        outraCopia.Substituir(Pasta() + QStringLiteral("/c7.vqz"), Pasta() + QStringLiteral("/COT-12-2019.vqz"));
        QCOMPARE(nomes(recentes), (QStringList{"COT-12-2019.vqz", "c4.vqz", "c6.vqz", "c5.vqz", "c3.vqz"}));
        recentes.Remover(Pasta() + QStringLiteral("/c6.vqz"));
        QCOMPARE(nomes(outraCopia), (QStringList{"COT-12-2019.vqz", "c4.vqz", "c5.vqz", "c3.vqz"}));

        // Names outside ASCII survive the file.
        const QString acentuado = Pasta() + QStringLiteral("/Licitação nº 5.vqz");
        recentes.Adicionar(acentuado);
        QCOMPARE(TArquivosRecentes(Config()).Lista().first(), acentuado);
        QCOMPARE(QSettings(Config(), QSettings::IniFormat).value(QStringLiteral("ArquivosRecentes/Arquivos"))
                     .toStringList()
                     .first(),
                 acentuado);

        // Without a settings file the list lives in the object alone.
        TArquivosRecentes naMemoria;
        naMemoria.Adicionar(acentuado);
        QCOMPARE(naMemoria.Lista(), QStringList{acentuado});
        QCOMPARE(TArquivosRecentes().Lista(), QStringList{});
    }

    // A file that is gone: the user is told and the entry leaves the list.
    void recenteQueSumiu()
    {
        TArquivosRecentes recentes(Config());
        const QString existe = Cotacao(QStringLiteral("existe.vqz"));
        const QString sumiu = Pasta() + QStringLiteral("/sumiu.vqz");
        recentes.Adicionar(sumiu);
        recentes.Adicionar(existe);
        QVERIFY(recentes.Conferir(existe));

        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        QVERIFY(!recentes.Conferir(sumiu));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(),
                      QStringLiteral("O arquivo %1 não foi encontrado.\rEle foi retirado da lista de arquivos recentes.")
                          .arg(sumiu));
        QCOMPARE(recentes.Lista(), QStringList{existe});

        // A folder of that name is no file either.
        QVERIFY(QDir(Pasta()).mkdir(QStringLiteral("pasta.vqz")));
        recentes.Adicionar(Pasta() + QStringLiteral("/pasta.vqz"));
        apresentador.Responder(mrOk);
        QVERIFY(!recentes.Conferir(Pasta() + QStringLiteral("/pasta.vqz")));
        QCOMPARE(recentes.Lista(), QStringList{existe});
    }

    // The editor names the open file: after a good open, not after a failed
    // one, and the answer's name once a save has replaced the received file.
    void arquivoAbertoDoEditor()
    {
        TEditorCotacao editor;
        QList<QStringList> avisos;
        editor.ArquivoAlterado = [&avisos](const QString& anterior, const QString& atual) {
            avisos << QStringList{anterior, atual};
        };
        QCOMPARE(editor.ArquivoAberto(), QString());

        // Chosen under another extension: the .vqz of that name is what opens.
        const QString recebida = Cotacao(QStringLiteral("recebida.vqz"));
        editor.Abrir(Pasta() + QStringLiteral("/recebida.xml"));
        QCOMPARE(editor.ArquivoAberto(), recebida);
        QCOMPARE(avisos, (QList<QStringList>{{QString(), recebida}}));

        // The automatic save after a stored price writes COT-12-2019.vqz and
        // deletes the received file.
        TMemoryTable& itens = editor.mmItens();
        itens.First();
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("10"));
        itens.Post();
        const QString resposta = Pasta() + QStringLiteral("/COT-12-2019.vqz");
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("COT-12-2019.vqz")});
        QCOMPARE(editor.ArquivoAberto(), resposta);
        QCOMPARE(avisos.size(), 2);
        QCOMPARE(avisos.last(), (QStringList{recebida, resposta}));
        ConferirXmlDaResposta(resposta);

        // Saved again under the same name: nothing to tell.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("11"));
        itens.Post();
        QCOMPARE(avisos.size(), 2);

        // A failed open: no file is open any more, and nothing is told.
        GravarBytes(Pasta() + QStringLiteral("/quebrada.vqz"), QByteArray("nada"));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        editor.Abrir(Pasta() + QStringLiteral("/quebrada.vqz"));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(editor.ArquivoAberto(), QString());
        QCOMPARE(avisos.size(), 2);
    }
};

TARVENA_TEST_MAIN(TstAberturaExterna)
#include "tst_abertura_externa.moc"
