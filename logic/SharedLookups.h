#pragma once
#include <QString>

class QDateTime;
class TKeltroMemIniFile;

// Small look-ups and helpers that several subsystems share: line-status images, the bill printer's settings,
// default cash denominations, the sales-location item filter, the property name, two message boxes and a few
// formatting helpers. Order status names are data/DM.h's OrderStatusName.

// The image of a line status: 0 new, 1 sent, 2 cooked, 8 (closed) 3; any other status the new line's image.
int LineStatusIcon(int Status);

// Section "frmBillConfig" as LoadBillPrinterSettings last read it.
extern QString BillPrinterName; // printer name or OPOS device name of the bill printer
extern int PrinterType;         // 1 printer, 2 port, 3 command, other OPOS
extern bool UseCashDrawer;
extern QString CashDrawerLDN;
extern bool IsFiscalPrinter;
extern int ModifierIndent; // blanks before a modifier's name in the order grid and on fiscal receipts
// Reads section "frmBillConfig" into the globals above and, with a fiscal printer, selects its driver on the
// bill printer and gives it the values that driver takes. Called when the settings are loaded, before a bill
// or an X/Z-out report is printed and before the cash drawer opens.
void LoadBillPrinterSettings(const TKeltroMemIniFile &Ini);

// The default cash denominations of the property's country, ";"-separated; for countries without a list of
// their own, the euro list when CurrencySign holds "€" or "EUR" in any case.
QString DefaultDenominations(int CountryId);
// With UseSalesLocations on, the condition that keeps an item query to the items this workstation's sales
// location sells (to append to its WHERE clause); else empty.
QString SalesLocationItemFilter();
// Key Name of section "PropSettings", read now.
QString GetPropertyName();
void ShowDoneMessage();
void ShowErrorMessage(const QString &Text);
// Text cut to Width, or centred in Width blanks (the odd blank after it).
QString CenterText(const QString &Text, int Width);
QString BoolToFlagText(bool Value);
// "yyyy-mm-ddThh:mm:ss[.zzz]Z" of Value as it is: callers pass a time that is already universal.
QString FormatIsoDateTime(bool WithMilliseconds, const QDateTime &Value);
