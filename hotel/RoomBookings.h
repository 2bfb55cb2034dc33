#pragma once
#include <QDateTime>
#include <QStringList>

class AppError;
class Connection;

// Which nights a room is held for: by a checked-in stay (its StayRoom rows) or by an active reservation (its
// StayResRoom rows). Every writer of a room's dates asks here, inside its unit of work, so no two bookings of
// one room share a night; periods that only touch (one ends on the day the other starts) do not collide.

// The bookings a clash test leaves out: the row being changed itself, and a reservation being checked in
// (its own bookings make way for its stay). 0: none.
struct TOwnBooking
{
    int StayRoomId = 0;
    int StayResRoomId = 0;
    int StayResId = 0;
};

// A period whose end lies before its start is refused (error 13480, naming both dates): it would offer taken
// rooms and charge no night.
void CheckDateRange(const QDateTime &FromDate, const QDateTime &ToDate);

// The condition on Room rows (alias-free, "Room" itself) that leaves out every room held from :fromdate to
// :todate by a checked-in stay and from :fromdate1 to :todate1 by an active reservation.
QString RoomAvailableCondition();

// The booking that holds the room for a night of the period ("reservation 5 of Ann Lee, 2026-12-20 to
// 2026-12-23"); empty when the room is free.
QString RoomClash(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                  const TOwnBooking &Own = {});
// Inside the caller's unit of work: holds the room's row until it ends, gives the room's code and the booking
// that holds the room for a night of the period (empty: free).
QString HoldRoom(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                 const TOwnBooking &Own, QString &Code);
// HoldRoom, raising RoomTaken when the room is not free.
void HoldFreeRoom(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                  const TOwnBooking &Own = {});
// The adults a room's type is for, which a room booked starts with; 1 when the type names none.
int RoomTypeAdults(Connection &Co, int RoomId);
// Error 13400: the room Code is not free for these nights, Clash holds it.
AppError RoomTaken(const QString &Code, const QString &Clash);

// Why rooms are not offered for the period: "101: reservation 5 of Ann Lee, 2026-12-20 to 2026-12-23", one
// line per booking, by room code.
QStringList TakenRooms(Connection &Co, const QDateTime &FromDate, const QDateTime &ToDate);
