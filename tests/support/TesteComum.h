#pragma once
// Common start for the test programs: Brazilian regional settings pinned and
// every message refused unless a test queues its answer.

#include "common/ConfiguracaoRegional.h"
#include "support/ApresentadorRoteirizado.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace teste {

// A presenter that fails any message a test did not expect; a test that
// expects messages makes its own TApresentadorRoteirizado.
inline void Preparar()
{
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());
    // Never the user's own price history, however the test is run (CTest
    // gives each test program its own).
    if (qEnvironmentVariableIsEmpty("TARVENA_HISTORICO"))
        qputenv("TARVENA_HISTORICO", QDir::temp()
                                         .filePath(QStringLiteral("tarvena-teste-historico-%1.sqlite")
                                                       .arg(QCoreApplication::applicationPid()))
                                         .toLocal8Bit());
}

} // namespace teste

#define TARVENA_TEST_MAIN(Classe)                                   \
    int main(int argc, char** argv)                                 \
    {                                                               \
        QCoreApplication app(argc, argv);                           \
        teste::Preparar();                                          \
        TApresentadorRoteirizado semMensagens;                      \
        Classe tc;                                                  \
        return QTest::qExec(&tc, argc, argv);                       \
    }
