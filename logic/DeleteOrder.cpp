#include "logic/DeleteOrder.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ClientAccount.h"
#include "logic/OrderStock.h"
#include "logic/SqlValues.h"
#include "logic/TakePayment.h"
#include "logic/WorkerLog.h"
#include <QSqlQuery>
#include <vector>

namespace {

// The order's rows in one statement; the modifier rows through the key of each line, so that the deletion
// reads no other order's rows. Before deleting them it returns the payments to give back, then, for the
// give-back of the stock, the journal rows under each line's and modifier row's key (from the fourth column
// on, as TStockGiveBack takes them): two statements less to prepare than reads of their own.
QString deleteOrderRowsSql(bool WithStock)
{
    const QString journal = QStringLiteral(
        "for select invchangeid, itemid, qty, changetypeid, cost, serialn, expdate from InvChange "
        "where orderitemid = :%1 into :id, :item, :qty, :kind, :cost, :serialn, :expdate do suspend; ");
    const QString stockRows =
        QStringLiteral("begin line = v_line; for select menumodid from MenuMod where menuitemid = :v_line "
                       "into :modrow do ") +
        journal.arg(QStringLiteral("modrow")) + QStringLiteral("modrow = null; ") +
        journal.arg(QStringLiteral("v_line"));
    return QStringLiteral("execute block (v_order integer = ?, v_paid integer = ?, v_tips integer = ?) "
                          "returns (mediatype integer, net decimal(18,4), medianumber varchar(50)") +
           (WithStock ? QStringLiteral(", line integer, modrow integer, id integer, item integer, "
                                       "qty float, kind integer, cost decimal(18,4), serialn varchar(50), "
                                       "expdate timestamp")
                      : QString()) +
           QStringLiteral(") as declare v_line integer; begin "
                          "for select o.mediatype, p.net, p.medianumber from OrderPmnt p "
                          "join PayOption o on o.payoptionid = p.payoptionid "
                          "where p.orderid = :v_order and p.paidforid in (:v_paid, :v_tips) "
                          "into :mediatype, :net, :medianumber do suspend; ") +
           (WithStock ? QStringLiteral("mediatype = null; net = null; medianumber = null; ") : QString()) +
           QStringLiteral("for select menuitemid from MenuItem where orderid = :v_order into :v_line do ") +
           (WithStock ? stockRows : QString()) +
           QStringLiteral("delete from MenuMod where menuitemid = :v_line; ") +
           (WithStock ? QStringLiteral("end ") : QString()) +
           QStringLiteral(
               "delete from MenuItem where orderid = :v_order; "
               "delete from SOrder where orderid = :v_order; "
               "delete from OrderPmnt where orderid = :v_order and paidforid in (:v_paid, :v_tips); end");
}

} // namespace

void DeleteOrder(int OrderId, TOrderDeletion Which)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        QSqlQuery order =
            co.Run(QStringLiteral(
                       "select ordertype, orderno, status, clientid from SOrder where orderid = ? with lock"),
                   {OrderId});
        const bool found = co.FetchLocked(order);
        const int status = found ? order.value(2).toInt() : -1;
        if (Which == TOrderDeletion::OpenOnly && status != int(TOrderStatus::osOpen))
            throw AppError(
                TranslateText(639,
                              QStringLiteral("This order has already been closed on another workstation.")),
                639);
        if (Which == TOrderDeletion::NotReconciled && status > int(TOrderStatus::osClosed))
            throw AppError(TranslateText(17680, QStringLiteral("This order belongs to a counted drawer or a "
                                                               "closed day and cannot be deleted.")),
                           17680);
        const bool isQuote = found && order.value(0).toInt() == int(TOrderKind::okQuote);
        const int orderNo = found ? order.value(1).toInt() : 0;
        const int clientId = found ? order.value(3).toInt() : 0;
        order.finish();
        struct TTaken
        {
            TMediaType MediaType;
            Money Net;
            QString MediaNumber;
        };
        std::vector<TTaken> taken;
        TStockGiveBack stock;
        // The block deletes as its rows are fetched: all of them, to its end.
        QSqlQuery rows = co.Run(deleteOrderRowsSql(Prefs->UseInventoryModule),
                                {OrderId, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        while (co.FetchLocked(rows)) {
            if (Prefs->UseInventoryModule && !rows.value(3).isNull())
                stock.Add(rows, 3);
            else
                taken.push_back(
                    {TMediaType(rows.value(0).toInt()), MoneyValue(rows.value(1)), rows.value(2).toString()});
        }
        rows.finish();
        stock.Write();
        for (const TTaken &t : taken)
            GiveBackPayment(clientId, OrderId, t.MediaType, t.Net, t.MediaNumber);
        DeleteClientAccountMoves(OrderId, TAccountMoveType::amSalesOrder);
        if (WorkerLogger)
            WorkerLogger->LogEvent(
                int(isQuote ? TWorkerLogEvent::weQuoteDeleted : TWorkerLogEvent::weOrderDeleted),
                (isQuote ? QStringLiteral("Deleted quote # ") : QStringLiteral("Deleted order # ")) +
                    QString::number(orderNo));
    });
}
