/*
 * Drives three kinds of serial fiscal printer over one shared exchange: open the port, send a
 * command, wait for ACK. The base class keeps the port open between lines and turns refusals,
 * timeouts and write errors into the receipt's failure mark. The drivers differ in how they write
 * a command: Kube sends it bare, QPrint wraps it in an escaped frame with a CRC, and SUP80 adds a
 * sequence number and a checksum. Commands go strictly one at a time, each answered before the
 * next is sent.
 */
#include "devices/fiscal/PrinterSerialFP.h"
#include "data/services/Prompt.h"
#include "devices/SerialPortName.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QSerialPort>

namespace {

constexpr char STX = 0x02, ETX = 0x03, ACK = 0x06, DLE = 0x10, NAK = 0x15, FS = 0x1C, QUOTE = '"';

QByteArray Digits(qint64 Value)
{
    return QByteArray::number(Value);
}

// The first Count characters of the name, made safe for a command.
QByteArray NamePart(const QString &Name, int Count)
{
    // Separators are blanked before the cut; Latin-1 then gives one byte per character, so Count
    // also limits the bytes.
    return FiscalText(Name).left(Count).toLatin1();
}

QByteArray QuantityField(double Value)
{
    return FiscalQuantityText(Value).toLatin1();
}

QByteArray Fields(std::initializer_list<QByteArray> Parts)
{
    QByteArray command;
    for (const QByteArray &part : Parts)
        command += part;
    return command;
}

} // namespace

TPrinterSerialFP::TPrinterSerialFP(int BaudRate) : m_baudRate(BaudRate) {}

TPrinterSerialFP::~TPrinterSerialFP()
{
    SerialDisconnect();
}

bool TPrinterSerialFP::Connected() const
{
    // The port object does not exist before the first SerialConnect, hence the null test.
    return m_port && m_port->isOpen();
}

bool TPrinterSerialFP::SerialConnect()
{
    if (!m_port) m_port = std::make_unique<QSerialPort>();
    // An open port is kept as it is, so a changed ComPort takes effect only after
    // SerialDisconnect.
    if (m_port->isOpen()) return true;
    m_port->setPortName(SerialPortPath(ComPort));
    if (!m_port->open(QIODevice::ReadWrite)) {
        // One message for the receipt, not one for each of its lines.
        if (!Failed())
            ShowError(AppError(TranslateText(818, QStringLiteral("Cannot connect to printer via COM port.")),
                               818, ComPort + QStringLiteral(": ") + m_port->errorString()));
        Fail();
        return false;
    }
    m_port->setBaudRate(m_baudRate);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setReadBufferSize(2048);
    // A line without modem lines (an adapter, a pseudo-terminal) refuses these; the device then needs none.
    m_port->setRequestToSend(true);
    m_port->setDataTerminalReady(true);
    // Drops the error a refused modem line may have left, so that it is not taken for a failure of
    // a later write or read.
    m_port->clearError();
    return true;
}

bool TPrinterSerialFP::Write(const QByteArray &Command)
{
    bool sent = m_port->write(Command) == Command.size();
    // QSerialPort's write only fills a buffer, so the loop waits until it is empty. Each wait may
    // last 5 seconds, and one that runs out counts as a failed send.
    while (sent && m_port->bytesToWrite() > 0)
        sent = m_port->waitForBytesWritten(5000);
    if (!sent) {
        ShowError(AppError(TranslateText(14708, QStringLiteral("Cannot send text to printer")), 14708,
                           m_port->errorString()));
        Fail();
    }
    return sent;
}

void TPrinterSerialFP::Refused(const QString &Reason)
{
    // One message for the receipt, not one for each of its lines.
    if (!Failed())
        ShowError(AppError(TranslateText(16620, QStringLiteral("The fiscal printer on %1 did not take the "
                                                               "command: %2"))
                               .arg(ComPort, Reason),
                           16620));
    Fail();
}

bool TPrinterSerialFP::CheckReply()
{
    if (!m_port->waitForReadyRead(ReplyTimeoutMs)) {
        Refused(TranslateText(16621, QStringLiteral("no answer within %1 ms.")).arg(ReplyTimeoutMs));
        return false;
    }
    QByteArray reply = m_port->read(512);
    if (reply.startsWith(NAK)) {
        // The reason the device gives after its refusal may still be on its way.
        while (reply.size() < 512 && m_port->waitForReadyRead(50))
            reply += m_port->read(512 - reply.size());
        // Skips the NAK itself; what follows, if anything, is the device's own wording.
        const QString reason = QString::fromLatin1(reply.mid(1)).trimmed();
        Refused(reason.isEmpty() ? TranslateText(16622, QStringLiteral("the printer refused it (NAK)."))
                                 : reason);
        return false;
    }
    // Only the first byte decides; whatever follows the ACK is dropped. Any other answer is shown
    // as hex, for example "05 41".
    if (!reply.startsWith(ACK)) {
        Refused(TranslateText(16623, QStringLiteral("the printer answered %1."))
                    .arg(QString::fromLatin1(reply.toHex(' '))));
        return false;
    }
    return true;
}

bool TPrinterSerialFP::SerialSendAndRead(const QByteArray &Command)
{
    // Does not open the port or show a message; it only marks the receipt as failed. Callers that
    // want the port opened call SerialConnect first.
    if (!Connected()) {
        Fail();
        return false;
    }
    // An answer left from an earlier command is not this command's.
    m_port->clear(QSerialPort::Input);
    // The answer is awaited only after the whole command went out; otherwise a failed write would
    // also cost the reply timeout and bring a second message.
    return Write(Command) && CheckReply();
}

void TPrinterSerialFP::SerialDisconnect()
{
    if (Connected()) m_port->close();
}

void TPrinterKubeFP::PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    if (!SerialConnect()) return;
    // "Tea", 1.5 at 2.00 with VatId 1 goes out as "Tea"1.5*200H1R, the name in its quotes and the
    // price in cents.
    SerialSendAndRead(
        Fields({QByteArray(1, QUOTE), NamePart(Name, 19), QByteArray(1, QUOTE), QuantityField(Quantity), "*",
                Digits(Cents(Price)), "H", Digits(Item.VatId), "R"}));
}

void TPrinterKubeFP::PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    // A void is the same line with a negative price, such as *-200. Testing the port here saves a
    // second attempt to open it inside PrintItem.
    if (SerialConnect()) PrintItem(Name, Item, Quantity, -Price);
}

// 5.00 paid as "Cash" becomes 500HCashT; the name is cleaned but, unlike an item's, not shortened.
void TPrinterKubeFP::PrintPayment(const QString &Name, Money Amount)
{
    // The payment goes on the port the lines opened; without one it cannot be sent, and the receipt fails.
    SerialSendAndRead(Digits(Cents(Amount)) + "H" + FiscalText(Name).toLatin1() + "T");
}

bool TPrinterKubeFP::PrintXReport()
{
    return SerialConnect() && SerialSendAndRead("1f");
}

bool TPrinterKubeFP::PrintZReport()
{
    // Differs from the X report only in the capital F, so the case of the letter matters.
    return SerialConnect() && SerialSendAndRead("1F");
}

quint16 Crc16Modbus(const QByteArray &Bytes)
{
    // The usual Modbus CRC: start at 0xFFFF, lowest bit first, 0xA001 as the reversed polynomial.
    // The text "123456789" gives 0x4B37, handy for testing a change.
    quint16 crc = 0xFFFF;
    for (char byte : Bytes) {
        // The cast keeps a byte above 0x7F from being sign-extended, which would also flip the
        // upper half of the CRC.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray QPrintFrame(const QByteArray &Command)
{
    QByteArray escaped = Command;
    // A DLE inside the data is doubled so that it cannot be read as the start of the closing DLE
    // ETX.
    escaped.replace(QByteArray(1, DLE), QByteArray(2, DLE));
    // Covers the escaped command without the frame around it, so the escaping has to come first.
    const quint16 crc = Crc16Modbus(escaped);
    // The CRC follows the end mark, high byte first and unescaped. "F3;1" makes a frame of ten
    // bytes: two to open, four of command, two to close and two of CRC.
    return QByteArray(1, DLE) + STX + escaped + DLE + ETX + char(crc >> 8) + char(crc & 0xFF);
}

bool TPrinterQPrintFP::Execute(const QByteArray &Command)
{
    // Each command opens the port if it is closed, so a later line tries again after a failed
    // opening; the receipt still counts as failed.
    return SerialConnect() && SerialSendAndRead(QPrintFrame(Command));
}

void TPrinterQPrintFP::BeginReceipt()
{
    TPOSFiscPrinter::BeginReceipt();
    Execute("F2;1");
}

void TPrinterQPrintFP::PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    // "Tea", 1.5 at 2.00 with VatId 1 gives F2;3;"Tea";200;1;1.5, with the price before the
    // quantity.
    Execute(Fields({"F2;3;", QByteArray(1, QUOTE), NamePart(Name, 30), QByteArray(1, QUOTE), ";",
                    Digits(Cents(Price)), ";", Digits(Item.VatId), ";", QuantityField(Quantity)}));
}

void TPrinterQPrintFP::PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    PrintItem(Name, Item, Quantity, -Price);
}

void TPrinterQPrintFP::PrintPayment(const QString &Name, Money Amount)
{
    Execute(Fields({"F2;2;", Digits(Cents(Amount)), ";;", QByteArray(1, QUOTE), NamePart(Name, 30),
                    QByteArray(1, QUOTE)}));
}

bool TPrinterQPrintFP::PrintZReport()
{
    return Execute("F3;1");
}

QByteArray TPrinterSUP80FP::Sup80Frame(const QByteArray &Command)
{
    // After 127 the number returns to 32, which keeps it clear of the control codes such as STX
    // and ETX.
    Sequence = Sequence + 1 >= 128 ? 32 : Sequence + 1;
    const QByteArray body = QByteArray(1, STX) + char(Sequence) + Command + ETX;
    unsigned sum = 0;
    for (char byte : body)
        sum += quint8(byte);
    // The sum runs from STX to ETX inclusive and is sent as four capital hex digits. Sequence 32
    // with the command "A" adds 2 + 32 + 65 + 3 = 102, sent as "0066".
    return body + QByteArray::number(sum % 65536, 16).toUpper().rightJustified(4, '0');
}

bool TPrinterSUP80FP::Execute(const QByteArray &Command)
{
    // The frame is built only once the port is open, so a failed opening uses up no sequence
    // number.
    return SerialConnect() && SerialSendAndRead(Sup80Frame(Command));
}

void TPrinterSUP80FP::BeginReceipt()
{
    TPOSFiscPrinter::BeginReceipt();
    Execute("@" + QByteArray(9, FS));
}

bool TPrinterSUP80FP::EndReceipt()
{
    // Sent even after a failed line; the result still comes from the mark, so a successful end
    // does not hide an earlier failure.
    Execute(QByteArray("E") + FS);
    return TakeResult();
}

void TPrinterSUP80FP::SendItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price,
                               char Kind)
{
    const QByteArray fs(1, FS);
    // With | for FS, a sale of 1.5 "Tea" at 2.00 with VatId 1 reads B|Tea|1500|200|1|M||||. The
    // quantity goes in thousandths here, not as decimal text.
    Execute(Fields({"B", fs, NamePart(Name, 20), fs, Digits(Thousandths(Quantity)), fs, Digits(Cents(Price)),
                    fs, Digits(Item.VatId), fs, QByteArray(1, Kind), QByteArray(4, FS)}));
}

void TPrinterSUP80FP::PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    SendItem(Name, Item, Quantity, Price, 'M');
}

void TPrinterSUP80FP::PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    // The price stays positive; the small letter alone marks the void, unlike the other two
    // drivers, which negate the price.
    SendItem(Name, Item, Quantity, Price, 'm');
}

void TPrinterSUP80FP::PrintPayment(const QString &, Money Amount)
{
    const QByteArray fs(1, FS);
    // The payment follows only if the printer took the "C" command; if not, the failure is already
    // marked. The payment's name is not sent.
    if (Execute("C" + fs + fs)) Execute("D" + fs + fs + Digits(Cents(Amount)) + fs + "T");
}

bool TPrinterSUP80FP::PrintXReport()
{
    const QByteArray fs(1, FS);
    return Execute("9" + fs + "X" + fs + "P");
}

bool TPrinterSUP80FP::PrintZReport()
{
    const QByteArray fs(1, FS);
    return Execute("9" + fs + "Z" + fs);
}
