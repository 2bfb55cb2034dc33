#include "reports/organizer/Tasks.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "reports/organizer/FindReplace.h"
#include "reports/organizer/PickDate.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

namespace {

// The tasks page on a fresh database, shown as a window of its own, with settings of its own.
class TasksTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        MemIni = std::make_unique<TKeltroMemIniFile>();
    }
    void TearDown() override
    {
        page.reset();
        MemIni.reset();
        CurrentWorkerID = 0;
        DMTestBase::TearDown();
    }
    int Task(int Parent, const QString &Title, int Progress = 0, const char *Opened = "1", int Type = 0)
    {
        QSqlQuery q = dm->co.Run(
            QStringLiteral(
                "insert into task (parentid, title, progress, priority, pos, opened, ttype, cdate) "
                "values (?, ?, ?, 2, (select count(*) from task where parentid = ?), ?, ?, "
                "current_timestamp) returning taskid"),
            {Parent, Title, Progress, Parent, QLatin1String(Opened), Type});
        q.next();
        return q.value(0).toInt();
    }
    void ShowPage()
    {
        page = std::make_unique<TfrmTasks>();
        page->resize(900, 560);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    // The captions of the tree, one per node in the order shown, indented two blanks per level.
    QStringList Tree() const
    {
        QStringList rows;
        for (QTreeWidgetItemIterator it(page->tvTasks); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
                ++depth;
            rows << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
        }
        return rows;
    }
    QTreeWidgetItem *Node(const QString &Caption) const
    {
        for (QTreeWidgetItemIterator it(page->tvTasks); *it; ++it)
            if ((*it)->text(0) == Caption) return *it;
        return nullptr;
    }
    // A key in the tree, the page active again after a dialog.
    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->tvTasks->setFocus();
        QTest::keyClick(page->tvTasks, Qt::Key(Key), Modifiers);
    }

    std::unique_ptr<TfrmTasks> page;
};

// The page made again shows the tree as it was left: opened branches read, closed ones only marked, and the
// node selected at the last close selected again.
TEST_P(TasksTest, TheTreeComesBackWithTheLastNodeSelectedAndClosedBranchesUnread)
{
    const int home = Task(0, "Home");
    Task(home, "Paint");
    const int shop = Task(0, "Shop", 0, "0");
    Task(shop, "Milk");
    Task(0, "Work");
    Task(0, "Old", 100);
    ShowPage();
    EXPECT_EQ(Tree(), QStringList({"[3] 0% Home", "  [3] 0% Paint", "[3] 0% Shop", "[3] 0% Work"}));
    QTreeWidgetItem *closed = Node("[3] 0% Shop");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->childCount(), 0);
    EXPECT_EQ(closed->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    page->SelectTask(Value("select taskid from task where title = 'Work'").toInt());
    EXPECT_EQ(page->edtTitle->text(), "Work");
    page->actShowDone->trigger();
    EXPECT_EQ(Tree().size(), 5);
    SaveRendering("reports-tasks-done-shown", page.get());
    page->actShowDone->trigger();
    SaveRendering("reports-tasks", page.get());
    page.reset();
    EXPECT_EQ(MemIni->ReadInteger("Tasks", "LASTPOS", 0), 3);

    ShowPage();
    EXPECT_EQ(page->edtTitle->text(), "Work");
    EXPECT_EQ(Node("[3] 0% Shop")->childCount(), 0);
    // Expanding reads the branch and keeps it opened.
    page->tvTasks->expandItem(Node("[3] 0% Shop"));
    EXPECT_EQ(Tree(),
              QStringList({"[3] 0% Home", "  [3] 0% Paint", "[3] 0% Shop", "  [3] 0% Milk", "[3] 0% Work"}));
    EXPECT_EQ(Value("select opened from task where taskid = ?", {shop}).toString().trimmed(), "1");
    page->tvTasks->collapseItem(Node("[3] 0% Shop"));
    EXPECT_EQ(Value("select opened from task where taskid = ?", {shop}).toString().trimmed(), "0");
    EXPECT_EQ(Node("[3] 0% Shop")->childCount(), 0);
}

// Siblings come by their position, equal positions by the older task first, whatever order the tasks were
// made in.
TEST_P(TasksTest, SiblingsComeByPositionThenByAge)
{
    const int a = Task(0, "A");
    Task(0, "Z");
    for (const char *title : {"C", "D", "B"})
        Task(a, title);
    Exec(QStringLiteral("update task set pos = case title when 'A' then 1 when 'C' then 2 else "
                        "iif(title = 'Z', 0, 1) end"));
    ShowPage();
    EXPECT_EQ(Tree(), QStringList({"[3] 0% Z", "[3] 0% A", "  [3] 0% D", "  [3] 0% B", "  [3] 0% C"}));
}

// Ticking "Done" on an action hides it while done tasks are hidden, and its parent rises.
TEST_P(TasksTest, DoneHidesTheActionAndRaisesItsParent)
{
    const int home = Task(0, "Home");
    Task(home, "Paint");
    const int wash = Task(home, "Wash");
    ShowPage();
    page->SelectTask(wash);
    QTest::mouseClick(page->chkDone, Qt::LeftButton, {}, QPoint(5, page->chkDone->height() / 2));
    EXPECT_EQ(Tree(), QStringList({"[3] 50% Home", "  [3] 0% Paint"}));
    EXPECT_EQ(Value("select progress from task where taskid = ?", {wash}).toInt(), 100);
    EXPECT_FALSE(Value("select fdate from task where taskid = ?", {wash}).isNull());
}

// Start, then Stop, lists one finished period; the total counts the finished periods only.
TEST_P(TasksTest, StartThenStopListsOneFinishedPeriod)
{
    const int task = Task(0, "Report");
    Exec("insert into tasktime (taskid, workerid, sdate, edate) values (?, 1, ?, ?)",
         {task, QDateTime(QDate(2026, 1, 5), QTime(9, 0)), QDateTime(QDate(2026, 1, 5), QTime(10, 30))});
    CurrentWorkerID = 1;
    ShowPage();
    page->SelectTask(task);
    EXPECT_EQ(page->lblTotal->text(), "01:30 = 1.50 hours");
    EXPECT_EQ(page->btnTimer->text(), "Start");
    QTest::mouseClick(page->btnTimer, Qt::LeftButton);
    EXPECT_EQ(page->btnTimer->text(), "Stop");
    EXPECT_EQ(page->qryTimes->RecordCount(), 2);
    EXPECT_EQ(page->lblTotal->text(), "01:30 = 1.50 hours") << "the running period counts nothing";
    QTest::mouseClick(page->btnTimer, Qt::LeftButton);
    EXPECT_EQ(page->btnTimer->text(), "Start");
    EXPECT_EQ(Value("select count(*) from tasktime where taskid = ? and edate is not null", {task}).toInt(),
              2);
    // Newest first: the finished period just made, then the one read as "01:30".
    Dataset &times = *page->qryTimes;
    ASSERT_EQ(times.RecordCount(), 2);
    EXPECT_EQ(times.ValueAt(0, times.FieldIndex("duration")).toString(), "00:00");
    EXPECT_EQ(times.ValueAt(1, times.FieldIndex("duration")).toString(), "01:30");
}

// The tree's keys: Insert adds a brother, Ctrl+Alt+N a child "-" ready for typing, Ctrl+C twice and Ctrl+V
// paste the first copy, Delete asks and only Yes deletes.
TEST_P(TasksTest, TreeKeysAddCopyPasteAndDelete)
{
    const int home = Task(0, "Home");
    ShowPage();
    page->SelectTask(home);
    Key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Tree(), QStringList({"[3] 0% Home", "  [3] 0% -"}));
    EXPECT_TRUE(page->edtTitle->hasFocus());
    EXPECT_EQ(page->edtTitle->selectedText(), "-");
    QTest::keyClicks(page->edtTitle, "Paint");
    Key(Qt::Key_Insert);
    EXPECT_EQ(Tree(), QStringList({"[3] 0% Home", "  [3] 0% Paint", "  [3] 0% -"}));
    QTest::keyClicks(page->edtTitle, "Wash");
    page->SelectTask(home);
    Key(Qt::Key_C, Qt::ControlModifier);
    page->SelectTask(Value("select taskid from task where title = 'Paint'").toInt());
    page->edtTitle->setText("Paint 2");
    page->actSave->trigger();
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    page->SelectTask(home);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Tree().mid(0, 4), QStringList({"[3] 0% Home", "  [3] 0% Paint 2", "  [3] 0% Wash", "  [3] 0% Home"}))
        << "the first copy, Home's branch, is pasted";
    EXPECT_EQ(Value("select list(title) from task where parentid = -1").toString(), "Paint 2")
        << "the second copy is still held";

    prompt.Answer = false;
    const qsizetype rows = Tree().size();
    Key(Qt::Key_Delete);
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"Do you really want to delete this task?"}));
    EXPECT_EQ(Tree().size(), rows);
    prompt.Answer = true;
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(Tree().isEmpty());
    EXPECT_EQ(Value("select count(*) from task where parentid <> -1").toInt(), 0);
}

// Find opens the branches down to the task found; Find Next goes on and ends with "End of search".
TEST_P(TasksTest, FindOpensTheWayToTheTaskAndFindNextEnds)
{
    const int home = Task(0, "Home", 0, "0");
    const int room = Task(home, "Room", 0, "0");
    Task(room, "Paint the door");
    Task(0, "Buy paint");
    ShowPage();
    EXPECT_EQ(Tree(), QStringList({"[3] 0% Home", "[3] 0% Buy paint"}));
    OnNextModal([](QWidget *Modal) {
        auto *find = qobject_cast<TfrmFindReplace *>(Modal);
        ASSERT_TRUE(find);
        find->edtFindText->setText("aint");
        SaveRendering("reports-tasks-find", find);
        QTest::mouseClick(find->btnOK, Qt::LeftButton);
    });
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(page->edtTitle->text().isEmpty());
    const QString first = page->edtTitle->text();
    EXPECT_EQ(Tree().size(), 4) << "the way to the task is opened";
    Key(Qt::Key_F3);
    EXPECT_NE(page->edtTitle->text(), first);
    EXPECT_TRUE(prompt.Messages.isEmpty());
    Key(Qt::Key_F3);
    EXPECT_EQ(prompt.Messages, QStringList({"End of search"}));

    OnNextModal([](QWidget *Modal) {
        auto *find = qobject_cast<TfrmFindReplace *>(Modal);
        ASSERT_TRUE(find);
        find->edtFindText->setText("nowhere");
        QTest::mouseClick(find->btnOK, Qt::LeftButton);
    });
    page->actFind->trigger();
    EXPECT_EQ(prompt.Messages.last(), "Nothing found");
}

// Moves keep to the ends; Move Top and Ctrl+Down rewrite the positions shown.
TEST_P(TasksTest, MovesReorderTheTree)
{
    Task(0, "A");
    Task(0, "B");
    const int c = Task(0, "C");
    ShowPage();
    page->SelectTask(c);
    page->actMoveTop->trigger();
    EXPECT_EQ(Tree(), QStringList({"[3] 0% C", "[3] 0% A", "[3] 0% B"}));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Tree(), QStringList({"[3] 0% A", "[3] 0% C", "[3] 0% B"}));
    EXPECT_EQ(Value("select pos from task where taskid = ?", {c}).toInt(), 1);
    EXPECT_EQ(page->SelectedTask(), c);
    EXPECT_FALSE(page->actPrintNode->isEnabled());
    EXPECT_FALSE(page->actExportNode->isEnabled());
    EXPECT_EQ(page->actMoveDown->text(), "Move Down     Crtl+Down");
}

// A drop on the task's own branch is refused; one below the last row makes the task a sibling of the last.
// The due-date entries set the date at once and the caption shows it after a blank.
TEST_P(TasksTest, DropsAndDueDates)
{
    const int home = Task(0, "Home");
    const int paint = Task(home, "Paint");
    Task(0, "Work");
    ShowPage();
    EXPECT_FALSE(page->DropTaskAt(home, page->tvTasks->visualItemRect(Node("[3] 0% Paint")).center()));
    const QRect last = page->tvTasks->visualItemRect(Node("[3] 0% Work"));
    EXPECT_TRUE(page->DropTaskAt(paint, QPoint(last.center().x(), last.bottom() + 3)));
    EXPECT_EQ(Tree(), QStringList({"[3] 0% Home", "[3] 0% Work", "[3] 0% Paint"}));
    EXPECT_EQ(page->SelectedTask(), paint);

    const QDate tomorrow = QDate::currentDate().addDays(1);
    Q_EMIT page->cbxDueDate->activated(2);
    EXPECT_EQ(Value("select duedate from task where taskid = ?", {paint}).toDate(), tomorrow);
    EXPECT_EQ(Node("[3] 0% Paint " + tomorrow.toString("yyyy-MM-dd")), page->tvTasks->currentItem());
    EXPECT_EQ(page->cbxDueDate->currentText(), tomorrow.toString("yyyy-MM-dd"));
    OnNextModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmPickDate *>(Modal);
        ASSERT_TRUE(dialog);
        dialog->calDate->setSelectedDate(QDate(2026, 12, 24));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    Q_EMIT page->cbxDueDate->activated(4);
    EXPECT_EQ(Value("select duedate from task where taskid = ?", {paint}).toDate(), QDate(2026, 12, 24));
    Q_EMIT page->cbxDueDate->activated(0);
    EXPECT_TRUE(Value("select duedate from task where taskid = ?", {paint}).isNull());
    EXPECT_EQ(page->tvTasks->currentItem()->text(0), "[3] 0% Paint");
}

INSTANTIATE_TEST_SUITE_P(Db, TasksTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
