// Adding an item to an order on the order screen: the whole path (the add command's checks, the line's insert,
// the log row, reopening the lines and the totals with the grid) on an order of 20 lines with a modifier each,
// against the bare SQL it needs (read the item, insert the line with RETURNING, read the order's lines with
// their modifiers in one statement, write the log row). Measured in a database of 30,000 items and 100,000
// order lines and again at 300,000 items and 1,000,000 order lines; prints the ratio at each size and how
// much an add slows down when the tables grow tenfold.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/Services.h"
#include "logic/WorkStation.h"
#include "logic/WorkerLog.h"
#include "pos/orders/Order.h"
#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

TfrmOrder *screen = nullptr;
int order = 0;
int firstItem = 0;

Connection &co()
{
    return frmDM->co;
}

// Items and order lines up to the given counts, written by the server in one statement each.
void fill(int items, int lines)
{
    const int haveItems = co().SelectValue(QStringLiteral("select count(*) from Item")).toInt();
    co().ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN "
                                "INSERT INTO ITEM (NAME, CODE, PRICE, STATUS, ISSALEITEM, ISSTOCKITEM) VALUES "
                                "('Item ' || :i, :i, 1.5 + MOD(:i, 10), 0, '1', '0'); i = i + 1; END END")
                     .arg(haveItems)
                     .arg(items));
    const int haveLines = co().SelectValue(QStringLiteral("select count(*) from MenuItem")).toInt();
    // 20 lines an order, on closed orders.
    co().ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; DECLARE o INTEGER = 0; "
                                "DECLARE it INTEGER; BEGIN SELECT MIN(ITEMID) FROM ITEM INTO :it; "
                                "WHILE (i < %2) DO BEGIN IF (MOD(i, 20) = 0) THEN "
                                "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, TABLEID, PARTSCOUNT) "
                                "VALUES (:i, 1, 1, 0, 1) RETURNING ORDERID INTO :o; "
                                "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) "
                                "VALUES (:o, :it + MOD(:i, 1000), 1, 2, 8); i = i + 1; END END")
                     .arg(haveLines)
                     .arg(lines));
}

// Takes the line the last add wrote off again, so that every add meets an order of 20 lines.
void dropAddedLine()
{
    co().Run(QStringLiteral("delete from MenuItem where orderid = ? and menuitemid > ("
                            "select first 1 skip 19 menuitemid from MenuItem where orderid = ? order by menuitemid)"),
             {order, order});
}

void ScreenAdd(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        screen->AddItem(firstItem + 100 + i++ % 50, 1);
        state.PauseTiming();
        dropAddedLine();
        state.ResumeTiming();
    }
}

void BareAdd(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        const int item = firstItem + 100 + i++ % 50;
        QSqlQuery read = co().Run(QStringLiteral("select name, price from Item where itemid = ?"), {item});
        read.next();
        QSqlQuery inserted = co().Run(
            QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status, addtime) "
                           "values (?, ?, 1, ?, 0, ?) returning menuitemid"),
            {order, item, read.value(1), QDateTime::currentDateTime()});
        inserted.next();
        QSqlQuery lines = co().Run(
            QStringLiteral("select m.menuitemid, i.name, m.price, m.qty, mm.menumodid, md.name, mm.price, mm.qty "
                           "from MenuItem m join Item i on i.itemid = m.itemid "
                           "left join MenuMod mm on mm.menuitemid = m.menuitemid "
                           "left join Modifier md on md.modifierid = mm.modifierid "
                           "where m.orderid = ? order by m.menuitemid, mm.menumodid"),
            {order});
        while (lines.next()) {
        }
        co().Run(QStringLiteral("insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                                "values (2, ?, ?, 1, 1)"),
                 {QDateTime::currentDateTime(), QStringLiteral("Added item")});
        state.PauseTiming();
        dropAddedLine();
        state.ResumeTiming();
    }
}

void runAt(const char *size, RatioReporter &reporter)
{
    for (int i = 0; i < 20; ++i) {
        screen->AddItem(firstItem + 100 + i, 1);
        dropAddedLine();
    }
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark((std::string("ScreenAdd/") + size).c_str(), ScreenAdd)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark((std::string("BareAdd/") + size).c_str(), BareAdd)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.fdb"));
    NewBenchDatabase(path);
    TfrmDM dm;
    frmDM = &dm;
    dm.co.Database = path;
    dm.co.User = QStringLiteral("SYSDBA");
    dm.co.Connect();
    Prefs = std::make_unique<TPrefs>();
    Prefs->UseTables = true;
    Prefs->ShowItemsCats = false;
    Prefs->AutoSelectTable = true;
    Prefs->UseWorkerLogging = true;
    Prefs->WorkerLogggingEvents = QStringLiteral("2");
    CurrentWorkerID = 1;
    CurrentWorkStationID = 1;
    IsCashier = true;
    WorkerLogger = std::make_unique<TWorkerLog>(dm.co);

    co().ExecSQL(QStringLiteral("delete from MenuMod"));
    co().ExecSQL(QStringLiteral("delete from MenuItem"));
    co().ExecSQL(QStringLiteral("delete from SOrder"));
    co().ExecSQL(QStringLiteral("delete from Item"));
    co().ExecSQL(QStringLiteral("delete from ItemCat"));
    fill(30000, 100000);
    firstItem = co().SelectValue(QStringLiteral("select min(itemid) from Item")).toInt();
    const int table = co().SelectValue(QStringLiteral("insert into RTable (code) values ('B1') returning tableid"))
                          .toInt();
    order = co().SelectValue(QStringLiteral("insert into SOrder (orderno, ordertype, status, tableid, partscount, "
                                            "workerid, sdate) values (1, 1, 0, ?, 1, 1, current_timestamp) "
                                            "returning orderid"),
                             {table})
                .toInt();
    const int modCat =
        co().SelectValue(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    const int mod = co().SelectValue(QStringLiteral("insert into Modifier (modcatid, name, price) values "
                                                    "(?, 'Extra', 0.5) returning modifierid"),
                                     {modCat})
                        .toInt();
    for (int i = 0; i < 20; ++i) {
        const int line = co().SelectValue(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) "
                                                         "values (?, ?, 1, 2, 0) returning menuitemid"),
                                          {order, firstItem + i})
                             .toInt();
        co().Run(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0.5)"),
                 {line, mod});
    }

    TfrmOrder page;
    screen = &page;
    Services::Register<TOrderScreen>(&page);
    page.resize(1000, 640);
    page.show();
    page.findChild<QComboBox *>(QStringLiteral("cbxTables"))->setEditText(QStringLiteral("B1"));
    page.cbxTablesChange();

    RatioReporter reporter;
    runAt("tenth", reporter);
    fill(300000, 1000000);
    runAt("full", reporter);

    auto ratio = [&](const char *a, const char *b) { return reporter.times[a] / reporter.times[b]; };
    std::printf("ratio screen add / bare SQL, 30,000 items and 100,000 lines: %.2f\n",
                ratio("ScreenAdd/tenth", "BareAdd/tenth"));
    std::printf("ratio screen add / bare SQL, 300,000 items and 1,000,000 lines: %.2f\n",
                ratio("ScreenAdd/full", "BareAdd/full"));
    std::printf("ratio screen add at full size / at a tenth: %.2f\n", ratio("ScreenAdd/full", "ScreenAdd/tenth"));
    Services::Register<TOrderScreen>(nullptr);
    WorkerLogger.reset();
    Prefs.reset();
    frmDM = nullptr;
    benchmark::Shutdown();
    return 0;
}
