#pragma once
// What the in-house data-aware controls share: the Enter-as-Tab switch, the
// events they raise, the list of bound controls that hold text their table
// has not received yet, and the report of an error met while storing.

#include "common/Excecoes.h"

#include <functional>

class QObject;
class TMemoryTable;

// Library-wide: while on (the whole run), Enter in the in-house edits moves
// on as Tab does.
extern bool EnterComoTab;

// Raised before the first change of each visit to an edit; setting cancelar
// (or throwing) refuses that change, and the event is raised again at the
// next attempt.
using TEventoAntesMudanca = std::function<void(QObject* sender, bool& cancelar)>;
// Raised before a speed button's click acts; setting cancelar (or throwing)
// refuses it.
using TEventoAntesClique = std::function<void(QObject* sender, bool& cancelar)>;
// Raised when the focus leaves an edit, after its text was stored. Throwing
// EAbort (Abort()) keeps the focus in the edit silently; another EErro is
// shown and keeps it too.
using TEventoSaida = std::function<void(QObject* sender)>;

// A control bound to a table that may hold a typed value not stored yet.
class TControleVinculado {
public:
    TControleVinculado();
    virtual ~TControleVinculado();
    TControleVinculado(const TControleVinculado&) = delete;
    TControleVinculado& operator=(const TControleVinculado&) = delete;

    virtual TMemoryTable* TabelaVinculada() const = 0;
    // Stores the pending value into the table's row; false when the control
    // refused it (its message, if any, already shown).
    virtual bool GravarPendente() = 0;
};

// Makes every control bound to `tabela` store its pending value (an open
// grid cell, an edit being typed into), as posting from outside the controls
// needs first: a save command calls it before posting. False when a control
// refused.
bool GravarControlesVinculados(TMemoryTable& tabela);

// Reports an error met while a control stored or moved (EAbort: nothing).
void ExibirErroDeControle(const EErro& erro);

// Runs `acao`; false when it threw: silently for EAbort, with the error shown
// for any other EErro.
bool ExecutarNoControle(const std::function<void()>& acao);
