#pragma once
// The price history: every item the supplier ever answered, kept in a small
// SQLite database, so that the next tender of the same body (or the same
// material elsewhere) shows the earlier prices.
//
// One row per answered item of a quotation (a tender or a survey of one
// public body): the latest answer of that item in that quotation. A save of
// the answer writes only the items whose answer changed since the history
// last saw them; an item whose price was taken away loses its row.
//
// Faults never reach the answer: every operation returns a failure instead of
// throwing, keeps the reason in Falha() for display, and the caller goes on. A
// database that is not one, or is damaged, is renamed aside and a new one is
// started at the next operation; a locked one is waited for at most
// EsperaOcupadoMs; a read-only one still answers lookups.
//
// The place: TARVENA_HISTORICO when set, else "historico-precos.sqlite" in
// the user's data folder for Tarvena.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDadosCotacao;

QString CaminhoHistoricoPadrao();

// Lower case, no accents, single blanks, no blanks at the ends: how
// descriptions and units are compared.
QString NormalizarDescricao(const QString& texto);

// One earlier quote of an item.
struct TCotacaoAnterior {
    QDateTime GravadoEm;        // when the answer was saved (UTC)
    double Data = 0;            // the tender's opening or the survey's issue date (day count), 0 unknown
    qint32 EntidadeCodigo = 0;
    QString EntidadeNome;
    qint32 TipoCotacao = 0;     // 0 tender, 1 survey
    QString Numero;             // tender number or survey code
    qint32 CodigoMaterial = 0;
    QString Descricao;
    QString Unidade;
    double Quantidade = 0;
    double Preco = 0;
    QString Marca;
    QString Observacao;
    QString Arquivo;            // the answer file it came from
    bool PorCodigo = false;     // found by entity and material code (else by description and unit)

    // The quotation's date, else the day the answer was saved.
    QDate DataExibida() const;
    // "Licitação 12/2019" or "Pesquisa 345".
    QString TextoCotacao() const;
};

// What an item is looked up by.
struct TItemProcurado {
    qint32 EntidadeCodigo = 0;
    qint32 CodigoMaterial = 0;  // 0: none, only the description counts
    QString Descricao;
    QString Unidade;
    QString CotacaoExcluida;    // ChaveCotacao of the quotation being answered: its own rows are no history
};

// The identity of a quotation in the history (public body, kind, year,
// sequence and number); stable across saves and across answer file names.
QString ChaveCotacao(const TDadosCotacao& cotacao);

struct TResumoImportacao {
    int Encontrados = 0;        // answer files found below the folder
    int Lidos = 0;              // read and added
    int JaImportados = 0;       // the same content was added before
    int ItensGravados = 0;      // rows added or brought up to date
    QStringList Recusados;      // "file: reason" of the files that could not be read
    bool Interrompido = false;  // stopped by the progress callback
    QString Falha;              // the history could not be written (the import stopped)
};

// The closing message of an import (lines separated by "\r").
QString TextoResumoImportacao(const TResumoImportacao& resumo);

class THistoricoPrecos {
public:
    static constexpr int VersaoEsquema = 2;
    static constexpr int EsperaOcupadoMs = 250;
    static constexpr int LimiteCotacoes = 5;

    enum class TAcesso { Escrita, Leitura };

    explicit THistoricoPrecos(QString caminho = CaminhoHistoricoPadrao(), TAcesso acesso = TAcesso::Escrita);
    ~THistoricoPrecos();
    THistoricoPrecos(const THistoricoPrecos&) = delete;
    THistoricoPrecos& operator=(const THistoricoPrecos&) = delete;

    const QString& Caminho() const { return FCaminho; }
    // Opens the database, creating or bringing its schema up to date; true
    // when it is usable. Every other operation opens it when needed.
    bool Abrir();
    // Why the last operation could not use the history; empty when it could.
    const QString& Falha() const { return FFalha; }
    // Why the last save's answers were not recorded; empty once one was.
    const QString& FalhaGravacao() const { return FFalhaGravacao; }
    // The file a damaged database was renamed to, when that happened.
    const QString& ArquivoDanificado() const { return FArquivoDanificado; }

    // After a successful save of the answer cotacao as the file arquivo:
    // writes, in one transaction, the items whose answer differs from what
    // the history holds for that quotation. Rows written, or -1 (Falha says
    // why). The answers last written are kept in memory, so a save that
    // changed one item costs one comparison per item and one row.
    int RegistrarResposta(const TDadosCotacao& cotacao, const QString& arquivo,
                          const QDateTime& gravadoEm = QDateTime::currentDateTimeUtc());

    // The last LimiteCotacoes quotes of an item, newest first: those of the
    // same body and material code, then, to fill up, those of the same
    // description and unit. Empty on failure too (Falha says why).
    QList<TCotacaoAnterior> CotacoesAnteriores(const TItemProcurado& item, int limite = LimiteCotacoes);
    // The newest quote by entity and code, else by description and unit.
    std::optional<TCotacaoAnterior> PrecoMaisRecente(const TItemProcurado& item);

    // PrecoMaisRecente of many items of one quotation at once (the public
    // body and the quotation left out are those of the first item): three
    // statements in all, whatever the number of items; a key shared by
    // several items is looked up once, a row found for several is read once.
    // Empty on failure.
    std::vector<std::optional<TCotacaoAnterior>> PrecosMaisRecentes(const std::vector<TItemProcurado>& itens);

    // Adds every answer file (COT-*.vqz) below pasta, each content once.
    // progresso (optional) is called before each file with the files done and
    // the total; returning false stops the import after the files done.
    using TProgressoImportacao = std::function<bool(int feitos, int total, const QString& arquivo)>;
    TResumoImportacao ImportarRespostas(const QString& pasta, const TProgressoImportacao& progresso = {});

    // The rows of the history (for the support tool and tests).
    qint64 QuantidadeLinhas();

private:
    struct TConexao;
    struct TAoTerminar;

    bool Garantir();
    int Registrar(const TDadosCotacao& cotacao, const QString& arquivo, const QDateTime& gravadoEm);
    void Fechar();
    bool PrepararEsquema();
    bool Migrar(int versao);
    bool TratarErro(const class QSqlError& erro, const QString& acao);
    void SepararDanificado();
    bool CarregarRespostas(const QString& chave, const TDadosCotacao& cotacao);
    bool HaMudancas(const TDadosCotacao& cotacao) const;
    int GravarCotacao(const TDadosCotacao& cotacao, const QString& arquivo, const QDateTime& gravadoEm,
                      bool apagarSemPreco, bool somenteMaisNovos);
    QList<TCotacaoAnterior> Consultar(const QString& sql, const QList<QVariant>& valores, bool porCodigo,
                                      int limite);

    QString FCaminho;
    TAcesso FAcesso;
    QString FNomeConexao;
    std::unique_ptr<TConexao> FConexao;
    bool FAberta = false;
    bool FSomenteLeitura = false;
    bool FOcupado = false;  // the last error was a busy or locked database
    bool FDanificada = false;
    QString FFalha;
    QString FFalhaGravacao;
    QString FArquivoDanificado;
    // The answers the history holds for the quotation last written, in the
    // order of its items, with their keys: a save compares them in place.
    struct TResposta {
        double Preco = 0;
        QString Marca;
        QString Observacao;
        bool Guardada = false;
    };
    QString FChaveRespostas;
    QStringList FChavesItens;
    std::vector<TResposta> FRespostas;
};
