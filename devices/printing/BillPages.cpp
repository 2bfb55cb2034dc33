// The page-printing modules of the bill printer: the text drawn on pages (module 0), the bill report
// (module 1) and HTML (module 2), each rendered once into a PDF that becomes one job on the CUPS queue.
#include "data/services/Prompt.h"
#include "devices/printing/CupsQueue.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/OrderTags.h"
#include "logic/QrCode.h"
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QTextDocument>
#include <cmath>

namespace {

// Printer pixels per inch of every rendered page.
constexpr int PageDpi = 300;
// With a signing service, the text is split at the first line containing this marker: that line
// and all after it are printed below the verification picture.
const QString EndOfFiscalInvoice = QStringLiteral("END OF FISCAL INVOICE");

// The face in which a text bill or ticket is drawn on a page: Font when it is monospaced, else a monospaced
// face of its size, so that the columns of the text line up as on a receipt printer.
QFont TextBillFont(const QFont &Font)
{
    // QFontInfo describes the face the system really resolves, so a requested monospaced font that
    // is replaced by a proportional one is caught here too.
    if (QFontInfo(Font).fixedPitch()) return Font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (Font.pointSizeF() > 0)
        fixed.setPointSizeF(Font.pointSizeF());
    else if (Font.pixelSize() > 0)
        fixed.setPixelSize(Font.pixelSize());
    // Only size and boldness are carried over to the substitute; other attributes of Font, such as
    // italic, are dropped.
    fixed.setBold(Font.bold());
    return fixed;
}

// Rounds to the nearest whole pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double Value)
{
    return int(std::lround(Value));
}

// The QR code of Text in byte mode (ISO-8859-1), black modules on white, with a quiet zone of 4 modules.
QImage BillQrCodeImage(const QString &Text)
{
    const QImage image = QrCodeImage(Text.toLatin1(), TQrLevel::L, false, 1);
    if (image.isNull())
        throw AppError(TranslateText(14712, QStringLiteral("The QR code cannot be made of this text.")),
                       14712);
    return image;
}

// The picture of the signed invoice as the signing service sends it: Base64 GIF data.
QImage SignedInvoiceImage(const QString &Base64)
{
    QImage image = QImage::fromData(QByteArray::fromBase64(Base64.toLatin1()), "GIF");
    if (image.isNull())
        throw AppError(
            TranslateText(14713, QStringLiteral("The verification picture of the invoice cannot be read.")),
            14713);
    return image;
}

QImage LoadPicture(const QString &Path)
{
    QImage image(Path);
    if (image.isNull())
        throw AppError(TranslateText(14714, QStringLiteral("The picture %1 cannot be read.")).arg(Path),
                       14714);
    return image;
}

} // namespace

void TPOSPrinter::SelectWindowsPrinter(QPrinter &Printer) const
{
    // Never another printer in its place: an unknown queue fails the job.
    CheckCupsQueue(PrinterName);
    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterName);
    // Takes over the queue's default paper. When Qt has no information on the queue, the printer
    // object keeps the page size it already has.
    if (!info.isNull() && info.defaultPageSize().isValid()) Printer.setPageSize(info.defaultPageSize());
}

// Runs Paint once on a PDF and submits the finished file as a single job. Paint draws all copies
// itself and calls newPage only between pages, because beginning the painter already opens the
// first one. If Paint throws, nothing is submitted.
void TPOSPrinter::PrintPages(const std::function<void(QPainter &, QPagedPaintDevice &)> &Paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(PageDpi);
    // Stands before the test of Copies, so an unknown queue is reported even when no copy is
    // wanted.
    SelectWindowsPrinter(printer);
    if (Copies < 1) return;
    const AppError cannotWrite(TranslateText(14715, QStringLiteral("Cannot write the print file.")), 14715);
    QTemporaryFile pdf;
    // Opening creates the file and fixes its unique name. It is then closed so that the printer
    // can write to it by name, and it stays on disk until pdf goes out of scope.
    if (!pdf.open()) throw cannotWrite;
    pdf.close();
    // With no margins, the width and height of the device cover the whole sheet, so the drawing
    // code can measure from the paper's edge.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(QStringLiteral("Keltro"));
    printer.setOutputFileName(pdf.fileName());
    QPainter painter;
    if (!painter.begin(&printer)) throw cannotWrite;
    Paint(painter, printer);
    // Ending the painter completes the PDF, so it must come before the file is opened again and
    // read.
    if (!painter.end() || !pdf.open()) throw cannotWrite;
    SubmitCupsJob(PrinterName, QStringLiteral("Keltro"), CupsPdfFormat, pdf.readAll());
}

// The pictures are decoded before any page is begun, so unusable QR data or an unreadable logo
// stops the job early. The whole layout then runs in printer pixels, with y as the top of the next
// free line.
void TPOSPrinter::PrintOnCanvas(const QString &Text)
{
    const QStringList lines = BillTextLines(Text);
    const bool signing = UsesSigningService();
    // QRCodeText holds Base64 picture data when a signing service is used, otherwise the text to
    // encode. If empty, the image stays null and the QR block below is skipped.
    const QImage qrCode = QRCodeText.isEmpty() ? QImage()
                          : signing            ? SignedInvoiceImage(QRCodeText)
                                               : BillQrCodeImage(QRCodeText);
    const QString logoPath = LogoPath.trimmed();
    // A logo file that does not exist is left out silently, while one that exists but cannot be
    // decoded raises an error in LoadPicture.
    const bool logoFound = ShowLogo && !logoPath.isEmpty() && QFileInfo::exists(logoPath);
    const QImage logo = logoFound ? LoadPicture(logoPath) : QImage();
    PrintPages([&](QPainter &painter, QPagedPaintDevice &device) {
        painter.setFont(TextBillFont(Font));
        painter.setBrush(Qt::NoBrush);
        const QFontMetrics metrics = painter.fontMetrics();
        const int pageW = device.width(), pageH = device.height();
        // Measured once: every copy is laid out the same way.
        QString longest;
        for (const QString &line : lines)
            if (line.size() > longest.size()) longest = line;
        // Width of the text column, as the longest line's character count times the width of one
        // letter. With 40 characters of 25 pixels it is 1000, so on a page 2400 wide centred text
        // starts at 700.
        const int textW = metrics.horizontalAdvance(QString(longest.size(), QLatin1Char('A')));
        const int logoW = std::min(metrics.horizontalAdvance(longest), pageW);
        const int left = PrintInCenter ? std::max(0, Round((pageW - textW) / 2.0)) : 0;
        const int lineH = metrics.height();
        bool firstPage = true;
        int y = 0;
        // The first call only resets y, since the painter has already opened a page; a real page
        // break there would leave a blank sheet in front.
        auto newPage = [&] {
            if (!firstPage) device.newPage();
            firstPage = false;
            y = 0;
        };
        auto writeLine = [&](const QString &line) {
            if (ShowMenuItemIcons) {
                // BitmapNames and Bitmaps run in parallel, and a line gets a picture only if its
                // whole text equals a name. The picture goes above the line.
                const qsizetype picture = BitmapNames.indexOf(line);
                if (picture >= 0 && picture < Bitmaps.size() && !Bitmaps[picture].isNull()) {
                    const QImage &icon = Bitmaps[picture];
                    // The icon's width is a percentage of the line's width: a line of 600 pixels
                    // at 50 percent gives 300, and an icon of 64 by 32 then becomes 300 by 150.
                    const int w = Round(metrics.horizontalAdvance(line) * IconScaleFactor / 100.0);
                    const int h = Round(double(w) * icon.height() / icon.width());
                    painter.drawImage(QRect(left, y, w, h), icon);
                    y += h + 1;
                }
            }
            // drawText expects the baseline, so the ascent is added to the top of the line.
            painter.drawText(left, y + metrics.ascent(), line);
            // Tests whether one more line fits below the one just drawn. With a line height of 50
            // on a page of 3300, a line at 3200 leaves room for one at 3250, and after that one
            // the page changes.
            if (y + 2 * lineH > pageH) {
                device.newPage();
                y = 0;
            } else {
                y += lineH;
            }
        };
        for (int copy = 0; copy < Copies; ++copy) {
            newPage();
            if (logoFound && (!ShowLogoOnlyOnFirstCopy || copy == 0)) {
                // Stretching fits the logo to the longest line, up to the page width. Otherwise it
                // is scaled from its own pixels, where 100 percent means one printer pixel for
                // each image pixel.
                if (StretchLogo) {
                    const int h = Round(double(logoW) * logo.height() / logo.width());
                    painter.drawImage(QRect(0, 0, logoW, h), logo);
                    y = h + 4;
                } else {
                    const int w =
                        LogoScaleFactor == 100 ? logo.width() : Round(logo.width() * LogoScaleFactor / 100.0);
                    const int h = Round(double(w) * logo.height() / logo.width());
                    const int x = PrintInCenter ? std::max(0, Round((pageW - w) / 2.0)) : 0;
                    painter.drawImage(QRect(x, 0, w, h), logo);
                    y = h + 5;
                }
            }
            // Shared by both line loops: the first stops at the marker when signing, and the
            // second continues from there below the QR code. Without signing, the first loop
            // prints everything.
            qsizetype next = 0;
            for (; next < lines.size(); ++next) {
                if (signing && lines[next].contains(EndOfFiscalInvoice)) break;
                writeLine(lines[next]);
            }
            if (!qrCode.isNull()) {
                // At 100 percent the code is as wide as the text column. At 50 percent of a column
                // of 1000 it is 500 wide with an offset of 250; above 100 percent the offset is
                // held at 0.
                const int side = QRCodeScaleFactor == 100 ? textW : Round(textW * QRCodeScaleFactor / 100.0);
                const int qrLeft = QRCodeScaleFactor == 100 ? 0 : std::max(0, Round((textW - side) / 2.0));
                y += lineH;
                // The code moves to a new page as a whole, because a split one could not be
                // scanned.
                if (y + side > pageH) {
                    device.newPage();
                    y = 0;
                }
                painter.save();
                // Smoothing would blur the edges of the enlarged modules; save and restore confine
                // the setting to this picture.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.drawImage(QRect(qrLeft, y, side, side), qrCode);
                painter.restore();
                y += side;
            }
            if (next < lines.size()) {
                if (y + lineH > pageH) {
                    device.newPage();
                    y = 0;
                }
                for (; next < lines.size(); ++next)
                    writeLine(lines[next]);
            }
        }
    });
}

void TBillReport::Draw(QPainter &Painter, QPagedPaintDevice &Device) const
{
    // The report's units are screen pixels (96 per inch).
    const double unit = Device.logicalDpiY() / 96.0;
    const int pageW = Device.width(), pageH = Device.height();
    Painter.setFont(TextBillFont(MainFont));
    const QFontMetrics metrics = Painter.fontMetrics();
    const QStringList lines = BillTextLines(mMain);
    for (int copy = 0; copy < Copies; ++copy) {
        if (copy > 0) Device.newPage();
        int top = Round(10 * unit);
        if (!mHotelLogo.isNull()) {
            // Logo pixels count as screen pixels: at 300 dpi the unit is 3.125, so 200 by 80
            // becomes 625 by 250.
            QSize size = mHotelLogo.size() * unit;
            if (StretchLogo || size.width() > pageW) size = size.scaled(pageW, pageH, Qt::KeepAspectRatio);
            Painter.drawImage(QRect(QPoint(0, 0), size), mHotelLogo);
            top = size.height() + Round(10 * unit);
        }
        int y = top;
        for (const QString &line : lines) {
            // Checked before drawing, so a page is opened only when a line needs it. Later pages
            // start at the top edge, without the space left on the first.
            if (y + metrics.height() > pageH) {
                Device.newPage();
                y = 0;
            }
            Painter.drawText(0, y + metrics.ascent(), line);
            y += metrics.height();
        }
    }
}

void TPOSPrinter::FillBillReport(const QString &Text)
{
    Report.mMain = Text;
    Report.MainFont = Font;
    // Assigned on every call, so a logo from an earlier bill cannot remain; Draw takes a null
    // image as no logo.
    Report.mHotelLogo = ShowLogo && QFileInfo::exists(LogoPath) ? LoadPicture(LogoPath) : QImage();
    Report.StretchLogo = StretchLogo;
    Report.Copies = Copies;
    Report.PrinterName = PrinterName;
}

// Fills Report before Draw reads it. An AppError, including one from loading the logo, is shown to
// the user and becomes false; other exceptions pass through.
bool TPOSPrinter::PrintWithReport(const QString &Text)
{
    try {
        FillBillReport(Text);
        PrintPages([this](QPainter &painter, QPagedPaintDevice &device) { Report.Draw(painter, device); });
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}

QString TPOSPrinter::BillHtml(const QString &Text)
{
    // Text with a table is taken as finished HTML and returned unchanged. Otherwise line breaks
    // become tags, but only inside the body if there is one, so "<body>a\r\nb</body>" gives
    // "<body>a<br>b</body>".
    if (Text.contains(QLatin1String("<table"))) return Text;
    const QString br = QStringLiteral("<br>"), crlf = QStringLiteral("\r\n");
    const qsizetype body = Text.indexOf(QLatin1String("<body>"));
    if (body < 0) return QString(Text).replace(crlf, br);
    const qsizetype start = body + 6;
    qsizetype end = Text.indexOf(QLatin1String("</body>"), start);
    if (end < 0) end = Text.size();
    return Text.left(start) + Text.mid(start, end - start).replace(crlf, br) + Text.mid(end);
}

void TPOSPrinter::PrintHtml(const QString &Html)
{
    QString html = BillHtml(Html);
    ReplaceQrCodeTag(html);
    SaveTextToFile(BillWorkFolder() + QStringLiteral("invoice.htm"), html);
    PrintPages([&](QPainter &painter, QPagedPaintDevice &device) {
        QTextDocument document;
        document.setDefaultFont(Font);
        document.setDefaultStyleSheet(QStringLiteral("pre { font-family: '%1'; }").arg(Font.family()));
        // Must be set before the layout is made, so that point sizes are resolved at the printer's
        // resolution and not the screen's.
        document.documentLayout()->setPaintDevice(&device);
        document.setHtml(html);
        // The margins are in inches: 0.5 becomes 150 pixels at 300 dpi.
        const QRectF page(MarginLeft * PageDpi, MarginTop * PageDpi,
                          device.width() - (MarginLeft + MarginRight) * PageDpi,
                          device.height() - (MarginTop + MarginBottom) * PageDpi);
        document.setPageSize(page.size());
        document.setDocumentMargin(0);
        const int pages = document.pageCount();
        for (int copy = 0; copy < Copies; ++copy) {
            for (int p = 0; p < pages; ++p) {
                if (copy > 0 || p > 0) device.newPage();
                painter.save();
                // The document is one tall strip, so page p is shifted up by p page heights. With
                // a height of 3000 and a top margin of 150, the second page moves by -2850 and its
                // content at 3000 lands at 150.
                painter.translate(page.left(), page.top() - p * page.height());
                const QRectF clip(0, p * page.height(), page.width(), page.height());
                document.drawContents(&painter, clip);
                painter.restore();
            }
        }
    });
}

// The zoom is relative to a width of 1024, so 2048 pixels give "2.00". The two file names must
// match those PrintHtmlAsImage writes and reads.
QStringList TPOSPrinter::HtmlRendererArguments(int PageWidth, int FontSize, const QString &DataFolder)
{
    return {QStringLiteral("--quality"),
            QStringLiteral("100"),
            QStringLiteral("--width"),
            QString::number(PageWidth),
            QStringLiteral("--zoom"),
            FormatFloatDot(QStringLiteral("0.00"), PageWidth / 1024.0),
            QStringLiteral("--minimum-font-size"),
            QString::number(FontSize),
            DataFolder + QStringLiteral("invoice.htm"),
            DataFolder + QStringLiteral("invoice.jpg")};
}

void TPOSPrinter::PrintHtmlAsImage(const QString &Html)
{
    const QString folder = BillWorkFolder();
    QString html = Html;
    ReplaceQrCodeTag(html);
    SaveTextToFile(folder + QStringLiteral("invoice.htm"), html);
    const QString jpg = folder + QStringLiteral("invoice.jpg");
    // Removes the previous bill's picture, so that if the renderer produces none, LoadPicture
    // fails instead of printing the old bill.
    QFile::remove(jpg);
    PrintPages([&](QPainter &painter, QPagedPaintDevice &device) {
        RunProgram(AppFolder + QStringLiteral("wkhtmltoimage"),
                   HtmlRendererArguments(device.width(), Font.pointSize(), folder));
        const QImage picture = LoadPicture(jpg);
        // Rendered once, the same picture on every copy.
        const int h = Round(double(device.width()) * picture.height() / picture.width());
        for (int copy = 0; copy < Copies; ++copy) {
            if (copy > 0) device.newPage();
            painter.drawImage(QRect(0, 0, device.width(), h), picture);
        }
    });
}
