#include "logic/OrderClose.h"
#include "data/LoginValues.h"
#include "data/Transaction.h"
#include "logic/OrderStock.h"
#include "logic/SqlValues.h"
#include "logic/WorkerLog.h"
#include "tests/logic/OrderFixture.h"

namespace {

// An order of a client with points and a line of a stock item, and a payment, a tip and a deposit row.
class OrderCloseTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        if (HasFatalFailure()) return;
        Prefs->UseInventoryModule = true;
        Prefs->UseLoyaltyPointsProgram = true;
        Prefs->UseWorkerLogging = true;
        Prefs->WorkerLogggingEvents = QStringLiteral("4");
        WorkerLogger = std::make_unique<TWorkerLog>(dm->co);
        CurrentWorkerID = Value(QStringLiteral("select first 1 workerid from Worker")).toInt();
        CurrentWorkStationID = 1;
        client = Value(QStringLiteral("insert into Client (lname) values ('Guest') returning clientid")).toInt();
        order = screen.OrderId;
        Exec(QStringLiteral("update SOrder set clientid = ?, points = 12 where orderid = ?"), {client, order});
        wine = StockItem("Wine", 10, "2");
        line = Line(order, wine, 3, "4");
        const int cash = Value(QStringLiteral("insert into PayOption (name, mediatype) values ('Cash', 1) "
                                              "returning payoptionid"))
                             .toInt();
        for (int paidFor : {0, 1, 2})
            Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, status) "
                                "values (?, ?, ?, 1, 1, 0, 1, 0)"),
                 {order, paidFor, cash});
    }
    void TearDown() override
    {
        WorkerLogger.reset();
        OrderFixture::TearDown();
    }
    // Order status, line status and the statuses of payments for the order, tips and deposits.
    QString States()
    {
        QStringList payments;
        QSqlQuery q = dm->co.Run(
            QStringLiteral("select status from OrderPmnt where orderid = ? order by paidforid"), {order});
        while (q.next())
            payments << q.value(0).toString();
        return QStringLiteral("%1 %2 %3")
            .arg(Value(QStringLiteral("select status from SOrder where orderid = ?"), {order}).toInt())
            .arg(Value(QStringLiteral("select status from MenuItem where menuitemid = ?"), {line}).toInt())
            .arg(payments.join(','));
    }
    int Points() { return Value(QStringLiteral("select coalesce(sum(points), 0) from LoyaltyPoint")).toInt(); }
    int Logged() { return Value(QStringLiteral("select count(*) from WorkerLog where eventtype = 4")).toInt(); }
    QDateTime Closed()
    {
        return Value(QStringLiteral("select edate from SOrder where orderid = ?"), {order}).toDateTime();
    }

    int client = 0, order = 0, wine = 0, line = 0;
    TKeptCloseTime kept;
};

struct ClientRuleCase
{
    const char *name;
    bool forTotal;
    const char *minTotal;
    bool forRefunds;
    const char *typeCode; // the order type's code with UseTickets; nullptr: no tickets
    bool requireVat;
    const char *total;
    const char *client; // nullptr: none; else its VAT id
    int expected;
};

} // namespace

// Which orders need a client (or its VAT id) before they close.
TEST_P(OrderCloseTest, ClientRule)
{
    const ClientRuleCase cases[] = {
        {"nothing required", false, "0", false, nullptr, true, "50", nullptr, 0},
        {"total at the minimum", true, "50", false, nullptr, false, "50", nullptr, 942},
        {"total below the minimum", true, "50", false, nullptr, false, "49.99", nullptr, 0},
        {"refund as large as the minimum", true, "50", false, nullptr, false, "-50", nullptr, 942},
        {"refund rule", false, "0", true, nullptr, false, "-1", nullptr, 942},
        {"refund rule leaves sales", false, "0", true, nullptr, false, "1", nullptr, 0},
        {"tax invoice type f", false, "0", false, "f", false, "1", nullptr, 942},
        {"tax invoice type c", false, "0", false, "c", false, "1", nullptr, 942},
        {"other type", false, "0", false, "b", false, "1", nullptr, 0},
        {"client given", true, "0", false, nullptr, false, "1", "", 0},
        {"VAT id missing", true, "0", false, nullptr, true, "1", " ", 943},
        {"VAT id given", true, "0", false, nullptr, true, "1", "DE1", 0},
        {"VAT id not asked when no client is required", false, "0", false, nullptr, true, "1", "", 0},
    };
    for (const ClientRuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs->RequireClientChoosingForTotal = c.forTotal;
        Prefs->RequireMinTotal = M(c.minTotal);
        Prefs->RequireClientChoosingForRefunds = c.forRefunds;
        Prefs->UseTickets = c.typeCode != nullptr;
        Prefs->RequireVATID = c.requireVat;
        const int type =
            c.typeCode ? Value(QStringLiteral("insert into OrderType (name, code, calctax, calctax2, calctax3, calctax4, "
                                              "calctax5, calctax6, chargetips) values ('T', ?, '0', '0', '0', '0', "
                                              "'0', '0', '0') returning ordertypeid"),
                               {QString::fromLatin1(c.typeCode)})
                             .toInt()
                       : 0;
        const int who = c.client ? Value(QStringLiteral("insert into Client (lname, vatid) values ('C', ?) "
                                                        "returning clientid"),
                                         {QString::fromLatin1(c.client)})
                                       .toInt()
                                 : 0;
        EXPECT_EQ(CloseOrderClientCheck(M(c.total), who, type), c.expected);
    }
}

// Close, reopen and close again: the states follow, deposits keep theirs, the first closing time is kept,
// and the stock, points and log are booked once per close that stands.
TEST_P(OrderCloseTest, CloseReopenClose)
{
    Prefs->KeepOldOrderEDate = true;
    CloseOrder(order, 1, kept);
    EXPECT_EQ(States(), QStringLiteral("1 8 1,1,0"));
    EXPECT_EQ(OnHand(wine), 7);
    EXPECT_EQ(Points(), 12);
    EXPECT_EQ(Logged(), 1);
    EXPECT_EQ(Value(QStringLiteral("select msg from WorkerLog")).toString(), QStringLiteral("Closed order # 7"));
    EXPECT_EQ(Value(QStringLiteral("select ticketstatus from SOrder where orderid = ?"), {order}).toInt(), 1);
    const QDateTime first(QDate(2024, 3, 1), QTime(21, 15));
    Exec(QStringLiteral("update SOrder set edate = ? where orderid = ?"), {first, order});

    ReopenOrder(order, 0, kept);
    EXPECT_EQ(kept.OrderId, order);
    EXPECT_EQ(kept.Time, first);
    EXPECT_EQ(States(), QStringLiteral("0 2 0,0,0"));
    EXPECT_TRUE(Value(QStringLiteral("select edate from SOrder where orderid = ?"), {order}).isNull());
    EXPECT_EQ(OnHand(wine), 10);
    EXPECT_EQ(Points(), 0);
    // Opening an open order again changes nothing.
    ReopenOrder(order, 0, kept);
    EXPECT_EQ(OnHand(wine), 10);

    kept = {order, first};
    CloseOrder(order, 1, kept);
    EXPECT_EQ(Closed(), first);
    EXPECT_FALSE(kept.Time.isValid());
    EXPECT_EQ(OnHand(wine), 7);
    EXPECT_EQ(Points(), 12);
    EXPECT_EQ(Logged(), 2);

    // Without KeepOldOrderEDate the second close takes the time of now.
    Prefs->KeepOldOrderEDate = false;
    ReopenOrder(order, 0, kept);
    CloseOrder(order, 1, kept);
    EXPECT_GT(Closed(), QDateTime::currentDateTime().addSecs(-60));
    EXPECT_EQ(OnHand(wine), 7);
    EXPECT_EQ(Points(), 12);
}

// A second close of the same order is refused with 639 and books nothing again; a failing stock booking
// leaves every row as it was.
TEST_P(OrderCloseTest, RefusedOrFailedCloseWritesNothing)
{
    CloseOrder(order, 1, kept);
    try {
        CloseOrder(order, 1, kept);
        ADD_FAILURE() << "closed twice";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 639);
    }
    EXPECT_EQ(OnHand(wine), 7);
    EXPECT_EQ(Points(), 12);
    EXPECT_EQ(Logged(), 1);

    ReopenOrder(order, 0, kept);
    Prefs->UnlimitedPropagation = true;
    const int a = Item("Loop", "1");
    const int b = Item("Back", "1");
    Component(a, b, 1);
    Component(b, a, 1);
    Line(order, a, 1, "2");
    EXPECT_THROW(CloseOrder(order, 1, kept), AppError);
    EXPECT_EQ(States(), QStringLiteral("0 2 0,0,0"));
    EXPECT_TRUE(Value(QStringLiteral("select edate from SOrder where orderid = ?"), {order}).isNull());
    EXPECT_EQ(OnHand(wine), 10);
    EXPECT_EQ(Points(), 0);
    EXPECT_EQ(Logged(), 1);
}

// The closing time kept by reopening belongs to that order: another order closed meanwhile is closed now,
// and the reopened order still gets its old time after that.
TEST_P(OrderCloseTest, KeptClosingTimeOnlyForItsOrder)
{
    Prefs->KeepOldOrderEDate = true;
    CloseOrder(order, 1, kept);
    const QDateTime first(QDate(2024, 3, 1), QTime(21, 15));
    Exec(QStringLiteral("update SOrder set edate = ? where orderid = ?"), {first, order});
    ReopenOrder(order, 0, kept);
    const int other = NewOrder();
    CloseOrder(other, 1, kept);
    EXPECT_GT(Value(QStringLiteral("select edate from SOrder where orderid = ?"), {other}).toDateTime(),
              QDateTime::currentDateTime().addSecs(-60));
    CloseOrder(order, 1, kept);
    EXPECT_EQ(Closed(), first);
}

// Checked at the close: payments short of the lines as stored (a line added meanwhile) refuse it with 525 and
// write nothing; paid in full it closes, and books the client's points and the log line of the order's row.
TEST_P(OrderCloseTest, ClosesOnlyWhenPaidInFull)
{
    EXPECT_EQ(OrderAmountDue(order), M("11"));
    try {
        CloseOrder(order, 1, kept, true);
        ADD_FAILURE() << "closed unpaid";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 525);
    }
    EXPECT_EQ(States(), QStringLiteral("0 0 0,0,0"));
    EXPECT_EQ(OnHand(wine), 10);
    EXPECT_EQ(Points(), 0);
    Exec(QStringLiteral(
             "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, status) "
             "select orderid, 0, payoptionid, 11, 11, 0, 1, 0 from OrderPmnt where orderid = ? and "
             "paidforid = 0"),
         {order});
    EXPECT_EQ(OrderAmountDue(order), M("0"));
    CloseOrder(order, 1, kept, true);
    EXPECT_EQ(Value(QStringLiteral("select status from SOrder where orderid = ?"), {order}).toInt(), 1);
    EXPECT_EQ(Points(), Value(QStringLiteral("select points from SOrder where orderid = ?"), {order}).toInt());
    EXPECT_GT(Points(), 0);
    EXPECT_EQ(Value(QStringLiteral("select msg from WorkerLog")).toString(), QStringLiteral("Closed order # 7"));
}

// An order of 1,600 lines over forty stock items, a hundred of them with a modifier that uses stock, is paid
// and closed: every line and modifier row is booked at the cost of the layers it took, oldest first, and
// stores that cost.
TEST_P(OrderCloseTest, AnOrderOfAnySizeClosesAndBooksEveryLine)
{
    constexpr int Items = 40, Lines = 1600, WithModifier = 100;
    Prefs->InvMethod = 1;
    std::vector<int> items;
    for (int i = 0; i < Items; ++i) {
        items.push_back(StockItem("Dish", 20, i % 2 ? "1.10" : "0.90"));
        StockJournal->AddChange(items.back(), TInvChangeType::icReceipt, 30, 0, M("2.00"));
    }
    const int modifier = Modifier(StockItem("Cream", 1000, "0.30"), 0.5);
    std::vector<int> lines;
    RunWork(dm->co, [&] {
        lines.clear();
        for (int i = 0; i < Lines; ++i)
            lines.push_back(Line(order, items[i % Items], 1, "4"));
        for (int i = 0; i < WithModifier; ++i)
            Exec(QStringLiteral(
                     "insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0)"),
                 {lines[i], modifier});
    });
    Exec(QStringLiteral(
             "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, "
             "status) select orderid, 0, payoptionid, ?, ?, 0, 1, 0 from OrderPmnt where orderid = ? "
             "and paidforid = 0"),
         {QVariant::fromValue(OrderAmountDue(order)), QVariant::fromValue(OrderAmountDue(order)), order});

    CloseOrder(order, 1, kept, true);

    // Each line: its stored cost, and its item's journal row with quantity and cost. The first twenty lines
    // of an item take its first layer, the next twenty its second.
    QStringList expected{QStringLiteral("2 / -3 at 2")}; // the wine line of the order
    for (int i = 0; i < Lines; ++i) {
        const QString cost = i / Items < 20 ? (i % Items % 2 ? QStringLiteral("1.1") : QStringLiteral("0.9"))
                                            : QStringLiteral("2");
        expected << QStringLiteral("%1 / -1 at %1").arg(cost);
    }
    QStringList booked;
    QSqlQuery q =
        dm->co.Run(QStringLiteral("select m.cost, c.qty, c.cost from MenuItem m left join InvChange c "
                                  "on c.orderitemid = m.menuitemid and c.itemid = m.itemid and "
                                  "c.changetypeid = 8 where m.orderid = ? order by m.menuitemid"),
                   {order});
    while (q.next())
        booked << QStringLiteral("%1 / %2 at %3")
                      .arg(MoneyValue(q.value(0)).toText())
                      .arg(q.value(1).toDouble())
                      .arg(MoneyValue(q.value(2)).toText());
    q.finish();
    ASSERT_EQ(booked.size(), expected.size());
    for (qsizetype i = 0; i < booked.size(); ++i)
        ASSERT_EQ(booked[i], expected[i]) << "line " << i;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuMod r join InvChange c on c.orderitemid = "
                                   "r.menumodid and c.changetypeid = 9 and c.qty = -0.5 and c.cost = 0.3 "
                                   "where r.cost = 0.15"))
                  .toInt(),
              WithModifier);
    for (int item : items)
        EXPECT_EQ(OnHand(item), 10) << item;
}

INSTANTIATE_TEST_SUITE_P(Db, OrderCloseTest, ::testing::Values(Where::Embedded), WhereName);
