#include "app/uEditorCotacao.h"

#include "app/ProcuraItens.h"

#include "supplier/uArquivoFornecedor.h"

#include "app/TituloJanela.h"
#include "common/ExibeMensagens.h"
#include "common/FormatoNumerico.h"
#include "common/uFuncoes.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uKVExpImpCotacao.h"
#include "printing/Extenso.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

#include <cmath>

namespace {

using P = TEstadoJanela::TPainel;
using C = TEstadoJanela::TComando;
using F = TEstadoJanela::TControle;

// The largest amount a price or a total may reach: the total in words says
// at most 999 999 999 999,99, and below 10^12 the 15-digit text of a value
// keeps every centavo of a total and the third decimal of an item total.
constexpr double MaiorValorProposta = 999999999999.99;

constexpr int AlturaCabecalhoInicial = 125;
constexpr int AlturaCabecalhoComTratamento = 200;
constexpr int AlturaCabecalhoSemTratamento = 175;

const QString TituloAtencao = QStringLiteral("Atenção");
const QString ModalidadePregao = QStringLiteral("Pr");
const QString ModalidadeLeilao = QStringLiteral("Le");
const QString ModalidadeConcurso = QStringLiteral("Cs");

struct TFormato {
    const char16_t* Campo;
    const char16_t* Exibicao;
    const char16_t* Edicao;
};

const TFormato FormatosItens[] = {
    {u"QtdLicitada", u"#.#####", nullptr},
    {u"VlEstimado", u"#,#####0.00000###;0; ", nullptr},
    {u"VlCotado", u"#,##0.00000;0; ", u"0.00000;0"},
    {u"calcVlTotalCotado", u"#,##0.00;0; ", nullptr},
    {u"VlMaximo", u"#,#####0.00###;0; ", nullptr},
};
const TFormato FormatosGrupos[] = {{u"VlTotal", u"#,##0.00;0; ", u"0.00;0"}};
const TFormato FormatosDados[] = {
    {u"ValorTotalCotado", u"#,##0.00", u"0.00;0"},
    {u"LICVALORTOTALLICITADO", u"#,##0.00", nullptr},
};
const TFormato FormatosCotas[] = {{u"ValorTotal", u"#,##0.00;0; ", u"0.00;0"}};

template <size_t N>
void AplicarFormatos(TMemoryTable& tabela, const TFormato (&formatos)[N])
{
    for (const TFormato& f : formatos) {
        TCampo& campo = tabela.FieldByName(QString::fromUtf16(f.Campo));
        campo.SetDisplayFormat(QString::fromUtf16(f.Exibicao));
        if (f.Edicao)
            campo.SetEditFormat(QString::fromUtf16(f.Edicao));
    }
}

// Runs corpo, then final, also when corpo fails; an error of final while
// corpo's error is on its way is dropped in favour of corpo's.
template <class Corpo, class Final>
void ComFinal(Corpo corpo, Final final)
{
    try {
        corpo();
    } catch (...) {
        try {
            final();
        } catch (...) {
        }
        throw;
    }
    final();
}

// Assigns a value to a field that is read-only outside this assignment.
void AtribuirDecimal(TCampo& campo, double valor)
{
    campo.SetReadOnly(false);
    ComFinal([&] { campo.SetAsFloat(valor); }, [&] { campo.SetReadOnly(true); });
}

void AtribuirTexto(TCampo& campo, const QString& valor)
{
    campo.SetReadOnly(false);
    ComFinal([&] { campo.SetAsString(valor); }, [&] { campo.SetReadOnly(true); });
}

// The amount shown in the unit-price messages: "R$ " before the field's
// display pattern.
QString ValorEmReais(const TCampo& campo, double valor)
{
    return FormatarNumero(QStringLiteral("R$ ") + campo.DisplayFormat(), valor);
}

QString TextoTratamento(const TCampo& campo, bool)
{
    return TratamentoDescricao(campo.AsInteger());
}

} // namespace

TEditorCotacao::TEditorCotacao()
    : FCaminhoPrograma(QCoreApplication::applicationFilePath()), FContexto(std::make_unique<QObject>())
{
    InstalarGanchos();

    FJanela.SetPainelVisivel(P::pnTratamento, false);
    FJanela.SetPainelVisivel(P::pnLicitacao, false);
    FJanela.SetPainelVisivel(P::pnPesquisaPrecos, false);
    FJanela.SetPainelVisivel(P::pnGrupoItens, false);
    FJanela.SetPainelVisivel(P::pnItens, true);
    FJanela.SetPainelVisivel(P::pnCotas, false);

    FJanela.SetComandoHabilitado(C::mnAbrir, true);
    FJanela.SetComandoHabilitado(C::mnVerificarAtualizacao, true);
    FJanela.SetComandoHabilitado(C::mnSair, true);
    HabilitarComandosArquivo(false);

    FNomeArquivo.clear();
    FDiretorio.clear();

    mmDados().Open();
    mmGrupos().Open();
    mmItens().Open();
    mmForneced().Open();
    mmCotas().Open();

    mmGrupos().SetEventEnabled(TEventoTabela::BeforeScroll, true);
    mmCotas().SetEventEnabled(TEventoTabela::BeforeScroll, true);

    FJanela.SetAlturaCabecalho(AlturaCabecalhoInicial, AlturaCabecalhoInicial);
    FJanela.EsvaziarObservacao();
    FJanela.SetTitulo(TituloJanela());
}

TEditorCotacao::~TEditorCotacao()
{
    // Whoever set the hooks may be going too: the last save ends without them.
    ArquivoAlterado = nullptr;
    EsperaIniciada = nullptr;
    EsperaTerminada = nullptr;
    try {
        AguardarGravacao();
    } catch (...) {
    }
    mmGrupos().Close();
    mmItens().Close();
    mmDados().Close();
    mmForneced().Close();
    mmCotas().Close();
    FExpImpCotacao.reset();
}

void TEditorCotacao::Iniciar()
{
    if (CarregarFornecedor)
        CarregarFornecedor(mmForneced());
    FJanela.SetTitulo(TituloJanela());
    if (VerificarAtualizacao)
        VerificarAtualizacao(false);
}

void TEditorCotacao::SetPastaTemporaria(const QString& pasta)
{
    FPastaTemporaria = pasta;
    if (!FPastaTemporaria.isEmpty() && !FPastaTemporaria.endsWith(u'/'))
        FPastaTemporaria += u'/';
}

// ---------------------------------------------------------------------------
// Hooks

void TEditorCotacao::InstalarGanchos()
{
    TMemoryTable& dados = mmDados();
    TMemoryTable& grupos = mmGrupos();
    TMemoryTable& itens = mmItens();
    TMemoryTable& cotas = mmCotas();

    FItemQtd = &itens.FieldByName(QStringLiteral("QtdLicitada"));
    FItemVlCotado = &itens.FieldByName(QStringLiteral("VlCotado"));
    FItemVlMaximo = &itens.FieldByName(QStringLiteral("VlMaximo"));
    FItemTotal = &itens.FieldByName(QStringLiteral("calcVlTotalCotado"));
    FGrupoCodigo = &grupos.FieldByName(QStringLiteral("CodGrupo"));
    FGrupoTratamento = &grupos.FieldByName(QStringLiteral("Tratamento"));
    FGrupoTotal = &grupos.FieldByName(QStringLiteral("VlTotal"));
    FCotaCodigo = &cotas.FieldByName(QStringLiteral("CotaCodigo"));
    FCotaTotal = &cotas.FieldByName(QStringLiteral("ValorTotal"));
    FDadosFormaJulgamento = &dados.FieldByName(QStringLiteral("FormaJulgamento"));
    FDadosTotal = &dados.FieldByName(QStringLiteral("ValorTotalCotado"));
    FDadosExtenso = &dados.FieldByName(QStringLiteral("ValorTotalCotadoExtenso"));

    // Display patterns, set when each table opens.
    dados.SetEvent(TEventoTabela::AfterOpen, [](TMemoryTable& t) { AplicarFormatos(t, FormatosDados); });
    grupos.SetEvent(TEventoTabela::AfterOpen, [](TMemoryTable& t) { AplicarFormatos(t, FormatosGrupos); });
    itens.SetEvent(TEventoTabela::AfterOpen, [](TMemoryTable& t) { AplicarFormatos(t, FormatosItens); });
    cotas.SetEvent(TEventoTabela::AfterOpen, [](TMemoryTable& t) { AplicarFormatos(t, FormatosCotas); });

    // Rows come only from a load.
    const auto recusarInsercao = [this](TMemoryTable&) {
        if (!FCarregando)
            Abort();
    };
    grupos.SetEvent(TEventoTabela::BeforeInsert, recusarInsercao);
    itens.SetEvent(TEventoTabela::BeforeInsert, recusarInsercao);
    cotas.SetEvent(TEventoTabela::BeforeInsert, recusarInsercao);

    grupos.SetEvent(TEventoTabela::BeforeScroll, [this](TMemoryTable&) { PostarItemPendente(); });
    cotas.SetEvent(TEventoTabela::BeforeScroll, [this](TMemoryTable&) { PostarItemPendente(); });
    grupos.SetEvent(TEventoTabela::AfterScroll, [this](TMemoryTable&) { mmGruposAfterScroll(); });
    cotas.SetEvent(TEventoTabela::AfterScroll, [this](TMemoryTable&) { mmCotasAfterScroll(); });

    itens.SetEvent(TEventoTabela::OnCalcFields, [this](TMemoryTable&) { mmItensCalcFields(); });
    itens.SetEvent(TEventoTabela::BeforePost, [this](TMemoryTable&) { mmItensBeforePost(); });
    itens.SetEvent(TEventoTabela::AfterPost, [this](TMemoryTable&) { mmItensAfterPost(); });

    // Texts of the coded fields, the same for showing and editing.
    grupos.FieldByName(QStringLiteral("Tratamento")).SetOnGetText(TextoTratamento);
    itens.FieldByName(QStringLiteral("Tratamento")).SetOnGetText(TextoTratamento);
    dados.FieldByName(QStringLiteral("LICTRATAMENTO")).SetOnGetText(TextoTratamento);
    dados.FieldByName(QStringLiteral("FormaJulgamento")).SetOnGetText([](const TCampo& campo, bool) {
        return DescricaoFormaJulgamento(campo.AsString());
    });
    dados.FieldByName(QStringLiteral("LICMODALIDADE")).SetOnGetText([](const TCampo& campo, bool) {
        return NomeModalidade(campo.AsString());
    });
    dados.FieldByName(QStringLiteral("FormaEntregaTipo")).SetOnGetText([](const TCampo& campo, bool) {
        return NomeFormaEntrega(campo.AsString());
    });
    dados.FieldByName(QStringLiteral("LICREGISTROPRECOS")).SetOnGetText([](const TCampo& campo, bool) {
        return campo.AsBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    });
}

QString TEditorCotacao::FormaJulgamento() const
{
    return FDadosFormaJulgamento->AsString();
}

bool TEditorCotacao::EmEdicao(const TMemoryTable& tabela) const
{
    const TEstadoTabela estado = tabela.State();
    return estado == TEstadoTabela::Edicao || estado == TEstadoTabela::Insercao;
}

bool TEditorCotacao::PorLote() const
{
    return FormaJulgamento() == fjLote;
}

bool TEditorCotacao::IrParaProximoItemSemPreco()
{
    TMemoryTable& itens = mmItens();
    TMemoryTable& grupos = mmGrupos();
    if (!itens.Active() || FCarregando)
        return false;
    if (EmEdicao(itens))
        itens.Post();
    if (PorLote() && !grupos.IsEmpty()) {
        const TPosicaoLoteItem destino =
            ProximoSemPrecoPorLote(grupos, itens, {grupos.RecNo() - 1, itens.RecNo() - 1});
        if (destino.Lote < 0)
            return false;
        grupos.SetRecNo(destino.Lote + 1);  // the lot's filter follows
        itens.SetRecNo(destino.Item + 1);
        return itens.RecNo() == destino.Item + 1;
    }
    const int linhas = itens.RecordCount();
    const int atual = itens.RecNo() - 1;
    for (int passo = 1; passo <= linhas; ++passo) {
        const int linha = (atual + passo) % linhas;
        if (!ItemTemPreco(itens.ValueAt(linha, FItemVlCotado->Index()))) {
            itens.SetRecNo(linha + 1);
            return true;
        }
    }
    return false;
}

void TEditorCotacao::PostarItemPendente()
{
    if (!FCarregando && EmEdicao(mmItens()))
        mmItens().Post();
}

// Narrows mmItens and goes to its first row. The rows shown always follow the
// filter in force, so the same filter again needs no new pass over the rows.
void TEditorCotacao::FiltrarItens(const QString& filtro)
{
    TMemoryTable& itens = mmItens();
    if (!itens.Filtered()) {
        itens.SetFilter(filtro);
        itens.SetFiltered(true);
    } else if (itens.Filter() != filtro) {
        itens.SetFilter(filtro);
    }
    itens.First();
}

void TEditorCotacao::mmGruposAfterScroll()
{
    if (FCarregando || FormaJulgamento() != fjLote)
        return;
    QString filtro = QStringLiteral(" CODGRUPO = ") + QString::number(FGrupoCodigo->AsInteger());
    const qint32 tratamento = FGrupoTratamento->AsInteger();
    if (tratamento == trCotaPrincipal || tratamento == trCotaReservada)
        filtro += QStringLiteral(" AND TRATAMENTO = ") + QString::number(tratamento);
    FiltrarItens(filtro);
}

// Quota rows exist in every tender whose treatment is 4, but only a global
// tender shows and totals them: elsewhere narrowing the items to one quota
// would hide the others (by item) or replace the lot filter (by lot).
void TEditorCotacao::mmCotasAfterScroll()
{
    if (FCarregando || mmCotas().IsEmpty() || FormaJulgamento() != fjGlobal)
        return;
    FiltrarItens(QStringLiteral(" TRATAMENTO = ") + QString::number(FCotaCodigo->AsInteger()));
}

void TEditorCotacao::mmItensCalcFields()
{
    FItemTotal->SetAsFloat(Arredondar(3, FItemQtd->AsFloat() * FItemVlCotado->AsFloat()));
}

void TEditorCotacao::ConferirLimiteTotais()
{
    const double cotado = FItemVlCotado->AsFloat();
    const double produto = FItemQtd->AsFloat() * cotado;
    const double totalItem = Arredondar(3, produto);
    QString excesso;
    if (!(std::fabs(cotado) <= MaiorValorProposta)) {
        excesso = QStringLiteral("passa de");
    } else if (!(std::fabs(Arredondar(2, totalItem)) <= MaiorValorProposta)) {
        excesso = QStringLiteral("o total do item passaria de");
    } else {
        // The proposal adds the item totals; a lot or quota adds some of the
        // products. Both sums of magnitudes bound every total, whatever the
        // filter shows. A price that does not raise its item's total is never
        // refused here, so a proposal already past the limit can be lowered.
        double somaTotais = std::fabs(totalItem);
        double somaProdutos = std::fabs(produto);
        double totalAnterior = 0;
        mmItens().PercorrerLinhas([&](bool pendente) {
            const double total = std::fabs(FItemTotal->AsFloat());
            if (pendente) {
                totalAnterior = total;
                return;
            }
            somaTotais += total;
            somaProdutos += std::fabs(FItemQtd->AsFloat() * FItemVlCotado->AsFloat());
        });
        if (std::fabs(totalItem) > totalAnterior
            && !(std::fabs(Arredondar(2, somaTotais)) <= MaiorValorProposta
                 && std::fabs(Arredondar(2, somaProdutos)) <= MaiorValorProposta))
            excesso = QStringLiteral("o total da proposta passaria de");
    }
    if (excesso.isEmpty())
        return;
    // The item as the supplier finds it: its number, its lot, its quota.
    TMemoryTable& itens = mmItens();
    QString item = QStringLiteral("item ") + QString::number(itens.FieldByName(QStringLiteral("Item")).AsInteger());
    if (FormaJulgamento() == fjLote)
        item += QStringLiteral(" do lote ")
                + QString::number(itens.FieldByName(QStringLiteral("CodGrupo")).AsInteger());
    const qint32 tratamento = itens.FieldByName(QStringLiteral("Tratamento")).AsInteger();
    if (tratamento == trCotaPrincipal || tratamento == trCotaReservada)
        item += QStringLiteral(" da ") + TratamentoDescricao(tratamento);
    MostraAviso(QStringLiteral("O valor cotado do %1 (%2) é grande demais: %3 R$ %4, o maior valor que a proposta "
                               "pode conter.")
                    .arg(item, ValorEmReais(*FItemVlCotado, cotado), excesso,
                         FormatarNumero(QStringLiteral("#,##0.00"), MaiorValorProposta)));
    Abort();
}

void TEditorCotacao::mmItensBeforePost()
{
    ConferirLimiteTotais();
    const double cotado = FItemVlCotado->AsFloat();
    const double maximo = FItemVlMaximo->AsFloat();
    if (!(maximo > 0 && cotado > maximo))
        return;
    const QString textoCotado = ValorEmReais(*FItemVlCotado, cotado);
    const QString textoMaximo = ValorEmReais(*FItemVlMaximo, maximo);
    const QString modalidade = mmDados().FieldByName(QStringLiteral("LICMODALIDADE")).AsString();
    if (FEmLote) {
        // Decided once for the whole list before the rows are stored.
        if (modalidade == ModalidadePregao && !FAceitarAcimaDoMaximo)
            Abort();
        return;
    }
    if (modalidade == ModalidadePregao) {
        const int resposta = ExibeMensagem(
            tmPergunta, TituloAtencao,
            QStringLiteral("O valor da proposta (%1) é maior que o preço máximo (%2).\rContinuar mesmo assim?")
                .arg(textoCotado, textoMaximo),
            bmSim | bmNao);
        if (resposta == mrNao)
            Abort();
    } else if (modalidade == ModalidadeLeilao || modalidade == ModalidadeConcurso) {
        return;
    } else {
        MostraAviso(QStringLiteral("O valor cotado (%1) é maior que o preço máximo (%2).").arg(textoCotado, textoMaximo));
    }
}

void TEditorCotacao::mmItensAfterPost()
{
    if (FCarregando || FEmLote)
        return;
    CalcularTotais();
    if (FEmSegundoPlano)
        SalvarEmSegundoPlano();
    else
        SalvarCotacao(false, false);
}

// ---------------------------------------------------------------------------
// Totals

void TEditorCotacao::CalcularTotais()
{
    Totalizar(false);
}

void TEditorCotacao::TotalProposta()
{
    TMemoryTable& itens = mmItens();
    itens.SetFiltered(false);
    ComFinal(
        [&] {
            double soma = 0;
            for (itens.First(); !itens.Eof(); itens.Next())
                soma += FItemTotal->AsFloat();
            TMemoryTable& dados = mmDados();
            if (dados.IsEmpty())
                return;  // no quotation: nothing to total
            if (!EmEdicao(dados))
                dados.Edit();
            AtribuirDecimal(*FDadosTotal, Arredondar(2, soma));
            AtribuirTexto(*FDadosExtenso,
                          QStringLiteral("(%1)").arg(ValorPorExtenso(FDadosTotal->AsFloat())));
        },
        [&] { itens.SetFiltered(true); });
}

void TEditorCotacao::TotalLote()
{
    if (FormaJulgamento() != fjLote)
        return;
    TMemoryTable& itens = mmItens();
    double soma = 0;
    for (itens.First(); !itens.Eof(); itens.Next())
        soma += FItemQtd->AsFloat() * FItemVlCotado->AsFloat();
    TMemoryTable& grupos = mmGrupos();
    if (grupos.IsEmpty())
        return;  // no lot to hold the total
    if (!EmEdicao(grupos))
        grupos.Edit();
    AtribuirDecimal(*FGrupoTotal, Arredondar(2, soma));
}

void TEditorCotacao::TotaisCotas()
{
    if (FormaJulgamento() != fjGlobal
        || mmDados().FieldByName(QStringLiteral("LICTRATAMENTO")).AsInteger() != trCotaReservada)
        return;
    TMemoryTable& itens = mmItens();
    TMemoryTable& cotas = mmCotas();
    for (cotas.First(); !cotas.Eof(); cotas.Next()) {
        double soma = 0;
        for (itens.First(); !itens.Eof(); itens.Next())
            soma += FItemQtd->AsFloat() * FItemVlCotado->AsFloat();
        if (!EmEdicao(cotas))
            cotas.Edit();
        AtribuirDecimal(*FCotaTotal, Arredondar(2, soma));
    }
    if (EmEdicao(cotas))
        cotas.Post();
}

void TEditorCotacao::CalcularTodosOsTotais()
{
    Totalizar(true);
}

// The proposal's and the quotas' totals, and the current lot's or, with
// todosOsLotes, every lot's; the positions and the views come back as they were.
void TEditorCotacao::Totalizar(bool todosOsLotes)
{
    if (FCarregando)
        return;
    DesabilitarControles();
    GuardarPosicoes();
    ComFinal(
        [this, todosOsLotes] {
            TotalProposta();
            if (!todosOsLotes) {
                TotalLote();
            } else if (FormaJulgamento() == fjLote) {
                // Reaching each lot narrows the items to it; moving on stores its total.
                TMemoryTable& grupos = mmGrupos();
                for (grupos.First(); !grupos.Eof(); grupos.Next())
                    TotalLote();
            }
            TotaisCotas();
        },
        [this] { ComFinal([this] { RestaurarPosicoes(); }, [this] { HabilitarControles(); }); });
}

// ---------------------------------------------------------------------------
// Many answers at once

TEditorCotacao::TEdicaoEmLote::TEdicaoEmLote(TEditorCotacao& editor, bool aceitarAcimaDoMaximo)
    : FEditor(editor), FEmLoteAntes(editor.FEmLote), FAceitarAntes(editor.FAceitarAcimaDoMaximo)
{
    editor.FEmLote = true;
    editor.FAceitarAcimaDoMaximo = aceitarAcimaDoMaximo;
}

TEditorCotacao::TEdicaoEmLote::~TEdicaoEmLote()
{
    FEditor.FEmLote = FEmLoteAntes;
    FEditor.FAceitarAcimaDoMaximo = FAceitarAntes;
}

TResultadoRespostas TEditorCotacao::GravarRespostas(const std::vector<TRespostaItem>& respostas,
                                                    bool aceitarAcimaDoMaximo)
{
    TResultadoRespostas resultado;
    TMemoryTable& itens = mmItens();
    if (FCarregando || !FExpImpCotacao || mmDados().IsEmpty())
        return resultado;
    if (EmEdicao(itens)) {
        try {
            itens.Post();
        } catch (const EAbort&) {
            return resultado;  // the typed price was refused: nothing is imported
        }
    }
    TCampo& marca = itens.FieldByName(QStringLiteral("ITEMMARCA"));
    TCampo& observacao = itens.FieldByName(QStringLiteral("itemobservacao"));
    {
        const TEdicaoEmLote lote(*this, aceitarAcimaDoMaximo);
        DesabilitarControles();
        GuardarPosicoes();
        const bool filtrado = itens.Filtered();
        itens.SetFiltered(false);
        ComFinal(
            [&] {
                for (const TRespostaItem& r : respostas) {
                    if (!itens.BookmarkValid(r.Linha))
                        continue;
                    itens.GotoBookmark(r.Linha);
                    itens.Edit();
                    if (r.VlCotado)
                        FItemVlCotado->SetAsFloat(*r.VlCotado);
                    if (r.Marca)
                        marca.SetAsString(*r.Marca);
                    if (r.Observacao)
                        observacao.SetAsString(*r.Observacao);
                    try {
                        itens.Post();
                        ++resultado.Gravadas;
                    } catch (const EAbort&) {
                        itens.Cancel();
                        ++resultado.Recusadas;
                    }
                }
            },
            [&] {
                if (EmEdicao(itens))
                    itens.Cancel();
                itens.SetFiltered(filtrado);
                ComFinal([this] { RestaurarPosicoes(); }, [this] { HabilitarControles(); });
            });
    }
    if (resultado.Gravadas > 0) {
        CalcularTodosOsTotais();
        resultado.Salvou = SalvarTodosOsItens();
    }
    return resultado;
}

// A quotation whose rows repeat an item's key is copied by a walk over the
// rows the table shows; a global tender with quotas shows the selected
// quota's only, and answers stored at once may be in both.
bool TEditorCotacao::SalvarTodosOsItens()
{
    TMemoryTable& itens = mmItens();
    if (PorLote() || !itens.Filtered())
        return SalvarCotacao(false, false);
    const TMarcador atual = itens.GetBookmark();
    DesabilitarControles();
    itens.SetFiltered(false);
    bool salvou = false;
    ComFinal([&] { salvou = SalvarCotacao(false, false); },
             [&] {
                 itens.SetFiltered(true);
                 if (itens.BookmarkValid(atual))
                     itens.GotoBookmark(atual);
                 HabilitarControles();
             });
    return salvou;
}

// ---------------------------------------------------------------------------
// CPF/CNPJ

void TEditorCotacao::ValidarCPFCNPJ(const QString& texto)
{
    const QString entrada = texto.left(18);
    if (entrada.trimmed().isEmpty()) {
        // Blanks only are no CPF/CNPJ: stored as empty, never named into the answer.
        TCampo& campo = mmDados().FieldByName(QStringLiteral("FornecedorCPFCNPJ"));
        if (!campo.AsString().isEmpty() && !campo.ReadOnly() && !mmDados().IsEmpty()) {
            if (!EmEdicao(mmDados()))
                mmDados().Edit();
            campo.SetAsString(QString());
        }
        return;
    }
    const QString numero = RetirarMascara(entrada).left(18);
    QString formatado;
    bool valido = false;
    QString mensagem;
    if (numero.size() == 11) {
        formatado = FormatarCPF(numero);
        valido = ValidarCPF(formatado);
        mensagem = QStringLiteral("O CPF do fornecedor é inválido.");
    } else if (numero.size() == 14) {
        formatado = FormatarCNPJ(numero);
        valido = ValidarCNPJ(formatado);
        mensagem = QStringLiteral("O CNPJ do fornecedor é inválido.");
    } else {
        mensagem = QStringLiteral("O CPF/CNPJ do fornecedor está inválido.");
    }
    if (!valido) {
        MostraAviso(mensagem);
        FJanela.SolicitarFoco(F::edFornecedor);
        Abort();
    }
    TMemoryTable& dados = mmDados();
    if (!EmEdicao(dados))
        dados.Edit();
    dados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(formatado);
}

bool TEditorCotacao::edFornecedorExit()
{
    try {
        ValidarCPFCNPJ(mmDados().FieldByName(QStringLiteral("FornecedorCPFCNPJ")).AsString());
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

QString TEditorCotacao::DescricaoFormaJulgamento(const QString& codigo)
{
    return FormaJulgamentoDescricao(codigo.left(2));
}

// ---------------------------------------------------------------------------
// Views and positions

void TEditorCotacao::DesabilitarControles()
{
    mmItens().DisableControls();
    mmDados().DisableControls();
    mmGrupos().DisableControls();
    mmCotas().DisableControls();
}

void TEditorCotacao::HabilitarControles()
{
    mmItens().EnableControls();
    mmDados().EnableControls();
    mmGrupos().EnableControls();
    mmCotas().EnableControls();
}

void TEditorCotacao::GuardarPosicoes()
{
    FPosicaoItens = mmItens().GetBookmark();
    FPosicaoGrupos = mmGrupos().GetBookmark();
    FPosicaoCotas = mmCotas().GetBookmark();
}

// A remembered row that no longer exists or is not shown is skipped.
void TEditorCotacao::RestaurarPosicoes()
{
    const auto voltar = [](TMemoryTable& tabela, const TMarcador& marcador) {
        if (tabela.BookmarkValid(marcador))
            tabela.GotoBookmark(marcador);
    };
    voltar(mmGrupos(), FPosicaoGrupos);
    voltar(mmCotas(), FPosicaoCotas);
    voltar(mmItens(), FPosicaoItens);
}

// ---------------------------------------------------------------------------
// Texts for the window and the reports

QString TEditorCotacao::TituloJanela() const
{
    return ::TituloJanela(FCaminhoPrograma);
}

QString TEditorCotacao::LocalData()
{
    QString local = mmForneced().FieldByName(QStringLiteral("FORCIDADE")).AsString().trimmed();
    if (local.isEmpty())
        local = QStringLiteral("LOCAL");
    return local + QStringLiteral(", ")
           + DataPorExtenso(mmDados().FieldByName(QStringLiteral("PropostaData")).AsDateTime());
}

bool TEditorCotacao::ImprimirItem()
{
    const QString forma = FormaJulgamento();
    if (forma == fjLote)
        return false;
    if (forma == fjPorItem)
        return FItemVlCotado->AsFloat() > 0;
    return true;
}

QString TEditorCotacao::CEPFornecedor()
{
    return MascararCEP(mmForneced().FieldByName(QStringLiteral("FORCEP")).AsString());
}

// ---------------------------------------------------------------------------
// Open and save

void TEditorCotacao::HabilitarComandosArquivo(bool habilitar)
{
    FJanela.SetComandoHabilitado(C::mnSalvar, habilitar);
    FJanela.SetComandoHabilitado(C::mnDetalhesLic, habilitar);
    FJanela.SetComandoHabilitado(C::mnDetalhesPesquisa, habilitar);
    FJanela.SetComandoHabilitado(C::mnImprimir, habilitar);
    FJanela.SetComandoHabilitado(C::mnFornecedor, habilitar);
}

void TEditorCotacao::Abrir(const QString& caminho)
{
    if (caminho.isEmpty())
        return;
    AguardarGravacao();
    FExpImpCotacao.reset();
    FExpImpCotacao = std::make_unique<TExpImpCotacao>();
    const QFileInfo arquivo(caminho);
    FNomeArquivo = arquivo.completeBaseName();
    // A file chosen as "X.VQZ" is the one read; any other extension reads
    // the .vqz of that name, or, when there is none, the file chosen itself
    // (a quotation renamed by a mail program or a download).
    const QString extensao = arquivo.suffix();
    const QString ponto = extensao.isEmpty() ? QString() : u'.' + extensao;
    if (extensao.compare(QStringLiteral("vqz"), Qt::CaseInsensitive) == 0)
        FExtensaoArquivo = ponto;
    else if (!QFileInfo::exists(arquivo.absolutePath() + u'/' + FNomeArquivo + QStringLiteral(".vqz")) && arquivo.isFile())
        FExtensaoArquivo = ponto;
    else
        FExtensaoArquivo = QStringLiteral(".vqz");
    FDiretorio = arquivo.absolutePath();
    if (!FDiretorio.endsWith(u'/'))
        FDiretorio += u'/';
    CarregarCotacao();
}

QString TEditorCotacao::ArquivoAberto() const
{
    if (!FArquivoAberto || !FExpImpCotacao)
        return QString();
    QString pasta = FExpImpCotacao->Diretorio;
    if (!pasta.isEmpty() && !pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta + FExpImpCotacao->NomeArquivo + FExpImpCotacao->ExtensaoArquivo;
}

bool TEditorCotacao::GravarPendentes()
{
    try {
        for (TMemoryTable* tabela : {&mmGrupos(), &mmItens(), &mmDados(), &mmCotas()})
            if (EmEdicao(*tabela))
                tabela->Post();
    } catch (const EAbort&) {
        return false;
    }
    return true;
}

bool TEditorCotacao::Salvar()
{
    return SalvarCotacao(true, true);
}

// Steps 8 to 14 of a load that read the file: commands, caption, panels,
// columns and the writable fields of the quotation's kind and judgement form.
void TEditorCotacao::MostrarCotacaoAberta()
{
    TMemoryTable& dados = mmDados();
    TMemoryTable& grupos = mmGrupos();
    TMemoryTable& itens = mmItens();

    FJanela.EsvaziarObservacao();
    FJanela.SetComandoHabilitado(C::mnSalvar, true);
    FJanela.SetComandoHabilitado(C::mnImprimir, true);
    FJanela.SetComandoHabilitado(C::mnFornecedor, true);
    QString titulo = TituloJanela();

    const qint32 tipo = dados.FieldByName(QStringLiteral("TipoCotacao")).AsInteger();
    const bool licitacao = tipo == tcLicitacao;
    if (licitacao || tipo == tcPesquisa) {
        if (licitacao) {
            titulo += QStringLiteral(" - Licitação: ") + dados.FieldByName(QStringLiteral("LICNUMEROALFA")).Text();
        } else {
            titulo += QStringLiteral(" - Pesquisa de preços: ")
                      + dados.FieldByName(QStringLiteral("CODIGOPESQUISA")).Text();
        }
        FJanela.SetPainelVisivel(P::pnLicitacao, licitacao);
        FJanela.SetPainelVisivel(P::pnPesquisaPrecos, !licitacao);
        // A survey carries no treatment, estimate or maximum; a tender opened
        // after one shows those columns again.
        itens.FieldByName(QStringLiteral("Tratamento")).SetVisible(licitacao);
        itens.FieldByName(QStringLiteral("VlEstimado")).SetVisible(licitacao);
        itens.FieldByName(QStringLiteral("VlMaximo")).SetVisible(licitacao);
        grupos.FieldByName(QStringLiteral("Tratamento")).SetVisible(licitacao);
    }
    FJanela.SetTitulo(titulo);
    // Each detail command follows its panel (both stay as the previous file
    // left them for a kind that is neither).
    FJanela.SetComandoHabilitado(C::mnDetalhesLic, FJanela.PainelVisivel(P::pnLicitacao));
    FJanela.SetComandoHabilitado(C::mnDetalhesPesquisa, FJanela.PainelVisivel(P::pnPesquisaPrecos));

    dados.SetFieldsReadOnly(true);
    for (const char16_t* nome : {u"FornecedorCPFCNPJ", u"PropostaData", u"PropostaValidade"})
        dados.FieldByName(QString::fromUtf16(nome)).SetReadOnly(false);

    const QString forma = FormaJulgamento();
    FJanela.SetPainelVisivel(P::pnGrupoItens, false);
    FJanela.SetPainelVisivel(P::pnItens, true);
    const bool comTratamento = forma == fjGlobal && licitacao;
    FJanela.SetPainelVisivel(P::pnTratamento, comTratamento);
    const int altura = comTratamento ? AlturaCabecalhoComTratamento : AlturaCabecalhoSemTratamento;
    FJanela.SetAlturaCabecalho(altura, altura);
    FJanela.SetPainelVisivel(
        P::pnCotas,
        comTratamento && dados.FieldByName(QStringLiteral("LICTRATAMENTO")).AsInteger() == trCotaReservada);

    if (forma == fjLote) {
        FJanela.SetPainelVisivel(P::pnGrupoItens, true);
        grupos.SetFieldsReadOnly(true);
        itens.SetFiltered(false);
        itens.SetFilter(QStringLiteral("CodGrupo = ") + QString::number(FGrupoCodigo->AsInteger()));
        itens.SetFiltered(true);
    }

    itens.SetFieldsReadOnly(true);
    for (const char16_t* nome : {u"VlCotado", u"ITEMMARCA", u"itemobservacao", u"calcVlTotalCotado"})
        itens.FieldByName(QString::fromUtf16(nome)).SetReadOnly(false);
    mmCotas().SetFieldsReadOnly(true);
}

// After a failed open the tables may hold part of a quotation: nothing of it
// can be typed into or saved (the after-post hook would otherwise write an
// answer from it and delete the received file).
void TEditorCotacao::RecusarCotacaoIncompleta()
{
    HabilitarComandosArquivo(false);
    FExpImpCotacao.reset();
    for (TMemoryTable* tabela : {&mmDados(), &mmGrupos(), &mmItens(), &mmCotas()}) {
        if (EmEdicao(*tabela))
            tabela->Cancel();
        tabela->SetFieldsReadOnly(true);
    }
}

void TEditorCotacao::CarregarCotacao()
{
    AguardarGravacao();
    ImpExpLog().Limpar();
    FArquivoAberto = false;
    DesabilitarControles();
    bool habilitados = false;
    // The flag holds the hooks still for the load only, whatever way it ends:
    // left set, it would let rows be appended by hand.
    FCarregando = true;
    try {
        LimparTabela(mmItens());
        LimparTabela(mmGrupos());
        LimparTabela(mmDados());
        LimparTabela(mmCotas());
        mmItens().SetFiltered(false);
        mmItens().SetFilter(QString());
        if (!FExpImpCotacao)
            FExpImpCotacao = std::make_unique<TExpImpCotacao>();
        // While the failure is told, the views show what it left, not the
        // previous file's rows over emptied tables.
        FExpImpCotacao->AntesDoAvisoDeFalha = [this, &habilitados] {
            if (!habilitados) {
                habilitados = true;
                HabilitarControles();
            }
        };
        const bool importou = FExpImpCotacao->Importar(FNomeArquivo, FDiretorio, FPastaTemporaria, mmDados(),
                                                       mmGrupos(), mmItens(), mmCotas(), FExtensaoArquivo);
        FExpImpCotacao->AntesDoAvisoDeFalha = nullptr;
        if (importou) {
            MostrarCotacaoAberta();
            FArquivoAberto = true;
        } else {
            RecusarCotacaoIncompleta();
        }
    } catch (...) {
        // The pipeline has told the user.
        try {
            RecusarCotacaoIncompleta();
        } catch (...) {
        }
    }
    FCarregando = false;
    if (!habilitados)
        HabilitarControles();
    mmItens().First();
    mmGrupos().First();
    mmCotas().First();
    CalcularTotais();
    if (FArquivoAberto && ArquivoAlterado)
        ArquivoAlterado(QString(), ArquivoAberto());
}

bool TEditorCotacao::SalvarCotacao(bool AMostrarMensagem, bool AValidar)
{
    TMemoryTable& dados = mmDados();
    if (AValidar) {
        if (dados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).AsString().trimmed().isEmpty()) {
            MostraAviso(QStringLiteral("Informe o CPF/CNPJ do fornecedor."));
            FJanela.SolicitarFoco(F::edFornecedor);
            return false;
        }
        const TCampo& data = dados.FieldByName(QStringLiteral("PropostaData"));
        if (data.IsNull() || data.AsDateTime() == 0) {
            MostraAviso(QStringLiteral("Informe a data da proposta."));
            FJanela.SolicitarFoco(F::cbDataProposta);
            return false;
        }
    }

    if (!GravarPendentes())
        return false;  // the unit-price check refused the pending item
    AguardarGravacao();
    if (!FExpImpCotacao)
        return false;

    const QString anterior = ArquivoAberto();
    GuardarPosicoes();
    DesabilitarControles();
    bool gravou = false;
    ComFinal(
        [&] {
            gravou = FExpImpCotacao->Exportar(FDiretorio, FPastaTemporaria, dados, mmItens(), mmGrupos());
            if (gravou && AMostrarMensagem)
                MostraAviso(QStringLiteral("Arquivo salvo com sucesso."));
        },
        [this] { ComFinal([this] { HabilitarControles(); }, [this] { RestaurarPosicoes(); }); });
    if (gravou && ArquivoAlterado && ArquivoAberto() != anterior)
        ArquivoAlterado(anterior, ArquivoAberto());
    if (gravou)
        AvisarRespostaGravada();
    return gravou;
}

void TEditorCotacao::AvisarRespostaGravada()
{
    if (!RespostaGravada || !FExpImpCotacao)
        return;
    try {
        RespostaGravada(FExpImpCotacao->Cotacao, ArquivoAberto());
    } catch (...) {
        // The answer is saved; what follows a save never undoes it.
    }
}

// ---------------------------------------------------------------------------
// Automatic save in the background

void TEditorCotacao::SalvarEmSegundoPlano()
{
    // As SalvarCotacao(false, false) up to the writing: the same rows
    // stored, the same positions kept, the same failures told.
    if (!GravarPendentes() || !FExpImpCotacao)
        return;
    GuardarPosicoes();
    DesabilitarControles();
    std::unique_ptr<TGravacaoCotacao> gravacao;
    ComFinal(
        [&] {
            gravacao = FExpImpCotacao->PrepararGravacao(FDiretorio, FPastaTemporaria, mmDados(), mmItens(),
                                                        mmGrupos());
        },
        [this] { ComFinal([this] { HabilitarControles(); }, [this] { RestaurarPosicoes(); }); });
    if (FProxima && FExpImpCotacao)
        FExpImpCotacao->DescartarGravacao(*FProxima);
    FProxima = std::move(gravacao);  // one still waiting is older: dropped
    if (!FGravando)
        IniciarGravacao();
}

void TEditorCotacao::IniciarGravacao()
{
    FGravando = std::move(FProxima);
    const quint64 geracao = ++FGeracao;
    TGravacaoCotacao* gravacao = FGravando.get();
    QObject* contexto = FContexto.get();
    try {
        FTrabalhador = std::thread([this, gravacao, contexto, geracao] {
            TExpImpCotacao::EscreverGravacao(*gravacao);
            QMetaObject::invokeMethod(
                contexto,
                [this, geracao] {
                    // A wait may have dealt with this save already.
                    if (geracao == FGeracao && FGravando)
                        ConcluirGravacao();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: written here and now.
        TExpImpCotacao::EscreverGravacao(*gravacao);
        ConcluirGravacao();
    }
}

void TEditorCotacao::ConcluirGravacao()
{
    if (FTrabalhador.joinable())
        FTrabalhador.join();
    const std::unique_ptr<TGravacaoCotacao> gravacao = std::move(FGravando);
    const QString anterior = ArquivoAberto();
    bool gravou = false;
    try {
        gravou = FExpImpCotacao && FExpImpCotacao->ConcluirGravacao(*gravacao);
    } catch (...) {
        // Told by the driver; the previous answer is intact and the next
        // stored item tries again.
    }
    if (gravou && ArquivoAlterado && ArquivoAberto() != anterior)
        ArquivoAlterado(anterior, ArquivoAberto());
    // The document holds the answers of the last snapshot: this one's, or a
    // later one's waiting to be written next.
    if (gravou)
        AvisarRespostaGravada();
    if (FProxima)
        IniciarGravacao();
}

void TEditorCotacao::AguardarGravacao()
{
    if (!GravacaoPendente())
        return;
    if (EsperaIniciada)
        EsperaIniciada();
    ComFinal(
        [this] {
            while (GravacaoPendente()) {
                if (FGravando)
                    ConcluirGravacao();
                else
                    IniciarGravacao();
            }
        },
        [this] {
            if (EsperaTerminada)
                EsperaTerminada();
        });
}
