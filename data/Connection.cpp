/*
 * Runs SQL on one Firebird database through a Qt driver object, nests units of work with
 * savepoints and turns failed statements into exceptions. ExecSQL and Prepare first pass
 * requireConnected, which may call Restore; their failures go to Fail, which tells a dead
 * connection from an ordinary error. When the connection is lost, the open m_depth moves into
 * m_lostWork, and Restore is held back until EndLostWork has counted that down to zero. A
 * successful Connect clears this state and raises the generation.
 */
#include "data/Connection.h"
#include "data/FbDriver.h"
#include "data/FirebirdStatus.h"
#include "data/Transaction.h"
#include "foundation/text/Money.h"
#include "foundation/text/Translator.h"
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

// Doubling the inner quotes keeps the text one SQL literal: O'Neil becomes 'O''Neil'. The
// parameter is a copy because replace changes it in place.
QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Host "srv", port 3060 and path "/data/k.fdb" give "srv/3060:/data/k.fdb". Without a host the
// port is ignored and the path stands alone.
QString connectionString(const QString &database, const QString &hostName, int port)
{
    return hostName.isEmpty() ? database : QStringLiteral("%1/%2:%3").arg(hostName).arg(port).arg(database);
}

// Workstation threads make connections at the same moment; a name given twice would let one replace the
// other's driver connection.
QString newConnectionName()
{
    // The increment and the read of the new value are one atomic step, so two threads cannot get
    // the same number; the first name is "keltro-1".
    static std::atomic<int> count{0};
    return QStringLiteral("keltro-%1").arg(++count);
}

// Leading blanks and letter case do not matter, but a query that starts with "with" or with a
// comment does not count as a select, so readAgain runs it only once.
bool isSelect(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

// The column of the engine's refusal of a null in a NOT NULL column ("validation error for column
// "MODCAT"."NAME", value "*** null ***""); empty for any other failure.
QString nullRefusedColumn(const QSqlError &error)
{
    static const QString notValid = QString::number(isc_not_valid);
    // Qt hands out the native code as text, so the engine's constant is turned into text once and
    // compared as a string.
    if (error.nativeErrorCode() != notValid) return QString();
    static const QRegularExpression refusal(QStringLiteral(
        R"re(validation error for column (?:"[^"]*"\.)?"([^"]+)", value "\*\*\* null \*\*\*")re"));
    // The table part is matched but not captured, so "MODCAT"."NAME" yields NAME. Without a match
    // captured(1) is empty, which Fail takes as "some other error".
    return refusal.match(error.databaseText()).captured(1);
}

} // namespace

// Only the first letter stays a capital: "ORDER_NO" becomes "Order_no". An empty name stays empty.
QString ColumnCaption(const QString &Column)
{
    return Column.left(1).toUpper() + Column.mid(1).toLower();
}

ERequiredValue::ERequiredValue(const QString &FieldName, const QString &Column)
    : EDatabaseError(TranslateText(15352, QStringLiteral("\"%1\" cannot be left empty.")).arg(FieldName),
                     QString(), 15352),
      m_column(Column)
{
}

EDatabaseError::EDatabaseError(const QString &message, const QString &statement, int textNo)
    : AppError(message, textNo, statement), m_statement(statement)
{
}

EConnectionLost::EConnectionLost(bool Committing)
    : EDatabaseError(Committing
                         ? TranslateText(18172, QStringLiteral("The connection to the server was lost "
                                                               "while this was being saved; it may have "
                                                               "been saved. Please look before you do it "
                                                               "again."))
                         : TranslateText(18171, QStringLiteral("The connection to the server was lost, "
                                                               "and this was not done. Please try "
                                                               "again.")),
                     QString(), Committing ? 18172 : 18171),
      m_committing(Committing)
{
}

// The members are initialised in the order the class declares them, name and driver before m_db.
// addDatabase then takes ownership of the driver, so it is not deleted here.
Connection::Connection() : m_name(newConnectionName()), m_driver(new FbDriver)
{
    m_db = QSqlDatabase::addDatabase(m_driver, m_name);
}

Connection::~Connection()
{
    m_db.close();
    // removeDatabase expects that no QSqlDatabase object still refers to the connection, so m_db
    // is replaced by an empty one first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::Connect()
{
    // A second call on an open connection changes nothing; in particular the generation and the
    // depth of a running unit of work stay as they are.
    if (m_db.isOpen()) return;
    m_db.setDatabaseName(Database);
    m_db.setHostName(HostName);
    // -1 is Qt's value for "no port set", used when the path is opened without a server.
    m_db.setPort(HostName.isEmpty() ? -1 : Port);
    m_db.setUserName(User);
    m_db.setPassword(Password);
    if (!m_db.open()) {
        const QSqlError e = m_db.lastError();
        // This throws directly instead of through Fail, before the state below is reset. After a
        // failed attempt to reconnect m_lost is therefore still set, and the next statement can
        // try Restore again.
        throw EDatabaseError(hidePassword(e.databaseText().isEmpty() ? e.text() : e.databaseText()),
                             QString());
    }
    ForgetTables();
    m_depth = 0;
    m_lostWork = 0;
    m_lost = false;
    ++m_generation;
}

void Connection::Disconnect()
{
    // Cleared even when the connection is already closed: after a deliberate disconnect,
    // statements get the plain "no connection" error and Restore is not called.
    m_lost = false;
    if (!m_db.isOpen()) return;
    m_db.close();
    m_depth = 0;
}

void Connection::dropLostAttachment()
{
    // Nothing of the dead attachment is asked again: its transactions and statements are let go, and the rows
    // that queries already read stay theirs.
    m_driver->DropLost();
    // Once closed, isOpen is false, so Fail does not take a later error for a second loss and
    // requireConnected takes the path for a lost connection.
    m_db.close();
    // Each open level has to be ended by its own EndLostWork: a loss at depth 2 adds 2, and
    // Restore waits for both.
    m_lostWork += m_depth;
    m_depth = 0;
    m_lost = true;
    ForgetTables();
}

bool Connection::Connected() const
{
    return m_db.isOpen();
}

void Connection::CreateDatabase(const QString &database, const QString &hostName, int port,
                                const QString &user, const QString &password)
{
    const QString target = connectionString(database, hostName, port);
    // The three values are filled in by one arg call, so a "%2" inside a path or password is not
    // taken for a placeholder.
    const QByteArray sql = (QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 16384 "
                                           "DEFAULT CHARACTER SET UTF8")
                                .arg(quoted(target), quoted(user), quoted(password)))
                               .toUtf8();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // The statement needs no attachment beforehand: db starts at zero and receives the handle of
    // the new database. Length 0 tells the API that the text ends with a null character.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        // The statement kept in the error is rebuilt without user and password, so that neither
        // travels with the exception.
        throw EDatabaseError(FirebirdStatusText(status, password),
                             QStringLiteral("CREATE DATABASE ") + quoted(target));
    }
    isc_detach_database(status, &db);
}

void Connection::SetForcedWrites(const QString &database, const QString &hostName, int port,
                                 const QString &user, const QString &password, bool on)
{
    const QByteArray target = connectionString(database, hostName, port).toUtf8();
    // The parameter block is a version byte followed by items, each made of a code, a length byte
    // and the value. A user "ANNA" is stored as the code, 4 and four letters.
    QByteArray dpb(1, char(isc_dpb_version1));
    auto add = [&](char item, const QByteArray &value) {
        dpb.append(item);
        dpb.append(char(value.size()));
        dpb.append(value);
    };
    add(isc_dpb_user_name, user.toUtf8());
    add(isc_dpb_password, password.toUtf8());
    add(isc_dpb_force_write, QByteArray(1, on ? '\1' : '\0'));
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = 0;
    // Attaching with the force-write item is what changes the setting, so nothing is executed
    // between attach and detach.
    if (isc_attach_database(status, 0, target.constData(), &handle, short(dpb.size()), dpb.constData())) {
        throw EDatabaseError(FirebirdStatusText(status, password), QString());
    }
    isc_detach_database(status, &handle);
}

void Connection::requireConnected()
{
    if (m_db.isOpen()) return;
    // A unit of work of the lost attachment still open would go on here as statements of their own.
    if (m_lost && m_lostWork == 0 && Restore) Restore();
    // Restore may have been skipped or may have returned without a connection, so the state is
    // checked again. The loss is reported as not committing because the statement at hand was
    // never sent.
    if (m_db.isOpen()) return;
    if (m_lost) throw EConnectionLost(false);
    throw EDatabaseError(QStringLiteral("There is no connection to the database."), QString());
}

template <class R> R Connection::readAgain(const QString &sql, const std::function<R()> &Read)
{
    // Decided before the first read, because a loss sets m_depth to 0 and a read from inside a
    // unit of work would then look like one that may be repeated.
    const bool again = m_depth == 0 && isSelect(sql);
    try {
        return Read();
    } catch (const EConnectionLost &) {
        if (!again) throw;
    }
    // The second run reaches requireConnected through Prepare, which has Restore open the
    // connection. If this run fails too, its exception goes to the caller.
    return Read();
}

void Connection::ExecSQL(const QString &sql)
{
    requireConnected();
    QSqlQuery q(m_db);
    if (!q.exec(sql)) Fail(q.lastError(), sql);
}

QSqlQuery Connection::Run(const QString &sql, const QVariantList &values)
{
    // Prepare belongs inside the repeated part: a query prepared on the dead attachment could not
    // be run on the new one. Rows are fetched later by the caller, so a loss met there is not
    // repeated here.
    return readAgain<QSqlQuery>(sql, [&] {
        QSqlQuery q = Prepare(sql);
        Exec(q, values);
        return q;
    });
}

QSqlQuery Connection::Prepare(const QString &sql)
{
    requireConnected();
    QSqlQuery q(m_db);
    // Set before the statement is prepared, since the mode has to be known when the result is
    // built.
    q.setForwardOnly(true);
    if (!FbDriver::Prepare(q, sql)) Fail(q.lastError(), sql);
    return q;
}

void Connection::Exec(QSqlQuery &query, const QVariantList &values)
{
    if (!FbDriver::Exec(query, values)) Fail(query.lastError(), query.lastQuery());
}

QVariant Connection::SelectValue(const QString &sql, const QVariantList &values)
{
    // The fetch is part of what is repeated, so a loss while the row is read is covered too. No
    // row and a null in the row both come back as a null value.
    return readAgain<QVariant>(sql, [&] {
        QSqlQuery q = Prepare(sql);
        Exec(q, values);
        // A failure while the row is fetched (a lock conflict, an exception of a block) is no empty answer.
        return FetchLocked(q) ? q.value(0) : QVariant();
    });
}

QVariant Connection::RowsStamp(const QList<QStringList> &Tables)
{
    // Per table its count of rows and the sum of their hashes: one value back, however many rows they hold.
    QStringList stamps;
    for (const QStringList &table : Tables) {
        QStringList columns;
        // Appending '' turns the value into text, and coalesce replaces a null by '-'. Otherwise
        // one null column would make the whole joined text null and the row would drop out of the
        // sum.
        for (const QString &column : table.mid(1))
            columns << QStringLiteral("coalesce(%1 || '', '-')").arg(column);
        // A table with 5 rows may give "5/12345", an empty one gives "0/0" because the sum of no
        // rows is null. The sum does not depend on the order in which rows are read.
        stamps << QStringLiteral("(select count(*) || '/' || coalesce(sum(hash(%1)), 0) from %2)")
                      .arg(columns.join(QStringLiteral(" || '|' || ")), table.first());
    }
    // rdb$database holds exactly one row, so the joined subselects come back as a single value.
    return SelectValue(
        QStringLiteral("select %1 from rdb$database").arg(stamps.join(QStringLiteral(" || ' ' || "))));
}

bool Connection::FetchLocked(QSqlQuery &query)
{
    if (query.next()) return true;
    if (query.lastError().isValid()) Fail(query.lastError(), query.lastQuery());
    return false;
}

bool Connection::LockRow(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = Run(sql, values);
    return FetchLocked(query);
}

TableInfo Connection::Table(const QString &name)
{
    // Unquoted names are stored in upper case in the system tables, so the same key serves the
    // cache and both queries.
    const QString key = name.toUpper();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd()) return *it;
    TableInfo info;
    // A column is required when it or its domain forbids null and neither has a default. The names
    // are trimmed because system names can be padded with blanks.
    QSqlQuery columns =
        Run(QStringLiteral(
                "select trim(rf.rdb$field_name), case when (rf.rdb$null_flag = 1 or f.rdb$null_flag = 1) "
                "and rf.rdb$default_source is null and f.rdb$default_source is null then 1 else 0 end "
                "from rdb$relation_fields rf "
                "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                "where rf.rdb$relation_name = ? and f.rdb$computed_blr is null "
                "order by rf.rdb$field_position"),
            {key});
    while (columns.next()) {
        info.Columns.append(columns.value(0).toString());
        if (columns.value(1).toInt() == 1) info.Required.append(columns.value(0).toString());
    }
    // Thrown before anything is cached, so a table created later is found by the next call.
    if (info.Columns.isEmpty()) throw AppError(QStringLiteral("The table %1 does not exist.").arg(name));
    QSqlQuery keys =
        Run(QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c "
                           "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                           "where c.rdb$relation_name = ? and c.rdb$constraint_type = 'PRIMARY KEY' "
                           "order by s.rdb$field_position"),
            {key});
    while (keys.next())
        info.KeyFields.append(keys.value(0).toString());
    m_tables.insert(key, info);
    return info;
}

// The outermost level starts a real transaction, deeper ones set a savepoint named after the
// current depth: the second BeginWork sets KELTRO_WORK_1. The depth rises only after success, so a
// failed begin leaves nothing to end.
void Connection::BeginWork()
{
    requireConnected();
    if (m_depth == 0) {
        if (!m_db.transaction()) Fail(m_db.lastError(), QStringLiteral("SET TRANSACTION"));
    } else {
        ExecSQL(QStringLiteral("SAVEPOINT KELTRO_WORK_%1").arg(m_depth));
    }
    ++m_depth;
}

void Connection::CommitWork()
{
    requireConnected();
    if (m_depth <= 0) throw AppError(QStringLiteral("There is no transaction to commit."));
    // Lowered first so that the number matches the savepoint set by BeginWork: from depth 2 it
    // releases KELTRO_WORK_1. A loss met below therefore no longer counts this level in
    // m_lostWork.
    --m_depth;
    if (m_depth > 0) {
        ExecSQL(QStringLiteral("RELEASE SAVEPOINT KELTRO_WORK_%1").arg(m_depth));
    } else if (!m_db.commit()) {
        // The error is saved before the rollback, which could replace it. Fail recognises the
        // commit by the exact text "COMMIT".
        const QSqlError error = m_db.lastError();
        m_db.rollback();
        Fail(error, QStringLiteral("COMMIT"));
    }
}

// Inner levels undo only what was done since their savepoint and leave the outer work open. While
// work of a lost attachment is still counted, requireConnected raises EConnectionLost here instead
// of reconnecting.
void Connection::RollbackWork()
{
    requireConnected();
    if (m_depth <= 0) throw AppError(QStringLiteral("There is no transaction to roll back."));
    --m_depth;
    if (m_depth > 0)
        ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT KELTRO_WORK_%1").arg(m_depth));
    else if (!m_db.rollback())
        Fail(m_db.lastError(), QStringLiteral("ROLLBACK"));
}

bool Connection::isAlive()
{
    return m_driver->Alive();
}

qint64 Connection::Prepares() const
{
    return m_driver->Prepares();
}

int Connection::CachedStatements() const
{
    return m_driver->CachedStatements();
}

void Connection::EndLostWork()
{
    // Connect sets the count to zero, so a unit that ends after that must not take it below zero.
    if (m_lostWork > 0) --m_lostWork;
}

void Connection::Fail(const QSqlError &error, const QString &statement)
{
    const QString message =
        hidePassword(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    if (m_db.isOpen() && !isAlive()) {
        qWarning("The connection to the database was lost: %s", qUtf8Printable(message));
        // Settled before the attachment is dropped, so that dropping cannot change the driver's
        // answer. FailedAtCommit covers a loss at a commit that was not asked for by CommitWork.
        const bool committing = statement == QLatin1String("COMMIT") || m_driver->FailedAtCommit();
        dropLostAttachment();
        throw EConnectionLost(committing);
    }
    // The user reads the caption, such as "Name", while the exception also carries the raw column
    // "NAME" for callers. The engine's wording and the statement go to the log.
    if (const QString column = nullRefusedColumn(error); !column.isEmpty()) {
        qWarning("%s: %s", qUtf8Printable(message), qUtf8Printable(statement));
        throw ERequiredValue(ColumnCaption(column), column);
    }
    // The database's guard of closed orders: the program's own message, the same whichever write met it.
    if (message.contains(QLatin1String("ORDER_NOT_OPEN")))
        throw EDatabaseError(OrderNotOpenError().message(), statement, 639);
    throw EDatabaseError(message, statement);
}

QString Connection::hidePassword(QString text) const
{
    // Replacing an empty text would match at every position and fill the message with asterisks.
    if (!Password.isEmpty()) text.replace(Password, QLatin1String("*****"));
    return text;
}
