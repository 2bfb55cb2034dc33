#pragma once

// Deletes the order as one unit of work: its stock given back to the journal by reversing rows, its line
// modifiers, lines, the order row, its payments and tips, its client-account charges with the clients'
// balances, and the worker-log event of the deletion. Any failure, the stock's give-back included, rolls
// the whole deletion back and reaches the caller. Rights and the confirmation belong to the caller.
void DeleteOrder(int OrderId);
