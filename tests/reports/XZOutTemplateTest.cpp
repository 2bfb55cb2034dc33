#include "reports/endofday/XZOutTemplate.h"
#include "data/DM.h"
#include "data/services/CompanionLib.h"
#include "devices/CompanionLib.h"
#include "hotel/HotelServices.h"
#include "tests/reports/XZOutTestBase.h"

namespace {

using enum TXZOutKind;

class XZOutTemplateTest : public XZOutTestBase
{
protected:
    // The template filled as the X/Z-out build feeds it, with Report at "<report>"; empty when nothing was
    // built.
    QString Fill(const QString &Template, TXZOutKind Kind = xzoPropertyClose, int N = 0, bool IsCopy = false,
                 const QString &Report = QStringLiteral("REPORT"))
    {
        TXZOutTemplate filler(dm->co, Kind, N, IsCopy);
        filler.SetText(Template);
        for (TXZOutPass pass : {TXZOutPass::Net, TXZOutPass::Returns, TXZOutPass::Sales})
            filler.FillSummary(pass, ReadXZOutSums(dm->co, Kind, N, pass));
        filler.FillPayments(ReadXZOutPayments(dm->co, Kind, N));
        QString report = Report;
        return filler.Finish(report) ? report : QString();
    }
    int OrderType(const QString &Name, const QString &Code)
    {
        return Value(QStringLiteral(
                         "insert into OrderType (name, code, series, ticketcount, calctax5, calctax6) "
                         "values (?, ?, 'A', 1000, '0', '0') returning ordertypeid"),
                     {Name, Code})
            .toInt();
    }
    void Run(int OrderTypeId, int First, int Last, int ZSiteId, const char *Series = "A")
    {
        Exec(QStringLiteral(
                 "insert into OrderTypeSeq (ordertypeid, series, firstno, lastno, zsiteid) values (?, ?, "
                 "?, ?, ?)"),
             {OrderTypeId, QLatin1String(Series), First, Last, ZSiteId == 0 ? QVariant() : ZSiteId});
    }
};

} // namespace

// The condition selects the kind's column, qualified by the table, in a form an index on it serves.
TEST_P(XZOutTemplateTest, ConditionSelectsTheKindsColumn)
{
    const struct
    {
        const char *name;
        TXZOutKind kind;
        int n;
        const char *table;
        const char *expected;
    } cases[] = {
        {"drawer", xzoCashDrawer, 7, "", " zdrawerid = 7 "},
        {"drawer not reconciled yet", xzoCashDrawer, 0, "SOrder",
         " (SOrder.zdrawerid is null or SOrder.zdrawerid = 0) "},
        {"property close", xzoPropertyClose, 12, "OrderPmnt", " OrderPmnt.zsiteid = 12 "},
        {"status ignores the number", xzoStatus, 5, "", " (zdrawerid is null or zdrawerid = 0) "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZOutCondition(c.kind, c.n, QLatin1String(c.table)), QLatin1String(c.expected)) << c.name;
}

// The monthly report covers the end-of-day periods of the business month of now: with MidnightMinutes, a
// period closed shortly after midnight on the first belongs to the month before.
TEST_P(XZOutTemplateTest, MonthlyConditionTakesThePeriodsOfTheBusinessMonth)
{
    Prefs->MidnightMinutes = 60;
    const QDateTime now = QDateTime::currentDateTime().addSecs(-3600);
    const QDate month(now.date().year(), now.date().month(), 1);
    const int inMonth = ZSite(QDateTime(month, QTime(1, 30)));
    const int justAfterMidnight = ZSite(QDateTime(month, QTime(0, 30)));
    const int nextMonth = ZSite(QDateTime(month.addMonths(1), QTime(1, 30)));
    for (int site : {inMonth, justAfterMidnight, nextMonth})
        Order(site, "10", "10", site);
    const QString sql = QStringLiteral("select orderno from SOrder where") +
                        ZOutCondition(xzoMonthly, 0, QStringLiteral("SOrder")) +
                        QLatin1String("order by orderno");
    QSqlQuery q = dm->co.Run(sql, {});
    QList<int> found;
    while (q.next())
        found.append(q.value(0).toInt());
    EXPECT_EQ(found, QList<int>{inMonth});
}

// Summary tags are filled before the braces-and-dollar form is normalised; "<report>" is filled after it.
TEST_P(XZOutTemplateTest, SummaryAndReportTags)
{
    const int site = ZSite(QDateTime(QDate(2024, 3, 5), QTime(23, 0)));
    Order(1, "100", "110", site, 1, "10");
    Order(2, "-20", "-22", site, 1, "-2");
    const struct
    {
        const char *name, *body, *expected;
    } cases[] = {
        {"only the report gives it unchanged", "<report>", "REPORT"},
        {"braces form of a summary tag stays a tag", "{$subtotal}|{$report}", "<subtotal>|REPORT"},
        {"net, returns and sales",
         "<subtotal> <total> <orderscount>|<subtotalrefunds> <totalrefunds> "
         "<orderscountrefunds>|<subtotalsales> <totalsales> <orderscountsales>",
         "80.00 88.00 2|-20.00 -22.00 1|100.00 110.00 1"},
        {"tax tags keep the net pass", "<taxtotal> <taxtotal2>", "8.00 0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fill(QLatin1String(c.body), xzoPropertyClose, site), QLatin1String(c.expected)) << c.name;
    EXPECT_EQ(Fill(QStringLiteral("<reportno>"), xzoPropertyClose, site), QString::number(site));
}

TEST_P(XZOutTemplateTest, PaymentsSectionIsRepeatedPerOption)
{
    const int site = ZSite(QDateTime(QDate(2024, 3, 5), QTime(23, 0)));
    const int order = Order(1, "150", "150", site);
    Payment(order, Cash, "110", site);
    Payment(order, Card, "40", site);
    EXPECT_EQ(
        Fill(QStringLiteral("<payments><paymentname>=<paymentnet>;</payments>"), xzoPropertyClose, site),
        QStringLiteral("Cash=110.00;Card=40.00;"));
    EXPECT_EQ(Fill(QStringLiteral("<payments><paymentname>=<paymentnet>;"), xzoPropertyClose, site),
              QStringLiteral("<payments><paymentname>=<paymentnet>;"));
}

// Item figures are shared by the order's parts, category figures carry the order's total to its subtotal,
// both exactly; a count that nets to 0 shows price 0 with the real total.
TEST_P(XZOutTemplateTest, ItemsAndCategoriesAreExact)
{
    const int site = ZSite(QDateTime(QDate(2024, 3, 5), QTime(23, 0)));
    const int drinks = Category(QStringLiteral("Drinks"), QStringLiteral("D"));
    const int food = Category(QStringLiteral("Food"), QStringLiteral("F"));
    const int tea = Item(QStringLiteral("Tea"), QStringLiteral("T1"), drinks);
    const int milk = Item(QStringLiteral("Milk"), QStringLiteral("M1"), drinks);
    const int soup = Item(QStringLiteral("Soup"), QStringLiteral("S1"), food);
    const int cake = Item(QStringLiteral("Cake"), QStringLiteral("C1"), food);
    Line(Order(1, "10", "10", site, 2), tea, 1, "10");
    const int taxed = Order(2, "100", "110", site);
    Line(taxed, soup, 1, "10");
    Line(taxed, cake, 1, "10");
    Line(Order(3, "-8", "-8", site), cake, 1, "-8");
    // Thirds: 1 x 0.10 in orders of 3 parts, three times, add up to exactly 0.10 where each rounded alone
    // would give 0.03.
    for (int n = 4; n <= 6; ++n)
        Line(Order(n, "0.10", "0.10", site, 3), milk, 1, "0.10");
    EXPECT_EQ(Fill(QStringLiteral("<items><itemcode> <itemname> <itemqty> <itemprice> <itemtotal>;</items>"),
                   xzoPropertyClose, site),
              QStringLiteral("C1 Cake 0 $0.00 $2.00;M1 Milk 1 $0.10 $0.10;S1 Soup 1 $10.00 $10.00;"
                             "T1 Tea 0.500 $10.00 $5.00;"));
    EXPECT_EQ(
        Fill(QStringLiteral("<itemcats><itemcatcode> <itemcatname> <itemcatqty> <itemcattotal>;</itemcats>"),
             xzoPropertyClose, site),
        QStringLiteral("D Drinks 1.500 $5.10;F Food 1 $14.00;"));
    EXPECT_EQ(Fill(QStringLiteral("<items>x"), xzoPropertyClose, site), QStringLiteral("<items>x"));
    EXPECT_EQ(Fill(QStringLiteral("<firstorderno>-<lastorderno>"), xzoPropertyClose, site),
              QStringLiteral("1-6"));
    EXPECT_EQ(Fill(QStringLiteral("<firstorderno>-<lastorderno>"), xzoPropertyClose, site + 1),
              QStringLiteral("0-0"));
}

// Names from the database and the report itself enter as text: they cannot open a script block, while the
// template's own script runs.
TEST_P(XZOutTemplateTest, InsertedNamesCannotOpenAScript)
{
    RegisterCompanionLib();
    const int site = ZSite(QDateTime(QDate(2024, 3, 5), QTime(23, 0)));
    const int item = Item(QStringLiteral("<% puts('x') %>"), QStringLiteral("X"));
    Line(Order(1, "5", "5", site), item, 1, "5");
    EXPECT_EQ(Fill(QStringLiteral("<items><itemname></items>|<report>|<% puts('ok') %>"), xzoPropertyClose,
                   site, false, QStringLiteral("{% puts('y') %}")),
              QStringLiteral("<% puts('x') %>|{% puts('y') %}|ok"));
    Services::Register<TCompanionLib>(nullptr);
}

// With tickets: the reprint marker, the ticket series per order type and their counts; a missing order type
// ends the build with its message.
TEST_P(XZOutTemplateTest, TicketBlock)
{
    Prefs->UseTickets = true;
    const int site = ZSite(QDateTime(QDate(2024, 3, 5), QTime(23, 0)));
    const QString marker = QStringLiteral("<printcopy>");
    EXPECT_TRUE(Fill(marker, xzoPropertyClose, site).isEmpty());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 951);

    // The first order type gives the report's ticket number.
    const int room = OrderType(QStringLiteral("Room"), QStringLiteral("R"));
    const int bar = OrderType(QStringLiteral("Bar"), QStringLiteral("B"));
    Run(bar, 1, 50, site);
    Run(bar, 1, 20, site, "B");
    Run(bar, 51, 60, 0);
    Exec(QStringLiteral("update SOrder set ordertypeid = ? where orderid = ?"),
         {bar, Order(1, "12.5", "12.5", site)});
    EXPECT_EQ(Fill(QStringLiteral("<ticketno>|<ordertypes><ordertypecode> <ordertypename>: "
                                  "<series>[<seriesticketseries> <seriesfirstticketno>-<serieslastticketno>]"
                                  "</series> <ticketcount> <ordertypetotal>;</ordertypes><totalticketcount>"),
                   xzoPropertyClose, site),
              QStringLiteral("1|R Room: [A 1-1] 1 <ordertypetotal>;B Bar: [A 1-50][B 1-20] 70 $12.50;71"));
    // Without closing tags a section takes the rest.
    EXPECT_EQ(Fill(QStringLiteral("<ordertypes><ordertypename> <ticketcount>;"), xzoStatus, 0),
              QStringLiteral("Room 1;Bar 10;"));
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from OrderTypeSeq where ordertypeid = ?"), {room}).toInt(), 2);
    EXPECT_EQ(Fill(marker, xzoPropertyClose, site, true), QStringLiteral("1"));
    EXPECT_EQ(Fill(marker, xzoPropertyClose, site, false), marker);
    EXPECT_EQ(Fill(marker, xzoStatus, 0, true), marker);
}

// The template of the kind comes from the template chooser: one is taken without asking.
TEST_P(XZOutTemplateTest, ChoosesTheTemplateOfTheKind)
{
    RegisterHotelServices();
    Exec(QStringLiteral(
        "insert into Template (templateid, name, templatetype, body) values (gen_id(GEN_TEMPLATE_ID, "
        "1), 'Close', 4, 'close <report>')"));
    TXZOutTemplate close(dm->co, xzoPropertyClose, 0, false);
    EXPECT_TRUE(close.Choose(XZOutTitle(xzoPropertyClose)));
    EXPECT_EQ(close.Text(), QStringLiteral("close <report>"));
    TXZOutTemplate drawer(dm->co, xzoCashDrawer, 0, false);
    EXPECT_FALSE(drawer.Choose(XZOutTitle(xzoCashDrawer)));
    EXPECT_TRUE(drawer.IsEmpty());
    EXPECT_TRUE(prompt.Messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, XZOutTemplateTest, ::testing::Values(Where::Embedded), WhereName);
