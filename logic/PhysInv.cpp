/*
 * Turns stock counts into inventory changes. Counts wait in PhysCount, one per item and stock
 * location, until BookPhysCounts compares them with the summed InvChange quantities, journals the
 * differences under one InvUpdate row and deletes the counts. The functions that take a connection
 * work on CurrentStockLocID, and category 0 stands for all categories. The two SQL functions only
 * return text, whose named parameters the caller binds.
 */
#include "logic/PhysInv.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "logic/WorkStation.h"
#include <QDateTime>
#include <QSqlQuery>
#include <cmath>
#include <vector>

namespace {

// The condition limiting Column's items to the category, its value added to Values; none for all.
QString PhysCategoryFilter(int InvCatId, const char *Column, QVariantList &Values)
{
    // The value is appended to the list, so the returned text must follow the placeholders of the
    // values already in it.
    if (InvCatId == 0) return {};
    Values << InvCatId;
    return QStringLiteral(" and %1 in (select itemid from Item where invcatid = ?)")
        .arg(QLatin1String(Column));
}

} // namespace

// The inner join lists only items with a change at the location; the left join keeps uncounted
// ones, with a null physqty. The invcatid parameter exists only with ByCategory. OrderBy is
// appended as it is, so it must be a whole clause or empty.
QString PhysInvGridSQL(bool ByCategory, const QString &OrderBy)
{
    return QStringLiteral(
               "select item.itemid, invchange.stocklocid, item.code, item.barcode, item.name, "
               "physcount.physqty, invunit.name as unitname, sum(invchange.qty) as onhqty, "
               "sum(invchange.cost * invchange.qty) as onhcost from item inner join invchange on "
               "invchange.itemid = item.itemid and invchange.stocklocid = :stocklocid left join physcount on "
               "physcount.itemid = item.itemid and physcount.stocklocid = invchange.stocklocid left join "
               "invunit on invunit.invunitid = item.invunitid where item.isstockitem = '1' and "
               "item.serialized = '0'") +
           (ByCategory ? QStringLiteral(" and item.invcatid = :invcatid") : QString()) +
           QStringLiteral(" group by item.itemid, invchange.stocklocid, item.code, item.barcode, item.name, "
                          "physcount.physqty, invunit.name ") +
           OrderBy;
}

// Matching on item and location makes a second count replace the first instead of adding to it.
QString PhysCountPostSQL()
{
    return QStringLiteral("update or insert into PhysCount (itemid, stocklocid, physqty) "
                          "values (:itemid, :stocklocid, :physqty) matching (itemid, stocklocid)");
}

// A count of 0 is pending, a null one is not.
bool HasPendingPhysCounts(Connection &co)
{
    return co
        .SelectValue(
            QStringLiteral("select first 1 1 from PhysCount where stocklocid = ? and physqty is not null"),
            {CurrentStockLocID})
        .isValid();
}

void ClearPhysCounts(Connection &co, int InvCatId)
{
    QVariantList values{CurrentStockLocID};
    const QString filter = PhysCategoryFilter(InvCatId, "itemid", values);
    co.Run(QStringLiteral("delete from PhysCount where stocklocid = ?") + filter, values);
}

int BookPhysCounts(Connection &co, int InvCatId, int WorkerId)
{
    // Differences are rounded to the decimals of the quantity format: three decimals give a scale
    // of 1000.
    const int decimals = DecimalsInFormat(Prefs->InvQtyFormat);
    const double scale = std::pow(10.0, decimals);
    return RunWork(co, [&] {
        // The rows are locked by a query of their own because Firebird does not allow "with lock"
        // on a select with joins and grouping. Counts cannot then change between the comparison
        // and their deletion.
        QVariantList lockValues{CurrentStockLocID};
        const QString lockFilter = PhysCategoryFilter(InvCatId, "itemid", lockValues);
        QSqlQuery counted = co.Run(QStringLiteral("select itemid from PhysCount where stocklocid = ? and "
                                                  "physqty is not null") +
                                       lockFilter + QStringLiteral(" with lock"),
                                   lockValues);
        while (co.FetchLocked(counted)) {
            // Each count of the location is locked as it is fetched, until the stocktake ends.
        }
        // Built again because this query joins several tables with an itemid, so the column needs
        // its prefix.
        QVariantList values{CurrentStockLocID};
        const QString filter = PhysCategoryFilter(InvCatId, "p.itemid", values);
        QSqlQuery q =
            co.Run(QStringLiteral(
                       "select p.itemid, p.physqty, sum(c.qty) from PhysCount p join Item i on i.itemid = "
                       "p.itemid join InvChange c on c.itemid = p.itemid and c.stocklocid = p.stocklocid "
                       "where p.stocklocid = ? and p.physqty is not null and i.isstockitem = '1'") +
                       filter + QStringLiteral(" group by p.itemid, p.physqty order by p.itemid"),
                   values);
        struct Difference
        {
            int ItemId;
            double Qty;
        };
        std::vector<Difference> differences;
        while (q.next()) {
            // A count of 7 against 10.5 on hand gives -3.5. Rounding drops floating-point residue:
            // 0.3 against 0.1 plus 0.2 becomes 0 and is not booked.
            const double d = std::round((q.value(1).toDouble() - q.value(2).toDouble()) * scale) / scale;
            if (d != 0) differences.push_back({q.value(0).toInt(), d});
        }
        q.finish();
        // Returns before the InvUpdate insert, so 0 means no stocktake was made; the counts stay
        // in PhysCount.
        if (differences.empty()) return 0;
        const int stocktake =
            co.SelectValue(QStringLiteral("insert into InvUpdate (sdate, workerid) values (?, ?) "
                                          "returning invupdateid"),
                           {QDateTime::currentDateTime(), WorkerId})
                .toInt();
        TInvChange journal(co);
        // The quantity keeps its sign: 12 counted against 10 is a gain of 2, 7 against 10 a loss
        // booked as -3.
        for (const Difference &d : differences)
            journal.AddChangeWithin(d.ItemId,
                                    d.Qty > 0 ? TInvChangeType::icCountGain : TInvChangeType::icCountLoss,
                                    d.Qty, stocktake, Money());
        // Belongs to the same unit of work as the journal entries, so a failure keeps the counts
        // and a success cannot book them twice.
        ClearPhysCounts(co, InvCatId);
        return stocktake;
    });
}
