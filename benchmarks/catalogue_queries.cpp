// The catalogue's sales by day, menu items, journal and categories over a year of sales (1,000,000 order
// lines in 250,000 orders), each opened on qryReports as the catalogue opens it, against the same statement
// run bare and read to the end. Over two periods a factor 10 apart: 36 days from New Year, and the whole
// year. Checks that both give the same total and prints the ratios, and how each report's time grows with its
// period.
#include "benchmarks/RatioReporter.h"
#include "benchmarks/SalesYear.h"
#include "data/Dataset.h"
#include "reports/catalogue/CatalogueQueries.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPeriod.h"
#include <QApplication>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// The periods' days from 1 January 2024: the orders spread evenly over the year.
constexpr int PeriodDays[] = {36, 366};

TReportPeriod Period(int Days)
{
    TReportPeriod period;
    period.Kind = TReportPeriod::TKind::Between;
    period.FromDate = QDate(2024, 1, 1);
    period.ToDate = period.FromDate.addDays(Days - 1);
    return period;
}

// The Total sum of the last run of each benchmark by its name, checked after the runs.
std::map<std::string, double> Totals;

// The report's rows on qryReports, opened as the catalogue opens them; gives the sum of its Total column.
double OpenReport(int Code, int Days)
{
    TReportPeriod period = Period(Days);
    Dataset &q = *frmDM->qryReports;
    q.Close();
    q.SetSQL(CatalogueQueries(Code, period, {}).Master);
    SetCatalogueParams(q, period);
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

// The same statement with its named parameters as positional values, read bare; gives the Total sum.
double RunBare(int Code, int Days)
{
    TReportPeriod period = Period(Days);
    QString sql = CatalogueQueries(Code, period, {}).Master;
    const QHash<QString, QVariant> named{
        {QStringLiteral("sdate"), QDateTime(period.FromDate, QTime(0, 0))},
        {QStringLiteral("edate"), QDateTime(period.ToDate, QTime(23, 59, 59, 999))},
        {QStringLiteral("nocategory"), NoCategoryText()}};
    static const QRegularExpression parameter(QStringLiteral(":([A-Za-z]\\w*)"));
    QVariantList values;
    for (QRegularExpressionMatch m = parameter.match(sql); m.hasMatch(); m = parameter.match(sql)) {
        values << named.value(m.captured(1).toLower());
        sql.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("?"));
    }
    QSqlQuery q = frmDM->co.Run(sql, values);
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

std::string Name(int Code, int Days)
{
    return "Code" + std::to_string(Code) + '/' + std::to_string(Days);
}

void Report(benchmark::State &state, int Code, int Days)
{
    for (auto _ : state)
        Totals[Name(Code, Days)] = OpenReport(Code, Days);
}

void Bare(benchmark::State &state, int Code, int Days)
{
    for (auto _ : state)
        Totals["Bare" + Name(Code, Days)] = RunBare(Code, Days);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSalesYearModule data;
    // The first statements over the year read the orders' pages from the disk: the sales by day run once each
    // way first keep that out of the first measured ones.
    OpenReport(0, PeriodDays[1]);
    RunBare(0, PeriodDays[1]);
    const int codes[] = {0, 8, 13, 14};
    for (int code : codes)
        for (int days : PeriodDays) {
            const std::string name = Name(code, days);
            benchmark::RegisterBenchmark(name.c_str(), Report, code, days)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Bare" + name).c_str(), Bare, code, days)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failed = 0;
    for (const auto &[name, total] : Totals)
        if (const auto bare = Totals.find("Bare" + name);
            bare != Totals.end() && std::abs(total - bare->second) > 0.005) {
            std::fprintf(stderr, "%s: the report's total %.4f differs from the bare one %.4f\n", name.c_str(),
                         total, bare->second);
            failed = 1;
        }
    for (int code : codes) {
        for (int days : PeriodDays) {
            const std::string name = Name(code, days);
            if (reporter.times.count(name) && reporter.times.count("Bare" + name))
                std::printf("ratio code %d over %d days / bare statement: %.2f\n", code, days,
                            reporter.times[name] / reporter.times["Bare" + name]);
        }
        const std::string small = Name(code, PeriodDays[0]), large = Name(code, PeriodDays[1]);
        if (reporter.times.count(small) && reporter.times.count(large))
            std::printf("growth code %d, %d days / %d days: %.2f\n", code, PeriodDays[1], PeriodDays[0],
                        reporter.times[large] / reporter.times[small]);
    }
    benchmark::Shutdown();
    return failed;
}
