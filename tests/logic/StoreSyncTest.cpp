/*
 * Runs SyncStores between two real database files, the local one of DMTestBase and a store file
 * beside it, and checks what is copied, what is left out and what stops a run. The helpers write
 * orders, lines and payments into the store; Sync closes the store's connection, runs the copy and
 * opens the connection again, so a test can go on reading the store afterwards. Results are judged
 * by queries on both sides, by row counts taken before and after a run, and by the recorded
 * progress calls. The tests cover new and repeated runs, two stores copying from each other,
 * refused files, and a run that fails midway and is repeated.
 */
#include "logic/StoreSync.h"
#include "data/DbUpgrader.h"
#include "data/NewDatabase.h"
#include "data/PasswordHash.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "logic/SqlValues.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Keeps both kinds of progress in one list, so their order among each other is kept too. The list
// is not cleared between runs: a test with several runs sees the entries of them all.
struct RecordedProgress : TStoreSyncProgress
{
    QStringList Calls;
    void TotalProgress(int Position, int Max) override
    {
        Calls << QStringLiteral("total %1/%2").arg(Position).arg(Max);
    }
    void StepProgress(int Position, int Max) override
    {
        Calls << QStringLiteral("step %1/%2").arg(Position).arg(Max);
    }
};

// The local database of DMTestBase and a store file beside it at the current schema, both with the rows of
// a new database; each case adds its own.
class StoreSync : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // The base class may have failed fatally, which only ends its own function; the store is
        // not set up on top of a failed database.
        if (HasFatalFailure()) return;
        storePath = storeDir.filePath(QStringLiteral("store.fdb"));
        // The file is copied before it is opened, and the path is kept because Sync hands the file
        // to SyncStores by its path.
        CopySchemaDatabase(CurrentDbVersion, storePath);
        OpenEmbedded(store, storePath);
    }
    void TearDown() override
    {
        // The store is closed before the base class cleans up and before the temporary folder with
        // its file is removed.
        store.Disconnect();
        DMTestBase::TearDown();
    }

    // Runs a statement on the store and gives back its value, which also serves inserts that end
    // in "returning".
    QVariant Store(const QString &sql, const QVariantList &values = {})
    {
        return GivenValue(store, sql, values);
    }
    // Runs the synchronisation with the store file closed here, as the other store leaves it.
    void Sync(const QString &Path)
    {
        store.Disconnect();
        // The destructor opens the store again even when SyncStores throws. The tests that expect
        // an error use the store after it, so a plain Connect after the call would not be enough.
        struct Reopen
        {
            StoreSync *Test;
            ~Reopen() { Test->store.Connect(); }
        } reopen{this};
        SyncStores(dm->co, Path, progress);
    }
    void Sync() { Sync(storePath); }
    // A store order at the workstation by the worker, Minutes after the first of June; its key.
    int StoreOrder(int OrderNo, const char *Station, const char *Login, int Minutes, const char *Total = "10")
    {
        // Workstation and worker are found by name within the store. A name that is not there
        // gives null, and a name that is there twice makes the statement fail, as the subselect
        // may return one row only. Total and subtotal get the same amount.
        return Store(QStringLiteral(
                         "insert into sorder (orderno, status, ordertype, total, subtotal, sdate, "
                         "workstationid, workerid, istaxfree) values (?, 2, 1, ?, ?, ?, (select "
                         "workstationid from workstation where name = ?), (select workerid from worker "
                         "where login = ?), '1') returning orderid"),
                     {OrderNo, QVariant::fromValue(Money::fromText(QString::fromLatin1(Total))),
                      QVariant::fromValue(Money::fromText(QString::fromLatin1(Total))), At(Minutes),
                      QString::fromLatin1(Station), QString::fromLatin1(Login)})
            .toInt();
    }
    // Times count from 8:00 on one fixed day, so the same Minutes on both sides give exactly the
    // same time, and a test can find an order by its time.
    static QDateTime At(int Minutes)
    {
        return QDateTime(QDate(2026, 6, 1), QTime(8, 0)).addSecs(60 * Minutes);
    }
    // The quantity is fixed at 2. An item name that the store does not have leaves the line
    // without an item. The serial text gives a test a mark by which a trigger can pick out one
    // line.
    int StoreLine(int OrderId, const char *Item, const char *Price, const char *Serial = "")
    {
        return Store(QStringLiteral(
                         "insert into menuitem (orderid, itemid, qty, price, status, serialn) values "
                         "(?, (select first 1 itemid from item where name = ?), 2, ?, 1, ?) returning "
                         "menuitemid"),
                     {OrderId, QString::fromLatin1(Item),
                      QVariant::fromValue(Money::fromText(QString::fromLatin1(Price))),
                      QString::fromLatin1(Serial)})
            .toInt();
    }
    void StorePayment(int OrderId, const char *Option, const char *Paid)
    {
        // The payment is selected from its order, so it takes over the order's worker and
        // workstation; with an unknown order key nothing is inserted. The amount is stored as both
        // paid and net, with no change given.
        Store(
            QStringLiteral("insert into orderpmnt (orderid, payoptionid, workerid, workstationid, paid, "
                           "change, net, paidforid, status) select o.orderid, (select first 1 payoptionid "
                           "from payoption where name = ?), o.workerid, o.workstationid, ?, 0, ?, 0, 1 from "
                           "sorder o where o.orderid = ?"),
            {QString::fromLatin1(Option), QVariant::fromValue(Money::fromText(QString::fromLatin1(Paid))),
             QVariant::fromValue(Money::fromText(QString::fromLatin1(Paid))), OrderId});
    }
    // Every row of the tables the synchronisation reads, as text.
    QStringList StoreRows()
    {
        QStringList rows;
        for (const char *table : {"stockloc", "salesloc", "worker", "workstation", "rtable", "itemcat",
                                  "item", "payoption", "sorder", "menuitem", "orderpmnt"}) {
            // Sorted by the first column, so two lists taken at different times can be compared
            // row by row.
            QSqlQuery q =
                store.Run(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table)), {});
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << q.value(i).toString();
                rows << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    int Count(const QString &sql) { return Value(sql).toInt(); }
    // The workstations named TILL... of a database as "name@sales location", " copy" after another store's.
    static QStringList Stations(Connection &co)
    {
        // A workstation is a copy when dbinfo has a row with the param 'storeworkstation' whose
        // val is the workstation's key as text. The result is sorted by key, which puts a till
        // that was there before the run ahead of the copies made by it. The left join keeps tills
        // without a sales location; they read "TILL1@".
        QSqlQuery q = co.Run(QStringLiteral("select trim(w.name || '@' || coalesce(s.name, '') || iif(exists(select "
                                            "1 from dbinfo d where d.param = 'storeworkstation' and d.val = "
                                            "cast(w.workstationid as varchar(50))), ' copy', '')) from "
                                            "workstation w left join salesloc s on s.saleslocid = "
                                            "w.saleslocid where w.name starting with 'TILL' order by "
                                            "w.workstationid"),
                             {});
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }
    // The counts of the tables the synchronisation writes.
    QString Counts()
    {
        // One number for each table, in the order of the list, separated by blanks. A test picks
        // out the last two, menumod and invchange, by their position 11, so a table added before
        // them shifts that position.
        QStringList counts;
        for (const char *table :
             {"stockloc", "salesloc", "worker", "workstation", "rtable", "itemcat", "item", "payoption",
              "sorder", "menuitem", "orderpmnt", "menumod", "invchange"})
            counts << QString::number(
                Count(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))));
        return counts.join(QLatin1Char(' '));
    }

    // Declared before the connection and therefore destroyed after it, so the folder outlives the
    // open file in it.
    QTemporaryDir storeDir;
    QString storePath;
    Connection store;
    RecordedProgress progress;
};

// The rows of one store beside the local ones: every rule of the master-data steps and of the orders at once,
// then a second run that finds nothing new.
TEST_P(StoreSync, CopiesNewRowsByExactKeysAndOrdersWholeOnce)
{
    // Differs from the store's 'Bar' in case only. Both must exist after the run, since keys are
    // compared exactly.
    Exec(QStringLiteral("insert into stockloc (name) values ('bar')"));
    Exec(QStringLiteral("insert into salesloc (name) values ('Local')"));
    // The two local tills share their names with tills of the store but have no sales location or
    // another one. They show whether a run changes a local workstation instead of adding a copy.
    Exec(QStringLiteral("insert into workstation (name) values ('TILL1')"));
    Exec(QStringLiteral("insert into workstation (name, saleslocid) values ('TILL3', (select saleslocid from "
                        "salesloc where name = 'Local'))"));

    store.ExecSQL(QStringLiteral("insert into stockloc (name) values ('Bar')"));
    store.ExecSQL(
        QStringLiteral("insert into salesloc (name, stocklocid) values ('Front', (select stocklocid from "
                       "stockloc where name = 'Bar'))"));
    store.ExecSQL(QStringLiteral("insert into salesloc (name, stocklocid) values ('Terrace', 1)"));
    store.ExecSQL(QStringLiteral(
        "insert into worker (login, fname, lname, isadmin) values ('ann', 'Ann', 'Lee', '1')"));
    // A worker with an empty login has no key to be matched by and must not be copied.
    store.ExecSQL(QStringLiteral("insert into worker (login, fname) values ('', 'Nobody')"));
    // Sets each of the six flags itself, so the copy can be compared with known values.
    store.ExecSQL(QStringLiteral("insert into worker (login, isadmin, iscashier, iswaitress, ishostess, "
                                 "isinvclerk, ispurchman) values ('bea', '0', '1', '0', '0', '0', '0')"));
    store.ExecSQL(QStringLiteral("insert into worker (login) values ('cy')"));
    // The flags are emptied by an update, because a flag left out of the insert takes the default
    // of its column: ann's insert names only isadmin, yet all six of her flags are expected to be
    // 1.
    store.ExecSQL(QStringLiteral("update worker set isadmin = null, iscashier = null, iswaitress = null, "
                                 "ishostess = null, isinvclerk = null, ispurchman = null where login = 'cy'"));
    store.ExecSQL(
        QStringLiteral("insert into workstation (name, saleslocid) values ('TILL1', (select saleslocid "
                       "from salesloc where name = 'Front'))"));
    store.ExecSQL(
        QStringLiteral("insert into workstation (name, saleslocid) values ('TILL2', (select saleslocid "
                       "from salesloc where name = 'Terrace'))"));
    // Has no sales location in the store, so its copy is expected at 'Front', the first one the
    // store has.
    store.ExecSQL(QStringLiteral("insert into workstation (name) values ('TILL3')"));
    store.ExecSQL(QStringLiteral("insert into rtable (code) values ('T1')"));
    store.ExecSQL(QStringLiteral("insert into rtable (code) values ('')"));
    store.ExecSQL(QStringLiteral("insert into itemcat (name, btcolor, alias) values ('Drinks', 255, 'dr')"));
    // The price has four decimals, so rounding to cents on the way would show.
    store.ExecSQL(
        QStringLiteral("insert into item (name, itemcatid, price, code, note) values ('Tea', (select "
                       "itemcatid from itemcat where name = 'Drinks'), 1234567.8901, 'T', 'hot')"));
    // Has no category and so is not copied; the order line that sells it below must still arrive.
    store.ExecSQL(QStringLiteral("insert into item (name, price) values ('Loose', 3)"));
    store.ExecSQL(QStringLiteral("insert into payoption (name, mediatype) values ('Voucher', 2)"));

    const int first = StoreOrder(1, "TILL1", "ann", 0, "1234567.8901");
    const int tea = StoreLine(first, "Tea", "1234567.8901");
    StoreLine(first, "Loose", "3");
    // Gives the store a modifier, so that the check on menumod further down has something that
    // could have been copied.
    Store(QStringLiteral("insert into menumod (menuitemid, modifierid, price, qty) values (?, 1, 1, 1)"),
          {tea});
    StorePayment(first, "Voucher", "1234567.8901");
    StorePayment(first, "Cash", "3");
    // Leaves persons and fdate unset, to check that empty columns are not filled on the way.
    const int second = StoreOrder(2, "TILL2", "ann", 5);
    StoreLine(second, "Tea", "5");
    store.ExecSQL(QStringLiteral("insert into sorder (orderno, status, ordertype, sdate, workerid) values "
                                 "(3, 2, 1, '2026-06-01 09:00', 1)")); // no workstation: not the store's
    // Both states are taken before the run: the store's rows to show that it is only read, the
    // local counts to show what was added.
    const QStringList storeBefore = StoreRows();
    const QString localBefore = Counts();

    Sync();

    EXPECT_EQ(Count(QStringLiteral("select count(*) from stockloc where name = 'Bar'")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from stockloc where name = 'bar'")), 1) << "another key";
    // The keys differ between the databases, so the link is checked by name: 'Front' must point to
    // the local row of 'Bar'.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from salesloc s join stockloc l on l.stocklocid = s.stocklocid "
                             "where s.name = 'Front' and l.name = 'Bar'")),
        1);
    EXPECT_EQ(Stations(dm->co), QStringList({"TILL1@", "TILL3@Local", "TILL1@Front copy", "TILL2@Terrace copy",
                                             "TILL3@Front copy"}))
        << "this database's workstations unchanged; the store's own copied at their sales location, the "
           "store's first without one";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from worker where fname = 'Nobody'")), 0)
        << "empty login";
    const struct
    {
        const char *Login, *Flags;
    } flags[] = {{"ann", "111111"}, {"bea", "010000"}, {"cy", "000000"}};
    // The six flags are joined into one text in the order of the select. For cy the store's nulls
    // must arrive as "0", since a null would make the whole joined text null.
    for (const auto &w : flags)
        EXPECT_EQ(Value(QStringLiteral("select isadmin || iscashier || iswaitress || ishostess || isinvclerk "
                                       "|| ispurchman from worker where login = ?"),
                        {QLatin1String(w.Login)})
                      .toString(),
                  QLatin1String(w.Flags))
            << w.Login << ": the flags of its own store, no other";
    // The insert for ann names no password, yet her copy must hold a proper hash, and one that an
    // empty password does not match.
    const QString pwd = Value(QStringLiteral("select pwd from worker where login = 'ann'")).toString();
    EXPECT_TRUE(IsWorkerPasswordHash(pwd));
    EXPECT_FALSE(VerifyWorkerPassword(QString(), pwd)) << "no login with an empty password";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from rtable where code = 'T1'")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from rtable where code = ''")), 0);
    // The colour 255 and the alias 'dr' joined into one text.
    EXPECT_EQ(Value(QStringLiteral("select btcolor || alias from itemcat where name = 'Drinks'")),
              QStringLiteral("255dr"));
    // Compared as text, which shows all four decimals.
    EXPECT_EQ(MoneyValue(Value(QStringLiteral("select price from item where name = 'Tea'"))).toText(),
              QStringLiteral("1234567.8901"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from item where name = 'Loose'")), 0) << "no category";
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from payoption where name = 'Voucher' and mediatype = 2")), 1);

    // The order is found by its number and its time. The inner joins also require that its
    // workstation and worker point to rows of this database; otherwise no row comes back and the
    // test stops at the assertion.
    QSqlQuery order = dm->co.Run(
        QStringLiteral("select o.orderid, o.total, w.name, k.login, o.istaxfree, o.sdate from sorder o join "
                       "workstation w on w.workstationid = o.workstationid join worker k on k.workerid = "
                       "o.workerid where o.orderno = 1 and o.sdate = ?"),
        {At(0)});
    ASSERT_TRUE(order.next());
    // The key the order was given here; lines and payments are looked up by it and not by the
    // store's key.
    const int copied = order.value(0).toInt();
    EXPECT_EQ(MoneyValue(order.value(1)).toText(), QStringLiteral("1234567.8901"));
    EXPECT_EQ(order.value(2).toString(), QStringLiteral("TILL1"));
    EXPECT_EQ(order.value(3).toString(), QStringLiteral("ann"));
    EXPECT_TRUE(FlagValue(order.value(4)));
    // A left join, because the line of 'Loose' has no item here. It must still be listed, as "@3",
    // with an empty name before the price.
    QSqlQuery lines =
        dm->co.Run(QStringLiteral("select i.name, m.price from menuitem m left join item i on "
                                  "i.itemid = m.itemid where m.orderid = ? order by m.menuitemid"),
                   {copied});
    QStringList got;
    while (lines.next())
        got << lines.value(0).toString() + QLatin1Char('@') + MoneyValue(lines.value(1)).toText();
    EXPECT_EQ(got, QStringList({"Tea@1234567.8901", "@3"}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from menuitem where orderid = %1 and itemid is null")
                        .arg(copied)),
              1)
        << "a line of an item not copied: no item";
    // Payments carry a workstation of their own, so its name is checked as well as that of the
    // payment option.
    QSqlQuery pays =
        dm->co.Run(QStringLiteral("select p.name, m.paid, w.name from orderpmnt m join payoption p on "
                                  "p.payoptionid = m.payoptionid join workstation w on "
                                  "w.workstationid = m.workstationid where m.orderid = ? order by "
                                  "m.orderpmntid"),
                   {copied});
    got.clear();
    while (pays.next())
        got << pays.value(0).toString() + QLatin1Char('@') + MoneyValue(pays.value(1)).toText() +
                   QLatin1Char('@') + pays.value(2).toString();
    EXPECT_EQ(got, QStringList({"Voucher@1234567.8901@TILL1", "Cash@3@TILL1"}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sorder where orderno = 2")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sorder where orderno = 3")), 0) << "no workstation";
    // count(column) passes over nulls, so "1,0,0" means one order with neither persons nor fdate
    // set.
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) || ',' || count(persons) || ',' || count(fdate) from sorder "
                             "where orderno = 2")),
        QStringLiteral("1,0,0"))
        << "empty columns stay empty";
    // The part from position 11 on holds the counts of menumod and invchange. They are unchanged
    // although the store's order has a modifier.
    EXPECT_EQ(Counts().section(QLatin1Char(' '), 11), localBefore.section(QLatin1Char(' '), 11))
        << "no modifiers, no stock movements";
    EXPECT_EQ(progress.Calls.first(), QStringLiteral("total 0/9"));
    EXPECT_EQ(progress.Calls.last(), QStringLiteral("total 9/9"));

    const QString localAfter = Counts();
    // Makes sure that the first run did write something; otherwise the equal counts after the
    // second run would prove nothing.
    EXPECT_NE(localAfter, localBefore);
    Sync();
    EXPECT_EQ(Counts(), localAfter) << "a second run inserts nothing";
    // The store can be read here because Sync has opened its connection again.
    EXPECT_EQ(StoreRows(), storeBefore) << "the store is only read";
}

// Two stores set up the ordinary way, whose tills share a name (each named after its machine), synchronised
// in both directions with sales between the runs, and orders at the same times on both sides: every order
// arrives once, at a copy of the other store's till, and neither till is moved to the other store's sales
// location. The orders a store brought from the other are never brought back.
TEST_P(StoreSync, TwoStoresWithTillsOfOneNameSyncBothWaysOnce)
{
    // Store B as a new database makes it, sold at from its till "TILL1".
    const QString bPath = storeDir.filePath(QStringLiteral("b.fdb"));
    // Made like a new installation instead of being copied from the schema file, with 'admin' as
    // the login that sell uses below.
    CreateNewDatabase(bPath, ProgramDir() + QStringLiteral("/empty.dat"), QStringLiteral("admin"));
    Connection b;
    OpenEmbedded(b, bPath);
    // Has no condition, so whatever sales location the new database came with takes this name.
    b.ExecSQL(QStringLiteral("update salesloc set name = 'Store B'"));
    // Gets no sales location, unlike the till of the same name in store A.
    b.ExecSQL(QStringLiteral("insert into workstation (name) values ('TILL1')"));
    // This store A, with its own "TILL1" at its own sales location.
    Exec(QStringLiteral("insert into salesloc (name, stocklocid) values ('Store A', 1)"));
    Exec(QStringLiteral("insert into workstation (name, saleslocid) values ('TILL1', (select saleslocid from "
                        "salesloc where name = 'Store A'))"));
    // Sells at the TILL1 with the lowest key. After the first run each database has two tills of
    // that name, its own and the copy of the other store's, and its own was there first. Without
    // that order a later sale could be booked on the copy.
    const auto sell = [](Connection &co, int OrderNo, int Minutes, const char *Total) {
        const int order =
            GivenValue(co,
                       QStringLiteral("insert into sorder (orderno, status, ordertype, total, "
                                      "subtotal, sdate, workstationid, workerid) values (?, 2, "
                                      "1, ?, ?, ?, (select first 1 workstationid from "
                                      "workstation where name = 'TILL1' order by "
                                      "workstationid), (select workerid from worker where "
                                      "login = 'admin')) returning orderid"),
                       {OrderNo, QVariant::fromValue(Money::fromText(QString::fromLatin1(Total))),
                        QVariant::fromValue(Money::fromText(QString::fromLatin1(Total))), At(Minutes)})
                .toInt();
        // Selected from the order just made, so the payment has the order's worker and till and
        // covers its whole total.
        GivenValue(co,
                   QStringLiteral(
                       "insert into orderpmnt (orderid, payoptionid, workerid, workstationid, paid, change, "
                       "net, paidforid, status) select orderid, (select payoptionid from payoption where "
                       "name = 'Cash'), workerid, workstationid, total, 0, total, 0, 2 from sorder where "
                       "orderid = ?"),
                   {order});
    };
    // sell looks up 'admin' and 'Cash' by name and would write null for one that is absent, so
    // each is added here if this database lacks it.
    if (Count(QStringLiteral("select count(*) from worker where login = 'admin'")) == 0)
        Exec(QStringLiteral("insert into worker (login, fname) values ('admin', 'admin')"));
    if (Count(QStringLiteral("select count(*) from payoption where name = 'Cash'")) == 0)
        Exec(QStringLiteral("insert into payoption (name, mediatype) values ('Cash', 1)"));
    // One round in both directions. The database that is read must have no open connection here,
    // so first B and then this side is closed while the other one brings its orders.
    const auto syncBoth = [&] {
        b.Disconnect();
        SyncStores(dm->co, bPath, progress); // A brings B's orders
        b.Connect();
        // B brings A's: A's file opened by the embedded engine here, so this side is left meanwhile.
        dm->co.Disconnect();
        {
            // Opens the local connection again even if the run throws, as the rest of the test and
            // TearDown need it.
            struct Reconnect
            {
                Connection &co;
                ~Reconnect() { co.Connect(); }
            } reconnect{dm->co};
            SyncStores(b, Path, progress);
        }
    };
    // Gives an order as number, total and sales location, for example "1:5.0000@Store B". The
    // location comes from the order's till, so an order booked on the wrong one of two tills with
    // the same name shows at once.
    const auto orders = [](Connection &co) {
        QSqlQuery q = co.Run(QStringLiteral("select o.orderno || ':' || o.total || '@' || coalesce(s.name, '') "
                                            "from sorder o join workstation w on w.workstationid = "
                                            "o.workstationid left join salesloc s on s.saleslocid = w.saleslocid "
                                            "order by o.orderno"),
                             {});
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };

    // Store B numbers its orders from 1 and store A from 101, so the number tells where an order
    // was made.
    sell(b, 1, 0, "5.00");
    sell(dm->co, 101, 0, "2.00"); // the same time as B's
    syncBoth();
    sell(b, 2, 10, "7.00");
    // In this round B already has its own order at minute 10 when it brings this one from minute
    // 5. A run that took only orders later than the newest one present would leave it out.
    sell(dm->co, 102, 5, "3.00"); // older than B's newest order brought here
    syncBoth();
    // A round without new sales: it must neither add an order a second time nor carry a copied
    // order back to the store it came from.
    syncBoth();

    // B's till, registered at its first login, has no sales location: its sales come here at B's.
    EXPECT_EQ(orders(dm->co), QStringList({"1:5.0000@Store B", "2:7.0000@Store B", "101:2.0000@Store A",
                                           "102:3.0000@Store A"}));
    // At home B's till still has no sales location, so B's own orders end in "@" here while the
    // same orders carry "Store B" in the other database.
    EXPECT_EQ(orders(b),
              QStringList({"1:5.0000@", "2:7.0000@", "101:2.0000@Store A", "102:3.0000@Store A"}));
    // Three rounds make one copy of the other store's till and no more, and the local till keeps
    // its place.
    EXPECT_EQ(Stations(dm->co), QStringList({"TILL1@Store A", "TILL1@Store B copy"}));
    EXPECT_EQ(Stations(b), QStringList({"TILL1@", "TILL1@Store A copy"}));
    b.Disconnect();
}

// What stops a run before anything is written, and a store without a sales location, whose master data is
// copied but no order.
TEST_P(StoreSync, RefusedFilesSayWhyAndWriteNothing)
{
    // A file that exists but is no database. It gets past the check for a missing file and fails
    // when the connection is made.
    const QString text = storeDir.filePath(QStringLiteral("notes.fdb"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database\n");
    file.close();
    const QString old = storeDir.filePath(QStringLiteral("old.fdb"));
    CopySchemaDatabase(112, old);
    {
        Connection oldStore;
        OpenEmbedded(oldStore, old);
        // Gives the old file a row that could be copied, so unchanged counts mean something for
        // this case too.
        oldStore.ExecSQL(QStringLiteral("insert into stockloc (name) values ('Old store')"));
    }
    struct Case
    {
        const char *Name;
        QString Path;
        QString Message;
    };
    const Case cases[] = {
        {"empty path", QString(), QStringLiteral("Database file not found. Please check path to database")},
        {"missing file", storeDir.filePath(QStringLiteral("none.fdb")),
         QStringLiteral("Database file not found. Please check path to database")},
        {"a text file", text, QStringLiteral("Error when trying to connect to DB: ")},
        {"an older schema", old,
         QStringLiteral(
             "The store database is at schema version 112; this program's database is at version %1.")
             .arg(CurrentDbVersion)},
    };
    // One state serves all cases, since none of them may change it.
    const QString before = Counts();
    for (const Case &c : cases) {
        try {
            Sync(c.Path);
            // Reached only when no error was thrown. It marks the test as failed but lets the
            // other cases run.
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const AppError &e) {
            // Only the beginning is compared, because the connection error goes on with further
            // text after its colon.
            EXPECT_TRUE(e.fullText().startsWith(c.Message)) << c.Name << ": " << e.fullText().toStdString();
        }
        EXPECT_EQ(Counts(), before) << c.Name;
    }

    // The store has something to copy now but still no sales location. 'Cellar' must not arrive
    // either, which the unchanged counts below confirm.
    store.ExecSQL(QStringLiteral("insert into stockloc (name) values ('Cellar')"));
    try {
        Sync();
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.fullText(),
                  QStringLiteral("Sales location is not defined on remote store database Set up a sales location "
                                 "in the store's database (Sales Locations) and give it to the store's "
                                 "workstations, then synchronise again. Nothing was written here."));
    }
    EXPECT_EQ(Counts(), before) << "checked before anything is written";
    // Holds for all the runs of this test together, as the list is never cleared: they stop before
    // the first progress call.
    EXPECT_TRUE(progress.Calls.isEmpty());
}

// A failure among the orders: what was copied is whole and the failing order absent; a new run copies the
// rest, each once. A payment whose option has no name here is refused too, as the table needs an option.
TEST_P(StoreSync, FailedOrderIsAbsentAndARerunCopiesTheRestOnce)
{
    store.ExecSQL(QStringLiteral("insert into salesloc (name) values ('Front')"));
    // The sales location is given by its key 1, which relies on 'Front' being the first one in
    // this store.
    store.ExecSQL(QStringLiteral("insert into workstation (name, saleslocid) values ('TILL1', 1)"));
    {
        // Puts the 200 orders into one transaction. It has to be committed before Sync closes this
        // connection, since the run reads the file over a connection of its own and sees committed
        // rows only.
        Transaction work(store);
        for (int i = 1; i <= 200; ++i) {
            const int order = StoreOrder(i, "TILL1", "bob", i);
            StoreLine(order, "Tea", "2");
            // The mark sits on the second line of order 150. When the trigger refuses it, the
            // first line comes before it in the store, so an order left half written would be
            // found.
            StoreLine(order, "Tea", "3", i == 150 ? "FAIL" : "");
            StorePayment(order, "Cash", "5");
        }
        work.Commit();
    }
    // The exception has to exist before the trigger that names it. Both are made in the local
    // database, so the store's own rows are accepted and only the copy fails.
    dm->co.ExecSQL(QStringLiteral("create exception sync_test_refused 'refused by the test'"));
    dm->co.ExecSQL(QStringLiteral("create trigger sync_test_fail for menuitem before insert as begin if "
                                  "(new.serialn = 'FAIL') then exception sync_test_refused; end"));

    EXPECT_THROW(Sync(), AppError);
    // Counts only orders that have a workstation, as the store's orders do.
    const int copied = Count(QStringLiteral("select count(*) from sorder where workstationid is not null"));
    EXPECT_GT(copied, 0);
    // Order 150 fails, so fewer than 150 can be here; the exact number is left open.
    EXPECT_LT(copied, 150);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sorder where orderno = 150")), 0);
    // Counts the orders that do not have exactly two lines and one payment, and expects none.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from sorder o where o.workstationid is not null and ((select "
                             "count(*) from menuitem m where m.orderid = o.orderid) <> 2 or (select count(*) "
                             "from orderpmnt p where p.orderid = o.orderid) <> 1)")),
        0)
        << "every order whole";

    // Without the trigger the same rows are accepted, so the new run can finish without a change
    // to the store.
    dm->co.ExecSQL(QStringLiteral("drop trigger sync_test_fail"));
    Sync();
    EXPECT_EQ(
        Count(QStringLiteral("select count(distinct orderno) from sorder where workstationid is not null")),
        200);
    // Together with the 200 different numbers above, a total of 200 means that no order is missing
    // and none came twice, although part of them had been copied by the failed run.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sorder where workstationid is not null")), 200);
    // Two lines for each of the 200 orders.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from menuitem m join sorder o on o.orderid = m.orderid where "
                             "o.workstationid is not null")),
        400);
    EXPECT_TRUE(progress.Calls.contains(QStringLiteral("step 1/2")));

    // The empty name lets StorePayment find this option in the store, while it gives the run no
    // name to match here.
    store.ExecSQL(QStringLiteral("insert into payoption (name, mediatype) values ('', 1)"));
    const int unnamed = StoreOrder(300, "TILL1", "bob", 300);
    StorePayment(unnamed, "", "5");
    // Checks that the payment was really written, because StorePayment inserts nothing, without an
    // error, when it does not find the order.
    ASSERT_EQ(Store(QStringLiteral("select count(*) from orderpmnt where orderid = ?"), {unnamed}).toInt(),
              1);
    try {
        Sync();
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.fullText(),
                  QStringLiteral("The store's order 300 has a payment whose payment option \"\" is "
                                 "not in this database."));
    }
    // The order is refused as a whole and not copied without its payment.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from sorder where orderno = 300")), 0);
}

} // namespace

KELTRO_DB_TESTS(StoreSync);
