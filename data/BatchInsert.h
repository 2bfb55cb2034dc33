#pragma once
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

class Connection;

// Inserts many rows into one table in few statements: the rows gather into one EXECUTE BLOCK of single-row
// inserts, prepared once with its parameters typed as the table's columns, which runs whenever it is full.
// Each statement costs far more than the row it writes, so a copy of many rows runs several times faster. The
// rows are written within the caller's unit of work; Flush writes those still gathered. A failed block raises
// the database's error as a single insert would.
class TBatchInsert
{
public:
    // Table and Columns as the database stores them (upper case); Columns in the order of Add's values.
    TBatchInsert(Connection &co, const QString &Table, const QStringList &Columns);

    // Adds one row, one value per column (bound as Connection::Exec binds them).
    void Add(const QVariantList &Values);
    void Flush();

private:
    void describe();
    QString insertSql() const;
    QString blockSql(int rows) const;
    void run(QSqlQuery &block);

    Connection &m_co;
    QString m_table;
    QStringList m_columns;
    QHash<QString, QString> m_zeroes; // the zero written for NULL, by column that refuses NULL
    bool m_described = false;         // from the first row on
    QSqlQuery m_block;
    bool m_blockPrepared = false;
    QVariantList m_pending;
};
