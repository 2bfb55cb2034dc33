// The catalogue's sales by day, menu items, journal and categories over a year of sales (1,000,000 order
// lines in 250,000 orders), each opened on qryReports as the catalogue opens it, against the same statement
// run bare and read to the end. Checks that both give the same total and prints the ratios.
#include "benchmarks/RatioReporter.h"
#include "benchmarks/SalesYear.h"
#include "data/Dataset.h"
#include "reports/catalogue/CatalogueQueries.h"
#include "reports/engine/ReportPeriod.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

TReportPeriod Year()
{
    TReportPeriod period;
    period.Kind = TReportPeriod::TKind::Between;
    period.FromDate = QDate(2024, 1, 1);
    period.ToDate = QDate(2024, 12, 31);
    return period;
}

// The report's rows on qryReports; gives the sum of its Total column.
double OpenReport(int Code)
{
    TReportPeriod period = Year();
    Dataset &q = *frmDM->qryReports;
    q.Close();
    q.SetSQL(CatalogueQueries(Code, period, {}).Master);
    period.SetPeriodParams(q);
    q.Open();
    q.FetchAll();
    // Found once, as the layouts find their fields, and read on every row.
    const Field column = q.FieldByName(QStringLiteral("Total"));
    double total = 0;
    for (q.First(); !q.Eof(); q.Next())
        total += column.AsFloat();
    q.Close();
    return total;
}

// The same statement with the period's instants as positional values, read bare; gives the Total sum.
double RunBare(int Code)
{
    TReportPeriod period = Year();
    QString sql = CatalogueQueries(Code, period, {}).Master;
    sql.replace(QStringLiteral(":sdate"), QStringLiteral("?"))
        .replace(QStringLiteral(":edate"), QStringLiteral("?"));
    QSqlQuery q = frmDM->co.Run(sql, {QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                      QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))});
    const int total = q.record().indexOf(QStringLiteral("TOTAL"));
    const int columns = q.record().count();
    double sum = 0;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(q.value(i));
        sum += q.value(total).toDouble();
    }
    return sum;
}

void Report(benchmark::State &state, int Code)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenReport(Code));
}

void Bare(benchmark::State &state, int Code)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RunBare(Code));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSalesYearModule data;
    const int codes[] = {0, 8, 13, 14};
    for (int code : codes) {
        const double ours = OpenReport(code), bare = RunBare(code);
        if (std::abs(ours - bare) > 0.005) {
            std::fprintf(stderr, "code %d: the report's total %.4f differs from the bare one %.4f\n", code,
                         ours, bare);
            return 1;
        }
        const std::string name = "Code" + std::to_string(code);
        benchmark::RegisterBenchmark(name.c_str(), Report, code)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Bare" + name).c_str(), Bare, code)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int code : codes) {
        const std::string name = "Code" + std::to_string(code);
        if (reporter.times.count(name) && reporter.times.count("Bare" + name))
            std::printf("ratio code %d / bare statement: %.2f\n", code,
                        reporter.times[name] / reporter.times["Bare" + name]);
    }
    benchmark::Shutdown();
    return 0;
}
