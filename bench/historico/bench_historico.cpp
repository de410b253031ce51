// The price history at scale: a history of 500,000 answered items (50 public
// bodies, 500 quotations of 1,000 items) and a new tender of 32,767 items of
// one of those bodies.
//
//   piso        one prepared "SELECT ?" per item: the floor of any lookup per item
//   anteriores  CotacoesAnteriores (the last five) of every item, as the price
//               tooltip or a fill would ask for the whole tender
//   recente     PrecoMaisRecente of every item
//   em lote     PrecosMaisRecentes of all items at once, as a fill would ask
//   gravar      recording a save of the tender in which one answer changed
//   arquivo     writing that tender's answer file (the save itself)
//
// Medians of repetitions, wall clock. Goal: the lookups of the whole tender
// under 300 ms.

#include "app/HistoricoPrecos.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"

#include "../Aleatorio.h"
#include "../Mediana.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const char16_t* const Produtos[] = {u"Papel sulfite A4 75 g/m²", u"Água mineral sem gás 500 ml",
                                    u"Caneta esferográfica azul", u"Clipe niquelado nº 2/0",
                                    u"Detergente líquido neutro", u"Sabão em pó", u"Toner para impressora laser",
                                    u"Pasta AZ lombo largo", u"Grampeador de mesa", u"Café torrado e moído"};
const char16_t* const Qualificadores[] = {u"pacote com 500 folhas", u"caixa com 12 unidades",
                                          u"embalagem econômica", u"cor preta", u"referência técnica anexa",
                                          u"marca de primeira linha"};
const char16_t* const Unidades[] = {u"Unidade", u"Caixa", u"Pacote", u"Resma", u"Litro", u"Quilograma"};

constexpr int Linhas = 500000;
constexpr int ItensPorCotacao = 1000;
constexpr int Entidades = 50;
constexpr int Materiais = 100000;
constexpr int ItensLicitacao = 32767;
constexpr int EntidadeLicitacao = 7;

QString Descricao(TAleatorio& r)
{
    QString descricao = QString::fromUtf16(r.Um(Produtos));
    for (int k = r.Entre(0, 2); k > 0; --k)
        descricao += QStringLiteral(", ") + QString::fromUtf16(r.Um(Qualificadores));
    return descricao;
}

// The history's rows written straight into its table, in one transaction.
bool Povoar(const QString& caminho)
{
    bool ok = true;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("povoar"));
        banco.setDatabaseName(caminho);
        ok = banco.open();
        QSqlQuery q(banco);
        ok = ok && q.exec(QStringLiteral("BEGIN"));
        ok = ok && q.prepare(QStringLiteral(
                       "INSERT INTO precos (cotacao, item, entidade_codigo, entidade_nome, tipo, numero, data, "
                       "codigo_material, descricao, descricao_normalizada, unidade, unidade_normalizada, quantidade, "
                       "preco, marca, observacao, arquivo, gravado_em) VALUES (?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?, ?, "
                       "1, ?, 'Marca', '', '/r/x.vqz', ?)"));
        TAleatorio r(0x415707u);
        const QDateTime inicio(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; ok && i < Linhas; ++i) {
            const int cotacao = i / ItensPorCotacao;
            const int entidade = cotacao % Entidades + 1;
            const QString descricao = Descricao(r);
            const QString unidade = QString::fromUtf16(r.Um(Unidades));
            const QVariant valores[] = {QStringLiteral("L/%1/1/2020/%2/%2/2020").arg(entidade).arg(cotacao),
                                        QStringLiteral("0/%1/0/1").arg(i % ItensPorCotacao),
                                        entidade,
                                        QStringLiteral("Entidade %1").arg(entidade),
                                        QStringLiteral("%1/2020").arg(cotacao),
                                        r.Entre(1, Materiais),
                                        descricao,
                                        NormalizarDescricao(descricao),
                                        unidade,
                                        NormalizarDescricao(unidade),
                                        r.Valor(0.5, 500, 2),
                                        inicio.addSecs(i * 60LL).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))};
            for (int k = 0; k < int(std::size(valores)); ++k)
                q.bindValue(k, valores[k]);
            ok = q.exec();
        }
        ok = ok && q.exec(QStringLiteral("COMMIT"));
        q = QSqlQuery();
        banco.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("povoar"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("historico.sqlite"));
    {
        THistoricoPrecos criar(caminho);
        if (!criar.Abrir()) {
            std::fprintf(stderr, "%s\n", qPrintable(criar.Falha()));
            return 1;
        }
    }
    auto inicio = std::chrono::steady_clock::now();
    if (!Povoar(caminho)) {
        std::fprintf(stderr, "não foi possível povoar o histórico\n");
        return 1;
    }
    std::printf("histórico de %d linhas criado em %.1f s\n", Linhas,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());

    // The new tender: the same body, materials and descriptions drawn alike.
    TAleatorio r(0x11C17Au);
    TDadosCotacao licitacao;
    licitacao.EntidadeCodigo = EntidadeLicitacao;
    licitacao.EntidadeNome = QStringLiteral("Entidade 7");
    licitacao.NumeroAlfa = QStringLiteral("1/2025");
    licitacao.Ano = 2025;
    licitacao.FormaJulgamento = QStringLiteral("Pi");
    licitacao.Itens = std::make_unique<TItens>();
    std::vector<TItemProcurado> procuras;
    for (int i = 1; i <= ItensLicitacao; ++i) {
        auto item = std::make_unique<TItem>();
        item->Codigo = i;
        item->CodigoMatServ = r.Entre(1, Materiais);
        item->DescricaoMatServ = Descricao(r);
        item->UnidadeMedida = QString::fromUtf16(r.Um(Unidades));
        item->Quantidade = 1;
        item->ValorCotado = r.Valor(0.5, 500, 2);
        TItemProcurado p;
        p.EntidadeCodigo = EntidadeLicitacao;
        p.CodigoMaterial = item->CodigoMatServ;
        p.Descricao = item->DescricaoMatServ;
        p.Unidade = item->UnidadeMedida;
        p.CotacaoExcluida = ChaveCotacao(licitacao);
        procuras.push_back(p);
        licitacao.Itens->Adicionar(std::move(item));
    }

    THistoricoPrecos historico(caminho);
    historico.Abrir();
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("piso"));
    banco.setDatabaseName(caminho);
    banco.open();
    QSqlQuery piso(banco);
    piso.prepare(QStringLiteral("SELECT ?"));
    qint64 soma = 0;
    const double tPiso = Mediana(repeticoes, [&] {
        for (const TItemProcurado& p : procuras) {
            piso.bindValue(0, p.CodigoMaterial);
            piso.exec();
            if (piso.next())
                soma += piso.value(0).toInt();
        }
    });
    qint64 achados = 0;
    qint64 porCodigo = 0;
    const double tAnteriores = Mediana(repeticoes, [&] {
        achados = porCodigo = 0;
        for (const TItemProcurado& p : procuras) {
            const QList<TCotacaoAnterior> lista = historico.CotacoesAnteriores(p);
            achados += lista.isEmpty() ? 0 : 1;
            porCodigo += !lista.isEmpty() && lista.first().PorCodigo ? 1 : 0;
        }
    });
    const double tRecente = Mediana(repeticoes, [&] {
        for (const TItemProcurado& p : procuras)
            soma += historico.PrecoMaisRecente(p) ? 1 : 0;
    });

    qint64 emLote = 0;
    const double tLote = Mediana(repeticoes, [&] {
        emLote = 0;
        for (const auto& achado : historico.PrecosMaisRecentes(procuras))
            emLote += achado ? 1 : 0;
    });
    if (emLote != achados)
        std::fprintf(stderr, "em lote: %lld achados, um a um: %lld\n", emLote, achados);

    // Recording saves of the tender: the first one writes every answer, each
    // later one the single answer that changed.
    inicio = std::chrono::steady_clock::now();
    const int primeira = historico.RegistrarResposta(licitacao, QStringLiteral("/r/COT-1-2025.vqz"));
    const double tPrimeira =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    int n = 0;
    const double tGravar = Mediana(repeticoes * 3, [&] {
        (*licitacao.Itens)[n++ % ItensLicitacao].ValorCotado += 1;
        if (historico.RegistrarResposta(licitacao, QStringLiteral("/r/COT-1-2025.vqz")) != 1)
            std::fprintf(stderr, "gravação: %s\n", qPrintable(historico.Falha()));
    });
    const QString arquivo = pasta.filePath(QStringLiteral("COT-1-2025.vqz"));
    const double tArquivo = Mediana(repeticoes, [&] { GravarArquivoCotacao(licitacao, arquivo); });

    std::printf("%d itens: %lld com cotações anteriores (%lld pelo código)\n", ItensLicitacao, achados, porCodigo);
    std::printf("%-11s %10s %8s\n", "", "ms", "x piso");
    std::printf("%-11s %10.1f %8s\n", "piso", tPiso, "1.00");
    std::printf("%-11s %10.1f %8.2f  (meta < 300 ms)\n", "anteriores", tAnteriores, tAnteriores / tPiso);
    std::printf("%-11s %10.1f %8.2f\n", "recente", tRecente, tRecente / tPiso);
    std::printf("%-11s %10.1f %8.2f  (meta < 300 ms)\n", "em lote", tLote, tLote / tPiso);
    std::printf("gravação de uma resposta alterada: %.2f ms; a primeira gravação (%d itens): %.1f ms\n", tGravar,
                primeira, tPrimeira);
    std::printf("o arquivo da resposta (a gravação em si): %.1f ms; histórico/arquivo = %.3f\n", tArquivo,
                tGravar / tArquivo);
    piso = QSqlQuery();
    banco.close();
    banco = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("piso"));
    return soma < 0 ? 1 : 0;
}
