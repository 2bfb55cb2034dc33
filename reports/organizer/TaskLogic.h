#pragma once
#include "data/CodedColumns.h"
#include <QDate>
#include <QList>
#include <QString>
#include <set>

class Connection;

// The rules of the task tree over the Task table, without a window. Each change of several rows is one unit
// of work; new keys come back from their insert. Errors reach the caller as exceptions.

// "[%s] %s %s": the priority shown from 1 (a blank for 5 and above: "None"), the progress with "%", the
// title; a due date follows after a blank.
QString TaskCaption(int Priority, int Progress, const QString &Title, const QDate &DueDate);
// "hh:mm = h.hh hours"; the hours go on past 24.
QString TaskDurationText(qint64 Minutes);
// The due-date list's entries 1 "Today", 2 "Tomorrow", 3 "Next week"; any other gives no date.
QDate TaskDueDate(int Entry, const QDate &Today);

// The average progress of ParentId's children (integer division) written to it, then the same for each
// ancestor up to the top. A task without children keeps its own progress. The tasks written, nearest first.
QList<int> RollUpProgress(Connection &co, int ParentId);
// What the details of a task set.
struct TTaskDetails
{
    int TaskId = 0;
    QString Title;
    int Type = int(TTaskType::tkAction); // a simple action that is done or not, or a task with a progress
    int Priority = 2;
    QDate DueDate;
    int Progress = 0; // for an action: 100 done, 0 not
    QString Note;
};
// Writes the details with `mdate` now; `fdate` is set when the progress reaches 100 and cleared when it drops
// below. When the progress changed, the ancestors are rolled up in the same unit of work: they are answered,
// nearest first (none when it did not change).
QList<int> SaveTaskDetails(Connection &co, const TTaskDetails &Details);
// A new task "-" under ParentId at Pos with that priority, an action; its key.
int AddTask(Connection &co, int ParentId, int Pos, int Priority);
// The task and its whole branch, children first.
void DeleteTaskBranch(Connection &co, int TaskId);
// The task and every task of its branch.
std::set<int> TaskBranch(Connection &co, int TaskId);

enum class TTaskMove
{
    Up,
    Down,
    Top,
    Bottom
};
// Reorders the task among its siblings (by `pos`, then `taskid`) and writes every sibling's `pos` as its
// index. False, and nothing written, when the task already stands at that end.
bool MoveTask(Connection &co, int TaskId, TTaskMove Move);
// The task under TargetId, after its children; refused (false) on the task itself and on its own branch.
bool DropTaskOn(Connection &co, int TaskId, int TargetId);
// The task beside SiblingId, at the end of that level (the top of the tree when SiblingId is top-level).
bool DropTaskBeside(Connection &co, int TaskId, int SiblingId);
// Every task of the branch below TaskId gets its priority.
void PopulatePriority(Connection &co, int TaskId);

// The time log: a running period has no end. Start opens one for the worker from now, Stop ends the running
// one now; each refuses, with a message, when another workstation did it first.
bool TaskTimerRunning(Connection &co, int TaskId);
void StartTaskTimer(Connection &co, int TaskId, int WorkerId);
void StopTaskTimer(Connection &co, int TaskId);
// The whole minutes of the task's finished periods.
qint64 TaskMinutes(Connection &co, int TaskId);

// The task clipboard: the tasks held under parent -1. Copy adds a copy of the task's branch to what is held.
// Cut first empties it (a held copy is deleted, any other held task goes back to the top of the tree), then
// holds the task itself. Paste places the first task held, the one held longest, under the target.
class TTaskClipboard
{
public:
    void Copy(Connection &co, int TaskId);
    void Cut(Connection &co, int TaskId);
    // False when nothing is held.
    bool Paste(Connection &co, int TargetId);
    // The task Paste places; 0 when nothing is held.
    static int Held(Connection &co);

private:
    void Empty(Connection &co);

    // The copies this clipboard made; only these are deleted when the clipboard is emptied.
    std::set<int> m_copies;
};
