/*
 * Listens on a serial port for caller data and reports number and name to the handler. Each chunk
 * from the port goes to the modem reader or the fixed-column reader, depending on IsModem. Both
 * keep unfinished input between chunks, fill m_current and finish in Report. Without a handler
 * incoming bytes are dropped, so it has to be set before the first call is expected.
 */
#include "devices/opos/POSCallerID.h"
#include "data/services/Prompt.h"
#include "devices/SerialPortName.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QSerialPort>

TPOSCallerID::TPOSCallerID() = default;

TPOSCallerID::~TPOSCallerID()
{
    StopCallerID();
}

void TPOSCallerID::SetCallerHandler(THandler Handler)
{
    m_handler = std::move(Handler);
}

void TPOSCallerID::StartCallerID()
{
    // The port object and its connection are made once and reused by a repeated start; connecting
    // again would run the receiver twice for each signal.
    if (!m_port) {
        m_port = std::make_unique<QSerialPort>();
        connect(m_port.get(), &QSerialPort::readyRead, this, [this] { ReceiveChunk(m_port->readAll()); });
    }
    if (m_port->isOpen()) return;
    m_port->setPortName(SerialPortPath(ComPort));
    if (!m_port->open(QIODevice::ReadWrite) || !m_port->setBaudRate(ComSpeed)) {
        // Taken before the close, which may wipe the text. The close is needed when opening worked
        // but the baud rate did not, as the next start would otherwise return early on an open
        // port.
        const QString why = m_port->errorString();
        m_port->close();
        ShowError(AppError(
            TranslateText(15004, QStringLiteral("Cannot connect to Caller ID device on port ")) + ComPort, 15004,
            why));
        return;
    }
    const QByteArray command = InitCmd.toLatin1() + "\r\n";
    bool sent = m_port->write(command) == command.size();
    // A write only fills the buffer, so this blocks until the buffer is empty or a single wait of
    // 5000 ms fails. After a failure the port stays open.
    while (sent && m_port->bytesToWrite() > 0)
        sent = m_port->waitForBytesWritten(5000);
    if (!sent)
        ShowError(AppError(
            TranslateText(15005, QStringLiteral("Cannot send initialization command to Caller ID device")), 15005,
            m_port->errorString()));
}

void TPOSCallerID::StopCallerID()
{
    if (m_port && m_port->isOpen()) m_port->close();
    m_port.reset();
}

void TPOSCallerID::ReceiveChunk(const QByteArray &Chunk)
{
    if (!m_handler) return;
    if (IsModem)
        ReadModem(Chunk);
    else
        ReadFixedColumns(Chunk);
}

void TPOSCallerID::Report()
{
    // The handler may show a window that runs the event loop; it gets a copy.
    const TCallerIDData data = m_current;
    if (m_handler) m_handler(data);
}

void TPOSCallerID::ReadFixedColumns(const QByteArray &Chunk)
{
    for (const char c : Chunk) {
        if (c == '\r') {
            const QString line = QString::fromLatin1(std::exchange(m_line, QByteArray()));
            // Counted from zero, the number fills columns 32 to 45 and the name 47 to 60. A
            // shorter line gives empty fields and is still reported. The characters skipped below
            // never enter m_line and so do not shift the columns.
            m_current.Number = line.mid(32, 14).trimmed();
            m_current.Name = line.mid(47, 14).trimmed();
            Report();
        } else if (c != '\n' && c != '?' && c != '#') {
            m_line.append(c);
        }
    }
}

void TPOSCallerID::ReadModem(const QByteArray &Chunk)
{
    if (Chunk.isEmpty()) return;
    // A first byte of 0x80 starts a binary packet and drops an unfinished text line.
    if (!m_collecting && static_cast<unsigned char>(Chunk[0]) == 0x80) {
        m_collecting = true;
        m_packet = Chunk;
        m_textLine.clear();
    } else if (m_collecting) {
        m_packet += Chunk;
    } else {
        // Lines may be cut anywhere between chunks: only whole lines are read, the rest waits.
        m_textLine += Chunk;
        for (qsizetype end; (end = m_textLine.indexOf('\n')) >= 0;) {
            ReadModemLine(QString::fromLatin1(m_textLine.left(end)).trimmed());
            m_textLine.remove(0, end + 1);
        }
    }
    if (!m_collecting) return;
    // A packet's length byte may come in the next chunk.
    if (m_packet.size() >= 2) m_expected = static_cast<unsigned char>(m_packet[1]) + 2;
    // m_expected stays 0 until the length byte is there. A length byte of 20 gives 22, because it
    // counts neither itself nor the type byte before it; until then the packet waits for more
    // chunks.
    if (m_expected == 0 || m_packet.size() < m_expected) return;
    const QString number = MDMFNumber(m_packet.left(m_expected));
    // The packet state is reset before Report, since a handler that runs the event loop can let
    // the next chunk in.
    m_packet.clear();
    m_expected = 0;
    m_collecting = false;
    if (number.isEmpty()) return;
    m_current.Number = number;
    // Only the number is read from a packet, so a name left from an earlier caller must not go out
    // with it.
    m_current.Name.clear();
    Report();
}

void TPOSCallerID::ReadModemLine(const QString &Line)
{
    if (Line == QLatin1String("RING")) {
        // A ring starts a new caller and forgets the number and name of the last one.
        m_current = TCallerIDData();
        return;
    }
    const qsizetype equals = Line.indexOf(QLatin1Char('='));
    if (equals < 0) return;
    const QString key = Line.left(equals).trimmed(), value = Line.mid(equals + 1).trimmed();
    if (key == QLatin1String("NAME")) {
        m_current.Name = value;
    } else if (key == QLatin1String("NMBR")) {
        m_current.Number = value;
        Report();
    }
}

QString TPOSCallerID::MDMFNumber(const QByteArray &Packet)
{
    if (Packet.isEmpty() || static_cast<unsigned char>(Packet[0]) != 0x80) return {};
    // Records follow the two header bytes, each with a type, a length and its data. A first record
    // of length 8 at offset 2 puts the next at 12; if that has type 2 and length 10, the number is
    // bytes 14 to 23.
    for (qsizetype at = 2; at + 2 <= Packet.size();) {
        const int type = static_cast<unsigned char>(Packet[at]);
        const int length = static_cast<unsigned char>(Packet[at + 1]);
        // A record that claims more bytes than the packet holds ends the search with no number.
        if (at + 2 + length > Packet.size()) return {};
        if (type == 2) return QString::fromLatin1(Packet.mid(at + 2, length));
        at += 2 + length;
    }
    return {};
}
