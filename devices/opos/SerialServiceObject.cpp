#include "devices/opos/SerialServiceObject.h"
#include "devices/SerialPortName.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/PoleCommands.h"
#include <QApplication>

namespace {

// A pole display in the command group of the device file's line.
class TSerialLineDisplay : public TSerialServiceObject
{
public:
    TSerialLineDisplay(const QString &Port, int CommandGroup)
        : TSerialServiceObject(Port, false), m_commandGroup(CommandGroup)
    {
    }
    int ClearText() override { return Output(PoleCommands::ClearText()); }
    // The attribute is not used: the command groups have no blinking text.
    int DisplayText(const QString &Data, int) override { return Output(PoleCommands::DisplayText(Data)); }
    int DisplayTextAt(int Row, int Column, const QString &Data, int) override
    {
        return Output(PoleCommands::DisplayTextAt(m_commandGroup, Row, Column, Data));
    }

private:
    int m_commandGroup;
};

} // namespace

TSerialServiceObject::TSerialServiceObject(const QString &Port, bool ReadsInput)
{
    m_port.setPortName(SerialPortPath(Port));
    if (!ReadsInput) return;
    QObject::connect(&m_port, &QSerialPort::readyRead, [this] {
        const QByteArray data = m_port.readAll();
        if (!m_enabled) return;
        m_lines.Feed(data, [this](const QByteArray &Line) {
            if (Input) Input(Line);
        });
    });
    QObject::connect(&m_port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
        // A device pulled out while reading; the port's own text may echo nothing of the data.
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && m_enabled && InputError)
            InputError(Opos::Failure, int(error));
    });
}

int TSerialServiceObject::Open()
{
    if (m_port.isOpen()) return Opos::Illegal;
    if (!m_port.open(QIODevice::ReadWrite)) {
        ErrorText = m_port.errorString();
        switch (m_port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return Opos::NoHardware;
        case QSerialPort::PermissionError:
            return Opos::Illegal;
        default:
            return Opos::Failure;
        }
    }
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    return Opos::Success;
}

int TSerialServiceObject::Claim(int)
{
    return Opos::Success;
}

void TSerialServiceObject::Release() {}

bool TSerialServiceObject::SetEnabled(bool Enabled)
{
    m_enabled = Enabled && m_port.isOpen();
    // What came while the input was off is not a reading for whoever enables it now.
    if (m_port.isOpen()) m_port.clear(QSerialPort::Input);
    m_lines.Clear();
    return m_enabled;
}

int TSerialServiceObject::Output(const QByteArray &Data)
{
    if (!m_port.isOpen()) return Opos::Closed;
    if (m_port.write(Data) != Data.size()) {
        ErrorText = m_port.errorString();
        return Opos::Failure;
    }
    while (m_port.bytesToWrite() > 0)
        if (!m_port.waitForBytesWritten(5000)) {
            ErrorText = m_port.errorString();
            // Bytes left behind would reach the device with the next command.
            m_port.clear(QSerialPort::Output);
            return Opos::Timeout;
        }
    return Opos::Success;
}

void TSerialServiceObject::Close()
{
    m_enabled = false;
    m_port.close();
    m_lines.Clear();
}

TSerialCashDrawer::TSerialCashDrawer(const QString &Port, QSerialPort::PinoutSignal Switch)
    : TSerialServiceObject(Port, false), m_switch(Switch)
{
}

int TSerialCashDrawer::OpenDrawer(const QByteArray &Command)
{
    return Output(Command);
}

int TSerialCashDrawer::Beep(int, int)
{
    QApplication::beep();
    return Opos::Success;
}

bool TSerialCashDrawer::DrawerOpened()
{
    return m_port.isOpen() && ModemLines().testFlag(m_switch);
}

QSerialPort::PinoutSignals TSerialCashDrawer::ModemLines()
{
    const QSerialPort::PinoutSignals lines = m_port.pinoutSignals();
    // A port that has no modem lines says so on every read; it is a drawer without a switch, not a fault.
    m_port.clearError();
    return lines;
}

std::unique_ptr<TOposServiceObject> CreateSerialServiceObject(const QString &DeviceClass, const QString &Port)
{
    const qsizetype comma = Port.indexOf(QLatin1Char(','));
    const QString path = (comma < 0 ? Port : Port.left(comma)).trimmed();
    const QString option = comma < 0 ? QString() : Port.mid(comma + 1).trimmed();
    if (DeviceClass == QLatin1String("LineDisplay")) {
        if (option.isEmpty() || option == QLatin1String("CD5220"))
            return std::make_unique<TSerialLineDisplay>(path, 2);
        if (option == QLatin1String("DSP800")) return std::make_unique<TSerialLineDisplay>(path, 0);
        if (option == QLatin1String("DM-D210") ||
            option.compare(QLatin1String("other"), Qt::CaseInsensitive) == 0)
            return std::make_unique<TSerialLineDisplay>(path, 1);
        return nullptr;
    }
    if (DeviceClass == QLatin1String("CashDrawer")) {
        if (option.isEmpty() || option.compare(QLatin1String("DSR"), Qt::CaseInsensitive) == 0)
            return std::make_unique<TSerialCashDrawer>(path, QSerialPort::DataSetReadySignal);
        if (option.compare(QLatin1String("CTS"), Qt::CaseInsensitive) == 0)
            return std::make_unique<TSerialCashDrawer>(path, QSerialPort::ClearToSendSignal);
        return nullptr;
    }
    // A fiscal printer's receipt calls are not what this backend speaks: it would take lines it does not
    // understand while every call counted as done.
    if (DeviceClass == QLatin1String("FiscalPrinter")) return nullptr;
    return std::make_unique<TSerialServiceObject>(Port, true);
}
