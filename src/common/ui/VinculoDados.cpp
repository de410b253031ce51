/*
 * Keeps one process-wide list of bound controls: each TControleVinculado adds itself when built
 * and removes itself when destroyed. GravarControlesVinculados uses the list so a save command can
 * make every control bound to one table store its pending value before posting. Errors raised
 * while a control acts are shown through ExibeMensagem, and EAbort is dropped silently.
 */
#include "common/ui/VinculoDados.h"

#include "common/ExibeMensagens.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

bool EnterComoTab = true;

namespace {

std::vector<TControleVinculado*>& Controles()
{
    // A function-local static is built on first use, so a control created during static
    // initialization still finds the list ready.
    static std::vector<TControleVinculado*> controles;
    return controles;
}

} // namespace

TControleVinculado::TControleVinculado()
{
    Controles().push_back(this);
}

TControleVinculado::~TControleVinculado()
{
    std::vector<TControleVinculado*>& c = Controles();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool GravarControlesVinculados(TMemoryTable& tabela)
{
    // A copy: storing may create or destroy controls.
    const std::vector<TControleVinculado*> controles = Controles();
    for (TControleVinculado* controle : controles) {
        const std::vector<TControleVinculado*>& atuais = Controles();
        // A store made by an earlier control may have destroyed this one, so only controls still
        // in the live list are asked.
        if (std::find(atuais.begin(), atuais.end(), controle) == atuais.end())
            continue;
        // Stops at the first refusal. Later controls keep their pending values.
        if (controle->TabelaVinculada() == &tabela && !controle->GravarPendente())
            return false;
    }
    return true;
}

void ExibirErroDeControle(const EErro& erro)
{
    if (dynamic_cast<const EAbort*>(&erro))
        return;
    ExibeMensagem(tmErro, QGuiApplication::applicationDisplayName(), erro.Mensagem(), bmContinuar);
}

bool ExecutarNoControle(const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const EErro& e) {
        ExibirErroDeControle(e);
        return false;
    }
}
