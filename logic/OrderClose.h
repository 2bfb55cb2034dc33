#pragma once
#include "foundation/text/Money.h"
#include <QDateTime>
#include <functional>

class Connection;

// Closing an order and opening it again: the order row, its lines and its order and tip payments change state
// together with what the close books (the stock of the lines and modifiers, the client's loyalty points, the
// client's turnover discount and the worker-log event), as one unit of work. Only an open order is closed,
// so an order that two workstations close at once is booked once: the second gets AppError 639. Reopening
// takes back the stock and points of the close, so a later close books them again exactly once. Database
// errors reach the caller with nothing written.

// The client rule of closing: 0 when the order may close; 942 when a client is required (a total of at least
// RequireMinTotal either way, a refund, or a tax-invoice order type) and the order has none; 943 when
// RequireVATID is on and the client has no VAT id.
int CloseOrderClientCheck(Money OrderTotal, int ClientId, int OrderTypeId);

// The closing time of an order opened again, kept for the next close of that same order only.
struct TKeptCloseTime
{
    int OrderId = 0;
    QDateTime Time; // invalid: none
};

// What is still to pay of the order: the total of its lines as stored now less its order payments (net).
Money OrderAmountDue(int OrderId);
// What the order's payments (not its tips) add up to.
Money OrderPaid(int OrderId);

// Locks the order's row for the caller's unit of work; AppError 639 when the order is no longer open.
void LockOpenOrder(Connection &co, int OrderId);

// Closes the open order: status 1, closed at the kept time when it was kept for this order and
// KeepOldOrderEDate is on (it is then cleared), else now; the workstation and TicketStatus written. Lines
// take status 8, order and tip payments status 1. Raises AppError 639 when the order is no longer open and,
// with CheckPaid, AppError 525 when its payments are not the total of its lines as stored at the close, to
// the cent (more paid than owed is refused as well: it would be kept as a payment without its change).
// BeforeClose runs once the order was found open (and paid) and before anything of the close is written: the
// close's bill prints there, so that a failed print, raised from it, leaves the order open, while no row of
// the close is locked yet. Inside the caller's unit of work (its payment) it is a part of it: a refusal
// leaves the caller to roll back.
void CloseOrder(int OrderId, int TicketStatus, TKeptCloseTime &Kept, bool CheckPaid = false,
                const std::function<void()> &BeforeClose = {});
// Opens the closed order again (status 0, no closing time, lines 2, payments 0) and gives back the stock and
// points its close booked; Kept gets the closing time it had, for this order. An order already open is left
// as it is.
void ReopenOrder(int OrderId, int TicketStatus, TKeptCloseTime &Kept);
// The print mark of a copy of the order's bill: the one change a closed order takes besides its close, reopen
// and the back office's steps.
void StoreTicketStatus(int OrderId, int TicketStatus);
