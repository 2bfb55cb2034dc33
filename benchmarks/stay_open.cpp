// The stay window opening one stay of 100,000 (each with a room and two account rows): our page's show steps
// against the bare SQL of the statements it runs, each read to its last row. Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/DMHotel.h"
#include "hotel/Stay.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

// Goes into the fill as its loop limit. The stay opened lies 50,000 ids above the lowest, so a
// value of 50,000 or less would leave no such stay.
constexpr int Stays = 100000;
TfrmStay *page = nullptr;
int stayId = 0;

// Reuses one page and shows the same stay each time, so the time is that of ShowStay and not of
// building the window. It needs page and stayId, which main sets before the benchmarks run.
void OpenStay(benchmark::State &state)
{
    for (auto _ : state) {
        page->StayId = stayId;
        page->ShowStay();
    }
}

void BareOpenStay(benchmark::State &state)
{
    // Each statement with the number of its stay parameters.
    const std::pair<const char *, int> statements[] = {
        {"select * from roomdisc order by roomdiscid", 0},
        {"select roomdiscid, disc_name from roomdisc order by roomdiscid", 0},
        {"select * from RoomType order by roomtypeid", 0},
        {"select * from Room order by code", 0},
        {"select clientid, fname, lname, company from Client", 0},
        {"select Stay.stayid, Stay.clientid, Stay.sdate, Stay.edate, Stay.cidate, Stay.codate, Stay.status, "
         "Stay.notes, Stay.stayresid, Client.fname as clientfname, Client.lname as clientlname, "
         "rooms.roomcode "
         "from Stay left join Client on Client.clientid = Stay.clientid left join (select StayRoom.stayid, "
         "cast(list(Room.code) as varchar(1024)) as roomcode from StayRoom inner join Room on Room.roomid = "
         "StayRoom.roomid group by StayRoom.stayid) rooms on rooms.stayid = Stay.stayid where Stay.stayid = "
         "? "
         "order by Stay.stayid",
         1},
        {"select * from StayRoom where stayid = ?", 1},
        {"select k.clientid, c.company, c.fname, c.lname, sum(k.amount) as balance, min(k.guest) as guest "
         "from (select clientid, 0 as guest, cast(0 as decimal(18,4)) as amount from Stay where stayid = ? "
         "union all select payerid, 1, 0 from StayRoom where stayid = ? union all select clientid, 1, amount "
         "from ClientAccount where stayid = ?) k inner join Client c on c.clientid = k.clientid group by "
         "k.clientid, c.company, c.fname, c.lname order by 6, 1",
         3},
    };
    // QVariantList(params, stayId) repeats the stay's id once per mark: 0 gives an empty list, and
    // 3 fills the three marks of the union over Stay, StayRoom and ClientAccount. The number
    // beside a statement must therefore change with its marks.
    for (auto _ : state)
        for (const auto &[sql, params] : statements)
            ReadBare(frmDM->co, QLatin1String(sql), QVariantList(params, stayId));
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("stays.fdb"));
    // Prefs and MemIni are globals, set here before the data module and the page are made. MemIni
    // starts as an empty in-memory object, with no settings file loaded into it here.
    Prefs = std::make_unique<TPrefs>();
    MemIni = std::make_unique<TKeltroMemIniFile>();
    // Makes 200 rooms of one type and 200 clients, then spreads the stays over them by MOD(i,
    // 200), which gives 500 stays to each room and client. Adding the remainder to the lowest id
    // counts on the ids of rooms and clients being consecutive. The two account rows of a stay are
    // 100 and -100, both on client 1, so they add up to 0.
    bench.dm.co.ExecSQL(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE t INTEGER; DECLARE s INTEGER; BEGIN "
            "INSERT INTO ROOMTYPE (NAME, PRICEDAY, RCPERIODID, APPLYTAX1, APPLYTAX2, APPLYTAX3, APPLYTAX4, "
            "APPLYTAX5, "
            "APPLYTAX6) VALUES ('Double', 50, 1, '1', '0', '0', '0', '0', '0') RETURNING ROOMTYPEID INTO :t; "
            "WHILE (i < 200) DO BEGIN INSERT INTO ROOM (CODE, ROOMTYPEID, ISCLEAN) VALUES ('R' || :i, :t, "
            "'1'); "
            "INSERT INTO CLIENT (FNAME, LNAME, ACCOUNTBALANCE) VALUES ('Guest', :i, 0); i = i + 1; END i = "
            "0; "
            "WHILE (i < %1) DO BEGIN "
            "INSERT INTO STAY (STAYID, CLIENTID, STATUS, CIDATE, CODATE) VALUES (GEN_ID(GEN_STAYID, 1), "
            "(SELECT MIN(CLIENTID) FROM CLIENT) + MOD(:i, 200), 1, '2024-01-01', '2024-01-03') RETURNING "
            "STAYID INTO :s; "
            "INSERT INTO STAYROOM (STAYROOMID, STAYID, ROOMID, FROMDATE, TODATE) VALUES "
            "(GEN_ID(GEN_STAYROOMID, 1), :s, "
            "(SELECT MIN(ROOMID) FROM ROOM) + MOD(:i, 200), '2024-01-01', '2024-01-03'); "
            "INSERT INTO CLIENTACCOUNT (CLIENTACCOUNTID, SDATE, CLIENTID, AMOUNT, MOVETYPEID, MOVEORDERID, "
            "STAYID) "
            "VALUES (GEN_ID(GEN_CLIENTACCOUNTID, 1), CURRENT_TIMESTAMP, 1, 100, 2, 0, :s); "
            "INSERT INTO CLIENTACCOUNT (CLIENTACCOUNTID, SDATE, CLIENTID, AMOUNT, MOVETYPEID, MOVEORDERID, "
            "STAYID) "
            "VALUES (GEN_ID(GEN_CLIENTACCOUNTID, 1), CURRENT_TIMESTAMP, 1, -100, 1, 0, :s); i = i + 1; END "
            "END")
            .arg(Stays));
    // The ids come from a generator, so the lowest is looked up rather than taken as 1. With
    // consecutive ids this is the stay made at i = 50000, halfway through the fill; 50000 modulo
    // 200 is 0, so it has the first client and the first room.
    stayId = bench.dm.co.SelectValue(QStringLiteral("select min(stayid) + 50000 from Stay")).toInt();
    frmDMHotel = new TfrmDMHotel(bench.dm.co);
    page = new TfrmStay;

    // The page's benchmark is named first and the bare one second, the order in which the ratio
    // sets them against each other.
    RunRatioPairs({{"OpenStay", OpenStay, "BareOpenStay", BareOpenStay}});
    // The page is deleted while the data module still exists; the global is then cleared so that
    // it does not point to a deleted object.
    delete page;
    delete frmDMHotel;
    frmDMHotel = nullptr;
    return 0;
}
