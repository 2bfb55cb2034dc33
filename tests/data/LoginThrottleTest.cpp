#include "data/LoginThrottle.h"
#include <gtest/gtest.h>

namespace {

// A clock that moves only when told to, and waits that move it.
struct FakeTime
{
    qint64 now = 1'000'000;
    QList<qint64> waits;
    TLoginThrottle Throttle()
    {
        return TLoginThrottle([this] { return now; },
                              [this](qint64 ms) {
                                  waits.append(ms);
                                  now += ms;
                              });
    }
};

} // namespace

// Three failures in a row are free; then the wait after the last failure doubles from one second up to
// thirty; time that passed counts; a success starts afresh.
TEST(LoginThrottle, WaitGrowsAfterThreeFailuresAndASuccessResetsIt)
{
    FakeTime time;
    TLoginThrottle throttle = time.Throttle();
    const qint64 expected[] = {0, 0, 0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (qint64 wait : expected) {
        EXPECT_EQ(throttle.WaitBeforeAttempt(), wait) << throttle.FailuresInARow();
        throttle.Failed();
    }
    time.now += 25000;
    EXPECT_EQ(throttle.WaitBeforeAttempt(), 5000) << "the time since the last failure counts";
    throttle.WaitForTurn();
    EXPECT_EQ(time.waits, QList<qint64>{5000});
    EXPECT_EQ(throttle.WaitBeforeAttempt(), 0);
    throttle.Succeeded();
    throttle.Failed();
    EXPECT_EQ(throttle.WaitBeforeAttempt(), 0);
}
