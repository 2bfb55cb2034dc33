/*
 * Checks the text of each kind of X/Z-out, as a whole against golden files or by single lines.
 * Rows are written straight to the database, Slip builds the report from them, and Lines cuts the
 * text at its line breaks. A row's drawer and end-of-day numbers decide which slip it appears on:
 * the status slip takes rows without a drawer, the drawer and closing slips those with their
 * number. Most expected lines are 38 characters wide, so the paddings in the tests add up to that.
 */
#include "reports/endofday/XZOutReport.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "foundation/text/Formats.h"
#include "logic/WorkStation.h"
#include "tests/reports/GoldenFile.h"
#include "tests/reports/XZOutTestBase.h"

namespace {

using enum TXZOutKind;

const QString CRLF = QStringLiteral("\r\n");

// The slips on 38 characters with tax 1 ("Tax") only: one order of subtotal 100.00, tax 10.00 and total
// 110.00 paid in cash, reconciled in a drawer and closed by an end of day.
class XZOutReportTest : public XZOutTestBase
{
protected:
    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        CalcTax = true;
        TaxName = QStringLiteral("Tax");
        Prefs->TillLocation = 0;
        // These globals outlive the test, so they are kept here and put back in TearDown.
        m_savedStation = WorkStationName;
        m_savedStationId = CurrentWorkStationID;
        m_savedWorker = CurrentWorkerID;
        WorkStationName = QStringLiteral("FRONT");
        CurrentWorkStationID = 1;
        CurrentWorkerID = m_worker;
        Exec(QStringLiteral("update Worker set fname = 'Ann', lname = 'Lee' where workerid = ?"), {m_worker});
    }
    void TearDown() override
    {
        WorkStationName = m_savedStation;
        CurrentWorkStationID = m_savedStationId;
        CurrentWorkerID = m_savedWorker;
        XZOutTestBase::TearDown();
    }

    // Returns the new drawer's number. Without an end of day the column is null, not 0.
    int Drawer(const QDateTime &SDate, int ZSiteId = 0)
    {
        return Value(QStringLiteral(
                         "insert into ZDrawer (workstationid, workerid, sdate, zsiteid) values (1, ?, ?, ?) "
                         "returning zdrawerid"),
                     {m_worker, SDate, ZSiteId == 0 ? QVariant() : ZSiteId})
            .toInt();
    }
    // Records one payment option of a drawer: the amount at the start, the amount counted and the
    // amount left in for the next day. The deposit is what was counted less what is left.
    void Count(int ZDrawerId, int ZSiteId, int PayOptionId, const char *Begin, const char *Counted,
               const char *Leave)
    {
        Exec(QStringLiteral(
                 "insert into ZMediaCount (zbegin, zcount, zleave, payoptionid, zdrawerid, zsiteid, "
                 "workstationid) values (?, ?, ?, ?, ?, ?, 1)"),
             {V(Begin), V(Counted), V(Leave), PayOptionId, ZDrawerId, ZSiteId == 0 ? QVariant() : ZSiteId});
    }
    // The day of the fixture: the order closed in drawer and end of day, with the drawer counted.
    void Day(int &Drawer, int &Site)
    {
        // The end of day comes first because the drawer row takes its number.
        Site = ZSite(QDateTime(QDate(2024, 3, 5), QTime(23, 30)));
        // The parameter Drawer hides the method of that name, hence this->.
        Drawer = this->Drawer(QDateTime(QDate(2024, 3, 5), QTime(22, 0)), Site);
        const int order = Order(1, "100", "110", Site, 1, "10");
        Exec(QStringLiteral("update SOrder set zdrawerid = ? where orderid = ?"), {Drawer, order});
        Payment(order, Cash, "110", Site);
        // Has no condition and so ties every payment present to this drawer; call Day before
        // adding payments meant for another one.
        Exec(QStringLiteral("update OrderPmnt set zdrawerid = ?"), {Drawer});
        // Balanced: 100 at the start and 110 taken in cash make the 210 counted.
        Count(Drawer, Site, Cash, "100", "210", "100");
    }
    // Without a number the report finds its own. The build is checked but does not stop the test,
    // so a failed one also shows in the text compared.
    QString Slip(TXZOutKind Kind, std::optional<int> Number = std::nullopt)
    {
        TXZOutReport report(dm->co, Kind, false, Number);
        EXPECT_TRUE(report.Build());
        return report.Text();
    }
    // A text ending in an empty line gives two empty strings at the end of the list.
    QStringList Lines(const QString &Text) { return Text.split(CRLF); }
    // Compares with tests/fixtures/reports/<Name>; today's date reads "<today>".
    void ExpectGoldenSlip(QString Text, const QString &Name)
    {
        // Only today's date changes from run to run; the fixture's dates in March 2024 stay and
        // are compared.
        Text.replace(FormatDateTime(QLatin1String(ShortDateFormat), QDateTime::currentDateTime()),
                     QStringLiteral("<today>"));
        ExpectGoldenBytes(Text, Name, "*XZOutReport*");
    }

private:
    QString m_savedStation;
    int m_savedStationId = 0, m_savedWorker = 0;
};

} // namespace

TEST_P(XZOutReportTest, GoldenSlipPerKind)
{
    int drawer = 0, site = 0;
    Day(drawer, site);
    ExpectGoldenSlip(Slip(xzoCashDrawer, drawer), QStringLiteral("xzout-drawer.txt"));
    ExpectGoldenSlip(Slip(xzoPropertyClose, site), QStringLiteral("xzout-close.txt"));
    // The numbered slips have to be built before this. The status slip takes only rows without a
    // drawer, so it would be empty if the links stayed.
    Exec(QStringLiteral("update SOrder set zdrawerid = null"));
    Exec(QStringLiteral("update OrderPmnt set zdrawerid = null"));
    ExpectGoldenSlip(Slip(xzoStatus), QStringLiteral("xzout-status.txt"));
    ExpectGoldenSlip(Slip(xzoMonthly), QStringLiteral("xzout-monthly.txt"));
}

TEST_P(XZOutReportTest, SummaryTableAndValueLines)
{
    int drawer = 0, site = 0;
    Day(drawer, site);
    const QString text = Slip(xzoPropertyClose, site);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n")));
    const QStringList lines = Lines(text);
    // The label takes the first 16 characters and the three columns the other 22; the amounts in
    // the next check end under these headings.
    EXPECT_TRUE(lines.contains(QString(16, QLatin1Char(' ')) + QStringLiteral(" SALES RETURNS    NET ")));
    EXPECT_TRUE(
        lines.contains(QString(7, QLatin1Char(' ')) + QStringLiteral("SubTotal 100.00    0.00 100.00 ")));
    // A value line is 30 characters set to the right of 38: the label on the left of the first 15,
    // the amount on the right of the last 15.
    EXPECT_TRUE(lines.contains(QString(8, QLatin1Char(' ')) + QStringLiteral("Net:") +
                               QString(20, QLatin1Char(' ')) + QStringLiteral("110.00")));
    EXPECT_EQ(lines.filter(QStringLiteral("Tax")).size(), 1) << "only the enabled tax has a line";
    // Checked apart from "Tax", since filter minds the case and "Sales tax" would slip through the
    // count above.
    EXPECT_TRUE(lines.filter(QStringLiteral("Sales tax")).isEmpty());
}

// Over when the count is above what the drawer should hold, else Short (a balanced count shows Short: 0.00).
TEST_P(XZOutReportTest, OverAndShortOfACountedDrawer)
{
    // The drawer should hold 350: 100 at the start and 250 in cash. Counting 355 is 5.00 over and
    // 340 is 10.00 short, shown without a sign; with 100 left in, the deposits are 255.00, 250.00
    // and 240.00.
    const struct
    {
        const char *name, *count, *label, *amount, *deposit;
    } cases[] = {{"over", "355", "Over:", "5.00", "255.00"},
                 {"balanced", "350", "Short:", "0.00", "250.00"},
                 {"short", "340", "Short:", "10.00", "240.00"}};
    for (const auto &c : cases) {
        // Clears the last case, payments before the orders they belong to, so that the updates
        // below, which have no condition, reach only this case's rows.
        Exec(QStringLiteral("delete from ZMediaCount"));
        Exec(QStringLiteral("delete from OrderPmnt"));
        Exec(QStringLiteral("delete from SOrder"));
        const int drawer = Drawer(QDateTime(QDate(2024, 3, 5), QTime(22, 0)));
        const int order = Order(1, "250", "250");
        Exec(QStringLiteral("update SOrder set zdrawerid = ?"), {drawer});
        Payment(order, Cash, "250");
        Exec(QStringLiteral("update OrderPmnt set zdrawerid = ?"), {drawer});
        Count(drawer, 0, Cash, "100", c.count, "100");
        const QString text = Slip(xzoCashDrawer, drawer);
        const auto line = [](const char *label, const char *amount) {
            const QString left = QString::fromLatin1(label).leftJustified(15);
            return (left + QString::fromLatin1(amount).rightJustified(15)).rightJustified(38);
        };
        EXPECT_TRUE(Lines(text).contains(line(c.label, c.amount))) << c.name << "\n" << text.toStdString();
        EXPECT_TRUE(Lines(text).contains(line("Deposit:", c.deposit))) << c.name;
    }
}

// A long tax name narrows the labels to what the width leaves; with UseLeftAlignZOut every line is that wide.
TEST_P(XZOutReportTest, LabelWidthFollowsTheLongestLabel)
{
    // Three columns of seven characters: e = 24.
    for (int n = 1; n <= 3; ++n)
        Order(n, "1000", "1111.11", 0, 1, "111.11");
    // The refund makes the returns column as wide as the others: 3000.00, -100.00 and 2900.00 have
    // seven characters each. With a separator per column that is 24 of 38, leaving 14, exactly the
    // length of "Service charge".
    Order(4, "-100", "-111.11", 0, 1, "-11.11");
    TaxName = QStringLiteral("Service charge");
    for (bool left : {false, true}) {
        Prefs->UseLeftAlignZOut = left;
        const QStringList lines = Lines(Slip(xzoStatus));
        const QStringList tax = lines.filter(QStringLiteral("Service charge"));
        ASSERT_EQ(tax.size(), 1) << left;
        EXPECT_EQ(tax[0].size(), 38) << left;
        EXPECT_TRUE(tax[0].startsWith(QStringLiteral("Service charge"))) << left;
        if (left) {
            for (const QString &line : lines.mid(5, 5))
                EXPECT_EQ(line.size(), 38) << line.toStdString();
        }
    }
}

TEST_P(XZOutReportTest, TipsByOrderAndEmptyPeriod)
{
    const QString empty = Slip(xzoStatus);
    // Without payments no payment option is listed, yet the summary is still printed, with zeros.
    EXPECT_FALSE(Lines(empty).contains(QStringLiteral("Cash").rightJustified(38)));
    EXPECT_TRUE(
        Lines(empty).filter(QStringLiteral("SubTotal"))[0].endsWith(QStringLiteral("0.00    0.00 0.00 ")));

    CalcTips = true;
    TipsName = QStringLiteral("Tips");
    TipsCalcMethod = 1;
    Prefs->ShowListOfOrders = true;
    const int order = Order(7, "20", "20");
    Payment(order, Cash, "20");
    // The tip of 3.00 is a payment of its own, by card, while the order is paid in cash; the
    // order's line names the card.
    Payment(order, Card, "3", 0, 1);
    const QStringList lines = Lines(Slip(xzoStatus));
    const QStringList heading = lines.filter(QStringLiteral("Order #"));
    ASSERT_EQ(heading.size(), 1);
    // Three columns of 11 characters leave five of the 38, a space and four letters, for the
    // payment name and its heading.
    EXPECT_TRUE(heading[0].endsWith(QStringLiteral(" Paym")));
    EXPECT_TRUE(lines.contains(QStringLiteral("          7      20.00       3.00 Card")))
        << lines.join(QLatin1Char('\n')).toStdString();
}

// The X-out reads only: printed twice, no row changes. Without a drawer row the number is 0 and the date
// empty.
TEST_P(XZOutReportTest, XOutChangesNothingAndDrawerWithoutRow)
{
    Payment(Order(1, "10", "10"), Cash, "10");
    // Lists each payment with its drawer, null read as 0, so tying a payment to a drawer would
    // change the string.
    const QString before =
        Value(QStringLiteral("select list(orderpmntid || ':' || coalesce(zdrawerid, 0)) from OrderPmnt"))
            .toString();
    EXPECT_EQ(Slip(xzoStatus), Slip(xzoStatus));
    EXPECT_EQ(
        Value(QStringLiteral("select list(orderpmntid || ':' || coalesce(zdrawerid, 0)) from OrderPmnt"))
            .toString(),
        before);
    const QStringList lines = Lines(Slip(xzoCashDrawer));
    EXPECT_EQ(lines[2], QStringLiteral("No: 0").leftJustified(38));
    EXPECT_EQ(lines[3], QStringLiteral("Date/Time: ").leftJustified(38));
}

// The monthly report counts an end of day by its business day: with the day beginning at 01:00, the end of
// day run at 00:30 on 1 June closes May, and the monthly report built at 00:31 still reports May.
TEST_P(XZOutReportTest, MonthlyFollowsTheBusinessMonth)
{
    Prefs->MidnightMinutes = 60;
    // An hour is taken off each time: 1 May 00:30 becomes 30 April 23:30, 1 June 00:30 becomes 31
    // May 23:30, and 1 June 23:00 stays in June. The amounts differ, so a wrong total tells which
    // day got in.
    const struct
    {
        const char *name;
        QDateTime sdate;
        const char *total;
    } days[] = {{"April's, run after midnight on 1 May", QDateTime(QDate(2024, 5, 1), QTime(0, 30)), "3"},
                {"May's, run after midnight on 1 June", QDateTime(QDate(2024, 6, 1), QTime(0, 30)), "50"},
                {"June's first", QDateTime(QDate(2024, 6, 1), QTime(23, 0)), "7"}};
    for (const auto &day : days) {
        const int site = ZSite(day.sdate);
        Payment(Order(site, day.total, day.total, site), Cash, day.total, site);
    }
    const auto monthly = [&](const QDateTime &Now) {
        TXZOutReport report(dm->co, xzoMonthly, false);
        // Set before Build, so the month does not depend on the clock of the machine.
        report.Now = Now;
        EXPECT_TRUE(report.Build());
        return Lines(report.Text());
    };
    const auto nets = [](const QStringList &Lines) {
        QStringList found;
        for (const QString &line : Lines.filter(QStringLiteral("Net:")))
            found << line.simplified();
        return found;
    };
    const QStringList may = monthly(QDateTime(QDate(2024, 6, 1), QTime(0, 31)));
    // Comparing the whole list also rules out a second "Net:" line.
    EXPECT_EQ(nets(may), QStringList{QStringLiteral("Net: 50.00")});
    // The heading keeps the calendar date, 1 June, although the figures are May's.
    EXPECT_EQ(may[2], (QStringLiteral("Date/Time: ") +
                       FormatDateTime(QLatin1String(ShortDateFormat), QDateTime(QDate(2024, 6, 1), QTime())))
                          .leftJustified(38));
    // 01:00 less the hour is midnight, the first moment of June. The end of day at 23:00 counts
    // although it lies after Now: the whole month is taken.
    const QStringList june = monthly(QDateTime(QDate(2024, 6, 1), QTime(1, 0)));
    EXPECT_EQ(nets(june), QStringList{QStringLiteral("Net: 7.00")});
    Prefs->MidnightMinutes = 0;
}

INSTANTIATE_TEST_SUITE_P(Db, XZOutReportTest, ::testing::Values(Where::Embedded), WhereName);
