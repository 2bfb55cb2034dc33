#pragma once
#include "data/CodedColumns.h"
#include <QString>

class QSqlQuery;

class Connection;

// The numbers an order carries besides its key: the order number (per order kind), the short number called
// out at the counter (the 'shortno' row of DbInfo, shared by every workstation, wrapping after MaxShortNo) and
// the ticket number of a bill (runs of OrderTypeSeq per order type, series and end-of-day period), with the
// fiscal service's invoice and reference numbers. Several workstations take numbers at once: each counter is
// read under a row lock inside the caller's unit of work (the one that writes the order or bill), so a second
// workstation waits until the first commits and then, after an update conflict, takes the next number (the
// caller's RunWork runs its work again). Database errors reach the caller.

// A number typed into the service command "Order number for next order": the next new order takes it once
// instead of NextOrderNo's when it is above 0, and resets it to 0.
extern int PresetOrderNo;

// SOrder.orderno of the order; 0 when the order does not exist.
int GetOrderNo(Connection &co, int OrderId);
// The orderno of the newest order (highest orderid) of that kind + 1; 1 without one. Must run inside the unit
// of work that inserts the order: the kind's row of DbInfo ('orderno0' quotes, 'orderno1' orders, made at the
// first use) stays locked until it ends, so that the next taker of that kind waits for the order.
int NextOrderNo(Connection &co, TOrderKind Kind);
// The next short number: 1 when there is no 'shortno' row yet (the row is made), else the stored one + 1 and
// 1 after MaxShortNo (100 when not set). A stored value that is not an integer raises EConvertError.
int NextShortNo(Connection &co);
// The next short number is 1 again (end of day).
void ResetShortNo(Connection &co);
// Writes Value on the DbInfo row of Param; nothing when there is none.
void SetDbInfoValue(Connection &co, const QString &Param, const QString &Value);
// The ticket number of a bill of an order of that type, and the type's series in Series. KeepCurrent (a copy
// of a bill) gives the last number again; ZSiteId is the end-of-day period (0 the one still open). A series
// new to the period continues its newest run of an earlier period in a new run; a series never used starts
// at 1. 0 when no number can be given: the type does not exist (error 951) or the series is used up
// (error 952); the error box has then been shown.
int NextTicketNo(Connection &co, int OrderTypeId, QString &Series, bool KeepCurrent, int ZSiteId);
// The lowest ordertypeid; 0 without order types.
int FirstOrderTypeId(Connection &co);
// Writes invno and, unless RefNo is empty, refno on the order, closed or not.
void SetOrderInvoiceNo(Connection &co, int OrderId, const QString &InvNo, const QString &RefNo);
// The ordernos of frmDM->qryBatch from its current row on, at most 10, joined by ", " (empty without rows).
void JoinOrderNumbers(QString &Text);
// The same of the rows of a query on a connection of its own, from its next row on.
QString JoinOrderNumbers(QSqlQuery &Query);
