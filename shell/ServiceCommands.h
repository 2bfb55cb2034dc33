#pragma once
#include <functional>

class Connection;

// The maintenance commands of support work, run only from their keys and only by administrators: order
// renumbering, the number of the next new order, deleting every business transaction, and the SQL console
// (shell/SQLConsole.h). Their texts are shown as they stand. Each writing command is one unit of work: a
// failure leaves the database as it was.

// Asks whether to renumber, from the order list's current order (only while the list is shown) or from the
// first, and whether to start at 1; backs the database up (a failed backup stops it), then renumbers.
void RenumberOrders();
// The orders from StartId on, in key order: numbered 1, 2, 3 ... with FromOne, else continuing from the
// first one's number. Progress gets each order's number as it is checked. One unit of work.
void RenumberOrdersFrom(Connection &co, int StartId, bool FromOne, const std::function<void(int)> &Progress);
// Asks for the number of the next new order (PresetOrderNo); a text that is no whole number is refused.
void SetPresetOrderNo();
// Asks, then deletes every row of the business tables in one unit of work.
void CleanupDatabase();
