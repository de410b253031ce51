#pragma once
// TzelSpeedButton: a button that never takes the focus and shows its hint.
// Before each click acts it raises OnBeforeClick, then stores the text of
// the focused in-house edit when that edit's row is being edited (a date is
// checked first); a refusal of either beeps and drops the click. Connect to
// Clicado, not to clicked.

#include "common/ui/VinculoDados.h"

#include <QToolButton>

class TzelSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TzelSpeedButton(QWidget* pai = nullptr);

    TEventoAntesClique OnBeforeClick;

Q_SIGNALS:
    // The click, once allowed.
    void Clicado();

private:
    void AoClicar();
};
