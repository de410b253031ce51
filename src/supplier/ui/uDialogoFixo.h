#pragma once
// Small helpers of the program's fixed-size dialogs (the supplier and the
// detail windows): their 8-point font and their place at the screen's centre.

#include <QFont>

class QWidget;

// The dialogs' font: 8 points at 96 dpi, sans-serif.
QFont FonteDialogo();

// Moves the window so that it sits at the centre of its screen's free area.
void CentralizarNaTela(QWidget* janela);
