#pragma once
#include "data/Connection.h"
#include "data/NewDatabase.h"
#include "data/Transaction.h"
#include "foundation/system/AppFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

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

// A copy at Path of the database kept beside this program as File, built first by Fill on a new database when
// it is missing or older than the template: a large database is made once, not at every run.
inline void CopyKeptBenchDatabase(const QString &File, const QString &Path,
                                  const std::function<void(Connection &)> &Fill)
{
    const QDir program(QCoreApplication::applicationDirPath());
    AppFolder = program.filePath(QStringLiteral("../bin/"));
    const QString kept = program.filePath(File);
    const QFileInfo keptInfo(kept);
    if (!keptInfo.exists() ||
        keptInfo.lastModified() < QFileInfo(AppFolder + QStringLiteral("empty.dat")).lastModified()) {
        std::printf("building %s once...\n", qPrintable(File));
        std::fflush(stdout);
        const QString building = kept + QStringLiteral(".part");
        QFile::remove(building);
        {
            Connection co;
            ConnectNewBenchDatabase(co, building);
            Fill(co);
        }
        QFile::remove(kept);
        if (!QFile::rename(building, kept)) qFatal("cannot keep the database %s", qPrintable(kept));
    }
    QFile::remove(Path);
    if (!QFile::copy(kept, Path)) qFatal("cannot copy the database %s", qPrintable(kept));
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
}

// A unit of work whose writes include rows of closed orders (a history, the orders of a fixture), declared as
// it begins: the database refuses such writes otherwise. Rolls back unless committed.
class ClosedOrderWrites
{
public:
    explicit ClosedOrderWrites(Connection &co) : m_work(co) { AllowClosedOrderWrites(co); }
    void Commit() { m_work.Commit(); }

private:
    Transaction m_work;
};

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
