#pragma once

class QComboBox;

// The sales and stock locations as choices, and the rule that keeps a location while something uses it.

// Empties the combo and fills it with the names of all sales (stock) locations ordered by name, each
// carrying its id; with AddAll, "All sales locations" ("All stock locations") carrying 0 comes first.
void FillSalesLocationCombo(QComboBox *Combo, bool AddAll);
void FillStockLocationCombo(QComboBox *Combo, bool AddAll);

// Raise an error that says what uses the location when a workstation sells from the sales location, or when
// a sales location takes its stock from the stock location or the stock journal holds rows booked at it.
// Deleting it then would leave sales or stock at a location that no longer exists.
void CheckSalesLocationUnused(int SalesLocId);
void CheckStockLocationUnused(int StockLocId);
