#include "app/PrecosAnteriores.h"

#include "common/FormatoNumerico.h"
#include "common/uMemoryTable.h"
#include "document/uKVExpImpCotacaoDados.h"

TItemProcurado ItemDaLinha(const TMemoryTable& mmItens, int linha, const TDadosCotacao& cotacao)
{
    const auto valor = [&](const char16_t* campo) {
        return mmItens.ValueAt(linha, mmItens.FieldByName(QString::fromUtf16(campo)).Index());
    };
    TItemProcurado item;
    item.EntidadeCodigo = cotacao.EntidadeCodigo;
    item.CodigoMaterial = valor(u"CodMaterial").toInt();
    item.Descricao = valor(u"DescMaterial").toString();
    item.Unidade = valor(u"unidademedida").toString();
    item.CotacaoExcluida = ChaveCotacao(cotacao);
    return item;
}

QStringList LinhasPrecosAnteriores(THistoricoPrecos& historico, const TItemProcurado& item)
{
    const QList<TCotacaoAnterior> anteriores = historico.CotacoesAnteriores(item);
    if (!historico.Falha().isEmpty())
        return {QStringLiteral("Histórico de preços indisponível: ") + historico.Falha()};
    QStringList linhas;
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
    std::vector<std::pair<qint32, const TItem*>> semPreco;
    const auto juntar = [&](qint32 lote, const TItens& itens) {
        for (qsizetype i = 0; i < itens.Count(); ++i)
            if (!(itens[i].ValorCotado > 0))
                semPreco.push_back({lote, &itens[i]});
    };
    if (cotacao.Itens)
        juntar(0, *cotacao.Itens);
    if (cotacao.Grupos)
        for (qsizetype g = 0; g < cotacao.Grupos->Count(); ++g)
            juntar((*cotacao.Grupos)[g].Codigo, (*cotacao.Grupos)[g].Itens);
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
        p.Tratamento = item.Tratamento;
        p.Preco = achados[i]->Preco;
        p.Marca = achados[i]->Marca;
        p.AcimaDoMaximo = item.ValorMaximo > 0 && p.Preco > item.ValorMaximo;
        p.Origem = *achados[i];
        proposta.push_back(std::move(p));
    }
    return proposta;
}
