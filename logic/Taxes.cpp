/*
 * Computes single taxes and strips included taxes from a price, in whole numbers with one rounding
 * at the end. TaxAmount changes the caller's Base on the way, so each tax needs its own copy of
 * the base, and the order's tax 1 must be known before tax 2 is asked for.
 */
#include "logic/Taxes.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include <cmath>

namespace {

constexpr std::int64_t Hundred = 100 * 10000; // 100 % in ten-thousandths

// The rate as an exact decimal: percent in ten-thousandths.
std::int64_t RateInTenThousandths(double Rate)
{
    // Rounding removes the binary error of the double: 8.875 becomes exactly 88750.
    return std::llround(Rate * 10000);
}

} // namespace

Money TaxAmount(int TaxNo, bool Apply, Money &Base, Money Threshold, double Rate, Money DiscountBase,
                bool AddTips, const TOrderTaxBase &Order)
{
    // The threshold is compared before discount and tips are applied; an exempt or switched-off
    // tax leaves Base untouched.
    const bool exempt = TaxNo >= 2 && TaxNo <= 6 && !Threshold.isZero() && Base <= Threshold;
    if (!Apply || exempt || TaxNo < 1 || TaxNo > 6) return Money();
    // The discount fraction has no exact decimal form; twelve places keep it well below a ten-thousandth.
    constexpr std::int64_t FractionScale = 1'000'000'000'000;
    Base -= DiscountBase.MulDiv(std::llround(Order.DiscRate * FractionScale), FractionScale);
    if (AddTips && TipsAreTaxable) Base += Order.Tips;
    const std::int64_t rate = RateInTenThousandths(Rate);
    if (TaxNo == 2) {
        switch (TaxFormula2) {
        case 1:
            return RoundRatioToCurrency(Base + Order.Tax1, rate, Hundred);
        case 2:
            // Here the rate itself is the amount of tax, whatever Base is.
            return Money::fromRaw(rate);
        case 3:
            return RoundRatioToCurrency(Order.Tax1, rate, Hundred);
        case 4:
            return Base;
        default:
            break;
        }
    }
    if (!TaxesAreIncluded || IncludedOnSubtotal) return RoundRatioToCurrency(Base, rate, Hundred);
    if (rate == 0) return Money();
    // The gross holds net plus tax: 105.00 at 5 % contains 105 * 5 / 105 = 5.00.
    return RoundRatioToCurrency(Base, rate, Hundred + rate);
}

Money NetOfIncludedTaxes(const std::array<bool, 6> &Taxes, Money Amount)
{
    const double rates[] = {TaxRate, TaxRate2, TaxRate3, TaxRate4, TaxRate5, TaxRate6};
    std::int64_t sum = 0;
    for (int i = 0; i < 6; ++i)
        if (Taxes[i]) sum += RateInTenThousandths(rates[i]);
    // The rates are added before the one division, so 110 with two taxes of 5 % gives 100.
    return Amount.MulDiv(Hundred, Hundred + sum);
}
