/*
 * Changes whole orders in the database over frmDM's connection: to another table, into another
 * order, or copied as a refund. Each writing function wraps its statements in RunWork and locks
 * the order rows it depends on first, so what was checked under the lock still holds when the
 * writes follow. A merge ends by storing new totals on the target's row; a move leaves the totals
 * alone because the lines do not change. The on-screen CurrentOrderTotals is not updated here.
 */
#include "logic/OrderTransfer.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/DeleteOrder.h"
#include "logic/OrderClose.h"
#include "logic/OrderTotals.h"
#include "logic/OrderUpdate.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>

namespace {

// Goes into MenuItem.status of each copied line. The check for an earlier refund looks at
// refundorderid, not at this status.
constexpr int RefundLineStatus = 4;

} // namespace

// The lowest orderid counts as the oldest. Without a row the value converts to 0. Nothing is
// locked, so the order may be closed before the answer is used; the functions that write lock it
// again.
int OpenOrderOnTable(int TableId)
{
    return frmDM->co
        .SelectValue(QStringLiteral("select first 1 orderid from SOrder where tableid = ? and status = 0 "
                                    "order by orderid"),
                     {TableId})
        .toInt();
}

void MoveOrderToTable(int OrderId, int TableId)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        // Must come before the update, so that an order closed meanwhile is refused instead of
        // moved. Whether the table already has an open order is not checked here; OpenOrderOnTable
        // answers that.
        LockOpenOrder(co, OrderId);
        co.Run(QStringLiteral("update SOrder set tableid = ? where orderid = ?"), {TableId, OrderId});
    });
}

void MergeOrderInto(int SourceOrderId, int TargetOrderId)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        // Both orders are locked before the first line moves, so neither can be closed halfway
        // through the merge.
        LockOpenOrder(co, SourceOrderId);
        LockOpenOrder(co, TargetOrderId);
        // The lines keep their menuitemid, so their MenuMod rows, which refer to it, follow
        // without an update of their own.
        co.Run(QStringLiteral("update MenuItem set orderid = ? where orderid = ?"),
               {TargetOrderId, SourceOrderId});
        co.Run(QStringLiteral("update OrderPmnt set orderid = ? where orderid = ? and paidforid in (?, ?)"),
               {TargetOrderId, SourceOrderId, int(TPaidFor::pfOrder), int(TPaidFor::pfTips)});
        // The charges follow the order: deleting them with the source would lower the clients' balances.
        co.Run(QStringLiteral(
                   "update ClientAccount set moveorderid = ? where moveorderid = ? and movetypeid = ?"),
               {TargetOrderId, SourceOrderId, int(TAccountMoveType::amSalesOrder)});
        // Comes only after the lines, payments and charges carry the target's id, so that they no
        // longer belong to the source when it goes.
        DeleteOrder(SourceOrderId);
        // Comes last because it reads the lines back from the database. The target's stored
        // discount now covers the merged lines: at 10 percent, 50.00 of its own plus 30.00 moved,
        // all discountable, give 8.00 instead of 5.00.
        StoreOrderTotals(TargetOrderId);
    });
}

void CopyOrderAsRefund(int SourceOrderId, int RefundOrderId)
{
    Connection &co = frmDM->co;
    RunWork(co, [&] {
        // Two workstations refunding the same order at once queue up here; the later one sees the first
        // refund.
        if (!co.LockRow(QStringLiteral("select orderid from SOrder where orderid = ? with lock"),
                        {SourceOrderId}))
            throw AppError(TranslateText(16701, QStringLiteral("The order to refund no longer exists.")),
                           16701);
        // A refund line of another order refunds the sale whatever became of that order since: still
        // open, closed, reopened or reconciled.
        const QVariant refund = co.SelectValue(
            QStringLiteral("select first 1 o.orderno from MenuItem m join SOrder o on o.orderid = m.orderid "
                           "where m.refundorderid = ? and m.orderid not in (?, ?) order by m.menuitemid"),
            {SourceOrderId, SourceOrderId, RefundOrderId});
        // Null when no other order has a line pointing at the source. The refund being filled is
        // left out of the search, so it cannot refuse itself.
        if (!refund.isNull())
            throw AppError(
                TranslateText(16702, QStringLiteral("This order has already been refunded by order # %1."))
                    .arg(refund.toString()),
                16702);
        // The column order must match the placeholders of the update below, as values pass by
        // position: 6 is the discount type, 7 the discount, and 13, the invoice number, lands in
        // refno.
        QSqlQuery src = co.Run(
            QStringLiteral("select tableid, persons, partscount, istaxfree, chit, orderdiscid, disctypeid, "
                           "discount, disc_perc, ordertypeid, clienttypeid, clienttypeno, clientid, invno "
                           "from SOrder where orderid = ?"),
            {SourceOrderId});
        // A row is certain here, since the source was locked above.
        src.next();
        // A percent discount needs no change of sign, as it is taken from negative lines. A
        // currency one does: a sale of 50.00 less 5.00 is 45.00, and -50.00 less -5.00 is -45.00.
        QVariantList header;
        for (int i = 0; i < 14; ++i)
            header << src.value(i);
        // A currency discount is an amount off the sale: the refund gives back the sale less that amount.
        if (src.value(6).toInt() == dtCurrency && !src.value(7).isNull())
            header[7] = QVariant::fromValue(-MoneyValue(src.value(7)));
        header << RefundOrderId;
        co.Run(QStringLiteral("update SOrder set tableid=?, persons=?, partscount=?, istaxfree=?, chit=?, "
                              "orderdiscid=?, disctypeid=?, discount=?, disc_perc=?, ordertypeid=?, "
                              "clienttypeid=?, clienttypeno=?, clientid=?, refno=? where orderid=?"),
               header);
        QSqlQuery lines = co.Run(QStringLiteral("select menuitemid, itemid, price, qty, cost from MenuItem "
                                                "where orderid = ? order by menuitemid"),
                                 {SourceOrderId});
        QSqlQuery addLine = co.Prepare(
            QStringLiteral("insert into MenuItem (orderid, itemid, price, qty, cost, refundorderid, "
                           "refundmenuitemid, status) values (?, ?, ?, ?, ?, ?, ?, ?) returning menuitemid"));
        QSqlQuery addMod = co.Prepare(QStringLiteral(
            "insert into MenuMod (menuitemid, modifierid, price, qty, cost) values (?, ?, ?, ?, ?)"));
        while (lines.next()) {
            const int sourceLine = lines.value(0).toInt();
            // Only the price changes sign; negating the quantity too would cancel it out. Two at
            // 4.00 become two at -4.00, so -8.00. The source order's id written here is what
            // refuses a second refund.
            co.Exec(addLine, {RefundOrderId, lines.value(1), QVariant::fromValue(-MoneyValue(lines.value(2))),
                              lines.value(3), lines.value(4), SourceOrderId, sourceLine, RefundLineStatus});
            // The insert returns the new line's id as a row, which must be fetched before the
            // modifiers can be attached to it.
            addLine.next();
            const int refundLine = addLine.value(0).toInt();
            QSqlQuery mods = co.Run(QStringLiteral("select modifierid, price, qty, cost from MenuMod "
                                                   "where menuitemid = ? order by menumodid"),
                                    {sourceLine});
            while (mods.next())
                co.Exec(addMod, {refundLine, mods.value(0), QVariant::fromValue(-MoneyValue(mods.value(1))),
                                 mods.value(2), mods.value(3)});
        }
    });
}
