#include "devices/opos/SerialServiceObject.h"
#include "devices/SerialPortName.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/SerialLines.h"
#include <QSerialPort>

namespace {

class TSerialServiceObject : public TOposServiceObject
{
public:
    explicit TSerialServiceObject(const QString &Port)
    {
        m_port.setPortName(SerialPortPath(Port));
        QObject::connect(&m_port, &QSerialPort::readyRead, [this] {
            const QByteArray data = m_port.readAll();
            if (!m_enabled) return;
            m_lines.Feed(data, [this](const QByteArray &Line) {
                if (Input) Input(Line);
            });
        });
        QObject::connect(&m_port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
            // A device pulled out while reading; the port's own text may echo nothing of the data.
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && m_enabled &&
                InputError)
                InputError(Opos::Failure, int(error));
        });
    }

    int Open() override
    {
        if (m_port.isOpen()) return Opos::Illegal;
        if (!m_port.open(QIODevice::ReadWrite)) {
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
    // The port is held from Open on, locked against other programs.
    int Claim(int) override { return Opos::Success; }
    void Release() override {}
    bool SetEnabled(bool Enabled) override
    {
        m_enabled = Enabled && m_port.isOpen();
        // What came while the input was off is not a reading for whoever enables it now.
        if (m_port.isOpen()) m_port.clear(QSerialPort::Input);
        m_lines.Clear();
        return m_enabled;
    }
    // Written whole before the call returns, so that a failed line is known to the caller.
    int Output(const QByteArray &Data) override
    {
        if (!m_port.isOpen()) return Opos::Closed;
        if (m_port.write(Data) != Data.size()) return Opos::Failure;
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(5000)) return Opos::Timeout;
        return Opos::Success;
    }
    void Close() override
    {
        m_enabled = false;
        m_port.close();
        m_lines.Clear();
    }

private:
    QSerialPort m_port;
    TSerialLines m_lines;
    bool m_enabled = false;
};

} // namespace

std::unique_ptr<TOposServiceObject> CreateSerialServiceObject(const QString &DeviceClass, const QString &Port)
{
    // A drawer's switch, a display's commands and a fiscal printer's receipt calls are not what this backend
    // speaks: a fiscal printer here would take lines it does not understand while every call counted as done.
    if (DeviceClass == QLatin1String("CashDrawer") || DeviceClass == QLatin1String("LineDisplay") ||
        DeviceClass == QLatin1String("FiscalPrinter"))
        return nullptr;
    return std::make_unique<TSerialServiceObject>(Port);
}
