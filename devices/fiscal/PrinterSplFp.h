#pragma once
#include "devices/fiscal/POSFiscPrinter.h"
#include <memory>

class TSplFpExchange;

// "SlpFp": the receipt goes to the vendor's device server item by item. The server lives as long as the
// driver; its port, once opened, stays open. Passwords go only to the server, never into a message.
class TPrinterSplFp : public TPOSFiscPrinter
{
public:
    // Raises AppError when the device server cannot be reached.
    TPrinterSplFp();
    ~TPrinterSplFp() override;

    QString Port = QStringLiteral("COM1");
    QString AdminPassword; // the installation's factory password until the settings give one
    QString Password;      // the operator: the logged-in worker's password, else the installation's default

    bool OpenSplFpPort();
    void BeginReceipt() override;
    bool EndReceipt() override;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    bool PrintXReport() override;
    bool PrintZReport() override;
    // Opens the cash drawer on the printer.
    bool OpenMoneyBox();

    // The English text of a device error code; empty for a code without one.
    static QString SplFpErrorText(int Code);

private:
    // False, with the device's error shown, when Result is not 0.
    bool Check(int Result);

    std::unique_ptr<TSplFpExchange> m_server;
    bool m_portOpen = false;
    bool m_firstItem = true;
};
