/*
 * Checks the task organizer from its texts up to its tree: captions, durations and due dates, the
 * date dialog, and the functions that change tasks in the database. The fixture inserts tasks by
 * plain SQL, so no logic under test runs while a tree is built; the tests then call one function
 * and read the columns back. The tree lives in parentid and pos: parent 0 is the top level, parent
 * -1 holds the clipboard, and pos orders the tasks under one parent. Progress travels upwards as
 * the average of the children, priority downwards on request.
 */
#include "reports/organizer/TaskLogic.h"
#include "foundation/controls/KeltroButton.h"
#include "reports/organizer/PickDate.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/support/TestSupport.h"
#include <QCalendarWidget>
#include <QSqlQuery>
#include <QTest>

namespace {

TEST(TaskText, CaptionsAndDurations)
{
    const QDate due(2026, 12, 24);
    // Priorities count from 0 but show from 1, so 2 gives "[3]", while 5 shows as a blank. An
    // invalid due date adds nothing to the caption.
    EXPECT_EQ(TaskCaption(2, 40, "Buy", {}), "[3] 40% Buy");
    EXPECT_EQ(TaskCaption(5, 0, "Buy", {}), "[ ] 0% Buy");
    EXPECT_EQ(TaskCaption(0, 100, "Buy", due), "[1] 100% Buy 2026-12-24");
    // The hours do not wrap at a day: 1500 minutes give "25:00". The decimal part is minutes / 60
    // rounded to two places, so 59 gives 0.98.
    const struct
    {
        qint64 minutes;
        const char *text;
    } durations[] = {{90, "01:30 = 1.50 hours"},
                     {1500, "25:00 = 25.00 hours"},
                     {0, "00:00 = 0.00 hours"},
                     {59, "00:59 = 0.98 hours"}};
    for (const auto &d : durations)
        EXPECT_EQ(TaskDurationText(d.minutes), d.text) << d.minutes;
    // Choice 1 is the same day, 2 the next day and 3 a week later. The start on 30 December
    // carries the last one over the year's end, to 6 January. Choice 0 means no due date and gives
    // an invalid one.
    const QDate today(2026, 12, 30);
    EXPECT_EQ(TaskDueDate(1, today), today);
    EXPECT_EQ(TaskDueDate(2, today), QDate(2026, 12, 31));
    EXPECT_EQ(TaskDueDate(3, today), QDate(2027, 1, 6));
    EXPECT_FALSE(TaskDueDate(0, today).isValid());
}

// The date dialog starts on the due date (today without one) and gives the chosen day on OK only.
TEST(PickDate, OkGivesTheChosenDayAndCancelKeepsTheDate)
{
    QDate date;
    // Arranged before Execute, which blocks until the dialog closes; the handler then operates the
    // dialog from inside that call.
    OnNextModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmPickDate *>(Modal);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Select Date...");
        EXPECT_EQ(dialog->calDate->selectedDate(), QDate::currentDate());
        dialog->calDate->setSelectedDate(QDate(2026, 12, 24));
        SaveRendering("reports-tasks-pick-date", dialog);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(TfrmPickDate::Execute(date));
    EXPECT_EQ(date, QDate(2026, 12, 24));
    OnNextModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmPickDate *>(Modal);
        ASSERT_TRUE(dialog);
        // The date accepted in the first round is now the starting point.
        EXPECT_EQ(dialog->calDate->selectedDate(), QDate(2026, 12, 24));
        dialog->calDate->setSelectedDate(QDate(2027, 1, 1));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TfrmPickDate::Execute(date));
    EXPECT_EQ(date, QDate(2026, 12, 24));
}

// The task tree on a fresh database.
class TaskLogicTest : public DMTestBase
{
protected:
    int Task(int Parent, const QString &Title, int Progress = 0, int Priority = 2)
    {
        // The position is the number of tasks already under the parent, so a new task goes to the
        // end: the first gets 0, the next 1. The parent is bound twice, for the column and for
        // that count.
        QSqlQuery q = dm->co.Run(QStringLiteral("insert into task (parentid, title, progress, priority, pos) "
                                                "values (?, ?, ?, ?, (select count(*) from task where "
                                                "parentid = ?)) returning taskid"),
                                 {Parent, Title, Progress, Priority, Parent});
        q.next();
        return q.value(0).toInt();
    }
    int Column(int Id, const char *Name)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement's text.
        // NULL reads as 0 here, which is why the tests look at the finish date through Value.
        return Value(QStringLiteral("select %1 from task where taskid = ?").arg(QLatin1String(Name)), {Id})
            .toInt();
    }
    // The titles under Parent in their order.
    QStringList Level(int Parent)
    {
        QSqlQuery q =
            dm->co.Run(QStringLiteral("select title, pos from task where parentid = ? order by pos, "
                                      "taskid"),
                       {Parent});
        QStringList titles;
        while (q.next())
            titles << q.value(0).toString();
        return titles;
    }
};

TEST_P(TaskLogicTest, ParentsShowTheIntegerAverageUpToTheTop)
{
    const struct
    {
        // The average is cut and not rounded: (33 + 34) / 2 gives 33.
        int a, b, parent;
    } cases[] = {{50, 100, 75}, {33, 34, 33}, {0, 0, 0}};
    for (const auto &c : cases) {
        const int top = Task(0, "Top");
        const int parent = Task(top, "Parent");
        Task(parent, "A", c.a);
        Task(parent, "B", c.b);
        Task(top, "Other", 100);
        // The result lists the changed tasks from the given one upwards. With 50 and 100 the
        // parent gets 75, and the top, which also has "Other" at 100, gets (75 + 100) / 2 = 87.
        EXPECT_EQ(RollUpProgress(dm->co, parent), QList<int>({parent, top}));
        EXPECT_EQ(Column(parent, "progress"), c.parent) << c.a << " " << c.b;
        EXPECT_EQ(Column(top, "progress"), (c.parent + 100) / 2);
    }
    // The last child gone: the task keeps its own progress.
    const int lone = Task(0, "Lone", 60);
    // The child is created and deleted in one statement. Its 10 must not show in the parent, and a
    // task without children must not fall to 0.
    DeleteTaskBranch(dm->co, Task(lone, "Child", 10));
    RollUpProgress(dm->co, lone);
    EXPECT_EQ(Column(lone, "progress"), 60);
}

TEST_P(TaskLogicTest, DoneSetsTheFinishDateAndRaisesTheParent)
{
    const int parent = Task(0, "Parent");
    const int buy = Task(parent, "Buy");
    // The second child stays at 0, so finishing the first raises the parent to (100 + 0) / 2 = 50.
    Task(parent, "Cook");
    TTaskDetails details{buy, "Buy bread", int(TTaskType::tkAction), 1, QDate(2026, 12, 24), 100, "at the corner"};
    // Returns the tasks above whose progress was recalculated; the list is empty when the saved
    // progress is the same as before.
    EXPECT_EQ(SaveTaskDetails(dm->co, details), QList<int>({parent}));
    EXPECT_EQ(Column(parent, "progress"), 50);
    EXPECT_FALSE(Value("select fdate from task where taskid = ?", {buy}).isNull());
    EXPECT_EQ(Value("select title from task where taskid = ?", {buy}).toString(), "Buy bread");
    details.Title = "Buy rye bread";
    EXPECT_EQ(SaveTaskDetails(dm->co, details), QList<int>()) << "the progress stayed";
    // Taking the progress back from 100 also clears the finish date and lowers the parent again.
    details.Progress = 0;
    SaveTaskDetails(dm->co, details);
    EXPECT_TRUE(Value("select fdate from task where taskid = ?", {buy}).isNull());
    EXPECT_EQ(Column(parent, "progress"), 0);
}

TEST_P(TaskLogicTest, TheTotalCountsFinishedPeriodsOnly)
{
    const int task = Task(0, "Paint");
    // A finished period of 90 minutes, from 8:00 to 9:30, written directly so that the total does
    // not depend on the clock.
    Exec("insert into tasktime (taskid, workerid, sdate, edate) values (?, 1, ?, ?)",
         {task, QDateTime(QDate(2026, 12, 1), QTime(8, 0)), QDateTime(QDate(2026, 12, 1), QTime(9, 30))});
    EXPECT_FALSE(TaskTimerRunning(dm->co, task));
    StartTaskTimer(dm->co, task, 1);
    EXPECT_TRUE(TaskTimerRunning(dm->co, task));
    EXPECT_THROW(StartTaskTimer(dm->co, task, 1), AppError) << "started on another workstation";
    EXPECT_EQ(TaskMinutes(dm->co, task), 90) << "the running period does not count";
    StopTaskTimer(dm->co, task);
    EXPECT_FALSE(TaskTimerRunning(dm->co, task));
    // The period from above and the one just stopped.
    EXPECT_EQ(Value("select count(*) from tasktime where taskid = ? and edate is not null", {task}).toInt(),
              2);
    EXPECT_THROW(StopTaskTimer(dm->co, task), AppError);
    // The period started and stopped here lasted far less than a minute, so the total is still 90.
    EXPECT_EQ(TaskDurationText(TaskMinutes(dm->co, task)), "01:30 = 1.50 hours");
}

TEST_P(TaskLogicTest, AddAndDeleteABranch)
{
    const int top = Task(0, "Top");
    const int added = AddTask(dm->co, top, 0, 4);
    EXPECT_GT(added, top);
    EXPECT_EQ(Level(top), QStringList({"-"}));
    EXPECT_EQ(Column(added, "priority"), 4);
    // The inner call runs first and gives the parent of the outer one, making the branch four
    // levels deep.
    Task(Task(added, "Child"), "Grandchild");
    DeleteTaskBranch(dm->co, top);
    // Counts the whole table, so a descendant left behind without its parent would be noticed.
    EXPECT_EQ(Value("select count(*) from task").toInt(), 0);
}

TEST_P(TaskLogicTest, MovesRewritePositionsAndStopAtTheEnds)
{
    const int a = Task(0, "A"), b = Task(0, "B"), c = Task(0, "C");
    // The cases build on one another: each starts from the order the previous one left. A move
    // that is not possible returns false and leaves the order as it was.
    const struct
    {
        const char *name;
        int task;
        TTaskMove move;
        bool moved;
        QStringList order;
    } cases[] = {
        {"UpAtTheTop", a, TTaskMove::Up, false, {"A", "B", "C"}},
        {"Down", a, TTaskMove::Down, true, {"B", "A", "C"}},
        {"Bottom", b, TTaskMove::Bottom, true, {"A", "C", "B"}},
        {"BottomAtTheEnd", b, TTaskMove::Bottom, false, {"A", "C", "B"}},
        {"Top", b, TTaskMove::Top, true, {"B", "A", "C"}},
        {"Up", c, TTaskMove::Up, true, {"B", "C", "A"}},
        {"DownToTheEnd", c, TTaskMove::Down, true, {"B", "A", "C"}},
    };
    for (const auto &m : cases) {
        EXPECT_EQ(MoveTask(dm->co, m.task, m.move), m.moved) << m.name;
        EXPECT_EQ(Level(0), m.order) << m.name;
    }
    // After all the moves the stored positions still run from 0 without gaps.
    EXPECT_EQ(QList<int>({Column(b, "pos"), Column(a, "pos"), Column(c, "pos")}), QList<int>({0, 1, 2}));
}

TEST_P(TaskLogicTest, DropsOnTheBranchAreRefusedAndBelowTheLastMakeTopLevel)
{
    const int a = Task(0, "A"), child = Task(a, "Child", 100), grandchild = Task(child, "Grandchild");
    const int b = Task(0, "B", 50);
    // A task dropped on itself or on its own descendant would form a loop cut off from the top
    // level.
    EXPECT_FALSE(DropTaskOn(dm->co, a, a));
    EXPECT_FALSE(DropTaskOn(dm->co, a, grandchild));
    EXPECT_EQ(Column(a, "parentid"), 0);
    EXPECT_TRUE(DropTaskOn(dm->co, child, b));
    EXPECT_EQ(Column(child, "parentid"), b);
    // The moved child is the only one there, so the average is its own 100 and replaces the 50.
    EXPECT_EQ(Column(b, "progress"), 100) << "the new parent takes its child's progress";
    EXPECT_EQ(Column(a, "progress"), 0) << "the old parent keeps its own";
    // Beside means under the same parent as the target: b is at the top level, so the task lands
    // there, right after it.
    EXPECT_TRUE(DropTaskBeside(dm->co, grandchild, b));
    EXPECT_EQ(Column(grandchild, "parentid"), 0);
    EXPECT_EQ(Level(0), QStringList({"A", "B", "Grandchild"}));
}

// Two copies are both held and Paste places the first one, then the next; Cut empties the clipboard first.
TEST_P(TaskLogicTest, ClipboardPastesTheFirstTaskHeld)
{
    const int a = Task(0, "A"), b = Task(0, "B"), target = Task(0, "Target");
    Task(a, "A1");
    TTaskClipboard clipboard;
    clipboard.Copy(dm->co, a);
    clipboard.Copy(dm->co, b);
    // Held copies are ordinary tasks under parent -1, so Level can list them.
    EXPECT_EQ(Level(-1), QStringList({"A", "B"})) << "both copies are held";
    // Pasting moves the held task itself, so each paste leaves one fewer and the third finds
    // nothing.
    EXPECT_TRUE(clipboard.Paste(dm->co, target));
    EXPECT_EQ(Level(target), QStringList({"A"})) << "the first copy is pasted";
    EXPECT_EQ(Level(-1), QStringList({"B"}));
    EXPECT_TRUE(clipboard.Paste(dm->co, target));
    EXPECT_EQ(Level(target), QStringList({"A", "B"}));
    EXPECT_FALSE(clipboard.Paste(dm->co, target));

    clipboard.Copy(dm->co, a);
    const int copy = TTaskClipboard::Held(dm->co);
    EXPECT_EQ(Level(copy), QStringList({"A1"})) << "the branch is copied";
    // Emptying the clipboard treats its contents differently: a held copy is deleted, as here,
    // while a task that was cut is an original and returns to the top level, as the next cut
    // shows.
    clipboard.Cut(dm->co, a);
    EXPECT_EQ(Value("select count(*) from task where taskid = ?", {copy}).toInt(), 0);
    clipboard.Cut(dm->co, b);
    EXPECT_EQ(Column(a, "parentid"), 0) << "a cut task goes back to the top, never deleted";
    EXPECT_EQ(Level(a), QStringList({"A1"}));
    EXPECT_EQ(Column(b, "parentid"), -1);
    EXPECT_TRUE(clipboard.Paste(dm->co, target));
    // The same id is found under the target, so the cut task was moved and not copied.
    EXPECT_EQ(Column(b, "parentid"), target);
}

TEST_P(TaskLogicTest, PopulatePriorityReachesGrandchildren)
{
    // The three differ in priority, so the zeros below can come only from the top task; the
    // separate task keeps its 4.
    const int top = Task(0, "Top", 0, 0), child = Task(top, "Child", 0, 3),
              grandchild = Task(child, "G", 0, 5);
    const int other = Task(0, "Other", 0, 4);
    PopulatePriority(dm->co, top);
    EXPECT_EQ(Column(child, "priority"), 0);
    EXPECT_EQ(Column(grandchild, "priority"), 0);
    EXPECT_EQ(Column(other, "priority"), 4);
}

INSTANTIATE_TEST_SUITE_P(Db, TaskLogicTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
