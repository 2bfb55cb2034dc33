#pragma once
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class TOposPOSPrinter;
class TPOSFiscPrinter;

// The bill report of print module 1: the memo "mMain" with the bill text under the picture "mHotelLogo".
// Filled by TPOSPrinter::FillBillReport; drawn on pages for printing and for the X/Z-out preview.
struct TBillReport
{
    QString mMain;
    QFont MainFont;
    QImage mHotelLogo;        // none when the bill shows no logo
    bool StretchLogo = false; // the logo as wide as the page
    int Copies = 1;
    QString PrinterName;
    // Draws every copy, one after another, each from a new page; QPainter is active on Device.
    void Draw(QPainter &Painter, QPagedPaintDevice &Device) const;
};

// The one object through which bills, kitchen tickets and X/Z-out texts are printed (BillPrinter). Its caller
// sets the fields from section "frmBillConfig" before each job, then PrintBillText sends the text to a CUPS
// queue (PrinterType 1, by PrnModule), a serial port (2), a command (3) or the device layer's POS printer
// (0). Each failure is shown once through the prompt and the print call returns false; nothing reports
// success for a job that did not reach its printer.
class TPOSPrinter
{
public:
    TPOSPrinter();
    ~TPOSPrinter();
    TPOSPrinter(const TPOSPrinter &) = delete;
    TPOSPrinter &operator=(const TPOSPrinter &) = delete;

    int Copies = 1;
    QString PrinterName; // CUPS queue, or the device layer's logical device name with PrinterType 0
    QString FiscPrinterInterface = QStringLiteral("OPOS");
    QString DeviceName = QStringLiteral("Printer");
    int IconScaleFactor = 25;    // percent of the line's width
    int LogoScaleFactor = 100;   // percent
    int QRCodeScaleFactor = 100; // percent of the text width
    QList<QImage> Bitmaps;       // item pictures, each at BitmapSize once one is set
    QStringList BitmapNames;
    QSize BitmapSize;
    std::unique_ptr<TOposPOSPrinter> OposPrinter;
    std::unique_ptr<TPOSFiscPrinter> FiscalPrinter; // the fiscal driver of FiscPrinterInterface; none for a
                                                    // name outside the driver list
    TBillReport Report;
    QFont Font;
    int PrinterType = 1; // 0 OPOS, 1 CUPS queue, 2 port, 3 command
    bool AutocutBill = false;
    int CuttingRate = 0;
    bool ShowLogo = false;
    bool ShowLogoOnlyOnFirstCopy = false;
    QString LogoPath;
    bool StretchLogo = false;
    bool PrintInCenter = false;
    bool ShowMenuItemIcons = false;
    double MarginTop = 1.0, MarginLeft = 1.0, MarginBottom = 1.0, MarginRight = 1.0; // inches
    QString QRCodeText;
    int PrnModule = 0; // 0 canvas, 1 bill report, 2 HTML, 3 raw text
    QString PrnCommand;
    QString PrnCOMPort = QStringLiteral("COM1");

    // With PrinterType 0 a new name closes the open device, so that the next print opens the new one.
    void SetPrinterName(const QString &Name);
    // The settings code of "PrinterType": 1 → 1, 3 → 2, 4 → 3, anything else → 0.
    void SetPrinterType(int Code);
    void SetFont(const QFont *Value);
    // The same name keeps the driver and its state (an open port, a sequence number); another frees the old
    // driver and makes the one of the name. A name outside the list leaves none and says so; a driver whose
    // device software cannot be reached says why, and the next choice tries again.
    void SelectFiscalDriver(const QString &Name);
    void ClearBitmaps(int Width, int Height);
    void AddBitmap(const QImage &Bitmap, const QString &Name);

    bool PrintBillText(const QString &Text);
    bool SendRawCommand(const QString &Text);
    // Text in one piece, as one raw job of the queue.
    bool SendRawToPrinter(const QString &Queue, const QString &Text);
    void FillBillReport(const QString &Text);
    bool PrintWithReport(const QString &Text);

    void CloseOposPrinter();
    void DropOposPrinter();

    // "{$command}27,112,0{$/command}" (or "<command>…</command>") becomes the bytes the list names.
    static QString ExpandCommandBlocks(const QString &Text);
    // "27,112,0" or "27;112;0": one character per code, in decimal (Base 10) or hexadecimal digits without
    // prefix (Base 16, an empty item giving 0); raises EConvertError for a non-number.
    static QString DecodeByteList(const QString &List, int Base = 10);
    // "," when the list holds one, else ";".
    static QChar ByteListSeparator(const QString &List);
    // The arguments of the HTML renderer "wkhtmltoimage" for a page PageWidth printer pixels wide.
    static QStringList HtmlRendererArguments(int PageWidth, int FontSize, const QString &DataFolder);
    // The HTML of module 2: "<table" as it stands, else CRLF as "<br>" in the body (or the whole text).
    static QString BillHtml(const QString &Text);
    // Runs Program with Arguments (no shell) and waits while the windows keep working; raises EFileError when
    // it cannot start and AppError when it crashes or ends with a code other than 0.
    static void RunProgram(const QString &Program, const QStringList &Arguments,
                           const QString &WorkingFolder = QString());

private:
    void PrintOnCanvas(const QString &Text);
    void PrintHtml(const QString &Html);
    void PrintHtmlAsImage(const QString &Html);
    void PrintRawToSpooler(const QString &Text);
    void PrintToPort(const QString &Text);
    void PrintByCommand(const QString &Text);
    bool PrintToOposPrinter(const QString &Text);
    // The CUPS queue PrinterName with its page size; raises "Printer not found" for an unknown queue.
    void SelectWindowsPrinter(QPrinter &Printer) const;
    // Renders pages through Paint into a PDF and prints it on PrinterName.
    void PrintPages(const std::function<void(QPainter &, QPagedPaintDevice &)> &Paint);
    bool UsesSigningService() const;
};

// The lines of a bill text (CR LF or LF); a line break at the end starts no further line.
QStringList BillTextLines(const QString &Text);
// The data folder of work files ("bill.txt", "invoice.htm", "invoice.jpg"), ending with "/".
QString BillWorkFolder();
