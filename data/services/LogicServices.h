#pragma once
#include "foundation/text/Money.h"
#include <QString>

// What the data module's calculated columns need of the shared logic above it. The shared logic registers
// each at start-up once it is built; without one, the columns that need it stay empty.

// Scheduled prices of items and modifiers.
class TSharedLogic
{
public:
    static constexpr const char *ServiceName = "shared price logic";
    virtual ~TSharedLogic() = default;
    // The price of the item's (or modifier's) schedule row that applies now, else DefaultPrice.
    virtual Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice) = 0;
};

// Amounts as the program shows them, with the currency symbol.
class TMoneyTexts
{
public:
    static constexpr const char *ServiceName = "money formatting";
    virtual ~TMoneyTexts() = default;
    virtual QString FormatMoneyWithSymbol(Money Value) = 0;
};
