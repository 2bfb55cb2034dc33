/*
 * Moves stock between locations by slips: a header in TSlip, with status 0 while open and 1 once
 * closed, and lines in TSItem. Changes to an existing slip run in a unit of work that locks the
 * header first, so the status checked is still the status when the writes follow. Lines alone move
 * no stock: closing books them from source to destination, and deleting a closed slip books them
 * again with the two locations swapped. A screen's copy of the header and the locked row come from
 * one column list, which is what makes them comparable.
 */
#include "logic/TransferSlips.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/DocHeader.h"
#include "logic/InvChange.h"
#include "logic/SqlValues.h"
#include "logic/WorkStation.h"
#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <vector>

namespace {

// The default Status equals that of an open slip, so a missing row can be told only by Found.
struct TSlipRow
{
    bool Found = false;
    int Status = 0, FromStockLocID = 0, ToStockLocID = 0;
    QStringList Stamp; // TSlipHeaderStamp
};

// The header columns a screen shows and writes.
const char *const TSlipHeaderColumns = "status, fromstocklocid, tostocklocid, sdate, etadate, workerid";

// The slip's row, locked until the unit of work ends so another workstation's close or delete waits.
TSlipRow LockTSlip(Connection &co, int TSlipId)
{
    TSlipRow row;
    QSqlQuery q = co.Run(QStringLiteral("select %1 from TSlip where tslipid = ? with lock")
                             .arg(QLatin1String(TSlipHeaderColumns)),
                         {TSlipId});
    if (!co.FetchLocked(q)) return row;
    row.Found = true;
    // Positions 0 to 2 rely on the order of TSlipHeaderColumns; a column put in front there would
    // shift these reads.
    row.Status = q.value(0).toInt();
    row.FromStockLocID = q.value(1).toInt();
    row.ToStockLocID = q.value(2).toInt();
    row.Stamp = RowValues(q);
    return row;
}

// The slip's row locked as above; one closed or deleted meanwhile raises 17030, one whose header is no longer
// the ReadStamp a screen read (when given) 17032, naming what changed.
TSlipRow lockOpenTSlip(Connection &co, int TSlipId, const QStringList &ReadStamp = {})
{
    const TSlipRow slip = LockTSlip(co, TSlipId);
    if (!slip.Found || slip.Status != 0)
        throw AppError(TranslateText(17030, QStringLiteral("This transfer slip is no longer open: another "
                                                           "workstation closed or deleted it.")),
                       17030);
    // Without a ReadStamp only the status counts. A slip that was both edited and closed meanwhile
    // gives 17030, as the status is tested first.
    if (!ReadStamp.isEmpty() && slip.Stamp != ReadStamp)
        throw HeaderChangedError(
            TranslateText(17032, QStringLiteral("Another workstation changed this transfer "
                                                "slip meanwhile: %s. Your changes were not "
                                                "saved; they are shown again over the "
                                                "stored values, to be saved when you go "
                                                "on.")),
            17032, TSlipHeaderColumns, ReadStamp, slip.Stamp);
    return slip;
}

// Moves every line of the slip out of From and into To at the cost it left with; the workstation's own
// stock location is restored after each move, failure included.
void ApplyTransferStock(Connection &co, int TSlipId, int From, int To)
{
    struct Line
    {
        int Id, ItemId;
        double Qty;
    };
    std::vector<Line> lines;
    // The lines are collected and the query finished before the first booking, because the journal
    // works on the same connection.
    QSqlQuery q = co.Run(QStringLiteral("select tsitemid, itemid, qty from TSItem where tslipid = ? "
                                        "order by tsitemid"),
                         {TSlipId});
    while (q.next())
        lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
    q.finish();
    TInvChange journal(co);
    for (const Line &line : lines) {
        // Declared outside the block below, as the cost returned by the move out is handed to the
        // move in. A line of 5 from location 1 to 2 gives -5 at 1 and +5 at 2, both at that cost.
        Money cost;
        {
            const TStockLocSwitch atSource(From);
            cost = journal.AddChange(line.ItemId, TInvChangeType::icTransferOut, -line.Qty, line.Id, Money());
        }
        const TStockLocSwitch atDestination(To);
        journal.AddChange(line.ItemId, TInvChangeType::icTransferIn, line.Qty, line.Id, cost);
    }
}

} // namespace

int NewTSlip(Connection &co, int StockLocID)
{
    const QVariant today = QDateTime(QDate::currentDate(), QTime(0, 0));
    return co
        .SelectValue(
            QStringLiteral("insert into TSlip (sdate, etadate, status, fromstocklocid, tostocklocid) "
                           "values (?, ?, 0, ?, ?) returning tslipid"),
            {today, today, StockLocID, StockLocID})
        .toInt();
}

int AddTSlipLine(Connection &co, int TSlipId, int ItemId)
{
    return RunWork(co, [&] {
        lockOpenTSlip(co, TSlipId);
        // The newest line may be on this very slip, so adding an item twice repeats the quantity
        // just entered.
        const QVariant last = co.SelectValue(
            QStringLiteral("select first 1 qty from TSItem where itemid = ? order by tsitemid desc"),
            {ItemId});
        return co
            .SelectValue(QStringLiteral("insert into TSItem (tslipid, itemid, qty) values (?, ?, ?) "
                                        "returning tsitemid"),
                         {TSlipId, ItemId, last.isNull() ? 1.0 : last.toDouble()})
            .toInt();
    });
}

void DeleteTSlipLine(Connection &co, int TSlipId, int TSItemId)
{
    RunWork(co, [&] {
        lockOpenTSlip(co, TSlipId);
        // The slip's key in the condition ties the line to the slip that was locked; a line of
        // another slip is left alone.
        co.Run(QStringLiteral("delete from TSItem where tsitemid = ? and tslipid = ?"), {TSItemId, TSlipId});
    });
}

QStringList TSlipHeaderStamp(Connection &co, int TSlipId)
{
    QSqlQuery q = co.Run(
        QStringLiteral("select %1 from TSlip where tslipid = ?").arg(QLatin1String(TSlipHeaderColumns)),
        {TSlipId});
    return q.next() ? RowValues(q) : QStringList();
}

void LockOpenTSlip(Connection &co, int TSlipId, const QStringList &ReadStamp)
{
    lockOpenTSlip(co, TSlipId, ReadStamp);
}

void CloseTSlip(Connection &co, int TSlipId)
{
    RunWork(co, [&] {
        // The locations come from the locked row and not from the caller, so the stock moves
        // between those stored at this moment.
        const TSlipRow slip = lockOpenTSlip(co, TSlipId);
        co.Run(QStringLiteral("update TSlip set status = 1 where tslipid = ? and status = 0"), {TSlipId});
        ApplyTransferStock(co, TSlipId, slip.FromStockLocID, slip.ToStockLocID);
    });
}

void DeleteTSlip(Connection &co, int TSlipId)
{
    RunWork(co, [&] {
        // Locked without the open check, since a closed slip may be deleted too.
        const TSlipRow slip = LockTSlip(co, TSlipId);
        if (!slip.Found) return;
        // Runs before the delete because it reads the slip's lines.
        if (slip.Status == 1) ApplyTransferStock(co, TSlipId, slip.ToStockLocID, slip.FromStockLocID);
        co.Run(QStringLiteral("delete from TSlip where tslipid = ?"), {TSlipId});
    });
}

QStringList TSlipShortages(Connection &co, int TSlipId)
{
    QStringList names;
    QSqlQuery q =
        co.Run(QStringLiteral("select i.name, sum(l.qty), (select coalesce(sum(c.qty), 0) from InvChange c "
                              "where c.itemid = l.itemid and c.stocklocid = s.tostocklocid) from TSlip s "
                              "join TSItem l on l.tslipid = s.tslipid join Item i on i.itemid = l.itemid "
                              "where s.tslipid = ? and s.status = 1 and s.tostocklocid <> s.fromstocklocid "
                              "group by l.itemid, s.tostocklocid, i.name order by i.name"),
               {TSlipId});
    // Stock of 4.99999999 against 5 brought rounds to zero and is no shortage; 4.9999 gives -1 and
    // is one.
    while (q.next())
        // At the journal's four decimals, so that float leftovers are no shortage.
        if (std::round((q.value(2).toDouble() - q.value(1).toDouble()) * 10000) < 0)
            names << q.value(0).toString();
    return names;
}
