#pragma once
#include "reports/engine/LayoutRender.h"

class Connection;
struct TOrderTotals;

// The designed invoice of an order (layout frxInvoice): the property, the order and its client, one line per
// bill line of frmDM's qryBill as OpenBillLines left it with its modifiers (tblOrderMod) under it, then the
// subtotal, the discount, tax 1, the charged taxes 2 to 6 and the tips when the order has a tips rate, each
// from Totals and closed up under the discount, the total last, the custom summary and the footer. PrintDate
// is what "[Date]" shows (now when not valid). Database errors reach the caller.
TRenderedLayout RenderInvoiceLayout(Connection &Co, int OrderId, const TOrderTotals &Totals,
                                    const QDateTime &PrintDate = {});
