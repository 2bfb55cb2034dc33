/*
 * Checks the order list and the order operations behind it against a database: the list's query
 * and label, the worker restriction, day totals, deletion, transfer to another worker and date
 * correction. A case makes its orders and payments through the fixture, fills a filter, and reads
 * the result through Rows or Listed, which run the built query in the shared list dataset. The
 * fixture empties the order tables first because the cases compare whole lists and counts.
 * Preferences and the worker's rights are globals, so SetUp gives them a known start before a case
 * changes them.
 */
#include "logic/OrderList.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "logic/DeleteOrder.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QSet>
#include <QSqlQuery>

namespace {

// Takes yyyy-MM-dd. Any other text gives an invalid QDate and no error, so a mistyped date shows
// up only as a wrong result.
QDate Day(const char *Text)
{
    return QDate::fromString(QString::fromLatin1(Text), Qt::ISODate);
}

// The parentheses of Ids({a, b}) keep the commas inside one macro argument; a bare braced list in
// EXPECT_EQ would be split at each comma.
QList<int> Ids(std::initializer_list<int> Ids)
{
    return QList<int>(Ids);
}

} // namespace

// Orders of three workers at a table, for a client, with a tag, closed on days the cases choose; the list is
// read through the data module's own list dataset, as the page reads it.
class OrderListTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts below would run on a failed setup.
        if (HasFatalFailure()) return;
        Prefs = std::make_unique<TPrefs>();
        // Listed returns every order the filter lets through, and some cases count all of SOrder,
        // so rows left from elsewhere would break them. Payments and order lines go before the
        // orders they name.
        for (const char *table : {"OrderPmnt", "MenuMod", "MenuItem", "SOrder", "ClientAccount"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        Ann = Worker("Ann", "Lee", "ann");
        // Bob's login differs from his first name, so a search for "bobby" can succeed only
        // through the login.
        Bob = Worker("Bob", "Stone", "bobby");
        Table = Value(QStringLiteral("insert into RTable (code) values ('T5') returning tableid")).toInt();
        // The doubled quote is SQL's escape; the stored name is O'Brien, which the search and the
        // name columns are tested with.
        Client =
            Value(QStringLiteral("insert into Client (fname, lname) values ('Mary', 'O''Brien') returning "
                                 "clientid"))
                .toInt();
        Tag = Value(QStringLiteral("insert into OrderTag (name) values ('Terrace') returning ordertagid"))
                  .toInt();
        // With every right off, a case switches on just the ones it is about.
        WorkerCanSeeOwnOrders = AdminsCanSeeAllOrders = CashiersCanSeeAllOrders = false;
        IsAdmin = IsCashier = false;
    }
    void TearDown() override
    {
        Prefs.reset();
        DMTestBase::TearDown();
    }
    int Worker(const char *First, const char *Last, const char *Login)
    {
        return Value(QStringLiteral(
                         "insert into Worker (fname, lname, login) values (?, ?, ?) returning workerid"),
                     {QString::fromLatin1(First), QString::fromLatin1(Last), QString::fromLatin1(Login)})
            .toInt();
    }
    // An order of Ann's with the status, closed at Closed (none: no closing date), of total Total.
    int Order(int Status, const char *Closed = nullptr, const char *Total = "10", int WorkerId = 0)
    {
        // The start is fixed in 2020, so cases about closing periods depend on edate alone; a case
        // that needs another start inserts its order itself. The total goes in as text, so 3.25
        // never passes through a double. A WorkerId of 0 stands for Ann.
        return Value(QStringLiteral(
                         "insert into SOrder (orderno, ordertype, status, sdate, edate, total, workerid) "
                         "values (?, 1, ?, '2020-01-01 08:00', ?, ?, ?) returning orderid"),
                     {++m_orderNo, Status, Closed ? QVariant(QString::fromLatin1(Closed)) : QVariant(),
                      QString::fromLatin1(Total), WorkerId ? WorkerId : Ann})
            .toInt();
    }
    // PaidFor 0 pays the order, 1 is a tip and 2 is neither. The option is looked up by name, and
    // a name absent from PayOption would store a null option.
    void Pay(int OrderId, int WorkerId, const char *PayOption, int PaidFor = 0, const char *Closed = nullptr)
    {
        Exec(QStringLiteral(
                 "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, "
                 "edate) values (?, ?, (select payoptionid from PayOption where name = ?), 5, 5, 0, ?, ?)"),
             {OrderId, PaidFor, QString::fromLatin1(PayOption), WorkerId,
              Closed ? QVariant(QString::fromLatin1(Closed)) : QVariant()});
    }
    // The list's rows for the filter, as pairs of a column's value per row.
    QList<QVariantList> Rows(const TOrderListFilter &Filter, const QStringList &Columns)
    {
        Dataset &list = *dm->qryOrders;
        // The dataset keeps its state between calls, and one case may call this many times, so it
        // is closed before it gets a new text.
        list.Close();
        const TOrderListQuery query = BuildOrderListQuery(Filter);
        list.SetSQL(query.SQL);
        // The values are bound by the names the query builder returns with its text, so this must
        // follow SetSQL and come before Open.
        for (const auto &[name, value] : query.Params)
            list.ParamByName(name).SetValue(value);
        list.Open();
        list.FetchAll();
        QList<QVariantList> rows;
        for (list.First(); !list.Eof(); list.Next()) {
            QVariantList row;
            for (const QString &column : Columns)
                row << list.FieldByName(column).Value();
            rows << row;
        }
        return rows;
    }
    // Sorted by id, so it shows which orders are listed but not in what order. An order that gives
    // two rows would appear twice, as duplicates are kept.
    QList<int> Listed(const TOrderListFilter &Filter)
    {
        QList<int> ids;
        for (const QVariantList &row : Rows(Filter, {QStringLiteral("orderid")}))
            ids << row[0].toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The switches stand in the order of the status numbers: 0 open, 1 closed, 2 reconciled, 3
    // z-closed.
    static TOrderListFilter Statuses(bool Open, bool Closed, bool Reconciled, bool ZClosed)
    {
        TOrderListFilter filter;
        filter.Statuses = {Open, Closed, Reconciled, ZClosed};
        return filter;
    }

    // Works on a copy, so it can wrap Statuses(...) inside a table of cases.
    static TOrderListFilter OpenOnly(TOrderListFilter Filter)
    {
        Filter.OpenOnly = true;
        return Filter;
    }

    int Ann = 0, Bob = 0, Table = 0, Client = 0, Tag = 0;

private:
    // Raised before use, so the first order gets 101. The numbers stay clear of the short ones
    // that cases search for or insert themselves, such as 5 or 1.
    int m_orderNo = 100;
};

// The label is the status words, then "orders", then the period's words. Commas separate the
// statuses, with "and" before the last; all four become "all", and none leaves an empty word and
// so a leading space. Periods 4 and 6 have no words and leave a trailing space. OpenOnly gives
// "open" even with every switch off.
TEST_P(OrderListTest, TheLabelNamesTheStatusesAndThePeriod)
{
    const struct
    {
        const char *Case;
        std::array<bool, 4> Statuses;
        bool OpenOnly;
        int Period;
        const char *Label;
    } cases[] = {
        {"three statuses, two days",
         {true, true, true, false},
         false,
         2,
         "open, closed and reconciled orders from the last 2 days"},
        {"all statuses", {true, true, true, true}, false, 0, "all orders covering all dates"},
        {"no status", {false, false, false, false}, false, 0, " orders covering all dates"},
        {"one status today", {false, true, false, false}, false, 1, "closed orders from today"},
        {"two statuses this week",
         {true, false, false, true},
         false,
         3,
         "open and z-closed orders from the current week"},
        {"month has no words", {false, false, true, true}, false, 4, "reconciled and z-closed orders "},
        {"right 40", {false, false, false, false}, true, 6, "open orders "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TOrderListFilter filter;
        filter.Statuses = c.Statuses;
        filter.OpenOnly = c.OpenOnly;
        filter.Period = c.Period;
        EXPECT_EQ(OrderListLabel(filter), QLatin1String(c.Label));
    }
}

TEST_P(OrderListTest, StatusSwitchesAndRight40ChooseTheStatuses)
{
    const int open = Order(0), closed = Order(1, "2024-05-01 10:00"),
              reconciled = Order(2, "2024-05-01 11:00"), zclosed = Order(3, "2024-05-01 12:00");
    // Open like the first order but of type 0, so it must stay out of every list below, even the
    // one with all statuses.
    Exec(QStringLiteral("insert into SOrder (orderno, ordertype, status) values (1, 0, 0)")); // a quote
    // No switch on means no restriction by status, not an empty list. OpenOnly overrules the
    // switches both ways: it narrows four to one and also narrows none to one.
    const struct
    {
        const char *Case;
        TOrderListFilter Filter;
        QList<int> Listed;
    } cases[] = {
        {"all", Statuses(true, true, true, true), Ids({open, closed, reconciled, zclosed})},
        {"none lists every status", Statuses(false, false, false, false),
         Ids({open, closed, reconciled, zclosed})},
        {"open and reconciled", Statuses(true, false, true, false), Ids({open, reconciled})},
        {"right 40 with every switch on", OpenOnly(Statuses(true, true, true, true)), Ids({open})},
        {"right 40 with every switch off", OpenOnly(Statuses(false, false, false, false)), Ids({open})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(Listed(c.Filter), c.Listed);
    }
}

TEST_P(OrderListTest, PeriodsCountFromTheGivenDateAndKeepOpenOrders)
{
    // Has no closing date, so no period can exclude it; the ids helper below adds it to each
    // expected list.
    const int open = Order(0);
    struct Closed
    {
        const char *When;
        int Id;
    } closed[] = {
        {"2025-01-02 12:00", 0}, // 0 week 1 of 2025
        {"2025-12-28 23:59", 0}, // 1 the Sunday before
        {"2025-12-29 00:00", 0}, // 2 Monday of the week holding 30 December 2025
        {"2025-12-30 09:00", 0}, // 3
        {"2026-01-02 12:00", 0}, // 4 the same week, the next year
        {"2026-01-05 00:00", 0}, // 5 Monday after
        {"2026-01-31 23:59", 0}, // 6
        {"2026-02-01 00:00", 0}, // 7
        {"2026-02-16 10:00", 0}, // 8 two days before 18 February
        {"2026-02-15 23:59", 0}, // 9 three days before
        {"2026-02-18 00:00", 0}, // 10 today
        {"2026-02-18 23:59", 0}, // 11
        {"2026-02-19 08:00", 0}, // 12 tomorrow
        {"2026-03-31 23:00", 0}, // 13
        {"2026-04-01 00:00", 0}, // 14
        {"2025-02-10 10:00", 0}, // 15 February a year before
    };
    // Fills in the keys the database gave. It must run before the table of cases, whose ids(...)
    // calls read them at once.
    for (Closed &c : closed)
        c.Id = Order(1, c.When);
    // Turns the row numbers noted beside the dates into order keys, sorted as Listed sorts them.
    const auto ids = [&](std::initializer_list<int> Rows) {
        QList<int> list{open};
        for (int row : Rows)
            list << closed[row].Id;
        std::sort(list.begin(), list.end());
        return list;
    };
    // Period 2 on 18 February starts with the 16th and has no upper end, so row 8 is in, row 9 is
    // out and April is in. Period 3 on Tuesday 30 December 2025 runs from Monday the 29th to
    // Sunday 4 January. That is ISO week 1, as 2 January 2025 also is, so row 0 would slip in if
    // only week number and calendar year were compared.
    const struct
    {
        const char *Case;
        int Period;
        const char *Today;
        QList<int> Listed;
    } cases[] = {
        {"today", 1, "2026-02-18", ids({10, 11})},
        {"last 2 days reach back two days and forward", 2, "2026-02-18", ids({8, 10, 11, 12, 13, 14})},
        {"current week is Monday to Sunday across the year's end", 3, "2025-12-30", ids({2, 3, 4})},
        {"current month in February", 4, "2026-02-18", ids({7, 8, 9, 10, 11, 12})},
        {"current quarter January to March", 5, "2026-02-18", ids({4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
        {"current year", 6, "2025-06-01", ids({0, 1, 2, 3, 15})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TOrderListFilter filter;
        filter.Period = c.Period;
        // The filter carries its own date, so the expected rows do not depend on the day the test
        // runs.
        filter.Today = Day(c.Today);
        EXPECT_EQ(Listed(filter), c.Listed);
    }
    // A default filter limits neither status nor period: sixteen closed orders and the open one
    // make 17.
    TOrderListFilter all;
    EXPECT_EQ(Listed(all).size(), int(std::size(closed)) + 1) << "all dates";
}

TEST_P(OrderListTest, SearchFindsNamesCodesAndNumbersAsAParameter)
{
    const int annOrder = Order(0);
    const int bobOrder = Order(1, "2024-05-01 10:00", "10", Bob);
    const int served = Order(0);
    // This order gets one value of each searchable kind. Ann stays its server and Bob becomes its
    // waitress, which is why searches for either of them find it too.
    Exec(QStringLiteral("update SOrder set waitressid = ?, clientid = ?, tableid = ?, chit = 'C-9', "
                        "ordertagid = ?, orderno = 4321 where orderid = ?"),
         {Bob, Client, Table, Tag, served});
    // Names match by part, while the table code and the order number match only whole: "terr"
    // finds Terrace, but "432" does not find 4321. Case is ignored, as "t5" for T5 shows.
    const struct
    {
        const char *Search;
        QList<int> Listed;
    } cases[] = {
        {"ann", Ids({annOrder, served})},   // the server's first name
        {"STONE", Ids({bobOrder, served})}, // the server's or the waitress's last name, any case
        {"bobby", Ids({bobOrder, served})}, // a login
        {"o'brien", Ids({served})},         // a quote in the client's name
        {"mar", Ids({served})},             // part of the client's first name
        {"t5", Ids({served})},              // the table code, whole
        {"5", {}},                          // part of the table code
        {"4321", Ids({served})},            // the order number, whole
        {"432", {}},                        // not part of it
        {"c-9", Ids({served})},             // the chit number
        {"terr", Ids({served})},            // part of the tag's name
        {"x' or '1'='1", {}},               // only ever a text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Search);
        TOrderListFilter filter;
        filter.Search = QString::fromLatin1(c.Search);
        EXPECT_EQ(Listed(filter), c.Listed);
    }
    // Expects an empty list and no database error, even though the text is far longer than the
    // columns it is compared with.
    TOrderListFilter longText;
    longText.Search = QString(5000, QLatin1Char('a'));
    EXPECT_TRUE(Listed(longText).isEmpty()) << "a text longer than any column";
}

TEST_P(OrderListTest, NamesAndTwoCashiersGiveTwoRows)
{
    // One order paid to two cashiers gives a row for each. Bob's row should join Card with the
    // Cash of his tip and leave out the client's account payment, whose PaidFor is 2.
    const int order = Order(1, "2024-05-01 10:00", "30");
    Exec(QStringLiteral("update SOrder set clientid = ? where orderid = ?"), {Client, order});
    Pay(order, Ann, "Cash");
    Pay(order, Bob, "Card");
    Pay(order, Bob, "Cash", 1);             // a tip
    Pay(order, Bob, "Client's Account", 2); // neither order nor tip
    const int anonymous = Order(0);
    // The full name must then be "Stone" alone, neither null nor with a leading space.
    Exec(QStringLiteral("update Worker set fname = null where workerid = ?"), {Bob});
    Exec(QStringLiteral("update SOrder set workerid = ? where orderid = ?"), {Bob, anonymous});
    TOrderListFilter filter;
    // Sorting by cashier fixes the row numbers used below: null first, then Ann Lee, then Stone.
    filter.SortField = QStringLiteral("CashierFullName");
    const QList<QVariantList> rows =
        Rows(filter, {QStringLiteral("orderid"), QStringLiteral("CashierFullName"),
                      QStringLiteral("pmntname"), QStringLiteral("ClientFullName"),
                      QStringLiteral("WorkerFullName"), QStringLiteral("statusname")});
    // Fatal on purpose, since the checks below index three rows.
    ASSERT_EQ(rows.size(), 3);
    // The order without payments sorts first (no cashier), by its server without a first name.
    EXPECT_EQ(rows[0][0].toInt(), anonymous);
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_TRUE(rows[0][3].isNull()) << "no client";
    EXPECT_EQ(rows[0][4].toString(), QLatin1String("Stone"));
    EXPECT_EQ(rows[0][5].toString(), QLatin1String("open"));
    EXPECT_EQ(rows[1][1].toString(), QLatin1String("Ann Lee"));
    EXPECT_EQ(rows[1][2].toString(), QLatin1String("Cash"));
    EXPECT_EQ(rows[2][1].toString(), QLatin1String("Stone"));
    // The order of the methods within the joined text is not part of the check, so they are
    // compared as a set.
    const QStringList methods = rows[2][2].toString().split(QLatin1Char(','));
    EXPECT_EQ(QSet<QString>(methods.begin(), methods.end()),
              (QSet<QString>{QStringLiteral("Card"), QStringLiteral("Cash")}));
    // Both cashier rows repeat the order's own data: its client, and Ann as its server whoever
    // took the money.
    for (int row : {1, 2}) {
        EXPECT_EQ(rows[row][0].toInt(), order);
        EXPECT_EQ(rows[row][3].toString(), QLatin1String("Mary O'Brien"));
        EXPECT_EQ(rows[row][4].toString(), QLatin1String("Ann Lee"));
    }
}

TEST_P(OrderListTest, SortFollowsTheGridAndDefaultsToTheNewestOrder)
{
    const int first = Order(0, nullptr, "30"), second = Order(0, nullptr, "10"),
              third = Order(0, nullptr, "20");
    // With totals 30, 10 and 20, ascending gives second, third, first. An empty field, or a text
    // that is not a known column, falls back to the highest key first and never reaches the SQL as
    // a sort expression.
    const struct
    {
        const char *Field;
        bool Descending;
        QList<int> Order;
    } cases[] = {
        {"", false, Ids({third, second, first})},
        {"total", false, Ids({second, third, first})},
        {"total", true, Ids({first, third, second})},
        {"statusname", false, Ids({first, second, third})},
        {"orderid; delete from SOrder", false, Ids({third, second, first})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        TOrderListFilter filter;
        filter.SortField = QString::fromLatin1(c.Field);
        filter.SortDescending = c.Descending;
        QList<int> ids;
        // Read through Rows because Listed would sort the ids and hide the order under test.
        for (const QVariantList &row : Rows(filter, {QStringLiteral("orderid")}))
            ids << row[0].toInt();
        // All three orders are open, so they tie on this field and their order is not fixed; only
        // the set of rows can be compared.
        if (QLatin1String(c.Field) == QLatin1String("statusname")) std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.Order);
    }
}

TEST_P(OrderListTest, OwnOrdersUnlessAdministratorsOrCashiersSeeAll)
{
    CurrentWorkerID = Bob;
    // 0 means no restriction, otherwise the result is the current worker's key. Once Own is on, a
    // role lifts it only together with its own right: an administrator without AdminsSeeAll stays
    // restricted, and so does a worker who is no administrator while AdminsSeeAll is on.
    const struct
    {
        bool Own, Admin, AdminsSeeAll, Cashier, CashiersSeeAll;
        int Expected;
    } cases[] = {
        {false, false, false, false, false, 0}, {true, false, false, false, false, Bob},
        {true, true, false, false, false, Bob}, {true, true, true, false, false, 0},
        {true, false, true, false, false, Bob}, {true, false, false, true, true, 0},
        {true, false, false, true, false, Bob},
    };
    for (const auto &c : cases) {
        WorkerCanSeeOwnOrders = c.Own;
        IsAdmin = c.Admin;
        AdminsCanSeeAllOrders = c.AdminsSeeAll;
        IsCashier = c.Cashier;
        CashiersCanSeeAllOrders = c.CashiersSeeAll;
        EXPECT_EQ(OwnOrdersWorkerId(), c.Expected)
            << c.Own << c.Admin << c.AdminsSeeAll << c.Cashier << c.CashiersSeeAll;
    }
    // Ann's order, there to be filtered out.
    Order(0);
    const int bobs = Order(0, nullptr, "10", Bob);
    TOrderListFilter filter;
    filter.OwnWorkerId = Bob;
    EXPECT_EQ(Listed(filter), Ids({bobs}));
}

TEST_P(OrderListTest, DayTotalsFollowTheBusinessDay)
{
    // The business day of the 18th now runs from 02:00 on the 18th to 02:00 on the 19th. Open
    // orders count by their start and closed ones by their closing time, so closed is 3.25 + 20 =
    // 23.25.
    Prefs->MidnightMinutes = 120;
    // Inserted directly because Order always starts an order in 2020, which would put it outside
    // the day.
    Exec(QStringLiteral("insert into SOrder (orderno, ordertype, status, sdate, total) values "
                        "(1, 1, 0, '2026-02-18 10:00', 10)"));
    Exec(QStringLiteral("insert into SOrder (orderno, ordertype, status, sdate, total) values "
                        "(2, 1, 0, '2026-02-18 01:00', 7)")); // the 17th's
    Order(1, "2026-02-18 01:00", "5");                        // closed yesterday in business terms
    Order(1, "2026-02-19 01:30", "3.25");                     // still the 18th
    Order(1, "2026-02-18 23:00", "20");
    Order(2, "2026-02-18 12:00", "100"); // reconciled: in neither
    const TDayTotals totals = OrderDayTotals(dm->co, Day("2026-02-18"));
    EXPECT_EQ(totals.Open, Money::fromText(QStringLiteral("10")));
    EXPECT_EQ(totals.Closed, Money::fromText(QStringLiteral("23.25")));
    // From midnight to midnight the 01:00 orders come in and the one closed at 01:30 on the 19th
    // drops out: open is 10 + 7 = 17, closed is 5 + 20 = 25.
    Prefs->MidnightMinutes = 0;
    const TDayTotals midnight = OrderDayTotals(dm->co, Day("2026-02-18"));
    EXPECT_EQ(midnight.Open, Money::fromText(QStringLiteral("17")));
    EXPECT_EQ(midnight.Closed, Money::fromText(QStringLiteral("25")));
    // Compared with the server's own date rather than this machine's clock.
    EXPECT_EQ(DatabaseToday(dm->co), Value(QStringLiteral("select current_date from rdb$database")).toDate());
}

TEST_P(OrderListTest, DeletingAPeriodTakesItsClosedOrdersOnly)
{
    // The first and last moments of the day: both ends of the period count as whole days.
    const int early = Order(1, "2026-02-18 00:00");
    Order(1, "2026-02-18 23:59:59.999");
    // Three of these have a closing date within the day but a status other than closed, and make
    // up the Kept count of 3. The order without a date and the two just outside the day count
    // nowhere.
    const int open = Order(0), openDated = Order(0, "2026-02-18 10:00"),
              reconciled = Order(2, "2026-02-18 10:00"), zclosed = Order(3, "2026-02-18 11:00"),
              before = Order(1, "2026-02-17 23:59:59"), after = Order(1, "2026-02-19 00:00");
    Pay(early, Ann, "Cash", 0, "2026-02-18 00:00");
    EXPECT_EQ(OrdersOfPeriodCount(Day("2026-02-18"), Day("2026-02-18")), 2);
    QList<std::pair<int, int>> progress;
    const TPeriodDeletion done =
        DeleteOrdersOfPeriod(Day("2026-02-18"), Day("2026-02-18"), [&](int Done, int Count) {
            // Called once after each order with the number done so far and the total, hence {1, 2}
            // and then {2, 2}.
            progress.append({Done, Count});
        });
    EXPECT_EQ(done.Deleted, 2);
    EXPECT_EQ(done.Kept, 3);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
    QList<int> left;
    for (QSqlQuery q = dm->co.Run(QStringLiteral("select orderid from SOrder order by orderid"), {});
         q.next();)
        left << q.value(0).toInt();
    EXPECT_EQ(left, Ids({open, openDated, reconciled, zclosed, before, after}));
    // The payment goes with its order.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from OrderPmnt where orderid = ?"), {early}).toInt(), 0);
}

TEST_P(OrderListTest, AFailedPeriodDeletionKeepsEveryOrder)
{
    Order(1, "2026-02-18 09:00");
    // The middle one of three is refused, so a run in key or date order has already deleted an
    // order when it fails. That deletion must be undone too for the count to be 3.
    const int refused = Order(1, "2026-02-18 10:00");
    Order(1, "2026-02-18 11:00");
    // Created before the trigger, whose body names it.
    dm->co.ExecSQL(QStringLiteral("create exception e_kept 'This order stays.'"));
    // The key is written into the text because a create statement takes no parameters.
    dm->co.ExecSQL(QStringLiteral("create trigger sorder_kept for SOrder before delete as begin "
                                  "if (old.orderid = %1) then exception e_kept; end")
                       .arg(refused));
    EXPECT_THROW(DeleteOrdersOfPeriod(Day("2026-02-18"), Day("2026-02-18"), {}), EDatabaseError);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder")).toInt(), 3);
}

TEST_P(OrderListTest, DeletingOneOrderRefusesReconciledAndZClosedOrders)
{
    const struct
    {
        int Status;
        bool Deleted;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Status);
        const int order = Order(c.Status, c.Status ? "2026-02-18 09:00" : nullptr);
        if (c.Deleted) {
            DeleteOrder(order, TOrderDeletion::NotReconciled);
        } else {
            try {
                DeleteOrder(order, TOrderDeletion::NotReconciled);
                // Reached only if nothing was thrown. It records the failure and lets the loop go
                // on to the next status.
                ADD_FAILURE() << "deleted";
            } catch (const AppError &e) {
                // The number tells this refusal from any other AppError.
                EXPECT_EQ(e.textNo(), 17680);
            }
        }
        EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where orderid = ?"), {order}).toInt(),
                  c.Deleted ? 0 : 1);
    }
}

TEST_P(OrderListTest, OpenOrdersAreHandedToAnotherWorker)
{
    const int open = Order(0), other = Order(0), closed = Order(1, "2026-02-18 09:00");
    Exec(QStringLiteral("update SOrder set workerid = ? where orderid = ?"), {Bob, other});
    // Open and Ann's, but of type 0: a transfer must leave it with her.
    Exec(QStringLiteral("insert into SOrder (orderno, ordertype, status, workerid) values (1, 0, 0, ?)"),
         {Ann});
    // Handing orders to the same worker moves nothing and reports 0; Ann keeps her open order, her
    // closed one and the quote.
    EXPECT_EQ(TransferOpenOrders(Ann, Ann), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where workerid = ?"), {Ann}).toInt(), 3);
    EXPECT_EQ(TransferOpenOrders(Ann, Bob), 1);
    const auto worker = [this](int Order) {
        return Value(QStringLiteral("select workerid from SOrder where orderid = ?"), {Order}).toInt();
    };
    EXPECT_EQ(worker(open), Bob);
    EXPECT_EQ(worker(closed), Ann);
    EXPECT_EQ(Value(QStringLiteral("select workerid from SOrder where ordertype = 0")).toInt(), Ann);
}

TEST_P(OrderListTest, AnAdministratorCorrectsTheDateWhereItIsSet)
{
    const int closed = Order(1, "2026-02-18 09:00"), open = Order(0);
    Pay(closed, Ann, "Cash", 0, "2026-02-18 09:00");
    Pay(open, Ann, "Cash");
    // Start, closing date and payment date as texts. A null date becomes an empty text, so an
    // unset date can be compared like the others. Each order has a single payment, as the last
    // query reads one value.
    const auto dates = [this](int Order) {
        return QStringList{Value(QStringLiteral("select sdate from SOrder where orderid = ?"), {Order})
                               .toDateTime()
                               .toString(Qt::ISODate),
                           Value(QStringLiteral("select edate from SOrder where orderid = ?"), {Order})
                               .toDateTime()
                               .toString(Qt::ISODate),
                           Value(QStringLiteral("select edate from OrderPmnt where orderid = ?"), {Order})
                               .toDateTime()
                               .toString(Qt::ISODate)};
    };
    const QStringList closedBefore = dates(closed), openBefore = dates(open);

    IsAdmin = false;
    EXPECT_THROW(ChangeOrderDate(closed, QStringLiteral("2026-02-10 12:30")), AppError);
    EXPECT_EQ(dates(closed), closedBefore) << "another worker";

    IsAdmin = true;
    // An administrator passes the rights check, so the unreadable text fails with a database error
    // instead of an AppError, and none of the three dates may have changed by then.
    EXPECT_THROW(ChangeOrderDate(closed, QStringLiteral("abc")), EDatabaseError);
    EXPECT_EQ(dates(closed), closedBefore) << "an unreadable text";

    // For a closed order the one text replaces the start, the closing date and the payment's date.
    ChangeOrderDate(closed, QStringLiteral("2026-02-10 12:30"));
    EXPECT_EQ(dates(closed),
              (QStringList{"2026-02-10T12:30:00", "2026-02-10T12:30:00", "2026-02-10T12:30:00"}));
    ChangeOrderDate(open, QStringLiteral("2026-02-11 08:15"));
    EXPECT_EQ(dates(open), (QStringList{"2026-02-11T08:15:00", "", ""}))
        << "an open order gets no closing date";
    EXPECT_NE(openBefore, dates(open));
    // No order has this key; that is refused with an error rather than passed over as an update of
    // no rows.
    EXPECT_THROW(ChangeOrderDate(open + 1000, QStringLiteral("2026-02-11 08:15")), AppError);
}

// Each case runs once for each value listed, here only the embedded database.
INSTANTIATE_TEST_SUITE_P(Db, OrderListTest, ::testing::Values(Where::Embedded), WhereName);
