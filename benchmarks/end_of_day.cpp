// The end of day of 1,000 reconciled orders, each paid, with a year of earlier days in the database (365 end
// of days of 500 orders): the unit of work that closes the day and the property close's slip written to a
// file, against the bare statements of the same work (the insert, the five updates and the slip's
// aggregates). Each run starts from the same open day. Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/Prefs.h"
#include "reports/endofday/EndOfDay.h"
#include "reports/endofday/XZOutReport.h"
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The day of 1,000 orders reconciled again and its end of day gone: the state before every run.
void ReopenDay()
{
    Connection &co = frmDM->co;
    ClosedOrderWrites work(co);
    // FillYear numbers the earlier days 1 to 365, so a zsiteid above 365 marks what a benchmark
    // run closed. On the first call nothing matches: the open orders have a null zsiteid, and a
    // comparison with null isn't true.
    co.Run(QStringLiteral("update SOrder set status = 2, zsiteid = null where zsiteid > 365"), {});
    co.Run(QStringLiteral("update OrderPmnt set status = 2, zsiteid = null where zsiteid > 365"), {});
    co.Run(QStringLiteral("update ZDrawer set zsiteid = null where zsiteid > 365"), {});
    // The ZSite row goes after the orders, payments and drawer have let go of its number, so none
    // of them is left pointing at a deleted day.
    co.Run(QStringLiteral("delete from ZSite where zsiteid > 365"), {});
    co.Run(QStringLiteral("delete from DbInfo where param = 'endofdaydue'"), {});
    work.Commit();
}

void EndOfDay(benchmark::State &state)
{
    const QString file = QDir::temp().filePath(QStringLiteral("end_of_day_slip.txt"));
    for (auto _ : state) {
        // Closing moves the orders from status 2 to 3, so a second run without ReopenDay would
        // find an empty day. The clock stands still while the day is put back.
        state.PauseTiming();
        ReopenDay();
        state.ResumeTiming();
        // The returned number selects the day the slip reports on, so the close has to come before
        // the report.
        const int z = CloseBusinessDay(frmDM->co, 1, QDateTime::currentDateTime(), 365, 0);
        TXZOutReport report(frmDM->co, TXZOutKind::xzoPropertyClose, false, z);
        report.Build();
        // Writing the slip is part of the timed work. WriteOnly truncates the file, so each run
        // replaces the slip of the run before, and one remove after the loop is enough.
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(report.Text().toUtf8());
    }
    QFile::remove(file);
}

void BareEndOfDay(benchmark::State &state)
{
    Connection &co = frmDM->co;
    for (auto _ : state) {
        state.PauseTiming();
        ReopenDay();
        state.ResumeTiming();
        co.BeginWork();
        // In Firebird "with lock" holds the selected row until the transaction ends, so another
        // transaction can't update it in the meantime.
        co.Run(QStringLiteral("select val from DbInfo where param = 'version' with lock"), {});
        // The count of payments with status 0 or 1 is read for its cost alone; its result decides
        // nothing here.
        ReadBare(co, QStringLiteral("select count(*) from OrderPmnt where status = 0 or status = 1"), {});
        // The insert names no zsiteid; "returning" hands back the one the database gave the row,
        // and the updates below stamp it on the day's rows.
        const int z = co.SelectValue(QStringLiteral("insert into ZSite (workerid, sdate) values (1, "
                                                    "current_timestamp) returning zsiteid"))
                          .toInt();
        co.Run(QStringLiteral("update ZDrawer set zsiteid = ? where zsiteid is null"), {z});
        co.Run(QStringLiteral("update ZMediaCount set zsiteid = ? where zsiteid is null"), {z});
        AllowClosedOrderWrites(co);
        // Status 2 matches the open day's 1,000 payments and nothing older, as the 182,500 earlier
        // ones already have status 3.
        co.Run(QStringLiteral("update OrderPmnt set status = 3, zsiteid = ? where status = 2"), {z});
        co.Run(QStringLiteral("update SOrder set status = 3, zsiteid = ? where status = 2"), {z});
        // The slip's aggregates are read after the commit, just as EndOfDay builds its report
        // after CloseBusinessDay returns.
        co.CommitWork();
        // The blanks at both ends let the text be joined to its neighbours. With z = 400 the sums
        // read "where zsiteid = 400  and total<0", and the payment query reads "OrderPmnt. zsiteid
        // = 400", where SQL accepts the blank after the dot.
        const QString condition = QStringLiteral(" zsiteid = %1 ").arg(z);
        // Three passes over the same orders: all of them, those with a negative total, and the
        // rest.
        for (const char *extra : {"", " and total<0", " and total>=0"})
            ReadBare(co,
                     QStringLiteral("select sum(subtotal), sum(discount), sum(tax), sum(tips), sum(total), "
                                    "count(orderid) from SOrder where") +
                         condition + QLatin1String(extra),
                     {});
        ReadBare(
            co,
            QStringLiteral("select PayOption.payoptionid, PayOption.name, sum(OrderPmnt.net) from "
                           "PayOption inner join OrderPmnt on PayOption.payoptionid = OrderPmnt.payoptionid "
                           "where OrderPmnt.") +
                condition + QStringLiteral(" group by PayOption.payoptionid, PayOption.name"),
            {});
    }
}

// 365 end of days of 500 orders, then the open day of 1,000 orders reconciled in one drawer.
void FillYear(Connection &co)
{
    ClosedOrderWrites year(co);
    // 365 days of 500 orders make 182,500, so i below that is a closed order. Order i = 366 gets
    // status 3 and zsiteid 2 (366 mod 365, plus 1) and no drawer; i = 182500 is the first open
    // one, with status 2, no zsiteid and drawer 1. Each order has one payment of 11 that carries
    // the same status, day and drawer.
    co.Run(QStringLiteral(
               "execute block as declare i integer = 0; declare d timestamp; begin "
               "while (i < 365) do begin insert into ZSite (zsiteid, workerid, sdate) values (:i + 1, 1, "
               "dateadd(:i day to timestamp '2024-01-01 23:30')); i = i + 1; end "
               "insert into ZDrawer (zdrawerid, workstationid, workerid, sdate) values (1, 1, 1, "
               "current_timestamp); "
               "i = 0; while (i < 183500) do begin "
               "d = dateadd(mod(:i, 365) day to timestamp '2024-01-01 12:00'); "
               "insert into SOrder (orderid, orderno, status, sdate, edate, subtotal, discount, tax, tax2, "
               "tax3, tax4, tax5, tax6, tips, total, partscount, zsiteid, zdrawerid) values (:i + 1, :i + 1, "
               "iif(:i < 182500, 3, 2), :d, :d, 10, 0, 0, 0, 0, 0, 0, 0, 0, 11, 1, iif(:i < 182500, "
               "mod(:i, 365) + 1, null), iif(:i < 182500, null, 1)); "
               "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, status, "
               "zsiteid, zdrawerid) values (:i + 1, 0, 1, 11, 11, 0, 1, iif(:i < 182500, 3, 2), "
               "iif(:i < 182500, mod(:i, 365) + 1, null), iif(:i < 182500, null, 1)); i = i + 1; end end"),
           {});
    year.Commit();
    co.Run(QStringLiteral("alter sequence GEN_ZSITEID restart with 365"), {});
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("end_of_day.fdb"));
    Prefs = std::make_unique<TPrefs>();
    // Rows that hold another table's key go before the rows they point to: OrderPmnt before
    // SOrder, both before ZDrawer, and ZDrawer before ZSite.
    for (const char *table :
         {"OrderPmnt", "MenuMod", "MenuItem", "SOrder", "ZMediaCount", "ZDrawer", "ZSite"})
        bench.dm.co.Run(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
    FillYear(bench.dm.co);
    RunRatioPairs({{"EndOfDay", EndOfDay, "BareEndOfDay", BareEndOfDay}});
    return 0;
}
