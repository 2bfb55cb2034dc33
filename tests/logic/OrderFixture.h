/*
 * Prepares a database, settings, a stock journal and a fake order screen for tests of order logic,
 * and offers short helpers that insert rows and read results back. The inserting helpers return
 * the new key, which the caller passes on: an item's key goes into a line or component, an order's
 * key into its lines. Stock goes through the global StockJournal, while the other rows are written
 * by plain SQL, so SetUp must have finished before a helper is called.
 */
#pragma once
#include "data/Prefs.h"
#include "logic/InvChange.h"
#include "logic/WorkStation.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/Amounts.h"
#include <QSqlQuery>
#include <QStringList>
#include <utility>
#include <vector>

// A database with the settings' defaults, the stock journal at location 1 and an order screen whose current
// order is an empty open order; items are made by each case.
class OrderFixture : public DMTestBase
{
protected:
    using Columns = std::vector<std::pair<const char *, QVariant>>;

    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before dm is used.
        if (HasFatalFailure()) return;
        Prefs = std::make_unique<TPrefs>();
        CurrentStockLocID = 1;
        RegisterStockJournal(dm->co);
        screen.OrderId = NewOrder();
    }
    // Takes things down in reverse: the journal was registered on the connection of dm, so it goes
    // before the base class cleans up.
    void TearDown() override
    {
        FreeStockJournal();
        Prefs.reset();
        DMTestBase::TearDown();
    }

    // Every order gets the number 7, so cases must tell orders apart by the returned key.
    int NewOrder()
    {
        return Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, partscount) "
                                    "values (7, 0, 1, 1) returning orderid"))
            .toInt();
    }
    // A sellable item at the price; Extra sets further columns.
    int Item(const char *name, const char *price, const Columns &Extra = {})
    {
        QStringList names{"name", "price", "status", "issaleitem", "isstockitem"};
        QVariantList values{QString::fromLatin1(name), QVariant::fromValue(M(price)), 0, "1", "0"};
        for (const auto &[column, value] : Extra) {
            // A column that already has a default is overwritten in place, since an insert may not
            // name a column twice. StockItem relies on this: its isstockitem "1" replaces the "0"
            // above.
            const qsizetype at = names.indexOf(QLatin1String(column));
            if (at >= 0) {
                values[at] = value;
            } else {
                names << QLatin1String(column);
                values << value;
            }
        }
        // Column names cannot be bound as parameters and become part of the statement; the values
        // are bound, with one mark for each name.
        const QString marks = QStringList(names.size(), QStringLiteral("?")).join(',');
        return Value(QStringLiteral("insert into Item (%1) values (%2) returning itemid")
                         .arg(names.join(','), marks),
                     values)
            .toInt();
    }
    // A stock item with Qty in stock at the unit cost.
    int StockItem(const char *name, double Qty, const char *Cost, const Columns &Extra = {})
    {
        Columns columns = Extra;
        // Added last, so it also wins over an isstockitem passed in Extra.
        columns.push_back({"isstockitem", "1"});
        const int item = Item(name, "5", columns);
        // The quantity keeps its sign: 10 is booked as a receipt of 10, -3 as a stock-out of -3.
        // Zero books nothing, leaving an item without journal rows.
        if (Qty != 0)
            StockJournal->AddChange(item, Qty > 0 ? TInvChangeType::icReceipt : TInvChangeType::icStockOut,
                                    Qty, 0, M(Cost));
        return item;
    }
    // Item is the whole and Comp the part it uses. Nothing here prevents a loop, so a case can
    // build one with two calls in opposite directions.
    void Component(int Item, int Comp, double Qty)
    {
        Exec(QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (?, ?, ?)"),
             {Item, Comp, Qty});
    }
    // Only inserts the row. The stock stays untouched until the code under test books the line.
    int Line(int OrderId, int ItemId, double Qty, const char *Price, int Status = 0)
    {
        return Value(QStringLiteral(
                         "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, ?, ?, ?) "
                         "returning menuitemid"),
                     {OrderId, ItemId, Qty, QVariant::fromValue(M(Price)), Status})
            .toInt();
    }
    // A modifier category with one modifier that uses PerUse of the stock item (none: 0).
    int Modifier(int StockItemId, double PerUse, int *ModCat = nullptr)
    {
        const int cat =
            Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
        // Each call makes a new category; a caller who needs its key passes a pointer.
        if (ModCat) *ModCat = cat;
        // A StockItemId of 0 is stored as null, not as key 0.
        return Value(QStringLiteral("insert into Modifier (modcatid, name, price, itemid, qty) "
                                    "values (?, 'Extra', 0.5, ?, ?) returning modifierid"),
                     {cat, StockItemId ? QVariant(StockItemId) : QVariant(), PerUse})
            .toInt();
    }
    // The statement must take exactly one parameter, the key. A null result reads as 0.
    Money MoneyOf(const QString &sql, int Key) { return Money::fromDouble(Value(sql, {Key}).toDouble()); }
    double OnHand(int ItemId) { return StockJournal->GetOnHandQty(ItemId); }
    // The order's lines as "itemid x qty @ price status" in key order.
    QStringList Lines(int OrderId)
    {
        // A line of 3 of item 5 at price 4 that is still open reads "5 x 3 @ 4 s0".
        QStringList lines;
        QSqlQuery q = dm->co.Run(
            QStringLiteral(
                "select itemid, qty, price, status from MenuItem where orderid = ? order by menuitemid"),
            {OrderId});
        while (q.next())
            lines << QStringLiteral("%1 x %2 @ %3 s%4")
                         .arg(q.value(0).toInt())
                         .arg(q.value(1).toDouble())
                         .arg(Money::fromDouble(q.value(2).toDouble()).toText())
                         .arg(q.value(3).toInt());
        return lines;
    }
    // The journal rows of the line (or modifier row) as "itemid type qty".
    QStringList Booked(int OrderItemId)
    {
        QStringList rows;
        // Filters on the key alone; the type in the text tells a line's booking from a modifier's.
        // Ordering by key makes the list comparable as a whole.
        QSqlQuery q =
            dm->co.Run(QStringLiteral("select itemid, changetypeid, qty from InvChange where orderitemid = ? "
                                      "order by invchangeid"),
                       {OrderItemId});
        while (q.next())
            rows << QStringLiteral("%1 t%2 %3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDouble());
        return rows;
    }

    // Must stay declared before screen, which is constructed from it: members are initialised in
    // the order of declaration.
    CallLog log;
    FakeOrderScreen screen{log};
};
