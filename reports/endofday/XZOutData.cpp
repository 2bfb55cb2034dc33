/*
 * Turns a report kind and number into one SQL condition and runs the summing queries of the
 * X/Z-out reports with it. The three readers append ZOutCondition's text straight after their
 * "where", so the blanks it puts on both sides are what keeps the statements whole. Nothing is
 * kept between calls: the monthly kind works out its month again in each one, so a caller that
 * makes several reads for one report should pass the same Now to all of them.
 */
#include "reports/endofday/XZOutData.h"
#include "data/Connection.h"
#include "foundation/text/Translator.h"
#include "logic/BusinessDay.h"
#include "logic/SqlValues.h"
#include <QDateTime>

QString XZOutTitle(TXZOutKind Kind)
{
    switch (Kind) {
    case TXZOutKind::xzoCashDrawer:
        return TranslateText(334, QStringLiteral("Z-Out Cash Drawer"));
    case TXZOutKind::xzoPropertyClose:
        return TranslateText(335, QStringLiteral("Z-Out Restaurant Close"));
    case TXZOutKind::xzoStatus:
        return TranslateText(946, QStringLiteral("X-Out Status"));
    case TXZOutKind::xzoMonthly:
        break;
    }
    return TranslateText(947, QStringLiteral("Z-Out Monthly"));
}

int XZOutTemplateType(TXZOutKind Kind)
{
    // Indexed by the enum's order, so xzoStatus, the third kind, gives 7. A kind added or moved
    // needs its entry at the same place.
    static constexpr int Types[] = {3, 4, 7, 8};
    return Types[int(Kind)];
}

QString ZOutCondition(TXZOutKind Kind, int N, const QString &Table, const QDateTime &Now)
{
    const bool byDrawer = Kind == TXZOutKind::xzoCashDrawer || Kind == TXZOutKind::xzoStatus;
    QString column = QLatin1String(byDrawer ? "zdrawerid" : "zsiteid");
    if (!Table.isEmpty()) column = Table + QLatin1Char('.') + column;
    if (Kind == TXZOutKind::xzoMonthly) {
        // The bounds of the month's periods let an index on the column find the rows; the set itself keeps a
        // period whose date was edited out of order from counting.
        const QDate month = ShiftByMidnightMinutes(Now.isNull() ? QDateTime::currentDateTime() : Now).date();
        // Both sides are shifted alike, sdate in the statement and Now above, so a period is
        // compared by its business date.
        const QString inMonth =
            QStringLiteral("from ZSite where extract(MONTH FROM %1)=%2 And extract(YEAR FROM %1)=%3")
                .arg(ShiftByMidnightMinutesSql(QStringLiteral("sdate")))
                .arg(month.month())
                .arg(month.year());
        // With periods 40, 41 and 43 in the month this reads between 40 and 43 and in (40, 41,
        // 43), which leaves out 42. Without a period min and max are null and no row is selected.
        return QStringLiteral(" %1 between (select min(zsiteid) %2) and (select max(zsiteid) %2) and %1 in "
                              "(select zsiteid %2) ")
            .arg(column, inMonth);
    }
    const int number = Kind == TXZOutKind::xzoStatus ? 0 : N;
    // The parentheses hold the or together when a reader adds its own and behind the condition.
    // The status kind gets here whatever N it is given.
    if (number == 0) return QStringLiteral(" (%1 is null or %1 = 0) ").arg(column);
    return QStringLiteral(" %1 = %2 ").arg(column).arg(number);
}

TXZOutSums ReadXZOutSums(Connection &co, TXZOutKind Kind, int N, TXZOutPass Pass, const QDateTime &Now)
{
    // "+ 0": the index on total would have the server walk every order of that sign ever taken.
    static const char *const Extra[] = {"", " and total+0<0", " and total+0>=0"};
    QSqlQuery q = co.Run(
        QStringLiteral("select sum(subtotal), sum(discount), sum(tax), sum(tax2), sum(tax3), sum(tax4), "
                       "sum(tax5), sum(tax6), sum(tips), sum(total), sum(taxabletotal), sum(taxabletotal2), "
                       "sum(taxabletotal3), sum(taxabletotal4), sum(taxabletotal5), sum(taxabletotal6), "
                       "count(orderid), count(clientid) from SOrder where") +
            ZOutCondition(Kind, N, QString(), Now) + QLatin1String(Extra[int(Pass)]),
        {});
    TXZOutSums sums;
    if (!q.next()) return sums;
    sums.Subtotal = MoneyValue(q.value(0));
    sums.Discount = MoneyValue(q.value(1));
    // The select list has the six taxes at columns 2 to 7 and their taxable totals at 10 to 15,
    // with tips and total between them.
    for (int n = 0; n < 6; ++n) {
        sums.Tax[n] = MoneyValue(q.value(2 + n));
        sums.TaxableTotal[n] = MoneyValue(q.value(10 + n));
    }
    sums.Tips = MoneyValue(q.value(8));
    sums.Total = MoneyValue(q.value(9));
    sums.OrdersCount = q.value(16).toInt();
    // count(clientid) passes over nulls: it counts orders that have a client, and a client with
    // two orders counts twice.
    sums.ClientsCount = q.value(17).toInt();
    return sums;
}

QList<TXZOutPayment> ReadXZOutPayments(Connection &co, TXZOutKind Kind, int N, const QDateTime &Now)
{
    // "+ 0" keeps the optimizer from walking every payment of an option through that index: the report's
    // payments are found through the condition's column, however many the years hold.
    QSqlQuery q =
        co.Run(QStringLiteral(
                   "select PayOption.payoptionid, PayOption.name, PayOption.mediatype, PayOption.countmedia, "
                   "PayOption.depaccount, sum(OrderPmnt.net) from PayOption inner join OrderPmnt on "
                   "PayOption.payoptionid = OrderPmnt.payoptionid + 0 where") +
                   ZOutCondition(Kind, N, QStringLiteral("OrderPmnt"), Now) +
                   QLatin1String("group by PayOption.payoptionid, PayOption.name, PayOption.mediatype, "
                                 "PayOption.countmedia, PayOption.depaccount order by PayOption.payoptionid"),
               {});
    QList<TXZOutPayment> payments;
    // The inner join gives no row for an option without payments. The braces fill TXZOutPayment by
    // position, so select list and struct must keep the same order.
    while (q.next())
        payments.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), FlagValue(q.value(3)),
                         q.value(4).toString(), MoneyValue(q.value(5))});
    return payments;
}

Money ReadXZOutDeposits(Connection &co, TXZOutKind Kind, int N, const QDateTime &Now)
{
    return MoneyValue(co.SelectValue(QStringLiteral("select sum(OrderPmnt.net) from OrderPmnt where") +
                                     ZOutCondition(Kind, N, QStringLiteral("OrderPmnt"), Now) +
                                     QLatin1String("and OrderPmnt.paidforid=2")));
}
