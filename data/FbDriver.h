#pragma once
#include <QSqlDriver>
#include <QSet>
#include <QString>
#include <QVariant>
#include <list>
#include <QMultiHash>
#include <memory>

namespace Firebird {
class IMaster;
class IAttachment;
class ITransaction;
class IStatus;
} // namespace Firebird

class FbResult;
class QSqlQuery;
struct FbStatement;

// The Qt SQL driver of the program on Firebird's own interface (firebird/Interface.h). A database name without a
// host opens the embedded engine; with a host, the server at host/port. The attachment speaks UTF8.
//
// A statement is prepared once per attachment and kept, keyed by its exact text, in a cache of the most recently
// used ones (CacheLimit); a query holds its statement while it lives, and a second query of the same text gets a
// statement of its own. Values are positional ("?"; Qt turns ":name" into "?").
//
// Transactions: between beginTransaction and its commit or rollback every statement runs in that one snapshot
// transaction (wait, read-write). Outside it a select runs in a read-only read-committed transaction kept open
// for the life of the attachment (it holds nothing back on the server), and any other statement in a short
// read-write transaction of its own that commits at once. A cursor still open when its transaction ends reads
// its remaining rows into memory first, so that rows read after a commit are still there.
//
// Values: SMALLINT/INTEGER as int, BIGINT as qlonglong, scaled NUMERIC/DECIMAL as double, DOUBLE/FLOAT as
// double, CHAR/VARCHAR as QString (CHAR with its padding), text BLOB as QString, other BLOB as QByteArray,
// DATE/TIME/TIMESTAMP as QDate/QTime/QDateTime, BOOLEAN as bool. A bound Money goes in as its scaled integer.
class FbDriver : public QSqlDriver
{
public:
    static constexpr int CacheLimit = 256;

    FbDriver();
    ~FbDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
              const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    // The attachment still answers.
    bool Alive();
    // The attachment died: forgets every handle of it (transactions, statements, cursors) without waiting on
    // it, and ends up closed. Rows already read stay readable.
    void DropLost();
    // The program's prepare and run of a query made on this driver: the statement is taken from the cache,
    // and Values go into its "?" places in order as they are, without being bound to the query first (Qt's
    // binding keeps each value under a name of its own). False with the query's lastError on a failure.
    static bool Prepare(QSqlQuery &Query, const QString &Sql);
    static bool Exec(QSqlQuery &Query, const QVariantList &Values);
    // How many statements were prepared since the driver was made, and how many wait in the cache.
    qint64 Prepares() const { return m_prepares; }
    // The last statement run outside a unit of work failed at the commit of its own transaction: what it
    // wrote may stand.
    bool FailedAtCommit() const { return m_failedAtCommit; }
    int CachedStatements() const { return int(m_idle.size()); }

private:
    friend class FbResult;
    using Idle = std::list<std::unique_ptr<FbStatement>>;

    Firebird::ITransaction *start(bool write);
    Firebird::ITransaction *readTransaction();
    // Ends a transaction (commit or rollback) after the cursors still open in it read their rows.
    bool end(Firebird::ITransaction *&tra, bool commit);
    void readCursorsOf(Firebird::ITransaction *tra);
    std::unique_ptr<FbStatement> borrow(const QString &sql);
    void giveBack(std::unique_ptr<FbStatement> statement);
    void freeStatement(std::unique_ptr<FbStatement> statement);
    // A schema change: statements prepared before it are not kept.
    void forgetStatements();
    void releaseAll(bool dead);

    Firebird::IMaster *m_master;
    Firebird::IStatus *m_status;
    Firebird::IAttachment *m_att = nullptr;
    Firebird::ITransaction *m_work = nullptr;
    Firebird::ITransaction *m_read = nullptr;
    Idle m_idle; // most recently used first
    QMultiHash<QString, Idle::iterator> m_byText;
    QSet<FbResult *> m_results;
    int m_schema = 0;
    qint64 m_prepares = 0;
    bool m_failedAtCommit = false;
};
