#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QString>
#include <QVector>

class Dataset;
class QSqlQuery;

// An order's lines and modifier rows as booking its stock needs them, gathered from the rows of the order's
// totals read: ReadOrderTotalsInput(co, OrderId, [&](Dataset &Row) { lines.Add(Row); }), then PartsCount
// from what it returned.
class TOrderStockLines
{
public:
    void Add(Dataset &Row);

    struct ModRow
    {
        int Id, ItemId;
        double Qty, PerUse;
    };
    struct Line
    {
        int Id, ItemId;
        double Qty;
        bool Refund;
        QString SerialN;
        QDateTime ExpDate;
        bool IsStockItem, ReturnToStock, HasComponents;
        QVector<ModRow> Mods; // those that use stock
    };
    QVector<Line> Lines;
    int PartsCount = 1;
};

// The order logic between the order screen and the stock-change journal: adding to an order with its stock
// check and follow-up prompts, the cost of an item from its stock or its components, booking an order's lines
// and modifiers into the journal at close and giving them back when the order is deleted, and the modifier
// rows of a line. Refusals and questions go through the prompt; database errors reach the caller.

// The line that AddToOrder added last (the gift-card window binds a sold card to it); -1 when nothing was.
extern int LastAddedOrderItemID;

// The order screen's add command: Qty of the item into the screen's current order (a new one when there is
// none). With the inventory module, a stock item is refused when the workstation's stock location cannot
// cover Qty (unless AllowSellWithZeroQty), and a new on-hand quantity at or below the reorder point is told.
// Price 0 lets the line take the item's price.
void AddToOrder(int ItemId, double Qty, Money Price);
// The cost of Qty units: of a stock item from its stock value at the current location, of another item from
// its components. A component cycle raises an error naming the item.
Money CalcItemCost(int ItemId, double Qty);
// Books Qty units (unsigned) of the item, or of its components, against the order line; the unit cost of
// the item. Returns of an item (or component) that does not go back to stock are not booked. A component
// cycle raises an error naming the item. Inside the caller's unit of work its changes are a part of it, with
// no savepoint of their own: a failure leaves the caller to roll back whole.
Money BookItemStock(int ItemId, int OrderItemId, TInvChangeType ChangeType, double Qty,
                    const QString &SerialN = QString(), const QDateTime &ExpDate = QDateTime());
// Books every line and modifier of the order and stores their costs, as one unit of work (a part of the
// caller's when it runs inside one). Only with the inventory module. Lines: the order's lines as the caller
// read them in its unit of work.
void BookOrderStock(int OrderId);
void BookOrderStock(const TOrderStockLines &Lines);
// Gives back every journal row booked for the order's lines (their items and components) and modifiers that
// was not given back before, as one unit of work or as a part of the caller's. Only with the inventory
// module.
void UndoOrderStock(int OrderId);
// The part of a block that returns the journal rows of order :v_doc's lines and modifier rows, as
// TStockGiveBack takes them: its columns (StockJournalColumns, for the block's returns), the cursor it
// declares and the statements, which run OnModifier after each modifier row's journal rows (cursor mods on
// the modifier row) and OnLine after each line's (cursor lines on the line). The block declares v_line and
// v_mod integers.
QString StockJournalColumns();
QString StockJournalCursor();
QString StockJournalRows(const QString &OnModifier, const QString &OnLine);
// The give-back of an order's journal rows: Add takes one from the row of a statement, its columns from
// Column on being the line's key, the modifier row's key or null for the line's own rows, the journal row's
// key, item, quantity, change type, cost, serial number and expiry date; Write gives back those not given
// back before, as a part of the caller's unit of work.
class TStockGiveBack
{
public:
    void Add(const QSqlQuery &Rows, int Column);
    void Write();

private:
    struct Row
    {
        int Line;
        int OrderItemId;
        bool OfModifier;
        int ChangeId;
        int ItemId;
        double Qty;
        TInvChangeType Type;
        Money Cost;
        QString SerialN;
        QDateTime ExpDate;
    };
    QVector<Row> m_rows;
};
// SOrder.partscount; 1 when it is not set.
int GetOrderPartsCount(int OrderId);
// The hostess chooser; the chosen worker (also written on the line unless MenuItemId is 0), 0 when cancelled.
int ChooseHostess(int MenuItemId);
// The writers of a line's modifier rows (MenuMod); the database counts their writes in the order's lines'
// version (TOrderTotalsInput::LinesDigest), as it does a line's.
void AddMenuMod(int MenuItemId, int ModifierId, int Qty, Money Price);
void SetMenuModQty(int MenuModId, int Qty);
// Takes one application off the modifier row, deleting it below 2; false when there is no such row.
bool RemoveOneModifier(int MenuModId);
// The modifiers dialog's "Add": one more of the modifier on the line's first row of it, else a new row of 1
// at Price.
void AddLineModifier(int MenuItemId, int ModifierId, Money Price);
// The modifiers dialog's "Delete" on a row: below 2 every row of that modifier on the line goes, else the row
// loses one.
void DeleteLineModifier(int MenuModId);
// The modifier chooser on the newest line of the screen's current order, frmDM's qryOrder reopened on it
// with its chosen and offered modifiers.
void ChooseLineModifiers();
