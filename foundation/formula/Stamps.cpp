/*
 * Converts between day-number doubles and date or time text, and splits such values into calendar
 * parts. Going out, DayOf and MsOfDay separate a value into a whole day and milliseconds, and
 * CivilFromDays turns the day into year, month and day. Coming in, the text is cleaned of quotes
 * and stray blanks, read part by part with defaults, carried into range and joined into one
 * number. Calendar work is done in integers, and no state is kept between calls.
 */
#include "foundation/formula/Stamps.h"
#include <QStringList>
#include <cmath>

namespace {

constexpr qint64 kMsPerDay = 86400000;
// 1 January of year 1, and a last day far beyond any use (about year 270 million) that keeps arithmetic
// exact.
constexpr qint64 kMinDay = -693593;
constexpr qint64 kMaxDay = 100'000'000'000;

// Rounds down where C++ division rounds towards zero, so that negative parts borrow from the next
// larger one: FloorDiv(-1, 12) is -1 and FloorMod(-1, 12) is 11.
qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
qint64 FloorMod(qint64 a, qint64 b)
{
    return a - FloorDiv(a, b) * b;
}

// Days since 1899-12-30 of a day of the proleptic Gregorian calendar, and back.
qint64 DaysFromCivil(qint64 y, qint64 m, qint64 d)
{
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    const qint64 era = FloorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
    // April, 61 for May.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. The two constants move the origin from 1 March of year 0 to
    // 1970-01-01 and then to 1899-12-30.
    return era * 146097 + doe - 719468 + 25569;
}

void CivilFromDays(qint64 days, qint64 &y, int &m, int &d)
{
    const qint64 z = days - 25569 + 719468;
    const qint64 era = FloorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on the era's
    // final day, 146096, which would otherwise fall in year 400 instead of 399.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// Cuts towards zero, so -1.25 belongs to day -1. The clamp comes before the cast because
// converting a double outside the integer's range is undefined.
qint64 DayOf(double value)
{
    if (!std::isfinite(value)) return kMinDay;
    return qint64(std::clamp(std::trunc(value), double(kMinDay), double(kMaxDay)));
}

// The fraction counts forwards whatever the sign: -1.25 gives a quarter of a day, 06:00. The cap
// holds a time that rounds up to midnight at 23:59:59.999, since DayOf would not move on to the
// next day with it.
qint64 MsOfDay(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > double(kMaxDay)) return 0;
    return std::min<qint64>(std::llround(std::fabs(value - std::trunc(value)) * kMsPerDay), kMsPerDay - 1);
}

QString Two(qint64 v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// One double quote at each end removed, between trims.
QString Unquoted(const QString &text)
{
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('"'))) s.remove(0, 1);
    if (s.endsWith(QLatin1Char('"'))) s.chop(1);
    return s.trimmed();
}

bool StartsWithDigit(const QString &s)
{
    return !s.isEmpty() && s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('9');
}

// A whole number, or the default; the magnitude is limited so that carrying parts cannot overflow.
qint64 PartOr(const QString &part, qint64 fallback, qint64 limit)
{
    bool ok = false;
    const qint64 v = part.trimmed().toLongLong(&ok);
    // A number beyond the limit is clamped, but one that does not fit 64 bits fails to parse and
    // gives the fallback, as empty text does.
    return ok ? std::clamp(v, -limit, limit) : fallback;
}

} // namespace

QString DateToStamp(double Date)
{
    qint64 y = 1;
    int m = 1, d = 1;
    CivilFromDays(DayOf(Date), y, m, d);
    return QString::number(y).rightJustified(4, QLatin1Char('0')) + QLatin1Char('/') + Two(m) +
           QLatin1Char('/') + Two(d);
}

QString TimeToStamp(double Time)
{
    const qint64 ms = MsOfDay(Time);
    return Two(ms / 3600000) + QLatin1Char(':') + Two(ms / 60000 % 60) + QLatin1Char(':') +
           Two(ms / 1000 % 60) + QLatin1Char('.') +
           QString::number(ms % 1000).rightJustified(3, QLatin1Char('0'));
}

QString DateTimeToStamp(double DateTime)
{
    return DateToStamp(DateTime) + QLatin1Char(' ') + TimeToStamp(DateTime);
}

double StampToDate(const QString &Text)
{
    QString s = Unquoted(Text);
    // Blanks around "/" go first, so that the next blank found is the one before a time part.
    s.replace(QStringLiteral(" /"), QStringLiteral("/")).replace(QStringLiteral("/ "), QStringLiteral("/"));
    s = s.trimmed();
    if (!StartsWithDigit(s)) return 0;
    const int blank = s.indexOf(QLatin1Char(' '), 1);
    if (blank > 0) s.truncate(blank);
    qint64 year = 1, month = 1, day = 1;
    const int slash = s.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        year = PartOr(s, 1, 1'000'000'000);
    } else {
        year = PartOr(s.left(slash), 1, 1'000'000'000);
        QString rest = s.mid(slash + 1);
        const int second = rest.indexOf(QLatin1Char('/'));
        // With a single "/" the second part is the day and the month stays 1: "2024/5" is 5
        // January 2024.
        if (second > 0) {
            month = PartOr(rest.left(second), 1, 10'000'000'000);
            rest = rest.mid(second + 1);
        }
        day = PartOr(rest, 1, 10'000'000'000);
    }
    // The month is made zero-based for the carry: 13 becomes 12, one year on and January; 0
    // becomes -1, one year back and December.
    year += FloorDiv(month - 1, 12);
    month = FloorMod(month - 1, 12) + 1;
    if (year < 1) return double(kMinDay);
    // The day is added to the month's first day, so any excess runs on by itself: 2024/02/30 is 1
    // February plus 29 days.
    return double(std::max(DaysFromCivil(year, month, 1) + day - 1, kMinDay));
}

double StampToTime(const QString &Text)
{
    QString s = Unquoted(Text);
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    for (const char *sep : {"/", ":", "."}) {
        const QString c = QLatin1String(sep);
        s.replace(QLatin1Char(' ') + c, c).replace(c + QLatin1Char(' '), c);
    }
    const int blank = s.indexOf(QLatin1Char(' '));
    if (blank > 0) s = s.mid(blank + 1).trimmed();
    if (!s.startsWith(QLatin1Char('-')) && !StartsWithDigit(s)) return 0;
    constexpr qint64 limit = 1'000'000'000'000;
    // value() gives an empty string for a part that is not there, which PartOr reads as 0.
    const QStringList parts = s.split(QLatin1Char(':'));
    qint64 h = PartOr(parts.value(0), 0, limit), m = PartOr(parts.value(1), 0, limit);
    const QString seconds = parts.mid(2).join(QLatin1Char(':'));
    const int point = seconds.indexOf(QLatin1Char('.'));
    qint64 sec = PartOr(point < 0 ? seconds : seconds.left(point), 0, limit);
    // The digits after the point are a count of milliseconds, not a decimal fraction: ".5" is 5
    // ms.
    qint64 ms = point < 0 ? 0 : PartOr(seconds.mid(point + 1), 0, limit);
    // Carrying must go from the smallest unit up, as each step can change the next. "-1:00" ends
    // as day -1 plus 23 hours, which is minus one hour.
    sec += FloorDiv(ms, 1000);
    ms = FloorMod(ms, 1000);
    m += FloorDiv(sec, 60);
    sec = FloorMod(sec, 60);
    h += FloorDiv(m, 60);
    m = FloorMod(m, 60);
    const qint64 days = FloorDiv(h, 24);
    h = FloorMod(h, 24);
    return double(days) + double(((h * 60 + m) * 60 + sec) * 1000 + ms) / kMsPerDay;
}

double StampToDateTime(const QString &Text)
{
    const QString s = Text.trimmed();
    const bool hasTime = s.contains(QLatin1Char(':'));
    if (!s.contains(QLatin1Char('/'))) return hasTime ? StampToTime(s) : StampToDate(s);
    const double date = StampToDate(s);
    if (!hasTime) return date;
    const double time = StampToTime(s);
    // Before day 0 the time is subtracted, to match how MsOfDay reads it: 1899/12/29 06:00 is -1 -
    // 0.25 = -1.25.
    return date >= 0 ? date + time : date - time;
}

// The length is the distance between the first days of this month and the next, so leap years need
// no rule of their own. Values that DayOf puts on the first day, non-finite ones included, give 0.
int DaysInMonthOf(double Date)
{
    const qint64 day = DayOf(Date);
    if (day <= kMinDay) return 0;
    qint64 y = 1;
    int m = 1, d = 1;
    CivilFromDays(day, y, m, d);
    const qint64 nextY = m == 12 ? y + 1 : y;
    const int nextM = m == 12 ? 1 : m + 1;
    return int(DaysFromCivil(nextY, nextM, 1) - DaysFromCivil(y, m, 1));
}

// FloorMod keeps the weekday in range for negative days: day -1 gives 4 + 1 = 5, a Friday.
TStampParts DecodeStamp(double DateTime)
{
    TStampParts parts;
    const qint64 day = DayOf(DateTime);
    CivilFromDays(day, parts.Year, parts.Month, parts.Day);
    const qint64 ms = MsOfDay(DateTime);
    parts.Hour = int(ms / 3600000);
    parts.Minute = int(ms / 60000 % 60);
    parts.Second = int(ms / 1000 % 60);
    parts.MSec = int(ms % 1000);
    // Day 0, 1899-12-30, was a Saturday.
    parts.WeekDay = int(FloorMod(day + 5, 7)) + 1;
    return parts;
}
