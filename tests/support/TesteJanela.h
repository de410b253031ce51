#pragma once
// Start of the window tests: a QApplication on the offscreen platform, with
// the settings of TesteComum.h.

#include "support/TesteComum.h"

#include <QApplication>

#define TARVENA_TEST_MAIN_JANELA(Classe)                            \
    int main(int argc, char** argv)                                 \
    {                                                               \
        qputenv("QT_QPA_PLATFORM", "offscreen");                    \
        QApplication app(argc, argv);                               \
        teste::Preparar();                                          \
        TApresentadorRoteirizado semMensagens;                      \
        Classe tc;                                                  \
        return QTest::qExec(&tc, argc, argv);                       \
    }
