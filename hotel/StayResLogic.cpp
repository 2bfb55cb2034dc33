/*
 * Makes, fills, checks in and deletes reservations with SQL on the connection the caller passes.
 * Adding a room, checking in and deleting each run inside RunWork, so their statements succeed or
 * fail together, while a new reservation is a single insert. Check-in keeps a fixed order: lock
 * the reservation row, read its booked rooms, refuse dirty ones, hold each room for its period,
 * and only then write the stay and update the reservation. New keys come back through the inserts'
 * returning clauses.
 */
#include "hotel/StayResLogic.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/RoomBookings.h"
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

// One booked room as check-in reads it, with FromDate already moved to the start day. The copied
// values stay QVariant, so a null in the booking reaches the stay room as null.
struct TBookedRoom
{
    int StayResRoomId, RoomId;
    QVariant FromDate, ToDate, Adults, Children, Notes;
};

QString joined(const QStringList &Codes)
{
    return Codes.join(QStringLiteral(", "));
}

// A booked date moved to StartDay (at its own time of day) when it lies after it.
QVariant StartingBy(const QVariant &Date, const QDate &StartDay)
{
    // With StartDay 10 June, a booking from 12 June 14:00 becomes 10 June 14:00, while one from 9
    // or 10 June comes back as it was. An invalid StartDay or a null date changes nothing, so an
    // ordinary check-in goes through the same path.
    const QDateTime at = Date.toDateTime();
    if (!StartDay.isValid() || Date.isNull() || at.date() <= StartDay) return Date;
    return QDateTime(StartDay, at.time());
}

} // namespace

int NewReservation(Connection &Co)
{
    // The clock is read once, so all the dates agree even around midnight. Created on 5 March at
    // 16:20, the row gets rdate 5 March 16:20, fromdate and podate 5 March 00:00 and todate 8
    // March 00:00. The insert names no guest.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(0, 0));
    return Co
        .SelectValue(
            QStringLiteral("insert into StayRes (stayresid, rdate, fromdate, todate, status, podate) "
                           "values (gen_id(GEN_STAYRESID, 1), ?, ?, ?, ?, ?) returning stayresid"),
            {now, today, today.addDays(3), int(TReservationStatus::rsActive), today})
        .toInt();
}

int AddStayResRoom(Connection &Co, int StayResId, int RoomId, const QDateTime &FromDate,
                   const QDateTime &ToDate)
{
    return RunWork(Co, [&] {
        // The hold must come before the insert and in the same unit of work: a room that is not
        // free throws here, and no booking row is written. The adults come from the room through
        // RoomTypeAdults; the children start at 0.
        HoldFreeRoom(Co, RoomId, FromDate, ToDate);
        return Co
            .SelectValue(
                QStringLiteral("insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate, "
                               "personsadults, personschilds) values (gen_id(GEN_STAYRESROOMID, 1), ?, ?, ?, "
                               "?, ?, 0) returning stayresroomid"),
                {StayResId, RoomId, FromDate, ToDate, RoomTypeAdults(Co, RoomId)})
            .toInt();
    });
}

int CheckInReservation(Connection &Co, int StayResId, const QDate &StartDay)
{
    return RunWork(Co, [&] {
        // The reservation's row first: one workstation at a time checks it in, and a second attempt finds the
        // stay of the first.
        QSqlQuery res = Co.Run(QStringLiteral("select clientid, fromdate, todate, status from StayRes where "
                                              "stayresid = ? with lock"),
                               {StayResId});
        if (!Co.FetchLocked(res))
            throw AppError(TranslateText(13500, QStringLiteral("The reservation was deleted meanwhile.")),
                           13500);
        const QVariant client = res.value(0), from = StartingBy(res.value(1), StartDay), to = res.value(2);
        if (res.value(3).toInt() == int(TReservationStatus::rsCheckedIn)) {
            // max gives one row even when no stay matches, with a null value. In that case the
            // reservation is marked checked in but has no stay, and the code goes on to make one.
            const QVariant stay = Co.SelectValue(
                QStringLiteral("select max(stayid) from Stay where stayresid = ?"), {StayResId});
            if (!stay.isNull()) return stay.toInt();
        }

        std::vector<TBookedRoom> rooms;
        {
            // The inner block ends the query before the next statement runs. The list keeps
            // booking order, which is also the order in which the stay rooms are inserted below.
            QSqlQuery q =
                Co.Run(QStringLiteral("select stayresroomid, roomid, fromdate, todate, personsadults, "
                                      "personschilds, notes from StayResRoom where stayresid = ? order by "
                                      "stayresroomid"),
                       {StayResId});
            while (q.next())
                rooms.push_back({q.value(0).toInt(), q.value(1).toInt(), StartingBy(q.value(2), StartDay),
                                 q.value(3), q.value(4), q.value(5), q.value(6)});
        }
        if (rooms.empty())
            throw AppError(TranslateText(13501, QStringLiteral("Cannot check in without booked rooms.")),
                           13501);

        QStringList dirty;
        {
            // All dirty rooms are collected before anything is thrown, so one message names them
            // all. This comes before the room rows are held, so a refusal here makes no other
            // workstation wait for them.
            QSqlQuery q = Co.Run(QStringLiteral("select room.code from room inner join StayResRoom on "
                                                "StayResRoom.roomid=room.roomid where room.isclean='0' and "
                                                "StayResRoom.stayresid=? order by StayResRoom.stayresroomid"),
                                 {StayResId});
            while (q.next())
                dirty << q.value(0).toString();
        }
        if (!dirty.isEmpty())
            throw AppError(
                TranslateText(13502,
                              QStringLiteral("Cannot check in because the following rooms are dirty: ")) +
                    joined(dirty) +
                    TranslateText(13484,
                                  QStringLiteral("\r\nMark them clean on the \"Room Cleaning\" page once "
                                                 "housekeeping has made them up.")),
                13502);

        // The rooms' rows in key order, so that two check-ins of shared rooms never wait for each other.
        std::vector<const TBookedRoom *> byRoom;
        // Pointers are sorted instead of the rooms themselves, which leaves the booking order
        // intact for the inserts. They stay valid because the vector does not change after this.
        for (const TBookedRoom &r : rooms)
            byRoom.push_back(&r);
        std::sort(byRoom.begin(), byRoom.end(),
                  [](const TBookedRoom *a, const TBookedRoom *b) { return a->RoomId < b->RoomId; });
        QStringList taken;
        for (const TBookedRoom *r : byRoom) {
            QString code;
            // The period tested is the one after StartingBy. A room booked from 12 June for a
            // guest arriving on 10 June must therefore be free on the nights of the 10th and 11th
            // as well.
            const QString clash = HoldRoom(Co, r->RoomId, r->FromDate.toDateTime(), r->ToDate.toDateTime(),
                                           {0, 0, StayResId}, code);
            if (!clash.isEmpty() && !taken.contains(code))
                taken << code + QStringLiteral(" (") + clash + u')';
        }
        if (!taken.isEmpty())
            throw AppError(
                TranslateText(13503, QStringLiteral("Cannot check in because the following rooms are "
                                                    "taken by another stay or reservation: ")) +
                    joined(taken),
                13503);

        const int stay =
            Co.SelectValue(QStringLiteral("insert into Stay (stayid, stayresid, clientid, status, cidate, "
                                          "codate) values (gen_id(GEN_STAYID, 1), ?, ?, ?, ?, ?) "
                                          "returning stayid"),
                           {StayResId, client, int(TStayStatus::ssCheckedIn), from, to})
                .toInt();
        // The stay's key has to exist before its rooms can refer to it. Dates, persons and notes
        // are copied, so the stay rooms are rows of their own beside the booked ones.
        for (const TBookedRoom &r : rooms)
            Co.Run(QStringLiteral(
                       "insert into StayRoom (stayroomid, stayid, roomid, fromdate, todate, personsadults, "
                       "personschilds, notes) values (gen_id(GEN_STAYROOMID, 1), ?, ?, ?, ?, ?, ?, ?)"),
                   {stay, r.RoomId, r.FromDate, r.ToDate, r.Adults, r.Children, r.Notes});
        // An early arrival moves the reservation's first day, and its rooms', to the stay's: the lists show the
        // nights the guest stays.
        Co.Run(QStringLiteral("update StayRes set status = ?, fromdate = ? where stayresid = ?"),
               {int(TReservationStatus::rsCheckedIn), from, StayResId});
        // Without a StartDay no room date was moved, so there is nothing to write back. With one,
        // each booked room gets the same first day as its stay room.
        if (StartDay.isValid())
            for (const TBookedRoom &r : rooms)
                Co.Run(QStringLiteral("update StayResRoom set fromdate = ? where stayresroomid = ?"),
                       {r.FromDate, r.StayResRoomId});
        return stay;
    });
}

void DeleteReservation(Connection &Co, int StayResId)
{
    RunWork(Co, [&] {
        // The rooms go first, so that no booked room refers to a reservation that is already gone.
        Co.Run(QStringLiteral("delete from StayResRoom where stayresid = ?"), {StayResId});
        Co.Run(QStringLiteral("delete from StayRes where stayresid = ?"), {StayResId});
    });
}
