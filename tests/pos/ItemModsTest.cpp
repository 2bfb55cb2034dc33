/*
 * Works the modifiers page with clicks and keys and checks lists, schedules, picker, grid layouts
 * and error handling against the Modifier, ModCat and ModPriceSched tables. SetUp leaves one
 * category, whose key modcat ties the rows of AddModifier to it; those rows are inserted before
 * Show opens the page. Mods() is the dataset shared with the page, so moving its cursor chooses
 * the row the page's buttons act on, while Order() reads the table past both.
 */
#include "pos/catalog/ItemMods.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/SettingsFile.h"
#include "data/controls/DBControls.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "pos/catalog/ChooseItem.h"
#include "pos/catalog/ItemCats.h"
#include "tests/pos/PosTestBase.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The modifiers page on one modifier category "Extras" whose modifiers the test gives.
class ItemModsTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        PosTestBase::SetUp();
        // Modifiers hold the key of their category, so they are deleted before the categories.
        dm.co.Run(QStringLiteral("delete from Modifier"), {});
        dm.co.Run(QStringLiteral("delete from ModCat"), {});
        QSqlQuery q =
            dm.co.Run(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid"), {});
        q.next();
        modcat = q.value(0).toInt();
    }
    void TearDown() override
    {
        // The page is null when a test ends before Show. Hiding it first lets its work on hiding,
        // such as writing the grid layouts, run while the page is still whole.
        if (page) page->hide();
        page.reset();
        PosTestBase::TearDown();
    }
    // The price is passed as text, so that an amount such as 2.5 does not go through a floating
    // point number. Positions are taken as given and may repeat.
    void AddModifier(const QString &name, int pos, const char *price = "0")
    {
        dm.co.Run(QStringLiteral("insert into Modifier (modcatid, name, pos, price) values (?, ?, ?, ?)"),
                  {modcat, name, pos, QString::fromLatin1(price)});
    }
    void Show()
    {
        page = std::make_unique<TfrmItemMods>();
        page->resize(720, 640);
        page->show();
    }
    Dataset &Mods() { return *dm.tblModifier; }
    // The modifiers in list order as "name:pos".
    QStringList Order()
    {
        QStringList rows;
        // The key breaks ties between equal positions; without it rows that share a position could
        // come in a different order from run to run.
        QSqlQuery q =
            dm.co.Run(QStringLiteral("select name, pos from Modifier order by pos, modifierid"), {});
        while (q.next())
            rows.append(q.value(0).toString() + QLatin1Char(':') + q.value(1).toString());
        return rows;
    }

    int modcat = 0;
    std::unique_ptr<TfrmItemMods> page;
};

} // namespace

// With positions 1, 2, 3, moving B up exchanges 1 and 2. With three zeros an exchange would change
// nothing, so B must end below its neighbour's 0, at -1, while A and C keep theirs. At either end
// of the list there is no neighbour and the rows stay as they are.
TEST_F(ItemModsTest, MoveUpAndDownExchangePlacesWithTheNeighbour)
{
    const struct
    {
        const char *name;
        int positions[3];
        // Counted from 0, so 1 is B.
        int current; // row of A, B, C
        bool up;
        QStringList expected;
        const char *currentAfter;
    } cases[] = {
        {"second of three up", {1, 2, 3}, 1, true, {"B:1", "A:2", "C:3"}, "B"},
        {"second of three down", {1, 2, 3}, 1, false, {"A:1", "C:2", "B:3"}, "B"},
        {"the first stays first", {1, 2, 3}, 0, true, {"A:1", "B:2", "C:3"}, "A"},
        {"the last stays last", {1, 2, 3}, 2, false, {"A:1", "B:2", "C:3"}, "C"},
        {"unset positions count as 0", {0, 0, 0}, 1, true, {"B:-1", "A:0", "C:0"}, "B"},
    };
    for (const auto &c : cases) {
        // Every case gets new rows and a new page, so that neither positions nor a cursor carry
        // over from the case before.
        dm.co.Run(QStringLiteral("delete from Modifier"), {});
        AddModifier(QStringLiteral("A"), c.positions[0]);
        AddModifier(QStringLiteral("B"), c.positions[1]);
        AddModifier(QStringLiteral("C"), c.positions[2]);
        Show();
        Mods().SetCurrentRow(c.current);
        QTest::mouseClick(c.up ? page->btnMoveUp : page->btnMoveDown, Qt::LeftButton);
        EXPECT_EQ(Order(), c.expected) << c.name;
        // The cursor must stay with the moved modifier, not with the row number it had, so that a
        // second click moves the same one on.
        EXPECT_EQ(Mods().FieldByName(QStringLiteral("name")).AsString(), c.currentAfter) << c.name;
        // The grid keeps a current index of its own, which has to follow the dataset's row after
        // the list is read again.
        EXPECT_EQ(page->grdModifiers->currentIndex().row(), Mods().CurrentRow()) << c.name;
        page->hide();
        page.reset();
    }
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// Moving B up has to update both rows, and the trigger refuses the update of A. If B's update were
// kept alone, both would stand at 1; the two changes must therefore be stored together or not at
// all.
TEST_F(ItemModsTest, AFailedMoveLeavesBothPositions)
{
    AddModifier(QStringLiteral("A"), 1);
    AddModifier(QStringLiteral("B"), 2);
    // The exception has to exist before the trigger that names it can be created.
    dm.co.ExecSQL(QStringLiteral("create exception NoMove 'A stays where it is'"));
    dm.co.ExecSQL(QStringLiteral("create trigger ModifierNoMove for Modifier before update as begin "
                                 "if (new.name = 'A') then exception NoMove; end"));
    Show();
    Mods().SetCurrentRow(1);
    QTest::mouseClick(page->btnMoveUp, Qt::LeftButton);
    EXPECT_EQ(Order(), (QStringList{"A:1", "B:2"}));
    // The user gets one error, and it carries the database's own message.
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_TRUE(prompt.Errors[0].fullText().contains(QLatin1String("A stays where it is")));
}

TEST_F(ItemModsTest, NewSchedulesRunOnEveryDayAtTheModifiersPrice)
{
    AddModifier(QStringLiteral("Cheese"), 1, "2.5");
    Show();
    SaveRendering(QStringLiteral("pos-item-mods"), page.get());
    Dataset &scheds = *dm.qryModPriceScheds;
    QTest::mouseClick(page->btnAddSched, Qt::LeftButton);
    ASSERT_EQ(scheds.State(), DatasetState::Insert);
    // The box must show the price the new row was given from the modifier, before anything is
    // saved.
    EXPECT_EQ(page->edtSchedPrice->text(), scheds.FieldByName(QStringLiteral("price")).DisplayText());
    // The raw value counts ten-thousandths, so 2.5 is 25000.
    EXPECT_EQ(scheds.FieldByName(QStringLiteral("price")).AsMoney(), Money::fromRaw(25000));
    QTest::mouseClick(page->btnSaveSched, Qt::LeftButton);
    // Reads the cell through the grid's model, so the text is what the user sees, and reads it
    // again at each call.
    const auto daysShown = [&] { return page->grdScheds->model()->index(0, 5).data().toString(); };
    EXPECT_EQ(daysShown(), "All Days");

    // All seven days are on at the start, so clicking these four off leaves Monday, Wednesday and
    // Sunday.
    for (QCheckBox *day : {page->chkTuesday, page->chkThursday, page->chkFriday, page->chkSaturday})
        QTest::mouseClick(day, Qt::LeftButton);
    QTest::mouseClick(page->btnSaveSched, Qt::LeftButton);
    EXPECT_EQ(daysShown(), "Monday, Wednesday, Sunday");
    page->pgcModifier->setCurrentIndex(1);
    SaveRendering(QStringLiteral("pos-item-mods-schedules"), page.get());
    // The flags of Monday, Tuesday and Sunday are joined to one text: on, off, on gives "101".
    EXPECT_EQ(Value(QStringLiteral("select dmonday || dtuesday || dsunday from ModPriceSched")).toString(),
              "101");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A new schedule's price, dates and times typed into its empty boxes are kept while the user takes time, and
// stored: the dates as days, the times on the day the sale's look-up compares them on.
TEST_F(ItemModsTest, AScheduleTypedIntoEmptyBoxesIsStoredAsTyped)
{
    AddModifier(QStringLiteral("Cheese"), 1, "2.5");
    Show();
    // Keys and focus changes reach the boxes as for a user only when the window is active, so the
    // test waits for that before it types.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->pgcModifier->setCurrentIndex(1);
    // A check box reacts to clicks on its mark and text; the centre of a wide one can lie outside
    // both, so the click goes near the corner.
    QTest::mouseClick(page->chkUsePriceSched, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(page->btnAddSched, Qt::LeftButton);
    QTest::mouseClick(page->edtSchedPrice, Qt::LeftButton);
    // The box already holds the modifier's price, which the typed one has to replace and not
    // extend.
    page->edtSchedPrice->selectAll();
    QTest::keyClicks(page->edtSchedPrice, QStringLiteral("3.75"));
    // The values are typed as bare digits; the boxes have to place them in their sections, so that
    // "1730" becomes 17:30.
    const struct
    {
        TDBDateTimePicker *Box;
        const char *Typed;
    } boxes[] = {{page->dtpFromDate, "20260701"},
                 {page->dtpToDate, "20260831"},
                 {page->dtpFromTime, "1730"},
                 {page->dtpToTime, "2215"}};
    for (const auto &b : boxes) {
        QTest::mouseClick(b.Box, Qt::LeftButton);
        QTest::keyClicks(b.Box, QLatin1String(b.Typed));
    }
    // Leaves the last time box, so that its value is taken over as when a user moves on.
    QTest::mouseClick(page->edtSchedPrice, Qt::LeftButton);
    // The pause comes before saving, so that anything the boxes do on a timer would have its
    // chance to overwrite what was typed.
    QTest::qWait(1300);
    QTest::mouseClick(page->btnSaveSched, Qt::LeftButton);
    // Dates are stored at midnight and times on 1899-12-30. Joining with || gives null as soon as
    // one part is null, so a single lost value fails the whole comparison.
    EXPECT_EQ(
        Value(QStringLiteral("select price || ' ' || fromdate || ' ' || todate || ' ' || fromtime || ' ' || "
                             "totime from ModPriceSched"))
            .toString(),
        "3.7500 2026-07-01 00:00:00.0000 2026-08-31 00:00:00.0000 1899-12-30 17:30:00.0000 "
        "1899-12-30 22:15:00.0000");
    // Read after saving, so the boxes show the stored row and not just the typed digits.
    QStringList shown;
    for (const auto &b : boxes)
        shown << b.Box->text();
    EXPECT_EQ(shown, QStringList({"2026-07-01", "2026-08-31", "17:30", "22:15"}));
    SaveRendering(QStringLiteral("pos-item-mods-typed-schedule"), page.get());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

TEST_F(ItemModsTest, TheInventoryItemComesFromThePickerOfStockItems)
{
    AddModifier(QStringLiteral("Cheese"), 1);
    dm.co.Run(QStringLiteral("delete from Item"), {});
    // Cheddar has the last flag set and Pizza has not; that flag decides what the picker offers
    // here.
    const int cheddar = NewItem(QStringLiteral("Cheddar"), "0", "0", "1");
    NewItem(QStringLiteral("Pizza"), "1", "0", "0");
    Show();
    QStringList offered;
    // The handler has to be in place before the click that opens the picker. It runs while the
    // picker is open and fills offered, which is checked after the click.
    OnNextModal([&](QWidget *modal) {
        auto *picker = static_cast<TfrmChooseItem *>(modal);
        for (int row = 0; row < picker->qryItems->RecordCount(); ++row)
            offered.append(picker->qryItems->DisplayTextAt(row, picker->qryItems->FieldIndex("name")));
        // No row is chosen first, so the picker's current row is taken, here its only one.
        picker->accept();
    });
    QTest::mouseClick(page->btnChooseItem, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList{"Cheddar"});
    // There is one modifier, so the query needs no condition. The choice is stored without a click
    // on Save, as the Browse state below confirms.
    EXPECT_EQ(Value(QStringLiteral("select itemid from Modifier")).toInt(), cheddar);
    EXPECT_EQ(Mods().State(), DatasetState::Browse);
    EXPECT_EQ(page->edtItemName->text(), "Cheddar");
    dm.co.Run(QStringLiteral("update Modifier set qty = 1.5"), {});
    // The quantity was written past the dataset, which shows it only after reading again.
    Mods().Refresh();
    EXPECT_EQ(page->edtQty->text(), "1.500") << "the quantity in the format of InvQtyFormat";

    // Deleting asks nothing.
    QTest::mouseClick(page->btnDeleteModifier, Qt::LeftButton);
    // The modifier is already gone, so the category is empty when it is deleted.
    QTest::mouseClick(page->btnDeleteModCat, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ModCat")).toInt(), 0);
    EXPECT_TRUE(prompt.Questions.isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(ItemModsTest, BothPagesKeepTheirGridLayoutsInTheirSections)
{
    // The settings must exist before the pages are shown, because the grids take their widths from
    // them at that moment.
    MemIni = std::make_unique<TKeltroMemIniFile>();
    MemIni->WriteInteger(QStringLiteral("ItemMods"), QStringLiteral("grdModifiers.ColumnWidth.0"), 150);
    MemIni->WriteInteger(QStringLiteral("ItemCats"), QStringLiteral("grdItemCats.ColumnWidth.1"), 170);
    Show();
    // Both pages are open together with different widths, so a page that used the other's section
    // would show the wrong one.
    TfrmItemCats cats;
    cats.show();
    EXPECT_EQ(page->grdModifiers->columnWidth(0), 150);
    EXPECT_EQ(cats.grdItemCats->columnWidth(1), 170);
    page->grdModifiers->setColumnWidth(0, 90);
    cats.grdItemCats->setColumnWidth(1, 95);
    // Hiding writes the changed widths back; the reads below use 0 as default, so a width that was
    // not written cannot pass.
    page->hide();
    cats.hide();
    EXPECT_EQ(
        MemIni->ReadInteger(QStringLiteral("ItemMods"), QStringLiteral("grdModifiers.ColumnWidth.0"), 0), 90);
    EXPECT_EQ(MemIni->ReadInteger(QStringLiteral("ItemCats"), QStringLiteral("grdItemCats.ColumnWidth.1"), 0),
              95);
    // Dropped only after both pages are hidden, since hiding them writes to it.
    MemIni.reset();
}

// Add puts the cursor in the new row's name: a name typed at once and Enter store it (Enter no longer presses
// Add again); a category left without a name is refused in the program's words and nothing is stored.
TEST_F(ItemModsTest, AddTakesTheTypedNameAndEnterStoresIt)
{
    // Stored is the number of rows Sql finds after Enter. The expected state follows from Errors:
    // with none the row is posted and the dataset is back in Browse, otherwise it stays in Insert.
    const struct
    {
        const char *Name;
        bool Category; // else a modifier of "Extras"
        const char *Typed;
        QString Sql;
        int Stored;
        QStringList Errors;
    } cases[] = {
        {"a category's name",
         true,
         "Sauces",
         QStringLiteral("select count(*) from ModCat where name = 'Sauces'"),
         1,
         {}},
        {"a category without a name",
         true,
         "",
         QStringLiteral("select count(*) from ModCat where coalesce(trim(name), '') = ''"),
         0,
         {"\"Name\" cannot be left empty."}},
        {"a modifier's name",
         false,
         "Ketchup",
         QStringLiteral("select count(*) from Modifier where name = 'Ketchup' and modcatid is not null"),
         1,
         {}},
    };
    Show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case compares the whole list of errors, so those of the case before must not
        // remain.
        prompt.Errors.clear();
        TKeltroButton *add = c.Category ? page->btnAddModCat : page->btnAddModifier;
        TKeltroDBGrid *grid = c.Category ? page->grdModCats : page->grdModifiers;
        Dataset &ds = c.Category ? *dm.tblModCat : Mods();
        QTest::mouseClick(add, Qt::LeftButton);
        // TypeAtFocus types wherever the focus is, so the grid must have it already, on the new
        // row and its Name column.
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex().row(), ds.CurrentRow());
        EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(),
                  "Name");
        TypeAtFocus(QLatin1String(c.Typed));
        // The case number for the picture's name comes from the address, which works because c is
        // a reference into cases and not a copy.
        SaveRendering(QStringLiteral("pos-itemmods-add-%1").arg(&c - cases), page.get());
        EXPECT_EQ(Value(c.Sql).toInt(), c.Stored);
        EXPECT_EQ(prompt.ErrorTexts(), c.Errors);
        EXPECT_EQ(ds.State(), c.Errors.isEmpty() ? DatasetState::Browse : DatasetState::Insert);
        // The refused row is still being inserted. It is cancelled so that the next case, a
        // modifier, has a stored category to belong to.
        if (!c.Errors.isEmpty()) ds.Cancel();
    }
}

// A category left without a name and Enter: the refusal's box takes the focus from the grid, and that is no
// leaving of the grid that posts (and refuses) again in a second box over the first.
TEST_F(ItemModsTest, ACategoryWithoutANameIsRefusedInOneBox)
{
    // Errors in real boxes, as the program shows them, each closed a moment later.
    struct Boxes : TestPrompt
    {
        // Records the error as the base does and then opens a real box. exec returns only when the
        // box is closed, so the timer that closes it has to be started before.
        void ShowError(const AppError &e) override
        {
            TestPrompt::ShowError(e);
            QMessageBox box(QMessageBox::Critical, QString(), e.fullText(), QMessageBox::Ok,
                            QApplication::activeWindow());
            QTimer::singleShot(200, &box, &QDialog::accept);
            box.exec();
        }
    };
    Show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    {
        Boxes boxes;
        QTest::mouseClick(page->btnAddModCat, Qt::LeftButton);
        TypeAtFocus(QString());
        // The list must hold exactly one entry; a second refusal, caused by the grid losing the
        // focus to the box, would add another.
        EXPECT_EQ(boxes.ErrorTexts(), QStringList{"\"Name\" cannot be left empty."});
    }
    // Boxes took the place of the fixture's prompt while it lived, so that one is registered again
    // before anything else is shown.
    Services::Register<TPrompt>(&prompt);
    EXPECT_EQ(dm.tblModCat->State(), DatasetState::Insert) << "the row stays for its name";
    dm.tblModCat->Cancel();
    // Extras is the one category left, so the nameless row never reached the table.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ModCat")).toInt(), 1);
}

// A new modifier shows the colour it is stored with from the start, not black until it is saved.
TEST_F(ItemModsTest, ANewModifierShowsItsDefaultColour)
{
    const QColor stored(185, 185, 221); // the column's default
    Show();
    QTest::mouseClick(page->btnAddModifier, Qt::LeftButton);
    // Checked while the row is still being inserted; the same check after saving shows that the
    // colour does not change.
    EXPECT_EQ(page->pnlColor->Color(), stored);
    SaveRendering(QStringLiteral("pos-itemmods-new-modifier"), page.get());
    Mods().FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("Ketchup"));
    QTest::mouseClick(page->btnSaveModifier, Qt::LeftButton);
    EXPECT_EQ(page->pnlColor->Color(), stored);
    // The number holds red in the lowest byte and blue in the highest: 185 + 185 * 256 + 221 *
    // 65536 = 14531001.
    EXPECT_EQ(Value(QStringLiteral("select btcolor from Modifier where name = 'Ketchup'")).toInt(), 14531001);
}
