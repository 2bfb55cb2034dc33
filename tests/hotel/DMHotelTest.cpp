/*
 * Checks the hotel status labels as plain functions, then drives the datasets of TfrmDMHotel
 * against a database. The database tests share one fixture, which builds the module on the base
 * fixture's connection object. They seed rows through helpers or direct SQL, open a dataset, move
 * to a row and read or edit its fields. Detail datasets are read while their master stands on the
 * wanted row, so Locate or Post has to come before those checks. Results of a Post are mostly read
 * back with separate SQL, so a value held only in the dataset cannot pass for a stored one.
 */
#include "hotel/DMHotel.h"
#include "data/Dataset.h"
#include "hotel/HotelLogic.h"
#include "tests/hotel/HotelFixture.h"

// The same code reads differently for the two kinds of record: 1 is "Checked In" for a reservation
// but "Checked Out" for a stay. The codes 7 and -1 pin the fallback, which gives the labels of 0
// instead of an empty text.
TEST(HotelLogic, StatusLabels)
{
    const struct
    {
        int Status;
        const char *Reservation, *Stay;
    } cases[] = {{0, "Active", "Checked In"},
                 {1, "Checked In", "Checked Out"},
                 {2, "Canceled", "Canceled"},
                 {7, "Active", "Checked In"},
                 {-1, "Active", "Checked In"}};
    for (const auto &c : cases) {
        QString reservation, stay;
        ReservationStatusLabel(c.Status, reservation);
        StayStatusLabel(c.Status, stay);
        EXPECT_EQ(reservation, c.Reservation) << c.Status;
        EXPECT_EQ(stay, c.Stay) << c.Status;
    }
}

namespace {

class DMHotelTest : public HotelFixture
{
public:
    void SetUp() override
    {
        HotelFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line would still run and use dm after a failed setup.
        if (HasFatalFailure()) return;
        hotel = std::make_unique<TfrmDMHotel>(dm->co);
    }
    void TearDown() override
    {
        // The module was built on dm->co, so it goes before the base fixture is torn down. Left to
        // the member's destructor, it would outlive that step. Resetting is harmless when SetUp
        // stopped early and the pointer is still null.
        hotel.reset();
        HotelFixture::TearDown();
    }
    std::unique_ptr<TfrmDMHotel> hotel;
};

} // namespace

// 03-01 11:00 to 03-04 13:00: three whole nights, four rounded days; no end date: no days.
TEST_P(DMHotelTest, NightsAndTotalDays)
{
    const int client = Client();
    const int res =
        Value(QStringLiteral("insert into StayRes (clientid, status, fromdate, todate) values (?, 0, ?, ?) "
                             "returning stayresid"),
              {client, At(1, 11), At(4, 13)})
            .toInt();
    // Combines two edge cases in one row: a status outside 0 to 2 and a missing end date.
    const int open = Value(QStringLiteral("insert into StayRes (clientid, status, fromdate) values (?, 7, ?) "
                                          "returning stayresid"),
                           {client, At(1, 11)})
                         .toInt();
    const int room = Room(QStringLiteral("12"), RoomType(1, 50));
    Exec(QStringLiteral("insert into StayResRoom (stayresid, roomid, fromdate, todate) values (?, ?, ?, ?)"),
         {res, room, At(1, 11), At(4, 13)});
    Dataset &list = *hotel->qryStayResList;
    list.Open();
    ASSERT_TRUE(list.Locate(QStringLiteral("stayresid"), res));
    // The span is 74 hours, about 3.08 days, so rounding to the nearest day would give 3 and fail
    // here.
    EXPECT_EQ(list.FieldByName(QStringLiteral("totaldays")).AsInteger(), 4);
    EXPECT_EQ(list.FieldByName(QStringLiteral("statuslabel")).AsString(), "Active");
    EXPECT_EQ(list.FieldByName(QStringLiteral("clientfullname")).AsString(), "Ann Lee");
    EXPECT_EQ(list.FieldByName(QStringLiteral("roomcode")).AsString(), "12");
    hotel->qryStayResRooms->Open();
    EXPECT_EQ(hotel->qryStayResRooms->FieldByName(QStringLiteral("nights")).AsInteger(), 3);
    EXPECT_EQ(hotel->qryStayResRooms->FieldByName(QStringLiteral("roomcode")).AsString(), "12");
    ASSERT_TRUE(list.Locate(QStringLiteral("stayresid"), open));
    EXPECT_TRUE(list.FieldByName(QStringLiteral("totaldays")).IsNull());
    EXPECT_EQ(list.FieldByName(QStringLiteral("statuslabel")).AsString(), "Active");
}

// The stay's new check-out date becomes the end of each of its rooms, in the unit of work of the post; sdate
// and edate are never written; the client names come from every client, whatever the clients page searched.
TEST_P(DMHotelTest, StayPostMovesItsRoomsEnd)
{
    const int client = Client(QStringLiteral("Bea")), payer = Client(QStringLiteral("Cy"));
    const int stay = Stay(client, At(4));
    // A control row with the same client and end date: an update that matched on either of these
    // instead of the stay would move its room too.
    const int other = Stay(client, At(4));
    Exec(QStringLiteral("update Stay set sdate = ? where stayid = ?"), {At(1, 9), stay});
    const int type = RoomType(1, 50);
    for (const char *code : {"1", "2", "3"})
        StayRoom(stay, Room(QLatin1String(code), type), At(1), At(4), payer);
    StayRoom(other, Room(QStringLiteral("4"), type), At(1), At(4));
    // Leaves the shared clients dataset without Bea or Cy, so the names expected below can't come
    // from it.
    frmDM->qryClients->SetSQL(QStringLiteral("select * from Client where clientid = -1"));
    frmDM->qryClients->Open();

    Dataset &stays = *hotel->qryStays;
    stays.Open();
    ASSERT_TRUE(stays.Locate(QStringLiteral("stayid"), stay));
    EXPECT_EQ(stays.FieldByName(QStringLiteral("clientfullname")).AsString(), "Bea Lee");
    EXPECT_EQ(stays.FieldByName(QStringLiteral("roomcode")).AsString().split(u',').size(), 3);
    hotel->qryStayRooms->Open();
    EXPECT_EQ(hotel->qryStayRooms->FieldByName(QStringLiteral("payerfullname")).AsString(), "Cy Lee");
    Dataset &rooms = *hotel->qryStayRooms;
    rooms.Append();
    EXPECT_EQ(rooms.FieldByName(QStringLiteral("personsadults")).AsInteger(), 1);
    EXPECT_EQ(rooms.FieldByName(QStringLiteral("personschilds")).AsInteger(), 0);
    EXPECT_EQ(rooms.FieldByName(QStringLiteral("stayid")).AsInteger(), stay);
    // Drops the appended row once its defaults are read, so the stay keeps exactly three rooms for
    // the count below.
    rooms.Cancel();
    stays.Edit();
    stays.FieldByName(QStringLiteral("codate")).SetAsDateTime(At(6));
    stays.FieldByName(QStringLiteral("sdate")).SetAsDateTime(At(20));
    stays.Post();
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from StayRoom where stayid = ? and todate = ?"), {stay, At(6)})
            .toInt(),
        3);
    EXPECT_EQ(Value(QStringLiteral("select todate from StayRoom where stayid = ?"), {other}).toDateTime(),
              At(4));
    EXPECT_EQ(Value(QStringLiteral("select sdate from Stay where stayid = ?"), {stay}).toDateTime(),
              At(1, 9));
    // The rooms dataset is not reopened by the test, so the post itself has to leave it showing
    // the new date.
    EXPECT_EQ(hotel->qryStayRooms->FieldByName(QStringLiteral("todate")).AsDateTime(), At(6));

    // A new stay takes its key from the generator and is found again by it.
    stays.Append();
    stays.FieldByName(QStringLiteral("clientid")).SetAsInteger(client);
    stays.FieldByName(QStringLiteral("status")).SetAsInteger(0);
    stays.Post();
    const int created = stays.FieldByName(QStringLiteral("stayid")).AsInteger();
    // No key is assigned before the post; reading it afterwards also needs the dataset to stand on
    // the new row.
    EXPECT_GT(created, other);
    EXPECT_EQ(Value(QStringLiteral("select clientid from Stay where stayid = ?"), {created}).toInt(), client);
}

TEST_P(DMHotelTest, NewRoomTypeAndScheduleDefaults)
{
    // Set before Append, because the tax defaults are checked on the new row before anything is
    // posted.
    CalcTax = CalcTax3 = true;
    Dataset &types = *hotel->qryRoomTypes;
    types.Open();
    types.Append();
    const char *expected[] = {"1", "0", "1", "0", "0", "0"};
    // Field names count from 1 and the array from 0: n = 2 reads applytax3 and expects "1".
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(types.FieldByName(QStringLiteral("applytax%1").arg(n + 1)).AsString(), expected[n])
            << n + 1;
    EXPECT_EQ(types.FieldByName(QStringLiteral("rcperiodid")).AsInteger(), 0);
    types.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("Suite"));
    types.FieldByName(QStringLiteral("priceday")).SetAsMoney(Money::fromText(u"95"));
    types.Post();
    const int id = types.FieldByName(QStringLiteral("roomtypeid")).AsInteger();
    EXPECT_EQ(Value(QStringLiteral("select name from RoomType where roomtypeid = ?"), {id}).toString(),
              "Suite");

    Dataset &schedules = *hotel->qryPriceSchedules;
    schedules.Open();
    schedules.Append();
    // The room type and its price of 95 come from the row just posted in qryRoomTypes, so that
    // dataset must still stand on it when Append runs.
    EXPECT_EQ(schedules.FieldByName(QStringLiteral("roomtypeid")).AsInteger(), id);
    EXPECT_EQ(schedules.FieldByName(QStringLiteral("priceday")).AsMoney(), Money::fromText(u"95"));
    schedules.Post();
    EXPECT_EQ(schedules.FieldByName(QStringLiteral("daysrange")).AsString(), "All Days");
}

KELTRO_DB_TESTS(DMHotelTest);
