#pragma once
#include "data/services/DeviceServices.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

// The caller-ID device on a serial port (CallerIDMonitor). It reads the caller's number and name in one of
// two formats and passes each call to one handler: a modem's text lines ("NMBR = 555") or MDMF data packets,
// or the fixed columns of a serial caller-ID unit's lines. Parts that arrive in several chunks are joined
// first: a text line at its line end, a packet once its length is complete.
class TPOSCallerID : public QObject
{
    Q_OBJECT
public:
    using THandler = std::function<void(const TCallerIDData &)>;

    TPOSCallerID();
    ~TPOSCallerID() override;

    QString ComPort = QStringLiteral("COM1");
    int ComSpeed = 9600;
    bool IsModem = false;
    QString InitCmd = QStringLiteral("AT#CID=1");

    void SetCallerHandler(THandler Handler);
    // Opens the port at ComSpeed (once) and sends InitCmd + CR LF; a failure is shown and leaves the device
    // silent.
    void StartCallerID();
    void StopCallerID();

    // One chunk as the port gave it; nothing without a handler.
    void ReceiveChunk(const QByteArray &Chunk);
    // The data of the first parameter of type 2 of an MDMF packet (first byte 0x80); empty when the packet
    // has none or a parameter runs past the end.
    static QString MDMFNumber(const QByteArray &Packet);

private:
    void ReadFixedColumns(const QByteArray &Chunk);
    void ReadModem(const QByteArray &Chunk);
    void ReadModemLine(const QString &Line);
    void Report();

    THandler m_handler;
    std::unique_ptr<QSerialPort> m_port;
    TCallerIDData m_current;
    QByteArray m_line;     // the fixed-column line so far
    QByteArray m_textLine; // the modem's text line so far
    QByteArray m_packet;
    int m_expected = 0; // the packet's length; 0 until its length byte came
    bool m_collecting = false;
};
