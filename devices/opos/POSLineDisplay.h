#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;
class TOposLineDisplay;

// A channel to the pole display: an OPOS line display of the device layer, or command bytes on a serial
// port. Each event opens, claims, writes and closes it.
class TCustomLineDisplayInt
{
public:
    virtual ~TCustomLineDisplayInt() = default;
    virtual bool Open() = 0;
    virtual bool ClaimAndEnable() = 0;
    virtual bool Close() = 0;
    virtual void ClearText() = 0;
    virtual void DisplayText(const QString &Data, int Attribute) = 0;
    virtual void DisplayTextAt(int Row, int Column, const QString &Data, int Attribute) = 0;
};

// The OPOS line display ("Pole" in its messages). Open creates and opens the control once; each event claims
// and enables it, and Close only disables and releases it, so that other programs may use the device between
// events. A failing step drops the control; the next event makes it anew.
class TOPOSLineDisplayInt : public TCustomLineDisplayInt
{
public:
    TOPOSLineDisplayInt();
    ~TOPOSLineDisplayInt() override;

    QString LDN;

    bool Open() override;
    bool ClaimAndEnable() override;
    bool Close() override;
    void ClearText() override;
    void DisplayText(const QString &Data, int Attribute) override;
    void DisplayTextAt(int Row, int Column, const QString &Data, int Attribute) override;

private:
    std::unique_ptr<TOposLineDisplay> m_control;
};

// A display on a serial port, in one of three command dialects (CommandGroup, see PoleCommands). The
// attribute is not used.
class TCOMLineDisplayInt : public TCustomLineDisplayInt
{
public:
    TCOMLineDisplayInt();
    ~TCOMLineDisplayInt() override;

    QString PortName = QStringLiteral("COM1");
    int CommandGroup = 2;

    bool Open() override;
    bool ClaimAndEnable() override;
    bool Close() override;
    void ClearText() override;
    void DisplayText(const QString &Data, int Attribute) override;
    void DisplayTextAt(int Row, int Column, const QString &Data, int Attribute) override;

private:
    void Send(const QByteArray &Bytes);

    std::unique_ptr<QSerialPort> m_port;
};

// The pole display (PoleDisplay): the channel's kind is taken at the first Connect and kept for the run, so
// a changed connection method acts only after a restart; the device name, port and command group are given
// again at every Connect.
class TPOSLineDisplay
{
public:
    TPOSLineDisplay();
    ~TPOSLineDisplay();
    TPOSLineDisplay(const TPOSLineDisplay &) = delete;
    TPOSLineDisplay &operator=(const TPOSLineDisplay &) = delete;

    QString LDN;
    QString ComPort = QStringLiteral("COM1");

    // "com" selects the serial channel, anything else OPOS.
    void SetConnectionType(const QString &Text);
    // "DSP800" gives 0, "CD5220" 2, any other text 1.
    void SetCommandGroup(const QString &Text);
    int CommandGroup() const { return m_commandGroup; }
    bool IsComChannel() const;

    bool Connect();
    bool ClaimAndEnable();
    void Disconnect();
    void ClearText();
    void DisplayText(const QString &Data, int Attribute);
    void DisplayTextAt(int Row, int Column, const QString &Data, int Attribute);

private:
    bool m_useCom = false;
    int m_commandGroup = 2;
    std::unique_ptr<TCustomLineDisplayInt> m_channel;
};
