/*
 * Checks how the nights of a stay become charges: which nights are posted, at what price, with
 * what discount and taxes, and to whose account. A test builds a room type, a client, a stay and
 * its rooms with the fixture's helpers, calls ChargeStayRooms or ChargeDailyStays, and reads the
 * stored charges and balances back. One rule runs through the tests: a posting takes up where the
 * last one ended, so repeating it adds nothing. Further tests cover two connections posting at
 * once, the wording of the daily report and the service that offers the daily run to the main
 * window.
 */
#include "hotel/HotelDBLogic.h"
#include "data/Transaction.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelServices.h"
#include "tests/hotel/HotelFixture.h"
#include <QSqlQuery>
#include <functional>

namespace {

// The helpers read the tables again after a posting, so a test sees what was stored. Amounts are
// compared as Money or as text with two decimals, which spares the tests the rounding of doubles.
class HotelDBLogicTest : public HotelFixture
{
public:
    // "from-to subtotal tax1 tax2 total" of each charge of the stay, in date order.
    QStringList Charges(int StayId)
    {
        QStringList rows;
        // Rooms with charges from the same date are ordered by roomid, so the list is the same on
        // every run and can be compared as a whole.
        QSqlQuery q = dm->co.Run(QStringLiteral("select fromdate, todate, subtotal, tax1, tax2, total from "
                                                "RoomCharge where stayid = ? order by fromdate, roomid"),
                                 {StayId});
        while (q.next())
            rows << QStringLiteral("%1-%2 %3 %4 %5 %6")
                        .arg(q.value(0).toDateTime().date().day())
                        .arg(q.value(1).toDateTime().date().day())
                        .arg(Money::fromDouble(q.value(2).toDouble()).toText(2),
                             Money::fromDouble(q.value(3).toDouble()).toText(2),
                             Money::fromDouble(q.value(4).toDouble()).toText(2),
                             Money::fromDouble(q.value(5).toDouble()).toText(2));
        return rows;
    }
    // The balance kept in the client's own row. Comparing it with the charges shows whether both
    // were changed together.
    Money Balance(int ClientId)
    {
        return Money::fromDouble(
            Value(QStringLiteral("select accountbalance from Client where clientid = ?"), {ClientId})
                .toDouble());
    }
};

// 2024-03-01 is a Friday. The schedule: Friday 100, Saturday 120, Sunday 80; other nights the type's 50.
struct ChargeCase
{
    const char *Name;
    // With 1 the nights are posted one by one, with 0 the open nights go into one row.
    int Period;
    // Runs after the stay is complete and before the first posting; an empty function changes
    // nothing.
    std::function<void(HotelDBLogicTest &, int Stay, int Room, int StayRoom)> Before;
    QStringList Expected;
};

} // namespace

TEST_P(HotelDBLogicTest, ChargeStayRoomsPostsEachNightOnce)
{
    // The stay runs from the 1st to the 4th, which is three nights. Charged at check-out, the
    // first night's price counts for them all: 3 x 100 = 300. A manual price of 70 gives 3 x 70 =
    // 210, but without a price the manual type falls back to the schedule.
    const ChargeCase cases[] = {
        {"daily type: one row per night, each by its weekday",
         1,
         {},
         {"1-2 100.00 0.00 0.00 100.00", "2-3 120.00 0.00 0.00 120.00", "3-4 80.00 0.00 0.00 80.00"}},
        {"at check-out: one row at three times Friday's rate", 0, {}, {"1-4 300.00 0.00 0.00 300.00"}},
        {"manual price type without a price uses the schedule",
         0,
         [](HotelDBLogicTest &t, int, int, int stayRoom) {
             t.Exec(QStringLiteral("update StayRoom set pricetype = 1 where stayroomid = ?"), {stayRoom});
         },
         {"1-4 300.00 0.00 0.00 300.00"}},
        {"manual price type with a price takes it",
         0,
         [](HotelDBLogicTest &t, int, int, int stayRoom) {
             t.Exec(QStringLiteral("update StayRoom set pricetype = 1, price = 70 where stayroomid = ?"),
                    {stayRoom});
         },
         {"1-4 210.00 0.00 0.00 210.00"}},
        {"a dated schedule applies to nights starting inside it, both ends included",
         1,
         [](HotelDBLogicTest &t, int, int, int) {
             // The loop has just made this case's room type, so it has the highest key. The dated
             // price of 200 then wins over the weekday prices of 120 and 80 for the nights of the
             // 2nd and the 3rd.
             const int type = t.Value(QStringLiteral("select max(roomtypeid) from RoomType")).toInt();
             t.Schedule(type, "1111111", 200, At(2, 12), At(3, 12));
             t.Schedule(type, "1111111", 300, At(1, 0)); // only one date: never applies
         },
         {"1-2 100.00 0.00 0.00 100.00", "2-3 200.00 0.00 0.00 200.00", "3-4 200.00 0.00 0.00 200.00"}},
    };
    for (const ChargeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const int type = RoomType(c.Period, 50, "0");
        // The seven digits stand for the days from Monday to Sunday, so a 1 in fifth place is
        // Friday.
        Schedule(type, "0000100", 100);
        Schedule(type, "0000010", 120);
        Schedule(type, "0000001", 80);
        const int client = Client();
        const int stay = Stay(client);
        const int room = Room(QStringLiteral("101"), type);
        const int stayRoom = StayRoom(stay, room, At(1), At(4));
        if (c.Before) c.Before(*this, stay, room, stayRoom);
        ChargeStayRooms(stay);
        EXPECT_EQ(Charges(stay), c.Expected);
        ChargeStayRooms(stay);
        EXPECT_EQ(Charges(stay), c.Expected) << "a second call posts nothing";
        Money sum;
        // Section 4 of a row is its total, the last of five fields. For the first case the sum is
        // 100 + 120 + 80 = 300, and the second call must not have added to the balance.
        for (const QString &row : c.Expected)
            sum += Money::fromText(row.section(u' ', 4));
        EXPECT_EQ(Balance(client), sum);
        // Each charge needs one entry in the payer's account that points to it through moveorderid
        // and carries its total. The join finds as many pairs as there are charges only if none is
        // missing or doubled.
        EXPECT_EQ(
            Value(QStringLiteral("select count(*) from ClientAccount a join RoomCharge r on "
                                 "r.roomchargeid = a.moveorderid where a.movetypeid = 2 and a.stayid = ? "
                                 "and a.amount = r.total and a.clientid = ?"),
                  {stay, client})
                .toInt(),
            c.Expected.size());
    }
}

TEST_P(HotelDBLogicTest, MovedEndPostsOnlyTheNewNights)
{
    for (int period : {0, 1}) {
        SCOPED_TRACE(period);
        const int type = RoomType(period, 50, "0");
        const int stay = Stay(Client());
        const int stayRoom = StayRoom(stay, Room(QStringLiteral("7"), type), At(1), At(3));
        ChargeStayRooms(stay);
        const QStringList before = Charges(stay);
        // Nights up to the 3rd are posted already when the end moves back to the 2nd. The later
        // move to the 4th leaves one night open, and it is posted alone for both periods, even
        // where the first two nights share one row.
        Exec(QStringLiteral("update StayRoom set todate = ? where stayroomid = ?"), {At(2), stayRoom});
        ChargeStayRooms(stay);
        EXPECT_EQ(Charges(stay), before) << "an earlier end posts and removes nothing";
        Exec(QStringLiteral("update StayRoom set todate = ? where stayroomid = ?"), {At(4), stayRoom});
        ChargeStayRooms(stay);
        EXPECT_EQ(Charges(stay), before + QStringList{"3-4 50.00 0.00 0.00 50.00"});
    }
}

// 10 % off 100.00 for two nights with tax 1 at 6.5 % and tax 2 at 10 % of the amount with tax 1.
TEST_P(HotelDBLogicTest, DiscountAndTaxes)
{
    // Two nights at 100 less 10 % are 180. Tax 1 is 6.5 % of that, 11.70; tax 2 is 10 % of 191.70,
    // 19.17; the total is 210.87.
    CalcTax = CalcTax2 = true;
    TaxRate = 6.5;
    TaxRate2 = 10;
    TaxFormula2 = 1;
    TaxRate3 = 0;
    const int type = RoomType(0, 100);
    const int disc = Value(QStringLiteral("insert into RoomDisc (roomdiscid, disc_name, disc_perc) values "
                                          "(gen_id(GEN_ROOMDISCID, 1), 'Ten', 10) returning roomdiscid"))
                         .toInt();
    const int guest = Client(), payer = Client(QStringLiteral("Company"));
    const int stay = Stay(guest);
    StayRoom(stay, Room(QStringLiteral("1"), type), At(1), At(3), payer, disc);
    ChargeStayRooms(stay);
    EXPECT_EQ(Charges(stay), QStringList{"1-3 180.00 11.70 19.17 210.87"});
    // The room has a payer of its own, so the whole charge goes to the company and the guest's
    // balance stays at zero.
    EXPECT_EQ(Balance(payer), Money::fromText(u"210.87"));
    EXPECT_EQ(Balance(guest), Money());
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("select tax_perc3 from RoomCharge")).toDouble(), 0);

    // With taxes included the total stays at 180 and the tax is taken out of it: 180 - 180 / 1.065
    // = 10.99, rounded.
    TaxesAreIncluded = true;
    CalcTax2 = false;
    TaxRate3 = 5; // stored although tax 3 is not charged
    const int included = Stay(guest);
    StayRoom(included, Room(QStringLiteral("2"), type), At(1), At(3), {}, disc);
    ChargeStayRooms(included);
    EXPECT_EQ(Charges(included), QStringList{"1-3 180.00 10.99 0.00 180.00"});
    EXPECT_DOUBLE_EQ(
        Value(QStringLiteral("select tax_perc3 from RoomCharge where stayid = ?"), {included}).toDouble(), 5);
}

// A room without a type stops the posting before anything is written; with its type set, the next call posts
// every room.
TEST_P(HotelDBLogicTest, MissingRoomTypeStopsThePostingWhole)
{
    const int type = RoomType(1, 50, "0");
    const int stay = Stay(Client());
    StayRoom(stay, Room(QStringLiteral("A1"), type), At(1), At(3));
    // No room type has the key 9999. A1 could be charged by itself, which makes it possible to see
    // that the failure of B7 holds back its nights too.
    const int orphan = Room(QStringLiteral("B7"), 9999);
    StayRoom(stay, orphan, At(1), At(2));
    try {
        ChargeStayRooms(stay);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("B7"))) << e.message().toStdString();
    }
    EXPECT_EQ(Charges(stay), QStringList());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ClientAccount where stayid = ?"), {stay}).toInt(),
              0);
    // With the type in place the same call posts two nights for A1 and one for B7.
    Exec(QStringLiteral("update Room set roomtypeid = ? where roomid = ?"), {type, orphan});
    ChargeStayRooms(stay);
    EXPECT_EQ(Charges(stay).size(), 3);
}

TEST_P(HotelDBLogicTest, DailyRunPostsCheckedInStaysWithDailyRooms)
{
    // A stay is taken by the daily run when it is checked in and has at least one daily room; its
    // other rooms are then posted along with it. So room 3 appears with 2 x 40 = 80 in one row,
    // while the same type in a stay without a daily room posts nothing.
    const int daily = RoomType(1, 50, "0"), atCheckOut = RoomType(0, 40, "0");
    const int open = Stay(Client());
    StayRoom(open, Room(QStringLiteral("1"), daily), At(1), At(3));
    StayRoom(open, Room(QStringLiteral("2"), daily), At(1), At(3));
    StayRoom(open, Room(QStringLiteral("3"), atCheckOut), At(1), At(3));
    const int onlyAtCheckOut = Stay(Client());
    StayRoom(onlyAtCheckOut, Room(QStringLiteral("4"), atCheckOut), At(1), At(3));
    const int checkedOut = Stay(Client());
    Exec(QStringLiteral("update Stay set status = 1 where stayid = ?"), {checkedOut});
    StayRoom(checkedOut, Room(QStringLiteral("5"), daily), At(1), At(3));
    ChargeDailyStays();
    // Sorted by first night and then by room, so the check-out row of room 3 stands between the
    // first and the second nights of the daily rooms.
    EXPECT_EQ(Charges(open), (QStringList{"1-2 50.00 0.00 0.00 50.00", "1-2 50.00 0.00 0.00 50.00",
                                          "1-3 80.00 0.00 0.00 80.00", "2-3 50.00 0.00 0.00 50.00",
                                          "2-3 50.00 0.00 0.00 50.00"}));
    EXPECT_EQ(Charges(onlyAtCheckOut), QStringList());
    EXPECT_EQ(Charges(checkedOut), QStringList());
}

TEST_P(HotelDBLogicTest, RoomSchedPriceByWeekdayAndDates)
{
    const int type = RoomType(1, 50);
    Schedule(type, "0000010", 120);                      // Saturdays
    Schedule(type, "1111111", 200, At(4, 0), At(5, 12)); // Monday 03-04 to Tuesday 03-05 noon
    Schedule(type, "1111111", 300, {}, At(30));          // one date only: never applies
    // A schedule without dates holds in every week, so the Saturdays of the 2nd and the 9th cost
    // the same. A dated one is compared to the hour: noon on the 5th is still inside, one o'clock
    // is not and gets the default price handed in.
    const struct
    {
        const char *Name;
        QDateTime Night;
        const char *Price;
    } cases[] = {{"Saturday", At(2), "120"},
                 {"Saturday a week later", At(9), "120"},
                 {"Friday: default", At(1), "50"},
                 {"first moment of the range", At(4, 0), "200"},
                 {"last moment of the range", At(5, 12), "200"},
                 {"after the range", At(5, 13), "50"}};
    for (const auto &c : cases)
        EXPECT_EQ(RoomSchedPrice(type, c.Night, Money::fromText(u"50")),
                  Money::fromText(QString::fromLatin1(c.Price)))
            << c.Name;
}

KELTRO_DB_TESTS(HotelDBLogicTest);

namespace {
// A suite of its own, so that it can have other parameters than its base. Google Test does not
// repeat the base's tests for it.
class HotelDBLogicServer : public HotelDBLogicTest
{
};
} // namespace

// Two workstations post the same stay at the same moment: each night is charged once and the payer's balance
// holds each charge once.
TEST_P(HotelDBLogicServer, TwoWorkstationsPostEachNightOnce)
{
    constexpr int Nights = 40, Stations = 2;
    const int client = Client();
    const int stay = Stay(client);
    StayRoom(stay, Room(QStringLiteral("1"), RoomType(1, 50, "0")), At(1), At(1).addDays(Nights));
    // Each workstation gets its own connection, and an empty text in its place in errors means
    // that it finished without an error.
    const std::vector<std::string> errors =
        RunWorkstations(Stations, [stay](Connection &co, int) { ChargeStayRooms(co, stay); });
    for (int s = 0; s < Stations; ++s)
        ASSERT_EQ(errors[size_t(s)], "") << "workstation " << s;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from RoomCharge where stayid = ?"), {stay}).toInt(),
              Nights);
    // Together with the count above this shows 40 rows for 40 different nights; a doubled night
    // could otherwise hide a missing one. The balance is then 40 x 50 = 2000.
    EXPECT_EQ(
        Value(QStringLiteral("select count(distinct fromdate) from RoomCharge where stayid = ?"), {stay})
            .toInt(),
        Nights);
    EXPECT_EQ(Balance(client), Money::fromText(u"50") * Nights);
}

// The daily run posts the nights up to the one that begins on the business day, never one still to come, and
// says what it did: with a guest from two days ago to three days ahead it posts three nights, then nothing.
TEST_P(HotelDBLogicTest, DailyRunPostsUpToTheBusinessDayAndSaysWhatItDid)
{
    // The run goes by the current date, so the stays are placed around today and not in March
    // 2024.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const int atCheckOut = RoomType(0, 40, "0");
    const int later = Stay(Client());
    // This stay is checked in but has no daily room. The report has to give that as the reason,
    // which differs from the text for nights that are posted already.
    StayRoom(later, Room(QStringLiteral("9"), atCheckOut), today, today.addDays(2));
    const QString noDailyRoom =
        QStringLiteral("Nothing was posted: no checked-in stay has a room of a type charged "
                       "daily. Rooms of types charged at check-out are posted at check-out.");
    EXPECT_EQ(DailyChargesReport(ChargeDailyStays()), noDailyRoom);
    EXPECT_TRUE(Charges(later).isEmpty());

    const int stay = Stay(Client());
    // Five nights are planned. Those that begin two days ago, yesterday and today are due, and the
    // last of them ends tomorrow; the other two are left for check-out.
    StayRoom(stay, Room(QStringLiteral("1"), RoomType(1, 50, "0")), today.addDays(-2), today.addDays(3));
    const TDailyCharges first = ChargeDailyStays();
    EXPECT_EQ(first.BusinessDay, QDate::currentDate());
    EXPECT_EQ(DailyChargesReport(first), QStringLiteral("Posted 3 nights for 1 stay."));
    EXPECT_EQ(Charges(stay).size(), 3);
    EXPECT_EQ(
        Value(QStringLiteral("select max(todate) from RoomCharge where stayid = ?"), {stay}).toDateTime(),
        today.addDays(1))
        << "tonight is the last night posted";
    EXPECT_EQ(DailyChargesReport(ChargeDailyStays()),
              QStringLiteral("Nothing was posted: every night up to the business day %1 is posted already.")
                  .arg(QDate::currentDate().toString(Qt::ISODate)));
    ChargeStayRooms(stay);
    EXPECT_EQ(Charges(stay).size(), 5) << "check-out still posts up to the planned end";
}

// The daily run's report counts in the singular for one night or one stay.
TEST(DailyChargesReport, SaysOneNightAndOneStayInTheSingular)
{
    // 11 ends in a one but still takes the plural, so the wording must look at the whole number.
    // Nights and stays are worded separately, as "2 nights for 1 stay" shows.
    const struct
    {
        int Nights, Stays;
        const char *Expected;
    } cases[] = {{1, 1, "Posted 1 night for 1 stay."},
                 {2, 1, "Posted 2 nights for 1 stay."},
                 {5, 2, "Posted 5 nights for 2 stays."},
                 {11, 11, "Posted 11 nights for 11 stays."}};
    for (const auto &c : cases) {
        TDailyCharges charges;
        charges.Nights = c.Nights;
        charges.Stays = c.Stays;
        charges.DailyStays = c.Stays;
        EXPECT_EQ(DailyChargesReport(charges), QLatin1String(c.Expected));
    }
}

// Runs the test with two workstations on the database server only, as it needs several connections
// to one database.
INSTANTIATE_TEST_SUITE_P(Db, HotelDBLogicServer, ::testing::Values(Where::Server), WhereName);

// The service the main window's command calls: the data module while the program runs, and the daily charges.
TEST_P(HotelDBLogicTest, TheFrontDeskServicePostsTheDailyCharges)
{
    // Clears the entry first, so that the service found below is the one RegisterHotelServices
    // puts there. It is cleared again at the end, so that later tests do not find it.
    Services::Register<THotelServices>(nullptr);
    RegisterHotelServices();
    THotelServices &hotel = Services::Get<THotelServices>();
    hotel.CreateDMHotel();
    EXPECT_NE(frmDMHotel, nullptr);
    const int stay = Stay(Client());
    StayRoom(stay, Room(QStringLiteral("1"), RoomType(1, 50, "0")), At(1), At(3));
    EXPECT_EQ(hotel.ChargeDailyStays(), QStringLiteral("Posted 2 nights for 1 stay."));
    EXPECT_EQ(Charges(stay).size(), 2);
    // CreateDMHotel and DestroyDMHotel belong together: the first sets the global frmDMHotel, the
    // second has to leave it null again.
    hotel.DestroyDMHotel();
    EXPECT_EQ(frmDMHotel, nullptr);
    Services::Register<THotelServices>(nullptr);
}
