// Adding an item to a table's order on the order screen: the whole path (the add command's checks, the line's
// insert, the log row, reopening the lines and the totals with the grid) on an order of 20 lines with a
// modifier each, against the bare SQL it needs (read the item, insert the line with RETURNING, read the
// order's lines with their modifiers in one statement, write the log row). Measured in a database of 30,000
// items and 100,000 order lines and in one of 300,000 items and 1,000,000 order lines; prints the ratio at each
// size and how much an add slows down when the tables grow tenfold (it should not).
//
// Each size's database is built once and kept beside this program (rebuilt when the template is newer); every
// run works on a copy in a temporary folder, removed at the end.
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/DbUpgrader.h"
#include "data/services/Services.h"
#include "logic/WorkerLog.h"
#include "pos/orders/Order.h"
#include "tests/pos/OrderScreenSettings.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int OrderLines = 20;
constexpr int Iterations = 200;
TfrmOrder *screen = nullptr;
Connection *co = nullptr;
int order = 0;
int firstItem = 0;

// Closed orders of 20 lines over all items, every fourth line with a modifier, then table B1's open order of
// 20 lines with a modifier each; in one statement each.
void fill(int Items, int Lines)
{
    InsertItems(*co, Items);
    const int modCat =
        co->SelectValue(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    const int modifier = co->SelectValue(QStringLiteral("insert into Modifier (modcatid, name, price) values "
                                                        "(?, 'Extra', 0.5) returning modifierid"),
                                         {modCat})
                             .toInt();
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE o INTEGER = 0; DECLARE l INTEGER; "
                               "DECLARE it INTEGER; BEGIN SELECT MIN(ITEMID) FROM ITEM INTO :it; "
                               "WHILE (i < %1) DO BEGIN IF (MOD(i, %3) = 0) THEN "
                               "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, TABLEID, PARTSCOUNT, SDATE) "
                               "VALUES (:i, 1, 1, 0, 1, CURRENT_TIMESTAMP) RETURNING ORDERID INTO :o; "
                               "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) "
                               "VALUES (:o, :it + MOD(:i * 7919, %2), 1, 2.5, 8) RETURNING MENUITEMID INTO :l; "
                               "IF (MOD(i, 4) = 0) THEN INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) "
                               "VALUES (:l, %4, 1, 0.5); i = i + 1; END END")
                    .arg(Lines)
                    .arg(Items)
                    .arg(OrderLines)
                    .arg(modifier));
    const int table =
        co->SelectValue(QStringLiteral("insert into RTable (code) values ('B1') returning tableid")).toInt();
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE o INTEGER; DECLARE l INTEGER; "
                               "DECLARE it INTEGER; BEGIN SELECT MIN(ITEMID) FROM ITEM INTO :it; "
                               "INSERT INTO SORDER (ORDERNO, ORDERTYPE, STATUS, TABLEID, PARTSCOUNT, PERSONS, "
                               "WORKERID, SDATE) VALUES (%1, 1, 0, %2, 1, 1, 1, CURRENT_TIMESTAMP) "
                               "RETURNING ORDERID INTO :o; WHILE (i < %3) DO BEGIN "
                               "INSERT INTO MENUITEM (ORDERID, ITEMID, QTY, PRICE, STATUS) "
                               "VALUES (:o, :it + :i, 1, 2.5, 0) RETURNING MENUITEMID INTO :l; "
                               "INSERT INTO MENUMOD (MENUITEMID, MODIFIERID, QTY, PRICE) VALUES (:l, %4, 1, 0.5); "
                               "i = i + 1; END END")
                    .arg(Lines / OrderLines + 1)
                    .arg(table)
                    .arg(OrderLines)
                    .arg(modifier));
}

// The database of one size at Path: a copy of the one kept beside this program, built first when missing or
// older than the template, and given the indexes it lacks.
void copyDatabase(int Items, int Lines, const QString &Path)
{
    const QString kept = QCoreApplication::applicationDirPath() + QStringLiteral("/order_screen_add-%1.fdb").arg(Items);
    const QFileInfo keptInfo(kept);
    if (!keptInfo.exists() ||
        keptInfo.lastModified() < QFileInfo(AppFolder + QStringLiteral("empty.dat")).lastModified()) {
        std::printf("building the database of %d items and %d order lines once...\n", Items, Lines);
        std::fflush(stdout);
        const QString building = kept + QStringLiteral(".part");
        QFile::remove(building);
        {
            Connection c;
            ConnectNewBenchDatabase(c, building);
            co = &c;
            fill(Items, Lines);
            c.Disconnect();
            co = nullptr;
        }
        QFile::remove(kept);
        if (!QFile::rename(building, kept)) qFatal("cannot keep the database %s", qPrintable(kept));
    }
    {
        // Indexes added to the program since the database was kept are made as a login makes them.
        Connection c;
        c.Database = kept;
        c.User = QStringLiteral("SYSDBA");
        c.Connect();
        CheckDbVersion(c);
    }
    if (!QFile::copy(kept, Path)) qFatal("cannot copy the database %s", qPrintable(kept));
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
}

// Takes the line the last add wrote off again, so that every add meets an order of 20 lines.
void dropAddedLine()
{
    co->Run(QStringLiteral("delete from MenuItem where orderid = ? and menuitemid > (select first 1 skip %1 "
                           "menuitemid from MenuItem where orderid = ? order by menuitemid)")
                .arg(OrderLines - 1),
            {order, order});
}

// An item the order does not hold, so that each add writes a line.
int itemToAdd(int i)
{
    return firstItem + OrderLines + i % 50;
}

void ScreenAdd(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        screen->AddItem(itemToAdd(i++), 1);
        state.PauseTiming();
        dropAddedLine();
        state.ResumeTiming();
    }
}

void BareAdd(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        const int item = itemToAdd(i++);
        QSqlQuery read = co->Run(QStringLiteral("select name, price from Item where itemid = ?"), {item});
        read.next();
        QSqlQuery inserted = co->Run(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status, "
                                                    "addtime) values (?, ?, 1, ?, 0, ?) returning menuitemid"),
                                     {order, item, read.value(1), QDateTime::currentDateTime()});
        inserted.next();
        QSqlQuery lines = co->Run(
            QStringLiteral("select m.menuitemid, i.name, m.price, m.qty, mm.menumodid, md.name, mm.price, mm.qty "
                           "from MenuItem m join Item i on i.itemid = m.itemid "
                           "left join MenuMod mm on mm.menuitemid = m.menuitemid "
                           "left join Modifier md on md.modifierid = mm.modifierid "
                           "where m.orderid = ? order by m.menuitemid, mm.menumodid"),
            {order});
        while (lines.next())
            benchmark::DoNotOptimize(lines.value(0));
        co->Run(QStringLiteral("insert into WorkerLog (eventtype, sdate, msg, workerid, workstationid) "
                               "values (2, ?, ?, 1, 1)"),
                {QDateTime::currentDateTime(), read.value(0)});
        state.PauseTiming();
        dropAddedLine();
        state.ResumeTiming();
    }
}

// Opens the screen on table B1 of a copy of the database of that size and measures both ways of adding.
void runAt(const char *Size, int Items, int Lines, const QString &Folder, RatioReporter &reporter)
{
    const QString path = Folder + QStringLiteral("/orders-%1.fdb").arg(Items);
    copyDatabase(Items, Lines, path);
    {
        TfrmDM dm;
        frmDM = &dm;
        dm.co.Database = path;
        dm.co.User = QStringLiteral("SYSDBA");
        dm.co.Connect();
        co = &dm.co;
        OrderScreenSettings();
        Prefs->ShowItemsCats = false;
        // The stock checks of a sale have a benchmark of their own (order_add).
        Prefs->UseInventoryModule = false;
        Prefs->UseWorkerLogging = true;
        Prefs->WorkerLogggingEvents = QStringLiteral("2");
        WorkerLogger = std::make_unique<TWorkerLog>(dm.co);
        firstItem = co->SelectValue(QStringLiteral("select min(itemid) from Item")).toInt();
        {
            TfrmOrder page;
            screen = &page;
            Services::Register<TOrderScreen>(&page);
            page.resize(1000, 640);
            page.show();
            page.findChild<QComboBox *>(QStringLiteral("cbxTables"))->setEditText(QStringLiteral("B1"));
            page.cbxTablesChange();
            order = page.CurrentOrderId();
            if (order == 0) qFatal("table B1 shows no order");
            // The first adds fill the engine's page cache, outside the measured time.
            for (int i = 0; i < 20; ++i) {
                page.AddItem(itemToAdd(i), 1);
                dropAddedLine();
            }
            benchmark::ClearRegisteredBenchmarks();
            using Bench = void (*)(benchmark::State &);
            const std::pair<const char *, Bench> benches[] = {{"ScreenAdd/", ScreenAdd}, {"BareAdd/", BareAdd}};
            for (const auto &[name, bench] : benches)
                benchmark::RegisterBenchmark((name + std::string(Size)).c_str(), bench)
                    ->Unit(benchmark::kMicrosecond)
                    ->Iterations(Iterations);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            Services::Register<TOrderScreen>(nullptr);
            screen = nullptr;
        }
        WorkerLogger.reset();
        Prefs.reset();
        dm.co.Disconnect();
        co = nullptr;
        frmDM = nullptr;
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    QTemporaryDir dir;
    RatioReporter reporter;
    runAt("tenth", 30000, 100000, dir.path(), reporter);
    runAt("full", 300000, 1000000, dir.path(), reporter);

    auto ratio = [&](const char *a, const char *b) { return reporter.times[a] / reporter.times[b]; };
    std::printf("ratio screen add / bare SQL, 30,000 items and 100,000 order lines: %.2f\n",
                ratio("ScreenAdd/tenth", "BareAdd/tenth"));
    std::printf("ratio screen add / bare SQL, 300,000 items and 1,000,000 order lines: %.2f\n",
                ratio("ScreenAdd/full", "BareAdd/full"));
    std::printf("growth at ten times the rows: screen add %.2f, bare SQL %.2f\n",
                ratio("ScreenAdd/full", "ScreenAdd/tenth"), ratio("BareAdd/full", "BareAdd/tenth"));
    benchmark::Shutdown();
    return 0;
}
