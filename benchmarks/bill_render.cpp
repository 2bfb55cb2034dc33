// A bill of 1,000 lines in 10 categories, each line with two modifiers: read with its modifiers and rendered
// in the columns of the bill (OpenBillLines, ReadBillLines, RenderBillBody), against the bare SQL reading the
// same lines and modifiers into plain rows. Prints the ratio.
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "devices/printing/BillRender.h"
#include "logic/BarcodeLookup.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Lines on the one bill; each brings two modifier rows, so a pass reads 3,000 rows.
constexpr int Lines = 1000;
// Points at the data module's connection; main sets it before fill and the benchmarks use it.
Connection *co = nullptr;
int order = 0;
const QString Template = QStringLiteral("Table 5\r\n--\r\nTotal <total>\r\n");

// Works from the categories and items to the order and its lines, since each step uses ids written
// by the one before.
void fill()
{
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 10) DO BEGIN "
                               "INSERT INTO ITEMCAT (NAME) VALUES ('Category ' || :i); i = i + 1; END END"));
    InsertItems(*co, 100);
    // Adds 0 to 9 to the lowest category id, so the ids must follow one another from there: with 1
    // as the lowest, item 37 goes to category 8.
    co->ExecSQL(QStringLiteral("UPDATE ITEM SET ITEMCATID = (SELECT MIN(ITEMCATID) FROM ITEMCAT) + MOD(ITEMID, 10)"));
    co->ExecSQL(QStringLiteral("INSERT INTO MODCAT (MODCATID, NAME) VALUES (1, 'Extras')"));
    // The ids 1 and 2 are fixed because the lines' modifiers below name them as literals.
    co->ExecSQL(QStringLiteral("INSERT INTO MODIFIER (MODIFIERID, MODCATID, NAME, PRICE) VALUES (1, 1, 'Lemon', 0.3)"));
    co->ExecSQL(QStringLiteral("INSERT INTO MODIFIER (MODIFIERID, MODCATID, NAME, PRICE) VALUES (2, 1, 'No ice', 0)"));
    order = co->SelectValue(QStringLiteral("INSERT INTO SORDER (ORDERNO, STATUS, ORDERTYPE, PARTSCOUNT) "
                                           "VALUES (1, 0, 1, 1) RETURNING ORDERID"))
                .toInt();
    // The lines take the 100 item ids from this one upwards, which relies on the items having
    // consecutive ids.
    const int first = co->SelectValue(QStringLiteral("SELECT MIN(ITEMID) FROM ITEM")).toInt();
    // Each line's new id goes into m for its two modifiers. For i = 101 the line has the second
    // item and quantity 3, and each item comes up on ten lines.
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE m INTEGER; BEGIN WHILE (i < %1) "
                               "DO BEGIN INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) VALUES (%2, "
                               "%3 + MOD(:i, 100), 1 + MOD(:i, 3), 2.5, 0) RETURNING MENUITEMID INTO :m; "
                               "INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) VALUES (:m, 1, 1, 0.3); "
                               "INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) VALUES (:m, 2, 1, 0); "
                               "i = i + 1; END END")
                    .arg(Lines)
                    .arg(order)
                    .arg(first));
}

// Opens, reads and renders the bill anew at each pass; only the layout is made once, outside the
// timing.
void RenderBill(benchmark::State &state)
{
    TBillLayout layout;
    layout.ShowPrice = true;
    for (auto _ : state) {
        // Must come before ReadBillLines, which takes no arguments and so relies on the lines
        // opened here. The category setting comes from the same layout that renders them.
        OpenBillLines(true, order, false, layout.ShowCategories, false);
        const TBillBody body =
            RenderBillBody(Template, ReadBillLines(), layout, 1, TBillHtml(), false, nullptr);
        benchmark::DoNotOptimize(body.Text);
    }
}

// The lines in category order and each line's modifiers, put in rows of the same widths.
void BareSql(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery lines = co->Run(QStringLiteral("select i.name, m.qty, m.price, m.menuitemid, c.name from MenuItem m "
                                                 "join Item i on i.itemid = m.itemid left join ItemCat c on "
                                                 "c.itemcatid = i.itemcatid where m.orderid = ? order by "
                                                 "i.itemcatid, m.menuitemid"),
                                  {order});
        // Prepared once per pass and then executed for each line, so the modifiers cost 1,000
        // executions but one preparation.
        QSqlQuery mods = co->Prepare(QStringLiteral("select md.name, mm.qty, mm.price from MenuMod mm left join "
                                                    "Modifier md on md.modifierid = mm.modifierid where "
                                                    "mm.menuitemid = ? order by mm.menumodid"));
        QString text;
        QString category;
        while (lines.next()) {
            // A heading is due only when the name changes, which works because the rows come
            // sorted by category.
            if (lines.value(4).toString() != category) {
                category = lines.value(4).toString();
                text += category + QStringLiteral("\r\n");
            }
            // The columns are 15, 3, 8 and 12 wide, 38 in all, and a modifier's row adds up to the
            // same (3 + 12 + 3 + 20). Quantity 3 at 2.5 gives 3, 2.50 and 7.50. A longer name is
            // not cut but pushes the columns to the right.
            const double qty = lines.value(1).toDouble(), price = lines.value(2).toDouble();
            text += lines.value(0).toString().leftJustified(15) + QString::number(qty).rightJustified(3) +
                    QString::number(price, 'f', 2).rightJustified(8) +
                    QString::number(qty * price, 'f', 2).rightJustified(12) + QStringLiteral("\r\n");
            // Runs while the query of the lines is still open, with the line's menuitemid as its
            // value.
            co->Exec(mods, {lines.value(3)});
            while (mods.next())
                text += QStringLiteral("   ") + mods.value(0).toString().leftJustified(12) +
                        QString::number(mods.value(1).toInt()).rightJustified(3) +
                        QString::number(mods.value(2).toDouble(), 'f', 2).rightJustified(20) +
                        QStringLiteral("\r\n");
        }
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared before the data module and so destroyed after it: the connection is gone before the
    // folder with its database is removed.
    QTemporaryDir dir;
    TfrmDM dm;
    // Set before anything is rendered and cleared at the end while dm still lives, so the global
    // never points at a destroyed module.
    frmDM = &dm;
    ConnectNewBenchDatabase(dm.co, dir.filePath(QStringLiteral("bills.fdb")));
    co = &dm.co;
    fill();

    RatioReporter reporter;
    benchmark::RegisterBenchmark("RenderBill", RenderBill)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareSql", BareSql)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Finds both times by the names registered above, so the strings must match; nothing is
    // printed if a filter left one out.
    reporter.PrintRatio("RenderBill", "BareSql");
    frmDM = nullptr;
    benchmark::Shutdown();
    return 0;
}
