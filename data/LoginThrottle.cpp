#include "data/LoginThrottle.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int FreeFailures = 3;
constexpr qint64 MaxWaitMs = 30'000;

qint64 SteadyNow()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// Lets the time pass in an event loop, so that windows keep painting; the user's input waits for the end.
void WaitPainting(qint64 Ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(Ms), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TLoginThrottle::TLoginThrottle() : TLoginThrottle(SteadyNow, WaitPainting) {}

TLoginThrottle::TLoginThrottle(TNow Now, TWait Wait) : m_now(std::move(Now)), m_wait(std::move(Wait)) {}

qint64 TLoginThrottle::WaitBeforeAttempt() const
{
    if (m_failures < FreeFailures) return 0;
    const int doublings = std::min(m_failures - FreeFailures, 5); // 2^5 s already passes the limit
    const qint64 wait = std::min<qint64>(1000LL << doublings, MaxWaitMs);
    return std::max<qint64>(0, m_lastFailure + wait - m_now());
}

void TLoginThrottle::WaitForTurn()
{
    if (const qint64 wait = WaitBeforeAttempt(); wait > 0) m_wait(wait);
}

void TLoginThrottle::Failed()
{
    ++m_failures;
    m_lastFailure = m_now();
}

void TLoginThrottle::Succeeded()
{
    m_failures = 0;
}

TLoginThrottle &WorkstationLoginThrottle()
{
    static TLoginThrottle throttle;
    return throttle;
}
