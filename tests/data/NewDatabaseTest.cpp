#include "data/NewDatabase.h"
#include "data/Connection.h"
#include "data/DbBackup.h"
#include "data/PasswordHash.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Installation.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A new installation's default database is made from the template through the upgrade steps: it has the
// current schema, the rows of a new database and the administrator with the installation's initial password.
// A second start leaves it as it is.
TEST(NewDatabase, DefaultDatabaseIsCreatedOnceFromTheTemplate)
{
    AppFolder = ProgramDir() + QLatin1Char('/');
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/"));
    const QString path = CreateDefaultDatabase(folder);
    EXPECT_EQ(path, QDir(folder).filePath("tuvo.fdb"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"tuvo.fdb"});
    {
        Connection co;
        OpenEmbedded(co, path);
        EXPECT_EQ(VersionText(co), "116");
        EXPECT_EQ(SchemaManifest(co), FixtureLines(QStringLiteral("schema/manifest-116.txt")));
        QSqlQuery admin =
            co.Run(QStringLiteral("SELECT w.PWD, w.ISADMIN || w.ISCASHIER || w.ISHOSTESS || w.ISINVCLERK || "
                                  "w.ISPURCHMAN || w.ISWAITRESS, r.NAME FROM WORKER w "
                                  "JOIN SECROLE r ON r.SECROLEID = w.SECROLEID WHERE w.LOGIN = 'admin'"),
                   {});
        ASSERT_TRUE(admin.next());
        const QString password = TInstallation().Value(QStringLiteral("InitialAdminPassword"));
        EXPECT_TRUE(VerifyWorkerPassword(password, admin.value(0).toString()));
        // Every role flag from the start, the cashier's among them (CHAR(1) in UTF8 comes padded).
        EXPECT_EQ(admin.value(1).toString().remove(QLatin1Char(' ')), "111111");
        EXPECT_EQ(admin.value(2).toString(), "admin");
        EXPECT_EQ(co.SelectValue(QStringLiteral("SELECT VAL FROM DBINFO WHERE PARAM = 'name'")).toString(),
                  "velno");
        EXPECT_EQ(co.SelectValue(QStringLiteral("SELECT s.NAME || '@' || l.NAME FROM SALESLOC s JOIN STOCKLOC l "
                                                "ON l.STOCKLOCID = s.STOCKLOCID"))
                      .toString(),
                  "Main@Main")
            << "a store's orders can be brought to another store from the start";
        co.ExecSQL(QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('marker', '1')"));
    }
    EXPECT_EQ(CreateDefaultDatabase(folder), path);
    Connection co;
    OpenEmbedded(co, path);
    EXPECT_EQ(co.SelectValue(QStringLiteral("SELECT VAL FROM DBINFO WHERE PARAM = 'marker'")).toString(),
              "1");
}

// A failed creation leaves nothing behind, so that the next start tries again.
TEST(NewDatabase, FailedCreationLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tuvo.fdb"));
    EXPECT_THROW(CreateNewDatabase(path, dir.filePath(QStringLiteral("missing.dat")), QStringLiteral("pw")),
                 AppError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // A template that is not a database fails when it is opened.
    QFile bad(dir.filePath(QStringLiteral("bad.dat")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database");
    bad.close();
    EXPECT_THROW(CreateNewDatabase(path, bad.fileName(), QStringLiteral("pw")), AppError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"bad.dat"});
}

// A new database is read-write for its owner and group, whatever the mode of the template it comes from.
TEST(NewDatabase, NewFileIsReadWriteForOwnerAndGroup)
{
    AppFolder = ProgramDir() + QLatin1Char('/');
    QTemporaryDir dir;
    const QFile::Permissions ownerAndGroup =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    const struct
    {
        const char *name;
        QFile::Permissions templateMode;
    } cases[] = {{"read-only template", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
                 {"owner-only template", QFile::ReadOwner | QFile::WriteOwner}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath(QString::fromLatin1(c.name) + ".dat");
        ASSERT_TRUE(QFile::copy(AppFolder + "empty.dat", source));
        ASSERT_TRUE(QFile::setPermissions(source, c.templateMode));
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".fdb");
        CreateNewDatabase(path, source, QStringLiteral("pw"));
        EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  ownerAndGroup);
    }
}

// A second program on a database file of this computer is told that the file is in use and how several
// workstations share one database, not that the file may be damaged; the engine's own answer decides.
TEST(NewDatabase, ASecondProgramOnTheSameFileIsToldTheFileIsInUse)
{
    AppFolder = ProgramDir() + QLatin1Char('/');
    QTemporaryDir dir;
    const QString path = CreateDefaultDatabase(dir.filePath(QStringLiteral("data/")));
    Connection co;
    OpenEmbedded(co, path);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a host the probe opens the file through the embedded engine, as the program does.
    env.remove(QStringLiteral("KELTRO_TEST_FB_HOST"));
    env.remove(QStringLiteral("KELTRO_TEST_FB_PORT"));
    env.remove(QStringLiteral("KELTRO_TEST_FB_PASSWORD"));
    env.insert(QStringLiteral("KELTRO_TEST_FB_USER"), QStringLiteral("SYSDBA"));
    second.setProcessEnvironment(env);
    second.start(TestBinDir() + QStringLiteral("/data_probe"), {path, QStringLiteral("0")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 1);
    const QString engine = QString::fromLocal8Bit(second.readAllStandardError());
    const QString text = UnopenedDatabaseText(path, engine);
    EXPECT_TRUE(text.contains(QStringLiteral("is in use by another program"))) << engine.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Firebird server")));
    EXPECT_FALSE(text.contains(QStringLiteral("damaged")));
    EXPECT_TRUE(
        UnopenedDatabaseText(path, QStringLiteral("file is not a valid database")).contains("damaged"));
}
