/*
 * Shows a TMensagem as a modal QMessageBox and turns the pressed button into the message's result
 * code. The text lines are joined with line feeds, the type picks the icon, and each flag set in
 * Botoes adds one labelled button paired with its code. After exec returns, the clicked button is
 * looked up in those pairs.
 */
#include "common/ui/ApresentadorCaixaMensagem.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int TApresentadorCaixaMensagem::Apresentar(const TMensagem& m)
{
    QMessageBox caixa;
    caixa.setWindowTitle(m.Titulo);
    caixa.setText(LinhasMensagem(m.Texto).join(u'\n'));
    switch (m.Tipo) {
    case tmPergunta: caixa.setIcon(QMessageBox::Question); break;
    case tmErro: caixa.setIcon(QMessageBox::Critical); break;
    case tmInforma: caixa.setIcon(QMessageBox::Information); break;
    default: break;
    }
    if (m.Detalhada && !m.Detalhes.isEmpty())
        caixa.setDetailedText(m.Detalhes);

    struct TBotao { TBotoesMensagem flag; const char16_t* rotulo; int resultado; QMessageBox::ButtonRole papel; };
    // Buttons are added in the order of this table; Continuar answers mrOk.
    static const TBotao botoes[] = {
        {bmSim, u"&Sim", mrSim, QMessageBox::YesRole},
        {bmNao, u"&Não", mrNao, QMessageBox::NoRole},
        {bmRepetir, u"&Repetir", mrRepetir, QMessageBox::AcceptRole},
        {bmTodos, u"&Todos", mrTodos, QMessageBox::YesRole},
        {bmCancelar, u"Cancelar", mrCancelar, QMessageBox::RejectRole},
        {bmContinuar, u"Continuar", mrOk, QMessageBox::AcceptRole},
    };
    QList<QPair<QAbstractButton*, int>> mapa;
    for (const TBotao& b : botoes) {
        if (m.Botoes & b.flag)
            mapa.append({caixa.addButton(QString::fromUtf16(b.rotulo), b.papel), b.resultado});
    }
    // With no flag matching, a Close button keeps the box closable; it is not in the pairs, so it
    // yields mrCancelar.
    if (mapa.isEmpty())
        caixa.setStandardButtons(QMessageBox::Close);

    // Undoes one level of override cursor, so that a wait cursor set earlier does not stay over
    // the box.
    QApplication::restoreOverrideCursor();
    caixa.exec();
    for (const auto& [botao, resultado] : mapa) {
        if (caixa.clickedButton() == botao)
            return resultado;
    }
    // Any click not on a listed button, or none at all, gives mrCancelar.
    return mrCancelar;
}
