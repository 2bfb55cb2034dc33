/*
 * Settles where a test's database lives and how to reach it, and connects tests to it.
 * TestDatabase takes its folder and login from the environment or a temporary folder, and
 * Configure hands them to any number of connections. DbTest creates one such database per test and
 * connects to it. GivenValue runs the statements that prepare a test's data, treating writes to
 * order rows apart.
 */
#include "tests/dbsupport/TestDb.h"
#include "data/ScriptRunner.h"
#include "data/Transaction.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

// Only host and folder are required: without the others the user is SYSDBA, the password empty and
// the port 0.
bool ServerConfigured()
{
    return !qEnvironmentVariable("KELTRO_TEST_FB_HOST").isEmpty() &&
           !qEnvironmentVariable("KELTRO_TEST_FB_DIR").isEmpty();
}

void KillAttachment(Connection &victim)
{
    // Asked on the victim itself, because current_connection is the number of the connection that
    // asks.
    const QVariant id = victim.SelectValue(QStringLiteral("select current_connection from rdb$database"));
    Connection admin;
    admin.Database = victim.Database;
    admin.HostName = victim.HostName;
    admin.Port = victim.Port;
    admin.User = victim.User;
    admin.Password = victim.Password;
    admin.Connect();
    // Firebird ends an attachment when its row is deleted from this monitoring table.
    admin.ExecSQL(QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id.toString());
}

TestDatabase::TestDatabase(Where where, bool CreateFile) : Place(where)
{
    User = qEnvironmentVariable("KELTRO_TEST_FB_USER", QStringLiteral("SYSDBA"));
    Password = qEnvironmentVariable("KELTRO_TEST_FB_PASSWORD");
    if (where == Where::Embedded) {
        // The folder and the database in it are deleted with this object; a file in the server's
        // folder is not removed here.
        m_dir = std::make_unique<QTemporaryDir>();
        Folder = m_dir->path();
    } else {
        Host = qEnvironmentVariable("KELTRO_TEST_FB_HOST");
        Port = qEnvironmentVariableIntValue("KELTRO_TEST_FB_PORT");
        Folder = qEnvironmentVariable("KELTRO_TEST_FB_DIR");
    }
    // The server's folder is shared by tests running at the same time, so the name has to be
    // unique.
    Path = FilePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
    // Path is then only a name, and whoever copies a database has to set the connection's Database
    // to the copy.
    if (!CreateFile) return;
    Connection::CreateDatabase(Path, Host, Port, User, Password);
    // Test databases need not survive a power cut: writing without waiting for the disk keeps the tests fast.
    Connection::SetForcedWrites(Path, Host, Port, User, Password, false);
}

QString TestDatabase::FilePath(const QString &name) const
{
    return QDir(Folder).filePath(name);
}

void TestDatabase::Configure(Connection &co) const
{
    co.Database = Path;
    co.HostName = Host;
    co.Port = Port;
    co.User = User;
    co.Password = Password;
}

void DbTest::SetUp()
{
    if (GetParam() == Where::Server) {
        ASSERT_TRUE(ServerConfigured())
            << "the server tests run through scripts/test.sh, which starts the server";
    }
    db = std::make_unique<TestDatabase>(GetParam());
    db->Configure(co);
    co.Connect();
}

void DbTest::RunFixture(const QString &name)
{
    QFile f(FixturePath(QStringLiteral("data/") + name));
    // A failed assertion leaves only this function; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    ScriptRunner runner(co);
    runner.Script = QString::fromUtf8(f.readAll());
    runner.Execute();
}

int DbTest::CountRows(const QString &table)
{
    // The text is joined to the statement, so it may carry a condition, such as "MenuItem where
    // orderid = 5".
    return co.SelectValue(QStringLiteral("select count(*) from ") + table).toInt();
}

std::string WhereName(const ::testing::TestParamInfo<Where> &info)
{
    // gtest accepts only letters, digits and underscores in these names, and they must differ
    // within a suite.
    return info.param == Where::Embedded ? "Embedded" : "Server";
}

QVariant GivenValue(Connection &co, const QString &sql, const QVariantList &values)
{
    // Matches a statement that begins with a writing verb and has one of the four tables as a
    // whole word anywhere after it, also across line breaks. "update MenuItem set qty = 1"
    // matches; "select qty from MenuItem" does not.
    static const QRegularExpression orderRows(
        QStringLiteral("^\\s*(insert|update|delete).*\\b(sorder|menuitem|"
                       "menumod|orderpmnt)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!orderRows.match(sql).hasMatch()) return co.SelectValue(sql, values);
    // The permission comes first and shares one RunWork with the statement it is meant for; the
    // statement's value is passed out through both.
    return RunWork(co, [&] {
        AllowClosedOrderWrites(co);
        return co.SelectValue(sql, values);
    });
}
