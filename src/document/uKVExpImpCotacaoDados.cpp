/*
 * Reads and writes the quotation header as the "cotacao" element, shared by tenders (TipoCotacao
 * 0) and price surveys (1). Campo and Nomes tie each element name to one index. CarregarXML looks
 * up every child once, then LerLicitacao or LerPesquisa fills that kind's fields. The judgement
 * form just read decides whether TItens or TGrupos is loaded. GerarXML emits the same elements in
 * Campo order, then the list chosen by the same form test, and rolls back its output on a failure.
 */
#include "document/uKVExpImpCotacaoDados.h"

#include "common/Excecoes.h"
#include "document/EscritaXml.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "exchange/uImpExpLog.h"

namespace {

// Children of "cotacao" in written order: common head, tender block,
// price-survey block, lists, tail.
enum Campo {
    // Each enumerator is the index of its element name in Nomes, so both lists must keep the same
    // order. The writers also emit elements in this order, and cTotal is the count that sizes
    // Nomes.
    cTipoCotacao, cEntidadeCodigo, cEntidadeSerie, cEntidadeNome,
    lAno, lSequencia, lTratamento, lValorTotalCotado, lValorTotalLicitado, lRegistroPrecos,
    lModalidade, lTipo, lFormaJulgamento, lNumeroAlfa, lCpfCnpj, lObjeto, lFormaEntrega,
    lLocalEntregaProposta, lLocalAbertura, lPrazoEntrega, lLocalEntregaMatServ,
    lHoraEntregaProposta, lHoraAbertura, lDataAbertura, lDataEntregaProposta,
    pAno, pSequencia, pCodigo, pValorCotacao, pCnpj, pObjeto, pFormaCotacao, pDataEmissao,
    pPrazoData, pPrazoHora, pPrazoLocal, pEntregaForma, pEntregaPrazo, pEntregaLocal,
    pObservacao,
    cItens, cGrupos, cBrasao,
    cTotal
};
// Exact element names in Campo order: each is the name looked for on reading and emitted on
// writing, so changing one changes the format in both directions.
constexpr std::array<const char*, cTotal> Nomes = {
    "tipocotacao", "entidadecodigo", "entidadeserie", "entidadenome",
    "licano", "licsequencia", "lictratamento", "licvalortotalcotado", "licvalortotallicitado",
    "licregistroprecos", "licmodalidade", "lictipo", "licformajulgamento", "licnralfa",
    "liccpfcnpjfornecedor", "licobjetoresumido", "licformaentrega", "liclocalentregaproposta",
    "liclocalabertura", "licprazoentrega", "liclocalentregamatserv", "lichoraentregaproposta",
    "lichoraabertura", "licdataabertura", "licdataentregaproposta",
    "pesqano", "pesqsequencia", "pesqcodigo", "pesqvalorcotacao", "pesqcnpjfornecedor",
    "pesqbjetoresumido", "pesqformacotacao", "pesqdataemissao", "pesqprazodata",
    "pesqprazohora", "pesqprazolocal", "pesqentregaforma", "pesqentregaprazo",
    "pesqentregalocal", "pesqobservao",
    "itens", "grupos", "elibrasaorelatorio"};

constexpr const char* NomeCotacao = "cotacao";

// Pi and Gl both carry a flat item list. The comparison is case-sensitive, so "pi" selects neither
// items nor lots.
bool FormaDeItens(const QString& forma)
{
    return forma == fjPorItem || forma == fjGlobal;
}

} // namespace

void TDadosCotacao::CarregarXML(const pugi::xml_node& cotacao)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Carregando dados do arquivo..."));
    try {
        *this = TDadosCotacao();
        if (!cotacao)
            ElementoAusente(NomeCotacao);
        // f holds the child found for each name, indexed by Campo. A null entry reads as 0, an
        // empty string or false through the Ler*No readers.
        const auto f = FilhosPorNome(cotacao, Nomes);

        EntidadeCodigo = LerInteiroNo(f[cEntidadeCodigo]);
        EntidadeSerie = LerInteiroNo(f[cEntidadeSerie]);
        EntidadeNome = LerTextoNo(f[cEntidadeNome]);
        BrasaoRelatorio = LerTextoNo(f[cBrasao]);
        TipoCotacao = LerInteiroNo(f[cTipoCotacao]);

        // A TipoCotacao other than 0 or 1 reads only the common head and brasão, and neither list
        // is created.
        const bool licitacao = TipoCotacao == tcLicitacao;
        if (licitacao)
            LerLicitacao(f.data());
        else if (TipoCotacao == tcPesquisa)
            LerPesquisa(f.data());

        if (licitacao || TipoCotacao == tcPesquisa) {
            // FormaJulgamento was set just above by LerLicitacao or LerPesquisa, so the list
            // depends on that read. An empty or unknown form creates neither list.
            if (FormaDeItens(FormaJulgamento)) {
                Itens = std::make_unique<TItens>();
                // Any failure of the items removes the half-built list and fails the whole load.
                try {
                    if (licitacao)
                        Itens->CarregarXML(f[cItens]);
                    else
                        Itens->CarregarXMLPesquisa(f[cItens]);
                } catch (...) {
                    Itens.reset();
                    throw;
                }
            } else if (FormaJulgamento == fjLote) {
                Grupos = std::make_unique<TGrupos>();
                try {
                    if (licitacao)
                        Grupos->CarregarXML(f[cGrupos]);
                    else
                        Grupos->CarregarXMLPesquisa(f[cGrupos]);
                } catch (const EErro&) {
                    // Logged by the lots; the header goes on without them.
                    Grupos.reset();
                } catch (...) {
                    // Exceptions other than EErro still abort the load.
                    Grupos.reset();
                    throw;
                }
            }
        }
        log.Adicionar(QStringLiteral("Dados carregados com sucesso."));
    } catch (...) {
        // Logs once for any failure above and rethrows; fields read before the failure keep their
        // values.
        log.AdicionarErro(QStringLiteral("Erro ao carregar os dados do XML."));
        throw;
    }
}

void TDadosCotacao::LerLicitacao(const pugi::xml_node* f)
{
    // Three names differ from their fields: liclocalentregaproposta fills PrazoEntregaLocal,
    // licprazoentrega fills FormaEntregaPrazo and liclocalentregamatserv fills FormaEntregaLocal.
    // EscreverLicitacao uses the same pairing, so each value goes back to the element it came
    // from.
    Ano = LerInteiroNo(f[lAno]);
    Sequencia = LerInteiroNo(f[lSequencia]);
    FormaJulgamento = LerTextoNo(f[lFormaJulgamento]);
    Objeto = LerTextoNo(f[lObjeto]);
    FormaEntregaTipo = LerTextoNo(f[lFormaEntrega]);
    FormaEntregaPrazo = LerTextoNo(f[lPrazoEntrega]);
    FormaEntregaLocal = LerTextoNo(f[lLocalEntregaMatServ]);
    PrazoEntregaLocal = LerTextoNo(f[lLocalEntregaProposta]);
    Tratamento = LerInteiroNo(f[lTratamento]);
    Modalidade = LerTextoNo(f[lModalidade]);
    TipoLicitacao = LerTextoNo(f[lTipo]);
    NumeroAlfa = LerTextoNo(f[lNumeroAlfa]);
    FornecedorCPFCNPJ = LerTextoNo(f[lCpfCnpj]);
    LocalAbertura = LerTextoNo(f[lLocalAbertura]);
    ValorTotalCotado = LerFloatNo(f[lValorTotalCotado]);
    ValorTotalLicitado = LerFloatNo(f[lValorTotalLicitado]);
    PrazoEntregaData = LerDataHoraNo(f[lDataEntregaProposta]);
    DataAbertura = LerDataHoraNo(f[lDataAbertura]);
    PrazoEntregaHora = LerDataHoraNo(f[lHoraEntregaProposta]);
    HoraAbertura = LerDataHoraNo(f[lHoraAbertura]);
    RegistroPrecos = LerBooleanoNo(f[lRegistroPrecos]);
}

void TDadosCotacao::LerPesquisa(const pugi::xml_node* f)
{
    // Tratamento, Modalidade, TipoLicitacao, NumeroAlfa, LocalAbertura, ValorTotalLicitado, the
    // opening date and time and RegistroPrecos are not read for a survey and keep the defaults set
    // by CarregarXML. CodigoPesquisa, Observacao and DataEmissao are read only here.
    Ano = LerInteiroNo(f[pAno]);
    Sequencia = LerInteiroNo(f[pSequencia]);
    CodigoPesquisa = LerInteiroNo(f[pCodigo]);
    FormaJulgamento = LerTextoNo(f[pFormaCotacao]);
    Objeto = LerTextoNo(f[pObjeto]);
    Observacao = LerTextoNo(f[pObservacao]);
    FormaEntregaTipo = LerTextoNo(f[pEntregaForma]);
    FormaEntregaPrazo = LerTextoNo(f[pEntregaPrazo]);
    FormaEntregaLocal = LerTextoNo(f[pEntregaLocal]);
    PrazoEntregaLocal = LerTextoNo(f[pPrazoLocal]);
    FornecedorCPFCNPJ = LerTextoNo(f[pCnpj]);
    ValorTotalCotado = LerFloatNo(f[pValorCotacao]);
    DataEmissao = LerDataHoraNo(f[pDataEmissao]);
    PrazoEntregaData = LerDataHoraNo(f[pPrazoData]);
    PrazoEntregaHora = LerDataHoraNo(f[pPrazoHora]);
}

void TDadosCotacao::GerarXML(TEscritaXml& escrita) const
{
    TImpExpLogManager& log = ImpExpLog();
    // For a TipoCotacao other than 0 or 1 the name is empty, and only the common head and brasão
    // are written.
    log.Adicionar(QStringLiteral("Carregando dados da %1...").arg(NomeTipoCotacao(TipoCotacao)));
    // The output position before this element. VoltarA returns to it on failure, so no
    // half-written cotacao remains.
    const TEscritaXml::TMarca inicio = escrita.Marca();
    try {
        escrita.AbrirElemento(NomeCotacao);
        escrita.ElementoInteiro(Nomes[cTipoCotacao], TipoCotacao);
        escrita.ElementoInteiro(Nomes[cEntidadeCodigo], EntidadeCodigo);
        escrita.ElementoInteiro(Nomes[cEntidadeSerie], EntidadeSerie);
        escrita.ElementoTexto(Nomes[cEntidadeNome], EntidadeNome);
        if (TipoCotacao == tcLicitacao) {
            EscreverLicitacao(escrita);
            EscreverLista(escrita, true);
        } else if (TipoCotacao == tcPesquisa) {
            EscreverPesquisa(escrita);
            EscreverLista(escrita, false);
        }
        // The brasão is written as CDATA after the list, as the last child, matching cBrasao's
        // place at the end of Campo.
        escrita.ElementoCData(Nomes[cBrasao], BrasaoRelatorio);
        escrita.FecharElemento();
        log.Adicionar(QStringLiteral("Dados da licitação carregados com sucesso."));
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao inserir as informações no arquivo"));
        escrita.VoltarA(inicio);
        throw;
    }
}

void TDadosCotacao::EscreverLicitacao(TEscritaXml& e) const
{
    // Written in the order of the tender block in Campo, from lAno to lDataEntregaProposta.
    e.ElementoInteiro(Nomes[lAno], Ano);
    e.ElementoInteiro(Nomes[lSequencia], Sequencia);
    e.ElementoInteiro(Nomes[lTratamento], Tratamento);
    e.ElementoDecimal(Nomes[lValorTotalCotado], ValorTotalCotado);
    e.ElementoDecimal(Nomes[lValorTotalLicitado], ValorTotalLicitado);
    e.ElementoBooleano(Nomes[lRegistroPrecos], RegistroPrecos);
    e.ElementoTexto(Nomes[lModalidade], Modalidade);
    e.ElementoTexto(Nomes[lTipo], TipoLicitacao);
    e.ElementoTexto(Nomes[lFormaJulgamento], FormaJulgamento);
    e.ElementoTexto(Nomes[lNumeroAlfa], NumeroAlfa);
    e.ElementoTexto(Nomes[lCpfCnpj], FornecedorCPFCNPJ);
    e.ElementoTexto(Nomes[lObjeto], Objeto);
    e.ElementoTexto(Nomes[lFormaEntrega], FormaEntregaTipo);
    e.ElementoTexto(Nomes[lLocalEntregaProposta], PrazoEntregaLocal);
    e.ElementoTexto(Nomes[lLocalAbertura], LocalAbertura);
    e.ElementoTexto(Nomes[lPrazoEntrega], FormaEntregaPrazo);
    e.ElementoTexto(Nomes[lLocalEntregaMatServ], FormaEntregaLocal);
    e.ElementoDataHora(Nomes[lHoraEntregaProposta], PrazoEntregaHora);
    e.ElementoDataHora(Nomes[lHoraAbertura], HoraAbertura);
    e.ElementoDataHora(Nomes[lDataAbertura], DataAbertura);
    e.ElementoDataHora(Nomes[lDataEntregaProposta], PrazoEntregaData);
}

void TDadosCotacao::EscreverPesquisa(TEscritaXml& e) const
{
    // Written in the order of the survey block in Campo, from pAno to pObservacao.
    e.ElementoInteiro(Nomes[pAno], Ano);
    e.ElementoInteiro(Nomes[pSequencia], Sequencia);
    e.ElementoInteiro(Nomes[pCodigo], CodigoPesquisa);
    e.ElementoDecimal(Nomes[pValorCotacao], ValorTotalCotado);
    e.ElementoTexto(Nomes[pCnpj], FornecedorCPFCNPJ);
    e.ElementoTexto(Nomes[pObjeto], Objeto);
    e.ElementoTexto(Nomes[pFormaCotacao], FormaJulgamento);
    e.ElementoDataHora(Nomes[pDataEmissao], DataEmissao);
    e.ElementoDataHora(Nomes[pPrazoData], PrazoEntregaData);
    e.ElementoDataHora(Nomes[pPrazoHora], PrazoEntregaHora);
    e.ElementoTexto(Nomes[pPrazoLocal], PrazoEntregaLocal);
    e.ElementoTexto(Nomes[pEntregaForma], FormaEntregaTipo);
    e.ElementoTexto(Nomes[pEntregaPrazo], FormaEntregaPrazo);
    e.ElementoTexto(Nomes[pEntregaLocal], FormaEntregaLocal);
    e.ElementoTexto(Nomes[pObservacao], Observacao);
}

void TDadosCotacao::EscreverLista(TEscritaXml& e, bool licitacao) const
{
    TImpExpLogManager& log = ImpExpLog();
    // An absent list is only logged, not thrown, so the file is written without its itens or
    // grupos element. A form other than Pi, Gl or Gi writes no list.
    if (FormaDeItens(FormaJulgamento)) {
        if (!Itens)
            log.AdicionarErro(QStringLiteral("Não existe itens."));
        else if (licitacao)
            Itens->GerarXML(e);
        else
            Itens->GerarXMLPesquisa(e);
    } else if (FormaJulgamento == fjLote) {
        if (!Grupos)
            log.AdicionarErro(QStringLiteral("Não existe grupos."));
        else if (licitacao)
            Grupos->GerarXML(e);
        else
            Grupos->GerarXMLPesquisa(e);
    }
}
