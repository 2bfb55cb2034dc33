/*
 * Runs Qt's SQL queries straight on Firebird's object interface. A query's result borrows a
 * prepared statement from the driver's cache of idle ones, packs its values into one message
 * buffer, runs it and turns the rows that come back into variants held in a queue, then returns
 * the statement. Inside a unit of work everything runs in that transaction; outside it plain
 * selects share one long-lived read transaction, and other statements get a transaction that ends
 * with the run. Driver and results know each other: before a transaction or the attachment ends,
 * the driver has the open cursors read out or closed. Handles go in the order cursor, statement,
 * transaction, attachment.
 */
#include "data/FbDriver.h"
#include "data/FirebirdStatus.h"
#include "foundation/text/Money.h"
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <firebird/Interface.h>
#include <limits>
#include <optional>

using namespace Firebird;

namespace {

// Dialect 3: double quotes enclose a case-sensitive name, not a text, which statements such as SET
// STATISTICS INDEX "..." rely on.
constexpr unsigned Dialect = SQL_DIALECT_V6;
// The engine's ids of its character sets, given by describeInput to texts and bytes bound to a
// parameter that is not itself a text.
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUtf8 = 4;
// The engine counts a segment's length in 16 bits, so a longer value goes in pieces: 70000 bytes
// are written as 32768, 32768 and 4464.
constexpr unsigned BlobSegment = 32768;
const QDate BaseDate(1858, 11, 17); // day 0 of the engine's dates

// Units of work: snapshot, wait, read-write, as the program has always run them; conflicts and waits between
// workstations rely on it.
const unsigned char WriteTpb[] = {isc_tpb_version3, isc_tpb_concurrency, isc_tpb_wait, isc_tpb_write};
// Read committed with rec_version: a select sees what others have committed by then and takes the
// last committed version of a row under change instead of waiting for it. That lets one read
// transaction stay open across many selects without showing them old data.
const unsigned char ReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};

// A value that stands for NULL: as Qt's drivers take it, a null text, byte array, date or time is one too.
bool isNullValue(const QVariant &v)
{
    // Since Qt 6 a variant that holds a null QString is not null itself, so the held value has to
    // be asked. An empty text that is not null stays a text; an invalid variant ends in the
    // default branch and counts as NULL.
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(v.constData())->isNull();
    default:
        return v.isNull();
    }
}

// This status wrapper records an error instead of throwing it, so a call's outcome has to be asked
// for here. A status that holds warnings alone is no failure.
bool failed(const CheckStatusWrapper &st)
{
    return st.getState() & IStatus::STATE_ERRORS;
}

// Looks through the whole status vector, since the code sought may stand behind a more general
// one.
bool hasError(const CheckStatusWrapper &st, ISC_STATUS code)
{
    // The vector is a run of pairs, tag and value, up to isc_arg_end. A counted string takes three
    // cells, hence the extra step below; without it the walk would read a pointer as a tag.
    for (const intptr_t *v = st.getErrors(); v[0] != isc_arg_end; v += 2) {
        if (v[0] == isc_arg_gds && v[1] == code) return true;
        if (v[0] == isc_arg_cstring) ++v; // length, then text
    }
    return false;
}

// Packs the status into Qt's error: the given text as the driver's part, the engine's message as
// the database's part, and the first engine code, when the vector starts with one, as the native
// code.
QSqlError sqlError(const QString &text, const CheckStatusWrapper &st, QSqlError::ErrorType type)
{
    const intptr_t *v = st.getErrors();
    return QSqlError(text, FirebirdStatusText(v, QString()), type,
                     v[0] == isc_arg_gds ? QString::number(v[1]) : QString());
}

// Releases a handle whose attachment may be gone: nothing waits on the server.
template <class T> void drop(T *&handle)
{
    // The reference is the caller's own pointer, so a second drop of the same handle does nothing.
    if (handle) handle->release();
    handle = nullptr;
}

// The Qt type of a column, used for its QSqlField and for typed NULLs. It has to agree with what
// convertRow makes of a value, so a new type needs a branch in both. A negative scale means a
// fixed-point number, which is given out as a double.
QMetaType metaTypeOf(unsigned type, int scale, int subType)
{
    switch (type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType::fromType<QString>();
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return scale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_BLOB:
        return subType == isc_blob_text ? QMetaType::fromType<QString>() : QMetaType::fromType<QByteArray>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    default:
        return QMetaType();
    }
}

// Whole days from BaseDate, negative before it: 1 January 1970 is 40587.
ISC_DATE toDate(const QDate &d)
{
    return ISC_DATE(BaseDate.daysTo(d));
}

// The engine counts time in units of 1/10000 second, Qt in milliseconds: noon is 43200000 ms and
// so 432000000 units.
ISC_TIME toTime(const QTime &t)
{
    return ISC_TIME(QTime(0, 0).msecsTo(t)) * 10;
}

// The inverse of toTime; what is finer than a millisecond is cut off, so 12345 units give 1.234 s.
QTime fromTime(ISC_TIME t)
{
    return QTime(0, 0).addMSecs(int(t / 10));
}

// The decimal a binary floating-point value stands for (its shortest text that reads back as the same value),
// rounded half away from zero to Scale (a column's scale, 0 or below) as a whole number of 10^Scale units, in
// integer arithmetic: 0.285 gives 29 at scale -2, where 0.285 * 100 in doubles is 28.499999999999996. None
// for a value that is not a number or does not fit in 64 bits.
template <class Float> std::optional<qint64> scaledDecimal(Float value, int Scale)
{
    // Infinity and NaN have no digits for the loop below to read.
    if (!std::isfinite(value)) return std::nullopt;
    // d.ddde±x: at most 17 significant digits.
    char text[48];
    // The value is written in its own type: a float 0.1 gives "1e-01", while widened to double
    // first it would give 0.10000000149011612.
    const char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const char *at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    qint64 digits = 0;
    // Starts at -1 so that the digit before the point brings it to 0.
    int decimals = -1; // the digits after the first one
    for (; at != end && *at != 'e'; ++at)
        if (*at != '.') {
            digits = digits * 10 + (*at - '0');
            ++decimals;
        }
    int exponent = 0;
    if (at != end) ++at; // the 'e'
    // std::from_chars takes a minus sign but no plus sign, so the plus is stepped over.
    if (at != end && *at == '+') ++at;
    std::from_chars(at, end, exponent);
    // value = digits * 10^shift units of 10^Scale.
    const int shift = exponent - decimals - Scale;
    // 0.285 at scale -2 reads as digits 285 with 2 decimals and exponent -1, so shift is -1 - 2 +
    // 2 = -1 and one digit has to be rounded off. 1.5 at the same scale has shift 0 - 1 + 2 = 1
    // and becomes 150.
    if (shift >= 0) {
        for (int i = 0; i < shift && digits != 0; ++i) {
            // Tested before multiplying, as signed overflow is undefined: 1e300 gets as far as
            // 10^18 and then gives none.
            if (digits > std::numeric_limits<qint64>::max() / 10) return std::nullopt;
            digits *= 10;
        }
    } else if (shift < -18) {
        digits = 0; // less than half a unit
    } else {
        // At most 10^18 here, which still fits in 64 bits; that is why the branch above takes the
        // larger shifts.
        qint64 unit = 1;
        for (int i = 0; i < -shift; ++i)
            unit *= 10;
        // For 285 and unit 10 the rest is 5, and 5 >= 10 - 5 raises 28 to 29. Exactly half goes up
        // in magnitude.
        const qint64 rest = digits % unit;
        digits = digits / unit + (rest >= unit - rest ? 1 : 0);
    }
    // The sign returns after rounding, which makes it half away from zero: -0.285 gives -29.
    return negative ? -digits : digits;
}

// How a value goes into a statement's message.
enum ValueKind
{
    // Null and Zero both leave the value's bytes zero and differ in the null flag alone.
    Null,
    // The zero of the declared type, not NULL: 0 for a number, day 0 (17 November 1858) for a
    // date.
    Zero,
    Integer,
    // A whole number together with its decimal scale: 29 at scale -2 is 0.29.
    Scaled,
    Double,
    Text,
    Bytes,
    Date,
    Time,
    Stamp,
    Boolean,
    Blob
};

// The room a text of that many bytes is given in the message: a few sizes, so that a message described once
// serves the texts of the next runs; the engine takes the text's own length from it.
unsigned roomFor(qsizetype Bytes)
{
    // 5 bytes get 32, 33 get 64, and 20000 would get 32768 but are held to 32765. A larger need is
    // passed on unrounded.
    constexpr unsigned Largest = 32765; // of a VARCHAR in a message
    const unsigned need = unsigned(Bytes);
    if (need > Largest) return need;
    unsigned room = 32;
    while (room < need)
        room *= 2;
    return qMin(room, Largest);
}

// Where one output column lies in a row's message and how its bytes are to be read.
struct Column
{
    unsigned Type; // without the nullable bit
    // Minus the number of decimals: -2 means that the stored number counts hundredths.
    int Scale;
    int SubType;
    // In bytes, not characters; convertRow reads a fixed-length text over this whole length.
    unsigned Length;
    unsigned Offset;
    // Place of a two-byte flag that is nonzero when the column is NULL.
    unsigned NullOffset;
};

// What a statement gives: the columns as Qt describes them and where each lies in the message.
struct Shape
{
    QSqlRecord Record;
    std::vector<Column> Columns;
    // Bytes of one row's message; FbStatement::Message is made this large.
    unsigned Length = 0;
};

} // namespace

// One prepared statement of the attachment, with the description of its values.
struct FbStatement
{
    // The key under which giveBack files the statement and borrow finds it again.
    QString Sql;
    IStatement *Handle = nullptr;
    unsigned Type = 0;
    IMessageMetadata *In = nullptr;
    IMessageMetadata *Out = nullptr;
    // Shared because a result still needs the description for record() after release() has given
    // the statement back.
    std::shared_ptr<const Shape> Output;
    int Schema = 0; // the driver's schema count when it was prepared
    bool Monitoring = false; // reads the monitoring tables
    // The values' message as last described, and what for (each value's kind, scale and room): a run with
    // values of the same kinds takes it again instead of describing it anew.
    IMessageMetadata *Bound = nullptr;
    std::vector<std::array<int, 3>> BoundFor;
    // Where each value lies in that message (offset, null offset), and its length.
    std::vector<std::pair<unsigned, unsigned>> BoundAt;
    // Belongs with Bound, BoundFor and BoundAt: the four are replaced together in describeInput,
    // and a mix of old and new would put values at wrong offsets.
    unsigned BoundLength = 0;
    // Each value's place as the statement declares it, read once when it is prepared.
    struct Declared
    {
        // The engine marks a nullable place in the lowest bit of the type; it is masked off so
        // that the type compares equal to the SQL_ constants.
        unsigned Type; // without the nullable bit
        bool Nullable;
        int Scale;
    };
    std::vector<Declared> Params;
    // The room a run's output message is read into, made once for the statement's runs.
    QByteArray Message;

    // Tells the two ways to run a statement apart: with a cursor rows are fetched one by one;
    // without one, execute() fills in the single output row itself, as for EXECUTE PROCEDURE.
    bool HasCursor() const
    {
        return Type == isc_info_sql_stmt_select || Type == isc_info_sql_stmt_select_for_upd;
    }
};

// The result behind one QSqlQuery. While it holds a statement no other result can, so the
// statement's message buffer is its own. Rows pass through m_rows into m_row and are handed out
// forwards only; those already read outlive the cursor, the statement and the transaction.
class FbResult : public QSqlResult
{
public:
    explicit FbResult(FbDriver *driver) : QSqlResult(driver), m_driver(driver)
    {
        // The driver finds open cursors through this set when it ends a transaction or closes.
        m_driver->m_results.insert(this);
    }
    ~FbResult() override
    {
        // An orphaned result has no driver left to tell, and its handles were let go by Drop when
        // the driver closed.
        if (!m_driver) return;
        release();
        m_driver->m_results.remove(this);
    }

    // The cursor's transaction ends: its remaining rows are read into memory.
    void ReadRest()
    {
        // fetchRow closes the cursor at the end or on a failure, which ends the loop. A failure
        // waits in m_pending until the rows before it have been handed out.
        while (m_cursor && fetchRow()) {
        }
    }
    // The transaction counts while the cursor is open; without one the result depends on no
    // transaction.
    ITransaction *CursorTransaction() const { return m_cursor ? m_cursorTra : nullptr; }
    // The attachment is gone or closing: every handle is let go.
    void Drop(bool dead)
    {
        // The cursor goes before its statement. With a living attachment the statement is freed on
        // the server and not returned to the cache, which the driver is about to empty. Rows
        // already queued stay readable.
        closeCursor(dead);
        if (m_statement) {
            if (dead) {
                drop(m_statement->Bound);
                drop(m_statement->In);
                drop(m_statement->Out);
                drop(m_statement->Handle);
                m_statement.reset();
            } else {
                m_driver->freeStatement(std::move(m_statement));
            }
        }
    }
    // After this attached() refuses further runs and the destructor touches nothing of the driver.
    void Orphan() { m_driver = nullptr; }
    // The program's own prepare and run (FbDriver::Prepare, FbDriver::Exec).
    bool PrepareText(const QString &sql)
    {
        if (lastError().isValid()) setLastError(QSqlError());
        // Has to precede prepare(), which reads the text back through lastQuery().
        setQuery(sql);
        return prepare(sql);
    }
    // Takes the values as they come, past Qt's list of bound values, and so strictly by position.
    bool ExecWith(const QVariantList &values)
    {
        if (lastError().isValid()) setLastError(QSqlError());
        return run(values);
    }

protected:
    QVariant data(int i) override { return i >= 0 && i < m_row.size() ? m_row[i] : QVariant(); }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &sql) override { return prepare(sql) && exec(); }
    bool fetch(int i) override
    {
        // Rows handed out are not kept, so there is no way back; asking for the current row
        // succeeds without fetching.
        if (i < at()) return false;
        while (at() < i)
            if (!fetchNext()) return false;
        return true;
    }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow ? fetchNext() : at() == 0; }
    bool fetchLast() override
    {
        // m_row is replaced only by a successful fetch, so after the loop it still holds the last
        // row and at() its position. An empty result or a failure on the way gives false.
        while (fetchNext()) {
        }
        return at() >= 0 && !lastError().isValid();
    }
    bool fetchNext() override;
    // Qt's value for an unknown size: a cursor does not tell its row count beforehand.
    int size() override { return -1; }
    int numRowsAffected() override;
    bool prepare(const QString &sql) override;
    bool exec() override { return run(boundValues()); }
    QSqlRecord record() const override { return m_shape && isActive() ? m_shape->Record : QSqlRecord(); }
    // Qt calls this from QSqlQuery::finish(). The statement returns to the cache, and a later run
    // borrows it again by m_sql.
    void detachFromResultSet() override { release(); }

private:
    // Runs the statement with the values of its "?" places in order.
    bool run(const QVariantList &values);
    // With retryWritable set, a false result leaves no error behind: the statement tried to write
    // in the read transaction, and the caller is to run it again in a writable one.
    bool execute(ITransaction *tra, const QVariantList &values, bool readOnly, bool &retryWritable);
    // Runs the statement in a transaction of its own that ends at once, its rows read before.
    bool runAlone(const QVariantList &values, bool write);
    // On success meta is null for a statement without parameters; otherwise it carries a reference
    // that the caller releases.
    bool buildInput(ITransaction *tra, const QVariantList &values, IMessageMetadata *&meta,
                    QByteArray &buffer);
    // Describes the message of values of those kinds (kind, scale, room), kept with the statement.
    bool describeInput(const std::vector<std::array<int, 3>> &Kinds, IMessageMetadata *&meta);
    bool writeBlob(ITransaction *tra, const QByteArray &data, ISC_QUAD &id);
    // Reads one row of the cursor into the queue; false at the end or on a failure (then lastError).
    bool fetchRow();
    bool convertRow(const unsigned char *message, ITransaction *tra, QVariantList &row);
    // A failure goes to m_pending and not to lastError, since the row may be one read ahead of the
    // caller.
    bool readBlob(ITransaction *tra, ISC_QUAD id, QByteArray &data);
    void closeCursor(bool dead = false);
    void release();
    bool attached()
    {
        if (m_driver && m_driver->m_att) return true;
        setLastError(QSqlError(QStringLiteral("Driver not open"), QString(), QSqlError::ConnectionError));
        return false;
    }
    void fail(const QString &text, const CheckStatusWrapper &st, QSqlError::ErrorType type)
    {
        setLastError(sqlError(text, st, type));
    }

    FbDriver *m_driver;
    // The text as prepared, kept so that run() can borrow the statement again after finish().
    QString m_sql;
    // Held exclusively from borrow to giveBack; null after finish().
    std::unique_ptr<FbStatement> m_statement;
    std::shared_ptr<const Shape> m_shape;
    IResultSet *m_cursor = nullptr;
    ITransaction *m_cursorTra = nullptr;
    std::deque<QVariantList> m_rows; // read and not yet handed out
    QSqlError m_pending;             // a failure met while the rows were read ahead
    bool m_pendingReadOnly = false;  // that failure was a write in a read-only transaction
    QVariantList m_row;
    // -1 while not yet asked; then the count, which can still be read after the statement was
    // given back.
    int m_affected = -1;
};

bool FbResult::prepare(const QString &sql)
{
    if (!attached()) return false;
    // Giving the old statement back first lets a repeated prepare of the same text find it in the
    // cache.
    release();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    // Qt turned ":name" into "?"; in a block, ":name" is a variable of the block and stays.
    const QString original = lastQuery();
    m_sql = original.trimmed().startsWith(QLatin1String("execute block"), Qt::CaseInsensitive) ? original : sql;
    // borrow() reports by throwing a QSqlError, which has to become a plain false for Qt.
    try {
        m_statement = m_driver->borrow(m_sql);
    } catch (const QSqlError &e) {
        setLastError(e);
        return false;
    }
    m_shape = m_statement->Output;
    // Qt lets next() work only on a select, so a statement that returns columns without a cursor
    // has to count as one too.
    setSelect(m_statement->HasCursor() || !m_shape->Columns.empty());
    return true;
}

bool FbResult::run(const QVariantList &values)
{
    if (!attached()) return false;
    // Cleared for each run, so that the flag speaks of the latest one.
    m_driver->m_failedAtCommit = false;
    // The statement handle cannot open a new cursor while the old one is open; unread rows of the
    // previous run are discarded.
    closeCursor();
    m_rows.clear();
    m_row.clear();
    m_pending = QSqlError();
    m_affected = -1;
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    // finish() gave the statement back; the same text is borrowed anew, from the cache or freshly
    // prepared.
    if (!m_statement) {
        try {
            m_statement = m_driver->borrow(m_sql);
        } catch (const QSqlError &e) {
            setLastError(e);
            return false;
        }
        m_shape = m_statement->Output;
    }
    // Idle statements may describe tables that this one changes. Those lent to other results stay
    // in use, but the raised schema count has them freed on return instead of kept.
    if (m_statement->Type == isc_info_sql_stmt_ddl) m_driver->forgetStatements();

    bool ok;
    bool retry = false;
    const bool plainSelect = m_statement->Type == isc_info_sql_stmt_select;
    // A unit of work comes first, whatever the statement: it has to see the unit's own changes and
    // be undone with them.
    if (m_driver->m_work) {
        ok = execute(m_driver->m_work, values, false, retry);
    } else if (plainSelect && !m_statement->Monitoring) {
        ITransaction *read = m_driver->readTransaction();
        ok = read && execute(read, values, true, retry);
        if (!read) setLastError(m_driver->lastError());
        // A select that writes (a generator, a block) runs again where it may.
        if (retry) ok = runAlone(values, true);
    } else {
        // The engine keeps what a transaction read of the monitoring tables until that transaction ends: such
        // a select reads in one of its own, to see the present.
        ok = runAlone(values, !plainSelect);
    }
    if (!ok) return false;
    setActive(true);
    return true;
}

// The order matters: run, read the rows, look for a read failure, commit. Each step needs the
// transaction still open, and a commit before the rows are read would hide a failure among them.
bool FbResult::runAlone(const QVariantList &values, bool write)
{
    ITransaction *own = m_driver->start(write);
    if (!own) {
        setLastError(m_driver->lastError());
        return false;
    }
    bool retry = false;
    bool ok = execute(own, values, false, retry);
    ReadRest();
    // A row that could not be read makes the whole run fail, so that its writes are rolled back
    // rather than committed.
    if (ok && m_pending.isValid()) {
        setLastError(m_pending);
        m_pending = QSqlError();
        ok = false;
    }
    if (ok && !m_driver->end(own, true)) {
        setLastError(m_driver->lastError());
        // Lets the driver's user tell a write that failed at its commit from one whose statement
        // failed.
        m_driver->m_failedAtCommit = write;
        ok = false;
    }
    if (!ok) {
        // end() clears the handle on success but keeps it after a failed commit, so the rollback
        // covers both a failed statement and a failed commit.
        if (own) m_driver->end(own, false);
        // Rows that came from a run since rolled back must not be handed out.
        m_rows.clear();
    }
    return ok;
}

bool FbResult::execute(ITransaction *tra, const QVariantList &values, bool readOnly, bool &retryWritable)
{
    CheckStatusWrapper st(m_driver->m_status);
    IMessageMetadata *inMeta = nullptr;
    QByteArray input;
    if (!buildInput(tra, values, inMeta, input)) return false;
    FbStatement &s = *m_statement;
    if (s.HasCursor()) {
        m_cursor = s.Handle->openCursor(&st, tra, inMeta, input.data(), s.Out, 0);
        // Gives up the reference from buildInput; the statement keeps its own in Bound.
        if (inMeta) inMeta->release();
        if (failed(st)) {
            m_cursor = nullptr;
            retryWritable = readOnly && hasError(st, isc_read_only_trans);
            if (!retryWritable) fail(QStringLiteral("Unable to execute query"), st, QSqlError::StatementError);
            return false;
        }
        m_cursorTra = tra;
        // The first row comes at once, so that a failure (a lost connection) is the run's and the read can be
        // made again; a select that turns out to write runs again where it may.
        if (readOnly && !fetchRow() && m_pending.isValid()) {
            // An empty result also makes fetchRow return false, but leaves m_pending invalid and
            // so counts as success.
            retryWritable = m_pendingReadOnly;
            if (!retryWritable) setLastError(m_pending);
            m_pending = QSqlError();
            return false;
        }
        return true;
    }
    // Without output columns the engine is given neither a description nor a buffer for them.
    IMessageMetadata *out = m_shape->Columns.empty() ? nullptr : s.Out;
    s.Handle->execute(&st, tra, inMeta, input.data(), out, out ? s.Message.data() : nullptr);
    if (inMeta) inMeta->release();
    if (failed(st)) {
        retryWritable = readOnly && hasError(st, isc_read_only_trans);
        if (!retryWritable) fail(QStringLiteral("Unable to execute query"), st, QSqlError::StatementError);
        return false;
    }
    if (out) {
        // The one row is queued like a fetched one, so fetchNext needs no second path.
        QVariantList row;
        if (!convertRow(reinterpret_cast<const unsigned char *>(s.Message.constData()), tra, row)) return false;
        m_rows.push_back(std::move(row));
    }
    return true;
}

bool FbResult::buildInput(ITransaction *tra, const QVariantList &values, IMessageMetadata *&meta,
                          QByteArray &buffer)
{
    FbStatement &s = *m_statement;
    const unsigned count = unsigned(s.Params.size());
    // Qt counts a block's own ":name" variables as values too; they stay unbound.
    const auto bound = [](const QVariant &v) { return v.isValid(); };
    // Surplus values are refused only if one of them is set. Too few values are no error: the
    // missing ones are taken as NULL below.
    if (std::any_of(values.cbegin() + qMin<qsizetype>(count, values.size()), values.cend(), bound)) {
        setLastError(QSqlError(QStringLiteral("Parameter mismatch"),
                               QStringLiteral("The statement has %1 parameters, %2 values were given.")
                                   .arg(count)
                                   .arg(values.size()),
                               QSqlError::StatementError));
        return false;
    }
    // Each value goes in as the kind it is; the engine converts it to the parameter's type and refuses what
    // does not fit (a text too long for its column), as it would a literal.
    if (count == 0) return true;
    struct In
    {
        ValueKind K = Null;
        int Scale = 0;
        qint64 I = 0;
        double D = 0;
        QByteArray B;
    };
    std::vector<In> in(count);
    std::vector<std::array<int, 3>> kinds(count);
    for (unsigned i = 0; i < count; ++i) {
        const auto [type, nullable, scale] = s.Params[i];
        const QVariant v = i < unsigned(values.size()) ? values[int(i)] : QVariant();
        In &p = in[i];
        const int id = v.metaType().id();
        const bool numeric = type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
        if (isNullValue(v) && !nullable) {
            // A parameter that refuses NULL (its column does) takes the zero of its type, as the program's
            // copies of rows have always relied on.
            p.K = type == SQL_BLOB ? Blob : type == SQL_TEXT || type == SQL_VARYING ? Text : Zero;
        } else if (isNullValue(v)) {
            p.K = Null;
        } else if (type == SQL_BLOB) {
            p.K = Blob;
            p.B = id == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        } else if (v.metaType() == QMetaType::fromType<Money>()) {
            // Money goes in as its raw whole number with its scale, with no floating-point step
            // between.
            p.K = Scaled;
            p.I = v.value<Money>().raw();
            p.Scale = -Money::Decimals;
        } else if (id == QMetaType::Bool && type == SQL_BOOLEAN) {
            // A bool for a column of another type falls to the next branch and goes in as 1 or 0.
            p.K = Boolean;
            p.I = v.toBool();
        } else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                   id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort ||
                   id == QMetaType::Bool || id == QMetaType::Long || id == QMetaType::ULong) {
            p.K = Integer;
            p.I = v.toLongLong();
        } else if (const std::optional<qint64> units =
                       numeric && id == QMetaType::Double  ? scaledDecimal(v.toDouble(), scale)
                       : numeric && id == QMetaType::Float ? scaledDecimal(v.toFloat(), scale)
                                                           : std::nullopt) {
            // The value is already rounded to the parameter's scale, so the engine has nothing
            // left to round: 0.285 for two decimals goes in as 29 at scale -2.
            p.K = Scaled;
            p.I = *units;
            p.Scale = scale;
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            // Not a number, or too large for any fixed-point column: the engine converts it or refuses it.
            p.K = Double;
            p.D = v.toDouble();
        } else if (id == QMetaType::QDate) {
            p.K = Date;
            p.I = toDate(v.toDate());
        } else if (id == QMetaType::QTime) {
            p.K = Time;
            p.I = toTime(v.toTime());
        } else if (id == QMetaType::QDateTime) {
            p.K = Stamp;
            const QDateTime t = v.toDateTime();
            p.I = toDate(t.date());
            p.D = toTime(t.time());
        } else if (id == QMetaType::QByteArray) {
            p.K = Bytes;
            p.B = v.toByteArray();
        } else {
            // Types without a branch of their own go in as their text, which the engine then
            // converts.
            p.K = Text;
            p.B = v.toString().toUtf8();
        }
        // The room is part of the key, the exact length is not: texts of 5 and of 20 bytes both
        // give 32 and share one description, while one of 40 bytes needs a new one.
        kinds[i] = {p.K, p.Scale, p.K == Text || p.K == Bytes ? int(roomFor(p.B.size())) : 0};
    }
    if (s.Bound && s.BoundFor == kinds) {
        meta = s.Bound;
        // The caller releases meta after the run; without this reference that would take away the
        // statement's own.
        meta->addRef();
    } else if (!describeInput(kinds, meta)) {
        return false;
    }
    // The zero fill is the value itself for the kinds Null and Zero, which write nothing below.
    buffer = QByteArray(int(s.BoundLength), '\0');
    for (unsigned i = 0; i < count; ++i) {
        const In &p = in[i];
        char *at = buffer.data() + s.BoundAt[i].first;
        *reinterpret_cast<short *>(buffer.data() + s.BoundAt[i].second) = p.K == Null ? -1 : 0;
        switch (p.K) {
        case Null:
        case Zero:
            break;
        case Integer:
        case Scaled: {
            const ISC_INT64 value = p.I;
            std::memcpy(at, &value, sizeof value);
            break;
        }
        case Double:
            std::memcpy(at, &p.D, sizeof p.D);
            break;
        case Date:
        case Time: {
            // A day before BaseDate is negative; the cast keeps its 32-bit pattern, which the
            // engine reads as signed again.
            const ISC_ULONG value = ISC_ULONG(p.I);
            std::memcpy(at, &value, sizeof value);
            break;
        }
        case Stamp: {
            ISC_TIMESTAMP value{ISC_DATE(p.I), ISC_TIME(p.D)};
            std::memcpy(at, &value, sizeof value);
            break;
        }
        case Boolean:
            *at = p.I ? FB_TRUE : FB_FALSE;
            break;
        case Text:
        case Bytes: {
            // A VARCHAR lies in the message as a two-byte length followed by its bytes, without a
            // terminator.
            const unsigned short length = (unsigned short)p.B.size();
            std::memcpy(at, &length, sizeof length);
            std::memcpy(at + sizeof length, p.B.constData(), size_t(p.B.size()));
            break;
        }
        case Blob: {
            ISC_QUAD id;
            // The contents go to the engine first, in the transaction of the statement, and the
            // message carries just their id. For a NULL that the column refuses, p.B is empty and
            // an empty blob is made.
            if (!writeBlob(tra, p.B, id)) {
                meta->release();
                meta = nullptr;
                return false;
            }
            std::memcpy(at, &id, sizeof id);
            break;
        }
        }
    }
    return true;
}

bool FbResult::describeInput(const std::vector<std::array<int, 3>> &Kinds, IMessageMetadata *&meta)
{
    CheckStatusWrapper st(m_driver->m_status);
    FbStatement &s = *m_statement;
    // Starts from the statement's own description, so what is not set below stays as declared.
    IMetadataBuilder *builder = s.In->getBuilder(&st);
    if (failed(st)) {
        fail(QStringLiteral("Unable to describe parameters"), st, QSqlError::StatementError);
        return false;
    }
    for (unsigned i = 0; i < unsigned(Kinds.size()); ++i) {
        const auto [kind, scale, room] = Kinds[i];
        const unsigned type = s.Params[i].Type;
        const auto describe = [&](unsigned sqlType, unsigned length) {
            // The lowest bit makes the place nullable in the message, whatever the column allows.
            builder->setType(&st, i, sqlType | 1);
            builder->setLength(&st, i, length);
        };
        switch (ValueKind(kind)) {
        case Integer:
        case Scaled:
            describe(SQL_INT64, sizeof(ISC_INT64));
            break;
        case Double:
            describe(SQL_DOUBLE, sizeof(double));
            break;
        case Date:
            describe(SQL_TYPE_DATE, sizeof(ISC_DATE));
            break;
        case Time:
            describe(SQL_TYPE_TIME, sizeof(ISC_TIME));
            break;
        case Stamp:
            describe(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
            break;
        case Text:
        case Bytes:
            describe(SQL_VARYING, unsigned(room));
            // A text parameter keeps its declared character set. For another type, such as a date
            // given as text, the engine has to be told what the bytes are.
            if (type != SQL_VARYING && type != SQL_TEXT)
                builder->setCharSet(&st, i, kind == Text ? CharsetUtf8 : CharsetOctets);
            break;
        case Null:
        case Zero:
        case Boolean:
        case Blob:
            // These keep the declared type and scale: all-zero bytes are then the zero of that
            // type, and a blob's id fits its place.
            builder->setType(&st, i, type | 1);
            break;
        }
        // Replaces the declared scale by the value's own. A whole 5 for a parameter with two
        // decimals would otherwise be taken as 5 hundredths, 0.05.
        if (kind != Null && kind != Zero && kind != Boolean && kind != Blob) builder->setScale(&st, i, scale);
    }
    meta = failed(st) ? nullptr : builder->getMetadata(&st);
    builder->release();
    if (failed(st)) {
        fail(QStringLiteral("Unable to bind values"), st, QSqlError::StatementError);
        return false;
    }
    // The kept description stays whole until this one is: a later run pairs it with its own offsets.
    std::vector<std::pair<unsigned, unsigned>> at(Kinds.size());
    for (unsigned i = 0; i < unsigned(Kinds.size()); ++i)
        at[i] = {meta->getOffset(&st, i), meta->getNullOffset(&st, i)};
    const unsigned length = meta->getMessageLength(&st);
    if (failed(st)) {
        meta->release();
        meta = nullptr;
        fail(QStringLiteral("Unable to bind values"), st, QSqlError::StatementError);
        return false;
    }
    // From here nothing can fail, so the old description is exchanged for the new one as a whole.
    drop(s.Bound);
    s.Bound = meta;
    s.BoundFor = Kinds;
    s.BoundAt = std::move(at);
    s.BoundLength = length;
    // Two references now exist: one for the statement's Bound, one for the caller.
    meta->addRef();
    return true;
}

bool FbResult::writeBlob(ITransaction *tra, const QByteArray &data, ISC_QUAD &id)
{
    CheckStatusWrapper st(m_driver->m_status);
    // Fills in id, which the caller puts into the message. Empty data leaves a blob without
    // segments.
    IBlob *blob = m_driver->m_att->createBlob(&st, tra, &id, 0, nullptr);
    for (qsizetype at = 0; !failed(st) && at < data.size(); at += BlobSegment)
        blob->putSegment(&st, unsigned(qMin<qsizetype>(BlobSegment, data.size() - at)), data.constData() + at);
    if (!failed(st)) blob->close(&st);
    if (failed(st)) {
        fail(QStringLiteral("Unable to write BLOB"), st, QSqlError::StatementError);
        // A successful close takes the handle with it; it is released by hand only when creating,
        // writing or closing failed.
        if (blob) blob->release();
        return false;
    }
    return true;
}

bool FbResult::readBlob(ITransaction *tra, ISC_QUAD id, QByteArray &data)
{
    CheckStatusWrapper st(m_driver->m_status);
    IBlob *blob = m_driver->m_att->openBlob(&st, tra, &id, 0, nullptr);
    char buffer[BlobSegment];
    unsigned length = 0;
    int r = IStatus::RESULT_OK;
    // RESULT_SEGMENT means that the segment is longer than the buffer and goes on with the next
    // call; its part is appended like a whole one. Any other outcome ends the loop.
    while (!failed(st) &&
           ((r = blob->getSegment(&st, sizeof buffer, buffer, &length)) == IStatus::RESULT_OK ||
            r == IStatus::RESULT_SEGMENT))
        data.append(buffer, length);
    if (!failed(st)) blob->close(&st);
    if (failed(st)) {
        m_pending = sqlError(QStringLiteral("Unable to read BLOB"), st, QSqlError::StatementError);
        if (blob) blob->release();
        return false;
    }
    return true;
}

bool FbResult::convertRow(const unsigned char *message, ITransaction *tra, QVariantList &row)
{
    row.reserve(qsizetype(m_shape->Columns.size()));
    for (const Column &c : m_shape->Columns) {
        const unsigned char *at = message + c.Offset;
        if (*reinterpret_cast<const short *>(message + c.NullOffset)) {
            // A NULL keeps its column's type, so the caller gets a null text or number and not an
            // invalid variant.
            row.append(QVariant(metaTypeOf(c.Type, c.Scale, c.SubType)));
            continue;
        }
        // The argument only names the type to read. The bytes are copied out rather than read
        // through a cast pointer, which leaves alignment out of play.
        const auto get = [at](auto kind) {
            decltype(kind) value;
            std::memcpy(&value, at, sizeof value);
            return value;
        };
        const auto scaled = [&c](qint64 value) {
            // A stored 12345 at scale -2 gives 123.45, as a double.
            return c.Scale < 0 ? QVariant(double(value) * std::pow(10.0, c.Scale)) : QVariant();
        };
        switch (c.Type) {
        case SQL_VARYING:
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(at) + 2, get((unsigned short)0)));
            break;
        case SQL_TEXT:
            // A CHAR has no length of its own in the message: the full width is taken, padding
            // included.
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(at), qsizetype(c.Length)));
            break;
        case SQL_SHORT:
            row.append(c.Scale < 0 ? scaled(get(short())) : QVariant(int(get(short()))));
            break;
        case SQL_LONG:
            row.append(c.Scale < 0 ? scaled(get(ISC_LONG())) : QVariant(int(get(ISC_LONG()))));
            break;
        case SQL_INT64:
            row.append(c.Scale < 0 ? scaled(get(ISC_INT64())) : QVariant(qlonglong(get(ISC_INT64()))));
            break;
        case SQL_FLOAT:
            row.append(double(get(float())));
            break;
        case SQL_DOUBLE:
            row.append(get(double()));
            break;
        case SQL_TYPE_DATE:
            row.append(BaseDate.addDays(get(ISC_DATE())));
            break;
        case SQL_TYPE_TIME:
            row.append(fromTime(get(ISC_TIME())));
            break;
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP t = get(ISC_TIMESTAMP());
            row.append(QDateTime(BaseDate.addDays(t.timestamp_date), fromTime(t.timestamp_time)));
            break;
        }
        case SQL_BOOLEAN:
            row.append(*at != FB_FALSE);
            break;
        case SQL_BLOB: {
            QByteArray data;
            // The message holds just the blob's id, which needs the transaction to be read.
            // Fetching the contents now lets the row outlive that transaction.
            if (!readBlob(tra, get(ISC_QUAD()), data)) return false;
            row.append(c.SubType == isc_blob_text ? QVariant(QString::fromUtf8(data)) : QVariant(data));
            break;
        }
        default:
            // An unknown type still takes its place, so that later columns keep their index.
            row.append(QVariant());
            break;
        }
    }
    return true;
}

bool FbResult::fetchRow()
{
    CheckStatusWrapper st(m_driver->m_status);
    // One buffer serves every row and is overwritten by the next fetch, so the row is converted at
    // once.
    QByteArray &message = m_statement->Message;
    const int r = m_cursor->fetchNext(&st, message.data());
    if (r == IStatus::RESULT_OK) {
        QVariantList row;
        if (convertRow(reinterpret_cast<const unsigned char *>(message.constData()), m_cursorTra, row)) {
            m_rows.push_back(std::move(row));
            return true;
        }
    } else if (r != IStatus::RESULT_NO_DATA) {
        m_pending = sqlError(QStringLiteral("Could not fetch next item"), st, QSqlError::StatementError);
        // Kept apart from the error because execute() decides by it whether to run the select
        // again in a writable transaction.
        m_pendingReadOnly = hasError(st, isc_read_only_trans);
    }
    // Reached at the end, on a fetch error and on an unreadable blob alike: a null m_cursor means
    // that nothing more will come.
    closeCursor();
    return false;
}

bool FbResult::fetchNext()
{
    if (m_rows.empty() && m_cursor) fetchRow();
    // The queue is emptied before a failure is shown, so rows read ahead of it still reach the
    // caller. The failure is then moved to lastError and reported once.
    if (m_rows.empty()) {
        if (m_pending.isValid()) {
            setLastError(m_pending);
            m_pending = QSqlError();
        }
        return false;
    }
    m_row = std::move(m_rows.front());
    m_rows.pop_front();
    setAt(at() + 1);
    return true;
}

int FbResult::numRowsAffected()
{
    // The count is asked of the statement's handle, so it has to be read before finish();
    // afterwards a value asked for earlier is still given, otherwise -1.
    if (m_affected >= 0 || !m_statement || !m_driver) return m_affected;
    CheckStatusWrapper st(m_driver->m_status);
    const ISC_UINT64 count = m_statement->Handle->getAffectedRecords(&st);
    return failed(st) ? -1 : (m_affected = int(count));
}

void FbResult::closeCursor(bool dead)
{
    if (!m_cursor) return;
    // A lost connection could make close() wait for the server, so the handle is just released.
    if (dead) {
        drop(m_cursor);
        return;
    }
    CheckStatusWrapper st(m_driver->m_status);
    m_cursor->close(&st);
    if (failed(st)) m_cursor->release();
    m_cursor = nullptr;
    m_cursorTra = nullptr;
}

void FbResult::release()
{
    // The cursor has to close first, as the cached statement may be lent to another result at
    // once.
    closeCursor();
    if (m_statement) {
        m_driver->giveBack(std::move(m_statement));
    }
}

// The driver and its results share this one status, so an error has to be turned into a QSqlError
// before the next engine call can overwrite it.
FbDriver::FbDriver() : m_master(fb_get_master_interface()), m_status(m_master->getStatus()) {}

FbDriver::~FbDriver()
{
    // Closing comes first, while the results can still reach the driver to let go of their
    // handles. A QSqlQuery may live longer than the driver, so its result is then cut loose. The
    // status goes last because closing uses it.
    close();
    for (FbResult *r : std::as_const(m_results))
        r->Orphan();
    m_status->dispose();
}

bool FbDriver::hasFeature(DriverFeature feature) const
{
    // Named placeholders are not offered, which makes Qt rewrite ":name" into "?". Query size is
    // not offered either, in line with size() giving -1.
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
        return true;
    default:
        return false;
    }
}

bool FbDriver::open(const QString &db, const QString &user, const QString &password, const QString &host,
                    int port, const QString &)
{
    if (isOpen()) close();
    CheckStatusWrapper st(m_status);
    IXpbBuilder *dpb = m_master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    // The texts of statements, values and rows are converted as UTF-8 throughout, which holds only
    // with this connection character set.
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    // A local database is its bare path. With host srv, port 3051 and database stock the target is
    // "srv/3051:stock"; without a port it is "srv:stock".
    const QString target =
        host.isEmpty() ? db : (port > 0 ? QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(db)
                                        : QStringLiteral("%1:%2").arg(host, db));
    IProvider *provider = m_master->getDispatcher();
    if (!failed(st))
        m_att = provider->attachDatabase(&st, target.toUtf8().constData(), dpb->getBufferLength(&st),
                                         dpb->getBuffer(&st));
    provider->release();
    dpb->dispose();
    if (failed(st)) {
        m_att = nullptr;
        setLastError(sqlError(QStringLiteral("Error opening database"), st, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

// Lets go of what hangs on the attachment, from the cursors outwards. With dead set, handles are
// only released and the server is not spoken to; otherwise statements are freed, an open unit of
// work is rolled back and the read transaction committed. Needs m_att to be set.
void FbDriver::releaseAll(bool dead)
{
    for (FbResult *r : std::as_const(m_results))
        r->Drop(dead);
    if (dead) {
        for (auto &s : m_idle) {
            drop(s->Bound);
            drop(s->In);
            drop(s->Out);
            drop(s->Handle);
        }
        m_idle.clear();
        m_byText.clear();
        drop(m_work);
        drop(m_read);
        drop(m_att);
        return;
    }
    forgetStatements();
    if (m_work) end(m_work, false);
    if (m_read) end(m_read, true);
    CheckStatusWrapper st(m_status);
    m_att->detach(&st);
    if (failed(st)) m_att->release();
    m_att = nullptr;
    // A commit of the read transaction that failed leaves its handle in m_read; this lets it go.
    drop(m_work);
    drop(m_read);
}

void FbDriver::close()
{
    if (m_att) releaseAll(false);
    setOpen(false);
    setOpenError(false);
}

// For a connection known to be lost: close() would speak to the server, this does not. Results
// keep the rows they have already read.
void FbDriver::DropLost()
{
    if (m_att) releaseAll(true);
    setOpen(false);
}

bool FbDriver::Alive()
{
    if (!m_att) return false;
    CheckStatusWrapper st(m_status);
    // Which item is asked for does not matter, and the answer is not looked at: what counts is
    // that the request succeeds.
    const unsigned char items[] = {isc_info_ods_version, isc_info_end};
    unsigned char result[32];
    m_att->getInfo(&st, sizeof items, items, sizeof result, result);
    return !failed(st);
}

QSqlResult *FbDriver::createResult() const
{
    // Qt declares this method const, but the new result enters itself in the driver's set.
    return new FbResult(const_cast<FbDriver *>(this));
}

namespace {

// A query of this driver holds a result of ours.
FbResult *resultOf(QSqlQuery &query)
{
    return static_cast<FbResult *>(const_cast<QSqlResult *>(query.result()));
}

} // namespace

bool FbDriver::Prepare(QSqlQuery &Query, const QString &Sql)
{
    // Qt rewrites ":name" places into "?" and notes them for binding by name; a text without a colon has
    // nothing to rewrite, and the program's statements bind by position.
    if (Sql.contains(QLatin1Char(':'))) return Query.prepare(Sql);
    return resultOf(Query)->PrepareText(Sql);
}

// The query must have gone through Prepare before: the run takes its statement from the result or
// borrows it by the text kept there.
bool FbDriver::Exec(QSqlQuery &Query, const QVariantList &Values)
{
    return resultOf(Query)->ExecWith(Values);
}

// A failure is left in the driver's lastError; the results copy it into their own.
ITransaction *FbDriver::start(bool write)
{
    CheckStatusWrapper st(m_status);
    ITransaction *tra = write ? m_att->startTransaction(&st, sizeof WriteTpb, WriteTpb)
                              : m_att->startTransaction(&st, sizeof ReadTpb, ReadTpb);
    if (failed(st)) {
        setLastError(sqlError(QStringLiteral("Could not start transaction"), st, QSqlError::TransactionError));
        return nullptr;
    }
    return tra;
}

ITransaction *FbDriver::readTransaction()
{
    // Started at first need and kept until the driver closes. After a failure m_read stays null,
    // so the next call tries again.
    if (!m_read) m_read = start(false);
    return m_read;
}

void FbDriver::readCursorsOf(ITransaction *tra)
{
    // A cursor does not survive the end of its transaction, so the rows a caller has not yet taken
    // are moved into memory. A large result left half-read is held there in full.
    for (FbResult *r : std::as_const(m_results))
        if (r->CursorTransaction() == tra) r->ReadRest();
}

bool FbDriver::end(ITransaction *&tra, bool commit)
{
    readCursorsOf(tra);
    CheckStatusWrapper st(m_status);
    if (commit)
        tra->commit(&st);
    else
        tra->rollback(&st);
    if (!failed(st)) {
        // The parameter is a reference, so this clears the caller's m_work, m_read or own pointer
        // as well.
        tra = nullptr; // the handle went with its end
        return true;
    }
    setLastError(sqlError(commit ? QStringLiteral("Unable to commit transaction")
                                 : QStringLiteral("Unable to rollback transaction"),
                          st, QSqlError::TransactionError));
    // After a failed rollback nothing more can be done with the transaction; dropping it clears
    // m_work, so a new unit of work can begin.
    if (!commit) drop(tra);
    return false;
}

bool FbDriver::beginTransaction()
{
    // Units of work do not nest: a second begin is refused and the first goes on.
    if (!m_att || m_work) return false;
    m_work = start(true);
    return m_work != nullptr;
}

bool FbDriver::commitTransaction()
{
    // A failed commit keeps the transaction for the rollback that follows.
    return m_work && end(m_work, true);
}

bool FbDriver::rollbackTransaction()
{
    return m_work && end(m_work, false);
}

std::unique_ptr<FbStatement> FbDriver::borrow(const QString &sql)
{
    // A statement found is taken out of the cache, so two queries that use the same text at once
    // get a handle each; the second one is prepared anew.
    auto it = m_byText.find(sql);
    if (it != m_byText.end()) {
        const Idle::iterator node = it.value();
        m_byText.erase(it);
        std::unique_ptr<FbStatement> s = std::move(*node);
        m_idle.erase(node);
        return s;
    }
    CheckStatusWrapper st(m_status);
    // Preparing needs a transaction too; in a unit of work it is that one, otherwise the shared
    // read transaction.
    ITransaction *tra = m_work ? m_work : readTransaction();
    if (!tra) throw lastError();
    auto s = std::make_unique<FbStatement>();
    s->Sql = sql;
    s->Schema = m_schema;
    // Judged by the text alone. A count over MON$ATTACHMENTS, for example, then runs in a
    // transaction of its own and sees the present connections.
    s->Monitoring = sql.contains(QLatin1String("mon$"), Qt::CaseInsensitive);
    const QByteArray text = sql.toUtf8();
    s->Handle = m_att->prepare(&st, tra, unsigned(text.size()), text.constData(), Dialect,
                               IStatement::PREPARE_PREFETCH_METADATA);
    if (failed(st)) {
        s->Handle = nullptr;
        throw sqlError(QStringLiteral("Unable to prepare statement"), st, QSqlError::StatementError);
    }
    // Counts real prepares; a statement taken from the cache returns earlier and is not counted.
    ++m_prepares;
    s->Type = s->Handle->getType(&st);
    s->In = s->Handle->getInputMetadata(&st);
    s->Out = s->Handle->getOutputMetadata(&st);
    const unsigned params = failed(st) ? 0 : s->In->getCount(&st);
    for (unsigned i = 0; i < params && !failed(st); ++i)
        s->Params.push_back(
            {s->In->getType(&st, i) & ~1u, s->In->isNullable(&st, i) != 0, s->In->getScale(&st, i)});
    auto shape = std::make_shared<Shape>();
    const unsigned count = failed(st) ? 0 : s->Out->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        const unsigned type = s->Out->getType(&st, i);
        c.Type = type & ~1u;
        c.Scale = s->Out->getScale(&st, i);
        c.SubType = s->Out->getSubType(&st, i);
        c.Length = s->Out->getLength(&st, i);
        c.Offset = s->Out->getOffset(&st, i);
        c.NullOffset = s->Out->getNullOffset(&st, i);
        shape->Columns.push_back(c);
        QSqlField f(QString::fromUtf8(s->Out->getAlias(&st, i)).simplified(),
                    metaTypeOf(c.Type, c.Scale, c.SubType));
        f.setLength(int(c.Length));
        f.setPrecision(qAbs(c.Scale));
        // A column that may be NULL is Optional in Qt's terms, one that refuses it Required.
        f.setRequiredStatus(s->Out->isNullable(&st, i) ? QSqlField::Optional : QSqlField::Required);
        f.setSqlType(int(type));
        shape->Record.append(f);
    }
    if (!failed(st)) shape->Length = s->Out->getMessageLength(&st);
    s->Message.resize(qsizetype(shape->Length));
    // By now the statement exists on the server, so it has to be freed there before the error is
    // thrown.
    if (failed(st)) {
        const QSqlError e = sqlError(QStringLiteral("Could not describe statement"), st, QSqlError::StatementError);
        freeStatement(std::move(s));
        throw e;
    }
    s->Output = std::move(shape);
    return s;
}

void FbDriver::giveBack(std::unique_ptr<FbStatement> statement)
{
    // Not kept when the attachment is gone, when the schema has changed since it was prepared, or
    // when it changes the schema itself.
    if (!m_att || statement->Schema != m_schema || statement->Type == isc_info_sql_stmt_ddl) {
        freeStatement(std::move(statement));
        return;
    }
    const QString sql = statement->Sql;
    // The front is the most recently used. Beyond CacheLimit statements are freed from the back,
    // those unused the longest.
    m_idle.push_front(std::move(statement));
    m_byText.insert(sql, m_idle.begin());
    while (m_idle.size() > size_t(CacheLimit)) {
        const Idle::iterator last = std::prev(m_idle.end());
        // Several idle statements may share one text, so the entry is removed by text and position
        // together; by text alone the others would be lost from the lookup.
        m_byText.remove((*last)->Sql, last);
        std::unique_ptr<FbStatement> old = std::move(*last);
        m_idle.erase(last);
        freeStatement(std::move(old));
    }
}

void FbDriver::freeStatement(std::unique_ptr<FbStatement> statement)
{
    drop(statement->Bound);
    drop(statement->In);
    drop(statement->Out);
    // A statement whose prepare failed has no handle to free.
    if (!statement->Handle) return;
    CheckStatusWrapper st(m_status);
    statement->Handle->free(&st);
    // A successful free() takes the handle with it; after a failure it is still held and is
    // released here.
    if (failed(st)) statement->Handle->release();
    statement->Handle = nullptr;
}

void FbDriver::forgetStatements()
{
    // Statements lent out at this moment are not in m_idle. They carry the old count, by which
    // giveBack recognises them later and frees them.
    ++m_schema;
    m_byText.clear();
    while (!m_idle.empty()) {
        std::unique_ptr<FbStatement> s = std::move(m_idle.front());
        m_idle.pop_front();
        freeStatement(std::move(s));
    }
}
