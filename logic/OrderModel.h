#pragma once
#include "foundation/text/Money.h"
#include <vector>

// One line of the order model: an order line and its unit price without the taxes that apply to it.
struct TOrderItem
{
    int MenuItemId = 0;
    Money NetPrice;
};

// The net unit prices of the order on the order screen, filled by the order totals when tickets are in use
// and read by the bill renderer for the net price and net total of each line.
class TOrderModel
{
public:
    void ClearModel();
    void AddLine(int MenuItemId, Money NetPrice);
    // The net price of the first entry of that line; 0 when it has none (a non-taxable line, or a line of a
    // tax-free order).
    Money GetLineAmount(int MenuItemId) const;
    const std::vector<TOrderItem> &Items() const { return m_items; }

private:
    std::vector<TOrderItem> m_items;
};
