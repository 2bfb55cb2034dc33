/*
 * Checks how typed stock counts become stock movements. A test gives items opening stock, stores
 * counts in PhysCount and calls BookPhysCounts with a connection, a category (0 for all) and a
 * worker. The call returns the id of a new InvUpdate row, or 0 when it books nothing, and writes
 * the differences to InvChange. Counts belong to a stock location, so the current location decides
 * what is booked, cleared or reported as pending. Most tests run on the embedded database, while
 * the one for simultaneous booking runs on a server.
 */
#include "logic/PhysInv.h"
#include "tests/logic/OrderFixture.h"
#include <map>

namespace {

class PhysInvTest : public OrderFixture
{
protected:
    // The count typed for the item at the location (the current one unless given).
    void Count(int ItemId, const QVariant &Qty, int StockLocID = 0)
    {
        // Typing a count again replaces the earlier one, because the row is matched by item and
        // location. A location of 0 stands for the current one.
        Exec(QStringLiteral("update or insert into PhysCount (itemid, stocklocid, physqty) values (?, ?, ?) "
                            "matching (itemid, stocklocid)"),
             {ItemId, StockLocID ? StockLocID : CurrentStockLocID, Qty});
    }
    // Gives a null value once the count has been cleared, which differs from a count of zero.
    QVariant Counted(int ItemId, int StockLocID = 0)
    {
        return Value(QStringLiteral("select physqty from PhysCount where itemid = ? and stocklocid = ?"),
                     {ItemId, StockLocID ? StockLocID : CurrentStockLocID});
    }
    // Stock is the sum of the movements at that location; with none the sum is null and reads as
    // 0.
    double OnHandAt(int ItemId, int StockLocID)
    {
        return Value(QStringLiteral("select sum(qty) from InvChange where itemid = ? and stocklocid = ?"),
                     {ItemId, StockLocID})
            .toDouble();
    }
    // The stocktake rows of the item as "t<type> <qty> @ <cost> #<stocktake>".
    QStringList Booked(int ItemId)
    {
        QStringList rows;
        // Types 0 and 7 are the ones a stocktake writes, for a surplus and a shortage; opening
        // stock and receipts stay out. The stocktake's id is held in orderitemid.
        QSqlQuery q =
            dm->co.Run(QStringLiteral("select changetypeid, qty, cost, orderitemid from InvChange "
                                      "where itemid = ? and changetypeid in (0, 7) order by invchangeid"),
                       {ItemId});
        while (q.next())
            rows << QStringLiteral("t%1 %2 @ %3 #%4")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toDouble())
                        .arg(Money::fromDouble(q.value(2).toDouble()).toText())
                        .arg(q.value(3).toInt());
        return rows;
    }
    // Counts the stocktakes in the whole database, so the figure adds up over the cases of one
    // test.
    int Stocktakes() { return Value(QStringLiteral("select count(*) from InvUpdate")).toInt(); }
    int Category(const char *Name)
    {
        return Value(QStringLiteral("insert into InvCat (name) values (?) returning invcatid"),
                     {QLatin1String(Name)})
            .toInt();
    }
};

// A suite of its own, so that it can be instantiated for the server while the other tests use the
// embedded database.
class PhysInvServer : public PhysInvTest
{
};

} // namespace

TEST_P(PhysInvTest, DifferencesBookedAsOneStocktake)
{
    const int a = StockItem("A", 4, "2.5"), b = StockItem("B", 5, "1"), same = StockItem("Same", 2, "1");
    const int elsewhere = StockItem("Elsewhere", 0, "0");
    Count(a, 6);
    Count(b, 3);
    Count(same, 2);
    Count(elsewhere, 1);
    // A goes from 4 to 6 and is booked as +2, B from 5 to 3 as -2, each at the item's own cost.
    const int stocktake = BookPhysCounts(dm->co, 0, 7);
    ASSERT_NE(stocktake, 0);
    EXPECT_EQ(Stocktakes(), 1);
    EXPECT_EQ(
        Value(QStringLiteral("select workerid from InvUpdate where invupdateid = ?"), {stocktake}).toInt(),
        7);
    const QString key = QString::number(stocktake);
    EXPECT_EQ(Booked(a), QStringList{"t0 2 @ 2.5 #" + key});
    EXPECT_EQ(Booked(b), QStringList{"t7 -2 @ 1 #" + key});
    EXPECT_EQ(Booked(same), QStringList());
    EXPECT_EQ(Booked(elsewhere), QStringList()) << "never moved at the location";
    EXPECT_DOUBLE_EQ(OnHand(a), 6);
    EXPECT_DOUBLE_EQ(OnHand(b), 3);
    // A booking uses up all the counts it covered, including those that led to no movement.
    for (const int item : {a, b, same, elsewhere})
        EXPECT_TRUE(Counted(item).isNull()) << item;
}

TEST_P(PhysInvTest, NothingDiffersNothingBooked)
{
    const struct
    {
        const char *name;
        // Stock is built from two movements, so that the second case adds 0.1 and 0.2, which in
        // binary is not exactly 0.3.
        double onHandParts[2];
        double count;
    } cases[] = {
        {"equal count", {2, 0}, 2},
        {"float residue below the quantity decimals", {0.1, 0.2}, 0.3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int item = StockItem(c.name, c.onHandParts[0], "1");
        if (c.onHandParts[1] != 0)
            StockJournal->AddChange(item, TInvChangeType::icReceipt, c.onHandParts[1], 0, M("1"));
        Count(item, c.count);
        // With nothing to book no empty stocktake is created, and the counts stay, unlike after a
        // booking that wrote something.
        EXPECT_EQ(BookPhysCounts(dm->co, 0, 7), 0);
        EXPECT_EQ(Stocktakes(), 0);
        EXPECT_FLOAT_EQ(float(Counted(item).toDouble()), float(c.count)) << "counts kept (a FLOAT column)";
        // Discards the kept count so that it cannot take part in the next case.
        ClearPhysCounts(dm->co, 0);
    }
}

TEST_P(PhysInvTest, ACategoryBooksAndClearsOnlyItsItems)
{
    const int drinks = Category("Drinks"), food = Category("Food");
    const int cola = StockItem("Cola", 4, "1", {{"invcatid", drinks}});
    const int bread = StockItem("Bread", 4, "1", {{"invcatid", food}});
    Count(cola, 5);
    Count(bread, 5);
    ASSERT_NE(BookPhysCounts(dm->co, drinks, 7), 0);
    EXPECT_DOUBLE_EQ(OnHand(cola), 5);
    EXPECT_DOUBLE_EQ(OnHand(bread), 4);
    EXPECT_TRUE(Counted(cola).isNull());
    EXPECT_DOUBLE_EQ(Counted(bread).toDouble(), 5);
    // Bread's count is still waiting, since booking the drinks must not touch the food.
    EXPECT_TRUE(HasPendingPhysCounts(dm->co));
    ClearPhysCounts(dm->co, 0);
    EXPECT_FALSE(HasPendingPhysCounts(dm->co));
}

// The Cellar (1) and the Bar (2) count the same item; booking or discarding at one location leaves the
// other's count and stock as they were, whichever books first.
TEST_P(PhysInvTest, CountsOfEachLocationAreBookedApart)
{
    constexpr int Cellar = 1, Bar = 2;
    const struct
    {
        const char *name;
        int first, second;
    } cases[] = {{"Cellar first", Cellar, Bar}, {"Bar first", Bar, Cellar}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int cola = StockItem(c.name, 10, "2");
        {
            // Makes the Bar current for this block, so the receipt of 4 lands there while the
            // opening 10 stays in the Cellar.
            const TStockLocSwitch atBar(Bar);
            StockJournal->AddChange(cola, TInvChangeType::icReceipt, 4, 0, M("3"));
        }
        const std::map<int, double> counts{{Cellar, 8}, {Bar, 5}}, before{{Cellar, 10}, {Bar, 4}};
        for (const auto &[location, qty] : counts)
            Count(cola, qty, location);
        {
            const TStockLocSwitch at(c.first);
            EXPECT_NE(BookPhysCounts(dm->co, 0, 7), 0);
            // Looks at the current location alone: the other location's count is still waiting at
            // this point.
            EXPECT_FALSE(HasPendingPhysCounts(dm->co));
        }
        EXPECT_DOUBLE_EQ(OnHandAt(cola, c.first), counts.at(c.first));
        EXPECT_DOUBLE_EQ(OnHandAt(cola, c.second), before.at(c.second)) << "not booked with the first";
        EXPECT_TRUE(Counted(cola, c.first).isNull());
        EXPECT_DOUBLE_EQ(Counted(cola, c.second).toDouble(), counts.at(c.second)) << "not discarded";
        {
            const TStockLocSwitch at(c.first);
            ClearPhysCounts(dm->co, 0);
        }
        EXPECT_DOUBLE_EQ(Counted(cola, c.second).toDouble(), counts.at(c.second))
            << "showing the page at the first location discards none of the second's";
        {
            const TStockLocSwitch at(c.second);
            EXPECT_TRUE(HasPendingPhysCounts(dm->co));
            EXPECT_NE(BookPhysCounts(dm->co, 0, 7), 0);
        }
        for (const int location : {Cellar, Bar})
            EXPECT_DOUBLE_EQ(OnHandAt(cola, location), counts.at(location)) << location;
        // Each location is valued at its own cost: the Cellar has 8 x 2 = 16, the Bar 5 x 3 = 15.
        // An average over both locations would give other sums.
        const QString money = QStringLiteral("select cast(sum(qty * cost) as numeric(18,4)) from InvChange "
                                             "where itemid = ? and stocklocid = ?");
        EXPECT_EQ(Money::fromDouble(Value(money, {cola, Cellar}).toDouble()), M("16"));
        EXPECT_EQ(Money::fromDouble(Value(money, {cola, Bar}).toDouble()), M("15"));
        EXPECT_EQ(Value(QStringLiteral("select count(*) from PhysCount where itemid = ?"), {cola}).toInt(),
                  0);
    }
    // Two cases with one booking at each of two locations.
    EXPECT_EQ(Stocktakes(), 4);
}

// A journal failure on the second item books nothing: no stocktake, no movement, the counts kept.
TEST_P(PhysInvTest, AFailureBooksNothing)
{
    const int a = StockItem("A", 4, "1"), b = StockItem("B", 4, "1");
    Exec(QStringLiteral("CREATE EXCEPTION PHYS_TEST_FAIL 'journal refused'"));
    // The trigger refuses stocktake movements of B alone, so A's can be written first and must
    // then be undone. The id is put into the text because a trigger definition takes no bound
    // parameters.
    Exec(QStringLiteral(
             "CREATE TRIGGER PHYS_TEST_FAIL_BI FOR INVCHANGE BEFORE INSERT AS BEGIN "
             "IF (NEW.ITEMID = %1 AND NEW.CHANGETYPEID IN (0, 7)) THEN EXCEPTION PHYS_TEST_FAIL; END")
             .arg(b));
    Count(a, 6);
    Count(b, 1);
    EXPECT_THROW(BookPhysCounts(dm->co, 0, 7), AppError);
    EXPECT_EQ(Stocktakes(), 0);
    EXPECT_EQ(Booked(a), QStringList());
    EXPECT_DOUBLE_EQ(Counted(a).toDouble(), 6);
    EXPECT_DOUBLE_EQ(Counted(b).toDouble(), 1);
}

// Two workstations booking the same counts at the same moment book them once.
TEST_P(PhysInvServer, TwoWorkstationsBookOnce)
{
    const int a = StockItem("A", 4, "1"), b = StockItem("B", 4, "1");
    Count(a, 6);
    Count(b, 1);
    // Sized beforehand so that each workstation writes its own element and needs no lock.
    std::vector<int> keys(2);
    const std::vector<std::string> errors =
        RunWorkstations(2, [&](Connection &co, int s) { keys[size_t(s)] = BookPhysCounts(co, 0, 7); });
    // The workstation that comes second must not fail; it finds nothing left to book and gets 0.
    EXPECT_EQ(errors, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(int(std::count(keys.begin(), keys.end(), 0)), 1);
    EXPECT_EQ(Stocktakes(), 1);
    // Booking the difference of +2 twice would leave A at 8, and -3 twice would take B to -2.
    EXPECT_DOUBLE_EQ(OnHand(a), 6);
    EXPECT_DOUBLE_EQ(OnHand(b), 1);
}

INSTANTIATE_TEST_SUITE_P(Db, PhysInvTest, ::testing::Values(Where::Embedded), WhereName);
INSTANTIATE_TEST_SUITE_P(Db, PhysInvServer, ::testing::Values(Where::Server), WhereName);
