#include "data/DbUpgrader.h"
#include "data/Connection.h"
#include "foundation/system/AppFolder.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DbUpgraderTest : public ::testing::Test
{
protected:
    void SetUp() override { AppFolder = ProgramDir() + QLatin1Char('/'); }
    QString Open(int version)
    {
        path = dir.filePath(QStringLiteral("hotel.fdb"));
        CopySchemaDatabase(version, path);
        OpenEmbedded(co, path);
        return path;
    }
    // A copy of the database at Version on the test server, which the server may read and write.
    QString ServerCopy(const TestDatabase &server, int version, const QString &name)
    {
        const QString file = server.FilePath(name);
        CopySchemaDatabase(version, file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup);
        return file;
    }
    static void ConnectTo(Connection &c, const TestDatabase &server, const QString &file)
    {
        server.Configure(c);
        c.Database = file;
        c.Connect();
    }
    void SetVersionText(const QString &text)
    {
        co.Run(QStringLiteral("UPDATE DBINFO SET VAL = ? WHERE PARAM = 'version'"), {text});
    }

    QTemporaryDir dir;
    QString path;
    Connection co;
    TestPrompt prompt;
};

} // namespace

// The version is the trimmed text before the first comma; a row without a leading number raises.
TEST_F(DbUpgraderTest, VersionRowIsReadUpToTheFirstComma)
{
    Open(CurrentDbVersion);
    TDbUpgrader upgrader(co);
    const struct
    {
        const char *text;
        int version;
    } cases[] = {{"113", 113}, {" 100 ,more text", 100}, {"113,abc", 113}, {"112,113:7", 112}};
    for (const auto &c : cases) {
        SetVersionText(QString::fromLatin1(c.text));
        EXPECT_EQ(upgrader.ReadDbVersion(), c.version) << c.text;
    }
    for (const char *text : {"abc", "", ",113"}) {
        SetVersionText(QString::fromLatin1(text));
        EXPECT_THROW(upgrader.ReadDbVersion(), EConvertError) << text;
    }
    co.ExecSQL(QStringLiteral("DELETE FROM DBINFO WHERE PARAM = 'version'"));
    EXPECT_THROW(upgrader.ReadDbVersion(), EConvertError);
}

// The current version asks nothing; a newer one is refused with text 593 and stays as it is.
TEST_F(DbUpgraderTest, CurrentVersionPassesAndNewerIsRefused)
{
    Open(CurrentDbVersion);
    EXPECT_TRUE(CheckDbVersion(co));
    SetVersionText(QString::number(CurrentDbVersion + 1));
    EXPECT_FALSE(CheckDbVersion(co));
    EXPECT_TRUE(prompt.Questions.isEmpty());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 593);
    EXPECT_EQ(prompt.Errors[0].message(),
              "You are trying to access database created by new version of the "
              "software.\nPlease update the software with new version.\nThen try to "
              "access database again.");
    EXPECT_EQ(VersionText(co), QString::number(CurrentDbVersion + 1));
    EXPECT_FALSE(QFileInfo::exists(path + ".bak"));
}

// A database at the current version that lacks the program's own indexes gets them at login, unasked.
TEST_F(DbUpgraderTest, CurrentVersionGetsTheMissingIndexes)
{
    Open(CurrentDbVersion);
    const QString index = QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                         "'SORDER_TYPE_ORDERID_DESC_IDX'");
    ASSERT_FALSE(co.SelectValue(index).isNull()) << "the upgrade makes it";
    co.ExecSQL(QStringLiteral("DROP INDEX SORDER_TYPE_ORDERID_DESC_IDX"));
    EXPECT_TRUE(CheckDbVersion(co));
    EXPECT_FALSE(co.SelectValue(index).isNull());
    EXPECT_TRUE(prompt.Questions.isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// The upgrade to the kept stock fills it from the journal of an existing database: the costed rows summed per
// item and location. Then every index of the tables that hold rows has its statistics computed.
TEST_F(DbUpgraderTest, UpgradeKeepsTheStockOfTheJournalAndComputesIndexStatistics)
{
    Open(CurrentDbVersion - 1);
    co.Run(QStringLiteral("INSERT INTO ITEM (ITEMID, NAME) VALUES (501, 'Cola')"), {});
    co.Run(QStringLiteral("INSERT INTO ITEM (ITEMID, NAME) VALUES (502, 'Lime')"), {});
    const char *rows[] = {"501, 1, 10, 2.5", "501, 1, -3, 2.5", "501, 1, 100, NULL",
                          "501, 2, 4, 1.25", "502, 1, -2, 3",   "502, 1, 0.5, 1.1"};
    for (const char *row : rows)
        co.Run(QStringLiteral("INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, COST, CHANGETYPEID) "
                              "VALUES (%1, 3)")
                   .arg(QLatin1String(row)),
               {});
    const QString unknown =
        QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                       "('ITEM', 'INVCHANGE', 'INVONHAND') AND COALESCE(RDB$STATISTICS, 0) = 0");
    ASSERT_GT(co.SelectValue(unknown).toInt(), 0);

    EXPECT_TRUE(CheckDbVersion(co));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(VersionText(co), QString::number(CurrentDbVersion));
    QStringList kept;
    QSqlQuery q = co.Run(QStringLiteral("SELECT ITEMID, STOCKLOCID, QTY, STOCKVALUE FROM INVONHAND "
                                        "ORDER BY ITEMID, STOCKLOCID"),
                         {});
    while (q.next())
        kept << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toDouble())
                    .arg(q.value(3).toDouble());
    q.finish();
    EXPECT_EQ(kept, QStringList({"1 1 5 9.9999", "501 1 7 17.5", "501 2 4 5", "502 1 -1.5 -5.45"}))
        << "item 1 is the journal of the kept database";
    EXPECT_EQ(co.SelectValue(unknown).toInt(), 0);
}

// Cancel leaves the database untouched and makes no backup.
TEST_F(DbUpgraderTest, CancelStopsTheLoginWithoutChanges)
{
    Open(112);
    prompt.Answer = false;
    EXPECT_FALSE(CheckDbVersion(co));
    EXPECT_EQ(prompt.Questions.size(), 1);
    EXPECT_EQ(VersionText(co), "112");
    EXPECT_FALSE(QFileInfo::exists(path + ".bak"));
}

// When no backup can be made the upgrade does not start; the error is shown.
TEST_F(DbUpgraderTest, NoUpgradeWithoutABackup)
{
    Open(112);
    ASSERT_TRUE(QDir().mkpath(path + ".bak")); // a folder where the copy should go
    EXPECT_FALSE(CheckDbVersion(co));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].message().contains(".bak")) << prompt.Errors[0].fullText().toStdString();
    ASSERT_TRUE(co.Connected());
    EXPECT_EQ(VersionText(co), "112");
}

// An existing backup is replaced by a copy of the database as it was before the upgrade.
TEST_F(DbUpgraderTest, ExistingBackupIsOverwritten)
{
    Open(112);
    {
        QFile old(path + ".bak");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old backup");
    }
    EXPECT_TRUE(CheckDbVersion(co));
    Connection backup;
    OpenEmbedded(backup, path + ".bak");
    EXPECT_EQ(VersionText(backup), "112");
}

// A failing statement ends the upgrade: what ran before it in its step stays committed and is recorded in the
// version row, which still reads as the last complete version; the error is shown with texts 690 and 691; the
// next run goes on with the failed statement.
TEST_F(DbUpgraderTest, FailingStepKeepsTheLastGoodVersionAndARerunFinishes)
{
    Open(112);
    // Step 113 adds ROOMTYPE.APPLYTAX6 in its eighth statement.
    co.ExecSQL(QStringLiteral("ALTER TABLE ROOMTYPE ADD APPLYTAX6 CHAR(1)"));
    TDbUpgrader upgrader(co);
    EXPECT_FALSE(upgrader.RunDbUpgrade(112, 113));
    EXPECT_EQ(upgrader.ReadDbVersion(), 112);
    EXPECT_EQ(VersionText(co), "112,113:7");
    ASSERT_EQ(prompt.Messages.size(), 1);
    const QString shown = prompt.Messages[0];
    EXPECT_TRUE(shown.startsWith("Error message occurred while upgrading your DB:\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("APPLYTAX6")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\n\nPlease send this error message to support@keltro-hotel.example"))
        << shown.toStdString();
    EXPECT_TRUE(co.Table("ORDERTYPE").Columns.contains("CALCTAX6")); // the statements before it stay

    co.ExecSQL(QStringLiteral("ALTER TABLE ROOMTYPE DROP APPLYTAX6"));
    EXPECT_TRUE(upgrader.RunDbUpgrade(upgrader.ReadDbVersion(), CurrentDbVersion));
    EXPECT_EQ(VersionText(co), "116");
    EXPECT_EQ(SchemaManifest(co), FixtureLines(QStringLiteral("schema/manifest-116.txt")));
}

// A step without statements (78) or without a block in the script only records its version.
TEST_F(DbUpgraderTest, EmptyStepsOnlyRecordTheirVersion)
{
    EXPECT_TRUE(TDbUpgrader::GetStepText(78).isEmpty());
    EXPECT_TRUE(TDbUpgrader::GetMainSqlBlock(6).isEmpty());
    EXPECT_TRUE(TDbUpgrader::GetMainSqlBlock(63).contains("56"));
    EXPECT_TRUE(TDbUpgrader::GetStepText(62).contains("ITEMCAT_ITEMCATID_DESC_IDX"));
    Open(CurrentDbVersion);
    SetVersionText(QStringLiteral("77"));
    TDbUpgrader(co).ApplyDbUpgradeStep(78);
    EXPECT_EQ(VersionText(co), "78");
}

// A database on the server is backed up by the server itself before its upgrade.
TEST_F(DbUpgraderTest, ServerDatabaseIsBackedUpByTheServer)
{
    ASSERT_TRUE(ServerConfigured())
        << "the server tests run through scripts/test.sh, which starts the server";
    TestDatabase server(Where::Server);
    const QString file = ServerCopy(server, 112, QStringLiteral("upgrade-112.fdb"));
    ConnectTo(co, server, file);
    EXPECT_TRUE(CheckDbVersion(co));
    EXPECT_TRUE(prompt.Errors.isEmpty())
        << (prompt.Errors.isEmpty() ? std::string() : prompt.Errors[0].what());
    EXPECT_EQ(VersionText(co), "116");
    EXPECT_GT(QFileInfo(file + ".fbk").size(), 0);
    co.Disconnect();
    QFile::remove(file);
    QFile::remove(file + ".fbk");
}

// The schema of a database on the server never changes while another workstation uses it: the upgrade is
// refused with the number of other connections, and runs once they are closed.
TEST_F(DbUpgraderTest, ServerDatabaseInUseElsewhereIsNotUpgraded)
{
    ASSERT_TRUE(ServerConfigured())
        << "the server tests run through scripts/test.sh, which starts the server";
    TestDatabase server(Where::Server);
    const QString file = ServerCopy(server, 112, QStringLiteral("shared-112.fdb"));
    Connection other;
    ConnectTo(co, server, file);
    ConnectTo(other, server, file);
    EXPECT_FALSE(CheckDbVersion(co));
    EXPECT_TRUE(prompt.Questions.isEmpty()) << "nothing is asked before the others are gone";
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 3301);
    EXPECT_TRUE(prompt.Errors[0].message().contains("1 other connection")) << prompt.Errors[0].what();
    EXPECT_EQ(VersionText(co), "112");
    EXPECT_FALSE(QFileInfo::exists(file + ".fbk"));

    other.Disconnect();
    prompt.Errors.clear();
    EXPECT_TRUE(CheckDbVersion(co));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(VersionText(co), "116");
    co.Disconnect();
    QFile::remove(file);
    QFile::remove(file + ".fbk");
}
