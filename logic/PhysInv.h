#pragma once

#include <QString>

class Connection;

// Physical inventory: the counted quantities typed into Item.physqty (null: not counted) booked as one
// stocktake (InvUpdate) at the current stock location. InvCatId limits to one inventory category (0: all).

// The page's rows: the stock items that are not serialized with a journal row at :stocklocid (and, with
// ByCategory, of :invcatid), one per item with its code, barcode, name, count, unit name, on-hand quantity
// (onhqty) and value (onhcost), sorted by OrderBy (an "order by" clause on item's columns).
QString PhysInvGridSQL(bool ByCategory, const QString &OrderBy);
// True when a stock item has a count not yet booked.
bool HasPendingPhysCounts(Connection &co);
// Discards the counts of the stock items (of the category).
void ClearPhysCounts(Connection &co, int InvCatId);
// Books the counts that differ from the on-hand quantity at the current location, compared at the decimals
// of InvQtyFormat: one InvUpdate row (now, WorkerId) and per item a count gain (type 0) or loss (type 7) of
// the difference at cost 0, carrying the stocktake's key; then the counts of the category are cleared. One
// unit of work whose counts are read under row locks: a stocktake booked meanwhile on another workstation is
// not booked again. Returns the stocktake's key; 0 when no count differs (nothing is written, the counts
// stay). Items without a journal row at the location are left out.
int BookPhysCounts(Connection &co, int InvCatId, int WorkerId);
