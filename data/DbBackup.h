#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class Connection;

// A client of Firebird's service manager for the connection's database: the server's (host and port of the
// connection) or, for a local file, the embedded engine's in this process. Attaches in the constructor and
// detaches in the destructor; each failure raises an AppError with the engine's message (never the password).
class TFbService
{
public:
    explicit TFbService(const Connection &co);
    ~TFbService();
    TFbService(const TFbService &) = delete;
    TFbService &operator=(const TFbService &) = delete;

    // The engine's backup (gbak) of Database, made from a consistent snapshot while others keep working:
    // without Sink into File on the database's computer; with Sink streamed back ("stdout") piece by piece.
    void Backup(const QString &Database, const QString &File,
                const std::function<void(const QByteArray &)> &Sink = {});
    // A new database at Database from the backup File on the database's computer.
    void Restore(const QString &File, const QString &Database);

private:
    void start(const QByteArray &Request, const QString &Failure);
    void waitForEnd(const QString &Failure);

    QString m_password;
    unsigned int m_handle = 0;
};

// The backup made before a schema upgrade; raises an AppError when no backup could be made, so that the
// upgrade does not start. A local file is copied to its path + ".bak" while the connection is closed, so that
// no attachment holds the file during the copy; the connection is opened again afterwards. A database on a
// server is backed up by the server itself, through its services, into its path + ".fbk" on the server's
// computer.
void BackupDatabase(Connection &co);

// Runs Work while the connection to a local file is closed (so that no attachment of this process holds the
// file; a closed connection is not opened again by the reconnection), and opens it again afterwards, also
// when Work raises.
void WhileDatabaseClosed(Connection &co, const std::function<void()> &Work);

// The backup copy of a local database file made before its upgrade: Path + ".bak".
QString BackupPathOf(const QString &Path);
// What the user reads when the local database file at Path cannot be opened, by the engine's own message:
// held by another program on this computer (the embedded engine opens a file for one program alone), or
// damaged or unreadable, with where its backup copy lies or that it has none.
QString UnopenedDatabaseText(const QString &Path, const QString &EngineMessage);
