/*
 * Checks how a single tax is worked out from a base and how a gross amount is freed of the taxes
 * included in it. The rules are picked by global settings, so the fixture resets these around each
 * test and the table sets the ones it varies before the call. TaxAmount returns the tax and also
 * writes the base it used back through its argument, which is why tax and base are both compared.
 */
#include "logic/Taxes.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include "tests/support/Amounts.h"
#include <gtest/gtest.h>

namespace {

class TaxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first because the next line reads MoneyFormat, which an earlier test may
        // have changed.
        ResetSettingsGlobals();
        SetCurrencyPrecision(MoneyFormat);
    }
    void TearDown() override { ResetSettingsGlobals(); }
};

} // namespace

TEST_F(TaxesTest, TaxAmountCases)
{
    // An included tax of 7 on 107 is 107 * 7 / 107 = 7.00, but 107 * 7 / 100 = 7.49 when taken on
    // the subtotal. 20.30 at 5 % is exactly 1.015 and goes to the even 1.02. The threshold itself
    // is still exempt: 100 against 100 gives 0, while 100.01 is taxed in full.
    struct Case
    {
        const char *name;
        int taxNo;
        bool included, onSubtotal, tipsTaxable;
        int formula2;
        const char *base, *threshold;
        double rate;
        const char *discountBase;
        bool addTips;
        const char *tax, *baseAfter;
    } cases[] = {
        {"exact decimal product", 1, false, false, false, 0, "20.30", "0", 5, "0", false, "1.02", "20.30"},
        {"fractional rate", 3, false, false, false, 0, "33.33", "0", 6.5, "0", false, "2.17", "33.33"},
        {"exemption at the limit", 2, false, false, false, 0, "100", "100", 10, "0", false, "0", "100"},
        {"above the limit: whole base", 2, false, false, false, 0, "100.01", "100", 10, "0", false, "10.00",
         "100.01"},
        {"tax 1 has no exemption", 1, false, false, false, 0, "50", "100", 10, "0", false, "5.00", "50"},
        {"included tax in a gross amount", 1, true, false, false, 0, "107", "0", 7, "0", false, "7.00",
         "107"},
        {"included on the subtotal", 1, true, true, false, 0, "107", "0", 7, "0", false, "7.49", "107"},
        {"included at rate 0", 1, true, false, false, 0, "107", "0", 0, "0", false, "0", "107"},
        {"flat tax 2", 2, false, false, false, 2, "1000", "0", 2.5, "0", false, "2.5", "1000"},
        {"flat tax after the exemption test", 2, false, false, false, 2, "50", "60", 2.5, "0", false, "0",
         "50"},
        {"tax 2 on base plus tax 1", 2, false, false, false, 1, "100", "0", 10, "0", false, "10.50", "100"},
        {"tax 2 on tax 1 alone", 2, false, false, false, 3, "100", "0", 10, "0", false, "0.50", "100"},
        {"tax 2 is the base", 2, false, false, false, 4, "80", "0", 10, "0", false, "80", "80"},
        {"formula applies to tax 2 only", 3, false, false, false, 2, "100", "0", 10, "0", false, "10.00",
         "100"},
        {"order discount reduces the base", 1, false, false, false, 0, "200", "0", 10, "100", false, "19.00",
         "190"},
        {"tips taxed for the order", 1, false, false, true, 0, "100", "0", 10, "0", true, "12.00", "120"},
        {"tips not taxed for a line", 1, false, false, true, 0, "100", "0", 10, "0", false, "10.00", "100"},
        {"tips not taxable", 1, false, false, false, 0, "100", "0", 10, "0", true, "10.00", "100"},
    };
    // Discount rate, tips and tax 1 of the order. A discountBase of 100 takes 0.1 * 100 = 10 off
    // the base, taxable tips add 20, and tax 2 by formula 1 is (100 + 5) * 10 % = 10.50.
    const TOrderTaxBase order{0.1, M("20"), M("5")};
    for (const Case &c : cases) {
        TaxesAreIncluded = c.included;
        IncludedOnSubtotal = c.onSubtotal;
        TipsAreTaxable = c.tipsTaxable;
        TaxFormula2 = c.formula2;
        // Made anew for each case, since the call may change it.
        Money base = M(c.base);
        const Money tax =
            TaxAmount(c.taxNo, true, base, M(c.threshold), c.rate, M(c.discountBase), c.addTips, order);
        EXPECT_EQ(tax, M(c.tax)) << c.name << ": " << tax.toText().toStdString();
        EXPECT_EQ(base, M(c.baseAfter)) << c.name;
    }
}

TEST_F(TaxesTest, TaxNotAppliedLeavesTheBase)
{
    Money base = M("100");
    // The discount alone would take 100 * 0.5 = 50 off the base, so an unchanged 100 shows that a
    // tax not applied leaves early.
    EXPECT_EQ(TaxAmount(1, false, base, Money(), 10, M("100"), true, {0.5, M("10"), M("0")}), Money());
    EXPECT_EQ(base, M("100"));
}

TEST_F(TaxesTest, RoundsToTheCurrencyPrecision)
{
    // Without decimals the rounding step is a whole unit. The ties tell the rule apart: half up
    // would make 3 of 2.5.
    MoneyFormat = QStringLiteral("0");
    SetCurrencyPrecision(MoneyFormat);
    Money base = M("25");
    EXPECT_EQ(TaxAmount(1, true, base, Money(), 10, Money(), false), M("2")); // 2.5 to even
    base = M("35");
    EXPECT_EQ(TaxAmount(1, true, base, Money(), 10, Money(), false), M("4")); // 3.5 to even
}

TEST_F(TaxesTest, NetOfIncludedTaxes)
{
    TaxRate = 10;
    TaxRate2 = 5;
    TaxRate3 = 20;
    // Included rates are added before dividing: 115 / (1 + 0.10 + 0.05) = 100. Taking them off one
    // after the other would give about 99.57.
    EXPECT_EQ(NetOfIncludedTaxes({true, true, false, false, false, false}, M("115")), M("100"));
    EXPECT_EQ(NetOfIncludedTaxes({false, false, false, false, false, false}, M("115")), M("115"));
    // The third flag picks TaxRate3, and 10 / 1.2 keeps four decimals.
    EXPECT_EQ(NetOfIncludedTaxes({false, false, true, false, false, false}, M("10")), M("8.3333"));
}
