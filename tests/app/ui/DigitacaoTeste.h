#pragma once
// Shared by the window tests that type as the supplier does: real key events
// to the widget that has the focus, and a window whose start-up reaches
// neither the supplier file nor the update server.

#include "app/ui/uPrincipal.h"

#include <QApplication>
#include <QTest>

namespace digitacao_teste {

inline QWidget* Foco()
{
    return QApplication::focusWidget();
}

// Each character to whatever has the focus then (the first one may open a
// cell editor, which takes the next ones).
inline void Teclar(const QString& teclas)
{
    for (QChar c : teclas)
        QTest::keyClick(Foco(), c.toLatin1());
}

// Lets queued work (the deferred refresh of the views, the count) run.
inline void Assentar()
{
    QTest::qWait(20);
}

inline TfmCotacao::TInicio InicioSemEfeitos(const QString& arquivoConfiguracao = QString())
{
    TfmCotacao::TInicio inicio;
    inicio.CarregarFornecedor = [](TMemoryTable&) {};
    inicio.VerificarAtualizacao = [](TfmCotacao&) {};
    inicio.ArquivoConfiguracao = arquivoConfiguracao;
    return inicio;
}

} // namespace digitacao_teste
