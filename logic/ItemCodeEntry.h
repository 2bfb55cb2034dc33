#pragma once
#include "foundation/text/Money.h"
#include <QList>
#include <QString>

// What the order screen's item-code box understands: "[-|+][count*]code" typed with Enter, and the sale
// items and order lines a code stands for. Codes reach the database as parameters only; database errors reach
// the caller.

struct TItemCodeText
{
    bool Removing = false;   // a leading "-"
    bool CountTyped = false; // the text held a "*"
    int Count = 1;           // the number before the first "*"; 1 when it is not a number above 0
    QString Code;            // the rest, trimmed
};

// Reads the trimmed text of the box.
TItemCodeText ParseItemCodeText(const QString &Text);
// The sellable items (status 0, sale items, of this sales location when those are used) whose code or
// barcode is Code, or, with SearchName, whose name contains it in any letter case; by item key.
QList<int> FindSaleItemsByCode(const QString &Code, bool SearchName);
// The line of the order whose item has the code or barcode Code; 0 when none has.
int FindOrderLineByCode(int OrderId, const QString &Code);
// The sellable item whose barcode is Code with its price, for codes of a length other than the in-store ones.
bool FindSaleItemByPlainBarcode(const QString &Code, int &ItemId, Money &Price);
