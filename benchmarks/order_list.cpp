// The order list over 1,000,000 orders with 1,500,000 payments: all dates (the first rows the page reads),
// today's orders, a search for a client's name and the day's totals, each against its statement run bare with
// the same values, reading as many rows as the page read. Prints the ratios.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/RVComboBox.h"
#include "logic/OrderList.h"
#include "pos/orders/Orders.h"
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Orders = 1000000;
// Points at the page that main keeps as a local object; set before the benchmarks run and cleared
// after them.
TfrmOrders *page = nullptr;
// Carries the row count from a page benchmark to the bare one that follows it. A bare benchmark
// run without its partner would get 0 or the count of an earlier one.
int rowsRead = 0;

// The page's statement for its filter with its named values put in place of the positions they take.
std::pair<QString, QVariantList> bareStatement()
{
    // The page is asked for the filter as the preceding list() call left it, so a bare run repeats
    // the search that ran just before it.
    TOrderListFilter filter = page->Filter();
    filter.Today = DatabaseToday(frmDM->co);
    const TOrderListQuery query = BuildOrderListQuery(filter);
    QString sql = query.SQL;
    QVariantList values;
    static const QRegularExpression name(QStringLiteral(":(\\w+)"));
    // Each round replaces the first name left and matches again, because the replacement shifts
    // the later positions. The values are thus added in the order of the marks, and a name used
    // twice adds its value twice: :a, :b, :a becomes three marks with the values of a, b and a.
    for (QRegularExpressionMatch m = name.match(sql); m.hasMatch(); m = name.match(sql)) {
        for (const auto &[param, value] : query.Params)
            if (param == m.captured(1)) values << value;
        sql.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("?"));
    }
    return {sql, values};
}

void list(benchmark::State &state, int Period, const QString &Search)
{
    // The period and the search text are set once, outside the measured loop, and stay set
    // afterwards for bareStatement().
    OrderFilterPeriod = Period;
    page->cbxFindText->setEditText(Search);
    for (auto _ : state) {
        page->FindNow();
        rowsRead = frmDM->qryOrders->RecordCount();
    }
}

void bare(benchmark::State &state)
{
    // Built before the loop, so that rewriting the statement is not measured.
    const auto [sql, values] = bareStatement();
    for (auto _ : state)
        ReadBare(frmDM->co, sql, values, rowsRead);
}

void AllDates(benchmark::State &state)
{
    list(state, 0, QString());
}

void Today(benchmark::State &state)
{
    list(state, 1, QString());
}

void Search(benchmark::State &state)
{
    // Of the last names 0 to 999 that main writes, 19 contain 77: ten end in it, ten start at 770,
    // and 777 is in both groups. Each of these clients has 1,000 orders.
    list(state, 0, QStringLiteral("77"));
}

void DayTotals(benchmark::State &state)
{
    const QDate today = DatabaseToday(frmDM->co);
    for (auto _ : state)
        benchmark::DoNotOptimize(OrderDayTotals(frmDM->co, today));
}

void BareDayTotals(benchmark::State &state)
{
    // Open orders count by their start and those of status 1 by their end, both moved back 120
    // minutes: a time of 01:30 becomes 23:30 of the day before. With main's rows the sums are 100
    // * 25.5 = 2,550 and 900 * 25.5 = 22,950.
    const QDate today = DatabaseToday(frmDM->co);
    for (auto _ : state)
        ReadBare(frmDM->co,
                 QStringLiteral(
                     "select (select sum(total) from SOrder where status = 0 and "
                     "cast(dateadd(-120 minute to SOrder.sdate) as date) = ?), (select sum(total) from "
                     "SOrder where status = 1 and cast(dateadd(-120 minute to SOrder.edate) as date) = ?) "
                     "from rdb$database"),
                 {today, today});
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("orders.fdb"));
    TfrmDM &dm = bench.dm;
    Prefs = std::make_unique<TPrefs>();
    // Has to equal the 120 minutes written out in the statement of BareDayTotals, or the two sides
    // would total different days.
    Prefs->MidnightMinutes = 120;
    WorkerRights.fill(true);
    // Must come after the fill, which sets this entry to true as well.
    WorkerRights[srHideClosedOrders] = false;
    // Five workers, a thousand clients, twenty tables; a thousand orders a day, the newest today: all
    // z-closed but today's, of which a hundred are open. Each order paid once, every second one by a second
    // cashier.
    dm.co.ExecSQL(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
        "WHILE (i < 5) DO BEGIN INSERT INTO WORKER (FNAME, LNAME, LOGIN) VALUES ('Worker', 'No ' || :i, 'w' "
        "|| :i); "
        "i = i + 1; END i = 0; "
        "WHILE (i < 1000) DO BEGIN INSERT INTO CLIENT (FNAME, LNAME) VALUES ('Guest', :i); i = i + 1; END i "
        "= 0; "
        "WHILE (i < 20) DO BEGIN INSERT INTO RTABLE (CODE) VALUES ('T' || :i); i = i + 1; END END"));
    // The smallest keys serve as bases: the block below adds mod(o, 5), mod(o, 1000) and mod(o,
    // 20) to them, so the keys of the rows just inserted must follow each other without gaps.
    const int worker =
        dm.co.SelectValue(QStringLiteral("select min(workerid) from Worker where login = 'w0'")).toInt();
    const int client = dm.co.SelectValue(QStringLiteral("select min(clientid) from Client")).toInt();
    const int table = dm.co.SelectValue(QStringLiteral("select min(tableid) from RTable")).toInt();
    ClosedOrderWrites orderRows(dm.co);
    // Order number 998,500 gets (999,999 - 998,500) / 1000 = 1 in whole numbers, so it starts
    // yesterday at 10:00, with status 3 and an end at 11:00. Being even, it has two payments, 20 +
    // 5.5 = 25.5. The last 100 orders stay open without any payment, which makes 999,900 + 499,950
    // = 1,499,850 payments.
    dm.co.ExecSQL(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE o INTEGER = 0; DECLARE id INTEGER; DECLARE s TIMESTAMP; DECLARE st "
            "INTEGER; "
            "BEGIN WHILE (o < %1) DO BEGIN "
            "s = dateadd(-((%1 - 1 - o) / 1000) day to dateadd(10 hour to cast(current_date as timestamp))); "
            "st = iif(o >= %1 - 1000, iif(o >= %1 - 100, 0, 1), 3); "
            "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, SDATE, EDATE, TOTAL, WORKERID, CLIENTID, "
            "TABLEID) "
            "VALUES (:o, 1, :st, :s, iif(:st = 0, null, dateadd(1 hour to :s)), 25.5, %2 + mod(:o, 5), "
            "%3 + mod(:o, 1000), %4 + mod(:o, 20)) RETURNING ORDERID INTO :id; "
            "IF (st > 0) THEN BEGIN "
            "INSERT INTO ORDERPMNT (ORDERID, PAIDFORID, PAYOPTIONID, PAID, NET, CHANGE, WORKERID, EDATE) "
            "VALUES (:id, 0, 1, 20, 20, 0, %2 + mod(:o, 5), dateadd(1 hour to :s)); "
            "IF (mod(o, 2) = 0) THEN "
            "INSERT INTO ORDERPMNT (ORDERID, PAIDFORID, PAYOPTIONID, PAID, NET, CHANGE, WORKERID, EDATE) "
            "VALUES (:id, 0, 2, 5.5, 5.5, 0, %2 + mod(:o + 1, 5), dateadd(1 hour to :s)); END "
            "o = o + 1; END END")
            .arg(Orders)
            .arg(worker)
            .arg(client)
            .arg(table));
    orderRows.Commit();
    CurrentWorkerID = worker;
    std::printf("%d orders, %d payments\n",
                dm.co.SelectValue(QStringLiteral("select count(*) from SOrder")).toInt(),
                dm.co.SelectValue(QStringLiteral("select count(*) from OrderPmnt")).toInt());

    TfrmOrders orders;
    page = &orders;
    auto add = [](const char *name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    // The order of registration matters: each use of bare must directly follow its page benchmark,
    // whose filter and row count it takes over.
    add("AllDates", AllDates, 20);
    add("BareAllDates", bare, 20);
    add("Today", Today, 20);
    add("BareToday", bare, 20);
    add("Search", Search, 5);
    add("BareSearch", bare, 5);
    add("DayTotals", DayTotals, 5);
    add("BareDayTotals", BareDayTotals, 5);
    RunWithRatios({{"AllDates", "BareAllDates"},
                   {"Today", "BareToday"},
                   {"Search", "BareSearch"},
                   {"DayTotals", "BareDayTotals"}});
    page = nullptr;
    Prefs.reset();
    return 0;
}
