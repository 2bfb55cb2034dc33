/*
 * Prints a receipt through an OPOS fiscal printer, one device call for each step. The open control
 * doubles as the state of the receipt: BeginReceipt opens it if needed, the line methods send only
 * while it exists, and Check drops it on the first error. EndReceipt then reports the failure kept
 * by the base class.
 */
#include "devices/fiscal/PrinterCCOFP.h"
#include "data/services/Prompt.h"
#include "devices/opos/OposChecks.h"
#include "devices/opos/OposFiscalPrinter.h"
#include "devices/opos/OposResults.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"

TPrinterCCOFP::TPrinterCCOFP() = default;

TPrinterCCOFP::~TPrinterCCOFP()
{
    FreeControl();
}

void TPrinterCCOFP::SetLDN(const QString &Name)
{
    // Setting the same name again must not close and reclaim a device that is in use.
    if (Name == m_ldn) return;
    const bool wasOpen = HasControl();
    FreeControl();
    m_ldn = Name;
    if (wasOpen) Connect();
}

bool TPrinterCCOFP::Connect()
{
    // An open control is reused, so calling this before each receipt or report costs nothing.
    if (!m_control) m_control = OpenOposDevice<TOposFiscalPrinter>(OposDevices::FiscalPrinter, m_ldn);
    if (!m_control) Fail();
    return HasControl();
}

void TPrinterCCOFP::FreeControl()
{
    if (!m_control) return;
    CloseOposDevice(*m_control);
    m_control.reset();
}

bool TPrinterCCOFP::Check(int Result, const char *Call)
{
    if (Result == Opos::Success) return true;
    // Dropping the control is what silences the rest of the receipt, since the line methods test
    // m_control before they send.
    FreeControl();
    Fail();
    ShowError(AppError(
        TranslateText(14710, QStringLiteral("Error during printing: (%1) %2"))
            .arg(QLatin1String(Call), TranslateText(14711, QStringLiteral("%1 returned the error code %2."))
                                          .arg(QString::fromLatin1(OposDevices::FiscalPrinter.DeviceName),
                                               QString::number(Result))),
        14710));
    return false;
}

void TPrinterCCOFP::BeginReceipt()
{
    // Comes before Connect, which may mark the receipt as failed; the other way round that mark
    // would be wiped.
    TPOSFiscPrinter::BeginReceipt();
    if (Connect()) Check(m_control->BeginFiscalReceipt(true), "BeginFiscalReceipt");
}

bool TPrinterCCOFP::EndReceipt()
{
    // After a failed line there is no control left, so no end is sent and the mark alone makes the
    // result false.
    if (m_control) Check(m_control->EndFiscalReceipt(true), "EndFiscalReceipt");
    return TakeResult();
}

void TPrinterCCOFP::PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    // Money goes out as its raw value and the quantity in thousandths, so 1.5 at 2.00 is sent as
    // 1500 and 20000.
    if (m_control)
        Check(m_control->PrintRecItem(Name, Price.raw(), Thousandths(Quantity), Item.VatId, Price.raw(),
                                      QString()),
              "PrintRecItem");
}

void TPrinterCCOFP::PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    if (m_control)
        Check(m_control->PrintRecVoidItem(Name, Price.raw(), Thousandths(Quantity), 1, 0, Item.VatId),
              "PrintRecVoidItem");
}

void TPrinterCCOFP::PrintSubtotal()
{
    // The discount adjusts the subtotal just printed, so it is sent only after that call
    // succeeded, and not at all when it is zero.
    if (!m_control || !Check(m_control->PrintRecSubtotal(0), "PrintRecSubtotal") || Discount.isZero()) return;
    Check(m_control->PrintRecSubtotalAdjustment(1, TranslateText(217, QStringLiteral("Discount")),
                                                Discount.raw()),
          "PrintRecSubtotalAdjustment");
}

void TPrinterCCOFP::PrintPayment(const QString &Name, Money Amount)
{
    if (m_control) Check(m_control->PrintRecTotal(Amount.raw(), Amount.raw(), Name), "PrintRecTotal");
}

bool TPrinterCCOFP::PrintXReport()
{
    // A report may come before any receipt, so it opens the device itself.
    return Connect() && Check(m_control->PrintXReport(), "PrintXReport");
}

bool TPrinterCCOFP::PrintZReport()
{
    return Connect() && Check(m_control->PrintZReport(), "PrintZReport");
}
