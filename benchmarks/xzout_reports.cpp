// The X/Z-out reports over a year of data (200,000 orders of five lines, 1,000,000 order lines, each order
// paid, all in one end of day, the last 1,000 in one drawer reconciliation, the others not reconciled): the
// template's "<items>" and "<itemcats>" sections against the bare aggregate statements that read the same
// figures in floating point; the X-out of the year and the property close holding it, each filling that
// template, against the bare aggregates the slip and the template run; the drawer Z-out of its 1,000 orders
// against the same Z-out on a database that holds only them. Prints the ratios.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "hotel/HotelServices.h"
#include "reports/endofday/XZOutReport.h"
#include "reports/endofday/XZOutTemplate.h"
#include <benchmark/benchmark.h>

namespace {

// Starts with "and" because the statements append it to the ON clause of their outermost join; as
// that join is an inner one, the text works as a filter. The fill writes null for unreconciled
// orders, so 199,000 of the 200,000 orders pass.
const QString Condition = QStringLiteral(" and (SOrder.zdrawerid is null or SOrder.zdrawerid = 0) ");
const QString ItemsAndCategoriesTemplate =
    QStringLiteral("<report><items><itemcode> <itemname> <itemqty> <itemprice> <itemtotal>\n</items>"
                   "<itemcats><itemcatname> <itemcatqty> <itemcattotal>\n</itemcats>");

// The filler is made anew in each pass, so its construction and the reading of the template are
// timed along with the two queries.
void ItemsAndCategories(benchmark::State &state)
{
    for (auto _ : state) {
        TXZOutTemplate filler(frmDM->co, TXZOutKind::xzoStatus, 0, false);
        filler.SetText(ItemsAndCategoriesTemplate);
        QString report;
        filler.Finish(report);
        benchmark::DoNotOptimize(report);
    }
}

// The template's items and categories read bare, in floating point, for the orders of OrderCondition.
void BareItemsAndCategoriesOf(const QString &OrderCondition)
{
    // The left join leaves the modifier total null for a line without modifiers. Without the IIf
    // the whole line amount would be null and Sum would skip the line.
    const QString lines = QStringLiteral("(MenuItem.qty*MenuItem.price+IIf( MenuModTotal.ModTotal is null,0,"
                                         "MenuModTotal.ModTotal))");
    // The sign of the price gives the sign of the quantity, and the line is spread over the parts
    // of its order. Two pieces at -10.50 in an order of two parts count as -1 * 2 / 2 = -1.
    const QString count =
        QStringLiteral("Sum(IIf(MenuItem.price>0,1,IIf(MenuItem.price<0,-1,0))*MenuItem.qty/"
                       "cast(SOrder.partscount as float))");
    // The three texts go into one arg call, which replaces every marker in a single pass, so
    // nothing inside an inserted text is taken for a marker. A group whose quantities cancel out
    // to 0 reports an amount of 0.
    ReadBare(
        frmDM->co,
        QStringLiteral("SELECT Item.code, Item.name, iif(%1=0,0, Sum(%2/cast(SOrder.partscount as float))), "
                       "%1, Count(SOrder.orderid) FROM SOrder INNER JOIN ((Item INNER JOIN MenuItem ON "
                       "Item.itemid= MenuItem.itemid) LEFT JOIN MenuModTotal ON MenuItem.menuitemid= "
                       "MenuModTotal.menuitemid) ON SOrder.orderid=MenuItem.orderid %3 GROUP BY "
                       "Item.code, Item.name")
            .arg(count, lines, OrderCondition),
        {});
    // Category amounts are scaled by total over subtotal, so they carry the order's tax and
    // discount share: with the filled orders a line of 15.75 in two parts gives 15.75 * 1.1 / 2 =
    // 8.6625. A subtotal of 0 takes the factor 1, which avoids a division by zero.
    ReadBare(
        frmDM->co,
        QStringLiteral("SELECT ItemCat.name, ItemCat.code, %1, SUM(%2*IIF(SOrder.Subtotal=0,1, "
                       "SOrder.Total/SOrder.Subtotal)/cast(SOrder.partscount as float)) FROM SOrder INNER "
                       "JOIN ((ItemCat INNER JOIN (Item INNER JOIN MenuItem ON Item.itemid = "
                       "MenuItem.itemid) ON ItemCat.itemcatid = Item.itemcatid) LEFT JOIN MenuModTotal ON "
                       "MenuItem.menuitemid=MenuModTotal.menuitemid) ON SOrder.orderid = MenuItem.orderid "
                       "%3 GROUP BY ItemCat.name, ItemCat.code")
            .arg(count, lines, OrderCondition),
        {});
}

void BareItemsAndCategories(benchmark::State &state)
{
    for (auto _ : state)
        BareItemsAndCategoriesOf(Condition);
}

// Borrowed from a local of main, which must set it before the benchmarks run; DrawerWithoutTheYear
// dereferences it without a check.
Connection *SmallDay = nullptr; // the drawer's orders alone

// Kind and number are template parameters so that each instance is a plain function of the state,
// the form in which the pairs in main take it.
template <TXZOutKind Kind, int Number> void Slip(benchmark::State &state)
{
    for (auto _ : state) {
        TXZOutReport report(frmDM->co, Kind, false, Number);
        report.Build();
        benchmark::DoNotOptimize(report.Text());
    }
}

// Asks for drawer 1, the same number as the drawer Z-out on the full database, so both slips cover
// the same 1,000 orders and differ only in what surrounds them.
void DrawerWithoutTheYear(benchmark::State &state)
{
    for (auto _ : state) {
        TXZOutReport report(*SmallDay, TXZOutKind::xzoCashDrawer, false, 1);
        report.Build();
        benchmark::DoNotOptimize(report.Text());
    }
}

// The aggregates of a slip read bare: the three summary passes, the deposits and the payment options.
void BareSlip(const QString &OrderCondition, const QString &PaymentCondition)
{
    // Ends in "where", so the order condition passed in must be a bare one without a leading
    // "and", unlike the condition for the items and categories.
    const QString sums = QStringLiteral(
        "select sum(subtotal), sum(discount), sum(tax), sum(tax2), sum(tax3), sum(tax4), sum(tax5), "
        "sum(tax6), "
        "sum(tips), sum(total), sum(taxabletotal), sum(taxabletotal2), sum(taxabletotal3), "
        "sum(taxabletotal4), "
        "sum(taxabletotal5), sum(taxabletotal6), count(orderid), count(clientid) from SOrder where ");
    for (const char *extra : {"", " and total<0", " and total>=0"})
        ReadBare(frmDM->co, sums + OrderCondition + QLatin1String(extra), {});
    // The filled payments all have paidforid 0, so this sum finds no rows and the statement costs
    // only its search.
    ReadBare(frmDM->co,
             QStringLiteral("select sum(OrderPmnt.net) from OrderPmnt where ") + PaymentCondition +
                 QStringLiteral(" and OrderPmnt.paidforid=2"),
             {});
    ReadBare(frmDM->co,
             QStringLiteral(
                 "select PayOption.payoptionid, PayOption.name, PayOption.mediatype, PayOption.countmedia, "
                 "PayOption.depaccount, sum(OrderPmnt.net) from PayOption inner join OrderPmnt on "
                 "PayOption.payoptionid = OrderPmnt.payoptionid where ") +
                 PaymentCondition +
                 QStringLiteral(" group by PayOption.payoptionid, PayOption.name, PayOption.mediatype, "
                                "PayOption.countmedia, PayOption.depaccount order by PayOption.payoptionid"),
             {});
}

// The same restriction is written three ways: bare for the summary, with the table name for the
// payments, which are also read in a join, and with a leading "and" for the items.
void BareXOut(benchmark::State &state)
{
    for (auto _ : state) {
        BareSlip(QStringLiteral("zdrawerid is null"), QStringLiteral("OrderPmnt.zdrawerid is null"));
        BareItemsAndCategoriesOf(QStringLiteral(" and SOrder.zdrawerid is null "));
    }
}

// Every filled order belongs to end of day 1, the drawer's orders included, so this reads 200,000
// orders where the X-out reads 199,000.
void BarePropertyClose(benchmark::State &state)
{
    for (auto _ : state) {
        BareSlip(QStringLiteral("zsiteid = 1"), QStringLiteral("OrderPmnt.zsiteid = 1"));
        BareItemsAndCategoriesOf(QStringLiteral(" and SOrder.zsiteid = 1 "));
    }
}

// Orders From to To - 1 of five lines each, paid in cash, in end of day 1; those from DrawerFrom in drawer 1.
void FillOrders(Connection &co, int From, int To, int DrawerFrom)
{
    ClosedOrderWrites orders(co);
    co.Run(
        QStringLiteral(
            "execute block as declare i integer = %1; declare j integer; declare d timestamp; "
            "declare s numeric(18,4); declare p numeric(18,4); begin "
            "insert into ZSite (zsiteid, workerid, sdate) values (1, 1, timestamp '2024-12-31 23:00'); "
            "insert into ZDrawer (zdrawerid, workstationid, workerid, zsiteid, sdate) values (1, 1, 1, 1, "
            "timestamp '2024-12-31 22:00'); "
            "j = 0; while (j < 10) do begin insert into ItemCat (itemcatid, name, code) values (:j + 1, "
            "'Category ' || :j, 'C' || :j); j = j + 1; end "
            "j = 0; while (j < 50) do begin insert into Item (itemid, code, name, price, itemcatid) values "
            "(:j + 1, "
            "'I' || :j, 'Item ' || :j, 1 + :j, mod(:j, 10) + 1); j = j + 1; end "
            "while (i < %2) do begin "
            "d = dateadd(:i * 150 second to timestamp '2024-01-01 08:00'); s = 0; j = 0; "
            "while (j < 5) do begin p = iif(mod(:i, 20) = 0, -1, 1) * (1 + mod(:i * 7 + :j * 13, 50)) * "
            "0.75; "
            "insert into MenuItem (menuitemid, orderid, itemid, qty, price, status) values (5 * :i + :j + 1, "
            ":i + 1, mod(:i * 7 + :j * 13, 50) + 1, 1 + mod(:j, 2), :p, 1); s = s + :p * (1 + mod(:j, 2)); "
            "j = j + 1; end "
            "insert into SOrder (orderid, orderno, status, sdate, edate, subtotal, total, partscount, "
            "zsiteid, "
            "zdrawerid) values (:i + 1, :i + 1, 3, :d, :d, :s, :s * 1.1, iif(mod(:i, 10) = 0, 2, 1), 1, "
            "iif(:i >= %3, 1, null)); "
            "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, status, "
            "zsiteid, zdrawerid) values (:i + 1, 0, 1, :s * 1.1, :s * 1.1, 0, 1, 3, 1, iif(:i >= %3, 1, "
            "null)); i = i + 1; end end")
            .arg(From)
            .arg(To)
            .arg(DrawerFrom),
        {});
    orders.Commit();
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("xzout.fdb"));
    Prefs = std::make_unique<TPrefs>();
    // Rows that refer to others go first: order lines before orders and items, items before
    // categories, drawers before ends of day. The fill inserts fixed ids from 1, so the tables
    // must be empty before it.
    const char *const tables[] = {"OrderPmnt", "MenuMod", "MenuItem", "SOrder",  "Item",
                                  "ItemCat",   "ZDrawer", "ZSite",    "Template"};
    for (const char *table : tables)
        bench.dm.co.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    FillOrders(bench.dm.co, 0, 200000, 199000);
    // The X-out and the property close fill the property's template of items and categories.
    RegisterHotelServices();
    // Both templates get the same body, so the two slips run the same two sections. The body goes
    // in as a parameter and needs no quoting.
    for (int type : {4, 7})
        bench.dm.co.Run(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                                       "(gen_id(GEN_TEMPLATE_ID, 1), 'Slip', ?, ?)"),
                        {type, ItemsAndCategoriesTemplate});
    // Declared after bench, so it is destroyed first, while the directory holding its file still
    // exists.
    Connection small;
    ConnectNewBenchDatabase(small, bench.dir.filePath(QStringLiteral("xzout-day.fdb")));
    for (const char *table : tables)
        small.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    // Starts at 199,000 rather than 0 so that ids, dates and amounts equal those of the drawer's
    // orders in the full database.
    FillOrders(small, 199000, 200000, 199000);
    SmallDay = &small;

    // The first three pairs set a report against its bare statements. The last sets the same
    // report against itself on less data: a ratio near 1 means that the drawer's slip does not
    // grow with the rest of the year.
    RunRatioPairs(
        {{"ItemsAndCategories", ItemsAndCategories, "BareItemsAndCategories", BareItemsAndCategories},
         {"XOutOfTheYear", Slip<TXZOutKind::xzoStatus, 0>, "BareXOut", BareXOut},
         {"PropertyClose", Slip<TXZOutKind::xzoPropertyClose, 1>, "BarePropertyClose", BarePropertyClose},
         {"DrawerZOut", Slip<TXZOutKind::xzoCashDrawer, 1>, "DrawerWithoutTheYear", DrawerWithoutTheYear}});
    SmallDay = nullptr;
    return 0;
}
