#pragma once
#include "foundation/text/Money.h"
#include <array>

// The tax arithmetic of the whole system: one of the six taxes of a line, an order, a room charge or a
// purchase order, and a price without the taxes it includes. Rates are percents taken as exact decimals (four
// places) and every product is computed exactly, then rounded once to the currency (20.30 at 5 % is 1.02).
// The settings read are TaxesAreIncluded, IncludedOnSubtotal, TipsAreTaxable and TaxFormula2.

// What an order's totals give the tax of the order. A line passes none of it.
struct TOrderTaxBase
{
    double DiscRate = 0; // the order discount as a fraction of the subtotal
    Money Tips;
    Money Tax1; // tax 1 of the order, computed before tax 2
};

// Tax TaxNo (1 to 6) on Base, or 0 when Apply is off or, for taxes 2 to 6, Base (as passed) does not pass
// Threshold (0: no exemption). Otherwise Base loses the order discount of DiscountBase (the part of Base the
// discount reduces) and gains the order's tips when AddTips and TipsAreTaxable are on; the reduced Base is
// handed back as the taxable total. Tax 2 follows TaxFormula2; the others, and formula 0, the standard rule
// (the tax contained in a gross Base when taxes are included and not on the subtotal).
Money TaxAmount(int TaxNo, bool Apply, Money &Base, Money Threshold, double Rate, Money DiscountBase,
                bool AddTips, const TOrderTaxBase &Order = {});

// Amount without the included taxes flagged in Taxes (taxes 1 to 6): Amount / (1 + sum of their rates / 100),
// to four decimals.
Money NetOfIncludedTaxes(const std::array<bool, 6> &Taxes, Money Amount);
