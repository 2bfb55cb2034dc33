#pragma once
#include "foundation/text/Money.h"
#include <QList>
#include <QString>
#include <optional>

class AppError;
class Connection;

// The till a count or reconciliation works on: a worker's (TillLocation other than 0) or a workstation's.
struct TTill
{
    bool PerWorker = false;
    int Id = 0;
    // The till column of ZMediaCount, ZDrawer and OrderPmnt.
    QString Column() const
    {
        return PerWorker ? QStringLiteral("workerid") : QStringLiteral("workstationid");
    }
};
// The till of SelectTillField.
TTill CurrentTill();

// Who writes a count or a drawer: both till columns are always filled, whatever the till is.
struct TTillWriter
{
    int WorkStationId = 0;
    int WorkerId = 0;
};
// The current workstation and the logged-in worker.
TTillWriter CurrentTillWriter();

// The cash counts and the drawer reconciliation of a till in ZMediaCount, ZDrawer, OrderPmnt and SOrder. A
// till's running shift is its ZMediaCount rows without a drawer: the begin cash begins the cash row; the
// reconciliation stores each option's count (into the begun row, which keeps its begin) and binds them to a
// new drawer in one unit of work, so a refused reconciliation leaves no count behind. Each write is one unit
// of work that checks the till again inside it; refusals raise AppError with the numbered text, database
// errors reach the caller.

// The first payment option of media type 1 (cash); none when there is no such option.
std::optional<int> CashPayOptionId(Connection &co);
// What the last reconciled shift of this workstation left in the drawer in that option; none without one.
std::optional<Money> LastLeftInDrawer(Connection &co, int WorkStationId, int PayOptionId);
// 707 while the till's begun cash row of the option is not yet counted.
void CheckNoBegunCash(Connection &co, const TTill &Till, int PayOptionId);
// Begins the till's cash row with Begin; 707 while a begun row is not yet counted.
void BeginTillCash(Connection &co, const TTill &Till, const TTillWriter &Writer, int PayOptionId,
                   Money Begin);

// The till's running count of an option: the begun one first.
struct TRunningCount
{
    int Id = 0;
    Money Begin;
    bool Counted = false;
};
std::optional<TRunningCount> RunningCount(Connection &co, const TTill &Till, int PayOptionId);
// The till's closed payments of the option not yet reconciled.
Money TillClosedNet(Connection &co, const TTill &Till, int PayOptionId);
// What the cashier counted of one option, stored by the reconciliation it was counted for.
struct TMediaCount
{
    int PayOptionId = 0;
    Money Begin, Count, Leave;
    QString Notes;
};
// Stores a count of the option, within the caller's unit of work when there is one: into the running row when
// there is one (its begin stays; any other running row of the option goes, so the option is counted once),
// else into a new row. Counts of the option stored at once by several workstations take turns, so the till
// still holds one running count.
void StoreMediaCount(Connection &co, const TTill &Till, const TTillWriter &Writer, int PayOptionId,
                     Money Begin, Money Count, Money Leave, const QString &Notes);

// The counted options (countmedia '1') with closed payments of the till, by id.
QList<int> CountedOptionsToReconcile(Connection &co, const TTill &Till);
// 582 with the first order numbers while the till has an open payment.
void CheckTillHasNoOpenPayments(Connection &co, const TTill &Till);
// The refusal 582 listing the numbers of the orders with open payments.
AppError OpenPaymentsRefusal(const QString &Numbers);
// The keys of the till's closed payments not yet reconciled, ascending: what the counts are made against.
QList<int> TillClosedPayments(Connection &co, const TTill &Till);
// Reconciles the till: Counts stored, a new drawer, the running counts and the closed payments bound to it,
// and the orders whose payments are all reconciled; the drawer's key. Counted holds the closed payments
// (TillClosedPayments) the counts were made against. Refused with nothing written, Counts neither: 582 when
// the till has an open payment again, 18160 naming the drawer, its time, workstation and worker when another
// workstation of the till has just reconciled the counted payments (478 when none were counted), 18150 when
// its closed payments are no longer those counted.
int ReconcileTill(Connection &co, const TTill &Till, const TTillWriter &Writer, const QList<int> &Counted,
                  const QList<TMediaCount> &Counts);
