// The main window's other ways of opening a quotation: a file dropped on
// the window or on one of its boxes, the recent files under "&Arquivo" and
// the program's icon.

#include "app/CotacoesTeste.h"
#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/zelDBEdit.h"
#include "common/ui/zelDBGrid.h"
#include "support/TesteJanela.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>

using namespace cotacao_teste;
using C = TEstadoJanela::TComando;

namespace {

const QString Titulo = TituloJanela(QCoreApplication::applicationFilePath());

struct TJanela {
    std::unique_ptr<TfmCotacao> J;

    explicit TJanela(const QString& configuracao)
    {
        TfmCotacao::TInicio inicio;
        inicio.CarregarFornecedor = [](TMemoryTable&) {};
        inicio.ArquivoConfiguracao = configuracao;
        J = std::make_unique<TfmCotacao>(inicio);
    }

    bool Mostrar()
    {
        J->show();
        J->activateWindow();
        return QTest::qWaitForWindowActive(J.get());
    }

    // The entries of "Arquivos recentes" as the menu shows them.
    QStringList Recentes() const
    {
        QStringList textos;
        for (QAction* a : J->mnArquivosRecentes()->actions())
            textos << a->text();
        return textos;
    }

    QAction* Recente(int i) const { return J->mnArquivosRecentes()->actions().value(i); }
};

QMimeData* ArquivosArrastados(const QStringList& caminhos)
{
    auto* dados = new QMimeData;
    QList<QUrl> urls;
    for (const QString& caminho : caminhos)
        urls << QUrl::fromLocalFile(caminho);
    dados->setUrls(urls);
    dados->setText(caminhos.join(u'\n'));  // as file managers add
    return dados;
}

// A drag from a file manager over the widget at its centre: enter, then the
// drop when the enter was accepted. Returns the drop action taken (IgnoreAction
// when refused).
Qt::DropAction Arrastar(QWidget* alvo, QMimeData* dados, Qt::DropActions acoes = Qt::CopyAction | Qt::MoveAction)
{
    std::unique_ptr<QMimeData> dono(dados);
    const QPointF centro = QRectF(alvo->rect()).center();
    QDragEnterEvent entrar(centro.toPoint(), acoes, dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alvo, &entrar);
    if (!entrar.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent soltar(centro, acoes, dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(alvo, &soltar);
    return soltar.isAccepted() ? soltar.dropAction() : Qt::IgnoreAction;
}

QWidget* Foco()
{
    return QApplication::focusWidget();
}

void Teclar(const QString& teclas)
{
    for (QChar c : teclas)
        QTest::keyClick(Foco(), c.toLatin1());
}

} // namespace

class TstPrincipalAbertura : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> FPasta;
    QString Pasta() const { return FPasta->path(); }
    QString Config() const { return Pasta() + QStringLiteral("/config/Tarvena.conf"); }
    QString Cotacao(const QString& nome, const QString& numero = QStringLiteral("12/2019")) const
    {
        const QString caminho = Pasta() + u'/' + nome;
        GravarBytes(caminho,
                    Empacotar(XmlLicitacao(numero, QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(ItensPrincipais()))));
        return caminho;
    }

private Q_SLOTS:
    void initTestCase() { qputenv("TEMP", QDir::tempPath().toLocal8Bit()); }
    void init() { FPasta = std::make_unique<QTemporaryDir>(); }
    void cleanup() { FPasta.reset(); }

    // A .vqz dropped on the window, on a grid or on a box that takes text
    // opens through the open command; it is copied, never moved. Other
    // drags are left to the controls.
    void soltarArquivo_data()
    {
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<bool>("tomaTexto");  // the control takes other drags as text
        QTest::newRow("janela") << "fmCotacao" << false;
        QTest::newRow("grade de itens") << "dbgItens" << false;
        QTest::newRow("observações") << "mmObservacao" << true;
        QTest::newRow("CPF/CNPJ") << "edFornecedor" << true;
        QTest::newRow("célula em edição") << "celula" << true;
    }

    void soltarArquivo()
    {
        QFETCH(QString, alvo);
        QFETCH(bool, tomaTexto);
        TJanela t(Config());
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        QWidget* widget = alvo == QStringLiteral("fmCotacao") ? static_cast<QWidget*>(&j)
                                                             : j.findChild<QWidget*>(alvo);
        if (alvo == QStringLiteral("celula")) {
            // A cell being typed into, the editor made just now.
            j.AbrirCotacao(Cotacao(QStringLiteral("primeira.vqz")));
            TzelDBGrid* grade = j.dbgItens();
            grade->setFocus(Qt::TabFocusReason);
            grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("ITEMMARCA"))));
            Teclar(QStringLiteral("Acme"));
            widget = grade->indexWidget(grade->currentIndex());
        }
        QVERIFY(widget);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            widget = area->viewport();

        const QString lida = Cotacao(QStringLiteral("lida.vqz"), QStringLiteral("7/2024"));
        const QString texto = Pasta() + QStringLiteral("/leia.txt");
        GravarBytes(texto, "texto");
        const QString antes = j.Editor().ArquivoAberto();
        if (!tomaTexto)
            QCOMPARE(Arrastar(widget, ArquivosArrastados({texto})), Qt::IgnoreAction);
        // Offered only to be moved: refused, the file manager keeps it.
        QCOMPARE(Arrastar(widget, ArquivosArrastados({lida}), Qt::MoveAction), Qt::IgnoreAction);
        QTest::qWait(10);
        QCOMPARE(j.Editor().ArquivoAberto(), antes);

        QCOMPARE(Arrastar(widget, ArquivosArrastados({texto, lida})), Qt::CopyAction);
        QTRY_COMPARE(j.windowTitle(), Titulo + QStringLiteral(" - Licitação: 7/2024"));
        QCOMPARE(j.Editor().ArquivoAberto(), lida);
        QCOMPARE(j.mmObservacao()->toPlainText(), QString());
        QCOMPARE(j.edFornecedor()->text(), QString());
        QVERIFY(QFileInfo::exists(lida));

        // Offered as a link: taken. (The cell's editor went with the file.)
        if (alvo == QStringLiteral("celula"))
            widget = j.dbgItens()->viewport();
        const QString outra = Cotacao(QStringLiteral("outra.vqz"));
        QCOMPARE(Arrastar(widget, ArquivosArrastados({outra}), Qt::LinkAction | Qt::MoveAction), Qt::LinkAction);
        QTRY_COMPARE(j.Editor().ArquivoAberto(), outra);
    }

    // A price typed and not stored yet is stored before the dropped file
    // opens: the price check asks, and "Não" keeps the file from opening;
    // "Sim" saves it in the first file's answer, then the drop goes on.
    void soltarComPrecoPendente()
    {
        TJanela t(Config());
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(Cotacao(QStringLiteral("primeira.vqz")));
        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        Teclar(QStringLiteral("20"));
        QVERIFY(grade->indexWidget(grade->currentIndex()));  // still in the cell

        const QString segunda = Cotacao(QStringLiteral("segunda.vqz"), QStringLiteral("8/2024"));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrNao);
        QCOMPARE(Arrastar(&j, ArquivosArrastados({segunda})), Qt::CopyAction);
        QTRY_COMPARE(apresentador.Mensagens().size(), 1);
        ConferirMensagem(apresentador.Mensagens().first(), tmPergunta,
                         QStringLiteral("O valor da proposta (R$ 20,00000) é maior que o preço máximo (R$ 15,00).\r"
                                        "Continuar mesmo assim?"),
                         bmSim | bmNao);
        QTest::qWait(10);
        QCOMPARE(j.windowTitle(), Titulo + QStringLiteral(" - Licitação: 12/2019"));
        QCOMPARE(j.Editor().mmItens().State(), TEstadoTabela::Edicao);
        QCOMPARE(Arquivos(Pasta()), (QStringList{QStringLiteral("primeira.vqz"), QStringLiteral("segunda.vqz")}));

        apresentador.Responder(mrSim);
        QCOMPARE(Arrastar(&j, ArquivosArrastados({segunda})), Qt::CopyAction);
        QTRY_COMPARE(j.windowTitle(), Titulo + QStringLiteral(" - Licitação: 8/2024"));
        QCOMPARE(apresentador.Mensagens().size(), 2);
        QCOMPARE(Arquivos(Pasta()), (QStringList{QStringLiteral("COT-12-2019.vqz"), QStringLiteral("segunda.vqz")}));
        TDadosCotacao resposta;
        LerResposta(Pasta() + QStringLiteral("/COT-12-2019.vqz"), resposta);
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 20.0);
        ConferirXmlDaResposta(Pasta() + QStringLiteral("/COT-12-2019.vqz"));
    }

    // The open dialog's way stores the typed price the same way.
    void abrirComPrecoPendente()
    {
        TJanela t(Config());
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(Cotacao(QStringLiteral("primeira.vqz")));
        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        Teclar(QStringLiteral("9"));
        const QString segunda = Cotacao(QStringLiteral("segunda.vqz"), QStringLiteral("8/2024"));
        j.EscolherArquivo = [&segunda] { return segunda; };
        j.Comando(C::mnAbrir)->trigger();
        QCOMPARE(j.windowTitle(), Titulo + QStringLiteral(" - Licitação: 8/2024"));
        TDadosCotacao resposta;
        LerResposta(Pasta() + QStringLiteral("/COT-12-2019.vqz"), resposta);
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 9.0);
        ConferirXmlDaResposta(Pasta() + QStringLiteral("/COT-12-2019.vqz"));
    }

    // "Arquivos recentes" right after "&Abrir...": the files opened, most
    // recent first, five at most, failed opens left out; kept in the
    // settings file for the next start.
    void arquivosRecentes()
    {
        {
            TJanela t(Config());
            TfmCotacao& j = *t.J;
            const QList<QAction*> itens = j.mnArquivo()->actions();
            QCOMPARE(itens.indexOf(j.mnArquivosRecentes()->menuAction()), itens.indexOf(j.Comando(C::mnAbrir)) + 1);
            QCOMPARE(j.mnArquivosRecentes()->title(), QStringLiteral("Arquivos recentes"));
            QVERIFY(!j.mnArquivosRecentes()->menuAction()->isEnabled());

            for (int i = 1; i <= 6; ++i)
                j.AbrirCotacao(Cotacao(QStringLiteral("c%1.vqz").arg(i), QStringLiteral("%1/2024").arg(i)));
            GravarBytes(Pasta() + QStringLiteral("/quebrada.vqz"), "nada");
            TApresentadorRoteirizado apresentador;
            apresentador.Responder(mrOk);
            j.AbrirCotacao(Pasta() + QStringLiteral("/quebrada.vqz"));
            QCOMPARE(apresentador.Mensagens().size(), 1);

            QVERIFY(j.mnArquivosRecentes()->menuAction()->isEnabled());
            QCOMPARE(t.Recentes(), (QStringList{"&1 c6.vqz", "&2 c5.vqz", "&3 c4.vqz", "&4 c3.vqz", "&5 c2.vqz"}));
            QCOMPARE(t.Recente(0)->statusTip(), Pasta() + QStringLiteral("/c6.vqz"));
        }

        // The next start shows them; choosing one opens it and puts it on top.
        TJanela t(Config());
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        QCOMPARE(t.Recentes(), (QStringList{"&1 c6.vqz", "&2 c5.vqz", "&3 c4.vqz", "&4 c3.vqz", "&5 c2.vqz"}));
        t.Recente(2)->trigger();
        QCOMPARE(j.windowTitle(), Titulo + QStringLiteral(" - Licitação: 4/2024"));
        QCOMPARE(t.Recentes(), (QStringList{"&1 c4.vqz", "&2 c6.vqz", "&3 c5.vqz", "&4 c3.vqz", "&5 c2.vqz"}));

        // A file gone since: told, taken off the list, nothing opened.
        QVERIFY(QFile::remove(Pasta() + QStringLiteral("/c5.vqz")));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        t.Recente(2)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(),
                      QStringLiteral("O arquivo %1 não foi encontrado.\rEle foi retirado da lista de arquivos recentes.")
                          .arg(Pasta() + QStringLiteral("/c5.vqz")));
        QCOMPARE(t.Recentes(), (QStringList{"&1 c4.vqz", "&2 c6.vqz", "&3 c3.vqz", "&4 c2.vqz"}));
        QCOMPARE(j.windowTitle(), Titulo + QStringLiteral(" - Licitação: 4/2024"));
        QCOMPARE(TArquivosRecentes(Config()).Lista().size(), 4);
    }

    // A save that writes the answer under its own name deletes the received
    // file: the answer takes its place in the list.
    void recenteSegueResposta()
    {
        TJanela t(Config());
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirArquivo(Cotacao(QStringLiteral("recebida & aberta.vqz")));
        QCOMPARE(t.Recentes(), QStringList{QStringLiteral("&1 recebida && aberta.vqz")});

        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        Teclar(QStringLiteral("12"));
        QTest::keyClick(Foco(), Qt::Key_Down);  // stores the row: saved in the background
        QTRY_VERIFY(!j.Editor().GravacaoPendente());
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("COT-12-2019.vqz")});
        ConferirXmlDaResposta(Pasta() + QStringLiteral("/COT-12-2019.vqz"));
        QCOMPARE(t.Recentes(), QStringList{QStringLiteral("&1 COT-12-2019.vqz")});
        t.Recente(0)->trigger();
        QCOMPARE(j.Editor().ArquivoAberto(), Pasta() + QStringLiteral("/COT-12-2019.vqz"));
    }

    // The window carries the program's icon in the sizes the desktop uses.
    void icone()
    {
        TJanela t{QString()};
        const QList<QSize> tamanhos = t.J->windowIcon().availableSizes();
        for (int lado : {16, 32, 48, 256})
            QVERIFY2(tamanhos.contains(QSize(lado, lado)), qPrintable(QString::number(lado)));
        QCOMPARE(t.J->windowIcon().pixmap(48).size(), QSize(48, 48));
        QVERIFY(!IconeTarvena().isNull());
    }
};

TARVENA_TEST_MAIN_JANELA(TstPrincipalAbertura)
#include "tst_principal_abertura.moc"
