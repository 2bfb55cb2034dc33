// The sales pages of a busy day over a year of sales (1,000,000 order lines in 250,000 orders): sales by
// item, by category and the journal, each against its aggregate statement run bare and read to the end.
// Prints the ratios.
#include "benchmarks/RatioReporter.h"
#include "benchmarks/SalesYear.h"
#include "reports/sales/SalesReports.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const QDateTime Day(QDate(2024, 6, 15), QTime(0, 0));
const QString DayCondition = QStringLiteral(" where SOrder.edate >= ? and SOrder.edate < ? ");

template <class T> void Report(benchmark::State &state)
{
    for (auto _ : state) {
        auto report = NewReport<T>();
        report->ForDate = Day;
        benchmark::DoNotOptimize(report->GetHTML());
    }
}

// The page's statement for the day, as the page runs it, read to the end.
void ReadDay(QString (*Sql)(const QString &))
{
    ReadBare(frmDM->co, Sql(DayCondition), {Day, Day.addDays(1)});
}

void Bare(benchmark::State &state, QString (*Sql)(const QString &))
{
    for (auto _ : state)
        ReadDay(Sql);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSalesYearModule data;
    benchmark::Initialize(&argc, argv);
    // The engine's page cache starts empty, and the first statement on the day would fill it: each statement
    // runs once before the timing, so that neither side pays that.
    for (auto sql : {SalesByItemSql, SalesByCategoriesSql, JournalSql})
        ReadDay(sql);
    RunRatioPairs({{"SalesByItem", Report<TSalesByItem>, "BareSalesByItem",
                    [](benchmark::State &state) { Bare(state, SalesByItemSql); }},
                   {"SalesByCategories", Report<TSalesByCategories>, "BareSalesByCategories",
                    [](benchmark::State &state) { Bare(state, SalesByCategoriesSql); }},
                   {"Journal", Report<TJournal>, "BareJournal",
                    [](benchmark::State &state) { Bare(state, JournalSql); }}});
    benchmark::Shutdown();
    return 0;
}
