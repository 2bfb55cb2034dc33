#include "logic/DeleteOrder.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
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
        UndoOrderStock(OrderId);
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
        // The order's rows in one statement; the modifier rows through the key of each line, so that the
        // deletion reads no other order's rows.
        co.Run(QStringLiteral(
                   "execute block (v_order integer = ?, v_paid integer = ?, v_tips integer = ?) as "
                   "declare v_line integer; begin "
                   "for select menuitemid from MenuItem where orderid = :v_order into :v_line do "
                   "delete from MenuMod where menuitemid = :v_line; "
                   "delete from MenuItem where orderid = :v_order; "
                   "delete from SOrder where orderid = :v_order; "
                   "delete from OrderPmnt where orderid = :v_order and paidforid in (:v_paid, :v_tips); end"),
               {OrderId, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        DeleteClientAccountMoves(OrderId, TAccountMoveType::amSalesOrder);
        if (WorkerLogger)
            WorkerLogger->LogEvent(
                int(isQuote ? TWorkerLogEvent::weQuoteDeleted : TWorkerLogEvent::weOrderDeleted),
                (isQuote ? QStringLiteral("Deleted quote # ") : QStringLiteral("Deleted order # ")) +
                    QString::number(orderNo));
    });
}
