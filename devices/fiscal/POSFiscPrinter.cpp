/*
 * Gives the fiscal drivers their shared base: number and text helpers, default slots that print
 * nothing, and the factory that turns a configured name into a driver. A driver overrides the
 * slots its device needs and inherits the rest, where both reports simply succeed. The failure
 * mark gathers over one receipt: BeginReceipt clears it, a failing step sets it, and EndReceipt
 * turns it into the result and clears it again.
 */
#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/fiscal/PrinterCCOFP.h"
#include "devices/fiscal/PrinterFPrintFP.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "logic/MoneyText.h"
#include <cmath>

void InitItemRec(TItemRec &Item)
{
    Item = TItemRec();
}

qint64 Thousandths(double Quantity)
{
    // Rounds instead of truncating, because a decimal quantity held in binary may multiply to just
    // under the whole number and would lose a thousandth.
    return std::llround(Quantity * 1000);
}

QString FiscalQuantityText(double Quantity)
{
    const qint64 thousandths = Thousandths(Quantity);
    QString text = QString::number(std::abs(thousandths) / 1000);
    if (const qint64 fraction = std::abs(thousandths) % 1000) {
        // The padding keeps the place value: 1.05 leaves fraction 50, written ".050" and trimmed
        // to "1.05"; unpadded it would end as "1.5".
        text += QStringLiteral(".%1").arg(fraction, 3, 10, QLatin1Char('0'));
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    // The sign is put back last because the whole part of -0.5 is 0 and cannot carry it.
    return thousandths < 0 ? QLatin1Char('-') + text : text;
}

TWholeUnitsLine WholeUnitsLine(const QString &Name, double Quantity, Money Price)
{
    const qint64 thousandths = Thousandths(Quantity);
    if (thousandths % 1000 == 0) return {Name, int(thousandths / 1000), Price};
    // 1.5 of "Tea" at 2.00 becomes one unit named "Tea 1.5 x 2.00" at 3.00.
    return {QStringLiteral("%1 %2 x %3").arg(Name, FiscalQuantityText(Quantity), Price.toText(2)).trimmed(), 1,
            RoundRatioToCurrency(Price, thousandths, 1000)};
}

TPOSFiscPrinter::~TPOSFiscPrinter() = default;

void TPOSFiscPrinter::BeginReceipt()
{
    m_failed = false;
}

bool TPOSFiscPrinter::EndReceipt()
{
    return TakeResult();
}

void TPOSFiscPrinter::PrintItem(const QString &, const TItemRec &, double, Money) {}

void TPOSFiscPrinter::PrintVoidItem(const QString &, const TItemRec &, double, Money) {}

void TPOSFiscPrinter::PrintSubtotal() {}

void TPOSFiscPrinter::PrintPayment(const QString &, Money) {}

bool TPOSFiscPrinter::PrintXReport()
{
    return true;
}

bool TPOSFiscPrinter::PrintZReport()
{
    return true;
}

QString FiscalText(const QString &Name)
{
    QString text = Name;
    for (QChar &c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char(';') || c == QChar(0x1C)) c = QLatin1Char(' ');
    return text;
}

qint64 Cents(Money Amount)
{
    // Rounding first makes the division exact: 12.34 has the raw value 123400 and gives 1234.
    return Amount.RoundTo(2).raw() / 100;
}

std::unique_ptr<TPOSFiscPrinter> CreateFiscalDriver(const QString &Name)
{
    if (Name == QLatin1String("OPOS")) return std::make_unique<TPrinterCCOFP>();
    if (Name == QLatin1String("KubeFP")) return std::make_unique<TPrinterKubeFP>();
    if (Name == QLatin1String("SlpFp")) return std::make_unique<TPrinterSplFp>();
    if (Name == QLatin1String("QPrintFP")) return std::make_unique<TPrinterQPrintFP>();
    if (Name == QLatin1String("FPrint")) return std::make_unique<TPrinterFPrintFP>();
    if (Name == QLatin1String("SUP-80FP")) return std::make_unique<TPrinterSUP80FP>();
    if (Name == QLatin1String("FijiSDC")) return std::make_unique<TPrinterFijiSDC>();
    return nullptr;
}
