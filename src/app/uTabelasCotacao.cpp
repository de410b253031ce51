/*
 * Builds the field layout of the editor's five in-memory tables. The constructor calls one helper
 * per table, and each helper adds the fields in a fixed sequence, chaining type, size, label,
 * width, alignment and visibility settings onto the field that AddField returns. Fields that share
 * a name across tables (CodGrupo, Tratamento) are separate fields, one per table. LimparTabela
 * empties a table for reuse without redefining its fields.
 */
#include "app/uTabelasCotacao.h"

namespace {

using T = TTipoCampo;

// Header fields. The third argument gives the maximum length of a Texto field. Memo, Data, Hora,
// Decimal, Booleano and Imagem fields are added without one.
void DefinirDados(TMemoryTable& t)
{
    t.AddField(QStringLiteral("ELICODIGOCLIENTE"), T::Inteiro32);
    t.AddField(QStringLiteral("ELISERIE"), T::Inteiro32);
    t.AddField(QStringLiteral("ELIBRASAORELATORIO"), T::Imagem);
    t.AddField(QStringLiteral("ELIDESCRICAO"), T::Texto, 255);
    t.AddField(QStringLiteral("Ano"), T::Inteiro32);
    t.AddField(QStringLiteral("Sequencia"), T::Inteiro32);
    t.AddField(QStringLiteral("FormaJulgamento"), T::Texto, 2);
    t.AddField(QStringLiteral("Objeto"), T::Memo);
    t.AddField(QStringLiteral("TipoCotacao"), T::Inteiro32);
    t.AddField(QStringLiteral("FormaEntregaTipo"), T::Texto, 2);
    t.AddField(QStringLiteral("FormaEntregaPrazo"), T::Memo);
    t.AddField(QStringLiteral("FormaEntregaLocal"), T::Memo);
    t.AddField(QStringLiteral("PrazoEntregaData"), T::Data);
    // The hh:mm display format shows hours and minutes only. The opening hour further down uses
    // the same format.
    t.AddField(QStringLiteral("PrazoEntregaHora"), T::Hora).SetDisplayFormat(QStringLiteral("hh:mm"));
    t.AddField(QStringLiteral("PrazoEntregaLocal"), T::Memo);
    t.AddField(QStringLiteral("LICNUMEROALFA"), T::Texto, 20);
    t.AddField(QStringLiteral("LICMODALIDADE"), T::Texto, 2);
    t.AddField(QStringLiteral("LICTIPO"), T::Texto, 2);
    t.AddField(QStringLiteral("LICVALORTOTALLICITADO"), T::Decimal);
    t.AddField(QStringLiteral("ValorTotalCotado"), T::Decimal);
    t.AddField(QStringLiteral("LICLOCALABERTURA"), T::Memo);
    t.AddField(QStringLiteral("LICDATAABERTURA"), T::Data);
    t.AddField(QStringLiteral("LICHORAABERTURA"), T::Hora).SetDisplayFormat(QStringLiteral("hh:mm"));
    t.AddField(QStringLiteral("LICREGISTROPRECOS"), T::Booleano);
    t.AddField(QStringLiteral("FornecedorCPFCNPJ"), T::Texto, 18);
    // This is the only header field given a display label. The others show under their own field
    // names.
    t.AddField(QStringLiteral("LICTRATAMENTO"), T::Inteiro32).SetDisplayLabel(QStringLiteral("Tratamento"));
    t.AddField(QStringLiteral("DataEmissao"), T::Data);
    t.AddField(QStringLiteral("Observacao"), T::Memo);
    // Stored, so the survey code written by the header transfer is kept.
    t.AddField(QStringLiteral("CODIGOPESQUISA"), T::Inteiro32);
    t.AddField(QStringLiteral("PropostaData"), T::Data);
    t.AddField(QStringLiteral("PropostaValidade"), T::Inteiro32);
    t.AddField(QStringLiteral("ValorTotalCotadoExtenso"), T::Texto, 200);
}

// Lots. The code is left-aligned like the other integer key fields in these tables.
void DefinirGrupos(TMemoryTable& t)
{
    t.AddField(QStringLiteral("CodGrupo"), T::Inteiro16)
        .SetDisplayLabel(QStringLiteral("Código"))
        .SetAlignment(Qt::AlignLeft);
    // Same type, width and alignment as the Tratamento field of mmItens, so both grids show it
    // alike.
    t.AddField(QStringLiteral("Tratamento"), T::Inteiro32).SetDisplayWidth(20).SetAlignment(Qt::AlignLeft);
    t.AddField(QStringLiteral("DescGrupo"), T::Texto, 70).SetDisplayLabel(QStringLiteral("Descrição do lote"));
    t.AddField(QStringLiteral("VlTotal"), T::Decimal).SetDisplayLabel(QStringLiteral("Valor total (R$)"));
}

void DefinirItens(TMemoryTable& t)
{
    // Item is the only field in these tables marked required.
    t.AddField(QStringLiteral("Item"), T::Inteiro16).SetRequired(true).SetDisplayWidth(5).SetAlignment(Qt::AlignLeft);
    t.AddField(QStringLiteral("Tratamento"), T::Inteiro32).SetDisplayWidth(20).SetAlignment(Qt::AlignLeft);
    // Hidden fields stay in the row and the transfers can read them. Visible only decides whether
    // the grid shows a column for the field.
    t.AddField(QStringLiteral("CodMaterial"), T::Inteiro32).SetVisible(false);
    t.AddField(QStringLiteral("DescMaterial"), T::Texto, 900)
        .SetDisplayLabel(QStringLiteral("Material/Serviço"))
        .SetDisplayWidth(40);
    t.AddField(QStringLiteral("unidademedida"), T::Texto, 20).SetDisplayLabel(QStringLiteral("Unidade de Medida"));
    t.AddField(QStringLiteral("QtdLicitada"), T::Decimal).SetDisplayLabel(QStringLiteral("Quantidade")).SetDisplayWidth(12);
    t.AddField(QStringLiteral("VlEstimado"), T::Decimal)
        .SetDisplayLabel(QStringLiteral("Valor Un. Estimado (R$)"))
        .SetDisplayWidth(15);
    t.AddField(QStringLiteral("VlCotado"), T::Decimal)
        .SetDisplayLabel(QStringLiteral("Valor Un. Cotado (R$)"))
        .SetDisplayWidth(15);
    t.AddField(QStringLiteral("QtdMinima"), T::Decimal)
        .SetDisplayLabel(QStringLiteral("Qtd. Minima"))
        .SetDisplayWidth(12)
        .SetVisible(false)
        .SetAlignment(Qt::AlignLeft);
    // Each item stores its lot code under the same name and type (Inteiro16) as the lots table,
    // but the code is hidden in the items grid.
    t.AddField(QStringLiteral("CodGrupo"), T::Inteiro16).SetVisible(false).SetAlignment(Qt::AlignLeft);
    t.AddField(QStringLiteral("VlMaximo"), T::Decimal).SetDisplayLabel(QStringLiteral("Valor Máximo (R$)"));
    t.AddField(QStringLiteral("ITEMMARCA"), T::Texto, 20).SetDisplayLabel(QStringLiteral("Marca"));
    // Added with AddCalcField rather than AddField, and hidden from the grid.
    t.AddCalcField(QStringLiteral("calcVlTotalCotado"), T::Decimal).SetVisible(false);
    t.AddField(QStringLiteral("itemobservacao"), T::Texto, 255)
        .SetDisplayLabel(QStringLiteral("Observação"))
        .SetDisplayWidth(60);
}

void DefinirCotas(TMemoryTable& t)
{
    // The quota code is kept but hidden. The description holds up to 20 characters yet gets a
    // display width of 100.
    t.AddField(QStringLiteral("CotaCodigo"), T::Inteiro32).SetVisible(false);
    t.AddField(QStringLiteral("CotaDescricao"), T::Texto, 20).SetDisplayLabel(QStringLiteral("Cota")).SetDisplayWidth(100);
    t.AddField(QStringLiteral("ValorTotal"), T::Decimal).SetDisplayLabel(QStringLiteral("Valor total (R$)"));
}

void DefinirFornecedor(TMemoryTable& t)
{
    // Supplier fields as name/length pairs, all Texto. The array's order is the order the fields
    // are added. For example, FORCPFCNPJ takes 18 characters, the same as FornecedorCPFCNPJ in the
    // header.
    const std::pair<const char16_t*, int> campos[] = {
        {u"FORRAZAOSOCIAL", 80},   {u"FORNOMEFANTASIA", 80},      {u"FORCPFCNPJ", 18},
        {u"FORENDERECO", 120},     {u"FORCIDADE", 100},           {u"FORESTADO", 50},
        {u"FORCEP", 10},           {u"FOREMAIL", 50},             {u"FORFONEEMPRESA", 20},
        {u"FORFAXEMPRESA", 20},    {u"FORREPRESENTANTE", 20},     {u"FORFONEREPRESENTANTE", 20},
        {u"FORBANCO", 20},         {u"FORAGENCIA", 20},           {u"FORCONTACORRENTE", 20},
    };
    // The char16_t literals are converted with QString::fromUtf16, which reads up to their
    // terminating null.
    for (const auto& [nome, tamanho] : campos)
        t.AddField(QString::fromUtf16(nome), T::Texto, tamanho);
}

} // namespace

// The members are already constructed with their names, by the header's member initializers,
// before this body runs. So each helper adds fields to a named, field-less table.
TTabelasCotacao::TTabelasCotacao()
{
    DefinirDados(mmDados);
    DefinirGrupos(mmGrupos);
    DefinirItens(mmItens);
    DefinirCotas(mmCotas);
    DefinirFornecedor(mmForneced);
}

// The write flags come back before the rows go. A table whose fields were made read-only by an
// earlier use is therefore writable again for the next fill.
void LimparTabela(TMemoryTable& tabela)
{
    tabela.SetFieldsReadOnly(false);
    tabela.EmptyTable();
}
