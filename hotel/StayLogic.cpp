#include "hotel/StayLogic.h"
#include "data/CodedColumns.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "data/services/Prompt.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/HotelDBLogic.h"
#include "logic/ClientAccount.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The free-room condition with its four placeholders: the end and start of the period for the stays, then for
// the reservations. ExceptStayRes, when given, is a placeholder for a reservation whose own bookings do not
// count.
QString AvailableCondition(const QString &To, const QString &From, const QString &To1, const QString &From1,
                           const QString &ExceptStayRes = QString())
{
    return QStringLiteral(
               "Room.roomid not in (select StayRoom.roomid from StayRoom inner join Stay on Stay.stayid = "
               "StayRoom.stayid where Stay.status = %5 and StayRoom.fromdate < %1 and StayRoom.todate > %2) "
               "and Room.roomid not in (select StayResRoom.roomid from StayResRoom inner join StayRes on "
               "StayRes.stayresid = StayResRoom.stayresid where StayRes.status = %6 and StayResRoom.fromdate "
               "< %3 and StayResRoom.todate > %4%7)")
        .arg(To, From, To1, From1)
        .arg(int(TStayStatus::ssCheckedIn))
        .arg(int(TReservationStatus::rsActive))
        .arg(ExceptStayRes.isEmpty() ? QString() : QStringLiteral(" and StayRes.stayresid <> ") + ExceptStayRes);
}

// Takes the room-charge moves that Charges (a select of roomchargeid values, with Values) names off their
// payers' balances and deletes them, then the charges.
void RemoveCharges(Connection &Co, const QString &Charges, const QVariantList &Values)
{
    std::vector<std::pair<int, Money>> sums;
    {
        QSqlQuery q =
            Co.Run(QStringLiteral("select clientid, sum(amount) from ClientAccount where movetypeid = "
                                  "%1 and moveorderid in (%2) group by clientid")
                       .arg(int(TAccountMoveType::amRoomCharge))
                       .arg(Charges),
                   Values);
        while (q.next())
            sums.emplace_back(q.value(0).toInt(), MoneyValue(q.value(1)));
    }
    for (const auto &[client, sum] : sums)
        AddToClientBalance(Co, client, -sum);
    Co.Run(QStringLiteral("delete from ClientAccount where movetypeid = %1 and moveorderid in (%2)")
               .arg(int(TAccountMoveType::amRoomCharge))
               .arg(Charges),
           Values);
    Co.Run(QStringLiteral("delete from RoomCharge where roomchargeid in (%1)").arg(Charges), Values);
}

void RemoveStayCharges(Connection &Co, int StayId)
{
    RemoveCharges(Co, QStringLiteral("select roomchargeid from RoomCharge where stayid = ?"), {StayId});
}

// The stay's row first, as the posting of its charges does: work on one stay's rooms and charges is done one
// workstation at a time.
void LockStay(Connection &Co, int StayId)
{
    Co.LockRow(QStringLiteral("select stayid from Stay where stayid = ? with lock"), {StayId});
}

int InsertStayRoom(Connection &Co, int StayId, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate)
{
    QString code;
    if (!HoldRoomIfFree(Co, RoomId, FromDate, ToDate, 0, code)) throw RoomTaken(code);
    return Co
        .SelectValue(
            QStringLiteral("insert into StayRoom (stayroomid, stayid, roomid, fromdate, todate, "
                           "personsadults, personschilds) values (gen_id(GEN_STAYROOMID, 1), ?, ?, ?, "
                           "?, 1, 0) returning stayroomid"),
            {StayId, RoomId, FromDate, ToDate})
        .toInt();
}

} // namespace

bool HoldRoomIfFree(Connection &Co, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate,
                    int ExceptStayResId, QString &Code)
{
    // The room's row is held until the unit of work ends: a second workstation giving the same room waits
    // here, then starts again and sees this one's booking.
    QSqlQuery room = Co.Run(QStringLiteral("select code from Room where roomid = ? with lock"), {RoomId});
    Code = Co.FetchLocked(room) ? room.value(0).toString() : QString::number(RoomId);
    const QVariant taken = Co.SelectValue(
        QStringLiteral("select count(*) from Room where Room.roomid = ? and not (%1)")
            .arg(AvailableCondition(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                                    QStringLiteral("?"), QStringLiteral("?"))),
        {RoomId, ToDate, FromDate, ToDate, FromDate, ExceptStayResId});
    return taken.toInt() == 0;
}

AppError RoomTaken(const QString &Codes)
{
    return AppError(TranslateText(13400, QStringLiteral("The room %1 is not free for these nights: another "
                                                        "stay or reservation holds it."))
                        .arg(Codes),
                    13400);
}

QString RoomAvailableCondition()
{
    return AvailableCondition(QStringLiteral(":todate"), QStringLiteral(":fromdate"),
                              QStringLiteral(":todate1"), QStringLiteral(":fromdate1"));
}

int NewStay(Connection &Co)
{
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    return Co
        .SelectValue(
            QStringLiteral("insert into Stay (stayid, cidate, codate, status) values (gen_id(GEN_STAYID, "
                           "1), ?, ?, ?) returning stayid"),
            {today, today.addDays(1), int(TStayStatus::ssCheckedIn)})
        .toInt();
}

int AddStayRoom(Connection &Co, int StayId, int RoomId, const QDateTime &FromDate, const QDateTime &ToDate)
{
    return RunWork(Co, [&] { return InsertStayRoom(Co, StayId, RoomId, FromDate, ToDate); });
}

void DeleteStayRoom(Connection &Co, int StayId, int StayRoomId)
{
    RunWork(Co, [&] {
        LockStay(Co, StayId);
        RemoveStayCharges(Co, StayId);
        Co.Run(QStringLiteral("delete from StayRoom where stayroomid = ?"), {StayRoomId});
    });
}

int ChangeStayRoom(Connection &Co, int StayId, int StayRoomId, int NewRoomId)
{
    return RunWork(Co, [&] {
        LockStay(Co, StayId);
        QSqlQuery old = Co.Run(QStringLiteral("select fromdate, todate from StayRoom where stayroomid = ?"),
                               {StayRoomId});
        if (!old.next())
            throw AppError(
                TranslateText(13402, QStringLiteral("The room of this stay was removed meanwhile.")), 13402);
        const QDateTime from = old.value(0).toDateTime(), to = old.value(1).toDateTime();
        RemoveStayCharges(Co, StayId);
        Co.Run(QStringLiteral("delete from StayRoom where stayroomid = ?"), {StayRoomId});
        return InsertStayRoom(Co, StayId, NewRoomId, from, to);
    });
}

void RecalcStayCharges(Connection &Co, int StayId)
{
    RunWork(Co, [&] {
        LockStay(Co, StayId);
        RemoveStayCharges(Co, StayId);
        ChargeStayRooms(Co, StayId);
    });
}

void DeleteStay(Connection &Co, int StayId)
{
    RunWork(Co, [&] {
        LockStay(Co, StayId);
        RemoveStayCharges(Co, StayId);
        Co.Run(QStringLiteral("delete from StayRoom where stayid = ?"), {StayId});
        Co.Run(QStringLiteral("delete from Stay where stayid = ?"), {StayId});
    });
}

void DeleteRoomCharge(Connection &Co, int RoomChargeId)
{
    RunWork(Co, [&] { RemoveCharges(Co, QStringLiteral("?"), {RoomChargeId}); });
}

Money StayBalance(Connection &Co, int StayId)
{
    return MoneyValue(
        Co.SelectValue(QStringLiteral("select sum(amount) from ClientAccount where stayid = ?"), {StayId}));
}

bool CheckOutStay(Connection &Co, int StayId)
{
    ChargeStayRooms(Co, StayId);
    Money tested = StayBalance(Co, StayId);
    for (;;) {
        if (tested > Money()) {
            if (!Prefs->AllowCheckoutWithDueBalance) {
                ShowError(
                    AppError(TranslateText(13401, QStringLiteral("Cannot Check Out with due balance.\r\nDo "
                                                                 "Deposit and then press again Check Out "
                                                                 "button.")),
                             13401));
                return false;
            }
            if (!AskYesNo(TranslateText(13403, QStringLiteral("Confirmation")),
                          TranslateText(13404, QStringLiteral("There is due balance ")) +
                              FormatMoneyWithSymbol(tested) +
                              TranslateText(
                                  13405, QStringLiteral("\r\nDo you wish to check out with due balance?"))))
                return false;
        }
        std::optional<Money> changed;
        RunWork(Co, [&] {
            changed.reset();
            LockStay(Co, StayId);
            const Money now = StayBalance(Co, StayId);
            if (now != tested) {
                changed = now;
                return;
            }
            Co.Run(QStringLiteral("update Stay set status = ? where stayid = ?"),
                   {int(TStayStatus::ssCheckedOut), StayId});
            if (Prefs->SetRoomDirtyAfterCheckOut)
                Co.Run(QStringLiteral("update Room set isclean = '0' where roomid in (select roomid from "
                                      "StayRoom where stayid = ?)"),
                       {StayId});
        });
        if (!changed) return true;
        tested = *changed;
    }
}
