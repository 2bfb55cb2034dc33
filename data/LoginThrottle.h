#pragma once
#include <QtGlobal>
#include <functional>

// Failed logins on this workstation slow the next attempts: the first three in a row cost nothing, then each
// further attempt waits 1, 2, 4 ... seconds after the last failure, at most 30; a successful login starts
// afresh. The texts of the failures stay as they are.
class TLoginThrottle
{
public:
    // Now: a steady clock in milliseconds. Wait: lets that many milliseconds pass (the program keeps its
    // windows painting meanwhile).
    using TNow = std::function<qint64()>;
    using TWait = std::function<void(qint64)>;
    TLoginThrottle();
    TLoginThrottle(TNow Now, TWait Wait);

    // The milliseconds the next attempt has still to wait; 0 when it may run at once.
    qint64 WaitBeforeAttempt() const;
    // Waits what WaitBeforeAttempt says.
    void WaitForTurn();
    void Failed();
    void Succeeded();
    int FailuresInARow() const { return m_failures; }

private:
    TNow m_now;
    TWait m_wait;
    int m_failures = 0;
    qint64 m_lastFailure = 0;
};

// The throttle of this workstation's login dialog, kept for the run.
TLoginThrottle &WorkstationLoginThrottle();
