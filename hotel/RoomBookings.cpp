/*
 * Finds the stays and reservations that hold a room during a period and words them for the user.
 * One SQL union lists both kinds of booking, a matching value list fills its placeholders, and one
 * formatter turns a row into text. A writer that goes through HoldFreeRoom has its dates checked,
 * the room's row locked, the clash query run and an error raised on a hit, in that order; the
 * query counts only because the lock came first. The condition text and the list of taken rooms
 * serve for offering rooms and take no lock.
 */
#include "hotel/RoomBookings.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QSqlQuery>

namespace {

QString DateText(const QDateTime &Value)
{
    // The time of day is dropped, and a null value gives an empty text because an invalid date
    // formats to nothing.
    return Value.date().toString(Qt::ISODate);
}

// Every booking that holds a room for a night from the period's start to its end but the caller's own, with
// the room's code: kind (0 stay, 1 reservation), key, dates, the guest's names. Values: the own stay room,
// reservation room and reservation, the period's end and start.
QString BookingsStatement(const QString &Condition)
{
    // Two periods overlap when each starts before the other ends. Both comparisons are strict: a
    // booking that ends on the 23rd fails "23 > 23" for a period starting then. The left join
    // keeps bookings without a client, with null names. Condition stands behind the five
    // placeholders, so a value it needs is appended after those of BookingValues.
    return QStringLiteral(
               "select b.kind, b.id, b.fromdate, b.todate, b.fname, b.lname, b.code from ("
               "select 0 as kind, Stay.stayid as id, StayRoom.roomid, StayRoom.fromdate, StayRoom.todate, "
               "Client.fname, Client.lname, Room.code from StayRoom inner join Stay on Stay.stayid = "
               "StayRoom.stayid inner join Room on Room.roomid = StayRoom.roomid left join Client on "
               "Client.clientid = Stay.clientid where Stay.status = %1 and StayRoom.stayroomid <> ? "
               "union all "
               "select 1, StayRes.stayresid, StayResRoom.roomid, StayResRoom.fromdate, StayResRoom.todate, "
               "Client.fname, Client.lname, Room.code from StayResRoom inner join StayRes on "
               "StayRes.stayresid = StayResRoom.stayresid inner join Room on Room.roomid = "
               "StayResRoom.roomid "
               "left join Client on Client.clientid = StayRes.clientid where StayRes.status = %2 and "
               "StayResRoom.stayresroomid <> ? and StayRes.stayresid <> ?) b "
               "where b.fromdate < ? and b.todate > ? %3 order by b.code, b.fromdate")
        .arg(int(TStayStatus::ssCheckedIn))
        .arg(int(TReservationStatus::rsActive))
        .arg(Condition);
}

QVariantList BookingValues(const TOwnBooking &Own, const QDateTime &FromDate, const QDateTime &ToDate)
{
    // The end comes before the start because the statement compares fromdate with the end first.
    // Swapped, the values would still bind but select the wrong bookings.
    return {Own.StayRoomId, Own.StayResRoomId, Own.StayResId, ToDate, FromDate};
}

// "reservation 5 of Ann Lee, 2026-12-20 to 2026-12-23" from a row of BookingsStatement.
QString BookingText(const QSqlQuery &q)
{
    // Trimming removes the blank between the names when one or both are missing, so a booking
    // without a client gives an empty guest and the "of" part is left out.
    const QString guest = (q.value(4).toString() + u' ' + q.value(5).toString()).trimmed();
    const QString booking = q.value(0).toInt() == 0 ? TranslateText(13481, QStringLiteral("stay %1"))
                                                    : TranslateText(13482, QStringLiteral("reservation %1"));
    QString text = booking.arg(q.value(1).toInt());
    if (!guest.isEmpty()) text += TranslateText(13483, QStringLiteral(" of %1")).arg(guest);
    // The arg call applies to the literal alone, so a guest name that contains "%1" is not taken
    // for a placeholder.
    return text + QStringLiteral(", %1 - %2")
                      .arg(DateText(q.value(2).toDateTime()), DateText(q.value(3).toDateTime()));
}

} // namespace

void CheckDateRange(const QDateTime &FromDate, const QDateTime &ToDate)
{
    // Equal dates pass, and so does a period with a missing date, since there is nothing to
    // compare. A caller that needs both dates must test for that itself.
    if (FromDate.isNull() || ToDate.isNull() || ToDate >= FromDate) return;
    throw AppError(TranslateText(13480, QStringLiteral("The To Date %1 is before the From Date %2."))
                       .arg(DateText(ToDate), DateText(FromDate)),
                   13480);
}

QString RoomAvailableCondition()
{
    // This is the overlap test of BookingsStatement in a second form, and the two must change
    // together, or a room offered here could be refused by RoomClash.
    return QStringLiteral(
               "Room.roomid not in (select StayRoom.roomid from StayRoom inner join Stay on Stay.stayid = "
               "StayRoom.stayid where Stay.status = %1 and StayRoom.fromdate < :todate and StayRoom.todate > "
               ":fromdate) and Room.roomid not in (select StayResRoom.roomid from StayResRoom inner join "
               "StayRes on StayRes.stayresid = StayResRoom.stayresid where StayRes.status = %2 and "
               "StayResRoom.fromdate < :todate1 and StayResRoom.todate > :fromdate1)")
        .arg(int(TStayStatus::ssCheckedIn))
        .arg(int(TReservationStatus::rsActive));
}

QString RoomClash(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                  const TOwnBooking &Own)
{
    QVariantList values = BookingValues(Own, FromDate, ToDate);
    // The room goes last, to match the condition at the end of the statement. With one room the
    // rows are ordered by start date, so the earliest clash is the one reported.
    values << RoomId;
    QSqlQuery q = Co.Run(BookingsStatement(QStringLiteral("and b.roomid = ?")), values);
    return q.next() ? BookingText(q) : QString();
}

QString HoldRoom(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                 const TOwnBooking &Own, QString &Code)
{
    // The room's row is held until the unit of work ends: a second workstation giving the same room waits
    // here, then starts again and sees this one's booking.
    QSqlQuery room = Co.Run(QStringLiteral("select code from Room where roomid = ? with lock"), {RoomId});
    // When no row is fetched, the room's key stands in for its code, so that a message can still
    // name the room.
    Code = Co.FetchLocked(room) ? room.value(0).toString() : QString::number(RoomId);
    return RoomClash(Co, RoomId, FromDate, ToDate, Own);
}

int RoomTypeAdults(Connection &Co, int RoomId)
{
    const int adults = Co.SelectValue(QStringLiteral("select t.personsadult from Room r join RoomType t on "
                                                     "t.roomtypeid = r.roomtypeid where r.roomid = ?"),
                                      {RoomId})
                           .toInt();
    // A null, zero or negative count ends as 1, so callers get at least one adult.
    return adults > 0 ? adults : 1;
}

void HoldFreeRoom(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                  const TOwnBooking &Own)
{
    // Checked before anything is locked. A period from the 23rd back to the 20th would miss a
    // booking from the 20th to the 23rd, because "20 < 20" fails, and the room would look free.
    CheckDateRange(FromDate, ToDate);
    QString code;
    const QString clash = HoldRoom(Co, RoomId, FromDate, ToDate, Own, code);
    if (!clash.isEmpty()) throw RoomTaken(code, clash);
}

AppError RoomTaken(const QString &Code, const QString &Clash)
{
    // Both texts go in with one arg call, so a percent sign in the code or the guest's name is not
    // replaced in turn. The error is returned, and the caller throws it.
    return AppError(
        TranslateText(13400, QStringLiteral("The room %1 is not free for these nights: %2 holds it."))
            .arg(Code, Clash),
        13400);
}

QStringList TakenRooms(Connection &Co, const QDateTime &FromDate, const QDateTime &ToDate)
{
    QStringList lines;
    // The default own booking has only zero keys and so leaves none out, and the empty condition
    // covers all rooms. A room with two bookings in the period gives two lines.
    QSqlQuery q = Co.Run(BookingsStatement(QString()), BookingValues({}, FromDate, ToDate));
    while (q.next())
        lines << q.value(6).toString() + QStringLiteral(": ") + BookingText(q);
    return lines;
}
