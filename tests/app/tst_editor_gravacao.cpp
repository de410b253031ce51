// The automatic save written in the background: the same file as the save
// on the window's thread, coalesced saves that end with the latest state, a
// complete file when the editor goes right after a post, and a failing save
// told once and tried again by the next stored item.

#include "CotacoesTeste.h"
#include "support/TesteComum.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace cotacao_teste;

namespace {

const QString Recebido = QStringLiteral("RECEBIDO.vqz");
const QString Resposta = QStringLiteral("COT-12-2019.vqz");
const QString RespostaComCpf = QStringLiteral("COT-12-2019-52998224725.vqz");

// A tender by item with n items of long descriptions: past a few blocks of
// the compressed body.
QString XmlGrande(int n)
{
    QList<TItemTeste> itens;
    for (int i = 1; i <= n; ++i)
        itens.append({i, 1000 + i,
                      QStringLiteral("Material de expediente numero %1, caixa com %2 unidades, conforme termo")
                          .arg(i)
                          .arg(i % 37 + 1),
                      double(i % 50 + 1), 0, 500, 1});
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Cc"), QStringLiteral("Pi"), 1, XmlItens(itens));
}

QString XmlPorLote()
{
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Cc"), QStringLiteral("Gi"), 1,
                        XmlLotes({{1, QStringLiteral("Escritorio"), 0, 1,
                                   {{1, 10, QStringLiteral("Caneta"), 10, 0, 15, 1},
                                    {2, 11, QStringLiteral("Papel"), 3, 0, 20, 1}}},
                                  {2, QStringLiteral("Limpeza"), 0, 1,
                                   {{1, 20, QStringLiteral("Sabao"), 5, 0, 8, 1}}}}));
}

// Lots with items of both quotas' treatments and a tender by item with
// quotas: the saves copy rows the filters hide at the time.
QString XmlLotesVarios()
{
    QList<TLoteTeste> lotes;
    for (int g = 1; g <= 6; ++g) {
        QList<TItemTeste> itens;
        for (int i = 1; i <= 5; ++i)
            itens.append({i, 100 * g + i, QStringLiteral("Item %1 do lote %2").arg(i).arg(g), double(i), 0, 90, 1});
        lotes.append({g, QStringLiteral("Lote %1").arg(g), 0, 1, itens});
    }
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Cc"), QStringLiteral("Gi"), 1, XmlLotes(lotes));
}

QString XmlComCotas()
{
    QList<TItemTeste> itens;
    for (int i = 1; i <= 12; ++i)
        itens.append({i, 700 + i, QStringLiteral("Material %1").arg(i), double(i % 4 + 1), 0, 60, i % 2 ? 3 : 4});
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Cc"), QStringLiteral("Gl"), 4, XmlItens(itens));
}

struct TEditorTeste {
    QTemporaryDir Pasta;
    TEditorCotacao Editor;
    QStringList Alteracoes;  // "anterior -> atual" of each name change, names only

    TEditorTeste(const QString& xml, bool emSegundoPlano)
    {
        Editor.SetGravacaoEmSegundoPlano(emSegundoPlano);
        Editor.ArquivoAlterado = [this](const QString& anterior, const QString& atual) {
            Alteracoes.append(QFileInfo(anterior).fileName() + QStringLiteral(" -> ") + QFileInfo(atual).fileName());
        };
        GravarBytes(Caminho(Recebido), Empacotar(xml));
        Editor.Abrir(Caminho(Recebido));
    }
    QString Caminho(const QString& nome) const { return Pasta.filePath(nome); }
    TMemoryTable& Itens() { return Editor.mmItens(); }

    void Postar(const QString& preco, const QString& marca = QString())
    {
        Digitar(Itens(), QStringLiteral("VlCotado"), preco);
        if (!marca.isNull())
            Digitar(Itens(), QStringLiteral("ITEMMARCA"), marca);
        Itens().Post();
    }
    // Lets the event loop deal with the background save, as the window's does.
    bool Terminar()
    {
        const QDeadlineTimer prazo(30000);
        while (Editor.GravacaoPendente() && !prazo.hasExpired())
            QTest::qWait(1);
        return !Editor.GravacaoPendente();
    }
};

} // namespace

class TstEditorGravacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(SemTemporarios()); }

    // The same typing in two editors, one saving in the background: the
    // same files, byte for byte, the same names followed and deleted.
    void mesmosBytesQueOSincrono_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::newRow("por item") << XmlPrincipal(QStringLiteral("Cc"));
        QTest::newRow("por lote") << XmlPorLote();
        QTest::newRow("vários blocos") << XmlGrande(4000);
    }
    void mesmosBytesQueOSincrono()
    {
        QFETCH(QString, xml);
        TEditorTeste fundo(xml, true);
        TEditorTeste direto(xml, false);
        TApresentadorRoteirizado mensagens;
        for (TEditorTeste* e : {&fundo, &direto}) {
            e->Postar(QStringLiteral("7,25"), QStringLiteral("Acme"));
            QVERIFY(e->Terminar());
            QCOMPARE(Arquivos(e->Pasta.path()), QStringList{Resposta});
            QVERIFY(!QFileInfo::exists(e->Caminho(Recebido)));

            // The CPF changes the answer's name: the shorter one goes.
            Digitar(e->Editor.mmDados(), QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("52998224725"));
            QVERIFY(e->Editor.edFornecedorExit());
            e->Itens().Next();
            e->Postar(QStringLiteral("3"));
            QVERIFY(e->Terminar());
            QCOMPARE(Arquivos(e->Pasta.path()), QStringList{RespostaComCpf});
            ConferirXmlDaResposta(e->Caminho(RespostaComCpf));
        }
        QVERIFY(LerBytes(fundo.Caminho(RespostaComCpf)) == LerBytes(direto.Caminho(RespostaComCpf)));
        QCOMPARE(fundo.Alteracoes, direto.Alteracoes);
        QCOMPARE(fundo.Alteracoes,
                 (QStringList{QStringLiteral(" -> ") + Recebido, Recebido + QStringLiteral(" -> ") + Resposta,
                              Resposta + QStringLiteral(" -> ") + RespostaComCpf}));
        QCOMPARE(fundo.Editor.ExpImpCotacao()->NomeArquivo, QStringLiteral("COT-12-2019-52998224725"));
        QCOMPARE(ImpExpLog().Linhas.last(), QStringLiteral("Arquivo VQZ salvo com sucesso."));
        QVERIFY(mensagens.Mensagens().isEmpty());
        QVERIFY(SemTemporarios());
    }

    // Many posts over rows of every lot, quota and item, some saves left to
    // coalesce and some waited for (the copies written are kept and brought
    // up to date for the next saves): the answer is the one a walk over
    // every row of the tables into the received document gives, with the
    // same log lines, and it passes a strict parser.
    void copiaDasLinhasAlteradas_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("emSegundoPlano");
        QTest::newRow("por item, segundo plano") << XmlGrande(300) << true;
        QTest::newRow("por lote, segundo plano") << XmlLotesVarios() << true;
        QTest::newRow("cotas, segundo plano") << XmlComCotas() << true;
        QTest::newRow("por lote, direto") << XmlLotesVarios() << false;
        QTest::newRow("cotas, direto") << XmlComCotas() << false;
    }
    void copiaDasLinhasAlteradas()
    {
        QFETCH(QString, xml);
        QFETCH(bool, emSegundoPlano);
        TEditorTeste e(xml, emSegundoPlano);
        TApresentadorRoteirizado mensagens;
        TEditorCotacao& ed = e.Editor;
        quint32 semente = 12345;
        auto sorteio = [&semente](int n) {
            semente = semente * 1103515245u + 12345u;
            return int((semente >> 16) % quint32(n));
        };
        for (int k = 1; k <= 80; ++k) {
            if (!ed.mmGrupos().IsEmpty())
                ed.mmGrupos().SetRecNo(sorteio(ed.mmGrupos().RecordCount()) + 1);
            if (ed.mmCotas().RecordCount() == 2)
                ed.mmCotas().SetRecNo(sorteio(2) + 1);
            e.Itens().SetRecNo(sorteio(e.Itens().RecordCount()) + 1);
            e.Postar(QString::number(k % 40 + 1) + QStringLiteral(",") + QString::number(k % 100),
                     k % 3 ? QStringLiteral("Marca %1").arg(k) : QString());
            if (k % 7 == 0)
                QVERIFY(e.Terminar());
            else if (k % 5 == 0)
                QCoreApplication::processEvents();
        }
        // One more once every save is written: its copy is one kept from before.
        QVERIFY(e.Terminar());
        e.Itens().First();
        e.Postar(QStringLiteral("2,5"), QStringLiteral("Última"));
        QVERIFY(e.Terminar());
        const QStringList linhasGravacao = ImpExpLog().Linhas;
        QCOMPARE(Arquivos(e.Pasta.path()), QStringList{Resposta});
        ConferirXmlDaResposta(e.Caminho(Resposta));

        // The received document, every row walked into it.
        TDadosCotacao esperado;
        LerXmlCotacao(xml.toLatin1(), esperado);
        TImpExpLogManager linhasPercurso;
        {
            const TDesvioLog desvio(&linhasPercurso);
            ed.mmItens().SetFiltered(false);  // walking the lots narrows it to each one
            esperado.AtualizarDasTabelas(ed.mmDados(), ed.mmGrupos(), ed.mmItens());
        }
        QCOMPARE(QString::fromLatin1(DescompactarBytes(VersaoFormatoCotacao(), LerBytes(e.Caminho(Resposta)),
                                                       Resposta)),
                 QString::fromLatin1(GerarXmlCotacao(esperado)));
        QVERIFY(!linhasPercurso.Linhas.isEmpty());
        const qsizetype inicio = linhasGravacao.indexOf(linhasPercurso.Linhas.first());
        QVERIFY(inicio >= 0);
        QCOMPARE(linhasGravacao.mid(inicio, linhasPercurso.Linhas.size()), linhasPercurso.Linhas);
        QVERIFY(mensagens.Mensagens().isEmpty());
    }

    // Posts faster than the saves: the saves coalesce and the file ends
    // with the last state stored.
    void duzentosPosts()
    {
        TEditorTeste e(XmlGrande(3000), true);
        TApresentadorRoteirizado mensagens;
        TMemoryTable& itens = e.Itens();
        QList<double> ultimo(4, 0);
        for (int k = 1; k <= 200; ++k) {
            itens.SetRecNo(k % 4 + 1);
            e.Postar(QString::number(k) + QStringLiteral(",5"));
            ultimo[k % 4] = k + 0.5;
            if (k % 3 == 0)
                QCoreApplication::processEvents();
        }
        QVERIFY(e.Terminar());
        QCOMPARE(Arquivos(e.Pasta.path()), QStringList{Resposta});
        TDadosCotacao resposta;
        LerResposta(e.Caminho(Resposta), resposta);
        for (int i = 0; i < 4; ++i)
            QCOMPARE((*resposta.Itens)[i].ValorCotado, ultimo[i]);
        QCOMPARE((*resposta.Itens)[4].ValorCotado, 0.0);
        QVERIFY(mensagens.Mensagens().isEmpty());
        QVERIFY(SemTemporarios());
    }

    // The editor goes (the window closes) right after a post: the answer is
    // complete, the received file gone.
    void fecharLogoAposPost()
    {
        QString caminho;
        {
            TEditorTeste e(XmlGrande(3000), true);
            TApresentadorRoteirizado mensagens;
            e.Postar(QStringLiteral("9,75"));
            e.Itens().Next();
            e.Postar(QStringLiteral("1,25"));
            QVERIFY(e.Editor.GravacaoPendente());
            caminho = e.Pasta.path();
            e.Pasta.setAutoRemove(false);  // looked at once the editor is gone
        }
        const auto remover = qScopeGuard([&] { QDir(caminho).removeRecursively(); });
        QCOMPARE(Arquivos(caminho), QStringList{Resposta});
        TDadosCotacao resposta;
        LerResposta(caminho + u'/' + Resposta, resposta);
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 9.75);
        QCOMPARE((*resposta.Itens)[1].ValorCotado, 1.25);
        QVERIFY(SemTemporarios());
    }

    // A background save that fails is told once, on this thread; the
    // previous answer stays and the next stored item tries again.
    void falhaContadaUmaVez()
    {
        TEditorTeste e(XmlPrincipal(QStringLiteral("Cc")), true);
        TApresentadorRoteirizado mensagens;
        e.Postar(QStringLiteral("4"));
        QVERIFY(e.Terminar());
        const QByteArray anterior = LerBytes(e.Caminho(Resposta));
        QVERIFY(!anterior.isEmpty());

        // The answer's new name is taken by a folder: writing it fails.
        QVERIFY(QDir(e.Pasta.path()).mkdir(RespostaComCpf));
        Digitar(e.Editor.mmDados(), QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("52998224725"));
        QVERIFY(e.Editor.edFornecedorExit());
        mensagens.Responder(mrOk);
        e.Itens().Next();
        e.Postar(QStringLiteral("5"));  // no error out of the post: told later, on this thread
        QVERIFY(mensagens.Mensagens().isEmpty());
        QVERIFY(e.Terminar());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        const TMensagem& erro = mensagens.Mensagens().first();
        ConferirMensagem(erro, tmInforma,
                         QStringLiteral("Ocorreu um erro ao exportar os dados. Contate a administração pública."));
        QVERIFY(erro.Detalhes.contains(e.Caminho(RespostaComCpf)));
        QCOMPARE(ImpExpLog().Linhas.last(), QStringLiteral("[Erro] Erro ao salvar o arquivo VQZ."));
        QVERIFY(LerBytes(e.Caminho(Resposta)) == anterior);
        QCOMPARE(e.Editor.ExpImpCotacao()->NomeArquivo, QStringLiteral("COT-12-2019"));
        QVERIFY(SemTemporarios());

        // The way is clear again: the next stored item writes the answer.
        QVERIFY(QDir(e.Pasta.path()).rmdir(RespostaComCpf));
        e.Itens().Next();
        e.Postar(QStringLiteral("6"));
        QVERIFY(e.Terminar());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QCOMPARE(Arquivos(e.Pasta.path()), QStringList{RespostaComCpf});
        TDadosCotacao resposta;
        LerResposta(e.Caminho(RespostaComCpf), resposta);
        QCOMPARE((*resposta.Itens)[1].ValorCotado, 5.0);
        QCOMPARE((*resposta.Itens)[2].ValorCotado, 6.0);
    }

    // The save command, and opening another file, wait for the pending save
    // first, under the wait hooks.
    void comandosEsperam()
    {
        TEditorTeste e(XmlGrande(3000), true);
        TApresentadorRoteirizado mensagens;
        QStringList espera;
        e.Editor.EsperaIniciada = [&] { espera.append(QStringLiteral("início")); };
        e.Editor.EsperaTerminada = [&] {
            espera.append(QStringLiteral("fim"));
            QVERIFY(!e.Editor.GravacaoPendente());
        };
        e.Postar(QStringLiteral("2"));
        Digitar(e.Editor.mmDados(), QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("52998224725"));
        Digitar(e.Editor.mmDados(), QStringLiteral("PropostaData"), QStringLiteral("05/03/2024"));
        mensagens.Responder(mrOk);
        QVERIFY(e.Editor.Salvar());
        QCOMPARE(espera, (QStringList{QStringLiteral("início"), QStringLiteral("fim")}));
        QCOMPARE(Arquivos(e.Pasta.path()), QStringList{RespostaComCpf});

        espera.clear();
        e.Itens().Next();
        e.Postar(QStringLiteral("3"));
        GravarBytes(e.Caminho(QStringLiteral("OUTRO.vqz")), Empacotar(XmlPrincipal()));
        e.Editor.Abrir(e.Caminho(QStringLiteral("OUTRO.vqz")));
        QCOMPARE(espera, (QStringList{QStringLiteral("início"), QStringLiteral("fim")}));
        TDadosCotacao resposta;
        LerResposta(e.Caminho(RespostaComCpf), resposta);
        QCOMPARE((*resposta.Itens)[1].ValorCotado, 3.0);
        QCOMPARE(e.Itens().RecordCount(), 4);
    }
};

TARVENA_TEST_MAIN(TstEditorGravacao)
#include "tst_editor_gravacao.moc"
