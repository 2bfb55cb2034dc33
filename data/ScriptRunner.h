#pragma once
#include <QString>

class Connection;

// Runs an SQL script statement by statement (see SplitScript), each committing on its own unless a
// Transaction is open. Stops at the first failing statement and raises its EDatabaseError, which names the
// statement.
class ScriptRunner
{
public:
    explicit ScriptRunner(Connection &co) : m_co(co) {}

    QString Script;
    void Execute();

private:
    Connection &m_co;
};
