#include "data/Transaction.h"
#include "data/Connection.h"
#include <QDebug>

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
    if (m_co.Generation() != m_generation || !m_co.Connected())
        throw AppError(
            QStringLiteral("The connection to the database was lost; the transaction was rolled back."));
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
    if (m_co.Generation() != m_generation || !m_co.Connected())
        return; // the lost connection took the work with it
    m_co.RollbackWork();
}
