// The hotel's day over a year of data (1,000 rooms, 100,000 stays, 1,000,000 room charges, 100,000 orders):
// the night audit and the daily sales sheet of one day, each against the bare statements that read the same
// numbers, and the room calendar's month of 1,000 rooms against its two queries read bare. Prints the ratios.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "reports/hotel/HotelReports.h"
#include <benchmark/benchmark.h>

namespace {

// Compares three hotel reports with the SQL statements behind them. main fills the tables and
// commits, then hands RunRatioPairs three pairs of functions: Report<T> builds a report and asks
// it for its HTML, while its bare partner sends handwritten statements through ReadBare on the
// same connection. The two day reports and their bare partners look at Day, and the bare calendar
// covers the month that Day falls in.
const QDateTime Day(QDate(2024, 6, 15), QTime(0, 0));
// The end of the day is exclusive: a time belongs to Day when it is >= Day and < NextDay, so
// midnight on 16 June counts for the next day.
const QDateTime NextDay = Day.addDays(1);

// Works for a report class that NewReport can create and that has ForDate and GetHTML. A new
// report is made in each iteration, so no run can profit from what an earlier report object held.
// The time includes composing the HTML, which the bare side doesn't do.
template <class T> void Report(benchmark::State &state)
{
    for (auto _ : state) {
        auto report = NewReport<T>();
        report->ForDate = Day;
        benchmark::DoNotOptimize(report->GetHTML());
    }
}

// Binds the same Values to each statement, so all statements of one call need the same
// placeholders in the same order; here that is the start of the day, then its end.
void ReadAll(const std::initializer_list<const char *> &Statements, const QVariantList &Values)
{
    for (const char *sql : Statements)
        ReadBare(frmDM->co, QLatin1String(sql), Values);
}

void BareNightAudit(benchmark::State &state)
{
    // The rooms occupied over the night that follows Day. Both placeholders take NextDay, the
    // midnight that the stay has to span: a stay from 14 June 14:00 to 16 June 14:00 counts, and
    // one that ends on 15 June at 14:00 doesn't.
    const QString covering =
        QStringLiteral("from StayRoom B join Stay H on H.stayid = B.stayid where H.status = 0 "
                       "and B.fromdate < ? and B.todate >= ?");
    for (auto _ : state) {
        // Occupied rooms and the guests in them.
        ReadBare(frmDM->co,
                 QStringLiteral("select count(*), sum(B.personsadults + B.personschilds) ") + covering,
                 {NextDay, NextDay});
        // Free rooms: the covering text becomes a subquery, tied to the outer Room by the
        // condition added at its end, which also closes the bracket.
        ReadBare(frmDM->co,
                 QStringLiteral("select count(*) from Room where not exists (select 1 ") + covering +
                     QStringLiteral(" and B.roomid = Room.roomid)"),
                 {NextDay, NextDay});
        // Arrivals of the day among the occupied rooms. Values are bound in the order of the
        // question marks: two for covering, then the two bounds of the check-in date.
        ReadBare(frmDM->co,
                 QStringLiteral("select count(*), sum(B.personsadults + B.personschilds) ") + covering +
                     QStringLiteral(" and H.cidate >= ? and H.cidate < ?"),
                 {NextDay, NextDay, Day, NextDay});
        // Departures (status 1, with codate on the day), then the totals of room charges and of
        // orders. In the filled data 2,732 room charges of 110 fall on this day, 300,520 in all.
        ReadAll({"select count(*), sum(B.personsadults + B.personschilds) from StayRoom B join Stay H on "
                 "H.stayid "
                 "= B.stayid where H.status = 1 and H.codate >= ? and H.codate < ?",
                 "select sum(total) from RoomCharge where fromdate >= ? and fromdate < ?",
                 "select sum(total) from SOrder where edate >= ? and edate < ?"},
                {Day, NextDay});
    }
}

// The second statement groups by order as well as by category, so an order with lines in two
// categories returns two rows, each repeating the order's subtotal and total. The left join with
// coalesce keeps lines that have no row in MenuModTotal: such a line of 1 at 60 adds 60, where a
// null would drop out of the sum.
void BareDailySales(benchmark::State &state)
{
    for (auto _ : state)
        ReadAll(
            {"select sum(total) from RoomCharge where fromdate >= ? and fromdate < ?",
             "select ItemCat.itemcatid, ItemCat.name, SOrder.subtotal, SOrder.total, SOrder.partscount, "
             "sum(MenuItem.qty * MenuItem.price + coalesce(MenuModTotal.modtotal, 0)) from SOrder join "
             "MenuItem "
             "on MenuItem.orderid = SOrder.orderid join Item on Item.itemid = MenuItem.itemid join ItemCat "
             "on "
             "ItemCat.itemcatid = Item.itemcatid left join MenuModTotal on MenuModTotal.menuitemid = "
             "MenuItem.menuitemid where SOrder.edate >= ? and SOrder.edate < ? group by ItemCat.itemcatid, "
             "ItemCat.name, SOrder.orderid, SOrder.subtotal, SOrder.total, SOrder.partscount",
             "select A.amount, A.movetypeid, Client.fname, Client.lname from ClientAccount A left join "
             "Client "
             "on Client.clientid = A.clientid where A.movetypeid in (0, 2) and A.sdate >= ? and A.sdate < ?",
             "select D.amount, Client.fname, Client.lname from CADeposit D left join Client on "
             "Client.clientid "
             "= D.clientid where D.sdate >= ? and D.sdate < ?"},
            {Day, NextDay});
}

void BareCalendar(benchmark::State &state)
{
    // The month's bounds are 1 July, exclusive, for the start of a stay and 2 June for its end. A
    // stay that leaves on 1 June is therefore left out, and one that leaves on 2 June is in.
    const QDateTime first(QDate(2024, 6, 1), QTime(0, 0));
    // Used in both halves of the union, which is why the two bounds are bound twice. The blanks at
    // its ends keep it apart from the words around it.
    const QString touching = QStringLiteral(" B.fromdate < ? and B.todate >= ? ");
    for (auto _ : state) {
        ReadBare(frmDM->co, QStringLiteral("select roomid, code from Room order by code"), {});
        // The constant first column tells reservations (0) from stays (1) once the union has mixed
        // them. "order by 1, 2" sorts by position: reservations first, then stays, each by id.
        ReadBare(
            frmDM->co,
            QStringLiteral(
                "select 0, H.stayresid, B.roomid, B.fromdate, B.todate, Client.fname, Client.lname "
                "from StayResRoom B join StayRes H on H.stayresid = B.stayresid left join Client on "
                "Client.clientid = H.clientid where H.status = 0 and") +
                touching +
                QStringLiteral("union all select 1, H.stayid, B.roomid, B.fromdate, B.todate, Client.fname, "
                               "Client.lname from StayRoom B join Stay H on H.stayid = B.stayid left join "
                               "Client on Client.clientid = H.clientid where H.status = 0 and") +
                touching + QStringLiteral("order by 1, 2"),
            {first.addMonths(1), first.addDays(1), first.addMonths(1), first.addDays(1)});
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("hotelday.fdb"));
    Prefs = std::make_unique<TPrefs>();
    // The order matters where tables refer to each other: StayRoom goes before Stay, StayResRoom
    // before StayRes, and all of them before Room and Client.
    for (const char *table : {"RoomCharge", "ClientAccount", "StayRoom", "Stay", "StayResRoom", "StayRes",
                              "Room", "MenuMod", "MenuItem", "SOrder", "CADeposit", "Client"})
        bench.dm.co.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    // A year from 2024-01-01: stays of 1 to 4 nights, each night charged, 100,000 stays still in the house
    // on their dates (status 0) except every tenth (checked out); an order of two lines every 5 minutes or
    // so.
    ClosedOrderWrites year(bench.dm.co);
    // The values follow from the counter, so each fill gives the same data. Stay i = 166, for
    // example, begins on 15 June at 14:00, lasts 3 nights (166 mod 4, plus 1), is in room 167 and
    // has status 0. Its reservation is for room 163 (1162 mod 1000, plus 1) with status 1, so the
    // calendar query skips it. Orders come 5 minutes apart, 288 on a full day.
    bench.dm.co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; declare d timestamp; declare n integer; "
            "declare c1 integer; declare c2 integer; declare i1 integer; declare i2 integer; begin "
            "while (i < 1000) do begin insert into Room (roomid, code, isclean) values (:i + 1, 'R' || "
            "lpad(:i, 4, '0'), '1'); i = i + 1; end "
            "i = 0; while (i < 10000) do begin insert into Client (clientid, fname, lname, accountbalance) "
            "values "
            "(:i + 1, 'Guest', 'Family ' || :i, 0); i = i + 1; end "
            "i = 0; while (i < 100000) do begin "
            "d = dateadd(mod(:i, 366) day to timestamp '2024-01-01 14:00'); n = mod(:i, 4) + 1; "
            "insert into Stay (stayid, clientid, status, cidate, codate) values (:i + 1, mod(:i, 10000) + 1, "
            "iif(mod(:i, 10) = 0, 1, 0), :d, dateadd(:n day to :d)); "
            "insert into StayRoom (stayroomid, stayid, roomid, fromdate, todate, personsadults, "
            "personschilds) "
            "values (:i + 1, :i + 1, mod(:i, 1000) + 1, :d, dateadd(:n day to :d), 2, 0); "
            "insert into StayRes (stayresid, clientid, status, fromdate, todate) values (:i + 1, mod(:i, "
            "10000) + "
            "1, iif(mod(:i, 3) = 0, 0, 1), :d, dateadd(:n day to :d)); "
            "insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate, personsadults) "
            "values "
            "(:i + 1, :i + 1, mod(:i * 7, 1000) + 1, :d, dateadd(:n day to :d), 1); i = i + 1; end "
            "i = 0; while (i < 1000000) do begin "
            "d = dateadd(mod(:i, 366) day to timestamp '2024-01-01 00:00'); "
            "insert into RoomCharge (roomchargeid, stayid, roomid, clientid, sdate, fromdate, todate, "
            "subtotal, "
            "total) values (:i + 1, mod(:i, 100000) + 1, mod(:i, 1000) + 1, mod(:i, 10000) + 1, :d, :d, "
            "dateadd(1 day to :d), 100, 110); i = i + 1; end "
            "insert into ItemCat (itemcatid, name) values (1, 'Food'); "
            "insert into ItemCat (itemcatid, name) values (2, 'Drinks'); "
            "insert into Item (itemid, code, name, price, itemcatid) values (1, 'F', 'Food', 60, 1); "
            "insert into Item (itemid, code, name, price, itemcatid) values (2, 'D', 'Drinks', 40, 2); "
            "i = 0; while (i < 100000) do begin "
            "d = dateadd(:i * 5 minute to timestamp '2024-01-01 08:00'); "
            "insert into SOrder (orderid, orderno, status, sdate, edate, subtotal, total, partscount) values "
            "(:i + 1, :i + 1, 1, :d, :d, 100, 90, 1); "
            "insert into MenuItem (menuitemid, orderid, itemid, qty, price, status) values (2 * :i + 1, :i + "
            "1, 1, "
            "1, 60, 1); "
            "insert into MenuItem (menuitemid, orderid, itemid, qty, price, status) values (2 * :i + 2, :i + "
            "1, 2, "
            "1, 40, 1); "
            "insert into ClientAccount (clientaccountid, sdate, clientid, amount, movetypeid, moveorderid, "
            "stayid) "
            "values (:i + 1, :d, mod(:i, 10000) + 1, 90, mod(:i, 3), :i + 1, 0); i = i + 1; end end"),
        {});
    // The whole fill is one unit of work and is committed before the first measurement.
    year.Commit();

    // Each entry holds the name and function of the measured side, then those of its bare side.
    // Report is instantiated once per report class, so the three share one timing loop.
    RunRatioPairs({{"NightAudit", Report<TNightAuditSummary>, "BareNightAudit", BareNightAudit},
                   {"DailySales", Report<THotelDailySales>, "BareDailySales", BareDailySales},
                   {"RoomCalendar", Report<TRoomCalendar>, "BareRoomCalendar", BareCalendar}});
    return 0;
}
