#pragma once
#include "foundation/text/Money.h"
#include <QString>
#include <memory>
#include <utility>

// The tax data of one receipt line.
struct TItemRec
{
    int VatId = 0; // tax group or department number sent to the device
    bool ApplyTax1 = true, ApplyTax2 = true, ApplyTax3 = true, ApplyTax4 = true, ApplyTax5 = true,
         ApplyTax6 = true;
    bool NonTaxable = false;
    QString CField1; // the item's product code
};

// VatId 0, the six taxes charged, taxable, no product code.
void InitItemRec(TItemRec &Item);

// The quantity in thousandths (1.5 → 1500), as the devices that take decimals count it.
qint64 Thousandths(double Quantity);
// The quantity with its decimals, at most three, "." as separator and no trailing zeros (2 → "2", 1.5 →
// "1.5").
QString FiscalQuantityText(double Quantity);

// A receipt line for a device that takes whole quantities only. A fractional quantity goes out as one unit
// at the line's amount (rounded to the currency, as the bill shows it) with the quantity and unit price in
// its name, so the receipt's total stays the bill's; a whole quantity stays as it is.
struct TWholeUnitsLine
{
    QString Name;
    int Quantity = 1;
    Money Price;
};
TWholeUnitsLine WholeUnitsLine(const QString &Name, double Quantity, Money Price);

// A fiscal printer driver: the bill goes to it line by line in place of a printed text. The bill printer owns
// one (SelectFiscalDriver). Every slot shows its own device errors; a receipt that did not reach its device
// whole makes EndReceipt return false, so the caller never takes a lost receipt for a printed one.
class TPOSFiscPrinter
{
public:
    virtual ~TPOSFiscPrinter();

    Money Discount; // the order discount, set before PrintSubtotal or EndReceipt
    bool TrainingMode = true;

    virtual void BeginReceipt();
    // False when a line of the receipt since BeginReceipt (or the last EndReceipt) failed.
    virtual bool EndReceipt();
    // Price is the unit price; a voided line's price comes as a positive amount.
    virtual void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price);
    virtual void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price);
    virtual void PrintSubtotal();
    virtual void PrintPayment(const QString &Name, Money Amount);
    // False when the report did not reach the device.
    virtual bool PrintXReport();
    virtual bool PrintZReport();

protected:
    // Marks the receipt in progress as failed.
    void Fail() { m_failed = true; }
    // Whether a step of the receipt in progress failed (its reason is shown once).
    bool Failed() const { return m_failed; }
    // Whether the receipt went through whole; the next one starts afresh.
    bool TakeResult() { return !std::exchange(m_failed, false); }

private:
    bool m_failed = false;
};

// A name or payment text with the characters that separate fields and frames ('"', ';' and FS) as blanks, so
// that no name can break the command it goes into.
QString FiscalText(const QString &Name);

// The amount in minor units (× 100, halves to even), as the serial printers take it.
qint64 Cents(Money Amount);

// The driver of the name in the bill configuration's list ("OPOS", "KubeFP", "SlpFp", "QPrintFP", "FPrint",
// "SUP-80FP", "FijiSDC"); none for another name. A driver whose device software cannot be reached raises
// AppError.
std::unique_ptr<TPOSFiscPrinter> CreateFiscalDriver(const QString &Name);
