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

// The single log, created on first use.
TImpExpLogManager& ImpExpLog();
