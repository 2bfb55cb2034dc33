#pragma once
#include <QString>

class Connection;

// The schema version this program needs.
constexpr int CurrentDbVersion = 116;

// Brings a database to CurrentDbVersion, one version at a time. Versions 57 to 62 are built-in steps, the
// others blocks of the upgrade script (resource "MAINSQL"); 78 is empty.
//
// Firebird cannot use a table or column in the transaction that created it, so a step cannot be one unit of
// work. Each statement of a step commits on its own together with the progress in the version row: while a
// step N is under way the row reads "<N-1>,<N>:<statements done>", which every reader takes for version N-1,
// and the last statement of the step writes "N". The first failing statement is rolled back and ends the
// upgrade; a later run goes on with that statement. Step 82 books the stock that the journal does not explain
// (TStockRecosting) just before the stock columns are dropped; the last step stores clear worker passwords of
// an older database as hashes.
class TDbUpgrader
{
public:
    explicit TDbUpgrader(Connection &co) : m_co(co) {}

    // The collected error of the last run (empty when it succeeded).
    QString ErrorText;

    // The version row read as a number: the trimmed text before the first ","; raises EConvertError when the
    // row is missing or does not start with a number.
    int ReadDbVersion();
    // Applies the steps From + 1 to To. When a step fails, the error is shown with texts 690 and 691 and the
    // result is false; the version row keeps the last version that fully succeeded.
    bool RunDbUpgrade(int From, int To);
    // Applies step N (from where an interrupted run left it); raises the error of the failing statement.
    void ApplyDbUpgradeStep(int N);
    void WriteDbVersion(int N);

    // Block N of the upgrade script (empty when it has none).
    static QString GetMainSqlBlock(int N);
    // The text of step N: the built-in steps 57 to 62, nothing for 78, otherwise the script's block.
    static QString GetStepText(int N);

private:
    Connection &m_co;
};

// Computes the statistics of every index of the database's own tables, so that the optimizer knows how
// selective each one has become; after an upgrade, after missing indexes were made and at each end of day.
// Each index is one statement outside a unit of work; the first failure reaches the caller.
void ComputeIndexStatistics(Connection &co);

// The text of a schema script compiled into the program ("MAINSQL", "steps.sql", "template-rows.sql").
QString SchemaScript(const QString &Name);

// The check of every login, right after the connection: an older database is upgraded after the user agrees
// and after a backup copy was made (no upgrade without one), a newer one is refused with text 593. A database
// on a server is upgraded only while no other workstation is attached to it (text 3301 says how many are);
// a local file is upgraded on a copy that replaces it once complete, so that an interrupted upgrade leaves
// the file as it was. True lets the login go on: the database is at CurrentDbVersion.
bool CheckDbVersion(Connection &co);
