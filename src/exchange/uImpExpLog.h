#pragma once
// The import/export log: one ordered list of lines for the whole program,
// emptied at the start of every import and export.

#include <QStringList>

class TImpExpLogManager {
public:
    QStringList Linhas;

    void Limpar() { Linhas.clear(); }
    void Adicionar(const QString& texto) { Linhas.append(texto); }
    void AdicionarErro(const QString& texto);
};

inline const QString PrefixoErroLog = QStringLiteral("[Erro] ");

// The log of this thread: the single log, created on first use, unless a
// TDesvioLog sends this thread's lines elsewhere.
TImpExpLogManager& ImpExpLog();

// While it lives, ImpExpLog() on this thread is destino (nothing changes for
// a null destino). A save written on another thread keeps its lines apart so.
class TDesvioLog {
public:
    explicit TDesvioLog(TImpExpLogManager* destino);
    ~TDesvioLog();
    TDesvioLog(const TDesvioLog&) = delete;
    TDesvioLog& operator=(const TDesvioLog&) = delete;

private:
    TImpExpLogManager* FAnterior;
    bool FAtivo;
};
