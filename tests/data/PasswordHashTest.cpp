#include "data/PasswordHash.h"
#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

// A hash verifies its own password only (letter case counts), fits WORKER.PWD and never repeats its salt.
TEST(PasswordHash, VerifiesOnlyItsOwnPassword)
{
    const QString stored = HashWorkerPassword(QStringLiteral("Secret ñ"));
    EXPECT_LE(stored.size(), 50);
    EXPECT_TRUE(IsWorkerPasswordHash(stored));
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("Secret ñ"), stored));
    EXPECT_FALSE(VerifyWorkerPassword(QStringLiteral("secret ñ"), stored));
    EXPECT_FALSE(VerifyWorkerPassword(QString(), stored));
    EXPECT_NE(HashWorkerPassword(QStringLiteral("Secret ñ")), stored);

    const QString empty = HashWorkerPassword(QString());
    EXPECT_TRUE(VerifyWorkerPassword(QString(), empty));
    EXPECT_FALSE(VerifyWorkerPassword(QStringLiteral(" "), empty));
}

// Stored texts that are not a hash of this form, or a changed hash, never match.
TEST(PasswordHash, OtherStoredTextsNeverMatch)
{
    QString changed = HashWorkerPassword(QStringLiteral("pw"));
    changed[changed.size() - 2] =
        changed[changed.size() - 2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const struct
    {
        const char *name;
        QString stored;
    } cases[] = {
        {"clear password", QStringLiteral("pw")},
        {"empty", QString()},
        {"changed hash", changed},
        {"no iterations", QStringLiteral("$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAA")},
        {"short salt", QStringLiteral("600$AAAA$AAAAAAAAAAAAAAAAAAAAAA")},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(VerifyWorkerPassword(QStringLiteral("pw"), c.stored)) << c.name;
    EXPECT_FALSE(IsWorkerPasswordHash(QStringLiteral("pw")));
}

// The password-only login among 300 workers: the checks run on a bounded pool, never more at once than it
// allows, while the calling thread's timers (and so the windows' painting) go on; the one match is found.
TEST(PasswordHash, ManyChecksRunOnABoundedPoolWhileEventsGoOn)
{
    const QString other = HashWorkerPassword(QStringLiteral("other"), 20);
    QStringList stored(300, other);
    stored[123] = HashWorkerPassword(QStringLiteral("mine"), 20);
    stored[200] = QStringLiteral("mine"); // a clear password of an older database
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    int ticks = 0, busiest = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        busiest = std::max(busiest, pool.activeThreadCount());
    });
    timer.start(5);
    EXPECT_EQ(MatchingPasswords(QStringLiteral("mine"), stored, pool), QList<int>({123, 200}));
    EXPECT_GT(ticks, 3) << "the caller's events went on during the checks";
    EXPECT_LE(busiest, 2);
    EXPECT_GE(busiest, 1);
    EXPECT_TRUE(MatchingPasswords(QString(), {}, pool).isEmpty());
    EXPECT_GE(PasswordCheckPool().maxThreadCount(), 1);
    EXPECT_LE(PasswordCheckPool().maxThreadCount(), std::max(1, QThread::idealThreadCount()));
}
