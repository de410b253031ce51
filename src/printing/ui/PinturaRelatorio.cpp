/*
 * Turns the millimetre layouts of an assembled report into Qt painting. The measurer and the
 * painter share the QFont built by FonteQt. The measurer measures at an enlarged pixel size,
 * scales back to millimetres, and caches per-character advances for each size and weight.
 * ImprimirRelatorio paginates the report for the device's printable area through PaginarPara. It
 * then paints the requested pages one per device page, converting millimetres to device pixels
 * from the device's logical resolution.
 */
#include "printing/ui/PinturaRelatorio.h"

#include "common/Excecoes.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// Widths are measured on a font of 100 pixels per point, far from the sizes
// where glyph advances are rounded, then scaled back.
constexpr double PixelsPorPontoMedicao = 100;
// 25.4 mm per inch divided by 72 points per inch gives about 0.353 mm per point.
constexpr double MmPorPonto = 25.4 / 72;

// Maps the report alignment to Qt's horizontal flag. Esquerda, and any value not listed, ends up
// as left.
int Alinhamento(TAlinhamento alinhamento)
{
    switch (alinhamento) {
    case TAlinhamento::Centro: return Qt::AlignHCenter;
    case TAlinhamento::Direita: return Qt::AlignRight;
    case TAlinhamento::Esquerda: break;
    }
    return Qt::AlignLeft;
}

// Whether the painter paints for a screen: a widget, an image, or the
// picture the print preview records and then shows scaled to its zoom.
// Printers and PDF files get the exact drawing.
bool PintaNaTela(const QPainter& pintor)
{
    const QPaintEngine* motor = pintor.paintEngine();
    if (!motor)
        return false;
    // The listed printer and file engines get exact drawing; every other engine, including the one
    // that records the preview, counts as a screen.
    switch (motor->type()) {
    case QPaintEngine::Pdf:
    case QPaintEngine::Windows:
    case QPaintEngine::MacPrinter:
    case QPaintEngine::SVG:
        return false;
    default:
        return true;
    }
}

} // namespace

QFont FonteQt(const TFonteRelatorio& fonte)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(fonte.Pontos);
    f.setBold(fonte.Negrito);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TMedidorFonteQt::TMetricas& TMedidorFonteQt::Metricas(const TFonteRelatorio& fonte) const
{
    // The key is point size and bold only, since the font families are fixed. The first lookup
    // inserts an empty pointer, which the check below fills.
    auto& metricas = FMetricas[{fonte.Pontos, fonte.Negrito}];
    if (!metricas) {
        QFont f = FonteQt(fonte);
        // The pixel size is points × 100, e.g. a 10 pt font is measured at 1000 px. It is at least
        // 1, so a font near 0 pt is still valid.
        f.setPixelSize(std::max(1, int(std::lround(fonte.Pontos * PixelsPorPontoMedicao))));
        metricas = std::make_unique<TMetricas>(f);
    }
    return *metricas;
}

double TMedidorFonteQt::Largura(const QString& texto, const TFonteRelatorio& fonte) const
{
    TMetricas& m = Metricas(fonte);
    // Turns an advance in pixels into millimetres. A 10 pt font measured at 1000 px with a 556 px
    // advance gives 5.56 pt, about 1.96 mm.
    constexpr double Escala = MmPorPonto / PixelsPorPontoMedicao;
    double largura = 0;
    for (const QChar c : texto) {
        const char16_t codigo = c.unicode();
        // Codes below 256 use the cache, filled on first use; any other code is measured each time
        // it appears.
        if (codigo < m.Avancos.size()) {
            double& avanco = m.Avancos[codigo];
            if (avanco < 0)
                avanco = m.Metricas.horizontalAdvance(c) * Escala;
            largura += avanco;
        } else {
            largura += m.Metricas.horizontalAdvance(c) * Escala;
        }
    }
    return largura;
}

double TMedidorFonteQt::AlturaLinha(const TFonteRelatorio& fonte) const
{
    // Dividing the line spacing by the measuring scale gives points, and MmPorPonto then gives
    // millimetres.
    return Metricas(fonte).Metricas.lineSpacing() / PixelsPorPontoMedicao * MmPorPonto;
}

double TMedidorFonteQt::Ascendente(const TFonteRelatorio& fonte) const
{
    return Metricas(fonte).Metricas.ascent() / PixelsPorPontoMedicao * MmPorPonto;
}

void PintarPagina(QPainter& pintor, const TPaginaRelatorio& pagina, double pixelsPorMmX, double pixelsPorMmY)
{
    // save() and restore() keep the caller's pen and font unchanged across the page.
    pintor.save();
    // On a screen a thin rule can come out thinner than a pixel at the zoom
    // it is shown at (the preview scales what was painted at the printer's
    // resolution) and vanish: a cosmetic line, one device pixel wide at any
    // scale, runs along its middle.
    const bool tela = PintaNaTela(pintor);
    QPen cosmetica(Qt::black, 1, Qt::SolidLine, Qt::FlatCap);
    cosmetica.setCosmetic(true);
    pintor.setPen(cosmetica);
    for (const TRegraColocada& r : pagina.Regras) {
        // The band is centred on Y. For example, Y 50 with thickness 0.4 fills from 49.8 to 50.2
        // mm.
        const QRectF faixa(r.X * pixelsPorMmX, (r.Y - r.Espessura / 2) * pixelsPorMmY, r.Comprimento * pixelsPorMmX,
                           r.Espessura * pixelsPorMmY);
        pintor.fillRect(faixa, Qt::black);
        if (tela) {
            const double meio = r.Y * pixelsPorMmY;
            pintor.drawLine(QPointF(faixa.left(), meio), QPointF(faixa.right(), meio));
        }
    }
    pintor.setPen(Qt::black);
    bool temFonte = false;
    TFonteRelatorio atual;
    for (const TTextoColocado& t : pagina.Textos) {
        // Empty texts are skipped, so they never cause a font change.
        if (t.Texto.isEmpty())
            continue;
        // A new QFont is built only when the font differs from the last one set. temFonte forces
        // it for the first text.
        if (!temFonte || !(atual == t.Fonte)) {
            pintor.setFont(FonteQt(t.Fonte));
            atual = t.Fonte;
            temFonte = true;
        }
        const QRectF caixa(t.X * pixelsPorMmX, t.Y * pixelsPorMmY, t.Largura * pixelsPorMmX, t.Altura * pixelsPorMmY);
        // Each text is a single line aligned to the top of its box and not clipped. Text wider
        // than its box spills over instead of wrapping or being cut.
        pintor.drawText(caixa, Alinhamento(t.Alinhamento) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                        t.Texto);
    }
    pintor.restore();
}

TDocumentoRelatorio PaginarPara(const TRelatorioMontado& relatorio, const QPagedPaintDevice& dispositivo)
{
    // The paint rectangle is the page minus its margins, in millimetres. Changing the paper or the
    // margins therefore changes the pagination.
    const QRectF area = dispositivo.pageLayout().paintRect(QPageLayout::Millimeter);
    return relatorio.Paginar(area.width(), area.height());
}

int ImprimirRelatorio(const TRelatorioMontado& relatorio, QPagedPaintDevice& dispositivo, int primeira, int ultima)
{
    const TDocumentoRelatorio documento = PaginarPara(relatorio, dispositivo);
    const int total = int(documento.Paginas.size());
    // Zero or a negative value selects the first or the last page, and the end is clamped to the
    // total. With 9 pages, 0 to 0 paints 1–9 and 3 to 20 paints 3–9.
    const int de = primeira > 0 ? primeira : 1;
    const int ate = ultima > 0 ? std::min(ultima, total) : total;
    QPainter pintor;
    if (!pintor.begin(&dispositivo))
        throw EErro(QStringLiteral("Não foi possível iniciar a impressão."));
    // Logical dpi divided by 25.4 gives pixels per millimetre, e.g. 600 dpi gives about 23.6.
    const double porMmX = dispositivo.logicalDpiX() / 25.4;
    const double porMmY = dispositivo.logicalDpiY() / 25.4;
    for (int i = de; i <= ate; ++i) {
        // The device starts on its first page, so newPage() is called only between pages. On
        // failure the painter is ended before the throw, so the device is not left active.
        if (i > de && !dispositivo.newPage()) {
            pintor.end();
            throw EErro(QStringLiteral("Não foi possível iniciar uma nova página."));
        }
        // Page numbers are 1-based, while the vector is 0-based.
        PintarPagina(pintor, documento.Paginas[size_t(i - 1)], porMmX, porMmY);
    }
    if (!pintor.end())
        throw EErro(QStringLiteral("Não foi possível concluir a impressão."));
    // Returns the document's total page count, not the number of pages painted.
    return total;
}
