// The stays list searching "ab" over 100,000 stays, and the available-rooms picker over 1,000 rooms with
// 1,000,000 booked rooms, each against its statement run bare with the same values, reading as many rows as
// the window read. Prints the ratios.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "foundation/controls/RVComboBox.h"
#include "hotel/AvRooms.h"
#include "hotel/ClientRules.h"
#include "hotel/DMHotel.h"
#include "hotel/RoomBookings.h"
#include "hotel/StayLists.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

// Made in main after the data module and deleted before it; StaysSearch drives this one window in
// all its iterations, so building the window is not part of the measured time.
TfrmStays *page = nullptr;
// Set by the window's benchmark and read by its bare partner as the number of rows to read, so the
// window has to run first; until then the count is 0.
int staysRead = 0, roomsRead = 0;
const QDateTime From(QDate(2024, 3, 1), QTime(0, 0)), To(QDate(2024, 3, 4), QTime(0, 0));

// A statement's named values put in place of the positions they take.
QString Positional(QString Sql, const QString &Name)
{
    // Plain text replacement of each occurrence, with no check where a name ends: replacing
    // "todate" also turns ":todate1" into "?1".
    return Sql.replace(u':' + Name, QStringLiteral("?"));
}

void StaysSearch(benchmark::State &state)
{
    for (auto _ : state) {
        page->cbxFindText->setEditText(QStringLiteral("ab"));
        page->FindNow();
        QCoreApplication::processEvents();
        staysRead = frmDMHotel->qryStays->RecordCount();
    }
}

void BareStaysSearch(benchmark::State &state)
{
    // Run once, before the timed loop, to obtain the text of the search statement. Its three
    // findtext marks become positions, so the list passed to ReadBare needs the pattern three
    // times.
    frmDMHotel->SetStaysStatement(StayListSearchCondition());
    const QString sql = Positional(frmDMHotel->qryStays->SQL(), QStringLiteral("findtext"));
    const QString like = LikePattern(QStringLiteral("ab"));
    for (auto _ : state)
        ReadBare(frmDM->co, sql, {like, like, like}, staysRead);
}

void AvailableRooms(benchmark::State &state)
{
    for (auto _ : state) {
        // Built and destroyed in each iteration, so the time covers making the picker as well as
        // its query.
        TfrmAvRooms picker(false, From, To);
        roomsRead = picker.qryAvRooms->RecordCount();
    }
}

void BareAvailableRooms(benchmark::State &state)
{
    QString sql = QStringLiteral("select * from Room where ") + RoomAvailableCondition() +
                  QStringLiteral(" order by code");
    // The names ending in 1 go first, as ":todate" is also the start of ":todate1".
    for (const char *name : {"todate1", "fromdate1", "todate", "fromdate"})
        sql = Positional(sql, QLatin1String(name));
    // Values are bound by position, so To, From, To, From must follow the order of the marks in
    // RoomAvailableCondition.
    for (auto _ : state)
        ReadBare(frmDM->co, sql, {To, From, To, From}, roomsRead);
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("stays.fdb"));
    Prefs = std::make_unique<TPrefs>();
    // Tables that carry another's key are emptied before it: StayRoom before Stay and Room, and
    // Client last. The fill writes its own ids from 1, which leftover rows could collide with.
    for (const char *table :
         {"RoomCharge", "ClientAccount", "StayRoom", "Stay", "StayResRoom", "StayRes", "Room"})
        bench.dm.co.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    bench.dm.co.Run(QStringLiteral("delete from Client"), {});
    // One client in 100 is named Cabot and each client has 10 stays, so 1,000 stays match "ab" by
    // last name. Start days run over 3,000 days from 2016-01-01; the picker's 2024-03-01 is day
    // 2982, near the end. The reservations starting that day all fall on one room, as 3,000 is a
    // multiple of 1,000: 2982 * 7 modulo 1,000 is 874, room id 875.
    bench.dm.co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < 1000) do begin "
            "insert into Room (roomid, code, isclean) values (:i + 1, 'R' || lpad(:i, 4, '0'), '1'); "
            "i = i + 1; end "
            "i = 0; while (i < 10000) do begin "
            "insert into Client (clientid, fname, lname, accountbalance) values (:i + 1, 'Guest ' || :i, "
            "iif(mod(:i, 100) = 3, 'Cabot', 'Family ' || :i), 0); i = i + 1; end "
            "i = 0; while (i < 100000) do begin "
            "insert into Stay (stayid, clientid, status, cidate, codate) values (:i + 1, mod(:i, 10000) + 1, "
            "1, dateadd(mod(:i, 3000) day to date '2016-01-01'), dateadd(mod(:i, 3000) + 2 day to date "
            "'2016-01-01')); "
            "insert into StayRoom (stayroomid, stayid, roomid, fromdate, todate) values (:i + 1, :i + 1, "
            "mod(:i, 1000) + 1, dateadd(mod(:i, 3000) day to date '2016-01-01'), dateadd(mod(:i, 3000) + 2 "
            "day to date '2016-01-01')); i = i + 1; end "
            "i = 0; while (i < 100000) do begin "
            "insert into StayRes (stayresid, status, fromdate, todate) values (:i + 1, 0, "
            "dateadd(mod(:i, 3000) day to date '2016-01-01'), dateadd(mod(:i, 3000) + 3 day to date "
            "'2016-01-01')); i = i + 1; end "
            "i = 0; while (i < 1000000) do begin "
            "insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate) values (:i + 1, "
            "mod(:i, 100000) + 1, mod(:i * 7, 1000) + 1, dateadd(mod(:i, 3000) day to date '2016-01-01'), "
            "dateadd(mod(:i, 3000) + 3 day to date '2016-01-01')); i = i + 1; end end"),
        {});
    frmDMHotel = new TfrmDMHotel(bench.dm.co);
    page = new TfrmStays;
    page->resize(1000, 700);
    page->show();

    RunRatioPairs({{"StaysSearch", StaysSearch, "BareStaysSearch", BareStaysSearch},
                   {"AvailableRooms", AvailableRooms, "BareAvailableRooms", BareAvailableRooms}});
    // The page goes before the data module, whose qryStays it fills.
    delete page;
    delete frmDMHotel;
    frmDMHotel = nullptr;
    return 0;
}
