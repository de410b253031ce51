#pragma once
// The quotation header: the public body, the particulars of the tender or
// price survey, and either its item list or its lot list.
//
// FornecedorCPFCNPJ and ValorTotalCotado are the supplier's answer; the
// other values are written back as they were read. Hex text fields
// (BrasaoRelatorio, Objeto, Observacao, FormaEntregaPrazo, FormaEntregaLocal,
// PrazoEntregaLocal, LocalAbertura) are kept exactly as received.
//
// Reading (the caller loads the DOM and checks the root, see LeituraXml.h):
//     TDadosCotacao cotacao;
//     cotacao.CarregarXML(documento.child("dados").child("cotacao"));
// Writing (see EscritaXml.h):
//     cotacao.GerarXML(escrita);   // appends "cotacao" inside the open "dados"
// Both report every step to ImpExpLog() and throw EErro on a failure.

#include "document/uKVExpImpCotacaoGrupos.h"
#include "document/uKVExpImpCotacaoItens.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace pugi { class xml_node; }
class TEscritaXml;
class TMemoryTable;

// An owned, possibly absent list that a copy of its owner copies too.
template <class T>
class TListaPropria : public std::unique_ptr<T> {
public:
    TListaPropria() = default;
    TListaPropria(std::unique_ptr<T> lista) : std::unique_ptr<T>(std::move(lista)) {}
    TListaPropria(const TListaPropria& outra) : std::unique_ptr<T>(outra ? std::make_unique<T>(*outra) : nullptr) {}
    TListaPropria(TListaPropria&&) noexcept = default;
    TListaPropria& operator=(const TListaPropria& outra)
    {
        if (this != &outra)
            this->reset(outra ? new T(*outra) : nullptr);
        return *this;
    }
    TListaPropria& operator=(TListaPropria&&) noexcept = default;
    TListaPropria& operator=(std::unique_ptr<T>&& lista) noexcept
    {
        std::unique_ptr<T>::operator=(std::move(lista));
        return *this;
    }
};

// Copies are deep: a copy shares nothing with the original, so it can be
// written out on another thread while the original goes on changing.
class TDadosCotacao {
public:
    qint32 EntidadeCodigo = 0;
    qint32 EntidadeSerie = 0;
    qint32 Ano = 0;
    qint32 Sequencia = 0;
    qint32 Tratamento = 0;
    qint32 TipoCotacao = 0;
    qint32 CodigoPesquisa = 0;
    QString EntidadeNome;
    QString BrasaoRelatorio;
    QString FormaJulgamento;
    QString Objeto;
    QString Observacao;
    QString FormaEntregaTipo;
    QString FormaEntregaPrazo;
    QString FormaEntregaLocal;
    QString PrazoEntregaLocal;
    QString Modalidade;
    QString TipoLicitacao;
    QString FornecedorCPFCNPJ;
    QString NumeroAlfa;
    QString LocalAbertura;
    double ValorTotalCotado = 0;
    double ValorTotalLicitado = 0;
    double DataEmissao = 0;
    double PrazoEntregaData = 0;
    double PrazoEntregaHora = 0;
    double DataAbertura = 0;
    double HoraAbertura = 0;
    bool RegistroPrecos = false;
    // Owned; absent on a new header. The reader creates the one the
    // judgement form calls for: Itens for "Pi" and "Gl", Grupos for "Gi".
    TListaPropria<TItens> Itens;
    TListaPropria<TGrupos> Grupos;

    // Fills the header and its list from the "cotacao" element. The header
    // is emptied first. A null element, a header value that does not convert
    // or a failure of the items fails the whole load (Itens is then absent);
    // a failure of the lots leaves the header without Grupos and the load
    // goes on.
    void CarregarXML(const pugi::xml_node& cotacao);

    // Appends the "cotacao" element with the header and its list. On a
    // failure nothing is left in the output and the error is passed on.
    void GerarXML(TEscritaXml& escrita) const;

    // Objects to the editor's tables, once per opened file, on empty tables:
    // one mmDados row, the quota rows when Tratamento is 4, and the items or
    // lots the judgement form calls for. False (logged) when that item or lot
    // list is absent. A failing field, hex text or list is logged and passed
    // on; a header row not yet posted is dropped.
    bool ImportarParaTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmCotas,
                             TMemoryTable& mmItens) const;

    // The answers back from the tables at every save: the supplier's
    // CPF/CNPJ and the proposal total from the mmDados row, then the items or
    // lots. A failure is logged and passed on.
    void AtualizarDasTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens);

private:
    void LerLicitacao(const pugi::xml_node* f);
    void LerPesquisa(const pugi::xml_node* f);
    void EscreverLicitacao(TEscritaXml& escrita) const;
    void EscreverPesquisa(TEscritaXml& escrita) const;
    void EscreverLista(TEscritaXml& escrita, bool licitacao) const;
};
