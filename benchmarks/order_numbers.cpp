// The next order number (taken under its row lock in a unit of work) and one worker-log row, against the bare
// SQL of the same work (the kind's counter row locked with the newest number read in the same statement, in
// one transaction; the same insert). Measured first on a database of
// 1,000 orders and log rows and then of 1,000,000 of each, one order in 50 a quote. Prints the ratio of our
// code to the bare SQL at each size and how much each slows down when the tables grow.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "logic/OrderNumbers.h"
#include "logic/WorkStation.h"
#include "logic/WorkerLog.h"
#include <QDateTime>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int SmallRows = 1000;
constexpr int LargeRows = 1000000;
Connection *co = nullptr;

// Orders and log rows written by the server in one statement each: no round trip per row.
void insertRows(int rows)
{
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                               "INSERT INTO SORDER (ORDERNO, ORDERTYPE) VALUES (:i, IIF(MOD(:i, 50) = 0, 0, 1)); "
                               "INSERT INTO WORKERLOG (EVENTTYPE, SDATE, MSG, WORKERID, WORKSTATIONID) "
                               "VALUES (1, CURRENT_TIMESTAMP, 'Order', %2, 1); i = i + 1; END END")
                    .arg(rows)
                    .arg(CurrentWorkerID));
}

void OurNextOrderNo(benchmark::State &state, TOrderKind kind)
{
    for (auto _ : state) {
        Transaction work(*co);
        benchmark::DoNotOptimize(NextOrderNo(*co, kind));
        work.Commit();
    }
}

void BareNextOrderNo(benchmark::State &state, TOrderKind kind)
{
    for (auto _ : state) {
        Transaction work(*co);
        QSqlQuery row =
            co->Run(QStringLiteral("select (select first 1 orderno from SOrder where ordertype = ? "
                                   "order by ordertype desc, orderid desc) from DbInfo where param = "
                                   "? with lock"),
                    {int(kind), QStringLiteral("orderno%1").arg(int(kind))});
        co->FetchLocked(row);
        benchmark::DoNotOptimize(row.value(0).toInt() + 1);
        row.finish();
        work.Commit();
    }
}

void OurLogEvent(benchmark::State &state)
{
    for (auto _ : state)
        WorkerLogger->LogEvent(1, QStringLiteral("Order 12"));
}

void BareLogEvent(benchmark::State &state)
{
    for (auto _ : state)
        co->Run(QStringLiteral("insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                               "values (?, ?, ?, ?, ?)"),
                {1, QDateTime::currentDateTime(), QStringLiteral("Order 12"), CurrentWorkerID,
                 CurrentWorkStationID});
}

void runAt(const std::string &size, RatioReporter &reporter)
{
    benchmark::ClearRegisteredBenchmarks();
    auto add = [&](const std::string &name, auto fn) {
        benchmark::RegisterBenchmark((name + "/" + size).c_str(), fn)->Unit(benchmark::kMicrosecond)->Iterations(300);
    };
    add("NextOrderNo", [](benchmark::State &s) { OurNextOrderNo(s, TOrderKind::okOrder); });
    add("BareNextOrderNo", [](benchmark::State &s) { BareNextOrderNo(s, TOrderKind::okOrder); });
    add("NextQuoteNo", [](benchmark::State &s) { OurNextOrderNo(s, TOrderKind::okQuote); });
    add("BareNextQuoteNo", [](benchmark::State &s) { BareNextOrderNo(s, TOrderKind::okQuote); });
    add("LogEvent", OurLogEvent);
    add("BareLogEvent", BareLogEvent);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("orders.fdb"));
    Connection &connection = bench.connection;
    co = &connection;
    Prefs = std::make_unique<TPrefs>();
    Prefs->UseWorkerLogging = true;
    Prefs->WorkerLogggingEvents = QStringLiteral("1,4");
    CurrentWorkerID = connection.SelectValue(QStringLiteral("select min(workerid) from Worker")).toInt();
    CurrentWorkStationID = 1;
    WorkerLogger = std::make_unique<TWorkerLog>(connection);

    RatioReporter reporter;
    insertRows(SmallRows);
    runAt("small", reporter);
    insertRows(LargeRows - SmallRows);
    runAt("large", reporter);

    std::printf(
        "the bare number locks its kind's counter row as a number must, so that two workstations never "
        "take the same one\n");
    for (const std::string our : {"NextOrderNo", "NextQuoteNo", "LogEvent"}) {
        reporter.PrintRatio(our + "/small", "Bare" + our + "/small");
        reporter.PrintRatio(our + "/large", "Bare" + our + "/large");
        reporter.PrintRatio(our + "/large", our + "/small");
    }
    WorkerLogger.reset();
    Prefs.reset();
    return 0;
}
