/*
 * Keeps the program's single log, and lets one thread send its lines to another log for as long as
 * a TDesvioLog lives.
 */
#include "exchange/uImpExpLog.h"

void TImpExpLogManager::AdicionarErro(const QString& texto)
{
    Linhas.append(PrefixoErroLog + texto);
}

namespace {
// Each thread has its own redirection, so redirecting one thread leaves the other threads' lines
// in place.
thread_local TImpExpLogManager* LogDesviado = nullptr;
}

TImpExpLogManager& ImpExpLog()
{
    if (LogDesviado)
        return *LogDesviado;
    static TImpExpLogManager log;
    return log;
}

TDesvioLog::TDesvioLog(TImpExpLogManager* destino)
    : FAnterior(LogDesviado), FAtivo(destino != nullptr)
{
    if (FAtivo)
        LogDesviado = destino;
}

TDesvioLog::~TDesvioLog()
{
    if (FAtivo)
        LogDesviado = FAnterior;
}
