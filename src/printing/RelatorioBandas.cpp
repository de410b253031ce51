/*
 * Lays out and paginates banded reports in two passes. Montar drives a TMontador over the title,
 * each sub-detail row and the summary, moving the tables' cursors and firing the bands' events.
 * Dispor turns each printed band into a TBandaMontada: it wraps or shrinks texts, widens too-wide
 * words, and pushes rows down below grown texts, with positions relative to the band.
 * TRelatorioMontado::Paginar then groups consecutive bands into blocks, and TPaginador stacks the
 * blocks on pages, moving or splitting them between lines.
 */
#include "printing/RelatorioBandas.h"

#include "common/Excecoes.h"
#include "common/uMemoryTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Tolerance for width and position comparisons, so a text measured exactly as wide as its box
// still fits despite rounding.
constexpr double Eps = 1e-6;
// Passed to QuebrarTexto for boxes without a width, which compares against it exactly, and to
// Parte to mean "to the end of the band".
constexpr double SemLimite = std::numeric_limits<double>::infinity();

bool Cabe(const QString& texto, double largura, const TFonteRelatorio& fonte, const TMedidorTexto& medidor)
{
    return medidor.Largura(texto, fonte) <= largura + Eps;
}

// Cuts a word wider than the box into pieces that fit (at least one
// character each); the last piece is returned, the others appended.
QString PartirPalavra(QString palavra, double largura, const TFonteRelatorio& fonte, const TMedidorTexto& medidor,
                      QStringList& linhas)
{
    // A single character is never cut, even when it is wider than the box, so the loop always
    // ends. A word that already fits is returned untouched with nothing appended.
    while (palavra.size() > 1 && !Cabe(palavra, largura, fonte, medidor)) {
        qsizetype cabe = 1;  // the longest prefix that fits, found by halving
        qsizetype naoCabe = palavra.size();
        // The prefix of length cabe fits (or is the forced single character); the prefix of length
        // naoCabe does not. Example: four characters fit in a ten-character word. The search tries
        // 5 (too wide), then 3 (fits), then 4 (fits), so four characters are appended and six
        // remain.
        while (naoCabe - cabe > 1) {
            const qsizetype meio = (cabe + naoCabe) / 2;
            if (Cabe(palavra.left(meio), largura, fonte, medidor))
                cabe = meio;
            else
                naoCabe = meio;
        }
        linhas << palavra.left(cabe);
        palavra = palavra.mid(cabe);
    }
    return palavra;
}

bool Separador(QChar c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'-' || c == u'/';
}

// A text that prints as one word: something other than blanks, and no blank
// or line break inside.
bool PalavraUnica(const QString& texto)
{
    // Surrounding blanks are ignored, so " 1234 " counts as one word; an empty or all-blank text
    // does not.
    const QString aparado = texto.trimmed();
    if (aparado.isEmpty())
        return false;
    for (const QChar c : aparado)
        if (c.isSpace())
            return false;
    return true;
}

// The font at the largest size, in tenths of a point and not below
// FonteMinima, at which the word fits `largura`; the size at the floor when
// even that does not fit.
TFonteRelatorio FonteQueCabe(const QString& palavra, double largura, TFonteRelatorio fonte,
                             const TMedidorTexto& medidor)
{
    // A font already at or below the floor is returned unchanged, even if the word does not fit.
    if (fonte.Pontos <= FonteMinima)
        return fonte;
    const int minimo = int(std::lround(FonteMinima * 10));
    const double larguraAtual = medidor.Largura(palavra, fonte);
    // The first guess assumes width grows in proportion to size. A 10 pt word 30 mm wide in a 24
    // mm box gives 100 × 24 / 30 = 80 tenths, i.e. 8.0 pt. Dispor calls this only for a word wider
    // than its box, so larguraAtual is above zero.
    int decimos = int(std::floor(fonte.Pontos * 10 * largura / larguraAtual + Eps));
    decimos = std::clamp(decimos, minimo, int(std::floor(fonte.Pontos * 10 + Eps)));
    fonte.Pontos = decimos / 10.0;
    // The guess can still be too wide when width is not proportional to size, so it steps down one
    // tenth at a time until the word fits or the floor is reached.
    while (decimos > minimo && !Cabe(palavra, largura, fonte, medidor)) {
        --decimos;
        fonte.Pontos = decimos / 10.0;
    }
    return fonte;
}

// One element of a band while it is laid out: its designed box and where it
// ends up.
struct TElementoDisposto {
    // Exactly one of Texto and Regra is set, pointing into the band's Textos or Regras.
    const TTextoBanda* Texto = nullptr;
    const TRegraBanda* Regra = nullptr;
    double Esquerda = 0;
    double Direita = 0;
    double Topo = 0;
    // One line of the designed font for a text, 0 for a rule. AlturaFinal is never below it.
    double AlturaProjetada = 0;
    double AlturaFinal = 0;
    double TopoFinal = 0;
    // Line pitch of the font the lines are painted with, which may be the shrunk one.
    double AlturaLinha = 0;
    // A word printed smaller than its designed font: that font, and how far
    // its first line goes down to share the designed baseline.
    TFonteRelatorio Fonte;
    double Descida = 0;
    // A word that does not fit even at FonteMinima: laid out once the
    // neighbours' lines are known.
    bool Alargar = false;
    QStringList Linhas;

    double FundoProjetado() const { return Topo + AlturaProjetada; }
    double FundoFinal() const { return TopoFinal + AlturaFinal; }
};

class TMontador {
public:
    // largura is the report's printable width and the right bound for Alargar; 0 leaves it
    // unbounded.
    TMontador(const TMedidorTexto& medidor, double largura) : FMedidor(medidor), FLargura(largura) {}

    // Groups are numbered from 1 in production order; Paginar keeps consecutive bands of one group
    // together.
    int NovoGrupo() { return ++FGrupo; }

    // The band and its children, all in one group; a disabled band prints
    // nothing and neither do its children.
    void Banda(TBanda& banda, int grupo)
    {
        if (!banda.Enabled)
            return;
        bool imprimir = true;
        // BeforePrint can clear imprimir only for this band; its children are visited either way.
        if (banda.BeforePrint)
            banda.BeforePrint(banda, imprimir);
        // Laid out at once, while the tables are still on the current row, because Dispor calls
        // the data texts' Dados.
        if (imprimir)
            FBandas.push_back(Dispor(banda, grupo));
        for (TBanda* filha : banda.Filhas)
            Banda(*filha, grupo);
    }

    void SubDetalhe(TSubDetalhe& sub)
    {
        if (!sub.Enabled || !sub.Tabela)
            return;
        TMemoryTable& tabela = *sub.Tabela;
        // The cursor moves to the first row before the test for rows, and is left past the last
        // row afterwards.
        tabela.First();
        if (tabela.IsEmpty())
            return;
        // The header, each row and the footer each get their own group, so a page may break
        // between rows but each row stays with its child bands.
        if (sub.Cabecalho)
            Banda(*sub.Cabecalho, NovoGrupo());
        for (; !tabela.Eof(); tabela.Next()) {
            Banda(sub, NovoGrupo());
            for (TSubDetalhe* interno : sub.SubDetalhes)
                SubDetalhe(*interno);
        }
        if (sub.Rodape)
            Banda(*sub.Rodape, NovoGrupo());
    }

    std::vector<TBandaMontada> Resultado() { return std::move(FBandas); }

private:
    TBandaMontada Dispor(const TBanda& banda, int grupo) const;
    void Alargar(std::vector<TElementoDisposto>& elementos, size_t indice) const;

    const TMedidorTexto& FMedidor;
    double FLargura;
    std::vector<TBandaMontada> FBandas;
    int FGrupo = 0;
};

TBandaMontada TMontador::Dispor(const TBanda& banda, int grupo) const
{
    std::vector<TElementoDisposto> elementos;
    elementos.reserve(banda.Textos.size() + banda.Regras.size());
    for (const TTextoBanda& texto : banda.Textos) {
        // Dados takes precedence over the fixed Texto; AoImprimir then sees whichever was chosen
        // and may replace it.
        QString valor = texto.Dados ? texto.Dados() : texto.Texto;
        if (texto.AoImprimir)
            texto.AoImprimir(valor);
        TElementoDisposto e;
        e.Texto = &texto;
        e.Fonte = texto.Fonte;
        e.AlturaLinha = FMedidor.AlturaLinha(texto.Fonte);
        e.Esquerda = texto.Esquerda;
        e.Topo = texto.Topo;
        if (texto.Largura > 0) {
            e.Direita = texto.Esquerda + texto.Largura;
            if (PalavraUnica(valor) && !Cabe(valor.trimmed(), texto.Largura, texto.Fonte, FMedidor)) {
                // A number or code is never split: a smaller font first.
                const QString palavra = valor.trimmed();
                e.Fonte = FonteQueCabe(palavra, texto.Largura, texto.Fonte, FMedidor);
                e.Linhas = QStringList{palavra};
                e.Alargar = !Cabe(palavra, texto.Largura, e.Fonte, FMedidor);
                e.Descida = FMedidor.Ascendente(texto.Fonte) - FMedidor.Ascendente(e.Fonte);
            } else {
                e.Linhas = QuebrarTexto(valor, texto.Largura, texto.Fonte, FMedidor);
            }
        } else {
            // Without a width, only line breaks cut the text, and the box is as wide as the widest
            // line.
            e.Linhas = QuebrarTexto(valor, SemLimite, texto.Fonte, FMedidor);
            double largura = 0;
            for (const QString& linha : std::as_const(e.Linhas))
                largura = std::max(largura, FMedidor.Largura(linha, texto.Fonte));
            e.Direita = texto.Esquerda + largura;
        }
        // Taken before AlturaLinha switches to the shrunk font, so the projected height stays the
        // designed one that neighbours were placed against.
        e.AlturaProjetada = e.AlturaLinha;
        if (!(e.Fonte == texto.Fonte))
            e.AlturaLinha = FMedidor.AlturaLinha(e.Fonte);
        // An empty text still counts as one line. Three lines of 4.2 mm give 12.6 mm, or the
        // designed height if that is larger.
        e.AlturaFinal = std::max(e.AlturaProjetada,
                                 e.Descida + e.AlturaLinha * double(std::max<qsizetype>(1, e.Linhas.size())));
        elementos.push_back(std::move(e));
    }
    // Runs only after all texts have their lines, because Alargar bounds each box by the other
    // texts' lines.
    for (size_t i = 0; i < elementos.size(); ++i)
        if (elementos[i].Alargar)
            Alargar(elementos, i);
    // Rules have zero height, so they never push anything down, but they move with the rows above
    // them.
    for (const TRegraBanda& regra : banda.Regras) {
        TElementoDisposto e;
        e.Regra = &regra;
        e.Esquerda = regra.Esquerda;
        e.Direita = regra.Esquerda + regra.Comprimento;
        e.Topo = regra.Topo;
        elementos.push_back(std::move(e));
    }

    // Top to bottom: an element moves down when an element above it that
    // shares some of its columns has grown into it, and at least as far as
    // such an element was moved; the elements of one row (same designed top)
    // move together.
    std::vector<size_t> ordem(elementos.size());
    std::iota(ordem.begin(), ordem.end(), size_t(0));
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](size_t a, size_t b) { return elementos[a].Topo < elementos[b].Topo; });
    double fundoProjetado = 0;
    double fundoFinal = 0;
    for (size_t inicio = 0; inicio < ordem.size();) {
        size_t fim = inicio + 1;
        // Elements whose top lies within 0.05 mm of the row's first element form one row and share
        // one push-down.
        while (fim < ordem.size() && elementos[ordem[fim]].Topo - elementos[ordem[inicio]].Topo < 0.05)
            ++fim;
        // Example: a text at top 0, designed 5 mm high and wrapped to 10 mm, pushes an overlapping
        // element at top 6 down by 4 mm, to 10. An element at top 12 below that one then moves at
        // least 4 mm too.
        double deslocamento = 0;
        for (size_t k = inicio; k < fim; ++k) {
            const TElementoDisposto& e = elementos[ordem[k]];
            // Only earlier rows are compared, and they already have their TopoFinal, so shifts
            // accumulate from top to bottom.
            for (size_t a = 0; a < inicio; ++a) {
                const TElementoDisposto& g = elementos[ordem[a]];
                if (g.FundoProjetado() > e.Topo + Eps)
                    continue;  // beside it, not above
                if (!(g.Esquerda < e.Direita - Eps && e.Esquerda < g.Direita - Eps))
                    continue;
                // Rows below a moved row keep their distance to it.
                deslocamento = std::max({deslocamento, g.TopoFinal - g.Topo, g.FundoFinal() - e.Topo});
            }
        }
        for (size_t k = inicio; k < fim; ++k) {
            TElementoDisposto& e = elementos[ordem[k]];
            e.TopoFinal = e.Topo + deslocamento;
            fundoProjetado = std::max(fundoProjetado, e.FundoProjetado());
            fundoFinal = std::max(fundoFinal, e.FundoFinal());
        }
        inicio = fim;
    }

    TBandaMontada montada;
    montada.Banda = banda.Nome;
    // The band grows by as much as its content grew beyond the design, and is never shorter than
    // its lowest final bottom. Example: designed 8 mm, projected bottom 7 and final bottom 11 give
    // 12 mm.
    montada.Altura = std::max(banda.Altura + std::max(0.0, fundoFinal - fundoProjetado), fundoFinal);
    montada.Grupo = grupo;
    montada.ManterComProxima = banda.ManterComProxima;
    montada.ManterComAnterior = banda.ManterComAnterior;
    montada.Dividir = banda.Dividir;
    for (const TElementoDisposto& e : elementos) {
        if (e.Regra) {
            montada.Regras.push_back({e.Regra->Nome, e.Esquerda, e.TopoFinal, e.Regra->Comprimento, e.Regra->Espessura});
            continue;
        }
        for (qsizetype i = 0; i < e.Linhas.size(); ++i) {
            TTextoColocado linha;
            linha.Elemento = e.Texto->Nome;
            linha.Texto = e.Linhas.at(i);
            linha.X = e.Esquerda;
            // Each line starts at the element's pushed-down top plus Descida, one line pitch per
            // line.
            linha.Y = e.TopoFinal + e.Descida + double(i) * e.AlturaLinha;
            linha.Largura = e.Direita - e.Esquerda;
            linha.Altura = e.AlturaLinha;
            linha.Fonte = e.Fonte;
            linha.Alinhamento = e.Texto->Alinhamento;
            montada.Textos.push_back(std::move(linha));
        }
    }
    return montada;
}

// Where the ink of each line of the other texts lies across the band: the
// word of elementos[indice], at the smallest font and still too wide, widens
// its box into the space left free on its line, away from its alignment
// (a right-aligned number grows to the left), never closer than a blank to
// another text nor past the printable width; when even that is too narrow
// it wraps after its separators in the widest box it got.
void TMontador::Alargar(std::vector<TElementoDisposto>& elementos, size_t indice) const
{
    TElementoDisposto& e = elementos[indice];
    const QString palavra = e.Linhas.value(0);
    const double necessaria = FMedidor.Largura(palavra, e.Fonte);
    const double folga = FMedidor.Largura(QStringLiteral(" "), e.Fonte);
    const double centro = (e.Esquerda + e.Direita) / 2;
    // The word's first line is checked against the neighbours' designed positions, since the
    // push-down has not run yet.
    const double topo = e.Topo + e.Descida;
    const double fundo = topo + e.AlturaLinha;
    double limiteEsquerdo = 0;
    double limiteDireito = FLargura > 0 ? FLargura : std::numeric_limits<double>::max();
    for (size_t k = 0; k < elementos.size(); ++k) {
        const TElementoDisposto& g = elementos[k];
        if (k == indice || !g.Texto)
            continue;
        for (qsizetype i = 0; i < g.Linhas.size(); ++i) {
            const double y = g.Topo + g.Descida + double(i) * g.AlturaLinha;
            if (y >= fundo - Eps || y + g.AlturaLinha <= topo + Eps || g.Linhas.at(i).isEmpty())
                continue;
            const double largura = FMedidor.Largura(g.Linhas.at(i), g.Fonte);
            // The ink start follows the neighbour's alignment inside its box, so the empty space
            // at the left of a right-aligned neighbour's box counts as free.
            double inicio = g.Esquerda;
            if (g.Texto->Alinhamento == TAlinhamento::Direita)
                inicio = g.Direita - largura;
            else if (g.Texto->Alinhamento == TAlinhamento::Centro)
                inicio = (g.Esquerda + g.Direita - largura) / 2;
            // A neighbour whose ink centre lies left of the word's box centre bounds it on the
            // left; any other neighbour bounds it on the right.
            if (inicio + largura / 2 < centro)
                limiteEsquerdo = std::max(limiteEsquerdo, inicio + largura + folga);
            else
                limiteDireito = std::min(limiteDireito, inicio - folga);
        }
    }
    // The designed box is always the word's.
    limiteEsquerdo = std::min(limiteEsquerdo, e.Esquerda);
    limiteDireito = std::max(limiteDireito, e.Direita);

    // falta is how much wider the box must become. Each step below takes as much as the room on
    // its side allows and lowers falta by that amount.
    double falta = necessaria - (e.Direita - e.Esquerda);
    const auto paraEsquerda = [&](double quanto) {
        const double d = std::clamp(std::min(quanto, falta), 0.0, e.Esquerda - limiteEsquerdo);
        e.Esquerda -= d;
        falta -= d;
    };
    const auto paraDireita = [&](double quanto) {
        const double d = std::clamp(std::min(quanto, falta), 0.0, limiteDireito - e.Direita);
        e.Direita += d;
        falta -= d;
    };
    // The box grows away from its alignment first. Centred example: falta 6, with 10 mm of room on
    // the left and 2 mm on the right. The box takes 3 mm on the left, then 2 mm on the right, then
    // the last 1 mm on the left.
    switch (e.Texto->Alinhamento) {
    case TAlinhamento::Direita:
        paraEsquerda(falta);
        paraDireita(falta);
        break;
    case TAlinhamento::Esquerda:
        paraDireita(falta);
        paraEsquerda(falta);
        break;
    case TAlinhamento::Centro:
        paraEsquerda(falta / 2);
        paraDireita(falta);
        paraEsquerda(falta);
        break;
    }
    // If the box is still too narrow, the word wraps at separators in the widened box and the
    // element grows by the extra lines.
    if (falta > Eps) {
        e.Linhas = QuebrarEmSeparadores(palavra, e.Direita - e.Esquerda, e.Fonte, FMedidor);
        e.AlturaFinal = std::max(e.AlturaProjetada, e.Descida + e.AlturaLinha * double(e.Linhas.size()));
    }
}

// --- Pagination ---

class TPaginador {
public:
    // Starts with one empty page; FY is the height already used on the last page.
    TPaginador(double largura, double altura)
    {
        FDocumento.Largura = largura;
        FDocumento.Altura = altura;
        FDocumento.Paginas.emplace_back();
    }

    void Bloco(const TBandaMontada* const* bandas, size_t quantidade)
    {
        double altura = 0;
        bool divisivel = false;
        for (size_t i = 0; i < quantidade; ++i) {
            altura += bandas[i]->Altura;
            divisivel = divisivel || bandas[i]->Dividir;
        }
        // A block that does not fit starts a new page when a whole page can
        // hold it, unless it may be split where it stands.
        const double disponivel = FDocumento.Altura;
        // A block that is already at the top of a page, is taller than a page, or contains a
        // splittable band is not moved here. It is placed band by band, and each band may still
        // move or split on its own.
        if (FY + altura > disponivel + Eps && FY > Eps && altura <= disponivel + Eps && !divisivel)
            NovaPagina();
        for (size_t i = 0; i < quantidade; ++i)
            Banda(*bandas[i]);
    }

    TDocumentoRelatorio Resultado() { return std::move(FDocumento); }

private:
    void NovaPagina()
    {
        FDocumento.Paginas.emplace_back();
        FY = 0;
    }

    void Banda(const TBandaMontada& banda)
    {
        const double disponivel = FDocumento.Altura;
        if (FY + banda.Altura <= disponivel + Eps) {
            Parte(banda, 0, SemLimite);
            FY += banda.Altura;
            return;
        }
        // Moved whole to a new page only when it is not already at the top, fits on one page and
        // may not be split.
        if (FY > Eps && banda.Altura <= disponivel + Eps && !banda.Dividir) {
            NovaPagina();
            Parte(banda, 0, SemLimite);
            FY += banda.Altura;
            return;
        }
        // Split between lines: taller than a page, or allowed to.
        double inicio = 0;
        while (banda.Altura - inicio > disponivel - FY + Eps) {
            // limite is where the current page ends, measured inside the band. corte is pulled up
            // to the top of any text line that crosses it, repeating because a raised cut can
            // cross another line.
            const double limite = inicio + (disponivel - FY);
            double corte = limite;
            for (bool mudou = true; mudou;) {
                mudou = false;
                for (const TTextoColocado& t : banda.Textos) {
                    if (t.Y >= inicio - Eps && t.Y < corte - Eps && t.Y + t.Altura > corte + Eps) {
                        corte = t.Y;
                        mudou = true;
                    }
                }
            }
            // If no whole line fits above the cut, a used page makes the band restart on a new
            // page. At the top of a page, a single line taller than a page is cut at the page end,
            // so the loop always advances.
            if (corte <= inicio + Eps) {
                if (FY > Eps) {
                    NovaPagina();
                    continue;
                }
                corte = limite;  // a single line taller than a page
            }
            // Example: a 100 mm page with FY at 80 and a 50 mm band gives limite 20. A 5 mm line
            // at 18 crosses it, so 0–18 goes on this page, and the remaining 32 mm start the next
            // page, leaving FY at 32.
            Parte(banda, inicio, corte);
            NovaPagina();
            inicio = corte;
        }
        Parte(banda, inicio, SemLimite);
        FY += banda.Altura - inicio;
    }

    // The elements of the band whose top lies in [inicio, fim), at FY.
    void Parte(const TBandaMontada& banda, double inicio, double fim)
    {
        TPaginaRelatorio& pagina = FDocumento.Paginas.back();
        pagina.Bandas << banda.Banda;
        // An element belongs to the part where its top lies, so no text line or rule is split
        // across pages.
        const auto dentro = [&](double y) { return y >= inicio - Eps && y < fim - Eps; };
        for (const TTextoColocado& t : banda.Textos) {
            if (!dentro(t.Y))
                continue;
            TTextoColocado colocado = t;
            colocado.Y = FY + (t.Y - inicio);
            pagina.Textos.push_back(std::move(colocado));
        }
        for (const TRegraColocada& r : banda.Regras) {
            if (!dentro(r.Y))
                continue;
            TRegraColocada colocada = r;
            colocada.Y = FY + (r.Y - inicio);
            pagina.Regras.push_back(std::move(colocada));
        }
    }

    TDocumentoRelatorio FDocumento;
    double FY = 0;
};

std::vector<const TTextoColocado*> EmOrdemDeLeitura(const TPaginaRelatorio& pagina)
{
    std::vector<const TTextoColocado*> textos;
    textos.reserve(pagina.Textos.size());
    for (const TTextoColocado& t : pagina.Textos)
        textos.push_back(&t);
    // Texts whose Y values differ by at most 0.01 mm count as one line and are ordered by X.
    std::stable_sort(textos.begin(), textos.end(), [](const TTextoColocado* a, const TTextoColocado* b) {
        if (std::abs(a->Y - b->Y) > 0.01)
            return a->Y < b->Y;
        return a->X < b->X;
    });
    return textos;
}

} // namespace

QStringList QuebrarTexto(const QString& texto, double largura, const TFonteRelatorio& fonte,
                         const TMedidorTexto& medidor)
{
    QString normalizado = texto;
    // CR LF is replaced before a lone CR, so the pair gives one line break, not two.
    normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalizado.replace(u'\r', u'\n');
    normalizado.replace(u'\t', u' ');
    // An empty text, or one made only of line breaks, yields no lines at all.
    while (normalizado.endsWith(u'\n'))
        normalizado.chop(1);
    QStringList linhas;
    if (normalizado.isEmpty())
        return linhas;
    const QStringList paragrafos = normalizado.split(u'\n');
    for (const QString& paragrafo : paragrafos) {
        // A paragraph that fits, or any paragraph without a width, is kept exactly, repeated
        // blanks included; an empty paragraph stays as an empty line.
        if (largura == SemLimite || Cabe(paragrafo, largura, fonte, medidor)) {
            linhas << paragrafo;
            continue;
        }
        const QStringList palavras = paragrafo.split(u' ', Qt::SkipEmptyParts);
        // A too-wide paragraph made only of blanks still prints as one empty line.
        if (palavras.isEmpty()) {
            linhas << QString();
            continue;
        }
        QString atual;
        // Greedy fill: with room for "aaa bbb" but not "aaa bbb ccc", the words give "aaa bbb" and
        // "ccc".
        for (const QString& palavra : palavras) {
            if (!atual.isEmpty()) {
                const QString candidata = atual + u' ' + palavra;
                if (Cabe(candidata, largura, fonte, medidor)) {
                    atual = candidata;
                    continue;
                }
                linhas << atual;
            }
            // A word that starts a line goes through PartirPalavra. Its full-line pieces are
            // appended, and its last piece becomes the new current line.
            atual = PartirPalavra(palavra, largura, fonte, medidor, linhas);
        }
        linhas << atual;
    }
    return linhas;
}

QStringList QuebrarEmSeparadores(const QString& palavra, double largura, const TFonteRelatorio& fonte,
                                 const TMedidorTexto& medidor)
{
    QStringList linhas;
    QString resto = palavra;
    // Example with 1 mm per character and a 6 mm box: "1.234.567/89" fits "1." and "1.234." but
    // not "1.234.567/", so it gives "1.234." and "567/89".
    while (!resto.isEmpty() && !Cabe(resto, largura, fonte, medidor)) {
        // The longest piece that ends after a separator and fits.
        qsizetype corte = 0;
        // A separator at the very end gives no cut. The scan stops at the first separator whose
        // prefix is too wide, since later prefixes are only longer.
        for (qsizetype i = 0; i + 1 < resto.size(); ++i) {
            if (!Separador(resto.at(i)))
                continue;
            if (!Cabe(resto.left(i + 1), largura, fonte, medidor))
                break;
            corte = i + 1;
        }
        if (corte == 0) {
            // No separator early enough: the first piece is cut where it must.
            QStringList pedacos;
            // Without a usable separator, the text up to the first separator (or all of it) is cut
            // into fitting pieces. Its last piece is joined back to the rest for the next round.
            const qsizetype proximo = [&] {
                for (qsizetype i = 0; i + 1 < resto.size(); ++i)
                    if (Separador(resto.at(i)))
                        return i + 1;
                return resto.size();
            }();
            const QString ultimo = PartirPalavra(resto.left(proximo), largura, fonte, medidor, pedacos);
            linhas << pedacos;
            resto = ultimo + resto.mid(proximo);
            // Nothing was cut, which happens only when the first piece is one character wider than
            // the box. The rest goes on one line, since another round would repeat the same step.
            if (pedacos.isEmpty()) {
                linhas << resto;
                return linhas;
            }
            continue;
        }
        linhas << resto.left(corte);
        resto = resto.mid(corte);
    }
    if (!resto.isEmpty())
        linhas << resto;
    return linhas;
}

TTextoBanda& TBanda::AdicionarTexto(TTextoBanda texto)
{
    Textos.push_back(std::move(texto));
    // The reference points into Textos and is valid only until the vector next reallocates, for
    // example on a later AdicionarTexto.
    return Textos.back();
}

TRegraBanda& TBanda::AdicionarRegra(TRegraBanda regra)
{
    Regras.push_back(std::move(regra));
    return Regras.back();
}

TTextoBanda& TBanda::Texto(const QString& nome)
{
    for (TTextoBanda& texto : Textos)
        if (texto.Nome == nome)
            return texto;
    throw EErro(QStringLiteral("Texto '%1' não encontrado na banda '%2'.").arg(nome, Nome));
}

QStringList TDocumentoRelatorio::Linhas() const
{
    // Each page is read in reading order (top to bottom, then left to right), not in the order the
    // bands were placed.
    QStringList linhas;
    for (const TPaginaRelatorio& pagina : Paginas)
        for (const TTextoColocado* t : EmOrdemDeLeitura(pagina))
            linhas << t->Texto;
    return linhas;
}

QStringList TDocumentoRelatorio::LinhasDe(const QString& elemento) const
{
    QStringList linhas;
    for (const TPaginaRelatorio& pagina : Paginas)
        for (const TTextoColocado& t : pagina.Textos)
            if (t.Elemento == elemento)
                linhas << t.Texto;
    return linhas;
}

TDocumentoRelatorio TRelatorioMontado::Paginar(double largura, double altura) const
{
    TPaginador paginador(largura, altura);
    std::vector<const TBandaMontada*> bloco;
    // A block takes following bands while each shares the previous band's group, the previous band
    // is ManterComProxima, or this band is ManterComAnterior. Example: a ManterComProxima title in
    // group 1 and a header in group 2 form one block.
    for (size_t i = 0; i < Bandas.size();) {
        bloco.clear();
        bloco.push_back(&Bandas[i]);
        size_t j = i + 1;
        while (j < Bandas.size()
               && (Bandas[j].Grupo == Bandas[j - 1].Grupo || Bandas[j - 1].ManterComProxima
                   || Bandas[j].ManterComAnterior)) {
            bloco.push_back(&Bandas[j]);
            ++j;
        }
        paginador.Bloco(bloco.data(), bloco.size());
        i = j;
    }
    return paginador.Resultado();
}

TRelatorioMontado Montar(TRelatorioBandas& relatorio, const TMedidorTexto& medidor)
{
    // BeforePrint runs outside the try, so if it throws, AfterPrint does not run.
    TMontador montador(medidor, relatorio.Largura);
    if (relatorio.BeforePrint)
        relatorio.BeforePrint();
    try {
        if (relatorio.Titulo)
            montador.Banda(*relatorio.Titulo, montador.NovoGrupo());
        for (TSubDetalhe* sub : relatorio.SubDetalhes)
            montador.SubDetalhe(*sub);
        if (relatorio.Resumo)
            montador.Banda(*relatorio.Resumo, montador.NovoGrupo());
    } catch (...) {
        // AfterPrint still runs on failure, and any exception it throws is dropped so the original
        // one is rethrown. On success, an exception from AfterPrint propagates and no result is
        // returned.
        if (relatorio.AfterPrint) {
            try {
                relatorio.AfterPrint();
            } catch (...) {
            }
        }
        throw;
    }
    if (relatorio.AfterPrint)
        relatorio.AfterPrint();
    TRelatorioMontado montado;
    montado.Bandas = montador.Resultado();
    return montado;
}
