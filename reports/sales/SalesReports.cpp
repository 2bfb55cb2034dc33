/*
 * Builds the sales pages as HTML from SQL over one day's orders. A page's Create sets its title
 * and, for open orders, the date field. Its BuildBody hands a statement function, captions and a
 * row formatter to AddSalesTable, which has the report build its date condition, runs the
 * statement and appends the rows. The statements over order lines are put together from shared
 * fragments, so item, category and journal figures agree on line value, parts and ratio. The
 * open-order classes reuse the queries and tables of their bases and narrow the date condition.
 */
#include "reports/sales/SalesReports.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>
#include <functional>

namespace {

// These call functions defined further down while static objects are being set up, which works
// because each returns a literal and reads none of the other constants here.
const QString LineValue = SalesLineValueSql();
const QString SignedCount = SalesSignedCountSql();
const QString Parts = SalesPartsSql();
const QString TotalRatio = SalesTotalRatioSql();
const QString ItemLines = SalesItemLinesSql();
// Appended to a finished date condition, so it starts with "and" and needs the where clause that
// BuildDateCondition wrote before it.
const QString OpenOrders = QStringLiteral(" and SOrder.edate is null and SOrder.ordertype=1 ");
const QString DefaultPropertyName = QStringLiteral("Keltro Hotel Management System");

using TSalesSql = QString (*)(const QString &DateCondition);

// The date form, then the rows of Sql for the report's day, each made into cells by Cells, under a table of
// Captions and ended by LastRow; for an empty result "No data" and no table. Gives whether there were rows.
bool AddSalesTable(TReport &Report, TSalesSql Sql, const QStringList &Captions,
                   const std::function<QStringList(const QSqlQuery &)> &Cells,
                   const std::function<QString()> &LastRow = nullptr)
{
    Report.AddDateForm();
    // The call is virtual, so an open-orders report adds its own filter here. It must come before
    // Run, which takes both DateCondition and DateValues.
    Report.BuildDateCondition();
    QSqlQuery q = frmDM->co.Run(Sql(Report.DateCondition), Report.DateValues);
    if (!q.next()) {
        Report.AddBody(QStringLiteral("<p>No data</p>"));
        return false;
    }
    // The rows go straight onto the body, which grows in place: a page of thousands of rows gathered aside
    // first and then copied would fill twice as much fresh memory, and filling fresh memory costs more than
    // building the rows.
    Report.AddBody(QStringLiteral("<table>\n") + ReportHeaderRow(Captions));
    // next() above already stands on the first row; a plain while loop would lose it.
    do
        AppendReportRow(Report.ChildBody, Cells(q));
    while (q.next());
    if (LastRow) Report.AddBody(LastRow());
    Report.AddBody(QStringLiteral("</table>\n"));
    return true;
}

// A sum of the row as money shown: rounded to the currency.
Money SalesAmount(const QSqlQuery &q, int Column)
{
    // Rounding comes before any adding up: with two decimals, three rows of 0.333 show as 0.33
    // each and total 0.99, as the column does, not 1.00.
    return RoundToCurrency(MoneyValue(q.value(Column)));
}

QString SalesText(const QSqlQuery &q, int Column)
{
    return HtmlEscape(q.value(Column).toString());
}

QString JournalTitle()
{
    return TranslateText(312, QStringLiteral("Journal"));
}

} // namespace

void TSalesByItem::Create()
{
    TReport::Create();
    Title = QStringLiteral("Sales by Item");
}

// The row formatter adds each row's rounded sums to two locals, and grandTotal reads them once the
// rows are done. Both lambdas hold references, which works because AddSalesTable calls them before
// it returns.
void TSalesByItem::BuildBody()
{
    TReport::BuildBody();
    Money subtotals, totals;
    const auto cells = [&subtotals, &totals](const QSqlQuery &q) {
        const Money itemsTotal = SalesAmount(q, 3), total = SalesAmount(q, 4);
        subtotals += itemsTotal;
        totals += total;
        return QStringList{SalesText(q, 0), SalesText(q, 1), FormatQuantity(q.value(2).toDouble()),
                           FormatMoney(itemsTotal), FormatMoney(total)};
    };
    const auto grandTotal = [&subtotals, &totals] {
        return QStringLiteral("<tr><td colspan=\"3\">Grand Total</td><td>") + FormatMoney(subtotals) +
               QStringLiteral("</td><td>") + FormatMoney(totals) + QStringLiteral("</td></tr>\n");
    };
    if (!AddSalesTable(*this, SalesByItemSql,
                       {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Count"),
                        QStringLiteral("SubTotal"), QStringLiteral("Total")},
                       cells, grandTotal))
        return;
    // Reached only when rows were found; on an empty day a new report keeps Money's default value
    // in both members.
    SubTotalSum = subtotals;
    TotalSum = totals;
}

void TSalesByItemOpenOrders::Create()
{
    TSalesByItem::Create();
    // An open order has no edate, so the day has to be matched against sdate.
    DateField = QStringLiteral("SOrder.sdate");
}

void TSalesByItemOpenOrders::BuildDateCondition()
{
    TSalesByItem::BuildDateCondition();
    DateCondition += OpenOrders;
}

void TSalesByItemByOrderStatus::Create()
{
    TReport::Create();
    Title = QStringLiteral("Sales by Item by Order Status");
}

// Each part is a whole item report for the same day. Its BuildBody must run before its ChildBody
// and sums are read; an empty part brings "No data" and default sums.
void TSalesByItemByOrderStatus::BuildBody()
{
    TReport::BuildBody();
    AddDateForm();
    auto closed = NewReport<TSalesByItem>();
    closed->Title = QStringLiteral("Closed Orders");
    std::unique_ptr<TSalesByItem> open = NewReport<TSalesByItemOpenOrders>();
    open->Title = QStringLiteral("Open Orders");
    for (TSalesByItem *part : {closed.get(), open.get()}) {
        part->ForDate = ForDate;
        part->ShowDateForm = false;
        part->BuildBody();
        AddBody(QStringLiteral("<h2>") + part->Title + QStringLiteral("</h2>") + part->ChildBody);
    }
    const Money subtotal = closed->SubTotalSum + open->SubTotalSum;
    const Money total = closed->TotalSum + open->TotalSum;
    // Discount is the total less the subtotal, so a lower total makes it negative: closed 80 to 72
    // and open 20 to 20 give 100, -8 and 92.
    AddBody(QStringLiteral("<h2>Totals for Closed and Open Orders</h2>") + QStringLiteral("<table>\n") +
            ReportHeaderRow({QStringLiteral("Name"), QStringLiteral("Value")}) +
            ReportRow({QStringLiteral("SubTotal"), FormatMoney(subtotal)}) +
            ReportRow({QStringLiteral("Discount"), FormatMoney(total - subtotal)}) +
            ReportRow({QStringLiteral("Total"), FormatMoney(total)}) + QStringLiteral("</table>\n"));
}

void TSalesByTable::Create()
{
    TReport::Create();
    Title = TranslateText(306, QStringLiteral("Sales by table"));
}

// Sums whole orders without joining their lines, so a subtotal is not repeated per line and parts
// play no role. The inner join leaves out orders without a table. DateCondition follows directly
// and must begin with a blank.
QString SalesByTableSql(const QString &DateCondition)
{
    return QStringLiteral("select RTable.code, count(*), sum(SOrder.subtotal), sum(SOrder.total) from SOrder "
                          "join RTable on RTable.tableid = SOrder.tableid") +
           DateCondition + QStringLiteral(" group by RTable.code order by RTable.code");
}

void TSalesByTable::BuildBody()
{
    TReport::BuildBody();
    AddSalesTable(*this, SalesByTableSql,
                  {QStringLiteral("Name"), QStringLiteral("Orders"), QStringLiteral("SubTotal"),
                   QStringLiteral("Total")},
                  [](const QSqlQuery &q) {
                      return QStringList{SalesText(q, 0), q.value(1).toString(),
                                         FormatMoney(SalesAmount(q, 2)), FormatMoney(SalesAmount(q, 3))};
                  });
}

void TSalesByCategories::Create()
{
    TReport::Create();
    Title = TranslateText(313, QStringLiteral("Sales by categories"));
}

// Orders is a sum of fractions and is shown as a decimal: a line of an order in four parts adds
// 0.25, and two lines of an unsplit order add 2.
void TSalesByCategories::BuildBody()
{
    TReport::BuildBody();
    AddSalesTable(*this, SalesByCategoriesSql,
                  {QStringLiteral("Name"), QStringLiteral("Orders"), QStringLiteral("SubTotal"),
                   QStringLiteral("Total")},
                  [](const QSqlQuery &q) {
                      // A category's name is never empty: none stands for the items without one.
                      return QStringList{q.isNull(0) ? NoCategoryText() : SalesText(q, 0),
                                         FloatToStrDot(q.value(1).toDouble()), FormatMoney(SalesAmount(q, 2)),
                                         FormatMoney(SalesAmount(q, 3))};
                  });
}

// Turns null and 0 into 1 and leaves 4 as 4; the statements divide by it, so it must not be 0.
QString SalesPartsSql()
{
    return QStringLiteral("coalesce(nullif(SOrder.partscount, 0), 1)");
}

// 3 pieces at 4.50 with modifiers of 1.00 give 14.50. A line without modifiers has no MenuModTotal
// row, and without coalesce its whole value would be null.
QString SalesLineValueSql()
{
    return QStringLiteral(
        "cast(MenuItem.qty * MenuItem.price + coalesce(MenuModTotal.modtotal, 0) as double precision)");
}

// 2 pieces at -5.00 count as -2. A price of 0 has sign 0, so such a line counts as 0.
QString SalesSignedCountSql()
{
    return QStringLiteral("cast(MenuItem.qty * sign(MenuItem.price) as double precision)");
}

// A subtotal of 100 and a total of 90 give 0.9, which spreads the difference over the lines in
// proportion. The case avoids dividing by a null or zero subtotal.
QString SalesTotalRatioSql()
{
    return QStringLiteral(
        "(case when coalesce(SOrder.subtotal, 0) = 0 then 1e0 else cast(coalesce(SOrder.total, "
        "0) as double precision) / SOrder.subtotal end)");
}

// The inner joins leave out orders with no lines, while the left join keeps lines without
// modifiers. The blanks at both ends let it stand between other fragments.
QString SalesItemLinesSql()
{
    return QStringLiteral(
        " join MenuItem on MenuItem.orderid = SOrder.orderid join Item on Item.itemid = MenuItem.itemid "
        "left join MenuModTotal on MenuModTotal.menuitemid = MenuItem.menuitemid ");
}

QString SalesByItemSql(const QString &DateCondition)
{
    return QStringLiteral(
               "select Item.code, Item.name, sum(%1 / %2) as ItemsCount, sum(%3 / %2) as ItemsTotal, "
               "sum(%3 * %4 / %2) as Total from SOrder")
               .arg(SignedCount, Parts, LineValue, TotalRatio) +
           ItemLines + DateCondition + QStringLiteral(" group by Item.code, Item.name");
}

// 1e0 makes the share a floating-point division, as 1 / 4 in whole numbers could come out as 0.
// Items without a category stay in under a null name, and grouping by itemcatid keeps categories
// of the same name apart.
QString SalesByCategoriesSql(const QString &DateCondition)
{
    return QStringLiteral("select ItemCat.name, sum(1e0 / %1) as Orders, sum(%2 / %1) as ItemsTotal, "
                          "sum(%2 * %3 / %1) as Total from SOrder")
               .arg(Parts, LineValue, TotalRatio) +
           ItemLines + QStringLiteral("left join ItemCat on ItemCat.itemcatid = Item.itemcatid") +
           DateCondition + QStringLiteral(" group by ItemCat.name, ItemCat.itemcatid");
}

// Parts and the ratio stand outside the sums, so the columns they use must be in the group by. Qty
// is the undivided signed count; the three money columns are divided by the parts. A line value of
// 50 at a disc_perc of 10 in one part gives a Discount of 5. Orders without a table stay in.
QString JournalSql(const QString &DateCondition)
{
    return QStringLiteral(
               "select RTable.code as TableName, SOrder.orderid, SOrder.orderno as OrderNo, sum(%1) as Qty, "
               "Item.name as ItemName, ItemCat.name as Category, SOrder.sdate as \"DATE\", sum(%2) / %3 as "
               "Subtotal2, sum(coalesce(SOrder.disc_perc, 0) * %2) / (100 * %3) as Discount, "
               "sum(%2) * %4 / %3 as Total "
               "from SOrder left join RTable on RTable.tableid = SOrder.tableid")
               .arg(SignedCount, LineValue, Parts, TotalRatio) +
           ItemLines + QStringLiteral("left join ItemCat on ItemCat.itemcatid = Item.itemcatid") +
           DateCondition +
           QStringLiteral(
               " group by SOrder.orderid, Item.name, ItemCat.name, MenuModTotal.modtotal, RTable.code, "
               "SOrder.orderno, SOrder.sdate, SOrder.partscount, SOrder.subtotal, SOrder.total "
               "order by SOrder.orderid, Item.name, ItemCat.name, MenuModTotal.modtotal");
}

void TJournal::Create()
{
    TReport::Create();
    Title = JournalTitle() + QStringLiteral(": Closed Orders");
}

// Cells are read by position in JournalSql. Column 1, orderid, is not shown but tells where a new
// order begins, which works because the statement sorts by it.
void TJournal::BuildBody()
{
    TReport::BuildBody();
    AddSalesTable(*this, JournalSql,
                  {QStringLiteral("Table"), QStringLiteral("OrderN"), QStringLiteral("Qty"),
                   QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("Date"),
                   QStringLiteral("SubTotal"), QStringLiteral("Discount"), QStringLiteral("Total"),
                   QStringLiteral("Payment")},
                  [order = QVariant(), date = QString()](const QSqlQuery &q) mutable {
                      // An order's rows share its date, whose text costs a time-zone look-up or two.
                      if (q.value(1) != order) {
                          order = q.value(1);
                          date = DateTimeToStr(q.value(6).toDateTime());
                      }
                      return QStringList{SalesText(q, 0),
                                         q.value(2).toString(),
                                         FormatQuantity(q.value(3).toDouble()),
                                         SalesText(q, 4),
                                         SalesText(q, 5),
                                         date,
                                         FormatMoney(SalesAmount(q, 7)),
                                         FormatMoney(SalesAmount(q, 8)),
                                         FormatMoney(SalesAmount(q, 9)),
                                         QString()};
                  });
}

void TJournalOpenOrders::Create()
{
    TJournal::Create();
    DateField = QStringLiteral("SOrder.sdate");
    Title = JournalTitle() + QStringLiteral(": Open Orders");
}

void TJournalOpenOrders::BuildDateCondition()
{
    TJournal::BuildDateCondition();
    DateCondition += OpenOrders;
}

// With Prefs or MemIni null, or the option off, the built-in name is shown. A name from the
// settings may hold HTML characters, so it is escaped.
void TIndexPage::Create()
{
    TReport::Create();
    Title = Prefs && Prefs->WSShowPropertyName && MemIni
                ? HtmlEscape(MemIni->ReadString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                                                DefaultPropertyName))
                : DefaultPropertyName;
}

void TIndexPage::BuildBody()
{
    TReport::BuildBody();
    // The paths are keys of TIntServer::ReportClassOfPath without the leading separator:
    // "salesbycats" leads to TSalesByCategories, while a misspelt path would bring up this page
    // again.
    const auto link = [](const QString &Path, const QString &Caption) {
        return QStringLiteral("<li><a href=\"") + Path + QStringLiteral("\">") + Caption +
               QStringLiteral("</a></li>");
    };
    QString list =
        QStringLiteral("<h2>Reports</h2><ul>") +
        link(QStringLiteral("roomcal"), TranslateText(1536, QStringLiteral("Room Calendar"))) +
        QStringLiteral("<li><a href=\"reslist\">Reservation List</a></li>") +
        link(QStringLiteral("arrivals"), TranslateText(1538, QStringLiteral("Arrivals"))) +
        link(QStringLiteral("departures"), TranslateText(1539, QStringLiteral("Departures"))) +
        QStringLiteral("<li><a href=\"salesbyitem\">Sales by Item</a></li>"
                       "<li><a href=\"salesbyitembyorderstatus\">Sales by Item by Order Status</a></li>");
    // Only the link depends on the option; ReportClassOfPath knows the path either way.
    if (Prefs && Prefs->UseTables)
        list += link(QStringLiteral("salesbytable"), TranslateText(306, QStringLiteral("Sales by table")));
    list += link(QStringLiteral("salesbycats"), TranslateText(313, QStringLiteral("Sales by categories"))) +
            link(QStringLiteral("journalclosedorders"), JournalTitle() + QStringLiteral(": Closed Orders")) +
            link(QStringLiteral("journalopenorders"), JournalTitle() + QStringLiteral(": Open Orders")) +
            QStringLiteral("</ul>");
    AddBody(list);
}

// The names must equal those TIntServer::ReportClassOfPath returns for CreateReport, so this has
// to run before the first page is requested.
void RegisterSalesReports()
{
    RegisterReportClass<TSalesByItem>(QStringLiteral("TSalesByItem"));
    RegisterReportClass<TSalesByItemOpenOrders>(QStringLiteral("TSalesByItemOpenOrders"));
    RegisterReportClass<TSalesByItemByOrderStatus>(QStringLiteral("TSalesByItemByOrderStatus"));
    RegisterReportClass<TSalesByTable>(QStringLiteral("TSalesByTable"));
    RegisterReportClass<TSalesByCategories>(QStringLiteral("TSalesByCategories"));
    RegisterReportClass<TJournal>(QStringLiteral("TJournal"));
    RegisterReportClass<TJournalOpenOrders>(QStringLiteral("TJournalOpenOrders"));
    RegisterReportClass<TIndexPage>(QStringLiteral("TIndexPage"));
}
