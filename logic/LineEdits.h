#pragma once
#include "foundation/text/Money.h"
#include <QString>
#include <optional>

// The writes of the order-line dialogs to one order line (a MenuItem row): its note, price, commission and
// refund, each in one statement. Database errors reach the caller.

// "Ann Lee (Acme)": the first name, the last name after a blank when text comes before it, the company in
// brackets after a blank when text comes before it, else alone; empty parts are left out.
QString HostessText(const QString &FirstName, const QString &LastName, const QString &Company);
// The rate of the newest line (highest menuitemid) of the item and hostess that has one; 0 when none has.
int LastCommissionRate(int ItemId, int HostessId);
// The commission of a line: Rate percent of the item's catalogue price, rounded to the currency; the line's
// quantity and own price do not count.
Money LineCommissionAmount(int Rate, Money CataloguePrice);
// Writes hostess, rate and its amount (of the item's catalogue price) to the line.
void SetLineCommission(int MenuItemId, int HostessId, int Rate);

void SetLineNote(int MenuItemId, const QString &Note);
void SetLinePrice(int MenuItemId, Money Price);

// What the refund dialog shows of a line and writes back.
struct TLineRefund
{
    int OrderId = 0;                     // refundorderid: the order of the refunded sale
    std::optional<int> RefundMenuItemId; // refundmenuitemid; none leaves the stored one
    Money Price;                         // as typed, positive; stored negative
    QString Reason;
    double Qty = 0;
};
// The line's refund as stored: its own order when it has no refundorderid yet, the positive price, the
// quantity. False when the line does not exist.
bool ReadLineRefund(int MenuItemId, TLineRefund &Refund, QString &ItemName, int &ItemId);
// Makes the line a refund line (status 4) in one statement: price minus |Price|, the order, line, reason and
// quantity.
void WriteLineRefund(int MenuItemId, const TLineRefund &Refund);
