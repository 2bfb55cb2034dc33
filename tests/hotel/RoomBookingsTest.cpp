#include "hotel/RoomBookings.h"
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "hotel/AvRooms.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/StayLogic.h"
#include "hotel/StayResLogic.h"
#include "tests/hotel/StayFixture.h"
#include "tests/support/TestSupport.h"
#include <QLabel>
#include <QTest>

namespace {

// The dates of the front desk on a real database: the end of a period never before its start, a moved start
// taking the rooms that began with it, and no change of dates giving a room two bookings for one night.
class RoomBookingsTest : public StayTest
{
public:
    static QDateTime Dec(int Day) { return QDateTime(QDate(2026, 12, Day), QTime(0, 0)); }
    // An active reservation of the client from From to To with Room booked for those nights.
    int Reservation(int ClientId, int RoomId, const QDateTime &From, const QDateTime &To)
    {
        const int res =
            Value(QStringLiteral("insert into StayRes (stayresid, clientid, status, fromdate, todate) "
                                 "values (gen_id(GEN_STAYRESID, 1), ?, 0, ?, ?) returning stayresid"),
                  {ClientId, From, To})
                .toInt();
        AddStayResRoom(dm->co, res, RoomId, From, To);
        return res;
    }
    // The reservation (stay) as the window shows it: the one row of the data module's list.
    Dataset &ShowReservation(int StayResId)
    {
        Dataset &list = *frmDMHotel->qryStayResList;
        frmDMHotel->SetStayResStatement(QStringLiteral("StayRes.stayresid = :stayresid"));
        list.ParamByName(QStringLiteral("stayresid")).SetValue(StayResId);
        list.Open();
        frmDMHotel->qryStayResRooms->Open();
        return list;
    }
    Dataset &ShowStay(int StayId)
    {
        Dataset &list = *frmDMHotel->qryStays;
        frmDMHotel->SetStaysStatement(QStringLiteral("Stay.stayid = :stayid"));
        list.ParamByName(QStringLiteral("stayid")).SetValue(StayId);
        list.Open();
        frmDMHotel->qryStayRooms->Open();
        return list;
    }
    // The error text of Act; empty when it raised none.
    static QString Refusal(const std::function<void()> &Act)
    {
        try {
            Act();
        } catch (const AppError &e) {
            return e.fullText();
        }
        return QString();
    }
    QString RoomDates(const char *Table, int RowId)
    {
        const QString key = QLatin1String(Table) == QLatin1String("StayRoom")
                                ? QStringLiteral("stayroomid")
                                : QStringLiteral("stayresroomid");
        QSqlQuery q = dm->co.Run(
            QStringLiteral("select fromdate, todate from %1 where %2 = ?").arg(QLatin1String(Table), key),
            {RowId});
        return q.next() ? q.value(0).toDate().toString(Qt::ISODate) + u' ' +
                              q.value(1).toDate().toString(Qt::ISODate)
                        : QString();
    }
};

} // namespace

// Every place where dates are typed refuses a To Date before the From Date, naming both; the picker would
// otherwise offer a booked room (101 is booked 20-23 December and the range 24 to 21 held it free).
TEST_P(RoomBookingsTest, AToDateBeforeTheFromDateIsRefusedEverywhere)
{
    const int type = RoomType(1, 100, "0");
    const int r101 = Room(QStringLiteral("101"), type);
    const int guest = Client();
    const int res = Reservation(guest, r101, Dec(20), Dec(23));
    const int stay = Stay(guest, Dec(23));
    Exec(QStringLiteral("update Stay set cidate = ? where stayid = ?"), {Dec(20), stay});
    const QString refused = QStringLiteral("The To Date 2026-12-21 is before the From Date 2026-12-24.");

    int picked = 0;
    EXPECT_EQ(Refusal([&] { AvRoomsPick(picked, false, Dec(24), Dec(21)); }), refused) << "the picker";

    const struct
    {
        const char *name;
        std::function<Dataset &()> show;
        const char *from, *to;
    } lists[] = {
        {"reservation", [&]() -> Dataset & { return ShowReservation(res); }, "fromdate", "todate"},
        {"stay", [&]() -> Dataset & { return ShowStay(stay); }, "cidate", "codate"},
    };
    for (const auto &c : lists) {
        SCOPED_TRACE(c.name);
        Dataset &list = c.show();
        list.Edit();
        list.FieldByName(QLatin1String(c.from)).SetAsDateTime(Dec(24));
        list.FieldByName(QLatin1String(c.to)).SetAsDateTime(Dec(21));
        EXPECT_EQ(Refusal([&] { list.Post(); }), refused);
        EXPECT_EQ(list.State(), DatasetState::Edit) << "the typed dates stay to be mended";
        list.Cancel();
        list.Close();
    }
    for (Dataset *rooms : {frmDMHotel->qryStayResRooms, frmDMHotel->qryStayRooms}) {
        SCOPED_TRACE(rooms == frmDMHotel->qryStayRooms ? "stay's room" : "reservation's room");
        if (rooms == frmDMHotel->qryStayRooms) {
            StayRoom(stay, Room(QStringLiteral("102"), type), Dec(20), Dec(23));
            ShowStay(stay);
        } else {
            ShowReservation(res);
        }
        rooms->Edit();
        rooms->FieldByName(QStringLiteral("fromdate")).SetAsDateTime(Dec(24));
        rooms->FieldByName(QStringLiteral("todate")).SetAsDateTime(Dec(21));
        EXPECT_EQ(Refusal([&] { rooms->Post(); }), refused);
        rooms->Cancel();
    }
    EXPECT_EQ(
        RoomDates("StayResRoom", Value(QStringLiteral("select stayresroomid from StayResRoom")).toInt()),
        "2026-12-20 2026-12-23");
}

// Moving a reservation's From Date moves the start of the rooms that began on it, so the stay made from it is
// charged from the new date: 3 nights at 100.00 are 300.00, not 700.00 from the old start. A room given its
// own start keeps it.
TEST_P(RoomBookingsTest, AMovedReservationTakesItsRoomsAlong)
{
    const int type = RoomType(0, 100, "0");
    const int r101 = Room(QStringLiteral("101"), type), r102 = Room(QStringLiteral("102"), type);
    const int guest = Client();
    const int res = Reservation(guest, r101, At(1, 0), At(4, 0));
    const int own = AddStayResRoom(dm->co, res, r102, At(2, 0), At(4, 0));
    const int moved =
        Value(QStringLiteral("select stayresroomid from StayResRoom where roomid = ?"), {r101}).toInt();

    Dataset &list = ShowReservation(res);
    list.Edit();
    list.FieldByName(QStringLiteral("fromdate")).SetAsDateTime(At(8, 0));
    list.FieldByName(QStringLiteral("todate")).SetAsDateTime(At(11, 0));
    list.Post();
    EXPECT_EQ(RoomDates("StayResRoom", moved), "2024-03-08 2024-03-11");
    EXPECT_EQ(RoomDates("StayResRoom", own), "2024-03-02 2024-03-11")
        << "its own start stays; the end follows";
    EXPECT_EQ(frmDMHotel->qryStayResRooms->RecordCount(), 2);

    Exec(QStringLiteral("delete from StayResRoom where stayresroomid = ?"), {own});
    const int stay = CheckInReservation(dm->co, res);
    ChargeStayRooms(dm->co, stay);
    EXPECT_EQ(StayBalance(dm->co, stay), M("300.00"));

    // The stay's own check-in date moves its rooms the same way.
    Dataset &stays = ShowStay(stay);
    Exec(QStringLiteral("delete from ClientAccount"));
    Exec(QStringLiteral("delete from RoomCharge"));
    stays.Edit();
    stays.FieldByName(QStringLiteral("cidate")).SetAsDateTime(At(9, 0));
    stays.Post();
    EXPECT_EQ(RoomDates("StayRoom", Value(QStringLiteral("select stayroomid from StayRoom")).toInt()),
              "2024-03-09 2024-03-11");
}

// Lengthening a reservation or a stay, typing a room's dates, or booking a taken room: each is refused with
// the booking it clashes with, and nothing of it is written. Periods that only touch do not clash.
TEST_P(RoomBookingsTest, EveryChangeOfDatesIsCheckedForOverlap)
{
    const int type = RoomType(1, 100, "0");
    const int r101 = Room(QStringLiteral("101"), type), r102 = Room(QStringLiteral("102"), type);
    const int first = Reservation(Client(QStringLiteral("Ann")), r101, At(1, 0), At(4, 0));
    const int next = Reservation(Client(QStringLiteral("Ben")), r101, At(4, 0), At(8, 0));
    const QString byNext =
        QStringLiteral("The room 101 is not free for these nights: reservation %1 of Ben Lee, "
                       "2024-03-04 - 2024-03-08 holds it.")
            .arg(next);
    const int stay = Stay(Client(QStringLiteral("Cy")), At(4, 0));
    const int stayRoom = StayRoom(stay, r102, At(1, 0), At(4, 0));
    Exec(QStringLiteral("update Stay set cidate = ? where stayid = ?"), {At(1, 0), stay});
    Reservation(Client(QStringLiteral("Di")), r102, At(6, 0), At(9, 0));

    {
        Dataset &list = ShowReservation(first);
        list.Edit();
        list.FieldByName(QStringLiteral("todate")).SetAsDateTime(At(5, 0));
        EXPECT_EQ(Refusal([&] { list.Post(); }), byNext) << "lengthened reservation";
        list.Cancel();
        list.Close();
        EXPECT_EQ(
            Value(QStringLiteral("select todate from StayResRoom where stayresid = ?"), {first}).toDateTime(),
            At(4, 0));
    }
    {
        Dataset &list = ShowStay(stay);
        list.Edit();
        list.FieldByName(QStringLiteral("codate")).SetAsDateTime(At(7, 0));
        EXPECT_TRUE(
            Refusal([&] { list.Post(); }).contains(QStringLiteral("of Di Lee, 2024-03-06 - 2024-03-09")))
            << "lengthened stay";
        list.Cancel();
        EXPECT_EQ(RoomDates("StayRoom", stayRoom), "2024-03-01 2024-03-04");
        list.Edit();
        list.FieldByName(QStringLiteral("codate")).SetAsDateTime(At(6, 0));
        EXPECT_EQ(Refusal([&] { list.Post(); }), QString()) << "up to the day the next one starts";
        EXPECT_EQ(RoomDates("StayRoom", stayRoom), "2024-03-01 2024-03-06");
        list.Close();
    }
    {
        ShowReservation(first);
        Dataset &rooms = *frmDMHotel->qryStayResRooms;
        rooms.Edit();
        rooms.FieldByName(QStringLiteral("todate")).SetAsDateTime(At(6, 0));
        EXPECT_EQ(Refusal([&] { rooms.Post(); }), byNext) << "a room's typed dates";
        rooms.Cancel();
        rooms.Edit();
        rooms.FieldByName(QStringLiteral("notes")).SetAsString(QStringLiteral("Late"));
        EXPECT_EQ(Refusal([&] { rooms.Post(); }), QString()) << "a note changes no night";
    }
    EXPECT_EQ(Refusal([&] { AddStayResRoom(dm->co, first, r101, At(5, 0), At(6, 0)); }), byNext)
        << "a second booking says why the room is not offered";

    TfrmAvRooms picker(false, At(5, 0), At(6, 0));
    EXPECT_FALSE(picker.qryAvRooms->Locate(QStringLiteral("roomid"), r101));
    EXPECT_EQ(
        picker.lblTaken->text(),
        QStringLiteral("Not offered, booked for these nights:\n101: reservation %1 of Ben Lee, 2024-03-04 - "
                       "2024-03-08\n102: stay %2 of Cy Lee, 2024-03-01 - 2024-03-06")
            .arg(next)
            .arg(stay));
    picker.resize(460, 360);
    SaveRendering(QStringLiteral("available-rooms-taken"), &picker);
}

// A guest who comes before the reservation's first day is checked in on the day of arrival: the stay and its
// room start then, and so do the reservation and its booked room, which say when the guest came; the end stays
// as booked, and every night from arrival is charged at its own rate (Friday and Saturday 170.00, other nights
// 140.00). The early nights must be free as well.
TEST_P(RoomBookingsTest, AnEarlyCheckInStartsTheStayOnTheDayOfArrival)
{
    const int type = RoomType(1, 140, "0");
    Schedule(type, "0000110", 170);
    struct Case
    {
        const char *Name;
        QDate StartDay;
        bool Taken; // another stay has the room on the first early night
        const char *Dates, *Charged;
    } cases[] = {
        {"checked in on the booked day", QDate(), false, "2024-03-03 2024-03-06", "420.00"},
        {"two days early, from Friday", QDate(2024, 3, 1), false, "2024-03-01 2024-03-06", "760.00"},
        {"early onto a taken night", QDate(2024, 3, 1), true, "", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const int room = Room(QStringLiteral("E%1").arg(++n), type);
        const int res = Reservation(Client(), room, At(3, 0), At(6, 0));
        if (c.Taken) StayRoom(Stay(Client(QStringLiteral("Bo")), At(2, 0)), room, At(1, 0), At(2, 0));
        const QString refusal = Refusal([&] { CheckInReservation(dm->co, res, c.StartDay); });
        const QVariant stay = Value(QStringLiteral("select stayid from Stay where stayresid = ?"), {res});
        if (c.Taken) {
            EXPECT_TRUE(
                refusal.startsWith(QStringLiteral("Cannot check in because the following rooms are taken")))
                << refusal.toStdString();
            EXPECT_TRUE(stay.isNull());
            continue;
        }
        ASSERT_EQ(refusal, QString());
        QSqlQuery dates =
            dm->co.Run(QStringLiteral("select cidate, codate from Stay where stayid = ?"), {stay});
        ASSERT_TRUE(dates.next());
        EXPECT_EQ(dates.value(0).toDate().toString(Qt::ISODate) + u' ' +
                      dates.value(1).toDate().toString(Qt::ISODate),
                  QLatin1String(c.Dates));
        EXPECT_EQ(
            RoomDates(
                "StayRoom",
                Value(QStringLiteral("select stayroomid from StayRoom where stayid = ?"), {stay}).toInt()),
            c.Dates);
        ChargeStayRooms(dm->co, stay.toInt());
        EXPECT_EQ(StayBalance(dm->co, stay.toInt()), M(c.Charged));
        EXPECT_EQ(RoomDates("StayResRoom", Value(QStringLiteral("select stayresroomid from StayResRoom where "
                                                                "stayresid = ?"),
                                                 {res})
                                               .toInt()),
                  c.Dates)
            << "the booking starts on the day of arrival";
    }
}

// The picker's Rate is what the stay charges for the first night asked for: the schedule's 170.00 for a
// Friday night, the base 140.00 for a Thursday night, for each room of the type; a type without a schedule
// shows its base price.
TEST_P(RoomBookingsTest, AvailableRoomsShowTheRateOfTheFirstNight)
{
    const int weekend = RoomType(1, 140, "0"), plain = RoomType(1, 90, "0");
    Schedule(weekend, "0000110", 170);
    for (const char *code : {"W1", "W2"})
        Room(QLatin1String(code), weekend);
    Room(QStringLiteral("P1"), plain);
    struct Case
    {
        const char *Name;
        QDateTime From;
        const char *Rates; // P1 W1 W2, by code
    } cases[] = {{"a Thursday night", QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "90.00 140.00 140.00"},
                 {"a Friday night", At(1, 0), "90.00 170.00 170.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmAvRooms picker(false, c.From, c.From.addDays(2));
        QStringList rates;
        Dataset &rooms = *picker.qryAvRooms;
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            rates << rooms.FieldByName(QStringLiteral("roomrate")).DisplayText();
        EXPECT_EQ(rates.join(u' '), QLatin1String(c.Rates));
        if (c.From == At(1, 0)) {
            // The stay charges the Friday night what the picker showed.
            ASSERT_TRUE(rooms.Locate(QStringLiteral("code"), QStringLiteral("W1")));
            const int stay = Stay(Client(), At(2, 0));
            StayRoom(stay, rooms.FieldByName(QStringLiteral("roomid")).AsInteger(), At(1, 0), At(2, 0));
            ChargeStayRooms(dm->co, stay);
            EXPECT_EQ(StayBalance(dm->co, stay), M("170.00"));
            picker.resize(460, 360);
            SaveRendering(QStringLiteral("available-rooms-rates"), &picker);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Db, RoomBookingsTest, ::testing::Values(Where::Embedded), WhereName);
