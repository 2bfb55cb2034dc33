#include "data/services/ReportServices.h"
#include "foundation/system/Errors.h"
#include "logic/FormHelpers.h"
#include "reports/catalogue/DMReports.h"
#include "reports/catalogue/Reports.h"
#include "reports/engine/Report.h"
#include "shell/RegisterServices.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/shell/MainWindowDbTest.h"
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The main window showing on a fresh database; the program's services are registered by each test as it
// needs them.
class ReportsCommandTest : public MainWindowDbTest
{
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        if (HasFatalFailure()) return;
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        dmReports.reset();
        MainWindowDbTest::TearDown();
    }
    QAction *Reports() const { return action("actReports"); }

    // What a test registers, the program's services as well, is taken back after it.
    const Services::TRegistrations registrations;
};

} // namespace

// "Reports..." is shown to administrators and to workers with the right to view reports, and enabled by the
// catalogue alone; it docks the page.
TEST_P(ReportsCommandTest, ReportsCommandDocksThePageOfTheCatalogue)
{
    main->ApplyRoleRights();
    EXPECT_FALSE(Reports()->isEnabled());
    RegisterReportsCatalogue();
    WorkerRights[srViewReports] = true;
    main->ApplyRoleRights();
    ASSERT_TRUE(Reports()->isVisible());
    ASSERT_TRUE(Reports()->isEnabled());
    Services::Get<TReportsCatalogue>().CreateReportsModule();
    Reports()->trigger();
    auto *page = qobject_cast<TfrmReports *>(DockedForm.data());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ReportCode, 0);
    EXPECT_GT(page->trwReports->topLevelItemCount(), 0);
}

// The balance sheet, registered with the program's services, shows in the viewer.
TEST_P(ReportsCommandTest, BalanceSheetShowsInTheViewer)
{
    RegisterServices();
    FakeReportViewer viewer;
    IsAdmin = true;
    main->ApplyRoleRights();
    Services::Get<TReportsCatalogue>().CreateReportsModule();
    Reports()->trigger();
    auto *page = qobject_cast<TfrmReports *>(DockedForm.data());
    ASSERT_TRUE(page);
    const QList<QTreeWidgetItem *> node =
        page->trwReports->findItems(QStringLiteral("Balance Sheet"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(node.size(), 1);
    page->trwReports->setCurrentItem(node[0]);
    page->btnPreview->click();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(u'\n').toStdString();
    ASSERT_EQ(viewer.Shown.size(), 1);
}

KELTRO_DB_TESTS(ReportsCommandTest);
