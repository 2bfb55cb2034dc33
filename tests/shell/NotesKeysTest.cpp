#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/ReportServices.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/FormHelpers.h"
#include "reports/organizer/Notes.h"
#include "reports/organizer/ReportPages.h"
#include "reports/organizer/Tasks.h"
#include "shell/MainCommands.h"
#include "shell/MainWindow.h"
#include "tests/shell/MainWindowDbTest.h"
#include "tests/shell/ShellFakes.h"
#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// The notes page docked in the main window on a fresh database, an administrator logged in and the reports'
// service commands (the clean-up on Ctrl+Alt+D) available.
class NotesKeysTest : public MainWindowDbTest
{
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterReportPages();
        IsAdmin = true;
        WorkerRights[srNotes] = true;
        WorkerRights[srTasks] = true;
        main->ApplyRoleRights();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        Services::Register<TReportPages>(nullptr);
        MainWindowDbTest::TearDown();
    }
    TfrmNotes *DockNotes()
    {
        action("actNotes")->trigger();
        return qobject_cast<TfrmNotes *>(DockedForm.data());
    }

    FakeEndOfDay endOfDay;
};

TEST_P(NotesKeysTest, CtrlAltDOnThePageDeletesTheNoteAndNeverStartsTheCleanUp)
{
    Exec("insert into Note (title, cdate, mdate) values ('Keep', current_timestamp, current_timestamp)");
    ASSERT_TRUE(action("actService3")->isEnabled());
    TfrmNotes *page = DockNotes();
    ASSERT_TRUE(page);
    prompt.Answer = false;
    for (QWidget *focus : {static_cast<QWidget *>(page->memBody), static_cast<QWidget *>(page->edtTitle)}) {
        prompt.Questions.clear();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(prompt.Questions, QStringList({"Delete note?"})) << focus->objectName().toStdString();
    }
    EXPECT_TRUE(endOfDay.Backups.isEmpty());

    // Another page docked: the key is the main window's again, and the notes page asks nothing.
    QPointer<QWidget> other;
    ShowDockedForm([](QWidget *parent) { return new FakePage(QStringLiteral("Other"), 0, parent); }, other);
    prompt.Questions.clear();
    QTest::keyClick(main.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(prompt.Questions.size(), 1);
    EXPECT_NE(prompt.Questions.first(), "Delete note?");
    EXPECT_EQ(Value("select count(*) from Note").toInt(), 1);
}

// "Tasks..." docks the tasks page; there Ctrl+Alt+D asks the page's question only, from the tree and from the
// title alike, and No keeps the task.
TEST_P(NotesKeysTest, CtrlAltDOnTheTasksPageAsksOnlyItsQuestion)
{
    Exec("insert into task (title, parentid, pos, cdate) values ('Keep', 0, 0, current_timestamp)");
    ASSERT_TRUE(action("actTasks")->isEnabled());
    ASSERT_TRUE(action("actService3")->isEnabled());
    action("actTasks")->trigger();
    auto *page = qobject_cast<TfrmTasks *>(DockedForm.data());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->SelectedTask());
    prompt.Answer = false;
    for (QWidget *focus : {static_cast<QWidget *>(page->tvTasks), static_cast<QWidget *>(page->edtTitle)}) {
        prompt.Questions.clear();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(prompt.Questions, QStringList({"Do you really want to delete this task?"}))
            << focus->objectName().toStdString();
    }
    EXPECT_TRUE(endOfDay.Backups.isEmpty());
    EXPECT_EQ(Value("select count(*) from task").toInt(), 1);
}

// The page's buttons show with the "Standard" or the "Header" tool bar and hide without both.
TEST_P(NotesKeysTest, PageButtonsFollowTheToolBars)
{
    TfrmNotes *page = DockNotes();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->pnlButtons->isVisible());
    main->Commands->actToolbarStandard->trigger();
    EXPECT_TRUE(page->pnlButtons->isVisible()) << "the header bar is still shown";
    main->Commands->actToolbarHeader->trigger();
    EXPECT_FALSE(page->pnlButtons->isVisible());
    main->Commands->actToolbarHeader->trigger();
    EXPECT_TRUE(page->pnlButtons->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Db, NotesKeysTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
