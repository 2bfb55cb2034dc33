#pragma once
#include "foundation/text/Money.h"
#include <QString>

// What the data module's calculated columns need of the shared logic above it: scheduled prices and amounts
// shown with the currency symbol. The shared logic registers it at start-up; without it those columns stay
// empty.
class TSharedLogic
{
public:
    static constexpr const char *ServiceName = "shared price logic";
    virtual ~TSharedLogic() = default;
    // The price of the item's (or modifier's) schedule row that applies now, else DefaultPrice.
    virtual Money ScheduledPrice(int Id, bool IsModifier, Money DefaultPrice) = 0;
    virtual QString FormatMoneyWithSymbol(Money Value) = 0;
};
