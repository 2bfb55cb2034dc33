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

// The order's rows and account moves in one statement. Its first row is the order's, locked (whether found,
// its kind, number, status and client, and how many account moves were deleted): the caller checks it before
// fetching further, which deletes the rest (a refusal rolls the moves back with the unit of work). The
// modifier rows are read through the key of each line, so that the deletion reads no other order's rows, and
// each row, the order's own too, is deleted through the cursor that read it: a searched delete costs the
// block more to compile than the rows cost to delete. Before deleting them it returns the payments to give
// back (from the seventh column on; a payment whose pay option is gone has no media type), then, for the
// give-back of the stock, the journal rows of the lines and modifier rows (from the tenth column on).
QString deleteOrderRowsSql(bool WithStock)
{
    const QString deleteModifier = QStringLiteral("delete from MenuMod where current of mods; ");
    const QString deleteLine = QStringLiteral("delete from MenuItem where current of lines; ");
    return QStringLiteral("execute block (v_doc integer = ?, v_type integer = ?, v_paid integer = ?, "
                          "v_tips integer = ?) returns (found integer, ordertype integer, orderno integer, "
                          "status integer, clientid integer, moves integer, mediatype integer, "
                          "net decimal(18,4), medianumber varchar(50)") +
           (WithStock ? QStringLiteral(", ") + StockJournalColumns() : QString()) +
           QStringLiteral(") as declare v_line integer; declare v_mod integer; declare v_client integer; "
                          "declare v_amount decimal(18,4); declare v_writer integer; declare ord cursor for "
                          "(select ordertype, "
                          "orderno, status, clientid from SOrder where orderid = :v_doc with lock); ") +
           (WithStock ? StockJournalCursor() : QString()) + QStringLiteral("begin v_writer = ") +
           QLatin1String(ClosedOrderWriterSql()) +
           QStringLiteral("; open ord; fetch ord into :ordertype, :orderno, :status, :clientid; "
                          "found = row_count; ") +
           ClientAccountMovesDeletion() +
           QStringLiteral(
               "suspend; "
               "for select (select mediatype from PayOption o where o.payoptionid = p.payoptionid), "
               "p.net, p.medianumber from OrderPmnt p "
               "where p.orderid = :v_doc and p.paidforid in (:v_paid, :v_tips) "
               "into :mediatype, :net, :medianumber as cursor pays do begin suspend; "
               "delete from OrderPmnt where current of pays; end ") +
           (WithStock ? QStringLiteral("mediatype = null; net = null; medianumber = null; ") +
                            StockJournalRows(deleteModifier, deleteLine)
                      : QStringLiteral("for select menuitemid from MenuItem where orderid = :v_doc "
                                       "into :v_line as cursor lines do begin "
                                       "for select menumodid from MenuMod where menuitemid = :v_line "
                                       "into :v_mod as cursor mods do ") +
                            deleteModifier + deleteLine + QStringLiteral("end ")) +
           QStringLiteral("if (found = 1) then delete from SOrder where current of ord; close ord; end");
}

} // namespace

void DeleteOrder(int OrderId, TOrderDeletion Which)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        // The block deletes as its rows are fetched: all of them, to its end, once its first row passed.
        QSqlQuery rows = co.Run(
            deleteOrderRowsSql(Prefs->UseInventoryModule),
            {OrderId, int(TAccountMoveType::amSalesOrder), int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        co.FetchLocked(rows);
        const bool found = rows.value(0).toInt() == 1;
        const int status = found ? rows.value(3).toInt() : -1;
        if (Which == TOrderDeletion::OpenOnly && status != int(TOrderStatus::osOpen))
            throw OrderNotOpenError();
        if (Which == TOrderDeletion::NotReconciled && status > int(TOrderStatus::osClosed))
            throw AppError(TranslateText(17680, QStringLiteral("This order belongs to a counted drawer or a "
                                                               "closed day and cannot be deleted.")),
                           17680);
        const bool isQuote = found && rows.value(1).toInt() == int(TOrderKind::okQuote);
        const int orderNo = found ? rows.value(2).toInt() : 0;
        const int clientId = found ? rows.value(4).toInt() : 0;
        if (rows.value(5).toInt() > 0) ClientsChanged = true;
        struct TTaken
        {
            TMediaType MediaType;
            Money Net;
            QString MediaNumber;
        };
        std::vector<TTaken> taken;
        TStockGiveBack stock;
        while (co.FetchLocked(rows)) {
            if (Prefs->UseInventoryModule && !rows.value(9).isNull())
                stock.Add(rows, 9);
            else if (!rows.value(6).isNull())
                taken.push_back(
                    {TMediaType(rows.value(6).toInt()), MoneyValue(rows.value(7)), rows.value(8).toString()});
        }
        rows.finish();
        stock.Write();
        for (const TTaken &t : taken)
            GiveBackPayment(clientId, OrderId, t.MediaType, t.Net, t.MediaNumber);
        if (WorkerLogger)
            WorkerLogger->LogEvent(
                int(isQuote ? TWorkerLogEvent::weQuoteDeleted : TWorkerLogEvent::weOrderDeleted),
                (isQuote ? QStringLiteral("Deleted quote # ") : QStringLiteral("Deleted order # ")) +
                    QString::number(orderNo));
    });
}
