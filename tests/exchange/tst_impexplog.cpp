/*
 * Checks that ImpExpLog() returns the same TImpExpLogManager on each call, and that its Linhas
 * keep added messages in order until Limpar empties them.
 */
#include "exchange/uImpExpLog.h"
#include "support/TesteComum.h"

class TstImpExpLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void umaSoInstancia() { QCOMPARE(&ImpExpLog(), &ImpExpLog()); }

    void linhasEmOrdem()
    {
        TImpExpLogManager& log = ImpExpLog();
        log.Limpar();
        log.Adicionar(QStringLiteral("Abrindo arquivo..."));
        log.AdicionarErro(QStringLiteral("Arquivo inválido."));
        // An empty message still adds a line; only AdicionarErro puts the "[Erro] " prefix in
        // front of the text.
        log.Adicionar(QString());
        QCOMPARE(log.Linhas, QStringList({QStringLiteral("Abrindo arquivo..."),
                                          QStringLiteral("[Erro] Arquivo inválido."), QString()}));
        log.Limpar();
        QVERIFY(ImpExpLog().Linhas.isEmpty());
    }
};

TARVENA_TEST_MAIN(TstImpExpLog)
#include "tst_impexplog.moc"
