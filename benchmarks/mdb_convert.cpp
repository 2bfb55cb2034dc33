// Converting an old desktop database at the last old version whose order lines number 100,000 (the whole
// conversion: reading the old file, the copy of every table), against the bare cost of the order lines alone:
// the lines read from the old file and inserted into the new database with one prepared statement in one
// transaction. Both sides read the old file, which no conversion can skip. Prints the ratio.
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/DbConverter.h"
#include "data/MdbReader.h"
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
// The highest MENUITEMID main writes. Its loop starts at 3, so main itself inserts 99,998 rows,
// with the keys 3 to 100,000.
constexpr int Lines = 100000;
// Borrowed from main, which holds the directory as a local object, so the benchmarks can run only
// while main does.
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

void BareReadAndInsertOfTheLines(benchmark::State &state)
{
    // The path has to be taken before the loop body declares its own work, a Transaction that
    // hides the global directory pointer from there on.
    const QString target = work->filePath(QStringLiteral("bare.fdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        // Copying the empty database and connecting to it stay outside the measured time; reading,
        // preparing, inserting and committing fall inside.
        ShellCopyFile(AppFolder + QStringLiteral("empty.dat"), target);
        Connection co;
        co.Database = target;
        co.User = QStringLiteral("SYSDBA");
        co.Connect();
        state.ResumeTiming();
        Transaction work(co);
        const TMdbReader old(oldFile);
        const QStringList names{
            "ADDTIME",          "COOKERID",      "COST",         "FNSHTIME", "HOSTESSID", "ITEMID",
            "MENUITEMID",       "NOTES",         "ORDERID",      "PRICE",    "QTY",       "RCVDTIME",
            "REFUNDMENUITEMID", "REFUNDORDERID", "REFUNDREASON", "SERIALN",  "STATUS"};
        // These two lists run in step: for the n-th listed name, at[n] is its position in an old
        // row and money[n] tells whether that column is of the money kind. Each name must be found
        // exactly once, because the insert has one placeholder per name.
        QList<int> at;
        QList<bool> money;
        const QList<TMdbColumn> columns = old.Columns(QStringLiteral("MenuItem"));
        for (const QString &name : names)
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].Name.toUpper() == name) {
                    at << i;
                    money << (columns[i].Kind == TMdbKind::Money);
                }
        // The 17 names give one question mark plus 16 repeats, so 17 placeholders in the order of
        // names; the values below must keep that order.
        QSqlQuery insert =
            co.Prepare(QStringLiteral("INSERT INTO MENUITEM (%1) VALUES (?%2)")
                           .arg(names.join(u','), QStringLiteral(", ?").repeated(names.size() - 1)));
        old.ReadRows(QStringLiteral("MenuItem"), [&](const QVariantList &row) {
            QVariantList values;
            // Walking at instead of the row puts the values in the insert's order, whatever the
            // column order of the old file. A null money value skips the conversion through text
            // and is passed on as null.
            for (int i = 0; i < at.size(); ++i)
                values << (money[i] && !row[at[i]].isNull()
                               ? QVariant::fromValue(Money::fromText(row[at[i]].toString()))
                               : row[at[i]]);
            co.Exec(insert, values);
        });
        work.Commit();
    }
}
} // namespace

int main(int argc, char **argv)
{
    // The old upgrade lets the window system process messages; no screen is needed for that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while the application object is constructed, so the environment
    // variable has to be set before this.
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
    benchmark::RegisterBenchmark("BareReadAndInsertOfTheLines", BareReadAndInsertOfTheLines)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line can leave a benchmark out. Both names are checked first, since
    // indexing times with a missing name would give zero and a meaningless ratio.
    if (reporter.times.count("ConvertOldFile") && reporter.times.count("BareReadAndInsertOfTheLines"))
        std::printf(
            "ratio conversion / bare read and insert of the lines (both sides read the lines from the old "
            "file, which no conversion can skip): %.2f\n",
            reporter.times["ConvertOldFile"] / reporter.times["BareReadAndInsertOfTheLines"]);
    benchmark::Shutdown();
    return 0;
}
