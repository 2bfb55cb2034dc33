// The report server under load: 50 browsers (curl) at once on 127.0.0.1, 20 "Sales by Item" pages each, over
// a day of 200 orders. Prints the median, the 95th percentile and the longest answer, and the median's ratio
// to building the same page directly.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "reports/sales/SalesReports.h"
#include "reports/server/IntServer.h"
#include "tests/reports/server/ServerLoad.h"
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QDateTime Day(QDate(2024, 6, 15), QTime(0, 0));
double p50Ms = 0; // of the last load run

void ServerLoadRun(benchmark::State &state)
{
    TIntServer server;
    server.SetServerAddress(QHostAddress::LocalHost);
    server.SetServerPort(0);
    server.SetAllowedPeers({qMakePair(QHostAddress(QHostAddress::LocalHost), 32)});
    if (!server.StartServer()) return state.SkipWithError(qPrintable(server.ListenError()));
    const QString url = QStringLiteral("http://127.0.0.1:%1/salesbyitem").arg(server.ServerPort());
    TServerLoad load;
    for (auto _ : state)
        load = RunServerLoad(url, 50, 20, 300000);
    if (!load.Ended || load.Failed) state.SkipWithError("not every request was answered");
    p50Ms = load.Percentile(0.5);
    state.counters["p50_ms"] = p50Ms;
    state.counters["p95_ms"] = load.Percentile(0.95);
    state.counters["longest_ms"] = load.Longest();
}

void DirectPage(benchmark::State &state)
{
    for (auto _ : state) {
        auto report = NewReport<TSalesByItem>();
        report->ForDate = Day;
        benchmark::DoNotOptimize(report->GetHTML());
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("report_server.fdb"));
    MemIni = std::make_unique<TKeltroMemIniFile>();
    Prefs = std::make_unique<TPrefs>();
    SetCurrencyPrecision(MoneyFormat);
    RegisterSalesReports();
    Connection &co = frmDM->co;
    co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "insert into ItemCat (itemcatid, name) values (1, 'Food'); "
            "while (i < 20) do begin insert into Item (itemid, code, name, price, itemcatid) values (:i + 1, "
            "'I' || :i, 'Item ' || :i, 2 + :i, 1); i = i + 1; end "
            "insert into RTable (tableid, code) values (1, 'T1'); i = 0; "
            "while (i < 200) do begin insert into SOrder (orderid, orderno, status, ordertype, tableid, "
            "sdate, "
            "edate, subtotal, total) values (:i + 1, :i + 1, 1, 1, 1, '2024-06-15 10:00', '2024-06-15 "
            "11:00', "
            "10, 10); insert into MenuItem (orderid, itemid, qty, price, status) values (:i + 1, mod(:i, 20) "
            "+ 1, 1, 10, 1); i = i + 1; end end"),
        {});
    RatioReporter reporter;
    benchmark::RegisterBenchmark("ServerLoad", ServerLoadRun)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DirectPage", DirectPage)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto direct = reporter.times.find("DirectPage");
    if (direct != reporter.times.end() && p50Ms > 0)
        std::printf("ratio p50 of a served page / DirectPage: %.2f\n", p50Ms / direct->second);
    return 0;
}
