// A new database at the current version (template copy, first rows, administrator, upgrade from 57), and the
// upgrade from 57 alone, against the bare cost of the upgrade: the same statements run one by one in
// auto-commit, without the progress kept in the version row. Prints the ratio of upgrade to bare upgrade.
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/NewDatabase.h"
#include "data/ScriptRunner.h"
#include "data/SqlText.h"
#include "foundation/system/FileHelpers.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

QString templateFile;
QString seed57; // a database at version 57 with the first rows, forced writes on as an installation has them
QTemporaryDir *work = nullptr;

QString freshCopyOfSeed()
{
    const QString path = work->filePath(QStringLiteral("upgrade.fdb"));
    QFile::remove(path);
    ShellCopyFile(seed57, path);
    return path;
}

void CreateNewDatabaseAt113(benchmark::State &state)
{
    const QString path = work->filePath(QStringLiteral("new.fdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        CreateNewDatabase(path, templateFile, QStringLiteral("admin"));
    }
}

void UpgradeFrom57(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Connection co;
        co.Database = freshCopyOfSeed();
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
        TDbUpgrader upgrader(co);
        state.ResumeTiming();
        for (int N = 58; N <= CurrentDbVersion; ++N)
            upgrader.ApplyDbUpgradeStep(N);
    }
}

void BareUpgradeFrom57(benchmark::State &state)
{
    QStringList statements;
    for (int N = 58; N <= CurrentDbVersion; ++N)
        statements += SplitScript(TDbUpgrader::GetStepText(N));
    for (auto _ : state) {
        state.PauseTiming();
        Connection co;
        co.Database = freshCopyOfSeed();
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
        state.ResumeTiming();
        for (const QString &statement : statements)
            co.ExecSQL(statement);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    work = &dir;
    templateFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/empty.dat"));
    seed57 = dir.filePath(QStringLiteral("seed57.fdb"));
    ShellCopyFile(templateFile, seed57);
    {
        Connection co;
        co.Database = seed57;
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
        ScriptRunner rows(co);
        rows.Script = SchemaScript(QStringLiteral("template-rows.sql"));
        rows.Execute();
    }

    benchmark::RegisterBenchmark("CreateNewDatabaseAt113", CreateNewDatabaseAt113)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("UpgradeFrom57", UpgradeFrom57)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BareUpgradeFrom57", BareUpgradeFrom57)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("UpgradeFrom57") && reporter.times.count("BareUpgradeFrom57"))
        std::printf("ratio upgrade / bare statements: %.2f\n",
                    reporter.times["UpgradeFrom57"] / reporter.times["BareUpgradeFrom57"]);
    benchmark::Shutdown();
    return 0;
}
