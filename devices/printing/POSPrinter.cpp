/*
 * Delivers finished bill text to the output the settings chose: a CUPS queue, a serial port, an
 * external command or a printer behind the OPOS layer. PrintBillText is the hub: it branches on
 * PrinterType, for CUPS also on PrnModule, and turns an AppError from the chosen route into a
 * shown message and a false result. The port and command routes expand command blocks into control
 * characters first. The OPOS route opens its device on first use and keeps it in OposPrinter for
 * later jobs until an error, a changed name or the destructor closes it. The fiscal driver is held
 * separately and swapped through SelectFiscalDriver.
 */
#include "devices/printing/POSPrinter.h"
#include "data/DM.h"
#include "data/services/Prompt.h"
#include "devices/SerialPortName.h"
#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/opos/OposChecks.h"
#include "devices/opos/OposPOSPrinter.h"
#include "devices/opos/OposResults.h"
#include "devices/printing/CupsQueue.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>

// An empty text gives one empty line, since split returns a single empty item and the size test
// keeps it. One line break at the end is absorbed, not more: "A\n\n" gives "A" and an empty line.
QStringList BillTextLines(const QString &Text)
{
    QString text = Text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text that ends with a line break has no empty line after it.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TPOSPrinter::RunProgram(const QString &Program, const QStringList &Arguments,
                             const QString &WorkingFolder)
{
    const int code = RunProgramAndWait(Program, Arguments, WorkingFolder);
    // PrintByCommand relies on this exception: without it a command that ended badly would count
    // as a printed bill.
    if (code != 0)
        throw AppError(TranslateText(14705, QStringLiteral("\"%1\" ended with the code %2."))
                           .arg(Program, QString::number(code)),
                       14705);
}

QString BillWorkFolder()
{
    return frmDM ? frmDM->DataFolder : DefaultDataFolder();
}

// Members are initialised in the order of their declaration, so FiscPrinterInterface must stay
// declared ahead of FiscalPrinter: its default is read here to create the driver.
TPOSPrinter::TPOSPrinter() : FiscalPrinter(CreateFiscalDriver(FiscPrinterInterface)) {}

TPOSPrinter::~TPOSPrinter()
{
    CloseOposPrinter();
}

void TPOSPrinter::SetPrinterName(const QString &Name)
{
    // An unchanged name leaves an open OPOS device alone, so setting the fields again before a job
    // does not force a reopen.
    if (Name == PrinterName) return;
    PrinterName = Name;
    if (PrinterType == 0) DropOposPrinter();
}

void TPOSPrinter::SelectFiscalDriver(const QString &Name)
{
    if (Name == FiscPrinterInterface) return;
    FiscPrinterInterface = Name;
    // Frees the old driver before the new one is made, so that both do not hold the same port at
    // once. Assigning the new driver directly would create it while the old one still lived.
    FiscalPrinter.reset();
    try {
        FiscalPrinter = CreateFiscalDriver(Name);
    } catch (const AppError &e) {
        // Clearing the name lets a later call with the same name get past the equality test and
        // try again. An unknown name is kept instead, so choosing it repeatedly shows its message
        // once.
        FiscPrinterInterface.clear();
        ShowError(e);
        return;
    }
    if (!FiscalPrinter)
        ShowError(
            AppError(TranslateText(14804, QStringLiteral("\"%1\" is not a fiscal printer driver of this "
                                                         "program: bills go to no fiscal printer."))
                         .arg(Name),
                     14804));
}

void TPOSPrinter::SetPrinterType(int Code)
{
    switch (Code) {
    case 1:
        PrinterType = 1;
        break;
    case 3:
        PrinterType = 2;
        break;
    case 4:
        PrinterType = 3;
        break;
    default:
        PrinterType = 0;
    }
}

void TPOSPrinter::SetFont(const QFont *Value)
{
    if (Value) Font = *Value;
}

// Starts a new set of pictures. The size given here applies to the bitmaps added afterwards, so
// this call comes first; a width or height of zero or less makes AddBitmap keep the pictures at
// their own size.
void TPOSPrinter::ClearBitmaps(int Width, int Height)
{
    Bitmaps.clear();
    BitmapNames.clear();
    BitmapSize = QSize(Width, Height);
}

void TPOSPrinter::AddBitmap(const QImage &Bitmap, const QString &Name)
{
    BitmapNames.append(Name);
    const bool sized = BitmapSize.isValid() && !BitmapSize.isEmpty();
    // Both lists grow together, so a picture and its name share an index. Scaling ignores the
    // proportions: a 200 by 100 picture with a BitmapSize of 50 by 50 is squeezed to a square.
    Bitmaps.append(sized ? Bitmap.scaled(BitmapSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         : Bitmap.copy());
}

bool TPOSPrinter::PrintBillText(const QString &Text)
{
    // Routes without a result report failure by throwing, so getting past the switch means
    // success. The report and OPOS routes return their own result.
    try {
        switch (PrinterType) {
        case 1:
            switch (PrnModule) {
            case 1:
                return PrintWithReport(Text);
            case 2:
                // Looked up at print time, so adding or removing the renderer changes the route
                // without other settings.
                if (QFileInfo::exists(AppFolder + QStringLiteral("wkhtmltoimage")))
                    PrintHtmlAsImage(Text);
                else
                    PrintHtml(Text);
                break;
            case 3:
                PrintRawToSpooler(Text);
                break;
            default:
                PrintOnCanvas(Text);
            }
            break;
        case 2:
            PrintToPort(Text);
            break;
        case 3:
            PrintByCommand(Text);
            break;
        default:
            return PrintToOposPrinter(Text);
        }
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}

bool TPOSPrinter::SendRawCommand(const QString &Text)
{
    return SendRawToPrinter(PrinterName, Text);
}

bool TPOSPrinter::SendRawToPrinter(const QString &Queue, const QString &Text)
{
    try {
        // The text goes out as it stands, with no line endings added or changed, so a control
        // sequence is not altered by line handling. PrintRawToSpooler, in contrast, rebuilds the
        // lines.
        SubmitCupsJob(Queue, QStringLiteral("MyDocument"), CupsRawFormat, Text.toLatin1());
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
}

void TPOSPrinter::PrintRawToSpooler(const QString &Text)
{
    QByteArray data;
    // Gives every line a CR LF, the last one included: "A\nB" is sent as "A\r\nB\r\n".
    for (const QString &line : BillTextLines(Text))
        data += line.toLatin1() + "\r\n";
    SubmitCupsJob(PrinterName, QStringLiteral("MyDocument"), CupsRawFormat, data);
}

QString TPOSPrinter::ExpandCommandBlocks(const QString &Text)
{
    const QString open = QStringLiteral("<command>"), close = QStringLiteral("</command>");
    QString text = Text;
    // Brings both spellings to one, so the loop needs to look for a single pair of tags.
    text.replace(QStringLiteral("{$command}"), open).replace(QStringLiteral("{$/command}"), close);
    QString result;
    qsizetype from = 0;
    // Copies the plain text before a block, then the decoded block, and moves past it, so decoded
    // characters are not scanned again. "A{$command}27,112,0{$/command}B" becomes five characters:
    // A, the codes 27, 112 and 0, and B.
    for (qsizetype start; (start = text.indexOf(open, from)) >= 0;) {
        result += text.mid(from, start - from);
        const qsizetype listStart = start + open.size();
        qsizetype end = text.indexOf(close, listStart);
        // An unclosed block runs to the end of the text.
        const qsizetype listEnd = end < 0 ? text.size() : end;
        result += DecodeByteList(text.mid(listStart, listEnd - listStart));
        from = end < 0 ? text.size() : end + close.size();
    }
    return result + text.mid(from);
}

QChar TPOSPrinter::ByteListSeparator(const QString &List)
{
    return List.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(';');
}

QString TPOSPrinter::DecodeByteList(const QString &List, int Base)
{
    QString bytes;
    // A trailing separator yields an empty last item, which raises in decimal and gives 0 in
    // hexadecimal; an empty list behaves the same way. A list mixing both separators is cut at the
    // commas, so "1,2;3" fails in decimal on "2;3".
    for (const QString &item : List.split(ByteListSeparator(List))) {
        if (Base == 16) {
            bytes += QChar(HexTextToInt(item.trimmed()));
            continue;
        }
        bool ok = false;
        const int code = item.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(
                TranslateText(14706, QStringLiteral("'%1' is not a valid integer value")).arg(item), 14706);
        // Codes 0 to 255 become the Latin-1 character of the same number, which toLatin1 turns
        // back into that one byte on the port route.
        bytes += QChar(code);
    }
    return bytes;
}

void TPOSPrinter::PrintToPort(const QString &Text)
{
    QSerialPort port(SerialPortPath(PrnCOMPort));
    if (!port.open(QIODevice::ReadWrite))
        throw AppError(
            TranslateText(14707, QStringLiteral("Cannot connect to printer via %1 port.")).arg(PrnCOMPort),
            14707, port.errorString());
    // Blocks are expanded before the split, so a code 10 inside a block counts as a line break
    // too.
    for (const QString &line : BillTextLines(ExpandCommandBlocks(Text))) {
        const QByteArray data = line.toLatin1() + "\r\n";
        bool sent = port.write(data) == data.size();
        // write() only queues the bytes. The loop waits until none are left, because the port
        // closes when it goes out of scope; the five seconds apply to each wait, not to the whole
        // line.
        while (sent && port.bytesToWrite() > 0)
            sent = port.waitForBytesWritten(5000);
        if (!sent)
            throw AppError(TranslateText(14708, QStringLiteral("Cannot send text to printer")), 14708,
                           port.errorString());
        // Only the input is cleared: clearing the output would drop bytes the port has not sent yet.
        port.clear(QSerialPort::Input);
    }
}

void TPOSPrinter::PrintByCommand(const QString &Text)
{
    if (PrnCommand.trimmed().isEmpty())
        throw AppError(TranslateText(14709, QStringLiteral("Printing Command is not defined")), 14709);
    const QString billFile = BillWorkFolder() + QStringLiteral("bill.txt");
    SaveTextToFile(billFile, ExpandCommandBlocks(Text));
    // The bill file's path is one argument whatever it holds: the command line is split before it goes in.
    QStringList arguments = QProcess::splitCommand(PrnCommand);
    // A placeholder may also be part of an argument, as in "--file=<billfile>". The program name
    // is still in the list here, so it is replaced there too.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("<billfile>"), billFile)
            .replace(QStringLiteral("{$billfile}"), billFile);
    const QString program = arguments.takeFirst();
    RunProgram(program, arguments);
}

bool TPOSPrinter::PrintToOposPrinter(const QString &Text)
{
    // A device that does not open has shown its message, under DeviceName, in the device checks.
    if (!OposPrinter) {
        // Keeps the bytes alive while the device is opened: TOposDevice receives a bare pointer
        // into this array.
        const QByteArray word = DeviceName.toLatin1();
        const TOposDevice device{OposDevices::POSPrinter.DeviceClass, word.constData(),
                                 OposDevices::POSPrinter.ClaimTimeMs};
        OposPrinter = OpenOposDevice<TOposPOSPrinter>(device, PrinterName);
    }
    if (!OposPrinter) return false;
    // Any result but Success closes the device, so the next print opens it afresh instead of
    // carrying on in the state the failed call left. OposPrinter is null from then on, which is
    // why the lambda must throw and not return.
    auto check = [this](int Result) {
        if (Result == Opos::Success) return;
        DropOposPrinter();
        throw AppError(TranslateText(14710, QStringLiteral("Error during printing: (%1) %2"))
                           .arg(QStringLiteral("EOposError"),
                                TranslateText(14711, QStringLiteral("%1 returned the error code %2."))
                                    .arg(DeviceName, QString::number(Result))),
                       14710);
    };
    const int station = TOposPOSPrinter::StationReceipt;
    // A transaction is opened only together with the cut, since its end follows the cut. Two
    // copies with AutocutBill run start, print, cut, end twice; without AutocutBill the text is
    // printed twice and nothing is cut.
    const bool transaction = AutocutBill && OposPrinter->CapTransaction();
    for (int copy = 0; copy < Copies; ++copy) {
        if (transaction) check(OposPrinter->TransactionPrint(station, TOposPOSPrinter::TransactionStart));
        check(OposPrinter->PrintNormal(station, Text));
        if (AutocutBill) {
            check(OposPrinter->CutPaper(CuttingRate));
            if (transaction)
                check(OposPrinter->TransactionPrint(station, TOposPOSPrinter::TransactionNormal));
        }
    }
    return true;
}

void TPOSPrinter::CloseOposPrinter()
{
    if (!OposPrinter) return;
    CloseOposDevice(*OposPrinter);
    OposPrinter.reset();
}

void TPOSPrinter::DropOposPrinter()
{
    CloseOposPrinter();
}

bool TPOSPrinter::UsesSigningService() const
{
    // A driver whose creation raised leaves the name empty, so the answer is then false.
    return FiscPrinterInterface == QLatin1String("FijiSDC");
}
