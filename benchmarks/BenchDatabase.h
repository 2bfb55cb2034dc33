#pragma once
#include "data/Connection.h"
#include "data/NewDatabase.h"
#include "foundation/system/AppFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The program folder of the build (for the template database) and a new database at Path made from it,
// without forced writes: the disk's wait at every commit, the same for our code and the bare SQL, would hide
// the difference.
inline void NewBenchDatabase(const QString &Path)
{
    AppFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/"));
    CreateNewDatabase(Path, AppFolder + QStringLiteral("empty.dat"), QStringLiteral("admin"));
    Connection::SetForcedWrites(Path, QString(), 0, QStringLiteral("SYSDBA"), QString(), false);
}

// A new database at Path as above, connected on co through the embedded engine.
inline void ConnectNewBenchDatabase(Connection &co, const QString &Path)
{
    NewBenchDatabase(Path);
    co.Database = Path;
    co.User = QStringLiteral("SYSDBA");
    co.Connect();
}

// The bare cost of a statement: runs it and reads every column of its first Rows rows (all rows when Rows is
// negative).
inline void ReadBare(Connection &co, const QString &Sql, const QVariantList &Values, int Rows = -1)
{
    QSqlQuery q = co.Run(Sql, Values);
    q.setForwardOnly(true);
    const int columns = q.record().count();
    for (int row = 0; (Rows < 0 || row < Rows) && q.next(); ++row)
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(q.value(i));
}

// The application of a benchmark without windows with the benchmark's command line read, and a new database
// named File in a temporary folder, connected on connection.
class BenchCoreApp
{
public:
    BenchCoreApp(int &argc, char **argv, const QString &File) : app(argc, argv)
    {
        benchmark::Initialize(&argc, argv);
        ConnectNewBenchDatabase(connection, dir.filePath(File));
    }
    ~BenchCoreApp() { benchmark::Shutdown(); }
    BenchCoreApp(const BenchCoreApp &) = delete;
    BenchCoreApp &operator=(const BenchCoreApp &) = delete;

    QCoreApplication app;
    QTemporaryDir dir;
    Connection connection;
};
