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
// reads no other order's rows. For the give-back of the stock it first returns the journal rows under each
// line's and modifier row's key, as GiveBackOrderStock reads them: one statement less to prepare than a read
// of its own.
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
    return QStringLiteral("execute block (v_order integer = ?, v_paid integer = ?, v_tips integer = ?) ") +
           (WithStock ? QStringLiteral("returns (line integer, modrow integer, id integer, item integer, "
                                       "qty type of column InvChange.qty, kind integer, "
                                       "cost type of column InvChange.cost, serialn type of column "
                                       "InvChange.serialn, expdate type of column InvChange.expdate) ")
                      : QString()) +
           QStringLiteral("as declare v_line integer; begin "
                          "for select menuitemid from MenuItem where orderid = :v_order into :v_line do ") +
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
        QSqlQuery payments =
            co.Run(QStringLiteral("select o.mediatype, p.net, p.medianumber from OrderPmnt p "
                                  "join PayOption o on o.payoptionid = p.payoptionid "
                                  "where p.orderid = ? and p.paidforid in (?, ?)"),
                   {OrderId, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        struct TTaken
        {
            TMediaType MediaType;
            Money Net;
            QString MediaNumber;
        };
        std::vector<TTaken> taken;
        while (payments.next())
            taken.push_back({TMediaType(payments.value(0).toInt()), MoneyValue(payments.value(1)),
                             payments.value(2).toString()});
        payments.finish();
        for (const TTaken &t : taken)
            GiveBackPayment(clientId, OrderId, t.MediaType, t.Net, t.MediaNumber);
        const bool stock = Prefs->UseInventoryModule;
        QSqlQuery rows =
            co.Run(deleteOrderRowsSql(stock), {OrderId, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        if (stock) GiveBackOrderStock(rows);
        DeleteClientAccountMoves(OrderId, TAccountMoveType::amSalesOrder);
        if (WorkerLogger)
            WorkerLogger->LogEvent(
                int(isQuote ? TWorkerLogEvent::weQuoteDeleted : TWorkerLogEvent::weOrderDeleted),
                (isQuote ? QStringLiteral("Deleted quote # ") : QStringLiteral("Deleted order # ")) +
                    QString::number(orderNo));
    });
}
