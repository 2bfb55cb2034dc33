/*
 * Opens the till's cash drawer by the configured route and keeps its settings in an ini section.
 * OpenDrawer chooses the route: a fiscal driver that opens the drawer itself comes first, then the
 * serial port, the printer's queue or the OPOS device. The three routes after the fiscal one first
 * turn the command text into bytes through Command, which shows a syntax error and stops them.
 * Serial port and OPOS control are created on first use and kept for later openings.
 */
#include "devices/printing/POSCashDrawer.h"
#include "data/services/Prompt.h"
#include "devices/SerialPortName.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/opos/OposCashDrawer.h"
#include "devices/opos/OposChecks.h"
#include "devices/opos/OposResults.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QSerialPort>

namespace {

const QString Com = QStringLiteral("com"), WinPrinter = QStringLiteral("winprinter"),
              OposDriver = QStringLiteral("opos");
const QString Ansi = QStringLiteral("ansi"), Dec = QStringLiteral("dec"), Hex = QStringLiteral("hex");

// The comparison is case-sensitive: "WinPrinter" is not "winprinter", so as a method it becomes
// "opos".
QString OneOf(const QString &Value, std::initializer_list<QString> Known, const QString &Otherwise)
{
    for (const QString &known : Known)
        if (Value == known) return Value;
    return Otherwise;
}

void ShowDrawerError(int TextNo, const QString &Text, const QString &Detail = QString())
{
    ShowError(AppError(TranslateText(TextNo, Text), TextNo, Detail));
}

} // namespace

// Constructor and destructor are defined here because the header only declares the serial port and
// OPOS classes, and the unique_ptr members need the full types.
TPOSCashDrawer::TPOSCashDrawer() = default;

TPOSCashDrawer::~TPOSCashDrawer()
{
    if (m_control) CloseOposDevice(*m_control);
}

void TPOSCashDrawer::LoadDrawerSettings(const TKeltroMemIniFile &Ini)
{
    ConMethod = OneOf(Ini.ReadString(SectionName, QStringLiteral("ConMethod"), OposDriver), {Com, WinPrinter},
                      OposDriver);
    CommandText = Ini.ReadString(SectionName, QStringLiteral("CommandText"), QString());
    CommandFormat =
        OneOf(Ini.ReadString(SectionName, QStringLiteral("CommandFormat"), Hex), {Ansi, Dec}, Hex);
    LDN = Ini.ReadString(SectionName, QStringLiteral("LDN"), QString());
    ComPort = Ini.ReadString(SectionName, QStringLiteral("ComPort"), QStringLiteral("COM1"));
}

void TPOSCashDrawer::SaveDrawerSettings(TKeltroMemIniFile &Ini) const
{
    Ini.WriteString(SectionName, QStringLiteral("ConMethod"),
                    OneOf(ConMethod, {Com, WinPrinter}, OposDriver));
    Ini.WriteString(SectionName, QStringLiteral("CommandText"), CommandText);
    Ini.WriteString(SectionName, QStringLiteral("CommandFormat"), OneOf(CommandFormat, {Ansi, Dec}, Hex));
    Ini.WriteString(SectionName, QStringLiteral("LDN"), LDN);
    Ini.WriteString(SectionName, QStringLiteral("ComPort"), ComPort);
}

QByteArray TPOSCashDrawer::BuildDrawerCommand(const QString &Text, const QString &Format)
{
    if (Format == Ansi) return Text.toLatin1();
    QString list = Text;
    // Just one separator at the end is dropped: "27;112;" becomes "27;112". A lone ";" leaves an
    // empty list and so an empty command.
    if (list.endsWith(TPOSPrinter::ByteListSeparator(list))) list.chop(1);
    if (list.isEmpty()) return {};
    QByteArray bytes;
    // In decimal, "27;112;0;25;250" gives the bytes 1B 70 00 19 FA. The mask keeps the low 8 bits,
    // so 300 (hex 12C) would be sent as 2C.
    for (const QChar code : TPOSPrinter::DecodeByteList(list, Format == Dec ? 10 : 16))
        bytes += char(code.unicode() & 0xFF);
    return bytes;
}

QByteArray TPOSCashDrawer::BuildDrawerCommand() const
{
    return BuildDrawerCommand(CommandText, CommandFormat);
}

bool TPOSCashDrawer::Command(QByteArray &Bytes) const
{
    try {
        Bytes = BuildDrawerCommand();
        return true;
    } catch (const EConvertError &e) {
        ShowDrawerError(15001, QStringLiteral("Please verify command syntax"), e.fullText());
        return false;
    }
}

bool TPOSCashDrawer::CheckDrawerCommand()
{
    // A method that is neither "com" nor "winprinter" is treated as OPOS, just as OpenDrawer does.
    if (ConMethod != Com && ConMethod != WinPrinter) return !LDN.isEmpty();
    QByteArray bytes;
    return Command(bytes);
}

bool TPOSCashDrawer::OpenDrawer()
{
    // This wins over ConMethod. Without a fiscal printer the pointer is null, the cast gives null,
    // and the configured method is used.
    if (Printer)
        if (auto *splFp = dynamic_cast<TPrinterSplFp *>(Printer->FiscalPrinter.get()))
            return splFp->OpenMoneyBox();
    if (ConMethod == Com) return OpenByPort();
    if (ConMethod == WinPrinter) {
        QByteArray bytes;
        // Latin-1 maps each byte to the character of the same number, 250 to U+00FA, so the bytes
        // pass through the string unchanged.
        return Command(bytes) && Printer && Printer->SendRawCommand(QString::fromLatin1(bytes));
    }
    return OpenByOpos();
}

bool TPOSCashDrawer::OpenByPort()
{
    QByteArray bytes;
    if (!Command(bytes)) return false;
    if (!m_port) m_port = std::make_unique<QSerialPort>();
    // After a failed open the object stays but is closed, so the next call sets the port name and
    // tries again.
    if (!m_port->isOpen()) {
        m_port->setPortName(SerialPortPath(ComPort));
        if (!m_port->open(QIODevice::ReadWrite)) {
            ShowDrawerError(
                15002,
                QStringLiteral("Could not connect to Cash Drawer via serial port.\r\nPlease check "
                               "settings and try again."),
                m_port->errorString());
            return false;
        }
    }
    // Drops anything left in the buffers, so remains of an earlier failed command do not go out
    // ahead of this one.
    m_port->clear();
    bool sent = m_port->write(bytes) == bytes.size();
    // write only queues the bytes, and one wait may cover just part of them, hence the loop. The 5
    // seconds apply to each wait, not to the whole command.
    while (sent && m_port->bytesToWrite() > 0)
        sent = m_port->waitForBytesWritten(5000);
    if (!sent)
        ShowDrawerError(15003, QStringLiteral("Error during openning Cash Drawer"), m_port->errorString());
    return sent;
}

bool TPOSCashDrawer::OpenByOpos()
{
    QByteArray bytes;
    if (!Command(bytes)) return false;
    if (!m_control) m_control = OpenOposDevice<TOposCashDrawer>(OposDevices::CashDrawer, LDN);
    if (!m_control) return false;
    m_control->DrawerCommand = bytes;
    const int result = m_control->OpenDrawer();
    if (result != Opos::Success) {
        const QString code = QStringLiteral("OPOS code %1").arg(result);
        ShowDrawerError(
            15003, QStringLiteral("Error during openning Cash Drawer"),
            m_control->ErrorText().isEmpty() ? code : code + QStringLiteral(": ") + m_control->ErrorText());
        // The error text was read above, while the control still existed. Dropping the control
        // makes the next call open the device afresh.
        CloseOposDevice(*m_control);
        m_control.reset();
        return false;
    }
    // In OPOS order: beeping starts after 10 seconds, at 2000 Hz, 100 ms long with 1000 ms between
    // beeps. The result is not used, as the drawer has already opened.
    m_control->WaitForDrawerClose(10000, 2000, 100, 1000);
    return true;
}
