#pragma once
// The editor's five in-memory tables with their fields, types, sizes, labels
// and widths. The rules that run on them (display patterns, hooks) belong to
// the editor; the transfers fill them from the document and read them back.

#include "common/uMemoryTable.h"

class TTabelasCotacao {
public:
    TTabelasCotacao();
    TTabelasCotacao(const TTabelasCotacao&) = delete;
    TTabelasCotacao& operator=(const TTabelasCotacao&) = delete;

    TMemoryTable mmDados{QStringLiteral("mmDados")};        // header, one row
    TMemoryTable mmGrupos{QStringLiteral("mmGrupos")};      // lots
    TMemoryTable mmItens{QStringLiteral("mmItens")};        // items
    TMemoryTable mmCotas{QStringLiteral("mmCotas")};        // quotas
    TMemoryTable mmForneced{QStringLiteral("mmForneced")};  // supplier, one row
};

// Clears the read-only flag of every field, then deletes every row; the table
// stays open and empty.
void LimparTabela(TMemoryTable& tabela);
