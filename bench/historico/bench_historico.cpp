// The price history at scale: a history of 500,000 answered items (50 public
// bodies, 500 quotations of 1,000 items) and a new tender of 32,767 items of
// one of those bodies.
//
//   piso        one prepared "SELECT ?" per item: the floor of any lookup per item
//   anteriores  CotacoesAnteriores (the last five) of every item, as the price
//               tooltip or a fill would ask for the whole tender
//   recente     PrecoMaisRecente of every item
//   em lote     PrecosMaisRecentes of all items at once, as a fill would ask
//   (primeira versão: the batch lookup as first written, beside both)
//   distintas   the same for a tender whose items repeat no key: every
//               material code the body has in the history, then codes and
//               descriptions found nowhere
//   gravar      recording a save of the tender in which one answer changed
//   arquivo     writing that tender's answer file (the save itself)
//
// Medians of repetitions, wall clock. Goal: the lookups of the whole tender
// (em lote, as the fill asks) under 300 ms.

#include "app/HistoricoPrecos.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"

#include "../Aleatorio.h"
#include "../Mediana.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Word lists for descriptions and units. Both the history rows and the new tender draw from them,
// so their normalized descriptions can match.
const char16_t* const Produtos[] = {u"Papel sulfite A4 75 g/m²", u"Água mineral sem gás 500 ml",
                                    u"Caneta esferográfica azul", u"Clipe niquelado nº 2/0",
                                    u"Detergente líquido neutro", u"Sabão em pó", u"Toner para impressora laser",
                                    u"Pasta AZ lombo largo", u"Grampeador de mesa", u"Café torrado e moído"};
const char16_t* const Qualificadores[] = {u"pacote com 500 folhas", u"caixa com 12 unidades",
                                          u"embalagem econômica", u"cor preta", u"referência técnica anexa",
                                          u"marca de primeira linha"};
const char16_t* const Unidades[] = {u"Unidade", u"Caixa", u"Pacote", u"Resma", u"Litro", u"Quilograma"};

// 500,000 rows at 1,000 per quotation make 500 quotations. Quotation c belongs to body c % 50 + 1,
// so body 7 has 10 quotations (6, 56, 106, ...) and 10,000 rows. Material codes are drawn from 1
// to 100,000.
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
    // Uses its own connection named "povoar" and a single prepared INSERT inside one transaction,
    // stopping at the first failure. The table must already exist: main opens THistoricoPrecos on
    // this file first.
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
            // Row i belongs to quotation i / 1000 and item i % 1000. For example i = 1000 is item
            // 0 of quotation 1, body 2. gravado_em advances one minute per row, so a later row is
            // always the more recent one for its key.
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
        // The query is dropped and the connection closed inside the block, so nothing still uses
        // "povoar" when removeDatabase runs.
        q = QSqlQuery();
        banco.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("povoar"));
    return ok;
}

// The batch lookup as it was first written, for the ratio: one statement per
// kind of match, every item's key sent (repeated ones too) and every item's
// row read in full.
std::vector<std::optional<TCotacaoAnterior>> LotePrimeiraVersao(QSqlDatabase& banco,
                                                                const std::vector<TItemProcurado>& itens)
{
    // Each item's key is sent as one JSON array parameter, for example [[0, 523], [1, 9981]].
    // json_each expands it, and a correlated subquery picks the newest row per key, skipping the
    // excluded quotation. Column 0 returns the item's index into `resultado`. Entity and excluded
    // quotation come from the first item, for all items.
    std::vector<std::optional<TCotacaoAnterior>> resultado(itens.size());
    const char* const colunas = "gravado_em, data, entidade_codigo, entidade_nome, tipo, numero, codigo_material, "
                                "descricao, unidade, quantidade, preco, marca, observacao, arquivo";
    const auto consultar = [&](const QString& sql, const QJsonArray& lista, bool porCodigo) {
        QSqlQuery q(banco);
        q.setForwardOnly(true);
        q.prepare(sql.arg(QLatin1String(colunas)));
        int indice = 0;
        q.bindValue(indice++, QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact)));
        if (porCodigo)
            q.bindValue(indice++, itens.front().EntidadeCodigo);
        q.bindValue(indice, itens.front().CotacaoExcluida);
        q.exec();
        while (q.next()) {
            TCotacaoAnterior c;
            // The column list is substituted after the index column, so value(1) to value(14)
            // follow the order of `colunas`.
            c.GravadoEm = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
            c.Data = q.value(2).toDouble();
            c.EntidadeCodigo = q.value(3).toInt();
            c.EntidadeNome = q.value(4).toString();
            c.TipoCotacao = q.value(5).toInt();
            c.Numero = q.value(6).toString();
            c.CodigoMaterial = q.value(7).toInt();
            c.Descricao = q.value(8).toString();
            c.Unidade = q.value(9).toString();
            c.Quantidade = q.value(10).toDouble();
            c.Preco = q.value(11).toDouble();
            c.Marca = q.value(12).toString();
            c.Observacao = q.value(13).toString();
            c.Arquivo = q.value(14).toString();
            c.PorCodigo = porCodigo;
            resultado[size_t(q.value(0).toLongLong())] = std::move(c);
        }
    };
    QJsonArray porCodigo;
    for (size_t i = 0; i < itens.size(); ++i)
        if (itens[i].CodigoMaterial != 0)
            porCodigo.append(QJsonArray{qint64(i), itens[i].CodigoMaterial});
    consultar(QStringLiteral("SELECT json_extract(w.value, '$[0]'), %1 FROM json_each(?) w JOIN precos p ON p.id = "
                             "(SELECT id FROM precos WHERE entidade_codigo = ? AND codigo_material = "
                             "json_extract(w.value, '$[1]') AND cotacao <> ? ORDER BY gravado_em DESC, id DESC "
                             "LIMIT 1)"),
              porCodigo, true);
    // The second pass sends only items not found by code and with a non-empty normalized
    // description, keyed by normalized description and unit.
    QJsonArray porDescricao;
    for (size_t i = 0; i < itens.size(); ++i) {
        const QString descricao = NormalizarDescricao(itens[i].Descricao);
        if (!resultado[i] && !descricao.isEmpty())
            porDescricao.append(QJsonArray{qint64(i), descricao, NormalizarDescricao(itens[i].Unidade)});
    }
    consultar(QStringLiteral("SELECT json_extract(w.value, '$[0]'), %1 FROM json_each(?) w JOIN precos p ON p.id = "
                             "(SELECT id FROM precos WHERE descricao_normalizada = json_extract(w.value, '$[1]') "
                             "AND unidade_normalizada = json_extract(w.value, '$[2]') AND cotacao <> ? "
                             "ORDER BY gravado_em DESC, id DESC LIMIT 1)"),
              porDescricao, false);
    return resultado;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // TARVENA_BENCH_HISTORICO: a copy of the filled history kept there, and
    // copied from there by the runs after, which skip the filling.
    const QString guardado = qEnvironmentVariable("TARVENA_BENCH_HISTORICO");
    const QString caminho = pasta.filePath(QStringLiteral("historico.sqlite"));
    // The saved copy is reused only if the variable is set, the file exists and the copy into the
    // new temporary folder succeeds. Any other case rebuilds the history.
    const bool reusar = !guardado.isEmpty() && QFileInfo::exists(guardado) && QFile::copy(guardado, caminho);
    if (!reusar) {
        // The history is opened here only to set up the file before the bulk insert. This object
        // is destroyed at the end of the block.
        THistoricoPrecos criar(caminho);
        if (!criar.Abrir()) {
            std::fprintf(stderr, "%s\n", qPrintable(criar.Falha()));
            return 1;
        }
    }
    auto inicio = std::chrono::steady_clock::now();
    if (!reusar) {
        if (!Povoar(caminho)) {
            std::fprintf(stderr, "não foi possível povoar o histórico\n");
            return 1;
        }
        std::printf("histórico de %d linhas criado em %.1f s\n", Linhas,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        if (!guardado.isEmpty())
            QFile::copy(caminho, guardado);
    }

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
        // Every lookup excludes the tender's own key, so the rows RegistrarResposta writes later
        // for it are never found as previous quotes.
        p.CotacaoExcluida = ChaveCotacao(licitacao);
        procuras.push_back(p);
        licitacao.Itens->Adicionar(std::move(item));
    }

    THistoricoPrecos historico(caminho);
    historico.Abrir();
    // The repetition count comes from the first argument, at least 1, default 3.
    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("piso"));
    banco.setDatabaseName(caminho);
    banco.open();
    QSqlQuery piso(banco);
    // "SELECT ?" measures one statement round trip per item without reading the table. `soma`
    // keeps the results used, and main's exit status depends on it.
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
    // `achados` counts items with at least one previous quote, and `porCodigo` those whose first
    // quote was matched by code. Both are reset on each repetition so only the last one's counts
    // remain.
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
    // The batch must find as many items as the per-item lookups did. A mismatch is only reported
    // on stderr.
    if (emLote != achados)
        std::fprintf(stderr, "em lote: %lld achados, um a um: %lld\n", emLote, achados);
    {
        // The same quote as one at a time, item by item.
        const auto lote = historico.PrecosMaisRecentes(procuras);
        int diferentes = 0;
        for (size_t i = 0; i < procuras.size(); ++i) {
            const auto um = historico.PrecoMaisRecente(procuras[i]);
            // Two results agree if both are absent, or if both are present with equal price, time,
            // file, brand, description and match kind.
            const bool iguais = lote.size() == procuras.size() && bool(um) == bool(lote[i])
                                && (!um
                                    || (um->Preco == lote[i]->Preco && um->GravadoEm == lote[i]->GravadoEm
                                        && um->Arquivo == lote[i]->Arquivo && um->Marca == lote[i]->Marca
                                        && um->Descricao == lote[i]->Descricao && um->PorCodigo == lote[i]->PorCodigo));
            diferentes += iguais ? 0 : 1;
        }
        if (diferentes > 0)
            std::fprintf(stderr, "em lote: %d itens diferem da consulta de um em um\n", diferentes);
    }

    // A tender without repeated keys: every material code of the body in the
    // history (each found by code), then codes and descriptions found nowhere.
    std::vector<TItemProcurado> distintas;
    {
        QSqlQuery q(banco);
        // The distinct codes body 7 has in the history, capped at the tender's size. Every one of
        // them is found by code.
        q.exec(QStringLiteral("SELECT DISTINCT codigo_material FROM precos WHERE entidade_codigo = %1")
                   .arg(EntidadeLicitacao));
        while (q.next() && distintas.size() < size_t(ItensLicitacao)) {
            TItemProcurado p = procuras.front();
            p.CodigoMaterial = q.value(0).toInt();
            distintas.push_back(p);
        }
        for (int i = 0; distintas.size() < size_t(ItensLicitacao); ++i) {
            TItemProcurado p = procuras.front();
            // The padding uses codes above 100,000 and descriptions no row has, so these items are
            // found neither by code nor by description.
            p.CodigoMaterial = Materiais + 1 + i;
            p.Descricao = QStringLiteral("Material exclusivo número %1").arg(i);
            distintas.push_back(p);
        }
    }
    // The first version, on a connection set up as the history's.
    QSqlQuery(banco).exec(QStringLiteral("PRAGMA cache_size=-32768"));
    QSqlQuery(banco).exec(QStringLiteral("PRAGMA mmap_size=268435456"));
    qint64 achadosAntes = 0;
    const double tAntes = Mediana(repeticoes, [&] {
        achadosAntes = 0;
        // The first version runs on the same tender, and its hit count is checked against the
        // batch lookup's.
        for (const auto& achado : LotePrimeiraVersao(banco, procuras))
            achadosAntes += achado ? 1 : 0;
    });
    const double tDistintasAntes = Mediana(repeticoes, [&] { LotePrimeiraVersao(banco, distintas); });
    if (achadosAntes != emLote)
        std::fprintf(stderr, "primeira versão: %lld achados, em lote: %lld\n", achadosAntes, emLote);

    qint64 achadosDistintas = 0;
    const double tDistintas = Mediana(repeticoes, [&] {
        achadosDistintas = 0;
        for (const auto& achado : historico.PrecosMaisRecentes(distintas))
            achadosDistintas += achado ? 1 : 0;
    });

    // Recording saves of the tender: the first one writes every answer, each
    // later one the single answer that changed.
    inicio = std::chrono::steady_clock::now();
    const int primeira = historico.RegistrarResposta(licitacao, QStringLiteral("/r/COT-1-2025.vqz"));
    const double tPrimeira =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    int n = 0;
    // Each repetition raises one item's price by 1, cycling through the items, so every save
    // changes exactly one answer. Any other return is reported with the history's failure text.
    const double tGravar = Mediana(repeticoes * 3, [&] {
        (*licitacao.Itens)[n++ % ItensLicitacao].ValorCotado += 1;
        if (historico.RegistrarResposta(licitacao, QStringLiteral("/r/COT-1-2025.vqz")) != 1)
            std::fprintf(stderr, "gravação: %s\n", qPrintable(historico.Falha()));
    });
    const QString arquivo = pasta.filePath(QStringLiteral("COT-1-2025.vqz"));
    // Writes the same tender's answer file. Its time sets the ratio of history recording to the
    // save itself.
    const double tArquivo = Mediana(repeticoes, [&] { GravarArquivoCotacao(licitacao, arquivo); });

    std::printf("%d itens: %lld com cotações anteriores (%lld pelo código)\n", ItensLicitacao, achados, porCodigo);
    std::printf("%-11s %10s %8s\n", "", "ms", "x piso");
    std::printf("%-11s %10.1f %8s\n", "piso", tPiso, "1.00");
    // One item at a time is what the tooltip and the F4 box ask for.
    std::printf("%-11s %10.1f %8.2f  (%.0f µs por item)\n", "anteriores", tAnteriores, tAnteriores / tPiso,
                tAnteriores * 1000 / ItensLicitacao);
    std::printf("%-11s %10.1f %8.2f  (%.0f µs por item)\n", "recente", tRecente, tRecente / tPiso,
                tRecente * 1000 / ItensLicitacao);
    std::printf("%-11s %10.1f %8.2f  (meta < 300 ms)\n", "em lote", tLote, tLote / tPiso);
    std::printf("%-11s %10.1f %8.2f  (meta < 300 ms; sem chaves repetidas: %lld achados pelo código)\n",
                "distintas", tDistintas,
                tDistintas / tPiso, achadosDistintas);
    std::printf("primeira versão do lote: %.1f ms (em lote / primeira = %.2f); sem chaves repetidas: %.1f ms "
                "(distintas / primeira = %.2f)\n",
                tAntes, tLote / tAntes, tDistintasAntes, tDistintas / tDistintasAntes);
    std::printf("gravação de uma resposta alterada: %.2f ms; a primeira gravação (%d itens): %.1f ms\n", tGravar,
                primeira, tPrimeira);
    std::printf("o arquivo da resposta (a gravação em si): %.1f ms; histórico/arquivo = %.3f\n", tArquivo,
                tGravar / tArquivo);
    // Query, connection and handle are released before removeDatabase, so the "piso" connection is
    // no longer in use when it is removed.
    piso = QSqlQuery();
    banco.close();
    banco = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("piso"));
    // Checking `soma` keeps the floor's and the per-item lookups' results in use. It is never
    // negative, so the exit status is 0.
    return soma < 0 ? 1 : 0;
}
