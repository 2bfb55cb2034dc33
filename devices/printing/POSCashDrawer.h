#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;
class TKeltroMemIniFile;
class TOposCashDrawer;
class TPOSPrinter;

// The till's cash drawer (CashDrawer): an OPOS drawer of the device layer, a command of bytes on a serial
// port, or the same command sent raw to the bill printer's queue; the bill printer's "SlpFp" fiscal driver
// opens it itself. An opened OPOS drawer and the serial port stay open until the object goes. Every failure
// is shown once; OpenDrawer then answers false and the caller (a bill, a payment) carries on.
class TPOSCashDrawer
{
public:
    TPOSCashDrawer();
    ~TPOSCashDrawer();
    TPOSCashDrawer(const TPOSCashDrawer &) = delete;
    TPOSCashDrawer &operator=(const TPOSCashDrawer &) = delete;

    QString SectionName = QStringLiteral("CashDrawer");
    QString ConMethod = QStringLiteral("opos");     // opos, com or winprinter
    QString CommandFormat = QStringLiteral("dec");  // hex, dec or ansi
    QString CommandText = QStringLiteral("27;112;0;25;250");
    QString LDN;
    QString ComPort = QStringLiteral("COM1");
    TPOSPrinter *Printer = nullptr; // not owned

    // The five keys of SectionName: ConMethod, CommandText, CommandFormat, LDN, ComPort. An unknown method
    // is read as "opos" and an unknown format as "hex", and written so.
    void LoadDrawerSettings(const TKeltroMemIniFile &Ini);
    void SaveDrawerSettings(TKeltroMemIniFile &Ini) const;

    // The command's bytes: for dec and hex the numbers are separated by "," when the text holds one, else by
    // ";", each giving its low 8 bits, a separator at the end allowed; for ansi the text's own characters.
    // A piece that is not a number raises EConvertError.
    static QByteArray BuildDrawerCommand(const QString &Text, const QString &Format);
    QByteArray BuildDrawerCommand() const;
    // com and winprinter: whether the command converts ("Please verify command syntax" when not); opos:
    // whether a logical device name is set.
    bool CheckDrawerCommand();
    // Whether the drawer was reached; an OPOS drawer returns only once it is closed again.
    bool OpenDrawer();

private:
    bool OpenByPort();
    bool OpenByOpos();
    // The command, or false after showing why it does not convert.
    bool Command(QByteArray &Bytes) const;

    std::unique_ptr<QSerialPort> m_port;
    std::unique_ptr<TOposCashDrawer> m_control;
};
