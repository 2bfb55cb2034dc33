/*
 * Checks the dataset from opening to writing back against a real database: moving, editing, keys,
 * events, searching, sorting, master and detail, money, required values and reading in parts. A
 * row goes from Browse into Edit or Insert, its fields change in memory, and Post writes it and
 * reads it back, while Cancel restores it; a failed Post leaves the row in editing. The shared
 * fixture holds two categories and three items, Water, Wine and Bread, with keys 1 to 3 given in
 * the order of the inserts. Direct statements on the same connection play the other workstation
 * and check what was stored.
 */
#include "data/Dataset.h"
#include "data/Connection.h"
#include "data/DatasetModel.h"
#include "data/ScriptRunner.h"
#include "data/Sequence.h"
#include "tests/dbsupport/TestDb.h"

namespace {

class DatasetTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the fixture script and the inserts run on the
        // connection it prepares.
        DbTest::SetUp();
        RunFixture(QStringLiteral("shop.sql"));
        co.ExecSQL(QStringLiteral("insert into Cat (catid, name, flag) values (1, 'Drinks', '1')"));
        co.ExecSQL(QStringLiteral("insert into Cat (catid, name) values (2, 'Food')"));
        // No itemid is given here: the database hands out 1, 2 and 3, and later tests count on the
        // next key being 4.
        co.ExecSQL(
            QStringLiteral("insert into Item (catid, name, price, code) values (1, 'Water', 1.5, 'W')"));
        co.ExecSQL(
            QStringLiteral("insert into Item (catid, name, price, code) values (1, 'Wine', 12.25, 'V')"));
        co.ExecSQL(
            QStringLiteral("insert into Item (catid, name, price, code) values (2, 'Bread', 2.1, 'B')"));
        // The parameter appears twice in the text but is set once by name. Left null it lets every
        // row through, so a plain Open reads three items, while 1 gives Water and Wine. The cast
        // gives the bare "is null" test a type the server can work with.
        items.SetSQL(
            QStringLiteral("select * from Item where cast(:catid as integer) is null or catid = :catid "
                           "order by itemid"));
        items.UpdateTable = QStringLiteral("Item");
    }
    // Walks the dataset itself, so afterwards it stands at its end on the last row; callers that
    // need another row have to move there again.
    QStringList Names(Dataset &ds)
    {
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names.append(ds.FieldByName("name").AsString());
        return names;
    }

    // The categories and, as their detail, the items of the current one.
    void LinkCatsAndItems()
    {
        cats.SetSQL(QStringLiteral("select * from Cat order by catid"));
        cats.UpdateTable = QStringLiteral("Cat");
        // The parameter has the name of the master's key column, and SetMasterSource fills it from
        // the master's current row.
        detail.SetSQL(QStringLiteral("select * from Item where catid = :catid order by itemid"));
        detail.UpdateTable = QStringLiteral("Item");
        detail.SetMasterSource(&cats);
    }

    Dataset items{co};
    Dataset cats{co};
    Dataset detail{co};
};
KELTRO_DB_TESTS(DatasetTest);

} // namespace

TEST_P(DatasetTest, OpensWithParametersAndMovesOverItsRows)
{
    items.ParamByName("catid").SetAsInteger(1);
    items.Open();
    EXPECT_EQ(items.State(), DatasetState::Browse);
    EXPECT_EQ(items.RecordCount(), 2);
    EXPECT_TRUE(items.Bof());
    // Field names are found whatever their case.
    EXPECT_EQ(items.FieldByName("NAME").AsString(), "Water");
    EXPECT_EQ(items.FieldByName("price").AsMoney(), Money::fromText(u"1.5"));
    EXPECT_EQ(items.FieldByName("active").AsString(), "1"); // CHAR(1) without its padding
    EXPECT_TRUE(items.FieldByName("qty").IsNull());
    items.Next();
    // The first Next reaches Wine; this one finds no further row, so it sets Eof and stays on
    // Wine.
    items.Next();
    EXPECT_TRUE(items.Eof());
    EXPECT_EQ(items.FieldByName("name").AsString(), "Wine");
    EXPECT_EQ(Names(items), (QStringList{"Water", "Wine"}));
    EXPECT_THROW(items.FieldByName("nothing"), AppError);
    EXPECT_THROW(items.ParamByName("nothing"), AppError);

    items.Close();
    // A cleared parameter is null, which turns the filter off and brings all three rows.
    items.ParamByName("catid").Clear();
    items.Open();
    EXPECT_EQ(items.RecordCount(), 3);
    EXPECT_FALSE(items.FieldByName("price").Def().FixedChar);
    EXPECT_TRUE(items.FieldByName("price").Def().IsMoney);
}

TEST_P(DatasetTest, PostedRowsGetKeysFromTheGeneratorOrTheTrigger)
{
    // The three fixture rows used up 1 to 3, so the sequence gives the new row 4.
    Sequence seqItems(co, QStringLiteral("GEN_ITEMID"));
    items.SetSequence(&seqItems, QStringLiteral("itemid"));
    items.Open();
    items.Append();
    EXPECT_EQ(items.State(), DatasetState::Insert);
    items.FieldByName("name").SetAsString("Juice");
    items.FieldByName("price").SetAsString("3.2");
    items.Post();
    EXPECT_EQ(items.State(), DatasetState::Browse);
    EXPECT_EQ(items.FieldByName("itemid").AsInteger(), 4);
    EXPECT_EQ(items.FieldByName("active").AsString(), "1"); // the column's default, read back

    // No sequence is set here, so the key comes from the trigger and is known to the dataset
    // because the stored row is read back. It is 5, which shows that the post above used up just
    // one number.
    Dataset byTrigger(co);
    byTrigger.SetSQL(QStringLiteral("select * from Item"));
    byTrigger.UpdateTable = QStringLiteral("Item");
    byTrigger.Open();
    byTrigger.Append();
    byTrigger.FieldByName("name").SetAsString("Tea");
    byTrigger.Post();
    EXPECT_EQ(byTrigger.FieldByName("itemid").AsInteger(), 5);

    EXPECT_EQ(co.SelectValue(QStringLiteral("select name from Item where itemid = 4")).toString(), "Juice");
    EXPECT_EQ(co.SelectValue(QStringLiteral("select price from Item where itemid = 4")).toDouble(), 3.2);
}

TEST_P(DatasetTest, EditWritesOnlyChangedColumnsAndDeleteRemovesTheRow)
{
    items.Open();
    items.Edit();
    items.FieldByName("name").SetAsString("Still water");
    // Changed between Edit and Post: it survives because Post writes the name column alone, and a
    // full-row update would have put 'W' back.
    co.ExecSQL(QStringLiteral("update Item set code = 'X' where itemid = 1")); // another workstation
    items.Post();
    EXPECT_EQ(co.SelectValue(QStringLiteral("select name || code from Item where itemid = 1")).toString(),
              "Still waterX");
    EXPECT_EQ(items.FieldByName("code").AsString(), "X"); // the stored row is read back

    ASSERT_TRUE(items.Locate("name", "Wine"));
    items.Delete();
    EXPECT_EQ(items.RecordCount(), 2);
    // After a delete the row that followed becomes the current one; Wine was the middle row, so
    // that is Bread.
    EXPECT_EQ(items.FieldByName("name").AsString(), "Bread");
    EXPECT_EQ(CountRows(QStringLiteral("Item")), 2);

    // A row deleted elsewhere cannot be updated; the edit is kept for the user.
    co.ExecSQL(QStringLiteral("delete from Item where name = 'Bread'"));
    items.Edit();
    items.FieldByName("name").SetAsString("Rye");
    EXPECT_THROW(items.Post(), AppError);
    EXPECT_EQ(items.State(), DatasetState::Edit);
    // Cancel brings back the values last read, without asking the server, where the row no longer
    // exists.
    items.Cancel();
    EXPECT_EQ(items.FieldByName("name").AsString(), "Bread");
}

TEST_P(DatasetTest, CancelAndRefusedPostsKeepTheData)
{
    items.Open();
    items.Edit();
    items.FieldByName("name").SetAsString("changed");
    items.Cancel();
    EXPECT_EQ(items.FieldByName("name").AsString(), "Water");
    EXPECT_EQ(items.State(), DatasetState::Browse);

    items.Next();
    // The new row takes index 1 and pushes Wine down to 2; Cancel removes it and makes Wine
    // current again.
    items.Insert(); // before the current row
    EXPECT_EQ(items.CurrentRow(), 1);
    EXPECT_EQ(items.RecordCount(), 4);
    items.Cancel();
    EXPECT_EQ(items.RecordCount(), 3);
    EXPECT_EQ(items.FieldByName("name").AsString(), "Wine");

    int afterPost = 0;
    // Throwing here stops the post before anything is sent, so the table keeps three rows and
    // AfterPost does not run.
    items.BeforePost = [](Dataset &ds) {
        if (ds.FieldByName("code").IsNull()) throw AppError(QStringLiteral("Please enter a code."));
    };
    items.AfterPost = [&](Dataset &) { ++afterPost; };
    items.Append();
    items.FieldByName("name").SetAsString("Nameless");
    EXPECT_THROW(items.Post(), AppError);
    EXPECT_EQ(items.State(), DatasetState::Insert);
    EXPECT_EQ(items.FieldByName("name").AsString(), "Nameless");
    EXPECT_EQ(CountRows(QStringLiteral("Item")), 3);
    EXPECT_EQ(afterPost, 0);
    items.FieldByName("code").SetAsString("N");
    items.Post();
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(CountRows(QStringLiteral("Item")), 4);

    // A statement the server refuses leaves the row in editing too.
    items.Append();
    // The code gets this row past BeforePost, so the refusal comes from the server and not from
    // the handler.
    items.FieldByName("code").SetAsString("N");
    items.FieldByName("name").SetAsString(QString(61, u'x')); // longer than the column
    EXPECT_THROW(items.Post(), EDatabaseError);
    EXPECT_EQ(items.State(), DatasetState::Insert);
    EXPECT_EQ(items.FieldByName("name").AsString().size(), 61);
    EXPECT_EQ(CountRows(QStringLiteral("Item")), 4);
}

TEST_P(DatasetTest, EventsDefaultsAndFieldChecks)
{
    QStringList log;
    // Runs for each appended row before the caller sees it. The '0' for active must win over the
    // column's default of '1'.
    items.OnNewRecord = [](Dataset &ds) {
        ds.FieldByName("price").SetAsMoney(Money());
        ds.FieldByName("active").SetAsString("0");
    };
    // Scroll and change handlers write into one log, so it shows their order as well as their
    // number.
    items.AfterScroll = [&](Dataset &ds) { log.append(QString::number(ds.CurrentRow())); };
    FieldDef &code = items.DefineField("code");
    code.OnValidate = [](const Field &f) {
        if (f.AsString() == "V")
            throw AppError(QStringLiteral("The list of items already contains an item with this code."), 637);
    };
    code.OnChange = [&](const Field &f) { log.append("code " + f.AsString()); };
    items.Open();
    items.Next();
    items.Next();
    items.Next(); // at the end: no move
    // Open counts as the first scroll, then two moves; the third Next stays on the last row and
    // logs nothing.
    EXPECT_EQ(log, (QStringList{"0", "1", "2"}));

    items.First();
    items.Edit();
    // The validator looks at the field after the new value is in, so a refusal has to undo it;
    // OnChange follows only an accepted value, as the log shows with "Q".
    EXPECT_THROW(items.FieldByName("code").SetAsString("V"), AppError);
    EXPECT_EQ(items.FieldByName("code").AsString(), "W"); // the old value came back
    items.FieldByName("code").SetAsString("Q");
    EXPECT_EQ(log.last(), "code Q");
    items.FieldByName("code").SetReadOnly(true);
    EXPECT_THROW(items.FieldByName("code").SetAsString("R"), AppError);
    items.Post();
    items.Close();
    items.Open(); // the read-only flag outlives a re-open
    EXPECT_TRUE(items.FieldByName("code").ReadOnly());

    items.Append();
    EXPECT_EQ(items.FieldByName("active").AsString(), "0");
    EXPECT_EQ(items.FieldByName("price").AsMoney(), Money());
    items.Cancel();

    // The dataset is in Browse after the Cancel above, and a field can be written only in Edit or
    // Insert.
    EXPECT_THROW(items.FieldByName("name").SetAsString("not editing"), AppError);
    items.Edit();
    EXPECT_THROW(items.FieldByName("catid").SetAsString("abc"), EConvertError);
    items.FieldByName("catid").SetAsString(""); // an empty text clears a number
    EXPECT_TRUE(items.FieldByName("catid").IsNull());
    items.Cancel();

    // BeforeOpen runs before the rows are read, and its refusal leaves the dataset closed.
    items.Close();
    // The handler may still set parameters, and the statement then runs with them: category 2
    // leaves Bread.
    items.BeforeOpen = [](Dataset &ds) { ds.ParamByName("catid").SetAsInteger(2); };
    items.Open();
    EXPECT_EQ(Names(items), QStringList{"Bread"});
    items.Close();
    items.BeforeOpen = [](Dataset &) { throw AppError(QStringLiteral("not now")); };
    EXPECT_THROW(items.Open(), AppError);
    EXPECT_FALSE(items.Active());
}

TEST_P(DatasetTest, LocateAndLookupFindRows)
{
    items.Open();
    // Names are separated by semicolons, and the values stand in the same order.
    EXPECT_TRUE(items.Locate("catid;name", {2, "Bread"}));
    EXPECT_EQ(items.CurrentRow(), 2);
    // Without options the whole text must match in the same case, and a search that fails leaves
    // the current row alone.
    EXPECT_FALSE(items.Locate("name", "wine"));
    EXPECT_EQ(items.CurrentRow(), 2);
    // With both options "wI" is taken as the start of "Wine"; "Water" does not begin with it.
    EXPECT_TRUE(items.Locate("name", "wI", {.CaseInsensitive = true, .PartialKey = true}));
    EXPECT_EQ(items.FieldByName("name").AsString(), "Wine");
    // The value need not have the field's type: a text finds a money value, and a 64-bit number
    // finds an integer key.
    EXPECT_TRUE(items.Locate("price", "12.25"));
    EXPECT_TRUE(items.Locate("itemid", QVariant(qlonglong(3))));
    EXPECT_EQ(items.Lookup("code", {"W"}, "name").toString(), "Water");
    EXPECT_TRUE(items.Lookup("code", {"none"}, "name").isNull());
    EXPECT_EQ(items.CurrentRow(), 2); // Lookup does not move
}

TEST_P(DatasetTest, SortFieldsOrderTheRowsAsTheServerWould)
{
    co.ExecSQL(QStringLiteral("insert into Item (catid, name, price, code) values (null, 'Tea', 2, 'T')"));
    // Beer costs 3, so within category 1 it belongs between Water at 1.5 and Wine at 12.25.
    co.ExecSQL(QStringLiteral("insert into Item (catid, name, price, code) values (1, 'Beer', 3, 'R')"));
    Dataset sorted(co);
    sorted.SetSQL(QStringLiteral("select itemid, catid, name, price from Item"));
    // Field names here ignore case and blanks around the semicolon. Rows go by category first and
    // by price within one category.
    sorted.SortFields = QStringLiteral("CATID; price");
    sorted.Open();
    const QStringList expected{"Tea", "Water", "Beer", "Wine", "Bread"}; // no category first
    EXPECT_EQ(Names(sorted), expected);
    items.SortFields = QStringLiteral("catid;price");
    items.SetSQL(QStringLiteral("select * from Item order by itemid desc"));
    items.Open();
    EXPECT_EQ(Names(items), expected) << "the server's order gives way";
    ASSERT_TRUE(items.Locate("name", QStringLiteral("Beer")));
    // At price 2, Juice lands between Water and Beer and pushes Beer from index 2 to 3; Refresh
    // must follow the row and not its number.
    co.ExecSQL(QStringLiteral("insert into Item (catid, name, price, code) values (1, 'Juice', 2, 'J')"));
    items.Refresh();
    EXPECT_EQ(items.FieldByName("name").AsString(), "Beer");
    EXPECT_EQ(Names(items), (QStringList{"Tea", "Water", "Juice", "Beer", "Wine", "Bread"}));

    items.Close();
    items.FetchRows = 2;
    EXPECT_THROW(items.Open(), AppError) << "rows read in parts cannot be put in order";
    EXPECT_FALSE(items.Active());
    // Set back so that the next failure comes from the unknown sort field and not from reading in
    // parts.
    items.FetchRows = 0;
    items.SortFields = QStringLiteral("nothing");
    EXPECT_THROW(items.Open(), AppError);
}

TEST_P(DatasetTest, DetailFollowsItsMaster)
{
    LinkCatsAndItems();
    // The detail does not get the master's key by itself in a new row; without this the Cake row
    // would have no catid and would not show under its category.
    detail.OnNewRecord = [&](Dataset &ds) {
        ds.FieldByName("catid").SetValue(cats.FieldByName("catid").Value());
    };
    cats.Open();
    detail.Open();
    EXPECT_EQ(Names(detail), (QStringList{"Water", "Wine"}));
    cats.Next();
    EXPECT_EQ(Names(detail), QStringList{"Bread"});

    // A new master row has no rows until it is posted with its key; the detail then writes under that key.
    cats.Append();
    // The appended master row has no key yet, so the detail is emptied at once instead of showing
    // the rows of the category left behind.
    EXPECT_EQ(detail.RecordCount(), 0);
    cats.FieldByName("catid").SetAsInteger(7);
    cats.FieldByName("name").SetAsString("Desserts");
    cats.Post();
    EXPECT_EQ(detail.RecordCount(), 0);
    detail.Append();
    detail.FieldByName("name").SetAsString("Cake");
    detail.Post();
    cats.First();
    EXPECT_EQ(detail.RecordCount(), 2);
    cats.Last();
    // Keys run 1, 2, 7, so Last is the new category. Coming back to it reads Cake from the table,
    // which proves it was stored under key 7.
    EXPECT_EQ(Names(detail), QStringList{"Cake"});
    EXPECT_EQ(co.SelectValue(QStringLiteral("select catid from Item where name = 'Cake'")).toInt(), 7);

    // Moving the master posts a pending detail edit first.
    detail.Edit();
    detail.FieldByName("name").SetAsString("Cheesecake");
    // The detail is about to be read again for another master row, so its open edit is stored
    // before the rows are replaced.
    cats.First();
    EXPECT_EQ(co.SelectValue(QStringLiteral("select name from Item where catid = 7")).toString(),
              "Cheesecake");

    // Without a master row there is nothing to match, so the detail shows no rows instead of
    // keeping the last ones.
    cats.Close();
    EXPECT_TRUE(detail.IsEmpty());
}

// A list sorted or searched again in place: the views are reset once, and the detail reads again only when
// the current master row changes.
TEST_P(DatasetTest, ReopenReadsTheNewStatementInPlace)
{
    LinkCatsAndItems();
    cats.Reopen(); // a closed dataset opens
    detail.Open();
    int catResets = 0, detailReads = 0;
    // Counts how often the views of cats are told to start over; the counter below counts how
    // often the detail is read.
    QObject::connect(&cats, &Dataset::aboutToReset, [&] { ++catResets; });
    QObject::connect(&detail, &Dataset::reset, [&] { ++detailReads; });

    cats.Edit();
    // Left unposted on purpose: Reopen has to store this edit before it reads, or the new order by
    // name would still be based on "Drinks".
    cats.FieldByName("name").SetAsString("Beverages");
    cats.SetSQL(QStringLiteral("select * from Cat order by name"), true);
    EXPECT_EQ(cats.RecordCount(), 2); // the old rows stay until Reopen
    cats.Reopen();
    EXPECT_EQ(co.SelectValue(QStringLiteral("select name from Cat where catid = 1")).toString(), "Beverages");
    EXPECT_EQ(catResets, 1);
    // Category 1 comes first in the old order and in the new one, so the master's current row is
    // the same and the detail keeps its rows.
    EXPECT_EQ(detailReads, 0);
    EXPECT_EQ(Names(detail), (QStringList{"Water", "Wine"}));
    EXPECT_EQ(Names(cats), (QStringList{"Beverages", "Food"}));

    // Listing the names left cats on its last row. Moving back makes the detail read again, so the
    // counter is cleared after the move.
    cats.First();
    detailReads = 0;
    cats.SetSQL(QStringLiteral("select * from Cat where name <> :skip order by name desc"), true);
    // Parameters of the new statement can be set as soon as SetSQL returns, while the old rows are
    // still shown. "none" matches no name, so nothing is filtered out.
    cats.ParamByName("skip").SetAsString("none");
    cats.Reopen();
    // In descending order Food comes first and becomes the current row in place of Beverages, so
    // the detail is read once for it.
    EXPECT_EQ(detailReads, 1);
    EXPECT_EQ(Names(detail), QStringList{"Bread"});
    EXPECT_EQ(Names(cats), (QStringList{"Food", "Beverages"}));
}

TEST_P(DatasetTest, CalculatedAndLookupFieldsFollowTheirRow)
{
    Dataset cats(co);
    cats.SetSQL(QStringLiteral("select * from Cat"));
    cats.Open();
    // Extra fields are added before Open and come on top of the selected columns: eight from Item
    // and these two make the ten counted below.
    items.AddLookupField("catname", "catid", &cats, "catid", "name");
    items.AddCalculatedField("label");
    // Runs for a row whenever its values are needed anew; inside it the calculated field can be
    // written although the dataset is not in editing.
    items.OnCalcFields = [](Dataset &ds) {
        ds.FieldByName("label").SetAsString(ds.FieldByName("name").AsString() + " (" +
                                            ds.FieldByName("code").AsString() + ")");
    };
    // Replaces the text that is shown, not the value: 1.5 is shown as "1.50".
    items.DefineField("price").OnGetText = [](const Field &f, QString &text) {
        text = f.AsMoney().toText(2);
    };
    items.Open();
    EXPECT_EQ(items.FieldCount(), 10);
    // Display texts can be asked for any row without moving the current one, and the look-up and
    // the calculation use that row's own values.
    EXPECT_EQ(items.DisplayTextAt(2, items.FieldIndex("catname")), "Food");
    EXPECT_EQ(items.DisplayTextAt(1, items.FieldIndex("label")), "Wine (V)");
    EXPECT_EQ(items.DisplayTextAt(0, items.FieldIndex("price")), "1.50");
    EXPECT_EQ(items.FieldByName("catname").AsString(), "Drinks");
    EXPECT_THROW(items.FieldByName("label").SetAsString("x"), AppError);

    items.Edit();
    items.FieldByName("catid").SetAsInteger(2);
    items.FieldByName("code").SetAsString("S");
    // Both derived fields follow the edit at once, before Post: catid 2 now finds Food, and the
    // label takes the new code.
    EXPECT_EQ(items.FieldByName("catname").AsString(), "Food");
    EXPECT_EQ(items.FieldByName("label").AsString(), "Water (S)");
    items.Post();
    EXPECT_EQ(items.FieldByName("catname").AsString(), "Food");
}

TEST_P(DatasetTest, MoneyRoundTripsExactlyThroughTheDatabase)
{
    // Values such as 0.29 and 2.675 have no exact form in binary floating point, so a detour
    // through a double could show up in the last of the four decimals.
    const char *amounts[] = {"0.0001", "0.29",           "2.675", "99999999.9999", "-0.0001", "-0.29",
                             "-2.675", "-99999999.9999", "0"};
    items.Open();
    for (const char *a : amounts) {
        items.Append();
        // The name keeps the amount as text, so each row read back carries its own expected value.
        items.FieldByName("name").SetAsString(QString::fromLatin1(a));
        items.FieldByName("price").SetAsMoney(Money::fromText(QString::fromLatin1(a)));
        items.Post();
    }
    // Parameters take Money too.
    Dataset q(co);
    q.SetSQL(QStringLiteral("select name, price from Item where price = :price"));
    q.ParamByName("price").SetAsMoney(Money::fromText(u"2.675"));
    q.Open();
    // An exact match finds the one row with 2.675; a parameter rounded on the way would find none.
    EXPECT_EQ(q.RecordCount(), 1);

    // The cast lets the server write out what it stored, apart from how the client converts the
    // column. Keys above 3 leave out the fixture's rows.
    q.SetSQL(
        QStringLiteral("select name, price, cast(price as varchar(30)) as exact from Item where itemid > 3"));
    q.Open();
    int seen = 0;
    for (q.First(); !q.Eof(); q.Next(), ++seen) {
        SCOPED_TRACE(q.FieldByName("name").AsString().toStdString());
        const Money expected = Money::fromText(q.FieldByName("name").AsString());
        EXPECT_EQ(q.FieldByName("price").AsMoney(), expected);
        EXPECT_EQ(Money::fromText(q.FieldByName("exact").AsString()), expected); // as the server stored it
        EXPECT_EQ(q.FieldByName("price").AsString(), expected.toText());
    }
    // Without this count the loop would also pass if the query brought no rows.
    EXPECT_EQ(seen, int(std::size(amounts)));
}

TEST_P(DatasetTest, RefreshKeepsTheRowAndSeesOtherWorkstations)
{
    items.Open();
    items.Locate("name", "Wine");
    // Key 0 sorts before the others and moves Wine from index 1 to 2, so keeping the row number
    // would land on Water.
    co.ExecSQL(QStringLiteral("insert into Item (itemid, catid, name) values (0, 1, 'Aperitif')"));
    co.ExecSQL(QStringLiteral("update Item set price = 13 where name = 'Wine'"));
    items.Refresh();
    EXPECT_EQ(items.RecordCount(), 4);
    EXPECT_EQ(items.FieldByName("name").AsString(), "Wine");
    EXPECT_EQ(items.FieldByName("price").AsMoney(), Money::fromText(u"13"));
}

TEST_P(DatasetTest, GivenStatementsWriteBack)
{
    Dataset cats(co);
    // oldname is an ordinary column that merely begins with "old"; in the statements below, the
    // prefix OLD_ asks for a value as it was before the edit.
    cats.SetSQL(QStringLiteral("select catid, name, name as oldname from Cat order by catid"));
    cats.InsertSQL = QStringLiteral("insert into Cat (catid, name) values (:catid, :name)");
    // The key itself changes from 1 to 10, so the row has to be found by the old key; with the new
    // one no row would match.
    cats.ModifySQL = QStringLiteral("update Cat set catid = :catid, name = :name where catid = :OLD_catid");
    cats.DeleteSQL = QStringLiteral("delete from Cat where catid = :OLD_catid");
    cats.Open();
    cats.Edit();
    cats.FieldByName("catid").SetAsInteger(10);
    cats.Post();
    EXPECT_EQ(co.SelectValue(QStringLiteral("select name from Cat where catid = 10")).toString(), "Drinks");
    cats.Append();
    cats.FieldByName("catid").SetAsInteger(11);
    cats.FieldByName("name").SetAsString("Snacks");
    cats.Post();
    cats.Locate("catid", 2);
    cats.Delete();
    // Keys 10 and 11 are left: 1 became 10, 11 was added and 2 was deleted.
    EXPECT_EQ(co.SelectValue(QStringLiteral("select list(catid) from (select catid from Cat order by catid)"))
                  .toString(),
              "10,11");

    // With neither a table name nor statements of its own, the dataset can be edited in memory,
    // and it is Post that refuses.
    Dataset readOnly(co);
    readOnly.SetSQL(QStringLiteral("select * from Cat"));
    readOnly.Open();
    readOnly.Edit();
    readOnly.FieldByName("name").SetAsString("x");
    EXPECT_THROW(readOnly.Post(), AppError);
}

// A value left empty that the row cannot be stored without is refused in the program's words, naming the
// field as the page shows it (else the column), whichever way the row is written: the engine's text never
// reaches the user. A field the page requires is refused blank too, though its column would store it.
TEST_P(DatasetTest, AnEmptyRequiredValueIsRefusedInTheProgramsWords)
{
    const auto refusal = [](const char *Name) {
        return QStringLiteral("\"%1\" cannot be left empty.").arg(QLatin1String(Name));
    };
    // Tries one new row and returns the refusal's full text, or "stored". The dataset is closed
    // either way. Any other exception passes through and fails the test, so a raw engine error
    // cannot be mistaken for the wanted refusal.
    const auto post = [](Dataset &ds, const std::function<void()> &Fill) -> QString {
        ds.Open();
        ds.Append();
        Fill();
        try {
            ds.Post();
        } catch (const ERequiredValue &e) {
            EXPECT_EQ(ds.State(), DatasetState::Insert) << "the typed row stays to be mended";
            ds.Cancel();
            ds.Close();
            return e.fullText();
        }
        ds.Close();
        return QStringLiteral("stored");
    };
    const struct
    {
        const char *Name;
        const char *Sql, *InsertSql, *Table;
        const char *Title; // of the name field; none when empty
        bool Required;     // the page requires the name
        const char *Typed; // the name; none when null
        QString Expected;
    } cases[] = {
        {"the engine's refusal, a field no page names", "select * from Cat", "", "Cat", "", false, nullptr,
         refusal("Name")},
        {"the engine's refusal of a given statement that leaves the field out, a field shown",
         "select catid, name from Cat", "insert into Cat (catid) values (:catid)", "", "Category", false,
         nullptr, refusal("Category")},
        {"refused before the engine, a field shown", "select * from Cat", "", "Cat", "Category", false,
         nullptr, refusal("Category")},
        {"a required field left blank", "select * from Item", "", "Item", "", true, "  ", refusal("Name")},
        {"a required field filled", "select * from Item", "", "Item", "Item", true, "Tea", "stored"},
        {"a column that stores nothing, not required", "select * from Item", "", "Item", "Item", false,
         nullptr, "stored"},
    };
    // Each case gets a catid of its own, so that a refusal cannot come from a key used before.
    int key = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Dataset ds(co);
        ds.SetSQL(QLatin1String(c.Sql));
        ds.UpdateTable = QLatin1String(c.Table);
        ds.InsertSQL = QLatin1String(c.InsertSql);
        ds.DefineField("name").Title = QLatin1String(c.Title);
        ds.DefineField("name").Required = c.Required;
        // The case with its own insert statement names no table; that statement writes to Cat, so
        // Cat is counted.
        const int rows = CountRows(QLatin1String(*c.Table ? c.Table : "Cat"));
        const QString result = post(ds, [&] {
            if (ds.FieldIndex("catid") >= 0) ds.FieldByName("catid").SetAsInteger(++key);
            // A null pointer leaves the field untouched and therefore null, which is not the same
            // case as the two blanks typed for the required field.
            if (c.Typed) ds.FieldByName("name").SetAsString(QLatin1String(c.Typed));
        });
        EXPECT_EQ(result, c.Expected);
        // The comparison adds 1 when the row was stored and 0 when it was refused, so a refusal
        // must leave the table as it was.
        EXPECT_EQ(CountRows(QLatin1String(*c.Table ? c.Table : "Cat")), rows + (c.Expected == "stored"));
    }

    // A statement of the program's own, outside any dataset, is told in the same words.
    try {
        // No dataset takes part, so no title is known and the message is built from the column the
        // server reported.
        co.Run(QStringLiteral("insert into Cat (catid) values (?)"), {200});
        ADD_FAILURE() << "stored without a name";
    } catch (const ERequiredValue &e) {
        EXPECT_EQ(e.fullText(), refusal("Name"));
        EXPECT_EQ(e.Column(), "NAME");
        EXPECT_EQ(e.textNo(), 15352);
    }
}

TEST_P(DatasetTest, ExecSQLCountsTheChangedRows)
{
    Dataset batch(co);
    batch.SetSQL(QStringLiteral("update Item set qty = :qty where catid = :catid"));
    batch.ParamByName("qty").SetAsFloat(2.5);
    batch.ParamByName("catid").SetAsInteger(1);
    batch.ExecSQL();
    EXPECT_EQ(batch.RowsAffected(), 2);
    // Two items belong to category 1, so 2 times 2.5 is 5; Bread keeps its null, which the sum
    // skips.
    EXPECT_EQ(co.SelectValue(QStringLiteral("select sum(qty) from Item")).toDouble(), 5.0);
}

// A dataset that reads its rows a few at a time: views see the rows read, and whatever looks for a row or
// moves past the last one read reads on.
TEST_P(DatasetTest, ReadsItsRowsAsTheyAreAskedFor)
{
    // Seven more rows make ten. Keys rise with the inserts, so "Extra n" stands at index n, and
    // reading four at a time gives 4, 8 and then 10 rows.
    for (int n = 3; n < 10; ++n)
        co.Run(QStringLiteral("insert into Item (catid, name, price, code) values (2, ?, 1, ?)"),
               {QStringLiteral("Extra %1").arg(n), QStringLiteral("X%1").arg(n)});
    items.FetchRows = 4;
    items.Open();
    EXPECT_EQ(items.RecordCount(), 4);
    EXPECT_TRUE(items.CanFetchMore());
    DatasetModel model(&items);
    EXPECT_EQ(model.rowCount(), 4);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 8) << "the view is told of the rows read on";
    EXPECT_EQ(model.index(7, model.columnCount() - 1).isValid(), true);

    // X8 is at index 8, just beyond the eight rows read so far, so the search has to read on to
    // find it.
    ASSERT_TRUE(items.Locate("code", QStringLiteral("X8")));
    EXPECT_EQ(items.FieldByName("name").AsString(), "Extra 8");
    items.Refresh();
    EXPECT_EQ(items.FieldByName("name").AsString(), "Extra 8") << "a refresh reads on to the same row";

    items.Close();
    // Opening again starts over with the first four rows, so each of the next steps has to read on
    // by itself.
    items.Open();
    EXPECT_EQ(items.Lookup("code", {QStringLiteral("X9")}, "name").toString(), "Extra 9");
    // X9 is in the last row, so the look-up had to read to the end and nothing is left to fetch.
    EXPECT_FALSE(items.CanFetchMore());
    items.Close();
    items.Open();
    items.Last();
    EXPECT_EQ(items.RecordCount(), 10);
    EXPECT_EQ(items.FieldByName("name").AsString(), "Extra 9");
    items.Close();
    items.Open();
    EXPECT_EQ(Names(items).size(), 10) << "moving on past the rows read reads on";
}

// Many rows are kept in several blocks of memory of different sizes: every row keeps its own values across
// the blocks' edges, and rows deleted and added there leave the others as they are.
TEST_P(DatasetTest, ManyRowsKeepTheirValues)
{
    constexpr int Rows = 12000;
    // One block run by the server fills the table without a round trip for each row. Keys start at
    // 100, clear of the fixture's, and name, code and price all carry the row's number so that a
    // mix-up shows.
    co.ExecSQL(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                              "insert into Item (itemid, catid, name, price, code) values "
                              "(100 + :i, 2, 'Row ' || :i, :i, 'R' || :i); i = i + 1; end end")
                   .arg(Rows));
    items.SetSQL(QStringLiteral("select * from Item where itemid >= 100 order by itemid"));
    items.Open();
    ASSERT_EQ(items.RecordCount(), Rows);
    // row is the place in the dataset and n the number that the values there should carry.
    auto expectRow = [&](int row, int n) {
        EXPECT_EQ(items.ValueAt(row, items.FieldIndex("name")).toString(), QStringLiteral("Row %1").arg(n))
            << row;
        EXPECT_EQ(items.ValueAt(row, items.FieldIndex("code")).toString(), QStringLiteral("R%1").arg(n))
            << row;
        EXPECT_EQ(items.ValueAt(row, items.FieldIndex("price")).value<Money>(), Money::fromDouble(n)) << row;
    };
    for (int row = 0; row < Rows; ++row)
        expectRow(row, row);

    ASSERT_TRUE(items.Locate("code", QStringLiteral("R9300")));
    items.Delete();
    items.Append();
    // The next free key after the last one, 100 + 11999, so the appended row also stands where its
    // key would sort.
    items.FieldByName("itemid").SetAsInteger(100 + Rows);
    items.FieldByName("name").SetAsString(QStringLiteral("Row %1").arg(Rows));
    items.FieldByName("price").SetAsMoney(Money::fromDouble(Rows));
    items.FieldByName("code").SetAsString(QStringLiteral("R%1").arg(Rows));
    items.Post();
    ASSERT_EQ(items.RecordCount(), Rows);
    // Rows behind the deleted one moved up: index 9300 now holds number 9301, and the last index,
    // 11999, holds the appended number 12000.
    for (int row = 0; row < Rows; ++row)
        expectRow(row, row < 9300 ? row : row + 1);
}

// CHAR values lose the blanks that pad them in every row, whether their text came before, among many others,
// or after a null; a row changed keeps the others that had the same text as they were.
TEST_P(DatasetTest, CharValuesArriveWithoutTheirPaddingInEveryRow)
{
    co.ExecSQL(QStringLiteral("create table Codes (id integer not null primary key, code char(4))"));
    // Only the padding at the end may go: " A" keeps its leading blank and "A B" its inner one,
    // and the empty text must come back empty and not null.
    const QStringList texts{"A",  "AB", "ABC", "ABCD", " A", "A B", "", "B",
                            "BC", "C",  "D",   "E",    "F",  "G",   "H"};
    constexpr int Rows = 60;
    // Every seventh id, starting with 3, is null; the others take the fifteen texts in turn. As 7
    // and 15 have no common factor, the nulls fall on different texts each time round.
    auto expected = [&](int id) { return id % 7 == 3 ? QVariant() : QVariant(texts[id % texts.size()]); };
    // Ids start at 0 and the query sorts by id, so a row's index equals its id and expected()
    // serves for both.
    for (int id = 0; id < Rows; ++id)
        if (expected(id).isNull())
            co.Run(QStringLiteral("insert into Codes (id) values (?)"), {id});
        else
            co.Run(QStringLiteral("insert into Codes (id, code) values (?, ?)"), {id, expected(id)});

    // 0 reads the rows in one go and 4 in parts, so that a text repeated in a later part is
    // checked as well.
    for (const int fetchRows : {0, 4}) {
        SCOPED_TRACE(fetchRows);
        Dataset codes(co);
        codes.SetSQL(QStringLiteral("select id, code from Codes order by id"));
        codes.UpdateTable = QStringLiteral("Codes");
        codes.FetchRows = fetchRows;
        codes.Open();
        codes.FetchAll();
        ASSERT_EQ(codes.RecordCount(), Rows);
        for (int row = 0; row < Rows; ++row) {
            const QVariant value = codes.ValueAt(row, 1);
            EXPECT_EQ(value.isNull(), expected(row).isNull()) << row;
            if (!value.isNull()) {
                EXPECT_EQ(value, expected(row)) << row;
            }
        }

        codes.SetCurrentRow(1);
        codes.Edit();
        codes.FieldByName("code").SetAsString(QStringLiteral("Z"));
        codes.Post();
        // Row 1 held "AB", and so do the rows 15 further on each time: 16, 31 and 46. Row 31 is
        // null, as 31 % 7 is 3, and is passed over.
        for (int row = 1 + int(texts.size()); row < Rows; row += int(texts.size()))
            if (!expected(row).isNull()) {
                EXPECT_EQ(codes.ValueAt(row, 1), expected(row)) << row;
            }
        // Puts "AB" back so that the second round starts from the same table.
        co.Run(QStringLiteral("update Codes set code = ? where id = 1"), {expected(1)});
    }
}

TEST_P(DatasetTest, ColumnsAreDescribedAgainAfterTheScriptRunnerChangesTheSchema)
{
    Dataset cats(co);
    cats.SetSQL(QStringLiteral("select * from Cat order by catid"));
    cats.Open();
    // An unknown column gives -1 here instead of the exception that FieldByName throws.
    EXPECT_EQ(cats.FieldIndex(QStringLiteral("rate")), -1);
    ScriptRunner runner(co);
    runner.Script = QStringLiteral("alter table Cat add rate decimal(18,4);");
    runner.Execute();
    co.ExecSQL(QStringLiteral("update Cat set rate = 2.5"));
    // The statement text is the same as before, so the columns have to be described anew on this
    // Open; a description kept from the first one would lack rate.
    cats.Close();
    cats.Open();
    ASSERT_NE(cats.FieldIndex(QStringLiteral("rate")), -1);
    EXPECT_EQ(cats.FieldByName("rate").AsMoney(), Money::fromText(u"2.5"));
}
