/*
 * Checks how order, short, ticket and client-type numbers are handed out, plus a few order lookups
 * and edits, against a real database. The fixture gives each test new preferences and empties the
 * order and ticket-run tables, so the rows a test inserts are the history its numbers continue
 * from. Most tests are tables of cases that reset their rows, call one function and compare both
 * the number returned and what was stored. The last suite opens several connections at once and
 * checks that numbers stay unique and that takers do not block on an order being edited.
 */
#include "logic/OrderNumbers.h"
#include "logic/OrderHeaderEdits.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QSet>
#include <future>
#include <optional>
#include <thread>

namespace {

using enum TOrderKind;

// A database without orders, with the settings' defaults.
class OrderNumbersTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp leaves that function alone, not this one, so the
        // check below is needed before anything is run on a connection that may not be there.
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        Prefs = std::make_unique<TPrefs>();
        Exec(QStringLiteral("delete from sorder"));
        Exec(QStringLiteral("delete from ordertypeseq"));
    }
    void TearDown() override
    {
        Prefs.reset();
        DMTestBase::TearDown();
    }
    // The id is passed in because it decides which order is the newest; the order number plays no
    // part in that.
    void AddOrder(int orderId, int orderNo, TOrderKind kind = okOrder)
    {
        Exec(QStringLiteral("insert into sorder (orderid, orderno, ordertype) values (?, ?, ?)"),
             {orderId, orderNo, int(kind)});
    }
    // Returns the generated id. SetUp does not clear the order types, so callers must filter by
    // this id. A null series makes a type without one.
    int AddOrderType(const QVariant &series, int ticketCount)
    {
        return dm->co
            .SelectValue(QStringLiteral("insert into ordertype (name, series, ticketcount, calctax5, calctax6) "
                                        "values ('Bar', ?, ?, '0', '0') returning ordertypeid"),
                         {series, ticketCount})
            .toInt();
    }
    // NextOrderNo throws unless a unit of work is open, hence the Transaction. It ends here
    // without a Commit, as the callers need nothing but the returned number.
    int TakeOrderNo(TOrderKind kind)
    {
        Transaction work(dm->co);
        return NextOrderNo(dm->co, kind);
    }
    // Gives the raw stored value, so that a test can also see text that is no number.
    QVariant ShortNoRow() { return Value(QStringLiteral("select val from dbinfo where param = 'shortno'")); }
};

struct Order
{
    int orderId, orderNo;
    TOrderKind kind;
};

} // namespace

// The next order number continues the newest order of the same kind, whatever number an older one has.
TEST_P(OrderNumbersTest, NextOrderNoFollowsTheNewestOrderOfItsKind)
{
    struct Case
    {
        const char *name;
        std::vector<Order> orders;
        TOrderKind kind;
        int expected;
    } cases[] = {
        {"no_order", {}, okOrder, 1},
        {"newest_5_older_9", {{10, 9, okOrder}, {11, 5, okOrder}}, okOrder, 6},
        {"quotes_count_apart", {{10, 7, okOrder}}, okQuote, 1},
        {"quote_after_quote", {{10, 7, okOrder}, {11, 3, okQuote}, {12, 8, okOrder}}, okQuote, 4},
    };
    // In newest_5_older_9, order 11 holds 5 and the older order 10 holds 9, so the answer is 6 and
    // not 10. In quote_after_quote the newest row is an order with 8, but the newest quote holds
    // 3, so a quote gets 4.
    for (const Case &c : cases) {
        Exec(QStringLiteral("delete from sorder"));
        for (const Order &o : c.orders)
            AddOrder(o.orderId, o.orderNo, o.kind);
        EXPECT_EQ(TakeOrderNo(c.kind), c.expected) << c.name;
    }
}

// Outside a unit of work the lock would end before the order is written: refused.
TEST_P(OrderNumbersTest, NextOrderNoRefusesToRunOutsideAUnitOfWork)
{
    EXPECT_THROW(NextOrderNo(dm->co, okOrder), AppError);
}

// With a maximum of 100, a stored 99 gives 100 and a stored 100 gives 1; with 50, a stored 49
// gives 50 and 50 gives 1. A maximum of 0 still wraps a stored 100 to 1.
TEST_P(OrderNumbersTest, ShortNumbersWrapAfterTheMaximum)
{
    struct Case
    {
        const char *name;
        std::optional<QString> stored; // none: no 'shortno' row
        int maxShortNo;
        int expected;
    } cases[] = {
        {"no_row", std::nullopt, 100, 1}, {"after_99", "99", 100, 100}, {"after_100", "100", 100, 1},
        {"after_reset", "0", 100, 1},     {"max_50", "50", 50, 1},      {"below_max_50", "49", 50, 50},
        {"max_unset", "100", 0, 1},
    };
    for (const Case &c : cases) {
        Exec(QStringLiteral("delete from dbinfo where param = 'shortno'"));
        // Without a stored value no row is inserted, so NextShortNo has to create it itself.
        if (c.stored) Exec(QStringLiteral("insert into dbinfo (param, val) values ('shortno', ?)"), {*c.stored});
        Prefs->MaxShortNo = c.maxShortNo;
        EXPECT_EQ(NextShortNo(dm->co), c.expected) << c.name;
        // The row holds the number just given, not the next one to give.
        EXPECT_EQ(ShortNoRow().toString(), QString::number(c.expected)) << c.name;
        // Shows that an existing row is updated and a missing one is inserted once.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from dbinfo where param = 'shortno'")).toInt(), 1) << c.name;
    }
}

// The reset writes 0 and keeps the row, so the next number is 0 + 1.
TEST_P(OrderNumbersTest, ResetShortNoStartsAgainAtOne)
{
    NextShortNo(dm->co);
    NextShortNo(dm->co);
    ResetShortNo(dm->co);
    EXPECT_EQ(ShortNoRow().toString(), "0");
    EXPECT_EQ(NextShortNo(dm->co), 1);
}

// An unreadable counter raises an error and stays as it was, instead of restarting silently at 1.
TEST_P(OrderNumbersTest, ShortNoThatIsNotAnIntegerIsRaised)
{
    Exec(QStringLiteral("insert into dbinfo (param, val) values ('shortno', 'x7')"));
    EXPECT_THROW(NextShortNo(dm->co), EConvertError);
    EXPECT_EQ(ShortNoRow().toString(), "x7");
}

// Runs of ticket numbers per type, series and period; the refusals show their error and give 0.
TEST_P(OrderNumbersTest, TicketNumbersContinueTheirRun)
{
    struct Run
    {
        // A zsiteId of 0 stands for a run without a period and is stored as null.
        const char *series;
        int zsiteId, lastNo;
    };
    struct Case
    {
        const char *name;
        int ticketCount;
        std::vector<Run> runs;
        // When true, the last number is returned again: a run at 500 of 500 gives 500 without an
        // error, where false gives 0 and error 952.
        bool keepCurrent;
        int zsiteId;
        int expected;
        int error;                  // the text number shown, 0 for none
        int runsAfter;             // rows of OrderTypeSeq of the type afterwards
    } cases[] = {
        {"series_finished", 500, {{"A", 0, 500}}, false, 0, 0, 952, 1},
        {"copy_keeps_the_last", 500, {{"A", 0, 500}}, true, 0, 500, 0, 1},
        {"open_run_continues", 500, {{"A", 7, 20}, {"A", 0, 30}}, false, 0, 31, 0, 2},
        {"unused_series_starts_at_1", 0, {}, false, 0, 1, 0, 1},
        {"other_series_does_not_count", 500, {{"B", 0, 40}}, false, 0, 1, 0, 2},
        {"closed_period_continues_in_a_new_run", 500, {{"A", 7, 41}}, false, 0, 42, 0, 2},
        {"closed_period_run_finished", 41, {{"A", 7, 41}}, false, 0, 0, 952, 1},
        {"period_by_its_id", 500, {{"A", 7, 3}, {"A", 0, 90}}, false, 7, 4, 0, 2},
    };
    // Each case makes its own order type, so runs left by earlier cases do not count. In
    // closed_period_continues_in_a_new_run, period 7 ended at 41; asking for period 0 gives 42 and
    // adds a second row. With a ticket count of 41 the same history is finished: 0, error 952 and
    // no new row.
    for (const Case &c : cases) {
        const int type = AddOrderType("A", c.ticketCount);
        for (const Run &r : c.runs)
            Exec(QStringLiteral("insert into ordertypeseq (ordertypeid, series, zsiteid, firstno, lastno) "
                                "values (?, ?, ?, 1, ?)"),
                 {type, r.series, r.zsiteId == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(r.zsiteId),
                  r.lastNo});
        prompt.Errors.clear();
        QString series;
        EXPECT_EQ(NextTicketNo(dm->co, type, series, c.keepCurrent, c.zsiteId), c.expected) << c.name;
        // The series is filled in even when the number is refused.
        EXPECT_EQ(series, "A") << c.name;
        // Fatal on a mismatch, because the next check reads the first element.
        ASSERT_EQ(prompt.Errors.size(), c.error ? 1 : 0) << c.name;
        if (c.error) {
            EXPECT_EQ(prompt.Errors[0].textNo(), c.error) << c.name;
        }
        EXPECT_EQ(Value(QStringLiteral("select count(*) from ordertypeseq where ordertypeid = ?"), {type}).toInt(),
                  c.runsAfter)
            << c.name;
        if (c.expected) {
            // The number is stored as the last of its run in the period.
            EXPECT_EQ(Value(QStringLiteral("select count(*) from ordertypeseq where ordertypeid = ? and "
                                           "series = 'A' and lastno = ? and coalesce(zsiteid, 0) = ?"),
                            {type, c.expected, c.zsiteId})
                          .toInt(),
                      1)
                << c.name;
        }
    }
}

// A missing type is shown as an error and answered with 0, not thrown.
TEST_P(OrderNumbersTest, TicketOfAMissingTypeShowsError951)
{
    QString series = "old";
    EXPECT_EQ(NextTicketNo(dm->co, 999999, series, false, 0), 0);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 951);
    EXPECT_EQ(prompt.Errors[0].message(), "Order type is not defined.");
}

// A type without a series keeps counting its one run.
TEST_P(OrderNumbersTest, TypeWithoutSeriesCountsOn)
{
    const int type = AddOrderType(QVariant(QMetaType::fromType<QString>()), 10);
    QString series;
    EXPECT_EQ(NextTicketNo(dm->co, type, series, false, 0), 1);
    // The second call finds the run that the first one stored, although its series is null.
    EXPECT_EQ(NextTicketNo(dm->co, type, series, false, 0), 2);
    EXPECT_EQ(series, "");
}

TEST_P(OrderNumbersTest, OrderLookupsAndInvoiceNumbers)
{
    EXPECT_EQ(FirstOrderTypeId(dm->co),
              Value(QStringLiteral("select min(ordertypeid) from ordertype")).toInt());
    // With no order types left the lookup gives 0 instead of failing.
    Exec(QStringLiteral("delete from ordertype"));
    EXPECT_EQ(FirstOrderTypeId(dm->co), 0);

    AddOrder(10, 77);
    EXPECT_EQ(GetOrderNo(dm->co, 10), 77);
    EXPECT_EQ(GetOrderNo(dm->co, 11), 0);

    SetOrderInvoiceNo(dm->co, 10, "INV-1", "REF-1");
    // An empty reference leaves the stored one alone, while the invoice number is overwritten.
    SetOrderInvoiceNo(dm->co, 10, "INV-2", "");
    EXPECT_EQ(Value(QStringLiteral("select invno || '/' || refno from sorder where orderid = 10")).toString(),
              "INV-2/REF-1");
}

// The refusal messages list the first ten orders from the current row on.
TEST_P(OrderNumbersTest, JoinOrderNumbersListsAtMostTen)
{
    for (int i = 1; i <= 12; ++i)
        AddOrder(i, 100 + i);
    // JoinOrderNumbers is passed nothing but the text; it takes its rows from this shared dataset,
    // which must be open.
    Dataset &qryBatch = *dm->qryBatch;
    qryBatch.Close();
    qryBatch.SetSQL(QStringLiteral("select orderno from sorder order by orderid"));
    qryBatch.Open();
    QString text = "old";
    JoinOrderNumbers(text);
    EXPECT_EQ(text, "101, 102, 103, 104, 105, 106, 107, 108, 109, 110");

    // Moves to the fourth row explicitly, as the call above has read from the same dataset. Nine
    // rows remain, 104 to 112, so the limit of ten is not reached.
    qryBatch.First();
    qryBatch.Next();
    qryBatch.Next();
    qryBatch.Next(); // from the fourth row on
    JoinOrderNumbers(text);
    EXPECT_EQ(text, "104, 105, 106, 107, 108, 109, 110, 111, 112");

    // An empty result must clear the text left by the previous call.
    qryBatch.Close();
    qryBatch.SetSQL(QStringLiteral("select orderno from sorder where orderid < 0"));
    qryBatch.Open();
    JoinOrderNumbers(text);
    EXPECT_EQ(text, "");
}

KELTRO_DB_TESTS(OrderNumbersTest);

// The client-type number follows the highest of the type whatever the orders' dates; another type counts
// apart, and no type clears both.
TEST_P(OrderNumbersTest, ClientTypeNumbers)
{
    Exec(QStringLiteral("insert into clienttype (clienttypeid, name, calccom) values (91, 'Guide', '0')"));
    Exec(QStringLiteral("insert into clienttype (clienttypeid, name, calccom) values (92, 'Agency', '0')"));
    // The dates run against the ids: order 2 is dated before order 1 and still gets 2, because the
    // highest number of the type counts.
    Exec(QStringLiteral("insert into sorder (orderid, orderno, sdate) values (1, 1, '2024-05-01')"));
    Exec(QStringLiteral("insert into sorder (orderid, orderno, sdate) values (2, 2, '2023-01-01')"));
    Exec(QStringLiteral("insert into sorder (orderid, orderno, sdate) values (3, 3, '2022-01-01')"));
    EXPECT_EQ(NextClientTypeNo(dm->co, 1, 91), 1);
    EXPECT_EQ(NextClientTypeNo(dm->co, 2, 91), 2);
    EXPECT_EQ(NextClientTypeNo(dm->co, 3, 92), 1);
    EXPECT_EQ(Value(QStringLiteral("select clienttypeno from sorder where orderid=2")).toInt(), 2);
    EXPECT_EQ(NextClientTypeNo(dm->co, 3, 0), 0);
    EXPECT_TRUE(Value(QStringLiteral("select clienttypeid from sorder where orderid=3")).isNull());
}

namespace {
// A suite of its own, so that it can be instantiated apart; the tests of the base class are not
// repeated for it.
class OrderNumbersServer : public OrderNumbersTest
{
};
} // namespace

// Two workstations write 200 orders each at the same moment, each order with its order, short and ticket
// number taken in the unit of work that writes it: no number is given twice.
TEST_P(OrderNumbersServer, TwoWorkstationsNeverTakeTheSameNumber)
{
    constexpr int Orders = 200, Stations = 2;
    // Both limits lie far above the 400 numbers taken, so no short number wraps and no ticket run
    // finishes.
    Prefs->MaxShortNo = 10000;
    const int type = AddOrderType("A", 10000);
    // One list per workstation, so that each writes to its own without a lock.
    std::vector<std::vector<int>> taken(Stations);
    const std::vector<std::string> errors = RunWorkstations(Stations, [&](Connection &co, int s) {
        for (int i = 0; i < Orders; ++i) {
            int orderNo = 0, shortNo = 0, ticketNo = 0;
            RunWork(co, [&] {
                orderNo = NextOrderNo(co, okOrder);
                shortNo = NextShortNo(co);
                QString series;
                ticketNo = NextTicketNo(co, type, series, false, 0);
                co.Run(QStringLiteral("insert into sorder (orderno, shortno, ordertypeid) values (?, ?, ?)"),
                       {orderNo, shortNo, type});
            });
            taken[s].insert(taken[s].end(), {orderNo, shortNo, ticketNo});
        }
    });
    for (int s = 0; s < Stations; ++s)
        ASSERT_EQ(errors[s], "") << "workstation " << s;
    // The numbers were appended in threes, so the index modulo 3 separates order, short and ticket
    // numbers.
    QSet<int> numbers[3];
    for (const std::vector<int> &station : taken)
        for (size_t i = 0; i < station.size(); ++i)
            numbers[i % 3].insert(station[i]);
    // 400 different values whose highest is 400 mean, counting from 1, neither a duplicate nor a
    // gap.
    for (const QSet<int> &kind : numbers) {
        EXPECT_EQ(kind.size(), Stations * Orders);
        EXPECT_EQ(*std::max_element(kind.begin(), kind.end()), Stations * Orders);
    }
    EXPECT_EQ(Value(QStringLiteral("select count(distinct orderno) from sorder")).toInt(), Stations * Orders);
    // NextTicketNo reports a refusal through the prompt, which would not appear among the
    // workstations' errors.
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
}

// A till taking a number does not wait for another till that is changing its order, the newest one: the
// takers queue on a counter row of their own, not on that order.
TEST_P(OrderNumbersServer, TakingANumberDoesNotWaitForTheNewestOrder)
{
    AddOrder(10, 41);
    Transaction editing(dm->co);
    // Left uncommitted, so the newest order stays locked while the other connection takes its
    // number.
    Exec(QStringLiteral("update sorder set persons = 2 where orderid = 10"));
    int orderNo = 0;
    std::future<std::vector<std::string>> taker = std::async(std::launch::async, [&] {
        return RunWorkstations(1, [&](Connection &co, int) {
            RunWork(co, [&] {
                orderNo = NextOrderNo(co, okOrder);
                co.Run(QStringLiteral("insert into sorder (orderid, orderno, ordertype) values (11, ?, ?)"),
                       {orderNo, int(okOrder)});
            });
        });
    });
    // The time limit turns a blocked taker into a failed check instead of a hang. The commit must
    // come before taker.get(), as it frees a taker that did wait.
    const bool tookAtOnce = taker.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    editing.Commit();
    EXPECT_TRUE(tookAtOnce) << "the taker waited for the order being changed";
    EXPECT_EQ(taker.get(), std::vector<std::string>{""});
    EXPECT_EQ(orderNo, 42);
    Transaction work(dm->co);
    // Order 11 was committed with 42, so this connection continues from it.
    EXPECT_EQ(NextOrderNo(dm->co, okOrder), 43);
}

// Two workstations giving orders of one client type their numbers at the same moment never take the same one.
TEST_P(OrderNumbersServer, ClientTypeNumbersAreUnique)
{
    constexpr int Orders = 40, Stations = 2;
    Exec(QStringLiteral("insert into clienttype (clienttypeid, name, calccom) values (91, 'Guide', '0')"));
    for (int i = 1; i <= Orders * Stations; ++i)
        Exec(QStringLiteral("insert into sorder (orderid, orderno) values (?, ?)"), {i, i});
    const std::vector<std::string> errors = RunWorkstations(Stations, [&](Connection &co, int s) {
        // Station 0 numbers orders 1 to 40 and station 1 orders 41 to 80, so they share the client
        // type but no order.
        for (int i = 0; i < Orders; ++i)
            NextClientTypeNo(co, s * Orders + i + 1, 91);
    });
    for (int s = 0; s < Stations; ++s)
        ASSERT_EQ(errors[s], "") << "workstation " << s;
    // Nulls are not counted by count(distinct), so an order left without a number would fail this
    // too.
    EXPECT_EQ(Value(QStringLiteral("select count(distinct clienttypeno) from sorder where clienttypeid=91")).toInt(),
              Orders * Stations);
    EXPECT_EQ(Value(QStringLiteral("select max(clienttypeno) from sorder")).toInt(), Orders * Stations);
}

INSTANTIATE_TEST_SUITE_P(Db, OrderNumbersServer, ::testing::Values(Where::Server), WhereName);
