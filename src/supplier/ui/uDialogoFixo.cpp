/*
 * Stateless font and centring helpers for the program's fixed-size dialogs.
 */
#include "supplier/ui/uDialogoFixo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont FonteDialogo()
{
    QFont fonte(QStringLiteral("DejaVu Sans"));
    // The size is set in pixels, not points: 8 points at 96 dpi is 10.7 pixels, rounded to 11,
    // whatever the screen's dpi.
    fonte.setPixelSize(11);
    return fonte;
}

void CentralizarNaTela(QWidget* janela)
{
    QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    QRect quadro = janela->frameGeometry();
    quadro.moveCenter(tela->availableGeometry().center());
    janela->move(quadro.topLeft());
}
