// The main window as the user meets it: its state at start, the menu and the
// dialogs, opening each kind of quotation, a price typed into the grid and
// saved on leaving the row, the CPF/CNPJ check on leaving its box, the save
// command's checks and errors, the print command's save step, the commands
// that open the other windows, and the exit.

#include "app/CotacoesTeste.h"
#include "app/TituloJanela.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/ComboData.h"
#include "common/ui/Dbvalor.h"
#include "common/ui/zelDBEdit.h"
#include "common/ui/zelDBGrid.h"
#include "details/ui/ufmDetalhesLicitacao.h"
#include "details/ui/ufmDetalhesPesquisa.h"
#include "printing/ui/ImprimirCotacao.h"
#include "supplier/ui/ufmFornecedor.h"
#include "support/TesteJanela.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace cotacao_teste;
using P = TEstadoJanela::TPainel;
using C = TEstadoJanela::TComando;

namespace {

// CpfValido is the digits as typed. CpfFormatado is the same number laid out the way the window
// stores and shows it after a valid check.
const QString CpfValido = QStringLiteral("52998224725");
const QString CpfFormatado = QStringLiteral("529.982.247-25");

// A window whose start-up steps are recorded instead of reaching the
// supplier file and the update server.
struct TJanela {
    // Records the start-up hooks in the order they ran, so a test can check both the order and how
    // many times each ran.
    QStringList Passos;
    // Set by the update-check hook, so a test can tell whether the window was already visible when
    // the check ran.
    bool VisivelNaVerificacao = false;
    // Points to the table the window handed to the supplier loader. estadoInicial compares it with
    // the editor's own table.
    TMemoryTable* Fornecedor = nullptr;
    std::unique_ptr<TfmCotacao> J;

    // The constructor only builds the window and does not show it. The supplier hook runs during
    // construction, while the update check waits until the window is shown.
    TJanela()
    {
        TfmCotacao::TInicio inicio;
        inicio.CarregarFornecedor = [this](TMemoryTable& mmForneced) {
            Fornecedor = &mmForneced;
            Passos << QStringLiteral("fornecedor");
        };
        inicio.VerificarAtualizacao = [this](TfmCotacao& janela) {
            VisivelNaVerificacao = janela.isVisible();
            Passos << QStringLiteral("verificação");
        };
        J = std::make_unique<TfmCotacao>(inicio);
    }

    // Returns false when the window does not become active. Tests wrap this call in QVERIFY
    // because key clicks go to the focused widget.
    bool Mostrar()
    {
        J->show();
        J->activateWindow();
        return QTest::qWaitForWindowActive(J.get());
    }

    // Returns nullptr when no child has that name. Callers dereference the result directly.
    QWidget* Filho(const char* nome) const { return J->findChild<QWidget*>(QString::fromLatin1(nome)); }
    QString Texto(const char* rotulo) const
    {
        auto* l = J->findChild<QLabel*>(QString::fromLatin1(rotulo));
        // A label that is missing yields a placeholder text, so the compare fails with a readable
        // value.
        return l ? l->text() : QStringLiteral("<sem rótulo>");
    }
    // Uses isHidden rather than isVisible, so a panel's own state can be checked even before the
    // window is shown, when every child would report not visible.
    bool Visivel(P painel) const { return !J->Painel(painel)->isHidden(); }
    bool Habilitado(C comando) const { return J->Comando(comando)->isEnabled(); }
};

QString GravarCotacao(const QString& pasta, const QString& nome, const QString& xml)
{
    const QString caminho = pasta + u'/' + nome;
    GravarBytes(caminho, Empacotar(xml));
    return caminho;
}

QWidget* Foco()
{
    return QApplication::focusWidget();
}

// The focused widget is read again for each character, so when focus moves partway through, the
// remaining keys go to the new widget. Characters outside Latin-1 become 0.
void Teclar(const QString& teclas)
{
    for (QChar c : teclas)
        QTest::keyClick(Foco(), c.toLatin1());
}

// The titles of a grid's columns.
QStringList Titulos(TzelDBGrid* grade)
{
    QStringList titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    return titulos;
}

// ColunaDoCampo maps a field name to a grid column. An unknown field gives an invalid index, and
// the cell reads as an empty string.
QString Celula(TzelDBGrid* grade, int linha, const char* campo)
{
    const int coluna = grade->Modelo()->ColunaDoCampo(QString::fromLatin1(campo));
    return grade->model()->index(linha, coluna).data().toString();
}

// Item 1 appears twice, with different values in its last field. The same list feeds both the
// global tender and the price survey in abrirPorTipo.
QList<TItemTeste> ItensComCotas()
{
    return {{1, 10, QStringLiteral("Luva"), 750, 0, 0.45, 3},
            {1, 10, QStringLiteral("Luva"), 250, 0, 0.45, 4},
            {2, 11, QStringLiteral("Máscara"), 1500, 0.2, 0.3, 3}};
}

// The first lot holds two items and the second holds one. The "por lote" row expects 2 item rows
// and 2 lot rows, and Limpeza in lot row 1.
QList<TLoteTeste> Lotes()
{
    return {{1, QStringLiteral("Escritório"), 0, 1,
             {{1, 100, QStringLiteral("Grampeador"), 1, 0, 0, 1}, {2, 101, QStringLiteral("Clipes"), 3, 2, 0, 1}}},
            {2, QStringLiteral("Limpeza"), 0, 1, {{3, 200, QStringLiteral("Detergente"), 5, 1, 0, 1}}}};
}

// Answers the modal window that the command is about to open with its class
// name, then closes it.
QString JanelaModalDe(QAction* acao)
{
    // trigger blocks while the modal window runs its own event loop. The zero-delay timer fires
    // inside that loop, records the class name and closes the window, which lets trigger return.
    // If no modal window is active when the timer fires, the result stays empty.
    QString classe;
    QTimer::singleShot(0, [&classe] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        classe = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    acao->trigger();
    return classe;
}

} // namespace

class TstPrincipal : public QObject {
    Q_OBJECT
private:
    // A new temporary folder is created in init and removed in cleanup. This way every test starts
    // with an empty folder, which the Arquivos comparisons depend on.
    std::unique_ptr<QTemporaryDir> FPasta;
    QString Pasta() const { return FPasta->path(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The supplier window's file, should a command reach it.
        qputenv("TEMP", QDir::tempPath().toLocal8Bit());
    }

    void init() { FPasta = std::make_unique<QTemporaryDir>(); }
    void cleanup() { FPasta.reset(); }

    // Creation: what is shown and enabled before any file is opened, the
    // start-up steps in their order, the check only once the window is shown.
    void estadoInicial()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        // At construction only the supplier step has run, and the update check has not.
        QCOMPARE(t.Passos, QStringList{QStringLiteral("fornecedor")});
        QCOMPARE(t.Fornecedor, &j.Editor().mmForneced());
        QCOMPARE(j.windowTitle(), TituloJanela(QCoreApplication::applicationFilePath()));
        QCOMPARE(j.minimumSize(), QSize(1024, 768));
        QCOMPARE(j.size(), QSize(1024, 768));

        // Before any file is opened, only the items panel is visible.
        for (P painel : {P::pnLicitacao, P::pnPesquisaPrecos, P::pnTratamento, P::pnGrupoItens, P::pnCotas})
            QVERIFY2(!t.Visivel(painel), qPrintable(j.Painel(painel)->objectName()));
        QVERIFY(t.Visivel(P::pnItens));
        for (C comando : {C::mnSalvar, C::mnDetalhesLic, C::mnDetalhesPesquisa, C::mnFornecedor, C::mnImprimir})
            QVERIFY2(!t.Habilitado(comando), qPrintable(j.Comando(comando)->objectName()));
        for (C comando : {C::mnAbrir, C::mnVerificarAtualizacao, C::mnSair})
            QVERIFY2(t.Habilitado(comando), qPrintable(j.Comando(comando)->objectName()));
        QVERIFY(!j.mnSalvarPdf()->isEnabled());

        // Shown: the header at 125 px, the check once, after the window is up.
        QVERIFY(t.Mostrar());
        // With no file open, the header is 125 px tall and the items panel takes the rest of the
        // central area.
        QCOMPARE(j.pnCabecalho()->height(), 125);
        QCOMPARE(j.pnCabecalho()->minimumHeight(), 125);
        QCOMPARE(t.Filho("pnObservacao")->width(), 500);
        QCOMPARE(j.Painel(P::pnItens)->height(),
                 j.centralWidget()->height() - 125);
        // The check is polled because it runs after show returns, once the event loop turns.
        QTRY_COMPARE(t.Passos, (QStringList{QStringLiteral("fornecedor"), QStringLiteral("verificação")}));
        QVERIFY(t.VisivelNaVerificacao);
        // Hiding the window and showing it again, then waiting 20 ms, must not add a second check:
        // the check runs only on the first show.
        j.hide();
        QVERIFY(t.Mostrar());
        QTest::qWait(20);
        QCOMPARE(t.Passos.size(), 2);

        // Captions of the header and of the grids.
        QCOMPARE(t.Texto("lbFornecedor"), QStringLiteral("CPF/CNPJ do &Fornecedor:"));
        QCOMPARE(t.Texto("lbDataProposta"), QStringLiteral("&Data da proposta:"));
        QCOMPARE(t.Texto("lbValidadeProposta"), QStringLiteral("&Validade da proposta:"));
        QCOMPARE(t.Texto("lbValorTotal"), QStringLiteral("Valor &total da proposta (R$):"));
        QCOMPARE(t.Texto("lbDias"), QStringLiteral("dias"));
        QCOMPARE(t.Texto("lbObservacao"), QStringLiteral("&Observações:"));
        QCOMPARE(j.findChild<QGroupBox*>(QStringLiteral("gbCotas"))->title(), QStringLiteral("Cotas"));
        QCOMPARE(j.findChild<QGroupBox*>(QStringLiteral("gbGrupoItens"))->title(), QStringLiteral("Lotes"));
        QCOMPARE(j.findChild<QGroupBox*>(QStringLiteral("gbItens"))->title(), QStringLiteral("Itens/Cotação"));
        // Each grid is bound to the matching table of the editor.
        QCOMPARE(j.dbgItens()->DataSet(), &j.Editor().mmItens());
        QCOMPARE(j.dbgGrupos()->DataSet(), &j.Editor().mmGrupos());
        QCOMPARE(j.dbgCotas()->DataSet(), &j.Editor().mmCotas());
        QCOMPARE(Titulos(j.dbgItens()).first(), QStringLiteral("Item"));
        QVERIFY(Titulos(j.dbgItens()).contains(QStringLiteral("Valor Un. Cotado (R$)")));
    }

    void menuEDialogos()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QCOMPARE(j.mnArquivo()->title(), QStringLiteral("&Arquivo"));
        // The menu bar holds a single menu, Arquivo.
        QCOMPARE(j.menuBar()->actions().size(), 1);
        QStringList itens;
        for (QAction* a : j.mnArquivo()->actions())
            itens << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->statusTip());
        QCOMPARE(itens, (QStringList{
                            QStringLiteral("&Abrir...|Abrir um arquivo"),
                            QStringLiteral("Arquivos recentes|Abrir um dos últimos arquivos abertos"),
                            QStringLiteral("&Salvar...|Salvar a cotação"),
                            QStringLiteral("&Detalhes da licitação...|Informações da licitação"),
                            QStringLiteral("Detalhes da &pesquisa de preços...|Informações da pesquisa de preços"),
                            QStringLiteral("&Fornecedor...|Informações do fornecedor"),
                            QStringLiteral("&Imprimir...|Imprimir a proposta"),
                            QStringLiteral("Salvar proposta em PDF...|Salvar a proposta em um arquivo PDF"),
                            QStringLiteral("Exportar itens para planilha...|Gravar os itens numa planilha para "
                                           "preencher os preços"),
                            QStringLiteral("Importar preços de planilha...|Ler preços, marcas e observações de uma "
                                           "planilha"),
                            QStringLiteral("Preencher com preços anteriores...|Propor para os itens sem preço os "
                                           "preços mais recentes do histórico"),
                            QStringLiteral("Importar respostas anteriores...|Guardar no histórico de preços as "
                                           "respostas (COT-*.vqz) de uma pasta"),
                            QStringLiteral("Preços anteriores|Mostrar ou esconder as últimas cotações do item "
                                           "atual"),
                            QStringLiteral("&Verificar atualização...|Verifica se existe uma nova atualização do "
                                           "aplicativo disponível"),
                            QStringLiteral("-"),
                            QStringLiteral("Localizar item...|Localizar itens por número, código, descrição, "
                                           "unidade, marca ou observação"),
                            QStringLiteral("Próximo item sem preço|Ir ao próximo item sem preço unitário"),
                            QStringLiteral("Restaurar colunas|Voltar às larguras originais das colunas"),
                            QStringLiteral("-"),
                            QStringLiteral("Sai&r|Sair do sistema"),
                        }));

        QFileDialog* abrir = j.DialogOpenCotacao();
        QCOMPARE(abrir->windowTitle(), QStringLiteral("Localiza o arquivo de cotação"));
        QCOMPARE(abrir->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(abrir->defaultSuffix(), QStringLiteral("vqz"));
        QCOMPARE(abrir->nameFilters(),
                 (QStringList{QStringLiteral("Arquivos VQZ (*.vqz)"), QStringLiteral("Todos os arquivos (*)")}));
        QFileDialog* salvar = j.DialogSaveCotacao();
        QCOMPARE(salvar->windowTitle(), QStringLiteral("Salvar o programa de atualização"));
        QCOMPARE(salvar->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(salvar->nameFilters(), QStringList{QStringLiteral("Programa executável (*.exe)")});
    }

    // The accelerators of the captions and the tab order of the header.
    void teclado()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        // The last shortcut repeats Alt+F after focus has moved on to the observation box, so the
        // supplier box's accelerator is shown to work from another field too.
        const struct {
            Qt::Key Tecla;
            QWidget* Alvo;
        } atalhos[] = {{Qt::Key_F, j.edFornecedor()},      {Qt::Key_D, j.cbDataProposta()},
                       {Qt::Key_V, j.edValidadeProposta()}, {Qt::Key_T, j.edValorTotal()},
                       {Qt::Key_O, j.mmObservacao()},      {Qt::Key_F, j.edFornecedor()}};
        for (const auto& a : atalhos) {
            QTest::keyClick(Foco(), a.Tecla, Qt::AltModifier);
            QCOMPARE(Foco(), a.Alvo);
        }
        // The tab chain starts from the supplier box, where the last Alt+F left the focus.
        const QList<QWidget*> ordem = {j.cbDataProposta(), j.edValidadeProposta(), j.edValorTotal(),
                                       j.mmObservacao(), j.dbgItens()};
        for (QWidget* proximo : ordem) {
            QTest::keyClick(Foco(), Qt::Key_Tab);
            QCOMPARE(Foco(), proximo);
        }
    }

    // Each kind of quotation through the window's open path: caption, panels,
    // header height, values, grids and commands.
    void abrirPorTipo_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<QString>("numero");  // value of the tender's or survey's number
        QTest::addColumn<QString>("julgamento");
        QTest::addColumn<QString>("paineis");  // shown: L licitação, P pesquisa, T tratamento, G lotes, C cotas
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("itens");
        QTest::addColumn<int>("lotes");
        QTest::addColumn<int>("cotas");

        QTest::newRow("licitação por item")
            << XmlPrincipal() << " - Licitação: 12/2019" << "12/2019" << "Por item" << "L" << 175 << 4 << 0 << 0;
        QTest::newRow("licitação por lote")
            << XmlLicitacao(QStringLiteral("7/2020"), "Cc", "Gi", 1, XmlLotes(Lotes())) << " - Licitação: 7/2020"
            << "7/2020" << "Lote" << "LG" << 175 << 2 << 2 << 0;
        QTest::newRow("licitação global com cota reservada")
            << XmlLicitacao(QStringLiteral("40/2022"), "Pr", "Gl", 4, XmlItens(ItensComCotas()))
            << " - Licitação: 40/2022" << "40/2022" << "Global" << "LTC" << 200 << 1 << 0 << 2;
        QTest::newRow("pesquisa de preços")
            << XmlPesquisa(345, "Pi", XmlItensPesquisa(ItensComCotas())) << " - Pesquisa de preços: 345" << "345"
            << "Por item" << "P" << 175 << 3 << 0 << 0;
    }

    void abrirPorTipo()
    {
        QFETCH(QString, xml);
        QFETCH(QString, sufixo);
        QFETCH(QString, numero);
        QFETCH(QString, julgamento);
        QFETCH(QString, paineis);
        QFETCH(int, altura);
        QFETCH(int, itens);
        QFETCH(int, lotes);
        QFETCH(int, cotas);
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.mmObservacao()->setPlainText(QStringLiteral("Entrega em 5 dias."));

        const QString caminho = GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), xml);
        // EscolherArquivo stands in for the file dialog, so mnAbrir opens this path directly.
        j.EscolherArquivo = [&caminho] { return caminho; };
        j.Comando(C::mnAbrir)->trigger();

        QCOMPARE(j.windowTitle(), TituloJanela(QCoreApplication::applicationFilePath()) + sufixo);
        const bool licitacao = paineis.contains(u'L');
        QCOMPARE(t.Visivel(P::pnLicitacao), licitacao);
        QCOMPARE(t.Visivel(P::pnPesquisaPrecos), paineis.contains(u'P'));
        QCOMPARE(t.Visivel(P::pnTratamento), paineis.contains(u'T'));
        QCOMPARE(t.Visivel(P::pnGrupoItens), paineis.contains(u'G'));
        QCOMPARE(t.Visivel(P::pnCotas), paineis.contains(u'C'));
        QVERIFY(t.Visivel(P::pnItens));
        // The compare is polled because the header's height settles only after the layout has run.
        QTRY_COMPARE(j.pnCabecalho()->height(), altura);
        QCOMPARE(j.pnCabecalho()->minimumHeight(), altura);
        QCOMPARE(j.mmObservacao()->toPlainText(), QString());

        QCOMPARE(t.Texto("lbELIDESCRICAO"), licitacao ? QStringLiteral("Prefeitura de São João")
                                                       : QStringLiteral("Secretaria de Educação"));
        QCOMPARE(t.Texto(licitacao ? "lbLICNUMEROALFA" : "lbCODIGOPESQUISA"), numero);
        QCOMPARE(t.Texto(licitacao ? "lbFormaJulgamentoLicitacao" : "lbFormaJulgamentoPesquisa"), julgamento);
        if (paineis.contains(u'T'))
            QCOMPARE(t.Texto("lbLICTRATAMENTO"), QStringLiteral("Cota Reservada"));

        QCOMPARE(j.dbgItens()->model()->rowCount(), itens);
        QCOMPARE(j.dbgGrupos()->model()->rowCount(), lotes);
        QCOMPARE(j.dbgCotas()->model()->rowCount(), cotas);
        // The expected first item is picked from the XML's content: the lot tender holds
        // Grampeador, XmlPrincipal holds Caneta, and the quota lists hold Luva.
        QCOMPARE(Celula(j.dbgItens(), 0, "DescMaterial"), xml.contains(QStringLiteral("Grampeador"))
                                                               ? QStringLiteral("Grampeador")
                                                           : xml.contains(QStringLiteral("Caneta"))
                                                               ? QStringLiteral("Caneta")
                                                               : QStringLiteral("Luva"));
        const QStringList colunas = Titulos(j.dbgItens());
        // These three columns appear only for a tender, never for a price survey.
        for (const char* coluna : {"Tratamento", "Valor Un. Estimado (R$)", "Valor Máximo (R$)"})
            QCOMPARE(colunas.contains(QString::fromUtf8(coluna)), licitacao);
        if (lotes)
            QCOMPARE(Celula(j.dbgGrupos(), 1, "DescGrupo"), QStringLiteral("Limpeza"));
        if (cotas)
            QCOMPARE(Celula(j.dbgCotas(), 0, "CotaDescricao"), QStringLiteral("Cota Reservada"));

        for (C comando : {C::mnSalvar, C::mnImprimir, C::mnFornecedor, C::mnAbrir})
            QVERIFY(t.Habilitado(comando));
        QVERIFY(j.mnSalvarPdf()->isEnabled());
        QCOMPARE(t.Habilitado(C::mnDetalhesLic), licitacao);
        QCOMPARE(t.Habilitado(C::mnDetalhesPesquisa), !licitacao);
    }

    // A cancelled dialog changes nothing; a file that cannot be read shows the
    // pipeline's message and leaves the commands disabled.
    void abrirCanceladoOuComFalha()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        const QString titulo = j.windowTitle();
        // An empty path means the dialog was cancelled. The title stays unchanged and no import
        // object is created.
        j.EscolherArquivo = [] { return QString(); };
        j.Comando(C::mnAbrir)->trigger();
        QCOMPARE(j.windowTitle(), titulo);
        QCOMPARE(j.Editor().ExpImpCotacao(), nullptr);

        const QString caminho = Pasta() + QStringLiteral("/quebrada.vqz");
        // These bytes are not a packed quotation, so the open pipeline fails and shows its generic
        // message.
        GravarBytes(caminho, QByteArray("isto não é um arquivo de cotação"));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        j.EscolherArquivo = [&caminho] { return caminho; };
        j.Comando(C::mnAbrir)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(apresentador.Mensagens().first().Texto,
                 QStringLiteral("Ocorreu um erro ao importar as propostas. Contate a administração pública."));
        QCOMPARE(j.windowTitle(), titulo);
        QVERIFY(!t.Habilitado(C::mnSalvar));
        QVERIFY(!t.Habilitado(C::mnImprimir));
        QCOMPARE(j.dbgItens()->model()->rowCount(), 0);

        // Typing into the proposal fields or the grid adds no row.
        QVERIFY(t.Mostrar());
        j.edFornecedor()->setFocus(Qt::TabFocusReason);
        QCOMPARE(Foco(), j.edFornecedor());
        Teclar(CpfValido);
        QTest::keyClick(Foco(), Qt::Key_Return);
        j.dbgItens()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Foco(), Qt::Key_Insert);
        QTest::keyClick(Foco(), Qt::Key_Down);
        Teclar(QStringLiteral("12"));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QVERIFY(j.Editor().mmDados().IsEmpty());
        QVERIFY(j.Editor().mmItens().IsEmpty());
        QCOMPARE(j.edFornecedor()->text(), QString());
        QCOMPARE(j.dbgItens()->model()->rowCount(), 0);
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("quebrada.vqz")});

        // After a good file: while the failure is told, the window already
        // shows what it left, not the previous file's rows and header.
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        QCOMPARE(j.dbgItens()->model()->rowCount(), 4);
        QCOMPARE(t.Texto("lbELIDESCRICAO"), QStringLiteral("Prefeitura de São João"));
        int linhasNaMensagem = -1;
        QString entidadeNaMensagem;
        // Limpar empties the recorded messages. AoApresentar runs at the moment a message is
        // presented, capturing the grid and header as the user sees them then.
        apresentador.Limpar();
        apresentador.AoApresentar = [&](const TMensagem&) {
            linhasNaMensagem = j.dbgItens()->model()->rowCount();
            entidadeNaMensagem = t.Texto("lbELIDESCRICAO");
        };
        apresentador.Responder(mrOk);
        // EscolherArquivo still returns the broken file's path, so this open fails again.
        j.Comando(C::mnAbrir)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 1);
        // The grid is already empty when the message appears, not only after it is closed.
        QCOMPARE(linhasNaMensagem, 0);
        QCOMPARE(entidadeNaMensagem, QString());
        QCOMPARE(j.dbgItens()->model()->rowCount(), 0);
    }

    // A price typed into the items grid: leaving the row stores it, the totals
    // follow and the answer file is written in the background, without a
    // message.
    void precoNaGrade()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        TzelDBGrid* grade = j.dbgItens();
        const int coluna = grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"));
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, coluna));
        // A comma is the decimal separator. Typing into the focused cell opens its editor.
        Teclar(QStringLiteral("12,5"));
        QVERIFY(grade->indexWidget(grade->currentIndex()));  // typing opened the cell editor
        // While the row is still being edited, no answer file exists yet.
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("recebida.vqz")});
        // Moving down leaves the row, which posts the price and starts the background save.
        QTest::keyClick(Foco(), Qt::Key_Down);

        QCOMPARE(grade->currentIndex().row(), 1);
        QCOMPARE(Celula(grade, 0, "VlCotado"), QStringLiteral("12,50000"));
        // The maximum is shown with two decimals, while the quoted price is shown with five.
        QCOMPARE(Celula(grade, 0, "VlMaximo"), QStringLiteral("15,00"));
        // 10 x 12.5 + 2.5 x 7.333 (18.333 to three places)
        QCOMPARE(j.edValorTotal()->text(), QStringLiteral("143,33"));
        // The save runs in the background, so the test polls until nothing is pending. Afterwards
        // the folder holds only the answer file.
        QTRY_VERIFY(!j.Editor().GravacaoPendente());
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("COT-12-2019.vqz")});
        TDadosCotacao resposta;
        LerResposta(Pasta() + QStringLiteral("/COT-12-2019.vqz"), resposta);
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 12.5);
        QCOMPARE(resposta.ValorTotalCotado, 143.33);
    }

    // In a pregão a price above the maximum asks; "Não" keeps the row in
    // editing with the typed value, and nothing is written.
    void precoAcimaDoMaximoRecusado()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        Teclar(QStringLiteral("20"));
        TApresentadorRoteirizado apresentador;
        // The answer is scripted before the key press because the question is asked while leaving
        // the row.
        apresentador.Responder(mrNao);
        QTest::keyClick(Foco(), Qt::Key_Down);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        // The question shows the typed value with five decimals and the maximum with two,
        // separated by \r, with Sim and Não buttons.
        ConferirMensagem(apresentador.Mensagens().first(), tmPergunta,
                         QStringLiteral("O valor da proposta (R$ 20,00000) é maior que o preço máximo (R$ 15,00).\r"
                                        "Continuar mesmo assim?"),
                         bmSim | bmNao);
        QCOMPARE(grade->currentIndex().row(), 0);
        TMemoryTable& itens = j.Editor().mmItens();
        // The record stays in editing, and RecNo counts from 1, so record 1 is grid row 0.
        QCOMPARE(itens.State(), TEstadoTabela::Edicao);
        QCOMPARE(itens.RecNo(), 1);
        QCOMPARE(Celula(grade, 0, "VlCotado"), QStringLiteral("20,00000"));
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("recebida.vqz")});

        // "Sim" stores it, and the file follows.
        apresentador.Responder(mrSim);
        // With Sim the post goes through, the cursor moves to row 1 and the background save
        // follows.
        QTest::keyClick(Foco(), Qt::Key_Down);
        QCOMPARE(apresentador.Mensagens().size(), 2);
        QCOMPARE(itens.State(), TEstadoTabela::Navegacao);
        QCOMPARE(grade->currentIndex().row(), 1);
        QTRY_VERIFY(!j.Editor().GravacaoPendente());
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("COT-12-2019.vqz")});
    }

    // A price whose item total would pass what the proposal can carry is
    // refused on leaving the row: the message names the item, the row stays
    // in editing with the typed value, nothing is written.
    void precoGrandeDemaisNaGrade()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        // Item 1's quantity is 10, so its total would be 100,000,000,000 × 10 = 1,000,000,000,000.
        // That is more than the 999,999,999,999.99 limit quoted in the warning.
        Teclar(QStringLiteral("100000000000"));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        QTest::keyClick(Foco(), Qt::Key_Down);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(),
                      QStringLiteral("O valor cotado do item 1 (R$ 100.000.000.000,00000) é grande demais: o total do "
                                     "item passaria de R$ 999.999.999.999,99, o maior valor que a proposta pode "
                                     "conter."));
        QCOMPARE(grade->currentIndex().row(), 0);
        TMemoryTable& itens = j.Editor().mmItens();
        QCOMPARE(itens.State(), TEstadoTabela::Edicao);
        QCOMPARE(Celula(grade, 0, "VlCotado"), QStringLiteral("100.000.000.000,00000"));
        // The total keeps only the other item that was already priced: 2.5 × 7.333 rounds to
        // 18,33.
        QCOMPARE(j.edValorTotal()->text(), QStringLiteral("18,33"));
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("recebida.vqz")});
    }

    // Control characters pasted into a brand never reach the field or the
    // answer file.
    void marcaColadaComControles()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("ITEMMARCA"))));
        // The clipboard holds a control character between the words and another at the end. Typing
        // A opens the editor, and Ctrl+V appends the clipboard to it. The result asserted is "Acme
        // Plus": the inner control ends up as a space and the trailing one leaves nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("cme\u0001Plus\u001F"));
        Teclar(QStringLiteral("A"));
        QVERIFY(grade->indexWidget(grade->currentIndex()));
        QTest::keyClick(Foco(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(Foco(), Qt::Key_Down);

        QCOMPARE(grade->currentIndex().row(), 1);
        QCOMPARE(Celula(grade, 0, "ITEMMARCA"), QStringLiteral("Acme Plus"));
        QTRY_VERIFY(!j.Editor().GravacaoPendente());
        const QString resposta = Pasta() + QStringLiteral("/COT-12-2019.vqz");
        TDadosCotacao lida;
        LerResposta(resposta, lida);
        QCOMPARE((*lida.Itens)[0].Marca, QStringLiteral("Acme Plus"));
    }

    // Leaving the CPF/CNPJ box: a number that is not valid keeps the focus
    // there; a valid one is laid out and the focus moves on.
    void cpfCnpjAoSair_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("CPF válido") << CpfValido << QString() << CpfFormatado;
        QTest::newRow("CNPJ válido") << "11222333000181" << QString() << "11.222.333/0001-81";
        QTest::newRow("CPF inválido") << "52998224724" << "O CPF do fornecedor é inválido." << "52998224724";
        QTest::newRow("CNPJ inválido") << "11222333000182" << "O CNPJ do fornecedor é inválido."
                                       << "11222333000182";
        // Ten digits is the length of neither a CPF nor a CNPJ, so the message names both. Blanks
        // alone are stored as empty, with no message.
        QTest::newRow("dez dígitos") << "5299822472" << "O CPF/CNPJ do fornecedor está inválido." << "5299822472";
        QTest::newRow("só brancos") << "   " << QString() << "";
    }

    void cpfCnpjAoSair()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, guardado);
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        j.edFornecedor()->setFocus(Qt::TabFocusReason);
        Teclar(digitado);
        TApresentadorRoteirizado apresentador;
        if (!mensagem.isEmpty())
            apresentador.Responder(mrOk);
        QTest::keyClick(Foco(), Qt::Key_Return);  // Enter moves on as Tab does

        // A valid number is stored laid out. An invalid one is stored as typed.
        QCOMPARE(j.Editor().mmDados().FieldByName(QStringLiteral("FornecedorCPFCNPJ")).AsString(), guardado);
        if (mensagem.isEmpty()) {
            QCOMPARE(apresentador.Mensagens().size(), 0);
            // After a valid number, Enter moves the focus on to the proposal date box.
            QCOMPARE(Foco(), j.cbDataProposta());
            QCOMPARE(j.edFornecedor()->text(), guardado);
        } else {
            QCOMPARE(apresentador.Mensagens().size(), 1);
            ConferirAviso(apresentador.Mensagens().first(), mensagem);
            QCOMPARE(Foco(), j.edFornecedor());
        }
    }

    // The save command: its two checks with the focus sent to the box to
    // fill, then a save that takes the date still being typed.
    void salvar()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        j.dbgItens()->setFocus(Qt::TabFocusReason);
        TApresentadorRoteirizado apresentador;

        // Each scripted answer closes the next message, in order, so one answer is queued before
        // each command that should warn.
        apresentador.Responder(mrOk);
        j.Comando(C::mnSalvar)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().last(), QStringLiteral("Informe o CPF/CNPJ do fornecedor."));
        QCOMPARE(Foco(), j.edFornecedor());

        Teclar(CpfValido);
        // Tab leaves the box, which stores the CPF before the next save runs its checks.
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QCOMPARE(Foco(), j.cbDataProposta());
        apresentador.Responder(mrOk);
        j.Comando(C::mnSalvar)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 2);
        ConferirAviso(apresentador.Mensagens().last(), QStringLiteral("Informe a data da proposta."));
        QCOMPARE(Foco(), j.cbDataProposta());
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("recebida.vqz")});

        // A Tuesday, typed and not left yet.
        Teclar(QStringLiteral("05032024"));
        // The date box adds the slashes itself while the digits are typed.
        QCOMPARE(j.cbDataProposta()->text(), QStringLiteral("05/03/2024"));
        apresentador.Responder(mrOk);
        j.Comando(C::mnSalvar)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 3);
        ConferirAviso(apresentador.Mensagens().last(), QStringLiteral("Arquivo salvo com sucesso."));
        // The stored date counts days from 1899-12-30. The save took the date still in the box,
        // though the box was never left.
        QCOMPARE(j.Editor().mmDados().FieldByName(QStringLiteral("PropostaData")).AsDateTime(),
                 double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5))));
        // The answer's name carries the CPF's bare digits, while the file itself stores the
        // formatted number.
        const QString resposta = QStringLiteral("COT-12-2019-52998224725.vqz");
        QCOMPARE(Arquivos(Pasta()), QStringList{resposta});
        TDadosCotacao lida;
        LerResposta(Pasta() + u'/' + resposta, lida);
        QCOMPARE(lida.FornecedorCPFCNPJ, CpfFormatado);
    }

    // An error escaping the save: the pipeline's message, then the default
    // error report with the error's text; the received file stays.
    void salvarComErro()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        TMemoryTable& dados = j.Editor().mmDados();
        // The supplier is filled and the date is set as a day count, so both checks pass and the
        // save gets as far as writing.
        Digitar(dados, QStringLiteral("FornecedorCPFCNPJ"), CpfFormatado);
        dados.FieldByName(QStringLiteral("PropostaData")).SetAsDateTime(45356);
        // A folder where the answer file should go.
        QVERIFY(QDir(Pasta()).mkdir(QStringLiteral("COT-12-2019-52998224725.vqz")));

        TApresentadorRoteirizado apresentador;
        // Two answers are queued, one for the pipeline's message and one for the error report that
        // follows it.
        apresentador.Responder(mrOk);
        apresentador.Responder(mrOk);
        j.Comando(C::mnSalvar)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 2);
        const TMensagem& pipeline = apresentador.Mensagens().at(0);
        QCOMPARE(pipeline.Texto,
                 QStringLiteral("Ocorreu um erro ao exportar os dados. Contate a administração pública."));
        const TMensagem& relato = apresentador.Mensagens().at(1);
        QCOMPARE(relato.Tipo, tmErro);
        QCOMPARE(relato.Titulo, QStringLiteral("Tarvena"));
        QCOMPARE(relato.Botoes, bmContinuar);
        // The report's text is the detail carried by the pipeline's message.
        QCOMPARE(relato.Texto, pipeline.Detalhes);
        QVERIFY(!relato.Texto.isEmpty());
        // contains is used rather than an exact list because the folder also holds the directory
        // made above.
        QVERIFY(Arquivos(Pasta()).contains(QStringLiteral("recebida.vqz")));
    }

    // The print command stores what the boxes hold, saves with its checks
    // and without the message, then previews the proposal; the PDF command
    // saves the same way and writes the proposal next to the answer file.
    void imprimir()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        const TDialogosImpressao originais = DialogosImpressao();
        // The scope guard restores the printing hooks even when a failed QCOMPARE returns early
        // from the test.
        const auto restaurar = qScopeGuard([&originais] { DialogosImpressao() = originais; });
        int visualizacoes = 0;
        QString pdfSugerido;
        DialogosImpressao().Impressoras = [] { return QStringList{QStringLiteral("Impressora de teste")}; };
        DialogosImpressao().ConfigurarImpressao = [](QPrinter&, QWidget*) { return true; };
        // Each preview is counted, and its parent must be this window.
        DialogosImpressao().Visualizar = [&](QPrinter&, const TRelatorioMontado&, QWidget* pai) {
            QCOMPARE(pai, &j);
            ++visualizacoes;
        };
        // Returning the proposed name unchanged writes the PDF there, next to the answer file.
        DialogosImpressao().EscolherArquivoPdf = [&](const QString& sugestao, QWidget*) {
            pdfSugerido = sugestao;
            return sugestao;
        };

        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        // Printing runs the same checks as saving, and without a supplier it never reaches the
        // preview.
        j.Comando(C::mnImprimir)->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().last(), QStringLiteral("Informe o CPF/CNPJ do fornecedor."));
        QCOMPARE(Foco(), j.edFornecedor());
        QCOMPARE(visualizacoes, 0);

        Teclar(CpfValido);
        QTest::keyClick(Foco(), Qt::Key_Tab);
        Teclar(QStringLiteral("05032024"));  // still in the box
        j.mmObservacao()->setPlainText(QStringLiteral("Frete incluso."));
        j.Comando(C::mnImprimir)->trigger();
        // Saving as part of printing adds no success message, so the count is still 1.
        QCOMPARE(apresentador.Mensagens().size(), 1);  // no success message
        QCOMPARE(visualizacoes, 1);
        const QString resposta = QStringLiteral("COT-12-2019-52998224725");
        QCOMPARE(Arquivos(Pasta()), QStringList{resposta + QStringLiteral(".vqz")});
        QCOMPARE(j.Editor().mmDados().FieldByName(QStringLiteral("PropostaData")).AsDateTime(),
                 double(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 5))));

        j.mnSalvarPdf()->trigger();
        QCOMPARE(apresentador.Mensagens().size(), 1);
        QCOMPARE(QFileInfo(pdfSugerido).fileName(), resposta + QStringLiteral(".pdf"));
        QCOMPARE(Arquivos(Pasta()), (QStringList{resposta + QStringLiteral(".pdf"), resposta + QStringLiteral(".vqz")}));
        // The written file begins with the PDF header.
        QVERIFY(LerBytes(pdfSugerido).startsWith("%PDF"));

        // The window hands its observation to the printing.
        QString observacao;
        // Replacing ImprimirProposta shows what the window passes to the printing: the observation
        // typed in the memo.
        j.ImprimirProposta = [&observacao](TfmCotacao& janela) { observacao = janela.Observacao(); };
        j.Comando(C::mnImprimir)->trigger();
        QCOMPARE(observacao, QStringLiteral("Frete incluso."));
    }

    // The commands that open the other windows, each modal over this one.
    void janelasDosComandos()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        // The class names come from each window's meta-object.
        QCOMPARE(JanelaModalDe(j.Comando(C::mnDetalhesLic)), QStringLiteral("TfmDetalhes"));
        QCOMPARE(JanelaModalDe(j.Comando(C::mnFornecedor)), QStringLiteral("TfmFornecedor"));
        QVERIFY(!j.Comando(C::mnDetalhesPesquisa)->isEnabled());

        // Opening a price survey in the same window switches which details command is enabled.
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("pesquisa.vqz"),
                                     XmlPesquisa(345, "Pi", XmlItensPesquisa(ItensComCotas()))));
        QCOMPARE(JanelaModalDe(j.Comando(C::mnDetalhesPesquisa)), QStringLiteral("TfmDetalhesPesquisa"));
    }

    // Exit: the window closes at once, asking nothing and saving nothing,
    // whatever the boxes and the grid still hold.
    void sair()
    {
        TJanela t;
        TfmCotacao& j = *t.J;
        QVERIFY(t.Mostrar());
        j.AbrirCotacao(GravarCotacao(Pasta(), QStringLiteral("recebida.vqz"), XmlPrincipal()));
        const QByteArray recebida = LerBytes(Pasta() + QStringLiteral("/recebida.vqz"));
        TzelDBGrid* grade = j.dbgItens();
        grade->setFocus(Qt::TabFocusReason);
        grade->setCurrentIndex(grade->model()->index(0, grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"))));
        Teclar(QStringLiteral("3"));
        j.edFornecedor()->setFocus(Qt::TabFocusReason);  // stores the cell, the row stays in editing
        Teclar(QStringLiteral("123"));

        // Exit hides the window, and the received file stays byte for byte as it was, with no
        // answer file written.
        j.Comando(C::mnSair)->trigger();
        QVERIFY(!j.isVisible());
        QCOMPARE(Arquivos(Pasta()), QStringList{QStringLiteral("recebida.vqz")});
        QCOMPARE(LerBytes(Pasta() + QStringLiteral("/recebida.vqz")), recebida);
    }
};

TARVENA_TEST_MAIN_JANELA(TstPrincipal)
#include "tst_principal.moc"
