#pragma once
#include "foundation/text/Money.h"

// What the item catalogue does to an item's stock and components beyond editing the item row: the three
// manual stock changes, booked through the stock-change journal (StockJournal) at the current stock location,
// and the component list, whose rows and the item's hascomps ("T" or "F") are written together. Each
// operation is one unit of work; refusals raise AppError with their numbered text, database errors reach the
// caller.

// Total / Qty in exact decimal arithmetic on the quantity's four decimals, rounded half to even to four
// decimals; 0 when Qty is 0.
Money UnitCostOf(Money Total, double Qty);

// "Add to Stock": Qty (above 0) comes in as change type 14 at the unit cost Cost; Cost 0 lets the journal
// work the cost out.
void AddToStock(int ItemId, double Qty, Money Cost);
// "Remove from Stock": Qty (above 0) goes out as change type 15, down to nothing on hand at the most; more
// than the location holds is refused with text 908 and nothing is written.
void RemoveFromStock(int ItemId, double Qty, Money Cost);
// "Update Stock": the location's stock becomes NewQty worth NewCost in all, through one change of the
// difference d (type 14 when d is above 0, else 15) at the unit cost (NewCost - stock value) / d. When NewQty
// is what the location holds, nothing is booked and the user is told so; false then.
bool UpdateStock(int ItemId, double NewQty, Money NewCost);

// Adds CompItemId to ItemId's components with quantity 1 and marks ItemId as made of components ("T", its
// component flags '0'); the new row's key. A component that is the item or holds it among its own components,
// at any depth, is refused (text 14402 naming both): costing and booking the item would never end.
int AddItemComponent(int ItemId, int CompItemId);
// Deletes the component row; its item's hascomps becomes "T" or "F" by whether components remain.
void DeleteItemComponent(int ItemCompId);
