#pragma once
#include "foundation/text/Money.h"

class Connection;

// What the schema upgrade needs of the stock journal. Until version 82 an item kept its stock in ITEM.ONHQTY
// and ITEM.ONHCOST; the upgrade to 82 books the part of it that the journal does not explain into the journal
// at stock location 1 ("Main"), before those columns are dropped. The upgrade calls this inside its own unit
// of work on the database being upgraded; an error raised here rolls that unit back and stops the upgrade.
// Without a registered implementation an upgrade that meets such stock stops with an error rather than
// drop it.
class TStockRecosting
{
public:
    static constexpr const char *ServiceName = "stock journal";
    virtual ~TStockRecosting() = default;
    // The journal's AddChange(ItemId, ChangeType, Qty, no order line, Cost, no serial number, no expiry date)
    // on co with StockLocID as the current stock location. Qty carries its sign; ChangeType is 14 (stock in)
    // or 15 (stock out).
    virtual void AddChange(Connection &co, int StockLocID, int ItemId, int ChangeType, double Qty,
                           Money Cost) = 0;
};
