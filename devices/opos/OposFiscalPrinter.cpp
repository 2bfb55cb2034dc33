/*
 * Turns each fiscal operation into a named call with text arguments. All of them go through
 * TOposControl::Call, so a closed or disabled control answers with its result code and nothing
 * reaches the device. Arguments are sent without names, so their position in each list is what
 * identifies them.
 */
#include "devices/opos/OposFiscalPrinter.h"

namespace {

QString Flag(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TOposFiscalPrinter::TOposFiscalPrinter() : TOposControl(QStringLiteral("FiscalPrinter")) {}

int TOposFiscalPrinter::BeginFiscalReceipt(bool PrintHeader)
{
    return Call("BeginFiscalReceipt", {Flag(PrintHeader)});
}

int TOposFiscalPrinter::EndFiscalReceipt(bool PrintHeader)
{
    return Call("EndFiscalReceipt", {Flag(PrintHeader)});
}

int TOposFiscalPrinter::PrintRecItem(const QString &Description, qint64 Price, qint64 Quantity, int VatInfo,
                                     qint64 UnitPrice, const QString &UnitName)
{
    // A Price of 2.50 arrives as 25000 and a Quantity of 1.5 as 1500; both go out as plain digits
    // without separators.
    return Call("PrintRecItem", {Description, QString::number(Price), QString::number(Quantity),
                                 QString::number(VatInfo), QString::number(UnitPrice), UnitName});
}

int TOposFiscalPrinter::PrintRecVoidItem(const QString &Description, qint64 Amount, qint64 Quantity,
                                         int AdjustmentType, qint64 Adjustment, int VatInfo)
{
    // VatInfo comes last here but fourth in PrintRecItem, so the two lists cannot be swapped for
    // one another.
    return Call("PrintRecVoidItem",
                {Description, QString::number(Amount), QString::number(Quantity),
                 QString::number(AdjustmentType), QString::number(Adjustment), QString::number(VatInfo)});
}

int TOposFiscalPrinter::PrintRecSubtotal(qint64 Amount)
{
    return Call("PrintRecSubtotal", {QString::number(Amount)});
}

int TOposFiscalPrinter::PrintRecSubtotalAdjustment(int AdjustmentType, const QString &Description,
                                                   qint64 Amount)
{
    // The adjustment type precedes the description here, unlike in the item calls.
    return Call("PrintRecSubtotalAdjustment",
                {QString::number(AdjustmentType), Description, QString::number(Amount)});
}

int TOposFiscalPrinter::PrintRecTotal(qint64 Total, qint64 Payment, const QString &Description)
{
    return Call("PrintRecTotal", {QString::number(Total), QString::number(Payment), Description});
}

int TOposFiscalPrinter::PrintXReport()
{
    return Call("PrintXReport");
}

int TOposFiscalPrinter::PrintZReport()
{
    return Call("PrintZReport");
}
