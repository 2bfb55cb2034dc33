#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/PasswordHash.h"
#include "data/ScriptRunner.h"
#include "data/SqlText.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/FileHelpers.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/dbsupport/TestStockRecosting.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override { AppFolder = ProgramDir() + QLatin1Char('/'); }
    QString Open(int version)
    {
        const QString path = dir.filePath(QStringLiteral("hotel.fdb"));
        CopySchemaDatabase(version, path);
        OpenEmbedded(co, path);
        return path;
    }

    QTemporaryDir dir;
    Connection co;
};

} // namespace

// A database made from the template, with the rows of a new database and of an older installation, and
// upgraded to the current version has exactly the schema of the manifest.
TEST_F(SchemaTest, TemplateUpgradedToTheCurrentVersionMatchesTheManifest)
{
    Open(CurrentDbVersion);
    EXPECT_EQ(VersionText(co), "116");
    const QStringList manifest = SchemaManifest(co);
    EXPECT_EQ(manifest, FixtureLines(QStringLiteral("schema/manifest-116.txt")));
    EXPECT_EQ(manifest.filter(QRegularExpression(QStringLiteral("^table "))).size(), 85);
    EXPECT_EQ(manifest.filter(QRegularExpression(QStringLiteral("^view "))),
              QStringList{"view MENUMODTOTAL"});
}

// The rows carried by the upgrade and what the triggers, defaults and declared references do, one line per
// case of tests/fixtures/schema/behaviour.sql.
TEST_F(SchemaTest, RowsAndTriggersBehaveAsExpected)
{
    Open(CurrentDbVersion);
    QStringList lines;
    QFile script(FixturePath(QStringLiteral("schema/behaviour.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    for (const QString &statement : SplitScript(QString::fromUtf8(script.readAll()))) {
        if (!statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            co.ExecSQL(statement);
            continue;
        }
        QSqlQuery q = co.Run(statement, {});
        while (q.next())
            lines.append(q.value(0).toString().trimmed());
    }
    const QStringList expected = FixtureLines(QStringLiteral("schema/behaviour.expected"));
    for (int i = 0; i < std::max(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines.value(i), expected.value(i)) << "line " << i + 1;
}

// Step 57 turns a database of the last old version (56) into the template.
TEST_F(SchemaTest, Step57TurnsVersion56IntoTheTemplate)
{
    const QString path = dir.filePath(QStringLiteral("t.fdb"));
    ShellCopyFile(ProgramDir() + QStringLiteral("/empty.dat"), path);
    OpenEmbedded(co, path);
    const QStringList templateManifest = SchemaManifest(co);
    ScriptRunner back(co);
    back.Script = QStringLiteral("DROP TRIGGER INVUNIT_BI; DROP TABLE INVUNIT; DROP GENERATOR GEN_INVUNIT_ID;"
                                 "ALTER TABLE ITEM DROP INVUNITID; ALTER TABLE ITEMCAT DROP PARENTICID;"
                                 "INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '56');");
    back.Execute();
    TDbUpgrader(co).ApplyDbUpgradeStep(57);
    EXPECT_EQ(SchemaManifest(co), templateManifest);
    EXPECT_EQ(VersionText(co), "57");
}

namespace {

class UpgradeFrom : public SchemaTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

// Older databases reach the current version with the same schema, after one question and a backup copy; a
// clear worker password is stored as its hash on the way.
TEST_P(UpgradeFrom, ReachesTheCurrentVersionWithTheManifestSchema)
{
    const QString path = Open(GetParam());
    co.ExecSQL(QStringLiteral("UPDATE WORKER SET PWD = 'secret' WHERE LOGIN = 'bob'"));
    TestPrompt prompt;
    TestStockRecosting journal;
    EXPECT_TRUE(CheckDbVersion(co));
    EXPECT_EQ(prompt.Questions.size(), 1);
    EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join('\n').toStdString();
    EXPECT_TRUE(prompt.Errors.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path + ".bak"));
    EXPECT_EQ(VersionText(co), "116");
    EXPECT_EQ(SchemaManifest(co), FixtureLines(QStringLiteral("schema/manifest-116.txt")));
    const QString stored =
        co.SelectValue(QStringLiteral("SELECT PWD FROM WORKER WHERE LOGIN = 'bob'")).toString();
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("secret"), stored)) << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFrom, ::testing::Values(57, 62, 112),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param);
                         });

// Step 82 books the stock that the journal does not explain (5 on hand worth 10.00, the journal explaining 2
// at 1.50) before the stock columns go, in the step's own units of work; a failing booking stops the step
// before the columns are dropped, and the next run books again.
TEST_F(SchemaTest, Step82CarriesUnexplainedStockIntoTheJournal)
{
    Open(81);
    {
        struct FailingJournal : TStockRecosting
        {
            FailingJournal() { Services::Register<TStockRecosting>(this); }
            ~FailingJournal() override { Services::Register<TStockRecosting>(nullptr); }
            void AddChange(Connection &, int, int, int, double, Money) override
            {
                throw AppError("journal down");
            }
        } failing;
        EXPECT_THROW(TDbUpgrader(co).ApplyDbUpgradeStep(82), AppError);
    }
    EXPECT_TRUE(co.Table(QStringLiteral("ITEM")).Columns.contains(QStringLiteral("ONHQTY")));
    EXPECT_EQ(TDbUpgrader(co).ReadDbVersion(), 81);

    TestStockRecosting journal;
    TDbUpgrader(co).ApplyDbUpgradeStep(82);
    EXPECT_EQ(journal.calls, QStringList{"1 1 14 3 2.3333"});
    EXPECT_EQ(VersionText(co), "82");
    EXPECT_FALSE(co.Table(QStringLiteral("ITEM")).Columns.contains(QStringLiteral("ONHQTY")));
    EXPECT_EQ(
        co.SelectValue(QStringLiteral("SELECT SUM(QTY) FROM INVCHANGE WHERE ITEMID = 1 AND STOCKLOCID = 1"))
            .toDouble(),
        5.0);
}
