#pragma once
#include "data/Connection.h"
#include "data/NewDatabase.h"
#include "foundation/system/AppFolder.h"
#include <QCoreApplication>
#include <QDir>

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
