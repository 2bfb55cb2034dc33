#include "data/LoginThrottle.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include <QDateTime>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int FreeFailures = 3;
constexpr qint64 MaxWaitMs = 30'000;

qint64 WallClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Lets the time pass in an event loop, so that windows keep painting; the user's input waits for the end.
void WaitPainting(qint64 Ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(Ms), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString paramOf(int WorkerId)
{
    return QStringLiteral("loginfailures %1").arg(WorkerId);
}

// The worker's failures in a row and the time of the last one, stored as "count;milliseconds".
struct TFailures
{
    int Count = 0;
    qint64 Last = 0;
};

TFailures readFailures(Connection &co, int WorkerId)
{
    const QStringList parts =
        co.SelectValue(QStringLiteral("select first 1 val from dbinfo where param = ?"), {paramOf(WorkerId)})
            .toString()
            .split(QLatin1Char(';'));
    return {parts.value(0).toInt(), parts.value(1).toLongLong()};
}

void writeFailures(Connection &co, int WorkerId, const TFailures &Failures)
{
    const QString param = paramOf(WorkerId),
                  value = QStringLiteral("%1;%2").arg(Failures.Count).arg(Failures.Last);
    if (co.Run(QStringLiteral("update dbinfo set val = ? where param = ?"), {value, param})
            .numRowsAffected() == 0)
        co.Run(QStringLiteral("insert into dbinfo (param, val) values (?, ?)"), {param, value});
}

} // namespace

TLoginThrottle::TLoginThrottle() : TLoginThrottle(WallClock, WaitPainting) {}

TLoginThrottle::TLoginThrottle(TNow Now, TWait Wait) : m_now(std::move(Now)), m_wait(std::move(Wait)) {}

qint64 TLoginThrottle::WaitBeforeAttempt(Connection &co, int WorkerId) const
{
    const TFailures failures = readFailures(co, WorkerId);
    if (failures.Count < FreeFailures) return 0;
    const int doublings = std::min(failures.Count - FreeFailures, 5); // 2^5 s already passes the limit
    const qint64 wait = std::min<qint64>(1000LL << doublings, MaxWaitMs);
    // A failure stamped ahead of this clock (another workstation's) still waits no longer than the rule says.
    return std::clamp<qint64>(failures.Last + wait - m_now(), 0, wait);
}

void TLoginThrottle::WaitForTurn(Connection &co, int WorkerId)
{
    if (const qint64 wait = WaitBeforeAttempt(co, WorkerId); wait > 0) m_wait(wait);
}

void TLoginThrottle::Failed(Connection &co, int WorkerId)
{
    RunWork(co, [&] { writeFailures(co, WorkerId, {readFailures(co, WorkerId).Count + 1, m_now()}); });
}

void TLoginThrottle::Succeeded(Connection &co, int WorkerId)
{
    RunWork(co, [&] {
        if (readFailures(co, WorkerId).Count != 0) writeFailures(co, WorkerId, {});
    });
}

int TLoginThrottle::FailuresInARow(Connection &co, int WorkerId) const
{
    return readFailures(co, WorkerId).Count;
}

TLoginThrottle &WorkstationLoginThrottle()
{
    static TLoginThrottle throttle;
    return throttle;
}
