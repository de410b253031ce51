// Qt's own windows (the file dialogs, the standard buttons) speak Portuguese
// once the program has loaded Qt's translations.

#include "app/ui/uPrincipal.h"
#include "support/TesteJanela.h"

class TstTraducoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogosDoQtEmPortugues()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        CarregarTraducoesQt();
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Abrir"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    }
};

TARVENA_TEST_MAIN_JANELA(TstTraducoes)
#include "tst_traducoes.moc"
