#pragma once
#include "foundation/text/Money.h"
#include <QVariantList>

class Connection;
class Dataset;
class QObject;

// What the front desk reads of the client account for its windows and documents. Database errors reach the
// caller.

// The client's invoices: the orders charged to the client's account outside any stay (moves of type 0 with
// stayid 0; a charge to a room belongs to that stay's bill), as the derived table "charged" (moveorderid,
// amount) over the parameters client id and move type 0 (bound by AccountInvoiceValues).
QString AccountInvoicesTable();
QVariantList AccountInvoiceValues(int ClientId);

// The remaining due of the client's invoices that are not open and whose due date lies FromDays to ToDays
// days (both included, in whole days) before today, each counted with its charges plus the payments recorded
// against it; an invoice without a due date is due today (0 days). 0 when there is none.
Money ClientOverdueAmount(int ClientId, int FromDays, int ToDays);
Money ClientOverdueAmount(Connection &Co, int ClientId, int FromDays, int ToDays);

// qryClientAccount of the stay window: the account rows of the stay in the parameter "stayid", in the order
// they were written, each with movetypename, its date cut to the day, and by its kind: for a room charge the
// charge's six taxes, room code and span (fromdate, todate); for a sales order the order's six taxes and its
// id as orderid; for a deposit or withdrawal none of these. A payment (a deposit) is named by its payment
// options and its payer. Dates show as documents show them. Not opened.
Dataset *NewStayAccountDataset(Connection &Co, QObject *Parent);
