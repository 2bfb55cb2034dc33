// The sales pages of a busy day over a year of sales (1,000,000 order lines in 250,000 orders): sales by
// item, by category and the journal, each against its aggregate statement run bare and read to the end.
// Prints the ratios.
#include "benchmarks/RatioReporter.h"
#include "benchmarks/SalesYear.h"
#include "reports/sales/SalesReports.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QDateTime Day(QDate(2024, 6, 15), QTime(0, 0));
const QString DayCondition = QStringLiteral(
    " where extract(MONTH FROM SOrder.edate)=6 And extract(YEAR FROM SOrder.edate)=2024 And extract(DAY FROM "
    "SOrder.edate)=15 ");

template <class T> void Report(benchmark::State &state)
{
    for (auto _ : state) {
        auto report = NewReport<T>();
        report->ForDate = Day;
        benchmark::DoNotOptimize(report->GetHTML());
    }
}

// The page's statement for the day, as the page runs it.
void Bare(benchmark::State &state, QString (*Sql)(const QString &))
{
    const QString sql = Sql(DayCondition + DayRangeTest(QStringLiteral("SOrder.edate")));
    for (auto _ : state)
        ReadBare(frmDM->co, sql, {Day, Day.addDays(1)});
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSalesYearModule data;
    benchmark::RegisterBenchmark("SalesByItem", Report<TSalesByItem>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareSalesByItem", Bare, SalesByItemSql)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SalesByCategories", Report<TSalesByCategories>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareSalesByCategories", Bare, SalesByCategoriesSql)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Journal", Report<TJournal>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareJournal", Bare, JournalSql)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[ours, bare] :
         {std::pair{"SalesByItem", "BareSalesByItem"},
          std::pair{"SalesByCategories", "BareSalesByCategories"}, std::pair{"Journal", "BareJournal"}})
        if (reporter.times.count(ours) && reporter.times.count(bare))
            std::printf("ratio %s / bare statement: %.2f\n", ours,
                        reporter.times[ours] / reporter.times[bare]);
    benchmark::Shutdown();
    return 0;
}
