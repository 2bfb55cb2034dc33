#pragma once
#include <QString>

class QDate;
class QDateTime;

// Number and date formatting of the whole program. Numbers always use "." as the decimal separator and ","
// for digit grouping, whatever the user's regional settings are.

// A date-time value: days since 1899-12-30 plus the elapsed fraction of the day. Before 1899-12-30 the
// integer part is the (negative) day and the fraction is still the positive time of day, so -1.25 is
// 1899-12-29 06:00.
using TDateTime = double;

// The formats that the patterns "c", "t", "tt" and an empty pattern stand for.
inline constexpr const char *ShortDateFormat = "yyyy-mm-dd";
inline constexpr const char *ShortTimeFormat = "hh:nn";
inline constexpr const char *LongTimeFormat = "hh:nn:ss";

// Value formatted by a number pattern such as "#,##0.00":
// "0" a digit, "#" a digit when there is one, "," digit grouping (anywhere before the point), "." the decimal
// point, "E+00"/"E-00" an exponent, text in single or double quotes copied as it stands, other characters
// copied too. Up to three sections separated by ";" are for positive, negative and zero values; a negative
// value without its own section gets a "-" in front of the first section. A value that rounds to zero is
// shown without a sign. Rounding is half away from zero on the value's shortest decimal form, so 2.675 with
// "0.00" gives 2.68. An empty pattern gives the general form (up to 15 significant digits, exponent form
// like "1E20" and "1.5E-7" for large and small values).
QString FormatFloat(const QString &Pattern, double Value);

// DateTime formatted by a pattern such as "yyyy-mm-dd hh:nn:ss". Letters in any case: y/yy two-digit year,
// yyyy four-digit year; m, mm month, mmm, mmmm its short and long English name (minutes when the m follows
// an hour letter); d, dd day, ddd, dddd day names; h, hh hour; n, nn minute; s, ss second; z, zzz
// milliseconds; am/pm and a/p (12-hour clock, written in the pattern's letter case); c short date and long
// time; t short time, tt long time; "/" and ":" are written as they stand; text in single or double quotes is
// copied. An empty pattern gives the short date followed by the long time.
QString FormatDateTime(const QString &Pattern, const QDateTime &DateTime);
// A date-time as documents show it: the short date and the long time, the time left out when it is exactly
// midnight; empty for a null value.
QString DateTimeToStr(const QDateTime &DateTime);

// Conversions between Qt's dates and date-time values; exact for whole seconds, millisecond resolution.
TDateTime DateTimeToSerial(const QDateTime &DateTime);
TDateTime DateToSerial(const QDate &Date);
QDateTime SerialToDateTime(TDateTime Value);
QDate SerialToDate(TDateTime Value);
