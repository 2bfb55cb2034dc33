#pragma once
#include "data/CodedColumns.h"
#include "foundation/text/Money.h"
#include "logic/WorkStation.h"
#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>

class Connection;
class Dataset;

// One change of the journal: Qty carries its sign; Cost 0 asks the journal to compute the cost for the types
// that allow it; an empty SerialN and an invalid ExpDate mean none.
struct TStockChange
{
    int ItemId = 0;
    TInvChangeType ChangeType = TInvChangeType::icSale;
    double Qty = 0;
    int OrderItemId = 0;
    Money Cost;
    QString SerialN;
    QDateTime ExpDate;
};

// The stock-change journal: the only writer of INVCHANGE and INVCOVER. Every change of an item's stock is one
// INVCHANGE row at CurrentStockLocID (the workstation's; callers that book elsewhere, such as transfer slips
// and the upgrade, set it around the call and restore it); incoming rows are cost layers (AVQTY is what is left of them), outgoing
// rows consume them. The unit cost of every row comes from the costing method of the settings (InvMethod:
// 0 weighted average, 1 FIFO, 2 LIFO). Database errors reach the caller.
class TInvChange
{
public:
    explicit TInvChange(Connection &co);
    ~TInvChange();
    TInvChange(const TInvChange &) = delete;
    TInvChange &operator=(const TInvChange &) = delete;

    // Types 0 to 6, 14 and 16 bring stock in.
    static bool IsIncomingChange(TInvChangeType ChangeType);
    // +1 for an incoming type, -1 otherwise: callers multiply their positive quantities by it.
    static int ChangeSign(TInvChangeType ChangeType);
    // What a change of the type is, as the stock reports name it ("Sale", "Transfer in"); empty for a number
    // that is no change type. Deleting a closed transfer slip books its mirror moves with the transfer types
    // again: such a Reversal is named as the move it undoes ("Transfer in undone" for the move out of the
    // destination).
    static QString ChangeTypeName(int ChangeType, bool Reversal = false);

    // The sum of the quantities of the item's costed rows at the current location (0 when none).
    double GetOnHandQty(int ItemId);
    // The sum of cost x quantity of the same rows.
    Money GetStockValue(int ItemId);
    // GetOnHandQty(ItemId) > Qty.
    bool HasMoreOnHand(int ItemId, double Qty);
    // GetOnHandQty(ItemId) >= Qty, both at the four decimals the journal keeps quantities to.
    bool HasOnHand(int ItemId, double Qty);

    // Writes one change and returns the unit cost stored on it. Qty carries its sign; Cost 0 asks the journal
    // to compute the cost for the types that allow it; an empty SerialN and an invalid ExpDate mean none. The
    // row, its cost and every layer it consumes are one unit of work (RunWork): on its own it waits for another
    // workstation that holds the same layers and is run again after that one committed; inside the caller's
    // unit of work (a savepoint) the conflict reaches the caller, whose RunWork starts the whole work again.
    Money AddChange(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId, Money Cost,
                    const QString &SerialN = QString(), const QDateTime &ExpDate = QDateTime());
    // AddChange as a part of the caller's unit of work, without a savepoint of its own: for callers that book
    // many changes and roll back whole when one fails (a stocktake, a voucher, an import), to whom a savepoint
    // per change is two statements each for nothing.
    Money AddChangeWithin(int ItemId, TInvChangeType ChangeType, double Qty, int OrderItemId, Money Cost,
                          const QString &SerialN = QString(), const QDateTime &ExpDate = QDateTime());
    // The changes as AddChangeWithin writes them one after another, with the same rows, costs and layers, and
    // the unit cost of each, by set: each run of changes in which no item comes twice reads the stock and the
    // layers of its items and the keys of its rows in one statement and writes its rows, the layers they take
    // from and their covers in blocks of statements. Each statement keeps one text whatever the number of
    // changes, items and layers, so that it is prepared once per connection.
    QVector<Money> AddChangesWithin(const QVector<TStockChange> &Changes);

    // Opens on Query() every row of the item with that serial number at every location, newest first.
    void OpenSerialHistory(int ItemId, const QString &SerialN);
    // Opens on Query() one row whose ONHANDQTY is the item's quantity with that expiry date, all locations.
    void OpenExpDateStock(int ItemId, const QDateTime &ExpDate);
    // True for an incoming type; otherwise true when the newest row of the piece is an incoming one (it is in
    // stock); false when the piece has no row.
    bool SerialAvailable(int ItemId, TInvChangeType ChangeType, const QString &SerialN);
    // True for an incoming type; otherwise true when the item's quantity with that expiry date is above 0.
    bool ExpDateAvailable(int ItemId, TInvChangeType ChangeType, const QDateTime &ExpDate);

    // The command query, with the rows that the Open routines opened.
    Dataset &Query() { return *m_query; }

private:
    struct Stock
    {
        double Qty;
        Money Value;
    };
    Stock stockOf(int ItemId);
    QVector<Money> writeRun(const TStockChange *Changes, qsizetype Count);

    Connection &m_co;
    std::unique_ptr<Dataset> m_query;
};

// What Qty units are worth of OfQty units worth Value: divided exactly, the quantities taken to the four
// decimals the journal keeps them to, and rounded half to even; 0 when OfQty is.
Money ShareOfValue(Money Value, double Qty, double OfQty);

// The program's journal on the main data module's connection.
extern std::unique_ptr<TInvChange> StockJournal;

// Made at start-up once the connection object exists (frmDM->co): creates StockJournal on it and lets the
// schema upgrade re-cost old stock through the journal. FreeStockJournal undoes both at shut-down.
void RegisterStockJournal(Connection &co);
void FreeStockJournal();
