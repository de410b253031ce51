// The document objects to the editor's tables and the supplier's answers back.

#include "common/Excecoes.h"
#include "common/uFuncoes.h"
#include "common/uMemoryTable.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "document/uKVManipulaBlobStreamHexa.h"
#include "document/SincroniaTabelas.h"
#include "exchange/uImpExpLog.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

namespace {

// Field names are plain Latin-1 literals; FieldByName takes them as QString.
QString Nome(const char* nome)
{
    return QString::fromLatin1(nome);
}

// A row begun by a failing transfer is dropped, so that no later move of
// the table stores it half filled. Never masks the failure being handled.
void DescartarLinhaPendente(TMemoryTable& tabela) noexcept
{
    // Only a row still being inserted is cancelled; a posted row stays. Any throw from State or
    // Cancel is swallowed: the function is noexcept, and the callers rethrow their own failure
    // right after.
    try {
        if (tabela.State() == TEstadoTabela::Insercao)
            tabela.Cancel();
    } catch (...) {
    }
}

// Switches a hook off for its lifetime and on again at its end.
class THookDesligado {
public:
    // The hook is off from construction until the destructor runs, including while a catch block
    // runs. The destructor switches it on whether or not it was on before. Copying is deleted so
    // it is switched on once only.
    THookDesligado(TMemoryTable& tabela, TEventoTabela evento) : FTabela(tabela), FEvento(evento)
    {
        tabela.SetEventEnabled(evento, false);
    }
    ~THookDesligado() { FTabela.SetEventEnabled(FEvento, true); }
    THookDesligado(const THookDesligado&) = delete;
    THookDesligado& operator=(const THookDesligado&) = delete;

private:
    TMemoryTable& FTabela;
    TEventoTabela FEvento;
};

// Empty once blanks and control characters are trimmed from both ends.
bool VazioAparado(const QString& texto)
{
    // Every character at or below U+0020 counts as blank, so "  \t" is empty and " a" is not. A
    // non-ASCII space such as U+00A0 makes the text non-empty.
    for (const QChar c : texto)
        if (c.unicode() > u' ')
            return false;
    return true;
}

// The material's description, then each summary that is not blank, joined by " - " and kept
// untrimmed. For "Caneta", " azul" and "  " this gives "Caneta -  azul". The first part is kept
// even when it is empty.
QString DescricaoComposta(const TItem& item)
{
    QString descricao = item.DescricaoMatServ;
    if (!VazioAparado(item.ObjetoResumidoMatServ))
        descricao += QStringLiteral(" - ") + item.ObjetoResumidoMatServ;
    if (!VazioAparado(item.ObjetoResumido))
        descricao += QStringLiteral(" - ") + item.ObjetoResumido;
    return descricao;
}

// What ties a row of mmItens to its item.
struct TChaveItem {
    // An item's Codigo, CodigoMatServ and Tratamento, matched against a row's ITEM, CODMATERIAL
    // and TRATAMENTO.
    qint32 Codigo;
    qint32 Material;
    qint32 Tratamento;
    bool operator==(const TChaveItem&) const = default;
};

// The log lines of copying the answers back, whichever way they are copied.
const QString LogItensInicio = QStringLiteral("Atualizando os itens da tabela para os objetos...");
// The same texts are written by the copy over every row and by TSincroniaTabelas, so both leave
// the same log.
const QString LogItensFim = QStringLiteral("Itens atualizados com sucesso.");
const QString LogItensErro = QStringLiteral("Erro ao atualizar os itens.");
const QString LogGrupoInicio = QStringLiteral("Atualiza as informações dos ites do Grupo...");
const QString LogGrupoFim = QStringLiteral("Itens do grupo atualizados com sucesso.");
const QString LogGrupoErro = QStringLiteral("Itens do grupo não foram atualizados.");
const QString LogGruposInicio = QStringLiteral("Atualizando os Grupos de itens das tabelas de memoria...");
const QString LogGruposFim = QStringLiteral("Grupos atualizados com sucesso.");
const QString LogGruposErro = QStringLiteral("Erro ao atualizar os grupos de itens.");

// Mixes the same three fields that operator== compares, so keys that are equal always hash alike.
size_t qHash(const TChaveItem& chave, size_t semente = 0)
{
    return qHashMulti(semente, chave.Codigo, chave.Material, chave.Tratamento);
}

} // namespace

// ---------------------------------------------------------------------------
// Items

void TItens::ImportarParaTabelas(TMemoryTable& mmItens, qint32 codigoGrupo) const
{
    TImpExpLogManager& log = ImpExpLog();
    // Declared outside the try, so the BeforePost hook stays off while a failed row is discarded
    // in the catch. It is switched on again only when the method is left, by return or by throw.
    const THookDesligado semConferencia(mmItens, TEventoTabela::BeforePost);
    try {
        log.Adicionar(QStringLiteral("Importando propostas dos itens para a tabela de memória"));
        const TControlesDesabilitados semAvisos(mmItens);
        // Each field is looked up once and reused for every appended row; a missing field throws
        // before any row is added.
        TCampo& item = mmItens.FieldByName(Nome("ITEM"));
        TCampo& codMaterial = mmItens.FieldByName(Nome("CODMATERIAL"));
        TCampo& descMaterial = mmItens.FieldByName(Nome("DESCMATERIAL"));
        TCampo& unidade = mmItens.FieldByName(Nome("UNIDADEMEDIDA"));
        TCampo& qtdLicitada = mmItens.FieldByName(Nome("QTDLICITADA"));
        TCampo& vlCotado = mmItens.FieldByName(Nome("VLCOTADO"));
        TCampo& vlEstimado = mmItens.FieldByName(Nome("VLESTIMADO"));
        TCampo& codGrupo = mmItens.FieldByName(Nome("CODGRUPO"));
        TCampo& marca = mmItens.FieldByName(Nome("ITEMMARCA"));
        TCampo& vlMaximo = mmItens.FieldByName(Nome("VLMAXIMO"));
        TCampo& observacao = mmItens.FieldByName(Nome("ITEMOBSERVACAO"));
        TCampo& tratamento = mmItens.FieldByName(Nome("TRATAMENTO"));
        // One row per item, in list order. codigoGrupo is written into every row: the lot's code,
        // or 0 for a list outside lots.
        for (const auto& i : FItens) {
            // Built before Append, so a throw here leaves no half-filled row.
            const QString descricao = DescricaoComposta(*i);
            mmItens.Append();
            item.SetAsInteger(i->Codigo);
            codMaterial.SetAsInteger(i->CodigoMatServ);
            descMaterial.SetAsString(descricao);
            unidade.SetAsString(i->UnidadeMedida);
            qtdLicitada.SetAsFloat(i->Quantidade);
            vlCotado.SetAsFloat(i->ValorCotado);
            vlEstimado.SetAsFloat(i->ValorEstimado);
            codGrupo.SetAsInteger(codigoGrupo);
            marca.SetAsString(i->Marca);
            vlMaximo.SetAsFloat(i->ValorMaximo);
            observacao.SetAsString(i->Observacao);
            tratamento.SetAsInteger(i->Tratamento);
            mmItens.Post();
        }
        log.Adicionar(QStringLiteral("Propostas dos itens importadas com sucesso."));
    } catch (...) {
        // A throw between Append and Post leaves a row in insertion. It is dropped before the
        // failure is logged and passed on.
        DescartarLinhaPendente(mmItens);
        log.AdicionarErro(QStringLiteral("Erro ao importar as propostas dos itens para a tabela de memória."));
        throw;
    }
}

// Copies only the supplier's answers (price, brand, note) back from every row to the item with the
// same key. Rows that match no item are skipped.
void TItens::AtualizarDasTabelas(TMemoryTable& mmItens)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(LogItensInicio);
    try {
        // The first item of the list for each key: built backwards, so an
        // earlier item replaces a later one.
        QHash<TChaveItem, TItem*> indice;
        // Two items A then B with the same key (1, 10, 0): B is inserted first and A replaces it,
        // so the row (1, 10, 0) updates A and B keeps its values.
        indice.reserve(qsizetype(FItens.size()));
        for (auto i = FItens.rbegin(); i != FItens.rend(); ++i)
            indice.insert({(*i)->Codigo, (*i)->CodigoMatServ, (*i)->Tratamento}, i->get());

        const TControlesDesabilitados semAvisos(mmItens);
        const TCampo& item = mmItens.FieldByName(Nome("ITEM"));
        const TCampo& codMaterial = mmItens.FieldByName(Nome("CODMATERIAL"));
        const TCampo& tratamento = mmItens.FieldByName(Nome("TRATAMENTO"));
        const TCampo& vlCotado = mmItens.FieldByName(Nome("VLCOTADO"));
        const TCampo& marca = mmItens.FieldByName(Nome("ITEMMARCA"));
        const TCampo& observacao = mmItens.FieldByName(Nome("ITEMOBSERVACAO"));
        mmItens.First();
        while (!mmItens.Eof()) {
            const auto achado = indice.constFind({item.AsInteger(), codMaterial.AsInteger(), tratamento.AsInteger()});
            if (achado != indice.cend()) {
                TItem& alvo = **achado;
                // The price is rounded by Arredondar with 5, where the lot totals below use 2.
                alvo.ValorCotado = Arredondar(5, vlCotado.AsFloat());
                alvo.Marca = marca.AsString();
                alvo.Observacao = observacao.AsString();
            }
            mmItens.Next();
        }
        log.Adicionar(LogItensFim);
    } catch (...) {
        log.AdicionarErro(LogItensErro);
        throw;
    }
}

// ---------------------------------------------------------------------------
// Lots

void TGrupo::ImportarItensParaTabela(TMemoryTable& mmItens) const
{
    // Wraps the items' import in the lot's log lines and passes the lot's Codigo, so each item
    // row's CODGRUPO names this lot. A failure logs the items' error line, then this one, and is
    // passed on.
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Atualiza as informações dos ites do Grupo..."));
    try {
        Itens.ImportarParaTabelas(mmItens, Codigo);
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Itens do grupo não foram atualizados."));
        throw;
    }
    log.Adicionar(QStringLiteral("Itens do grupo atualizados com sucesso."));
}

// The whole of mmItens is walked for every lot, and the key holds no lot code. The cost is lots
// times rows.
void TGrupo::AtualizarItensDaTabela(TMemoryTable& mmItens)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(LogGrupoInicio);
    try {
        Itens.AtualizarDasTabelas(mmItens);
    } catch (...) {
        log.AdicionarErro(LogGrupoErro);
        throw;
    }
    log.Adicionar(LogGrupoFim);
}

// Each lot's row is posted before its items are imported, so the item rows follow their lot's row
// in the table.
void TGrupos::ImportarParaTabelas(TMemoryTable& mmGrupos, TMemoryTable& mmItens) const
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Importando propostas dos grupos de itens para a tabela de memória"));
    try {
        const TControlesDesabilitados semAvisos(mmGrupos);
        TCampo& codGrupo = mmGrupos.FieldByName(Nome("CODGRUPO"));
        TCampo& descGrupo = mmGrupos.FieldByName(Nome("DESCGRUPO"));
        TCampo& vlTotal = mmGrupos.FieldByName(Nome("VLTOTAL"));
        TCampo& tratamento = mmGrupos.FieldByName(Nome("TRATAMENTO"));
        for (const auto& grupo : FGrupos) {
            mmGrupos.Append();
            codGrupo.SetAsInteger(grupo->Codigo);
            descGrupo.SetAsString(grupo->Descricao);
            vlTotal.SetAsFloat(grupo->Valor);
            tratamento.SetAsInteger(grupo->Tratamento);
            mmGrupos.Post();
            grupo->ImportarItensParaTabela(mmItens);
        }
        log.Adicionar(QStringLiteral("Propostas dos grupos de itens importadas com sucesso."));
    } catch (...) {
        // Only mmGrupos is handled here. A pending item row was already dropped inside
        // TItens::ImportarParaTabelas.
        DescartarLinhaPendente(mmGrupos);
        log.AdicionarErro(
            QStringLiteral("Erro ao importar as propostas dos grupos de itens para a tabela de memória."));
        throw;
    }
}

// Every lot whose code matches a row gets that row's total and its items' answers. If two rows
// share a code, the later row's values are the ones left.
void TGrupos::AtualizarDasTabelas(TMemoryTable& mmGrupos, TMemoryTable& mmItens)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(LogGruposInicio);
    try {
        // Every lot of each code, in list order.
        QHash<qint32, QVarLengthArray<TGrupo*, 1>> indice;
        indice.reserve(qsizetype(FGrupos.size()));
        // Appended in list order, so lots with one code are updated in the order they are listed.
        for (const auto& grupo : FGrupos)
            indice[grupo->Codigo].append(grupo.get());

        const TControlesDesabilitados semAvisos(mmGrupos);
        const TCampo& codGrupo = mmGrupos.FieldByName(Nome("CODGRUPO"));
        const TCampo& vlTotal = mmGrupos.FieldByName(Nome("VLTOTAL"));
        mmGrupos.First();
        while (!mmGrupos.Eof()) {
            const auto achado = indice.constFind(codGrupo.AsInteger());
            if (achado != indice.cend()) {
                for (TGrupo* grupo : *achado) {
                    grupo->Valor = Arredondar(2, vlTotal.AsFloat());
                    grupo->AtualizarItensDaTabela(mmItens);
                }
            }
            mmGrupos.Next();
        }
        log.Adicionar(LogGruposFim);
    } catch (...) {
        // The save ends here; the list keeps all its lots and items.
        log.AdicionarErro(LogGruposErro);
        throw;
    }
}

// Always adds exactly two rows, the reserved quota then the principal one. Each has its
// description from TratamentoDescricao and a zero total.
void TGrupos::ImportarCotas(TMemoryTable& mmCotas)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Importando cotas para a tabela de memória"));
    try {
        TCampo& codigo = mmCotas.FieldByName(Nome("COTACODIGO"));
        TCampo& descricao = mmCotas.FieldByName(Nome("COTADESCRICAO"));
        TCampo& valor = mmCotas.FieldByName(Nome("VALORTOTAL"));
        // Unlike the item import, no hook is switched off here, so any BeforePost hook of mmCotas
        // runs for these rows.
        for (const qint32 cota : {trCotaReservada, trCotaPrincipal}) {
            mmCotas.Append();
            codigo.SetAsInteger(cota);
            descricao.SetAsString(TratamentoDescricao(cota));
            valor.SetAsFloat(0);
            mmCotas.Post();
        }
        log.Adicionar(QStringLiteral("Cotas importadas com sucesso."));
    } catch (...) {
        DescartarLinhaPendente(mmCotas);
        log.AdicionarErro(QStringLiteral("Erro ao importar as cotas para a tabela de memória."));
        throw;
    }
}

// ---------------------------------------------------------------------------
// Header

bool TDadosCotacao::ImportarParaTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmCotas,
                                        TMemoryTable& mmItens) const
{
    // Writes one mmDados row, then quotas and lists as the quotation needs. Returns false, without
    // throwing, when the judging form needs a list that is absent. Any other failure is logged and
    // passed on.
    TImpExpLogManager& log = ImpExpLog();
    bool resultado = true;
    try {
        auto campo = [&mmDados](const char* nome) -> TCampo& { return mmDados.FieldByName(Nome(nome)); };
        // The text is turned into bytes by HexaParaStream. A failure there inside the nested try
        // also logs the image line before the general error line.
        auto hexa = [&campo](const char* nome, const QString& texto) { campo(nome).SetAsBytes(HexaParaStream(texto)); };

        mmDados.Append();
        campo("ELICODIGOCLIENTE").SetAsInteger(EntidadeCodigo);
        campo("ELISERIE").SetAsInteger(EntidadeSerie);
        campo("ELIDESCRICAO").SetAsString(EntidadeNome);
        campo("TIPOCOTACAO").SetAsInteger(TipoCotacao);
        campo("ANO").SetAsInteger(Ano);
        campo("SEQUENCIA").SetAsInteger(Sequencia);
        campo("FORNECEDORCPFCNPJ").SetAsString(FornecedorCPFCNPJ);
        campo("PRAZOENTREGADATA").SetAsDateTime(PrazoEntregaData);
        campo("PRAZOENTREGAHORA").SetAsDateTime(PrazoEntregaHora);
        // The bidding fields are filled only for tcLicitacao and the survey fields only for
        // tcPesquisa. Any other type leaves both sets unset in the row.
        if (TipoCotacao == tcLicitacao) {
            campo("LICTRATAMENTO").SetAsInteger(Tratamento);
            campo("LICNUMEROALFA").SetAsString(NumeroAlfa);
            campo("LICMODALIDADE").SetAsString(Modalidade);
            campo("LICTIPO").SetAsString(TipoLicitacao);
            campo("LICVALORTOTALLICITADO").SetAsFloat(ValorTotalLicitado);
            campo("LICDATAABERTURA").SetAsDateTime(DataAbertura);
            campo("LICHORAABERTURA").SetAsDateTime(HoraAbertura);
            campo("LICREGISTROPRECOS").SetAsBoolean(RegistroPrecos);
            hexa("LICLOCALABERTURA", LocalAbertura);
        } else if (TipoCotacao == tcPesquisa) {
            campo("DATAEMISSAO").SetAsDateTime(DataEmissao);
            campo("CODIGOPESQUISA").SetAsInteger(CodigoPesquisa);
            hexa("OBSERVACAO", Observacao);
        }
        campo("FORMAJULGAMENTO").SetAsString(FormaJulgamento);
        campo("FORMAENTREGATIPO").SetAsString(FormaEntregaTipo);
        campo("VALORTOTALCOTADO").SetAsFloat(ValorTotalCotado);
        try {
            hexa("ELIBRASAORELATORIO", BrasaoRelatorio);
            hexa("OBJETO", Objeto);
            hexa("FORMAENTREGAPRAZO", FormaEntregaPrazo);
            hexa("FORMAENTREGALOCAL", FormaEntregaLocal);
            hexa("PRAZOENTREGALOCAL", PrazoEntregaLocal);
        } catch (...) {
            log.AdicionarErro(QStringLiteral("Erro ao adicionar a imagem na memória..."));
            throw;
        }
        // The header row is posted before the quotas and lists. A later failure leaves it stored,
        // since DescartarLinhaPendente cancels only a row still in insertion.
        mmDados.Post();

        // Quota rows are added only when the quotation's own Tratamento is the reserved quota.
        if (Tratamento == trCotaReservada)
            TGrupos::ImportarCotas(mmCotas);

        // A FormaJulgamento other than the three known ones imports no list and still returns
        // true.
        if (FormaJulgamento == fjPorItem || FormaJulgamento == fjGlobal) {
            if (Itens) {
                Itens->ImportarParaTabelas(mmItens, 0);
            } else {
                log.AdicionarErro(QStringLiteral("Não existe itens para inserir na tabela de memória."));
                resultado = false;
            }
        }
        if (FormaJulgamento == fjLote) {
            if (Grupos) {
                Grupos->ImportarParaTabelas(mmGrupos, mmItens);
            } else {
                log.AdicionarErro(QStringLiteral("Não existe grupos para inserir na tabela de memória."));
                resultado = false;
            }
        }
        log.Adicionar(QStringLiteral("Dados da licitação carregados com sucesso."));
    } catch (...) {
        DescartarLinhaPendente(mmDados);
        log.AdicionarErro(QStringLiteral("Erro ao inserir as informações na tabela de memória."));
        throw;
    }
    return resultado;
}

namespace {

// The header's answers from the mmDados row, then the list's by copiarLista,
// between the header's log lines.
template <class CopiarLista>
void AtualizarCabecalho(TDadosCotacao& documento, TMemoryTable& mmDados, const CopiarLista& copiarLista)
{
    // The type is read before the try, so a failure there is passed on without this function's
    // error line. From the header, only the supplier's CPF/CNPJ and the quoted total are copied
    // back.
    TImpExpLogManager& log = ImpExpLog();
    const QString tipo = NomeTipoCotacao(mmDados.FieldByName(Nome("TIPOCOTACAO")).AsInteger());
    log.Adicionar(QStringLiteral("Atualizando a %1 da tabela de memória pra o objeto...").arg(tipo));
    try {
        documento.FornecedorCPFCNPJ = mmDados.FieldByName(Nome("FORNECEDORCPFCNPJ")).AsString();
        documento.ValorTotalCotado = mmDados.FieldByName(Nome("VALORTOTALCOTADO")).AsFloat();
        // The list copy runs between the start and success lines. A failure in it writes the
        // list's own error lines first, then this one.
        copiarLista();
        log.Adicionar(QStringLiteral("Dados da %1 atualizados com sucesso.").arg(tipo));
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Ao atualizar os dados da %1 da tabela em memória para os objetos.").arg(tipo));
        throw;
    }
}

} // namespace

// Which list is copied follows the document's FormaJulgamento, not the row's. A missing list is
// skipped silently.
void TDadosCotacao::AtualizarDasTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens)
{
    AtualizarCabecalho(*this, mmDados, [&] {
        if (FormaJulgamento == fjGlobal || FormaJulgamento == fjPorItem) {
            if (Itens)
                Itens->AtualizarDasTabelas(mmItens);
        }
        if (FormaJulgamento == fjLote) {
            if (Grupos)
                Grupos->AtualizarDasTabelas(mmGrupos, mmItens);
        }
    });
}

// ---------------------------------------------------------------------------
// Answers copied from the rows stored since the last copy

namespace {

// A FormaJulgamento outside the three known values makes both PorLote and PorItem false.
bool PorLote(const TDadosCotacao& documento)
{
    return documento.FormaJulgamento == fjLote;
}

bool PorItem(const TDadosCotacao& documento)
{
    return documento.FormaJulgamento == fjGlobal || documento.FormaJulgamento == fjPorItem;
}

// Inserts valor; false when it was there already.
template <class T>
bool Contem(QSet<T>& conjunto, const T& valor)
{
    // Returns true when valor was new. For {3}, inserting 3 gives false and inserting 4 gives
    // true.
    const qsizetype antes = conjunto.size();
    conjunto.insert(valor);
    return conjunto.size() != antes;
}

} // namespace

void TSincroniaTabelas::Atualizar(TDadosCotacao& documento, TMemoryTable& mmDados, TMemoryTable& mmGrupos,
                                  TMemoryTable& mmItens)
{
    // The table objects are the same, and their structure marks are unchanged since
    // RegistrarEstrutura recorded them.
    const bool mesmasLinhas = FEmDia && FTabelaItens == &mmItens && FTabelaGrupos == &mmGrupos
                              && FEstruturaItens == mmItens.MarcaEstrutura()
                              && FEstruturaGrupos == mmGrupos.MarcaEstrutura();
    if (!mesmasLinhas) {
        FEmDia = false;
        // Whether rows can be copied one by one is checked again only when the structure changed.
        // FMarcaItens set to 0 makes the next copy read every stored row.
        FIncremental = RegistrarEstrutura(documento, mmGrupos, mmItens);
        FMarcaItens = 0;
    }
    // The full copy path. FEmDia is set only after it succeeds, so a throw leaves it false and the
    // next call registers again.
    if (!FIncremental) {
        documento.AtualizarDasTabelas(mmDados, mmGrupos, mmItens);
        FEmDia = true;
        return;
    }
    // The mark is read before the copy, so rows stored after this point are newer than the mark
    // saved below.
    const quint64 marcaItens = mmItens.MarcaAlteracao();
    // If CopiarAlteradas throws, FEmDia stays false and FMarcaItens is not advanced. The next call
    // then registers again and reads every row from 0.
    FEmDia = false;  // until the copy is complete
    // A different document object, such as a copy made with ParaCopia, needs its own index. The
    // pointers in FItens and FGrupos belong to the indexed document.
    if (FIndexado != &documento)
        Indexar(documento);
    CopiarAlteradas(documento, mmDados, mmGrupos, mmItens, FMarcaItens);
    FMarcaItens = marcaItens;
    FEmDia = true;
}

// Copies the marks but neither the index nor FIndexado, since those point into this document's
// objects. The copy's first Atualizar therefore indexes its own document.
TSincroniaTabelas TSincroniaTabelas::ParaCopia() const
{
    TSincroniaTabelas copia;
    copia.FEmDia = FEmDia;
    copia.FIncremental = FIncremental;
    copia.FTabelaItens = FTabelaItens;
    copia.FTabelaGrupos = FTabelaGrupos;
    copia.FEstruturaItens = FEstruturaItens;
    copia.FEstruturaGrupos = FEstruturaGrupos;
    copia.FMarcaItens = FMarcaItens;
    return copia;
}

// Whether every item row names one item and every lot row one lot of the
// document, so that a row changed can be copied alone.
bool TSincroniaTabelas::RegistrarEstrutura(const TDadosCotacao& documento, TMemoryTable& mmGrupos,
                                           TMemoryTable& mmItens)
{
    // The tables and marks are recorded even when false is returned. Later calls with unchanged
    // structure then go straight to the full copy without checking again.
    FTabelaItens = &mmItens;
    FTabelaGrupos = &mmGrupos;
    FEstruturaItens = mmItens.MarcaEstrutura();
    FEstruturaGrupos = mmGrupos.MarcaEstrutura();
    FIndexado = nullptr;
    FItens.clear();
    FGrupos.clear();

    const bool lotes = PorLote(documento);
    // False when the needed list is absent, or when the form is neither by lot nor by item.
    if (lotes ? !documento.Grupos : !(PorItem(documento) && documento.Itens))
        return false;
    if (lotes) {
        // A lot code repeated in the document means a row could not name one lot.
        QSet<qint32> codigos;
        for (qsizetype g = 0; g < documento.Grupos->Count(); ++g)
            if (!Contem(codigos, (*documento.Grupos)[g].Codigo))
                return false;
        QSet<qint32> linhas;
        const TCampo& codGrupo = mmGrupos.FieldByName(Nome("CODGRUPO"));
        bool unicas = true;
        // From mark 0 every stored row is visited. Once a repeated CODGRUPO is seen, the && skips
        // further inserts.
        mmGrupos.PercorrerAlteradasDesde(0, [&] { unicas = unicas && Contem(linhas, codGrupo.AsInteger()); });
        if (!unicas)
            return false;
    }
    // In lot mode the key includes CODGRUPO. By item it uses 0, the same lot code Indexar gives a
    // list outside lots, so lookups agree.
    QSet<TChave> chaves;
    chaves.reserve(mmItens.StoredRowCount());
    const TCampo& grupo = mmItens.FieldByName(Nome("CODGRUPO"));
    const TCampo& item = mmItens.FieldByName(Nome("ITEM"));
    const TCampo& material = mmItens.FieldByName(Nome("CODMATERIAL"));
    const TCampo& tratamento = mmItens.FieldByName(Nome("TRATAMENTO"));
    bool unicas = true;
    mmItens.PercorrerAlteradasDesde(0, [&] {
        if (unicas)
            unicas = Contem(chaves, TChave{lotes ? grupo.AsInteger() : 0, item.AsInteger(), material.AsInteger(),
                                           tratamento.AsInteger()});
    });
    return unicas;
}

void TSincroniaTabelas::Indexar(TDadosCotacao& documento)
{
    FItens.clear();
    FGrupos.clear();
    // The first item of a list for each key takes the row's answers, as
    // TItens::AtualizarDasTabelas does: built backwards.
    auto indexarLista = [this](TItens& itens, qint32 grupo) {
        // Walked backwards so the first item of a key wins. With the same key at positions 0 and
        // 3, position 0 is the one kept.
        for (qsizetype i = itens.Count() - 1; i >= 0; --i) {
            TItem& item = itens[i];
            FItens.insert({grupo, item.Codigo, item.CodigoMatServ, item.Tratamento}, &item);
        }
    };
    // Reached only when RegistrarEstrutura found the list this form needs. Lot codes are unique by
    // then, so FGrupos holds one lot per code.
    if (PorLote(documento)) {
        FGrupos.reserve(documento.Grupos->Count());
        for (qsizetype g = 0; g < documento.Grupos->Count(); ++g) {
            TGrupo& grupo = (*documento.Grupos)[g];
            FGrupos.insert(grupo.Codigo, &grupo);
            indexarLista(grupo.Itens, grupo.Codigo);
        }
    } else {
        FItens.reserve(documento.Itens->Count());
        indexarLista(*documento.Itens, 0);
    }
    // Marks which document the pointers belong to; Esquecer clears it.
    FIndexado = &documento;
}

void TSincroniaTabelas::CopiarAlteradas(TDadosCotacao& documento, TMemoryTable& mmDados, TMemoryTable& mmGrupos,
                                        TMemoryTable& mmItens, quint64 desdeItens)
{
    const bool lotes = PorLote(documento);
    TImpExpLogManager& log = ImpExpLog();
    auto copiarItens = [&] {
        const TCampo& grupo = mmItens.FieldByName(Nome("CODGRUPO"));
        const TCampo& item = mmItens.FieldByName(Nome("ITEM"));
        const TCampo& material = mmItens.FieldByName(Nome("CODMATERIAL"));
        const TCampo& tratamento = mmItens.FieldByName(Nome("TRATAMENTO"));
        const TCampo& vlCotado = mmItens.FieldByName(Nome("VLCOTADO"));
        const TCampo& marca = mmItens.FieldByName(Nome("ITEMMARCA"));
        const TCampo& observacao = mmItens.FieldByName(Nome("ITEMOBSERVACAO"));
        // Only item rows stored after desdeItens are visited; desdeItens 0 visits them all. A row
        // whose key matches no indexed item is skipped.
        mmItens.PercorrerAlteradasDesde(desdeItens, [&] {
            const auto achado = FItens.constFind(
                {lotes ? grupo.AsInteger() : 0, item.AsInteger(), material.AsInteger(), tratamento.AsInteger()});
            if (achado == FItens.cend())
                return;
            TItem& alvo = **achado;
            alvo.ValorCotado = Arredondar(5, vlCotado.AsFloat());
            alvo.Marca = marca.AsString();
            alvo.Observacao = observacao.AsString();
        });
    };
    // Goes through the same header copy and log lines as TDadosCotacao::AtualizarDasTabelas.
    AtualizarCabecalho(documento, mmDados, [&] {
        if (!lotes) {
            log.Adicionar(LogItensInicio);
            try {
                copiarItens();
            } catch (...) {
                log.AdicionarErro(LogItensErro);
                throw;
            }
            log.Adicionar(LogItensFim);
            return;
        }
        log.Adicionar(LogGruposInicio);
        try {
            // Every lot's total (a few thousand at most) with the lines a
            // walk over the lots writes; the items' answers once, from the
            // rows stored since the last copy.
            const TCampo& codGrupo = mmGrupos.FieldByName(Nome("CODGRUPO"));
            const TCampo& vlTotal = mmGrupos.FieldByName(Nome("VLTOTAL"));
            // Every lot row is walked, and the bool argument is ignored. For each matching row,
            // the four lines below repeat what TGrupo::AtualizarItensDaTabela and
            // TItens::AtualizarDasTabelas would log for that lot. Rows with no matching lot write
            // nothing, as in the full copy.
            mmGrupos.PercorrerLinhas([&](bool) {
                const auto achado = FGrupos.constFind(codGrupo.AsInteger());
                if (achado == FGrupos.cend())
                    return;
                (*achado)->Valor = Arredondar(2, vlTotal.AsFloat());
                log.Adicionar(LogGrupoInicio);
                log.Adicionar(LogItensInicio);
                log.Adicionar(LogItensFim);
                log.Adicionar(LogGrupoFim);
            });
            // The items are copied once for all lots, after the totals. A failure logs the lots'
            // error line, not the items' one.
            copiarItens();
        } catch (...) {
            log.AdicionarErro(LogGruposErro);
            throw;
        }
        log.Adicionar(LogGruposFim);
    });
}
