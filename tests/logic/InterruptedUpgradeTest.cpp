#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The rows of a database in a form that two upgrades of the same file share: the number of rows of every
// table, the stock the journal holds and the version row.
QStringList RowsFingerprint(Connection &co)
{
    QStringList tables;
    QSqlQuery q = co.Run(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                        "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"),
                         {});
    while (q.next())
        tables.append(q.value(0).toString());
    q.finish();
    QStringList rows;
    for (const QString &table : tables)
        rows.append(table + QLatin1Char(' ') +
                    co.SelectValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toString());
    QSqlQuery stock = co.Run(QStringLiteral("SELECT ITEMID, SUM(QTY), SUM(COST * QTY) FROM INVCHANGE "
                                            "GROUP BY ITEMID ORDER BY ITEMID"),
                             {});
    while (stock.next())
        rows.append(QStringLiteral("stock %1 %2 %3")
                        .arg(stock.value(0).toInt())
                        .arg(stock.value(1).toDouble())
                        .arg(stock.value(2).toDouble()));
    rows.append(QStringLiteral("version ") + VersionText(co));
    return rows;
}

struct Snapshot
{
    QStringList Manifest;
    QStringList Rows;
};

Snapshot SnapshotOf(const QString &path)
{
    Connection co;
    OpenEmbedded(co, path);
    return {SchemaManifest(co), RowsFingerprint(co)};
}

// A login's upgrade of a version-57 database in a process of its own, killed at random moments.
class InterruptedUpgrade : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { path = dir.filePath(QStringLiteral("tuvo.fdb")); }
    // Starts the login's upgrade of the file.
    void Upgrade(QProcess &p) const
    {
        p.start(TestBinDir() + QStringLiteral("/upgrade_probe"), {path, ProgramDir()});
        ASSERT_TRUE(p.waitForStarted());
    }
    void UpgradeToTheEnd() const
    {
        QProcess p;
        Upgrade(p);
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    void FreshCopy() const
    {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        CopySchemaDatabase(57, path);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

// Killed at any moment (during the backup, a step, a commit, the swap of the files), the upgrade leaves the
// database as it was or complete: the next login finishes it with the same schema and rows as an
// uninterrupted upgrade, and the backup is the file as it was before.
TEST_P(InterruptedUpgrade, NextLoginFinishesItAndTheBackupIsTheOldFile)
{
    FreshCopy();
    const Snapshot before = SnapshotOf(path);
    QElapsedTimer clock;
    clock.start();
    UpgradeToTheEnd();
    const qint64 duration = clock.elapsed();
    const Snapshot uninterrupted = SnapshotOf(path);
    ASSERT_EQ(uninterrupted.Manifest, FixtureLines(QStringLiteral("schema/manifest-116.txt")));

    constexpr int Trials = 6;
    for (int trial = 0; trial < Trials; ++trial) {
        FreshCopy();
        const int killAt = QRandomGenerator::global()->bounded(int(duration) + 1);
        SCOPED_TRACE(QStringLiteral("killed after %1 of %2 ms").arg(killAt).arg(duration).toStdString());
        {
            // Killed inside its engine, the probe must not hang the engines of other tests.
            const QTemporaryDir shared;
            QProcess p;
            UseOwnEngineLockFolder(p, shared.path());
            Upgrade(p);
            QThread::msleep(killAt);
            p.kill();
            ASSERT_TRUE(p.waitForFinished(60000));
        }
        UpgradeToTheEnd();
        const Snapshot after = SnapshotOf(path);
        EXPECT_EQ(after.Manifest, uninterrupted.Manifest);
        EXPECT_EQ(after.Rows, uninterrupted.Rows);
        const Snapshot backup = SnapshotOf(path + QStringLiteral(".bak"));
        EXPECT_EQ(backup.Manifest, before.Manifest);
        EXPECT_EQ(backup.Rows, before.Rows);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".upgrading")));
    }
}

// Five runs of six trials each: thirty kills, spread over parallel test processes.
INSTANTIATE_TEST_SUITE_P(Kills, InterruptedUpgrade, ::testing::Range(0, 5));
