/*
 * Checks the helpers that read and write true/false values as '1' and '0', and the one that copies
 * a value from the matching row of another dataset. Each test builds a small Flags table and steps
 * through its three rows in id order: a '1', a '0' and a row that is neither. The tests edit, post
 * and move on that one dataset, so what a row holds depends on the steps before it.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "tests/dbsupport/TestDb.h"

namespace {

// The field helpers on a small table of '1'/'0' flags.
class FieldHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.Configure(co);
        co.Connect();
        co.ExecSQL(QStringLiteral("create table Flags (id integer not null primary key, flag char(1), "
                                  "catid integer, catname varchar(20), amount decimal(18,4))"));
        co.ExecSQL(QStringLiteral("insert into Flags values (1, '1', 10, null, 2.5)"));
        co.ExecSQL(QStringLiteral("insert into Flags values (2, '0', null, null, null)"));
        // Neither a flag value nor a known category: 'Y' must read as false, and catid 99 finds no
        // row in Cat.
        co.ExecSQL(QStringLiteral("insert into Flags values (3, 'Y', 99, null, null)"));
        flags.SetSQL(QStringLiteral("select * from Flags order by id"));
        flags.UpdateTable = QStringLiteral("Flags");
        flags.Open();
    }

    TestDatabase db{Where::Embedded};
    Connection co;
    Dataset flags{co};
};

} // namespace

TEST_F(FieldHelpersTest, BooleanColumnsHoldOneAndZero)
{
    const Field flag = flags.FieldByName("flag");
    EXPECT_TRUE(IsTrueField(flag));
    flags.Next();
    EXPECT_FALSE(IsTrueField(flag));
    flags.Next();
    EXPECT_FALSE(IsTrueField(flag)); // only "1" is true
    flags.Edit();
    SetBoolField(flag, true);
    EXPECT_EQ(flag.AsString(), "1");
    SetBoolField(flag, false);
    EXPECT_EQ(flag.AsString(), "0");
    flags.Post();
    EXPECT_EQ(co.SelectValue(QStringLiteral("select trim(flag) from Flags where id = 3")).toString(), "0");

    // Text that is empty, "0" or one of these no/false words gives "0", the rest "1"; " no" counts
    // as true because of its leading blank.
    struct Case
    {
        const char *text;
        const char *stored;
    } cases[] = {{"0", "0"}, {"", "0"},    {"n", "0"},    {"No", "0"}, {"FALSE", "0"},
                 {"1", "1"}, {"yes", "1"}, {"true", "1"}, {"x", "1"},  {" no", "1"}};
    Param p(QStringLiteral("flag"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetBoolParam(p, QString::fromUtf8(c.text));
        EXPECT_EQ(p.AsString(), QLatin1String(c.stored));
    }
}

TEST_F(FieldHelpersTest, LookupFieldTakesTheMatchingRowOrTheDefault)
{
    Dataset cats(co);
    co.ExecSQL(QStringLiteral("create table Cat (catid integer not null primary key, name varchar(20))"));
    co.ExecSQL(QStringLiteral("insert into Cat values (10, 'Drinks')"));
    cats.SetSQL(QStringLiteral("select * from Cat"));
    cats.Open();
    // One entry per row: catid 10 is found, a null catid takes the default, and 99 has no match.
    const char *expected[] = {"Drinks", "(none)", ""};
    for (const char *name : expected) {
        SCOPED_TRACE(name);
        flags.Edit();
        SetLookupField(flags, "catname", "catid", QStringLiteral("(none)"), "name", "catid", cats);
        EXPECT_EQ(flags.FieldByName("catname").AsString(), QLatin1String(name));
        EXPECT_EQ(flags.FieldByName("catname").IsNull(), *name == 0); // no matching row: null
        flags.Post();
        flags.Next();
    }
    // The loop ends on row 3, whose amount is null.
    flags.First();
    EXPECT_EQ(flags.FieldByName("amount").AsInteger(), 2); // 2.5 to even
}
