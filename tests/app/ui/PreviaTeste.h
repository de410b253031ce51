#pragma once
// The import preview (spreadsheet or price history) answered with the mouse,
// as a supplier would, and the prices the window then holds.

#include "app/PlanilhaItens.h"
#include "app/ui/uPrincipal.h"
#include "app/ui/ufmPreviaPlanilha.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// What the preview showed when it was answered.
struct TPreviaVista {
    bool Mostrada = false;
    QString Titulo;
    QString Aceitar;   // the accept button's text
    QString Avisos;    // the rows not matched, repeated or cut
    QString Origens;   // where each proposed price comes from
    bool TemEscolha = false;  // the pregão's decision on prices above the maximum
};

// The next preview is answered once it is up: the decision box clicked when
// marcarAcima, then the accept (aceitar) or cancel button.
inline void ResponderPrevia(TPreviaVista& vista, bool aceitar, bool marcarAcima)
{
    DialogosPlanilha().MostrarPrevia = [&vista, aceitar, marcarAcima](TfmPreviaPlanilha& previa) {
        QTimer::singleShot(0, &previa, [&vista, &previa, aceitar, marcarAcima] {
            vista.Mostrada = previa.isVisible();
            vista.Titulo = previa.windowTitle();
            vista.Aceitar = previa.btImportar()->text();
            vista.Avisos = previa.mmAvisos() ? previa.mmAvisos()->toPlainText() : QString();
            vista.Origens = previa.mmOrigens() ? previa.mmOrigens()->toPlainText() : QString();
            vista.TemEscolha = previa.chkAcimaDoMaximo() != nullptr;
            if (marcarAcima && previa.chkAcimaDoMaximo())
                QTest::mouseClick(previa.chkAcimaDoMaximo(), Qt::LeftButton);
            QTest::mouseClick(aceitar ? previa.btImportar() : previa.btCancelar(), Qt::LeftButton);
        });
        return previa.exec() == QDialog::Accepted;
    };
}

// The unit price of item in the window's editor; -1 when there is no such item.
inline double PrecoNoEditor(TfmCotacao& janela, int item)
{
    for (const TItemPlanilha& i : ItensDaCotacao(janela.Editor()).Itens)
        if (i.Item == item)
            return i.Cotado;
    return -1;
}
