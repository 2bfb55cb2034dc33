#pragma once
#include "foundation/text/Money.h"

// The exact quotient of ten-thousandths RawNumerator / Denominator (Denominator above 0), rounded once, half
// to even, to `decimals` places (0 to 4): for sums of fractions kept exact until the end.
Money RoundMoneyQuotient(__int128 RawNumerator, __int128 Denominator, int decimals);
