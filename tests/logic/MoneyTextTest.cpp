/*
 * Checks how amounts, quantities and tax rates become text, how typed or imported text becomes
 * numbers, and how amounts round. The functions under test depend on global settings, such as the
 * decimal separator, the money format and the currency sign fields, so a case sets those it needs
 * and then compares exact results. The fixture starts with a dot as separator and puts the globals
 * back at the end, which keeps one case from changing the outcome of the next.
 */
#include "logic/MoneyText.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

// Each test sets the currency settings it needs; they go back to the defaults afterwards.
class MoneyTextTest : public ::testing::Test
{
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override
    {
        ResetSettingsGlobals();
        Prefs.reset();
        SetDecimalSeparator(QChar());
    }
    // MoneyFormat and the precision factor are separate globals, and assigning the format does not
    // update the factor. Setting both here keeps the shown decimals and the rounding in step.
    void useFormat(const char *format)
    {
        MoneyFormat = QString::fromLatin1(format);
        SetCurrencyPrecision(MoneyFormat);
    }
};

} // namespace

// A value exactly midway goes to the even neighbour: 0.125 gives 0.12, but 0.135 gives 0.14.
// Anything past the middle rounds away, so 0.1251 gives 0.13. Truncation goes towards zero for
// both signs, which is why -2.349 is cut to -2.34 while it rounds to -2.35.
TEST_F(MoneyTextTest, RoundingToTheCurrencyTakesHalvesToEven)
{
    const struct
    {
        const char *format, *value, *rounded, *truncated;
    } cases[] = {
        {"0.00", "0.125", "0.12", "0.12"},
        {"0.00", "0.135", "0.14", "0.13"},
        {"0.00", "10.125", "10.12", "10.12"},
        {"0.00", "2.345", "2.34", "2.34"}, // exact: a true half
        {"0.00", "-0.125", "-0.12", "-0.12"},
        {"0.00", "-2.349", "-2.35", "-2.34"},
        {"#,##0.00", "0.1251", "0.13", "0.12"},
        {"0", "2.5", "2", "2"},
        {"0", "3.5", "4", "3"},
        {"0", "-2.5", "-2", "-2"},
        {"0.000", "1.0005", "1", "1"},
        {"0.000", "1.0015", "1.002", "1.001"},
        {"0.000000", "1.2345", "1.2345", "1.2345"}, // finer than an amount holds: unchanged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.value);
        useFormat(c.format);
        EXPECT_EQ(RoundToCurrency(M(c.value)), M(c.rounded));
        EXPECT_EQ(TruncToCurrency(M(c.value)), M(c.truncated));
    }
}

TEST_F(MoneyTextTest, PrecisionComesFromTheFormat)
{
    // This has to stay ahead of the SetCurrencyPrecision calls below, since it reads the factor
    // that the defaults leave: two decimals, so 100.
    EXPECT_EQ(CurrencyPrecisionFactor, 100) << "the default format 0.00";
    EXPECT_EQ(DecimalsInFormat("#,##0.000"), 3);
    EXPECT_EQ(DecimalsInFormat("0"), 0);
    EXPECT_EQ(DecimalsInFormat("0.00"), 2);
    EXPECT_EQ(PowerOfTen(0), 1);
    // A negative exponent gives 1, not a fraction, so the factor stays a whole number of at least
    // 1.
    EXPECT_EQ(PowerOfTen(-2), 1);
    EXPECT_EQ(PowerOfTen(3), 1000);
    SetCurrencyPrecision("#,##0.000");
    EXPECT_EQ(CurrencyPrecisionFactor, 1000);
    SetCurrencyPrecision("0");
    EXPECT_EQ(CurrencyPrecisionFactor, 1);
}

// Align 1 puts the symbol before the amount, 0 and 2 put it after. The minus moves in front of the
// symbol only with align 1. The sign is judged on the rounded amount: -0.001 shows as 0.00 and so
// carries no minus.
TEST_F(MoneyTextTest, SymbolAndMinusSignRules)
{
    // The symbols as loaded: the blank of "use separator" already on the amount's side.
    const struct
    {
        const char *name;
        int align;
        const char *sign;
        bool minusBefore;
        const char *value, *expected;
    } cases[] = {
        {"before with blank", 1, "$ ", false, "12.5", "$ 12.50"},
        {"before, minus before the symbol", 1, "$ ", true, "-12.5", "-$ 12.50"},
        {"before, minus after the symbol", 1, "$ ", false, "-12.5", "$ -12.50"},
        {"before, zero has no minus", 1, "$ ", true, "-0.001", "$ 0.00"},
        {"after with blank", 0, " $", false, "-5", "-5.00 $"},
        {"after, minus before ignored", 2, " $", true, "-5", "-5.00 $"},
        {"after without blank", 0, "$", false, "5", "5.00$"},
        {"before without blank", 1, "$", false, "7", "$7.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurrencyAlign = c.align;
        CurrencySign = QString::fromLatin1(c.sign);
        // Both symbols get the same text, so the two formatting functions must agree on every row.
        SecondCurrencySign = CurrencySign;
        CurrencyMinusBefore = c.minusBefore;
        EXPECT_EQ(FormatMoneyWithSymbol(M(c.value)), QLatin1String(c.expected));
        EXPECT_EQ(FormatMoneyWithSecondSymbol(M(c.value)), QLatin1String(c.expected));
    }

    // The sign is joined exactly as stored. Its blank does not change sides with the alignment,
    // hence "TotalEUR " with the blank at the end.
    CurrencyAlign = 1;
    CurrencySign = "EUR ";
    EXPECT_EQ(AddCurrencySymbol("Total"), "EUR Total");
    CurrencyAlign = 0;
    EXPECT_EQ(AddCurrencySymbol("Total"), "TotalEUR ");
    EXPECT_EQ(MoneyTextOrZero(""), "0.00");
    EXPECT_EQ(MoneyTextOrZero("1.25"), "1.25");
    useFormat("#,##0.00");
    EXPECT_EQ(FormatMoney(M("1234567.891")), "1,234,567.89");
    EXPECT_EQ(FormatMoney(M("-0.5")), "-0.50");
    // The tax rate has its own format: 6.5 shows three decimals although the money format set
    // above has two.
    TaxRateFormat = "0.000";
    EXPECT_EQ(FormatTaxRate(6.5), "6.500");
}

TEST_F(MoneyTextTest, QuantitiesShowFractionsInTheQuantityFormat)
{
    AppFolder = ProgramDir() + "/";
    // FormatQuantity takes its pattern from Prefs, so the object must exist before the first call.
    Prefs = std::make_unique<TPrefs>();
    // Whole quantities appear without decimals or grouping; the pattern applies to fractions, so
    // 1.5 becomes 1.500 under the default.
    EXPECT_EQ(FormatQuantity(2), "2");
    EXPECT_EQ(FormatQuantity(-1), "-1");
    EXPECT_EQ(FormatQuantity(1234567), "1234567");
    EXPECT_EQ(FormatQuantity(1.5), "1.500");
    Prefs->InvQtyFormat = "#,##0.##";
    EXPECT_EQ(FormatQuantity(-1234.25), "-1,234.25");
}

TEST_F(MoneyTextTest, TolerantParsers)
{
    // Typed numbers follow the user's decimal separator; the other one groups whole thousands, and a dot
    // that groups nothing is a decimal point.
    const struct
    {
        char separator;
        const char *text;
        double value;
    } floats[] = {{'.', "12.50 $", 12.5},
                  {'.', "abc", 0},
                  {'.', "", 0},
                  {'.', "  +3.5 ", 3.5},
                  {'.', "-7 kg", -7},
                  {'.', "1,250.00", 1250},
                  {'.', "1,234.5", 1234.5},
                  {'.', "1,234,567", 1234567},
                  {',', "12,50 $", 12.5},
                  {',', "abc", 0},
                  {',', "1.234,50", 1234.5},
                  {',', "1.250,00", 1250},
                  {',', "12.50 $", 12.5},
                  {',', "1.250", 1250},
                  {',', "-0,5", -0.5}};
    // The separator is set for each row because the same text can change its value with it: "12.50
    // $" is 12.5 under both, but "1.250" under a comma is 1250, as three digits follow the dot.
    for (const auto &f : floats) {
        SetDecimalSeparator(QLatin1Char(f.separator));
        EXPECT_EQ(ParseFloatText(f.text), f.value) << f.text << " with " << f.separator;
    }
    // These are refused rather than read in part: a sign inside or doubled, a sign without digits,
    // a repeated decimal separator, or a grouping character without a whole thousand, such as
    // "100,50" under a dot.
    const struct
    {
        char separator;
        const char *text;
    } bad[] = {{'.', "1-2"},   {'.', "-"},      {'.', "1.2.3"},   {'.', "+-1"},  {',', "1-2"},
               {',', "1,2,3"}, {'.', "100,50"}, {'.', "12,50 $"}, {'.', ",500"}, {',', "1.2,5"}};
    for (const auto &b : bad) {
        SetDecimalSeparator(QLatin1Char(b.separator));
        EXPECT_THROW(ParseFloatText(b.text), EConvertError) << b.text << " with " << b.separator;
    }
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(ParseImportNumber("EUR -3,25"), -3.25);
    // The parsed amount is brought to the currency's two decimals; 12.345 lies midway and ends at
    // the even 12.34.
    EXPECT_EQ(ParseMoneyText("12,345 $"), M("12.34"));
    EXPECT_EQ(TextToFloat("1,5"), 1.5);
    // TextToFloat is the strict one: it accepts the current separator only, and no text after the
    // number.
    EXPECT_THROW(TextToFloat("1.5"), EConvertError);
    SetDecimalSeparator(QLatin1Char('.'));

    // A lone minus counts as 0 here, whereas ParseFloatText throws on it.
    EXPECT_EQ(ParseImportNumber("-"), 0);
    EXPECT_EQ(ParseImportNumber("+5"), 5);
    EXPECT_EQ(ParseImportNumber("EUR -3.25"), -3.25);
    EXPECT_THROW(ParseImportNumber("1-2"), EConvertError);

    // ParseIntText skips characters that are neither digit nor sign, the dot included, so "1.5"
    // gives 15 and not 1 or 2. The largest int still passes; one more throws in the loop below.
    const struct
    {
        const char *text;
        int value;
    } ints[] = {
        {"abc", 0}, {"-", 0}, {"", 0}, {"12 pcs", 12}, {"-3", -3}, {"1.5", 15}, {"2147483647", 2147483647}};
    for (const auto &i : ints)
        EXPECT_EQ(ParseIntText(i.text), i.value) << i.text;
    for (const char *bad : {"1-2", "2147483648", "--1"})
        EXPECT_THROW(ParseIntText(bad), EConvertError) << bad;

    EXPECT_EQ(ParseMoneyText("$ 12.345"), M("12.34"));
    EXPECT_EQ(TextToFloat("1.5"), 1.5);
    EXPECT_THROW(TextToFloat("1.5 $"), EConvertError);
}

TEST_F(MoneyTextTest, PaddingAndCapitals)
{
    // With true the fill goes after the text, with false before it. The width is exact: longer
    // text is cut, so "abc" at 2 becomes "ab" and at 0 becomes empty.
    EXPECT_EQ(PadText("abc", 2, true, ' '), "ab");
    EXPECT_EQ(PadText("abc", 6, true, '-'), "abc---");
    EXPECT_EQ(PadText("abc", 6, false, '.'), "...abc");
    EXPECT_EQ(PadText("abc", 3, false, '.'), "abc");
    EXPECT_EQ(PadText("abc", 0, true, ' '), "");
    EXPECT_EQ(RepeatChar('x', 0), "");
    EXPECT_EQ(RepeatChar('=', 3), "===");
    EXPECT_EQ(CapitalizeFirst(""), "");
    // The first letter takes two bytes in UTF-8, so capitals must work on characters, not bytes.
    // The hex escape ends at the "l" because that is no hex digit.
    EXPECT_EQ(CapitalizeFirst(QString::fromUtf8("\xc3\xa9lan vital")),
              QString::fromUtf8("\xc3\x89lan vital"));
}
