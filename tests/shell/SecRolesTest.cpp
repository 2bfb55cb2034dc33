/*
 * Tests the page that edits the rights of security roles, on a real database file in a temporary
 * directory. The check boxes stand for the current row of qrySecRoles: moving to another row
 * reloads them, and Save writes them to paramvalues as a list of numbers joined by semicolons. A
 * null list means the preset and an empty list means no rights, and the tests rest on that
 * difference. The helpers turn the boxes into the same text form, so that shown, stored and preset
 * rights can be compared as strings.
 */
#include "shell/SecRoles.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/SecRights.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/KeltroButton.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The roles page on a fresh database at the current schema, with the roles "admin" and "worker" (no stored
// lists) and one worker of role "worker".
class SecRolesTest : public ::testing::Test
{
protected:
    // The worker gets its role before the page opens; it is the one user that
    // ARoleInUseIsNotDeleted expects to be counted.
    void SetUp() override
    {
        OpenCurrentSchema(dm, dir.path());
        dm.co.ExecSQL(QStringLiteral("update Worker set secroleid = (select secroleid from SecRole "
                                     "where name = 'worker')"));
        page = std::make_unique<TfrmSecRoles>();
        page->show();
    }
    // The page goes before the data module it works on. frmDM is global and would otherwise point
    // to a destroyed fixture in the next test.
    void TearDown() override
    {
        page.reset();
        frmDM = nullptr;
    }

    // Relies on the boxes standing in the order of OfferedSecRights, one for each entry. A right
    // that is not offered gives null, which the callers do not check, so pass offered rights here.
    QCheckBox *Box(TSecRight right)
    {
        const auto &offered = OfferedSecRights();
        for (size_t i = 0; i < offered.size(); ++i)
            if (offered[i].Right == right) return page->lstParams->CheckBoxes()[qsizetype(i)];
        return nullptr;
    }
    // The shown rights as their stored form.
    QString Shown()
    {
        TSecRights rights{};
        for (const TOfferedSecRight &r : OfferedSecRights())
            rights[r.Right] = Box(r.Right)->isChecked();
        return SecRightsText(rights);
    }
    // The preset as the page shows and saves it, with these three rights cleared; the rights that
    // Shown does not read from a box stay false as well.
    QString PresetText()
    {
        TSecRights offered = PresetSecRights();
        offered[srNewQuote] = offered[srQuotes] = offered[srKitchenBar] = false;
        return SecRightsText(offered);
    }
    // Returns the QVariant and not a string, so that a null list can be told from an empty one.
    QVariant Stored(const char *role)
    {
        return dm.co.SelectValue(QStringLiteral("select paramvalues from SecRole where name = ?"),
                                 {QString::fromLatin1(role)});
    }
    void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Declared before dm and so destroyed after it: the directory is removed once the data module
    // is gone.
    QTemporaryDir dir;
    TfrmDM dm;
    TestPrompt prompt;
    std::unique_ptr<TfrmSecRoles> page;
};

} // namespace

TEST_F(SecRolesTest, CheckedRightsAreStoredInAscendingOrder)
{
    // The page's own dataset, so Next and First below also move the row that the boxes show.
    Dataset &roles = *page->qrySecRoles;
    ASSERT_TRUE(roles.Active());
    ASSERT_EQ(page->lstParams->CheckBoxes().size(), 38);
    EXPECT_EQ(page->windowTitle(), "Security Roles");
    EXPECT_EQ(roles.FieldByName("name").AsString(), "admin");
    EXPECT_EQ(Shown(), PresetText()) << "a role without a stored list shows the preset";

    for (QCheckBox *box : page->lstParams->CheckBoxes())
        box->setChecked(false);
    Click(Box(srClients));
    Click(Box(srCreateWorkers));
    Click(Box(srHideClosedOrders));
    Click(page->btnSave);
    EXPECT_EQ(roles.State(), DatasetState::Browse);
    EXPECT_EQ(Stored("admin").toString(), "0;23;40");

    // Another row shows its own rights; coming back shows what was stored.
    roles.Next();
    EXPECT_EQ(Shown(), PresetText());
    roles.First();
    EXPECT_EQ(Shown(), "0;23;40");

    // Nothing checked stores the empty list, which grants nothing.
    for (QCheckBox *box : page->lstParams->CheckBoxes())
        box->setChecked(false);
    Click(page->btnSave);
    // Not null matters here: a null list would bring the preset back instead of granting nothing.
    EXPECT_FALSE(Stored("admin").isNull());
    EXPECT_EQ(Stored("admin").toString(), "");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(SecRolesTest, ANewRoleShowsThePresetUntilSaved)
{
    Dataset &roles = *page->qrySecRoles;
    // All boxes are cleared and saved first, so the preset seen after Add must come from the new
    // row and cannot be left over from the row before.
    roles.First();
    for (QCheckBox *box : page->lstParams->CheckBoxes())
        box->setChecked(false);
    Click(page->btnSave);

    Click(page->btnAdd);
    EXPECT_EQ(roles.State(), DatasetState::Insert);
    EXPECT_EQ(Shown(), PresetText());
    roles.FieldByName("name").SetAsString("night");
    roles.Post(); // only the name: no stored list, its workers get the preset
    EXPECT_TRUE(Stored("night").isNull());

    Click(page->btnEdit);
    EXPECT_EQ(roles.State(), DatasetState::Edit);
    Click(Box(srViewReports));
    Click(page->btnSave);
    // The first save from the boxes turns the null list into a full one: the preset without the
    // three cleared rights, plus the one right just clicked on.
    TSecRights expected = PresetSecRights();
    expected[srNewQuote] = expected[srQuotes] = expected[srKitchenBar] = false;
    expected[srViewReports] = true;
    EXPECT_EQ(Stored("night").toString(), SecRightsText(expected));
}

// Delete first counts the workers of the role. With one worker on it the role stays, and the error
// names both the role and the count.
TEST_F(SecRolesTest, ARoleInUseIsNotDeleted)
{
    Dataset &roles = *page->qrySecRoles;
    ASSERT_TRUE(roles.Locate("name", QStringLiteral("worker")));
    Click(page->btnDelete);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 3201);
    EXPECT_TRUE(prompt.Errors[0].message().contains("\"worker\""))
        << prompt.Errors[0].message().toStdString();
    EXPECT_TRUE(prompt.Errors[0].message().contains(" 1 ")) << "how many workers use it";
    EXPECT_EQ(dm.co.SelectValue("select count(*) from SecRole where name = 'worker'").toInt(), 1);

    // A role nobody uses goes at once, and so does a new row not yet stored.
    ASSERT_TRUE(roles.Locate("name", QStringLiteral("admin")));
    Click(page->btnDelete);
    EXPECT_EQ(dm.co.SelectValue("select count(*) from SecRole where name = 'admin'").toInt(), 0);
    Click(page->btnAdd);
    Click(page->btnDelete);
    // Deleting the row just added drops the pending insert, so "worker" alone is left and no new
    // error appears.
    EXPECT_EQ(roles.RecordCount(), 1);
    EXPECT_EQ(prompt.Errors.size(), 1);
}
