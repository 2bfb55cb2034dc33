#include "data/LoginThrottle.h"
#include "tests/dbsupport/TestDb.h"
#include <gtest/gtest.h>

namespace {

// The throttle's rows on a database of their own, on a clock that moves only when told to, and waits that
// move it.
class LoginThrottleTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        co.ExecSQL(QStringLiteral("create table dbinfo (param varchar(50), val varchar(50))"));
    }
    TLoginThrottle Throttle()
    {
        return TLoginThrottle([this] { return now; },
                              [this](qint64 ms) {
                                  waits.append(ms);
                                  now += ms;
                              });
    }
    qint64 now = 1'700'000'000'000;
    QList<qint64> waits;
};
KELTRO_DB_TESTS(LoginThrottleTest);

} // namespace

// Three failures in a row are free; then the wait after the last failure doubles from one second up to
// thirty; time that passed counts; a success starts afresh. Each worker has a count of his own, and a new
// throttle (a restart of the program) finds it in the database.
TEST_P(LoginThrottleTest, WaitGrowsAfterThreeFailuresOfOneWorkerAndASuccessResetsIt)
{
    TLoginThrottle throttle = Throttle();
    const qint64 expected[] = {0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (qint64 wait : expected) {
        EXPECT_EQ(throttle.WaitBeforeAttempt(co, 7), wait) << throttle.FailuresInARow(co, 7);
        throttle.Failed(co, 7);
    }
    EXPECT_EQ(throttle.WaitBeforeAttempt(co, 8), 0) << "another worker";
    EXPECT_EQ(throttle.WaitBeforeAttempt(co, 0), 0) << "attempts that name nobody";
    now += 25000;
    TLoginThrottle restarted = Throttle();
    EXPECT_EQ(restarted.WaitBeforeAttempt(co, 7), 5000) << "the time since the last failure counts";
    restarted.WaitForTurn(co, 7);
    EXPECT_EQ(waits, QList<qint64>{5000});
    EXPECT_EQ(restarted.WaitBeforeAttempt(co, 7), 0);
    restarted.Succeeded(co, 7);
    restarted.Failed(co, 7);
    EXPECT_EQ(restarted.WaitBeforeAttempt(co, 7), 0);
    EXPECT_EQ(restarted.FailuresInARow(co, 7), 1);

    // A failure stamped by a workstation whose clock runs ahead waits no longer than the rule.
    for (int i = 0; i < 4; ++i)
        throttle.Failed(co, 9);
    now -= 3'600'000;
    EXPECT_EQ(throttle.WaitBeforeAttempt(co, 9), 2000);
}
