/*
 * Shows the earlier quotes of an item in two places: a hidden box under the items grid, toggled by
 * a checkable F4 action, and a tooltip over the price column. Both get their text from
 * TextoDaLinha, which asks the history for an item's lines only when a file is open and the row is
 * in range. The box refreshes through a zero-interval single-shot timer. Item-table signals start
 * that timer only while the box is visible, so several signals in one pass lead to a single
 * refresh.
 */
#include "app/ui/PrecosAnterioresJanela.h"

#include "app/PrecosAnteriores.h"
#include "app/uEditorCotacao.h"
#include "app/ui/uPrincipal.h"
#include "common/ui/ModeloTabela.h"
#include "common/ui/zelDBGrid.h"
#include "exchange/uKVExpImpCotacao.h"

#include <QAction>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

TPrecosAnterioresJanela::TPrecosAnterioresJanela(TfmCotacao& janela, THistoricoPrecos& historico)
    : QObject(&janela)
    , FJanela(janela)
    , FHistorico(historico)
{
    TzelDBGrid* grade = janela.dbgItens();
    QWidget* painel = grade->parentWidget();
    FCaixa = new QGroupBox(QStringLiteral("Preços anteriores"), painel);
    FCaixa->setObjectName(QStringLiteral("gbPrecosAnteriores"));
    auto* coluna = new QVBoxLayout(FCaixa);
    coluna->setContentsMargins(4, 2, 4, 2);
    FTexto = new QLabel(FCaixa);
    FTexto->setObjectName(QStringLiteral("lbPrecosAnteriores"));
    FTexto->setTextFormat(Qt::PlainText);
    FTexto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    coluna->addWidget(FTexto);
    FCaixa->hide();
    // The box goes right after the grid in the panel's vertical layout. It is not placed if the
    // panel uses another layout.
    if (auto* layout = qobject_cast<QVBoxLayout*>(painel->layout()))
        layout->insertWidget(layout->indexOf(grade) + 1, FCaixa);

    // In "&Arquivo", beside the import of earlier answers.
    QMenu* menu = janela.mnArquivo();
    FAcao = new QAction(QStringLiteral("Preços anteriores"), menu);
    FAcao->setObjectName(QStringLiteral("mnPrecosAnteriores"));
    FAcao->setStatusTip(QStringLiteral("Mostrar ou esconder as últimas cotações do item atual"));
    FAcao->setToolTip(FAcao->statusTip());
    FAcao->setShortcut(QKeySequence(Qt::Key_F4));
    // Within the items panel only: F4 in the date combo opens its calendar.
    FAcao->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FAcao->setCheckable(true);
    FAcao->setMenuRole(QAction::NoRole);
    // Uses the same anchor as the import action, which HistoricoJanela inserts before creating
    // this object. So this action appears after the import, before the update check.
    menu->insertAction(janela.Comando(TEstadoJanela::TComando::mnVerificarAtualizacao), FAcao);
    // Added to the panel as well, so the widget-with-children shortcut context applies to the
    // panel.
    painel->addAction(FAcao);
    // Showing or hiding the box refreshes it. Atualizar returns at once when the box is hidden.
    connect(FAcao, &QAction::toggled, this, [this](bool mostrar) {
        FCaixa->setVisible(mostrar);
        Atualizar();
    });

    // Once the cursor rests: the totals walk every row after each stored item.
    FAdiada = new QTimer(this);
    FAdiada->setSingleShot(true);
    FAdiada->setInterval(0);
    connect(FAdiada, &QTimer::timeout, this, &TPrecosAnterioresJanela::Atualizar);
    TMemoryTable& itens = janela.Editor().mmItens();
    // start() restarts a pending single shot, so a burst of row signals leads to one Atualizar.
    const auto adiar = [this] {
        if (FCaixa->isVisible())
            FAdiada->start();
    };
    // Bound to the box: the window takes its controls down before the editor
    // closes its tables, which still signals.
    connect(&itens, &TMemoryTable::CurrentRowMoved, FCaixa, adiar);
    connect(&itens, &TMemoryTable::RowsReset, FCaixa, adiar);
    connect(&itens, &TMemoryTable::RowChanged, FCaixa, adiar);
    grade->viewport()->installEventFilter(this);
}

QString TPrecosAnterioresJanela::TextoDaLinha(int linha) const
{
    TEditorCotacao& editor = FJanela.Editor();
    // Empty when no file is open, there is no exchange object, or the row is out of range. The
    // caller chooses what to show instead.
    if (editor.ArquivoAberto().isEmpty() || !editor.ExpImpCotacao() || linha < 0
        || linha >= editor.mmItens().RecordCount())
        return QString();
    return LinhasPrecosAnteriores(FHistorico, ItemDaLinha(editor.mmItens(), linha, editor.ExpImpCotacao()->Cotacao))
        .join(u'\n');
}

void TPrecosAnterioresJanela::Atualizar()
{
    if (!FCaixa->isVisible())
        return;
    // RecNo minus one gives the table row. A RecNo of 0 gives -1, which TextoDaLinha rejects, so
    // the placeholder is shown.
    const QString texto = TextoDaLinha(FJanela.Editor().mmItens().RecNo() - 1);
    FTexto->setText(texto.isEmpty() ? QStringLiteral("Nenhuma cotação aberta.") : texto);
}

// The price cell's tooltip: the earlier quotes of the row's item.
bool TPrecosAnterioresJanela::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::ToolTip)
        return QObject::eventFilter(objeto, evento);
    TzelDBGrid* grade = FJanela.dbgItens();
    const auto* ajuda = static_cast<QHelpEvent*>(evento);
    const QModelIndex indice = grade->indexAt(ajuda->pos());
    // Only cells of the VlCotado column get this tooltip. Other tooltips go on to the base class.
    if (!indice.isValid() || !grade->Modelo()
        || indice.column() != grade->Modelo()->ColunaDoCampo(QStringLiteral("VlCotado")))
        return QObject::eventFilter(objeto, evento);
    // The view row is mapped to its table row, since the search filter can hide rows.
    const QString texto = TextoDaLinha(grade->Modelo()->LinhaTabela(indice.row()));
    if (texto.isEmpty())
        return QObject::eventFilter(objeto, evento);
    // Passing the cell's rectangle lets the tooltip stay only while the pointer is over that cell.
    QToolTip::showText(ajuda->globalPos(), QStringLiteral("Preços anteriores:\n") + texto, grade->viewport(),
                       grade->visualRect(indice));
    // Returning true consumes the event, so the grid shows no tooltip of its own.
    return true;
}
