#include "reports/engine/ReportPeriod.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

// The condition, the period start and the heading of each kind of period, on a pinned day.
TEST(ReportPeriod, ConditionStartAndTextOfEachKind)
{
    using K = TReportPeriod::TKind;
    using U = TReportPeriod::TUnit;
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
    const QDate march(2024, 3, 13), december(2024, 12, 5);
    const QString f = QStringLiteral("Stay.cidate");
    const QString tail = QStringLiteral(" not (Stay.cidate is null) ");
    const QString month =
        QStringLiteral(" extract(MONTH FROM Stay.cidate)=extract(MONTH FROM current_date) And "
                       "extract(YEAR FROM Stay.cidate)=extract(YEAR FROM current_date) ");
    const QString quarter =
        QStringLiteral(" ((extract(month from Stay.cidate)-1) / 3)+1=((extract(month from "
                       "current_date)-1) / 3)+1 And extract(YEAR FROM Stay.cidate)=extract(YEAR "
                       "FROM current_date)   and ");
    const Case cases[] = {
        {"all dates", K::AllDates, U::Day, 1, march, false, QStringLiteral(" WHERE ") + tail,
         QDate(2000, 1, 1), QStringLiteral("Period: All Dates")},
        {"between", K::Between, U::Day, 1, march, false,
         QStringLiteral(" WHERE (Stay.cidate Between :sdate and :edate) and ") + tail, QDate(),
         QStringLiteral("Period: between 2024-03-01 08:30:00 and 2024-03-31 23:59:59")},
        {"for last 1 day", K::ForLast, U::Day, 1, march, false,
         QStringLiteral(" WHERE  (DateDiff(DAY,Stay.cidate, current_date) <= 0)  and ") + tail, QDate(),
         QStringLiteral("Period: for last 1 Days")},
        {"for last 2 quarters", K::ForLast, U::Quarter, 2, march, false,
         QStringLiteral(" WHERE  (DateDiff(MONTH,Stay.cidate, current_date) <= 3)  and ") + tail, QDate(),
         QStringLiteral("Period: for last 2 Quarters")},
        {"this day", K::This, U::Day, 1, march, false,
         QStringLiteral(" WHERE ") + month +
             QStringLiteral("And extract(DAY FROM Stay.cidate)=extract(DAY FROM current_date)  and ") + tail,
         march, QStringLiteral("Period: this Day")},
        {"this week", K::This, U::Week, 1, march, false,
         QStringLiteral(" WHERE  extract(WEEK FROM Stay.cidate)=extract(WEEK FROM current_date) And "
                        "extract(YEAR FROM Stay.cidate)=extract(YEAR FROM current_date)   and ") +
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
         QStringLiteral(" WHERE  extract(YEAR FROM Stay.cidate)=extract(YEAR FROM current_date)  and ") +
             tail,
         QDate(2024, 1, 1), QStringLiteral("Period: this Year")},
        {"for date", K::This, U::Year, 1, march, true,
         QStringLiteral(" WHERE (Stay.cidate < :fdate) and ") + tail, QDate(),
         QStringLiteral("for date: 2024-03-05")},
    };
    for (const Case &c : cases) {
        TReportPeriod period;
        period.Kind = c.Kind;
        period.LastUnit = period.ThisUnit = c.Unit;
        period.LastCount = c.Count;
        period.Today = c.Today;
        period.FromDate = QDate(2024, 3, 1);
        period.FromTime = QTime(8, 30);
        period.ToDate = QDate(2024, 3, 31);
        period.ToTime = QTime(23, 59, 59);
        period.ForDate = QDate(2024, 3, 5);
        period.ForDateChoice = period.ForDateChosen = c.ForDate;
        period.PeriodField = f;
        EXPECT_EQ(period.BuildPeriodCondition(), c.Condition) << c.Name;
        EXPECT_EQ(period.PeriodStart.date(), c.Start) << c.Name;
        EXPECT_EQ(period.GetPeriodText(), c.Text) << c.Name;
    }

    // Between one day, whatever the times, reads as that day.
    TReportPeriod oneDay;
    oneDay.Kind = K::Between;
    oneDay.FromDate = oneDay.ToDate = QDate(2024, 3, 5);
    oneDay.FromTime = QTime(10, 0);
    oneDay.ToTime = QTime(9, 0);
    EXPECT_EQ(oneDay.GetPeriodText(), QStringLiteral("for date: 2024-03-05"));
}
