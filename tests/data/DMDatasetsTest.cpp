#include "data/DM.h"
#include "data/Dataset.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The main data module on a fresh database at the current schema.
class DMDatasetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("hotel.fdb"));
        CopySchemaDatabase(113, path);
        OpenEmbedded(dm.co, path);
        frmDM = &dm;
    }
    void TearDown() override { frmDM = nullptr; }

    void Exec(const QString &sql, const QVariantList &values = {}) { dm.co.Run(sql, values); }
    QVariant Select(const QString &sql, const QVariantList &values = {})
    {
        return dm.co.SelectValue(sql, values);
    }
    // The error text a refused change raises.
    template <class F> QString Refusal(F change)
    {
        try {
            change();
        } catch (const AppError &e) {
            return e.message();
        }
        return QString();
    }

    QTemporaryDir dir;
    TfrmDM dm;
    TestPrompt prompt;
};

} // namespace

TEST_F(DMDatasetsTest, WorkersCarryTheStoredRightsOfTheirRole)
{
    Exec("update SecRole set paramvalues = '0;2;11' where name = 'admin'");
    const int admin = Select("select secroleid from SecRole where name = 'admin'").toInt();
    const int plain = Select("select secroleid from SecRole where name = 'worker'").toInt();
    struct Case
    {
        const char *login;
        QVariant secroleid;
        QVariant expected; // a null QVariant: no stored list
    } cases[] = {
        {"norole", QVariant(), QStringLiteral("")},
        {"listed", admin, QStringLiteral("0;2;11")},
        {"nolist", plain, QVariant()},
        {"deleted", 999, QVariant()},
    };
    for (const Case &c : cases)
        Exec("insert into Worker (login, secroleid) values (?, ?)", {QString::fromLatin1(c.login), c.secroleid});

    dm.qryWorkers->Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login);
        ASSERT_TRUE(dm.qryWorkers->Locate("login", QString::fromLatin1(c.login)));
        const Field params = dm.qryWorkers->FieldByName("secroleparams");
        EXPECT_EQ(params.IsNull(), c.expected.isNull());
        EXPECT_EQ(params.AsString(), c.expected.toString());
    }

    // A role changed elsewhere is seen when the workers are read again.
    Exec("update SecRole set paramvalues = '' where name = 'worker'");
    dm.qryWorkers->Close();
    dm.qryWorkers->Open();
    ASSERT_TRUE(dm.qryWorkers->Locate("login", QStringLiteral("nolist")));
    EXPECT_FALSE(dm.qryWorkers->FieldByName("secroleparams").IsNull());
}

TEST_F(DMDatasetsTest, NewWorkersGetDefaultsAndNeedALogin)
{
    dm.qryWorkers->Open();
    dm.qryWorkers->Append();
    for (const char *flag : {"isadmin", "iswaitress", "ishostess", "iscashier", "isinvclerk", "ispurchman"})
        EXPECT_EQ(dm.qryWorkers->FieldByName(flag).AsString(), "0") << flag;
    EXPECT_EQ(dm.qryWorkers->FieldByName("tipsrate").AsInteger(), 0);

    const QString empty = QStringLiteral("Login cannot be empty for worker.");
    EXPECT_EQ(Refusal([&] { dm.qryWorkers->Post(); }), empty) << "never typed";
    EXPECT_EQ(dm.qryWorkers->State(), DatasetState::Insert);
    dm.qryWorkers->FieldByName("login").SetAsString("ann");
    EXPECT_EQ(Refusal([&] { dm.qryWorkers->FieldByName("login").SetAsString(""); }), empty) << "cleared";
    EXPECT_EQ(dm.qryWorkers->FieldByName("login").AsString(), "ann");
    dm.qryWorkers->Post();
    EXPECT_EQ(Select("select count(*) from Worker where login = 'ann' and isadmin = '0' and tipsrate = 0"), 1);
    EXPECT_FALSE(dm.qryWorkers->FieldByName("workerid").IsNull());
}

TEST_F(DMDatasetsTest, TheLastAdministratorKeepsTheFlag)
{
    dm.qryWorkers->SetSQL("select * from Worker order by workerid");
    dm.qryWorkers->Open();
    ASSERT_TRUE(dm.qryWorkers->Locate("login", QStringLiteral("bob")));
    ASSERT_EQ(dm.qryWorkers->FieldByName("isadmin").AsString(), "1");
    EXPECT_TRUE(dm.IsLastAdministrator());

    dm.qryWorkers->Edit();
    const QString refusal = Refusal([&] { SetBoolField(dm.qryWorkers->FieldByName("isadmin"), false); });
    EXPECT_TRUE(refusal.startsWith("You cannot uncheck Is Admin option for this worker.\nBecause of there are no "
                                   "other administrators in this database.\n"));
    EXPECT_EQ(refusal.count('\n'), 3);
    EXPECT_EQ(dm.qryWorkers->FieldByName("isadmin").AsString(), "1");
    dm.qryWorkers->Cancel();

    // A new worker being made an administrator and back does not count as the last one.
    dm.qryWorkers->Append();
    dm.qryWorkers->FieldByName("login").SetAsString("cid");
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), true);
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), false);
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), true);
    dm.qryWorkers->Post();

    // With a second administrator, bob's flag clears.
    ASSERT_TRUE(dm.qryWorkers->Locate("login", QStringLiteral("bob")));
    EXPECT_FALSE(dm.IsLastAdministrator());
    dm.qryWorkers->Edit();
    SetBoolField(dm.qryWorkers->FieldByName("isadmin"), false);
    dm.qryWorkers->Post();
    EXPECT_EQ(Select("select trim(isadmin) from Worker where login = 'bob'").toString(), "0");
}
