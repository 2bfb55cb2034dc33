/*
 * Drives the set-up pages and the location chooser the way a user would, with clicks and keys, and
 * then checks the widgets, the dataset behind the page and the rows in the database. The fixture
 * owns one list page at a time and resets the login and current-location globals before each test,
 * because some tests change them. Rows a test needs are mostly inserted before the page is shown,
 * so that the page finds them when it opens. Questions and error messages are collected through
 * helpers of the base fixture and compared word for word.
 */
#include "pos/setup/SetupPages.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/services/MainFrame.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Money.h"
#include "logic/WorkStation.h"
#include "pos/purchasing/VOrder.h"
#include "pos/setup/ChooseCurrentLocations.h"
#include "pos/setup/Locations.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/dbsupport/ListPageProbes.h"
#include "tests/pos/PosTestBase.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// The set-up pages on a fresh database where "anna" is logged in.
class SetupPagesTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        PosTestBase::SetUp();
        WorkerLogin = QStringLiteral("anna");
        // These are globals that outlive a test, and the tests for Set Current and the chooser
        // overwrite them. Stock location 1 is the "Main" one that the fresh database already
        // holds; 0 stands for no particular sales location.
        CurrentSalesLocID = 0;
        CurrentStockLocID = 1;
    }
    void TearDown() override
    {
        // The page has to go while the base fixture is still set up. Left to the member's own
        // destructor, it would be destroyed only after the base TearDown had run.
        page.reset();
        PosTestBase::TearDown();
    }
    // Shows a page of the given type and hands it to the fixture. The returned pointer is
    // borrowed: it is valid until the next Show, a page.reset() or TearDown.
    template <class TPage> TPage *Show()
    {
        auto *p = new TPage;
        // The new page is already constructed when this destroys the previous one, so the two
        // exist side by side for a moment. A test that must not have that resets the page itself
        // first.
        page.reset(p);
        p->resize(640, 480);
        p->show();
        return p;
    }
    // Runs an insert that ends in a "returning" clause and gives back the key from the first
    // returned row. Without a returned row the result would be 0, which is not told apart from a
    // key.
    int Insert(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q = dm.co.Run(sql, values);
        // A fresh query stands before its first row; value() can be read only after this step.
        q.next();
        return q.value(0).toInt();
    }
    int SalesLoc(const QString &name, int stockLocId)
    {
        return Insert(
            QStringLiteral("insert into salesloc (name, stocklocid) values (?, ?) returning saleslocid"),
            {name, stockLocId});
    }
    int StockLoc(const QString &name)
    {
        return Insert(QStringLiteral("insert into stockloc (name) values (?) returning stocklocid"), {name});
    }
    // The labels and check boxes of the detail panel, from top to bottom.
    static QStringList Details(TListPage *page)
    {
        QStringList texts;
        // A page without a detail panel gives an empty list, which is what the cases with no
        // detail fields expect.
        if (!page->pnlDetails) return texts;
        // The cast is unchecked, so a detail panel with another kind of layout must not be passed
        // here.
        auto *form = static_cast<QFormLayout *>(page->pnlDetails->layout());
        for (int row = 0; row < form->rowCount(); ++row)
            for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole}) {
                // A row may lack a label or a field, and a layout item may hold something other
                // than a widget. Both end up as a null pointer, which the casts below turn into no
                // text.
                QLayoutItem *item = form->itemAt(row, role);
                QWidget *w = item ? item->widget() : nullptr;
                // Edit fields and combo boxes add nothing, so a row with a label and an edit field
                // gives one text, and a row with a check box gives the text of the box.
                if (auto *label = qobject_cast<QLabel *>(w)) texts.append(label->text());
                if (auto *check = qobject_cast<QCheckBox *>(w)) texts.append(check->text());
            }
        return texts;
    }
    static QStringList Buttons(QWidget *page) { return ListPageButtons(page); }
    static QStringList GridTitles(TListPage *page) { return ::GridTitles(page->grdList); }

    // Declared ahead of the page and therefore destroyed after it. Tests write Text beforehand to
    // see whether an action replaces it.
    FakeStatusBar status;
    std::unique_ptr<TListPage> page;
};

} // namespace

// Each page with its caption, grid, detail fields and buttons; a row added with New or Add takes the page's
// defaults; Delete asks with the row's name where the page asks, and No keeps the row.
TEST_F(SetupPagesTest, EachPageShowsItsTableAndAddsAndDeletesRows)
{
    // One page under test. An empty Question means that the page deletes without asking, and the
    // first entry of Buttons decides whether the row is added with New or with Add.
    struct Case
    {
        const char *Name;
        std::function<TListPage *()> Make;
        QString Caption;
        QStringList Grid, Details, Buttons;
        QString Table, Key, NameField;
        QString Insert;   // a row named "Happy hour", returning its key
        QString Defaults; // a query of the new row's defaults: a count that is 1 when they hold
        QString Question;
    };
    const QStringList newEditDeleteSave{"New", "Edit", "Delete", "Save"};
    // The inserted row differs from the defaults where that matters: the order type has calctax5
    // and calctax6 at '0', while a new one must have all its tax flags at '1'. The two inventory
    // rows can have names of their own, because those pages ask no question that would repeat the
    // name.
    const QList<Case> cases{
        {"discounts",
         [this] { return Show<TfrmDiscounts>(); },
         "Discounts",
         {"Discount", "Discount name", "Note"},
         {"Discount Type"},
         newEditDeleteSave,
         "OrderDisc",
         "orderdiscid",
         "disc_name",
         "insert into OrderDisc (disc_name, disc_perc, disctypeid) values ('Happy hour', 10, 0) returning "
         "orderdiscid",
         "select count(*) from OrderDisc where disc_name = 'New row' and disctypeid = 0",
         "Are you sure you want to delete Happy hour?"},
        {"order types",
         [this] { return Show<TfrmOrderTypes>(); },
         "Order Types",
         {"Name"},
         {"Series:", "Ticket Count:", "Code:", "Charge Tips", "Calculate Tax 1", "Calculate Tax 2",
          "Calculate Tax 3", "Calculate Tax 4", "Calculate Tax 5", "Calculate Tax 6"},
         newEditDeleteSave,
         "OrderType",
         "ordertypeid",
         "name",
         "insert into OrderType (name, calctax5, calctax6) values ('Happy hour', '0', '0') returning "
         "ordertypeid",
         "select count(*) from OrderType where name = 'New row' and chargetips = '1' and calctax = '1' and "
         "calctax2 = '1' and calctax3 = '1' and calctax4 = '1' and calctax5 = '1' and calctax6 = '1'",
         "Are you sure you want to delete Happy hour?"},
        {"order tags",
         [this] { return Show<TfrmOrderTags>(); },
         "Order Tags",
         {"Name"},
         {},
         newEditDeleteSave,
         "OrderTag",
         "ordertagid",
         "name",
         "insert into OrderTag (name) values ('Happy hour') returning ordertagid",
         "select count(*) from OrderTag where name = 'New row'",
         "Are you sure you want to delete Happy hour?"},
        {"price levels",
         [this] { return Show<TfrmPriceLevels>(); },
         "Price Levels",
         {"Name", "Markdown %"},
         {},
         newEditDeleteSave,
         "PriceLevel",
         "pricelevelid",
         "name",
         "insert into PriceLevel (name) values ('Happy hour') returning pricelevelid",
         "select count(*) from PriceLevel where name = 'New row'",
         "Are you sure you want to delete Happy hour?"},
        {"sales locations",
         [this] { return Show<TfrmSalesLocations>(); },
         "Sales Locations",
         {"Name"},
         {"Stock Location"},
         {"Add", "Edit", "Delete", "Save", "Set Current"},
         "salesloc",
         "saleslocid",
         "name",
         "insert into salesloc (name) values ('Happy hour') returning saleslocid",
         "select count(*) from salesloc where name = 'New row' and stocklocid = 1",
         ""},
        {"stock locations",
         [this] { return Show<TfrmStockLocations>(); },
         "Stock Locations",
         {"Name"},
         {},
         {"Add", "Edit", "Delete", "Save"},
         "stockloc",
         "stocklocid",
         "name",
         "insert into stockloc (name) values ('Happy hour') returning stocklocid",
         "select count(*) from stockloc where name = 'New row'",
         ""},
        {"inventory categories",
         [this] { return Show<TfrmInvCats>(); },
         "Inventory Categories",
         {"Name"},
         {},
         {"Add", "Edit", "Delete", "Save"},
         "InvCat",
         "invcatid",
         "name",
         "insert into InvCat (name) values ('Drinks') returning invcatid",
         "select count(*) from InvCat where name = 'New row'",
         ""},
        {"inventory units",
         [this] { return Show<TfrmInvUnits>(); },
         "Inventory Units",
         {"Name"},
         {},
         {"Add", "Edit", "Delete", "Save"},
         "InvUnit",
         "invunitid",
         "name",
         "insert into InvUnit (name) values ('kg') returning invunitid",
         "select count(*) from InvUnit where name = 'New row'",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Inserted before the page is made, so that the row is in the list the page loads. Its key
        // is kept to find it again for the delete.
        const int id = Insert(c.Insert, {});
        TListPage *p = c.Make();
        EXPECT_EQ(p->windowTitle(), c.Caption);
        EXPECT_EQ(GridTitles(p), c.Grid);
        EXPECT_EQ(Details(p), c.Details);
        EXPECT_EQ(Buttons(p), c.Buttons);
        // The case name becomes part of the file name, with dashes for spaces: "order types" is
        // saved as pos-setup-order-types.
        SaveRendering(QStringLiteral("pos-setup-%1").arg(QString::fromLatin1(c.Name).replace(' ', '-')), p);

        // The add button has a different object name on the two kinds of page, so it is chosen by
        // the first expected caption.
        QTest::mouseClick(
            p->findChild<TKeltroButton *>(c.Buttons.constFirst() == "New" ? "btnNew" : "btnAdd"),
            Qt::LeftButton);
        p->qryList->FieldByName(c.NameField).SetAsString(QStringLiteral("New row"));
        QTest::mouseClick(p->findChild<TKeltroButton *>("btnSave"), Qt::LeftButton);
        // Back in Browse means that Save posted the row; a refused post would leave the dataset
        // inserting. The defaults are then read from the database and not from the page.
        EXPECT_EQ(p->qryList->State(), DatasetState::Browse);
        EXPECT_EQ(Value(c.Defaults).toInt(), 1) << "the new row with the page's defaults";

        // Table and column names cannot be bound as query parameters, so they are put into the
        // text, while the key is bound.
        const QString count = QStringLiteral("select count(*) from %1 where %2 = ?").arg(c.Table, c.Key);
        // The row just added is still the current one. Without this step Delete would act on it
        // and not on the row whose name is in the question.
        ASSERT_TRUE(p->qryList->Locate(c.Key, id));
        if (!c.Question.isEmpty()) {
            // The answer No comes first, since the same row is needed again for the Yes below.
            // ClickDelete returns the text of the question, or an empty string when none was
            // asked.
            EXPECT_EQ(ClickDelete(p, false), c.Question);
            EXPECT_EQ(Value(count, {id}).toInt(), 1) << "No keeps the row";
        }
        EXPECT_EQ(ClickDelete(p, true), c.Question);
        EXPECT_EQ(Value(count, {id}).toInt(), 0);
        // Closes the page before the next case inserts its row and builds its own page.
        page.reset();
    }
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Add puts the cursor in the new row's name cell, away from Add (where a space would add another row).
TEST_F(SetupPagesTest, AddPutsTheCursorInTheNewRowsName)
{
    // Counted beforehand, so the check below holds whatever categories the database starts with.
    const int before = Value(QStringLiteral("select count(*) from InvCat")).toInt();
    auto *p = Show<TfrmInvCats>();
    QTest::mouseClick(p->findChild<TKeltroButton *>("btnAdd"), Qt::LeftButton);
    // The page's focusWidget() is the child that last took the focus, so this holds even when the
    // window is not active.
    EXPECT_EQ(p->focusWidget(), p->grdList);
    EXPECT_EQ(p->grdList->currentIndex().row(), p->qryList->CurrentRow());
    EXPECT_EQ(p->grdList->currentIndex().column(), 0) << "the name's cell";
    EXPECT_NE(p->focusWidget(), p->findChild<TKeltroButton *>("btnAdd")) << "a space would add another row";
    // Writes through the grid's model into the current cell, which is the new row's name only if
    // the checks above hold.
    EXPECT_TRUE(p->grdList->model()->setData(p->grdList->currentIndex(), QStringLiteral("Soft drinks")));
    QTest::mouseClick(p->findChild<TKeltroButton *>("btnSave"), Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvCat")).toInt(), before + 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvCat where trim(name) = 'Soft drinks'")).toInt(), 1);
    EXPECT_TRUE(prompt.ErrorTexts().isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Delete on an empty list does nothing; the commands that need a row are off.
TEST_F(SetupPagesTest, AnEmptyListOffersNothingToDelete)
{
    dm.co.Run(QStringLiteral("delete from OrderTag"), {});
    TListPage *p = Show<TfrmOrderTags>();
    EXPECT_FALSE(p->actDelete->isEnabled());
    EXPECT_FALSE(p->actEdit->isEnabled());
    // Switched on by force, so that the command itself meets the empty list and is not merely held
    // back by its disabled state.
    p->actDelete->setEnabled(true);
    EXPECT_EQ(ClickDelete(p, true), QString()) << "no question";
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// What a user types into a cell and takes with Enter is what the row keeps, on the pages that post from their
// grid; a required cell left empty is refused with the page's own words for it, and the row waits for a
// value.
TEST_F(SetupPagesTest, EnterInACellSavesWhatWasTyped)
{
    const int flour = NewItem(QStringLiteral("Flour"), "0", "1", "1");
    std::unique_ptr<QWidget> shown;
    // Takes ownership of the page, destroying the one before it, and tells whether its window
    // became active. Typed keys need an active window, so a case whose page does not get there
    // returns no grid and stops the test.
    const auto show = [&shown](QWidget *Page) {
        shown.reset(Page);
        Page->resize(900, 600);
        Page->show();
        Page->activateWindow();
        return QTest::qWaitForWindowActive(Page);
    };
    // The queries in Sql have no condition and so rely on the fresh database holding just the one
    // row that the case makes.
    struct Case
    {
        const char *Name;
        std::function<QAbstractItemView *()> Open; // the page shown, its row ready; the grid
        int Column;
        const char *Typed;
        QString Sql; // what the database keeps
        QVariant Expected;
    };
    // The order matters: the steps after the loop go on with the page of the last case, so the
    // inventory units must stay at the end. The purchase line first gets a posted cost of 8.50, so
    // that the typed 9 replaces a real value.
    const Case cases[] = {
        {"a purchase line's cost",
         [&]() -> QAbstractItemView * {
             auto *editor = new TfrmVOrder;
             if (!show(editor)) return nullptr;
             editor->AddItem(flour);
             editor->qryVOItems->Edit();
             editor->qryVOItems->FieldByName(QStringLiteral("cost")).SetAsMoney(Money::fromText(u"8.50"));
             editor->qryVOItems->Post();
             return editor->grdVOItems;
         },
         3, "9", QStringLiteral("select cost from VOItem"), 9.0},
        {"an inventory unit",
         [&]() -> QAbstractItemView * {
             auto *units = new TfrmInvUnits;
             if (!show(units)) return nullptr;
             ClickButton(units, "btnAdd");
             return units->grdList;
         },
         0, "pcs", QStringLiteral("select name from InvUnit"), QStringLiteral("pcs")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QAbstractItemView *grid = c.Open();
        ASSERT_TRUE(grid) << "the page's window is active";
        // A grid without a current cell is typed into at its first row.
        TypeIntoCell(grid, grid->currentIndex().isValid() ? grid->currentIndex().row() : 0, c.Column,
                     QLatin1String(c.Typed));
        EXPECT_EQ(Value(c.Sql), c.Expected);
        EXPECT_TRUE(prompt.Errors.isEmpty());
        // The cast gives null for the units page, so the subtotal is checked only for the purchase
        // order. With a single line costing 9 the subtotal is 9 too.
        if (auto *editor = qobject_cast<TfrmVOrder *>(shown.get())) {
            EXPECT_EQ(editor->qryVOrder->FieldByName(QStringLiteral("subtotal")).AsMoney(),
                      Money::fromText(u"9"))
                << "the subtotal follows the typed cost";
        }
    }
    SaveRendering(QStringLiteral("pos-invunits-typed"), shown.get());

    // The unchecked cast relies on the units page being the last one shown.
    auto *units = static_cast<TListPage *>(shown.get());
    ClickButton(units, "btnAdd");
    // Enter without typing anything tries to post a row whose name is empty. The count below stays
    // at 1, the "pcs" row from the loop.
    QTest::keyClick(units->grdList, Qt::Key_Return);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"\"Name\" cannot be left empty."}));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvUnit")).toInt(), 1);
    // Drops the row that still waits for its name, so the page is not destroyed in the middle of
    // an insert.
    units->qryList->Cancel();
}

// A workstation that logged in is listed without being added; its name is not edited here, and there is no
// Delete. Its code and sales location are.
TEST_F(SetupPagesTest, ALoggedInWorkstationIsListedAndOnlyItsCodeAndLocationChange)
{
    // Leaves the table empty, so the workstation registered below is its only row. The record
    // count and the later queries without a condition depend on that.
    dm.co.Run(QStringLiteral("delete from workstation"), {});
    const int bar = SalesLoc(QStringLiteral("Bar"), 1);
    // Inserted after "Bar" but expected ahead of it in the combo box, which shows that the list
    // goes by name and not by key.
    SalesLoc(QStringLiteral("Aperitivo"), 1);
    RegisterWorkstation();
    auto *p = Show<TfrmWorkstations>();
    EXPECT_EQ(Buttons(p), QStringList({"Edit", "Save"}));
    EXPECT_EQ(p->findChild<QWidget *>("btnDelete"), nullptr);
    EXPECT_EQ(p->findChild<QWidget *>("btnNew"), nullptr);
    EXPECT_EQ(Details(p), QStringList({"Code:", "Sales Location:"}));
    ASSERT_EQ(p->qryList->RecordCount(), 1);
    EXPECT_EQ(p->grdList->model()->index(0, 0).data().toString(), GetLocalComputerName());
    EXPECT_FALSE(p->grdList->model()->flags(p->grdList->model()->index(0, 0)) & Qt::ItemIsEditable)
        << "the name is read-only";
    EXPECT_EQ(p->cbxSalesLoc->itemText(0), "Aperitivo") << "sales locations by name";
    // The registered workstation has no sales location yet, so nothing is selected.
    EXPECT_EQ(p->cbxSalesLoc->currentIndex(), -1);
    SaveRendering(QStringLiteral("pos-setup-workstations"), p);

    QTest::mouseClick(p->findChild<TKeltroButton *>("btnEdit"), Qt::LeftButton);
    QTest::keyClicks(p->edtCode, QStringLiteral("W1"));
    const int barIndex = p->cbxSalesLoc->findText(QStringLiteral("Bar"));
    p->cbxSalesLoc->setCurrentIndex(barIndex);
    // setCurrentIndex() does not emit activated(), which Qt sends only when a user picks an entry.
    // The signal is sent by hand to complete the choice.
    Q_EMIT p->cbxSalesLoc->activated(barIndex);
    QTest::mouseClick(p->findChild<TKeltroButton *>("btnSave"), Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select code from workstation")).toString(), "W1");
    EXPECT_EQ(Value(QStringLiteral("select saleslocid from workstation")).toInt(), bar);
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A location in use stays, and the user is told what uses it.
TEST_F(SetupPagesTest, ALocationInUseIsNotDeleted)
{
    // The expected message names each workstation that sells from "Bar", so the table starts
    // empty.
    dm.co.Run(QStringLiteral("delete from workstation"), {});
    const int cellar = StockLoc(QStringLiteral("Cellar"));
    const int bar = SalesLoc(QStringLiteral("Bar"), cellar);
    dm.co.Run(QStringLiteral("insert into workstation (name, saleslocid) values ('Till 2', ?)"), {bar});
    // "Till 1" goes in after "Till 2", yet the message lists it first: the names are sorted.
    dm.co.Run(QStringLiteral("insert into workstation (name, saleslocid) values ('Till 1', ?)"), {bar});
    const int store = StockLoc(QStringLiteral("Store"));
    const int item = NewItem(QStringLiteral("Wine"), "T", "T", "T");
    // One stock journal row is the only thing that uses "Store", hence the count of 1 in its
    // message.
    dm.co.Run(QStringLiteral("insert into invchange (itemid, stocklocid) values (?, ?)"), {item, store});

    // Sales picks the page, the table and the key column together, so it has to match the kind of
    // location that Id belongs to.
    struct Case
    {
        const char *Name;
        bool Sales;
        int Id;
        QString Error;
    };
    // The second case needs "Bar" to have survived the first, because its message names "Bar" as
    // the user of "Cellar".
    for (const Case &c :
         {Case{"sales location of workstations", true, bar,
               "The sales location \"Bar\" cannot be deleted: the workstations \"Till 1\", "
               "\"Till 2\" sell from it."},
          Case{"stock location of a sales location", false, cellar,
               "The stock location \"Cellar\" cannot be deleted: the sales locations \"Bar\" take "
               "their stock from it."},
          Case{"stock location with stock journal rows", false, store,
               "The stock location \"Store\" cannot be deleted: the stock journal holds 1 entries "
               "booked at it."}}) {
        SCOPED_TRACE(c.Name);
        // Errors add up over the cases, and the comparison below expects exactly one text.
        prompt.Errors.clear();
        // Both branches are cast to the common base, since the conditional operator finds no
        // common type for pointers to two sibling classes.
        TListPage *p = c.Sales ? static_cast<TListPage *>(Show<TfrmSalesLocations>())
                               : static_cast<TListPage *>(Show<TfrmStockLocations>());
        const QString key = c.Sales ? QStringLiteral("saleslocid") : QStringLiteral("stocklocid");
        ASSERT_TRUE(p->qryList->Locate(key, c.Id));
        // No question comes up even though a Yes is ready: the refusal arrives as an error
        // instead.
        EXPECT_EQ(ClickDelete(p, true), QString());
        EXPECT_EQ(prompt.ErrorTexts(), QStringList{c.Error});
        EXPECT_TRUE(p->qryList->Locate(key, c.Id)) << "the row stays in the list";
        EXPECT_EQ(Value(QStringLiteral("select count(*) from %1 where %2 = ?")
                            .arg(c.Sales ? QStringLiteral("salesloc") : QStringLiteral("stockloc"), key),
                        {c.Id})
                      .toInt(),
                  1);
        page.reset();
    }
}

// Set Current takes the row's sales and stock location until the next login; the status bar keeps its text.
TEST_F(SetupPagesTest, SetCurrentTakesTheRowsLocationsAndLeavesTheStatusBar)
{
    // "Bar" takes its stock from "Cellar" and not from location 1, which SetUp made current, so
    // the change of CurrentStockLocID can be seen.
    const int cellar = StockLoc(QStringLiteral("Cellar"));
    const int bar = SalesLoc(QStringLiteral("Bar"), cellar);
    status.Text = QStringLiteral("anna");
    auto *p = Show<TfrmSalesLocations>();
    ASSERT_TRUE(p->qryList->Locate(QStringLiteral("saleslocid"), bar));
    EXPECT_EQ(p->cbxStockLoc->currentText(), "Cellar");
    QTest::mouseClick(p->findChild<TKeltroButton *>("btnSetCurrent"), Qt::LeftButton);
    EXPECT_EQ(CurrentSalesLocID, bar);
    EXPECT_EQ(CurrentStockLocID, cellar);
    EXPECT_EQ(status.Text, "anna");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// The location lists are ordered by name; with AddAll the "All" entry carrying 0 comes first.
TEST_F(SetupPagesTest, LocationCombosAreOrderedByNameWithTheAllEntryFirst)
{
    const int cellar = StockLoc(QStringLiteral("Cellar"));
    const int bar = SalesLoc(QStringLiteral("Bar"), cellar);
    const int aperitivo = SalesLoc(QStringLiteral("Aperitivo"), 1);
    QComboBox combo;
    // An entry left from earlier use, which must be gone after the first fill. Each later fill
    // likewise has to clear the entries of the one before.
    combo.addItem(QStringLiteral("stale"));
    const auto items = [&combo] {
        QList<std::pair<QString, int>> list;
        for (int i = 0; i < combo.count(); ++i)
            list.append({combo.itemText(i), combo.itemData(i).toInt()});
        return list;
    };
    using Items = QList<std::pair<QString, int>>;
    FillSalesLocationCombo(&combo, true);
    EXPECT_EQ(items(), (Items{{"All sales locations", 0}, {"Aperitivo", aperitivo}, {"Bar", bar}}));
    FillSalesLocationCombo(&combo, false);
    EXPECT_EQ(items(), (Items{{"Aperitivo", aperitivo}, {"Bar", bar}}));
    FillStockLocationCombo(&combo, true);
    // "Main" with key 1 was not inserted here; it comes with the fresh database.
    EXPECT_EQ(items(), (Items{{"All stock locations", 0}, {"Cellar", cellar}, {"Main", 1}}));
}

// The dialog opens on the current locations; choosing only a sales location keeps the stock location and the
// status bar shows only the sales part. Cancel changes nothing.
TEST_F(SetupPagesTest, ChoosingOnlyASalesLocationKeepsTheStockLocation)
{
    const int cellar = StockLoc(QStringLiteral("Cellar"));
    const int bar = SalesLoc(QStringLiteral("Bar"), cellar);
    const int terrace = SalesLoc(QStringLiteral("Terrace"), 1);
    // "Terrace" belongs to stock location 1 while "Cellar" is current. The dialog must therefore
    // preselect "Cellar" from CurrentStockLocID and not from the row of the sales location.
    CurrentSalesLocID = terrace;
    CurrentStockLocID = cellar;
    {
        TfrmChooseCurrentLocations dialog;
        EXPECT_EQ(dialog.windowTitle(), "Choose Current Locations");
        EXPECT_EQ(dialog.cbxSalesLoc->currentText(), "Terrace") << "preselected";
        EXPECT_EQ(dialog.cbxStockLoc->currentText(), "Cellar");
        dialog.show();
        SaveRendering(QStringLiteral("pos-choose-current-locations"), &dialog);
    }

    status.Text = QStringLiteral("before");
    // Has to be registered before the dialog opens, because ShowChooseCurrentLocations returns
    // only once the dialog is closed.
    OnNextModal([](QWidget *modal) {
        auto *d = static_cast<TfrmChooseCurrentLocations *>(modal);
        // Moves away from the preselected "Terrace", which cannot be the first entry as "Bar"
        // sorts ahead of it. Otherwise Cancel would have no change to discard.
        d->cbxSalesLoc->setCurrentIndex(0);
        d->btnCancel->Click();
    });
    EXPECT_FALSE(ShowChooseCurrentLocations());
    EXPECT_EQ(CurrentSalesLocID, terrace);
    EXPECT_EQ(status.Text, "before") << "Cancel changes nothing";

    OnNextModal([](QWidget *modal) {
        auto *d = static_cast<TfrmChooseCurrentLocations *>(modal);
        d->cbxSalesLoc->setCurrentIndex(d->cbxSalesLoc->findText(QStringLiteral("Bar")));
        // Index -1 leaves the stock location unselected. The current one then stays, and the
        // status text gets no stock part.
        d->cbxStockLoc->setCurrentIndex(-1);
        EXPECT_EQ(d->btnOK->text(), "Choose");
        d->btnOK->Click();
    });
    EXPECT_TRUE(ShowChooseCurrentLocations());
    EXPECT_EQ(CurrentSalesLocID, bar);
    EXPECT_EQ(CurrentStockLocID, cellar);
    // The text is built anew from the login name and the chosen location; the earlier "before" is
    // not kept.
    EXPECT_EQ(status.Text, "anna, sales: Bar");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from workstation where saleslocid = ?"), {bar}).toInt(),
              0)
        << "nothing is stored";
    EXPECT_TRUE(prompt.Errors.isEmpty());
}
