#include "data/DbUpgrader.h"
#include "data/Transaction.h"
#include "logic/TakePayment.h"
#include "tests/pos/OrderScreenFixture.h"
#include <map>

namespace {

constexpr int HistoryItems = 40;

// A till's steps on a database whose history grows: each step must read the same pages whatever the history
// holds, but for an index grown a level deeper. An index walked in key order through every order or payment
// ever written (to sort a table's open orders, to list an order's payments) reads more pages with every
// closed order.
class HistoryReadsTest : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        OrderScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        Exec(QStringLiteral("execute block (n integer = ?, cat integer = ?) as declare i integer = 0; begin "
                            "while (i < n) do begin insert into Item (name, price, status, issaleitem, "
                            "isstockitem, itemcatid) values ('Dish ' || :i, 2.5, 0, '1', '0', :cat); "
                            "i = i + 1; end end"),
             {HistoryItems, Cat});
        Dish = Value(QStringLiteral("select min(itemid) from Item where name starting with 'Dish '")).toInt();
        T3 = Value(QStringLiteral("insert into RTable (code) values ('T3') returning tableid")).toInt();
    }
    // The pages this connection has fetched from the server's cache so far. Read in a unit of work of its
    // own, whose snapshot of the monitoring tables is taken then.
    qint64 Fetches()
    {
        return RunWork(frmDM->co, [&] {
            return frmDM->co
                .SelectValue(QStringLiteral(
                    "select i.mon$page_fetches from mon$attachments a join mon$io_stats i on "
                    "i.mon$stat_id = a.mon$stat_id where a.mon$attachment_id = current_connection"))
                .toLongLong();
        });
    }
    // Adds Orders closed and paid orders of one line, of one dish after another, at table T2; then computes
    // the index statistics as the end of day does.
    void AddHistory(int Orders)
    {
        RunWork(frmDM->co, [&] {
            AllowClosedOrderWrites(frmDM->co);
            Exec(QStringLiteral(
                     "execute block (n integer = ?, t integer = ?, dish integer = ?, dishes integer = ?, "
                     "base integer = ?) as declare i integer = 0; declare o integer; begin while (i < n) do "
                     "begin insert into SOrder (orderno, ordertype, tableid, status, workerid, sdate, edate, "
                     "persons, partscount, subtotal, total) values (:base + :i, 1, :t, 1, 1, "
                     "dateadd(-:base - :i minute to timestamp '2024-01-01 12:00:00'), "
                     "dateadd(-:base - :i minute to timestamp '2024-01-01 12:00:00'), 1, 1, 2.5, 2.5) "
                     "returning orderid into :o; "
                     "insert into MenuItem (orderid, itemid, qty, price, status) values (:o, :dish + mod(:i, "
                     ":dishes), 1, 2.5, 8); "
                     "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, status, "
                     "workerid) values (:o, 0, (select min(payoptionid) from PayOption), 2.5, 2.5, 0, 1, 1); "
                     "i = i + 1; end end"),
                 {Orders, T2, Dish, HistoryItems, 1000 + m_seeded});
        });
        m_seeded += Orders;
        ComputeIndexStatistics(frmDM->co);
    }
    // The pages each step of an order at Table fetches: the table chosen, the first add, an add of the same
    // dish that merges into its line, another dish, the table chosen again with its order open, and the
    // payment window's read of the order's payments once one is taken. The order is closed after it.
    std::map<std::string, qint64> StepFetches(const QString &Table, const QString &Elsewhere)
    {
        std::map<std::string, qint64> steps;
        const auto step = [&](const char *Name, const std::function<void()> &Work) {
            const qint64 before = Fetches();
            Work();
            steps[Name] = Fetches() - before;
        };
        step("table", [&] { ChooseTable(Table); });
        step("first add", [&] { screen->AddItem(Dish, 1); });
        step("merging add", [&] { screen->AddItem(Dish, 1); });
        step("later add", [&] { screen->AddItem(Tea, 1); });
        const int order = screen->CurrentOrderId();
        ChooseTable(Elsewhere);
        step("table with its order", [&] { ChooseTable(Table); });
        Exec(QStringLiteral(
                 "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, status, "
                 "workerid) values (?, 0, (select min(payoptionid) from PayOption), 1, 1, 0, 0, 1)"),
             {order});
        step("payments", [&] {
            const TPaymentTaking taking(order, 0, TPaymentKind::pkOrder, Money());
            Dataset rows(frmDM->co);
            rows.SetSQL(taking.PaymentsSQL());
            rows.ParamByName(QStringLiteral("orderid")).SetAsInteger(order);
            rows.ParamByName(QStringLiteral("paidforid")).SetAsInteger(taking.PaidForId());
            rows.Open();
            EXPECT_EQ(rows.RecordCount(), 1);
        });
        Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {order});
        return steps;
    }

    int Dish = 0, T3 = 0;

private:
    int m_seeded = 0;
};

} // namespace

TEST_P(HistoryReadsTest, TillStepsReadNoMorePagesForALongerHistory)
{
    Show();
    // The steps at T1 after a round at T3 that prepares their statements again (computing statistics frees
    // the prepared ones). Both histories fill several pages of each index on the way; the
    // longer one adds 20,000 entries to each index that an order, a line and a payment enter.
    const auto measured = [&](int Orders) {
        AddHistory(Orders);
        StepFetches(QStringLiteral("T3"), QStringLiteral("T2"));
        return StepFetches(QStringLiteral("T1"), QStringLiteral("T2"));
    };
    const std::map<std::string, qint64> shorter = measured(4000), longer = measured(20000);
    // An index level more here and there costs a page; a walk through the history costs a page for every few
    // thousand orders, payments or lines.
    for (const auto &[name, fetches] : shorter) {
        SCOPED_TRACE(name);
        EXPECT_GT(fetches, 0);
        EXPECT_LE(longer.at(name), fetches + 2 + fetches / 20) << "fetched " << fetches << " pages before";
    }
}

INSTANTIATE_TEST_SUITE_P(Db, HistoryReadsTest, ::testing::Values(Where::Embedded), WhereName);
