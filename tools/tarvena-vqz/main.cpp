/*
 * Runs tarvena-vqz on the process arguments, with stdout opened both raw and as text, and returns
 * the command's status.
 */
#include "ComandosVqz.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QFile saidaBinaria;
    // DontCloseHandle leaves stdout open for the text stream.
    if (!saidaBinaria.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return 1;
    QTextStream saida(stdout);
    QTextStream erro(stderr);
    const int status = ExecutarTarvenaVqz(app.arguments().mid(1), saidaBinaria, saida, erro);
    // Flushed so buffered text is written before exit.
    saida.flush();
    erro.flush();
    return status;
}
