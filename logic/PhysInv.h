#pragma once

#include <QString>

class Connection;

// Physical inventory: the counted quantities of each stock location, kept in PhysCount per item and location
// (null: not counted), booked as one stocktake (InvUpdate) at the current stock location. The counts of one
// location are never booked or discarded with another's. InvCatId limits to one inventory category (0: all).

// The page's rows: the stock items that are not serialized with a journal row at :stocklocid (and, with
// ByCategory, of :invcatid), one per item with its stocklocid, code, barcode, name, count at that location,
// unit name, on-hand quantity (onhqty) and value (onhcost), sorted by OrderBy (an "order by" clause on item's
// columns).
QString PhysInvGridSQL(bool ByCategory, const QString &OrderBy);
// The statement that writes a row of the page: its count (physqty) of the item at its stocklocid.
QString PhysCountPostSQL();
// True when an item has a count at the current location not yet booked.
bool HasPendingPhysCounts(Connection &co);
// Discards the counts at the current location (of the category's items).
void ClearPhysCounts(Connection &co, int InvCatId);
// Books the counts that differ from the on-hand quantity at the current location, compared at the decimals
// of InvQtyFormat: one InvUpdate row (now, WorkerId) and per item a count gain (type 0) or loss (type 7) of
// the difference at cost 0, carrying the stocktake's key; then the location's counts of the category are
// cleared. One unit of work whose counts are read under row locks: a stocktake booked meanwhile on another
// workstation is not booked again. Returns the stocktake's key; 0 when no count differs (nothing is written,
// the counts stay). Items without a journal row at the location are left out.
int BookPhysCounts(Connection &co, int InvCatId, int WorkerId);
