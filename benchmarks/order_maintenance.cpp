// Deleting an order of 100 lines (with a modifier each, a payment, a tip and an account charge) from a
// database of 1,000,000 order lines, and renumbering 100,000 orders, each against the bare SQL of the same
// work: the five deletes in one transaction, and the read of the orders with one update per order. Each
// iteration gets a fresh order to delete, or orders numbered anew, outside the measured time; each deleting
// benchmark deletes one order untimed before its iterations. Prints each ratio of our code to the bare SQL;
// deleting also without the inventory module, whose give-back of the stock looks up the journal rows of each
// line and modifier.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "logic/ClientAccount.h"
#include "logic/DeleteOrder.h"
#include "logic/InvChange.h"
#include "shell/ServiceCommands.h"
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int OrderLines = 1000000;
constexpr int LinesPerOrder = 100;
constexpr int RenumberedOrders = 100000;
Connection *co = nullptr;
int item = 0, client = 0, modifier = 0;

// Orders of LinesPerOrder lines written by the server in one statement: no round trip per row.
void insertOrders(int orders, bool WithExtras)
{
    ClosedOrderWrites closed(*co);
    co->ExecSQL(QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE o INTEGER = 0; DECLARE l INTEGER; DECLARE id INTEGER; "
                    "DECLARE line INTEGER; BEGIN WHILE (o < %1) DO BEGIN "
                    "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, CLIENTID) VALUES (:o, 1, 1, %3) "
                    "RETURNING ORDERID INTO :id; l = 0; WHILE (l < %2) DO BEGIN "
                    "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) VALUES (:id, %4, 1, 2.5, 8) "
                    "RETURNING MENUITEMID INTO :line; "
                    "IF (%5 = 1) THEN INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) VALUES (:line, %7, 1, 0.5); "
                    "l = l + 1; END "
                    "IF (%5 = 1) THEN BEGIN "
                    "INSERT INTO ORDERPMNT (ORDERID, PAIDFORID, PAYOPTIONID, PAID, NET, CHANGE, WORKERID) "
                    "VALUES (:id, 0, 1, 250, 250, 0, %6); "
                    "INSERT INTO ORDERPMNT (ORDERID, PAIDFORID, PAYOPTIONID, PAID, NET, CHANGE, WORKERID) "
                    "VALUES (:id, 1, 1, 5, 5, 0, %6); "
                    "INSERT INTO CLIENTACCOUNT (SDATE, AMOUNT, CLIENTID, MOVETYPEID, MOVEORDERID, STAYID) "
                    "VALUES (CURRENT_TIMESTAMP, 250, %3, 0, :id, 0); END "
                    "o = o + 1; END END")
                    .arg(orders)
                    .arg(LinesPerOrder)
                    .arg(client)
                    .arg(item)
                    .arg(WithExtras ? 1 : 0)
                    .arg(CurrentWorkerID)
                    .arg(modifier));
    closed.Commit();
}

int newestOrder()
{
    return co->SelectValue(QStringLiteral("select max(orderid) from SOrder")).toInt();
}

// One deletion of the kind before the timed ones: the first statements over a table in a process pay for the
// engine's reading of the table's description, which would otherwise fall on whichever benchmark runs first.
template <typename Deletion> void warmUp(Deletion deletion)
{
    insertOrders(1, true);
    deletion(newestOrder());
}

void ourDeletion(int order)
{
    DeleteOrder(order, TOrderDeletion::AnyStatus);
}

void OurDeleteOrder(benchmark::State &state)
{
    warmUp(ourDeletion);
    for (auto _ : state) {
        state.PauseTiming();
        insertOrders(1, true);
        const int order = newestOrder();
        state.ResumeTiming();
        ourDeletion(order);
    }
}

// The same without the inventory module: the deletion alone, without the look-up of each line's and
// modifier's journal rows that gives the stock back.
void OurDeleteOrderWithoutStock(benchmark::State &state)
{
    Prefs->UseInventoryModule = false;
    OurDeleteOrder(state);
    Prefs->UseInventoryModule = true;
}

void bareDeletion(int order)
{
    Transaction work(*co);
    // The first delete declares the closed order's deletion in its own statement, as our block does: no round
    // trip of its own.
    co->Run(QStringLiteral("execute block (o integer = ?) as declare w integer; begin w = ") +
                QLatin1String(ClosedOrderWriterSql()) +
                QStringLiteral("; delete from MenuMod where menuitemid in "
                               "(select menuitemid from MenuItem where orderid = :o); end"),
            {order});
    co->Run(QStringLiteral("delete from MenuItem where orderid = ?"), {order});
    co->Run(QStringLiteral("delete from SOrder where orderid = ?"), {order});
    co->Run(QStringLiteral("delete from OrderPmnt where orderid = ? and paidforid in (0, 1)"), {order});
    co->Run(QStringLiteral("update Client set accountbalance = accountbalance - 250 where clientid = ?"),
            {client});
    co->Run(QStringLiteral("delete from ClientAccount where moveorderid = ? and movetypeid = 0"), {order});
    work.Commit();
}

void BareDeleteOrder(benchmark::State &state)
{
    warmUp(bareDeletion);
    for (auto _ : state) {
        state.PauseTiming();
        insertOrders(1, true);
        const int order = newestOrder();
        state.ResumeTiming();
        bareDeletion(order);
    }
}

// Numbers that renumbering from 1 must all change.
void scrambleNumbers(benchmark::State &state)
{
    state.PauseTiming();
    ClosedOrderWrites work(*co);
    co->ExecSQL(QStringLiteral("update SOrder set orderno = orderid * 2 + 7"));
    work.Commit();
    state.ResumeTiming();
}

void OurRenumber(benchmark::State &state)
{
    for (auto _ : state) {
        scrambleNumbers(state);
        RenumberOrdersFrom(*co, 0, true, nullptr);
    }
}

void BareRenumber(benchmark::State &state)
{
    for (auto _ : state) {
        scrambleNumbers(state);
        Transaction work(*co);
        AllowClosedOrderWrites(*co);
        std::vector<int> ids;
        QSqlQuery q = co->Run(QStringLiteral("select orderid from SOrder where orderid >= 0 order by orderid"), {});
        while (q.next())
            ids.push_back(q.value(0).toInt());
        QSqlQuery update = co->Prepare(QStringLiteral("update SOrder set orderno = ? where orderid = ?"));
        int number = 1;
        for (int id : ids)
            co->Exec(update, {number++, id});
        work.Commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    TfrmDM dm;
    frmDM = &dm;
    ConnectNewBenchDatabase(dm.co, dir.filePath(QStringLiteral("orders.fdb")));
    co = &dm.co;
    Prefs = std::make_unique<TPrefs>();
    RegisterStockJournal(dm.co);
    CurrentWorkerID = co->SelectValue(QStringLiteral("select min(workerid) from Worker")).toInt();
    item = co->SelectValue(QStringLiteral("insert into Item (name, price, status, issaleitem, isstockitem) "
                                          "values ('Tea', 2.5, 0, '1', '1') returning itemid"))
               .toInt();
    const int modCat =
        co->SelectValue(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    modifier = co->SelectValue(QStringLiteral("insert into Modifier (modcatid, name, price) values (?, 'Extra', 0.5) "
                                              "returning modifierid"),
                               {modCat})
                   .toInt();
    client = co->SelectValue(QStringLiteral("insert into Client (lname, accountbalance) values ('Guest', 0) "
                                            "returning clientid"))
                 .toInt();

    RatioReporter reporter;
    insertOrders(OrderLines / LinesPerOrder, false);
    auto add = [](const char *name, auto fn, int iterations) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    add("DeleteOrder", OurDeleteOrder, 30);
    add("DeleteOrderWithoutStock", OurDeleteOrderWithoutStock, 30);
    add("BareDeleteOrder", BareDeleteOrder, 30);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The renumbering runs on RenumberedOrders orders alone.
    ClosedOrderWrites deletion(*co);
    co->ExecSQL(QStringLiteral("delete from MenuItem"));
    co->ExecSQL(QStringLiteral("delete from SOrder"));
    deletion.Commit();
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE o INTEGER = 0; BEGIN WHILE (o < %1) DO BEGIN "
                               "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS) VALUES (:o, 1, 1); o = o + 1; "
                               "END END")
                    .arg(RenumberedOrders));
    benchmark::ClearRegisteredBenchmarks();
    add("RenumberOrders", OurRenumber, 3);
    add("BareRenumberOrders", BareRenumber, 3);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    reporter.PrintRatio("DeleteOrder", "BareDeleteOrder");
    reporter.PrintRatio("DeleteOrderWithoutStock", "BareDeleteOrder");
    reporter.PrintRatio("RenumberOrders", "BareRenumberOrders");
    FreeStockJournal();
    Prefs.reset();
    frmDM = nullptr;
    return 0;
}
