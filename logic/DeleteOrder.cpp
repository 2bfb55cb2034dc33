#include "logic/DeleteOrder.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Transaction.h"
#include "logic/ClientAccount.h"
#include "logic/OrderStock.h"
#include "logic/WorkerLog.h"
#include <QSqlQuery>

void DeleteOrder(int OrderId)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        UndoOrderStock(OrderId);
        QSqlQuery order =
            co.Run(QStringLiteral("select ordertype, orderno from SOrder where orderid = ?"), {OrderId});
        const bool found = order.next();
        const bool isQuote = found && order.value(0).toInt() == int(TOrderKind::okQuote);
        const int orderNo = found ? order.value(1).toInt() : 0;
        co.Run(QStringLiteral("delete from MenuMod where menuitemid in "
                              "(select menuitemid from MenuItem where orderid = ?)"),
               {OrderId});
        co.Run(QStringLiteral("delete from MenuItem where orderid = ?"), {OrderId});
        co.Run(QStringLiteral("delete from SOrder where orderid = ?"), {OrderId});
        co.Run(QStringLiteral("delete from OrderPmnt where orderid = ? and paidforid in (?, ?)"),
               {OrderId, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        DeleteClientAccountMoves(OrderId, TAccountMoveType::amSalesOrder);
        if (WorkerLogger)
            WorkerLogger->LogEvent(
                int(isQuote ? TWorkerLogEvent::weQuoteDeleted : TWorkerLogEvent::weOrderDeleted),
                (isQuote ? QStringLiteral("Deleted quote # ") : QStringLiteral("Deleted order # ")) +
                    QString::number(orderNo));
    });
}
