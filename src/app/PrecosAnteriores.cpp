/*
 * Turns the price history into what the items grid and the fill feature show. ItemDaLinha builds
 * the lookup for one grid row, and LinhasPrecosAnteriores formats that item's earlier quotes as
 * text. PropostaPreenchimento gathers the unpriced items of the loose list and of every lot and
 * asks the history for the newest quote of each. PreverPreenchimento matches those proposals to
 * the spreadsheet view of the open quotation by ChaveItem keys and builds an import preview, which
 * ResumoPreenchimento turns into text. Nothing here writes to the quotation.
 */
#include "app/PrecosAnteriores.h"

#include "common/FormatoNumerico.h"
#include "common/uFuncoes.h"
#include "common/uMemoryTable.h"
#include "document/uKVExpImpCotacaoDados.h"

#include <QMultiHash>

TItemProcurado ItemDaLinha(const TMemoryTable& mmItens, int linha, const TDadosCotacao& cotacao)
{
    // Looks up the field index by name on each call and reads the shown row linha, so the result
    // follows the grid's current filter and order.
    const auto valor = [&](const char16_t* campo) {
        return mmItens.ValueAt(linha, mmItens.FieldByName(QString::fromUtf16(campo)).Index());
    };
    TItemProcurado item;
    item.EntidadeCodigo = cotacao.EntidadeCodigo;
    item.CodigoMaterial = valor(u"CodMaterial").toInt();
    item.Descricao = valor(u"DescMaterial").toString();
    item.Unidade = valor(u"unidademedida").toString();
    // Leaving the open quotation out of the search keeps its own current prices from being listed
    // as earlier ones.
    item.CotacaoExcluida = ChaveCotacao(cotacao);
    return item;
}

QStringList LinhasPrecosAnteriores(THistoricoPrecos& historico, const TItemProcurado& item)
{
    const QList<TCotacaoAnterior> anteriores = historico.CotacoesAnteriores(item);
    // Falha is read after the query, so a read failure replaces every line with the single
    // message, even if the query returned entries.
    if (!historico.Falha().isEmpty())
        return {QStringLiteral("Histórico de preços indisponível: ") + historico.Falha()};
    QStringList linhas;
    // A failed last save is only a warning and is placed before the quotes. It can also appear
    // together with the "no earlier price" line.
    if (!historico.FalhaGravacao().isEmpty())
        linhas << QStringLiteral("A última gravação não entrou no histórico: ") + historico.FalhaGravacao();
    if (anteriores.isEmpty())
        linhas << QStringLiteral("Nenhum preço anterior para este item.");
    for (const TCotacaoAnterior& a : anteriores) {
        QString linha = QStringLiteral("%1  %2  %3  %4")
                            .arg(a.DataExibida().toString(QStringLiteral("dd/MM/yyyy")), a.EntidadeNome,
                                 a.TextoCotacao(), FormatarNumero(QStringLiteral("R$ #,##0.00000"), a.Preco));
        if (!a.Marca.isEmpty())
            linha += QStringLiteral("  ") + a.Marca;
        if (!a.PorCodigo)
            linha += QStringLiteral("  (pela descrição)");
        linhas << linha;
    }
    return linhas;
}

std::vector<TPrecoProposto> PropostaPreenchimento(THistoricoPrecos& historico, const TDadosCotacao& cotacao,
                                                  bool* falhou)
{
    // Pointers into cotacao's item lists. They are used only within this call, while cotacao is
    // not changed.
    std::vector<std::pair<qint32, const TItem*>> semPreco;
    const auto juntar = [&](qint32 lote, const TItens& itens) {
        for (qsizetype i = 0; i < itens.Count(); ++i)
            if (!(itens[i].ValorCotado > 0))
                semPreco.push_back({lote, &itens[i]});
    };
    // Loose items get lot 0 and lot items get their group's Codigo, which matches the Lote
    // convention of TItemPlanilha and ChaveItem.
    if (cotacao.Itens)
        juntar(0, *cotacao.Itens);
    if (cotacao.Grupos)
        for (qsizetype g = 0; g < cotacao.Grupos->Count(); ++g)
            juntar((*cotacao.Grupos)[g].Codigo, (*cotacao.Grupos)[g].Itens);
    // The flag is reset before any early return, so a quotation with nothing to look up reports no
    // failure.
    if (falhou)
        *falhou = false;
    std::vector<TPrecoProposto> proposta;
    if (semPreco.empty())
        return proposta;

    const QString chave = ChaveCotacao(cotacao);
    std::vector<TItemProcurado> procuras;
    procuras.reserve(semPreco.size());
    for (const auto& [lote, item] : semPreco) {
        TItemProcurado p;
        p.EntidadeCodigo = cotacao.EntidadeCodigo;
        p.CodigoMaterial = item->CodigoMatServ;
        p.Descricao = item->DescricaoMatServ;
        p.Unidade = item->UnidadeMedida;
        p.CotacaoExcluida = chave;
        procuras.push_back(std::move(p));
    }
    // The history returns one optional per query, in query order. A size mismatch makes the
    // pairing by position impossible, so it is treated as a failure.
    const std::vector<std::optional<TCotacaoAnterior>> achados = historico.PrecosMaisRecentes(procuras);
    if (achados.size() != semPreco.size()) {
        if (falhou)
            *falhou = true;
        return proposta;
    }
    for (size_t i = 0; i < semPreco.size(); ++i) {
        if (!achados[i])
            continue;
        const TItem& item = *semPreco[i].second;
        TPrecoProposto p;
        p.Lote = semPreco[i].first;
        p.Item = item.Codigo;
        p.Material = item.CodigoMatServ;
        p.Tratamento = item.Tratamento;
        p.Preco = achados[i]->Preco;
        p.Marca = achados[i]->Marca;
        // A maximum of 0 means there is none. For example, with a maximum of 2.00 and a price of
        // 2.10 the flag is true.
        p.AcimaDoMaximo = item.ValorMaximo > 0 && p.Preco > item.ValorMaximo;
        p.Origem = *achados[i];
        proposta.push_back(std::move(p));
    }
    return proposta;
}

namespace {

QString Reais(double valor)
{
    return FormatarNumero(QStringLiteral("R$ #,##0.00###"), valor);
}

} // namespace

TPreenchimento PreverPreenchimento(THistoricoPrecos& historico, const TDadosCotacao& documento,
                                   const TCotacaoPlanilha& cotacao)
{
    TPreenchimento resultado;
    TPreviaImportacao& previa = resultado.Previa;
    previa.Pregao = DecideAcimaDoMaximo(cotacao);
    const bool avisaAcima = AvisaAcimaDoMaximo(cotacao);
    const auto& itens = cotacao.Itens;
    // What the tables hold decides which items have no price.
    QMultiHash<QString, size_t> semPreco;
    for (size_t i = 0; i < itens.size(); ++i) {
        const TItemPlanilha& item = itens[i];
        // Prices that round to zero at five places count as missing, the same as empty ones.
        if (Arredondar(5, item.Cotado) > 0) {
            ++previa.PrecosMantidos;
            continue;
        }
        // A multi-hash is used so repeated keys stay distinct. Each proposal consumes one index
        // through find and erase.
        semPreco.insert(ChaveItem(item.Lote, item.Item, item.Material, item.Tratamento), i);
        ++resultado.SemPreco;
    }
    // With every item priced, the history is never consulted.
    if (resultado.SemPreco == 0)
        return resultado;

    bool falhou = false;
    // The proposals come from documento, but only those whose key is still unpriced in the
    // spreadsheet view are used. An item priced in the tables but not in the document is therefore
    // skipped.
    const std::vector<TPrecoProposto> proposta = PropostaPreenchimento(historico, documento, &falhou);
    // On failure nothing is proposed, and every unpriced item is reported as having no proposal.
    if (falhou) {
        resultado.Falha = historico.Falha().isEmpty()
                              ? QStringLiteral("não foi possível consultar o histórico de preços.")
                              : historico.Falha();
        resultado.SemProposta = resultado.SemPreco;
        previa.ItensForaDaPlanilha = resultado.SemPreco;
        return resultado;
    }
    for (const TPrecoProposto& p : proposta) {
        const auto achado = semPreco.find(ChaveItem(p.Lote, p.Item, p.Material, p.Tratamento));
        const double preco = Arredondar(5, p.Preco);
        // Skips keys that are already used or not unpriced, and historic prices that round to
        // zero.
        if (achado == semPreco.end() || !(preco > 0))
            continue;
        const TItemPlanilha& item = itens[achado.value()];
        semPreco.erase(achado);  // an item takes one proposal
        const QString descricao = DescricaoItem(item, cotacao.PorLote);

        TRespostaItem resposta;
        resposta.Linha = item.Linha;
        resposta.VlCotado = preco;
        ++previa.PrecosDefinidos;
        QString marca = p.Marca.trimmed();
        // For example, with TamanhoMarca 20 a 25-character brand is recorded in Cortados with its
        // full text and then cut to 20 characters.
        if (marca.size() > cotacao.TamanhoMarca) {
            previa.Cortados.push_back({0, QStringLiteral("%1: marca com %2 caracteres, cortada em %3: \"%4\"")
                                              .arg(descricao)
                                              .arg(marca.size())
                                              .arg(cotacao.TamanhoMarca)
                                              .arg(marca)});
            marca.truncate(cotacao.TamanhoMarca);
        }
        // A quote without a brand leaves the item's own alone.
        if (!marca.isEmpty() && marca != item.Marca.trimmed()) {
            resposta.Marca = marca;
            ++previa.MarcasAlteradas;
        }
        // acima is computed whether or not the warning list is kept. RespostaAcimaDoMaximo is
        // pushed for every response, so it stays index-aligned with Respostas.
        const bool acima = item.Maximo > 0 && preco > item.Maximo;
        if (acima && avisaAcima)
            previa.AcimaDoMaximo.push_back({0, descricao, preco, item.Maximo});

        const TCotacaoAnterior& o = p.Origem;
        QString linha = QStringLiteral("%1 — %2: %3").arg(descricao, item.Descricao.simplified(), Reais(preco));
        if (!marca.isEmpty())
            linha += QStringLiteral(", marca ") + marca;
        linha += QStringLiteral(" (%1, %2, %3%4)")
                     .arg(o.DataExibida().toString(QStringLiteral("dd/MM/yyyy")), o.EntidadeNome, o.TextoCotacao(),
                          o.PorCodigo ? QString() : QStringLiteral(", pela descrição"));
        previa.Origens << linha;
        previa.Respostas.push_back(std::move(resposta));
        previa.RespostaAcimaDoMaximo.push_back(acima);
    }
    // Items filled are subtracted from items unpriced. For example, 10 unpriced with 7 filled
    // gives 3 without a proposal.
    resultado.SemProposta = resultado.SemPreco - previa.PrecosDefinidos;
    previa.ItensForaDaPlanilha = resultado.SemProposta;
    return resultado;
}

QStringList ResumoPreenchimento(const TPreenchimento& preenchimento)
{
    const TPreviaImportacao& previa = preenchimento.Previa;
    QStringList linhas;
    linhas << QStringLiteral("Itens sem preço: %1").arg(preenchimento.SemPreco)
           << QStringLiteral("Preços encontrados no histórico: %1").arg(previa.PrecosDefinidos)
           << QStringLiteral("Marcas alteradas: %1").arg(previa.MarcasAlteradas)
           << QStringLiteral("Itens sem preço anterior: %1").arg(preenchimento.SemProposta);
    // Each detail section, with its count, is added only when it has entries.
    if (!previa.Origens.isEmpty()) {
        linhas << QStringLiteral("Preços propostos (%1):").arg(previa.Origens.size());
        for (const QString& origem : previa.Origens)
            linhas << QStringLiteral("  ") + origem;
    }
    if (!previa.Cortados.empty()) {
        linhas << QStringLiteral("Textos cortados (%1):").arg(previa.Cortados.size());
        for (const TOcorrenciaPlanilha& o : previa.Cortados)
            linhas << QStringLiteral("  ") + o.Texto;
    }
    if (!previa.AcimaDoMaximo.empty()) {
        linhas << QStringLiteral("Preços acima do preço máximo (%1):").arg(previa.AcimaDoMaximo.size());
        for (const TPrecoAcimaMaximo& a : previa.AcimaDoMaximo)
            linhas << QStringLiteral("  %1: %2 (máximo %3)").arg(a.Item, Reais(a.Cotado), Reais(a.Maximo));
    }
    return linhas;
}
