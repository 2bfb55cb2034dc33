#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include <QStringList>
#include <array>
#include <vector>

class Connection;

// Purchasing: the vendor documents of table VOrder (purchase orders, receiving and return vouchers) with
// their lines in VOItem. Every operation that writes several rows is one unit of work (RunWork) on the
// connection it is given; errors reach the caller as AppError or the database's error, and then nothing of
// the operation is kept.

// The next code of the kind (its highest + 1, 1 for the first), taken under a lock that holds until the
// caller's unit of work ends, so two workstations never take the same one. Only inside a unit of work.
int NextVOrderCode(Connection &co, TVendorDocKind Kind);
// A new open document of the kind, dated today, with the next code; returns its key.
int NewVOrder(Connection &co, TVendorDocKind Kind);
// Adds a line for the item, its quantity and cost taken from the item's newest line in any document (1 at 0
// without one); returns the line's key. Raises 17003 when the document is no longer open.
int AddVOrderLine(Connection &co, int VOrderId, int ItemId);
// Deletes the line of the document; raises 17003 when the document is no longer open.
void DeleteVOrderLine(Connection &co, int VOrderId, int VOItemId);
// Sum of qty x cost over the document's lines.
Money VOrderSubtotal(Connection &co, int VOrderId);

// The discount percent of an amount typed as the discount: round(Discount x 100 / Subtotal, 2) half to
// even; Current when the subtotal is 0. A discount below 0 or above the subtotal raises text 644.
double VOrderDiscPerc(Money Subtotal, Money Discount, double Current);
// The discount amount of a percent: the subtotal's share rounded to the currency. A percent below 0 or of
// 100 and more raises text 644.
Money VOrderDiscount(Money Subtotal, double Percent);

// The lines' amounts grouped by item, with the item's tax flags.
struct TVOrderTaxLine
{
    Money Amount;
    bool NonTaxable = false, NonDisc = false;
    std::array<bool, 6> ApplyTax{};
};
std::vector<TVOrderTaxLine> VOrderTaxLines(Connection &co, int VOrderId);
// The six taxes of a purchase document under the tax settings, with DiscRate the discount's share of the
// subtotal; taxes the settings do not charge are 0.
std::array<Money, 6> CalcVOrderTaxes(const std::vector<TVOrderTaxLine> &Lines, double DiscRate);
// Discount / Subtotal, 0 for a subtotal of 0.
double VOrderDiscRate(Money Subtotal, Money Discount);
// The part of a source document's freight, fee or tax that a copy of it carries: SourceAmount in the share of
// the source's subtotal that the copy's goods make, rounded to the currency; the whole of it when the source
// had no goods.
Money VOrderCopyShare(Money SourceAmount, Money SourceSubtotal, Money Subtotal);
// Subtotal less discount, plus the taxes unless prices include them, plus freight and fee.
Money VOrderTotal(Money Subtotal, Money Discount, const std::array<Money, 6> &Taxes, Money Freight,
                  Money Fee);

// Closes an open document as stored: a voucher books its lines into the journal at the current stock
// location (receiving type 3, return type 13) at the cost spread over total / subtotal when SpreadDiscount
// is on. Raises AppError when the document is no longer open (closed or deleted on another workstation):
// nothing is booked twice.
void CloseVOrder(Connection &co, int VOrderId);
// The stored header of the document (kind, status, vendor, date, code, amounts and taxes), column by column;
// a screen keeps the header it read. Empty when the document no longer exists.
QStringList VOrderHeaderStamp(Connection &co, int VOrderId);
// Inside a unit of work: the document's row locked until it ends; one closed or deleted elsewhere raises
// 17003; one whose header another workstation changed since a screen read ReadStamp (when given) raises
// 17011, naming the fields that changed.
void LockOpenVendorDoc(Connection &co, int VOrderId, const QStringList &ReadStamp = {});
// Refuses (AppError 17040, 17041 for one) to delete a vendor whom purchase documents name, saying how many.
void CheckVendorUnused(Connection &co, int VendorId, const QString &VendorName);
// Deletes the document and its lines; a closed voucher's stock moves are reversed first (types 10 and 6).
void DeleteVOrder(Connection &co, int VOrderId);
// A new open copy of the document as kind Kind, dated today with the next code of that kind and the worker,
// with the lines' items, quantities and costs, remembering its source; returns its key.
int CopyVOrder(Connection &co, int SourceId, TVendorDocKind Kind, int WorkerId);
// The code of the first receiving voucher copied from the purchase order; 0 when it was never received.
int EarlierReceiptCode(Connection &co, int PurchaseOrderId);
// Adds the lines of a delimited text file (no header; 4 fields: code, name, quantity, cost, otherwise name,
// quantity, cost); an unknown item is made when CreateNewItemsOnImport is on, else skipped. A failing line
// raises "Line %d: %s" and adds nothing, a document no longer open 17003. Returns the number of lines
// written (a skipped line is not counted).
int ImportVOrderLines(Connection &co, int VOrderId, const QString &Path, QChar Separator);
