#include "data/BatchInsert.h"
#include "data/Connection.h"

namespace {
// A block may hold at most 255 inserts; one of 16 rows already costs little more per row than a longer one.
constexpr int BatchRows = 16;

// A single insert's parameter refuses NULL where its column does, and the driver then writes the type's zero
// for a null value; a block's parameters take NULL, so the block writes the same zero itself.
QString batchZero(int fieldType)
{
    switch (fieldType) {
    case 14:  // CHAR
    case 37:  // VARCHAR
    case 261: // BLOB
        return QStringLiteral("''");
    case 35:
        return QStringLiteral("TIMESTAMP '1858-11-17 00:00:00'");
    case 12:
        return QStringLiteral("DATE '1858-11-17'");
    case 13:
        return QStringLiteral("TIME '00:00:00'");
    case 23:
        return QStringLiteral("FALSE");
    default: // the numbers
        return QStringLiteral("0");
    }
}

QString batchQuoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

TBatchInsert::TBatchInsert(Connection &co, const QString &Table, const QStringList &Columns)
    : m_co(co), m_table(Table), m_columns(Columns)
{
}

void TBatchInsert::describe()
{
    QSqlQuery fields = m_co.Run(QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type "
                                               "from rdb$relation_fields rf join rdb$fields f "
                                               "on f.rdb$field_name = rf.rdb$field_source "
                                               "where rf.rdb$relation_name = ? "
                                               "and coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) = 1"),
                                {m_table});
    while (fields.next())
        m_zeroes.insert(fields.value(0).toString(), batchZero(fields.value(1).toInt()));
    m_described = true;
}

QString TBatchInsert::insertSql() const
{
    QStringList names;
    for (const QString &c : m_columns)
        names << batchQuoted(c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(batchQuoted(m_table), names.join(u','));
}

QString TBatchInsert::blockSql(int rows) const
{
    const QString table = batchQuoted(m_table);
    const QString insert = insertSql();
    QStringList params, body;
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (int c = 0; c < m_columns.size(); ++c) {
            const QString param = QStringLiteral("P%1_%2").arg(r).arg(c);
            params
                << QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(param, table, batchQuoted(m_columns[c]));
            const QString zero = m_zeroes.value(m_columns[c]);
            values << (zero.isEmpty() ? QLatin1Char(':') + param
                                      : QStringLiteral("COALESCE(:%1, %2)").arg(param, zero));
        }
        body << insert + values.join(u',') + QStringLiteral(");");
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2 END")
        .arg(params.join(QStringLiteral(", ")), body.join(u' '));
}

void TBatchInsert::Add(const QVariantList &Values)
{
    // A table of few rows is written by Flush alone: it prepares no block of full size.
    if (!m_described) describe();
    m_pending += Values;
    if (m_pending.size() < BatchRows * m_columns.size()) return;
    if (!m_blockPrepared) {
        m_block = m_co.Prepare(blockSql(BatchRows));
        m_blockPrepared = true;
    }
    run(m_block);
}

void TBatchInsert::Flush()
{
    if (m_pending.isEmpty()) return;
    QSqlQuery rest = m_co.Prepare(blockSql(int(m_pending.size() / m_columns.size())));
    run(rest);
}

void TBatchInsert::run(QSqlQuery &block)
{
    try {
        m_co.Exec(block, m_pending);
    } catch (const EDatabaseError &e) {
        // The log names the insert that failed, not a block of many.
        throw EDatabaseError(e.message(), insertSql() + QStringLiteral("...)"));
    }
    m_pending.clear();
}
