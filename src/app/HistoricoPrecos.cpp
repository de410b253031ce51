/*
 * Keeps a SQLite history of quoted prices, one row per quotation key and item key, holding price,
 * brand, note and the data that finds it again. THistoricoPrecos opens lazily through Garantir,
 * which creates or migrates the schema, may fall back to read-only, and keeps two lookup
 * statements prepared in TConexao. Every public operation declares a TAoTerminar first, so a
 * database found damaged is closed and renamed only after the operation's statements are gone.
 * Registrar and ImportarRespostas write through GravarCotacao inside BEGIN IMMEDIATE, and the
 * answers cached per quotation let unchanged items, or whole unchanged saves, skip writing.
 * Lookups go by public body and material code first, then by normalized description and unit, and
 * failures become a message in FFalha.
 */
#include "app/HistoricoPrecos.h"

#include "app/ProcuraItens.h"
#include "common/Conversoes.h"
#include "common/Excecoes.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// Name of the database file inside the Tarvena folder CaminhoHistoricoPadrao picks.
const QString NomeArquivoHistorico = QStringLiteral("historico-precos.sqlite");

// SQLite's primary result codes that decide what happens to the history.
constexpr int SqliteOcupado = 5;
constexpr int SqliteTravado = 6;
constexpr int SqliteSomenteLeitura = 8;
constexpr int SqliteDanificado = 11;
constexpr int SqliteCheio = 13;
constexpr int SqliteNaoAbre = 14;
constexpr int SqliteNaoEBanco = 26;

// Order matters: LerCotacao reads these columns by position 0..13, and PrecosMaisRecentes appends
// id after them as column 14.
const char* const Colunas =
    "gravado_em, data, entidade_codigo, entidade_nome, tipo, numero, codigo_material, descricao, unidade, "
    "quantidade, preco, marca, observacao, arquivo";

// The current schema. Version 1 had no normalized unit (its description
// index was on the description alone).
const char* const EsquemaAtual[] = {
    "CREATE TABLE precos ("
    " id INTEGER PRIMARY KEY,"
    " cotacao TEXT NOT NULL,"
    " item TEXT NOT NULL,"
    " entidade_codigo INTEGER NOT NULL,"
    " entidade_nome TEXT NOT NULL,"
    " tipo INTEGER NOT NULL,"
    " numero TEXT NOT NULL,"
    " data REAL NOT NULL,"
    " codigo_material INTEGER NOT NULL,"
    " descricao TEXT NOT NULL,"
    " descricao_normalizada TEXT NOT NULL,"
    " unidade TEXT NOT NULL,"
    " unidade_normalizada TEXT NOT NULL,"
    " quantidade REAL NOT NULL,"
    " preco REAL NOT NULL,"
    " marca TEXT NOT NULL,"
    " observacao TEXT NOT NULL,"
    " arquivo TEXT NOT NULL,"
    " gravado_em TEXT NOT NULL,"
    " UNIQUE (cotacao, item))",
    "CREATE INDEX precos_material ON precos (entidade_codigo, codigo_material, gravado_em)",
    "CREATE INDEX precos_descricao_unidade ON precos (descricao_normalizada, unidade_normalizada, gravado_em)",
    "CREATE TABLE arquivos_importados (digest TEXT PRIMARY KEY, caminho TEXT NOT NULL, importado_em TEXT NOT NULL)",
};

// Fixed-width UTC text with milliseconds, so comparing gravado_em as text orders it in time; the
// ORDER BY and the upsert's ">=" rely on this.
QString TextoMomento(const QDateTime& momento)
{
    return momento.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

// The text of TextoMomento read back; read for every quote found, so by hand.
QDateTime MomentoDoTexto(const QString& texto)
{
    // Reads fixed positions (year 0–3, month 5, day 8, hour 11, minute 14, second 17, milliseconds
    // 20). Anything shorter than 23 characters gives an invalid QDateTime.
    const auto numero = [&](int inicio, int tamanho) { return QStringView(texto).mid(inicio, tamanho).toInt(); };
    if (texto.size() < 23)
        return QDateTime();
    return QDateTime(QDate(numero(0, 4), numero(5, 2), numero(8, 2)),
                     QTime(numero(11, 2), numero(14, 2), numero(17, 2), numero(20, 3)), Qt::UTC);
}

// Identifies an item within its quotation. For example, lot 0, item 3, material 1234, treatment 1
// gives "0/3/1234/1".
QString ChaveItem(qint32 lote, const TItem& item)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(lote)
        .arg(item.Codigo)
        .arg(item.CodigoMatServ)
        .arg(item.Tratamento);
}

// The first non-blank of the material's description and the material's short object; otherwise
// ObjetoResumido, even when that is blank too.
QString DescricaoItem(const TItem& item)
{
    if (!item.DescricaoMatServ.trimmed().isEmpty())
        return item.DescricaoMatServ;
    if (!item.ObjetoResumidoMatServ.trimmed().isEmpty())
        return item.ObjetoResumidoMatServ;
    return item.ObjetoResumido;
}

// Every item of the quotation with the code of its lot (0 without lots).
template <class Funcao>
void PercorrerItens(const TDadosCotacao& cotacao, Funcao funcao)
{
    // Loose items come first, then each group's items. This order sets the positions FChavesItens
    // and FRespostas are indexed by, so it must stay the same in every caller.
    if (cotacao.Itens) {
        for (qsizetype i = 0; i < cotacao.Itens->Count(); ++i)
            funcao(0, (*cotacao.Itens)[i]);
    }
    if (cotacao.Grupos) {
        for (qsizetype g = 0; g < cotacao.Grupos->Count(); ++g) {
            const TGrupo& grupo = (*cotacao.Grupos)[g];
            for (qsizetype i = 0; i < grupo.Itens.Count(); ++i)
                funcao(grupo.Codigo, grupo.Itens[i]);
        }
    }
}

// A text as SQL gets it: an empty one, never NULL.
QVariant Texto(const QString& texto)
{
    // A null QString becomes an empty one, so NOT NULL columns accept it and "cotacao <> ?"
    // compares against text.
    return texto.isNull() ? QStringLiteral("") : texto;
}

// A JSON array written as text as it grows: how a list of keys reaches SQLite
// (json_each) in one value.
class TListaJson {
public:
    // Number of elements added so far; callers use it as the position the next element will take.
    qsizetype Quantos() const { return FQuantos; }
    void Numero(qint64 numero)
    {
        Separar();
        FTexto += QString::number(numero);
    }
    void Par(const QString& a, const QString& b)
    {
        Separar();
        FTexto += u'[';
        Cadeia(a);
        FTexto += u',';
        Cadeia(b);
        FTexto += u']';
    }
    // The array is closed only here, so more elements can still be added after a call.
    QString Texto() const { return FQuantos == 0 ? QStringLiteral("[]") : FTexto + u']'; }

private:
    // The first element opens the array and later ones are preceded by a comma. For example,
    // Numero(7) and Numero(9) give "[7,9", and Texto adds the "]".
    void Separar() { FTexto += FQuantos++ == 0 ? u'[' : u','; }
    void Cadeia(const QString& texto)
    {
        FTexto += u'"';
        for (const QChar c : texto) {
            if (c == u'"' || c == u'\\') {
                FTexto += u'\\';
                FTexto += c;
            } else if (c.unicode() < 0x20) {
                FTexto += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            } else {
                FTexto += c;
            }
        }
        FTexto += u'"';
    }

    QString FTexto;
    qsizetype FQuantos = 0;
};

QString NovoNomeConexao()
{
    // Qt keeps database connections by name, so each instance gets its own. The counter is atomic,
    // so instances made on different threads still get distinct names.
    static QAtomicInt contador;
    return QStringLiteral("tarvena-historico-%1").arg(contador.fetchAndAddRelaxed(1));
}

} // namespace

QString CaminhoHistoricoPadrao()
{
    // TARVENA_HISTORICO, when set, replaces the whole path.
    const QString variavel = qEnvironmentVariable("TARVENA_HISTORICO");
    if (!variavel.isEmpty())
        return variavel;
    // Without a writable data location the home folder is used.
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (pasta.isEmpty())
        pasta = QDir::homePath();
    return pasta + QStringLiteral("/Tarvena/") + NomeArquivoHistorico;
}

QString NormalizarDescricao(const QString& texto)
{
    // Rows, migration and lookups all use this same function, so a stored description and a
    // searched one match exactly. simplified also trims and collapses runs of blanks.
    return NormalizarParaProcura(texto).simplified();
}

QDate TCotacaoAnterior::DataExibida() const
{
    // A Data of 0 means the quotation had no date, so the day it was recorded is shown, in local
    // time.
    if (Data != 0)
        return DataHoraParaQDateTime(Data).date();
    return GravadoEm.toLocalTime().date();
}

QString TCotacaoAnterior::TextoCotacao() const
{
    // Research quotations show their code; other kinds show the tender's number.
    return (TipoCotacao == tcPesquisa ? QStringLiteral("Pesquisa ") : QStringLiteral("Licitação ")) + Numero;
}

QString ChaveCotacao(const TDadosCotacao& c)
{
    // "P" or "L" for the kind, then entity, series, year and sequence, and finally the research
    // code or the trimmed alphanumeric number. Two saves of one quotation give the same key, which
    // ties their rows together.
    const bool pesquisa = c.TipoCotacao == tcPesquisa;
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(pesquisa ? QStringLiteral("P") : QStringLiteral("L"))
        .arg(c.EntidadeCodigo)
        .arg(c.EntidadeSerie)
        .arg(c.Ano)
        .arg(c.Sequencia)
        .arg(pesquisa ? QString::number(c.CodigoPesquisa) : c.NumeroAlfa.trimmed());
}

// The connection and the statements kept prepared while it is open.
struct THistoricoPrecos::TConexao {
    QSqlDatabase Banco;
    QSqlQuery PorCodigo;
    QSqlQuery PorDescricao;
};

// Nothing is opened here; the first operation opens the file through Garantir.
THistoricoPrecos::THistoricoPrecos(QString caminho, TAcesso acesso)
    : FCaminho(std::move(caminho))
    , FAcesso(acesso)
    , FNomeConexao(NovoNomeConexao())
{
}

THistoricoPrecos::~THistoricoPrecos()
{
    Fechar();
}

void THistoricoPrecos::Fechar()
{
    if (FConexao) {
        // The prepared queries are dropped first, and reset drops this object's QSqlDatabase, so
        // removeDatabase finds the connection unused.
        FConexao->PorCodigo = QSqlQuery();
        FConexao->PorDescricao = QSqlQuery();
        FConexao->Banco.close();
        FConexao.reset();
        QSqlDatabase::removeDatabase(FNomeConexao);
    }
    // The cached answers go with the connection, so the next save loads them again.
    FAberta = false;
    FChaveRespostas.clear();
    FChavesItens.clear();
    FRespostas.clear();
}

// Declared first in an operation, so that it runs after the operation's
// statements are gone: a database found damaged is then closed and set aside.
struct THistoricoPrecos::TAoTerminar {
    THistoricoPrecos& Historico;
    ~TAoTerminar()
    {
        if (Historico.FDanificada) {
            // Cleared before Fechar, so closing and renaming happen once per damage found.
            Historico.FDanificada = false;
            Historico.Fechar();
            Historico.SepararDanificado();
        }
    }
};

bool THistoricoPrecos::Abrir()
{
    TAoTerminar fim{*this};
    // Opens, creating or migrating the schema, and reports whether it worked; any failure text is
    // in FFalha.
    return Garantir();
}

bool THistoricoPrecos::TratarErro(const QSqlError& erro, const QString& acao)
{
    // nativeErrorCode is text; the low byte is SQLite's primary code. An extended code such as 261
    // gives 5, which counts as busy.
    const int codigo = erro.nativeErrorCode().toInt() & 0xff;
    const QString detalhe = erro.databaseText().isEmpty() ? erro.text() : erro.databaseText();
    switch (codigo) {
    case SqliteOcupado:
    case SqliteTravado:
        // Garantir reads FOcupado to decide whether opening is worth another try.
        FOcupado = true;
        FFalha = QStringLiteral("O histórico de preços está em uso por outra cópia do programa; %1 ficou para depois.")
                     .arg(acao);
        break;
    case SqliteSomenteLeitura:
        FFalha = QStringLiteral("O histórico de preços é somente leitura; %1 não foi feita.").arg(acao);
        break;
    case SqliteCheio:
        FFalha = QStringLiteral("O disco do histórico de preços está cheio; %1 não foi feita.").arg(acao);
        break;
    case SqliteDanificado:
    case SqliteNaoEBanco:
        // Set aside once the operation's statements are gone.
        FDanificada = true;
        FFalha = QStringLiteral("O histórico de preços está danificado (%1).").arg(detalhe);
        break;
    case SqliteNaoAbre:
        FFalha = QStringLiteral("Não foi possível abrir o histórico de preços (%1).").arg(FCaminho);
        break;
    default:
        FFalha = QStringLiteral("O histórico de preços falhou (%1); %2 não foi feita.").arg(detalhe, acao);
        break;
    }
    // Always false, so callers can return it directly.
    return false;
}

// Renames a damaged database (and its journal) aside; the next operation
// starts a new one.
void THistoricoPrecos::SepararDanificado()
{
    // A UTC timestamp names the damaged copy; when that name is taken, "-2", "-3", … are tried in
    // turn.
    const QString base = FCaminho + QStringLiteral(".danificado-")
                         + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = base;
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = base + u'-' + QString::number(n);
    // The WAL journal moves with the damaged file, so its last writes stay beside it; the -shm
    // file is removed.
    if (QFile::rename(FCaminho, destino)) {
        FArquivoDanificado = destino;
        QFile::rename(FCaminho + QStringLiteral("-wal"), destino + QStringLiteral("-wal"));
        QFile::remove(FCaminho + QStringLiteral("-shm"));
        FFalha = QStringLiteral("O histórico de preços estava danificado: foi guardado como %1 e um novo foi "
                                "iniciado.")
                     .arg(QFileInfo(destino).fileName());
    } else {
        FFalha = QStringLiteral("O histórico de preços está danificado e não pôde ser separado (%1).").arg(FCaminho);
    }
}

bool THistoricoPrecos::Garantir()
{
    if (FAberta)
        return true;
    FFalha.clear();
    const QFileInfo arquivo(FCaminho);
    // Read access needs the file to exist. Write access creates its folder. An existing file that
    // cannot be written opens read-only rather than failing.
    bool leitura = FAcesso == TAcesso::Leitura;
    if (!arquivo.exists()) {
        if (leitura) {
            FFalha = QStringLiteral("O histórico de preços não existe (%1).").arg(FCaminho);
            return false;
        }
        if (!QDir().mkpath(arquivo.absolutePath())) {
            FFalha = QStringLiteral("Não foi possível criar a pasta do histórico de preços (%1).")
                         .arg(arquivo.absolutePath());
            return false;
        }
    } else if (!arquivo.isWritable()) {
        leitura = true;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        FFalha = QStringLiteral("O suporte a SQLite do Qt não está instalado; o histórico de preços não está "
                                "disponível.");
        return false;
    }
    // SQLite waits up to EsperaOcupadoMs for another copy's lock before reporting busy.
    QString opcoes = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(EsperaOcupadoMs);
    if (leitura)
        opcoes += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // Two copies preparing a new database at once: the switch to WAL is not
    // waited for by SQLite itself, so the loser tries again a few times.
    for (int tentativa = 1;; ++tentativa) {
        // Each try starts with a new connection; Fechar has removed the previous one under the
        // same name.
        FConexao = std::make_unique<TConexao>();
        FConexao->Banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FNomeConexao);
        FConexao->Banco.setDatabaseName(FCaminho);
        FConexao->Banco.setConnectOptions(opcoes);
        if (!FConexao->Banco.open()) {
            const QSqlError erro = FConexao->Banco.lastError();
            Fechar();
            return TratarErro(erro, QStringLiteral("a abertura"));
        }
        FAberta = true;
        FSomenteLeitura = leitura;
        FOcupado = false;
        if (PrepararEsquema())
            return true;
        Fechar();
        // Only a busy database is tried again: three tries at most, 50 ms apart. Any other failure
        // returns at once with FFalha set.
        if (!FOcupado || tentativa >= 3)
            return false;
        QThread::msleep(50);
    }
}

bool THistoricoPrecos::PrepararEsquema()
{
    QSqlDatabase& banco = FConexao->Banco;
    QSqlQuery q(banco);
    const auto executar = [&](const QString& sql) {
        if (q.exec(sql))
            return true;
        return TratarErro(q.lastError(), QStringLiteral("a preparação"));
    };
    if (!FSomenteLeitura) {
        // The journal mode and sync level are set only when writable, since switching to WAL
        // writes to the file.
        if (!executar(QStringLiteral("PRAGMA journal_mode=WAL")) || !executar(QStringLiteral("PRAGMA synchronous=NORMAL")))
            return false;
    }
    // Lookups of a whole tender visit rows all over the file.
    if (!executar(QStringLiteral("PRAGMA cache_size=-32768")) || !executar(QStringLiteral("PRAGMA mmap_size=268435456")))
        return false;
    // Reads user_version, and finish releases the statement so q can run the next command.
    const auto lerVersao = [&](int& versao) {
        if (!executar(QStringLiteral("PRAGMA user_version")))
            return false;
        if (!q.next())
            return TratarErro(q.lastError(), QStringLiteral("a preparação"));
        versao = q.value(0).toInt();
        q.finish();
        return true;
    };
    int versao = 0;
    if (!lerVersao(versao))
        return false;
    // A schema newer than this program's is refused rather than read with the wrong columns.
    if (versao > VersaoEsquema) {
        FFalha = QStringLiteral("O histórico de preços foi criado por uma versão mais nova do programa (esquema %1).")
                     .arg(versao);
        return false;
    }
    if (versao < VersaoEsquema) {
        if (FSomenteLeitura) {
            FFalha = QStringLiteral("O histórico de preços é somente leitura e de uma versão anterior do programa.");
            return false;
        }
        // Another copy may have done it while this one waited for the lock.
        if (!executar(QStringLiteral("BEGIN IMMEDIATE")))
            return false;
        bool ok = lerVersao(versao);
        if (ok && versao < VersaoEsquema) {
            if (versao == 0) {
                // ok && stops at the first statement that fails.
                for (const char* sql : EsquemaAtual)
                    ok = ok && executar(QString::fromLatin1(sql));
            } else {
                ok = Migrar(versao);
            }
            // The version is set in the same transaction as the schema, so both commit together or
            // neither does.
            ok = ok && executar(QStringLiteral("PRAGMA user_version = %1").arg(VersaoEsquema));
        }
        if (!ok) {
            if (FAberta)
                q.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        if (!executar(QStringLiteral("COMMIT")))
            return false;
    }
    TConexao* conexao = FConexao.get();
    // Kept for CotacoesAnteriores, which only binds and runs them; forward-only, as rows are read
    // once in order.
    conexao->PorCodigo = QSqlQuery(banco);
    conexao->PorDescricao = QSqlQuery(banco);
    conexao->PorCodigo.setForwardOnly(true);
    conexao->PorDescricao.setForwardOnly(true);
    // PorDescricao leaves out rows with the same body and material code only when that code is
    // non-zero, because those came from PorCodigo. With code 0, "? <> 0" is false and nothing is
    // left out.
    const bool preparadas =
        conexao->PorCodigo.prepare(QStringLiteral("SELECT %1 FROM precos WHERE entidade_codigo = ? AND "
                                                  "codigo_material = ? AND cotacao <> ? ORDER BY gravado_em DESC, "
                                                  "id DESC LIMIT ?")
                                       .arg(QLatin1String(Colunas)))
        && conexao->PorDescricao.prepare(
            QStringLiteral("SELECT %1 FROM precos WHERE descricao_normalizada = ? AND unidade_normalizada = ? AND "
                           "cotacao <> ? AND NOT (entidade_codigo = ? AND codigo_material = ? AND ? <> 0) "
                           "ORDER BY gravado_em DESC, id DESC LIMIT ?")
                .arg(QLatin1String(Colunas)));
    // Whichever prepare failed supplies the error; PorDescricao is prepared only after PorCodigo
    // succeeds.
    if (!preparadas)
        return TratarErro(conexao->PorCodigo.lastError().isValid() ? conexao->PorCodigo.lastError()
                                                                   : conexao->PorDescricao.lastError(),
                          QStringLiteral("a preparação"));
    return true;
}

// From an older schema to the current one, inside the caller's transaction.
bool THistoricoPrecos::Migrar(int versao)
{
    QSqlDatabase& banco = FConexao->Banco;
    QSqlQuery q(banco);
    const auto executar = [&](const QString& sql) {
        return q.exec(sql) || TratarErro(q.lastError(), QStringLiteral("a atualização do histórico"));
    };
    // Only version 1 is handled; the result is true only if the steps reach VersaoEsquema.
    if (versao == 1) {
        // 1 -> 2: the normalized unit, filled from the unit of every row, and
        // the description index that includes it.
        if (!executar(QStringLiteral("ALTER TABLE precos ADD COLUMN unidade_normalizada TEXT NOT NULL DEFAULT ''")))
            return false;
        // Normalization happens in C++, so each distinct unit is read, normalized and written back
        // with one UPDATE per unit.
        QList<std::pair<QString, QString>> unidades;
        if (!executar(QStringLiteral("SELECT DISTINCT unidade FROM precos")))
            return false;
        while (q.next())
            unidades.append({q.value(0).toString(), NormalizarDescricao(q.value(0).toString())});
        q.finish();
        QSqlQuery atualizar(banco);
        atualizar.prepare(QStringLiteral("UPDATE precos SET unidade_normalizada = ? WHERE unidade = ?"));
        for (const auto& [unidade, normalizada] : unidades) {
            atualizar.bindValue(0, normalizada);
            atualizar.bindValue(1, unidade);
            if (!atualizar.exec())
                return TratarErro(atualizar.lastError(), QStringLiteral("a atualização do histórico"));
        }
        // The old description index goes, and the new one and the imported-files table come from
        // EsquemaAtual[2] and [3].
        if (!executar(QStringLiteral("DROP INDEX IF EXISTS precos_descricao"))
            || !executar(QString::fromLatin1(EsquemaAtual[2])) || !executar(QString::fromLatin1(EsquemaAtual[3])))
            return false;
        versao = 2;
    }
    return versao == VersaoEsquema;
}

// What the history holds for the quotation of key chave, in the order of the
// items of cotacao.
bool THistoricoPrecos::CarregarRespostas(const QString& chave, const TDadosCotacao& cotacao)
{
    // Cleared first, so a failure leaves nothing cached and the next save reloads.
    FChaveRespostas.clear();
    FChavesItens.clear();
    FRespostas.clear();
    QSqlQuery q(FConexao->Banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT item, preco, marca, observacao FROM precos WHERE cotacao = ?"));
    q.bindValue(0, chave);
    if (!q.exec())
        return TratarErro(q.lastError(), QStringLiteral("a leitura das respostas"));
    // Rows are keyed by item key. An item with no row gets a default-constructed TResposta, the
    // same as the one GravarCotacao stores for a deleted answer.
    QHash<QString, TResposta> guardadas;
    while (q.next())
        guardadas.insert(q.value(0).toString(),
                         {q.value(1).toDouble(), q.value(2).toString(), q.value(3).toString(), true});
    PercorrerItens(cotacao, [&](qint32 lote, const TItem& item) {
        FChavesItens.append(ChaveItem(lote, item));
        FRespostas.push_back(guardadas.value(FChavesItens.last()));
    });
    // The key is set last, so it marks only a load that finished.
    FChaveRespostas = chave;
    return true;
}

// False only when the answers in memory are those of cotacao's quotation and
// none of its items differs from them.
bool THistoricoPrecos::HaMudancas(const TDadosCotacao& cotacao) const
{
    // An empty key means nothing is loaded, or a failure cleared it; then a save must go on.
    if (FChaveRespostas.isEmpty() || FChaveRespostas != ChaveCotacao(cotacao))
        return true;
    qsizetype posicao = 0;
    bool mudou = false;
    PercorrerItens(cotacao, [&](qint32, const TItem& item) {
        if (mudou || posicao >= qsizetype(FRespostas.size())) {
            mudou = true;
            return;
        }
        const TResposta& atual = FRespostas[size_t(posicao++)];
        // An unpriced item counts as a change when a row for it is stored, since saving deletes
        // that row. `!(x > 0)` also catches NaN.
        if (!(item.ValorCotado > 0))
            mudou = atual.Guardada;
        else
            mudou = !atual.Guardada || atual.Preco != item.ValorCotado || atual.Marca != item.Marca
                    || atual.Observacao != item.Observacao;
    });
    // Example: a cache of 10 answers against 11 items stops at the 11th; against 9 items, posicao
    // ends at 9, not 10. Both count as a change.
    return mudou || posicao != qsizetype(FRespostas.size());
}

// Writes the changed answers of cotacao inside the caller's transaction;
// rows written, or -1. FRespostas holds what the history holds for the
// quotation afterwards (valid once the transaction is committed).
int THistoricoPrecos::GravarCotacao(const TDadosCotacao& cotacao, const QString& arquivo, const QDateTime& gravadoEm,
                                    bool apagarSemPreco, bool somenteMaisNovos)
{
    QSqlDatabase& banco = FConexao->Banco;
    const QString chave = ChaveCotacao(cotacao);
    qsizetype quantos = 0;
    // The cache is reloaded when it belongs to another quotation or the number of items changed,
    // since positions would no longer match.
    PercorrerItens(cotacao, [&](qint32, const TItem&) { ++quantos; });
    if (FChaveRespostas != chave || FChavesItens.size() != quantos) {
        if (!CarregarRespostas(chave, cotacao))
            return -1;
    }
    const bool pesquisa = cotacao.TipoCotacao == tcPesquisa;
    const QString numero = pesquisa ? QString::number(cotacao.CodigoPesquisa) : cotacao.NumeroAlfa.trimmed();
    // For research quotations, the emission date; otherwise the opening date, or the delivery
    // deadline when that date is 0.
    const double data = pesquisa ? cotacao.DataEmissao
                                 : (cotacao.DataAbertura != 0 ? cotacao.DataAbertura : cotacao.PrazoEntregaData);
    const QString momento = TextoMomento(gravadoEm);

    QSqlQuery gravar(banco);
    QSqlQuery apagar(banco);
    bool preparado = false;
    int escritas = 0;
    bool ok = true;
    // Prepared on the first row that needs writing, so a call with nothing to write prepares
    // nothing.
    const auto prepararGravacao = [&] {
        QString sql = QStringLiteral(
            "INSERT INTO precos (cotacao, item, entidade_codigo, entidade_nome, tipo, numero, data, "
            "codigo_material, descricao, descricao_normalizada, unidade, unidade_normalizada, quantidade, preco, "
            "marca, observacao, arquivo, gravado_em) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (cotacao, item) DO UPDATE SET entidade_nome = excluded.entidade_nome, "
            "data = excluded.data, descricao = excluded.descricao, "
            "descricao_normalizada = excluded.descricao_normalizada, unidade = excluded.unidade, "
            "unidade_normalizada = excluded.unidade_normalizada, quantidade = excluded.quantidade, "
            "preco = excluded.preco, marca = excluded.marca, observacao = excluded.observacao, "
            "arquivo = excluded.arquivo, gravado_em = excluded.gravado_em");
        // Used by imports: a conflicting row is updated only when the incoming recording is not
        // older. Otherwise numRowsAffected is 0 and the row is not counted.
        if (somenteMaisNovos)
            sql += QStringLiteral(" WHERE excluded.gravado_em >= precos.gravado_em");
        preparado = gravar.prepare(sql)
                    && apagar.prepare(QStringLiteral("DELETE FROM precos WHERE cotacao = ? AND item = ?"));
        if (!preparado)
            ok = TratarErro(gravar.lastError().isValid() ? gravar.lastError() : apagar.lastError(),
                            QStringLiteral("a gravação do histórico"));
        return preparado;
    };

    // What changes once the transaction is committed: position and answer.
    std::vector<std::pair<qsizetype, TResposta>> mudadas;
    qsizetype posicao = -1;
    PercorrerItens(cotacao, [&](qint32, const TItem& item) {
        ++posicao;
        if (!ok)
            return;
        const TResposta& atual = FRespostas[size_t(posicao)];
        const QString& chaveItem = FChavesItens.at(posicao);
        // An unpriced item deletes its row only when apagarSemPreco is true, which Registrar
        // passes and imports do not.
        if (!(item.ValorCotado > 0)) {
            if (apagarSemPreco && atual.Guardada) {
                if (!preparado && !prepararGravacao())
                    return;
                apagar.bindValue(0, chave);
                apagar.bindValue(1, chaveItem);
                if (!apagar.exec()) {
                    ok = TratarErro(apagar.lastError(), QStringLiteral("a gravação do histórico"));
                    return;
                }
                // A deleted answer is stored as a default TResposta, the same as an answer never
                // stored.
                mudadas.push_back({posicao, TResposta()});
                ++escritas;
            }
            return;
        }
        if (atual.Guardada && atual.Preco == item.ValorCotado && atual.Marca == item.Marca
            && atual.Observacao == item.Observacao)
            return;
        if (!preparado && !prepararGravacao())
            return;
        const QString descricao = DescricaoItem(item);
        // Bound in the order of the INSERT's columns; the normalized description and unit come
        // from the same NormalizarDescricao that lookups use.
        const QVariant valores[] = {chave,
                                    chaveItem,
                                    cotacao.EntidadeCodigo,
                                    Texto(cotacao.EntidadeNome),
                                    cotacao.TipoCotacao,
                                    Texto(numero),
                                    data,
                                    item.CodigoMatServ,
                                    Texto(descricao),
                                    Texto(NormalizarDescricao(descricao)),
                                    Texto(item.UnidadeMedida),
                                    Texto(NormalizarDescricao(item.UnidadeMedida)),
                                    item.Quantidade,
                                    item.ValorCotado,
                                    Texto(item.Marca),
                                    Texto(item.Observacao),
                                    Texto(arquivo),
                                    momento};
        for (int i = 0; i < int(std::size(valores)); ++i)
            gravar.bindValue(i, valores[i]);
        if (!gravar.exec()) {
            ok = TratarErro(gravar.lastError(), QStringLiteral("a gravação do histórico"));
            return;
        }
        // 0 when the upsert's WHERE kept an existing newer row.
        if (gravar.numRowsAffected() > 0) {
            ++escritas;
            mudadas.push_back({posicao, TResposta{item.ValorCotado, item.Marca, item.Observacao, true}});
        }
    });
    // The caller rolls back, so the cached key is cleared and the next save rereads the rows.
    if (!ok) {
        FChaveRespostas.clear();
        return -1;
    }
    // The cache changes only once every row succeeded; until the caller commits, it reflects the
    // open transaction.
    for (auto& [indice, resposta] : mudadas)
        FRespostas[size_t(indice)] = std::move(resposta);
    return escritas;
}

int THistoricoPrecos::RegistrarResposta(const TDadosCotacao& cotacao, const QString& arquivo,
                                        const QDateTime& gravadoEm)
{
    const int escritas = Registrar(cotacao, arquivo, gravadoEm);
    // Keeps why the last save failed; it is empty after a success, including one that wrote
    // nothing.
    FFalhaGravacao = escritas < 0 ? FFalha : QString();
    return escritas;
}

int THistoricoPrecos::Registrar(const TDadosCotacao& cotacao, const QString& arquivo, const QDateTime& gravadoEm)
{
    // Declared before q, so it runs after q is destroyed.
    TAoTerminar fim{*this};
    if (!Garantir())
        return -1;
    FFalha.clear();
    if (FSomenteLeitura) {
        FFalha = QStringLiteral("O histórico de preços é somente leitura; as respostas desta gravação não foram "
                                "guardadas nele.");
        return -1;
    }
    // Nothing changed since the last save recorded: not even the lock is taken.
    if (!HaMudancas(cotacao))
        return 0;
    QSqlQuery q(FConexao->Banco);
    // IMMEDIATE takes the write lock now, waiting up to the busy timeout, so another copy cannot
    // write between reading and writing.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        TratarErro(q.lastError(), QStringLiteral("a gravação desta resposta"));
        return -1;
    }
    const int escritas = GravarCotacao(cotacao, arquivo, gravadoEm, true, false);
    if (escritas < 0) {
        if (FAberta)
            q.exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
    // Nothing differed row by row: the empty transaction is rolled back and 0 returned.
    if (escritas == 0) {
        q.exec(QStringLiteral("ROLLBACK"));
        return 0;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        // GravarCotacao already updated FRespostas, which the failed commit makes wrong, so the
        // key is cleared to force a reload.
        FChaveRespostas.clear();
        TratarErro(q.lastError(), QStringLiteral("a gravação desta resposta"));
        if (FAberta)
            q.exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
    return escritas;
}

namespace {

TCotacaoAnterior LerCotacao(const QSqlQuery& q, bool porCodigo)
{
    // Reads the columns by position, in Colunas order; PorCodigo is set by the caller's knowledge
    // of which query found the row.
    TCotacaoAnterior c;
    c.GravadoEm = MomentoDoTexto(q.value(0).toString());
    c.Data = q.value(1).toDouble();
    c.EntidadeCodigo = q.value(2).toInt();
    c.EntidadeNome = q.value(3).toString();
    c.TipoCotacao = q.value(4).toInt();
    c.Numero = q.value(5).toString();
    c.CodigoMaterial = q.value(6).toInt();
    c.Descricao = q.value(7).toString();
    c.Unidade = q.value(8).toString();
    c.Quantidade = q.value(9).toDouble();
    c.Preco = q.value(10).toDouble();
    c.Marca = q.value(11).toString();
    c.Observacao = q.value(12).toString();
    c.Arquivo = q.value(13).toString();
    c.PorCodigo = porCodigo;
    return c;
}

} // namespace

QList<TCotacaoAnterior> THistoricoPrecos::CotacoesAnteriores(const TItemProcurado& item, int limite)
{
    TAoTerminar fim{*this};
    QList<TCotacaoAnterior> resultado;
    if (!Garantir())
        return resultado;
    FFalha.clear();
    TConexao* conexao = FConexao.get();
    // Material code 0 skips the code query and goes straight to the description.
    if (item.CodigoMaterial != 0) {
        QSqlQuery& q = conexao->PorCodigo;
        q.bindValue(0, item.EntidadeCodigo);
        q.bindValue(1, item.CodigoMaterial);
        q.bindValue(2, Texto(item.CotacaoExcluida));
        q.bindValue(3, limite);
        if (!q.exec()) {
            TratarErro(q.lastError(), QStringLiteral("a consulta"));
            // A failed query returns nothing, even rows already found by code.
            return {};
        }
        while (q.next())
            resultado.append(LerCotacao(q, true));
        q.finish();
    }
    const QString descricao = NormalizarDescricao(item.Descricao);
    // The description query fills only what is left of limite. For example, limite 5 with 2 found
    // by code asks for 3 more.
    if (resultado.size() < limite && !descricao.isEmpty()) {
        QSqlQuery& q = conexao->PorDescricao;
        q.bindValue(0, descricao);
        q.bindValue(1, Texto(NormalizarDescricao(item.Unidade)));
        q.bindValue(2, Texto(item.CotacaoExcluida));
        q.bindValue(3, item.EntidadeCodigo);
        q.bindValue(4, item.CodigoMaterial);
        q.bindValue(5, item.CodigoMaterial);
        q.bindValue(6, limite - resultado.size());
        if (!q.exec()) {
            TratarErro(q.lastError(), QStringLiteral("a consulta"));
            return {};
        }
        while (q.next())
            resultado.append(LerCotacao(q, false));
        q.finish();
    }
    return resultado;
}

std::optional<TCotacaoAnterior> THistoricoPrecos::PrecoMaisRecente(const TItemProcurado& item)
{
    // With limit 1, a row found by code wins over any found by description.
    const QList<TCotacaoAnterior> cotacoes = CotacoesAnteriores(item, 1);
    if (cotacoes.isEmpty())
        return std::nullopt;
    return cotacoes.first();
}

std::vector<std::optional<TCotacaoAnterior>> THistoricoPrecos::PrecosMaisRecentes(
    const std::vector<TItemProcurado>& itens)
{
    TAoTerminar fim{*this};
    std::vector<std::optional<TCotacaoAnterior>> resultado(itens.size());
    // On success the result has one entry per item, nullopt where nothing was found. An empty
    // input or a failure gives an empty vector.
    if (itens.empty() || !Garantir())
        return {};
    FFalha.clear();
    // Every item is looked up with the first item's public body and excluded quotation.
    const TItemProcurado& primeiro = itens.front();
    // Items repeat (the same material in several lots and quotas, the same
    // description under several codes): each key is looked up once. The
    // keys go in as one JSON array, whose positions come back with the row
    // found for each; the rows' columns are read afterwards, once per row.
    std::vector<qint64> linhaDoItem(itens.size(), 0);
    std::vector<bool> porCodigo(itens.size(), false);
    // sql gives the keys found (their positions in the array) with their rows.
    const auto procurar = [&](const QString& sql, const QVariantList& valores, qsizetype quantasChaves,
                              const std::vector<qsizetype>& chaveDoItem, bool codigo) {
        QSqlQuery q(FConexao->Banco);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return TratarErro(q.lastError(), QStringLiteral("a consulta"));
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores.at(i));
        if (!q.exec())
            return TratarErro(q.lastError(), QStringLiteral("a consulta"));
        // w.key is the key's position in the JSON array, and the row found for it is stored at
        // that position.
        std::vector<qint64> linhaDaChave(size_t(quantasChaves), 0);
        while (q.next()) {
            const qint64 chave = q.value(0).toLongLong();
            if (chave >= 0 && chave < qint64(linhaDaChave.size()))
                linhaDaChave[size_t(chave)] = q.value(1).toLongLong();
        }
        if (q.lastError().isValid())
            return TratarErro(q.lastError(), QStringLiteral("a consulta"));
        for (size_t i = 0; i < itens.size(); ++i) {
            // Items with no key in this pass, or already found by code, keep what they have.
            if (chaveDoItem[i] < 0 || linhaDoItem[i] != 0)
                continue;
            linhaDoItem[i] = linhaDaChave[size_t(chaveDoItem[i])];
            // PorCodigo is true only for items found in the code pass.
            porCodigo[i] = codigo && linhaDoItem[i] != 0;
        }
        return true;
    };

    // By the public body and the material code.
    TListaJson codigos;
    std::vector<qsizetype> chaveDoItem(itens.size(), -1);
    {
        // Duplicate codes share one key. For example, codes 10, 20, 10 give the array [10,20] and
        // keys 0, 1, 0.
        QHash<qint32, qsizetype> chaves;
        for (size_t i = 0; i < itens.size(); ++i) {
            const qint32 codigo = itens[i].CodigoMaterial;
            if (codigo == 0)
                continue;
            auto it = chaves.constFind(codigo);
            if (it == chaves.cend()) {
                it = chaves.insert(codigo, codigos.Quantos());
                codigos.Numero(codigo);
            }
            chaveDoItem[i] = it.value();
        }
    }
    if (codigos.Quantos() > 0
        && !procurar(QStringLiteral("SELECT w.key, p.id FROM json_each(?) w JOIN precos p ON p.id = (SELECT id FROM "
                                    "precos WHERE entidade_codigo = ? AND codigo_material = w.value AND cotacao <> ? "
                                    "ORDER BY gravado_em DESC, id DESC LIMIT 1)"),
                     {codigos.Texto(), primeiro.EntidadeCodigo, Texto(primeiro.CotacaoExcluida)}, codigos.Quantos(),
                     chaveDoItem, true))
        return {};

    // The rest by description and unit.
    TListaJson descricoes;
    // Keys are reset for the description pass; positions refer to the new array.
    std::fill(chaveDoItem.begin(), chaveDoItem.end(), -1);
    {
        QHash<std::pair<QString, QString>, qsizetype> normalizados;
        QHash<QString, QString> unidades;  // a few, used by many items
        const auto unidade = [&unidades](const QString& texto) {
            auto it = unidades.constFind(texto);
            if (it == unidades.cend())
                it = unidades.insert(texto, NormalizarDescricao(texto));
            return it.value();
        };
        for (size_t i = 0; i < itens.size(); ++i) {
            if (linhaDoItem[i] != 0)
                continue;
            const TItemProcurado& item = itens[i];
            std::pair<QString, QString> chave{NormalizarDescricao(item.Descricao), unidade(item.Unidade)};
            // A blank description is not looked up, so such an item stays without a row.
            if (chave.first.isEmpty())
                continue;
            auto n = normalizados.constFind(chave);
            if (n == normalizados.cend()) {
                n = normalizados.insert(chave, descricoes.Quantos());
                descricoes.Par(chave.first, chave.second);
            }
            chaveDoItem[i] = n.value();
        }
    }
    // Each element is a [description, unit] pair, taken apart with json_extract.
    if (descricoes.Quantos() > 0
        && !procurar(QStringLiteral("SELECT w.key, p.id FROM json_each(?) w JOIN precos p ON p.id = (SELECT id FROM "
                                    "precos WHERE descricao_normalizada = json_extract(w.value, '$[0]') AND "
                                    "unidade_normalizada = json_extract(w.value, '$[1]') AND cotacao <> ? "
                                    "ORDER BY gravado_em DESC, id DESC LIMIT 1)"),
                     {descricoes.Texto(), Texto(primeiro.CotacaoExcluida)}, descricoes.Quantos(), chaveDoItem,
                     false))
        return {};

    // The rows found, read once each.
    TListaJson ids;
    QHash<qint64, TCotacaoAnterior> linhas;
    // Each distinct row id is read once, however many items point to it.
    for (const qint64 id : linhaDoItem)
        if (id != 0 && !linhas.contains(id)) {
            linhas.insert(id, TCotacaoAnterior());
            ids.Numero(id);
        }
    if (ids.Quantos() > 0) {
        QSqlQuery q(FConexao->Banco);
        q.setForwardOnly(true);
        const bool preparada =
            q.prepare(QStringLiteral("SELECT %1, id FROM precos WHERE id IN (SELECT value FROM json_each(?))")
                          .arg(QLatin1String(Colunas)));
        if (preparada)
            q.bindValue(0, ids.Texto());
        if (!preparada || !q.exec()) {
            TratarErro(q.lastError(), QStringLiteral("a consulta"));
            return {};
        }
        while (q.next())
            linhas[q.value(14).toLongLong()] = LerCotacao(q, false);
        if (q.lastError().isValid()) {
            TratarErro(q.lastError(), QStringLiteral("a consulta"));
            return {};
        }
    }
    for (size_t i = 0; i < itens.size(); ++i) {
        if (linhaDoItem[i] == 0)
            continue;
        // Each item gets its own copy, with its own PorCodigo.
        resultado[i] = linhas.value(linhaDoItem[i]);
        resultado[i]->PorCodigo = porCodigo[i];
    }
    return resultado;
}

qint64 THistoricoPrecos::QuantidadeLinhas()
{
    TAoTerminar fim{*this};
    if (!Garantir())
        return -1;
    QSqlQuery q(FConexao->Banco);
    // An empty table gives 0; -1 means failure, with the reason in FFalha.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM precos")) || !q.next()) {
        TratarErro(q.lastError(), QStringLiteral("a contagem"));
        return -1;
    }
    return q.value(0).toLongLong();
}

TResumoImportacao THistoricoPrecos::ImportarRespostas(const QString& pasta, const TProgressoImportacao& progresso)
{
    TAoTerminar fim{*this};
    TResumoImportacao resumo;
    QStringList arquivos;
    // Subfolders are searched too, and the paths are sorted so files are imported in path order.
    QDirIterator it(pasta, {QStringLiteral("COT-*.vqz")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos.append(it.next());
    arquivos.sort();
    // Set before opening, so the summary reports what was found even when opening fails.
    resumo.Encontrados = int(arquivos.size());
    if (!Garantir()) {
        resumo.Falha = FFalha;
        return resumo;
    }
    if (FSomenteLeitura) {
        resumo.Falha = QStringLiteral("O histórico de preços é somente leitura; nenhuma resposta foi importada.");
        FFalha = resumo.Falha;
        return resumo;
    }
    for (int i = 0; i < arquivos.size(); ++i) {
        const QString& caminho = arquivos.at(i);
        // Returning false from progresso stops. Each file has its own transaction, so files
        // already done stay imported.
        if (progresso && !progresso(i, int(arquivos.size()), caminho)) {
            resumo.Interrompido = true;
            break;
        }
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly)) {
            resumo.Recusados.append(QStringLiteral("%1: %2").arg(caminho, arquivo.errorString()));
            continue;
        }
        // The digest covers the file's whole content, so the same bytes under another name count
        // as already imported.
        const QByteArray digest = QCryptographicHash::hash(arquivo.readAll(), QCryptographicHash::Sha256).toHex();
        arquivo.close();

        QSqlQuery q(FConexao->Banco);
        q.prepare(QStringLiteral("SELECT 1 FROM arquivos_importados WHERE digest = ?"));
        q.bindValue(0, QString::fromLatin1(digest));
        if (!q.exec()) {
            TratarErro(q.lastError(), QStringLiteral("a importação"));
            resumo.Falha = FFalha;
            break;
        }
        if (q.next()) {
            ++resumo.JaImportados;
            continue;
        }
        // q is released before it runs BEGIN below.
        q.finish();

        TDadosCotacao cotacao;
        try {
            // A false return means the file vanished after the search; an EErro carries its own
            // message.
            if (!LerArquivoCotacao(caminho, cotacao)) {
                resumo.Recusados.append(QStringLiteral("%1: arquivo não encontrado").arg(caminho));
                continue;
            }
        } catch (const EErro& erro) {
            resumo.Recusados.append(QStringLiteral("%1: %2").arg(caminho, erro.Mensagem()));
            continue;
        }

        const QString caminhoAbsoluto = QFileInfo(caminho).absoluteFilePath();
        // The file's modification time stands as the recording moment, so an older file does not
        // overwrite a newer row.
        const QDateTime gravadoEm = QFileInfo(caminho).lastModified().toUTC();
        bool ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok) {
            TratarErro(q.lastError(), QStringLiteral("a importação"));
            resumo.Falha = FFalha;
            break;
        }
        // Imports never delete (apagarSemPreco false), and they replace only when not older
        // (somenteMaisNovos true).
        const int escritas = GravarCotacao(cotacao, caminhoAbsoluto, gravadoEm, false, true);
        ok = escritas >= 0;
        if (ok) {
            QSqlQuery registrar(FConexao->Banco);
            registrar.prepare(
                QStringLiteral("INSERT INTO arquivos_importados (digest, caminho, importado_em) VALUES (?, ?, ?)"));
            registrar.bindValue(0, QString::fromLatin1(digest));
            registrar.bindValue(1, caminhoAbsoluto);
            registrar.bindValue(2, TextoMomento(QDateTime::currentDateTimeUtc()));
            // The digest goes in the same transaction as the rows, so a file counts as imported
            // only when its rows are committed.
            ok = (registrar.exec() || TratarErro(registrar.lastError(), QStringLiteral("a importação")))
                 && (q.exec(QStringLiteral("COMMIT")) || TratarErro(q.lastError(), QStringLiteral("a importação")));
        }
        // A failure stops the whole import; the cache key is cleared because GravarCotacao may
        // have updated answers that are now rolled back.
        if (!ok) {
            FChaveRespostas.clear();
            if (FAberta)
                QSqlQuery(FConexao->Banco).exec(QStringLiteral("ROLLBACK"));
            resumo.Falha = FFalha;
            break;
        }
        ++resumo.Lidos;
        // Counts rows actually inserted or updated; rows kept because they were newer are not
        // counted.
        resumo.ItensGravados += escritas;
    }
    // The final call, with index equal to total and no path, comes only when every file was
    // processed.
    if (progresso && !resumo.Interrompido && resumo.Falha.isEmpty())
        progresso(int(arquivos.size()), int(arquivos.size()), QString());
    return resumo;
}

QString TextoResumoImportacao(const TResumoImportacao& r)
{
    QString texto;
    // No files at all gives this one message, and the counts are left out.
    if (r.Encontrados == 0)
        return QStringLiteral("Nenhum arquivo de resposta (COT-*.vqz) foi encontrado na pasta.");
    // Lines are separated by "\r", like the program's other messages; for example, 3 of 4 files
    // and 12 prices give "3 de 4 arquivo(s), 12 preço(s)".
    texto = QStringLiteral("Respostas importadas: %1 de %2 arquivo(s), %3 preço(s) guardado(s).")
                .arg(r.Lidos)
                .arg(r.Encontrados)
                .arg(r.ItensGravados);
    if (r.JaImportados > 0)
        texto += QStringLiteral("\rJá estavam no histórico: %1 arquivo(s).").arg(r.JaImportados);
    if (!r.Recusados.isEmpty())
        texto += QStringLiteral("\rNão puderam ser lidos: %1 arquivo(s).").arg(r.Recusados.size());
    if (r.Interrompido)
        texto += QStringLiteral("\rA importação foi interrompida; os arquivos restantes podem ser importados depois.");
    if (!r.Falha.isEmpty())
        texto += u'\r' + r.Falha;
    return texto;
}
