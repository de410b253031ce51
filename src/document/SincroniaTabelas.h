#pragma once
// Keeps a quotation document in step with the editor's tables from one save
// to the next, copying only the rows stored since the previous copy.

#include <QHash>
#include <QtGlobal>

class TDadosCotacao;
class TGrupo;
class TItem;
class TMemoryTable;

class TSincroniaTabelas {
public:
    // The answers of the tables into documento, as
    // TDadosCotacao::AtualizarDasTabelas copies them (the same values and
    // log lines), but every stored row is read: a row changed while a
    // filter hid it is copied all the same. The first call, and every call
    // after rows were inserted or deleted, reads every row; later calls
    // only the rows stored since. A quotation whose rows do not each name
    // one item (repeated item or lot keys) is copied by
    // TDadosCotacao::AtualizarDasTabelas every time. A failure is logged and
    // passed on; the next call then reads every row again.
    void Atualizar(TDadosCotacao& documento, TMemoryTable& mmDados, TMemoryTable& mmGrupos,
                   TMemoryTable& mmItens);

    // For a copy of the document taken right after Atualizar: the copy is in
    // step with the same rows (its own index is built on first use).
    TSincroniaTabelas ParaCopia() const;

    // The next Atualizar reads every row (and indexes its document again).
    void Esquecer()
    {
        FEmDia = false;
        FIndexado = nullptr;
    }

    // Whether Atualizar keeps the document in step row by row (every row
    // names one item), so that a copy taken then can be kept in step by its
    // own ParaCopia. False before the first Atualizar.
    bool Incremental() const { return FEmDia && FIncremental; }

private:
    struct TChave {
        qint32 Grupo;
        qint32 Item;
        qint32 Material;
        qint32 Tratamento;
        bool operator==(const TChave&) const = default;
    };
    friend size_t qHash(const TChave& chave, size_t semente) noexcept
    {
        return qHashMulti(semente, chave.Grupo, chave.Item, chave.Material, chave.Tratamento);
    }

    bool RegistrarEstrutura(const TDadosCotacao& documento, TMemoryTable& mmGrupos, TMemoryTable& mmItens);
    void Indexar(TDadosCotacao& documento);
    void CopiarAlteradas(TDadosCotacao& documento, TMemoryTable& mmDados, TMemoryTable& mmGrupos,
                         TMemoryTable& mmItens, quint64 desdeItens);

    bool FEmDia = false;        // the marks below tell what was copied
    bool FIncremental = false;  // every row names one item and one lot
    const TMemoryTable* FTabelaItens = nullptr;
    const TMemoryTable* FTabelaGrupos = nullptr;
    quint64 FEstruturaItens = 0;
    quint64 FEstruturaGrupos = 0;
    quint64 FMarcaItens = 0;    // item rows stored up to this mark are copied

    // The document's items and lots by the keys of their rows.
    const TDadosCotacao* FIndexado = nullptr;
    QHash<TChave, TItem*> FItens;
    QHash<qint32, TGrupo*> FGrupos;
};
