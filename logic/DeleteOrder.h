#pragma once

// Deletes the order as one unit of work: its stock given back to the journal by reversing rows, its line
// modifiers, lines, the order row, its payments and tips with what they took (a gift card's balance, the
// client's points), its client-account charges with the clients' balances, and the worker-log event of the
// deletion. Only an order still open is deleted (a screen that showed it open may be stale): otherwise
// AppError 639 and nothing changes. AnyStatus deletes the order whatever its status. Any failure, the stock's
// give-back included, rolls the whole deletion back and reaches the caller. Rights and the confirmation
// belong to the caller.
void DeleteOrder(int OrderId, bool AnyStatus = false);
