/*
 * A flat list filled by appending without a duplicate check; refilling needs ClearModel first, or
 * old prices win.
 */
#include "logic/OrderModel.h"

void TOrderModel::ClearModel()
{
    m_items.clear();
}

void TOrderModel::AddLine(int MenuItemId, Money NetPrice)
{
    m_items.push_back({MenuItemId, NetPrice});
}

Money TOrderModel::GetLineAmount(int MenuItemId) const
{
    for (const TOrderItem &item : m_items)
        if (item.MenuItemId == MenuItemId) return item.NetPrice;
    return Money();
}
