#pragma once
// The commands of tarvena-vqz, for the support staff who help suppliers and
// public bodies with quotation files.

#include <QStringList>
#include <QTextStream>

inline constexpr int SaidaSucesso = 0;
inline constexpr int SaidaArquivoRecusado = 1;
inline constexpr int SaidaUsoIncorreto = 2;

// Runs the command line (without the program name); writes the results to
// saida (binary output of "unpack" goes to saidaBinaria) and messages to erro.
int ExecutarTarvenaVqz(const QStringList& argumentos, QIODevice& saidaBinaria, QTextStream& saida,
                       QTextStream& erro);
