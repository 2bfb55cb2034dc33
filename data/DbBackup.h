#pragma once
#include <QString>
#include <functional>

class Connection;

// The backup made before a schema upgrade; raises an AppError when no backup could be made, so that the
// upgrade does not start. A local file is copied to its path + ".bak" while the connection is closed, so that
// no attachment holds the file during the copy; the connection is opened again afterwards. A database on a
// server is backed up by the server itself, through its services, into its path + ".fbk" on the server's
// computer.
void BackupDatabase(Connection &co);

// Runs Work while the connection to a local file is closed (so that no attachment of this process holds the
// file), without its reconnection handler, and opens it again afterwards, also when Work raises.
void WhileDatabaseClosed(Connection &co, const std::function<void()> &Work);

// The backup copy of a local database file made before its upgrade: Path + ".bak".
QString BackupPathOf(const QString &Path);
// What the user reads when the local database file at Path cannot be opened, by the engine's own message:
// held by another program on this computer (the embedded engine opens a file for one program alone), or
// damaged or unreadable, with where its backup copy lies or that it has none.
QString UnopenedDatabaseText(const QString &Path, const QString &EngineMessage);
