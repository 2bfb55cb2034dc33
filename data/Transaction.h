#pragma once
#include "foundation/system/Errors.h"
#include <functional>
#include <type_traits>
#include <utility>

class Connection;
class EDatabaseError;

// One unit of work: several writes that stand or fall together. Begins in the constructor and rolls back in
// the destructor unless Commit was called. Inside another unit of work it is a savepoint of the outer one, so
// an inner failure undoes only the inner part while the outer may still commit or roll back everything.
// Units of work end in the reverse order of their start. Datasets keep in memory what they posted inside a
// unit of work that rolled back: refresh them. Explicit units of work run in the driver's snapshot isolation.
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

// True when the database refused a write because another workstation changed the same row after this unit of
// work began (an update conflict, or a deadlock between two such writers): running the work again from the
// start, with a fresh view, settles it.
bool IsUpdateConflict(const EDatabaseError &e);

// Runs Work as one unit of work and commits it. A write that meets a row another workstation holds waits
// until that one ends; when it committed, the database reports an update conflict and the whole of Work is
// rolled back and run again, with a fresh view of the data, until it succeeds (for up to a minute, after
// which the conflict reaches the caller). Work that met a lost connection before its commit runs once more
// when the connection is back (EConnectionLost when that fails too, or when the loss met the commit). Other
// errors reach the caller at once. Inside a caller's unit of work, Work runs once as a savepoint and a
// conflict reaches the caller: only the outermost unit of work can start again with a fresh view, so callers
// whose work may meet a conflict (closing an order, a payment, a posting) run it through RunWork themselves.
// Work may run several times: it must write only to the database.
void RunWork(Connection &co, const std::function<void()> &Work);

template <class F> auto RunWork(Connection &co, F Work) -> decltype(Work())
{
    using R = decltype(Work());
    if constexpr (std::is_void_v<R>) {
        RunWork(co, std::function<void()>(std::move(Work)));
    } else {
        R result{};
        RunWork(co, std::function<void()>([&] { result = Work(); }));
        return result;
    }
}

// Runs Work as a part of the caller's unit of work when one is open, else as one unit of work of its own
// (RunWork). As a part it has no savepoint of its own: a failure leaves its writes to the caller, whose unit
// of work must then roll back whole. For work that callers never catch midway; it spares the savepoint's
// two statements.
void RunWorkWithin(Connection &co, const std::function<void()> &Work);

// The database keeps the rows of an order that is no longer open (its header, lines, modifiers and its order
// and tip payments) as they are: any write to them fails with AppError 639, whatever command sent it. The
// commands whose work is to change such an order (closing and reopening, a refund's marks, deleting, the
// drawer reconciliation and the end of day, the bill's print marks) declare it inside their unit of work, for
// the rest of it; ClosedOrderWriterSql is that declaration as an expression (of an assignment) for a block
// that opens such work.
void AllowClosedOrderWrites(Connection &co);
// The refusal of a write to an order that is no longer open: the order's own message (639), whether the
// database or a command's own check found it.
AppError OrderNotOpenError();
const char *ClosedOrderWriterSql();
