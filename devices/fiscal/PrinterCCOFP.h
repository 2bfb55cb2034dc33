#pragma once
#include "devices/fiscal/POSFiscPrinter.h"
#include <memory>

class TOposFiscalPrinter;

// "OPOS": the device layer's fiscal printer under the bill printer's device name. The device opens on the
// first receipt or report and stays claimed until the name changes, a call fails or the driver is freed.
class TPrinterCCOFP : public TPOSFiscPrinter
{
public:
    TPrinterCCOFP();
    ~TPrinterCCOFP() override;

    const QString &LDN() const { return m_ldn; }
    // A new name closes the open device and opens the new one at once.
    void SetLDN(const QString &Name);
    // Opens, claims and enables the device; false, with the device layer's message shown, when it cannot.
    bool Connect();
    void FreeControl();
    bool HasControl() const { return bool(m_control); }

    void BeginReceipt() override;
    bool EndReceipt() override;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintSubtotal() override;
    void PrintPayment(const QString &Name, Money Amount) override;
    bool PrintXReport() override;
    bool PrintZReport() override;

private:
    // A call that fails shows its code, frees the device (the next receipt opens it again) and fails the
    // receipt; the calls after it in the same receipt then send nothing.
    bool Check(int Result, const char *Call);

    std::unique_ptr<TOposFiscalPrinter> m_control;
    QString m_ldn;
};
