/*
 * Keeps the rules of the task tree directly in the task and tasktime tables; the only state held
 * in memory is the set of keys in TTaskClipboard. The tree is made of parentid and pos: parent 0
 * is the top level and parent -1 the clipboard, so moving, cutting and pasting are changes of
 * parentid. After a change of progress or parent, RollUpProgress carries the new average upwards.
 * Changes that touch several rows run inside RunWork, and the climb ends at a parent that is not
 * above 0.
 */
#include "reports/organizer/TaskLogic.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Formats.h"
#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

constexpr int Clipboard = -1;

// Ordered by pos and then by key, so tasks with equal positions still come in one fixed order;
// MoveTask and writePositions count on it.
QList<int> taskChildren(Connection &co, int ParentId)
{
    QSqlQuery q =
        co.Run(QStringLiteral("select taskid from task where parentid = ? order by pos, taskid"), {ParentId});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// 0 for a top-level task and also for a task that no longer exists, which ends a climb either way.
int taskParent(Connection &co, int TaskId)
{
    QSqlQuery q = co.Run(QStringLiteral("select parentid from task where taskid = ?"), {TaskId});
    return q.next() ? q.value(0).toInt() : 0;
}

void setParent(Connection &co, int TaskId, int ParentId, int Pos)
{
    co.Run(QStringLiteral("update task set parentid = ?, pos = ? where taskid = ?"), {ParentId, Pos, TaskId});
}

// Positions become 0, 1, 2 and so on without gaps, whatever they were before.
void writePositions(Connection &co, const QList<int> &Ids)
{
    for (int pos = 0; pos < Ids.size(); ++pos)
        co.Run(QStringLiteral("update task set pos = ? where taskid = ?"), {pos, Ids[pos]});
}

// A copy of the task under ParentId, and of its branch under the copy; the copy's key.
int copyBranch(Connection &co, int TaskId, int ParentId)
{
    QSqlQuery q =
        co.Run(QStringLiteral(
                   "insert into task (title, duedate, cdate, fdate, pos, opened, priority, ttype, parentid, "
                   "note, progress) select title, duedate, ?, fdate, pos, opened, priority, ttype, ?, note, "
                   "progress from task where taskid = ? returning taskid"),
               {QDateTime::currentDateTime(), ParentId, TaskId});
    // The returning clause gives the new row's key, under which the children of the original are
    // then copied. The copy is created now but takes over pos, progress and fdate.
    q.next();
    const int copy = q.value(0).toInt();
    for (int child : taskChildren(co, TaskId))
        copyBranch(co, child, copy);
    return copy;
}

// The task at the end of ParentId's children, the positions there rewritten and both parents rolled up;
// refused on the task's own branch.
bool moveInto(Connection &co, int TaskId, int ParentId)
{
    // Putting a task under itself or a descendant would make a ring cut off from the top, so this
    // is checked before anything is written.
    if (TaskBranch(co, TaskId).count(ParentId)) return false;
    const int oldParent = taskParent(co, TaskId);
    // The count is the position after the existing children: with 3 children at 0 to 2 the task
    // gets 3. Within the same parent the count includes the task itself, and writePositions then
    // closes the gap it left.
    setParent(co, TaskId, ParentId, int(taskChildren(co, ParentId).size()));
    writePositions(co, taskChildren(co, ParentId));
    // One parent loses a child and the other gains one, so both averages are computed again; that
    // is why oldParent is read before setParent.
    RollUpProgress(co, oldParent);
    RollUpProgress(co, ParentId);
    return true;
}

} // namespace

QString TaskCaption(int Priority, int Progress, const QString &Title, const QDate &DueDate)
{
    // Priority 2, progress 40 and title "Call" give "[3] 40% Call". The title is filled in last,
    // so a "%1" typed in it is not taken for a marker.
    QString caption = QStringLiteral("[%1] %2% %3")
                          .arg(Priority >= 5 ? QStringLiteral(" ") : QString::number(Priority + 1))
                          .arg(Progress)
                          .arg(Title);
    if (DueDate.isValid())
        caption += QLatin1Char(' ') + FormatDateTime(QLatin1String(ShortDateFormat), DueDate.startOfDay());
    return caption;
}

QString TaskDurationText(qint64 Minutes)
{
    // The minutes become hundredths of an hour, with 30 added to round to the nearest: 80 minutes
    // give "01:20 = 1.33 hours", as (20 * 100 + 30) / 60 is 33. The part stays below 100, since 59
    // minutes give 98.
    return QStringLiteral("%1:%2 = %3 hours")
        .arg(Minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(Minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(QString::number(Minutes / 60) + QLatin1Char('.') +
             QStringLiteral("%1").arg((Minutes % 60 * 100 + 30) / 60, 2, 10, QLatin1Char('0')));
}

QDate TaskDueDate(int Entry, const QDate &Today)
{
    switch (Entry) {
    case 1:
        return Today;
    case 2:
        return Today.addDays(1);
    case 3:
        return Today.addDays(7);
    default:
        return QDate();
    }
}

QList<int> RollUpProgress(Connection &co, int ParentId)
{
    return RunWork(co, [&] {
        QList<int> written;
        // Each step reads what the step before has just written, so the climb must start at the
        // nearest parent. Children at 100, 100 and 0 give 66 by integer division.
        for (int id = ParentId; id > 0; id = taskParent(co, id)) {
            QSqlQuery q = co.Run(
                QStringLiteral("select sum(progress) / count(progress) from task where parentid = ?"), {id});
            // Without children (the last one gone) the task keeps its own progress.
            if (!q.next() || q.value(0).isNull()) continue;
            co.Run(QStringLiteral("update task set progress = ? where taskid = ?"), {q.value(0).toInt(), id});
            written << id;
        }
        return written;
    });
}

QList<int> SaveTaskDetails(Connection &co, const TTaskDetails &Details)
{
    return RunWork(co, [&] {
        // The stored progress as it is now, not as the screen read it.
        QSqlQuery q = co.Run(QStringLiteral("select progress, fdate, parentid from task where taskid = ?"),
                             {Details.TaskId});
        if (!q.next()) throw AppError(QStringLiteral("The task was deleted on another workstation."));
        const int stored = q.value(0).toInt();
        QVariant finished = q.value(1);
        // fdate changes only when 100 is crossed: from 40 to 100 it becomes now, from 100 to 40 it
        // is emptied, and a task saved again at 100 keeps its first date.
        if (stored < 100 && Details.Progress >= 100) finished = QDateTime::currentDateTime();
        if (stored >= 100 && Details.Progress < 100) finished = QVariant();
        co.Run(
            QStringLiteral("update task set title = ?, ttype = ?, priority = ?, duedate = ?, progress = ?, "
                           "note = ?, fdate = ?, mdate = ? where taskid = ?"),
            {Details.Title, Details.Type, Details.Priority,
             Details.DueDate.isValid() ? QVariant(Details.DueDate.startOfDay()) : QVariant(),
             Details.Progress, Details.Note, finished, QDateTime::currentDateTime(), Details.TaskId});
        return stored == Details.Progress ? QList<int>() : RollUpProgress(co, q.value(2).toInt());
    });
}

int AddTask(Connection &co, int ParentId, int Pos, int Priority)
{
    QSqlQuery q = co.Run(QStringLiteral("insert into task (title, parentid, cdate, pos, priority, ttype) "
                                        "values ('-', ?, ?, ?, ?, 0) returning taskid"),
                         {ParentId, QDateTime::currentDateTime(), Pos, Priority});
    q.next();
    return q.value(0).toInt();
}

std::set<int> TaskBranch(Connection &co, int TaskId)
{
    std::set<int> branch{TaskId};
    QList<int> level{TaskId};
    // Only keys that insert reports as new go to the next level, so the walk ends even if parents
    // form a ring.
    while (!level.isEmpty()) {
        QList<int> next;
        for (int id : level)
            for (int child : taskChildren(co, id))
                if (branch.insert(child).second) next << child;
        level = next;
    }
    return branch;
}

void DeleteTaskBranch(Connection &co, int TaskId)
{
    RunWork(co, [&] {
        // A lambda cannot name itself, so it is handed to itself as the first argument.
        const auto remove = [&co](const auto &self, int Id) -> void {
            for (int child : taskChildren(co, Id))
                self(self, child);
            co.Run(QStringLiteral("delete from task where taskid = ?"), {Id});
        };
        remove(remove, TaskId);
    });
}

bool MoveTask(Connection &co, int TaskId, TTaskMove Move)
{
    return RunWork(co, [&] {
        QList<int> siblings = taskChildren(co, taskParent(co, TaskId));
        const int from = int(siblings.indexOf(TaskId));
        // A task deleted meanwhile gets parent 0 from taskParent and is not found among the
        // top-level tasks.
        if (from < 0) return false;
        const int last = int(siblings.size()) - 1;
        int to = from;
        switch (Move) {
        case TTaskMove::Up:
        case TTaskMove::Top:
            if (from == 0) return false;
            to = Move == TTaskMove::Up ? from - 1 : 0;
            break;
        case TTaskMove::Down:
        case TTaskMove::Bottom:
            if (from == last) return false;
            to = Move == TTaskMove::Down ? from + 1 : last;
            break;
        }
        // Moving the last of the keys 7, 8, 9 up goes from 2 to 1: the order becomes 7, 9, 8 with
        // positions 0, 1, 2.
        siblings.move(from, to);
        writePositions(co, siblings);
        return true;
    });
}

bool DropTaskOn(Connection &co, int TaskId, int TargetId)
{
    return RunWork(co, [&] { return moveInto(co, TaskId, TargetId); });
}

bool DropTaskBeside(Connection &co, int TaskId, int SiblingId)
{
    return RunWork(co, [&] { return moveInto(co, TaskId, taskParent(co, SiblingId)); });
}

void PopulatePriority(Connection &co, int TaskId)
{
    RunWork(co, [&] {
        QSqlQuery q = co.Run(QStringLiteral("select priority from task where taskid = ?"), {TaskId});
        if (!q.next()) return;
        const QVariant priority = q.value(0);
        for (int id : TaskBranch(co, TaskId))
            co.Run(QStringLiteral("update task set priority = ? where taskid = ?"), {priority, id});
    });
}

bool TaskTimerRunning(Connection &co, int TaskId)
{
    QSqlQuery q =
        co.Run(QStringLiteral("select first 1 tasktimeid from tasktime where taskid = ? and edate is null"),
               {TaskId});
    return q.next();
}

void StartTaskTimer(Connection &co, int TaskId, int WorkerId)
{
    RunWork(co, [&] {
        if (TaskTimerRunning(co, TaskId))
            throw AppError(QStringLiteral("The time of this task is already being counted."));
        co.Run(QStringLiteral("insert into tasktime (taskid, workerid, sdate) values (?, ?, ?)"),
               {TaskId, WorkerId, QDateTime::currentDateTime()});
    });
}

void StopTaskTimer(Connection &co, int TaskId)
{
    RunWork(co, [&] {
        if (!TaskTimerRunning(co, TaskId))
            throw AppError(QStringLiteral("The time of this task is no longer being counted."));
        co.Run(QStringLiteral("update tasktime set edate = ? where taskid = ? and edate is null"),
               {QDateTime::currentDateTime(), TaskId});
    });
}

qint64 TaskMinutes(Connection &co, int TaskId)
{
    QSqlQuery q = co.Run(QStringLiteral("select sum(datediff(second from sdate to edate)) from tasktime "
                                        "where taskid = ? and edate is not null"),
                         {TaskId});
    // Seconds are added before the division, so two periods of 90 seconds count as 3 minutes, not
    // 2. Without finished periods the sum is null and reads as 0.
    return q.next() ? q.value(0).toLongLong() / 60 : 0;
}

void TTaskClipboard::Empty(Connection &co)
{
    for (int held : taskChildren(co, Clipboard)) {
        if (m_copies.count(held))
            DeleteTaskBranch(co, held);
        else
            setParent(co, held, 0, int(taskChildren(co, 0).size()));
    }
}

int TTaskClipboard::Held(Connection &co)
{
    // Keys grow: the lowest key held was held first.
    return co.SelectValue(QStringLiteral("select min(taskid) from task where parentid = ?"), {Clipboard}).toInt();
}

void TTaskClipboard::Copy(Connection &co, int TaskId)
{
    // The key is remembered only after RunWork has returned, so a copy that failed leaves no key
    // behind.
    m_copies.insert(RunWork(co, [&] { return copyBranch(co, TaskId, Clipboard); }));
}

void TTaskClipboard::Cut(Connection &co, int TaskId)
{
    RunWork(co, [&] {
        // Emptied first, so that the task cut is the only one held and the next Paste takes it.
        Empty(co);
        const int oldParent = taskParent(co, TaskId);
        setParent(co, TaskId, Clipboard, 0);
        RollUpProgress(co, oldParent);
    });
}

bool TTaskClipboard::Paste(Connection &co, int TargetId)
{
    const int pasted = RunWork(co, [&] {
        const int task = Held(co);
        if (!task) return 0;
        // Target 0 places the task at the top level, where RollUpProgress has nothing to do.
        setParent(co, task, TargetId, int(taskChildren(co, TargetId).size()));
        RollUpProgress(co, TargetId);
        return task;
    });
    // Once pasted, a copy is an ordinary task: were its key kept, cutting it later and then
    // cutting another would delete it instead of returning it to the tree. With nothing held, 0 is
    // erased, which changes nothing.
    m_copies.erase(pasted);
    return pasted != 0;
}
