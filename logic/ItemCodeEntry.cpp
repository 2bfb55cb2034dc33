/*
 * Turns what is typed into an item-code box into a sign, a count and a code, and finds the items
 * or order line that code stands for. The parser works on the text alone; its Code is what the
 * lookups take. Each lookup runs one query on frmDM->co and keeps nothing between calls.
 */
#include "logic/ItemCodeEntry.h"
#include "data/DM.h"
#include "logic/SharedLookups.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>

TItemCodeText ParseItemCodeText(const QString &Text)
{
    TItemCodeText t;
    QString code = Text.trimmed();
    // One sign at most is taken off, so "-3*A12" gives Removing, Count 3 and Code "A12", while
    // "--5" leaves "-5" as the code.
    if (code.startsWith(QLatin1Char('-'))) {
        t.Removing = true;
        code.remove(0, 1);
    } else if (code.startsWith(QLatin1Char('+'))) {
        code.remove(0, 1);
    }
    const qsizetype star = code.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        t.CountTyped = true;
        bool ok = false;
        const int count = code.left(star).trimmed().toInt(&ok);
        // A count of none or fewer would write an empty or negative line: it counts as a bad number.
        if (ok && count > 0) t.Count = count;
        // The text is split at the first star, so "2*3*A" gives Count 2 and Code "3*A".
        code = code.mid(star + 1);
    }
    t.Code = code.trimmed();
    return t;
}

QList<int> FindSaleItemsByCode(const QString &Code, bool SearchName)
{
    // The bracket stays open for the optional name test and is closed before the location filter;
    // otherwise the "or" would let items past the status and location conditions.
    QString sql = QStringLiteral("select itemid from Item where status=0 and issaleitem='1' and (code=? or "
                                 "barcode=?");
    QVariantList args{Code, Code};
    if (SearchName) {
        sql += QStringLiteral(" or name containing ?");
        args << Code;
    }
    sql += QStringLiteral(") ") + SalesLocationItemFilter() + QStringLiteral(" order by itemid");
    QList<int> items;
    for (QSqlQuery q = frmDM->co.Run(sql, args); q.next();)
        items.append(q.value(0).toInt());
    return items;
}

int FindOrderLineByCode(int OrderId, const QString &Code)
{
    return frmDM->co
        .SelectValue(QStringLiteral("select first 1 menuitem.menuitemid from item, menuitem where "
                                    "item.itemid=menuitem.itemid and (code=? or barcode=?) and orderid=? "
                                    "order by menuitem.menuitemid"),
                     {Code, Code, OrderId})
        .toInt();
}

bool FindSaleItemByPlainBarcode(const QString &Code, int &ItemId, Money &Price)
{
    QSqlQuery q = frmDM->co.Run(QStringLiteral("select itemid, price from item where barcode=? and status=0 "
                                               "and issaleitem='1' ") +
                                    SalesLocationItemFilter() + QStringLiteral(" order by itemid"),
                                {Code});
    // ItemId and Price keep the caller's values when nothing matches; among several matches the
    // lowest itemid wins.
    if (!q.next()) return false;
    ItemId = q.value(0).toInt();
    Price = MoneyValue(q.value(1));
    return true;
}
