/*
 * Builds the printed tender proposal as a tree of bands in code, then fills it while the report
 * prints. The constructor calls Construir once. Construir's builders add captions, field-bound
 * texts and rules to the bands, wire each band's BeforePrint or AoImprimir callback to a member
 * handler, and hang the bands under qrPrincipal. Montar runs qrPrincipal over the editor's tables.
 * At print time qrPrincipalBeforePrint chooses the item list or the lot list by the judging form
 * and may lift the item filter, which qrPrincipalAfterPrint restores. The flag pesquisa switches
 * to the survey layout, which has other heights and positions, no treatment column and no notice
 * band.
 */
#include "printing/ufmQRCotacao.h"

#include "app/uEditorCotacao.h"
#include "common/uFuncoes.h"
#include "document/uKVExpImpCotacaoConst.h"

namespace {

using A = TAlinhamento;

// Fonts shared by every band, named by size; the N variants pass true and are the ones used for
// the bold values and titles.
const TFonteRelatorio Arial7 = Arial(7);
const TFonteRelatorio Arial7N = Arial(7, true);
const TFonteRelatorio Arial8 = Arial(8);
const TFonteRelatorio Arial8N = Arial(8, true);
const TFonteRelatorio Arial10 = Arial(10);
const TFonteRelatorio Arial10N = Arial(10, true);
const TFonteRelatorio Arial11N = Arial(11, true);

// A fixed text. Texts built with an empty text are filled later by a BeforePrint handler that
// looks them up by Nome, so the name given here must match the string used in that handler.
TTextoBanda Rotulo(const QString& nome, const QString& texto, double esquerda, double topo, double largura,
                   const TFonteRelatorio& fonte, A alinhamento = A::Esquerda)
{
    TTextoBanda t;
    t.Nome = nome;
    t.Texto = texto;
    t.Esquerda = esquerda;
    t.Topo = topo;
    t.Largura = largura;
    t.Fonte = fonte;
    t.Alinhamento = alinhamento;
    return t;
}

// A data text: the field's display text on the current row.
TTextoBanda Dado(const QString& nome, const TCampo& campo, double esquerda, double topo, double largura,
                 const TFonteRelatorio& fonte, A alinhamento = A::Esquerda)
{
    // The lambda keeps the field's address, not its text, so DisplayText is read each time Dados
    // is called and shows the row current at that moment. The field must therefore outlive the
    // band.
    TTextoBanda t = Rotulo(nome, {}, esquerda, topo, largura, fonte, alinhamento);
    const TCampo* c = &campo;
    t.Dados = [c] { return c->DisplayText(); };
    return t;
}

// Columns of an item row (and of its titles).
struct TColuna {
    // Titulo is the column's caption. Campo is both the mmItens field read for the value and the
    // suffix of the text's name.
    const char16_t* Titulo;
    const char16_t* Campo;
    // Millimetres from the band's left edge, as for every position in this file.
    double Esquerda;
    double Largura;
    A AlinhamentoTitulo;
    A AlinhamentoValor;
};

} // namespace

// The public form is always the tender layout; the survey layout reaches the protected constructor
// with pesquisa set.
TfmQRCotacao::TfmQRCotacao(TEditorCotacao& editor, const QString& observacao)
    : TfmQRCotacao(editor, observacao, false)
{
}

// The table references are bound before the body runs, and Construir needs them because Dado
// captures fields taken from these tables.
TfmQRCotacao::TfmQRCotacao(TEditorCotacao& editor, const QString& observacao, bool pesquisa)
    : FEditor(editor),
      mmDados(editor.mmDados()),
      mmGrupos(editor.mmGrupos()),
      mmItens(editor.mmItens()),
      mmForneced(editor.mmForneced()),
      FObservacao(observacao)
{
    Construir(pesquisa);
}

TRelatorioMontado TfmQRCotacao::Montar(const TMedidorTexto& medidor)
{
    // The leading :: calls the free Montar function rather than recursing into this member.
    return ::Montar(qrPrincipal, medidor);
}

QString TfmQRCotacao::FormaJulgamento() const
{
    // Read from mmDados' current row; both print events call this and expect the same answer.
    return mmDados.FieldByName(QStringLiteral("FormaJulgamento")).AsString();
}

// ---------------------------------------------------------------------------
// Layout

void TfmQRCotacao::Construir(bool pesquisa)
{
    ConstruirCabecalho(pesquisa);
    ConstruirItens(pesquisa);
    ConstruirGrupos(pesquisa);
    ConstruirResumo(pesquisa);

    // The main report prints the title band with its children, then both sub-details, then the
    // summary; qrPrincipalBeforePrint enables only one of the two sub-details.
    qrPrincipal.Largura = LarguraUtilProposta;
    qrPrincipal.Titulo = &qrtitulo;
    qrPrincipal.SubDetalhes = {&sdItemListagem, &sdGruposListagem};
    qrPrincipal.Resumo = &qrBndProposta;
    // These callbacks capture this. Copying is deleted, so the captured pointer keeps referring to
    // the object that owns the bands.
    qrPrincipal.BeforePrint = [this] { qrPrincipalBeforePrint(); };
    qrPrincipal.AfterPrint = [this] { qrPrincipalAfterPrint(); };
}

void TfmQRCotacao::ConstruirCabecalho(bool pesquisa)
{
    // Left empty here; qrtituloBeforePrint writes the modality and number. That handler is
    // virtual, so a derived layout can replace the title.
    qrtitulo.AdicionarTexto(Rotulo(QStringLiteral("qrlbModalidadeNrLicTitulo"), {}, 62.7, 2.1, 66.7, Arial11N, A::Centro));
    qrtitulo.AdicionarTexto(
        Rotulo(QStringLiteral("qrlbPropostaComercial"), QStringLiteral("PROPOSTA COMERCIAL"), 72.8, 10.4, 0, Arial11N));
    qrtitulo.BeforePrint = [this](TBanda& b, bool& i) { qrtituloBeforePrint(b, i); };

    // Supplier block: captions right-aligned in one column, values in bold.
    TBanda& empresa = qrChdBandDadosEmpresa;
    // The survey uses 67.0 mm instead of the declared 67.2 mm.
    if (pesquisa)
        empresa.Altura = 67.0;
    // Adds a right-aligned caption spanning 0.9 to 27.4 mm and a bold value from 28.2 mm. With the
    // default width the value ends at 28.2 + 170.2 = 198.4 mm. It returns the added value text so
    // a caller can attach AoImprimir to it.
    const auto linha = [&](const QString& nome, const QString& rotulo, double topo, const TCampo& campo,
                           double largura = 170.2) {
        empresa.AdicionarTexto(Rotulo(QStringLiteral("qrlb") + nome, rotulo, 0.9, topo, 26.5, Arial10, A::Direita));
        return &empresa.AdicionarTexto(Dado(QStringLiteral("dbtxt") + nome, campo, 28.2, topo, largura, Arial10N));
    };
    // Captions for fields that share a line with another field, each 17.6 mm wide; for example,
    // the CEP caption spans 147.1 to 164.7 mm.
    const auto rotuloAo = [&](const QString& nome, const QString& rotulo, double esquerda, double topo) {
        empresa.AdicionarTexto(Rotulo(QStringLiteral("qrlb") + nome, rotulo, esquerda, topo, 17.6, Arial10, A::Direita));
    };
    const auto dadoAo = [&](const QString& nome, const TCampo& campo, double esquerda, double topo) {
        return &empresa.AdicionarTexto(Dado(QStringLiteral("dbtxt") + nome, campo, esquerda, topo, 33.1, Arial10N));
    };
    // Looks up a field by name in the supplier table.
    const auto fornecedor = [this](const char16_t* campo) -> const TCampo& {
        return mmForneced.FieldByName(QString::fromUtf16(campo));
    };
    linha(QStringLiteral("RazaoSocial"), QStringLiteral("Razão social:"), 1.5, fornecedor(u"FORRAZAOSOCIAL"));
    linha(QStringLiteral("NomeFantasia"), QStringLiteral("Nome Fantasia:"), 7.1, fornecedor(u"FORNOMEFANTASIA"));
    // The CPF/CNPJ comes from the proposal data, not from the supplier table.
    linha(QStringLiteral("CPFCNPJ"), QStringLiteral("CPF/CNPJ:"), 12.6,
          mmDados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")));
    // Narrowed to 116.0 mm so the address ends at 144.2 mm, before the CEP caption at 147.1 mm.
    linha(QStringLiteral("Endereco"), QStringLiteral("Endereço:"), 18.1, fornecedor(u"FORENDERECO"), 116.0);
    rotuloAo(QStringLiteral("CEP"), QStringLiteral("CEP:"), 147.1, 18.1);
    // At print time dbtxtCEPPrint replaces the field's text with the editor's CEPFornecedor.
    dadoAo(QStringLiteral("CEP"), fornecedor(u"FORCEP"), 165.6, 18.1)->AoImprimir = [this](QString& t) {
        dbtxtCEPPrint(t);
    };
    linha(QStringLiteral("Cidade"), QStringLiteral("Cidade:"), 23.6, fornecedor(u"FORCIDADE"));
    linha(QStringLiteral("Estado"), QStringLiteral("Estado:"), 29.1, fornecedor(u"FORESTADO"));
    linha(QStringLiteral("FoneEmpresa"), QStringLiteral("Telefone:"), 34.6, fornecedor(u"FORFONEEMPRESA"));
    linha(QStringLiteral("FaxEmpresa"), QStringLiteral("Fax:"), 40.1, fornecedor(u"FORFAXEMPRESA"));
    linha(QStringLiteral("Email"), QStringLiteral("e-Mail:"), 45.6, fornecedor(u"FOREMAIL"));
    // At 61.7 mm the bank value ends at 89.9 mm, clear of the Agência caption at 92.6 mm.
    linha(QStringLiteral("Banco"), QStringLiteral("Banco:"), 51.2, fornecedor(u"FORBANCO"), 61.7);
    rotuloAo(QStringLiteral("Agencia"), QStringLiteral("Agência:"), 92.6, 51.2);
    empresa.AdicionarTexto(
        Dado(QStringLiteral("dbtxtAgencia"), fornecedor(u"FORAGENCIA"), 111.1, 51.2, 33.1, Arial10N));
    rotuloAo(QStringLiteral("Conta"), QStringLiteral("Conta:"), 147.1, 51.2);
    dadoAo(QStringLiteral("ContaCorrente"), fornecedor(u"FORCONTACORRENTE"), 165.6, 51.2);
    linha(QStringLiteral("Representante"), QStringLiteral("Representante:"), 56.7, fornecedor(u"FORREPRESENTANTE"));
    linha(QStringLiteral("FoneRepresentante"), QStringLiteral("Telefone:"), 62.2,
          fornecedor(u"FORFONEREPRESENTANTE"));

    qrChdBandObjResumido.AdicionarTexto(Rotulo(QStringLiteral("qrlbObjeto"),
                                               QStringLiteral("A presente proposta tem como objeto:"), 0, 4.2, 0,
                                               Arial10));
    qrChdBandObjResumido.AdicionarTexto(Dado(QStringLiteral("dbmmObjeto"), mmDados.FieldByName(QStringLiteral("Objeto")),
                                             0, 9.3, 198.0, Arial10));

    qrChdBandObjResumido.Dividir = true;  // a long object goes on on the next page
    qrtitulo.Filhas = {&qrChdBandDadosEmpresa, &qrChdBandObjResumido};
    // The sentence citing the notice exists only in the tender layout.
    if (!pesquisa) {
        qrchbModalidadeNrAlfa.AdicionarTexto(Rotulo(QStringLiteral("qrlbModalidadeNrAlfa"), {}, 0, 2.0, 198.2, Arial10));
        qrchbModalidadeNrAlfa.BeforePrint = [this](TBanda& b, bool& i) { qrchbModalidadeNrAlfaBeforePrint(b, i); };
        qrtitulo.Filhas.push_back(&qrchbModalidadeNrAlfa);
    }
}

void TfmQRCotacao::ConstruirItens(bool pesquisa)
{
    // Item list columns: with the treatment for a tender, without for a survey.
    std::vector<TColuna> colunas;
    // Columns are pushed in print order, and their indices are relied on below.
    colunas.push_back({u"Item", u"Item", 0.2, 8.8, A::Centro, A::Centro});
    if (pesquisa) {
        // Without the treatment column the description widens. Both variants end at 120.2 mm (10.6
        // + 109.6 and 30.9 + 89.3).
        colunas.push_back({u"Descrição do item", u"DescMaterial", 10.6, 109.6, A::Esquerda, A::Esquerda});
    } else {
        colunas.push_back({u"Tratamento", u"Tratamento", 11.0, 17.6, A::Esquerda, A::Esquerda});
        colunas.push_back({u"Descrição do item", u"DescMaterial", 30.9, 89.3, A::Esquerda, A::Esquerda});
    }
    colunas.push_back({u"Quantidade", u"QtdLicitada", 123.5, 17.6, A::Centro, A::Centro});
    colunas.push_back({u"Valor unitário (R$)", u"VlCotado", 143.3, 28.7, A::Direita, A::Direita});
    // The right edge is at 173.7 + 24.3 = 198.0 mm.
    colunas.push_back({u"Valor total (R$)", u"calcVlTotalCotado", 173.7, 24.3, A::Direita, A::Direita});

    // Lot items: shifted right, the quantity title left-aligned.
    std::vector<TColuna> colunasGrupo = colunas;
    // Indices follow the push order above. Index 1 is the description in the survey layout but the
    // treatment in the tender layout, and index 2 is the tender's description. Reordering the
    // pushes breaks these adjustments.
    colunasGrupo[0].Esquerda = 2.4;
    if (pesquisa) {
        colunasGrupo[1].Esquerda = 12.3;
        colunasGrupo[1].Largura = 107.8;
    } else {
        colunasGrupo[1].Esquerda = 13.2;
        colunasGrupo[2].Esquerda = 33.1;
        colunasGrupo[2].Largura = 87.1;
    }
    // The quantity column is found by field name, so this works whatever its index.
    for (TColuna& c : colunasGrupo)
        if (QStringView(c.Campo) == u"QtdLicitada")
            c.AlinhamentoTitulo = A::Esquerda;

    // Column captions: named prefix plus field, 0.2 mm from the band top, bold 8.
    const auto titulos = [](TBanda& banda, const std::vector<TColuna>& cols, const QString& prefixo) {
        for (const TColuna& c : cols)
            banda.AdicionarTexto(Rotulo(prefixo + QString::fromUtf16(c.Campo), QString::fromUtf16(c.Titulo),
                                        c.Esquerda, 0.2, c.Largura, Arial8N, c.AlinhamentoTitulo));
    };
    // One data text per column, read from mmItens. Only the unit price uses topoPreco (0.4 mm in
    // the list, 0.7 mm in lots); every other value sits at 0.4 mm.
    const auto valores = [this](TBanda& banda, const std::vector<TColuna>& cols, const QString& prefixo,
                                double topoPreco) {
        for (const TColuna& c : cols) {
            const QString campo = QString::fromUtf16(c.Campo);
            const double topo = campo == QStringLiteral("VlCotado") ? topoPreco : 0.4;
            banda.AdicionarTexto(Dado(prefixo + campo, mmItens.FieldByName(campo), c.Esquerda, topo, c.Largura,
                                      Arial8, c.AlinhamentoValor));
        }
    };

    // The unit, brand and observation lines under an item.
    const double fimRotulo = pesquisa ? 24.9 : 28.7;
    // The caption spans 0 to fimRotulo, right-aligned. The value starts just after it and ends at
    // 198.5 mm in both layouts (25.6 + 172.9 and 30.0 + 168.5).
    const double inicioValor = pesquisa ? 25.6 : 30.0;
    const double larguraValor = pesquisa ? 172.9 : 168.5;
    // The two layouts capitalise this caption differently.
    const QString rotuloUnidade = pesquisa ? QStringLiteral("Unidade de Medida:") : QStringLiteral("Unidade de medida:");
    // Adds a bold 7 caption and a plain 7 value, both 0.4 mm from the band top.
    const auto detalhe = [&](TBanda& banda, const QString& nome, const QString& rotulo, const char16_t* campo) {
        banda.AdicionarTexto(Rotulo(QStringLiteral("qrlb") + nome, rotulo, 0, 0.4, fimRotulo, Arial7N, A::Direita));
        banda.AdicionarTexto(Dado(QStringLiteral("dbtxt") + nome, mmItens.FieldByName(QString::fromUtf16(campo)),
                                  inicioValor, 0.4, larguraValor, Arial7));
    };

    titulos(ghbItemMenu, colunas, QStringLiteral("qrlbTitulo"));
    // A thick rule under the column titles across 198.7 mm.
    ghbItemMenu.AdicionarRegra({QStringLiteral("qrshItemMenu"), 0, 4.9, 198.7, RegraGrossa});
    ghbItemMenu.ManterComProxima = true;

    // One row per mmItens record, headed by ghbItemMenu.
    sdItemListagem.Tabela = &mmItens;
    sdItemListagem.Cabecalho = &ghbItemMenu;
    // The dbtxt and dbtxtGrupo prefixes keep the list's text names apart from the lot's.
    valores(sdItemListagem, colunas, QStringLiteral("dbtxt"), 0.4);
    sdItemListagem.BeforePrint = [this](TBanda& b, bool& i) { sdItemListagemBeforePrint(b, i); };

    // The unit, brand and observation lines each have a handler that asks the editor whether the
    // current item prints.
    detalhe(qrchbItemUnidadeMedida, QStringLiteral("ItemUnidadeMedida"), rotuloUnidade, u"unidademedida");
    qrchbItemUnidadeMedida.BeforePrint = [this](TBanda& b, bool& i) { qrchbItemUnidadeMedidaBeforePrint(b, i); };
    detalhe(qrchbItemMarca, QStringLiteral("ItemMarca"), QStringLiteral("Marca:"), u"ITEMMARCA");
    qrchbItemMarca.BeforePrint = [this](TBanda& b, bool& i) { qrchbItemMarcaBeforePrint(b, i); };
    detalhe(qrchbobservacao, QStringLiteral("ItemObservacao"), QStringLiteral("Observação:"), u"itemobservacao");
    qrchbobservacao.BeforePrint = [this](TBanda& b, bool& i) { qrchbobservacaoBeforePrint(b, i); };
    // A taller separator in the survey layout (1.1 mm instead of 0.9 mm).
    if (pesquisa)
        chItemBarra.Altura = 1.1;
    chItemBarra.AdicionarRegra({QStringLiteral("qrshItemBarra"), 0, 0.2, 198.4, RegraFina});
    // The children print under each item row in this order, with the thin bar last.
    sdItemListagem.Filhas = {&qrchbItemUnidadeMedida, &qrchbItemMarca, &qrchbobservacao, &chItemBarra};

    // Lot items.
    titulos(ghbGrupoItemMenu, colunasGrupo, QStringLiteral("qrlbGrupoTitulo"));
    // Indented to match the lot columns: the rule runs from 4.6 to 198.6 mm.
    ghbGrupoItemMenu.AdicionarRegra({QStringLiteral("qrshGrupoItemMenu"), 4.6, 4.9, 194.0, RegraGrossa});
    ghbGrupoItemMenu.ManterComProxima = true;
    // Lot items read mmItens too. This sub-detail has no BeforePrint, so its rows print whenever
    // sdGruposListagemBeforePrint leaves it enabled.
    sdGrupoItemListagem.Tabela = &mmItens;
    sdGrupoItemListagem.Cabecalho = &ghbGrupoItemMenu;
    valores(sdGrupoItemListagem, colunasGrupo, QStringLiteral("dbtxtGrupo"), 0.7);
    // Unit and brand have no handler here, unlike the list; only the Enabled flag set per lot
    // governs them.
    detalhe(qrchbGrupoUnidadeMedida, QStringLiteral("GrupoUnidadeMedida"), rotuloUnidade, u"unidademedida");
    detalhe(qrchbGrupoMarca, QStringLiteral("GrupoMarca"), QStringLiteral("Marca:"), u"ITEMMARCA");
    detalhe(qrchbGrupoObservacao, QStringLiteral("GrupoObservacao"), QStringLiteral("Observação:"),
            u"itemobservacao");
    // Only the observation line checks its own row.
    qrchbGrupoObservacao.BeforePrint = [this](TBanda& b, bool& i) { qrchbGrupoObservacaoBeforePrint(b, i); };
    sdGrupoItemListagem.Filhas = {&qrchbGrupoUnidadeMedida, &qrchbGrupoMarca, &qrchbGrupoObservacao};
}

// The lot section is identical in both layouts, so the flag is ignored.
void TfmQRCotacao::ConstruirGrupos(bool)
{
    ghbGruposMenu.AdicionarTexto(Rotulo(QStringLiteral("qrlbGrupos"), QStringLiteral("Grupos"), 0, 0.4, 0, Arial8N));
    ghbGruposMenu.ManterComProxima = true;

    // One band per mmGrupos record, each followed by its nested item sub-detail.
    sdGruposListagem.Tabela = &mmGrupos;
    sdGruposListagem.Cabecalho = &ghbGruposMenu;
    sdGruposListagem.AdicionarTexto(Dado(QStringLiteral("dbtxtDescGrupo"),
                                         mmGrupos.FieldByName(QStringLiteral("DescGrupo")), 0, 0.4, 198.7, Arial8,
                                         A::Esquerda));
    sdGruposListagem.AdicionarRegra({QStringLiteral("qrshGrupo"), 0, 5.1, 198.7, RegraGrossa});
    sdGruposListagem.ManterComProxima = true;
    // The handler skips lots whose total is not positive, together with their nested bands.
    sdGruposListagem.BeforePrint = [this](TBanda& b, bool& i) { sdGruposListagemBeforePrint(b, i); };
    sdGruposListagem.SubDetalhes = {&sdGrupoItemListagem};

    gfbGrupoTotal.AdicionarRegra({QStringLiteral("qrshGrupoTotal"), 0, 0.2, 198.4, RegraFina});
    // The caption is filled per lot by gfbGrupoTotalBeforePrint.
    gfbGrupoTotal.AdicionarTexto(Rotulo(QStringLiteral("qrlbGrupoTotal"), {}, 0.9, 1.2, 163.6, Arial8N, A::Direita));
    gfbGrupoTotal.AdicionarTexto(Dado(QStringLiteral("dbtxtGrupoVlTotal"),
                                      mmGrupos.FieldByName(QStringLiteral("VlTotal")), 164.0, 1.2, 34.4, Arial8N,
                                      A::Direita));
    gfbGrupoTotal.ManterComAnterior = true;
    gfbGrupoTotal.BeforePrint = [this](TBanda& b, bool& i) { gfbGrupoTotalBeforePrint(b, i); };
    // Footer of the lot items, printed after each lot's items.
    sdGrupoItemListagem.Rodape = &gfbGrupoTotal;
}

void TfmQRCotacao::ConstruirResumo(bool pesquisa)
{
    TBanda& resumo = qrBndProposta;
    // The survey summary is taller (37.0 mm instead of 34.4 mm), and its validity and observation
    // lines sit 3.5 mm lower.
    if (pesquisa)
        resumo.Altura = 37.0;
    const double topoValidade = pesquisa ? 25.1 : 21.6;
    const double topoObservacao = pesquisa ? 30.4 : 26.9;
    resumo.AdicionarTexto(Rotulo(QStringLiteral("qrlbValorTotal"), QStringLiteral("Valor total proposto (R$):"), 0.2,
                                 12.8, 0, Arial10N));
    // The total is right-aligned from 42.8 to 84.3 mm; the amount in words follows from 86.4 mm.
    resumo.AdicionarTexto(Dado(QStringLiteral("dbtxtValorTotalCotado"),
                               mmDados.FieldByName(QStringLiteral("ValorTotalCotado")), 42.8, 12.8, 41.5, Arial10N,
                               A::Direita));
    resumo.AdicionarTexto(Dado(QStringLiteral("dbtxtValorTotalCotadoExtenso"),
                               mmDados.FieldByName(QStringLiteral("ValorTotalCotadoExtenso")), 86.4, 12.8, 111.8,
                               Arial10));
    resumo.AdicionarTexto(Rotulo(QStringLiteral("qrlbValidade"), QStringLiteral("Validade da proposta:"), 0.2,
                                 topoValidade, 0, Arial10N));
    // dbtxtValidadePropostaPrint appends the unit to the value.
    resumo.AdicionarTexto(Dado(QStringLiteral("dbtxtValidadeProposta"),
                               mmDados.FieldByName(QStringLiteral("PropostaValidade")), 38.4, topoValidade, 60.0,
                               Arial10))
        .AoImprimir = [this](QString& t) { dbtxtValidadePropostaPrint(t); };
    resumo.AdicionarTexto(Rotulo(QStringLiteral("qrlbObservacoes"), QStringLiteral("Observações:"), 0.2,
                                 topoObservacao, 0, Arial10N));
    // Filled with FObservacao by qrBndPropostaBeforePrint.
    resumo.AdicionarTexto(Rotulo(QStringLiteral("qrmmObservacao"), {}, 23.8, topoObservacao, 174.0, Arial10));
    resumo.BeforePrint = [this](TBanda& b, bool& i) { qrBndPropostaBeforePrint(b, i); };
    // The signature block prints as a child of the summary.
    resumo.Filhas = {&qrBndAssinatura};

    TBanda& assinatura = qrBndAssinatura;
    // The survey block is shorter (28.2 mm instead of 42.3 mm), so the rule and texts move up by
    // about 15.8 mm.
    if (pesquisa)
        assinatura.Altura = 28.2;
    // The 108.3 mm signature rule starting at 45.9 mm is centred near 100 mm, the middle of the
    // 200 mm width.
    assinatura.AdicionarRegra(
        {QStringLiteral("qrshAssinatura"), pesquisa ? 46.1 : 45.9, pesquisa ? 14.8 : 30.6, 108.3, RegraFina});
    assinatura.AdicionarTexto(Rotulo(QStringLiteral("qrlbAssinatura"),
                                     QStringLiteral("Assinatura do responsável legal e carimbo da empresa"), 5.1,
                                     pesquisa ? 15.4 : 31.3, 189.8, Arial8, A::Centro));
    // Filled with the editor's LocalData by qrBndAssinaturaBeforePrint.
    assinatura.AdicionarTexto(
        Rotulo(QStringLiteral("qrlbLocalData"), {}, 5.1, pesquisa ? 19.8 : 35.7, 189.8, Arial8, A::Centro));
    assinatura.BeforePrint = [this](TBanda& b, bool& i) { qrBndAssinaturaBeforePrint(b, i); };
}

// ---------------------------------------------------------------------------
// Events

void TfmQRCotacao::qrPrincipalBeforePrint()
{
    const QString forma = FormaJulgamento();
    // A lot judgment prints the lot list, and any other form prints the plain item list with its
    // header and bar.
    const bool lotes = forma == fjLote;
    sdItemListagem.Enabled = !lotes;
    ghbItemMenu.Enabled = !lotes;
    // sdItemListagemBeforePrint sets the bar again on every row.
    chItemBarra.Enabled = !lotes;
    sdGruposListagem.Enabled = lotes;
    // A global tender prints every item of every quota, not only those of
    // the quota the editor shows.
    FFiltroItensAntes = mmItens.Filtered();
    if (forma == fjGlobal)
        mmItens.SetFiltered(false);
}

void TfmQRCotacao::qrPrincipalAfterPrint()
{
    // The judging form is read again, so it must not change during the print. Otherwise the filter
    // lifted at the start may not be restored.
    if (FormaJulgamento() == fjGlobal && FFiltroItensAntes)
        mmItens.SetFiltered(true);
}

void TfmQRCotacao::qrtituloBeforePrint(TBanda& banda, bool&)
{
    // Title text: modality name, " nº ", then the tender's alphanumeric number.
    banda.Texto(QStringLiteral("qrlbModalidadeNrLicTitulo")).Texto =
        NomeModalidade(mmDados.FieldByName(QStringLiteral("LICMODALIDADE")).AsString()) + QStringLiteral(" nº ")
        + mmDados.FieldByName(QStringLiteral("LICNUMEROALFA")).AsString();
}

void TfmQRCotacao::qrchbModalidadeNrAlfaBeforePrint(TBanda& banda, bool&)
{
    banda.Texto(QStringLiteral("qrlbModalidadeNrAlfa")).Texto =
        QStringLiteral("De acordo com as especificações constantes do edital licitatório do ")
        + NomeModalidade(mmDados.FieldByName(QStringLiteral("LICMODALIDADE")).AsString()) + QStringLiteral(" nº ")
        + mmDados.FieldByName(QStringLiteral("LICNUMEROALFA")).AsString()
        + QStringLiteral(", em especial seu anexo I - Termo de Referência.");
}

void TfmQRCotacao::sdItemListagemBeforePrint(TBanda&, bool& imprimir)
{
    // The editor decides for the current item. The bar follows that decision, so skipped items
    // leave no rule.
    imprimir = FEditor.ImprimirItem();
    chItemBarra.Enabled = imprimir;
}

void TfmQRCotacao::qrchbItemUnidadeMedidaBeforePrint(TBanda&, bool& imprimir)
{
    // Same test as the item row, so the unit line hides with its item.
    imprimir = FEditor.ImprimirItem();
}

void TfmQRCotacao::qrchbItemMarcaBeforePrint(TBanda&, bool& imprimir)
{
    // Same test, so the brand line hides with its item.
    imprimir = FEditor.ImprimirItem();
}

void TfmQRCotacao::qrchbobservacaoBeforePrint(TBanda&, bool& imprimir)
{
    // The observation line also needs non-empty text.
    imprimir = FEditor.ImprimirItem() && !mmItens.FieldByName(QStringLiteral("itemobservacao")).AsString().isEmpty();
}

void TfmQRCotacao::sdGruposListagemBeforePrint(TBanda&, bool& imprimir)
{
    // Zero or negative lot totals skip the lot. The lot's header, items, total, unit and brand
    // bands are switched with it; the observation band keeps its own test.
    imprimir = mmGrupos.FieldByName(QStringLiteral("VlTotal")).AsFloat() > 0;
    for (TBanda* banda : std::initializer_list<TBanda*>{&ghbGrupoItemMenu, &sdGrupoItemListagem, &gfbGrupoTotal,
                                                        &qrchbGrupoUnidadeMedida, &qrchbGrupoMarca})
        banda->Enabled = imprimir;
}

void TfmQRCotacao::qrchbGrupoObservacaoBeforePrint(TBanda&, bool& imprimir)
{
    // Unlike the item list, no ImprimirItem check applies; only empty text hides the line.
    imprimir = !mmItens.FieldByName(QStringLiteral("itemobservacao")).AsString().isEmpty();
}

void TfmQRCotacao::gfbGrupoTotalBeforePrint(TBanda& banda, bool&)
{
    // For DescGrupo "Lote 1" the caption reads "Valor total do Lote 1:".
    banda.Texto(QStringLiteral("qrlbGrupoTotal")).Texto =
        QStringLiteral("Valor total do ") + mmGrupos.FieldByName(QStringLiteral("DescGrupo")).AsString() + u':';
}

void TfmQRCotacao::qrBndPropostaBeforePrint(TBanda& banda, bool&)
{
    // The observation text passed to the constructor, printed as given.
    banda.Texto(QStringLiteral("qrmmObservacao")).Texto = FObservacao;
}

void TfmQRCotacao::qrBndAssinaturaBeforePrint(TBanda& banda, bool&)
{
    banda.Texto(QStringLiteral("qrlbLocalData")).Texto = FEditor.LocalData();
}

void TfmQRCotacao::dbtxtCEPPrint(QString& texto)
{
    // Replaces the whole text with the editor's CEPFornecedor, so the bound field's own text is
    // not printed.
    texto = FEditor.CEPFornecedor();
}

void TfmQRCotacao::dbtxtValidadePropostaPrint(QString& texto)
{
    // Appends the unit: "60" becomes "60 dias", and an empty value becomes " dias".
    texto += QStringLiteral(" dias");
}
