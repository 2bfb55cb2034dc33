#pragma once
#include "foundation/text/Money.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <utility>

class Connection;

// What the order list shows: the orders (kind 1) of some statuses, closed in a period, matching a search,
// sorted by one of the list's columns. Periods count from the database's date, which the caller reads once
// (DatabaseToday) and passes in Today.
struct TOrderListFilter
{
    // Statuses 0 open, 1 closed, 2 reconciled, 3 z-closed; none on lists every status.
    std::array<bool, 4> Statuses{true, true, true, true};
    // Right 40: the open orders only, whatever the switches say.
    bool OpenOnly = false;
    // 0 all dates, 1 today, 2 last 2 days, 3 current week (Monday to Sunday), 4 current month, 5 current
    // quarter, 6 current year. Orders without a closing date are in every period.
    int Period = 0;
    QDate Today;
    // Lower-cased it is contained in a client's, server's or waitress's name, or in the tag's name, or equals
    // the table code, the order number or the chit number. Empty: no search.
    QString Search;
    // Only the orders served by this worker; 0: everybody's.
    int OwnWorkerId = 0;
    // A field of the list and the direction; an unknown or empty field sorts by the newest order first.
    QString SortField;
    bool SortDescending = false;
};

// The statuses the filter lists (0 to 3), in that order.
QList<int> ListedStatuses(const TOrderListFilter &Filter);

// The list's statement and its named parameters; OrderId, when not 0, narrows it to that one order.
struct TOrderListQuery
{
    QString SQL;
    QList<std::pair<QString, QVariant>> Params;
};
TOrderListQuery BuildOrderListQuery(const TOrderListFilter &Filter, int OrderId = 0);

// The filter label: "all orders covering all dates", "open, closed and reconciled orders from the last 2
// days".
QString OrderListLabel(const TOrderListFilter &Filter);

// The database's current date.
QDate DatabaseToday(Connection &co);

// Who may see every order: with WorkerCanSeeOwnOrders a worker sees only his own, unless an administrator
// with AdminsCanSeeAllOrders or a cashier with CashiersCanSeeAllOrders. 0 for everybody's.
int OwnOrdersWorkerId();

// The totals of the business day Today: the open orders started on it and the closed orders closed on it,
// each date moved back by MidnightMinutes.
struct TDayTotals
{
    Money Open;
    Money Closed;
};
TDayTotals OrderDayTotals(Connection &co, const QDate &Today);

// The settings that decide which commands the order list offers.
struct TOrderListCommands
{
    bool NewOrder, DeleteOrder, RefundOrder, TransferToWorker, StatusItems;
};
TOrderListCommands OrderListCommands();

// Deletes the closed orders (status 1) closed between From and To (whole days) in one unit of work: a failure
// keeps them all. Progress receives the orders done and their number. Gives the deleted and the number kept
// because they are reconciled or z-closed.
struct TPeriodDeletion
{
    int Deleted = 0;
    int Kept = 0;
};
TPeriodDeletion DeleteOrdersOfPeriod(const QDate &From, const QDate &To,
                                     const std::function<void(int Done, int Count)> &Progress);
// How many orders DeleteOrdersOfPeriod would delete.
int OrdersOfPeriodCount(const QDate &From, const QDate &To);

// Hands the worker's open orders to ToWorkerId in one update; the count. Nothing when both are the same.
int TransferOpenOrders(int FromWorkerId, int ToWorkerId);

// The service correction of an order's start date to the text the database reads as a timestamp
// ("yyyy-mm-dd hh:mm"); the closing dates of the order and of its payments follow where they are set. Only
// for administrators; one unit of work, so a text the database cannot read changes nothing.
void ChangeOrderDate(int OrderId, const QString &DateText);
