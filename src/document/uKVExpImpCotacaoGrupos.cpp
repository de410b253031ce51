/*
 * Reads and writes a quotation's lots under a "grupos" element, in a tender form and a
 * price-survey form chosen by one flag. Carregar empties the list, gathers the "grupo" children,
 * turns each into a TGrupo with its items through TGrupo's item readers and appends it through
 * Adicionar. Gerar writes the lots in list order, each with its items. Lots are owned through
 * unique_ptr, and a copy clones every lot. Both steps log a start line and, on failure, an error
 * line before rethrowing.
 */
#include "document/uKVExpImpCotacaoGrupos.h"


#include "document/EscritaParalela.h"
#include "document/LeituraParalela.h"
#include "document/EscritaXml.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "exchange/uImpExpLog.h"

#include <stdexcept>

namespace {

// Fewer lots than this are written and read on one core (their items may
// still share the cores).
constexpr qsizetype MinimoLotesEmParalelo = 64;

// Children of a lot, in written order ("grupotratamento" for tenders only).
enum CampoGrupo { gCodigo, gDescricao, gValor, gTratamento, gItens, gTotal };
// Indexed by CampoGrupo, as is the array FilhosPorNome returns, so each name must sit at the
// position of its enum value.
constexpr std::array<const char*, gTotal> NomesGrupo = {
    "grupocodigo", "grupodescricao", "grupovalor", "grupotratamento", "itens"};

constexpr const char* NomeGrupos = "grupos";
constexpr const char* NomeGrupo = "grupo";

} // namespace

// A null lot throws invalid_argument. The returned reference stays valid as the vector grows,
// because the lot itself lives on the heap.
TGrupo& TGrupos::Adicionar(std::unique_ptr<TGrupo> grupo)
{
    if (!grupo)
        throw std::invalid_argument("TGrupos::Adicionar: grupo nulo");
    FGrupos.push_back(std::move(grupo));
    return *FGrupos.back();
}

// Each lot is copied through TGrupo's copy constructor, which copies its TItens with that class's
// deep copy.
TGrupos::TGrupos(const TGrupos& outra)
{
    FGrupos.reserve(outra.FGrupos.size());
    for (const auto& grupo : outra.FGrupos)
        FGrupos.push_back(std::make_unique<TGrupo>(*grupo));
}

void TGrupos::Limpar()
{
    FGrupos.clear();
}

void TGrupos::CarregarXML(const pugi::xml_node& grupos)
{
    Carregar(grupos, true);
}

void TGrupos::CarregarXMLPesquisa(const pugi::xml_node& grupos)
{
    Carregar(grupos, false);
}

void TGrupos::Carregar(const pugi::xml_node& grupos, bool licitacao)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Carregando grupos de itens..."));
    try {
        // Emptied first, so a reload never appends to the lots of an earlier one.
        Limpar();
        if (!grupos)
            ElementoAusente(NomeGrupos);
        // Only children named "grupo" are gathered; any other child is ignored.
        std::vector<pugi::xml_node> nos;
        for (pugi::xml_node no = grupos.first_child(); no; no = no.next_sibling())
            if (ElementoChamado(no, NomeGrupo))
                nos.push_back(no);
        LerPartes<TGrupo>(
            nos, MinimoLotesEmParalelo,
            [licitacao](const pugi::xml_node& no) {
                // Destroyed here when a value fails to convert.
                auto grupo = std::make_unique<TGrupo>();
                const auto f = FilhosPorNome(no, NomesGrupo);
                grupo->Codigo = LerInteiroNo(f[gCodigo]);
                grupo->Descricao = LerTextoNo(f[gDescricao]);
                grupo->Valor = LerFloatNo(f[gValor]);
                // Survey lots skip "grupotratamento" and keep Tratamento at 0.
                if (licitacao) {
                    grupo->Tratamento = LerInteiroNo(f[gTratamento]);
                    grupo->CarregarItensXML(f[gItens]);
                } else {
                    grupo->CarregarItensXMLPesquisa(f[gItens]);
                }
                return grupo;
            },
            [this](std::unique_ptr<TGrupo> grupo) { Adicionar(std::move(grupo)); });
        log.Adicionar(QStringLiteral("Grupos carregados com sucesso."));
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao carregar os grupos de itens."));
        throw;
    }
}

void TGrupos::GerarXML(TEscritaXml& escrita) const
{
    Gerar(escrita, true);
}

void TGrupos::GerarXMLPesquisa(TEscritaXml& escrita) const
{
    Gerar(escrita, false);
}

void TGrupos::Gerar(TEscritaXml& escrita, bool licitacao) const
{
    ImpExpLog().Adicionar(QStringLiteral("Carregando grupo de itens..."));
    const TEscritaXml::TMarca inicio = escrita.Marca();
    try {
        escrita.AbrirElemento(NomeGrupos);
        // g runs over the list's indexes, and each lot is written into the saida writer handed to
        // the callback rather than into escrita.
        EscreverPartes(escrita, qsizetype(FGrupos.size()), MinimoLotesEmParalelo, [&](qsizetype g, TEscritaXml& saida) {
            const TGrupo& grupo = *FGrupos[size_t(g)];
            saida.AbrirElemento(NomeGrupo);
            saida.ElementoInteiro(NomesGrupo[gCodigo], grupo.Codigo);
            saida.ElementoTexto(NomesGrupo[gDescricao], grupo.Descricao);
            saida.ElementoDecimal(NomesGrupo[gValor], grupo.Valor);
            if (licitacao) {
                saida.ElementoInteiro(NomesGrupo[gTratamento], grupo.Tratamento);
                grupo.GerarItensXML(saida);
            } else {
                grupo.GerarItensXMLPesquisa(saida);
            }
            saida.FecharElemento();
        });
        escrita.FecharElemento();
    } catch (...) {
        ImpExpLog().AdicionarErro(QStringLiteral("Erro ao exportar os grupos para o arquivo."));
        // The writer goes back to the mark taken before "grupos" was opened, and then the
        // exception is passed on.
        escrita.VoltarA(inicio);
        throw;
    }
}
