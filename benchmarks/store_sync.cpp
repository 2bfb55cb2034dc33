// Synchronising another store into a local database: the store's orders, each with three lines and a payment,
// copied, then a second run that finds nothing new. At two sizes a factor 10 apart: 5,000 store orders into a
// local database of 100,000, and 50,000 into one of 1,000,000. Each against the bare statements of the same
// work: the same reads of both databases and the same inserts, prepared once, in the same units of work (one
// per master-data step, one per 100 orders). Prints the ratio of each, and how the copy's time grows with the
// size.
//
// Each database is built once and kept beside this program (rebuilt when the template is newer); every run
// works on copies in a temporary folder.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Transaction.h"
#include "logic/StoreSync.h"

namespace {

// The local database's orders and the store's at each size.
struct TSize
{
    int LocalOrders;
    int StoreOrders;
};
// The growth figure at the end of main takes the first entry as the small size and the second as
// the large one, so their order matters.
constexpr TSize Sizes[] = {{100000, 5000}, {1000000, 50000}};

// The copies of one size's databases, the local one connected.
struct TSizeRun
{
    // Stays open for the whole run and is shared by the four benchmarks of its size, so what one
    // of them writes is there for the next.
    Connection co;
    // A path and not a connection: SyncStores is given the path, and BareSync opens the store
    // itself in its timed loop, so opening it counts on both sides.
    QString storePath;
};

// Drops the progress reports, so that no display work enters the measured time.
struct NoProgress : TStoreSyncProgress
{
    void TotalProgress(int, int) override {}
    void StepProgress(int, int) override {}
};

// Serves both the copy and the rerun. Nothing here tells them apart but the order of the calls:
// the first on a fresh database copies the orders, the next one finds them there.
void OurSync(benchmark::State &state, TSizeRun *Run)
{
    NoProgress progress;
    for (auto _ : state)
        SyncStores(Run->co, Run->storePath, progress);
}

// One list serves the select from the store, the insert into the local database and the count of
// values to bind, so a column added here reaches all three. Names must be parted by a comma and
// one space, because Prefixed splits on exactly that and Marks counts the commas.
const QString OrderColumns = QStringLiteral(
    "orderno, discount, disc_perc, tips, tips_perc, subtotal, total, tax, tax2, tax3, tax4, tax5, tax6, "
    "tax_perc, "
    "tax_perc2, tax_perc3, tax_perc4, tax_perc5, tax_perc6, taxabletotal, taxabletotal2, taxabletotal3, "
    "taxabletotal4, taxabletotal5, taxabletotal6, sdate, edate, fdate, status, address, istaxfree, chit, "
    "ordertype, points, partscount, persons, invno, refno");
const QString LineColumns = QStringLiteral(
    "addtime, cost, fnshtime, price, rcvdtime, serialn, status, comamount, comrate, expdate, qty");
const QString PaymentColumns =
    QStringLiteral("status, edate, paid, change, net, authcode, medianumber, paidforid, transid");

// Puts the alias before each name, as the joined tables share column names such as status:
// "status, paid" with "p" becomes "p.status, p.paid". The first name gets its alias in front of
// the joined text, the others through the separator.
QString Prefixed(const QString &Columns, const char *Alias)
{
    return QLatin1String(Alias) + QStringLiteral(".") +
           Columns.split(QStringLiteral(", ")).join(QStringLiteral(", ") + QLatin1String(Alias) + '.');
}

// Gives one mark per column plus Extra for the keys the insert adds. LineColumns has 10 commas, so
// 11 names, and with 2 extra the result is 13 marks.
QString Marks(const QString &Columns, int Extra)
{
    return QStringList(Columns.count(',') + 1 + Extra, QStringLiteral("?")).join(QStringLiteral(", "));
}

// A value as read, a null one as the driver binds NULL (a typed null value would be written as 0 or '').
QVariant Bound(const QSqlQuery &Row, int Index)
{
    return Row.isNull(Index) ? QVariant() : Row.value(Index);
}

// The bare work: the same statements, values bound as read, the local keys of the names looked up once.
void BareSync(benchmark::State &state, TSizeRun *Run, bool Rerun)
{
    Connection *co = &Run->co;
    const QString &storePath = Run->storePath;
    for (auto _ : state) {
        Connection store;
        store.Database = storePath;
        store.User = QStringLiteral("SYSDBA");
        store.Connect();
        ReadBare(store, QStringLiteral("select val from dbinfo where param = 'version'"), {});
        // In each pair the first statement reads the store's master data and the second reads the
        // local names it would be compared with. BareSync reads both but inserts no master data.
        const char *steps[][2] = {
            {"select name from stockloc order by stocklocid", "select name from stockloc"},
            {"select s.name, l.name from salesloc s left join stockloc l on l.stocklocid = s.stocklocid "
             "order by "
             "s.saleslocid",
             "select name from salesloc"},
            {"select login, fname, lname from worker order by workerid", "select login from worker"},
            {"select w.name, s.name from workstation w left join salesloc s on s.saleslocid = w.saleslocid "
             "order "
             "by w.workstationid",
             "select name, workstationid from workstation order by workstationid"},
            {"select code from rtable order by tableid", "select code from rtable"},
            {"select name, btcolor, alias from itemcat order by itemcatid", "select name from itemcat"},
            {"select i.name, c.name, i.price, i.code, i.note from item i join itemcat c on c.itemcatid = "
             "i.itemcatid order by i.itemid",
             "select name from item"},
            {"select name, mediatype from payoption order by payoptionid", "select name from payoption"}};
        for (const auto &[storeSql, localSql] : steps) {
            ReadBare(store, QLatin1String(storeSql), {});
            // A unit of work for each step even though it only reads here, to bear the same cost
            // of starting and committing.
            Transaction work(*co);
            ReadBare(*co, QLatin1String(localSql), {});
            work.Commit();
        }
        ReadBare(store, QStringLiteral("select first 1 coalesce(name, '') from salesloc order by saleslocid"),
                 {});
        // The store's own workstation and the newest of its orders already here (none for the copy).
        const int storeStation =
            store.SelectValue(QStringLiteral("select workstationid from workstation where name = 'TILL1'"))
                .toInt();
        ReadBare(*co, QStringLiteral("select val from dbinfo where param = 'storeorders'"), {});
        // The two values fill the marks for the workstation and for the lowest order id, in that
        // order, in the count and in the three queries below. The copy starts after 0 and so takes
        // all the station's orders; the rerun starts after the store's highest id, so "orderid >
        // ?" finds none.
        const QVariantList from{storeStation,
                                Rerun ? store.SelectValue(QStringLiteral("select max(orderid) from sorder"))
                                      : QVariant(0)};
        for (const char *lookup : {"select login, workerid from worker order by workerid",
                                   "select name, itemid from item order by itemid",
                                   "select name, payoptionid from payoption order by payoptionid"})
            ReadBare(*co, QLatin1String(lookup), {});
        // Shared by the count and by the query that reads the orders, so that both cover the same
        // rows.
        const QString ordersFrom = QStringLiteral(" from sorder o join worker k on k.workerid = o.workerid "
                                                  "where o.workstationid = ? and o.orderid > ?");
        ReadBare(store, QStringLiteral("select count(*)") + ordersFrom, from);
        const int station =
            co->SelectValue(QStringLiteral("select workstationid from workstation where name = "
                                           "'TILL1'"))
                .toInt();
        // One lookup is enough because FillStore gives all orders the same worker, all lines the
        // same item and all payments the same pay option. The names that the queries below return
        // with the rows are not used to find keys.
        const int worker =
            co->SelectValue(QStringLiteral("select workerid from worker where login = 'ann'")).toInt();
        const int item =
            co->SelectValue(QStringLiteral("select itemid from item where name = 'Tea'")).toInt();
        const int cash =
            co->SelectValue(QStringLiteral("select payoptionid from payoption where name = 'Cash'")).toInt();

        // Orders, lines and payments are read side by side from three open queries, all sorted by
        // order id. The loop below relies on that order to match them in one pass, without a query
        // per order.
        QSqlQuery orders =
            store.Run(QStringLiteral("select o.orderid, ") + Prefixed(OrderColumns, "o") +
                          QStringLiteral(", k.login") + ordersFrom + QStringLiteral(" order by o.orderid"),
                      from);
        // Sorted by order id first, which the matching needs, then by the line's own id, so that
        // lines are inserted in the sequence the store holds them.
        QSqlQuery lines = store.Run(
            QStringLiteral("select m.orderid, ") + Prefixed(LineColumns, "m") +
                QStringLiteral(
                    ", i.name from menuitem m join sorder o on o.orderid = m.orderid left join item i on "
                    "i.itemid = m.itemid where o.workstationid = ? and o.orderid > ? order by m.orderid, "
                    "m.menuitemid"),
            from);
        QSqlQuery payments = store.Run(
            QStringLiteral("select p.orderid, ") + Prefixed(PaymentColumns, "p") +
                QStringLiteral(
                    ", k.login, w.name, po.name from orderpmnt p join sorder o on o.orderid = p.orderid "
                    "join worker k on k.workerid = p.workerid left join workstation w on "
                    "w.workstationid = p.workstationid left join payoption po on po.payoptionid = "
                    "p.payoptionid where o.workstationid = ? and o.orderid > ? order by p.orderid, "
                    "p.orderpmntid"),
            from);
        // The inserted row gets a new local id, which "returning" hands back for its lines and
        // payments. The two extra marks are for the station and the worker, and the values must be
        // bound in that order after the columns.
        const QString orderSql =
            QStringLiteral("insert into sorder (%1, workstationid, workerid) values (%2) returning orderid")
                .arg(OrderColumns, Marks(OrderColumns, 2));
        const QString lineSql = QStringLiteral("insert into menuitem (%1, itemid, orderid) values (%2)")
                                    .arg(LineColumns, Marks(LineColumns, 2));
        // Four extra marks, filled in this order: worker, station, pay option and the local order
        // id. With the 9 payment columns that makes 13 values.
        const QString paymentSql =
            QStringLiteral(
                "insert into orderpmnt (%1, workerid, workstationid, payoptionid, orderid) values (%2)")
                .arg(PaymentColumns, Marks(PaymentColumns, 4));
        // Declared outside the loop so that one preparation serves all the orders of a unit of
        // work; they are replaced when the next unit starts.
        QSqlQuery insertOrder, insertLine, insertPayment;
        // Result column 0 holds the store's order id, so the copied columns are 1 up to this
        // count, inclusive. The name columns that follow them are left out.
        const int orderValues = OrderColumns.count(',') + 1;
        const int lineValues = LineColumns.count(',') + 1;
        const int paymentValues = PaymentColumns.count(',') + 1;
        // Both queries are placed on their first row before the loop. From then on the flag says
        // whether the current row is valid, and it turns false at the end or when there are no
        // rows at all.
        bool moreLines = lines.next(), morePayments = payments.next();
        int done = 0;
        std::unique_ptr<Transaction> work;
        while (orders.next()) {
            // Opened only when there is an order to write, so a rerun that finds none starts no
            // unit and prepares nothing here. Nor does an empty unit remain when the number of
            // orders is a multiple of 100.
            if (!work) {
                // Statements prepared in the unit of work that runs them.
                work = std::make_unique<Transaction>(*co);
                // Called anew in each unit of work, before its first insert; the orders copied
                // here carry status 3.
                AllowClosedOrderWrites(*co);
                insertOrder = co->Prepare(orderSql);
                insertLine = co->Prepare(lineSql);
                insertPayment = co->Prepare(paymentSql);
            }
            const int storeId = orders.value(0).toInt();
            QVariantList values;
            for (int i = 1; i <= orderValues; ++i)
                values << Bound(orders, i);
            co->Exec(insertOrder, values + QVariantList{station, worker});
            // Moves to the row that "returning" delivers; without it there is no id to read.
            insertOrder.next();
            const int id = insertOrder.value(0).toInt();
            // Takes the lines up to this order's id and stops on the first of the next, which
            // stays current for the next round. With three lines an order, order 1 consumes rows 1
            // to 3 and leaves row 4 for order 2. The lines get the new local id, not the store's.
            for (; moreLines && lines.value(0).toInt() <= storeId; moreLines = lines.next()) {
                values.clear();
                for (int i = 1; i <= lineValues; ++i)
                    values << Bound(lines, i);
                co->Exec(insertLine, values + QVariantList{item, id});
            }
            // The same forward pass over the payments; an order without any leaves the query where
            // it is.
            for (; morePayments && payments.value(0).toInt() <= storeId; morePayments = payments.next()) {
                values.clear();
                for (int i = 1; i <= paymentValues; ++i)
                    values << Bound(payments, i);
                co->Exec(insertPayment, values + QVariantList{worker, station, cash, id});
            }
            // The note of the last order is written before the commit, in the same transaction as
            // its orders, so that the two are kept or lost together. It has a key of its own,
            // apart from the 'storeorders' entry read above. Resetting the pointer makes the next
            // order open a new unit: 5,000 orders take 50 units and 50,000 take 500.
            if (++done % 100 == 0) {
                co->Run(QStringLiteral("update dbinfo set val = ? where param = 'barestoreorders'"),
                        {QStringLiteral("%1 %2").arg(station).arg(storeId)});
                work->Commit();
                work.reset();
            }
        }
        // Commits a last unit of fewer than 100 orders. At the two sizes used here the count is a
        // multiple of 100, so the loop has already committed everything.
        if (work) work->Commit();
    }
}

void FillLocal(Connection &local, int Orders)
{
    local.ExecSQL(QStringLiteral("insert into salesloc (name) values ('Shop')"));
    local.ExecSQL(
        QStringLiteral("insert into workstation (name, saleslocid) values ('SHOP1', (select saleslocid "
                       "from salesloc where name = 'Shop'))"));
    // What the bare copy, which runs first, looks up by name.
    local.ExecSQL(QStringLiteral("insert into workstation (name) values ('BARE')"));
    local.ExecSQL(QStringLiteral("insert into worker (login) values ('ann')"));
    local.ExecSQL(QStringLiteral("insert into item (name) values ('Tea')"));
    // Orders lie 20 seconds apart from the start of 2025. Even 1,000,000 of them cover about 231
    // days, so they end before 2026, where the store's orders begin. They have no lines or
    // payments and serve to give the local tables their size.
    local.ExecSQL(QStringLiteral(
                      "execute block as declare i integer = 0; declare ws integer; declare k integer; begin "
                      "select workstationid from workstation where name = 'SHOP1' into :ws; "
                      "select first 1 workerid from worker into :k; "
                      "while (i < %1) do begin "
                      "insert into sorder (orderno, status, ordertype, sdate, subtotal, total, "
                      "workstationid, workerid) values "
                      "(:i, 3, 1, dateadd(:i * 20 second to timestamp '2025-01-01 00:00'), 10, 10, :ws, :k); "
                      "i = i + 1; end end")
                      .arg(Orders));
}

void FillStore(Connection &store, int Orders)
{
    // Made before the first insert and committed after the last, so that the whole fill lies
    // within it; the orders are inserted with status 3 straight away.
    ClosedOrderWrites orders(store);
    store.ExecSQL(QStringLiteral("insert into salesloc (name) values ('Front')"));
    store.ExecSQL(
        QStringLiteral("insert into workstation (name, saleslocid) values ('TILL1', (select saleslocid "
                       "from salesloc where name = 'Front'))"));
    store.ExecSQL(QStringLiteral("insert into worker (login, fname) values ('ann', 'Ann')"));
    store.ExecSQL(QStringLiteral("insert into itemcat (name) values ('Drinks')"));
    store.ExecSQL(
        QStringLiteral("insert into item (name, price, itemcatid) values ('Tea', 2.5, (select itemcatid "
                       "from itemcat where name = 'Drinks'))"));
    // The amounts of an order agree: three lines at 2.5 make 7.5, which is 6.82 taxable plus 0.68
    // tax at 10 percent, and 10 paid less 2.5 change leaves 7.5 net. The order's id is returned
    // into :o first, because its lines and payment refer to it.
    store.ExecSQL(QStringLiteral("execute block as declare i integer = 0; declare o integer; declare ws "
                                 "integer; declare k integer; "
                                 "declare it integer; declare po integer; begin "
                                 "select workstationid from workstation where name = 'TILL1' into :ws; "
                                 "select workerid from worker where login = 'ann' into :k; "
                                 "select itemid from item where name = 'Tea' into :it; "
                                 "select payoptionid from payoption where name = 'Cash' into :po; "
                                 "while (i < %1) do begin "
                                 "insert into sorder (orderno, status, ordertype, sdate, edate, subtotal, "
                                 "total, tax, taxabletotal, "
                                 "tax_perc, persons, workstationid, workerid) values (:i, 3, 1, dateadd(:i * "
                                 "20 second to timestamp "
                                 "'2026-01-01 00:00'), dateadd(:i * 20 + 10 second to timestamp '2026-01-01 "
                                 "00:00'), 7.5, 7.5, 0.68, "
                                 "6.82, 10, 2, :ws, :k) returning orderid into :o; "
                                 "insert into menuitem (orderid, itemid, qty, price, cost, status) values "
                                 "(:o, :it, 1, 2.5, 1, 4); "
                                 "insert into menuitem (orderid, itemid, qty, price, cost, status) values "
                                 "(:o, :it, 1, 2.5, 1, 4); "
                                 "insert into menuitem (orderid, itemid, qty, price, cost, status) values "
                                 "(:o, :it, 1, 2.5, 1, 4); "
                                 "insert into orderpmnt (orderid, payoptionid, workerid, workstationid, "
                                 "paid, change, net, paidforid, "
                                 "status) values (:o, :po, :k, :ws, 10, 2.5, 7.5, 0, 3); "
                                 "i = i + 1; end end")
                      .arg(Orders));
    orders.Commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared before the runs so that it is destroyed after them: the connections are gone before
    // the folder with their database files is removed.
    QTemporaryDir dir;
    // Held by pointer because the registered benchmarks keep the address of their run, which must
    // not change when the vector grows.
    std::vector<std::unique_ptr<TSizeRun>> runs;
    for (const auto &[localOrders, storeOrders] : Sizes) {
        auto &run = *runs.emplace_back(std::make_unique<TSizeRun>());
        const QString local = dir.filePath(QStringLiteral("local-%1.fdb").arg(localOrders));
        CopyKeptBenchDatabase(QStringLiteral("store_sync-local-%1.fdb").arg(localOrders), local,
                              [&](Connection &c) { FillLocal(c, localOrders); });
        run.storePath = dir.filePath(QStringLiteral("store-%1.fdb").arg(storeOrders));
        CopyKeptBenchDatabase(QStringLiteral("store_sync-store-%1.fdb").arg(storeOrders), run.storePath,
                              [&](Connection &c) { FillStore(c, storeOrders); });
        // Connected only after the copy has been put in place at this path.
        run.co.Database = local;
        run.co.User = QStringLiteral("SYSDBA");
        run.co.Connect();
        // The bare copy first; ours copies the same orders to its own copy of the store's workstation.
        const std::string size = '/' + std::to_string(storeOrders);
        // The benchmarks run after this loop has ended, so their lambdas capture this pointer by
        // value. The helper below may capture the size by reference, as it is called within the
        // same round.
        TSizeRun *r = &run;
        const auto add = [&size](const std::string &Name, auto Fn) {
            // One iteration, since a copy cannot be repeated on the same database: a second one
            // would find the orders already there and time a rerun instead.
            benchmark::RegisterBenchmark((Name + size).c_str(), Fn)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        };
        add("BareSync/copy", [r](benchmark::State &s) { BareSync(s, r, false); });
        add("Sync/copy", [r](benchmark::State &s) { OurSync(s, r); });
        // Has to come after the copy, whose orders it is meant to find. Benchmarks run in the
        // order they are registered.
        add("Sync/rerun", [r](benchmark::State &s) { OurSync(s, r); });
        add("BareSync/rerun", [r](benchmark::State &s) { BareSync(s, r, true); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const TSize &size : Sizes)
        for (const char *step : {"copy", "rerun"}) {
            // Rebuilds the names given at registration, such as "Sync/copy/5000" against
            // "BareSync/copy/5000"; a change to the names there has to be made here as well.
            const std::string suffix = std::string(step) + '/' + std::to_string(size.StoreOrders);
            reporter.PrintRatio("Sync/" + suffix, "BareSync/" + suffix);
        }
    // Ten times the orders should cost about ten times as long: a copy whose time per order grows with the
    // databases would show here.
    const std::string small = "Sync/copy/" + std::to_string(Sizes[0].StoreOrders),
                      large = "Sync/copy/" + std::to_string(Sizes[1].StoreOrders);
    // A benchmark filter on the command line can leave out either size. Without this check,
    // reading the missing entry would create it with a time of 0 and the division would be
    // meaningless.
    if (reporter.times.count(small) && reporter.times.count(large))
        std::printf("growth %s / %s (the orders grow %dx): %.2f\n", large.c_str(), small.c_str(),
                    Sizes[1].StoreOrders / Sizes[0].StoreOrders, reporter.times[large] / reporter.times[small]);
    benchmark::Shutdown();
    return 0;
}
