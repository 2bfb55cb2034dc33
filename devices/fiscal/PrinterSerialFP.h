#pragma once
#include "devices/fiscal/POSFiscPrinter.h"
#include <QByteArray>
#include <memory>

class QSerialPort;

// A fiscal printer on a serial port. The port opens on the first command and stays open until the driver is
// freed. The device answers each command: ACK takes it; NAK (followed by the device's reason, when it gives
// one), any other answer or none within ReplyTimeoutMs refuses it, and the receipt fails with that reason.
class TPrinterSerialFP : public TPOSFiscPrinter
{
public:
    ~TPrinterSerialFP() override;
    QString ComPort = QStringLiteral("COM1"); // "COMn" or a device path

    // Opens the port when it is not open; on failure shows text 818, marks the receipt failed and gives
    // false.
    bool SerialConnect();
    // Writes the bytes whole and checks the device's answer; a short write or a refusal shows its reason
    // (once per receipt), marks the receipt failed and gives false.
    bool SerialSendAndRead(const QByteArray &Command);
    void SerialDisconnect();
    bool Connected() const;
    int ReplyTimeoutMs = 2000;

protected:
    explicit TPrinterSerialFP(int BaudRate = 9600);

private:
    bool Write(const QByteArray &Command);
    bool CheckReply();
    void Refused(const QString &Reason);

    int m_baudRate;
    std::unique_ptr<QSerialPort> m_port;
};

// "KubeFP": plain ASCII commands without framing.
class TPrinterKubeFP : public TPrinterSerialFP
{
public:
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintPayment(const QString &Name, Money Amount) override;
    bool PrintXReport() override;
    bool PrintZReport() override;
};

// "QPrintFP": commands framed by DLE STX … DLE ETX with a CRC-16, at 9600 baud.
class TPrinterQPrintFP : public TPrinterSerialFP
{
public:
    void BeginReceipt() override;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintPayment(const QString &Name, Money Amount) override;
    bool PrintZReport() override;

private:
    bool Execute(const QByteArray &Command);
};

// "SUP-80FP": field-separated commands framed by STX, a sequence byte and ETX with a byte sum, at 115200
// baud.
class TPrinterSUP80FP : public TPrinterSerialFP
{
public:
    TPrinterSUP80FP() : TPrinterSerialFP(115200) {}
    void BeginReceipt() override;
    bool EndReceipt() override;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintPayment(const QString &Name, Money Amount) override;
    bool PrintXReport() override;
    bool PrintZReport() override;

    // The frame of the next command: the sequence byte advances first (33 … 127, then 32), so it runs on
    // across receipts for the driver's lifetime.
    QByteArray Sup80Frame(const QByteArray &Command);
    unsigned char Sequence = 32;

private:
    bool Execute(const QByteArray &Command);
    void SendItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price, char Kind);
};

// CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0x8005.
quint16 Crc16Modbus(const QByteArray &Bytes);
// DLE STX, the command with every DLE doubled, DLE ETX, and the CRC of the escaped command, high byte first.
QByteArray QPrintFrame(const QByteArray &Command);
