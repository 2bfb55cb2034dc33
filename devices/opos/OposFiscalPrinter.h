#pragma once
#include "devices/opos/OposControl.h"
#include <QStringList>

// The fiscal printer of the device layer. Each call goes to the device as one line (TOposControl::Call;
// amounts as currency values, the amount × 10000; quantities in thousandths, 1.5 as 1500). Results are the
// codes of Opos::.
class TOposFiscalPrinter : public TOposControl
{
    Q_OBJECT
public:
    TOposFiscalPrinter();

    int BeginFiscalReceipt(bool PrintHeader);
    int EndFiscalReceipt(bool PrintHeader);
    int PrintRecItem(const QString &Description, qint64 Price, qint64 Quantity, int VatInfo, qint64 UnitPrice,
                     const QString &UnitName);
    int PrintRecVoidItem(const QString &Description, qint64 Amount, qint64 Quantity, int AdjustmentType,
                         qint64 Adjustment, int VatInfo);
    int PrintRecSubtotal(qint64 Amount);
    int PrintRecSubtotalAdjustment(int AdjustmentType, const QString &Description, qint64 Amount);
    int PrintRecTotal(qint64 Total, qint64 Payment, const QString &Description);
    int PrintXReport();
    int PrintZReport();
};
