/*
 * Checks numbers and date-times formatted by pattern, date tags replaced inside a text, and the
 * conversion between date-times and serial day numbers. The tests run through tables; where an
 * entry has a name, it is printed on failure to show which entry went wrong. Expected texts use
 * English names, a decimal point and a comma for grouping, whatever the settings of the computer.
 * Most date patterns are applied to one fixed afternoon whose day, month, hour and minute all
 * differ, so mixed-up fields are noticed.
 */
#include "foundation/text/Formats.h"
#include "foundation/text/TextHelpers.h"
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    const char *name;
    const char *pattern;
    double value;
    const char *expected;
};

struct DateCase
{
    // Serves both the date patterns and the date tags; for the latter the pattern is a whole text
    // with tags in it.
    const char *name;
    const char *pattern;
    const char *expected;
};

// Thursday 5 March 2026, 14:07:09.045.
const QDateTime Afternoon(QDate(2026, 3, 5), QTime(14, 7, 9, 45));

} // namespace

// A pattern may have sections for positive, negative and zero values, parted by semicolons outside
// quotes. The zero section is chosen after rounding: -0.001 becomes 0.00 and gives "Zero". The
// negative section shows no sign of its own, so -5 becomes "(5.00)"; if that section is empty, the
// first one is used with a minus sign, giving "-5.00".
TEST(FormatFloat, PatternsRoundingAndSections)
{
    // Halves are rounded away from zero on the decimal digits, not on the binary value. 2.675 is
    // stored as slightly less than that, and rounding the stored value would give 2.67 instead of
    // 2.68. 2.674999 really is below the half and stays 2.67.
    const NumberCase cases[] = {
        {"half away from zero on the decimal form", "0.00", 2.675, "2.68"},
        {"an exact half", "0.00", 0.125, "0.13"},
        {"binary noise below the half", "0.00", 1.005, "1.01"},
        {"negative half", "0.00", -2.675, "-2.68"},
        {"carry into a new digit", "0.00", 9.995, "10.00"},
        {"rounding below a half", "0.00", 2.674999, "2.67"},
        {"grouping", "#,##0.00", 1234567.891, "1,234,567.89"},
        {"grouping below a thousand", "#,##0.00", 12.5, "12.50"},
        {"grouping of a negative value", "#,##0.00", -1234.5, "-1,234.50"},
        {"grouping of a fraction", "#,##0.00", 0.5, "0.50"},
        {"zero with #", "#", 0, ""},
        {"zero with #,##0", "#,##0", 0, "0"},
        {"optional decimals shown", "0.##", 1.5, "1.5"},
        {"optional decimals hidden with the point", "0.##", 1, "1"},
        {"no integer digit", "#.##", 0.5, ".5"},
        {"leading zeros", "000", 7, "007"},
        {"more digits than places", "0", 12345.6, "12346"},
        {"half to a whole number", "0", 0.5, "1"},
        {"no decimal places", "#,##0", 2.5, "3"},
        {"tiny value", "0.000", 1e-7, "0.000"},
        {"large value", "0", 1e15, "1000000000000000"},
        {"literal between digits", "00-00", 1234, "12-34"},
        {"double-quoted literal", "\"EUR \"0.00", 3.5, "EUR 3.50"},
        {"single-quoted literal", "0.00' %'", 12, "12.00 %"},
        {"semicolon inside quotes", "0\";\"0", 12, "1;2"},
        {"positive section", "0.00;(0.00);Zero", 5, "5.00"},
        {"negative section", "0.00;(0.00);Zero", -5, "(5.00)"},
        {"zero section", "0.00;(0.00);Zero", 0, "Zero"},
        {"a value that rounds to zero takes the zero section", "0.00;(0.00);Zero", -0.001, "Zero"},
        {"a negative value that rounds to zero has no sign", "0.00", -0.001, "0.00"},
        {"zero without a zero section", "0.00;(0.00)", 0, "0.00"},
        {"empty negative section", "0.00;;Zero", -5, "-5.00"},
        {"exponent", "0.00E+00", 12345, "1.23E+04"},
        {"negative exponent", "0.00E+00", 0.00012345, "1.23E-04"},
        {"exponent without plus", "0.00E-00", 12345, "1.23E04"},
        {"exponent of zero", "0.00E+00", 0, "0.00E+00"},
        {"exponent after a carry", "0.00E+00", 9.999, "1.00E+01"},
        {"negative mantissa", "0.0E+0", -250, "-2.5E+2"},
    };
    // Digits are rounded before they are laid out. With "0.00E+00" the value 9.999 rounds to
    // 10.00, so the mantissa becomes 1.00 and the exponent goes up to 1. Literals between digit
    // places do not interrupt the number: 1234 in "00-00" fills the places from the right and
    // gives "12-34".
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FormatFloat, GeneralFormWithFifteenDigits)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as a little more than 0.3
    // but prints as "0.3". The exponent form starts where the whole part would need a sixteenth
    // digit, at 1e15, and for small values below 0.0001.
    const std::pair<double, const char *> cases[] = {
        {6.5, "6.5"},       {15, "15"},
        {0, "0"},           {0.1, "0.1"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {-2.675, "-2.675"}, {123456789012345, "123456789012345"},
        {1e15, "1E15"},     {0.0001, "0.0001"},
        {0.00001, "1E-5"},  {-1.5e-7, "-1.5E-7"},
    };
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(FloatToStrDot(value), QString::fromLatin1(expected));
        // An empty pattern means this general form.
        EXPECT_EQ(FormatFloat(QString(), value), QString::fromLatin1(expected));
    }
}

TEST(FormatDateTime, PatternLetters)
{
    // The letter m is the minute when it follows an hour letter and the month otherwise, so in "hh
    // dd mm" the day letter between them makes it the month again. An am/pm mark changes the hour
    // written before it, so 14 becomes 2 and the formatter has to look ahead. The value's 45
    // milliseconds print as "045" with zzz and "45" with z.
    const DateCase cases[] = {
        {"full stamp", "yyyy-mm-dd hh:nn:ss", "2026-03-05 14:07:09"},
        {"compact date", "yyyymmdd", "20260305"},
        {"upper-case letters", "YYYY-MM-DD HH:NN", "2026-03-05 14:07"},
        {"short year and no leading zeros", "yy/m/d", "26/3/5"},
        {"one y is the short year", "y", "26"},
        {"m after an hour letter is the minute", "hh:mm", "14:07"},
        {"m after h without leading zeros", "h:m:s", "14:7:9"},
        {"m after a day letter is the month again", "hh dd mm", "14 05 03"},
        {"month names", "mmm mmmm", "Mar March"},
        {"day names", "ddd dddd", "Thu Thursday"},
        {"milliseconds", "zzz z", "045 45"},
        {"lower-case am/pm", "h:nn am/pm", "2:07 pm"},
        {"upper-case AM/PM", "hh:nn AM/PM", "02:07 PM"},
        {"a/p", "h a/p", "2 p"},
        {"quoted texts", "'yyyy' yyyy \"at\" hh", "yyyy 2026 at 14"},
        {"c", "c", "2026-03-05 14:07:09"},
        {"empty pattern", "", "2026-03-05 14:07:09"},
        {"short time", "t", "14:07"},
        {"long time", "tt", "14:07:09"},
        {"other characters", "[d.m] x", "[5.3] x"},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), Afternoon), QString::fromUtf8(c.expected));
    }
}

TEST(FormatDateTime, TwelveHourClockAroundMidnightAndNoon)
{
    // Hours 0 and 12 both print as 12 on this clock, and only the mark tells midnight from noon.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), QDateTime(QDate(2026, 1, 1), QTime(0, 30))),
              QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), QDateTime(QDate(2026, 1, 1), QTime(12, 30))),
              QStringLiteral("12 pm"));
    // The am/pm after the next hour letter belongs to that hour only.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh hh am/pm"), Afternoon), QStringLiteral("14 02 pm"));
}

TEST(ExpandDateTags, ReplacesEveryTag)
{
    // The text between the angle brackets is a date pattern of its own, so an empty tag gives the
    // full stamp just as an empty pattern does. A last tag without its closing bracket reaches to
    // the end of the text.
    const DateCase cases[] = {
        {"one tag", "backup_<yyyymmdd>.zip", "backup_20260305.zip"},
        {"one tag per field", "backup<yyyy><mm><dd>-<hh><nn>.zip", "backup20260305-1407.zip"},
        {"no tag", "plain.txt", "plain.txt"},
        {"a last tag without its >", "x<yyyy", "x2026"},
        {"an empty tag", "<>", "2026-03-05 14:07:09"},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The tags are replaced in place, so each case works on a string of its own.
        QString s = QString::fromUtf8(c.pattern);
        ExpandDateTags(s, Afternoon);
        EXPECT_EQ(s, QString::fromUtf8(c.expected));
    }
}

TEST(DateSerial, DaysFromTheEpoch)
{
    // The whole part counts days from 30 December 1899, and the fraction is the time of day
    // counted forward from midnight, for negative serials too. So -1.25 is day -1, 29 December,
    // plus a quarter of a day, which is 06:00 on the 29th and not 18:00 on the 28th.
    const std::pair<double, QDateTime> cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.5, QDateTime(QDate(1899, 12, 28), QTime(12, 0))},
        {45000, QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {36526.75, QDateTime(QDate(2000, 1, 1), QTime(18, 0))},
    };
    for (const auto &[serial, dateTime] : cases) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(SerialToDateTime(serial), dateTime);
        // Compared with a tolerance of a few last binary digits, as a time of day is in general no
        // exact binary fraction.
        EXPECT_DOUBLE_EQ(DateTimeToSerial(dateTime), serial);
        EXPECT_EQ(SerialToDate(serial), dateTime.date());
    }
    // Whole days are exact in a double, so a plain comparison will do.
    EXPECT_EQ(DateToSerial(QDate(2000, 1, 1)), 36526.0);
    EXPECT_EQ(DateToSerial(QDate(1899, 12, 29)), -1.0);
}

TEST(DateSerial, WholeSecondsSurviveTheRoundTrip)
{
    // Subtracting 45 ms leaves whole seconds. One second is 1/86400 of a day, which a double
    // cannot hold exactly, so converting back has to round. The date in 1850 adds a negative
    // serial with a time close to midnight.
    for (const QDateTime &t : {Afternoon.addMSecs(-45), QDateTime(QDate(1850, 7, 1), QTime(23, 59, 59)),
                               QDateTime(QDate(2099, 12, 31), QTime(0, 0, 1))})
        EXPECT_EQ(SerialToDateTime(DateTimeToSerial(t)), t) << t.toString(Qt::ISODate).toStdString();
    // A fraction that rounds to a whole day moves to the next day.
    EXPECT_EQ(SerialToDateTime(2.9999999999), QDateTime(QDate(1900, 1, 2), QTime(0, 0)));
    // A value that is not a number gives an invalid date-time and no exception.
    EXPECT_FALSE(SerialToDateTime(std::nan("")).isValid());
}
