// The physical inventory with 50,000 stock items and a journal of 1,000,000 rows: opening the page's rows
// (the grid's select through the dataset) against the same select read bare, and booking 50,000 differing
// counts as one stocktake against the bare SQL of the same booking (the locked read of the counts, the
// on-hand select, the stocktake row, one journal row per item and the clearing update, in one transaction).
// Prints each ratio.
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "logic/InvChange.h"
#include "logic/PhysInv.h"
#include <QDateTime>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int Items = 50000;
constexpr int JournalRows = 1000000;
// Borrowed from the bench object in main, which sets it before the benchmarks run; the benchmark
// functions take only a State, so they reach the database through it.
Connection *co = nullptr;

const QString OrderByCode = QStringLiteral("order by item.code asc");

void OpenPage(benchmark::State &state)
{
    for (auto _ : state) {
        // Built anew in each iteration, so setting the SQL, binding the parameter and opening are
        // timed along with the fetching.
        Dataset rows(*co);
        rows.SetSQL(PhysInvGridSQL(false, OrderByCode));
        rows.ParamByName(QStringLiteral("stocklocid")).SetAsInteger(1);
        rows.Open();
        rows.FetchAll();
        benchmark::DoNotOptimize(rows.RecordCount());
    }
}

void BareOpenPage(benchmark::State &state)
{
    QString sql = PhysInvGridSQL(false, OrderByCode);
    // The values go to Run by position, so the named parameter becomes a question mark. The
    // replacement hits every occurrence while the list holds one value, so the select may name the
    // parameter only once.
    sql.replace(QLatin1String(":stocklocid"), QLatin1String("?"));
    for (auto _ : state) {
        QSqlQuery q = co->Run(sql, {1});
        int n = 0;
        while (q.next()) {
            // Reading the values, not just stepping over the rows, makes this side pay for getting
            // eight columns out of each row.
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// Gives each stock item a count of 7 at location 1. A booking clears the counts, so this runs
// before each one, outside the timing; the merge updates a count that is still there instead of
// adding a second.
void CountEveryItem()
{
    co->Run(
        QStringLiteral("merge into PhysCount p using (select itemid from Item where isstockitem = '1') i "
                       "on p.itemid = i.itemid and p.stocklocid = 1 when matched then update set physqty = 7 "
                       "when not matched then insert (itemid, stocklocid, physqty) values (i.itemid, 1, 7)"),
        {});
}

void BookCounts(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CountEveryItem();
        state.ResumeTiming();
        benchmark::DoNotOptimize(BookPhysCounts(*co, 0, 1));
    }
}

void BareBookCounts(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CountEveryItem();
        state.ResumeTiming();
        // Opened before the locking select, because Firebird holds row locks until the transaction
        // ends; the locks, the journal rows and the clearing then stand or fall together.
        Transaction work(*co);
        QSqlQuery locked =
            co->Run(QStringLiteral("select itemid from PhysCount where stocklocid = 1 and physqty is "
                                   "not null with lock"),
                    {});
        // Firebird locks a row when it is fetched, so the empty loop has to run to the end to lock
        // every count.
        while (co->FetchLocked(locked)) {
        }
        QSqlQuery q = co->Run(
            QStringLiteral("select p.itemid, p.physqty, sum(c.qty), sum(c.qty * c.cost) from PhysCount p "
                           "join Item i on i.itemid = p.itemid join InvChange c on c.itemid = p.itemid "
                           "and c.stocklocid = p.stocklocid where p.stocklocid = 1 and i.isstockitem = "
                           "'1' and p.physqty is not null group by p.itemid, p.physqty order by p.itemid"),
            {});
        struct Row
        {
            int item;
            double diff, cost;
        };
        std::vector<Row> rows;
        while (q.next()) {
            // The difference is the count less the journal's sum, and the cost is the average over
            // that sum: with 20 on hand worth 50 and 7 counted, the row gets -13 at 2.5. Without a
            // positive sum the cost is 0, which also avoids dividing by zero.
            const double onHand = q.value(2).toDouble();
            rows.push_back({q.value(0).toInt(), q.value(1).toDouble() - onHand,
                            onHand > 0 ? q.value(3).toDouble() / onHand : 0});
        }
        q.finish();
        const int stocktake =
            co->SelectValue(QStringLiteral("insert into InvUpdate (sdate, workerid) values (?, 1) "
                                           "returning invupdateid"),
                            {QDateTime::currentDateTime()})
                .toInt();
        QSqlQuery insert = co->Prepare(QStringLiteral("insert into InvChange (stocklocid, itemid, qty, "
                                                      "avqty, changetypeid, orderitemid, sdate, cost) values "
                                                      "(1, ?, ?, ?, ?, ?, ?, ?)"));
        // A surplus of 3 is written with avqty 3 and changetypeid 0, a shortage of 13 as qty -13
        // with avqty 0 and changetypeid 7. Each row carries the stocktake's id in orderitemid.
        for (const Row &r : rows)
            co->Exec(insert, {r.item, r.diff, r.diff > 0 ? r.diff : 0, r.diff > 0 ? 0 : 7, stocktake,
                              QDateTime::currentDateTime(), r.cost});
        co->Run(QStringLiteral("delete from PhysCount where stocklocid = 1"), {});
        work.Commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("physinv.fdb"));
    Connection &connection = bench.connection;
    co = &connection;
    Prefs = std::make_unique<TPrefs>();
    Prefs->InvMethod = 0;
    CurrentStockLocID = 1;
    RegisterStockJournal(connection);
    InsertItems(connection, Items);
    co->Run(QStringLiteral("update Item set serialized = '0', code = itemid"), {});
    const int first = co->SelectValue(QStringLiteral("select min(itemid) from item")).toInt();
    // Spreads the journal over the items: with a smallest id of 1, :i = 0 gives item 1, 49,999
    // gives 50,000 and 50,000 gives item 1 again. This relies on the item ids having no gaps.
    InsertJournalRows(connection, JournalRows,
                      QString::number(first) + QStringLiteral(" + MOD(:i, %1)").arg(Items), 1);

    benchmark::RegisterBenchmark("OpenPage", OpenPage)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BareOpenPage", BareOpenPage)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BookCounts", BookCounts)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BareBookCounts", BareBookCounts)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    RunWithRatios({{"OpenPage", "BareOpenPage"}, {"BookCounts", "BareBookCounts"}});
    // Taken down in reverse order of the setup, while bench still holds the connection.
    FreeStockJournal();
    Prefs.reset();
    return 0;
}
