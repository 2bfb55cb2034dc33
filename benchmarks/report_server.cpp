// The report server's "Sales by Item" page over a day of 200 orders, fetched by curl on 127.0.0.1: by one
// browser, 200 pages one after the other, and by 50 browsers at once, 20 pages each. Against building the
// same page directly, and against the server's HTTP alone (a fixed page of the same size, one browser).
// Prints the median, the 95th percentile and the longest answer of each, and the ratios to building the page
// directly, alone and with the fixed page's HTTP.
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
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

const QDateTime Day(QDate(2024, 6, 15), QTime(0, 0));

// The page built directly, as the server's handler builds it.
QString SalesPage()
{
    auto report = NewReport<TSalesByItem>();
    report->ForDate = Day;
    return report->GetHTML();
}

// Answers every request with the same page, built once: what a served page costs besides building it (curl's
// connection, reading the request, writing the reply).
class TFixedPageServer : public TWebServer
{
public:
    QByteArray Page;

protected:
    void HandleRequest(const TWebRequest &, TWebResponse &Response) override
    {
        Response.Content = Page;
        Response.ContentType = "text/html; charset=utf-8";
    }
};

struct TLoadFigures
{
    double P50 = 0;
    double PerPage = 0;    // the run's time by the pages answered: the server's throughput
    double CpuPerPage = 0; // the server thread's processor time by the pages answered
};

// The processor time of this thread, which serves the pages, in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}
std::map<std::string, TLoadFigures> Figures; // of the last run of each benchmark

// Clients browsers at once, Requests pages each, from Server's page at Path for the day of the orders (the
// browser's chosen day); the figures kept as Name.
void Load(benchmark::State &state, const char *Name, TWebServer &Server, const char *Path, int Clients,
          int Requests)
{
    Server.SetServerAddress(QHostAddress::LocalHost);
    Server.SetServerPort(0);
    Server.SetAllowedPeers({qMakePair(QHostAddress(QHostAddress::LocalHost), 32)});
    if (!Server.StartServer()) return state.SkipWithError(qPrintable(Server.ListenError()));
    const QString url =
        QStringLiteral("http://127.0.0.1:%1%2").arg(Server.ServerPort()).arg(QLatin1String(Path));
    TServerLoad load;
    QElapsedTimer elapsed;
    double cpu = 0;
    for (auto _ : state) {
        elapsed.start();
        cpu = ThreadCpuMs();
        load = RunServerLoad(url, Clients, Requests, 300000, QStringLiteral("ForDate=2024-06-15"));
        cpu = ThreadCpuMs() - cpu;
    }
    const double ms = double(elapsed.elapsed());
    Server.StopServer();
    if (!load.Ended || load.Failed) return state.SkipWithError("not every request was answered");
    const double pages = double(load.TimesMs.size());
    Figures[Name] = {load.Percentile(0.5), ms / pages, cpu / pages};
    state.counters["p50_ms"] = load.Percentile(0.5);
    state.counters["p95_ms"] = load.Percentile(0.95);
    state.counters["longest_ms"] = load.Longest();
}

void ServedPage(benchmark::State &state, const char *Name, int Clients, int Requests)
{
    TIntServer server;
    Load(state, Name, server, "/salesbyitem", Clients, Requests);
}

void FixedPage(benchmark::State &state)
{
    TFixedPageServer server;
    server.Page = SalesPage().toUtf8();
    Load(state, "FixedPage", server, "/", 1, 200);
}

// Each page timed on its own, for a median to set beside the served pages' median.
void DirectPage(benchmark::State &state)
{
    TServerLoad pages;
    QElapsedTimer elapsed;
    for (auto _ : state) {
        elapsed.start();
        benchmark::DoNotOptimize(SalesPage());
        pages.TimesMs << double(elapsed.nsecsElapsed()) / 1e6;
    }
    Figures["DirectPage"].P50 = pages.Percentile(0.5);
    state.counters["p50_ms"] = pages.Percentile(0.5);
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
    ClosedOrderWrites orders(co);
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
    orders.Commit();
    RatioReporter reporter;
    const auto once = [](benchmark::internal::Benchmark *b) {
        b->Iterations(1)->Unit(benchmark::kMillisecond);
    };
    // The pages built directly come first, the served ones right after, so that both meet the machine alike.
    benchmark::RegisterBenchmark("DirectPage", DirectPage)->Unit(benchmark::kMillisecond);
    once(benchmark::RegisterBenchmark("OneBrowser", ServedPage, "OneBrowser", 1, 200));
    once(benchmark::RegisterBenchmark("FixedPage", FixedPage));
    once(benchmark::RegisterBenchmark("ServerLoad", ServedPage, "ServerLoad", 50, 20));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto direct = reporter.times.find("DirectPage");
    if (direct == reporter.times.end()) return 0;
    const double page = direct->second, pageP50 = Figures["DirectPage"].P50;
    const auto one = Figures.find("OneBrowser"), fixed = Figures.find("FixedPage"),
               load = Figures.find("ServerLoad");
    if (one != Figures.end() && fixed != Figures.end())
        std::printf(
            "ratio p50 of a served page, one browser / (p50 of DirectPage + p50 of FixedPage) (a served "
            "page is built as DirectPage builds it and sent as FixedPage sends a page of the same size, "
            "whose %.2f ms are HTTP's own cost with curl's connection; built after the thread waited for "
            "the next request, it also meets colder processor caches than in DirectPage's loop): %.2f\n",
            fixed->second.P50, one->second.P50 / (pageP50 + fixed->second.P50));
    if (one != Figures.end())
        std::printf("ratio p50 of a served page, one browser / p50 of DirectPage: %.2f\n",
                    one->second.P50 / pageP50);
    if (load != Figures.end())
        std::printf(
            "50 browsers at once (the 50 curl processes share the processors with the server; its p50 of "
            "%.2f ms holds the wait for the pages asked before, since pages are built one at a time): its "
            "thread's processor time per page / DirectPage: %.2f; the server's time per page / "
            "DirectPage: %.2f\n",
            load->second.P50, load->second.CpuPerPage / page, load->second.PerPage / page);
    return 0;
}
