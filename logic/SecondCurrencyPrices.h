#pragma once
#include "foundation/text/Money.h"
#include <cstdint>

class Connection;

// The exchange rate of the second currency is the decimal the user typed (the shortest text that reads back
// as the stored number), never cut to the four places of an amount: 0.00015 stays 0.00015.

// Rate as Numerator / Denominator, Denominator a power of ten up to 10^18 (digits past that are rounded off).
struct TDecimalRatio
{
    std::int64_t Numerator = 0;
    std::int64_t Denominator = 1;
};
TDecimalRatio DecimalRatio(double Rate);

// MainAmount in the second currency: MainAmount times Rate, rounded once to the currency (halves to even).
Money SecondCurrencyAmount(Money MainAmount, double Rate);

// Sets the main price of every item that has a second-currency price to that price divided by Rate, rounded
// to the currency (halves to even), in one unit of work: a failure leaves every price as it was. Rate 0 does
// nothing. Returns the number of items updated.
int CalcMainPricesFromSecondCurrency(Connection &co, double Rate);
