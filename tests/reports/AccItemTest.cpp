/*
 * Checks the arithmetic and lookups behind accounts in several currencies: the home currency, the
 * exchange rate for a day, conversion between an account's currency and the home currency, and the
 * order of the account tree. The database tests fill tables through the fixture's helpers and then
 * read them back through the functions under test. Rates are whole millionths throughout, so 1.1
 * is 1100000.
 */
#include "reports/accounting/AccItem.h"
#include "foundation/system/Errors.h"
#include "tests/reports/AccountingFixture.h"

namespace {

// Adds nothing to the fixture; the type of its own gives these tests a suite name that can be
// instantiated separately.
class AccItemTest : public AccountingFixture
{
};

TEST_P(AccItemTest, HomeCurrencyIsTheLowestIdAndZeroWithoutOne)
{
    // Starts from a value no currency has here, so that the 0 shows the call resets the global
    // when the table is empty.
    HomeCurrencyId = 99;
    GetDefaultCurrencyId(dm->co);
    EXPECT_EQ(HomeCurrencyId, 0);
    const int usd = Currency("USD"), eur = Currency("EUR");
    GetDefaultCurrencyId(dm->co);
    EXPECT_EQ(HomeCurrencyId, usd);
    Exec("delete from currency where currencyid = ?", {usd});
    GetDefaultCurrencyId(dm->co);
    EXPECT_EQ(HomeCurrencyId, eur) << "the next one once the first is gone";
}

// A pair has a direction: with only a dollar to euro rate stored, euro to dollar gives 0, not the
// inverse of 0.9.
TEST_P(AccItemTest, ExchangeRateOfTheExactPairOnOrBeforeTheDay)
{
    const int usd = Currency("USD"), eur = Currency("EUR"), gbp = Currency("GBP");
    const QDate today = QDate::currentDate();
    Rate(usd, eur, today.addDays(-10).startOfDay(), "0.900000");
    Rate(gbp, usd, today.addDays(-10).startOfDay(), "1.200000");
    Rate(gbp, usd, today.addDays(-2).startOfDay(), "1.250000");
    Rate(gbp, usd, today.addDays(1).startOfDay(), "9.000000");
    Rate(eur, gbp, today.addDays(-1).startOfDay(), "0.800000");
    Rate(eur, gbp, today.addDays(-1).startOfDay(), "0.850000"); // entered later, same date
    // The lookup below passes midnight, which is earlier than 14:00, so this rate is found only if
    // days are compared and not moments.
    Rate(gbp, eur, QDateTime(today, QTime(14, 0)), "1.170000");
    struct Case
    {
        const char *Name;
        int From, To;
        QDate Date;
        std::int64_t Expected;
    } cases[] = {
        {"euro to dollar with only dollar to euro rates", eur, usd, today, 0},
        {"dollar to euro", usd, eur, today, 900000},
        {"the latest before the day", gbp, usd, today, 1250000},
        {"a rate dated tomorrow is not used today", gbp, usd, today, 1250000},
        {"the rate dated tomorrow on its day", gbp, usd, today.addDays(1), 9000000},
        {"an older date takes the older rate", gbp, usd, today.addDays(-5), 1200000},
        {"before any rate", gbp, usd, today.addDays(-11), 0},
        {"of two on one date the later entered", eur, gbp, today, 850000},
        {"a rate entered at 14:00 holds the whole day", gbp, eur, today, 1170000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetExchangeRate(dm->co, c.From, c.To, c.Date.startOfDay()), c.Expected) << c.Name;
}

TEST(AccItemTexts, RatesAndConversions)
{
    // The separator is global state that both formatting and parsing follow, so it is set before
    // each group of checks and reset to a null QChar after them.
    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(FormatExchangeRate(1100000), "1.100000");
    EXPECT_EQ(FormatExchangeRate(1), "0.000001");
    EXPECT_EQ(FormatExchangeRate(-2500000), "-2.500000");
    EXPECT_EQ(StrToFloatOrZero(""), 0);
    EXPECT_EQ(RateFromText("1.1"), 1100000);
    EXPECT_EQ(RateFromText("0.1234567"), 123457) << "rounded to millionths";
    // Empty text counts as 0, but trailing characters after a number must throw instead of being
    // dropped.
    EXPECT_THROW(StrToFloatOrZero("1.1x"), EConvertError);
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatExchangeRate(1100000), "1,100000");
    EXPECT_EQ(RateFromText("1,25"), 1250000);
    SetDecimalSeparator(QChar());

    // Dividing by the rate gives the account's amount, multiplying gives the home amount: 110 at
    // 1.1 is 100 and 121. Exact halves of a cent go to the even cent: 1 / 8 = 0.125 becomes 0.12,
    // 3 / 8 = 0.375 becomes 0.38.
    struct Case
    {
        const char *Name, *Amount;
        std::int64_t Rate;
        const char *ToAccount, *ToHome;
    } cases[] = {
        {"exact", "110", 1100000, "100", "121"},
        {"a third rounds down", "100", 3000000, "33.33", "300"},
        {"a half rounds to even down", "1", 8000000, "0.12", "8"},
        {"a half rounds to even up", "3", 8000000, "0.38", "24"},
        {"a credit keeps its sign", "-50", 1100000, "-45.45", "-55"},
        {"millionths of a rate count", "1000", 1234567, "810", "1234.57"},
    };
    // The rate is the first amount divided by the second, rounded to millionths; two negative
    // amounts give a positive rate, and a zero divisor gives 0.
    EXPECT_EQ(RateOfAmounts(Money::fromText(u"110"), Money::fromText(u"100")), 1100000);
    EXPECT_EQ(RateOfAmounts(Money::fromText(u"-55"), Money::fromText(u"-50")), 1100000);
    EXPECT_EQ(RateOfAmounts(Money::fromText(u"1"), Money::fromText(u"3")), 333333);
    EXPECT_EQ(RateOfAmounts(Money::fromText(u"2"), Money::fromText(u"3")), 666667);
    EXPECT_EQ(RateOfAmounts(Money::fromText(u"1"), Money()), 0);
    for (const Case &c : cases) {
        const Money amount = Money::fromText(QString::fromLatin1(c.Amount));
        EXPECT_EQ(ToAccountCurrency(amount, c.Rate).toText(), QLatin1String(c.ToAccount)) << c.Name;
        EXPECT_EQ(ToHomeCurrency(amount, c.Rate).toText(), QLatin1String(c.ToHome)) << c.Name;
    }
}

TEST_P(AccItemTest, TreeListsEveryAccountOnceUnderItsParent)
{
    const int usd = Currency("USD", "$");
    const int cash = Account("Cash", atAsset, usd);
    const int bank = Account("Bank", atAsset, usd);
    const int drawer = Account("Drawer", atAsset, usd, cash);
    Account("Coins", atAsset, usd, drawer);
    Account("Sales", atIncome, 0);
    Account("Orphan", atAsset, usd, 9999);
    const int loopA = Account("Loop A", atExpense, usd);
    const int loopB = Account("Loop B", atExpense, usd, loopA);
    // The loop can be closed only once both accounts exist, since each needs the other's id.
    // Neither is reachable from a top-level account, yet both must be listed, and just once.
    Exec("update account set parentaccountid = ? where accountid = ?", {loopB, loopA});
    Exec("update account set parentaccountid = null where accountid = ?", {bank});

    QStringList listed;
    for (const TAccItem &item : AccountTree(dm->co))
        listed << QStringLiteral("%1 %2 %3").arg(item.Level).arg(AccountTreeText(item), item.CurrSymbol);
    // Accounts beside each other come by name, so Bank precedes Cash although it was added later.
    // Sales has no currency, which leaves its symbol empty after the space.
    EXPECT_EQ(listed, QStringList({"1 Bank $", "1 Cash $", "2    Drawer $", "3       Coins $", "1 Orphan $",
                                   "1 Sales ", "1 Loop B $", "2    Loop A $"}))
        << "types in order, a missing parent and a loop at the top level";
}

INSTANTIATE_TEST_SUITE_P(Db, AccItemTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
