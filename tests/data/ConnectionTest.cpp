#include "tests/dbsupport/TestPrompt.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/ScriptRunner.h"
#include "data/Transaction.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/text/Money.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/dbsupport/TestDb.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

class ConnectionTest : public DbTest
{
};
KELTRO_DB_TESTS(ConnectionTest);

} // namespace

TEST_P(ConnectionTest, CreatedDatabaseHasDialect3Utf8AndLargePages)
{
    EXPECT_EQ(co.SelectValue(QStringLiteral("select mon$page_size from mon$database")).toInt(), 16384);
    EXPECT_EQ(co.SelectValue(QStringLiteral("select mon$sql_dialect from mon$database")).toInt(), 3);
    EXPECT_EQ(
        co.SelectValue(QStringLiteral("select trim(rdb$character_set_name) from rdb$database")).toString(),
        "UTF8");
    co.ExecSQL(QStringLiteral("create table t (s varchar(512), primary key (s))"));
    co.Run(QStringLiteral("insert into t values (?)"), {QStringLiteral("Grüße 東京 ✓")});
    EXPECT_EQ(co.SelectValue(QStringLiteral("select s from t")).toString(), QStringLiteral("Grüße 東京 ✓"));
}

TEST_P(ConnectionTest, FailuresNameTheStatementAndNeverThePassword)
{
    try {
        co.ExecSQL(QStringLiteral("insert into nowhere values (1)"));
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Statement(), "insert into nowhere values (1)");
        EXPECT_TRUE(e.message().contains("NOWHERE")) << e.what();
    }
    // Creating over an existing file fails with the server's message, without the password.
    try {
        Connection::CreateDatabase(db->Path, db->Host, db->Port, db->User, db->Password);
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.fullText().isEmpty());
        if (!db->Password.isEmpty()) {
            EXPECT_FALSE(e.fullText().contains(db->Password)) << e.what();
        }
    }
}

// A statement can fail while its rows are fetched (here a division by zero in the third row): the single value
// and a dataset's rows, read all at once or a part at a time, raise it instead of taking it for the end.
TEST_P(ConnectionTest, FailureWhileFetchingIsRaisedNotTakenForTheEnd)
{
    const QString failing = QStringLiteral("select 6 / (3 - n) from (select 1 as n from rdb$database union all "
                                           "select 2 from rdb$database union all select 3 from rdb$database)");
    EXPECT_THROW(co.SelectValue(QStringLiteral("select 1 / 0 from rdb$database")), EDatabaseError);
    EXPECT_EQ(co.SelectValue(failing).toInt(), 3);
    for (const int fetchRows : {0, 2}) {
        SCOPED_TRACE(fetchRows);
        Dataset ds(co);
        ds.SetSQL(failing);
        ds.FetchRows = fetchRows;
        if (fetchRows == 0) {
            EXPECT_THROW(ds.Open(), EDatabaseError);
            continue;
        }
        ds.Open();
        EXPECT_EQ(ds.RecordCount(), 2);
        EXPECT_THROW(ds.FetchMore(), EDatabaseError);
        EXPECT_FALSE(ds.CanFetchMore());
    }
}

// One prepared statement run again with values that compare alike but bind differently (NULL, a typed NULL,
// zero, an empty and a null text) and with values repeated from the run before: every row holds its own
// values.
TEST_P(ConnectionTest, StatementRunAgainWritesEachRunsOwnValues)
{
    co.ExecSQL(QStringLiteral("create table p (n integer, i integer, s varchar(10), d double precision)"));
    const QVariant typedNull(QMetaType::fromType<int>());
    const QList<QVariantList> rows = {
        {1, 0, QStringLiteral(""), 0.5},
        {2, QVariant(), QString(), 0.5},
        {3, typedNull, QStringLiteral(""), QVariant()},
        {4, 0, QStringLiteral("x"), 1.5},
        {5, 0, QStringLiteral("x"), 1.5},
        {6, typedNull, QString(), QVariant::fromValue(Money::fromText(u"1.5"))},
        {7, 7, QString(), 0.5},
    };
    QSqlQuery insert = co.Prepare(QStringLiteral("insert into p values (?, ?, ?, ?)"));
    for (const QVariantList &row : rows)
        co.Exec(insert, row);
    QSqlQuery read = co.Run(QStringLiteral("select n, i, s, d from p order by n"), {});
    for (const QVariantList &row : rows) {
        SCOPED_TRACE(row[0].toInt());
        ASSERT_TRUE(co.FetchLocked(read));
        EXPECT_EQ(read.value(1).isNull(), row[1].isNull());
        EXPECT_EQ(read.value(1).toInt(), row[1].toInt());
        EXPECT_EQ(read.value(2).isNull(), row[2].toString().isNull());
        EXPECT_EQ(read.value(2).toString(), row[2].toString());
        EXPECT_EQ(read.value(3).isNull(), row[3].isNull());
        const double d = row[3].metaType() == QMetaType::fromType<Money>() ? row[3].value<Money>().toDouble()
                                                                           : row[3].toDouble();
        EXPECT_EQ(read.value(3).toDouble(), d);
    }
}

TEST(ConnectionServer, WrongPasswordIsRefusedWithoutShowingIt)
{
    ASSERT_TRUE(ServerConfigured())
        << "the server tests run through scripts/test.sh, which starts the server";
    TestDatabase db(Where::Server);
    Connection co;
    db.Configure(co);
    co.Password = QStringLiteral("not-the-password-4711");
    try {
        co.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.fullText().contains("not-the-password-4711")) << e.what();
        EXPECT_FALSE(e.fullText().isEmpty());
    }
    EXPECT_FALSE(co.Connected());
    EXPECT_THROW(co.ExecSQL(QStringLiteral("select 1 from rdb$database")), EDatabaseError);
}

TEST_P(ConnectionTest, ScriptRunsTriggersAndStopsAtTheFirstFailure)
{
    RunFixture(QStringLiteral("shop.sql"));
    co.ExecSQL(QStringLiteral("insert into Item (name, note) values ('x', 'trigger''s;text')"));
    EXPECT_EQ(co.SelectValue(QStringLiteral("select code from Item where itemid = 1")).toString(), "T");

    ScriptRunner runner(co);
    runner.Script = QStringLiteral("insert into Cat (catid, name) values (1, 'a');\n"
                                   "insert into Cat (catid, name) values (1, 'again');\n"
                                   "insert into Cat (catid, name) values (3, 'c');");
    try {
        runner.Execute();
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Statement(), "insert into Cat (catid, name) values (1, 'again')");
        EXPECT_TRUE(e.message().contains("PRIMARY", Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(CountRows(QStringLiteral("Cat")), 1); // the first ran, the third did not
}

// A lost connection (here its attachment ended by an administrator) is opened again by the statement that
// needs it next, on a new attachment, while the status area says so. What met the loss: a read is read again, a
// unit of work runs again once (its dead transaction gone with the old attachment, so that later units of work
// run as well), and a single write is reported as not done in the program's words.
TEST_P(ConnectionTest, LostConnectionIsOpenedAgainByTheNextStatement)
{
    TestPrompt prompt;
    FakeStatusBar status;
    TfrmDM dm;
    db->Configure(dm.co);
    dm.AutoReconnect = true;
    dm.co.Connect();
    const auto attachment = [&] {
        return dm.co.SelectValue(QStringLiteral("select current_connection from rdb$database")).toInt();
    };
    const auto values = [&] {
        return dm.co.SelectValue(QStringLiteral("select list(n) from (select n from w order by n)")).toString();
    };
    dm.co.ExecSQL(QStringLiteral("create table w (n integer)"));

    const int first = attachment();
    KillAttachment(dm.co);
    EXPECT_EQ(dm.co.SelectValue(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
    EXPECT_NE(attachment(), first);
    ASSERT_FALSE(status.MessageTexts.isEmpty());
    EXPECT_EQ(status.MessageTexts.first(), QStringLiteral("Connection to the server lost; trying again\u2026"));
    EXPECT_EQ(status.MessageTexts.last(), QString()); // cleared once back

    KillAttachment(dm.co);
    try {
        dm.co.Run(QStringLiteral("insert into w values (1)"), {});
        FAIL() << "the write met the lost connection";
    } catch (const EConnectionLost &e) {
        EXPECT_EQ(e.textNo(), 18171);
        EXPECT_EQ(e.fullText(), "The connection to the server was lost, and this was not done. Please try again.");
    }
    dm.co.Run(QStringLiteral("insert into w values (2)"), {});

    int runs = 0;
    RunWork(dm.co, [&] {
        dm.co.Run(QStringLiteral("insert into w values (3)"), {});
        if (++runs == 1) KillAttachment(dm.co);
        dm.co.Run(QStringLiteral("insert into w values (4)"), {});
    });
    EXPECT_EQ(runs, 2);
    RunWork(dm.co, [&] { dm.co.Run(QStringLiteral("insert into w values (5)"), {}); });
    EXPECT_EQ(values(), "2,3,4,5");
    EXPECT_TRUE(prompt.Errors.isEmpty());

    // Without AutoReconnect (logging off, closing) a lost connection stays closed, and every access raises.
    dm.AutoReconnect = false;
    KillAttachment(dm.co);
    EXPECT_THROW(dm.co.SelectValue(QStringLiteral("select 1 from rdb$database")), EConnectionLost);
    EXPECT_FALSE(dm.co.Connected());
    Dataset q(dm.co);
    q.SetSQL(QStringLiteral("select 1 from rdb$database"));
    EXPECT_THROW(q.Open(), EDatabaseError);
}

// A write outside a unit of work commits on its own: a loss met by that commit leaves it unknown whether the
// write stands, and the user is told so, as for a unit of work.
TEST_P(ConnectionTest, AWriteWhoseOwnCommitMeetsALostConnectionMayHaveBeenSaved)
{
    TestPrompt prompt;
    TfrmDM dm;
    db->Configure(dm.co);
    dm.AutoReconnect = true;
    dm.co.Connect();
    dm.co.ExecSQL(QStringLiteral("create table gate (n integer)"));
    dm.co.ExecSQL(QStringLiteral("create table w (n integer)"));
    dm.co.Run(QStringLiteral("insert into gate values (0)"), {});
    // This attachment's commits wait on the gate row, which another attachment holds, until it is killed.
    dm.co.ExecSQL(QStringLiteral("create trigger hold_commit on transaction commit as begin "
                                 "if (rdb$get_context('USER_SESSION', 'HOLD') = '1') then "
                                 "update gate set n = n + 1; end"));
    dm.co.SelectValue(QStringLiteral("select rdb$set_context('USER_SESSION', 'HOLD', '1') from rdb$database"));
    const QString victim =
        dm.co.SelectValue(QStringLiteral("select current_connection from rdb$database")).toString();
    Connection holder;
    db->Configure(holder);
    holder.Connect();
    Transaction hold(holder);
    holder.Run(QStringLiteral("update gate set n = -1"), {});

    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Connection admin;
        db->Configure(admin);
        admin.Connect();
        admin.ExecSQL(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + victim);
    });
    try {
        dm.co.Run(QStringLiteral("insert into w values (1)"), {});
        ADD_FAILURE() << "the commit met no lost connection";
    } catch (const EConnectionLost &e) {
        EXPECT_EQ(e.textNo(), 18172);
        EXPECT_TRUE(e.Committing());
    }
    killer.join();
    hold.Rollback();
    // A write that failed before its commit is still reported as not done.
    KillAttachment(dm.co);
    try {
        dm.co.Run(QStringLiteral("insert into nowhere values (1)"), {});
        ADD_FAILURE() << "the write met no lost connection";
    } catch (const EConnectionLost &e) {
        EXPECT_EQ(e.textNo(), 18171);
    }
}

// A server that does not come back is waited for with growing pauses up to the limit; the action is then not
// done, and the next statement tries again.
TEST_P(ConnectionTest, ReconnectionGivesUpAndTheNextStatementTriesAgain)
{
    TestPrompt prompt;
    TfrmDM dm;
    db->Configure(dm.co);
    dm.AutoReconnect = true;
    dm.RestoreWaitMs = 1500;
    dm.co.Connect();
    KillAttachment(dm.co);
    dm.co.Database = db->FilePath(QStringLiteral("missing.fdb")); // no connect can succeed

    QElapsedTimer clock;
    clock.start();
    try {
        dm.co.SelectValue(QStringLiteral("select 1 from rdb$database"));
        FAIL() << "connected to a missing database";
    } catch (const EConnectionLost &e) {
        EXPECT_EQ(e.textNo(), 18171);
        EXPECT_TRUE(e.detail().isEmpty()) << e.what();
    }
    EXPECT_GE(clock.elapsed(), 700); // three attempts, 250 and 500 ms apart
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_FALSE(dm.co.Connected());
    EXPECT_TRUE(prompt.Errors.isEmpty());

    dm.co.Database = db->Path;
    EXPECT_EQ(dm.co.SelectValue(QStringLiteral("select 1 from rdb$database")).toInt(), 1);
}

TEST(DataModule, FoldersAndClosingNeverReconnect)
{
    TfrmDM dm;
    EXPECT_FALSE(dm.AutoReconnect);
    EXPECT_FALSE(dm.co.Connected());
    EXPECT_EQ(dm.DataFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                                 "/Keltro Hotel Management System 12/");
    EXPECT_EQ(dm.ConfigName, "default.cfg");
    EXPECT_EQ(dm.ConfigFileName, dm.DataFolder + "default.cfg");

    // Closing the main window turns AutoReconnect off before it disconnects: nothing opens again.
    TestDatabase db(Where::Embedded);
    db.Configure(dm.co);
    dm.AutoReconnect = true;
    dm.co.Connect();
    dm.AutoReconnect = false;
    dm.co.Disconnect();
    EXPECT_FALSE(dm.co.Connected());
}

// Workstation threads make their connections at the same moment: each gets a name of its own, so that none
// replaces or, when freed, removes another's driver connection while it is in use.
TEST(ConnectionThreads, ConnectionsMadeAtOnceKeepTheirOwnNames)
{
    constexpr int Threads = 8, PerThread = 300;
    const qsizetype before = QSqlDatabase::connectionNames().size();
    std::vector<std::vector<std::unique_ptr<Connection>>> made(Threads);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (++ready; ready < Threads;) std::this_thread::yield();
            for (int i = 0; i < PerThread; ++i)
                made[size_t(t)].push_back(std::make_unique<Connection>());
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + Threads * PerThread);
    made.clear();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}
