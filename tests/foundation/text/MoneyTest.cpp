#include "foundation/text/Money.h"
#include "foundation/system/Errors.h"
#include <gtest/gtest.h>
#include <limits>

TEST(Money, TextRoundTripsExactly)
{
    struct Case
    {
        const char *text;
        std::int64_t raw;
        const char *canonical;
    } cases[] = {
        {"0.0001", 1, "0.0001"},
        {"0.29", 2900, "0.29"},
        {"2.675", 26750, "2.675"},
        {"99999999.9999", 999999999999, "99999999.9999"},
        {"-0.0001", -1, "-0.0001"},
        {"-2.675", -26750, "-2.675"},
        {"-99999999.9999", -999999999999, "-99999999.9999"},
        {" 7 ", 70000, "7"},
        {"+1.50", 15000, "1.5"},
        {".5", 5000, "0.5"},
        {"3.", 30000, "3"},
        {"1.230000", 12300, "1.23"},
        {"-0", 0, "0"},
        {"922337203685477.5807", std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Money m = Money::fromText(QString::fromLatin1(c.text));
        EXPECT_EQ(m.raw(), c.raw);
        EXPECT_EQ(m.toText(), QLatin1String(c.canonical));
        EXPECT_EQ(Money::fromText(m.toText()), m);
    }
    EXPECT_EQ(Money::fromRaw(std::numeric_limits<std::int64_t>::min()).toText(), "-922337203685477.5808");
}

TEST(Money, BadTextIsRefused)
{
    for (const char *text : {"", " ", "-", ".", "1.00001", "1,5", "1e3", "12a", "--1", "1.2.3", "0x10",
                             "922337203685477.5808", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Money::fromText(QString::fromLatin1(text)), EConvertError);
    }
}

TEST(Money, DoublesAreRoundedToTheNearestTenThousandth)
{
    for (double v : {0.0001, 0.29, 2.675, 99999999.9999, -0.0001, -0.29, -2.675, -99999999.9999, 0.1 + 0.2}) {
        SCOPED_TRACE(v);
        const Money m = Money::fromDouble(v);
        EXPECT_EQ(Money::fromDouble(m.toDouble()), m);
        EXPECT_EQ(m.raw(), std::llround(v * 10000));
    }
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).toText(), "0.3");
    EXPECT_EQ(Money::fromDouble(1.00005).raw(), 10001); // 10000.5 rounds away from zero
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(Money::fromDouble(1e300), EConvertError);
}

TEST(Money, RoundToIsHalfToEven)
{
    struct Case
    {
        const char *amount;
        int decimals;
        const char *expected;
    } cases[] = {
        {"2.675", 2, "2.68"},   {"2.665", 2, "2.66"}, {"2.6651", 2, "2.67"},  {"-2.675", 2, "-2.68"},
        {"-2.665", 2, "-2.66"}, {"0.5", 0, "0"},      {"1.5", 0, "2"},        {"2.5", 0, "2"},
        {"-0.5", 0, "0"},       {"0.0005", 3, "0"},   {"0.0015", 3, "0.002"}, {"12.3456", 4, "12.3456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " to " + std::to_string(c.decimals));
        const Money m = Money::fromText(QString::fromLatin1(c.amount));
        EXPECT_EQ(m.RoundTo(c.decimals).toText(), QLatin1String(c.expected));
    }
    EXPECT_EQ(Money::fromText(u"2.665").toText(2), "2.66");
    EXPECT_EQ(Money::fromText(u"-3").toText(2), "-3.00");
    EXPECT_EQ(Money::fromText(u"1.5").toText(0), "2");
    EXPECT_THROW(Money().RoundTo(5), EConvertError);
}

TEST(Money, ArithmeticIsExactAndOverflowRaises)
{
    const Money a = Money::fromText(u"0.1"), b = Money::fromText(u"0.2");
    EXPECT_EQ(a + b, Money::fromText(u"0.3"));
    EXPECT_EQ(a - b, Money::fromText(u"-0.1"));
    EXPECT_EQ(-a, Money::fromText(u"-0.1"));
    EXPECT_EQ(Money::fromText(u"2.675") * 3, Money::fromText(u"8.025"));
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += a;
    EXPECT_EQ(sum, Money::fromText(u"1"));
    EXPECT_LT(a, b);
    EXPECT_GT(Money(), -a);
    const Money max = Money::fromRaw(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(max + Money::fromRaw(1), AppError);
    EXPECT_THROW(-max - Money::fromRaw(2), AppError);
    EXPECT_THROW(max * 2, AppError);
}

TEST(Money, TimesAQuantityRoundsHalfToEven)
{
    EXPECT_EQ(Money::fromText(u"0.0001").MulHalfEven(0.5), Money());                    // 0.5 -> 0
    EXPECT_EQ(Money::fromText(u"0.0003").MulHalfEven(0.5), Money::fromText(u"0.0002")); // 1.5 -> 2
    EXPECT_EQ(Money::fromText(u"-0.0003").MulHalfEven(0.5), Money::fromText(u"-0.0002"));
    EXPECT_EQ(Money::fromText(u"2.675").MulHalfEven(3), Money::fromText(u"8.025"));
    EXPECT_EQ(Money::fromText(u"1.15").MulHalfEven(0.1), Money::fromText(u"0.115"));
    EXPECT_EQ(Money::fromText(u"99999999.9999").MulHalfEven(-1), Money::fromText(u"-99999999.9999"));
    EXPECT_THROW(Money::fromText(u"900000000000").MulHalfEven(1e9), AppError);
    // Whole quantities up to the edge of the range: exact, and a product beyond it refused, the lowest raw
    // value included.
    EXPECT_EQ(Money::fromRaw(4611686018427387903).MulHalfEven(2).raw(), 9223372036854775806);
    EXPECT_EQ(Money::fromRaw(-3074457345618258602).MulHalfEven(-3).raw(), 9223372036854775806);
    EXPECT_THROW(Money::fromRaw(4611686018427387904).MulHalfEven(2), AppError);
    EXPECT_THROW(Money::fromRaw(-4611686018427387904).MulHalfEven(2), AppError);
}
