/*
 * Checks the inventory and ingredients tabs of the items page: who may see and change stock, what
 * the stock commands book, which location the panel follows, and how components set an item's
 * mark, locks and costs. Stock comes from receipts booked through StockJournal, and results are
 * read from the page, its datasets and the journal. Dialogs are answered by handlers that must be
 * set before the click that opens them. The role flags and CurrentStockLocID are shared by the
 * whole program, so the helpers that change them put them back.
 */
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/SettingsGlobals.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/Errors.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "logic/WorkStation.h"
#include "pos/catalog/ChooseInvChange.h"
#include "pos/catalog/ChooseItem.h"
#include "pos/catalog/ItemIngredients.h"
#include "pos/catalog/ItemInventory.h"
#include "pos/catalog/Items.h"
#include "pos/setup/ChooseCurrentLocations.h"
#include "tests/dbsupport/JournalRows.h"
#include "tests/pos/PosTestBase.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {

// The catalogue on a fresh database without items, opened by an administrator.
class ItemStockPagesTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        PosTestBase::SetUp();
        // Panel and the journal rows are compared as text, so the money format has to be fixed
        // before a page is built.
        dm.SetMoneyDisplayFormat(MoneyFormat);
        // Item comes last, because the tables before it hold rows that belong to items.
        for (const char *table : {"MenuItem", "Modifier", "ItemComp", "InvCover", "InvChange", "Item"})
            Value(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // The order here must match the std::tie in TearDown, or the roles come back exchanged.
        saved = {IsAdmin, IsInvClerk, IsPurchMan};
        IsAdmin = true;
        // An administrator and nothing else, so that a test which needs another role has to say
        // so.
        IsInvClerk = IsPurchMan = false;
    }
    void TearDown() override
    {
        // The page goes while the test's roles still hold, and they are restored after it.
        page.reset();
        std::tie(IsAdmin, IsInvClerk, IsPurchMan) = saved;
        PosTestBase::TearDown();
    }
    // A stock item with Qty received at Cost at Location.
    int StockItem(const char *name, double Qty = 0, const char *Cost = "0", int Location = 1)
    {
        const int item = NewItem(QLatin1String(name), "1", "1", "1");
        // Without a quantity nothing is booked and the journal stays empty. Otherwise there is one
        // receipt, with Cost for a single unit: 10 at "5" makes a total of 50.00.
        if (Qty != 0) Receive(item, Qty, Cost, Location);
        return item;
    }
    void Receive(int Item, double Qty, const char *Cost, int Location)
    {
        // AddChange is given no location, so the current one is switched for the booking and then
        // put back.
        const int current = CurrentStockLocID;
        CurrentStockLocID = Location;
        StockJournal->AddChange(Item, TInvChangeType::icReceipt, Qty, 0, M(Cost));
        CurrentStockLocID = current;
    }
    void Show(int ItemId, QWidget *Tab)
    {
        // The page is made once and used again by later calls, so a test can hide it, change
        // something and see what the next showing takes over.
        if (!page) {
            page = std::make_unique<TfrmItems>();
            page->resize(900, 640);
        }
        page->show();
        // A failed ASSERT leaves only Show, not the test that called it.
        ASSERT_TRUE(dm.qryItems->Locate(QStringLiteral("itemid"), ItemId));
        // Null leaves the tab as it is. Callers pass it when there is no page yet whose tab they
        // could name.
        if (Tab) page->pgcItem->setCurrentWidget(Tab);
    }
    TItemInventoryPage &Inventory() { return *page->tsInventory; }
    TItemIngredientsPage &Ingredients() { return *page->tsIngredients; }
    // The stock panel as "qty | total | average".
    QString Panel()
    {
        // The average is empty when nothing is on hand, so the text then ends in the separator and
        // a blank.
        return Inventory().txtOnHandQty->text() + " | " + Inventory().txtTotalCost->text() + " | " +
               Inventory().txtAvgCost->text();
    }
    QStringList Rows(Dataset &ds, std::initializer_list<const char *> Fields)
    {
        // Cells are joined by one blank, so an empty field shows as two blanks in a row, as in
        // "Dough 3.000  3.00".
        QStringList rows;
        for (int row = 0; row < ds.RecordCount(); ++row) {
            QStringList cells;
            for (const char *f : Fields)
                cells << ds.DisplayTextAt(row, ds.FieldIndex(QLatin1String(f)));
            rows << cells.join(' ');
        }
        return rows;
    }
    // Clicks Button and answers its quantity and cost dialog.
    void StockCommand(TKeltroButton *Button, const char *Qty, const char *Cost, QString *Caption = nullptr)
    {
        // The values are captured by copy, but Caption is a pointer, so the caller's string must
        // live until the dialog has been answered.
        OnNextModal([=](QWidget *modal) {
            auto *dialog = static_cast<TfrmChooseInvChange *>(modal);
            if (Caption) *Caption = dialog->windowTitle();
            // Both boxes are overwritten, so an empty Cost means that the user leaves the cost
            // blank.
            dialog->edtQty->setText(QLatin1String(Qty));
            dialog->edtCost->setText(QLatin1String(Cost));
            dialog->accept();
        });
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    QStringList Journal(int Item) { return JournalRows(dm.co, Item); }
    // Clicks the Ingredients page's Add and chooses Name in the picker.
    void AddComponent(const char *Name)
    {
        OnNextModal([Name](QWidget *modal) {
            auto *picker = static_cast<TfrmChooseItem *>(modal);
            // EXPECT and not ASSERT, so that the picker is still accepted and closed when Name is
            // not offered.
            EXPECT_TRUE(picker->qryItems->Locate(QStringLiteral("name"), QLatin1String(Name))) << Name;
            picker->accept();
        });
        QTest::mouseClick(Ingredients().btnAddComp, Qt::LeftButton);
    }
    QString HasComps(int Item)
    {
        // trim takes off any padding, so the result compares equal to a plain "T" or "F".
        return Value(QStringLiteral("select trim(hascomps) from Item where itemid = ?"), {Item}).toString();
    }

    std::unique_ptr<TfrmItems> page;
    std::tuple<bool, bool, bool> saved;
};

} // namespace

TEST_F(ItemStockPagesTest, InventoryOnlyForAdministratorsClerksAndPurchasing)
{
    // The receipt of these 10 is the one journal row that the check after a refused command counts
    // on.
    const int item = StockItem("Flour", 10, "2");
    const struct
    {
        const char *name;
        bool admin, clerk, purchasing;
    } cases[] = {
        {"administrator", true, false, false},
        {"inventory clerk", false, true, false},
        {"purchasing manager", false, false, true},
        {"cashier", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::tie(IsAdmin, IsInvClerk, IsPurchMan) = std::make_tuple(c.admin, c.clerk, c.purchasing);
        // In the first round there is no page yet and so no tab to name. Later rounds start on the
        // general tab, away from the one that may disappear.
        Show(item, page ? page->tsGeneral : nullptr);
        const bool allowed = c.admin || c.clerk || c.purchasing;
        EXPECT_EQ(page->pgcItem->isTabVisible(page->pgcItem->indexOf(page->tsInventory)), allowed);
        EXPECT_TRUE(page->pgcItem->isTabVisible(page->pgcItem->indexOf(page->tsIngredients)));
        if (!allowed) {
            SaveRendering(QStringLiteral("pos-items-without-inventory"), page.get());
            // The command checks again.
            try {
                // Calls the command directly, past the hidden tab, so the refusal has to come from
                // the command itself.
                Inventory().AddToStock();
                ADD_FAILURE() << "ran";
            } catch (const AppError &e) {
                EXPECT_EQ(e.textNo(), 14400);
            }
            // Still just the receipt from the start, so the refused command booked nothing.
            EXPECT_EQ(Journal(item).size(), 1);
        }
        // Hidden so that the next round is a new showing, at which the changed roles take effect.
        page->hide();
    }
}

// Each command through its dialog; the panel and the list follow on the same item.
TEST_F(ItemStockPagesTest, TheThreeStockCommands)
{
    // A second item in the list, so that losing the cursor after a command would be noticed.
    StockItem("Bread");
    const int flour = StockItem("Flour", 10, "5");
    dm.co.Run(QStringLiteral("insert into InvUnit (invunitid, name) values (1, 'kg')"), {});
    dm.co.Run(QStringLiteral("insert into InvCat (invcatid, name) values (1, 'Dry goods')"), {});
    dm.co.Run(QStringLiteral("update Item set invunitid = 1, invcatid = 1, ropoint = 2.5 where itemid = ?"), {flour});
    Show(flour, nullptr);
    page->pgcItem->setCurrentWidget(page->tsInventory);
    EXPECT_EQ(Panel(), "10.000 | 50.00 | 5.00");
    EXPECT_EQ(Inventory().cbxInvUnit->currentText(), "kg");
    EXPECT_EQ(Inventory().edtROPoint->text(), "2.500");

    QString caption;
    // With no cost given the 2 are added at the average of 5.00, so the total goes from 50.00 to
    // 60.00 and the average stays.
    StockCommand(Inventory().btnAddToStock, "2", "", &caption);
    EXPECT_EQ(caption, "Add to stock");
    EXPECT_EQ(Panel(), "12.000 | 60.00 | 5.00");
    EXPECT_EQ(dm.qryItems->FieldByName(QStringLiteral("name")).AsString(), "Flour") << "still on the item";

    // 12.5 is more than the 12 on hand. The command ends in an error and the stock stays at 12,
    // which the next removal takes down to exactly 0.
    StockCommand(Inventory().btnRemoveFromStock, "12.5", "", &caption);
    EXPECT_EQ(caption, "Remove from stock");
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 908);
    StockCommand(Inventory().btnRemoveFromStock, "12", "");
    EXPECT_EQ(Panel(), "0.000 | 0.00 | ") << "no average of nothing";

    // This dialog takes the quantity there should be, not a change: from 0 to 10 books 10. The
    // cost is for all of them, so 40 / 10 gives 4.00 each.
    StockCommand(Inventory().btnUpdateStock, "10", "40", &caption);
    EXPECT_EQ(caption, "Total On Hand Qty and New Cost");
    EXPECT_EQ(Panel(), "10.000 | 40.00 | 4.00");
    // The quantity is already 10, so the difference is 0 and the new cost of 70 is not taken
    // either; the user gets a message.
    StockCommand(Inventory().btnUpdateStock, "10", "70");
    EXPECT_EQ(prompt.Messages.size(), 1) << "an unchanged quantity books nothing";
    // The receipt from the start, then one row for each command that went through. The refused
    // removal and the unchanged quantity leave none.
    EXPECT_EQ(Journal(flour),
              (QStringList{"t3 10 @ 5.00", "t14 2 @ 5.00", "t15 -12 @ 5.00", "t14 10 @ 4.00"}));
    EXPECT_EQ(Rows(*Inventory().qryStockLocs, {"name", "onhqty"}), QStringList{"Main 10.000"});
    SaveRendering(QStringLiteral("pos-items-inventory"), page.get());

    // The clear buttons empty their column and store it.
    QTest::mouseClick(Inventory().btnClearInvUnit, Qt::LeftButton);
    QTest::mouseClick(Inventory().btnClearInvCat, Qt::LeftButton);
    // coalesce is null only when both columns are null, so one query checks both buttons.
    EXPECT_TRUE(Value(QStringLiteral("select coalesce(invunitid, invcatid) from Item where itemid = ?"), {flour})
                    .isNull());
    // The one error is that of the refused removal.
    EXPECT_EQ(prompt.Errors.size(), 1);
}

TEST_F(ItemStockPagesTest, ThePanelShowsTheCurrentLocationTheGridEveryLocation)
{
    dm.co.Run(QStringLiteral("insert into StockLoc (stocklocid, name) values (2, 'Bar')"), {});
    const int cola = StockItem("Cola", 10, "5");
    // The two locations differ in quantity and cost, 10 at 5.00 and 4 at 3.00, so the panel's text
    // tells which one it shows.
    Receive(cola, 4, "3", 2);
    Show(cola, nullptr);
    page->pgcItem->setCurrentWidget(page->tsInventory);
    EXPECT_EQ(Panel(), "10.000 | 50.00 | 5.00");
    EXPECT_EQ(Rows(*Inventory().qryStockLocs, {"name", "onhqty"}), (QStringList{"Bar 4.000", "Main 10.000"}));

    // Another current location is taken at the next showing.
    page->hide();
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmChooseCurrentLocations *>(modal);
        // Looks the location up by its key, since its place in the list can differ from its
        // number.
        dialog->cbxStockLoc->setCurrentIndex(dialog->cbxStockLoc->findData(2));
        dialog->accept();
    });
    ASSERT_TRUE(ShowChooseCurrentLocations());
    EXPECT_EQ(CurrentStockLocID, 2);
    // The same page is shown again, so the new location has to be read on showing and not just
    // when the page is made.
    Show(cola, page->tsInventory);
    EXPECT_EQ(Panel(), "4.000 | 12.00 | 3.00");
    EXPECT_EQ(Rows(*Inventory().qryStockLocs, {"name", "onhqty"}), (QStringList{"Bar 4.000", "Main 10.000"}));

    // A change while the page is shown is read at once.
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmChooseCurrentLocations *>(modal);
        dialog->cbxStockLoc->setCurrentIndex(dialog->cbxStockLoc->findData(1));
        dialog->accept();
    });
    ASSERT_TRUE(ShowChooseCurrentLocations());
    // There is no Show in between this time; the open page has to follow the change itself.
    EXPECT_EQ(Panel(), "10.000 | 50.00 | 5.00");

    // The panel follows the flag as it is changed.
    EXPECT_FALSE(Inventory().pnlStock->isHidden());
    // The click changes the flag in the row being edited, and Cancel takes it back without storing
    // it. The panel has to follow both.
    Inventory().chkIsStockItem->click();
    EXPECT_TRUE(Inventory().pnlStock->isHidden());
    dm.qryItems->Cancel();
    EXPECT_FALSE(Inventory().pnlStock->isHidden());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// Components come from the picker; the item's mark and its locked flags follow them, the costs come from the
// components' stock or their own components.
TEST_F(ItemStockPagesTest, ComponentsWithTheirCosts)
{
    Prefs->UnlimitedPropagation = true; // so that a made item that is not sold is offered
    dm.co.Run(QStringLiteral("insert into InvUnit (invunitid, name) values (1, 'kg')"), {});
    const int flour = StockItem("Flour", 10, "2");
    dm.co.Run(QStringLiteral("update Item set invunitid = 1 where itemid = ?"), {flour});
    // Dough is marked as having components and is no stock item, so its cost can come only from
    // them.
    const int dough = NewItem(QStringLiteral("Dough"), "0", "0", "0", "T");
    // Half a kilo of flour at 2.00 makes one Dough cost 1.00.
    dm.co.Run(QStringLiteral("insert into ItemComp (itemid, compitemid, qty) values (?, ?, 0.5)"), {dough, flour});
    const int pizza = StockItem("Pizza");
    Show(pizza, nullptr);
    page->pgcItem->setCurrentWidget(page->tsIngredients);
    EXPECT_EQ(Ingredients().txtTotalCost->text(), "none");
    EXPECT_TRUE(Inventory().chkIsStockItem->isEnabled());

    AddComponent("Flour");
    // Adding a component stores the item's mark at once; no Save is clicked here.
    EXPECT_EQ(HasComps(pizza), "T");
    EXPECT_EQ(dm.qryItems->FieldByName(QStringLiteral("hascomps")).AsString(), "T");
    // Pizza was created as a stock item, so adding the component has cleared the flag.
    EXPECT_EQ(dm.qryItems->FieldByName(QStringLiteral("isstockitem")).AsString(), "0");
    for (QCheckBox *locked : {Inventory().chkIsStockItem, Inventory().chkIsPurchaseItem})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    // The field is locked as well as the check box, so the flag cannot be changed through the
    // dataset either.
    EXPECT_TRUE(dm.qryItems->FieldByName(QStringLiteral("isstockitem")).ReadOnly());
    EXPECT_TRUE(Inventory().pnlStock->isHidden());
    AddComponent("Dough");
    Dataset &comps = *Ingredients().qryComps;
    // Dough was added last and is the current row, so the quantity goes to it; the query below
    // names it to make sure.
    comps.Edit();
    comps.FieldByName(QStringLiteral("qty")).SetAsString(QStringLiteral("3"));
    QTest::mouseClick(Ingredients().btnSaveComps, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select qty from ItemComp where itemid = ? and compitemid = ?"), {pizza, dough})
                  .toDouble(),
              3);
    // Flour is 1 * 2.00 = 2.00 and Dough 3 * 1.00 = 3.00, together 5. Dough has no unit, hence the
    // two blanks.
    EXPECT_EQ(Rows(comps, {"name", "qty", "unitname", "cost"}),
              (QStringList{"Flour 1.000 kg 2.00", "Dough 3.000  3.00"}))
        << "Dough costs its half kilo of flour";
    EXPECT_EQ(Ingredients().txtTotalCost->text(), FormatMoneyWithSymbol(M("5")));
    SaveRendering(QStringLiteral("pos-items-ingredients"), page.get());

    // Deleting asks first; the last one takes the mark and the locks away.
    ASSERT_TRUE(comps.Locate(QStringLiteral("name"), QStringLiteral("Flour")));
    // Answered with No first, so both rows must still be there before the same question is
    // answered with Yes.
    const auto [title, question] = ClickAndAnswer(Ingredients().btnDelComp, false);
    EXPECT_EQ(question, "Are you sure you want to delete Flour?");
    EXPECT_EQ(comps.RecordCount(), 2);
    ClickAndAnswer(Ingredients().btnDelComp, true);
    // Dough is still a component, so the mark stays and the total falls from 5 to 3.
    EXPECT_EQ(HasComps(pizza), "T");
    EXPECT_EQ(Ingredients().txtTotalCost->text(), FormatMoneyWithSymbol(M("3")));
    ClickAndAnswer(Ingredients().btnDelComp, true);
    EXPECT_EQ(HasComps(pizza), "F");
    EXPECT_EQ(Ingredients().txtTotalCost->text(), "none");
    // With the last component gone both the check box and its field can be changed again.
    EXPECT_TRUE(Inventory().chkIsStockItem->isEnabled());
    EXPECT_FALSE(dm.qryItems->FieldByName(QStringLiteral("isstockitem")).ReadOnly());

    // An item that holds the chosen one among its components is refused and nothing changes.
    ASSERT_TRUE(dm.qryItems->Locate(QStringLiteral("itemid"), flour));
    // Dough already contains Flour, so adding it to Flour would make each a part of the other. The
    // refusal must come before the mark is set, which is why Flour still reads "F".
    AddComponent("Dough");
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 14402);
    EXPECT_EQ(HasComps(flour), "F");
}
