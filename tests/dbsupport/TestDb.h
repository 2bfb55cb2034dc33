#pragma once
#include "data/Connection.h"
#include "tests/support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Where a test's database lives: a file opened by the embedded engine in this process, or a file served by
// the Firebird server that scripts/test.sh starts on 127.0.0.1 (found through the KELTRO_TEST_FB_*
// variables).
enum class Where
{
    Embedded,
    Server
};
inline void PrintTo(Where where, std::ostream *os)
{
    *os << (where == Where::Embedded ? "embedded" : "server");
}

// A fresh, empty database of one test; or, with CreateFile false, only the place where a test puts the database
// it copies (the file Path is then not made).
struct TestDatabase
{
    explicit TestDatabase(Where where, bool CreateFile = true);

    // Sets the connection's database, host, port, user and password.
    void Configure(Connection &co) const;
    // A path in the database's folder (on the server's file system for the server).
    QString FilePath(const QString &name) const;

    Where Place;
    QString Folder;
    QString Path;
    QString Host;
    int Port = 0;
    QString User;
    QString Password;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// True when the test server's variables are set; a missing server fails the remote tests.
bool ServerConfigured();

// Ends the connection's attachment from a second connection, as an administrator or a server shutdown would:
// the connection finds it lost at its next statement.
void KillAttachment(Connection &victim);

// A test with its own new database, connected, once embedded and once through the server.
class DbTest : public ::testing::TestWithParam<Where>
{
protected:
    void SetUp() override;
    // Runs a script of tests/fixtures/data.
    void RunFixture(const QString &name);
    int CountRows(const QString &table);

    std::unique_ptr<TestDatabase> db;
    Connection co;
};

std::string WhereName(const ::testing::TestParamInfo<Where> &info);

#define KELTRO_DB_TESTS(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(Where::Embedded, Where::Server), WhereName)

// A statement of a test's given state: a write to the rows of orders (closed ones with their lines and payments
// included) goes in as the back office's writers of closed orders write them; any other statement as it is.
QVariant GivenValue(Connection &co, const QString &sql, const QVariantList &values = {});
