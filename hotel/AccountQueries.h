#pragma once
#include "foundation/text/Money.h"

class Connection;
class Dataset;
class QObject;

// What the front desk reads of the client account for its windows and documents. Database errors reach the
// caller.

// The remaining due of the client's invoices: the orders charged to the client's account (moves of type 0),
// not open and with a due date that lies FromDays to ToDays days (both included, in whole days) before today,
// each counted with its charges plus the payments recorded against it. 0 when there is none.
Money ClientOverdueAmount(int ClientId, int FromDays, int ToDays);
Money ClientOverdueAmount(Connection &Co, int ClientId, int FromDays, int ToDays);

// qryClientAccount of the stay window: the account rows of the stay in the parameter "stayid", in the order
// they were written, each with movetypename, its date cut to the day, and by its kind: for a room charge the
// charge's six taxes, room code and span (fromdate, todate); for a sales order the order's six taxes and its
// id as orderid; for a deposit or withdrawal none of these. Dates show as documents show them. Not opened.
Dataset *NewStayAccountDataset(Connection &Co, QObject *Parent);
