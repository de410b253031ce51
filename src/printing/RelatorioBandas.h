#pragma once
// A small banded-report engine over the in-memory tables.
//
// A report is a title band, a list of sub-details and a summary band. Every
// band holds texts and rules placed in millimetres from its top-left corner,
// may have child bands that print right after it, and has an on/off switch
// (Enabled) and a before-print event that may clear the print flag of this
// one printing. A sub-detail is a band printed once per visible row of its
// table (following the table's filter), with an optional group header before
// the first row, a group footer after the last row, and sub-details of its own
// run for each of its rows. Texts are labels (a fixed text, which an event may
// replace) or data texts read when the band prints, with an optional print
// event that may replace the text about to be printed.
//
// Producing a report has two steps:
//   Montar   runs the events over the tables and lays each printed band out:
//            texts are cut into lines (word wrap; a text too wide for its box
//            wraps too, so nothing is ever cut off); a single word (a number,
//            a code) too wide for its box is never split: its font shrinks
//            to fit, down to FonteMinima, then its box widens into the free
//            space beside it on its line, and only past both it wraps after
//            a separator (".", ",", "-", "/"...); a text that grows into
//            the elements below it that share its columns pushes their row
//            down, the rows further down keep their distance, and the band
//            grows by as much;
//   Paginar  places the laid-out bands on pages of a given printable size:
//            a band (with its children) that does not fit goes to the next
//            page; a band taller than a whole page, or one marked Dividir, is
//            split between lines.
// The result is a page model of positioned text lines and rules that tests
// inspect and the printing layer paints on any paged device.
//
// Text widths come from a TMedidorTexto, so that the layout matches the font
// the device paints with. Everything runs on one thread.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TMemoryTable;

enum class TAlinhamento { Esquerda, Centro, Direita };

// Arial (painted with a metric-compatible face) of a size in points.
struct TFonteRelatorio {
    double Pontos = 10;
    bool Negrito = false;
    friend bool operator==(const TFonteRelatorio&, const TFonteRelatorio&) = default;
};

inline TFonteRelatorio Arial(double pontos, bool negrito = false)
{
    return {pontos, negrito};
}

class TMedidorTexto {
public:
    virtual ~TMedidorTexto() = default;
    // Advance width of one line of text, in millimetres.
    virtual double Largura(const QString& texto, const TFonteRelatorio& fonte) const = 0;
    // Distance between two lines of the font, in millimetres.
    virtual double AlturaLinha(const TFonteRelatorio& fonte) const = 0;
    // Height of the font above its baseline, in millimetres (by default four
    // fifths of its line).
    virtual double Ascendente(const TFonteRelatorio& fonte) const { return AlturaLinha(fonte) * 0.8; }
};

// The smallest size a word is shrunk to so that it fits its box, in points.
inline constexpr double FonteMinima = 6;

// Cuts a text into the lines it prints as in a box `largura` mm wide: line
// breaks (CR, LF or CR LF) start new lines, trailing ones are dropped, tabs
// count as blanks, words are kept whole unless one alone is wider than the
// box, and blanks between words become one.
QStringList QuebrarTexto(const QString& texto, double largura, const TFonteRelatorio& fonte,
                         const TMedidorTexto& medidor);

// Cuts a single word into lines of at most `largura` mm, each ending after a
// separator (". , ; : - /"), as few lines as possible; a piece without a
// separator that still does not fit is cut where it must.
QStringList QuebrarEmSeparadores(const QString& palavra, double largura, const TFonteRelatorio& fonte,
                                 const TMedidorTexto& medidor);

// --- Band definitions ---

struct TTextoBanda {
    QString Nome;
    double Esquerda = 0;
    double Topo = 0;
    // A text with a width is word-wrapped in it when too wide (a memo, or a
    // field too long for its box) and the band grows with it, except a
    // single word, which shrinks or widens first (see Montar above); 0: one
    // line as wide as its text (labels).
    double Largura = 0;
    TFonteRelatorio Fonte;
    TAlinhamento Alinhamento = TAlinhamento::Esquerda;
    QString Texto;         // a label's text (events may set it)
    std::function<QString()> Dados;  // a data text, read when the band prints
    std::function<void(QString& texto)> AoImprimir;  // may replace the text
};

struct TRegraBanda {
    QString Nome;
    double Esquerda = 0;
    double Topo = 0;
    double Comprimento = 0;
    double Espessura = 0.2;  // mm
};

// Line thicknesses of the layouts: a thin rule and a heavy one.
inline constexpr double RegraFina = 0.2;
inline constexpr double RegraGrossa = 0.5;

class TBanda {
public:
    TBanda(QString nome, double altura) : Nome(std::move(nome)), Altura(altura) {}
    virtual ~TBanda() = default;
    TBanda(const TBanda&) = delete;
    TBanda& operator=(const TBanda&) = delete;

    QString Nome;
    double Altura;
    bool Enabled = true;
    // A band that should not end a page: it goes with the band after it.
    bool ManterComProxima = false;
    // A band that should not begin a page: it goes with the band before it.
    bool ManterComAnterior = false;
    // A band that, when it does not fit, fills the rest of the page and goes
    // on on the next one (split between lines) instead of moving whole.
    bool Dividir = false;

    std::vector<TTextoBanda> Textos;
    std::vector<TRegraBanda> Regras;
    std::vector<TBanda*> Filhas;  // child bands, printed after this one
    std::function<void(TBanda& banda, bool& imprimir)> BeforePrint;

    TTextoBanda& AdicionarTexto(TTextoBanda texto);
    TRegraBanda& AdicionarRegra(TRegraBanda regra);
    // The text of that name; throws EErro when there is none.
    TTextoBanda& Texto(const QString& nome);
};

class TSubDetalhe : public TBanda {
public:
    using TBanda::TBanda;
    TMemoryTable* Tabela = nullptr;
    TBanda* Cabecalho = nullptr;  // group header, before the first row
    TBanda* Rodape = nullptr;     // group footer, after the last row
    std::vector<TSubDetalhe*> SubDetalhes;  // run for each row, after the row's bands
};

struct TRelatorioBandas {
    // Width of the printable area the bands are designed for, mm: a text
    // that widens stays inside it (0: no bound).
    double Largura = 0;
    TBanda* Titulo = nullptr;
    std::vector<TSubDetalhe*> SubDetalhes;
    TBanda* Resumo = nullptr;
    std::function<void()> BeforePrint;
    std::function<void()> AfterPrint;  // runs also when producing failed
};

// --- Laid-out bands and pages ---

// One line of text: its box (the text aligned inside it, top of the line at
// Y), in millimetres from the top-left corner of the band or of the page's
// printable area.
struct TTextoColocado {
    QString Elemento;
    QString Texto;
    double X = 0;
    double Y = 0;
    double Largura = 0;
    double Altura = 0;
    TFonteRelatorio Fonte;
    TAlinhamento Alinhamento = TAlinhamento::Esquerda;
};

struct TRegraColocada {
    QString Elemento;
    double X = 0;
    double Y = 0;
    double Comprimento = 0;
    double Espessura = RegraFina;
};

struct TBandaMontada {
    QString Banda;
    double Altura = 0;
    std::vector<TTextoColocado> Textos;
    std::vector<TRegraColocada> Regras;
    int Grupo = 0;  // a band and its children share a group, kept on one page
    bool ManterComProxima = false;
    bool ManterComAnterior = false;
    bool Dividir = false;
};

struct TPaginaRelatorio {
    std::vector<TTextoColocado> Textos;
    std::vector<TRegraColocada> Regras;
    QStringList Bandas;  // names of the bands (or parts of bands) on the page, in order
};

struct TDocumentoRelatorio {
    double Largura = 0;  // printable area, mm
    double Altura = 0;
    std::vector<TPaginaRelatorio> Paginas;

    // Every text line, page after page, top to bottom.
    QStringList Linhas() const;
    // The lines printed by one element, in order.
    QStringList LinhasDe(const QString& elemento) const;
};

// A report produced from the tables, ready to be paginated for any page.
struct TRelatorioMontado {
    std::vector<TBandaMontada> Bandas;
    TDocumentoRelatorio Paginar(double largura, double altura) const;
};

// Runs the report over the tables as they stand (the caller holds their
// display updates and positions).
TRelatorioMontado Montar(TRelatorioBandas& relatorio, const TMedidorTexto& medidor);
