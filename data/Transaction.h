#pragma once

class Connection;

// One unit of work: several writes that stand or fall together. Begins in the constructor and rolls back in
// the destructor unless Commit was called. Inside another unit of work it is a savepoint of the outer one, so
// an inner failure undoes only the inner part while the outer may still commit or roll back everything.
// Units of work end in the reverse order of their start. Datasets keep in memory what they posted inside a unit
// of work that rolled back: refresh them. Explicit units of work run in the driver's snapshot isolation.
class Transaction
{
public:
    explicit Transaction(Connection &co);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Commit();
    void Rollback();
    bool Active() const { return !m_done; }

private:
    void checkCurrent() const;

    Connection &m_co;
    int m_level;
    int m_generation;
    bool m_done = false;
};
