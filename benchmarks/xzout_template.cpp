// The items and categories of an X/Z-out template over a year of data (200,000 orders of five lines,
// 1,000,000 order lines, none reconciled): the X-out's "<items>" and "<itemcats>" sections filled, against
// the bare aggregate statements that read the same figures in floating point. Prints the ratio.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "reports/endofday/XZOutTemplate.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Continues the ON clause of an inner join, hence the leading "and". The orders inserted in main
// name no drawer, so the null test is the one that lets them through.
const QString Condition = QStringLiteral(" and (SOrder.zdrawerid is null or SOrder.zdrawerid = 0) ");

void ItemsAndCategories(benchmark::State &state)
{
    for (auto _ : state) {
        // Built inside the loop, so each pass pays for a fresh filler. The text must be set before
        // Finish, which writes the result into the string passed to it.
        TXZOutTemplate filler(frmDM->co, TXZOutKind::xzoStatus, 0, false);
        filler.SetText(
            QStringLiteral("<items><itemcode> <itemname> <itemqty> <itemprice> <itemtotal>\n</items>"
                           "<itemcats><itemcatname> <itemcatqty> <itemcattotal>\n</itemcats>"));
        QString report;
        filler.Finish(report);
        benchmark::DoNotOptimize(report);
    }
}

void BareItemsAndCategories(benchmark::State &state)
{
    // A line without modifiers has a null modifier total from the left join; it counts as 0, since
    // a null would drop the whole line from the sum.
    const QString lines = QStringLiteral("(MenuItem.qty*MenuItem.price+IIf( MenuModTotal.ModTotal is null,0,"
                                         "MenuModTotal.ModTotal))");
    // A line of one piece at 15.75 in an order of two parts counts as 1 * 1 / 2 = 0.5; a refund
    // line has a negative price and so counts negative.
    const QString count =
        QStringLiteral("Sum(IIf(MenuItem.price>0,1,IIf(MenuItem.price<0,-1,0))*MenuItem.qty/"
                       "cast(SOrder.partscount as float))");
    for (auto _ : state) {
        // The quantity expression appears twice, as a column and as the test that gives an amount
        // of 0 when the quantities of an item cancel out.
        ReadBare(frmDM->co,
                 QStringLiteral(
                     "SELECT Item.code, Item.name, iif(%1=0,0, Sum(%2/cast(SOrder.partscount as float))), "
                     "%1, Count(SOrder.orderid) FROM SOrder INNER JOIN ((Item INNER JOIN MenuItem ON "
                     "Item.itemid= MenuItem.itemid) LEFT JOIN MenuModTotal ON MenuItem.menuitemid= "
                     "MenuModTotal.menuitemid) ON SOrder.orderid=MenuItem.orderid %3 GROUP BY "
                     "Item.code, Item.name")
                     .arg(count, lines, Condition),
                 {});
        // Unlike the item amounts, these are multiplied by total over subtotal, 1.1 for the orders
        // filled here. The factor is 1 when the subtotal is 0, to avoid a division by zero.
        ReadBare(frmDM->co,
                 QStringLiteral(
                     "SELECT ItemCat.name, ItemCat.code, %1, SUM(%2*IIF(SOrder.Subtotal=0,1, "
                     "SOrder.Total/SOrder.Subtotal)/cast(SOrder.partscount as float)) FROM SOrder INNER "
                     "JOIN ((ItemCat INNER JOIN (Item INNER JOIN MenuItem ON Item.itemid = "
                     "MenuItem.itemid) ON ItemCat.itemcatid = Item.itemcatid) LEFT JOIN MenuModTotal ON "
                     "MenuItem.menuitemid=MenuModTotal.menuitemid) ON SOrder.orderid = MenuItem.orderid "
                     "%3 GROUP BY ItemCat.name, ItemCat.code")
                     .arg(count, lines, Condition),
                 {});
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed; with
    // this one the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the data module, so the directory is removed only after the module and its
    // connection are gone.
    QTemporaryDir dir;
    TfrmDM dm;
    ConnectNewBenchDatabase(dm.co, dir.filePath(QStringLiteral("xzout.fdb")));
    // The benchmarks reach the database through this global, which points to a local; it has to be
    // set before they run.
    frmDM = &dm;
    Prefs = std::make_unique<TPrefs>();
    // Lines go before the orders and items they refer to, and items before their categories. The
    // block below inserts fixed ids from 1 and needs these tables empty.
    for (const char *table : {"MenuMod", "MenuItem", "SOrder", "Item", "ItemCat"})
        dm.co.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    // 50 items in 10 categories; an order every two and a half minutes of five lines, one in ten shared by
    // two parts, one in twenty a refund; subtotals of a few hundred different amounts and a total with 10 %
    // tax.
    dm.co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; declare j integer; declare d timestamp; "
            "declare s numeric(18,4); declare p numeric(18,4); begin "
            "while (i < 10) do begin insert into ItemCat (itemcatid, name, code) values (:i + 1, 'Category ' "
            "|| "
            ":i, 'C' || :i); i = i + 1; end "
            "i = 0; while (i < 50) do begin insert into Item (itemid, code, name, price, itemcatid) values "
            "(:i + 1, "
            "'I' || :i, 'Item ' || :i, 1 + :i, mod(:i, 10) + 1); i = i + 1; end "
            "i = 0; while (i < 200000) do begin "
            "d = dateadd(:i * 150 second to timestamp '2024-01-01 08:00'); s = 0; j = 0; "
            "while (j < 5) do begin p = iif(mod(:i, 20) = 0, -1, 1) * (1 + mod(:i * 7 + :j * 13, 50)) * "
            "0.75; "
            "insert into MenuItem (menuitemid, orderid, itemid, qty, price, status) values (5 * :i + :j + 1, "
            ":i + 1, mod(:i * 7 + :j * 13, 50) + 1, 1 + mod(:j, 2), :p, 1); s = s + :p * (1 + mod(:j, 2)); "
            "j = j + 1; end "
            "insert into SOrder (orderid, orderno, status, sdate, edate, subtotal, total, partscount) values "
            "(:i + 1, :i + 1, 2, :d, :d, :s, :s * 1.1, iif(mod(:i, 10) = 0, 2, 1)); i = i + 1; end end"),
        {});

    // The names are also the keys under which the times are looked up after the run, so a rename
    // has to be made in both places. Both use milliseconds, which keeps the two times comparable.
    benchmark::RegisterBenchmark("ItemsAndCategories", ItemsAndCategories)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareItemsAndCategories", BareItemsAndCategories)
        ->Unit(benchmark::kMillisecond);
    // Takes the library's own flags, such as a filter, out of the arguments, and so has to precede
    // the run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line can leave out either benchmark; the ratio is then not printed.
    if (reporter.times.count("ItemsAndCategories") && reporter.times.count("BareItemsAndCategories"))
        std::printf("ratio items and categories / bare statements: %.2f\n",
                    reporter.times["ItemsAndCategories"] / reporter.times["BareItemsAndCategories"]);
    // Cleared while the data module still exists, so the global does not outlive it as a dangling
    // pointer.
    frmDM = nullptr;
    benchmark::Shutdown();
    return 0;
}
