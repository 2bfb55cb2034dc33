#pragma once

class Connection;

// The writes of the order screen's header commands to one order (an SOrder row) and its lines. Each is one
// unit of work; database errors reach the caller.

// Gives the order the client type and the type's next running number (the highest number of any order of
// that type plus 1; 1 for the first). The type's row is locked while the number is read and written, so two
// workstations never take the same number. Type 0 clears both. The number given.
int NextClientTypeNo(Connection &co, int OrderId, int ClientTypeId);
// Whether orders of the client type earn the hostess commission (its calccom flag).
bool ClientTypeCalcsCommission(int ClientTypeId);
// Every line of the order whose item has a commission rate gets the hostess, that rate and the commission of
// one unit: the line's unit price times the rate / 100, rounded to the currency. The lines changed.
int SetOrderHostessCommission(int OrderId, int HostessId);
void SetOrderTypeId(int OrderId, int OrderTypeId);
void SetOrderTaxFree(int OrderId, bool TaxFree);
