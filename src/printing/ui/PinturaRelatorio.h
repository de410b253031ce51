#pragma once
// Paints the reports of printing/RelatorioBandas.h on any paged device (a
// printer, the print preview, a PDF writer), with text widths measured in
// the same font the device paints with.
//
// The layouts name Arial; it is painted with Liberation Sans, whose widths
// are Arial's, and Arial where Liberation Sans is not installed. Kerning is
// off and hinting is not used, so a line measures the same at any size and
// resolution.

#include "printing/RelatorioBandas.h"

#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <map>
#include <memory>
#include <utility>

class QPagedPaintDevice;
class QPainter;

// The font a report font is painted with.
QFont FonteQt(const TFonteRelatorio& fonte);

// Widths are the sums of the characters' advances (kerning is off), each
// measured once per font.
class TMedidorFonteQt : public TMedidorTexto {
public:
    double Largura(const QString& texto, const TFonteRelatorio& fonte) const override;
    double AlturaLinha(const TFonteRelatorio& fonte) const override;
    double Ascendente(const TFonteRelatorio& fonte) const override;

private:
    struct TMetricas {
        explicit TMetricas(const QFont& fonte) : Metricas(fonte) { Avancos.fill(-1); }
        QFontMetricsF Metricas;
        std::array<double, 256> Avancos;  // Latin-1 characters, in mm; -1 until measured
    };
    TMetricas& Metricas(const TFonteRelatorio& fonte) const;
    mutable std::map<std::pair<double, bool>, std::unique_ptr<TMetricas>> FMetricas;
};

// Paints one page on an active painter whose origin is the top-left corner
// of the printable area, at the given device pixels per millimetre. On a
// screen (the print preview included, whatever its zoom) every rule is at
// least one device pixel wide; printers and PDF files get the rules' exact
// thickness.
void PintarPagina(QPainter& pintor, const TPaginaRelatorio& pagina, double pixelsPorMmX, double pixelsPorMmY);

// Paginates the report for the device's printable area (its page layout
// minus the margins) and paints pages primeira to ultima (1-based; 0 for
// either end means the first or the last page). Returns the number of pages
// of the document. Throws EErro when the device cannot be painted on.
int ImprimirRelatorio(const TRelatorioMontado& relatorio, QPagedPaintDevice& dispositivo, int primeira = 0,
                      int ultima = 0);

// The document as it is paginated on the device.
TDocumentoRelatorio PaginarPara(const TRelatorioMontado& relatorio, const QPagedPaintDevice& dispositivo);
