/*
 * Writes the night's key figures as two HTML tables, one of rooms and guests and one of revenue.
 * Each figure comes from a query that returns a single aggregate row for ForDate; small lambdas in
 * BuildBody open it, read it and close it. The rooms table is written row by row, while the
 * revenue amounts are all fetched before their table is added.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "logic/MoneyText.h"
#include "reports/hotel/HotelReports.h"

namespace {

// Has no where clause, so each use appends one. Both person counts are coalesced singly, because a
// null in either would make the sum for that room null.
const QString StayRoomsOfDay = QStringLiteral(
    "select count(*) as rooms, sum(coalesce(B.personsadults, 0) + coalesce(B.personschilds, 0)) as guests "
    "from StayRoom B join Stay H on H.stayid = B.stayid ");
// Used for the occupied rooms and, inside "not exists", for the available ones, so a change to
// what counts as occupied reaches both rows.
const QString CheckedInCovering =
    QStringLiteral("where H.status = 0 and B.fromdate < :nextday and B.todate >= :nextday");

// Guests is text and not a number so that a row can show a dash.
QString RoomRow(const QString &Label, int Rooms, const QString &Guests)
{
    return QStringLiteral("<tr><td>") + Label + QStringLiteral("</td><td>") + QString::number(Rooms) +
           QStringLiteral("</td><td>") + Guests + QStringLiteral("</td></tr>\n");
}

QString MoneyRow(const QString &Label, Money Amount)
{
    return QStringLiteral("<tr><td>") + Label + QStringLiteral("</td><td>") + FormatMoneyWithSymbol(Amount) +
           QStringLiteral("</td></tr>\n");
}

} // namespace

void TNightAuditSummary::Create()
{
    TReport::Create();
    Title = QStringLiteral("Night Audit Summary");
    ShowDateForm = false;
}

void TNightAuditSummary::BuildBody()
{
    TReport::BuildBody();
    AddBody(QStringLiteral("<p>Night Audit Summary for ") +
            FormatDateTime(QString::fromLatin1(ShortDateFormat), ForDate) + QStringLiteral("</p>"));
    AddBody(QStringLiteral("<table>\n<tr><th>Room Details</th><th>Number of Rooms</th><th>Number of "
                           "Guests</th></tr>\n"));
    // The Sql must yield the columns rooms and guests. An aggregate without group by returns one
    // row in any case, so Eof is not tested; zero guests appear as a dash.
    const auto roomsRow = [this](const QString &Label, const QString &Sql) {
        Dataset q(frmDM->co);
        OpenDayQuery(q, Sql, ForDate);
        const int guests = q.FieldByName(QStringLiteral("guests")).AsInteger();
        AddBody(RoomRow(Label, q.FieldByName(QStringLiteral("rooms")).AsInteger(),
                        guests == 0 ? QStringLiteral("-") : QString::number(guests)));
        q.Close();
    };
    roomsRow(QStringLiteral("Today's Occupied Rooms"), StayRoomsOfDay + CheckedInCovering);
    Dataset free(frmDM->co);
    // The inner query is tied to each room by roomid, which is why that test is appended after the
    // shared condition.
    OpenDayQuery(free,
                 QStringLiteral("select count(*) as rooms from Room where not exists (select 1 from "
                                "StayRoom B join Stay H on H.stayid = B.stayid ") +
                     CheckedInCovering + QStringLiteral(" and B.roomid = Room.roomid)"),
                 ForDate);
    AddBody(RoomRow(QStringLiteral("Today's Available Rooms"),
                    free.FieldByName(QStringLiteral("rooms")).AsInteger(), QStringLiteral("-")));
    free.Close();
    // Counts the rooms of stays that checked in on the day and are still in the house that night.
    // A stay that began and was checked out the same day has another status and is left out here.
    roomsRow(QStringLiteral("Today's Check Ins"),
             StayRoomsOfDay + CheckedInCovering +
                 QStringLiteral(" and H.cidate >= :fordate and H.cidate < :nextday"));
    // A stay's rooms end on its check-out day, so the rooms of the day's check-outs are those of the stays
    // checked out that day.
    roomsRow(QStringLiteral("Today's Check Outs"),
             StayRoomsOfDay +
                 QStringLiteral("where H.status = 1 and H.codate >= :fordate and H.codate < :nextday"));
    AddBody(QStringLiteral("</table>\n"));

    // The Sql must name its sum "amount"; the value is read before the query is closed.
    const auto sum = [this](const QString &Sql) {
        Dataset q(frmDM->co);
        OpenDayQuery(q, Sql, ForDate);
        const Money amount = q.FieldByName(QStringLiteral("amount")).AsMoney();
        q.Close();
        return amount;
    };
    const Money rooms = sum(QStringLiteral(
        "select sum(total) as amount from RoomCharge where fromdate >= :fordate and fromdate < :nextday"));
    const Money orders = sum(QStringLiteral(
        "select sum(total) as amount from SOrder where edate >= :fordate and edate < :nextday"));
    AddBody(QStringLiteral("<table>\n<tr><th>Revenue list</th><th>Amount</th></tr>\n") +
            MoneyRow(QStringLiteral("Room Revenue"), rooms) +
            MoneyRow(QStringLiteral("Restaurant/Retail"), orders) +
            MoneyRow(QStringLiteral("Grand Total"), rooms + orders) + QStringLiteral("</table>\n"));
}
