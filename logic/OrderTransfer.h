#pragma once

// Whole-order operations of the order screen: moving an open order to another table, merging it into the
// open order already there, and the refund copy of an order. Each runs as one unit of work; database errors
// and refusals reach the caller as AppError with nothing written.

// The open order on the table (the oldest when there are several), 0 when none.
int OpenOrderOnTable(int TableId);

// Moves the order to the table. AppError 639 when the order is no longer open.
void MoveOrderToTable(int OrderId, int TableId);

// Moves the lines, the order payments and tips and the client-account charges of SourceOrderId to
// TargetOrderId, deletes the source order and stores the target's totals for its lines now. The target keeps
// its own header. AppError 639 when either order is no longer open.
void MergeOrderInto(int SourceOrderId, int TargetOrderId);

// Fills the new, empty order RefundOrderId as the refund of SourceOrderId: the source's header (its invoice
// number as the reference, a currency discount negated so that it lowers the refund as it lowered the sale),
// each line with its price negated, refund status and a link to its source line, each modifier with its price
// negated. The source order is not changed. An order already refunded is refused, naming the refund.
void CopyOrderAsRefund(int SourceOrderId, int RefundOrderId);
