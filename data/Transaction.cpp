#include "data/Transaction.h"
#include "data/Connection.h"
#include "foundation/text/Translator.h"
#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

Transaction::Transaction(Connection &co) : m_co(co)
{
    m_co.BeginWork();
    m_level = m_co.TransactionDepth();
    m_generation = m_co.Generation();
}

Transaction::~Transaction()
{
    if (m_done) return;
    try {
        Rollback();
    } catch (const std::exception &e) {
        // A destructor must not throw; the server drops the work of a lost connection by itself.
        qWarning("Rolling back a unit of work failed: %s", e.what());
    }
}

void Transaction::checkCurrent() const
{
    if (m_done) throw AppError(QStringLiteral("The transaction has already ended."));
    if (m_co.Generation() != m_generation || !m_co.Connected()) throw EConnectionLost(false);
    if (m_co.TransactionDepth() != m_level)
        throw AppError(QStringLiteral("An inner transaction is still open."));
}

void Transaction::Commit()
{
    checkCurrent();
    m_done = true;
    m_co.CommitWork();
}

void Transaction::Rollback()
{
    if (m_done) return;
    m_done = true;
    if (m_co.Generation() != m_generation || !m_co.Connected()) {
        m_co.EndLostWork(); // the lost connection took the work with it
        return;
    }
    m_co.RollbackWork();
}

bool IsUpdateConflict(const EDatabaseError &e)
{
    return e.message().contains(QLatin1String("update conflicts with concurrent update"),
                                Qt::CaseInsensitive) ||
           e.message().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

void RunWork(Connection &co, const std::function<void()> &Work)
{
    constexpr qint64 RetryMilliseconds = 60000;
    QElapsedTimer clock;
    clock.start();
    bool lostOnce = false;
    for (;;) {
        const bool outermost = co.TransactionDepth() == 0;
        try {
            Transaction work(co);
            Work();
            work.Commit();
            return;
        } catch (const EConnectionLost &e) {
            // Nothing of the work stands unless the loss met its commit: it runs again once, when the next
            // unit of work has the connection back.
            if (!outermost || e.Committing() || lostOnce) throw;
            lostOnce = true;
            continue;
        } catch (const EDatabaseError &e) {
            if (!outermost || !IsUpdateConflict(e) || clock.elapsed() > RetryMilliseconds) throw;
        }
        // The rows are free again (their holder committed): a short pause of varying length keeps two
        // workstations that lost to the same one from meeting again at once.
        QThread::usleep(QRandomGenerator::global()->bounded(200, 2000));
    }
}

void RunWorkWithin(Connection &co, const std::function<void()> &Work)
{
    if (co.TransactionDepth() > 0)
        Work();
    else
        RunWork(co, Work);
}

AppError OrderNotOpenError()
{
    return AppError(
        TranslateText(639, QStringLiteral("This order has already been closed on another workstation.")),
        639);
}

const char *ClosedOrderWriterSql()
{
    return "RDB$SET_CONTEXT('USER_TRANSACTION', 'CLOSED_ORDER_WRITER', 1)";
}

void AllowClosedOrderWrites(Connection &co)
{
    if (co.TransactionDepth() == 0)
        throw AppError(QStringLiteral("A write to a closed order must run in a unit of work."));
    co.Run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = ") +
               QLatin1String(ClosedOrderWriterSql()) + QStringLiteral("; END"),
           {});
}
