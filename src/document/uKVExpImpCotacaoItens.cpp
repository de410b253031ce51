/*
 * Reads and writes an item list under an "itens" element, in a tender form of fourteen leaves and
 * a price-survey form of ten, each with its own name table, reader and writer. Carregar empties
 * the list, gathers the "item" children, builds one TItem per node with the form's reader and
 * appends it through Adicionar. Gerar writes every item in list order with the form's writer,
 * inside its own "item" element. Items are owned through unique_ptr, and a copy clones each one.
 * Both steps log a start line and, on failure, an error line before rethrowing.
 */
#include "document/uKVExpImpCotacaoItens.h"


#include "document/EscritaParalela.h"
#include "document/LeituraParalela.h"
#include "document/EscritaXml.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "exchange/uImpExpLog.h"

#include <stdexcept>

namespace {

// Lists shorter than this are written and read on one core: sharing them
// costs more than it saves.
constexpr qsizetype MinimoItensEmParalelo = 512;

// Leaves of a tender item, in written order.
enum CampoLicitacao {
    // Each enum value is the position of the leaf's name in NomesLicitacao and in the array
    // FilhosPorNome returns; the writer follows this order.
    lCodigo, lQuantidade, lQuantidadeMinima, lValorCotado, lObjetoResumido, lCodigoMatServ,
    lObjetoResumidoMatServ, lDescricaoMatServ, lUnidadeMedida, lValorEstimado, lMarca,
    lValorMaximo, lObservacao, lTratamento, lTotal
};
// These strings are the element names in the file, so changing one changes the format that is read
// and written.
constexpr std::array<const char*, lTotal> NomesLicitacao = {
    "itemcodigo", "itemqtdlicitada", "itemqtdminima", "itemvalorcotado", "itemobjresumido",
    "matservidigo", "matserviobjresumido", "matservidescricao", "unidademedida",
    "itemvlestimado", "itemmarca", "itemvalormaximo", "itemobservacao", "itemtratamento"};

// Leaves of a price-survey item, in written order.
enum CampoPesquisa {
    // Survey items carry no minimum quantity, estimated value, maximum value or treatment.
    pCodigo, pQuantidade, pValorCotado, pCodigoMatServ, pDescricaoMatServ, pMarca,
    pUnidadeMedida, pObservacao, pObjetoResumido, pObjetoResumidoMatServ, pTotal
};
constexpr std::array<const char*, pTotal> NomesPesquisa = {
    "itemcodigo", "itemqtd", "itemvalorunitcotado", "itemservmatcod", "itemservmatdesc",
    "itemmarca", "unidademedida", "itemobservacao", "itemobjresumido", "matserviobjresumido"};

constexpr const char* NomeItens = "itens";
constexpr const char* NomeItem = "item";

// Each of the fourteen leaves is found by name, so their order in the file does not matter.
void LerItemLicitacao(const pugi::xml_node& no, TItem& item)
{
    const auto f = FilhosPorNome(no, NomesLicitacao);
    item.Codigo = LerInteiroNo(f[lCodigo]);
    item.Quantidade = LerFloatNo(f[lQuantidade]);
    item.QuantidadeMinima = LerFloatNo(f[lQuantidadeMinima]);
    item.ValorCotado = LerFloatNo(f[lValorCotado]);
    item.ObjetoResumido = LerTextoNo(f[lObjetoResumido]);
    item.CodigoMatServ = LerInteiroNo(f[lCodigoMatServ]);
    item.DescricaoMatServ = LerTextoNo(f[lDescricaoMatServ]);
    item.ObjetoResumidoMatServ = LerTextoNo(f[lObjetoResumidoMatServ]);
    item.UnidadeMedida = LerTextoNo(f[lUnidadeMedida]);
    item.ValorEstimado = LerFloatNo(f[lValorEstimado]);
    item.Marca = LerTextoNo(f[lMarca]);
    item.ValorMaximo = LerFloatNo(f[lValorMaximo]);
    item.Observacao = LerTextoNo(f[lObservacao]);
    item.Tratamento = LerInteiroNo(f[lTratamento]);
}

// Fields the survey form lacks keep the zero of the freshly made TItem.
void LerItemPesquisa(const pugi::xml_node& no, TItem& item)
{
    const auto f = FilhosPorNome(no, NomesPesquisa);
    item.Codigo = LerInteiroNo(f[pCodigo]);
    item.Quantidade = LerFloatNo(f[pQuantidade]);
    item.CodigoMatServ = LerInteiroNo(f[pCodigoMatServ]);
    item.DescricaoMatServ = LerTextoNo(f[pDescricaoMatServ]);
    item.Observacao = LerTextoNo(f[pObservacao]);
    item.ValorCotado = LerFloatNo(f[pValorCotado]);
    item.Marca = LerTextoNo(f[pMarca]);
    item.ObjetoResumido = LerTextoNo(f[pObjetoResumido]);
    item.ObjetoResumidoMatServ = LerTextoNo(f[pObjetoResumidoMatServ]);
    item.UnidadeMedida = LerTextoNo(f[pUnidadeMedida]);
}

// Leaves go out in enum order whatever order they were read in, since the reader finds them by
// name.
void EscreverItemLicitacao(TEscritaXml& e, const TItem& item)
{
    const auto& n = NomesLicitacao;
    e.ElementoInteiro(n[lCodigo], item.Codigo);
    e.ElementoDecimal(n[lQuantidade], item.Quantidade);
    e.ElementoDecimal(n[lQuantidadeMinima], item.QuantidadeMinima);
    e.ElementoDecimal(n[lValorCotado], item.ValorCotado);
    e.ElementoTexto(n[lObjetoResumido], item.ObjetoResumido);
    e.ElementoInteiro(n[lCodigoMatServ], item.CodigoMatServ);
    e.ElementoTexto(n[lObjetoResumidoMatServ], item.ObjetoResumidoMatServ);
    e.ElementoTexto(n[lDescricaoMatServ], item.DescricaoMatServ);
    e.ElementoTexto(n[lUnidadeMedida], item.UnidadeMedida);
    e.ElementoDecimal(n[lValorEstimado], item.ValorEstimado);
    e.ElementoTexto(n[lMarca], item.Marca);
    e.ElementoDecimal(n[lValorMaximo], item.ValorMaximo);
    e.ElementoTexto(n[lObservacao], item.Observacao);
    e.ElementoInteiro(n[lTratamento], item.Tratamento);
}

void EscreverItemPesquisa(TEscritaXml& e, const TItem& item)
{
    const auto& n = NomesPesquisa;
    e.ElementoInteiro(n[pCodigo], item.Codigo);
    e.ElementoDecimal(n[pQuantidade], item.Quantidade);
    e.ElementoDecimal(n[pValorCotado], item.ValorCotado);
    e.ElementoInteiro(n[pCodigoMatServ], item.CodigoMatServ);
    e.ElementoTexto(n[pDescricaoMatServ], item.DescricaoMatServ);
    e.ElementoTexto(n[pMarca], item.Marca);
    e.ElementoTexto(n[pUnidadeMedida], item.UnidadeMedida);
    e.ElementoTexto(n[pObservacao], item.Observacao);
    e.ElementoTexto(n[pObjetoResumido], item.ObjetoResumido);
    e.ElementoTexto(n[pObjetoResumidoMatServ], item.ObjetoResumidoMatServ);
}

} // namespace

// A null item throws invalid_argument. The returned reference survives growth of the vector,
// because the item lives on the heap.
TItem& TItens::Adicionar(std::unique_ptr<TItem> item)
{
    if (!item)
        throw std::invalid_argument("TItens::Adicionar: item nulo");
    FItens.push_back(std::move(item));
    return *FItens.back();
}

// Reserves the source's size, then gives each item its own TItem copy.
TItens::TItens(const TItens& outra)
{
    FItens.reserve(outra.FItens.size());
    for (const auto& item : outra.FItens)
        FItens.push_back(std::make_unique<TItem>(*item));
}

void TItens::Limpar()
{
    FItens.clear();
}

void TItens::CarregarXML(const pugi::xml_node& itens)
{
    Carregar(itens, true);
}

void TItens::CarregarXMLPesquisa(const pugi::xml_node& itens)
{
    Carregar(itens, false);
}

void TItens::Carregar(const pugi::xml_node& itens, bool licitacao)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Carregando itens do arquivo..."));
    try {
        // Emptied first, so a failed load leaves no items from an earlier one.
        Limpar();
        if (!itens)
            ElementoAusente(NomeItens);
        // Only "item" children are gathered, into an indexable list for LerPartes; any other child
        // is ignored.
        std::vector<pugi::xml_node> nos;
        for (pugi::xml_node no = itens.first_child(); no; no = no.next_sibling())
            if (ElementoChamado(no, NomeItem))
                nos.push_back(no);
        // The first callback builds one item from a node and the second hands it to Adicionar. The
        // threshold decides, as the constant's comment says, when the work is shared among cores.
        LerPartes<TItem>(
            nos, MinimoItensEmParalelo,
            [licitacao](const pugi::xml_node& no) {
                // Destroyed here when a value fails to convert.
                auto item = std::make_unique<TItem>();
                // The flag, captured by value, picks the form's reader for every node.
                if (licitacao)
                    LerItemLicitacao(no, *item);
                else
                    LerItemPesquisa(no, *item);
                return item;
            },
            [this](std::unique_ptr<TItem> item) { Adicionar(std::move(item)); });
        log.Adicionar(QStringLiteral("Itens carregados com sucesso."));
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao carregar os itens do arquivo."));
        throw;
    }
}

void TItens::GerarXML(TEscritaXml& escrita) const
{
    Gerar(escrita, true);
}

void TItens::GerarXMLPesquisa(TEscritaXml& escrita) const
{
    Gerar(escrita, false);
}

void TItens::Gerar(TEscritaXml& escrita, bool licitacao) const
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Carregando itens para o arquivo..."));
    // Mark taken before "itens" opens, for the rollback in the catch.
    const TEscritaXml::TMarca inicio = escrita.Marca();
    try {
        escrita.AbrirElemento(NomeItens);
        // i runs over the list's indexes, and each item goes into the saida writer handed to the
        // callback.
        EscreverPartes(escrita, qsizetype(FItens.size()), MinimoItensEmParalelo, [&](qsizetype i, TEscritaXml& saida) {
            const TItem& item = *FItens[size_t(i)];
            saida.AbrirElemento(NomeItem);
            if (licitacao)
                EscreverItemLicitacao(saida, item);
            else
                EscreverItemPesquisa(saida, item);
            saida.FecharElemento();
        });
        escrita.FecharElemento();
        // The success line comes only after "itens" is closed.
        log.Adicionar(QStringLiteral("Itens exportados com sucesso."));
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao exportar os itens para o arquivo."));
        // The writer returns to the mark, and then the exception is passed on.
        escrita.VoltarA(inicio);
        throw;
    }
}
