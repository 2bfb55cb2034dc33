#include "hotel/AccountQueries.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>

Money ClientOverdueAmount(int ClientId, int FromDays, int ToDays)
{
    return ClientOverdueAmount(frmDM->co, ClientId, FromDays, ToDays);
}

QString AccountInvoicesTable()
{
    return QStringLiteral(
        "(select moveorderid, sum(amount) as amount from ClientAccount where clientid = ? and "
        "movetypeid = ? and stayid = 0 group by moveorderid) charged");
}

QVariantList AccountInvoiceValues(int ClientId)
{
    return {ClientId, int(TAccountMoveType::amSalesOrder)};
}

Money ClientOverdueAmount(Connection &Co, int ClientId, int FromDays, int ToDays)
{
    // Summed per order here, so that each amount crosses the driver once and the sum stays exact.
    QSqlQuery q =
        Co.Run(QStringLiteral("select charged.amount, (select sum(paid.amount) from ClientAccount paid where "
                              "paid.orderid = SOrder.orderid) from ") +
                   AccountInvoicesTable() +
                   QStringLiteral(
                       " inner join SOrder on SOrder.orderid = charged.moveorderid where SOrder.status <> ? "
                       "and coalesce(current_date - cast(SOrder.duedate as date), 0) between ? and ?"),
               AccountInvoiceValues(ClientId) + QVariantList{int(TOrderStatus::osOpen), FromDays, ToDays});
    Money sum;
    while (q.next())
        sum += MoneyValue(q.value(0)) + MoneyValue(q.value(1));
    return sum;
}

Dataset *NewStayAccountDataset(Connection &Co, QObject *Parent)
{
    auto *ds = new Dataset(Co, Parent);
    ds->setObjectName(QStringLiteral("qryClientAccount"));
    // The order id of a sales order's row replaces the column orderid (which only a deposit uses), so the
    // columns are named.
    ds->SetSQL(QStringLiteral(
        "select ca.clientaccountid, cast(ca.sdate as date) as sdate, ca.amount, ca.clientid, ca.movetypeid, "
        "ca.moveorderid, ca.stayid, "
        "case ca.movetypeid when 2 then rc.tax1 when 1 then null else o.tax end as tax1, "
        "case ca.movetypeid when 2 then rc.tax2 when 1 then null else o.tax2 end as tax2, "
        "case ca.movetypeid when 2 then rc.tax3 when 1 then null else o.tax3 end as tax3, "
        "case ca.movetypeid when 2 then rc.tax4 when 1 then null else o.tax4 end as tax4, "
        "case ca.movetypeid when 2 then rc.tax5 when 1 then null else o.tax5 end as tax5, "
        "case ca.movetypeid when 2 then rc.tax6 when 1 then null else o.tax6 end as tax6, "
        "Room.code as roomcode, rc.fromdate, rc.todate, "
        "case when ca.movetypeid in (1, 2) then null else ca.moveorderid end as orderid, "
        "case when ca.movetypeid = 1 then (select cast(list(distinct po.name, ', ') as varchar(250)) from "
        "OrderPmnt p join PayOption po on po.payoptionid = p.payoptionid where p.paidforid = 2 and "
        "p.orderid = ca.moveorderid) end as payoptionname, "
        "Client.company, Client.fname, Client.lname, Stay.clientid as guestid "
        "from ClientAccount ca "
        "left join Client on Client.clientid = ca.clientid "
        "left join Stay on Stay.stayid = ca.stayid "
        "left join RoomCharge rc on ca.movetypeid = 2 and rc.roomchargeid = ca.moveorderid "
        "left join Room on Room.roomid = rc.roomid "
        "left join SOrder o on ca.movetypeid not in (1, 2) and o.orderid = ca.moveorderid "
        "where ca.stayid = :stayid order by ca.clientaccountid"));
    ds->AddCalculatedField(QStringLiteral("movetypename"));
    ds->OnCalcFields = [](Dataset &d) {
        SetAccountMoveTypeName(d);
        // A payment into an account is named by the payment options it was paid with and by its payer, and
        // any other move on an account other than the guest's (the nights a company pays) by that account: a
        // stay's moves may go to the guest's account or to a room payer's.
        const Field name = d.FieldByName(QStringLiteral("movetypename"));
        QString text = name.AsString();
        if (d.FieldByName(QStringLiteral("movetypeid")).AsInteger() == int(TAccountMoveType::amDeposit) &&
            d.FieldByName(QStringLiteral("amount")).AsMoney() < Money()) {
            const QString options = d.FieldByName(QStringLiteral("payoptionname")).AsString();
            if (!options.isEmpty()) text = options;
        } else if (d.FieldByName(QStringLiteral("clientid")).AsInteger() ==
                   d.FieldByName(QStringLiteral("guestid")).AsInteger()) {
            return;
        }
        name.SetValue(text + QStringLiteral(" (") + GetClientDisplayName(d) + u')');
    };
    for (const char *date : {"sdate", "fromdate", "todate"})
        ds->DefineField(QLatin1String(date)).OnGetText = [](const Field &f, QString &text) {
            text = DateTimeToStr(f.AsDateTime());
        };
    return ds;
}
