/*
 * The catalogue page is worked here as a user would work it: rows go into the database, the page
 * is shown, its buttons and fields are clicked and typed into, and the outcome is read back by
 * SQL, from the shared dataset dm.qryItems or from the widgets. Show() makes the page, so a test
 * first sets the rows, tax flags and preferences the page is to open with. Later changes reach it
 * by hiding and showing it again, which several tests check. Questions and errors are answered and
 * recorded by prompt, so a test compares their texts instead of waiting for a click.
 */
#include "pos/catalog/Items.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/Errors.h"
#include "logic/CatalogItems.h"
#include "logic/OrderLines.h"
#include "tests/dbsupport/RecordingImport.h"
#include "tests/pos/PosTestBase.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// The catalogue page on a fresh database without items, its data folder a temporary one.
class ItemsTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already work with dm and its
        // connection.
        PosTestBase::SetUp();
        // The trailing slash matters to code that appends to the folder: the icon test expects its
        // files under dir.path() + "/Icons/".
        dm.DataFolder = dir.path() + QLatin1Char('/');
        dm.SetMoneyDisplayFormat(MoneyFormat); // as the start-up does
        // The order runs from rows that point at others to the rows they point at: InvCover before
        // InvChange, MenuItem, Modifier and ItemComp before Item, Item before ItemCat. Keep it
        // when a table is added.
        for (const char *table : {"MenuItem", "Modifier", "ItemComp", "InvCover", "InvChange", "Item", "ItemCat"})
            Value(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // The tax flags are globals and outlive a test, so their values are kept here and put back
        // in TearDown().
        for (int n = 0; n < 6; ++n)
            savedTaxes[n] = *taxes[n];
    }
    void TearDown() override
    {
        // The page goes first, while the data module and the settings it works with are still in
        // place; the base tear-down follows last.
        page.reset();
        for (int n = 0; n < 6; ++n)
            *taxes[n] = savedTaxes[n];
        PosTestBase::TearDown();
    }
    // Inserts an item straight into the table, past the page, and returns its new id. The price is
    // fixed at 2.50 and the status at 0; an empty code or note is stored as null, not as an empty
    // string.
    int Item(const QString &name, const QString &code = QString(), const QString &note = QString())
    {
        QSqlQuery q = dm.co.Run(QStringLiteral("insert into Item (name, code, note, price, status) values "
                                               "(?, ?, ?, 2.5, 0) returning itemid"),
                                {name, code.isEmpty() ? QVariant() : code, note.isEmpty() ? QVariant() : note});
        // The "returning" clause delivers the id as a result row, so the query must be moved onto
        // that row before the value is read.
        q.next();
        return q.value(0).toInt();
    }
    // The statement must hold exactly one placeholder, which takes the id.
    int Count(const QString &sql, int id) { return Value(sql, {id}).toInt(); }
    // Makes a new page, replacing an earlier one. To test what a second showing does, call hide()
    // and show() on the page itself, as the category tests do.
    void Show()
    {
        page = std::make_unique<TfrmItems>();
        // A fixed size keeps the saved renderings comparable from run to run.
        page->resize(900, 640);
        page->show();
    }
    // Reads the names row by row from the dataset behind the list, in its order. A comparison with
    // a list therefore checks the sorting as well as the selection.
    QStringList ListedNames()
    {
        QStringList names;
        Dataset &ds = *dm.qryItems;
        for (int row = 0; row < ds.RecordCount(); ++row)
            names.append(ds.ValueAt(row, ds.FieldIndex(QStringLiteral("name"))).toString());
        return names;
    }
    void Search(const QString &text)
    {
        // Setting the text alone is not relied on to search; the click on the button starts it.
        page->cbxSearch->setEditText(text);
        QTest::mouseClick(page->btnFindNow, Qt::LeftButton);
    }

    std::unique_ptr<TfrmItems> page;
    // Index n stands for tax n + 1, the first flag having no number in its name. The pointers let
    // SetUp() and TearDown() loop over six separate globals.
    bool *const taxes[6] = {&CalcTax, &CalcTax2, &CalcTax3, &CalcTax4, &CalcTax5, &CalcTax6};
    bool savedTaxes[6] = {};
};

} // namespace

TEST_F(ItemsTest, AddStoresTheItemAtOnceWithTheChargedTaxes)
{
    // All six flags are set, not just the two needed, so that the outcome does not depend on what
    // the settings held before.
    CalcTax = CalcTax2 = true;
    CalcTax3 = CalcTax4 = CalcTax5 = CalcTax6 = false;
    Show();
    EXPECT_FALSE(page->actDelItem->isEnabled()) << "Delete needs a row";
    QTest::mouseClick(page->btnAdd, Qt::LeftButton);
    // The flags are trimmed so that padding in the columns cannot disturb the joined text below.
    QSqlQuery q = dm.co.Run(QStringLiteral("select name, price, trim(applytax), trim(applytax2), trim(applytax3), trim(applytax6), status "
                                           "from Item"),
                            {});
    ASSERT_TRUE(q.next()) << "stored before anything is typed";
    EXPECT_EQ(q.value(0).toString(), "");
    EXPECT_EQ(q.value(1).toDouble(), 0.0);
    // Taxes 1, 2, 3 and 6 are joined in this order: the two charged ones give "11", the two others
    // "00".
    EXPECT_EQ(q.value(2).toString() + q.value(3).toString() + q.value(4).toString() + q.value(5).toString(),
              "1100");
    EXPECT_EQ(q.value(6).toInt(), 0);
    // One click on Add makes one row, not a second one when the dataset goes back into edit.
    EXPECT_FALSE(q.next());
    EXPECT_EQ(dm.qryItems->State(), DatasetState::Edit) << "back in edit for the user to fill in";
    EXPECT_TRUE(page->actDelItem->isEnabled());
    // The boxes count from 0: [1] is tax 2, which is charged, and [2] is tax 3, which is not.
    EXPECT_TRUE(page->chkApplyTax[1]->isVisible());
    EXPECT_FALSE(page->chkApplyTax[2]->isVisible()) << "only the charged taxes show";
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// The Category column names a category made after the list was first shown, as the categories page makes it,
// once the list is shown again.
TEST_F(ItemsTest, CategoryColumnNamesACategoryMadeInTheSameRun)
{
    const int drinks =
        Value(QStringLiteral("insert into ItemCat (name) values ('Drinks') returning itemcatid")).toInt();
    const int cola = Item(QStringLiteral("Cola"), QStringLiteral("C1")),
              pie = Item(QStringLiteral("Pie"), QStringLiteral("P1"));
    dm.co.Run(QStringLiteral("update Item set itemcatid = ? where itemid = ?"), {drinks, cola});
    // Finds the item's row in the dataset and reads column 3 of the same row in the grid's model,
    // which relies on both having the same row order. An item without a category gives an empty
    // text, a missing item "(not listed)", so the two cannot be mixed up.
    const auto categoryShown = [&](int ItemId) {
        Dataset &ds = *dm.qryItems;
        for (int row = 0; row < ds.RecordCount(); ++row)
            if (ds.ValueAt(row, ds.FieldIndex(QStringLiteral("itemid"))).toInt() == ItemId)
                return page->grdItems->model()->index(row, 3).data().toString();
        return QStringLiteral("(not listed)");
    };
    Show();
    EXPECT_EQ(categoryShown(cola), "Drinks");
    EXPECT_EQ(categoryShown(pie), "");
    // The category must be made while the page is hidden, since the next show() is the moment
    // under test.
    page->hide();

    // The new category goes through the shared dataset and not through SQL, because this is the
    // way the categories page adds one.
    Dataset &cats = *dm.qryItemCats;
    cats.Open();
    cats.Append();
    cats.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("Desserts"));
    cats.Post();
    // The id can be read from the dataset after Post(); it is needed to tie Pie to the new
    // category.
    dm.co.Run(QStringLiteral("update Item set itemcatid = ? where itemid = ?"),
              {cats.FieldByName(QStringLiteral("itemcatid")).AsInteger(), pie});
    page->show();
    EXPECT_EQ(categoryShown(pie), "Desserts");
    // Cola is checked again because reading the categories anew must not lose the names that were
    // already shown.
    EXPECT_EQ(categoryShown(cola), "Drinks");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// Showing the page again reads the category lists only when a category changed meanwhile, here or on another
// workstation: a renamed category and modifier category show under their new names, a category moved under
// another leaves the Category column.
TEST_F(ItemsTest, CategoryListsAreReadAgainOnlyAfterAChange)
{
    const int drinks =
        Value(QStringLiteral("insert into ItemCat (name) values ('Drinks') returning itemcatid")).toInt();
    const int food =
        Value(QStringLiteral("insert into ItemCat (name) values ('Food') returning itemcatid")).toInt();
    const int extras =
        Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    const int cola = Item(QStringLiteral("Cola"), QStringLiteral("C1"));
    dm.co.Run(QStringLiteral("update Item set itemcatid = ? where itemid = ?"), {drinks, cola});
    Show();
    // Refilling a combo box removes its old rows first, so each removal signal stands for one
    // reading of a list. The signals are connected after the first showing, which leaves the
    // initial fill out of the count.
    int refills = 0;
    for (QComboBox *list : {page->cbxCategory, page->cbxModCat})
        QObject::connect(list->model(), &QAbstractItemModel::rowsRemoved, page.get(),
                         [&refills] { ++refills; });
    page->hide();
    page->show();
    EXPECT_EQ(refills, 0) << "nothing changed";

    page->hide();
    // These updates go past the page's datasets, as a change from another workstation would.
    dm.co.Run(QStringLiteral("update ItemCat set name = 'Cold Drinks' where itemcatid = ?"), {drinks});
    dm.co.Run(QStringLiteral("update ModCat set name = 'Sauces' where modcatid = ?"), {extras});
    page->show();
    // The counter was still 0 before this showing, so 2 means one refill for the category list and
    // one for the modifier categories.
    EXPECT_EQ(refills, 2);
    EXPECT_GE(page->cbxCategory->findText(QStringLiteral("Cold Drinks")), 0);
    EXPECT_GE(page->cbxModCat->findText(QStringLiteral("Sauces")), 0);
    EXPECT_EQ(page->grdItems->model()->index(0, 3).data().toString(), "Cold Drinks");

    page->hide();
    // Cola keeps its itemcatid; what changes is the place of its category, now below Food. The
    // column names top categories, so it turns empty although the item row was not touched.
    dm.co.Run(QStringLiteral("update ItemCat set parenticid = ? where itemcatid = ?"), {food, drinks});
    page->show();
    EXPECT_EQ(page->grdItems->model()->index(0, 3).data().toString(), "") << "no longer a top category";
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// Everything that is only the item's own goes with it, in one unit of work.
TEST_F(ItemsTest, DeletingAnUnusedItemLeavesNoneOfItsRows)
{
    const int soup = Item(QStringLiteral("Soup")), salt = Item(QStringLiteral("Salt"));
    // Salt is a component of Soup. Deleting Soup must take this link away but leave Salt itself,
    // which is checked at the end.
    dm.co.Run(QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (?, ?, 1)"), {soup, salt});
    dm.co.Run(QStringLiteral("insert into PriceSchedule (itemid, price) values (?, 3)"), {soup});
    // The ids 901 and 902 are given by hand so that the InvCover row below can name both stock
    // changes. InvCover has no item column in this insert, which is why it is checked by counting
    // the whole table.
    dm.co.Run(QStringLiteral("insert into InvChange (invchangeid, itemid, qty) values (901, ?, 5)"), {soup});
    dm.co.Run(QStringLiteral("insert into InvChange (invchangeid, itemid, qty) values (902, ?, -1)"), {soup});
    dm.co.Run(QStringLiteral("insert into InvCover (invcoverid, qty, sinvchangeid, dinvchangeid) "
                             "values (77, 1, 901, 902)"),
              {});
    dm.co.Run(QStringLiteral("insert into SalesLoc (saleslocid, name) values (4, 'Bar')"), {});
    dm.co.Run(QStringLiteral("insert into ItemSalesLoc (itemid, saleslocid) values (?, 4)"), {soup});
    Show();
    // Delete works on the current row, and the list is sorted by name, so Salt would stand first
    // without this.
    ASSERT_TRUE(dm.qryItems->Locate(QStringLiteral("itemid"), soup));
    // The first pass answers No and must leave the row, the second answers Yes and must remove it.
    // takeLast() empties the recorded texts, so each pass checks the question it caused itself.
    for (const bool yes : {false, true}) {
        prompt.Answer = yes;
        QTest::mouseClick(page->btnDelete, Qt::LeftButton);
        EXPECT_EQ(prompt.YesNoCaptions.takeLast(), "Warning");
        EXPECT_EQ(prompt.Warnings.takeLast(), "Delete item \"Soup\"?");
        EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where itemid = ?"), soup), yes ? 0 : 1);
    }
    // These are the tables filled above whose rows carry the item's own id.
    for (const char *table : {"ItemComp", "PriceSchedule", "InvChange", "ItemSalesLoc"})
        EXPECT_EQ(Count(QStringLiteral("select count(*) from %1 where itemid = ?").arg(QLatin1String(table)), soup),
                  0)
            << table;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvCover")).toInt(), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where itemid = ?"), salt), 1);
    EXPECT_EQ(ListedNames(), QStringList{"Salt"});
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// One way an item can be in use: a label for the trace, the statement that creates the use, and
// the words the refusal must contain.
struct UseCase
{
    const char *name;
    // A %1, where present, takes the id of a second item.
    const char *insert; // ? is the item
    const char *says;
};

TEST_F(ItemsTest, AnItemInUseIsRefusedAndKeepsEveryRow)
{
    dm.co.Run(QStringLiteral("insert into ModCat (modcatid, name) values (901, 'Extras')"), {});
    // In the component case Cola is the part and the other item the whole. Being made of
    // components does not block a delete, as Soup in the test above shows; being one does.
    const UseCase cases[] = {
        {"order line", "insert into MenuItem (menuitemid, itemid, qty) values (1, ?, 1)", "order lines"},
        {"purchase line", "insert into VOItem (voitemid, itemid, qty) values (1, ?, 1)", "purchase lines"},
        {"transfer line", "insert into TSItem (tsitemid, itemid, qty) values (1, ?, 1)", "transfer lines"},
        {"component", "insert into ItemComp (itemcompid, itemid, compitemid, qty) values (1, %1, ?, 1)",
         "the components of other items"},
        {"modifier", "insert into Modifier (modifierid, modcatid, name, itemid) values (1, 901, 'Egg', ?)",
         "modifiers"},
    };
    for (const UseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int other = Item(QStringLiteral("Plate"));
        const int cola = Item(QStringLiteral("Cola"));
        // The price schedule belongs to the item alone and would go with it. Finding it after the
        // refusal proves that no part of the delete was carried out.
        dm.co.Run(QStringLiteral("insert into PriceSchedule (itemid, price) values (?, 3)"), {cola});
        // Without a %1 in the text, arg() leaves the statement unchanged, so the same call serves
        // every case.
        dm.co.Run(QString::fromLatin1(c.insert).arg(other), {cola});
        try {
            DeleteItem(dm.co, cola);
            // DeleteItem() refuses by throwing; coming back normally means the item was deleted,
            // so this line fails the test.
            ADD_FAILURE() << "deleted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("\"inaccessible\""))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("\"Cola\""))) << e.message().toStdString();
        }
        EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where itemid = ?"), cola), 1);
        EXPECT_EQ(Count(QStringLiteral("select count(*) from PriceSchedule where itemid = ?"), cola), 1);
        // Clears the case's rows, those that point at items before Item itself, so that the next
        // case has one reason for its refusal. ModCat is left out because the modifier case needs
        // category 901.
        for (const char *table : {"MenuItem", "VOItem", "TSItem", "ItemComp", "Modifier", "PriceSchedule", "Item"})
            Value(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }
    // On the page the refusal is shown and the user's pending edit stays.
    const int cola = Item(QStringLiteral("Cola"));
    dm.co.Run(QStringLiteral("insert into MenuItem (menuitemid, itemid, qty) values (2, ?, 1)"), {cola});
    Show();
    ASSERT_TRUE(dm.qryItems->Locate(QStringLiteral("itemid"), cola));
    // The change is deliberately not posted: the refused delete must neither save it nor throw it
    // away.
    dm.qryItems->Edit();
    dm.qryItems->FieldByName(QStringLiteral("note")).SetAsString(QStringLiteral("keep"));
    // The answer must be Yes here, otherwise the delete would stop at the question and never reach
    // the refusal.
    prompt.Answer = true;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors.constFirst().textNo(), 14300);
    // Still in edit with the typed note: the refusal came without a post or a cancel of the row.
    EXPECT_EQ(dm.qryItems->State(), DatasetState::Edit);
    EXPECT_EQ(dm.qryItems->FieldByName(QStringLiteral("note")).AsString(), "keep");
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Item where itemid = ?"), cola), 1);
}

// The search text is a parameter: quotes and wildcard characters are searched for as they are.
TEST_F(ItemsTest, SearchFindsQuotesAndPercentSignsLiterally)
{
    Item(QStringLiteral("O'Brien Stew"), QStringLiteral("S1"));
    Item(QStringLiteral("Juice"), QStringLiteral("J1"), QStringLiteral("100% fruit"));
    Item(QStringLiteral("Water"), QStringLiteral("W_1"));
    Item(QStringLiteral("Tea"), QStringLiteral("T1"), QStringLiteral("green"));
    Show();
    // As a wildcard, "%" or "_" would list all four items; taken literally they meet only the note
    // "100% fruit" and the code "W_1". "GREEN" shows that case does not matter and that notes are
    // searched, "  j1 " that blanks around the text are dropped, and the empty text lists
    // everything by name.
    const struct
    {
        const char *text;
        QStringList found;
    } cases[] = {
        {"'", {"O'Brien Stew"}}, {"%", {"Juice"}},     {"_", {"Water"}},
        {"GREEN", {"Tea"}},      {"  j1 ", {"Juice"}}, {"", {"Juice", "O'Brien Stew", "Tea", "Water"}},
    };
    for (const auto &c : cases) {
        Search(QLatin1String(c.text));
        EXPECT_EQ(ListedNames(), c.found) << c.text;
    }
    // The last search was the empty one, yet "j1" stands on top: an empty text does not enter the
    // history.
    EXPECT_EQ(page->cbxSearch->itemText(0), "j1") << "the history keeps the trimmed text";
    Search(QStringLiteral("e"));
    QTest::mouseClick(page->btnClear, Qt::LeftButton);
    EXPECT_EQ(ListedNames().size(), 4);
    // Clear has to empty the search text as well as bring back the list.
    EXPECT_TRUE(page->SearchText().isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(ItemsTest, CustomFieldsShowOnlyWithTheirNames)
{
    Item(QStringLiteral("Tea"));
    Show();
    EXPECT_FALSE(page->pgcItem->isTabVisible(page->pgcItem->indexOf(page->tsCustom)));
    page->hide();
    // Set while the page is hidden, because the names are looked at when it is shown.
    Prefs->ItemCField5Name = QStringLiteral("Origin");
    page->show();
    EXPECT_TRUE(page->pgcItem->isTabVisible(page->pgcItem->indexOf(page->tsCustom)));
    // The tab must be the current one: a widget on a tab that is not in front reports itself as
    // not visible, whatever its own setting.
    page->pgcItem->setCurrentWidget(page->tsCustom);
    // The fields count from 0 here and from 1 in the preferences, so ItemCField5Name belongs to
    // index 4.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(page->edtCField[n]->isVisible(), n == 4) << "field " << n + 1;
    EXPECT_EQ(page->lblCField[4]->text(), "Origin");
    SaveRendering(QStringLiteral("pos-items-custom"), page.get());
}

TEST_F(ItemsTest, IconFileNamesKeepOnlyPlainCharacters)
{
    // "/", ":" and "?" are left out while the blank stays, so "A/B: C?" becomes "AB C". The second
    // name is "Café" in UTF-8, whose last letter is dropped. Digits, "_" and "-" are kept.
    const struct
    {
        const char *name;
        const char *file;
    } cases[] = {{"A/B: C?", "AB C.bmp"}, {"Caf\xc3\xa9", "Caf.bmp"}, {"Fish_and-Chips 2", "Fish_and-Chips 2.bmp"}};
    for (const auto &c : cases)
        EXPECT_EQ(ItemIconFileName(QString::fromUtf8(c.name)), QLatin1String(c.file)) << c.name;

    const int item = Item(QStringLiteral("A/B: C?"));
    // This item has no picture and must not produce a file, which the count of one file below
    // confirms.
    Item(QStringLiteral("No icon"));
    Show();
    // The icon goes to the current row, so the item must be found first.
    ASSERT_TRUE(dm.qryItems->Locate(QStringLiteral("itemid"), item));
    // The database is read directly after this call, without a click on Save: loading an icon
    // stores it at once.
    page->LoadIconFromFile(FixturePath(QStringLiteral("pictures/checker-30x15.bmp")));
    const QByteArray bitmap =
        Value(QStringLiteral("select largeicon from Item where itemid = ?"), {item}).toByteArray();
    ASSERT_TRUE(bitmap.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(bitmap).size(), QSize(ItemIconWidth, ItemIconHeight));
    // In a bitmap file the bits per pixel are a two-byte number at offset 28, low byte first, so
    // this one byte is enough for 24.
    EXPECT_EQ(int(uchar(bitmap.at(28))), 24) << "a 24-bit bitmap";

    QTest::mouseClick(page->btnSaveAllIcons, Qt::LeftButton);
    const QString folder = dir.path() + QStringLiteral("/Icons/");
    // The file must equal the stored bytes exactly, without the picture being encoded anew.
    EXPECT_EQ(ReadTestFile(folder + QStringLiteral("AB C.bmp")), bitmap);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    ASSERT_EQ(prompt.Messages.size(), 1);
    EXPECT_EQ(prompt.Messages.constFirst(), "All icons have been successfully saved to the folder:\n" +
                                                QDir::toNativeSeparators(folder));

    // A file that is not a picture changes nothing and says so.
    const QString text = dir.filePath(QStringLiteral("note.bmp"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered text out, so the page finds the full content when it opens the
    // file.
    file.close();
    EXPECT_THROW(page->LoadIconFromFile(text), EFileError);
    // The exception must come before anything is written: the icon loaded earlier is still stored
    // byte for byte.
    EXPECT_EQ(Value(QStringLiteral("select largeicon from Item where itemid = ?"), {item}).toByteArray(), bitmap);
}

TEST_F(ItemsTest, ExportSumsTheStockOfEveryLocation)
{
    dm.co.Run(QStringLiteral("insert into ItemCat (itemcatid, name) values (5, 'Drinks')"), {});
    const int cola = Item(QStringLiteral("Cola"), QStringLiteral("C1"), QStringLiteral("cold"));
    dm.co.Run(QStringLiteral("update Item set itemcatid = 5, barcode = '4001', altname = 'Coke', price = 1.9 "
                             "where itemid = ?"),
              {cola});
    // An item with accented letters and without code, category, note or stock covers the encoding
    // and the empty columns.
    Item(QStringLiteral("Caf\u00e9 cr\u00e8me"));
    // The three changes add up to 9.5: 10 at location 1, and 2.5 - 3 = -0.5 at location 2. A sum
    // over one location would differ.
    dm.co.Run(QStringLiteral("insert into InvChange (itemid, qty, stocklocid) values (?, 10, 1)"), {cola});
    dm.co.Run(QStringLiteral("insert into InvChange (itemid, qty, stocklocid) values (?, 2.5, 2)"), {cola});
    dm.co.Run(QStringLiteral("insert into InvChange (itemid, qty, stocklocid) values (?, -3, 2)"), {cola});
    Show();
    const QString file = dir.filePath(QStringLiteral("items.txt"));
    page->ExportToFile(file);
    const QString golden = FixturePath(QStringLiteral("catalog/items-export.txt"));
    // QFile::copy() does not replace an existing file, so a golden file that is to change must be
    // removed before running with the variable set.
    if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) QFile::copy(file, golden);
    ASSERT_TRUE(QFile::exists(golden)) << golden.toStdString()
                                       << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 build/tests/test_pos "
                                          "--gtest_filter='*ExportSums*'";
    // Compared as bytes, so line ends and encoding count as well as the text.
    EXPECT_EQ(ReadTestFile(file), ReadTestFile(golden));
}

// A tab or line break inside a name or note is written as a blank: each item stays one line of eight fields.
TEST_F(ItemsTest, ExportKeepsEachItemOnOneLine)
{
    // The note holds both kinds of line break. The pair "\r\n" must give one blank, not two, to
    // arrive at "hot or cold".
    Item(QStringLiteral("Tea\tgreen"), QStringLiteral("T1"), QStringLiteral("hot\r\nor\ncold"));
    Show();
    const QString file = dir.filePath(QStringLiteral("items.txt"));
    page->ExportToFile(file);
    // The last line ends with a break too; skipping empty parts keeps that from counting as
    // another line.
    const QStringList lines =
        QString::fromUtf8(ReadTestFile(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One item gives two lines, so the item is the second, lines[1].
    ASSERT_EQ(lines.size(), 2);
    const QStringList fields = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[1], QStringLiteral("Tea green"));
    EXPECT_EQ(fields[7], QStringLiteral("hot or cold"));
}

// Older databases hold the recipe as plain text: it shows as it is and stays stored so until it is edited.
TEST_F(ItemsTest, APlainRecipeStaysAsItIsUntilEdited)
{
    const int soup = Item(QStringLiteral("Soup"));
    // The text holds "<", ">" and "&" on purpose: read as markup, "<water>" would vanish from what
    // is shown.
    dm.co.Run(QStringLiteral("update Item set recipe = ? where itemid = ?"),
              {QStringLiteral("Boil <water> & salt"), soup});
    Show();
    page->pgcItem->setCurrentWidget(page->tsRecipe);
    EXPECT_EQ(page->memRecipe->toPlainText(), "Boil <water> & salt");
    EXPECT_EQ(dm.qryItems->State(), DatasetState::Browse) << "showing is not editing";
    // First a save with nothing changed, then one after a change to the name. Neither may turn the
    // recipe into formatted text.
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    page->edtName->setFocus();
    QTest::keyClicks(page->edtName, QStringLiteral("y"));
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select recipe from Item where itemid = ?"), {soup}).toString(),
              "Boil <water> & salt");

    // The cursor goes to the end so that the typed word is added after "salt" and not put at the
    // start.
    page->memRecipe->moveCursor(QTextCursor::End);
    page->memRecipe->setFocus();
    QTest::keyClicks(page->memRecipe, QStringLiteral(" twice"));
    EXPECT_EQ(dm.qryItems->State(), DatasetState::Edit);
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    const QString stored = Value(QStringLiteral("select recipe from Item where itemid = ?"), {soup}).toString();
    // Once edited, the recipe is stored as an HTML document, while the text shown in the box stays
    // plain to read.
    EXPECT_TRUE(stored.startsWith(QLatin1String("<!DOCTYPE HTML"))) << stored.left(40).toStdString();
    EXPECT_EQ(page->memRecipe->toPlainText(), "Boil <water> & salt twice");
    SaveRendering(QStringLiteral("pos-items-recipe"), page.get());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A new user's way through the page: a category, an item with its price, tax 2, an icon, a schedule of 8.00
// on today's weekday and a sales location; the order screen's tile takes the price the shared schedule rule
// gives.
TEST_F(ItemsTest, ANewItemWithAScheduleAndASalesLocation)
{
    CalcTax = CalcTax2 = true;
    Prefs->UseSalesLocations = true;
    dm.co.Run(QStringLiteral("insert into ItemCat (itemcatid, name) values (3, 'Drinks')"), {});
    dm.co.Run(QStringLiteral("insert into SalesLoc (saleslocid, name) values (6, 'Terrace')"), {});
    Show();
    SaveRendering(QStringLiteral("pos-items-empty"), page.get());
    QTest::mouseClick(page->btnAdd, Qt::LeftButton);
    QTest::keyClicks(page->edtCode, QStringLiteral("LEM"));
    QTest::keyClicks(page->edtName, QStringLiteral("Lemonade"));
    page->edtPrice->clear();
    QTest::keyClicks(page->edtPrice, QStringLiteral("6.50"));
    page->cbxCategory->setCurrentIndex(page->cbxCategory->findText(QStringLiteral("Drinks")));
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so the
    // test sends it to have the choice taken over.
    Q_EMIT page->cbxCategory->activated(page->cbxCategory->currentIndex());
    // A click toggles, so it is made only where the state differs from the one wanted: tax 1 off,
    // tax 2 on. The database check further down expects "01" for it.
    if (page->chkApplyTax[0]->isChecked()) page->chkApplyTax[0]->click();
    if (!page->chkApplyTax[1]->isChecked()) page->chkApplyTax[1]->click();
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    page->LoadIconFromFile(FixturePath(QStringLiteral("pictures/checker-30x15.bmp")));
    SaveRendering(QStringLiteral("pos-items-general"), page.get());

    page->pgcItem->setCurrentWidget(page->tsPriceSchedule);
    page->chkUsePriceSched->click();
    // The item is saved before its first schedule is added, so the schedule has a stored row to
    // belong to.
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    QTest::mouseClick(page->btnAddSched, Qt::LeftButton);
    Dataset &sched = *dm.qryPriceSchedules;
    sched.FieldByName(QStringLiteral("price")).SetAsString(QStringLiteral("8.00"));
    // Qt counts Monday as 1 up to Sunday as 7; the remainder by 7 turns Sunday into 0 and leaves
    // the others, so Wednesday stays 3.
    const int today = QDate::currentDate().dayOfWeek() % 7; // Sunday first
    // Clicks each box whose state is not the wanted one, which ends with today ticked alone
    // whatever a new schedule starts with.
    for (int d = 0; d < 7; ++d)
        if (page->chkDay[d]->isChecked() != (d == today)) page->chkDay[d]->click();
    QTest::mouseClick(page->btnSaveSched, Qt::LeftButton);
    SaveRendering(QStringLiteral("pos-items-price-schedule"), page.get());

    page->pgcItem->setCurrentWidget(page->tsSalesLocations);
    QTest::mouseClick(page->btnAddSalesLoc, Qt::LeftButton);
    page->cbxSalesLoc->setCurrentIndex(page->cbxSalesLoc->findText(QStringLiteral("Terrace")));
    Q_EMIT page->cbxSalesLoc->activated(page->cbxSalesLoc->currentIndex());
    QTest::mouseClick(page->btnSaveSalesLoc, Qt::LeftButton);
    SaveRendering(QStringLiteral("pos-items-sales-locations"), page.get());
    // The message behind the assertion is evaluated only when it fails, so constFirst() is not
    // called on an empty list.
    ASSERT_TRUE(prompt.Errors.isEmpty()) << prompt.Errors.constFirst().message().toStdString();

    QSqlQuery q = dm.co.Run(QStringLiteral("select itemid, code, price, itemcatid, trim(applytax), trim(applytax2), trim(usepricesched), "
                                           "largeicon from Item where name = 'Lemonade'"),
                            {});
    ASSERT_TRUE(q.next());
    const int id = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), "LEM");
    EXPECT_EQ(q.value(2).toDouble(), 6.5);
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toString() + q.value(5).toString(), "01");
    EXPECT_EQ(q.value(6).toString(), "1");
    EXPECT_TRUE(q.value(7).toByteArray().startsWith("BM"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from ItemSalesLoc where itemid = ? and saleslocid = 6"), id), 1);
    // The own price is passed in and given back when no schedule applies: today's ticked weekday
    // yields 8.00, while tomorrow falls on an unticked one and yields 6.50.
    EXPECT_EQ(ScheduledPrice(id, false, Money::fromText(u"6.50")), Money::fromText(u"8.00"))
        << "the tile's price today";
    EXPECT_EQ(ScheduledPrice(id, false, Money::fromText(u"6.50"), QDateTime::currentDateTime().addDays(1)),
              Money::fromText(u"6.50"))
        << "and the item's own price tomorrow";
}


// The columns offered take their captions from the page's labels, and taxes only when they are charged.
TEST_F(ItemsTest, ImportOffersTheColumnsUnderThePagesCaptions)
{
    CalcTax = CalcTax2 = true;
    CalcTax3 = CalcTax4 = CalcTax5 = CalcTax6 = false;
    Show();
    EXPECT_FALSE(page->actImport->isEnabled()) << "no import window registered";
    page->hide();
    RecordingImport import;
    // Registered while the page is hidden: the action is enabled when the page is shown again and
    // finds an import window.
    Services::Register<TDataImportDialog>(&import);
    page->show();
    ASSERT_TRUE(page->actImport->isEnabled());
    QTest::mouseClick(page->btnImport, Qt::LeftButton);
    // The registry holds a pointer to the local object, so it is taken out before that object goes
    // away.
    Services::Register<TDataImportDialog>(nullptr);
    // Each entry reads caption, then column with type, size and "required" where given, then
    // "ticked" if chosen from the start. Taxes 1 and 2 appear, while 3 to 6 are missing because
    // their flags are off.
    EXPECT_EQ(import.Table, "Item");
    EXPECT_EQ(import.Offered,
              (QStringList{"Code|code,string,20|ticked", "Barcode|barcode,string,50",
                           "Name|name,string,100,required|ticked", "Price|price,float,0,required|ticked",
                           "Note|note,string,150|ticked", "Category Code|itemcatid,integer",
                           "Category Name|itemcatname", "Modifier Category|modcatid,integer",
                           "Ask for price|askforprice,boolean", "Non-Taxable|nontaxable,boolean",
                           "Sales tax|applytax,boolean", "State tax|applytax2,boolean", "Cost|cost",
                           "Qty|onhqty", "Sales Locations|salesloc"}));
    EXPECT_TRUE(prompt.Errors.isEmpty());
}
