#pragma once
#include <QString>

class Connection;

// Brings the working copy of an old desktop database (TAccessStaging) to version 56, the last desktop
// version, whose tables the converter expects. The steps 2 to 56 are the script "access-steps.sql"; the eight
// data loops are code. The old file itself is never touched: the steps run on its copy.
//
// A failing statement of a step is collected and the step goes on; the version row is still written. A
// failing read or write inside a data loop (but step 9, which skips the order that fails) ends the run by
// raising.
class TAccessDbUpgrader
{
public:
    explicit TAccessDbUpgrader(Connection &co) : m_co(co) {}

    // The collected errors of the run, each after a line break.
    QString ErrorText;

    // 1 when the copy has no DbInfo table, otherwise its 'version' row as a number.
    int ReadAccessDbVersion();
    void WriteAccessDbVersion(int N);
    // Runs one statement; an error is appended to ErrorText and does not stop the caller.
    void ExecAccessStatement(const QString &Text);
    // Runs step N and, above step 2, records N as the version.
    void ApplyAccessUpgradeStep(int N);
    // Applies the steps From + 1 to To; collected errors are shown once at the end with texts 690 and 691.
    void RunAccessUpgrade(int From, int To);

private:
    void changeType(const QString &Table, const QString &Column, const QString &Type);
    void runLoop(int N);

    Connection &m_co;
};
