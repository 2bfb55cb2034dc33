/*
 * Draws a rendered report with QPainter and writes it to a file in the formats of TLayoutExport.
 * ExportLayout chooses the way: PDF, picture files and the pictures and charts in HTML go through
 * PaintObject, which places an object by a scale in dots per millimetre, while CSV, plain text,
 * RTF, ODT and XLSX use the texts only, grouped by BandRows or BandLines. XML walks the object
 * list itself. Positions are millimetres from the page's corner. The page searches and the XML
 * need the objects in page order.
 */
#include "reports/engine/LayoutExport.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "reports/engine/LayoutRender.h"
#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QXmlStreamWriter>
#include <cerrno>
#include <cstdio>
#include <map>
#include <xlsxwriter.h>

namespace {

constexpr double MmPerInch = 25.4;

// The objects of one page; the renderer lays them out page after page.
std::pair<const TDrawnObject *, const TDrawnObject *> PageObjects(const TRenderedLayout &Report, int Page)
{
    const TDrawnObject *first = Report.Objects.constData();
    const TDrawnObject *last = first + Report.Objects.size();
    // Two binary searches that need Page to rise through the list. With pages 1, 1, 2, 2, 3 page 2
    // gives the range from index 2 up to index 4, the end not included; a page without objects
    // gives an empty range.
    const TDrawnObject *from =
        std::partition_point(first, last, [Page](const TDrawnObject &o) { return o.Page < Page; });
    return {from, std::partition_point(from, last, [Page](const TDrawnObject &o) { return o.Page <= Page; })};
}

QFont ObjectFont(const TLayoutObject &O)
{
    QFont font(O.FixedPitch ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(O.FontSize);
    font.setBold(O.Bold);
    font.setItalic(O.Italic);
    return font;
}

// Draws background, border and bars in one box. The pen it sets is black and 0.2 mm wide, the same
// as its callers' pen, so nothing is put back; the changed font is noticed by PaintObject at the
// next text.
void PaintChart(QPainter &Painter, const TDrawnObject &O, const QRectF &Box, double DotsPerMm)
{
    if (O.Object->WhiteBackground) Painter.fillRect(Box, Qt::white);
    Painter.setPen(QPen(Qt::black, 0.2 * DotsPerMm));
    Painter.drawRect(Box);
    const QList<std::pair<QString, double>> &bars = O.Object->Bars;
    if (bars.isEmpty()) return;
    // Starts at 0, so with no positive bar it stays 0 and the height below skips the division.
    double top = 0;
    for (const auto &bar : bars)
        top = std::max(top, bar.second);
    const double label = 5 * DotsPerMm;
    const QRectF plot = Box.adjusted(2 * DotsPerMm, 2 * DotsPerMm, -2 * DotsPerMm, -label);
    const double slot = plot.width() / bars.size();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(6);
    Painter.setFont(font);
    for (int i = 0; i < bars.size(); ++i) {
        // Heights are relative to the highest bar, and a negative value gets no height. In a plot
        // 53 mm high, 50 against a top of 100 gives 26.5 mm.
        const double h = top > 0 ? std::max(0.0, bars[i].second) / top * plot.height() : 0;
        const QRectF bar(plot.left() + i * slot + slot * 0.15, plot.bottom() - h, slot * 0.7, h);
        Painter.fillRect(bar, QColor(0x4f, 0x81, 0xbd));
        Painter.drawText(QRectF(plot.left() + i * slot, plot.bottom(), slot, label), Qt::AlignCenter,
                         bars[i].first);
    }
}

// Box is in millimetres and is scaled here once. Lines and frames use the painter's current pen,
// so the caller must have set one, as PaintLayoutPage and ObjectImage do.
void PaintObject(QPainter &Painter, const TDrawnObject &O, double DotsPerMm)
{
    const QRectF box(O.Box.x() * DotsPerMm, O.Box.y() * DotsPerMm, O.Box.width() * DotsPerMm,
                     O.Box.height() * DotsPerMm);
    switch (O.Object->Type) {
    case TObjectType::Text: {
        // Choosing a font is dear on a PDF device: only when it changes.
        const QFont font = ObjectFont(*O.Object);
        if (Painter.font() != font) Painter.setFont(font);
        QString text = O.Text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const int flags = int(O.Object->Align) | (O.Object->WordWrap ? int(Qt::TextWordWrap) : 0);
        // Keeps text half a millimetre off the left and right edges, where frame lines may run.
        Painter.drawText(box.adjusted(DotsPerMm * 0.5, 0, -DotsPerMm * 0.5, 0), flags, text);
        break;
    }
    case TObjectType::Picture:
        if (!O.Object->Picture.isNull()) {
            // The picture keeps its proportions and sits at the top left: 200 by 100 pixels in a
            // box of 50 by 50 dots is drawn 50 by 25.
            const QSize fitted = O.Object->Picture.size().scaled(box.size().toSize(), Qt::KeepAspectRatio);
            Painter.drawImage(QRectF(box.topLeft(), QSizeF(fitted)), O.Object->Picture);
        }
        break;
    case TObjectType::Line:
        Painter.drawLine(box.topLeft(), box.topLeft() + QPointF(box.width(), box.height()));
        break;
    case TObjectType::Chart:
        PaintChart(Painter, O, box, DotsPerMm);
        break;
    }
    const QString &frame = O.Object->Frame;
    if (frame.contains(u'l')) Painter.drawLine(box.topLeft(), box.bottomLeft());
    if (frame.contains(u't')) Painter.drawLine(box.topLeft(), box.topRight());
    if (frame.contains(u'r')) Painter.drawLine(box.topRight(), box.bottomRight());
    if (frame.contains(u'b')) Painter.drawLine(box.bottomLeft(), box.bottomRight());
}

QPageSize PageSize(const TRenderedLayout &Report)
{
    return QPageSize(Report.PageSize == QLatin1String("Letter") ? QPageSize::Letter : QPageSize::A4);
}

QByteArray PngBytes(const QImage &Image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return bytes;
}

// A picture or chart as it is drawn, for the HTML page.
QImage ObjectImage(const TDrawnObject &O)
{
    constexpr double dotsPerMm = 96 / MmPerInch;
    // At 96 dots per inch a box 50 mm wide becomes 189 pixels. At least one pixel each way, since
    // a painter cannot open an image without size.
    QImage image(qMax(1, qRound(O.Box.width() * dotsPerMm)), qMax(1, qRound(O.Box.height() * dotsPerMm)),
                 QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 0.2 * dotsPerMm));
    // A copy moved to the corner, because the image holds this object alone and the HTML places
    // it; the report's own object stays put.
    TDrawnObject moved = O;
    moved.Box.moveTopLeft({0, 0});
    PaintObject(painter, moved, dotsPerMm);
    return image;
}

// Builds one absolutely placed block per object inside a block per page, so the browser repeats
// the printed positions in millimetres. Pictures and charts are embedded as base64 PNG, which
// keeps the page a single file.
QString Html(const TRenderedLayout &Report)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title><style>\n"
                                  ".page {position: relative; width: %2mm; height: %3mm; margin-bottom: 5mm; "
                                  "border: 1px solid #ccc; font-family: 'DejaVu Sans';}\n"
                                  ".page div {position: absolute; overflow: hidden; white-space: pre;}\n"
                                  "</style></head><body>\n")
                       .arg(HtmlEscape(Report.DocumentTitle()))
                       .arg(Report.PageWidth)
                       .arg(Report.PageHeight);
    for (int page = 1; page <= Report.PageCount; ++page) {
        html += QStringLiteral("<div class=\"page\">\n");
        for (auto [o, end] = PageObjects(Report, page); o != end; ++o) {
            if (o->Object->Type == TObjectType::Line) continue;
            const TLayoutObject &obj = *o->Object;
            QString style = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                                .arg(o->Box.x())
                                .arg(o->Box.y())
                                .arg(o->Box.width())
                                .arg(o->Box.height());
            if (obj.Type != TObjectType::Text) {
                html += QStringLiteral("<div style=\"%1\"><img src=\"data:image/png;base64,%2\" "
                                       "style=\"width:100%;height:100%\"></div>\n")
                            .arg(style, QString::fromLatin1(PngBytes(ObjectImage(*o)).toBase64()));
                continue;
            }
            style += QStringLiteral("font-size:%1pt;").arg(obj.FontSize);
            if (obj.FixedPitch) style += QStringLiteral("font-family:'DejaVu Sans Mono';white-space:pre;");
            if (obj.Bold) style += QStringLiteral("font-weight:bold;");
            if (obj.Align & Qt::AlignRight) style += QStringLiteral("text-align:right;");
            if (obj.Align & Qt::AlignHCenter) style += QStringLiteral("text-align:center;");
            // Escaped first, or the break tags put in next would be shown as text.
            QString text = HtmlEscape(o->Text);
            text.replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(u'\n', QLatin1String("<br>"));
            // Both values go in with one call, so a "%1" or "%2" inside a report text is not taken
            // for a place to fill.
            html += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, text);
        }
        html += QStringLiteral("</div>\n");
    }
    return html + QStringLiteral("</body></html>");
}

// The texts of each printed band, left to right.
QList<QList<const TDrawnObject *>> BandRows(const TRenderedLayout &Report)
{
    // The ordered map returns the bands by rising instance number. It holds pointers into
    // Report.Objects, so the result is good only while the report lives unchanged.
    std::map<int, QList<const TDrawnObject *>> rows;
    for (const TDrawnObject &o : Report.Objects)
        if (o.Object->Type == TObjectType::Text) rows[o.BandInstance].append(&o);
    QList<QList<const TDrawnObject *>> out;
    for (auto &[instance, row] : rows) {
        Q_UNUSED(instance)
        std::stable_sort(row.begin(), row.end(), [](auto *a, auto *b) {
            // Top to bottom, then left to right; texts at the same spot keep the order in which
            // they were laid out. BandLines relies on texts of one height ending up next to each
            // other.
            return a->Box.y() != b->Box.y() ? a->Box.y() < b->Box.y() : a->Box.x() < b->Box.x();
        });
        out.append(row);
    }
    return out;
}

// The lines of each printed band: its texts of one height on the page, left to right. A title band's name,
// period and location stay lines of their own.
QList<QList<const TDrawnObject *>> BandLines(const TRenderedLayout &Report)
{
    QList<QList<const TDrawnObject *>> lines;
    for (const auto &row : BandRows(Report))
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Heights must be exactly equal to share a line. A band with texts at 10, 10 and 15 mm
            // gives two lines, and a new band starts a new line even if its first text has the
            // same height as the text before.
            if (i == 0 || row[i]->Box.y() != row[i - 1]->Box.y()) lines.append(QList<const TDrawnObject *>());
            lines.last().append(row[i]);
        }
    return lines;
}

// A field stays within one record, so breaks become blanks. Quotes are doubled before the outer
// ones are added, or those would be doubled too: 5" pipe, long becomes "5"" pipe, long".
QString CsvField(const QString &Text)
{
    QString field = Text.trimmed();
    field.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
    if (field.contains(u'"') || field.contains(u',')) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = u'"' + field + u'"';
    }
    return field;
}

// One record per band, so a band with several heights of text puts them all in the same record, in
// the order of BandRows. Empty texts keep their field, so the fields after them stay in place.
QString Csv(const TRenderedLayout &Report)
{
    QString csv;
    for (const auto &row : BandRows(Report)) {
        QStringList fields;
        for (const TDrawnObject *o : row)
            fields.append(CsvField(o->Text));
        csv += fields.join(u',') + QLatin1String("\r\n");
    }
    return csv;
}

// Each band as one line, every text at the column of its left edge (two millimetres a character).
QString PlainText(const TRenderedLayout &Report)
{
    QString text;
    for (const auto &row : BandRows(Report)) {
        QString line;
        for (const TDrawnObject *o : row) {
            QString shown = o->Text.trimmed();
            shown.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
            // Skipped before the padding, so an empty text neither moves the line on nor adds a
            // blank; a band of empty texts still gives an empty line.
            if (shown.isEmpty()) continue;
            const int column = qRound(o->Box.x() / 2);
            // Padding never shortens: a text at 50 mm belongs at column 25, and if the line is
            // already longer it follows after a blank instead of writing over what is there.
            line = line.leftJustified(column, u' ');
            if (!line.isEmpty() && !line.endsWith(u' ')) line += u' ';
            line += shown;
        }
        text += line + QLatin1String("\r\n");
    }
    return text;
}

// RTF text: the control characters escaped, line breaks as \line, everything beyond ASCII as \uN? (the
// reader that knows no Unicode shows the "?").
QString RtfText(const QString &Text)
{
    QString out;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u == u'\n')
            out += QLatin1String("\\line ");
        else if (u == u'\r')
            continue;
        else if (u == u'\t')
            out += QLatin1String("\\tab ");
        else if (u < 0x20)
            continue;
        else if (u > 0x7e)
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        else
            out += c;
    }
    return out;
}

// Twips are 1440 to the inch: 25.4 mm is 1440, and the 210 mm of A4 are 11906 after rounding.
int Twips(double Mm)
{
    return qRound(Mm / MmPerInch * 1440);
}

// One paragraph per line of each printed band, its texts on tab stops at their objects' left edges
// (right-aligned ones at their right edges), bold and italic kept, a page break between the pages.
QString Rtf(const TRenderedLayout &Report)
{
    // The page margins are 0 because the tab stops are measured from the paper's left edge, where
    // the printed positions start too.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
                                 "\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                      .arg(Twips(Report.PageWidth))
                      .arg(Twips(Report.PageHeight))
                      .arg(Report.Landscape ? QStringLiteral("\\landscape") : QString());
    int page = 1;
    for (const auto &row : BandLines(Report)) {
        if (row.isEmpty()) continue;
        if (row.first()->Page != page) {
            rtf += QStringLiteral("\\page\n");
            page = row.first()->Page;
        }
        QString stops, texts;
        for (const TDrawnObject *o : row) {
            const bool right = o->Object->Align & Qt::AlignRight;
            stops += right ? QStringLiteral("\\tqr\\tx%1").arg(Twips(o->Box.right()))
                           : QStringLiteral("\\tx%1").arg(Twips(o->Box.x()));
            // RTF counts font sizes in half points, so 9 becomes \fs18. The braces around each
            // text end its bold and italic there.
            QString format = QStringLiteral("\\fs%1").arg(qRound(o->Object->FontSize * 2));
            if (o->Object->Bold) format += QLatin1String("\\b");
            if (o->Object->Italic) format += QLatin1String("\\i");
            texts += QStringLiteral("\\tab{%1 %2}").arg(format, RtfText(o->Text.trimmed()));
        }
        // \pard clears the stops of the paragraph before, which RTF would otherwise carry over.
        rtf += QStringLiteral("\\pard%1%2\\par\n").arg(stops, texts);
    }
    return rtf + QLatin1Char('}');
}

// The rendered report as XML (described in resources/layouts/README.md): its pages, the printed bands on
// each and their objects with name, position and text.
QByteArray Xml(const TRenderedLayout &Report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("name"), Report.Name);
    xml.writeAttribute(QStringLiteral("pageWidth"), QString::number(Report.PageWidth));
    xml.writeAttribute(QStringLiteral("pageHeight"), QString::number(Report.PageHeight));
    int page = 0, band = 0;
    const auto mm = [](double Value) { return QString::number(Value, 'f', 1); };
    for (const TDrawnObject &o : Report.Objects) {
        if (o.Page != page) {
            // The band is closed before the page around it. Resetting it to 0 makes the next
            // object open a band again, even if its instance number has not changed.
            if (band) xml.writeEndElement();
            if (page) xml.writeEndElement();
            page = o.Page;
            band = 0;
            xml.writeStartElement(QStringLiteral("page"));
            xml.writeAttribute(QStringLiteral("number"), QString::number(page));
        }
        if (o.BandInstance != band) {
            if (band) xml.writeEndElement();
            band = o.BandInstance;
            xml.writeStartElement(QStringLiteral("band"));
            xml.writeAttribute(QStringLiteral("name"), o.Band);
        }
        xml.writeStartElement(QStringLiteral("object"));
        xml.writeAttribute(QStringLiteral("name"), o.Object->Name);
        xml.writeAttribute(QStringLiteral("x"), mm(o.Box.x()));
        xml.writeAttribute(QStringLiteral("y"), mm(o.Box.y()));
        xml.writeAttribute(QStringLiteral("w"), mm(o.Box.width()));
        xml.writeAttribute(QStringLiteral("h"), mm(o.Box.height()));
        if (o.Object->Type == TObjectType::Text) xml.writeCharacters(o.Text);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

// The bands' lines as paragraphs of a text document, like the RTF: tab stops, bold and italic, page breaks.
QByteArray Odt(const TRenderedLayout &Report)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    int page = 1;
    bool first = true;
    for (const auto &row : BandLines(Report)) {
        if (row.isEmpty()) continue;
        QTextBlockFormat block;
        QList<QTextOption::Tab> tabs;
        for (const TDrawnObject *o : row) {
            const bool right = o->Object->Align & Qt::AlignRight;
            // Tab positions in points.
            tabs.append(QTextOption::Tab((right ? o->Box.right() : o->Box.x()) / MmPerInch * 72,
                                         right ? QTextOption::RightTab : QTextOption::LeftTab));
        }
        block.setTabPositions(tabs);
        if (row.first()->Page != page) {
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            page = row.first()->Page;
        }
        // A new document already has one empty paragraph; the first line takes it over, as
        // inserting a block would leave a blank paragraph on top.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        for (const TDrawnObject *o : row) {
            QTextCharFormat format;
            format.setFont(ObjectFont(*o->Object));
            cursor.insertText(QStringLiteral("\t"), format);
            QString text = o->Text.trimmed();
            // A line separator breaks within the paragraph; a newline would make insertText begin
            // a new one.
            text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator))
                .replace(u'\n', QChar::LineSeparator);
            cursor.insertText(text, format);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    if (!writer.write(&document))
        throw EFileError(TranslateText(13025, QStringLiteral("The OpenDocument text cannot be made.")),
                         13025);
    return bytes;
}

// The spreadsheet's column of each left edge (whole millimetres) that a text starts at, left to right.
std::map<int, int> SheetColumns(const TRenderedLayout &Report)
{
    std::map<int, int> columns;
    // Rounding brings edges that differ slightly together: left edges of 9.8, 10.2 and 50 give the
    // keys 10 and 50.
    for (const TDrawnObject &o : Report.Objects)
        if (o.Object->Type == TObjectType::Text) columns[qRound(o.Box.x())] = 0;
    int next = 0;
    // The map is sorted by key, so numbering it in order runs left to right: 10 becomes column 0
    // and 50 column 1. The set covers the whole report, which keeps a column in place across bands
    // and sheets.
    for (auto &[left, column] : columns) {
        Q_UNUSED(left)
        column = next++;
    }
    return columns;
}

// The decimals of a fixed-point object format ("%B.Af"), -1 for any other.
int FixedDecimals(const QString &Format)
{
    const std::optional<std::pair<int, int>> fixed = FixedFormat(Format);
    return fixed ? fixed->second : -1;
}

// Fills the workbook: a row per line of each printed band, each text in the column of its left edge, on one
// sheet or on a sheet per page. A number alone (an amount, a count, a quantity) or a text in a fixed-point
// format that reads as a number goes in as a number, with the format's decimals where it has them; a date
// alone as a date; every other text as a string, so a text from the database that looks like a formula stays
// text. Returns the first write that failed.
lxw_error FillWorkbook(lxw_workbook *Book, const TRenderedLayout &Report, bool SheetPerPage)
{
    const std::map<int, int> columns = SheetColumns(Report);
    // Number formats: -1 none, 0 or more a fixed number of decimals; the spreadsheet's own date formats.
    constexpr int ShortDate = -14, DateAndTime = -22;
    // One workbook format per mix of bold, italic, alignment and number format, shared by the
    // cells that need it rather than made anew for each.
    std::map<std::tuple<bool, bool, int, int>, lxw_format *> formats;
    const auto format = [&](const TLayoutObject &O, int Decimals) {
        const int align = O.Align & Qt::AlignRight     ? LXW_ALIGN_RIGHT
                          : O.Align & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                       : LXW_ALIGN_NONE;
        lxw_format *&f = formats[{O.Bold, O.Italic, align, Decimals}];
        if (!f) {
            f = workbook_add_format(Book);
            if (O.Bold) format_set_bold(f);
            if (O.Italic) format_set_italic(f);
            if (align != LXW_ALIGN_NONE) format_set_align(f, uint8_t(align));
            // The negative codes are built-in format numbers with the sign turned: -14 selects
            // number 14. With 2 decimals the text below is "0.00"; -1 matches no branch and leaves
            // the general format.
            if (Decimals < -1)
                format_set_num_format_index(f, uint8_t(-Decimals));
            else if (Decimals > 0)
                format_set_num_format(f, ("0." + QByteArray(Decimals, '0')).constData());
            else if (Decimals == 0)
                format_set_num_format(f, "0");
        }
        return f;
    };
    lxw_error failed = LXW_NO_ERROR;
    lxw_worksheet *sheet = nullptr;
    std::map<int, double> widths;
    // About two millimetres to a character of the sheet's column width.
    const auto setWidths = [&] {
        // A widest text of 38 mm gives a column 20 characters wide. The widths are cleared
        // afterwards, since each sheet collects its own.
        for (const auto &[column, width] : widths)
            worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width / 1.9, nullptr);
        widths.clear();
    };
    lxw_row_t row = 0;
    int page = 0;
    for (const auto &band : BandRows(Report)) {
        if (band.isEmpty()) continue;
        if (!sheet || (SheetPerPage && band.first()->Page != page)) {
            // Must run before sheet is replaced, since setWidths writes to the current one.
            if (sheet) setWidths();
            page = band.first()->Page;
            const QByteArray name = SheetPerPage
                                        ? TranslateText(13026, QStringLiteral("Page %1")).arg(page).toUtf8()
                                        : QByteArray();
            sheet = workbook_add_worksheet(Book, SheetPerPage ? name.constData() : nullptr);
            if (!sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
            row = 0;
        }
        for (qsizetype i = 0; i < band.size(); ++i) {
            const TDrawnObject &o = *band[i];
            // Rows advance within a band as its texts step down the page: heights 10, 10 and 15
            // fill rows 0, 0 and 1, and the next band starts at row 2.
            if (i > 0 && o.Box.y() != band[i - 1]->Box.y()) ++row;
            const int column = columns.at(qRound(o.Box.x()));
            widths[column] = std::max(widths[column], o.Box.width());
            QString text = o.Text.trimmed();
            const int decimals = FixedDecimals(o.Object->Format);
            bool number = o.Number.has_value();
            double value = o.Number.value_or(0);
            // Reading the shown text is the fallback for when the renderer supplied no number.
            if (!number && decimals >= 0) {
                // An amount shown with the currency sign is still a number.
                QString figure = text;
                if (o.Object->CurrencySign && !CurrencySign.isEmpty())
                    figure = figure.remove(CurrencySign).trimmed();
                // The conversion expects a point: with a comma as separator "1,50" becomes 1.5. If
                // it fails, number stays false and the text is written as a string.
                value = figure.replace(o.Object->DecimalSeparator, u'.').toDouble(&number);
            }
            lxw_error rc;
            if (o.Date.isValid()) {
                const QDateTime &when = o.Date;
                lxw_datetime cell = {
                    when.date().year(),   when.date().month(),
                    when.date().day(),    when.time().hour(),
                    when.time().minute(), when.time().second() + when.time().msec() / 1000.0};
                rc = worksheet_write_datetime(
                    sheet, row, lxw_col_t(column), &cell,
                    format(*o.Object, o.DateOnly ? ShortDate : DateAndTime));
            } else if (number) {
                rc =
                    worksheet_write_number(sheet, row, lxw_col_t(column), value, format(*o.Object, decimals));
            } else {
                rc = worksheet_write_string(sheet, row, lxw_col_t(column), text.toUtf8().constData(),
                                            format(*o.Object, -1));
            }
            if (failed == LXW_NO_ERROR) failed = rc;
        }
        ++row;
    }
    if (!sheet) sheet = workbook_add_worksheet(Book, nullptr); // a workbook needs a sheet
    if (!sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    setWidths();
    return failed;
}

// libxlsxwriter writes to a named file only: it goes to a temporary file beside the chosen one, which then
// takes its place.
void WriteWorkbook(const TRenderedLayout &Report, const QString &Path, bool SheetPerPage)
{
    const auto failure = [&Path](const QString &Reason) {
        return EFileError(
            TranslateText(13024, QStringLiteral("The file %1 cannot be written: %2")).arg(Path, Reason),
            13024);
    };
    const QFileInfo target(Path);
    QString temporary;
    {
        // Only reserves a free name; the library creates the file anew, with the user's usual rights.
        QTemporaryFile reserve(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
        if (!reserve.open()) throw failure(reserve.errorString());
        temporary = reserve.fileName();
    }
    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook *book = workbook_new(temporaryName.constData());
    if (!book) throw failure(QStringLiteral("out of memory"));
    const lxw_error filled = FillWorkbook(book, Report, SheetPerPage);
    // The workbook is closed even after a failed fill, because closing also frees it. The fill's
    // error came first and is the one reported.
    const lxw_error closed = workbook_close(book);
    if (filled != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(temporary);
        throw failure(QString::fromUtf8(lxw_strerror(filled != LXW_NO_ERROR ? filled : closed)));
    }
    // Both names are in one directory, so the rename stays within one file system and, on POSIX,
    // replaces an existing target in one step.
    if (std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(temporary);
        throw failure(reason);
    }
}

// The first page keeps the chosen name; "day.end.png" gives "day.end-2.png" for page 2, as
// completeBaseName keeps all but the last suffix.
QString PagePath(const QString &Path, int Page)
{
    if (Page == 1) return Path;
    const QFileInfo info(Path);
    return info.dir().filePath(
        QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(Page).arg(info.suffix()));
}

} // namespace

// Sets the pen that PaintObject relies on, 0.2 mm at the given scale, so lines have the same
// thickness at any resolution. Callers see to the page size and the background.
void PaintLayoutPage(QPainter &Painter, const TRenderedLayout &Report, int Page, double DotsPerMm)
{
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);
    Painter.setPen(QPen(Qt::black, 0.2 * DotsPerMm));
    for (auto [o, end] = PageObjects(Report, Page); o != end; ++o)
        PaintObject(Painter, *o, DotsPerMm);
}

QImage LayoutPageImage(const TRenderedLayout &Report, int Page, int Dpi)
{
    const double dotsPerMm = Dpi / MmPerInch;
    QImage image(qRound(Report.PageWidth * dotsPerMm), qRound(Report.PageHeight * dotsPerMm),
                 QImage::Format_RGB32);
    // Font sizes are in points and are turned into pixels by the image's own resolution, so it has
    // to match the scale: 150 dpi makes 5906 dots per metre.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintLayoutPage(painter, Report, Page, dotsPerMm);
    return image;
}

void PaintLayout(QPagedPaintDevice &Device, const TRenderedLayout &Report)
{
    // Set before the painter begins, so the first page already has the right size. Margins of 0
    // put the origin at the paper's corner, where the report's positions start.
    Device.setPageLayout(QPageLayout(PageSize(Report),
                                     Report.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&Device))
        throw EFileError(TranslateText(13023, QStringLiteral("The report cannot be printed.")), 13023);
    const double dotsPerMm = Device.logicalDpiX() / MmPerInch;
    for (int page = 1; page <= Report.PageCount; ++page) {
        // Starting to paint opens the first page, so only later ones are asked for.
        if (page > 1) Device.newPage();
        PaintLayoutPage(painter, Report, page, dotsPerMm);
    }
    painter.end();
}

void ExportLayout(const TRenderedLayout &Report, TLayoutExport Format, const QString &Path, bool SheetPerPage)
{
    switch (Format) {
    case TLayoutExport::Pdf: {
        // Painted whole in memory first; an error while painting leaves the file at Path as it
        // was. The inner block ends the writer before the buffer is read.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(300);
            writer.setTitle(Report.DocumentTitle());
            PaintLayout(writer, Report);
        }
        WriteFileAtomically(Path, buffer.data());
        return;
    }
    case TLayoutExport::Html:
        WriteHtmlFile(Path, Html(Report));
        return;
    case TLayoutExport::Csv:
        WriteFileAtomically(Path, Csv(Report).toUtf8());
        return;
    case TLayoutExport::Text:
        WriteFileAtomically(Path, PlainText(Report).toUtf8());
        return;
    case TLayoutExport::Rtf:
        // Loses nothing, as RtfText has turned everything beyond ASCII into escapes.
        WriteFileAtomically(Path, Rtf(Report).toLatin1());
        return;
    case TLayoutExport::Xml:
        WriteFileAtomically(Path, Xml(Report));
        return;
    case TLayoutExport::Odt:
        WriteFileAtomically(Path, Odt(Report));
        return;
    case TLayoutExport::Xlsx:
        WriteWorkbook(Report, Path, SheetPerPage);
        return;
    case TLayoutExport::Png:
    case TLayoutExport::Jpeg:
    case TLayoutExport::Tiff:
        for (int page = 1; page <= Report.PageCount; ++page) {
            const QString path = PagePath(Path, page);
            // The picture format comes from Format and not from the file's name, so an unusual
            // extension in Path does not change it.
            QImageWriter writer(path, LayoutExportSuffix(Format).toLatin1());
            if (!writer.write(LayoutPageImage(Report, page, 150)))
                throw EFileError(TranslateText(13024, QStringLiteral("The file %1 cannot be written: %2"))
                                     .arg(path, writer.errorString()),
                                 13024);
        }
        return;
    }
}

// LayoutExportSuffix reads the extension out of these texts, so each needs exactly one "*."
// pattern, closed by a single bracket at the end. The empty result is for a value outside the
// enumeration.
QString LayoutExportFilter(TLayoutExport Format)
{
    switch (Format) {
    case TLayoutExport::Pdf:
        return QStringLiteral("PDF file (*.pdf)");
    case TLayoutExport::Html:
        return QStringLiteral("HTML file (*.htm)");
    case TLayoutExport::Csv:
        return QStringLiteral("CSV file (*.csv)");
    case TLayoutExport::Text:
        return QStringLiteral("Text file (*.txt)");
    case TLayoutExport::Png:
        return QStringLiteral("PNG picture (*.png)");
    case TLayoutExport::Jpeg:
        return QStringLiteral("JPEG picture (*.jpg)");
    case TLayoutExport::Tiff:
        return QStringLiteral("TIFF picture (*.tif)");
    case TLayoutExport::Rtf:
        return QStringLiteral("Rich text file (*.rtf)");
    case TLayoutExport::Xml:
        return QStringLiteral("XML file (*.xml)");
    case TLayoutExport::Odt:
        return QStringLiteral("OpenDocument text (*.odt)");
    case TLayoutExport::Xlsx:
        return QStringLiteral("Spreadsheet (*.xlsx)");
    }
    return {};
}

// Cuts the extension out of the filter, which keeps the two from drifting apart: "PDF file
// (*.pdf)" leaves "pdf)" after the "*.", and chopped removes the bracket.
QString LayoutExportSuffix(TLayoutExport Format)
{
    const QString filter = LayoutExportFilter(Format);
    return filter.mid(filter.indexOf(QLatin1String("*.")) + 2).chopped(1);
}
