/*
 * Turns an order list filter into one select statement and a readable label, decides from rights
 * and settings what the worker may see and do, and carries out the operations on many orders or on
 * an order's date. The statement and the label both take their statuses from ListedStatuses, and
 * the statement's period is counted from the filter's Today, so the caller has to fill that in
 * first. BuildOrderListQuery only assembles text and named values; running them is left to the
 * caller. Operations made of several writes run inside RunWork, so they succeed or fail as a
 * whole.
 */
#include "logic/OrderList.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/SecRights.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/BusinessDay.h"
#include "logic/DeleteOrder.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>
#include <QStringList>
#include <vector>

namespace {

// Longer than any searched column: a longer text matches nothing, whole or cut here.
constexpr int OrderListSearchLength = 1000;

// The database column or expression the list sorts by for a field of the grid; empty for any other text.
QString orderListSortExpression(const QString &Field)
{
    // A column name cannot be bound as a parameter, so the grid's field is looked up here and only
    // these fixed expressions reach the order by. Names such as pmntnames and ClientFullName have
    // to exist in OrderListBaseSQL. The status name sorts by its number, not by the translated
    // word.
    const std::pair<const char *, QString> columns[] = {
        {"orderno", QStringLiteral("SOrder.orderno")},
        {"chit", QStringLiteral("SOrder.chit")},
        {"code", QStringLiteral("RTable.code")},
        {"persons", QStringLiteral("SOrder.persons")},
        {"sdate", QStringLiteral("SOrder.sdate")},
        {"statusname", QStringLiteral("SOrder.status")},
        {"status", QStringLiteral("SOrder.status")},
        {"total", QStringLiteral("SOrder.total")},
        {"ClientFullName", QStringLiteral("ClientFullName")},
        {"WorkerFullName", QStringLiteral("WorkerFullName")},
        {"WaitressFullName", QStringLiteral("WaitressFullName")},
        {"CashierFullName", QStringLiteral("pmntnames.CashierFullName")},
        {"name", QStringLiteral("WorkStation.name")},
        {"tagname", QStringLiteral("OrderTag.name")},
        {"pmntname", QStringLiteral("pmntnames.pmntname")},
        {"Order.orderid", QStringLiteral("SOrder.orderid")},
        {"orderid", QStringLiteral("SOrder.orderid")},
    };
    for (const auto &[field, expression] : columns)
        if (Field.compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return expression;
    return QString();
}

// The first day of the period holding Today and the day after its last (invalid: no end).
std::pair<QDate, QDate> orderListPeriodDays(int Period, const QDate &Today)
{
    // Each pair is half-open: the first day belongs to the period, the second no longer does.
    switch (Period) {
    case 1:
        return {Today, Today.addDays(1)};
    case 2: // at most two days back; a later date is in too
        return {Today.addDays(-2), QDate()};
    case 3: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
        // Sunday 6, staying in the week that began before it.
        const QDate monday = Today.addDays(1 - Today.dayOfWeek());
        return {monday, monday.addDays(7)};
    }
    case 4: {
        const QDate first(Today.year(), Today.month(), 1);
        return {first, first.addMonths(1)};
    }
    case 5: {
        // The integer division drops the month within the quarter: August gives (8 - 1) / 3 * 3 +
        // 1 = 7, so the period runs from 1 July up to 1 October.
        const QDate first(Today.year(), (Today.month() - 1) / 3 * 3 + 1, 1);
        return {first, first.addMonths(3)};
    }
    case 6: {
        const QDate first(Today.year(), 1, 1);
        return {first, first.addYears(1)};
    }
    // Two invalid dates make BuildOrderListQuery leave out the date condition altogether; period 0
    // ends here, as does an unknown number.
    default:
        return {};
    }
}

QDateTime orderListDayStart(const QDate &Day)
{
    return QDateTime(Day, QTime(0, 0));
}

} // namespace

QList<int> ListedStatuses(const TOrderListFilter &Filter)
{
    // Decided before the switches are looked at, so the restriction holds for the statement and
    // the label alike.
    if (Filter.OpenOnly) return {0};
    QList<int> statuses;
    for (int status = 0; status < 4; ++status)
        if (Filter.Statuses[size_t(status)]) statuses << status;
    return statuses;
}

TOrderListQuery BuildOrderListQuery(const TOrderListFilter &Filter, int OrderId)
{
    TOrderListQuery query;
    QStringList where;
    QStringList statuses;
    for (int status : ListedStatuses(Filter))
        statuses << QStringLiteral("SOrder.status = %1").arg(status);
    // With no status chosen the condition is left out, which lists them all. The brackets are
    // needed because "and" binds tighter than "or" in the joined where clause.
    if (!statuses.isEmpty())
        where << QLatin1Char('(') + statuses.join(QStringLiteral(" or ")) + QLatin1Char(')');
    where << QStringLiteral("SOrder.ordertype = 1");
    if (Filter.OwnWorkerId != 0) {
        where << QStringLiteral("SOrder.workerid = :ownworkerid");
        query.Params.append({QStringLiteral("ownworkerid"), Filter.OwnWorkerId});
    }
    const auto [from, to] = orderListPeriodDays(Filter.Period, Filter.Today);
    if (from.isValid()) {
        // edate carries a time, so the end is tested as before the next midnight; an order closed
        // at 23:59 on the last day still counts.
        QString period = QStringLiteral("SOrder.edate >= :periodfrom");
        query.Params.append({QStringLiteral("periodfrom"), orderListDayStart(from)});
        if (to.isValid()) {
            period += QStringLiteral(" and SOrder.edate < :periodto");
            query.Params.append({QStringLiteral("periodto"), orderListDayStart(to)});
        }
        where << QStringLiteral("(SOrder.edate is null or (%1))").arg(period);
    }
    if (!Filter.Search.isEmpty()) {
        // The cast gives the parameter a type and length of its own. Otherwise Firebird would
        // derive them from each place of use, where a text longer than the column can fail as a
        // truncation. The one named value serves all the comparisons.
        const QString text = QStringLiteral("cast(:findtext as varchar(%1))").arg(OrderListSearchLength);
        QStringList found;
        for (const char *column :
             {"Client.fname", "Client.lname", "Worker.login", "Worker.fname", "Worker.lname",
              "Waitress.login", "Waitress.fname", "Waitress.lname", "OrderTag.name"})
            found << QStringLiteral("position(%1 in lower(%2)) > 0").arg(text, QLatin1String(column));
        // These must match whole: searching 12 finds order number 12 but not 112. Eleven
        // characters hold any 32-bit integer with its sign.
        for (const char *column : {"RTable.code", "cast(SOrder.orderno as varchar(11))", "SOrder.chit"})
            found << QStringLiteral("lower(%1) = %2").arg(QLatin1String(column), text);
        where << QLatin1Char('(') + found.join(QStringLiteral(" or ")) + QLatin1Char(')');
        query.Params.append(
            {QStringLiteral("findtext"), Filter.Search.toLower().left(OrderListSearchLength)});
    }
    // Joined to the other conditions by "and", so an order that the filter excludes gives no row
    // even when asked for by its key.
    if (OrderId != 0) {
        where << QStringLiteral("SOrder.orderid = :listedorderid");
        query.Params.append({QStringLiteral("listedorderid"), OrderId});
    }
    const QString sort = orderListSortExpression(Filter.SortField);
    // The where list is never empty, as the ordertype condition is always in it. SortDescending
    // has no effect when the field is unknown.
    query.SQL =
        OrderListBaseSQL() + QStringLiteral(" where ") + where.join(QStringLiteral(" and ")) +
        QStringLiteral(" order by ") +
        (sort.isEmpty() ? QStringLiteral("SOrder.orderid desc")
                        : sort + (Filter.SortDescending ? QStringLiteral(" desc") : QStringLiteral(" asc")));
    return query;
}

QString OrderListLabel(const TOrderListFilter &Filter)
{
    const QList<int> statuses = ListedStatuses(Filter);
    QString words;
    if (statuses.size() == 4) {
        words = TranslateText(727, QStringLiteral("all"));
    } else {
        QStringList names;
        for (int status : statuses)
            names << OrderStatusName(status);
        // The last name is taken off so that "and" can stand before it: statuses 0 and 2 leave one
        // name in the list and give "first and last", while a single status leaves the list empty
        // and stands alone.
        const QString last = names.isEmpty() ? QString() : names.takeLast();
        words = names.isEmpty() ? last
                                : names.join(QStringLiteral(", ")) + QLatin1Char(' ') +
                                      TranslateText(30, QStringLiteral("and")) + QLatin1Char(' ') + last;
    }
    QString period;
    switch (Filter.Period) {
    case 0:
        period = TranslateText(733, QStringLiteral("covering all dates"));
        break;
    case 1:
        period = TranslateText(729, QStringLiteral("from today"));
        break;
    case 2:
        period = TranslateText(730, QStringLiteral("from the last 2 days"));
        break;
    case 3:
        period = TranslateText(731, QStringLiteral("from the current week"));
        break;
    default:
        break;
    }
    return words + QLatin1Char(' ') + TranslateText(728, QStringLiteral("orders")) + QLatin1Char(' ') +
           period;
}

QDate DatabaseToday(Connection &co)
{
    // rdb$database holds exactly one row, so the select gives one value. The server's clock
    // decides the day, whatever the workstation's own clock says.
    return co.SelectValue(QStringLiteral("select current_date from rdb$database")).toDate();
}

int OwnOrdersWorkerId()
{
    // The 0 returned here and below makes BuildOrderListQuery add no worker condition when it is
    // passed on as OwnWorkerId.
    if (!WorkerCanSeeOwnOrders) return 0;
    if ((IsAdmin && AdminsCanSeeAllOrders) || (IsCashier && CashiersCanSeeAllOrders)) return 0;
    return CurrentWorkerID;
}

TDayTotals OrderDayTotals(Connection &co, const QDate &Today)
{
    // Selecting both sums from the one-row rdb$database gives exactly one row even when no order
    // matches; a sum over no orders is then null. With MidnightMinutes at 120, an order of 01:30
    // counts as 23:30 of the day before.
    QSqlQuery q = co.Run(
        QStringLiteral("select (select sum(total) from SOrder where status = 0 and cast(%1 as date) = ?), "
                       "(select sum(total) from SOrder where status = 1 and cast(%2 as date) = ?) "
                       "from rdb$database")
            .arg(ShiftByMidnightMinutesSql(QStringLiteral("SOrder.sdate")),
                 ShiftByMidnightMinutesSql(QStringLiteral("SOrder.edate"))),
        {Today, Today});
    q.next();
    return {MoneyValue(q.value(0)), MoneyValue(q.value(1))};
}

TOrderListCommands OrderListCommands()
{
    // With OnlyAdminsCanDeleteOrder the administrator flag replaces the worker's right instead of
    // adding to it: the right alone no longer suffices, and an administrator needs no right.
    const bool deleting =
        ShowDeleteOrder && (OnlyAdminsCanDeleteOrder ? IsAdmin : WorkerRights[srDeleteOrder]);
    // The values are matched to the members of TOrderListCommands by position, and since all are
    // bool, a changed order would still compile. The last one is the inverse of its right.
    return {WorkerRights[srNewOrder], deleting, ShowRefundOrder && WorkerRights[srRefundOrder],
            WorkerRights[srTransferToWorker], !WorkerRights[srHideClosedOrders]};
}

int OrdersOfPeriodCount(const QDate &From, const QDate &To)
{
    // The bounds and the status must stay the same as in DeleteOrdersOfPeriod, or the announced
    // number differs from the deleted one. The added day takes in all of To.
    return frmDM->co
        .SelectValue(
            QStringLiteral("select count(*) from SOrder where status = 1 and edate >= ? and edate < ?"),
            {orderListDayStart(From), orderListDayStart(To.addDays(1))})
        .toInt();
}

TPeriodDeletion DeleteOrdersOfPeriod(const QDate &From, const QDate &To,
                                     const std::function<void(int Done, int Count)> &Progress)
{
    Connection &co = frmDM->co;
    return RunWork(co, [&] {
        // RunWork may run the work again after a conflict, so the counts and the list start afresh
        // inside it; Progress can then start over from 1 as well.
        TPeriodDeletion result;
        const QVariantList period = {orderListDayStart(From), orderListDayStart(To.addDays(1))};
        std::vector<int> orders;
        // The keys are collected before the first deletion, so the loop does not delete from a
        // table it is still reading.
        for (QSqlQuery q = co.Run(QStringLiteral("select orderid, status from SOrder where edate >= ? and "
                                                 "edate < ? order by orderid"),
                                  period);
             q.next();) {
            if (q.value(1).toInt() == int(TOrderStatus::osClosed))
                orders.push_back(q.value(0).toInt());
            else
                ++result.Kept;
        }
        for (int orderId : orders) {
            // An exception from here or from Progress leaves the work, which takes back the
            // deletions already made.
            DeleteOrder(orderId, TOrderDeletion::NotReconciled);
            ++result.Deleted;
            if (Progress) Progress(result.Deleted, int(orders.size()));
        }
        return result;
    });
}

int TransferOpenOrders(int FromWorkerId, int ToWorkerId)
{
    // Without this the update would write every open order unchanged and report them as
    // transferred.
    if (FromWorkerId == ToWorkerId) return 0;
    return frmDM->co
        .Run(QStringLiteral(
                 "update SOrder set workerid = ? where status = 0 and ordertype = 1 and workerid = ?"),
             {ToWorkerId, FromWorkerId})
        .numRowsAffected();
}

void ChangeOrderDate(int OrderId, const QString &DateText)
{
    if (!IsAdmin)
        throw AppError(
            TranslateText(17682, QStringLiteral("Only an administrator may correct an order's date.")),
            17682);
    Connection &co = frmDM->co;
    // The text goes to the database as text: the driver would turn a text it cannot read into a date of its
    // own.
    RunWork(co, [&] {
        // Has to come before the updates and within the same unit of work.
        AllowClosedOrderWrites(co); // a correction of the order's record, closed or not
        // The inner cast makes the parameter plain text, and the outer one has the server parse
        // it. No row affected means the order is gone, and the exception ends the work.
        if (co.Run(QStringLiteral("update SOrder set sdate = cast(cast(? as varchar(50)) as timestamp) where "
                                  "orderid = ?"),
                   {DateText, OrderId})
                .numRowsAffected() == 0)
            throw AppError(TranslateText(17683, QStringLiteral("This order no longer exists.")), 17683);
        // Runs after sdate was written, so it copies the corrected date; an order not yet closed
        // keeps its null.
        co.Run(QStringLiteral("update SOrder set edate = sdate where orderid = ? and edate is not null"),
               {OrderId});
        co.Run(QStringLiteral("update OrderPmnt set edate = cast(cast(? as varchar(50)) as timestamp) where "
                              "orderid = ? and edate is "
                              "not null"),
               {DateText, OrderId});
    });
}
