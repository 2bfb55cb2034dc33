/*
 * Checks transfer slips, which move stock between two locations: making a slip and its lines,
 * closing it, deleting it, and refusing to overwrite a header that changed meanwhile. A slip is
 * open at status 0 and closed at 1. Closing books a type 17 row out of the source and a type 16
 * row into the destination for a line, and deleting a closed slip books the opposite move before
 * the slip goes. The tests read the journal, the stock on hand and CurrentStockLocID, a global
 * that closing and deleting must leave as they found it. One suite runs on an embedded database,
 * the other on a server, where two connections compete.
 */
#include "logic/TransferSlips.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "tests/logic/OrderFixture.h"
#include <QDate>

namespace {

// Stock location 1 ("Main") is the workstation's; "Bar" is made by each case. Costs are taken first in, first
// out, and the stock item holds the layers 2 @ 1.00 and 10 @ 2.00 at Main.
class TransferSlipsTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        // A fatal failure in the base set-up ends only that function, so without this check the
        // lines below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        Prefs->InvMethod = 1;
        bar =
            Value(QStringLiteral("insert into StockLoc (name) values ('Bar') returning stocklocid")).toInt();
    }
    int LayeredItem(const char *Name)
    {
        // The order of the two receipts matters: the 1.00 layer must be the older one, so that it
        // is used up first.
        const int item = StockItem(Name, 2, "1.00");
        StockJournal->AddChange(item, TInvChangeType::icReceipt, 10, 0, M("2.00"));
        return item;
    }
    // An open slip from Main to To with one line per (item, qty).
    int Slip(int To, const std::vector<std::pair<int, double>> &Lines)
    {
        const int slip = NewTSlip(dm->co, 1);
        Exec(QStringLiteral("update TSlip set tostocklocid = ? where tslipid = ?"), {To, slip});
        for (const auto &[item, qty] : Lines)
            Exec(QStringLiteral("insert into TSItem (tslipid, itemid, qty) values (?, ?, ?)"),
                 {slip, item, qty});
        return slip;
    }
    // The journal rows of the slip's lines as "t<type> <qty> @ <cost> loc<location> line<n>", n the line's
    // position on the slip.
    QStringList Booked(int First)
    {
        QStringList rows;
        // Rows are found by line id and not through TSItem, because deleting a slip removes its
        // lines while the journal rows remain. The condition also takes in lines of later slips,
        // so First must belong to the newest slip with bookings.
        QSqlQuery q = dm->co.Run(QStringLiteral("select changetypeid, qty, cost, stocklocid, orderitemid "
                                                "from InvChange where orderitemid >= ? order by invchangeid"),
                                 {First});
        while (q.next())
            rows << QStringLiteral("t%1 %2 @ %3 loc%4 line%5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toDouble())
                        .arg(Money::fromDouble(q.value(2).toDouble()).toText())
                        .arg(q.value(3).toInt() == 1 ? QStringLiteral("Main") : QStringLiteral("Bar"))
                        .arg(q.value(4).toInt() - First);
        return rows;
    }
    // Must be read while the slip still exists, as its lines are gone after DeleteTSlip. A slip
    // without lines gives 0, which would make Booked match far too much.
    int FirstLine(int Slip)
    {
        return Value(QStringLiteral("select min(tsitemid) from TSItem where tslipid = ?"), {Slip}).toInt();
    }
    double OnHandAt(int ItemId, int StockLocID)
    {
        // OnHand counts at the current location. The switch needs a name: an unnamed object would
        // end with its own statement, before the count is taken.
        const TStockLocSwitch at(StockLocID);
        return OnHand(ItemId);
    }
    int Status(int Slip)
    {
        return Value(QStringLiteral("select status from TSlip where tslipid = ?"), {Slip}).toInt();
    }
    // Id of the second location, given by the database in SetUp.
    int bar = 0;
};

// Adds nothing to the fixture; a type of its own lets its tests be instantiated for the server
// alone.
class TransferSlipsServer : public TransferSlipsTest
{
};

} // namespace

TEST_P(TransferSlipsTest, CloseMovesStockAtTheCostItLeftWithAndDeleteReversesIt)
{
    // Five pieces take 2 @ 1.00 and 3 @ 2.00, so they leave at 8 / 5 = 1.60 and arrive at that
    // same cost. Main then has 12 - 5 = 7. In the second case Main holds 7 @ 2.00 and the newer 5
    // @ 1.60 after the close, which is why the reversal leaves at 2.00.
    struct Case
    {
        const char *name;
        bool sameLocation;
        QStringList closed, reversed;
        double mainAfterClose, barAfterClose;
    };
    const std::vector<Case> cases = {
        {"to another location",
         false,
         {"t17 -5 @ 1.6 locMain line0", "t16 5 @ 1.6 locBar line0"},
         {"t17 -5 @ 1.6 locBar line0", "t16 5 @ 1.6 locMain line0"},
         7,
         5},
        {"same source and destination",
         true,
         {"t17 -5 @ 1.6 locMain line0", "t16 5 @ 1.6 locMain line0"},
         // first in, first out: what is left of the 2.00 layer leaves before the 1.60 that came in
         {"t17 -5 @ 2 locMain line0", "t16 5 @ 2 locMain line0"},
         12,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new item for each case, so that its layers are untouched by the case before.
        const int item = LayeredItem(c.name);
        const int slip = Slip(c.sameLocation ? 1 : bar, {{item, 5}});
        const int first = FirstLine(slip);
        CloseTSlip(dm->co, slip);
        EXPECT_EQ(Booked(first), c.closed);
        EXPECT_EQ(CurrentStockLocID, 1) << "the workstation's location is restored";
        EXPECT_EQ(Status(slip), 1);
        EXPECT_EQ(OnHandAt(item, 1), c.mainAfterClose);
        EXPECT_EQ(OnHandAt(item, bar), c.barAfterClose);

        EXPECT_THROW(CloseTSlip(dm->co, slip), AppError) << "a closed slip is not booked again";
        EXPECT_EQ(Booked(first).size(), 2);

        DeleteTSlip(dm->co, slip);
        // The journal is only added to: the rows of the close stay and the reversal follows them.
        EXPECT_EQ(Booked(first), c.closed + c.reversed);
        EXPECT_EQ(CurrentStockLocID, 1);
        EXPECT_EQ(OnHandAt(item, 1), 12);
        EXPECT_EQ(OnHandAt(item, bar), 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from TSItem where tslipid = ?"), {slip}).toInt(), 0);
    }
}

TEST_P(TransferSlipsTest, DeletingAnOpenSlipBooksNothing)
{
    const int item = LayeredItem("Beer");
    const int slip = Slip(bar, {{item, 5}});
    // Taken before the delete, when the line can still be found.
    const int first = FirstLine(slip);
    DeleteTSlip(dm->co, slip);
    EXPECT_EQ(Booked(first), QStringList());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from TSlip where tslipid = ?"), {slip}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from TSItem")).toInt(), 0);
    EXPECT_NO_THROW(DeleteTSlip(dm->co, slip)) << "a slip deleted meanwhile";
}

TEST_P(TransferSlipsTest, NewSlipAndNewLines)
{
    // A location other than the default 1 shows that the slip uses the one passed in, for the
    // source and, until it is changed, for the destination too.
    CurrentStockLocID = bar;
    const int slip = NewTSlip(dm->co, CurrentStockLocID);
    CurrentStockLocID = 1;
    QSqlQuery q = dm->co.Run(QStringLiteral("select sdate, etadate, status, fromstocklocid, tostocklocid "
                                            "from TSlip where tslipid = ?"),
                             {slip});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate::currentDate());
    EXPECT_EQ(q.value(1).toDate(), QDate::currentDate());
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toInt(), bar);
    EXPECT_EQ(q.value(4).toInt(), bar);
    // Ends the read before the next statements change the same tables.
    q.finish();

    const int beer = Item("Beer", "2"), wine = Item("Wine", "9");
    // Two lines for one item on another slip: the new line must take 3 from the later one, not 7.
    Slip(bar, {{beer, 7}, {beer, 3}});
    const int lineBeer = AddTSlipLine(dm->co, slip, beer), lineWine = AddTSlipLine(dm->co, slip, wine);
    const QString qtySql = QStringLiteral("select qty from TSItem where tsitemid = ?");
    EXPECT_EQ(Value(qtySql, {lineBeer}).toDouble(), 3) << "the item's newest line";
    EXPECT_EQ(Value(qtySql, {lineWine}).toDouble(), 1) << "an item on no slip yet";
}

TEST_P(TransferSlipsTest, AFailedLineBooksNothing)
{
    const int beer = LayeredItem("Beer"), wine = LayeredItem("Wine");
    const int slip = Slip(bar, {{beer, 5}, {wine, 2}});
    const int first = FirstLine(slip);
    dm->co.ExecSQL(QStringLiteral("create exception no_transfer 'The stock journal is locked.'"));
    // Refuses only the arrival row of the second line, whose id is first + 1. A close that
    // committed line by line would leave the beer's two rows behind, so an empty journal shows
    // that it is all one unit of work.
    dm->co.ExecSQL(QStringLiteral("create trigger refuse_transfer for InvChange before insert as begin "
                                  "if (new.orderitemid = %1 and new.changetypeid = 16) then "
                                  "exception no_transfer; end")
                       .arg(first + 1));
    EXPECT_ANY_THROW(CloseTSlip(dm->co, slip));
    EXPECT_EQ(Booked(first), QStringList());
    EXPECT_EQ(Status(slip), 0);
    // The location must be put back on the way out of a failed close as well.
    EXPECT_EQ(CurrentStockLocID, 1);
    EXPECT_EQ(OnHandAt(beer, 1), 12);
    EXPECT_EQ(OnHandAt(beer, bar), 0);
}

// Two workstations close the same slip at the same moment.
TEST_P(TransferSlipsServer, TwoClosesBookOnce)
{
    const int item = LayeredItem("Beer");
    const int slip = Slip(bar, {{item, 5}});
    const int first = FirstLine(slip);
    // RunWorkstations gives back one error text for each connection, empty when its work went
    // through. Exactly one may be empty: the other close must find the slip no longer open.
    const std::vector<std::string> closes =
        RunWorkstations(2, [&](Connection &co, int) { CloseTSlip(co, slip); });
    EXPECT_EQ(int(std::count(closes.begin(), closes.end(), std::string())), 1);
    EXPECT_EQ(Booked(first), (QStringList{"t17 -5 @ 1.6 locMain line0", "t16 5 @ 1.6 locBar line0"}));
    EXPECT_EQ(CurrentStockLocID, 1);
}

// A slip's header is written over only as a screen read it: another workstation's change is refused naming
// the fields it changed; a slip closed meanwhile is refused as such.
TEST_P(TransferSlipsTest, HeaderChangedElsewhereIsRefusedNamingWhatChanged)
{
    // A null in the last field stands for the message about a slip that is no longer open. The
    // closed case also changes the ETA, to show that the status is judged before the fields are
    // compared.
    const struct
    {
        const char *name, *change;
        int textNo;
        const char *changed;
    } cases[] = {
        {"ETA", "update TSlip set etadate = '2031-05-06' where tslipid = ?", 17032, "ETA"},
        {"both locations",
         "update TSlip set fromstocklocid = tostocklocid, tostocklocid = 1 where tslipid = ?", 17032,
         "From Stock Location, To Stock Location"},
        {"closed", "update TSlip set status = 1, etadate = '2031-05-06' where tslipid = ?", 17030, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The slip runs from location 1 to Bar, so the swap in the second case changes both
        // fields.
        const int slip = Slip(bar, {});
        // The stamp is what a screen would have read, so it has to be taken before the change is
        // made.
        const auto read = TSlipHeaderStamp(dm->co, slip);
        Exec(QLatin1String(c.change), {slip});
        try {
            RunWork(dm->co, [&] { LockOpenTSlip(dm->co, slip, read); });
            // Reached only when the lock did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), c.textNo);
            EXPECT_EQ(e.message(), c.changed
                                       ? QStringLiteral("Another workstation changed this transfer slip "
                                                        "meanwhile: %1. Your changes were not saved; they "
                                                        "are shown again over the stored values, to be "
                                                        "saved when you go on.")
                                             .arg(QLatin1String(c.changed))
                                       : QStringLiteral("This transfer slip is no longer open: another "
                                                        "workstation closed or deleted it."));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Db, TransferSlipsTest, ::testing::Values(Where::Embedded), WhereName);
INSTANTIATE_TEST_SUITE_P(Db, TransferSlipsServer, ::testing::Values(Where::Server), WhereName);
