/*
 * Runs two probe processes against one server table and checks that 2 * 200 distinct keys come
 * back, both in what the probes print and in what the table holds.
 */
#include "tests/dbsupport/TestDb.h"
#include "tests/support/TestSupport.h"
#include <QProcess>
#include <QSet>

class ConcurrencyTest : public ::testing::Test
{
};

// Two workstations insert into one table at the same moment through the server: every row gets its own key.
TEST_F(ConcurrencyTest, TwoProcessesInsertingAtOnceGetDistinctKeys)
{
    ASSERT_TRUE(ServerConfigured())
        << "the server tests run through scripts/test.sh, which starts the server";
    TestDatabase db(Where::Server);
    {
        // The connection that creates the table and sequence leaves scope before the probes start.
        Connection co;
        db.Configure(co);
        co.Connect();
        co.ExecSQL(
            QStringLiteral("create table Item (itemid integer not null primary key, name varchar(60))"));
        co.ExecSQL(QStringLiteral("create sequence gen_itemid"));
    }
    const int rows = 200;
    // Both are started before either is waited for, so that their inserts can overlap.
    QProcess a, b;
    for (QProcess *p : {&a, &b})
        p->start(TestBinDir() + QStringLiteral("/data_probe"), {db.Path, QString::number(rows)});
    QSet<int> keys;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // The piece after a final newline is empty and would otherwise count as key 0.
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) keys.insert(line.toInt());
    }
    // The set drops duplicates, so one shared key would leave 399.
    EXPECT_EQ(keys.size(), 2 * rows);
    Connection co;
    db.Configure(co);
    co.Connect();
    EXPECT_EQ(co.SelectValue(QStringLiteral("select count(distinct itemid) from Item")).toInt(), 2 * rows);
}
