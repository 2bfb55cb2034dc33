/*
 * Gives each test a data module on its own copy of a schema database. SetUp points the globals
 * AppFolder and frmDM at temporary folders and a new module, then calls UseDatabase, which a test
 * may call again to change to another version. RunWorkstations opens more connections to the same
 * file from other threads. TearDown closes the module and puts AppFolder back, also after a SetUp
 * that stopped at an assertion.
 */
#include "tests/dbsupport/DMTestBase.h"
#include "data/DbUpgrader.h"
#include "foundation/system/AppFolder.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <thread>

void DMTestBase::SetUp()
{
    if (GetParam() == Where::Server) {
        ASSERT_TRUE(ServerConfigured())
            << "the server tests run through scripts/test.sh, which starts the server";
    }
    // The test works on a copy of a schema database, so no empty one is made.
    place = std::make_unique<TestDatabase>(GetParam(), false);
    m_savedAppFolder = AppFolder;
    QFile source(ProgramDir() + QStringLiteral("/installation.ini"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    // MultilineOption lets ^ and $ match at each line, so only the password line changes and the
    // other settings stay as installed.
    text.replace(
        QRegularExpression(QStringLiteral("^DatabasePassword=.*$"), QRegularExpression::MultilineOption),
        QStringLiteral("DatabasePassword=") + place->Password);
    QFile target(programDir.filePath(QStringLiteral("installation.ini")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(text.toUtf8());
    target.close();
    AppFolder = programDir.path() + QLatin1Char('/');

    dm = std::make_unique<TfrmDM>();
    frmDM = dm.get();
    dm->DataFolder = dataDir.path() + QLatin1Char('/');
    dm->ConfigFileName = dm->DataFolder + dm->ConfigName;
    UseDatabase(CurrentDbVersion);
}

void DMTestBase::UseDatabase(int Version)
{
    // Nothing here turns this on again, so a test that wants reconnecting sets it after its last
    // UseDatabase.
    dm->AutoReconnect = false;
    dm->co.Disconnect();
    // Path is still empty on the call from SetUp. Embedded copies are left to dataDir, which
    // deletes its folder.
    if (!Path.isEmpty() && GetParam() == Where::Server) QFile::remove(Path);
    // Tests share the server's folder, hence a unique name there; dataDir belongs to this test
    // alone, so version 57 is simply hotel57.fdb.
    Path = GetParam() == Where::Server
               ? place->FilePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"))
               : dataDir.filePath(QStringLiteral("hotel%1.fdb").arg(Version));
    CopySchemaDatabase(Version, Path);
    // The server reads and writes the file as its own user.
    QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    // Configure also sets Database to the place's own Path, where no file was made, so the copy's
    // path has to be set after it.
    place->Configure(dm->co);
    dm->co.Database = Path;
    dm->co.Connect();
}

void DMTestBase::TearDown()
{
    // No module exists when an assertion ended SetUp early; gtest calls TearDown even then.
    if (dm) {
        dm->AutoReconnect = false;
        dm->co.Disconnect();
    }
    frmDM = nullptr;
    dm.reset();
    if (GetParam() == Where::Server && !Path.isEmpty()) {
        QFile::remove(Path);
        QFile::remove(Path + QStringLiteral(".fbk"));
    }
    AppFolder = m_savedAppFolder;
}

QVariant DMTestBase::Value(const QString &sql, const QVariantList &values)
{
    return GivenValue(dm->co, sql, values);
}

void DMTestBase::Exec(const QString &sql, const QVariantList &values)
{
    GivenValue(dm->co, sql, values);
}

std::vector<std::string>
DMTestBase::RunWorkstations(int Stations, const std::function<void(Connection &co, int Station)> &Work)
{
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock.
    std::vector<std::string> errors(static_cast<size_t>(Stations));
    std::vector<std::thread> stations;
    for (int s = 0; s < Stations; ++s) {
        // The station number is captured by value because the loop goes on changing it; the
        // references stay valid since all threads are joined before the return.
        stations.emplace_back([&, s] {
            try {
                Connection co;
                place->Configure(co);
                co.Database = Path;
                co.Connect();
                Work(co, s);
            } catch (const std::exception &e) {
                // An exception leaving a thread's function would end the whole test program.
                errors[size_t(s)] = e.what();
            }
        });
    }
    for (std::thread &t : stations)
        t.join();
    return errors;
}
