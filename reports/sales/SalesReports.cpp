#include "reports/sales/SalesReports.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"

namespace {

// The pieces of the order-line sums. Shares and parts are worked in double precision, where a scaled
// decimal product would overflow; the sums become money once, per shown row.
const QString Parts = QStringLiteral("coalesce(nullif(SOrder.partscount, 0), 1)");
const QString LineValue = QStringLiteral(
    "cast(MenuItem.qty * MenuItem.price + coalesce(MenuModTotal.modtotal, 0) as double precision)");
const QString SignedCount = QStringLiteral("cast(MenuItem.qty * sign(MenuItem.price) as double precision)");
const QString TotalRatio =
    QStringLiteral("(case when coalesce(SOrder.subtotal, 0) = 0 then 1e0 else cast(coalesce(SOrder.total, 0) "
                   "as double precision) / SOrder.subtotal end)");
const QString ItemLines = QStringLiteral(
    " join MenuItem on MenuItem.orderid = SOrder.orderid join Item on Item.itemid = MenuItem.itemid "
    "left join MenuModTotal on MenuModTotal.menuitemid = MenuItem.menuitemid ");
const QString OpenOrders = QStringLiteral(" and SOrder.edate is null and SOrder.ordertype=1 ");
const QString DefaultPropertyName = QStringLiteral("Keltro Hotel Management System");

// The date form and the day's condition, then the rows of Sql of that condition under a table of Captions.
// Gives the open scratch query; for an empty result "No data", no table and null.
Dataset *OpenSalesTable(TReport &Report, const std::function<QString(const QString &)> &Sql,
                        const QStringList &Captions)
{
    Report.AddDateForm();
    Report.BuildDateCondition();
    Dataset &q = *frmDM->qryBatch;
    q.Close();
    q.SetSQL(Sql(Report.DateCondition));
    q.Open();
    if (q.Eof()) {
        q.Close();
        Report.AddBody(QStringLiteral("<p>No data</p>"));
        return nullptr;
    }
    Report.AddBody(QStringLiteral("<table>\n") + ReportHeaderRow(Captions));
    return &q;
}

// Closes the query and the table, with LastRow as the table's last row.
void CloseSalesTable(TReport &Report, Dataset &q, const QString &LastRow = QString())
{
    q.Close();
    Report.AddBody(LastRow + QStringLiteral("</table>\n"));
}

QString Text(Dataset &q, const char *Name)
{
    return q.FieldByName(QLatin1String(Name)).AsString();
}

// A sum of the current row as money shown: rounded to the currency.
Money Amount(Dataset &q, const char *Name)
{
    return RoundToCurrency(q.FieldByName(QLatin1String(Name)).AsMoney());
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

void TSalesByItem::BuildBody()
{
    TReport::BuildBody();
    Dataset *q = OpenSalesTable(*this, SalesByItemSql,
                                {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Count"),
                                 QStringLiteral("SubTotal"), QStringLiteral("Total")});
    if (!q) return;
    SubTotalSum = TotalSum = Money();
    for (; !q->Eof(); q->Next()) {
        const Money itemsTotal = Amount(*q, "ItemsTotal"), total = Amount(*q, "Total");
        AddBody(ReportRow({HtmlEscape(Text(*q, "code")), HtmlEscape(Text(*q, "name")),
                           FormatQuantity(q->FieldByName(QStringLiteral("ItemsCount")).AsFloat()),
                           FormatMoney(itemsTotal), FormatMoney(total)}));
        SubTotalSum += itemsTotal;
        TotalSum += total;
    }
    CloseSalesTable(*this, *q,
                    QStringLiteral("<tr><td colspan=\"3\">Grand Total</td><td>") + FormatMoney(SubTotalSum) +
                        QStringLiteral("</td><td>") + FormatMoney(TotalSum) + QStringLiteral("</td></tr>\n"));
}

void TSalesByItemOpenOrders::Create()
{
    TSalesByItem::Create();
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

void TSalesByTable::BuildBody()
{
    TReport::BuildBody();
    const auto sql = [](const QString &Condition) {
        return QStringLiteral("select RTable.code, count(*) as orders, sum(SOrder.subtotal) as subtotal, "
                              "sum(SOrder.total) as total from SOrder join RTable on RTable.tableid = "
                              "SOrder.tableid") +
               Condition + QStringLiteral(" group by RTable.code order by RTable.code");
    };
    Dataset *q = OpenSalesTable(*this, sql,
                                {QStringLiteral("Name"), QStringLiteral("Orders"), QStringLiteral("SubTotal"),
                                 QStringLiteral("Total")});
    if (!q) return;
    for (; !q->Eof(); q->Next())
        AddBody(ReportRow({HtmlEscape(Text(*q, "code")), Text(*q, "orders"),
                           FormatMoney(Amount(*q, "subtotal")), FormatMoney(Amount(*q, "total"))}));
    CloseSalesTable(*this, *q);
}

void TSalesByCategories::Create()
{
    TReport::Create();
    Title = TranslateText(313, QStringLiteral("Sales by categories"));
}

void TSalesByCategories::BuildBody()
{
    TReport::BuildBody();
    Dataset *q = OpenSalesTable(*this, SalesByCategoriesSql,
                                {QStringLiteral("Name"), QStringLiteral("Orders"), QStringLiteral("SubTotal"),
                                 QStringLiteral("Total")});
    if (!q) return;
    for (; !q->Eof(); q->Next())
        AddBody(ReportRow({HtmlEscape(Text(*q, "name")),
                           FloatToStrDot(q->FieldByName(QStringLiteral("Orders")).AsFloat()),
                           FormatMoney(Amount(*q, "ItemsTotal")), FormatMoney(Amount(*q, "Total"))}));
    CloseSalesTable(*this, *q);
}

QString SalesByItemSql(const QString &DateCondition)
{
    return QStringLiteral(
               "select Item.code, Item.name, sum(%1 / %2) as ItemsCount, sum(%3 / %2) as ItemsTotal, "
               "sum(%3 * %4 / %2) as Total from SOrder")
               .arg(SignedCount, Parts, LineValue, TotalRatio) +
           ItemLines + DateCondition + QStringLiteral(" group by Item.code, Item.name");
}

QString SalesByCategoriesSql(const QString &DateCondition)
{
    return QStringLiteral("select ItemCat.name, sum(1e0 / %1) as Orders, sum(%2 / %1) as ItemsTotal, "
                          "sum(%2 * %3 / %1) as Total from SOrder")
               .arg(Parts, LineValue, TotalRatio) +
           ItemLines + QStringLiteral("join ItemCat on ItemCat.itemcatid = Item.itemcatid") + DateCondition +
           QStringLiteral(" group by ItemCat.name, ItemCat.itemcatid");
}

QString JournalSql(const QString &DateCondition)
{
    return QStringLiteral(
               "select RTable.code as tablecode, SOrder.orderid, SOrder.orderno, sum(%1) as qty, Item.name "
               "as "
               "itemname, ItemCat.name as catname, SOrder.sdate, sum(%2) / %3 as subtotal2, "
               "sum(coalesce(SOrder.disc_perc, 0) * %2) / (100 * %3) as discount, sum(%2) * %4 / %3 as total "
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

void TJournal::BuildBody()
{
    TReport::BuildBody();
    Dataset *q = OpenSalesTable(*this, JournalSql,
                                {QStringLiteral("Table"), QStringLiteral("OrderN"), QStringLiteral("Qty"),
                                 QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("Date"),
                                 QStringLiteral("SubTotal"), QStringLiteral("Discount"),
                                 QStringLiteral("Total"), QStringLiteral("Payment")});
    if (!q) return;
    for (; !q->Eof(); q->Next())
        AddBody(ReportRow({HtmlEscape(Text(*q, "tablecode")), Text(*q, "orderno"),
                           FormatQuantity(q->FieldByName(QStringLiteral("qty")).AsFloat()),
                           HtmlEscape(Text(*q, "itemname")), HtmlEscape(Text(*q, "catname")),
                           DateTimeToStr(q->FieldByName(QStringLiteral("sdate")).AsDateTime()),
                           FormatMoney(Amount(*q, "subtotal2")), FormatMoney(Amount(*q, "discount")),
                           FormatMoney(Amount(*q, "total")), QString()}));
    CloseSalesTable(*this, *q);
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
    if (Prefs && Prefs->UseTables)
        list += link(QStringLiteral("salesbytable"), TranslateText(306, QStringLiteral("Sales by table")));
    list += link(QStringLiteral("salesbycats"), TranslateText(313, QStringLiteral("Sales by categories"))) +
            link(QStringLiteral("journalclosedorders"), JournalTitle() + QStringLiteral(": Closed Orders")) +
            link(QStringLiteral("journalopenorders"), JournalTitle() + QStringLiteral(": Open Orders")) +
            QStringLiteral("</ul>");
    AddBody(list);
}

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
