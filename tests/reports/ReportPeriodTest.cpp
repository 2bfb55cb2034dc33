/*
 * Checks how a report period becomes an SQL condition, a start date and a heading, first as text
 * and then by running the condition. The plain test needs no database: it walks a table of cases
 * with a fixed Today and compares the exact strings. The database tests insert closed orders
 * around the edges of a period and let Selected build the condition, bind its parameters and
 * return the order numbers found.
 */
#include "reports/engine/ReportPeriod.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

// The condition, the period start and the heading of each kind of period, on a pinned day.
TEST(ReportPeriod, ConditionStartAndTextOfEachKind)
{
    using K = TReportPeriod::TKind;
    using U = TReportPeriod::TUnit;
    // One row of the table: the settings of a period, followed by the three results expected from
    // it. An invalid QDate as Start means that this kind sets no start date.
    struct Case
    {
        const char *Name;
        K Kind;
        U Unit;
        int Count;
        QDate Today;
        bool ForDate;
        QString Condition;
        QDate Start;
        QString Text;
    };
    // A Wednesday in the first quarter and a Thursday in the last one.
    const QDate march(2024, 3, 13), december(2024, 12, 5);
    const QString f = QStringLiteral("Stay.cidate");
    // Ends every condition, so rows without a date are left out whatever the kind of period.
    const QString tail = QStringLiteral(" not (Stay.cidate is null) ");
    const QString month =
        QStringLiteral(" extract(MONTH FROM Stay.cidate)=extract(MONTH FROM cast(:today as date)) And "
                       "extract(YEAR FROM Stay.cidate)=extract(YEAR FROM cast(:today as date)) ");
    // Integer division numbers the quarters: March gives (3-1)/3+1 = 1 and December (12-1)/3+1 =
    // 4. The year is compared too, or the same quarter of other years would match.
    const QString quarter =
        QStringLiteral(" ((extract(month from Stay.cidate)-1) / 3)+1=((extract(month from "
                       "cast(:today as date))-1) / 3)+1 And extract(YEAR FROM Stay.cidate)=extract(YEAR "
                       "FROM cast(:today as date))   and ");
    // "For last" counts the current unit as the first, so one day allows a difference of 0 days,
    // and two quarters allow (2-1)*3 = 3 months. The week condition moves each date back to its
    // Monday: Firebird numbers Sunday 0, so Wednesday 13 March gives mod(3+6,7) = 2 and leads to
    // the 11th. The strings are compared exactly, including their double blanks.
    const Case cases[] = {
        {"all dates", K::AllDates, U::Day, 1, march, false, QStringLiteral(" WHERE ") + tail,
         QDate(2000, 1, 1), QStringLiteral("Period: All Dates")},
        {"between", K::Between, U::Day, 1, march, false,
         QStringLiteral(" WHERE (Stay.cidate Between :sdate and :edate) and ") + tail, QDate(),
         QStringLiteral("Period: between 2024-03-01 08:30:00 and 2024-03-31 23:59:59")},
        {"for last 1 day", K::ForLast, U::Day, 1, march, false,
         QStringLiteral(" WHERE  (DateDiff(DAY,Stay.cidate, cast(:today as date)) <= 0)  and ") + tail,
         QDate(), QStringLiteral("Period: for last 1 Days")},
        {"for last 2 quarters", K::ForLast, U::Quarter, 2, march, false,
         QStringLiteral(" WHERE  (DateDiff(MONTH,Stay.cidate, cast(:today as date)) <= 3)  and ") + tail,
         QDate(), QStringLiteral("Period: for last 2 Quarters")},
        {"this day", K::This, U::Day, 1, march, false,
         QStringLiteral(" WHERE ") + month +
             QStringLiteral(
                 "And extract(DAY FROM Stay.cidate)=extract(DAY FROM cast(:today as date))  and ") +
             tail,
         march, QStringLiteral("Period: this Day")},
        {"this week", K::This, U::Week, 1, march, false,
         QStringLiteral(
             " WHERE  (cast(Stay.cidate as date)-mod(extract(WEEKDAY FROM Stay.cidate)+6,7))=(cast("
             "cast(:today as date) as date)-mod(extract(WEEKDAY FROM cast(:today as date))+6,7))  "
             "and ") +
             tail,
         QDate(2024, 3, 11), QStringLiteral("Period: this Week")},
        {"this month", K::This, U::Month, 1, march, false,
         QStringLiteral(" WHERE ") + month + QStringLiteral(" and ") + tail, QDate(2024, 3, 1),
         QStringLiteral("Period: this Month")},
        {"this quarter in March", K::This, U::Quarter, 1, march, false,
         QStringLiteral(" WHERE ") + quarter + tail, QDate(2024, 1, 1),
         QStringLiteral("Period: this Quarter")},
        {"this quarter in December", K::This, U::Quarter, 1, december, false,
         QStringLiteral(" WHERE ") + quarter + tail, QDate(2024, 10, 1),
         QStringLiteral("Period: this Quarter")},
        {"this year", K::This, U::Year, 1, december, false,
         QStringLiteral(
             " WHERE  extract(YEAR FROM Stay.cidate)=extract(YEAR FROM cast(:today as date))  and ") +
             tail,
         QDate(2024, 1, 1), QStringLiteral("Period: this Year")},
        {"for date", K::This, U::Year, 1, march, true,
         QStringLiteral(" WHERE (Stay.cidate < :fdate) and ") + tail, QDate(),
         QStringLiteral("for date: 2024-03-05")},
    };
    for (const Case &c : cases) {
        TReportPeriod period;
        period.Kind = c.Kind;
        // Both units get the same value, so the table needs one Unit column for the "this" and the
        // "for last" kinds.
        period.LastUnit = period.ThisUnit = c.Unit;
        period.LastCount = c.Count;
        period.Today = c.Today;
        // The range and the For Date are filled in for all cases, which shows that the kinds that
        // do not use them ignore them.
        period.FromDate = QDate(2024, 3, 1);
        period.FromTime = QTime(8, 30);
        period.ToDate = QDate(2024, 3, 31);
        period.ToTime = QTime(23, 59, 59);
        period.ForDate = QDate(2024, 3, 5);
        // Both flags are needed for the For Date to count; it then takes precedence over Kind, as
        // the last case shows with "this year".
        period.ForDateChoice = period.ForDateChosen = c.ForDate;
        period.PeriodField = f;
        EXPECT_EQ(period.BuildPeriodCondition(), c.Condition) << c.Name;
        EXPECT_EQ(period.PeriodStart.date(), c.Start) << c.Name;
        EXPECT_EQ(period.GetPeriodText(), c.Text) << c.Name;
    }

    // The For Date checked for an inventory report counts no more once a code without the choice is chosen.
    TReportPeriod other;
    other.Kind = K::This;
    other.ThisUnit = U::Month;
    other.ForDate = QDate(2024, 3, 5);
    other.ForDateChoice = other.ForDateChosen = true;
    EXPECT_EQ(other.GetPeriodText(), QStringLiteral("for date: 2024-03-05"));
    // ForDateChosen stays true on purpose: without the choice it must have no effect on the
    // heading or on the condition.
    other.ForDateChoice = false;
    EXPECT_EQ(other.GetPeriodText(), QStringLiteral("Period: this Month"));
    other.PeriodField = f;
    EXPECT_FALSE(other.BuildPeriodCondition().contains(QLatin1String(":fdate")));

    // Between one day, whatever the times, reads as that day.
    TReportPeriod oneDay;
    oneDay.Kind = K::Between;
    oneDay.FromDate = oneDay.ToDate = QDate(2024, 3, 5);
    // The start time is later than the end time, yet only the dates decide the heading.
    oneDay.FromTime = QTime(10, 0);
    oneDay.ToTime = QTime(9, 0);
    EXPECT_EQ(oneDay.GetPeriodText(), QStringLiteral("for date: 2024-03-05"));
}

namespace {

// Closed orders by their end date, and the ones a period selects, on a pinned day.
class ReportPeriodDbTest : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        // A fatal failure in the base SetUp returns only to this point, so the check keeps the
        // deletes from running on a database that was not set up.
        if (HasFatalFailure()) return;
        Exec(QStringLiteral("delete from OrderPmnt"));
        Exec(QStringLiteral("delete from MenuMod"));
        Exec(QStringLiteral("delete from MenuItem"));
        // Orders go last, after the rows of the other tables, so that nothing left there can refer
        // to them. The tests then find only the orders they insert.
        Exec(QStringLiteral("delete from SOrder"));
    }
    void Closed(int OrderNo, const QDateTime &EDate)
    {
        Exec(QStringLiteral(
                 "insert into SOrder (orderno, status, sdate, edate, partscount) values (?, 1, ?, ?, "
                 "1)"),
             {OrderNo, EDate, EDate});
    }
    // Runs the condition as a report would and returns the matching order numbers in ascending
    // order, so the expected lists do not depend on the order of the rows.
    QList<int> Selected(TReportPeriod::TKind Kind, TReportPeriod::TUnit Unit, const QDate &Today)
    {
        TReportPeriod period;
        period.Kind = Kind;
        period.ThisUnit = period.LastUnit = Unit;
        period.Today = Today;
        // The field name goes into the SQL as it stands, so it has to fit the table in the from
        // clause below.
        period.PeriodField = QStringLiteral("SOrder.edate");
        Dataset q(dm->co);
        q.SetSQL(QStringLiteral("select orderno from SOrder") + period.BuildPeriodCondition() +
                 QStringLiteral(" order by orderno"));
        // The condition contains named parameters such as :today. They can be filled only once the
        // SQL is set, and must be before Open.
        period.SetPeriodParams(q);
        q.Open();
        QList<int> found;
        for (q.First(); !q.Eof(); q.Next())
            found << q.FieldByName(QStringLiteral("orderno")).AsInteger();
        return found;
    }
};

QDateTime At(int Y, int M, int D, int H, int Min = 0)
{
    return QDateTime(QDate(Y, M, D), QTime(H, Min));
}

} // namespace

// "This Week" runs from Monday to Sunday of the pinned day's week, also when a new year begins inside it.
TEST_P(ReportPeriodDbTest, ThisWeekIsMondayToSunday)
{
    using U = TReportPeriod::TUnit;
    Closed(1, At(2024, 1, 2, 10)); // the first week of 2024 has the same number
    // The Sunday before the week, one day too early. Orders 3 to 5 run from Monday 30 December to
    // late on Sunday 5 January, and order 6 falls one minute into the next Monday.
    Closed(2, At(2024, 12, 29, 23));
    Closed(3, At(2024, 12, 30, 8));
    Closed(4, At(2025, 1, 1, 12));
    Closed(5, At(2025, 1, 5, 23, 59));
    Closed(6, At(2025, 1, 6, 0, 1));
    // The same edges in the middle of a year: Sunday the 9th and Monday the 17th are outside, the
    // 10th and the 16th inside.
    Closed(7, At(2024, 6, 9, 22));
    Closed(8, At(2024, 6, 10, 0, 1));
    Closed(9, At(2024, 6, 16, 23));
    Closed(10, At(2024, 6, 17, 6));
    EXPECT_EQ(Selected(TReportPeriod::TKind::This, U::Week, QDate(2024, 12, 30)), (QList<int>{3, 4, 5}));
    // A day after New Year must select the same week as the Monday before it, though the year
    // differs.
    EXPECT_EQ(Selected(TReportPeriod::TKind::This, U::Week, QDate(2025, 1, 3)), (QList<int>{3, 4, 5}));
    EXPECT_EQ(Selected(TReportPeriod::TKind::This, U::Week, QDate(2024, 6, 12)), (QList<int>{8, 9}));
}

// With the business day beginning at 01:00, an order closed at 00:30 belongs to yesterday's business day,
// outside "This Day", yet it was closed today, inside "For Last 1 Days".
TEST_P(ReportPeriodDbTest, BusinessDayAndCalendarDays)
{
    using K = TReportPeriod::TKind;
    using U = TReportPeriod::TUnit;
    // Minutes after midnight at which the business day begins: 60 is 01:00. It is set before
    // Selected builds a condition.
    Prefs->MidnightMinutes = 60;
    const QDate today(2024, 6, 12);
    Closed(1, At(2024, 6, 12, 0, 30));
    Closed(2, At(2024, 6, 12, 9));
    Closed(3, At(2024, 6, 11, 23));
    EXPECT_EQ(Selected(K::This, U::Day, today), (QList<int>{2}));
    // Orders 1 and 2 have a calendar difference of 0 days and match; order 3 was closed the day
    // before, a difference of 1, and does not.
    EXPECT_EQ(Selected(K::ForLast, U::Day, today), (QList<int>{1, 2}));
}

// Supplies the database for the TEST_P cases only; the plain test of the condition texts runs
// without it.
INSTANTIATE_TEST_SUITE_P(Db, ReportPeriodDbTest, ::testing::Values(Where::Embedded), WhereName);
