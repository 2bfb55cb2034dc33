// Adding a stock item to an order of 100 lines through the order screen's add command, and booking that
// order's stock at close, in a database of 300,000 items with a journal of 1,000,000 rows, each against the
// bare SQL of the same work. Adding: read the item, its on-hand quantity and value, look for a line to merge
// into, take a key, insert the line and read the order's lines again (our side reads the added line into the
// lines it holds). Booking: per line, read it, the item's
// flags and its stock, write the journal row with the average cost and the line's cost, in one transaction.
// Prints both ratios.
#include "benchmarks/BenchApp.h"
#include "benchmarks/BenchData.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "logic/InvChange.h"
#include "logic/OrderStock.h"
#include "tests/shell/ShellFakes.h"
#include <benchmark/benchmark.h>

namespace {

constexpr int Items = 300000;
constexpr int JournalRows = 1000000;
constexpr int OrderLines = 100;
constexpr int Iterations = 100;
Connection *co = nullptr;
int order = 0;
int nextItem = 0; // each added line sells an item the order does not hold yet

void fill()
{
    InsertItems(*co, Items);
    const int first = co->SelectValue(QStringLiteral("SELECT MIN(ITEMID) FROM ITEM")).toInt();
    co->ExecSQL(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                       "INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, COST, CHANGETYPEID, SDATE) "
                       "VALUES (%2 + MOD(:i, %3), 1, 1000, 1000, 1.25 + MOD(:i, 7), 3, CURRENT_TIMESTAMP); i "
                       "= i + 1; END END")
            .arg(JournalRows)
            .arg(first)
            .arg(Items));
    order = co->SelectValue(QStringLiteral("INSERT INTO SORDER (ORDERNO, STATUS, ORDERTYPE, PARTSCOUNT) "
                                           "VALUES (1, 0, 1, 1) RETURNING ORDERID"))
                .toInt();
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                               "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) "
                               "VALUES (%2, %3 + :i, 1, 2.5, 0); i = i + 1; END END")
                    .arg(OrderLines)
                    .arg(order)
                    .arg(first));
    nextItem = first + OrderLines;
}

void AddToOrderBench(benchmark::State &state)
{
    for (auto _ : state)
        AddToOrder(nextItem++, 1, Money());
}

void BareAdd(benchmark::State &state)
{
    for (auto _ : state) {
        const int item = nextItem++;
        QSqlQuery facts =
            co->Run(QStringLiteral("SELECT ISSTOCKITEM, ROPOINT, ITEMTYPE, MODCATID, CHOOSEHOSTESS, "
                                   "ASKFORPRICE, NAME, PRICE FROM ITEM WHERE ITEMID = ?"),
                    {item});
        facts.next();
        const double price = facts.value(7).toDouble();
        QSqlQuery stock = co->Run(QStringLiteral("SELECT SUM(QTY), SUM(COST * QTY) FROM INVCHANGE "
                                                 "WHERE ITEMID = ? AND STOCKLOCID + 0 = ? AND COST IS NOT NULL"),
                                  {item, 1});
        stock.next();
        QSqlQuery line =
            co->Run(QStringLiteral("SELECT FIRST 1 MENUITEMID, QTY FROM MENUITEM WHERE ORDERID = ? "
                                   "AND ITEMID = ? AND STATUS = 0 ORDER BY MENUITEMID"),
                    {order, item});
        benchmark::DoNotOptimize(line.next());
        const int key =
            co->SelectValue(QStringLiteral("SELECT GEN_ID(GEN_MENUITEMID, 1) FROM RDB$DATABASE")).toInt();
        co->Run(
            QStringLiteral("INSERT INTO MENUITEM (MENUITEMID, ORDERID, ITEMID, QTY, PRICE, STATUS, ADDTIME) "
                           "VALUES (?, ?, ?, ?, ?, 0, ?)"),
            {key, order, item, 1.0, price, QDateTime::currentDateTime()});
        QSqlQuery lines =
            co->Run(QStringLiteral("SELECT I.ITEMID, I.NAME, M.PRICE, M.QTY, M.MENUITEMID, M.STATUS "
                                   "FROM MENUITEM M JOIN ITEM I ON I.ITEMID = M.ITEMID "
                                   "WHERE M.ORDERID = ? ORDER BY M.MENUITEMID"),
                    {order});
        while (lines.next())
            benchmark::DoNotOptimize(lines.value(0));
    }
}

void BookOrderBench(benchmark::State &state)
{
    for (auto _ : state) {
        Transaction close(*co);
        BookOrderStock(order);
        close.Rollback();
    }
}

void BareBook(benchmark::State &state)
{
    for (auto _ : state) {
        Transaction close(*co);
        QSqlQuery lines = co->Run(QStringLiteral("SELECT MENUITEMID, ITEMID, QTY, PRICE FROM MENUITEM "
                                                 "WHERE ORDERID = ? ORDER BY MENUITEMID"),
                                  {order});
        while (lines.next()) {
            const int line = lines.value(0).toInt();
            const int item = lines.value(1).toInt();
            const double qty = lines.value(2).toDouble();
            QSqlQuery flags = co->Run(
                QStringLiteral("SELECT ISSTOCKITEM, RETURNTOSTOCK FROM ITEM WHERE ITEMID = ?"), {item});
            flags.next();
            QSqlQuery stock = co->Run(QStringLiteral("SELECT SUM(QTY), SUM(COST * QTY) FROM INVCHANGE "
                                                     "WHERE ITEMID = ? AND STOCKLOCID + 0 = ? AND COST IS NOT NULL"),
                                      {item, 1});
            stock.next();
            const double cost =
                stock.value(0).toDouble() > 0 ? stock.value(1).toDouble() / stock.value(0).toDouble() : 0.0;
            co->Run(
                QStringLiteral("INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, COST, CHANGETYPEID, "
                               "ORDERITEMID, SDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {1, item, -qty, -qty, cost, 8, line, QDateTime::currentDateTime()});
            co->Run(QStringLiteral("UPDATE MENUITEM SET COST = ? WHERE MENUITEMID = ?"), {cost, line});
        }
        close.Rollback();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("orders.fdb"));
    TfrmDM &dm = bench.dm;
    co = &dm.co;
    Prefs = std::make_unique<TPrefs>();
    CurrentStockLocID = 1;
    RegisterStockJournal(dm.co);
    CallLog log;
    FakeOrderScreen screen(log);
    fill();
    screen.OrderId = order;

    // The bare adding runs first, so that our code adds to the longer order.
    using Bench = void (*)(benchmark::State &);
    const std::pair<const char *, Bench> benches[] = {{"BareAdd", BareAdd},
                                                      {"AddToOrder", AddToOrderBench},
                                                      {"BookOrderStock", BookOrderBench},
                                                      {"BareBook", BareBook}};
    for (const auto &[name, bench] : benches)
        benchmark::RegisterBenchmark(name, bench)->Unit(benchmark::kMicrosecond)->Iterations(Iterations);
    RunWithRatios({{"AddToOrder", "BareAdd"}, {"BookOrderStock", "BareBook"}});
    FreeStockJournal();
    Prefs.reset();
    return 0;
}
