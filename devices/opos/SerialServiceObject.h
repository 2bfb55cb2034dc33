#pragma once
#include "devices/opos/OposServiceObject.h"
#include "devices/opos/SerialLines.h"
#include <QSerialPort>

// The backend "serial": a device on a serial port at 9600 baud, 8 data bits, no parity, one stop bit. Port is
// "COMn" or a device path; for a line display it may be followed by ",DSP800", ",CD5220", or ",DM-D210" or
// ",other" for the third group, the display's command group (CD5220 when absent), for a cash drawer by ",DSR"
// or ",CTS", the modem line of the drawer's switch (DSR when absent). An input device sends each reading as a
// line ending in CR or LF, a printer takes its bytes as they are. A fiscal printer gets none, nor does a
// device whose third field is none of those: the device then has no service here.
std::unique_ptr<TOposServiceObject> CreateSerialServiceObject(const QString &DeviceClass,
                                                              const QString &Port);

// The port of one serial device, held from Open on and locked against other programs.
class TSerialServiceObject : public TOposServiceObject
{
public:
    // An output-only device (ReadsInput false) ignores what its port sends.
    TSerialServiceObject(const QString &Port, bool ReadsInput);

    int Open() override;
    int Claim(int) override;
    void Release() override;
    bool SetEnabled(bool Enabled) override;
    // Written whole before the call returns, so that a failed write is known to the caller.
    int Output(const QByteArray &Data) override;
    void Close() override;

protected:
    QSerialPort m_port;

private:
    TSerialLines m_lines;
    bool m_enabled = false;
};

// A cash drawer kicked by its command bytes, its switch read from a modem line of the port: raised while the
// drawer stands open. A port without modem lines answers closed.
class TSerialCashDrawer : public TSerialServiceObject
{
public:
    TSerialCashDrawer(const QString &Port, QSerialPort::PinoutSignal Switch);

    int OpenDrawer(const QByteArray &Command) override;
    // The drawer has no beeper: the workstation beeps.
    int Beep(int Frequency, int Duration) override;
    bool DrawerOpened() override;

protected:
    // The port's modem input lines now.
    virtual QSerialPort::PinoutSignals ModemLines();

private:
    QSerialPort::PinoutSignal m_switch;
};
