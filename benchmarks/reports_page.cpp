// The Reports page's journal (code 13) over a month of 80,000 order lines in 20,000 orders, each order paid
// in one or two payment options: the page's designed report with the payment names of each order, rendered
// as its preview shows it, against the bare statements of those rows and of their payments, read to the end
// and laid out by hand on the same pages: each row's ten cells and each page's header and footer written as
// text and kept with their page and box, as a preview must keep its pages to show and print them. Prints the
// ratio, and the share of the preview that lays out its pages (measured alone over the rows already read).
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include "reports/catalogue/CatalogueQueries.h"
#include "reports/catalogue/DMReports.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/ReportPeriod.h"
#include "reports/sales/SalesReports.h"
#include <benchmark/benchmark.h>
#include <QHash>
#include <QRectF>
#include <cstdio>
#include <vector>

namespace {

const QDateTime From(QDate(2024, 6, 1), QTime(0, 0));
const QDateTime To(QDate(2024, 6, 30), QTime(23, 59, 59, 999));

TReportPeriod June()
{
    TReportPeriod period;
    period.Kind = TReportPeriod::TKind::Between;
    period.FromDate = From.date();
    period.ToDate = To.date();
    return period;
}

constexpr int MonthLines = 80000;

// 20,000 orders of four lines in June 2024, about 667 a day from 08:00; every third order paid in cash and by
// card, the others in cash.
void FillMonth(Connection &co)
{
    for (const char *table : {"OrderPmnt", "MenuMod", "MenuItem", "SOrder", "Item", "ItemCat"})
        co.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    ClosedOrderWrites month(co);
    co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; declare l integer; declare n integer; declare d "
            "timestamp; declare sub decimal(18,4); begin "
            "while (i < 10) do begin insert into ItemCat (itemcatid, name) values (:i + 1, 'Category ' || "
            ":i); i = i + 1; end "
            "i = 0; while (i < 200) do begin insert into Item (itemid, code, name, price, itemcatid) values "
            "(:i + 1, 'I' || lpad(:i, 3, '0'), 'Item ' || :i, 2 + mod(:i, 40), mod(:i, 10) + 1); i = i + 1; "
            "end "
            "i = 0; while (i < 20000) do begin "
            "d = dateadd(mod(:i, 30) day to dateadd(mod(:i / 30, 667) minute to timestamp '2024-06-01 "
            "08:00')); sub = 0; l = 0; "
            "while (l < 4) do begin n = 4 * :i + :l; "
            "insert into MenuItem (menuitemid, orderid, itemid, qty, price, status) values (:n + 1, :i + 1, "
            "mod(:n * 7, 200) + 1, 1 + mod(:n, 3), 2 + mod(:n * 7, 40), 1); "
            "sub = sub + (1 + mod(:n, 3)) * (2 + mod(:n * 7, 40)); l = l + 1; end "
            "insert into SOrder (orderid, orderno, status, ordertype, sdate, edate, subtotal, total, "
            "partscount) values (:i + 1, :i + 1, 1, 1, dateadd(-30 minute to :d), :d, :sub, :sub, 1); "
            "if (mod(:i, 3) = 0) then begin "
            "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid) values (:i "
            "+ 1, 0, "
            "1, :sub / 2, :sub / 2, 0, 1); "
            "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid) values (:i "
            "+ 1, 0, "
            "2, :sub / 2, :sub / 2, 0, 1); end else "
            "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid) values (:i "
            "+ 1, 0, "
            "1, :sub, :sub, 0, 1); "
            "i = i + 1; end end"),
        {});
    month.Commit();
}

const TCatalogueChoices Choices{QStringLiteral("Journal"), QString(), QString(), QString()};
int Objects = 0, Pages = 0; // of the last preview

void Journal(benchmark::State &state)
{
    for (auto _ : state) {
        TReportPeriod period = June();
        const TRenderedLayout preview = dmReports->Render(13, period, {}, Choices);
        Objects = int(preview.Objects.size());
        Pages = preview.PageCount;
        dmReports->Close();
    }
}

// The preview's pages laid out again over the rows and payments it read, as its renderer lays them out.
void JournalLayout(benchmark::State &state)
{
    TReportPeriod period = June();
    dmReports->Render(13, period, {}, Choices);
    TLayoutRenderer renderer(PrepareCatalogueLayout(13, Choices));
    renderer.SetDataset(QStringLiteral("frDBDataSet"), &dmReports->qryReports);
    renderer.OnGetValue = [](const QString &Name, Dataset *Current) {
        return dmReports->GetValue(Name, Current);
    };
    renderer.Variables = {QStringLiteral("Qty"), QStringLiteral("ItemsCount")};
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.Render().PageCount);
    dmReports->Close();
}

// A cell as the bare side keeps it: its page, its box and its text.
struct BareCell
{
    int Page;
    QRectF Box;
    QString Text;
};

// The journal's columns: left edge and width in millimetres on an A4 page across, as the report lays them.
constexpr std::pair<double, double> Columns[] = {{0, 19.5},     {19.5, 19.5},  {39, 15.6},   {54.6, 39},
                                                 {93.6, 27.3},  {120.9, 35.1}, {156.1, 27.3}, {183.4, 27.3},
                                                 {210.7, 27.3}, {238, 39}};
const QString Headings[] = {QStringLiteral("Table"),    QStringLiteral("OrderNum"), QStringLiteral("Qty"),
                            QStringLiteral("Menu Item"), QStringLiteral("Category"), QStringLiteral("Date"),
                            QStringLiteral("Subtotal"), QStringLiteral("Discount"), QStringLiteral("Total"),
                            QStringLiteral("Payment Method")};

// The journal's rows and the payments of their orders, each statement read to the end, and every row's cells
// laid out on pages of 28 rows of 6 mm under a header of 7 mm, with a footer of the print date and the page
// number on each page.
void BareJournal(benchmark::State &state)
{
    TReportPeriod period = June();
    period.PeriodField = QStringLiteral("SOrder.edate");
    QString rows = JournalSql(period.BuildPeriodCondition());
    rows.replace(QStringLiteral(":sdate"), QStringLiteral("?"))
        .replace(QStringLiteral(":edate"), QStringLiteral("?"));
    const QString payments = QStringLiteral(
        "select OrderPmnt.orderid, PayOption.name from SOrder join OrderPmnt on OrderPmnt.orderid = "
        "SOrder.orderid join PayOption on PayOption.payoptionid = OrderPmnt.payoptionid where SOrder.edate "
        "between ? and ? and OrderPmnt.paidforid in (0, 1) order by OrderPmnt.orderid, "
        "OrderPmnt.orderpmntid");
    const double left = 10, top = 10, header = 7, row = 6;
    const int rowsOnPage = 28;
    const QString printed = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    for (auto _ : state) {
        QHash<int, QString> names;
        QSqlQuery paid = frmDM->co.Run(payments, {From, To});
        paid.setForwardOnly(true);
        while (paid.next()) {
            QString &name = names[paid.value(0).toInt()];
            name = name.isEmpty() ? paid.value(1).toString() : name + u',' + paid.value(1).toString();
        }
        std::vector<BareCell> cells;
        cells.reserve(MonthLines * 10 + (MonthLines / rowsOnPage + 1) * 12);
        int page = 0, onPage = rowsOnPage;
        const auto footer = [&] {
            cells.push_back({page, QRectF(left, 193, 50, 5), printed});
            cells.push_back({page, QRectF(left + 237, 193, 40, 5), QStringLiteral("Page %1").arg(page)});
        };
        QSqlQuery q = frmDM->co.Run(rows, {From, To});
        q.setForwardOnly(true);
        while (q.next()) {
            if (onPage == rowsOnPage) {
                if (page > 0) footer();
                ++page;
                onPage = 0;
                for (int c = 0; c < 10; ++c)
                    cells.push_back({page, QRectF(left + Columns[c].first, top, Columns[c].second, header),
                                     Headings[c]});
            }
            const double y = top + header + onPage++ * row;
            const QString texts[] = {q.value(0).toString(),
                                     QString::number(q.value(2).toInt()),
                                     QString::number(q.value(3).toDouble(), 'f', 3),
                                     q.value(4).toString(),
                                     q.value(5).toString(),
                                     q.value(6).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                                     QString::number(q.value(7).toDouble(), 'f', 2),
                                     QString::number(q.value(8).toDouble(), 'f', 2),
                                     QString::number(q.value(9).toDouble(), 'f', 2),
                                     names.value(q.value(1).toInt())};
            for (int c = 0; c < 10; ++c)
                cells.push_back({page, QRectF(left + Columns[c].first, y, Columns[c].second, row), texts[c]});
        }
        footer();
        benchmark::DoNotOptimize(cells.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("reports-page.fdb"));
    Prefs = std::make_unique<TPrefs>();
    SetCurrencyPrecision(MoneyFormat);
    FillMonth(bench.dm.co);
    dmReports = std::make_unique<TdmReports>(*bench.dm.qryReports, *bench.dm.qryReportDetails);
    RatioReporter reporter;
    benchmark::RegisterBenchmark("JournalPreview", Journal)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareJournalAndPayments", BareJournal)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("JournalLayout", JournalLayout)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("JournalPreview", "BareJournalAndPayments");
    const auto preview = reporter.times.find("JournalPreview"),
               bare = reporter.times.find("BareJournalAndPayments"),
               layout = reporter.times.find("JournalLayout");
    if (preview != reporter.times.end() && bare != reporter.times.end() && layout != reporter.times.end())
        std::printf(
            "both sides read the same rows and lay their cells out on as many pages, the bare side keeping each "
            "cell's page, box and text, the preview with each also its band, its object and the number or date "
            "that an export writes; of the preview, laying out %d objects on %d pages: %.0f ms\n",
            Objects, Pages, layout->second);
    dmReports.reset();
    Prefs.reset();
    return 0;
}
