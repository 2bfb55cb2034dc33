#pragma once
#include "foundation/system/Errors.h"
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>

class FbDriver;
class QSqlError;

// A failed database operation: the server's message and the statement that failed (empty for a connect).
class EDatabaseError : public AppError
{
public:
    EDatabaseError(const QString &message, const QString &statement, int textNo = 0);
    const QString &Statement() const { return m_statement; }

private:
    QString m_statement;
};

// A column's name as the user reads it where no page gives it one: "NAME" is "Name".
QString ColumnCaption(const QString &Column);

// A value that a row cannot be stored without was left empty: the program's words (text 15352) naming the
// field, never the engine's. Raised before the engine is asked where the page knows the field is required,
// else for the engine's refusal of a null in a NOT NULL column (its own message goes to the log only).
class ERequiredValue : public EDatabaseError
{
public:
    ERequiredValue(const QString &FieldName, const QString &Column);
    // The column the engine refused empty (upper case); empty when the page refused the row first.
    const QString &Column() const { return m_column; }

private:
    QString m_column;
};

// The connection to the server was lost (the server stopped, the network dropped). It says in the program's
// words what became of the action: not done (text 18171), or, when the commit itself met the loss, perhaps
// done (text 18172); the driver's message goes to the log only.
class EConnectionLost : public EDatabaseError
{
public:
    explicit EConnectionLost(bool Committing);
    // The loss met the commit: whether the work stands is not known.
    bool Committing() const { return m_committing; }

private:
    bool m_committing;
};

// What the dataset layer needs to know of a table: its stored columns (upper case, computed ones left out)
// and the columns of its primary key.
struct TableInfo
{
    QStringList Columns;
    QStringList KeyFields;
    QStringList Required; // NOT NULL without a default: a row cannot be stored without a value
};

// The program's connection to its Firebird database through our own Qt driver (FbDriver). A database path
// without a host opens the embedded engine in this process; with a host the server at HostName:Port is used.
// The user and password come from the caller (values of the installation), never from code.
//
// Statements are prepared once and kept by the driver. Outside a Transaction a select reads in a read-only
// read-committed transaction kept open, and any other statement commits on its own. A failure of the server becomes an
// EDatabaseError here and nowhere else. When the failure turns out to be a lost connection, every handle of
// the dead attachment is dropped (the driver with its transaction and statements) and EConnectionLost is
// raised; the next statement that needs the connection has Restore open it again first. A read outside a unit
// of work that met the loss is read again once the connection is back; a unit of work is run again by RunWork.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString Database;
    QString HostName;
    int Port = 3060;
    QString User;
    QString Password;
    // Runs when a statement needs the connection after it was lost, while no unit of work of the lost
    // attachment is still open: connects again, or raises EConnectionLost when it gives up.
    std::function<void()> Restore;

    void Connect();
    void Disconnect();
    bool Connected() const;
    // The connection was lost and not opened again since.
    bool Lost() const { return m_lost; }

    // Creates an empty database (dialect 3, UTF8, page size 16384); a host makes the server create it.
    static void CreateDatabase(const QString &database, const QString &hostName, int port,
                               const QString &user, const QString &password);
    // Switches the database's forced writes (each commit waits for the disk) on or off; nobody else may be
    // attached.
    static void SetForcedWrites(const QString &database, const QString &hostName, int port,
                                const QString &user, const QString &password, bool on);

    // Runs one statement as it is, without parameters (scripts, DDL).
    void ExecSQL(const QString &sql);
    // Runs a statement with positional values ("?"); Money values are bound exactly, as their scaled integer.
    // The query reads forward only; a select's rows are ready to be read.
    QSqlQuery Run(const QString &sql, const QVariantList &values);
    // A statement prepared once, to be run many times by Exec with positional values.
    QSqlQuery Prepare(const QString &sql);
    // Runs a prepared statement with the values, bound as Run binds them.
    void Exec(QSqlQuery &query, const QVariantList &values);
    // The first column of the first row of a select, null when there is none; a failed fetch raises.
    QVariant SelectValue(const QString &sql, const QVariantList &values = {});
    // A value that changes whenever a row of one of the Tables is added or removed or one of its columns
    // changes, here or on another workstation, read in one small statement: lists read from the tables are
    // read again only when the value differs from the one taken with them. A table comes with its columns.
    QVariant RowsStamp(const QList<QStringList> &Tables);
    // A row of a select "with lock" is locked only as it is fetched, and the driver reports a failed fetch
    // (another workstation changed the row) only as the end of the rows: FetchLocked fetches the next row and
    // raises that failure, so that the unit of work runs again. False when there is no row.
    bool FetchLocked(QSqlQuery &query);
    // Runs a select "with lock" and locks its first row until the unit of work ends; false when there is
    // none.
    bool LockRow(const QString &sql, const QVariantList &values);

    // Columns and key of a table, read once from the system tables.
    TableInfo Table(const QString &name);
    // Forgets what was read of the tables (after the schema changed).
    void ForgetTables() { m_tables.clear(); }
    // Statements prepared on this connection so far, and those the driver keeps ready for their next run.
    qint64 Prepares() const;
    int CachedStatements() const;

    // Explicit transactions (see Transaction): the depth of nesting and a number that changes with every
    // connect, so that a unit of work notices that its connection was lost underneath it.
    int TransactionDepth() const { return m_depth; }
    int Generation() const { return m_generation; }
    void BeginWork();
    void CommitWork();
    void RollbackWork();
    // A unit of work begun on an attachment that was lost has ended (it took its work with it).
    void EndLostWork();

    // Raises the error of a failed operation: checks first whether the connection was lost.
    [[noreturn]] void Fail(const QSqlError &error, const QString &statement);

private:
    void requireConnected();
    bool isAlive();
    void dropLostAttachment();
    // Runs Read, and once more after a lost connection was opened again when it is a select outside a unit
    // of work: reading again does nothing twice.
    template <class R> R readAgain(const QString &sql, const std::function<R()> &Read);
    QString hidePassword(QString text) const;

    QString m_name;
    FbDriver *m_driver; // owned by m_db
    QSqlDatabase m_db;
    int m_depth = 0;
    int m_lostWork = 0; // units of work of a lost attachment not ended yet
    bool m_lost = false;
    int m_generation = 0;
    QHash<QString, TableInfo> m_tables; // one entry per table of the schema
};
