#pragma once
#include "foundation/text/Money.h"
#include "logic/OrderUpdate.h"
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class Connection;
class Dataset;
class TOrderModel;

// The totals of the order on the order screen: one set for the whole program, written by the order screen's
// CalcTotal (through CalcOrderTotals) and read by the closing step, the invoice, the bill renderer and the
// customer display; the screen's OrderTotal, OrderDiscRate, OrderTips and OrderTax answer from it. Amounts
// are exact; rates are kept as the exact decimals they were computed from. Arrays hold taxes 1 to 6 at 0
// to 5.

enum TOrderDiscType
{
    dtPercent = 0,
    dtCurrency = 1
};

struct TOrderTotals
{
    Money OrderSubtotal;
    Money OrderDiscount;      // negative: a surcharge
    double OrderDiscRate = 0; // the discount as a fraction of the discountable subtotal
    int OrderDiscTypeID = dtPercent;
    Money OrderDiscountedSubtotal;
    Money OrderTipsBase;
    Money OrderTips;
    double OrderTipsRate = 0; // percent
    std::array<Money, 6> OrderTax;
    Money OrderTaxTotal;
    // The amount each tax is charged on, after the discount share is taken off and taxable tips are added.
    std::array<Money, 6> OrderTaxableTotal;
    // The taxable amount without its tax.
    std::array<Money, 6> OrderNetTaxable;
    Money OrderNetTotal; // without taxes
    Money OrderTotal;    // to pay
    int OrderPoints = 0; // loyalty points earned
};

extern TOrderTotals CurrentOrderTotals;

// What one modifier of a line adds.
struct TOrderModifierLine
{
    Money Price;
    int Qty = 0;
};

// An order line with the flags of its item.
struct TOrderLine
{
    int MenuItemId = 0;
    Money Price; // unit price
    double Qty = 0;
    bool NonDisc = false;
    bool NonTaxable = false;
    std::array<bool, 6> ApplyTax{}; // the item's taxes 1 to 6
    std::vector<TOrderModifierLine> Modifiers;
};

// The order type's flags: which taxes its orders pay and whether they pay tips.
struct TOrderTypeFlags
{
    std::array<bool, 6> CalcTax{};
    bool ChargeTips = false;
};

// The totals stored on the order row when it was last saved.
struct TStoredOrderTotals
{
    Money Subtotal, Discount, Tips, Total;
    double DiscPerc = 0; // percent
    int DiscTypeID = dtPercent;
    std::array<Money, 6> Tax;
    double TipsPerc = 0;
    int Points = 0;
};

// Everything the totals of one order depend on besides the settings.
struct TOrderTotalsInput
{
    std::vector<TOrderLine> Lines; // in line-id order
    bool IsOrderOpen = true;       // status 0; a cleared screen is open
    bool IsTaxFree = false;
    int PartsCount = 1; // the order is paid in that many equal parts; 0 counts as 1
    // The discount on the screen: loaded from the row and changed by the discount chooser.
    int DiscTypeID = dtPercent;
    double DiscRate = 0; // fraction, for a percent discount
    Money Discount;      // for a currency discount
    bool HasClient = false;
    int OrderTypeId = 0;
    bool HasClientType = false;               // the order's client type exists
    std::optional<TOrderTypeFlags> OrderType; // the order type's row, when it exists
    bool HasWaitress = false;
    double WaitressTipsRate = 0; // percent
    double WorkerTipsRate = 0;   // of the logged-in worker, percent
    Money TipPayments;           // payments made for tips
    Money OrderPayments;         // payments made for the order
    bool HasOrderPayments = false;
    int ClientId = 0;
    int OrderNo = 0;
    TStoredOrderTotals Stored;
    TOrderHeader Header; // as stored; OrderId 0 when the order was not found
    // What the lines were when read: the order's lines version (SOrder.linesver). The database adds one to it
    // in every unit of work that adds, changes or removes lines or their modifiers, whoever sent the write,
    // so two different sets of lines never share a version; and an add, one unit of work, leaves it one above
    // the version its lock read.
    qint64 LinesDigest = 0;
};

// A percent read from a FLOAT column, taken at four decimals (33.33 reads back as 33.3300018).
double PercentAtFourDecimals(double Percent);

// The line of the current row of a dataset that reads a line with its item (menuitemid, price, qty,
// nondisc, nontaxable, applytax to applytax6), without its modifiers.
TOrderLine OrderLineOfRow(Dataset &Row);
// The order's inputs as stored now: its row, lines with their modifiers and item flags, its order type,
// client type and waitress, the logged-in worker's tips rate and the tips payments. The discount is the
// stored one; a screen that changed it since passes its own. Order 0 (a cleared screen) gives an empty open
// order. EachLineRow, when given, sees each row the lines are read from: a line (menuitemid, name, altname,
// price, qty, status, notes) once with each of its modifiers (menumodid, modname, modprice, modqty; null
// without any), in line order. Without WithLines the order is known to have no lines (a caller that has just
// read them all) and they are not read.
TOrderTotalsInput ReadOrderTotalsInput(Connection &co, int OrderId,
                                       const std::function<void(Dataset &)> &EachLineRow = {},
                                       bool WithLines = true);

// The order screen's CalcTotal without its grid: the totals of Input under the current settings into
// Totals, and with UseTickets each taxed line's net unit price into Model. Returns what CalcTotal returns:
// the per-part subtotal of an open order, the plain sum of the lines of any other.
Money CalcOrderTotals(const TOrderTotalsInput &Input, TOrderTotals &Totals, TOrderModel &Model);

// The totals panel: one line of 42 characters per entry, the name then the amount padded on the left.
QString TotalsPanelText(const TOrderTotals &Totals);
// The discount box: the amount with its symbol for a currency discount, "12.5 %" for a percent one.
QString ShowDiscountText(const TOrderTotals &Totals);

// True when the fiscal printer is on and its driver is the invoice-signing service's: that service wants the
// taxes computed on the amount without the included taxes. No fiscal printer service means not fiscal.
bool UsesInvoiceSigningDriver();
