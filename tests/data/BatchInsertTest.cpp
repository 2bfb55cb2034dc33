#include "data/BatchInsert.h"
#include "data/Transaction.h"
#include "foundation/text/Money.h"
#include "tests/dbsupport/TestDb.h"
#include <QDateTime>
#include <QSqlRecord>

namespace {
class BatchInsertTest : public DbTest
{
};
INSTANTIATE_TEST_SUITE_P(Db, BatchInsertTest, ::testing::Values(Where::Embedded), WhereName);

// Row R of the test: every kind of value, NULL in turn in each column, in the columns that refuse NULL too.
QVariantList batchTestRow(int r)
{
    const auto nullEvery = [&](int n, const QVariant &value) { return r % n == 0 ? QVariant() : value; };
    QVariantList row{r,
                     nullEvery(2, r * 7),
                     nullEvery(3, QStringLiteral("text %1").arg(r)),
                     nullEvery(4, QDateTime(QDate(2005, 3, 1 + r % 28), QTime(r % 24, 30, 15))),
                     nullEvery(5, QVariant::fromValue(Money::fromText(u"12.3456") * r)),
                     nullEvery(6, QStringLiteral("memo %1 ").arg(r).repeated(40)),
                     nullEvery(7, r * 0.25)};
    for (int i = 0; i < 6; ++i)
        row << nullEvery(2 + i, QString(QChar(u'a' + i)).repeated(250));
    return row;
}
} // namespace

// A copy through blocks writes what single inserts write: every value, NULL where the column takes it and the
// driver's zero where the column refuses it; the rows of a last block that is not full are written too.
TEST_P(BatchInsertTest, BlocksWriteWhatSingleInsertsWrite)
{
    QStringList defs{"ID INTEGER NOT NULL",  "N INTEGER NOT NULL",       "T VARCHAR(255) NOT NULL",
                     "D TIMESTAMP NOT NULL", "M DECIMAL(18,4) NOT NULL", "B BLOB SUB_TYPE TEXT NOT NULL",
                     "F DOUBLE PRECISION"};
    for (int i = 0; i < 6; ++i)
        defs << QStringLiteral("W%1 VARCHAR(255)").arg(i);
    QStringList columns, marks;
    for (const QString &d : defs) {
        columns << d.section(QLatin1Char(' '), 0, 0);
        marks << QStringLiteral("?");
    }
    for (const char *table : {"SINGLE", "BLOCK"})
        co.ExecSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table), defs.join(u',')));

    constexpr int Rows = 101;
    {
        Transaction work(co);
        TBatchInsert block(co, QStringLiteral("BLOCK"), columns);
        for (int r = 1; r <= Rows; ++r) {
            co.Run(QStringLiteral("INSERT INTO SINGLE (%1) VALUES (%2)")
                       .arg(columns.join(u','), marks.join(u',')),
                   batchTestRow(r));
            block.Add(batchTestRow(r));
        }
        block.Flush();
        work.Commit();
    }

    QSqlQuery single = co.Run(QStringLiteral("SELECT * FROM SINGLE ORDER BY ID"), {});
    QSqlQuery blocks = co.Run(QStringLiteral("SELECT * FROM BLOCK ORDER BY ID"), {});
    int rows = 0;
    while (single.next()) {
        ASSERT_TRUE(blocks.next()) << "row " << rows + 1 << " is missing";
        ++rows;
        for (int c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(rows).arg(columns[c]).toStdString());
            EXPECT_EQ(blocks.value(c).isNull(), single.value(c).isNull());
            EXPECT_EQ(blocks.value(c), single.value(c));
        }
    }
    EXPECT_FALSE(blocks.next());
    EXPECT_EQ(rows, Rows);
}
