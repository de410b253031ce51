/*
 * Adds item-finding tools to the main window. It places a hidden search bar and a count label into
 * the items grid's layout, adds three commands to the file menu, and keeps grid column widths and
 * window geometry in an INI settings file. Typing in the box sets a view filter on the items
 * grid's model, and eventFilter catches Enter, Down and Esc in the box. The commands follow the
 * enabled state of the save command. Table signals ask for a recount through PedirContagem, which
 * runs AtualizarContagem at most once per event-loop pass. The preference methods read and write
 * the same "colunas/<grid name>" groups and the "janela/geometria" key.
 */
#include "app/ui/LocalizacaoItens.h"

#include "app/ProcuraItens.h"
#include "app/uEditorCotacao.h"
#include "app/ui/uPrincipal.h"
#include "common/Excecoes.h"
#include "common/ExibeMensagens.h"
#include "common/ui/zelDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

using C = TEstadoJanela::TComando;

TLocalizacaoItens::TLocalizacaoItens(TfmCotacao& janela)
    : QObject(&janela), FJanela(janela)
{
    TzelDBGrid* grade = janela.dbgItens();
    auto* caixa = grade->parentWidget();
    // The cast yields null if the grid's parent does not use a vertical box layout. The bar and
    // the label are then created but placed nowhere.
    auto* coluna = qobject_cast<QVBoxLayout*>(caixa->layout());

    FBarra = new QWidget(caixa);
    FBarra->setObjectName(QStringLiteral("pnProcura"));
    auto* linha = new QHBoxLayout(FBarra);
    linha->setContentsMargins(0, 2, 0, 2);
    auto* rotulo = new QLabel(QStringLiteral("&Localizar:"), FBarra);
    FProcura = new QLineEdit(FBarra);
    FProcura->setObjectName(QStringLiteral("edProcura"));
    FProcura->setClearButtonEnabled(true);
    FProcura->setPlaceholderText(
        QStringLiteral("número, código, descrição, unidade, marca ou observação (Enter: ir aos itens; Esc: fechar)"));
    rotulo->setBuddy(FProcura);
    linha->addWidget(rotulo);
    linha->addWidget(FProcura, 1);
    FBarra->hide();
    // The filter sees the box's key presses before the line edit does.
    FProcura->installEventFilter(this);
    connect(FProcura, &QLineEdit::textChanged, this, &TLocalizacaoItens::Procurar);

    FContagem = new QLabel(caixa);
    FContagem->setObjectName(QStringLiteral("lbContagemItens"));
    if (coluna) {
        // Bar at the top, above the grid; count at the bottom, after everything already in the
        // layout.
        coluna->insertWidget(0, FBarra);
        coluna->addWidget(FContagem);
    }

    // In "&Arquivo", before the exit's separator; enabled with "&Salvar...".
    QMenu* menu = janela.mnArquivo();
    // Looks for the action named N1, keeping the last one found. If there is none, antes stays
    // null and insertAction appends to the end of the menu.
    QAction* antes = nullptr;
    for (QAction* acao : menu->actions())
        if (acao->objectName() == QLatin1String("N1"))
            antes = acao;
    const auto nova = [&](const QString& titulo, const char* nome, const QString& dica, const QKeySequence& atalho) {
        auto* acao = new QAction(titulo, menu);
        acao->setObjectName(QString::fromLatin1(nome));
        acao->setStatusTip(dica);
        acao->setToolTip(dica);
        acao->setShortcut(atalho);
        acao->setMenuRole(QAction::NoRole);
        menu->insertAction(antes, acao);
        return acao;
    };
    // The separator and the three commands are all inserted before antes, so they appear in this
    // order.
    QAction* separador = new QAction(menu);
    separador->setSeparator(true);
    menu->insertAction(antes, separador);
    FLocalizar = nova(QStringLiteral("Localizar item..."), "mnLocalizarItem",
                      QStringLiteral("Localizar itens por número, código, descrição, unidade, marca ou observação"),
                      QKeySequence(Qt::CTRL | Qt::Key_F));
    FProximo = nova(QStringLiteral("Próximo item sem preço"), "mnProximoSemPreco",
                    QStringLiteral("Ir ao próximo item sem preço unitário"), QKeySequence(Qt::Key_F3));
    FRestaurar = nova(QStringLiteral("Restaurar colunas"), "mnRestaurarColunas",
                      QStringLiteral("Voltar às larguras originais das colunas"), QKeySequence());
    connect(FLocalizar, &QAction::triggered, this, &TLocalizacaoItens::Localizar);
    connect(FProximo, &QAction::triggered, this, &TLocalizacaoItens::ProximoSemPreco);
    // Resets the widths of all three grids and removes the whole "colunas" group, so the next
    // start does not bring back dragged widths. The window geometry key is kept.
    connect(FRestaurar, &QAction::triggered, this, [this] {
        for (TzelDBGrid* g : {FJanela.dbgItens(), FJanela.dbgGrupos(), FJanela.dbgCotas()})
            g->RestaurarLarguras();
        if (!FJanela.ArquivoConfiguracao().isEmpty())
            QSettings(FJanela.ArquivoConfiguracao(), QSettings::IniFormat).remove(QStringLiteral("colunas"));
    });
    QAction* salvar = janela.Comando(C::mnSalvar);
    // Runs once now to match the current state, then on every change of the save action. When
    // saving is disabled, FecharProcura clears the text; that fires Procurar with empty text,
    // which drops the view filter.
    const auto seguir = [this, salvar] {
        FLocalizar->setEnabled(salvar->isEnabled());
        FProximo->setEnabled(salvar->isEnabled());
        if (!salvar->isEnabled())
            FecharProcura();
        PedirContagem();
    };
    connect(salvar, &QAction::changed, this, seguir);
    seguir();

    TMemoryTable& itens = janela.Editor().mmItens();
    // The count reads stored values: it changes when a row is stored, not
    // while a cell is typed into.
    connect(&itens, &TMemoryTable::RowsReset, this, &TLocalizacaoItens::PedirContagem);
    connect(&itens, &TMemoryTable::StateChanged, this, &TLocalizacaoItens::PedirContagem);
}

int TLocalizacaoItens::ColunaPreco() const
{
    // The field's column in the grid model. Callers clamp the result with std::max, so a negative
    // result falls back to the first column.
    return FJanela.dbgItens()->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado"));
}

void TLocalizacaoItens::Localizar()
{
    // The method is public, so the check also guards direct calls while the command is disabled.
    if (!FLocalizar->isEnabled())
        return;
    FBarra->show();
    FProcura->setFocus(Qt::ShortcutFocusReason);
    FProcura->selectAll();
}

void TLocalizacaoItens::Procurar(const QString& texto)
{
    TModeloTabela* modelo = FJanela.dbgItens()->Modelo();
    // When the text gives nothing to search for, the filter is removed, and only if one is active.
    const TProcuraItens procura(texto);
    if (procura.Vazia()) {
        if (modelo->FiltroVisaoAtivo())
            modelo->DefinirFiltroVisao({});
        return;
    }
    // The search object is captured by value, so the filter keeps it after this call. The filter
    // returns the matching table rows.
    modelo->DefinirFiltroVisao([procura](const TMemoryTable& tabela) { return procura.LinhasEncontradas(tabela); });
}

void TLocalizacaoItens::IrParaEncontrados()
{
    TzelDBGrid* grade = FJanela.dbgItens();
    // With no row left under the filter, it beeps and the focus stays in the box.
    if (grade->model()->rowCount() == 0) {
        QApplication::beep();
        return;
    }
    grade->setFocus(Qt::OtherFocusReason);
    grade->setCurrentIndex(grade->model()->index(0, std::max(ColunaPreco(), 0)));
}

void TLocalizacaoItens::FecharProcura()
{
    // Read before hiding, since hiding the bar can move the focus away from the box.
    const bool tinhaFoco = FProcura->hasFocus();
    if (!FProcura->text().isEmpty())
        FProcura->clear();
    FBarra->hide();
    if (tinhaFoco)
        FJanela.dbgItens()->setFocus(Qt::OtherFocusReason);
}

void TLocalizacaoItens::ProximoSemPreco()
{
    // Stops when GravarControles returns false.
    if (!FProximo->isEnabled() || !FJanela.GravarControles())
        return;
    TzelDBGrid* grade = FJanela.dbgItens();
    TModeloTabela* modelo = grade->Modelo();
    TMemoryTable& itens = FJanela.Editor().mmItens();
    const bool procurando = modelo->FiltroVisaoAtivo();
    bool achou = false;
    try {
        if (procurando) {
            // Among the rows found, in their order; the row left is stored.
            if (!modelo->GravarLinha())
                return;
            const int linhas = modelo->rowCount();
            const int atual = modelo->LinhaAtual();
            const int preco = itens.FieldByName(QStringLiteral("VlCotado")).Index();
            // Wraps around from the row after the current one and checks the current row last. For
            // example, with 4 rows and the cursor on row 2, it visits rows 3, 0, 1 and 2, and
            // stops at the first row without a price.
            for (int passo = 1; passo <= linhas && !achou; ++passo) {
                const int linha = (atual + passo) % linhas;
                // A view row is mapped to its table row before its stored VlCotado value is read,
                // because the filter hides rows.
                if (!ItemTemPreco(itens.ValueAt(modelo->LinhaTabela(linha), preco)))
                    achou = modelo->MoverPara(linha);
            }
        } else {
            // Without a search, the editor walks the whole table itself.
            achou = FJanela.Editor().IrParaProximoItemSemPreco();
        }
    } catch (const EAbort&) {
        return;  // the item left was refused: it stays, with its message already shown
    } catch (const EErro& e) {
        TfmCotacao::RelatarErro(e.Mensagem());
        return;
    }
    if (!achou) {
        MostraAviso(procurando ? QStringLiteral("Todos os itens encontrados têm preço unitário.")
                               : QStringLiteral("Todos os itens têm preço unitário."));
        return;
    }
    // Reads the cursor after the move. When it is negative, the grid only gets the focus.
    const int linha = modelo->LinhaAtual();
    grade->setFocus(Qt::OtherFocusReason);
    if (linha >= 0)
        grade->setCurrentIndex(modelo->index(linha, std::max(ColunaPreco(), 0)));
}

void TLocalizacaoItens::PedirContagem()
{
    // Signals that arrive in the same pass schedule a single zero-delay timer, so the count runs
    // once.
    if (FContagemPedida)
        return;
    FContagemPedida = true;
    QTimer::singleShot(0, this, &TLocalizacaoItens::AtualizarContagem);
}

void TLocalizacaoItens::AtualizarContagem()
{
    // Reset first, so a signal raised during the count asks for a new one.
    FContagemPedida = false;
    TEditorCotacao& editor = FJanela.Editor();
    TMemoryTable& itens = editor.mmItens();
    // The label is emptied when saving is disabled, the table is closed, or no row is stored.
    if (!FJanela.Comando(C::mnSalvar)->isEnabled() || !itens.Active() || itens.StoredRowCount() == 0) {
        FContagem->clear();
        return;
    }
    const TContagemItens todos = ContarItensCotados(itens);
    TMemoryTable& grupos = editor.mmGrupos();
    // When working by lot, the label names the lot row that mmGrupos is on, for example "Lote 3",
    // and adds the count of the items shown.
    if (editor.PorLote() && !grupos.IsEmpty()) {
        const QString lote = QStringLiteral("Lote ") + grupos.FieldByName(QStringLiteral("CodGrupo")).Text();
        FContagem->setText(TextoContagemItens(todos, ContarItensExibidos(itens), lote));
    } else {
        FContagem->setText(TextoContagemItens(todos));
    }
}

void TLocalizacaoItens::RestaurarPreferencias()
{
    if (FJanela.ArquivoConfiguracao().isEmpty())
        return;
    QSettings configuracao(FJanela.ArquivoConfiguracao(), QSettings::IniFormat);
    // Each grid reads group "colunas/" plus its object name, holding field name → width. A value
    // that is not a number reads as 0.
    for (TzelDBGrid* grade : {FJanela.dbgItens(), FJanela.dbgGrupos(), FJanela.dbgCotas()}) {
        configuracao.beginGroup(QStringLiteral("colunas/") + grade->objectName());
        QHash<QString, int> larguras;
        for (const QString& campo : configuracao.childKeys())
            larguras.insert(campo, configuracao.value(campo).toInt());
        configuracao.endGroup();
        // A grid with no saved widths is left as it is.
        if (!larguras.isEmpty())
            grade->DefinirLarguras(larguras);
    }
    // An empty value means no geometry was saved, and the window keeps its current one.
    const QByteArray geometria = configuracao.value(QStringLiteral("janela/geometria")).toByteArray();
    if (!geometria.isEmpty())
        FJanela.restoreGeometry(geometria);
}

void TLocalizacaoItens::GuardarPreferencias() const
{
    if (FJanela.ArquivoConfiguracao().isEmpty())
        return;
    // A settings file that cannot be written only costs the preferences.
    QSettings configuracao(FJanela.ArquivoConfiguracao(), QSettings::IniFormat);
    for (TzelDBGrid* grade : {FJanela.dbgItens(), FJanela.dbgGrupos(), FJanela.dbgCotas()}) {
        // A grid that reports no widths is skipped. Keys written in an earlier session that are
        // not rewritten stay in the file.
        const QHash<QString, int> larguras = grade->Larguras();
        if (larguras.isEmpty())
            continue;
        configuracao.beginGroup(QStringLiteral("colunas/") + grade->objectName());
        for (auto i = larguras.cbegin(); i != larguras.cend(); ++i)
            configuracao.setValue(i.key(), i.value());
        configuracao.endGroup();
    }
    configuracao.setValue(QStringLiteral("janela/geometria"), FJanela.saveGeometry());
    // Writes the file now instead of when the object is destroyed. The write status is not
    // checked.
    configuracao.sync();
}

bool TLocalizacaoItens::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only key presses in the search box are handled here. Every other event goes to the base
    // class.
    if (objeto == FProcura && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        switch (tecla->key()) {
        // Enter, Return and Down all move into the grid. Returning true keeps the key from
        // reaching the line edit.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            IrParaEncontrados();
            return true;
        case Qt::Key_Escape:
            FecharProcura();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(objeto, evento);
}
