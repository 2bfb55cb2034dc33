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
    if (InvCatId == 0) return {};
    Values << InvCatId;
    return QStringLiteral(" and %1 = ?").arg(QLatin1String(Column));
}

} // namespace

QString PhysInvGridSQL(bool ByCategory, const QString &OrderBy)
{
    return QStringLiteral(
               "select item.itemid, item.code, item.barcode, item.name, item.physqty, invunit.name as "
               "unitname, "
               "sum(invchange.qty) as onhqty, sum(invchange.cost * invchange.qty) as onhcost from item inner "
               "join "
               "invchange on invchange.itemid = item.itemid and invchange.stocklocid = :stocklocid left join "
               "invunit on invunit.invunitid = item.invunitid where item.isstockitem = '1' and "
               "item.serialized = '0'") +
           (ByCategory ? QStringLiteral(" and item.invcatid = :invcatid") : QString()) +
           QStringLiteral(
               " group by item.itemid, item.code, item.barcode, item.name, item.physqty, invunit.name ") +
           OrderBy;
}

bool HasPendingPhysCounts(Connection &co)
{
    return co
        .SelectValue(
            QStringLiteral("select first 1 1 from Item where isstockitem = '1' and physqty is not null"))
        .isValid();
}

void ClearPhysCounts(Connection &co, int InvCatId)
{
    QVariantList values;
    const QString filter = PhysCategoryFilter(InvCatId, "invcatid", values);
    co.Run(QStringLiteral("update Item set physqty = null where isstockitem = '1' and physqty is not null") +
               filter,
           values);
}

int BookPhysCounts(Connection &co, int InvCatId, int WorkerId)
{
    const int decimals = DecimalsInFormat(Prefs->InvQtyFormat);
    const double scale = std::pow(10.0, decimals);
    return RunWork(co, [&] {
        QVariantList lockValues;
        const QString lockFilter = PhysCategoryFilter(InvCatId, "invcatid", lockValues);
        QSqlQuery counted = co.Run(QStringLiteral("select itemid from Item where isstockitem = '1' and "
                                                  "physqty is not null") +
                                       lockFilter + QStringLiteral(" with lock"),
                                   lockValues);
        while (co.FetchLocked(counted)) {
            // Each counted item is locked as it is fetched, until the stocktake ends.
        }
        QVariantList values{CurrentStockLocID};
        const QString filter = PhysCategoryFilter(InvCatId, "i.invcatid", values);
        QSqlQuery q =
            co.Run(QStringLiteral("select i.itemid, i.physqty, sum(c.qty) from Item i join InvChange c "
                                  "on c.itemid = i.itemid and c.stocklocid = ? where i.isstockitem = '1' "
                                  "and i.physqty is not null") +
                       filter + QStringLiteral(" group by i.itemid, i.physqty order by i.itemid"),
                   values);
        struct Difference
        {
            int ItemId;
            double Qty;
        };
        std::vector<Difference> differences;
        while (q.next()) {
            const double d = std::round((q.value(1).toDouble() - q.value(2).toDouble()) * scale) / scale;
            if (d != 0) differences.push_back({q.value(0).toInt(), d});
        }
        q.finish();
        if (differences.empty()) return 0;
        const int stocktake =
            co.SelectValue(QStringLiteral("insert into InvUpdate (sdate, workerid) values (?, ?) "
                                          "returning invupdateid"),
                           {QDateTime::currentDateTime(), WorkerId})
                .toInt();
        TInvChange journal(co);
        for (const Difference &d : differences)
            journal.AddChange(d.ItemId, d.Qty > 0 ? TInvChangeType::icCountGain : TInvChangeType::icCountLoss,
                              d.Qty, stocktake, Money());
        ClearPhysCounts(co, InvCatId);
        return stocktake;
    });
}
