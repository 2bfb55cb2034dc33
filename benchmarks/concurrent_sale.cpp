// FIFO sales of one item by four workstations at the same moment (four connections, each selling from its
// own thread, waiting on the layers the others hold and starting again after their commits), against the
// same sales made one after another on one connection. Prints both as sales per second and their ratio.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/NewDatabase.h"
#include "data/Prefs.h"
#include "foundation/system/AppFolder.h"
#include "logic/InvChange.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

namespace {

// One iteration makes 4 x 100 = 400 sales on either side. The path and the item are set by main
// before any station thread starts and are only read from then on, so the threads share them
// without a lock.
constexpr int Stations = 4;
constexpr int SalesPerStation = 100;
constexpr int Iterations = 5;
QString path;
int item = 0;

// Every station calls this for a connection of its own, all to the same database file, so the
// stations meet only in the database.
void connect(Connection &co)
{
    co.Database = path;
    co.User = QStringLiteral("SYSDBA");
    co.Connect();
}

// Each call sells one unit, and each seeded layer holds one unit.
void sell(TInvChange &journal, int sales)
{
    for (int i = 0; i < sales; ++i)
        journal.AddChange(item, TInvChangeType::icSale, -1, 0, Money());
}

using Clock = std::chrono::steady_clock;

void ConcurrentSales(benchmark::State &state)
{
    for (auto _ : state) {
        // The first latch waits for five arrivals, the four stations and this thread; the second
        // holds the stations back until the clock has started. Connecting therefore stays out of
        // the measured time.
        std::latch connected(Stations + 1), go(1);
        std::vector<std::thread> stations;
        for (int s = 0; s < Stations; ++s) {
            // The latches are captured by reference, which holds because every thread is joined
            // before they go out of scope.
            stations.emplace_back([&] {
                Connection co;
                connect(co);
                TInvChange journal(co);
                connected.count_down();
                go.wait();
                sell(journal, SalesPerStation);
            });
        }
        connected.arrive_and_wait();
        // The clock is read before the stations are released; the other way round, early sales
        // could go unmeasured.
        const auto start = Clock::now();
        go.count_down();
        // The time runs until the last station has ended, so the slowest one decides it.
        for (std::thread &t : stations)
            t.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The value is per iteration and the library multiplies it by the iteration count: five
    // iterations of 0.5 s give 2,000 sales in 2.5 s, or 800 a second.
    state.counters["sales/s"] =
        benchmark::Counter(double(Stations * SalesPerStation), benchmark::Counter::kIsIterationInvariantRate);
}

// The connection is opened once, before the loop, and a single journal makes all 400 sales of an
// iteration.
void SequentialSales(benchmark::State &state)
{
    Connection co;
    connect(co);
    TInvChange journal(co);
    for (auto _ : state) {
        const auto start = Clock::now();
        sell(journal, Stations * SalesPerStation);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["sales/s"] =
        benchmark::Counter(double(Stations * SalesPerStation), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    path = dir.filePath(QStringLiteral("rush.fdb"));
    NewBenchDatabase(path);
    Prefs = std::make_unique<TPrefs>();
    // These globals are set before the first journal is made. The stock location must match the
    // STOCKLOCID of the layers inserted below.
    Prefs->InvMethod = 1;
    CurrentStockLocID = 1;
    {
        // One layer per sale to come, so that every sale consumes a layer of its own.
        Connection co;
        connect(co);
        QSqlQuery q = co.Run(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('Bench') RETURNING ITEMID"), {});
        q.next();
        item = q.value(0).toInt();
        // Ends the query that returned the item's number before the next statement runs on this
        // connection.
        q.finish();
        // Makes 3 x 5 x 400 = 6,000 layers. The two benchmarks take 2,000 each and the warm-up
        // 100, which leaves 1,900 spare. Raising the sales of one side alone could use these up.
        co.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                  "INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, AVQTY, COST, CHANGETYPEID, "
                                  "SDATE) VALUES (%2, 1, 1, 1, 1.25 + MOD(:i, 7), 3, CURRENT_TIMESTAMP); "
                                  "i = i + 1; END END")
                       .arg(3 * Iterations * Stations * SalesPerStation)
                       .arg(item));
        TInvChange journal(co);
        sell(journal, 100); // warm-up
    }
    // Manual time makes the library use the intervals set in the loops. The fixed iteration count
    // bounds the sales, which the number of seeded layers depends on.
    for (auto *b : {benchmark::RegisterBenchmark("ConcurrentSales", ConcurrentSales),
                    benchmark::RegisterBenchmark("SequentialSales", SequentialSales)})
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double sales = Stations * SalesPerStation;
    // The times are per iteration in milliseconds, hence the 1000: 400 sales in 500 ms are 800 a
    // second. A final ratio above 1 means that four stations together sell faster than one
    // connection.
    const double concurrent = sales / reporter.times["ConcurrentSales"] * 1000;
    const double sequential = sales / reporter.times["SequentialSales"] * 1000;
    std::printf("sales per second, %d workstations at once: %.0f\n", Stations, concurrent);
    std::printf("sales per second, one after another: %.0f\n", sequential);
    std::printf("ratio concurrent / one after another: %.2f\n", concurrent / sequential);
    Prefs.reset();
    benchmark::Shutdown();
    return 0;
}
