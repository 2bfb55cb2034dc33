#include "data/ScriptRunner.h"
#include "data/Connection.h"
#include "data/SqlText.h"

void ScriptRunner::Execute()
{
    const QStringList statements = SplitScript(Script);
    // Whatever ran before a failure may have changed the schema.
    struct Forget
    {
        Connection &co;
        ~Forget() { co.ForgetTables(); }
    } forget{m_co};
    for (const QString &statement : statements)
        m_co.ExecSQL(statement);
}
