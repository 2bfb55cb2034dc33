#include "data/DM.h"
#include "data/Transaction.h"
#include "reports/endofday/EndOfDay.h"
#include "tests/reports/XZOutTestBase.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int CrashOrders = 1000;

// A day of 1,000 reconciled orders, each with its payment, whose end of day runs in eod_probe.
class EndOfDayCrashTest : public XZOutTestBase
{
protected:
    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        RunWork(dm->co, [&] {
            AllowClosedOrderWrites(dm->co);
            QSqlQuery order = dm->co.Prepare(QStringLiteral(
                "insert into SOrder (orderno, status, subtotal, discount, tax, tax2, tax3, tax4, tax5, "
                "tax6, tips, total, partscount) values (?, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 10, 1) "
                "returning orderid"));
            QSqlQuery payment = dm->co.Prepare(QStringLiteral(
                "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, "
                "status) values (?, 0, 1, 10, 10, 0, ?, 2)"));
            for (int no = 1; no <= CrashOrders; ++no) {
                dm->co.Exec(order, {no});
                order.next();
                dm->co.Exec(payment, {order.value(0), m_worker});
            }
        });
        // The probe's engine opens the file alone: nothing of this process may hold it.
        dm->co.Disconnect();
        Original = dataDir.filePath(QStringLiteral("day.fdb"));
        ASSERT_TRUE(QFile::copy(Path, Original));
    }
    // Runs the probe on the working copy; killed after KillAfterMs (negative: runs to its end). Its exit
    // code, -1 when killed. The kill takes the probe's whole process group, as a power cut would: a program
    // it started to print holds the database file between its fork and its exec, and that alone would keep
    // the file locked for a moment after the probe died.
    int Probe(int KillAfterMs = -1)
    {
        QProcess probe;
        probe.setChildProcessModifier([] { setpgid(0, 0); });
        const QTemporaryDir shared;
        UseOwnEngineLockFolder(probe, shared.path());
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(
            TestBinDir() + QStringLiteral("/eod_probe"),
            {Path, programDir.path(), dataDir.path(), dataDir.filePath(QStringLiteral("printed.txt"))});
        if (!probe.waitForStarted()) return -2;
        if (KillAfterMs >= 0 && !probe.waitForFinished(KillAfterMs)) {
            const pid_t group = pid_t(probe.processId());
            if (::kill(-group, SIGKILL) != 0) probe.kill();
            probe.waitForFinished();
            QElapsedTimer gone;
            gone.start();
            while (::kill(-group, 0) == 0 && gone.elapsed() < 10000)
                QThread::msleep(5);
            return -1;
        }
        probe.waitForFinished(120000);
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }
    // The day as the database holds it: before the end of day (no ZSite row, nothing bound) or after it (one,
    // every order and payment bound to it with status 3); anything else fails.
    bool ExpectBeforeOrAfter()
    {
        dm->co.Connect();
        const int sites = Value(QStringLiteral("select count(*) from ZSite")).toInt();
        const int bound =
            Value(QStringLiteral("select count(*) from SOrder where status = 3 and zsiteid = (select "
                                 "max(zsiteid) from ZSite)"))
                .toInt() +
            Value(QStringLiteral("select count(*) from OrderPmnt where status = 3 and zsiteid = "
                                 "(select max(zsiteid) from ZSite)"))
                .toInt();
        dm->co.Disconnect();
        EXPECT_LE(sites, 1);
        EXPECT_EQ(bound, sites == 0 ? 0 : 2 * CrashOrders) << "never half an end of day";
        return sites == 1;
    }

    QString Original;
};

} // namespace

// Killed at random moments, some inside the unit of work: the database is before or after the end of day,
// never half; a run to the end then completes it: one end of day holds every row, its Z-out printed, its
// backup made, no step due.
TEST_P(EndOfDayCrashTest, KilledAtRandomMomentsThenCompleted)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(Probe(), 0) << "a whole run";
    const int whole = int(clock.elapsed());
    const QString printed = dataDir.filePath(QStringLiteral("printed.txt"));
    int after = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(Path);
        QFile::remove(printed);
        QDir(dataDir.filePath(QStringLiteral("Backup"))).removeRecursively();
        ASSERT_TRUE(QFile::copy(Original, Path));
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Probe(int(QRandomGenerator::global()->bounded(whole)));
        after += ExpectBeforeOrAfter();
        ASSERT_EQ(Probe(), 0) << "the run after the kill completes";
        EXPECT_TRUE(ExpectBeforeOrAfter());
        dm->co.Connect();
        EXPECT_EQ(ReadEndOfDayDue(dm->co).Steps, 0u);
        dm->co.Disconnect();
        QFile file(printed);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll().contains("Z-Out Restaurant Close"));
        // Archives are never written over: a run killed after its archive took its name, before the step was
        // marked done, leaves that archive, and the run after it places its own beside it. A killed run's
        // work folder is cleared by the next backup, except one killed in the moment between making its
        // folder and writing its lock, or between removing its last file and the folder: nothing in it, or an
        // empty lock, is what a backup starting elsewhere shows, so it stays for a minute.
        const QDir backups(dataDir.filePath(QStringLiteral("Backup")));
        const qsizetype archives = backups.entryList({QStringLiteral("*.zip")}).size();
        EXPECT_GE(archives, 1);
        EXPECT_LE(archives, 2);
        for (const QString &left :
             backups.entryList({QStringLiteral(".backup-*")}, QDir::Dirs | QDir::Hidden)) {
            const QDir work(backups.filePath(left));
            const QStringList inside =
                work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            EXPECT_TRUE(inside.isEmpty() || (inside == QStringList{QStringLiteral(".lock")} &&
                                             QFileInfo(work.filePath(inside.first())).size() == 0))
                << "left over: " << inside.join(QLatin1Char(' ')).toStdString();
        }
    }
    RecordProperty("killed after the end of day", after);
    dm->co.Connect();
}

INSTANTIATE_TEST_SUITE_P(Db, EndOfDayCrashTest, ::testing::Values(Where::Embedded), WhereName);
