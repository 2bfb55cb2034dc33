/*
 * Turns the period a user chose into a SQL WHERE text, the values for its parameters and a caption
 * in words. BuildPeriodCondition comes first: it writes the text and, for some kinds, sets
 * PeriodStart. SetPeriodParams then fills whichever of the named parameters the query holds, and
 * may replace PeriodStart. GetPeriodText reads the same choice on its own, so a new kind needs a
 * branch in both. The two expression functions at the end give SQL for grouping rows by a shifted
 * date field.
 */
#include "reports/engine/ReportPeriod.h"
#include "data/Dataset.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "logic/BusinessDay.h"

namespace {

// The day the period counts from, bound as a parameter so that a pinned day and the workstation's clock,
// never the server's, decide it.
const QString TodaySql = QStringLiteral("cast(:today as date)");

QString QuarterOf(const QString &X)
{
    // Relies on whole-number division in the database: May gives (5-1)/3 = 1, plus 1 is quarter 2.
    // The sum has no outer brackets, which is enough for the comparison with "=" but not for use
    // inside a product.
    return QStringLiteral("((extract(month from ") + X + QStringLiteral(")-1) / 3)+1");
}

QString YearTest(const QString &F)
{
    return QStringLiteral("extract(YEAR FROM ") + F + QStringLiteral(")=extract(YEAR FROM ") + TodaySql +
           QStringLiteral(") ");
}

QString MonthAndYearTest(const QString &F)
{
    // The year is tested too, since the month number alone would match that month in every year.
    return QStringLiteral(" extract(MONTH FROM ") + F + QStringLiteral(")=extract(MONTH FROM ") + TodaySql +
           QStringLiteral(") ") + QStringLiteral("And ") + YearTest(F);
}

// The Monday of X's week (WEEKDAY counts from Sunday as 0): a week is the same week across a new year,
// where the week number and the year would part it.
QString MondayOf(const QString &X)
{
    // Adding 6 modulo 7 gives the days since Monday: Wednesday is (3+6) mod 7 = 2 days back,
    // Sunday (0+6) mod 7 = 6 days back.
    return QStringLiteral("(cast(") + X + QStringLiteral(" as date)-mod(extract(WEEKDAY FROM ") + X +
           QStringLiteral(")+6,7))");
}

// Which parameters a query has depends on the condition chosen, so each is looked for before it is
// set.
bool HasParam(const Dataset &Query, const char *Name)
{
    for (const Param &param : Query.Params())
        if (param.Name().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QDateTime Midnight(const QDate &Day)
{
    return QDateTime(Day, QTime(0, 0));
}

} // namespace

QString TReportPeriod::UnitCaption(TUnit Unit, bool Plural)
{
    // Both tables are indexed by the unit's number and must keep the order of TUnit.
    static const char *const singular[] = {"Day", "Week", "Month", "Quarter", "Year"};
    static const char *const plural[] = {"Days", "Weeks", "Months", "Quarters", "Years"};
    return QLatin1String((Plural ? plural : singular)[int(Unit)]);
}

QString TReportPeriod::BuildPeriodCondition()
{
    const QDate today = Today.isNull() ? QDate::currentDate() : Today;
    QString condition;
    // A chosen single date outranks Kind. The test takes everything before :fdate, and this branch
    // leaves PeriodStart as it was.
    if (ForDateChoice && ForDateChosen) {
        condition = QStringLiteral("(") + PeriodField + QStringLiteral(" < :fdate)");
    } else {
        switch (Kind) {
        case TKind::AllDates:
            // No condition is needed here, but PeriodStart still gets a value for the parameters
            // that read it.
            PeriodStart = Midnight(QDate(2000, 1, 1));
            break;
        case TKind::Between:
            condition = QStringLiteral("(") + PeriodField + QStringLiteral(" Between :sdate and :edate)");
            break;
        case TKind::ForLast: {
            static const char *const units[] = {"DAY", "WEEK", "MONTH", "MONTH", "YEAR"};
            // The current unit counts as the first one: the last 7 days give 6, which is today and
            // the six days before it.
            const int back = (LastCount - 1) * (LastUnit == TUnit::Quarter ? 3 : 1);
            condition = QStringLiteral(" (DateDiff(") + QLatin1String(units[int(LastUnit)]) +
                        QLatin1Char(',') + PeriodField + QStringLiteral(", ") + TodaySql +
                        QStringLiteral(") <= ") + QString::number(back) + QStringLiteral(") ");
            break;
        }
        case TKind::This: {
            // The shift is applied to the field for this kind only; the others compare the field
            // as stored.
            const QString f = ShiftBusinessDay ? ShiftByMidnightMinutesSql(PeriodField) : PeriodField;
            switch (ThisUnit) {
            case TUnit::Day:
                condition = MonthAndYearTest(f) + QStringLiteral("And extract(DAY FROM ") + f +
                            QStringLiteral(")=extract(DAY FROM ") + TodaySql + QStringLiteral(") ");
                PeriodStart = Midnight(today);
                break;
            case TUnit::Week:
                condition =
                    QLatin1Char(' ') + MondayOf(f) + QLatin1Char('=') + MondayOf(TodaySql) + QLatin1Char(' ');
                // Qt numbers Monday 1 to Sunday 7, so a Sunday goes back six days, the same Monday
                // that MondayOf finds in SQL.
                PeriodStart = Midnight(today.addDays(1 - today.dayOfWeek()));
                break;
            case TUnit::Month:
                condition = MonthAndYearTest(f);
                PeriodStart = Midnight(QDate(today.year(), today.month(), 1));
                break;
            case TUnit::Quarter:
                condition = QLatin1Char(' ') + QuarterOf(f) + QLatin1Char('=') + QuarterOf(TodaySql) +
                            QStringLiteral(" And ") + YearTest(f) + QLatin1Char(' ');
                // The whole-number division must come before the multiplication: August gives
                // (8-1)/3*3+1 = 7, so the quarter starts on 1 July.
                PeriodStart = Midnight(QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1));
                break;
            case TUnit::Year:
                condition = QLatin1Char(' ') + YearTest(f);
                PeriodStart = Midnight(QDate(today.year(), 1, 1));
                break;
            }
            break;
        }
        }
    }
    // With no condition the text is just the null test, so a WHERE is always there and further
    // tests can be joined with "and".
    if (!condition.isEmpty()) condition += QStringLiteral(" and ");
    return QStringLiteral(" WHERE ") + condition + QStringLiteral(" not (") + PeriodField +
           QStringLiteral(" is null) ");
}

void TReportPeriod::SetPeriodParams(Dataset &Query)
{
    // Must stay ahead of fdate and fmdate, which may take the PeriodStart set here.
    if (HasParam(Query, "sdate")) {
        PeriodFrom = QDateTime(FromDate, QTime(FromTime.hour(), FromTime.minute(), FromTime.second()));
        PeriodStart = PeriodFrom;
        Query.ParamByName(QStringLiteral("sdate")).SetValue(PeriodFrom);
    }
    if (HasParam(Query, "edate")) {
        // BETWEEN includes its end, so the milliseconds are filled up: an end of 23:59:59 becomes
        // 23:59:59.999 and rows within that last second still count.
        PeriodTo = QDateTime(ToDate, QTime(ToTime.hour(), ToTime.minute(), ToTime.second(), 999));
        Query.ParamByName(QStringLiteral("edate")).SetValue(PeriodTo);
    }
    // The condition uses "<", so a ForDate of 5 March is bound as 6 March 00:00 and the whole day
    // is included. Report code 73 takes PeriodStart instead, as left by sdate or
    // BuildPeriodCondition.
    if (HasParam(Query, "fdate"))
        Query.ParamByName(QStringLiteral("fdate"))
            .SetValue(ReportCode == 73 ? PeriodStart : Midnight(ForDate.addDays(1)));
    if (HasParam(Query, "fmdate")) Query.ParamByName(QStringLiteral("fmdate")).SetValue(PeriodStart);
    // The fallback for an unset Today must remain the one in BuildPeriodCondition, which works out
    // PeriodStart from it.
    if (HasParam(Query, "today"))
        Query.ParamByName(QStringLiteral("today")).SetValue(Today.isNull() ? QDate::currentDate() : Today);
}

QString TReportPeriod::GetPeriodText() const
{
    const auto date = [](const QDate &Day) {
        return FormatDateTime(QString::fromLatin1(ShortDateFormat), Midnight(Day));
    };
    const auto time = [](const QTime &At) {
        // The day is only a carrier for the time, as the formatter takes a date with a time.
        return FormatDateTime(QString::fromLatin1(LongTimeFormat), QDateTime(QDate(2000, 1, 1), At));
    };
    QString text = TranslateText(585, QStringLiteral("Period: All Dates"));
    switch (Kind) {
    case TKind::AllDates:
        break;
    case TKind::Between:
        // For a single day the times are left out of the caption, even when they narrow the
        // period.
        if (FromDate == ToDate)
            text = TranslateText(557, QStringLiteral("for date:")) + QLatin1Char(' ') + date(FromDate);
        else
            text = TranslateText(558, QStringLiteral("Period: between")) + QLatin1Char(' ') + date(FromDate) +
                   QLatin1Char(' ') + time(FromTime) + QStringLiteral(" and ") + date(ToDate) +
                   QLatin1Char(' ') + time(ToTime);
        break;
    case TKind::ForLast:
        text = TranslateText(559, QStringLiteral("Period: for last")) + QLatin1Char(' ') +
               QString::number(LastCount) + QLatin1Char(' ') + UnitCaption(LastUnit, true);
        break;
    case TKind::This:
        text = TranslateText(560, QStringLiteral("Period: this")) + QLatin1Char(' ') +
               UnitCaption(ThisUnit, false);
        break;
    }
    // Comes last to replace the text of any Kind, the same precedence as in BuildPeriodCondition.
    if (ForDateChoice && ForDateChosen)
        text = TranslateText(557, QStringLiteral("for date:")) + QLatin1Char(' ') + date(ForDate);
    return text;
}

QString GroupingExpression(int Unit, const QString &PeriodField)
{
    const QString f = ShiftByMidnightMinutesSql(PeriodField);
    switch (Unit) {
    case 0:
        return QStringLiteral(" cast(") + f + QStringLiteral(" as date) ");
    case 3:
        return QuarterOf(f);
    case 67:
        return QStringLiteral(
            " extract(YEAR from SOrder.edate) || '-' || lpad(extract(MONTH from SOrder.edate),2,'0')");
    default:
        break;
    }
    // Indexed by Unit; the empty places 0 and 3 are answered by the switch above and never reach
    // this table.
    static const char *const parts[] = {nullptr, "WEEK", "MONTH", nullptr, "YEAR", "HOUR", "WEEKDAY"};
    // Has to precede the table lookup, which has entries only up to 6.
    if (Unit < 1 || Unit > 6) throw AppError(QStringLiteral("There is no grouping of unit %1.").arg(Unit));
    return QStringLiteral(" extract(") + QLatin1String(parts[Unit]) + QStringLiteral(" from ") + f +
           QStringLiteral(") ");
}

QString DayNumberExpression(const QString &PeriodField)
{
    // Subtracting two dates gives whole days, so 31.12.1899 is day 1 and 01.01.2000 is day 36526.
    return QStringLiteral("(cast(") + ShiftByMidnightMinutesSql(PeriodField) +
           QStringLiteral(" as date)-cast('30.12.1899' as date))");
}

// One period for the whole program, made at the first call; a change through the reference is seen
// by every later caller.
TReportPeriod &ReportsPeriod()
{
    static TReportPeriod period;
    return period;
}
