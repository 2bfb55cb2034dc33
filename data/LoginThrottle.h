#pragma once
#include <QtGlobal>
#include <functional>

class Connection;

// Failed logins slow the next attempts of the same worker: the first three in a row cost nothing, then each
// further attempt waits 1, 2, 4 ... seconds after the last failure, at most 30; a successful login starts
// afresh. The count is kept per worker in the database (a DBINFO row "loginfailures <workerid>"), so neither
// a restart of the program nor another workstation starts it afresh; attempts that name no worker count on
// the row of worker 0. The texts of the failures stay as they are.
class TLoginThrottle
{
public:
    // Now: the wall clock in milliseconds (shared across restarts). Wait: lets that many milliseconds pass
    // (the program keeps its windows painting meanwhile).
    using TNow = std::function<qint64()>;
    using TWait = std::function<void(qint64)>;
    TLoginThrottle();
    TLoginThrottle(TNow Now, TWait Wait);

    // The milliseconds the worker's next attempt has still to wait; 0 when it may run at once.
    qint64 WaitBeforeAttempt(Connection &co, int WorkerId) const;
    // Waits what WaitBeforeAttempt says.
    void WaitForTurn(Connection &co, int WorkerId);
    void Failed(Connection &co, int WorkerId);
    void Succeeded(Connection &co, int WorkerId);
    int FailuresInARow(Connection &co, int WorkerId) const;

private:
    TNow m_now;
    TWait m_wait;
};

// The throttle of this workstation's login dialog.
TLoginThrottle &WorkstationLoginThrottle();
