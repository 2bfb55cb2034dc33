/*
 * Runs small text files through the table import against a real database and checks what ends up
 * in the tables. A test hands descriptors and text to the fixture's helper, which parses both,
 * calls ImportIntoTable and returns its record count and notices; the results are then read back
 * with plain SQL. Refused files surface as AppError, so those tests check the message and then
 * that the row counts have not moved. Steps within a test build on each other: later imports rely
 * on the rows and the Prefs setting that earlier ones left behind.
 */
#include "data/PasswordHash.h"
#include "foundation/system/Errors.h"
#include "logic/DataImport.h"
#include "tests/logic/OrderFixture.h"

namespace {

// Files written into a fresh database: the workstation books stock at location 1.
class DataImportDb : public OrderFixture
{
protected:
    // Takes comma-separated text only; the test that needs another separator or captions calls
    // ImportIntoTable itself. Parsing the descriptors happens in here too, so an AppError from a
    // bad descriptor and one from a bad record both reach the caller the same way.
    TImportResult Import(const char *Table, const QStringList &Descriptors, const char *Text,
                         bool IsAdmin = true)
    {
        QList<TImportColumn> columns;
        for (const QString &d : Descriptors)
            columns << ParseImportColumn(d);
        TImportOptions options;
        // Read from Prefs on every call, so a test can switch the setting between two imports.
        options.ForbidDupItems = Prefs->ForbidDupItemsOnImport;
        options.ImporterIsAdmin = IsAdmin;
        return ImportIntoTable(dm->co, QString::fromLatin1(Table), columns,
                               ImportRecords(QString::fromUtf8(Text), QLatin1Char(','), int(columns.size())),
                               options);
    }
    int Count(const QString &Sql) { return Value(Sql).toInt(); }
    // Each descriptor is name, type and size in one string; other tests leave out the size, or the
    // type as well.
    const QStringList ItemColumns{"code,string,20", "name,string,100", "price,float"};
};

TEST_P(DataImportDb, SameFileTwiceKeepsOneItemPerNameWithTheNewPrice)
{
    Prefs->ForbidDupItemsOnImport = true;
    EXPECT_EQ(Import("Item", ItemColumns, "T1,Tea,1.50\nC1,Cola,2\n").Records, 2);
    // Three records but two items: the last line has no code and finds Tea by name alone, so Tea
    // goes from 1.50 to 1.75 and then to 3. Updated items count as records too, hence 3.
    const TImportResult again = Import("Item", ItemColumns, "T1,Tea,1.75\nC1,Cola,2.25\n,Tea,3\n");
    EXPECT_EQ(again.Records, 3);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where name = 'Tea'")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where name = 'Cola'")), 1);
    EXPECT_EQ(Value(QStringLiteral("select price from Item where name = 'Tea'")).toDouble(), 3.0);
    EXPECT_EQ(Value(QStringLiteral("select price from Item where name = 'Cola'")).toDouble(), 2.25);

    Prefs->ForbidDupItemsOnImport = false;
    Import("Item", ItemColumns, "T1,Tea,4\n");
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where name = 'Tea'")), 2) << "the setting off";

    // Of two items of one name, the older one is the record's item.
    Prefs->ForbidDupItemsOnImport = true;
    // Two Teas exist by now, the older at 3 and the newer at 4. This import has to move the older
    // to 5 and leave the newer alone, which the ascending and descending queries tell apart.
    Import("Item", ItemColumns, ",Tea,5\n");
    EXPECT_EQ(Value(QStringLiteral("select first 1 price from Item where name = 'Tea' order by itemid"))
                  .toDouble(),
              5.0);
    EXPECT_EQ(Value(QStringLiteral("select first 1 price from Item where name = 'Tea' order by itemid desc"))
                  .toDouble(),
              4.0);
}

TEST_P(DataImportDb, StockAndSalesLocations)
{
    const int bar =
        Value(QStringLiteral("insert into SalesLoc (name) values ('Bar') returning saleslocid")).toInt();
    // Descriptors may be bare column names. The last two name their target by text, which the
    // import has to turn into the id of a location or category.
    const QStringList columns{"name,string,100", "onhqty", "cost", "salesloc", "itemcatname"};
    const int drinks =
        Value(QStringLiteral("insert into ItemCat (name) values ('Drinks') returning itemcatid")).toInt();
    // Cola's location field is quoted because it holds a comma, and so lists two names. " bar "
    // still finds Bar despite its case and spaces, while Nowhere only produces a notice and does
    // not stop the import.
    const TImportResult r =
        Import("Item", columns, "Tea,-3,2,,Drinks\nCola,,,\" bar , Nowhere\",drinks\n,,,,\n");
    EXPECT_EQ(r.Records, 2) << "the line of separators is skipped";
    EXPECT_EQ(r.Notices, QStringList{QStringLiteral("Sales location: Nowhere not found")});

    QSqlQuery q =
        dm->co.Run(QStringLiteral("select c.changetypeid, c.qty, c.stocklocid, i.itemcatid from InvChange c "
                                  "join Item i on i.itemid = c.itemid where i.name = ?"),
                   {QStringLiteral("Tea")});
    // ASSERT rather than EXPECT, since the values below can be read only once the query stands on
    // a row.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 15);
    EXPECT_EQ(q.value(1).toDouble(), -3);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toInt(), drinks) << "category by its exact name";

    q = dm->co.Run(
        QStringLiteral("select c.changetypeid, c.qty, c.cost, i.itemcatid, i.itemid from InvChange c "
                       "join Item i on i.itemid = c.itemid where i.name = ?"),
        {QStringLiteral("Cola")});
    ASSERT_TRUE(q.next());
    // Cola left quantity and cost empty and still gets a stock change, with zeros and type 14,
    // where Tea's -3 was booked as type 15.
    EXPECT_EQ(q.value(0).toInt(), 14);
    EXPECT_EQ(q.value(1).toDouble(), 0);
    EXPECT_EQ(q.value(2).toDouble(), 0);
    // The file says "drinks" and the category is "Drinks". A null category reads as 0 through
    // toInt, so this holds whether the field stayed empty or got another category.
    EXPECT_NE(q.value(3).toInt(), drinks) << "no category of that exact name";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from itemsalesloc where itemid = %1 and saleslocid = %2")
                        .arg(q.value(4).toInt())
                        .arg(bar)),
              1);
}

TEST_P(DataImportDb, BadLineRollsBackTheWholeFile)
{
    Prefs->ForbidDupItemsOnImport = true;
    Import("Item", ItemColumns, "T1,Tea,1\n");
    // Counted after the first import, so that Tea and its stock change belong to the baseline.
    const int items = Count(QStringLiteral("select count(*) from Item"));
    const int changes = Count(QStringLiteral("select count(*) from InvChange"));
    const QStringList columns{"name,string,100", "price,float", "modcatid,integer", "onhqty"};
    QByteArray text("Tea,9,,5\n");
    for (int line = 2; line <= 10; ++line)
        text +=
            line == 7 ? "Bad,1,99999999999,1\n" : QByteArray("Item") + QByteArray::number(line) + ",1,,2\n";
    try {
        Import("Item", columns, text.constData());
        // FAIL returns from the test, so the checks below run only after the import has thrown.
        FAIL() << "a number too large for an integer";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Line 7: "))) << e.message().toStdString();
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item")), items);
    EXPECT_EQ(Value(QStringLiteral("select price from Item where name = 'Tea'")).toDouble(), 1.0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from InvChange")), changes);

    EXPECT_THROW(Import("Item", {"name", "price; drop table Item"}, "a,1\n"), AppError)
        << "only the table's own columns";
}

TEST_P(DataImportDb, WorkersPasswordsHashedAndAdministratorsGuarded)
{
    const QStringList columns{"login", "pwd", "fname", "lname", "isadmin"};
    const int before = Count(QStringLiteral("select count(*) from Worker"));
    // Only bob asks for the administrator flag, but ann on the line before must not be added
    // either. The same ann with 0 is accepted below.
    EXPECT_THROW(Import("Worker", columns, "ann,pw1,Ann,Lee,0\nbob,pw2,Bob,Ray,1\n", false), AppError);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Worker")), before) << "a non-administrator's file";

    EXPECT_EQ(Import("Worker", columns, "ann,s3cret,Ann,Lee,0\n", false).Records, 1);
    const QString stored = Value(QStringLiteral("select pwd from Worker where login = 'ann'")).toString();
    EXPECT_NE(stored, QStringLiteral("s3cret"));
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("s3cret"), stored));
}

// A worker gets exactly the flags its file gives (the insert trigger would set the others); a login that a
// worker or an earlier record already has refuses the whole file.
TEST_P(DataImportDb, ImportedWorkersHaveOnlyTheFlagsGiven)
{
    // Joins six flags into one string in the order of the select, so "010000" is a cashier and
    // nothing else. In SQL a null makes the whole concatenation null, so an expected string also
    // proves that no flag is null.
    const auto flags = [this](const char *Login) {
        return Value(QStringLiteral("select isadmin || iscashier || iswaitress || ishostess || isinvclerk || "
                                    "ispurchman from Worker where login = ?"),
                     {QLatin1String(Login)})
            .toString();
    };
    const QStringList four{"login,string", "pwd,string", "fname,string", "lname,string"};
    EXPECT_EQ(Import("Worker", four, "jdoe,pw,John,Doe\n", false).Records, 1);
    EXPECT_EQ(flags("jdoe"), "000000") << "the four default columns";
    // "yes" and "1" both read as true. Kim's line ends in a comma, which makes the last field
    // present but empty.
    EXPECT_EQ(Import("Worker", four + QStringList{"iscashier,boolean", "isadmin,boolean"},
                     "kim,pw,Kim,Ray,yes,\nlou,pw,Lou,Ray,,1\n")
                  .Records,
              2);
    EXPECT_EQ(flags("kim"), "010000") << "an empty Is admin? gives no flag";
    EXPECT_EQ(flags("lou"), "100000") << "an administrator gives Is admin?";

    const int before = Count(QStringLiteral("select count(*) from Worker"));
    // In both cases the first record is good and the second clashes, so an unchanged count shows
    // that max was not kept. The first case needs the jdoe imported above.
    const struct
    {
        const char *Case, *Text, *Line;
    } refused[] = {{"a login a worker has", "max,pw,Max,Ray\njdoe,pw,J,D\n", "Line 2: "},
                   {"a login twice in the file", "max,pw,Max,Ray\nmax,pw2,Max,Roe\n", "Line 2: "}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.Case);
        try {
            Import("Worker", four, c.Text);
            // Does not leave the loop, unlike FAIL, so the count is still checked and the next
            // case still runs.
            ADD_FAILURE() << "imported";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.Line))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("is already used"))) << e.message().toStdString();
        }
        EXPECT_EQ(Count(QStringLiteral("select count(*) from Worker")), before) << "nothing of the file";
    }
}

// A file that does not read as the columns chosen is refused whole, naming its line, before anything is
// written: another separator than the file's, a short line, a required column left empty, a header line.
TEST_P(DataImportDb, AFileThatDoesNotReadAsItsColumnsIsRefusedWhole)
{
    Import("Item", ItemColumns, "T1,Tea,1\n");
    // Caption and descriptor. The caption is what the messages quote, and a line repeating the
    // captions is taken for a header even in another case, as "code,name,price,note" below.
    const QList<std::pair<QString, QString>> items{{"Code", "code,string,20"},
                                                   {"Name", "name,string,100,required"},
                                                   {"Price", "price,float,0,required"},
                                                   {"Note", "note,string,150"}};
    const QList<std::pair<QString, QString>> clients{{"Name", "fname,string,50,required"},
                                                     {"Surname", "lname,string,50,required"},
                                                     {"Phone", "phone,string,50"}};
    const struct
    {
        const char *Case;
        const char *Table;
        QList<std::pair<QString, QString>> Columns;
        char Separator;
        const char *Text;
        const char *Error;
    } cases[] = {
        {"a semicolon file read as comma-separated", "Item", items, ',', "C1;Cola;2.50;cold\nW1;Water;1;\n",
         "Line 1: the line holds 1 of the 4 columns chosen; is the separator the file's?"},
        {"a tab file read as comma-separated", "Client", clients, ',', "Ann\tLee\t555\n",
         "Line 1: the line holds 1 of the 3 columns chosen; is the separator the file's?"},
        {"a short line", "Item", items, ',', "C1,Cola,2.50,cold\n\nW1,Water\n",
         "Line 3: the line holds 2 of the 4 columns chosen; is the separator the file's?"},
        {"a name left empty", "Item", items, ',', "C1,Cola,2.50,cold\nW1, ,1,\n",
         "Line 2: \"Name\" is required and empty."},
        {"a price left empty", "Item", items, ';', "C1;Cola;;cold\n",
         "Line 1: \"Price\" is required and empty."},
        {"the client export's header line", "Client", clients, '\t',
         "First Name\tLast Name\tCompany\tJob Title\tEmail\tMobile\tPhone\tFax\tStreet 1\tStreet "
         "2\tZIP\tCity\t"
         "State\tCountry\tNotes\nAnn\tLee\t555\n",
         "Line 1: this is a line of column titles, not a record."},
        {"a header line of the captions", "Item", items, ',', "W1,Water,1,\ncode,name,price,note\n",
         "Line 2: this is a line of column titles, not a record."},
    };
    // Adds both tables in one query, as the cases write to either; rdb$database is Firebird's
    // one-row table, there to give the select a source.
    const auto rows = [this] {
        return Count(QStringLiteral("select (select count(*) from Item) + (select count(*) from Client) from "
                                    "rdb$database"));
    };
    // Taken once for the whole loop, which works because no case may leave a row behind.
    const int before = rows();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QList<TImportColumn> columns;
        for (const auto &[caption, descriptor] : c.Columns) {
            columns << ParseImportColumn(descriptor);
            // Set after parsing because the descriptor string has no place for a caption.
            columns.last().Caption = caption;
        }
        try {
            ImportIntoTable(
                dm->co, QLatin1String(c.Table), columns,
                ImportRecords(QString::fromUtf8(c.Text), QLatin1Char(c.Separator), int(columns.size())),
                TImportOptions());
            ADD_FAILURE() << "imported";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), QLatin1String(c.Error));
        }
        EXPECT_EQ(rows(), before) << "nothing written";
    }
}

// TEST_P bodies run only through an instantiation; this one runs them against the embedded
// database alone.
INSTANTIATE_TEST_SUITE_P(Db, DataImportDb, ::testing::Values(Where::Embedded), WhereName);

} // namespace
