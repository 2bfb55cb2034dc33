// Converting an old desktop database whose order lines number 100,000 (the whole conversion: reading the old
// file, its working copy, the copy of every table), against the bare cost of the order lines alone: the same
// rows inserted into the new database with one prepared statement in one transaction. Prints the ratio.
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/DbConverter.h"
#include "data/Transaction.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Money.h"
#include "tests/data/OldDatabaseFixtures.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int Lines = 100000;
QTemporaryDir *work = nullptr;
QString oldFile;

void ConvertOldFile(benchmark::State &state)
{
    const QString target = work->filePath(QStringLiteral("converted.fdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        TDbConverter converter;
        if (!converter.Convert(oldFile, target)) state.SkipWithError("the conversion failed");
    }
}

void BareInsertOfTheLines(benchmark::State &state)
{
    const QString target = work->filePath(QStringLiteral("bare.fdb"));
    const QDateTime added(QDate(2005, 3, 1), QTime(12, 0));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        ShellCopyFile(AppFolder + QStringLiteral("empty.dat"), target);
        Connection co;
        co.Database = target;
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
        state.ResumeTiming();
        Transaction work(co);
        QSqlQuery insert = co.Prepare(QStringLiteral(
            "INSERT INTO MENUITEM (ADDTIME, COOKERID, COST, FNSHTIME, HOSTESSID, ITEMID, MENUITEMID, NOTES, "
            "ORDERID, "
            "PRICE, QTY, RCVDTIME, REFUNDMENUITEMID, REFUNDORDERID, REFUNDREASON, SERIALN, STATUS) VALUES "
            "(?, NULL, ?, NULL, NULL, 1, ?, NULL, 1, ?, 1, NULL, NULL, NULL, NULL, NULL, 0)"));
        for (int i = 1; i <= Lines; ++i)
            co.Exec(insert,
                    {added, QVariant::fromValue(Money()), i, QVariant::fromValue(Money::fromText(u"2.5"))});
        work.Commit();
    }
}
} // namespace

int main(int argc, char **argv)
{
    // The old upgrade lets the window system process messages; no screen is needed for that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    work = &dir;
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    oldFile = dir.filePath(QStringLiteral("lines.mdb"));
    WriteUpgradedJetFile(oldFile, 56, [](Connection &co) {
        Transaction work(co);
        for (int i = 3; i <= Lines; ++i)
            co.Run(QStringLiteral(
                       "INSERT INTO MenuItem (menuitemid, itemid, orderid, qty, status, price, addtime) "
                       "VALUES (?, 1, 1, 1, 0, 2.5, CURRENT_TIMESTAMP)"),
                   {i});
        work.Commit();
    });

    benchmark::RegisterBenchmark("ConvertOldFile", ConvertOldFile)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("BareInsertOfTheLines", BareInsertOfTheLines)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("ConvertOldFile") && reporter.times.count("BareInsertOfTheLines"))
        std::printf("ratio conversion / bare insert of the lines: %.2f\n",
                    reporter.times["ConvertOldFile"] / reporter.times["BareInsertOfTheLines"]);
    benchmark::Shutdown();
    return 0;
}
