/*
 * Exports a quotation's items as a spreadsheet for the supplier to fill in, either CSV or XLSX,
 * and gathers those items from the editor. ItensDaCotacao copies the heading fields and every item
 * row from the editor's memory tables into a TCotacaoPlanilha. GravarPlanilha picks the writer by
 * the file's suffix. Both writers lay out the columns ColunasPlanilha lists, in its order, with
 * TituloColuna's titles, and give each item the key built by ChaveItem. Every file is first
 * written under a temporary name beside the destination and renamed over it only when the writer
 * returns without throwing.
 */
#include "app/PlanilhaItens.h"

#include "app/uEditorCotacao.h"
#include "common/Excecoes.h"
#include "common/uFuncoes.h"
#include "document/uKVExpImpCotacaoConst.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

using C = TColunaPlanilha;

// Rows of the XLSX sheet (0-based): the heading block, then the titles.
constexpr lxw_row_t LinhaTitulos = 6;
constexpr lxw_row_t PrimeiraLinhaItens = LinhaTitulos + 1;

// A column's width in character units, as passed to worksheet_set_column.
struct TLarguraColuna {
    C Coluna;
    double Largura;
};
const TLarguraColuna Larguras[] = {
    {C::Lote, 7},         {C::Item, 7},        {C::Tratamento, 16}, {C::Material, 12},
    {C::Descricao, 60},   {C::Unidade, 12},    {C::Quantidade, 12}, {C::Maximo, 15},
    {C::Cotado, 15},      {C::Marca, 22},      {C::Observacao, 40}, {C::Total, 16},
    {C::Chave, 18},
};

// A linear search of Larguras; a column missing from that table gets a width of 12.
double LarguraDe(C coluna)
{
    for (const TLarguraColuna& l : Larguras)
        if (l.Coluna == coluna)
            return l.Largura;
    return 12;
}

// Turns a 0-based column into bijective base-26 letters. For coluna 27, n = 28 gives 'B', then n =
// 27 / 26 = 1 prepends 'A', which yields "AB".
QString LetraColuna(int coluna)
{
    QString letras;
    for (int n = coluna + 1; n > 0; n = (n - 1) / 26)
        letras.prepend(QChar(u'A' + (n - 1) % 26));
    return letras;
}

// Gives the index of a column in the layout, or -1 when it is absent. Quantidade, Cotado, Total
// and Descricao, the columns the XLSX writer looks up, are always in ColunasPlanilha's list.
int PosicaoDe(const std::vector<C>& colunas, C coluna)
{
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i] == coluna)
            return int(i);
    return -1;
}

QString NomeTratamento(qint32 tratamento)
{
    return TratamentoDescricao(tratamento);
}

// A decimal in the CSV: "," for the point, no grouping, no trailing zeros.
QString DecimalCsv(double valor)
{
    // Five decimal places, then trailing zeros and a bare point are dropped. For example, 12.5
    // becomes "12.50000", then "12.5", then "12,5"; 3 becomes "3.00000", then "3.", then "3".
    QString texto = QString::number(valor, 'f', 5);
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    // A tiny negative value prints as "-0.00000", and after the stripping only "-0" is left.
    if (texto == u"-0")
        texto = QStringLiteral("0");
    return texto.replace(u'.', u',');
}

QString CampoCsv(const QString& texto)
{
    // Quotes a field that starts or ends with whitespace, so that whitespace is kept, or one that
    // holds the ";" separator, a quote, a line break or a tab. Inner quotes are doubled, so a"b;c
    // becomes "a""b;c". A comma needs no quotes because it is not the separator.
    bool aspas = texto.isEmpty() ? false : (texto.front().isSpace() || texto.back().isSpace());
    for (QChar c : texto) {
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n' || c == u'\t') {
            aspas = true;
            break;
        }
    }
    if (!aspas)
        return texto;
    QString saida = texto;
    saida.replace(u'"', QStringLiteral("\"\""));
    return u'"' + saida + u'"';
}

// Writes the file through a temporary one beside it, renamed over it once
// complete: a failure never leaves a half-written spreadsheet behind.
template <class Gravar>
void GravarPorTemporario(const QString& caminho, Gravar gravar)
{
    // The temporary file is created in the destination's own folder, so the final rename never has
    // to cross file systems.
    const QFileInfo destino(caminho);
    if (!destino.absoluteDir().exists())
        throw EErro(QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(destino.absolutePath())));
    QTemporaryFile temporario(destino.absoluteDir().filePath(QStringLiteral(".planilha-XXXXXX")));
    if (!temporario.open())
        throw EErro(QStringLiteral("Não foi possível gravar a planilha %1.").arg(QDir::toNativeSeparators(caminho)));
    // The name is kept and the file closed because each writer reopens it by name. The
    // QTemporaryFile object still owns the file and deletes it if gravar or the rename throws.
    const QString nomeTemporario = temporario.fileName();
    temporario.close();
    gravar(nomeTemporario);
    // The temporary file is private (0600); the spreadsheet gets the
    // permissions of the file it replaces, or those of any new file.
    if (destino.exists()) {
        QFile::setPermissions(nomeTemporario, destino.permissions());
    } else {
        // umask cannot be read without being set, so it is set to 0 and restored at once. With a
        // mask of 022, the new file gets 0644.
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        ::chmod(QFile::encodeName(nomeTemporario).constData(), 0666 & ~mascara);
    }
    // rename(2) replaces the destination in one step.
    if (std::rename(QFile::encodeName(nomeTemporario).constData(), QFile::encodeName(caminho).constData()) != 0)
        throw EErro(QStringLiteral("Não foi possível gravar a planilha %1.").arg(QDir::toNativeSeparators(caminho)));
    // Once the rename has moved the file, automatic removal is turned off so the destructor does
    // not try to delete the spreadsheet.
    temporario.setAutoRemove(false);
}

} // namespace

// The titles of the title row, shared by both formats; any value outside the listed cases gets an
// empty title.
QString TituloColuna(TColunaPlanilha coluna)
{
    switch (coluna) {
    case C::Lote: return QStringLiteral("Lote");
    case C::Item: return QStringLiteral("Item");
    case C::Tratamento: return QStringLiteral("Tratamento");
    case C::Material: return QStringLiteral("Código do material");
    case C::Descricao: return QStringLiteral("Descrição");
    case C::Unidade: return QStringLiteral("Unidade");
    case C::Quantidade: return QStringLiteral("Quantidade");
    case C::Maximo: return QStringLiteral("Valor máximo unitário");
    case C::Cotado: return QStringLiteral("Valor unitário cotado");
    case C::Marca: return QStringLiteral("Marca");
    case C::Observacao: return QStringLiteral("Observação");
    case C::Total: return QStringLiteral("Valor total do item");
    case C::Chave: return QStringLiteral("Chave");
    }
    return {};
}

// The order is [Lote] Item [Tratamento] Material Descricao Unidade Quantidade [Maximo] Cotado
// Marca Observacao Total Chave. A price survey that is not by lot has 10 columns, and a licitação
// judged by lot has 13.
std::vector<TColunaPlanilha> ColunasPlanilha(bool licitacao, bool porLote)
{
    std::vector<C> colunas;
    if (porLote)
        colunas.push_back(C::Lote);
    colunas.push_back(C::Item);
    if (licitacao)
        colunas.push_back(C::Tratamento);
    for (C c : {C::Material, C::Descricao, C::Unidade, C::Quantidade})
        colunas.push_back(c);
    if (licitacao)
        colunas.push_back(C::Maximo);
    for (C c : {C::Cotado, C::Marca, C::Observacao, C::Total, C::Chave})
        colunas.push_back(c);
    return colunas;
}

// Joins lot, item, material and treatment with "/", so (2, 3, 1050, 1) gives "2/3/1050/1". Both
// writers put this key in the Chave column of each row.
QString ChaveItem(qint32 lote, qint32 item, qint32 material, qint32 tratamento)
{
    return QStringLiteral("%1/%2/%3/%4").arg(lote).arg(item).arg(material).arg(tratamento);
}

double TotalItemPlanilha(const TItemPlanilha& item)
{
    // Passes 3 to Arredondar, the same 3 that the XLSX writer's ROUND formula for the item total
    // uses.
    return Arredondar(3, item.Quantidade * item.Cotado);
}

// The quotation is a licitação whenever TipoCotacao is anything but tcPesquisa. Fields are looked
// up by name once, and each of them then yields the current record's value inside the loop.
TCotacaoPlanilha ItensDaCotacao(TEditorCotacao& editor)
{
    TCotacaoPlanilha cotacao;
    TMemoryTable& dados = editor.mmDados();
    const qint32 tipo = dados.FieldByName(QStringLiteral("TipoCotacao")).AsInteger();
    cotacao.Licitacao = tipo != tcPesquisa;
    const QString forma = dados.FieldByName(QStringLiteral("FormaJulgamento")).AsString();
    cotacao.PorLote = forma == fjLote;
    cotacao.Entidade = dados.FieldByName(QStringLiteral("ELIDESCRICAO")).AsString();
    if (cotacao.Licitacao) {
        cotacao.Identificacao =
            QStringLiteral("Licitação ") + dados.FieldByName(QStringLiteral("LICNUMEROALFA")).AsString();
        cotacao.Modalidade = dados.FieldByName(QStringLiteral("LICMODALIDADE")).AsString();
        cotacao.NomeModalidade = NomeModalidade(cotacao.Modalidade);
    } else {
        cotacao.Identificacao =
            QStringLiteral("Pesquisa de preços ") + dados.FieldByName(QStringLiteral("CODIGOPESQUISA")).AsString();
    }
    cotacao.Julgamento = TEditorCotacao::DescricaoFormaJulgamento(forma);
    cotacao.Exportacao = QDateTime::currentDateTime();

    TMemoryTable& itens = editor.mmItens();
    const TCampo& lote = itens.FieldByName(QStringLiteral("CodGrupo"));
    const TCampo& item = itens.FieldByName(QStringLiteral("Item"));
    const TCampo& material = itens.FieldByName(QStringLiteral("CodMaterial"));
    const TCampo& tratamento = itens.FieldByName(QStringLiteral("Tratamento"));
    const TCampo& descricao = itens.FieldByName(QStringLiteral("DescMaterial"));
    const TCampo& unidade = itens.FieldByName(QStringLiteral("unidademedida"));
    const TCampo& quantidade = itens.FieldByName(QStringLiteral("QtdLicitada"));
    const TCampo& maximo = itens.FieldByName(QStringLiteral("VlMaximo"));
    const TCampo& cotado = itens.FieldByName(QStringLiteral("VlCotado"));
    const TCampo& marca = itens.FieldByName(QStringLiteral("ITEMMARCA"));
    const TCampo& observacao = itens.FieldByName(QStringLiteral("itemobservacao"));
    // The field sizes of brand and note are kept with the items.
    cotacao.TamanhoMarca = marca.Size();
    cotacao.TamanhoObservacao = observacao.Size();

    // A pending edit is read as typed; the cursor and the filter come back.
    const TControlesDesabilitados semVisao(itens);
    const TMarcador atual = itens.GetBookmark();
    const bool filtrado = itens.Filtered();
    // The filter is lifted so that every item is exported, not only the visible ones.
    if (filtrado)
        itens.SetFiltered(false);
    cotacao.Itens.reserve(size_t(itens.RecordCount()));
    try {
        for (itens.First(); !itens.Eof(); itens.Next()) {
            TItemPlanilha i;
            i.Lote = lote.AsInteger();
            i.Item = item.AsInteger();
            i.Material = material.AsInteger();
            i.Tratamento = tratamento.AsInteger();
            i.Descricao = descricao.AsString();
            i.Unidade = unidade.AsString();
            i.Quantidade = quantidade.AsFloat();
            i.Maximo = maximo.AsFloat();
            i.Cotado = cotado.AsFloat();
            i.Marca = marca.AsString();
            i.Observacao = observacao.AsString();
            // Each row's bookmark is stored with the item so the same record can be found again
            // later.
            i.Linha = itens.GetBookmark();
            cotacao.Itens.push_back(std::move(i));
        }
    } catch (...) {
        if (filtrado)
            itens.SetFiltered(true);
        throw;
    }
    if (filtrado)
        itens.SetFiltered(true);
    // The cursor returns to the saved record only when that bookmark is still valid.
    if (itens.BookmarkValid(atual))
        itens.GotoBookmark(atual);
    return cotacao;
}

// The suffix test ignores case, so "x.CSV" is written as CSV; any other suffix, or none at all,
// gives an XLSX file.
void GravarPlanilha(const TCotacaoPlanilha& cotacao, const QString& caminho)
{
    if (QFileInfo(caminho).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        GravarPlanilhaCsv(cotacao, caminho);
    else
        GravarPlanilhaXlsx(cotacao, caminho);
}

// ---------------------------------------------------------------------------
// CSV

QByteArray TextoCsv(const TCotacaoPlanilha& cotacao)
{
    // Fields are joined with ";" and each record ends with CRLF. Numbers go through DecimalCsv
    // without quoting, because its "," never collides with the separator.
    const std::vector<C> colunas = ColunasPlanilha(cotacao.Licitacao, cotacao.PorLote);
    QString texto;
    texto.reserve(qsizetype(cotacao.Itens.size()) * 160 + 256);
    const auto linha = [&texto](const QStringList& campos) {
        texto += campos.join(u';');
        texto += QStringLiteral("\r\n");
    };
    QStringList campos;
    for (C c : colunas)
        campos << CampoCsv(TituloColuna(c));
    linha(campos);
    for (const TItemPlanilha& i : cotacao.Itens) {
        campos.clear();
        for (C c : colunas) {
            switch (c) {
            case C::Lote: campos << QString::number(i.Lote); break;
            case C::Item: campos << QString::number(i.Item); break;
            case C::Tratamento: campos << CampoCsv(NomeTratamento(i.Tratamento)); break;
            case C::Material: campos << QString::number(i.Material); break;
            case C::Descricao: campos << CampoCsv(i.Descricao); break;
            case C::Unidade: campos << CampoCsv(i.Unidade); break;
            case C::Quantidade: campos << DecimalCsv(i.Quantidade); break;
            // A maximum that is not positive, or a quoted price of zero, is left as an empty field
            // rather than written as 0.
            case C::Maximo: campos << (i.Maximo > 0 ? DecimalCsv(i.Maximo) : QString()); break;
            case C::Cotado: campos << (i.Cotado != 0 ? DecimalCsv(i.Cotado) : QString()); break;
            case C::Marca: campos << CampoCsv(i.Marca); break;
            case C::Observacao: campos << CampoCsv(i.Observacao); break;
            case C::Total: campos << DecimalCsv(TotalItemPlanilha(i)); break;
            case C::Chave: campos << ChaveItem(i.Lote, i.Item, i.Material, i.Tratamento); break;
            }
        }
        linha(campos);
    }
    // A UTF-8 byte order mark is put in front of the text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8();
}

void GravarPlanilhaCsv(const TCotacaoPlanilha& cotacao, const QString& caminho)
{
    // The whole text is built in memory first. A failed open, a short write or a failed flush
    // throws, and the temporary file is then removed.
    const QByteArray bytes = TextoCsv(cotacao);
    GravarPorTemporario(caminho, [&](const QString& temporario) {
        QFile arquivo(temporario);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size()
            || !arquivo.flush())
            throw EErro(
                QStringLiteral("Não foi possível gravar a planilha %1.").arg(QDir::toNativeSeparators(caminho)));
    });
}

// ---------------------------------------------------------------------------
// XLSX

namespace {

// Owns one libxlsxwriter workbook. If Fechar was never called, for example while an exception
// unwinds, the destructor closes the workbook and throws its result away.
class TPastaXlsx {
public:
    explicit TPastaXlsx(const QString& caminho)
    {
        lxw_workbook_options opcoes{};
        // With constant_memory off, the sheet is kept in memory until the workbook is closed.
        opcoes.constant_memory = LXW_FALSE;
        // The encoded path is kept as a member for as long as the workbook lives.
        FCaminho = QFile::encodeName(caminho);
        FPasta = workbook_new_opt(FCaminho.constData(), &opcoes);
        if (!FPasta)
            throw EErro(QStringLiteral("Não foi possível criar a planilha."));
    }
    ~TPastaXlsx()
    {
        if (FPasta)
            workbook_close(FPasta);
    }
    TPastaXlsx(const TPastaXlsx&) = delete;
    TPastaXlsx& operator=(const TPastaXlsx&) = delete;

    lxw_workbook* operator->() const { return FPasta; }
    lxw_workbook* Pasta() const { return FPasta; }
    // Clears FPasta before closing, so the destructor does not close the workbook a second time.
    // The caller gets back the result of workbook_close.
    lxw_error Fechar()
    {
        lxw_workbook* pasta = FPasta;
        FPasta = nullptr;
        return workbook_close(pasta);
    }

private:
    QByteArray FCaminho;
    lxw_workbook* FPasta = nullptr;
};

// Turns any libxlsxwriter error into EErro, carrying the library's own message.
void Conferir(lxw_error erro)
{
    if (erro != LXW_NO_ERROR)
        throw EErro(QStringLiteral("Não foi possível gravar a planilha (%1).").arg(QString::fromUtf8(lxw_strerror(erro))));
}

void Texto(lxw_worksheet* folha, lxw_row_t linha, int coluna, const QString& texto, lxw_format* formato)
{
    // An empty text is written as a blank cell with the format, so that an empty answer cell still
    // carries its unlocked, highlighted format.
    if (texto.isEmpty()) {
        Conferir(worksheet_write_blank(folha, linha, lxw_col_t(coluna), formato));
        return;
    }
    Conferir(worksheet_write_string(folha, linha, lxw_col_t(coluna), texto.toUtf8().constData(), formato));
}

void Numero(lxw_worksheet* folha, lxw_row_t linha, int coluna, double valor, lxw_format* formato)
{
    Conferir(worksheet_write_number(folha, linha, lxw_col_t(coluna), valor, formato));
}

} // namespace

void GravarPlanilhaXlsx(const TCotacaoPlanilha& cotacao, const QString& caminho)
{
    GravarPorTemporario(caminho, [&](const QString& temporario) {
        TPastaXlsx pasta(temporario);
        lxw_workbook* livro = pasta.Pasta();
        lxw_worksheet* folha = workbook_add_worksheet(livro, "Itens");
        if (!folha)
            throw EErro(QStringLiteral("Não foi possível criar a planilha."));

        // Every format made here starts top-aligned.
        const auto novoFormato = [livro] {
            lxw_format* f = workbook_add_format(livro);
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            return f;
        };
        lxw_format* rotulo = novoFormato();
        format_set_bold(rotulo);
        lxw_format* titulo = novoFormato();
        format_set_bold(titulo);
        format_set_text_wrap(titulo);
        format_set_bottom(titulo, LXW_BORDER_THIN);
        format_set_bg_color(titulo, 0xD9D9D9);
        lxw_format* tituloResposta = novoFormato();
        format_set_bold(tituloResposta);
        format_set_text_wrap(tituloResposta);
        format_set_bottom(tituloResposta, LXW_BORDER_THIN);
        format_set_bg_color(tituloResposta, 0xFFD966);
        lxw_format* dataHora = novoFormato();
        format_set_num_format(dataHora, "dd/mm/yyyy hh:mm");
        format_set_align(dataHora, LXW_ALIGN_LEFT);
        lxw_format* texto = novoFormato();
        // The "@" number format makes the cell text, so what is typed into it is not read as a
        // number or date.
        format_set_num_format(texto, "@");
        lxw_format* descricao = novoFormato();
        format_set_num_format(descricao, "@");
        format_set_text_wrap(descricao);
        lxw_format* inteiro = novoFormato();
        format_set_num_format(inteiro, "0");
        lxw_format* quantidade = novoFormato();
        format_set_num_format(quantidade, "#,##0.00###");
        lxw_format* preco = novoFormato();
        format_set_num_format(preco, "#,##0.00###");
        lxw_format* dinheiro = novoFormato();
        format_set_num_format(dinheiro, "#,##0.00");
        lxw_format* totalProposta = novoFormato();
        format_set_num_format(totalProposta, "#,##0.00");
        format_set_bold(totalProposta);
        // The answer columns: unlocked and highlighted.
        lxw_format* respostaPreco = novoFormato();
        format_set_num_format(respostaPreco, "#,##0.00###");
        // Only cells with the unlocked formats stay editable once the sheet is protected further
        // down.
        format_set_unlocked(respostaPreco);
        format_set_bg_color(respostaPreco, 0xFFF2CC);
        format_set_border(respostaPreco, LXW_BORDER_HAIR);
        lxw_format* respostaTexto = novoFormato();
        format_set_num_format(respostaTexto, "@");
        format_set_unlocked(respostaTexto);
        format_set_text_wrap(respostaTexto);
        format_set_bg_color(respostaTexto, 0xFFF2CC);
        format_set_border(respostaTexto, LXW_BORDER_HAIR);

        const std::vector<C> colunas = ColunasPlanilha(cotacao.Licitacao, cotacao.PorLote);
        const int ultimaColuna = int(colunas.size()) - 1;
        for (size_t i = 0; i < colunas.size(); ++i) {
            const lxw_col_t c = lxw_col_t(i);
            // The key column is written like any other but hidden.
            if (colunas[i] == C::Chave) {
                lxw_row_col_options oculta{};
                oculta.hidden = LXW_TRUE;
                Conferir(worksheet_set_column_opt(folha, c, c, LarguraDe(colunas[i]), nullptr, &oculta));
            } else {
                Conferir(worksheet_set_column(folha, c, c, LarguraDe(colunas[i]), nullptr));
            }
        }

        // Heading block.
        const int colunaValor = 1;
        Texto(folha, 0, 0, QStringLiteral("Entidade:"), rotulo);
        Texto(folha, 0, colunaValor, cotacao.Entidade, nullptr);
        Texto(folha, 1, 0, cotacao.Licitacao ? QStringLiteral("Licitação:") : QStringLiteral("Pesquisa:"), rotulo);
        Texto(folha, 1, colunaValor, cotacao.Identificacao, nullptr);
        Texto(folha, 2, 0, QStringLiteral("Modalidade:"), rotulo);
        Texto(folha, 2, colunaValor, cotacao.Licitacao ? cotacao.NomeModalidade : QStringLiteral("Pesquisa de preços"),
              nullptr);
        Texto(folha, 3, 0, QStringLiteral("Julgamento:"), rotulo);
        Texto(folha, 3, colunaValor, cotacao.Julgamento, nullptr);
        Texto(folha, 4, 0, QStringLiteral("Exportado em:"), rotulo);
        const QDate dia = cotacao.Exportacao.date();
        const QTime hora = cotacao.Exportacao.time();
        // The export moment is split into date and time parts; anything finer than a whole second
        // is dropped.
        lxw_datetime quando{dia.year(), dia.month(), dia.day(), hora.hour(), hora.minute(), double(hora.second())};
        Conferir(worksheet_write_datetime(folha, 4, colunaValor, &quando, dataHora));

        for (size_t i = 0; i < colunas.size(); ++i) {
            const C c = colunas[i];
            // Cotado, Marca and Observacao get the highlighted title, marking the columns the
            // supplier fills in.
            const bool resposta = c == C::Cotado || c == C::Marca || c == C::Observacao;
            Texto(folha, LinhaTitulos, int(i), TituloColuna(c), resposta ? tituloResposta : titulo);
        }

        const int colunaQtd = PosicaoDe(colunas, C::Quantidade);
        const int colunaPreco = PosicaoDe(colunas, C::Cotado);
        const int colunaTotal = PosicaoDe(colunas, C::Total);
        const QString letraQtd = LetraColuna(colunaQtd);
        const QString letraPreco = LetraColuna(colunaPreco);
        double somaTotais = 0;
        lxw_row_t linha = PrimeiraLinhaItens;
        for (const TItemPlanilha& item : cotacao.Itens) {
            for (size_t i = 0; i < colunas.size(); ++i) {
                const int c = int(i);
                switch (colunas[i]) {
                case C::Lote: Numero(folha, linha, c, item.Lote, inteiro); break;
                case C::Item: Numero(folha, linha, c, item.Item, inteiro); break;
                case C::Tratamento: Texto(folha, linha, c, NomeTratamento(item.Tratamento), texto); break;
                case C::Material: Texto(folha, linha, c, QString::number(item.Material), texto); break;
                case C::Descricao: Texto(folha, linha, c, item.Descricao, descricao); break;
                case C::Unidade: Texto(folha, linha, c, item.Unidade, texto); break;
                case C::Quantidade: Numero(folha, linha, c, item.Quantidade, quantidade); break;
                case C::Maximo:
                    if (item.Maximo > 0)
                        Numero(folha, linha, c, item.Maximo, preco);
                    else
                        Conferir(worksheet_write_blank(folha, linha, lxw_col_t(c), preco));
                    break;
                case C::Cotado:
                    if (item.Cotado != 0)
                        Numero(folha, linha, c, item.Cotado, respostaPreco);
                    else
                        Conferir(worksheet_write_blank(folha, linha, lxw_col_t(c), respostaPreco));
                    break;
                case C::Marca: Texto(folha, linha, c, item.Marca, respostaTexto); break;
                case C::Observacao: Texto(folha, linha, c, item.Observacao, respostaTexto); break;
                case C::Total: {
                    const double total = TotalItemPlanilha(item);
                    somaTotais += total;
                    // For a price survey not by lot, Quantidade is column E and Cotado is F. Row
                    // index 7 therefore gives "=ROUND(E8*F8,3)". The computed total is stored
                    // alongside the formula as its cached value.
                    const QString formula = QStringLiteral("=ROUND(%1%3*%2%3,3)")
                                                .arg(letraQtd, letraPreco)
                                                .arg(linha + 1);
                    Conferir(worksheet_write_formula_num(folha, linha, lxw_col_t(c), formula.toUtf8().constData(),
                                                         dinheiro, total));
                    break;
                }
                case C::Chave:
                    Texto(folha, linha, c, ChaveItem(item.Lote, item.Item, item.Material, item.Tratamento), texto);
                    break;
                }
            }
            ++linha;
        }
        // With no items, the range collapses to the first item row, so SUM and the filter get a
        // one-row range instead of an inverted one.
        const lxw_row_t ultimaLinhaItens = cotacao.Itens.empty() ? PrimeiraLinhaItens : linha - 1;
        // The proposal total, below a blank row so sorting the items leaves it out.
        const lxw_row_t linhaTotal = linha + 1;
        Texto(folha, linhaTotal, PosicaoDe(colunas, C::Descricao), QStringLiteral("Total da proposta"), rotulo);
        const QString letraTotal = LetraColuna(colunaTotal);
        const QString formulaTotal = QStringLiteral("=ROUND(SUM(%1%2:%1%3),2)")
                                         .arg(letraTotal)
                                         .arg(PrimeiraLinhaItens + 1)
                                         .arg(ultimaLinhaItens + 1);
        Conferir(worksheet_write_formula_num(folha, linhaTotal, lxw_col_t(colunaTotal),
                                             formulaTotal.toUtf8().constData(), totalProposta,
                                             Arredondar(2, somaTotais)));

        // Freezing at the first item row keeps the heading block and the titles in view while
        // scrolling.
        worksheet_freeze_panes(folha, PrimeiraLinhaItens, 0);
        // The filter runs from the title row to the last item row, which leaves the total row out.
        Conferir(worksheet_autofilter(folha, LinhaTitulos, 0, ultimaLinhaItens, lxw_col_t(ultimaColuna)));
        // Protected without a password: the answers can be typed, sorted and
        // filtered; the rest stays as received.
        lxw_protection protecao{};
        // The protection still lets the supplier sort, filter and format rows and columns; nullptr
        // means the sheet has no password.
        protecao.sort = LXW_TRUE;
        protecao.autofilter = LXW_TRUE;
        protecao.format_columns = LXW_TRUE;
        protecao.format_rows = LXW_TRUE;
        worksheet_protect(folha, nullptr, &protecao);

        // The workbook is closed here so that a failed write throws through Conferir before
        // GravarPorTemporario renames the file.
        Conferir(pasta.Fechar());
    });
}
