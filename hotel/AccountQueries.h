#pragma once
#include "foundation/text/Money.h"

class Connection;

// What the front desk reads of the client account for its windows and documents. Database errors reach the
// caller.

// The remaining due of the client's invoices: the orders charged to the client's account (moves of type 0),
// not open and with a due date that lies FromDays to ToDays days (both included, in whole days) before today,
// each counted with its charges plus the payments recorded against it. 0 when there is none.
Money ClientOverdueAmount(int ClientId, int FromDays, int ToDays);
Money ClientOverdueAmount(Connection &Co, int ClientId, int FromDays, int ToDays);
