// The tasks page reading a tree of 10,000 tasks in five levels, every branch opened, against one bare
// statement reading the same rows in the tree's order. The page reads its rows unordered and puts them in
// order itself, which spares the engine a sort that carries every title along. Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Transaction.h"
#include "reports/organizer/Tasks.h"
#include <QSqlQuery>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int TaskCount = 10000;
TfrmTasks *page = nullptr;

void LoadTree(benchmark::State &state)
{
    for (auto _ : state) {
        page->ReloadTree();
        QCoreApplication::processEvents();
    }
    int nodes = 0;
    for (QTreeWidgetItemIterator it(page->tvTasks); *it; ++it)
        ++nodes;
    state.counters["nodes"] = nodes;
}

void BareRead(benchmark::State &state)
{
    for (auto _ : state)
        ReadBare(
            frmDM->co,
            QStringLiteral("select taskid, title, ttype, priority, duedate, progress, parentid from task "
                           "where progress < 100 order by parentid, pos, taskid"),
            {}, TaskCount);
}

// Four levels of 5, 4, 5 and 5 children, the rest of the tasks spread over the fourth level's tasks.
void MakeTree(Connection &co)
{
    RunWork(co, [&] {
        const auto add = [&co](int Parent, int Pos) {
            QSqlQuery q =
                co.Run(QStringLiteral("insert into task (title, parentid, pos, cdate, progress) values "
                                      "(?, ?, ?, current_timestamp, ?) returning taskid"),
                       {QStringLiteral("Task %1.%2").arg(Parent).arg(Pos), Parent, Pos, Pos * 7 % 100});
            q.next();
            return q.value(0).toInt();
        };
        QList<int> level{0};
        int made = 0;
        for (int children : {5, 4, 5, 5}) {
            QList<int> next;
            for (int parent : level)
                for (int pos = 0; pos < children; ++pos, ++made)
                    next << add(parent, pos);
            level = next;
        }
        for (int i = 0; made < TaskCount; ++i, ++made)
            add(level[i % level.size()], i / int(level.size()));
    });
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("tasks.fdb"));
    MakeTree(bench.dm.co);
    page = new TfrmTasks;
    page->resize(1000, 700);
    page->show();

    RunRatioPairs({{"LoadTree", LoadTree, "BareRead", BareRead}});
    delete page;
    return 0;
}
