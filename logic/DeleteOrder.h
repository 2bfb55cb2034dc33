#pragma once

// Deletes the order as one unit of work: its stock given back to the journal by reversing rows, its line
// modifiers, lines, the order row, its payments and tips with what they took (a gift card's balance, the
// client's points), its client-account charges with the clients' balances, and the worker-log event of the
// deletion. Which says what status the order may have, read again inside the unit of work (a screen that
// showed it may be stale): an order no longer open is refused with AppError 639, a reconciled or z-closed one
// (its drawer counted or its day closed) with AppError 17680, and nothing changes. Any failure, the stock's
// give-back included, rolls the whole deletion back and reaches the caller. Rights and the confirmation
// belong to the caller.
enum class TOrderDeletion
{
    OpenOnly,      // status 0
    NotReconciled, // status 0 or 1; an order that is gone already is no error
    AnyStatus,
};
void DeleteOrder(int OrderId, TOrderDeletion Which = TOrderDeletion::OpenOnly);
