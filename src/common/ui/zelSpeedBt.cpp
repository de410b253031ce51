/*
 * Filters each click through OnBeforeClick and then the GravarParaBotao of the focused
 * TEdicaoVinculada before emitting Clicado. The button takes no focus, so the edit that had it
 * keeps it during the click.
 */
#include "common/ui/zelSpeedBt.h"

#include "common/ui/zelDBEdit.h"

#include <QApplication>

TzelSpeedButton::TzelSpeedButton(QWidget* pai)
    : QToolButton(pai)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    connect(this, &QAbstractButton::clicked, this, &TzelSpeedButton::AoClicar);
}

void TzelSpeedButton::AoClicar()
{
    bool cancelar = false;
    if (OnBeforeClick && !ExecutarNoControle([this, &cancelar] { OnBeforeClick(this, cancelar); }))
        cancelar = true;
    if (!cancelar) {
        if (auto* edicao = qobject_cast<TEdicaoVinculada*>(QApplication::focusWidget()))
            cancelar = !edicao->GravarParaBotao();
    }
    if (cancelar) {
        QApplication::beep();
        return;
    }
    Q_EMIT Clicado();
}
