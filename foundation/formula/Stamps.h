#pragma once
#include <QString>

// Date and time stamps of the formula evaluator. A date-time value is a number of days since 30 December 1899
// plus the elapsed fraction of the day; before that day the fraction is the time of day counted forwards.
// Stamps: date YYYY/MM/DD (the year with at least four digits), time HH:MM:SS.mmm, date-time "date time".
// None of these fails: unreadable parts count as described, dates stay from 1 January of year 1 onwards.

QString DateToStamp(double Date);
QString TimeToStamp(double Time);
QString DateTimeToStamp(double DateTime);

// "2024/13/01" is 1 January 2025, "2024/0/15" 15 December 2023, "2024/02/30" 1 March 2024; a time part after
// a blank is ignored. Text that does not begin with a digit gives 0.
double StampToDate(const QString &Text);
// "H:M:S.ms" with each part carried upwards ("0:90" is 1:30, "25:00" one day and one hour); a date part
// before a blank is ignored.
double StampToTime(const QString &Text);
// A date, a time or both, by the "/" and ":" the text holds.
double StampToDateTime(const QString &Text);

// Days of the date's month (28 to 31); 0 for 1 January of year 1.
int DaysInMonthOf(double Date);

// The parts of a date-time value's date and time of day.
struct TStampParts
{
    qint64 Year = 1;
    int Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, MSec = 0;
    int WeekDay = 1; // 1 Monday ... 7 Sunday
};
TStampParts DecodeStamp(double DateTime);
