#pragma once
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QString>
#include <functional>

// The operations on single order lines (MenuItem rows) and their modifiers (MenuMod rows): adding with the
// merge into an equal line, moving between orders, changing and removing quantities. They reach the order
// screen (TOrderScreen) for its guards and redraw; the screen's add command being disabled (or no screen at
// all) refuses silently. Database errors reach the caller.

// Adds Qty of the item to the order: merged into the first equal line (with NewLinesOnly, only one not yet
// sent), else inserted as a new line keyed from GEN_MENUITEMID. Price 0 takes the item's (scheduled) price
// with the order's price-level markdown; another Price is used as it is. An empty SerialN and an invalid
// ExpDate store NULL. The line's menuitemid; -1 when the screen refused.
int AddItemToOrder(int OrderId, int ItemId, bool NewLinesOnly, double Qty, const QString &SerialN,
                   const QDateTime &ExpDate, Money Price);
// The columns of an item that decide how it is sold; Found is false when there is no such item.
struct TItemFacts
{
    int ItemId = 0;
    bool Found = false;
    QString Name;
    Money Price;
    double ReorderPoint = 0;
    int ItemType = 0;
    bool HasModCat = false;
    bool ChooseHostess = false;
    bool AskForPrice = false;
    bool NeverMerged = false; // a flag that makes every sale a line of its own
    bool UsePriceSched = false;
    bool IsStockItem = false;
};
TItemFacts ReadItemFacts(int ItemId);
// What an add read of the order's row as it locked it.
struct TLockedOrder
{
    bool Reached = false; // false when the add was refused before it reached the row
    bool Open = false;    // the row is there and open
    int OrderNo = 0;
    qint64 LinesDigest = 0; // of the order's lines as the lock found them, before the add wrote its own
};
// AddItemToOrder of an item whose facts were read already. With Order, only an open order takes the line
// (-1 and nothing written otherwise), and Order receives what the lock read. PriceAsGiven: Price is the
// line's own, 0 included (no fresh price), and only a line of that price takes the merge. AlsoInWork runs
// in the add's unit of work once the line is written (the log row of the add), and stands or falls with it;
// it is given the time of the add, the line's own.
// OrderId 0: the order screen starts the order in the add's unit of work (TOrderScreen::StartOrderInWork)
// and takes it once the line is committed (OrderStarted); a refused or failed add leaves no order.
int AddItemToOrder(int OrderId, const TItemFacts &Item, bool NewLinesOnly, double Qty, const QString &SerialN,
                   const QDateTime &ExpDate, Money Price, TLockedOrder *Order = nullptr,
                   bool PriceAsGiven = false,
                   const std::function<void(const QDateTime &Now)> &AlsoInWork = {});
// The price of the item's (or modifier's) schedule row that applies at Now, else DefaultPrice; of several
// rows the one with the lowest key.
Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice, const QDateTime &Now);
Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice);
// Moves Qty of a line to another order: the whole line keeps its price, status and modifiers; a part is
// added to the target at the line's price (merged only into a line of that price) with the line's status,
// and takes of each modifier its share of the modifier's quantity in whole units (modifier qty x Qty / line
// qty, rounded down), the rest staying with the line. The table's total never changes.
void MoveOrderLine(int FromOrderId, int MenuItemId, int ToOrderId, double Qty);
void SetLineQty(int MenuItemId, double Qty);
// Asks the new quantity on the order screen; true when one was typed that differs from the stored one.
bool ChangeLineQty(int MenuItemId);
// Removes Qty of a line of the order, deleting the line (and releasing the gift card it sold) when nothing is
// left. Without Force, a line already sent stays unless CanRemoveNotifiedItems is on.
void RemoveOrderLine(int OrderId, int MenuItemId, bool Force, double Qty);
// The order screen's removal of a line of its current order, with the screen's guards, then RefreshOrder.
void RemoveSelectedLine(int MenuItemId, double Qty);
// Reopens frmDM->qryOrder on the screen's current order and lets the screen redraw.
void RefreshOrder();
// RefreshOrder after an add to the one line MenuItemId (added, or merged into): reads only that line into
// qryOrder, in its place, when the screen holds the order's lines as the add's unit of work found them
// (LinesDigestBefore, TOrderTotalsInput::LinesDigest); the whole order when another workstation changed them
// since the screen read them, qryOrder holds another order or the line has no place there.
void RefreshOrderLine(int MenuItemId, qint64 LinesDigestBefore);
// The statement with which the screen's add locks the order's row (the order's key its one parameter): it
// reads the status, the number and the version of the order's lines (TOrderTotalsInput::LinesDigest).
QString LockOrderReadingLinesSql();
// Opens frmDM->qryOrderLookup on the lines of the order.
void OpenOrderLookup(int OrderId);

// Registers the scheduled prices for the data module's price columns (start-up).
void RegisterSharedLogic();
