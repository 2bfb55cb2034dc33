#pragma once
#include "data/Connection.h"
#include "foundation/text/Money.h"
#include <QSqlQuery>
#include <QStringList>

// An item's stock-change journal rows in the order written, as "t<type> <qty> @ <cost to two decimals>".
inline QStringList JournalRows(Connection &co, int ItemId)
{
    QStringList rows;
    QSqlQuery q = co.Run(
        QStringLiteral("select changetypeid, qty, cost from InvChange where itemid = ? order by invchangeid"),
        {ItemId});
    while (q.next())
        rows << QStringLiteral("t%1 %2 @ %3")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toDouble())
                    .arg(Money::fromDouble(q.value(2).toDouble()).toText(2));
    return rows;
}
