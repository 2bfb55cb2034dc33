/*
 * Sends each pole operation through one channel, which either calls an OPOS control or writes
 * command bytes to a serial port. Connect picks and fills the channel, ClaimAndEnable readies it
 * for output, the text calls write, and Disconnect lets the device go while the channel object
 * stays for the next event. Without a control or an open port the text calls do nothing, so a pole
 * that failed to connect does not stop the program.
 */
#include "devices/opos/POSLineDisplay.h"
#include "data/services/Prompt.h"
#include "devices/SerialPortName.h"
#include "devices/opos/OposChecks.h"
#include "devices/opos/OposLineDisplay.h"
#include "devices/opos/PoleCommands.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QSerialPort>

TOPOSLineDisplayInt::TOPOSLineDisplayInt() = default;

TOPOSLineDisplayInt::~TOPOSLineDisplayInt()
{
    Close();
    // Close gives up only the claim, so the control itself, still open, is closed here.
    if (m_control) m_control->Close();
}

bool TOPOSLineDisplayInt::Open()
{
    if (LDN.isEmpty())
        ShowError(AppError(
            TranslateText(737, QStringLiteral("Logical Device Name for Pole is not specified.")), 737));
    // A control left from an earlier event is used again; one is made only at the first event or
    // after a failed claim dropped the last.
    if (!m_control) m_control = CreateOposDevice<TOposLineDisplay>(OposDevices::Pole, LDN);
    return m_control != nullptr;
}

bool TOPOSLineDisplayInt::ClaimAndEnable()
{
    if (!m_control) return false;
    if (ClaimOposDevice(*m_control, OposDevices::Pole)) return true;
    // With m_control empty, the text calls that follow do nothing and the next Open starts over
    // with a new control.
    CloseOposDevice(*m_control);
    m_control.reset();
    return false;
}

bool TOPOSLineDisplayInt::Close()
{
    if (m_control) {
        m_control->SetDeviceEnabled(false);
        m_control->ReleaseDevice();
    }
    return true;
}

void TOPOSLineDisplayInt::ClearText()
{
    if (m_control) m_control->ClearText();
}

void TOPOSLineDisplayInt::DisplayText(const QString &Data, int Attribute)
{
    if (m_control) m_control->DisplayText(Data, Attribute);
}

void TOPOSLineDisplayInt::DisplayTextAt(int Row, int Column, const QString &Data, int Attribute)
{
    if (m_control) m_control->DisplayTextAt(Row, Column, Data, Attribute);
}

TCOMLineDisplayInt::TCOMLineDisplayInt() = default;

TCOMLineDisplayInt::~TCOMLineDisplayInt()
{
    Close();
}

bool TCOMLineDisplayInt::Open()
{
    // The port is opened only in ClaimAndEnable, so an absent port shows up there and not in
    // Connect.
    return true;
}

bool TCOMLineDisplayInt::ClaimAndEnable()
{
    if (!m_port) m_port = std::make_unique<QSerialPort>();
    // A port still open keeps its name; a changed PortName is taken up after Close.
    if (m_port->isOpen()) return true;
    m_port->setPortName(SerialPortPath(PortName));
    if (m_port->open(QIODevice::ReadWrite)) return true;
    ShowError(AppError(TranslateText(817, QStringLiteral("Cannot connect to Pole via COM port.")), 817,
                       m_port->errorString()));
    return false;
}

bool TCOMLineDisplayInt::Close()
{
    if (m_port && m_port->isOpen()) m_port->close();
    return true;
}

void TCOMLineDisplayInt::Send(const QByteArray &Bytes)
{
    if (!m_port || !m_port->isOpen()) return;
    m_port->write(Bytes);
    // write only queues the bytes, and the Close after an event could come before they are sent.
    // One wait lasts up to 5000 ms; when it fails, the rest is given up rather than blocking the
    // program.
    while (m_port->bytesToWrite() > 0)
        if (!m_port->waitForBytesWritten(5000)) break;
}

void TCOMLineDisplayInt::ClearText()
{
    Send(PoleCommands::ClearText());
}

void TCOMLineDisplayInt::DisplayText(const QString &Data, int)
{
    Send(PoleCommands::DisplayText(Data));
}

void TCOMLineDisplayInt::DisplayTextAt(int Row, int Column, const QString &Data, int)
{
    Send(PoleCommands::DisplayTextAt(CommandGroup, Row, Column, Data));
}

TPOSLineDisplay::TPOSLineDisplay() = default;
TPOSLineDisplay::~TPOSLineDisplay() = default;

void TPOSLineDisplay::SetConnectionType(const QString &Text)
{
    m_useCom = Text == QLatin1String("com");
}

void TPOSLineDisplay::SetCommandGroup(const QString &Text)
{
    m_commandGroup = PoleCommands::CommandGroup(Text);
}

bool TPOSLineDisplay::IsComChannel() const
{
    // Asks the channel itself, since m_useCom may have changed after the channel was made. False
    // before the first Connect.
    return dynamic_cast<TCOMLineDisplayInt *>(m_channel.get()) != nullptr;
}

bool TPOSLineDisplay::Connect()
{
    if (!m_channel) {
        if (m_useCom)
            m_channel = std::make_unique<TCOMLineDisplayInt>();
        else
            m_channel = std::make_unique<TOPOSLineDisplayInt>();
    }
    if (auto *com = dynamic_cast<TCOMLineDisplayInt *>(m_channel.get())) {
        com->PortName = ComPort;
        com->CommandGroup = m_commandGroup;
    } else {
        // Connect makes just two kinds of channel, so one that is not serial must be the OPOS one.
        static_cast<TOPOSLineDisplayInt *>(m_channel.get())->LDN = LDN;
    }
    return m_channel->Open();
}

bool TPOSLineDisplay::ClaimAndEnable()
{
    return m_channel && m_channel->ClaimAndEnable();
}

void TPOSLineDisplay::Disconnect()
{
    if (m_channel) m_channel->Close();
}

void TPOSLineDisplay::ClearText()
{
    if (m_channel) m_channel->ClearText();
}

void TPOSLineDisplay::DisplayText(const QString &Data, int Attribute)
{
    if (m_channel) m_channel->DisplayText(Data, Attribute);
}

void TPOSLineDisplay::DisplayTextAt(int Row, int Column, const QString &Data, int Attribute)
{
    if (m_channel) m_channel->DisplayTextAt(Row, Column, Data, Attribute);
}
