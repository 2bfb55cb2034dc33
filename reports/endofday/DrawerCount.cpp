/*
 * Carries a till's shift from its begin cash to its drawer. A ZMediaCount row with a null
 * zdrawerid belongs to the running shift, and ReconcileTill ends the shift by filling that column
 * in. The caller reads the closed payments with TillClosedPayments, has the drawer counted, and
 * passes the same list to ReconcileTill, which compares it with the payments as they are by then.
 * Statements that filter by till go through OnTill, so one text serves both worker and workstation
 * tills.
 */
#include "reports/endofday/DrawerCount.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/LoginValues.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ClockIn.h"
#include "logic/OrderNumbers.h"
#include "logic/SqlValues.h"
#include "logic/WorkStation.h"
#include "reports/endofday/DrawerSlip.h"
#include <QDateTime>
#include <QSqlQuery>

namespace {

// A statement on the till: its column goes in for %1 (one of two fixed names, never typed text).
QString OnTill(const TTill &Till, const char *Sql)
{
    return QString::fromLatin1(Sql).arg(Till.Column());
}

} // namespace

TTill CurrentTill()
{
    // Has to run first: the two globals read below describe the till it selects.
    SelectTillField();
    return {TillLocField == QLatin1String("workerid"), TillLocFieldId};
}

TTillWriter CurrentTillWriter()
{
    return {CurrentWorkStationID, CurrentWorkerID};
}

std::optional<int> CashPayOptionId(Connection &co)
{
    // With several options of media type 1 the lowest id wins, so the begin cash goes to the same
    // option each time.
    const QVariant id = co.SelectValue(
        QStringLiteral("select first 1 payoptionid from PayOption where mediatype = 1 order by payoptionid"));
    if (id.isNull()) return std::nullopt;
    return id.toInt();
}

std::optional<Money> LastLeftInDrawer(Connection &co, int WorkStationId, int PayOptionId)
{
    // The highest id with a drawer is the last reconciled count. Rows of a shift still running
    // have no drawer and are passed over, even when they already hold a zleave.
    QSqlQuery q =
        co.Run(QStringLiteral("select first 1 zleave from ZMediaCount where workstationid = ? and "
                              "payoptionid = ? and zdrawerid is not null order by zmediacountid desc"),
               {WorkStationId, PayOptionId});
    if (!q.next()) return std::nullopt;
    return MoneyValue(q.value(0));
}

std::optional<TRunningCount> RunningCount(Connection &co, const TTill &Till, int PayOptionId)
{
    // The iif sorts rows without a count (0) before counted ones (1), then by id. With row 7
    // counted and row 9 only begun, row 9 is returned with Counted false. CheckNoBegunCash relies
    // on this order: a begun row must not hide behind a counted one.
    QSqlQuery q = co.Run(
        OnTill(Till, "select first 1 zmediacountid, zbegin, zcount from ZMediaCount where "
                     "%1 = ? and payoptionid = ? and zdrawerid is null order by iif(zcount is null, 0, 1), "
                     "zmediacountid"),
        {Till.Id, PayOptionId});
    if (!q.next()) return std::nullopt;
    return TRunningCount{q.value(0).toInt(), MoneyValue(q.value(1)), !q.value(2).isNull()};
}

void CheckNoBegunCash(Connection &co, const TTill &Till, int PayOptionId)
{
    const std::optional<TRunningCount> running = RunningCount(co, Till, PayOptionId);
    // A running row that is already counted does not refuse a new begin cash; only one still
    // waiting for its count does.
    if (running && !running->Counted)
        throw AppError(
            TranslateText(707,
                          QStringLiteral("Cash count was already entered. Try to reconcile cash drawer.")),
            707);
}

void BeginTillCash(Connection &co, const TTill &Till, const TTillWriter &Writer, int PayOptionId, Money Begin)
{
    RunWork(co, [&] {
        // Checked again inside the unit of work, because another begin cash may have been stored
        // while the dialog was open. The insert below leaves zcount null, which is what marks the
        // row as begun but not counted.
        CheckNoBegunCash(co, Till, PayOptionId);
        co.Run(QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin) values "
                              "(?, ?, ?, ?)"),
               {Writer.WorkStationId, Writer.WorkerId, PayOptionId, QVariant::fromValue(Begin)});
    });
}

Money TillClosedNet(Connection &co, const TTill &Till, int PayOptionId)
{
    // Status 1 leaves out open payments (0) and those a drawer has already taken (2), so the sum
    // covers the running shift alone.
    return MoneyValue(co.SelectValue(
        OnTill(Till, "select sum(net) from OrderPmnt where status = 1 and %1 = ? and payoptionid = ?"),
        {Till.Id, PayOptionId}));
}

void StoreMediaCount(Connection &co, const TTill &Till, const TTillWriter &Writer, int PayOptionId,
                     Money Begin, Money Count, Money Leave, const QString &Notes)
{
    RunWorkWithin(co, [&] {
        // Workstations storing a count of the option at once take turns here: the later one, started again
        // after the first one's commit, finds the running count the first stored and replaces it.
        co.LockRow(QStringLiteral("select payoptionid from PayOption where payoptionid = ? with lock"),
                   {PayOptionId});
        if (const std::optional<TRunningCount> running = RunningCount(co, Till, PayOptionId)) {
            // The Begin argument is not used on this path, since the row keeps the zbegin it was
            // started with. The null check on zdrawerid keeps a count from changing a row that
            // already belongs to a drawer.
            co.Run(QStringLiteral(
                       "update ZMediaCount set zcount = ?, zleave = ?, notes = ? where zmediacountid = ? "
                       "and zdrawerid is null"),
                   {QVariant::fromValue(Count), QVariant::fromValue(Leave), Notes, running->Id});
            // With row 7 counted and row 9 begun, row 9 took the count above and row 7 goes here.
            // Left in place, it would be bound to the same drawer and the option would be counted
            // twice.
            co.Run(OnTill(Till,
                          "delete from ZMediaCount where %1 = ? and payoptionid = ? and zdrawerid is null "
                          "and zmediacountid <> ?"),
                   {Till.Id, PayOptionId, running->Id});
            return;
        }
        // Both till columns are filled, so the row is found whichever of them OnTill filters by.
        // zdrawerid stays null, which puts the row in the running shift.
        co.Run(
            QStringLiteral("insert into ZMediaCount (workstationid, workerid, payoptionid, zbegin, zcount, "
                           "zleave, notes) values (?, ?, ?, ?, ?, ?, ?)"),
            {Writer.WorkStationId, Writer.WorkerId, PayOptionId, QVariant::fromValue(Begin),
             QVariant::fromValue(Count), QVariant::fromValue(Leave), Notes});
    });
}

QList<int> CountedOptionsToReconcile(Connection &co, const TTill &Till)
{
    // The exists test lists an option once however many payments it has, and leaves out options
    // without a closed payment on this till.
    QSqlQuery q =
        co.Run(OnTill(Till, "select p.payoptionid from PayOption p where p.countmedia = '1' and exists "
                            "(select 1 from OrderPmnt m where m.payoptionid = p.payoptionid and "
                            "m.status = 1 and m.%1 = ?) order by p.payoptionid"),
               {Till.Id});
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

void CheckTillHasNoOpenPayments(Connection &co, const TTill &Till)
{
    QSqlQuery open = co.Run(OnTill(Till, "select o.orderno from OrderPmnt p join SOrder o on o.orderid = "
                                         "p.orderid where p.%1 = ? and p.status = 0 order by o.orderno"),
                            {Till.Id});
    const QString numbers = JoinOrderNumbers(open);
    if (!numbers.isEmpty()) throw OpenPaymentsRefusal(numbers);
}

AppError OpenPaymentsRefusal(const QString &Numbers)
{
    return AppError(TranslateText(582, QStringLiteral("There are some open orders.\nPlease close open orders "
                                                      "before reconciliation.")) +
                        QStringLiteral("\n\n") + Numbers,
                    582);
}

QList<int> TillClosedPayments(Connection &co, const TTill &Till)
{
    // The order is part of the result: ReconcileTill compares two of these lists position by
    // position, so the same payments in another order would count as a change.
    QSqlQuery q = co.Run(
        OnTill(Till, "select orderpmntid from OrderPmnt where %1 = ? and status = 1 order by orderpmntid"),
        {Till.Id});
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

namespace {

// The refusal of a reconciliation that another workstation beat: which drawer took the payment Counted,
// when and where, so the loser knows its count was not lost but made by someone else.
AppError ReconciledElsewhere(Connection &co, int Counted)
{
    // The drawer is found through a payment that was counted, not as the till's newest one, so the
    // message names the drawer that really took it. The left joins keep the row when the
    // workstation or worker is not found, and the coalesce calls keep one missing name part from
    // making the whole name null.
    QSqlQuery q = co.Run(QStringLiteral("select z.zdrawerid, z.sdate, w.name, trim(coalesce(k.fname, '') || ' ' "
                                        "|| coalesce(k.lname, '')) from OrderPmnt p join ZDrawer z on "
                                        "z.zdrawerid = p.zdrawerid left join WorkStation w on w.workstationid "
                                        "= z.workstationid left join Worker k on k.workerid = z.workerid where "
                                        "p.orderpmntid = ?"),
                         {Counted});
    // The join to ZDrawer gives no row when the payment is gone or has no drawer; there is then
    // nobody to name, and the plain refusal is used.
    if (!q.next()) return AppError(TranslateText(478, QStringLiteral("Nothing to reconcile.")), 478);
    return AppError(TranslateText(18160, QStringLiteral("Another workstation has just reconciled this till: "
                                                        "drawer No %1 at %2 on %3 by %4. Nothing was "
                                                        "reconciled here."))
                        .arg(q.value(0).toString(), q.value(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                             q.value(2).toString(), q.value(3).toString()),
                    18160);
}

} // namespace

int ReconcileTill(Connection &co, const TTill &Till, const TTillWriter &Writer, const QList<int> &Counted,
                  const QList<TMediaCount> &Counts)
{
    return RunWork(co, [&] {
        // The till as the counts saw it: an order opened or a payment closed since then was never counted.
        CheckTillHasNoOpenPayments(co, Till);
        // Read again because counting takes time. An empty list after a count that had payments
        // means they were taken elsewhere; empty both times means there was nothing to do. If 11
        // and 12 were counted and 13 has closed since, the lists differ and the work is refused,
        // as 13 is in no count.
        const QList<int> closed = TillClosedPayments(co, Till);
        if (closed.isEmpty() && !Counted.isEmpty()) throw ReconciledElsewhere(co, Counted.first());
        if (closed.isEmpty())
            throw AppError(TranslateText(478, QStringLiteral("Nothing to reconcile.")), 478);
        if (closed != Counted)
            throw AppError(
                TranslateText(18150, QStringLiteral("The till's payments changed while the drawer was "
                                                    "counted; nothing was reconciled.\nPlease count the "
                                                    "drawer again.")),
                18150);
        // The counts must be stored before the rows are bound to the drawer below: a row stored
        // later would keep a null zdrawerid and fall into the next shift.
        for (const TMediaCount &c : Counts)
            StoreMediaCount(co, Till, Writer, c.PayOptionId, c.Begin, c.Count, c.Leave, c.Notes);
        const int drawer =
            co.SelectValue(QStringLiteral("insert into ZDrawer (workstationid, workerid, sdate) "
                                          "values (?, ?, ?) returning zdrawerid"),
                           {Writer.WorkStationId, Writer.WorkerId, QDateTime::currentDateTime()})
                .toInt();
        // Takes all running rows of the till, also a begun one whose option has no entry in
        // Counts. None is left running, so CheckNoBegunCash lets the next shift begin.
        co.Run(OnTill(Till, "update ZMediaCount set zdrawerid = ? where %1 = ? and zdrawerid is null"),
               {drawer, Till.Id});
        AllowClosedOrderWrites(co); // the reconciliation moves the till's closed orders on
        // Must come before the orders are updated: the next statement moves an order only when it
        // has a payment in status 2 and none left in 0 or 1. An order paid on tills A and B
        // therefore stays as it is when A reconciles, and gets B's drawer when B follows.
        co.Run(OnTill(Till, "update OrderPmnt set status = 2, zdrawerid = ? where %1 = ? and status = 1"),
               {drawer, Till.Id});
        // Only orders without a drawer can follow; an order paid by several tills follows with the last one.
        // A deposit's payment holds the deposit's id where an order's holds the order's: it never moves an
        // order.
        co.Run(
            QStringLiteral("update SOrder o set o.status = 2, o.zdrawerid = ? where o.zdrawerid is null and "
                           "exists (select 1 from OrderPmnt p where p.orderid = o.orderid and p.status = 2 "
                           "and p.paidforid <> ?) and not exists (select 1 from OrderPmnt p where "
                           "p.orderid = o.orderid and p.status in (0, 1) and p.paidforid <> ?)"),
            {drawer, int(TPaidFor::pfDeposit), int(TPaidFor::pfDeposit)});
        MarkDrawerSlipDue(co, drawer);
        return drawer;
    });
}
