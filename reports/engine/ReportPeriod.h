#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class Dataset;

// The period chosen on the reports page, without the page: its controls bind to these fields, and the report
// classes that report over the page's period (the folio list) take a copy. BuildPeriodCondition makes the SQL
// condition on PeriodField, SetPeriodParams gives a query the instants it names, GetPeriodText the heading.
class TReportPeriod
{
public:
    enum class TKind
    {
        AllDates,
        Between,
        ForLast,
        This
    };
    // The units of "For Last" (plural captions) and "This", in the lists' order.
    enum class TUnit
    {
        Day,
        Week,
        Month,
        Quarter,
        Year
    };

    TKind Kind = TKind::AllDates;
    QDate FromDate, ToDate; // Between, with their times
    QTime FromTime = QTime(0, 0), ToTime = QTime(23, 59, 59);
    int LastCount = 1; // For Last N units
    TUnit LastUnit = TUnit::Day;
    TUnit ThisUnit = TUnit::Day;
    // The For Date and its choice: ForDateChoice when the two radio buttons are shown, ForDateChosen when
    // the For Date one is checked; the For Date counts, in the condition and the text, only with both.
    QDate ForDate;
    bool ForDateChoice = false;
    bool ForDateChosen = false;
    int ReportCode = 0;

    QString PeriodField; // the SQL date column of the condition, set before each use
    // "This" counts by the business day (MidnightMinutes); a column of plain dates, kept without a time,
    // is taken as it stands.
    bool ShiftBusinessDay = true;
    QDateTime PeriodStart; // the start of the chosen period
    QDateTime PeriodFrom;  // the last from and to instants given to a query
    QDateTime PeriodTo;
    QDate Today; // the day "This" and "For Last" count from (the parameter "today"); null: the current date

    // " WHERE " + the chosen period's test on PeriodField + " not (<field> is null) "; sets PeriodStart for
    // All Dates and This.
    QString BuildPeriodCondition();
    // The query's parameters among "sdate", "edate", "fdate", "fmdate" and "today".
    void SetPeriodParams(Dataset &Query);
    QString GetPeriodText() const;

    static QString UnitCaption(TUnit Unit, bool Plural);
};

// The grouping expression of the sales by period on PeriodField shifted by the business day: Unit is the
// report code 0 to 6 (day, week, month, quarter, year, hour, day of week) or 67 (year-month, of the orders'
// end dates unshifted); the reports by period list give their list's index.
QString GroupingExpression(int Unit, const QString &PeriodField);
// The day number of PeriodField shifted by the business day (days since 30 December 1899), which the reports
// by day select as "Date1" and sort by.
QString DayNumberExpression(const QString &PeriodField);

// The period of the reports page, which the page binds its controls to.
TReportPeriod &ReportsPeriod();
