#pragma once
#include <QImage>
#include <QString>

struct TRenderedLayout;
class QPainter;
class QPagedPaintDevice;

// Drawing a rendered layout and writing it to files. Text is drawn in the packaged DejaVu Sans, so a page
// looks the same on every workstation. File errors raise EFileError naming the file.

enum class TLayoutExport
{
    Pdf,
    Html,
    Csv,
    Text,
    Png,
    Jpeg,
    Tiff,
    Rtf,
    Xml,
    Odt,
    Xlsx,
};

// Page (from 1) on Painter, whose device has DotsPerMm dots per millimetre, from the page's corner.
void PaintLayoutPage(QPainter &Painter, const TRenderedLayout &Report, int Page, double DotsPerMm);
// Page as a white picture at Dpi dots per inch.
QImage LayoutPageImage(const TRenderedLayout &Report, int Page, int Dpi);
// Every page on a printer or PDF writer, one device page each, at the layout's page size.
void PaintLayout(QPagedPaintDevice &Device, const TRenderedLayout &Report);
// Writes the report to Path in Format. Pictures get one file per page: Path for the first page, further
// pages with "-2", "-3" ... before the suffix. CSV and text have a line per printed band; RTF and
// OpenDocument text a paragraph per line of each printed band with its texts on tab stops; XML the pages,
// bands and objects as the layouts' README describes; the workbook a row per line of each band, its texts in
// the columns of their left edges, every number shown alone (amounts, counts, quantities) as a number and
// dates as dates, on one sheet or, with SheetPerPage, a sheet per page. A file that cannot be written is left
// as it was.
void ExportLayout(const TRenderedLayout &Report, TLayoutExport Format, const QString &Path,
                  bool SheetPerPage = false);
// The file-dialog filter and the default suffix of each format.
QString LayoutExportFilter(TLayoutExport Format);
QString LayoutExportSuffix(TLayoutExport Format);
