#pragma once
#include "foundation/text/Money.h"
#include <QString>

// Finding the item to sell from a scanned or typed code, including in-store codes whose last digits carry a
// price or a weight, and opening the order lines a bill or a notification printer's ticket shows. The value
// width N of an in-store code is the settings' GetBarcodeValueWidth: its last N characters hold the value
// (check digit included), the characters before them the item's short barcode.

// The value the last N characters carry, without the check digit when the codes have one, divided by 10 to
// the power BarcodeDigitsAfterDecimal. Value digits that are not a number raise EConvertError.
double BarcodeEmbeddedValue(const QString &Barcode);
// The embedded value times UnitPrice in exact arithmetic, cut towards zero to the currency's precision: the
// amount a price or weight code stands for. Raises EConvertError as BarcodeEmbeddedValue does.
Money BarcodeEmbeddedPrice(const QString &Barcode, Money UnitPrice);
// True when a sellable item (status 0, a sale item, of this sales location when those are used) has the code
// or its short barcode. Qty -1: the code carries no quantity and Price is the item's own. A short barcode
// gives the value of the code: an 18-digit code a quantity and an amount; otherwise a price or a weight, by
// the item's barcode type. A code of N characters or fewer matches only as a whole code. A price that cannot
// be turned into a quantity (an item priced 0, an 18-digit code of quantity 0) raises an error.
bool FindSaleItemByBarcode(const QString &Barcode, int &ItemId, double &Qty, Money &Price);
// Opens frmDM->qryBill on the lines of the order, and makes tblOrderMod follow its current line. A bill
// (IsBill) has every line; a ticket the lines of the categories printed by the current qryNotifPrinters row
// (every category with AllCategories), only those not yet sent with OnlyNew. ByCategory orders by category
// first, then by line.
void OpenBillLines(bool IsBill, int OrderId, bool OnlyNew, bool ByCategory, bool AllCategories);
