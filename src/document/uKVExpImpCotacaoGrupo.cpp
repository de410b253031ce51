/*
 * Loads and writes a lot's own item list through TItens in its tender or price-survey form. On
 * loading, an EErro is logged and swallowed so the lot keeps a partial list, while any other
 * exception propagates.
 */
#include "document/uKVExpImpCotacaoGrupo.h"

#include "common/Excecoes.h"
#include "exchange/uImpExpLog.h"

namespace {

void CarregarItensDoGrupo(TItens& itens, const pugi::xml_node& no, bool licitacao)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Carregando itens do grupo..."));
    try {
        // True selects the tender reader; CarregarItensXMLPesquisa passes false.
        if (licitacao)
            itens.CarregarXML(no);
        else
            itens.CarregarXMLPesquisa(no);
        log.Adicionar(QStringLiteral("Itens do grupo carregados com sucesso."));
    } catch (const EErro&) {
        // The lot keeps the items read before the failure.
        log.AdicionarErro(QStringLiteral("Erro ao carregar os itens do grupo"));
    }
}

} // namespace

void TGrupo::CarregarItensXML(const pugi::xml_node& itens)
{
    CarregarItensDoGrupo(Itens, itens, true);
}

void TGrupo::CarregarItensXMLPesquisa(const pugi::xml_node& itens)
{
    CarregarItensDoGrupo(Itens, itens, false);
}

void TGrupo::GerarItensXML(TEscritaXml& escrita) const
{
    Itens.GerarXML(escrita);
}

void TGrupo::GerarItensXMLPesquisa(TEscritaXml& escrita) const
{
    Itens.GerarXMLPesquisa(escrita);
}
