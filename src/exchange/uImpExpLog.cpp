#include "exchange/uImpExpLog.h"

void TImpExpLogManager::AdicionarErro(const QString& texto)
{
    Linhas.append(PrefixoErroLog + texto);
}

TImpExpLogManager& ImpExpLog()
{
    static TImpExpLogManager log;
    return log;
}
