#include "logic/OrderClose.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "logic/OrderModel.h"
#include "logic/OrderStock.h"
#include "logic/OrderTags.h"
#include "logic/OrderTotals.h"
#include "logic/OrderUpdate.h"
#include "logic/SqlValues.h"
#include "logic/WorkStation.h"
#include "logic/WorkerLog.h"
#include <QSqlQuery>

namespace {

struct TOrderRow
{
    bool IsOpen = false;
    int ClientId = 0;
    int Points = 0;
    int OrderNo = 0;
    Money Subtotal, Total;
};

TOrderRow readOrder(Connection &co, int OrderId)
{
    TOrderRow r;
    QSqlQuery q =
        co.Run(QStringLiteral(
                   "select clientid, points, orderno, subtotal, total, status from SOrder where orderid = ?"),
               {OrderId});
    if (q.next()) {
        r.ClientId = q.value(0).toInt();
        r.Points = q.value(1).toInt();
        r.OrderNo = q.value(2).toInt();
        r.Subtotal = MoneyValue(q.value(3));
        r.Total = MoneyValue(q.value(4));
        r.IsOpen = q.value(5).toInt() == int(TOrderStatus::osOpen);
    }
    return r;
}

// The states of the order, its lines and its order and tip payments, in one statement; the order row leaves
// only the states it may leave (open for a close, closed for a reopen). False when it was not in one of them,
// and then nothing is written.
bool setStates(Connection &co, int OrderId, bool Close, const QVariant &EDate, int TicketStatus)
{
    QSqlQuery states = co.Run(
        QStringLiteral(
            "EXECUTE BLOCK (S TYPE OF COLUMN SORDER.STATUS = ?, E TYPE OF COLUMN SORDER.EDATE = ?, "
            "W TYPE OF COLUMN SORDER.WORKSTATIONID = ?, T TYPE OF COLUMN SORDER.TICKETSTATUS = ?, "
            "O TYPE OF COLUMN SORDER.ORDERID = ?, L TYPE OF COLUMN MENUITEM.STATUS = ?, "
            "P TYPE OF COLUMN ORDERPMNT.STATUS = ?, F1 TYPE OF COLUMN ORDERPMNT.PAIDFORID = ?, "
            "F2 TYPE OF COLUMN ORDERPMNT.PAIDFORID = ?) RETURNS (CHANGED INTEGER) AS DECLARE I INTEGER; "
            "BEGIN ") +
            // A reopen writes a closed order from its first statement on, a close once the order was open.
            (Close ? QString() : QStringLiteral("I = %1; ").arg(QLatin1String(ClosedOrderWriterSql()))) +
            QStringLiteral("UPDATE SOrder SET status = :S, edate = :E, workstationid = :W, ticketstatus = :T "
                           "WHERE orderid = :O and ") +
            (Close ? QStringLiteral("status = 0") : QStringLiteral("status <> 0")) +
            QStringLiteral("; CHANGED = ROW_COUNT; IF (CHANGED > 0) THEN BEGIN ") +
            (Close ? QStringLiteral("I = %1; ").arg(QLatin1String(ClosedOrderWriterSql())) : QString()) +
            QStringLiteral("UPDATE MenuItem SET status = :L WHERE orderid = :O; "
                           "UPDATE OrderPmnt SET status = :P WHERE orderid = :O and (paidforid = :F1 or "
                           "paidforid = :F2); END SUSPEND; END"),
        {Close ? int(TOrderStatus::osClosed) : int(TOrderStatus::osOpen), EDate,
         CurrentWorkStationID != 0 ? QVariant(CurrentWorkStationID) : QVariant(QMetaType(QMetaType::Int)),
         TicketStatus, OrderId, Close ? 8 : 2, Close ? 1 : 0, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
    // A row another workstation holds or changed is reported as the fetch fails.
    return co.FetchLocked(states) && states.value(0).toInt() > 0;
}

} // namespace

void LockOpenOrder(Connection &co, int OrderId)
{
    QSqlQuery q = co.Run(QStringLiteral("select status from SOrder where orderid = ? with lock"), {OrderId});
    if (!co.FetchLocked(q) || q.value(0).toInt() != int(TOrderStatus::osOpen)) throw OrderNotOpenError();
}

int CloseOrderClientCheck(Money OrderTotal, int ClientId, int OrderTypeId)
{
    const Money size = OrderTotal < Money() ? -OrderTotal : OrderTotal;
    const bool required = (Prefs->RequireClientChoosingForTotal && size >= Prefs->RequireMinTotal) ||
                          (Prefs->RequireClientChoosingForRefunds && OrderTotal < Money()) ||
                          IsTaxInvoiceOrderType(OrderTypeId);
    if (!required) return 0;
    if (ClientId == 0) return 942;
    if (Prefs->RequireVATID &&
        frmDM->co.SelectValue(QStringLiteral("select vatid from Client where clientid = ?"), {ClientId})
            .toString()
            .trimmed()
            .isEmpty())
        return 943;
    return 0;
}

Money OrderAmountDue(int OrderId)
{
    Connection &co = frmDM->co;
    TOrderTotals totals;
    TOrderModel model;
    const TOrderTotalsInput in = ReadOrderTotalsInput(co, OrderId);
    CalcOrderTotals(in, totals, model);
    return RoundToCurrency(totals.OrderTotal - in.OrderPayments);
}

Money OrderPaid(int OrderId)
{
    return MoneyValue(frmDM->co.SelectValue(
        QStringLiteral("select sum(net) from OrderPmnt where orderid = ? and paidforid = ?"),
        {OrderId, int(TPaidFor::pfOrder)}));
}

void CloseOrder(int OrderId, int TicketStatus, TKeptCloseTime &Kept, bool CheckPaid,
                const std::function<void()> &BeforeClose)
{
    Connection &co = frmDM->co;
    const bool keep = Kept.OrderId == OrderId && Kept.Time.isValid() && Prefs->KeepOldOrderEDate;
    RunWorkWithin(co, [&] {
        // Due from the lines and payments as stored now, read with the order's row while the order is still
        // open (a closed one has its totals).
        TOrderRow order;
        TOrderTotals totals;
        Money due;
        // The lines as the booking of their stock needs them come with the totals' read.
        TOrderStockLines stock;
        if (CheckPaid) {
            const TOrderTotalsInput in =
                ReadOrderTotalsInput(co, OrderId, [&stock](Dataset &Row) { stock.Add(Row); });
            stock.PartsCount = in.PartsCount;
            order = TOrderRow{in.IsOrderOpen, in.ClientId,        in.Stored.Points,
                              in.OrderNo,     in.Stored.Subtotal, in.Stored.Total};
            TOrderModel model;
            CalcOrderTotals(in, totals, model);
            due = RoundToCurrency(totals.OrderTotal - in.OrderPayments);
        } else {
            order = readOrder(co, OrderId);
        }
        // Refused before the bill prints: a bill is never printed for a close that cannot be.
        if (!order.IsOpen) throw OrderNotOpenError();
        if (!due.isZero())
            throw AppError(
                TranslateText(
                    525, QStringLiteral("Cannot close order: amount paid does not match to amount due.")),
                525);
        if (BeforeClose) BeforeClose();
        if (!setStates(co, OrderId, true, keep ? Kept.Time : QDateTime::currentDateTime(), TicketStatus))
            throw OrderNotOpenError();
        // Lines another workstation changed since the order was saved: the row takes the totals it closes
        // with.
        if (CheckPaid && (totals.OrderTotal != order.Total || totals.OrderSubtotal != order.Subtotal ||
                          totals.OrderPoints != order.Points)) {
            StoreOrderTotals(OrderId, totals);
            order.Points = totals.OrderPoints;
        }
        if (CheckPaid)
            BookOrderStock(stock);
        else
            BookOrderStock(OrderId);
        if (order.ClientId != 0) {
            if (Prefs->UseLoyaltyPointsProgram) AddLoyaltyPoints(order.ClientId, OrderId, order.Points);
            if (Prefs->SetClientDiscountOnTurnover) UpdateTurnoverDiscount(order.ClientId);
        }
        if (WorkerLogger)
            WorkerLogger->LogEvent(int(TWorkerLogEvent::weOrderClosed),
                                   QStringLiteral("Closed order # %1").arg(order.OrderNo));
    });
    if (Kept.OrderId == OrderId) Kept = TKeptCloseTime();
}

void StoreTicketStatus(int OrderId, int TicketStatus)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        AllowClosedOrderWrites(co);
        co.Run(QStringLiteral("UPDATE SOrder SET ticketstatus = ? WHERE orderid = ?"),
               {TicketStatus, OrderId});
    });
}

void ReopenOrder(int OrderId, int TicketStatus, TKeptCloseTime &Kept)
{
    Connection &co = frmDM->co;
    QDateTime closed;
    bool reopened = false;
    RunWork(co, [&] {
        const QVariant edate =
            co.SelectValue(QStringLiteral("select edate from SOrder where orderid = ?"), {OrderId});
        closed = edate.isNull() ? QDateTime() : edate.toDateTime();
        const TOrderRow order = readOrder(co, OrderId);
        reopened = setStates(co, OrderId, false, QVariant(QMetaType(QMetaType::QDateTime)), TicketStatus);
        if (!reopened) return;
        UndoOrderStock(OrderId);
        if (order.ClientId != 0) {
            // The points of the close; points spent on the order's payments stay with their payments.
            RemoveLoyaltyPoints(order.ClientId, OrderId, order.Points);
            if (Prefs->SetClientDiscountOnTurnover) UpdateTurnoverDiscount(order.ClientId);
        }
    });
    if (reopened) Kept = TKeptCloseTime{OrderId, closed};
}
