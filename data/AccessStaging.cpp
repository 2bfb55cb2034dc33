/*
 * Loads an old desktop database into a fresh Firebird file so that SQL can run on it. The
 * constructor does all the work: it creates the file, connects, defines the domains, then creates,
 * fills and commits one table after another and adds its counters last. The row callback converts
 * currency and notes the highest automatic key on the way, which later becomes the counter's
 * start. The connection stays open for the users of the object until it is destroyed.
 */
#include "data/AccessStaging.h"
#include "data/BatchInsert.h"
#include "data/MdbReader.h"
#include "data/Transaction.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Money.h"
#include <QCoreApplication>

namespace {
// The old file's column types under their own names, so that the upgrade steps read as they were written.
const char *const Domains[] = {
    "CREATE DOMAIN MONEY AS DECIMAL(18,4)",     "CREATE DOMAIN BIT AS SMALLINT",
    "CREATE DOMAIN BYTE AS SMALLINT",           "CREATE DOMAIN SMALLDATETIME AS TIMESTAMP",
    "CREATE DOMAIN MEMO AS BLOB SUB_TYPE TEXT", "CREATE DOMAIN IMAGE AS BLOB",
};

// Some results are names of the domains above, so those must exist before the first table is
// created. A text column without a known size gets 255 characters, one of size 50 becomes
// VARCHAR(50).
QString typeOf(const TMdbColumn &c)
{
    switch (c.Kind) {
    case TMdbKind::Integer:
        return QStringLiteral("INTEGER");
    case TMdbKind::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case TMdbKind::Money:
        return QStringLiteral("MONEY");
    case TMdbKind::Date:
        return QStringLiteral("TIMESTAMP");
    case TMdbKind::Bool:
        return QStringLiteral("BIT");
    case TMdbKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.Size > 0 ? c.Size : 255);
    case TMdbKind::Memo:
        return QStringLiteral("MEMO");
    case TMdbKind::Binary:
        return QStringLiteral("IMAGE");
    }
    return {};
}
} // namespace

// Upper case lets unquoted names in the upgrade script find these tables, since Firebird folds
// such names to upper case. The quotes admit reserved words such as ORDER.
QString TAccessStaging::Quoted(const QString &Name)
{
    return QLatin1Char('"') + Name.toUpper() + QLatin1Char('"');
}

void TAccessStaging::AddCounter(Connection &co, const QString &Table, const QString &Column, qint64 Start)
{
    // Generator names must be unique and short: one per table, numbered by the table's relation id.
    const int id =
        co.SelectValue(
              QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
              {Table.toUpper()})
            .toInt();
    // A table with relation id 131 gets the sequence COUNTER_131 and the trigger COUNTER_131_BI.
    const QString gen = QStringLiteral("COUNTER_%1").arg(id);
    co.ExecSQL(QStringLiteral("CREATE SEQUENCE %1").arg(gen));
    co.ExecSQL(QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2").arg(gen).arg(Start));
    // The trigger fills only an empty key, so a row inserted with its own key keeps it.
    co.ExecSQL(QStringLiteral("CREATE TRIGGER %1_BI FOR %2 BEFORE INSERT AS BEGIN IF (NEW.%3 IS NULL) THEN "
                              "NEW.%3 = NEXT VALUE FOR %1; END")
                   .arg(gen, Quoted(Table), Quoted(Column)));
}

TAccessStaging::TAccessStaging(const TMdbReader &Old)
{
    if (!m_dir.isValid())
        throw EFileError(QStringLiteral("Cannot create a temporary folder: ") + m_dir.errorString());
    co.Database = m_dir.filePath(QStringLiteral("old.fdb"));
    co.User = QStringLiteral("SYSDBA");
    Connection::CreateDatabase(co.Database, QString(), 0, co.User, QString());
    // A scratch copy: its commits need not wait for the disk.
    Connection::SetForcedWrites(co.Database, QString(), 0, co.User, QString(), false);
    co.Connect();
    for (const char *domain : Domains)
        co.ExecSQL(QString::fromLatin1(domain));

    for (const QString &table : Old.TableNames()) {
        const QList<TMdbColumn> columns = Old.Columns(table);
        QStringList defs, names;
        for (const TMdbColumn &c : columns) {
            defs << Quoted(c.Name) + QLatin1Char(' ') + typeOf(c);
            names << c.Name.toUpper();
        }
        co.ExecSQL(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(table), defs.join(QStringLiteral(", "))));
        // One slot per column. Starting at 0 serves empty tables and also means that negative keys
        // do not count.
        QList<qint64> highest(columns.size(), 0);
        int loaded = 0;
        {
            // The block ends the load's unit of work before the counters are created below.
            Transaction work(co);
            TBatchInsert insert(co, table.toUpper(), names);
            Old.ReadRows(table, [&](const QVariantList &row) {
                QVariantList values = row;
                for (int i = 0; i < columns.size(); ++i) {
                    // Goes through text and not through a double, which cannot hold every decimal
                    // fraction exactly.
                    if (columns[i].Kind == TMdbKind::Money && !row[i].isNull())
                        values[i] = QVariant::fromValue(Money::fromText(row[i].toString()));
                    if (columns[i].AutoNumber && !row[i].isNull())
                        highest[i] = qMax(highest[i], row[i].toLongLong());
                }
                insert.Add(values);
                // A large old file takes a while: the window stays responsive.
                if (++loaded % 1000 == 0) QCoreApplication::processEvents();
            });
            // Add writes only full blocks of 16 rows. Of 40 rows, 32 are written by then and the
            // last 8 wait for this call, which therefore has to come before the commit.
            insert.Flush();
            work.Commit();
        }
        // Runs after the load, when the highest key is known: keys 3, 17 and 9 pass on 17.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].AutoNumber) AddCounter(co, table, columns[i].Name, highest[i]);
    }
}

// Members are destroyed in reverse order, so m_dir deletes its folder before co is destroyed.
// Disconnecting here closes the database file first.
TAccessStaging::~TAccessStaging()
{
    if (co.Connected()) co.Disconnect();
}
