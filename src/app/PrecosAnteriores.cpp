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
