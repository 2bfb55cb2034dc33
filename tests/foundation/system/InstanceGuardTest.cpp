/*
 * Checks how many copies of a program may run side by side, using real processes. The probe tests
 * start guard_probe with a name and a limit and read from its output whether it was registered or
 * refused. A Probe ends its process when it goes out of scope, so the scope of the variables
 * decides which copies still hold a place. The last test runs a copy of the program itself and
 * judges by whether its process ends or keeps running.
 */
#include "foundation/system/InstanceGuard.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A running guard_probe; its first line says whether the guard let it run.
struct Probe
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    // Returns the probe's first line. A failed start gives a text as well, so it shows up in the
    // caller's comparison.
    QString start(const QString &name, int maxInstances)
    {
        process->start(TestBinDir() + QStringLiteral("/guard_probe"), {name, QString::number(maxInstances)});
        if (!process->waitForStarted(5000))
            return QStringLiteral("not started");
        return readLine();
    }
    QString readLine(int timeoutMs = 5000)
    {
        // Waits only if no whole line has arrived yet. Waiting with a line already in the buffer
        // would look for further output and could use up the whole timeout.
        if (!process->canReadLine())
            process->waitForReadyRead(timeoutMs);
        return QString::fromLocal8Bit(process->readLine()).trimmed();
    }
    // Closing its input is the request to end. The probe gets 5 s for it and is killed only if it
    // is still running then.
    ~Probe()
    {
        process->closeWriteChannel();
        if (!process->waitForFinished(5000))
            process->kill();
    }
};

// A fresh UUID in the path keeps copies of other tests or other runs from counting against the
// limit.
QString uniqueName()
{
    return QStringLiteral("/opt/test/") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
           QStringLiteral("/tuvo");
}

} // namespace

TEST(InstanceGuard, SecondStartIsRefusedAndRaisesTheFirst)
{
    const QString name = uniqueName();
    Probe first, second;
    ASSERT_EQ(first.start(name, 1), "registered");
    EXPECT_EQ(second.start(name, 1), "refused");
    // The second line of the first probe: the refused start reached the copy already running.
    EXPECT_EQ(first.readLine(), "raised");
}

TEST(InstanceGuard, RefusedStartLeavesThePlaceTakenAndEndingFreesIt)
{
    const QString name = uniqueName();
    {
        Probe first;
        ASSERT_EQ(first.start(name, 1), "registered");
        Probe refused;
        EXPECT_EQ(refused.start(name, 1), "refused");
        // The refused copy must have ended before the third starts; otherwise a place wrongly
        // given back at its end could go unnoticed.
        refused.process->waitForFinished(5000);
        // The refused copy gave nothing back: a third start is refused too.
        Probe third;
        EXPECT_EQ(third.start(name, 1), "refused");
    }
    // The block above has destroyed its probes, so the first copy has ended and its place is free
    // again.
    Probe afterwards;
    EXPECT_EQ(afterwards.start(name, 1), "registered");
}

TEST(InstanceGuard, CrashedCopyDoesNotBlockTheNextStart)
{
    const QString name = uniqueName();
    Probe first;
    ASSERT_EQ(first.start(name, 1), "registered");
    // A killed process cannot run any cleanup of its own, so the place has to become free without
    // its help.
    first.process->kill();
    first.process->waitForFinished(5000);
    Probe next;
    EXPECT_EQ(next.start(name, 1), "registered");
}

TEST(InstanceGuard, OtherFolderAndMoreAllowedInstancesRunAlongside)
{
    const QString name = uniqueName();
    // With a limit of 2, "a" and "b" take both places and "c" is refused. The probe with the other
    // name takes neither, although its name begins with the same text.
    Probe a, otherFolder, b, c;
    ASSERT_EQ(a.start(name, 2), "registered");
    EXPECT_EQ(otherFolder.start(name + QStringLiteral("2"), 2), "registered");
    EXPECT_EQ(b.start(name, 2), "registered");
    EXPECT_EQ(c.start(name, 2), "refused");
}

TEST(InstanceGuard, BackslashesLeaveTheBlockName)
{
    TInstanceGuard guard(QStringLiteral("C:\\Apps\\App.exe"));
    // Only the backslashes are dropped; the colon and the dot stay.
    EXPECT_EQ(guard.BlockName(), "C:AppsApp.exe");
}

// The program itself: a second start of the same user ends at once while the first runs, unless "minst.txt"
// lies beside it; another user's start runs.
TEST(InstanceGuard, ProgramHonoursMinstFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("tuvo"));
    // The program is copied so that "minst.txt" can be put beside it without touching the build
    // folder.
    ASSERT_TRUE(QFile::copy(ProgramDir() + QStringLiteral("/tuvo"), exe));

    const QString runtimeA = dir.filePath(QStringLiteral("run-a"));
    ASSERT_TRUE(QDir().mkpath(runtimeA));
    QFile::setPermissions(runtimeA, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts the copy without a display, and with its home in the temporary folder so that the
    // tester's own files are left alone. Without a second argument the process shares the first
    // copy's runtime folder and so counts as the same user.
    auto startProgram = [&](QProcess &p, const QString &runtime = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir.path());
        // Each user has a runtime folder of their own.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.isEmpty() ? runtimeA : runtime);
        p.setProcessEnvironment(env);
        p.start(exe, {});
        return p.waitForStarted(5000);
    };

    QProcess first;
    ASSERT_TRUE(startProgram(first));
    QThread::msleep(1500); // let the first copy register
    QProcess second;
    ASSERT_TRUE(startProgram(second));
    EXPECT_TRUE(second.waitForFinished(10000));
    // Being refused is a normal end, not an error, so the exit code is 0.
    EXPECT_EQ(second.exitCode(), 0);

    // Another user of the computer starts a copy of their own.
    QTemporaryDir otherRuntime;
    // The other user is imitated by a different runtime folder alone; the process runs under the
    // same account.
    QFile::setPermissions(otherRuntime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess otherUser;
    ASSERT_TRUE(startProgram(otherUser, otherRuntime.path()));
    EXPECT_FALSE(otherUser.waitForFinished(1500)) << "another user's copy runs beside the first";
    otherUser.kill();
    otherUser.waitForFinished();

    // The file stays empty: its presence is what counts.
    QFile minst(dir.filePath(QStringLiteral("minst.txt")));
    ASSERT_TRUE(minst.open(QIODevice::WriteOnly));
    minst.close();
    QProcess third;
    // Same executable and runtime folder as the refused second start, so "minst.txt" is the only
    // difference.
    ASSERT_TRUE(startProgram(third));
    EXPECT_FALSE(third.waitForFinished(1500)); // runs beside the first
    third.kill();
    third.waitForFinished();
    first.kill();
    first.waitForFinished();
}
