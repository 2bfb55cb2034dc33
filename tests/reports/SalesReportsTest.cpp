#include "reports/sales/SalesReports.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "reports/sales/TransferSlip.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/reports/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include <QLocale>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

// The sales of 2024-03-05. Order 1 at table "T1": Burger 2 x 30.00 with modifiers of 5.00 and Cola 1 x 35.00,
// subtotal 100.00, total 110.00, a discount rate of 10 %. Order 2 at table "T2", divided in two parts: Burger
// 1 x 40.00, subtotal and total 40.00. Burger is Food, Cola is Drinks.
class SalesReportsTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure()) return;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MemIni = std::make_unique<TKeltroMemIniFile>();
        Prefs = std::make_unique<TPrefs>();
        SetCurrencyPrecision(MoneyFormat);
        for (const char *table : {"MenuMod", "MenuItem", "SOrder", "Item", "ItemCat", "RTable"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        const int food = Category(QStringLiteral("Food")), drinks = Category(QStringLiteral("Drinks"));
        burger = Item(QStringLiteral("B1"), QStringLiteral("Burger"), food);
        cola = Item(QStringLiteral("C1"), QStringLiteral("Cola"), drinks);
        const int first = Order(Table(QStringLiteral("T1")), "100", "110", 1);
        Exec(QStringLiteral("update SOrder set disc_perc = 10 where orderid = ?"), {first});
        const int line = Line(first, burger, 2, "30");
        Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, 1, 1, 5)"),
             {line});
        Line(first, cola, 1, "35");
        Line(Order(Table(QStringLiteral("T2")), "40", "40", 2), burger, 1, "40");
    }
    void TearDown() override
    {
        Prefs.reset();
        MemIni.reset();
        QLocale::setDefault(m_locale);
        HotelFixture::TearDown();
    }

    int Category(const QString &Name)
    {
        return Value(QStringLiteral("insert into ItemCat (name) values (?) returning itemcatid"), {Name})
            .toInt();
    }
    int Item(const QString &Code, const QString &Name, int CategoryId)
    {
        return Value(QStringLiteral("insert into Item (code, name, price, itemcatid) values (?, ?, 0, ?) "
                                    "returning itemid"),
                     {Code, Name, CategoryId})
            .toInt();
    }
    int Table(const QString &Code)
    {
        return Value(QStringLiteral("insert into RTable (code) values (?) returning tableid"), {Code})
            .toInt();
    }
    // A closed order of the day (ended at 20:00), or an open one (started at 18:00).
    int Order(const QVariant &TableId, const char *Subtotal, const char *Total, const QVariant &Parts,
              bool Open = false)
    {
        return Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, tableid, sdate, edate, "
                                    "subtotal, total, partscount) values ((select count(*) + 1 from SOrder), "
                                    "?, 1, ?, ?, ?, ?, ?, ?) returning orderid"),
                     {Open ? 0 : 1, TableId, At(5, Open ? 18 : 19), Open ? QVariant() : QVariant(At(5, 20)),
                      QVariant::fromValue(M(Subtotal)), QVariant::fromValue(M(Total)), Parts})
            .toInt();
    }
    int Line(int OrderId, int ItemId, int Qty, const char *Price)
    {
        return Value(QStringLiteral(
                         "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, ?, "
                         "?, 1) returning menuitemid"),
                     {OrderId, ItemId, Qty, QVariant::fromValue(M(Price))})
            .toInt();
    }
    static Money M(const char *Text) { return Money::fromText(QString::fromLatin1(Text)); }

    template <class T> static QString Page(const QDateTime &Day = At(5, 0))
    {
        auto report = NewReport<T>();
        report->ForDate = Day;
        return report->GetHTML();
    }

    // The cells of the first table row after From whose first cell is Label.
    static QStringList RowOf(const QString &Html, const QString &Label, qsizetype From = 0)
    {
        const qsizetype at = Html.indexOf(QStringLiteral("<tr><td>") + Label + QStringLiteral("</td>"), From);
        if (at < 0) return {QStringLiteral("(no row)")};
        const QString row = Html.mid(at, Html.indexOf(QStringLiteral("</tr>"), at) - at);
        static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
        QStringList cells;
        for (const QRegularExpressionMatch &m : cell.globalMatch(row))
            cells << m.captured(1);
        return cells;
    }

    int burger = 0, cola = 0;

private:
    QLocale m_locale;
};

} // namespace

// The day's figures in every sales page: the divided order counts half of its line, the modifiers add to
// their line, the total shares follow each order's total.
TEST_P(SalesReportsTest, FiguresOfTheDay)
{
    const QString items = Page<TSalesByItem>();
    EXPECT_EQ(RowOf(items, QStringLiteral("B1")), QStringList({"B1", "Burger", "2.500", "85.00", "91.50"}));
    EXPECT_EQ(RowOf(items, QStringLiteral("C1")), QStringList({"C1", "Cola", "1", "35.00", "38.50"}));
    EXPECT_TRUE(
        items.contains(QStringLiteral("<tr><td colspan=\"3\">Grand Total</td><td>120.00</td><td>130.00</td>"
                                      "</tr>\n</table>")));

    const QString cats = Page<TSalesByCategories>();
    EXPECT_EQ(RowOf(cats, QStringLiteral("Food")), QStringList({"Food", "1.5", "85.00", "91.50"}));
    EXPECT_EQ(RowOf(cats, QStringLiteral("Drinks")), QStringList({"Drinks", "1", "35.00", "38.50"}));

    const QString tables = Page<TSalesByTable>();
    EXPECT_EQ(RowOf(tables, QStringLiteral("T1")), QStringList({"T1", "1", "100.00", "110.00"}));
    EXPECT_EQ(RowOf(tables, QStringLiteral("T2")), QStringList({"T2", "1", "40.00", "40.00"}));

    const QString journal = Page<TJournal>();
    const QString date = QStringLiteral("2024-03-05 19:00:00");
    EXPECT_EQ(RowOf(journal, QStringLiteral("T1")),
              QStringList({"T1", "1", "2", "Burger", "Food", date, "65.00", "6.50", "71.50", ""}));
    EXPECT_EQ(RowOf(journal, QStringLiteral("T1"), journal.indexOf(QStringLiteral("Burger"))),
              QStringList({"T1", "1", "1", "Cola", "Drinks", date, "35.00", "3.50", "38.50", ""}));
    EXPECT_EQ(RowOf(journal, QStringLiteral("T2")),
              QStringList({"T2", "2", "1", "Burger", "Food", date, "20.00", "0.00", "20.00", ""}));

    // Another day has nothing.
    for (const QString &html : {Page<TSalesByItem>(At(6)), Page<TSalesByCategories>(At(6)),
                                Page<TSalesByTable>(At(6)), Page<TJournal>(At(6))})
        EXPECT_TRUE(html.contains(QStringLiteral("</form><p>No data</p></body>"))) << html.toStdString();
}

// A day runs from its first instant up to the next day's: orders closed (or, open, started) on either side
// of midnight fall on their own day.
TEST_P(SalesReportsTest, DayBoundaries)
{
    const QDateTime instants[] = {At(9).addSecs(-12 * 3600 - 1), At(9, 0), At(10, 0).addMSecs(-100),
                                  At(10, 0)};
    const int category = Category(QStringLiteral("Day"));
    for (int n = 0; n < 4; ++n) {
        const int item = Item(QStringLiteral("D%1").arg(n), QStringLiteral("Day item"), category);
        for (const bool open : {false, true})
            Line(Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, sdate, edate, subtotal, "
                                      "total) values (?, ?, 1, ?, ?, 1, 1) returning orderid"),
                       {100 + 2 * n + int(open), open ? 0 : 1, instants[n],
                        open ? QVariant() : QVariant(instants[n])})
                     .toInt(),
                 item, 1, "1");
    }
    const auto codes = [](const QString &Html) {
        static const QRegularExpression code(QStringLiteral("<td>(D\\d)</td>"));
        QStringList found;
        for (const QRegularExpressionMatch &m : code.globalMatch(Html))
            found << m.captured(1);
        return found;
    };
    EXPECT_EQ(codes(Page<TSalesByItem>(At(9))), QStringList({"D1", "D2"}));
    EXPECT_EQ(codes(Page<TSalesByItemOpenOrders>(At(9, 23))), QStringList({"D1", "D2"}));
    EXPECT_EQ(codes(Page<TSalesByItem>(At(8))), QStringList({"D0"}));
    EXPECT_EQ(codes(Page<TSalesByItemOpenOrders>(At(10))), QStringList({"D3"}));
}

// Another day's pages run the statements that the first day's prepared: the day is a value, not text.
TEST_P(SalesReportsTest, AnotherDayPreparesNoNewStatement)
{
    const auto pages = [](const QDateTime &Day) {
        Page<TSalesByItemByOrderStatus>(Day);
        Page<TSalesByTable>(Day);
        Page<TSalesByCategories>(Day);
        Page<TJournal>(Day);
        Page<TJournalOpenOrders>(Day);
    };
    pages(At(5));
    const qint64 prepared = dm->co.Prepares();
    pages(At(6));
    pages(At(28));
    EXPECT_EQ(dm->co.Prepares(), prepared);
}

// Returns and parts: the lines of one closed order of a day of its own (the 7th) and the row of its item.
TEST_P(SalesReportsTest, ReturnsAndParts)
{
    struct Case
    {
        const char *Name;
        QVariant Parts;
        std::vector<std::pair<int, const char *>> Lines; // quantity, price of Cola
        QStringList Row;                                 // count, subtotal, total
    };
    const Case cases[] = {
        {"a return lowers the count and the sums", 1, {{3, "35"}, {1, "-35"}}, {"2", "70.00", "70.00"}},
        {"equal prices net to nothing", 1, {{1, "35"}, {1, "-35"}}, {"0", "0.00", "0.00"}},
        {"differing prices keep the difference", 1, {{1, "10"}, {1, "-8"}}, {"0", "2.00", "2.00"}},
        {"an empty parts count is one part", QVariant(), {{1, "10"}}, {"1", "10.00", "10.00"}},
        {"a parts count of 0 is one part", 0, {{1, "10"}}, {"1", "10.00", "10.00"}},
        {"three parts", 3, {{1, "10"}}, {"0.333", "3.33", "3.33"}},
    };
    for (const Case &c : cases) {
        Exec(QStringLiteral(
                 "delete from MenuItem where orderid in (select orderid from SOrder where edate >= ?)"),
             {At(7, 0)});
        Exec(QStringLiteral("delete from SOrder where edate >= ?"), {At(7, 0)});
        Money subtotal;
        for (const auto &[qty, price] : c.Lines)
            subtotal += M(price) * qty;
        const int order =
            Value(QStringLiteral("insert into SOrder (orderno, status, sdate, edate, subtotal, "
                                 "total, partscount) values (9, 1, ?, ?, ?, ?, ?) returning orderid"),
                  {At(7), At(7), QVariant::fromValue(subtotal), QVariant::fromValue(subtotal), c.Parts})
                .toInt();
        for (const auto &[qty, price] : c.Lines)
            Line(order, cola, qty, price);
        const QString html = Page<TSalesByItem>(At(7));
        EXPECT_EQ(RowOf(html, QStringLiteral("C1")).mid(2), c.Row) << c.Name;
        EXPECT_EQ(RowOf(Page<TSalesByCategories>(At(7)), QStringLiteral("Drinks")).mid(2), c.Row.mid(1))
            << c.Name;
    }
}

// Closed and open orders side by side; an open order is only in the open-order pages.
TEST_P(SalesReportsTest, ClosedAndOpenOrders)
{
    const QString closedOnly = Page<TSalesByItemByOrderStatus>();
    const qsizetype open = closedOnly.indexOf(QStringLiteral("<h2>Open Orders</h2>"));
    ASSERT_GT(open, 0);
    EXPECT_TRUE(closedOnly.mid(open).startsWith(
        QStringLiteral("<h2>Open Orders</h2><p>No data</p><h2>Totals for Closed and Open Orders</h2>")));
    EXPECT_EQ(RowOf(closedOnly, QStringLiteral("SubTotal")), QStringList({"SubTotal", "120.00"}));
    EXPECT_EQ(RowOf(closedOnly, QStringLiteral("Discount")), QStringList({"Discount", "10.00"}));
    EXPECT_EQ(RowOf(closedOnly, QStringLiteral("Total")), QStringList({"Total", "130.00"}));
    EXPECT_EQ(closedOnly.count(QStringLiteral("<form")), 1);

    const int tea = Item(QStringLiteral("T9"), QStringLiteral("Tea"),
                         Value(QStringLiteral("select min(itemcatid) from ItemCat")).toInt());
    Line(Order(QVariant(), "12", "12", 1, true), tea, 4, "3");
    for (const QString &html : {Page<TSalesByItem>(), Page<TJournal>()})
        EXPECT_FALSE(html.contains(QStringLiteral("Tea")));
    EXPECT_EQ(RowOf(Page<TSalesByItemOpenOrders>(), QStringLiteral("T9")),
              QStringList({"T9", "Tea", "4", "12.00", "12.00"}));
    const QString openJournal = Page<TJournalOpenOrders>();
    EXPECT_TRUE(openJournal.contains(QStringLiteral("<h1>Journal: Open Orders</h1>")));
    EXPECT_EQ(RowOf(openJournal, QString()), QStringList({"", "3", "4", "Tea", "Food", "2024-03-05 18:00:00",
                                                          "12.00", "0.00", "12.00", ""}));
    EXPECT_FALSE(openJournal.contains(QStringLiteral("Burger")));
    const QString both = Page<TSalesByItemByOrderStatus>();
    EXPECT_EQ(RowOf(both, QStringLiteral("T9"), both.indexOf(QStringLiteral("<h2>Open Orders"))).mid(1, 2),
              QStringList({"Tea", "4"}));
    EXPECT_EQ(RowOf(both, QStringLiteral("Total")), QStringList({"Total", "142.00"}));
}

// Names from the database are text, never markup.
TEST_P(SalesReportsTest, NamesAreEscaped)
{
    Exec(QStringLiteral("update Item set name = '<b>Tea & Co</b>' where itemid = ?"), {cola});
    Exec(QStringLiteral("update ItemCat set name = 'A&B' where name = 'Drinks'"));
    Exec(QStringLiteral("update RTable set code = '<T1>' where code = 'T1'"));
    const QString escaped = QStringLiteral("&lt;b&gt;Tea &amp; Co&lt;/b&gt;");
    for (const QString &html : {Page<TSalesByItem>(), Page<TJournal>()}) {
        EXPECT_TRUE(html.contains(escaped));
        EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    }
    EXPECT_TRUE(Page<TSalesByCategories>().contains(QStringLiteral("<td>A&amp;B</td>")));
    EXPECT_TRUE(Page<TSalesByTable>().contains(QStringLiteral("<td>&lt;T1&gt;</td>")));
}

// The start page's links and title by the settings.
TEST_P(SalesReportsTest, IndexPage)
{
    const QString links =
        QStringLiteral("<h2>Reports</h2><ul><li><a href=\"roomcal\">Room Calendar</a></li><li><a "
                       "href=\"reslist\">Reservation List</a></li><li><a href=\"arrivals\">Arrivals</a></li>"
                       "<li><a href=\"departures\">Departures</a></li><li><a href=\"salesbyitem\">Sales by "
                       "Item</a></li><li><a href=\"salesbyitembyorderstatus\">Sales by Item by Order "
                       "Status</a></li>%1<li><a href=\"salesbycats\">Sales by categories</a></li><li><a "
                       "href=\"journalclosedorders\">Journal: Closed Orders</a></li><li><a "
                       "href=\"journalopenorders\">Journal: Open Orders</a></li></ul></body>");
    struct Case
    {
        const char *Name;
        bool UseTables, ShowName;
        QString PropertyName; // empty: none set
        QString Title, TableLink;
    };
    const QString fixedTitle = QStringLiteral("Keltro Hotel Management System");
    const QString tableLink = QStringLiteral("<li><a href=\"salesbytable\">Sales by table</a></li>");
    const Case cases[] = {
        {"without tables", false, false, QStringLiteral("Hotel Rosa"), fixedTitle, QString()},
        {"with tables", true, false, QString(), fixedTitle, tableLink},
        {"property name shown", false, true, QStringLiteral("Rosa & <Sons>"),
         QStringLiteral("Rosa &amp; &lt;Sons&gt;"), QString()},
        {"property name shown but unset", false, true, QString(), fixedTitle, QString()},
    };
    for (const Case &c : cases) {
        Prefs->UseTables = c.UseTables;
        Prefs->WSShowPropertyName = c.ShowName;
        MemIni = std::make_unique<TKeltroMemIniFile>();
        if (!c.PropertyName.isEmpty())
            MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"), c.PropertyName);
        const QString html = Page<TIndexPage>();
        EXPECT_TRUE(html.contains(QStringLiteral("<h1>") + c.Title + QStringLiteral("</h1>"))) << c.Name;
        EXPECT_TRUE(html.endsWith(links.arg(c.TableLink) + QStringLiteral("</html>"))) << c.Name;
    }
}

// Every page of the day as a checked-in file, and as the viewer draws it.
TEST_P(SalesReportsTest, GoldenPages)
{
    Prefs->UseTables = true;
    Line(Order(Table(QStringLiteral("T3")), "12", "12", 1, true), cola, 2, "6");
    const std::pair<QString, QString> pages[] = {
        {QStringLiteral("sales-by-item.htm"), Page<TSalesByItem>()},
        {QStringLiteral("sales-by-item-open.htm"), Page<TSalesByItemOpenOrders>()},
        {QStringLiteral("sales-by-item-status.htm"), Page<TSalesByItemByOrderStatus>()},
        {QStringLiteral("sales-by-table.htm"), Page<TSalesByTable>()},
        {QStringLiteral("sales-by-categories.htm"), Page<TSalesByCategories>()},
        {QStringLiteral("journal-closed.htm"), Page<TJournal>()},
        {QStringLiteral("journal-open.htm"), Page<TJournalOpenOrders>()},
        {QStringLiteral("index-page.htm"), Page<TIndexPage>()},
    };
    QTextBrowser view;
    view.resize(1000, 700);
    for (const auto &[name, html] : pages) {
        ExpectGoldenHtml(html, name, "*SalesReportsTest*Golden*");
        view.setHtml(html);
        SaveRendering(QString(name).replace(QStringLiteral(".htm"), QString()), &view);
    }
}

// A slip with items and notes, one without items and one without notes, as checked-in files; today's date
// ("Generated on") is written as {today}.
TEST_P(SalesReportsTest, TransferSlipPages)
{
    const int bar =
        Value(QStringLiteral("insert into StockLoc (name) values ('Bar & Grill') returning stocklocid"))
            .toInt();
    const auto slip = [&](const char *Notes, const std::vector<std::pair<int, double>> &Lines) {
        const int id =
            Value(QStringLiteral("insert into TSlip (sdate, etadate, status, fromstocklocid, "
                                 "tostocklocid, notes) values (?, ?, 1, 1, ?, ?) returning tslipid"),
                  {At(5, 0), At(6, 0), bar, Notes ? QVariant(QString::fromUtf8(Notes)) : QVariant()})
                .toInt();
        for (const auto &[item, qty] : Lines)
            Exec(QStringLiteral("insert into TSItem (tslipid, itemid, qty) values (?, ?, ?)"),
                 {id, item, qty});
        auto report = NewReport<TTransferSlip>();
        report->SlipId = id;
        return report->GetHTML().replace(
            FormatDateTime(QString::fromLatin1(ShortDateFormat), QDateTime::currentDateTime()),
            QStringLiteral("{today}"));
    };
    const std::pair<QString, QString> pages[] = {
        {QStringLiteral("transfer-slip.htm"), slip("Keep <b>& cold", {{burger, 2}, {cola, 1.5}})},
        {QStringLiteral("transfer-slip-empty.htm"), slip("Nothing yet", {})},
        {QStringLiteral("transfer-slip-no-notes.htm"), slip(nullptr, {{cola, 3}})},
    };
    QTextBrowser view;
    view.resize(1000, 700);
    for (const auto &[name, html] : pages) {
        ExpectGoldenHtml(html, name, "*SalesReportsTest*TransferSlip*");
        view.setHtml(html);
        SaveRendering(QString(name).replace(QStringLiteral(".htm"), QString()), &view);
    }
}

// Every class by its name.
TEST_P(SalesReportsTest, ClassesByName)
{
    RegisterSalesReports();
    RegisterTransferSlip();
    for (const char *name :
         {"TSalesByItem", "TSalesByItemOpenOrders", "TSalesByItemByOrderStatus", "TSalesByTable",
          "TSalesByCategories", "TJournal", "TJournalOpenOrders", "TIndexPage", "TTransferSlip"}) {
        auto report = CreateReport(QLatin1String(name));
        report->ForDate = At(5);
        EXPECT_FALSE(report->GetHTML().isEmpty()) << name;
    }
    EXPECT_EQ(CreateReport(QStringLiteral("tjournalopenorders"))->Title,
              QStringLiteral("Journal: Open Orders"));
}

INSTANTIATE_TEST_SUITE_P(Db, SalesReportsTest, ::testing::Values(Where::Embedded), WhereName);
