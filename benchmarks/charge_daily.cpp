// The daily room charges of 1,000 checked-in stays of two daily rooms each, among 1,000,000 earlier charges
// of other stays: each run moves every room's end one night later and posts that night. Our ChargeDailyStays
// against the bare SQL of the same work (per stay one unit of work: the stay locked, its rooms, each room's
// last charge and rate, the charge, its account move and the payer's balance). Both are measured after one
// untimed round of postings. Prints the ratio.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Transaction.h"
#include "hotel/HotelDBLogic.h"
#include <QDateTime>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// The sizes of the seeded data, and the connection that the seeding and both benchmarks share.
// main sets the pointer before anything uses it; it points into main's bench object, which
// outlives the runs.
constexpr int Stays = 1000, EarlierCharges = 1000000;
Connection *co = nullptr;

// Seeds one room type, then the stays with their rooms, then the earlier charges. The room type's
// rcperiodid of 1 and the stays' status of 0 are what the bare side selects by, so changing either
// here would leave it nothing to charge.
void fillDatabase()
{
    const int type =
        co->SelectValue(
              QStringLiteral("insert into RoomType (name, priceday, rcperiodid, applytax1, applytax2, "
                             "applytax3, applytax4, applytax5, applytax6) values ('Double', 50, 1, '1', "
                             "'0', '0', '0', '0', '0') returning roomtypeid"))
            .toInt();
    // Each stay with its client and two rooms that end where they begin: nothing is due yet.
    co->ExecSQL(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE c INTEGER; DECLARE s INTEGER; DECLARE r "
            "INTEGER; "
            "BEGIN WHILE (i < %1) DO BEGIN "
            "INSERT INTO CLIENT (FNAME, LNAME, ACCOUNTBALANCE) VALUES ('Guest', :i, 0) RETURNING CLIENTID "
            "INTO :c; "
            "INSERT INTO STAY (CLIENTID, STATUS) VALUES (:c, 0) RETURNING STAYID INTO :s; "
            "INSERT INTO ROOM (CODE, ROOMTYPEID, ISCLEAN) VALUES ('A' || :i, %2, '1') RETURNING ROOMID INTO "
            ":r; "
            "INSERT INTO STAYROOM (STAYID, ROOMID, FROMDATE, TODATE) VALUES (:s, :r, '2025-01-01 12:00', "
            "'2025-01-01 12:00'); "
            "INSERT INTO ROOM (CODE, ROOMTYPEID, ISCLEAN) VALUES ('B' || :i, %2, '1') RETURNING ROOMID INTO "
            ":r; "
            "INSERT INTO STAYROOM (STAYID, ROOMID, FROMDATE, TODATE) VALUES (:s, :r, '2025-01-01 12:00', "
            "'2025-01-01 12:00'); i = i + 1; END END")
            .arg(Stays)
            .arg(type));
    // Stay numbers run from 100000 to 119999, 50 charges each, apart from the stays seeded above;
    // main relies on this gap when it counts the posted charges. Room numbers run from 1 to 2000.
    // Each charge is one night from noon to noon: i = 0 ends on 1 January 2025 and i = 2999 ends
    // 2,999 days before that.
    co->ExecSQL(
        QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                       "INSERT INTO ROOMCHARGE (STAYID, ROOMID, CLIENTID, SDATE, FROMDATE, TODATE, SUBTOTAL, "
                       "TOTAL) VALUES (100000 + MOD(:i, 20000), MOD(:i, 2000) + 1, 1, CURRENT_TIMESTAMP, "
                       "DATEADD(-MOD(:i, 3000) - 1 DAY TO TIMESTAMP '2025-01-01 12:00'), "
                       "DATEADD(-MOD(:i, 3000) DAY TO TIMESTAMP '2025-01-01 12:00'), 50, 50); "
                       "i = i + 1; END END")
            .arg(EarlierCharges));
}

// One more night for every room, outside the measured time.
void moveEnds(benchmark::State &state)
{
    state.PauseTiming();
    // Every row moves by exactly one day, which makes one more night due for each room. Without it
    // a second iteration would find all rooms charged to their end and measure no postings.
    co->ExecSQL(QStringLiteral("update StayRoom set todate = dateadd(1 day to todate)"));
    state.ResumeTiming();
}

// Each iteration first makes a night due, then posts it; only the posting is timed.
void OurChargeDailyStays(benchmark::State &state)
{
    for (auto _ : state) {
        moveEnds(state);
        ChargeDailyStays(*co);
    }
}

// Does the work statement by statement: it collects the stays, then for each entry opens a
// transaction, locks the stay, reads its rooms and posts every full night not yet charged. Amounts
// are fixed at 50, the seeded price, so no price is calculated here.
void BareChargeDailyStays(benchmark::State &state)
{
    for (auto _ : state) {
        moveEnds(state);
        std::vector<int> stays;
        {
            // The numbers are read into a vector and the query is closed by this block before the
            // first transaction begins, so no cursor stays open across the commits below.
            QSqlQuery q =
                co->Run(QStringLiteral("select Stay.stayid from Stay, Room, RoomType, StayRoom where "
                                       "Stay.stayid = StayRoom.stayid and StayRoom.roomid = Room.roomid "
                                       "and Room.roomtypeid = RoomType.roomtypeid and "
                                       "RoomType.rcperiodid = 1 and Stay.status = 0"),
                        {});
            while (q.next())
                stays.push_back(q.value(0).toInt());
        }
        for (int stay : stays) {
            Transaction work(*co);
            // The row lock lasts until the transaction ends. It keeps another transaction that
            // locks the same stay from reading the same last charge and posting the same night
            // twice.
            co->Run(QStringLiteral("select stayid from Stay where stayid = ? with lock"), {stay});
            struct Room
            {
                int id, type, payer;
                QDateTime from, to;
            };
            std::vector<Room> rooms;
            {
                // A room's own payer is charged if it has one, otherwise the stay's client. The
                // seeded rooms name no payer, so here the client pays. The rows are copied out
                // before any charge is inserted.
                QSqlQuery q = co->Run(
                    QStringLiteral(
                        "select StayRoom.roomid, RoomType.roomtypeid, coalesce(StayRoom.payerid, "
                        "Stay.clientid), StayRoom.fromdate, StayRoom.todate from StayRoom inner join Room "
                        "on StayRoom.roomid = Room.roomid inner join Stay on Stay.stayid = "
                        "StayRoom.stayid left join RoomType on RoomType.roomtypeid = Room.roomtypeid "
                        "where Stay.stayid = ? order by StayRoom.stayroomid"),
                    {stay});
                while (q.next())
                    rooms.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                                     q.value(3).toDateTime(), q.value(4).toDateTime()});
            }
            for (const Room &room : rooms) {
                // A room that has never been charged starts at its own from date; otherwise the
                // end of its latest charge takes over, so nights follow each other without gap or
                // overlap.
                QDateTime start = room.from;
                QSqlQuery last =
                    co->Run(QStringLiteral("select first 1 todate from RoomCharge where stayid = ? "
                                           "and roomid = ? order by todate desc"),
                            {stay, room.id});
                if (last.next()) start = last.value(0).toDateTime();
                // Only full days are charged. With the last charge ending on 2 January 12:00 and
                // the room ending on 3 January 12:00, one night is posted; the next end, 4
                // January, lies past the room's end and stops the loop. If nothing is due the body
                // doesn't run. The step must move start before end.
                for (QDateTime end = start.addDays(1); room.to >= end; start = end, end = end.addDays(1)) {
                    // Run for its cost alone: whether a row is found changes nothing, since the
                    // charge below is always 50.
                    QSqlQuery rate =
                        co->Run(QStringLiteral("select priceday from RoomSched where roomtypeid = ? "
                                               "and dmonday = '1' and (((fromdate is null) and "
                                               "(todate is null)) or (? between fromdate and todate)) "
                                               "order by fromdate nulls last, roomschedid"),
                                {room.type, start});
                    benchmark::DoNotOptimize(rate.next());
                    QSqlQuery charge = co->Run(
                        QStringLiteral(
                            "insert into RoomCharge (stayid, roomid, clientid, sdate, fromdate, todate, "
                            "subtotal, total) values (?, ?, ?, ?, ?, ?, 50, 50) returning roomchargeid"),
                        {stay, room.id, room.payer, QDateTime::currentDateTime(), start, end});
                    // Fetches the new charge's number, which the account move below stores as its
                    // moveorderid.
                    charge.next();
                    co->Run(
                        QStringLiteral("insert into ClientAccount (clientaccountid, sdate, clientid, amount, "
                                       "movetypeid, moveorderid, stayid) values (gen_id(GEN_CLIENTACCOUNTID, "
                                       "1), current_timestamp, ?, 50, 2, ?, ?)"),
                        {room.payer, charge.value(0), stay});
                    // An empty balance counts as 0. The sum is made in the database and commits
                    // together with the account move, so the balance and the moves can't drift
                    // apart. A client paying for two rooms gains 100 a round.
                    co->Run(
                        QStringLiteral("update Client set accountbalance = coalesce(accountbalance, 0) + 50 "
                                       "where clientid = ?"),
                        {room.payer});
                }
            }
            // Makes the charges, moves and balances of this pass permanent together and releases
            // the stay's lock.
            work.Commit();
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("charges.fdb"));
    Connection &connection = bench.connection;
    co = &connection;
    fillDatabase();
    // One untimed round first: the first posting after the seeded charges costs about eight times any later
    // one, whichever side runs it, and would be charged to the side that happens to run first.
    co->ExecSQL(QStringLiteral("update StayRoom set todate = dateadd(1 day to todate)"));
    // The seeded rooms end where they begin, so this round has something to post only because of
    // the update just before it.
    ChargeDailyStays(*co);

    RatioReporter reporter;
    // A fixed count gives both sides the same number of nights to post. They run in the order
    // registered, so the bare side carries on from the nights posted by this one.
    benchmark::RegisterBenchmark("ChargeDailyStays", OurChargeDailyStays)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BareChargeDailyStays", BareChargeDailyStays)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The limit leaves out the seeded charges. One untimed round and three on each side make
    // seven, so 1,000 stays with two rooms should give 14,000; another number means that a side
    // skipped or repeated nights.
    const double charges =
        co->SelectValue(QStringLiteral("select count(*) from RoomCharge where stayid < 100000")).toDouble();
    std::printf("room charges posted: %.0f (two per stay and run, the untimed first round among them); "
                "both sides measured after that round, which costs several times a later one whichever "
                "side runs it\n",
                charges);
    reporter.PrintRatio("ChargeDailyStays", "BareChargeDailyStays");
    return 0;
}
