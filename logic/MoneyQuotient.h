#pragma once
#include "foundation/text/Money.h"

// Ten-thousandths RawNumerator / Denominator (Denominator above 0) in exact arithmetic, rounded once to the
// currency's precision, halves to the even neighbour: figures summed exactly over many orders.
Money RoundQuotientToCurrency(__int128 RawNumerator, __int128 Denominator);
