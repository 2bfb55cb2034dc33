#pragma once
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

class Connection;

// What the X/Z-out reports read: the four report kinds, the condition that selects their orders and payments,
// and the sums the slip, its template and the general-journal export are made of. Now is the instant the
// monthly report counts its month from (null: the current time). Everything here only reads; database errors
// reach the caller.

enum class TXZOutKind
{
    xzoCashDrawer,    // one drawer reconciliation (zdrawerid)
    xzoPropertyClose, // one end of day (zsiteid)
    xzoStatus,        // everything not reconciled yet, any till
    xzoMonthly,       // the end-of-day periods of the current business month
};

// The report's title, translated.
QString XZOutTitle(TXZOutKind Kind);
// The template type that holds the kind's templates: 3, 4, 7 or 8.
int XZOutTemplateType(TXZOutKind Kind);

// The rows of the report as a condition on Table's zdrawerid (kinds 0 and 2) or zsiteid (kinds 1 and 3), with
// a blank on both sides; Table empty leaves the column unqualified. N is the report number: 0 selects the
// rows not reconciled yet. Kind 3 takes the end-of-day periods whose sdate, shifted by MidnightMinutes, falls
// in the business month of Now (null: the current time). Written so that an index on the column serves it.
// Table is the program's own name.
QString ZOutCondition(TXZOutKind Kind, int N, const QString &Table, const QDateTime &Now = QDateTime());

// The three passes of the summary table, in the order they run, and the sums of one pass.
enum class TXZOutPass
{
    Net,
    Returns, // orders of a total below 0
    Sales,   // orders of a total of 0 and more
};
struct TXZOutSums
{
    Money Subtotal, Discount, Tips, Total;
    std::array<Money, 6> Tax, TaxableTotal;
    int OrdersCount = 0, ClientsCount = 0;
};
TXZOutSums ReadXZOutSums(Connection &co, TXZOutKind Kind, int N, TXZOutPass Pass,
                         const QDateTime &Now = QDateTime());

// The payments of the report per payment option, in the order of payoptionid: order payments, tips and
// deposits alike.
struct TXZOutPayment
{
    int PayOptionId = 0;
    QString Name;
    int MediaType = 0;
    bool CountMedia = false;
    QString DepAccount;
    Money Net;
};
QList<TXZOutPayment> ReadXZOutPayments(Connection &co, TXZOutKind Kind, int N,
                                       const QDateTime &Now = QDateTime());
// The deposits into client accounts (payments for 2) of the report; 0 without any.
Money ReadXZOutDeposits(Connection &co, TXZOutKind Kind, int N, const QDateTime &Now = QDateTime());
