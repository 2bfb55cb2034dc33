/*
 * Holds tables of formulas with the text or error each must give, and direct tests of the helpers
 * behind them for dates, times, masks, number bases and formats. Each table row is run by one
 * parameterised test through ExpectFormula, which evaluates it with a calculator of its own, so
 * rows cannot influence each other. Text results are expected with their quotes and numbers
 * without, which makes the type of a result visible. The helper tests below the tables reach cases
 * that are awkward to write as formulas, such as the smallest 64-bit number.
 */
#include "foundation/formula/CalculText.h"
#include "foundation/formula/Stamps.h"
#include "tests/foundation/formula/CalculCases.h"
#include <QDate>
#include <gtest/gtest.h>

namespace {

// Empty because the rows carry all the data. It exists to give the four tables below one common
// suite, and a new table needs only another instantiation with a prefix of its own.
class Functions : public ::testing::TestWithParam<FormulaCase>
{
};

// Runs once per row. CaseName supplies the row's name, so names must be unique within a table and
// consist of letters, digits or underscores, as GoogleTest requires.
TEST_P(Functions, GiveTheExpectedText)
{
    ExpectFormula(GetParam());
}

// Results are given to at most 12 decimals. The sign function is not symmetric around zero: 5E-8
// gives 1, but -5E-8 gives 0 and only a value like -2E-7 gives -1. Halves round to the even
// neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The logic function accepts 0.99999999 as one but
// not 0.9. Values outside a function's domain and overflow end in "invalid formule", while ctg(0)
// is 0 by exception. A comma in text counts as the decimal separator, and abs ignores a second
// argument.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Functions,
    ::testing::Values(
        FormulaCase{"Cos", "cos(0)", "1"}, FormulaCase{"Sin", "sin(0)", "0"}, FormulaCase{"Tg", "tg(0)", "0"},
        FormulaCase{"CtgOfZeroTangentIsZero", "ctg(0)", "0"}, FormulaCase{"Ctg", "ctg(1)", "0.642092615934"},
        FormulaCase{"Abs", "abs(-2.5)", "2.5"}, FormulaCase{"SignOfSmallPositive", "sign(5E-8)", "1"},
        FormulaCase{"SignOfSmallNegative", "sign(-5E-8)", "0"},
        FormulaCase{"SignOfNegative", "sign(-2E-7)", "-1"}, FormulaCase{"Sqrt", "sqrt(16)", "4"},
        FormulaCase{"SqrtOfNegativeFails", "sqrt(-1)", nullptr, "invalid formule"},
        FormulaCase{"Ln", "ln(1)", "0"}, FormulaCase{"LnOfZeroFails", "ln(0)", nullptr, "invalid formule"},
        FormulaCase{"Exp", "exp(0)", "1"},
        FormulaCase{"ExpOverflowFails", "exp(1000)", nullptr, "invalid formule"},
        FormulaCase{"ArcSin", "arcsin(1)", "1.570796326795"},
        FormulaCase{"ArcSinOutOfRangeFails", "arcsin(2)", nullptr, "invalid formule"},
        FormulaCase{"ArcCos", "arccos(1)", "0"}, FormulaCase{"ArcTg", "arctg(0)", "0"},
        FormulaCase{"ArcCtg", "arcctg(0)", "1.570796326795"}, FormulaCase{"Sh", "sh(0)", "0"},
        FormulaCase{"Ch", "ch(0)", "1"}, FormulaCase{"Th", "th(0)", "0"},
        FormulaCase{"Cth", "cth(1)", "1.313035285499"},
        FormulaCase{"CthOfZeroFails", "cth(0)", nullptr, "invalid formule"},
        FormulaCase{"HeavisideOfZero", "heaviside(0)", "1"},
        FormulaCase{"HeavisideOfNegative", "heaviside(-0.1)", "0"},
        FormulaCase{"Frac", "frac(-2.25)", "-0.25"}, FormulaCase{"Trunc", "trunc(-2.7)", "-2"},
        FormulaCase{"RoundHalfDown", "round(2.5)", "2"},
        FormulaCase{"RoundNegativeHalf", "round(-2.5)", "-2"}, FormulaCase{"RoundHalfUp", "round(3.5)", "4"},
        FormulaCase{"RoundOther", "round(2.51)", "3"}, FormulaCase{"NotOfOne", "not(1)", "0"},
        FormulaCase{"NotOfFraction", "not(0.5)", "1"}, FormulaCase{"LogicOfFraction", "logic(0.9)", "0"},
        FormulaCase{"LogicOfAlmostOne", "logic(0.99999999)", "1"},
        FormulaCase{"NumericDropsBlanks", "numeric(\"1 234,5\")", "1234.5"},
        FormulaCase{"NumericOfText", "numeric(\"a\")", nullptr, "Error, convert to numeric value:a"},
        FormulaCase{"ArgumentIsNoNumber", "abs(\"x\")", nullptr, "Error, convert to numeric value:x"},
        FormulaCase{"ExtraArgumentsOfAOneArgumentFunction", "abs(-1, 5)", "1"}),
    CaseName);

// Character codes wrap at 256: 321 - 256 = 65 gives "A". For an empty text ascii returns an empty
// result without quotes, which is neither 0 nor an empty text. In the eval rows a doubled quote
// inside a text stands for one quote, so the inner formula of EvalOfText is a quoted "a". Eval
// sees variables set earlier in the outer formula and passes on the error text of the inner one.
// The trim row shows that a tab is removed like a blank.
INSTANTIATE_TEST_SUITE_P(
    Texts, Functions,
    ::testing::Values(
        FormulaCase{"Length", "length(\"abc\")", "3"},
        FormulaCase{"TrimLeft", "trimleft(\"  a \")", "\"a \""},
        FormulaCase{"TrimRight", "trimright(\" a  \")", "\" a\""},
        FormulaCase{"Trim", "trim(char(9) | \" a \")", "\"a\""}, FormulaCase{"Char", "char(65)", "\"A\""},
        FormulaCase{"CharModulo256", "char(321)", "\"A\""}, FormulaCase{"Ascii", "ascii(\"A\")", "65"},
        FormulaCase{"AsciiOfEmptyIsEmpty", "ascii(\"\")", ""},
        FormulaCase{"Upper", "upper(\"abc\")", "\"ABC\""}, FormulaCase{"Lower", "lower(\"ABC\")", "\"abc\""},
        FormulaCase{"StringOfNumber", "string(5)", "\"5\""}, FormulaCase{"Eval", "eval(\"1+2\")", "3"},
        FormulaCase{"EvalInBrackets", "eval(\"[2*3]\")", "6"},
        FormulaCase{"EvalOfText", "eval(\"\"\"a\"\"\")", "\"a\""},
        FormulaCase{"EvalSeesVariables", "x := 4; eval(\"x*x\") + 0", "16"},
        FormulaCase{"EvalReportsItsError", "eval(\"1+\")", nullptr, "? operand "},
        FormulaCase{"ExistVarOfUnknown", "existvar(\"nothing\")", "0"},
        FormulaCase{"FreeVarOfUnknown", "freevar(\"nothing\")", "0"}),
    CaseName);

// Positions count from 1, and copyto includes its end position: 2 to 4 of "abcdef" is "bcd". A
// missing count means up to the end. Replace treats all matches and ignores case unless its fourth
// and fifth arguments are 0. A base below 2 is raised to 2, so 5 becomes "101". Wraptext breaks
// after a blank and counts afresh after an existing break; a word longer than the width stays
// whole. In format, "%.3e" means three significant digits: 1234.5 gives "1.23E+003". Only exactly
// 1 selects the first branch of iff.
INSTANTIATE_TEST_SUITE_P(
    ArgumentLists, Functions,
    ::testing::Values(
        FormulaCase{"Copy", "copy(\"abcdef\", 2, 3)", "\"bcd\""},
        FormulaCase{"CopyToTheEnd", "copy(\"abcdef\", 3)", "\"cdef\""},
        FormulaCase{"CopyBeyondTheEnd", "copy(\"abcdef\", 7)", "\"\""},
        FormulaCase{"CopyOfNoCharacters", "copy(\"abcdef\", 2, 0)", "\"\""},
        FormulaCase{"CopyHugeCount", "copy(\"abcdef\", 5, 1e15)", "\"ef\""},
        FormulaCase{"CopyTo", "copyto(\"abcdef\", 2, 4)", "\"bcd\""},
        FormulaCase{"CopyToTheEndByDefault", "copyto(\"abcdef\", 5)", "\"ef\""},
        FormulaCase{"CopyToBackwards", "copyto(\"abcdef\", 4, 2)", "\"\""},
        FormulaCase{"Pos", "pos(\"c\", \"abc\")", "3"},
        FormulaCase{"PosNotFound", "pos(\"x\", \"abc\")", "0"},
        FormulaCase{"Delete", "delete(\"abcdef\", 2, 3)", "\"aef\""},
        FormulaCase{"DeleteToTheEnd", "delete(\"abcdef\", 3)", "\"ab\""},
        FormulaCase{"DeleteBeyondTheEnd", "delete(\"abc\", 4, 1)", "\"abc\""},
        FormulaCase{"ReplaceAllIgnoringCase", "replace(\"aAa\", \"a\", \"b\")", "\"bbb\""},
        FormulaCase{"ReplaceFirst", "replace(\"aAa\", \"a\", \"b\", 0)", "\"bAa\""},
        FormulaCase{"ReplaceMatchingCase", "replace(\"aAa\", \"a\", \"b\", 1, 0)", "\"bAb\""},
        FormulaCase{"ReplaceNothing", "replace(\"abc\", \"\", \"x\")", "\"abc\""},
        FormulaCase{"MaxVal", "maxval(3, 7, 5)", "7"}, FormulaCase{"MinVal", "minval(3, 7, 5)", "3"},
        FormulaCase{"SumVal", "sumval(1, 2, 3, 4, 5, 6)", "21"}, FormulaCase{"AvgVal", "avgval(1, 2)", "1.5"},
        FormulaCase{"MaxValOfOne", "maxval(-4)", "-4"},
        FormulaCase{"MaxValOfText", "maxval(1, \"b\")", nullptr, "Error, convert to numeric value:b"},
        FormulaCase{"IffNotExactlyOne", "iff(2, \"y\", \"n\")", "\"n\""},
        FormulaCase{"IffOne", "iff(1, \"y\", \"n\")", "\"y\""},
        FormulaCase{"InsertLimitsThePosition", "insert(\"abc\", \"X\", 10)", "\"abcX\""},
        FormulaCase{"InsertAtTheStart", "insert(\"abc\", \"X\", -3)", "\"Xabc\""},
        FormulaCase{"InsertIntoEmpty", "insert(\"\", \"X\", 5)", "\"X\""},
        FormulaCase{"NumBase", "numbase(255, 16)", "\"FF\""},
        FormulaCase{"NumBaseRaisesTheBase", "numbase(5, 1)", "\"101\""},
        FormulaCase{"NumBaseOfZero", "numbase(0, 2)", "\"0\""},
        FormulaCase{"NumBaseOfNegative", "numbase(-10, 16)", "\"-A\""},
        FormulaCase{"BaseNum", "basenum(\"ff\", 16)", "255"},
        FormulaCase{"BaseNumLeadingZeros", "basenum(\"0011\", 2)", "3"},
        FormulaCase{"BaseNumOfZeroIsEmpty", "basenum(\"0\", 2)", ""},
        FormulaCase{"BaseNumBadDigitIsEmpty", "basenum(\"1G\", 16)", ""},
        FormulaCase{"WrapText", "wraptext(\"aaa bbb ccc\", 5, \" \", \"|\")", "\"aaa |bbb |ccc\""},
        FormulaCase{"WrapTextKeepsExistingBreaks", "wraptext(\"ab|cd ef\", 4, \" \", \"|\")",
                    "\"ab|cd |ef\""},
        FormulaCase{"WrapTextLongWord", "wraptext(\"abcdefgh ij\", 3, \" \", \"|\")", "\"abcdefgh |ij\""},
        FormulaCase{"Format", "format(\"%.2f\", 3.14159)", "\"3.14\""},
        FormulaCase{"FormatWidthAndText", "format(\"x=%8.3f;\", -2.5)", "\"x=  -2.500;\""},
        FormulaCase{"FormatThousands", "format(\"%n\", 1234567.891)", "\"1,234,567.89\""},
        FormulaCase{"FormatExponent", "format(\"%.3e\", 1234.5)", "\"1.23E+003\""},
        FormulaCase{"FormatGeneral", "format(\"%g\", 0.5)", "\"0.5\""},
        FormulaCase{"FormatPercent", "format(\"%.0f%%\", 12.4)", "\"12%\""},
        FormulaCase{"FormatIntegerPatternFails", "format(\"%d\", 3)", nullptr, "invalid formule"},
        FormulaCase{"FormatTwoValuesFails", "format(\"%f %f\", 3)", nullptr, "invalid formule"},
        FormulaCase{"NestedCalls", "copy(\"abcdef\", pos(\"c\", \"abcdef\"), 2)", "\"cd\""},
        FormulaCase{"CallAsFirstArgument", "copy(copy(\"abcdef\", 2, 4), 2, 2)", "\"cd\""},
        FormulaCase{"CallsInAnExpression", "pos(\"b\", \"abc\") + maxval(1, 2) * 10", "22"},
        FormulaCase{"TooFewArguments", "copy(\"abc\")", nullptr, "Not enough params"},
        FormulaCase{"WrapTextNeedsFour", "wraptext(\"a\", 1, \" \")", nullptr, "Not enough params"},
        FormulaCase{"AggregateWithoutValues", "maxval(\"[!!!]\")", nullptr, "Error, not enough params"},
        FormulaCase{"AnArgumentIsNoNumber", "copy(\"abc\", \"x\")", nullptr,
                    "Error, convert to numeric value:x"}),
    CaseName);

// Day 0 is 1899/12/30 and the fraction is the time of day, so 0.75 is 18:00. For negative stamps
// the fraction still counts forwards: -1.25 is the day before day 0, at 06:00. Weeks start with
// Monday as 1. Day 45323 is 2024/02/01, hence 29 days. Day -693593 is 0001/01/01, the earliest
// date, for which lastday gives 0. An hour of 25 carries into the next day and leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Stamps, Functions,
    ::testing::Values(FormulaCase{"DateStampOfZero", "stamptodatestr(0)", "\"1899/12/30\""},
                      FormulaCase{"TimeStamp", "stamptotimestr(0.75)", "\"18:00:00.000\""},
                      FormulaCase{"DateTimeStamp", "stamptostr(1.5)", "\"1899/12/31 12:00:00.000\""},
                      FormulaCase{"NegativeDateCountsTheTimeForwards", "stamptostr(-1.25)",
                                  "\"1899/12/29 06:00:00.000\""},
                      FormulaCase{"DateBeforeYearOneStaysThere", "stamptodatestr(-1e9)", "\"0001/01/01\""},
                      FormulaCase{"StampToNumber", "strtostamp(\"1899/12/31 12:00\")", "1.5"},
                      FormulaCase{"DayCarriesIntoTheNextMonth", "strtostamp(\"2024/02/30\")", "45352"},
                      FormulaCase{"WeekdayMonday", "weekday(\"2024/01/01\")", "1"},
                      FormulaCase{"WeekdaySunday", "weekday(\"2024/01/07\")", "7"},
                      FormulaCase{"Year", "year(\"2024/03/05 10:20:30\")", "2024"},
                      FormulaCase{"Month", "month(\"2024/03/05 10:20:30\")", "3"},
                      FormulaCase{"Day", "day(\"2024/03/05 10:20:30\")", "5"},
                      FormulaCase{"Hour", "hour(\"2024/03/05 10:20:30\")", "10"},
                      FormulaCase{"Minute", "minute(\"2024/03/05 10:20:30\")", "20"},
                      FormulaCase{"Sec", "sec(\"2024/03/05 10:20:30\")", "30"},
                      FormulaCase{"TimeOnly", "hour(\"25:30\")", "1"},
                      FormulaCase{"LastDayOfLeapFebruary", "lastday(45323)", "29"},
                      FormulaCase{"LastDayOfYearOne", "lastday(-693593)", "0"},
                      FormulaCase{"TodayRoundTrips", "stamptodatestr(strtostamp(date)) = date", "1"}),
    CaseName);

// Counts days from 1899/12/30 with Qt's calendar, independently of the code under test: Day(1899,
// 12, 31) is 1. Pass real calendar dates only, as QDate has no usable day number for an invalid
// one; rows that test carrying therefore name the date already carried.
double Day(int y, int m, int d)
{
    return double(QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// Months outside 1 to 12 move the year: 13 is January of the next year, 0 December of the one
// before, and 25 = 2 * 12 + 1 January two years on. Day 0 is the last day of the preceding month.
// Missing parts count as 1, blanks, quotes and a time are passed over, dates before year one stop
// at 0001/01/01, and text without a number gives 0.
TEST(Stamps, DatesCarryMonthsAndDays)
{
    const struct
    {
        const char *text;
        double expected;
    } cases[] = {
        {"2024/13/01", Day(2025, 1, 1)},
        {"2024/0/15", Day(2023, 12, 15)},
        {"2024/-1/15", Day(2023, 11, 15)},
        {"2024/25/1", Day(2026, 1, 1)},
        {"2024/02/30", Day(2024, 3, 1)},
        {"2024/03/0", Day(2024, 2, 29)},
        {"\" 2024 / 3 / 5 \"", Day(2024, 3, 5)},
        {"2024/03/05 23:59", Day(2024, 3, 5)},
        {"2024", Day(2024, 1, 1)},
        {"2024/7", Day(2024, 1, 7)}, // without a second "/", the rest is the day
        {"0/1/1", Day(1, 1, 1)},
        {"1/-5/1", Day(1, 1, 1)},
        {"abc", 0},
        {"", 0},
    };
    // Whole day numbers of this size are exact in a double, so EXPECT_EQ is enough here; the times
    // below need EXPECT_DOUBLE_EQ.
    for (const auto &c : cases)
        EXPECT_EQ(StampToDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Stamps, TimesCarryUpwards)
{
    const struct
    {
        const char *text;
        double expected;
    } cases[] = {
        {"0:90", 1.5 / 24},
        {"1:2:3.4", (3600000 + 2 * 60000 + 3 * 1000 + 4) / 86400000.0},
        {"25:00", 1 + 1 / 24.0},
        {"0:0:0.1500", 1.5 / 86400},
        {"-1:00", -1 + 23 / 24.0},
        {"2024/01/01 12 : 00", 0.5},
        {"12:xx", 0.5},
        {"x12:00", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(StampToTime(QString::fromUtf8(c.text)), c.expected) << c.text;
    // Writing the value back pads the milliseconds to three digits, so "3.4" returns as "03.004"
    // and keeps its meaning.
    EXPECT_EQ(TimeToStamp(StampToTime(QStringLiteral("1:2:3.4"))), QStringLiteral("01:02:03.004"));
}

TEST(Stamps, DateTimesAndMonthLengths)
{
    EXPECT_DOUBLE_EQ(StampToDateTime(QStringLiteral("1899/12/31 12:00")), 1.5);
    // The reverse of the NegativeDateCountsTheTimeForwards kind of row: 12/29 is day -1, and 06:00
    // adds 0.25 to the size of the number, giving -1.25 and not -0.75.
    EXPECT_DOUBLE_EQ(StampToDateTime(QStringLiteral("1899/12/29 06:00")), -1.25);
    EXPECT_DOUBLE_EQ(StampToDateTime(QStringLiteral("6:00")), 0.25);
    // Years are padded to at least four digits but not cut, so both a five-digit year and year 33
    // are covered.
    EXPECT_EQ(DateTimeToStamp(Day(12345, 6, 7)), QStringLiteral("12345/06/07 00:00:00.000"));
    EXPECT_EQ(DateToStamp(Day(33, 2, 3)), QStringLiteral("0033/02/03"));
    EXPECT_EQ(DaysInMonthOf(Day(2023, 2, 10)), 28);
    // Of the two century years, 2000 is divisible by 400 and has a leap day, while 1900 is not and
    // has none.
    EXPECT_EQ(DaysInMonthOf(Day(2000, 2, 1)), 29);
    EXPECT_EQ(DaysInMonthOf(Day(1900, 2, 1)), 28);
    EXPECT_EQ(DaysInMonthOf(Day(2024, 12, 31)), 31);
    // The second day of year one gives the normal 31, unlike the first day in the LastDayOfYearOne
    // row above.
    EXPECT_EQ(DaysInMonthOf(Day(1, 1, 2)), 31);
}

TEST(CalculText, MasksBasesAndFormats)
{
    // A budget of matching steps, ample for the short patterns that follow.
    qint64 steps = 1'000'000;
    EXPECT_EQ(MatchesMask(QStringLiteral("Report.TXT"), QStringLiteral("*.txt"), steps), MaskResult::Match);
    EXPECT_EQ(MatchesMask(QStringLiteral("abc"), QStringLiteral("a*c*"), steps), MaskResult::Match);
    // The question mark stands for exactly one character, so "a?" covers two letters and the "c"
    // is left over.
    EXPECT_EQ(MatchesMask(QStringLiteral("abc"), QStringLiteral("a?"), steps), MaskResult::NoMatch);
    EXPECT_EQ(MatchesMask(QStringLiteral("b"), QStringLiteral("[ac]"), steps), MaskResult::NoMatch);
    // Several stars against a thousand letters "a" with no "b" mean a great deal of backtracking.
    // With 10 steps the search has to give up, and it says TooLong so that callers can tell this
    // from a real NoMatch.
    qint64 few = 10;
    EXPECT_EQ(MatchesMask(QString(1000, QLatin1Char('a')), QStringLiteral("*a*a*b"), few),
              MaskResult::TooLong);
    // The magnitude of this number, 2 to the power 63, does not fit into qint64, so code that
    // simply negated the value before converting would overflow.
    EXPECT_EQ(IntToBase(std::numeric_limits<qint64>::min(), 16), QStringLiteral("-8000000000000000"));
    // A base above the supported range yields an empty string, unlike a base that is too low,
    // which numbase raises in the formula table.
    EXPECT_EQ(IntToBase(5, 17), QString());
    EXPECT_FALSE(BaseToInt(QString(), 10).has_value());
    // The minus sign aligns to the left: "2.0" is filled with three blanks up to the width of 6
    // before the bar.
    EXPECT_EQ(FormatFloatPattern(QStringLiteral("%-6.1f|"), 2), QStringLiteral("2.0   |"));
    // The number before the colon picks the argument. Only one value is passed, so index 0 may be
    // used repeatedly, and index 1 in the next check is refused.
    EXPECT_EQ(FormatFloatPattern(QStringLiteral("%0:f %0:.0f"), 2), QStringLiteral("2.00 2"));
    EXPECT_FALSE(FormatFloatPattern(QStringLiteral("%1:f"), 2).has_value());
    // These patterns yield no value instead of a partly formatted text: a conversion for text, an
    // enormous width, and a percent sign with nothing after it.
    EXPECT_FALSE(FormatFloatPattern(QStringLiteral("%s"), 2).has_value());
    EXPECT_FALSE(FormatFloatPattern(QStringLiteral("%99999999f"), 2).has_value());
    EXPECT_FALSE(FormatFloatPattern(QStringLiteral("50%"), 2).has_value());
}

} // namespace
