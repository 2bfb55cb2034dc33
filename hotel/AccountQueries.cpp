#include "hotel/AccountQueries.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>

Money ClientOverdueAmount(int ClientId, int FromDays, int ToDays)
{
    return ClientOverdueAmount(frmDM->co, ClientId, FromDays, ToDays);
}

Money ClientOverdueAmount(Connection &Co, int ClientId, int FromDays, int ToDays)
{
    // Summed per order here, so that each amount crosses the driver once and the sum stays exact.
    QSqlQuery q = Co.Run(
        QStringLiteral(
            "select charged.amount, (select sum(paid.amount) from ClientAccount paid where paid.orderid = "
            "SOrder.orderid) from (select moveorderid, sum(amount) as amount from ClientAccount where clientid "
            "= ? and movetypeid = ? group by moveorderid) charged inner join SOrder on SOrder.orderid = "
            "charged.moveorderid where SOrder.status <> ? and SOrder.duedate is not null and "
            "current_date - cast(SOrder.duedate as date) between ? and ?"),
        {ClientId, int(TAccountMoveType::amSalesOrder), int(TOrderStatus::osOpen), FromDays, ToDays});
    Money sum;
    while (q.next())
        sum += MoneyValue(q.value(0)) + MoneyValue(q.value(1));
    return sum;
}
