/*
 * Checks that a Transaction undoes its work unless Commit is reached, and that one opened inside
 * another acts as a savepoint. Rows are written through the shared connection, so each insert
 * belongs to the innermost open unit.
 */
#include "data/Transaction.h"
#include "data/Dataset.h"
#include "tests/dbsupport/TestDb.h"

namespace {

class TransactionTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The tests count on Cat having no rows after this script.
        RunFixture(QStringLiteral("shop.sql"));
    }
    void AddCat(int id, const QString &name)
    {
        co.Run(QStringLiteral("insert into Cat (catid, name) values (?, ?)"), {id, name});
    }
};
KELTRO_DB_TESTS(TransactionTest);

} // namespace

TEST_P(TransactionTest, FailedStatementLeavesNothingBehind)
{
    Dataset cats(co);
    cats.SetSQL(QStringLiteral("select * from Cat"));
    cats.UpdateTable = QStringLiteral("Cat");
    cats.Open();
    // The error unwinds the block, so the Transaction is destroyed and rolled back before the
    // handler ends and the rows are counted. The row posted through the dataset must vanish with
    // the direct insert.
    try {
        Transaction work(co);
        cats.Append();
        cats.FieldByName("catid").SetAsInteger(1);
        cats.FieldByName("name").SetAsString("first");
        cats.Post();
        AddCat(2, QStringLiteral("second"));
        AddCat(1, QStringLiteral("duplicate")); // fails
        work.Commit();
        FAIL() << "no error";
    } catch (const EDatabaseError &) {
    }
    EXPECT_EQ(CountRows(QStringLiteral("Cat")), 0);
    EXPECT_EQ(co.TransactionDepth(), 0);
}

TEST_P(TransactionTest, CommittedWorkStaysAndInnerUnitsAreSavepoints)
{
    {
        Transaction outer(co);
        AddCat(1, QStringLiteral("outer"));
        {
            // Left without a Commit, so row 2 is undone at the closing brace while row 1 stays
            // pending in the outer unit.
            Transaction inner(co);
            AddCat(2, QStringLiteral("inner, rolled back"));
            EXPECT_EQ(co.TransactionDepth(), 2);
        }
        {
            Transaction inner(co);
            AddCat(3, QStringLiteral("inner, kept"));
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_EQ(co.SelectValue(QStringLiteral("select list(catid) from (select catid from Cat order by catid)"))
                  .toString(),
              "1,3");

    {
        Transaction outer(co);
        AddCat(4, QStringLiteral("rolled back with its inner unit"));
        Transaction inner(co);
        AddCat(5, QStringLiteral("inner"));
        // An inner commit is only provisional: the outer rollback removes row 5 together with row
        // 4, leaving rows 1 and 3.
        inner.Commit();
        EXPECT_THROW(inner.Commit(), AppError);
        outer.Rollback();
    }
    EXPECT_EQ(CountRows(QStringLiteral("Cat")), 2);
}
