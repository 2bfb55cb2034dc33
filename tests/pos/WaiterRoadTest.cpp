/*
 * Plays a waiter's whole order through the real screens: table plan, order screen and their
 * dialogs, then compares the shown totals and the stored rows with amounts worked out by hand.
 * Road holds the shared steps and calls back between them, so the same order can be made alone or
 * while a second workstation writes to the table. SplitCola then moves one unit to a new order.
 * Modal dialogs are answered by handlers that must be set before the action that opens them. A
 * last test checks where the keyboard focus lands after the plan.
 */
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/KeltroPanel.h"
#include "logic/FormHelpers.h"
#include "logic/OrderTotals.h"
#include "pos/orders/ChooseMod.h"
#include "pos/orders/TablesPlan.h"
#include "tests/pos/OrderDialogsFixture.h"
#include "tests/pos/PlanFrame.h"
#include "tests/pos/Workstation.h"
#include "tests/support/Amounts.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Tile colours expected on the plan: Free before table 5 has an order, Busy once it has open ones.
const QColor Free(154, 255, 154), Busy(255, 154, 154);

// A waiter's order on table 5 as a user makes it: the table chosen on the plan, items added by tile, code
// and scanner, a modifier, a note and a discount given, one unit split off, the screen left.
class WaiterRoadTest : public OrderDialogsFixture
{
protected:
    // The base class's SetUp can fail fatally, but such a failure returns only from that function;
    // the check stops the statements below from running on a half-made fixture.
    void SetUp() override
    {
        OrderDialogsFixture::SetUp();
        if (HasFatalFailure()) return;
        T5 = Value(QStringLiteral("insert into RTable (code, posleft, postop) values ('5', 200, 30) "
                                  "returning tableid"))
                 .toInt();
        Cheese = Item("Cheese", "10.00", "C1");
        Water = Item("Water", "1.00", "W1");
        // Tax 1 on the drinks; tax 2 on the cheese, sold by weight and never discounted.
        Exec(QStringLiteral("update Item set applytax = '1', applytax2 = '0' where itemid in (?, ?)"),
             {Tea, Cola});
        // The scanned code 2000001012345 splits into the item's barcode 2000001, the weight 01234
        // and the check digit 5. With three digits after the decimal point the weight is 1.234, so
        // the line costs 12.34 at a price of 10.00.
        Exec(QStringLiteral(
                 "update Item set barcode = '2000001', barcodetype = 2, nondisc = '1', applytax = '0', "
                 "applytax2 = '1' where itemid = ?"),
             {Cheese});
        const int cat = ModCat();
        Lemon = Modifier(cat, "Lemon", "0.30");
        // Tea alone gets the modifier category, which is why Road expects the modifier dialog for
        // Tea and sets no handler for one with the other items.
        Exec(QStringLiteral("update Item set modcatid = ? where itemid = ?"), {cat, Tea});
        // A quantity dialog would come up without a handler in Road, so it is switched off.
        Prefs->ShowChooseItemQty = false;
        Prefs->BarcodeHasCheckDigit = true;
        Prefs->BarcodeDigitsAfterDecimal = 3;
        Prefs->ShowNoteItem = true;
        Prefs->OnlyAdminsCanNoteItem = false;
        Prefs->CanTypeDiscount = true;
        // With currency discounts and the discount chooser off, the 10 typed in Road is taken as a
        // percentage and shown as 10 %.
        Prefs->AllowCurrencyDiscounts = Prefs->ShowChooseDiscount = false;
        CalcTax = CalcTax2 = true;
        TaxRate = 10;
        TaxRate2 = 5;
        TaxName = QStringLiteral("Tax A");
        TaxName2 = QStringLiteral("Tax B");
    }
    // Both forms hang on global pointers and would outlive the test; deleting a null pointer does
    // nothing, so a test that opened neither form passes here too. They go before the base class's
    // TearDown and before the frame member, which is destroyed only after TearDown.
    void TearDown() override
    {
        delete frmTablesPlan.data();
        // The session's modifier chooser shows this test's database: the next test makes its own.
        delete frmChooseMod.data();
        ResetSettingsGlobals();
        OrderDialogsFixture::TearDown();
    }
    // Looks up a widget or action by object name and type anywhere below the order screen. The
    // result is null when nothing matches, and the callers use it unchecked, so a renamed control
    // shows up as a crash rather than a failed check.
    template <class T = QWidget> T *Child(const char *Name)
    {
        return screen->findChild<T *>(QLatin1String(Name));
    }
    TfrmTablesPlan *Plan() { return static_cast<TfrmTablesPlan *>(frmTablesPlan.data()); }
    // The order screen's "Choose a table" button: the plan in choose mode.
    TKeltroPanel *OpenPlanAt(const char *Code)
    {
        QTest::mouseClick(Child<QPushButton>("btnChooseTable"), Qt::LeftButton);
        EXPECT_TRUE(Plan() && DockedForm.data() == Plan());
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and null is returned; callers must test for it.
        if (!Plan()) return nullptr;
        EXPECT_EQ(Plan()->PlanMode, 1);
        EXPECT_EQ(frame.Header, "Tables Plan: click on a table to choose it");
        for (TKeltroPanel *tile : Plan()->TablePanels())
            if (tile->Caption() == QLatin1String(Code)) return tile;
        ADD_FAILURE() << "no tile " << Code;
        return nullptr;
    }
    // Finds the first row with a cell whose text matches exactly. A miss is recorded as a failure
    // and gives row 0, so callers carry on instead of using a negative index.
    int Row(QAbstractItemView *View, const QString &Text)
    {
        for (int r = 0; r < View->model()->rowCount(); ++r)
            for (int c = 0; c < View->model()->columnCount(); ++c)
                if (View->model()->index(r, c).data().toString() == Text) return r;
        ADD_FAILURE() << "no row " << Text.toStdString();
        return 0;
    }
    // Each line of the order: item name, quantity, price, status, note and its modifiers.
    QStringList Lines(int OrderId)
    {
        // The left joins keep lines without modifiers, while a line with several modifiers would
        // appear once for each. Ordering by the two ids gives the texts a fixed order to compare
        // with. Quantities are cut to six significant digits, so 1.234 prints without
        // floating-point noise.
        QStringList lines;
        QSqlQuery q = dm->co.Run(
            QStringLiteral("select i.name, m.qty, m.price, m.status, m.notes, md.name, mm.qty, mm.price "
                           "from MenuItem m join Item i on i.itemid = m.itemid "
                           "left join MenuMod mm on mm.menuitemid = m.menuitemid "
                           "left join Modifier md on md.modifierid = mm.modifierid "
                           "where m.orderid = ? order by m.menuitemid, mm.menumodid"),
            {OrderId});
        while (q.next()) {
            QString line = QStringLiteral("%1 %2 x %3 status %4")
                               .arg(q.value(0).toString(), QString::number(q.value(1).toDouble(), 'g', 6),
                                    MoneyValue(q.value(2)).toText(), q.value(3).toString());
            if (!q.value(4).isNull()) line += QStringLiteral(" note '%1'").arg(q.value(4).toString());
            if (!q.value(5).isNull())
                line +=
                    QStringLiteral(" + %1 %2 x %3")
                        .arg(q.value(5).toString(), q.value(6).toString(), MoneyValue(q.value(7)).toText());
            lines << line;
        }
        return lines;
    }

    // The road up to the saved order; Meanwhile runs between the steps (another workstation's work).
    // Returns the order of table 5.
    int Road(const std::function<void()> &Meanwhile)
    {
        // Meanwhile runs four times: after the table is chosen, after the tea, after the typed and
        // scanned codes, and after the discount. A missing tile ends the road with 0, which
        // callers check with ASSERT.
        Show();
        TKeltroPanel *tile = OpenPlanAt("5");
        if (!tile) return 0;
        EXPECT_EQ(tile->Color(), Free);
        SaveRendering(QStringLiteral("waiter-plan-free"), &frame.Window);
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(DockedForm.data(), screen.get()) << "the chosen table's order is shown";
        EXPECT_EQ(screen->CurrentTableId(), T5);
        // This screen has no order yet. If the callback adds an item at table 5, the tea below has
        // to join the order started there, so the order id is read only after the tea.
        Meanwhile();

        // Tea by its tile: its modifiers are asked for; Lemon twice.
        auto *items = Child<TOrderItemList>("grdItems");
        int teaRow = 0;
        // The row is found by item id, since its position depends on which other items the fixture
        // has made.
        for (int r = 0; r < items->Count(); ++r)
            if (items->IdAt(r) == Tea) teaRow = r;
        // Two clicks on Add must give one modifier row with quantity 2, not two rows; the tests
        // check this in the stored data.
        OnNextModal([&](QWidget *d) {
            auto *dialog = static_cast<TfrmChooseMod *>(d);
            dialog->lvAvMod->SetSelectedValue(Lemon);
            Click(d, "btnAdd");
            Click(d, "btnAdd");
            Click(d, "btnOK");
        });
        // Returns only when the handler has closed the modifier dialog, so the tea and its lemon
        // are on the order when the id is read.
        DoubleClick(items->View(), teaRow);
        const int order = screen->CurrentOrderId();
        EXPECT_NE(order, 0) << prompt.ErrorTexts().join('|').toStdString();
        Meanwhile();

        auto *code = Child<QLineEdit>("edtItemCode");
        // The part before the star is the quantity: two units of code 1001, the Cola.
        QTest::keyClicks(code, QStringLiteral("2*1001"));
        QTest::keyClick(code, Qt::Key_Return);
        // A keyboard-wedge scanner types the digits and Enter.
        QTest::keyClicks(code, QStringLiteral("2000001012345"));
        QTest::keyClick(code, Qt::Key_Return);
        // The box must be empty after a code, or the next one typed would run on from it.
        EXPECT_EQ(code->text(), QString());
        Meanwhile();

        auto *grid = Child<QTreeWidget>("grdOrder");
        // The note goes to the first line shown. When nobody else adds items that is the tea; with
        // a second workstation another item may come first, and that test does not check the note.
        grid->setCurrentItem(grid->topLevelItem(0));
        OnNextModal([](QWidget *d) {
            QTest::keyClicks(Find<QPlainTextEdit>(d, "mmoNote"), QStringLiteral("no sugar"));
            Click(d, "btnOK");
        });
        Child<QAction>("actNoteItem")->trigger();
        OnNextModal([](QWidget *d) {
            Find<QLineEdit>(d, "edtDiscount")->setText(QStringLiteral("10"));
            Click(d, "btnOK");
        });
        QTest::mouseClick(Child<QPushButton>("btnChooseDiscount"), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>("edtDiscount")->text(), "10 %");
        Meanwhile();
        return order;
    }
    // Moves one of the two Colas to a new order and returns its id, or 0 if the dialog never
    // opened. SplitOrder is modal, so the handler is set first.
    int SplitCola(int Order)
    {
        int created = 0;
        OnNextModal([&](QWidget *d) {
            auto *source = Find<TKeltroDBGrid>(d, "grdSource");
            source->setCurrentIndex(source->model()->index(Row(source, QStringLiteral("Cola")), 0));
            Click(d, "btnMoveOne");
            // Read while the dialog is still open: after the move the screen's current order is
            // the new one, and the table change below may select another.
            created = screen->CurrentOrderId();
            Click(d, "btnOK");
        });
        EXPECT_TRUE(screen->SplitOrder(Order));
        screen->cbxTablesChange();
        return created;
    }

    PlanFrame frame;
    // Row ids, 0 until SetUp has inserted the rows.
    int T5 = 0, Cheese = 0, Water = 0, Lemon = 0;
};

// An own suite, so that its test can be given the server database while the tests of the base
// fixture run on the embedded one.
class WaiterRoadServerTest : public WaiterRoadTest
{
};

} // namespace

// Checks the totals three times: as computed, as shown on the panel, and as stored after the
// split.
TEST_P(WaiterRoadTest, FromThePlanToTheSavedOrder)
{
    const int order = Road([] {});
    ASSERT_NE(order, 0);
    // Tea 1.20 with Lemon 2 x 0.30, Cola 2 x 2.50, Cheese 1.234 kg x 10.00 = 19.14. The discount takes 10 %
    // of the discountable 6.80; tax A 10 % of 6.12, tax B 5 % of the undiscounted 12.34.
    const TOrderTotals &t = CurrentOrderTotals;
    // The taxes come to 0.612 and 0.617, rounded to 0.61 and 0.62, so the total is 19.14 - 0.68 +
    // 0.61 + 0.62 = 19.69.
    EXPECT_EQ(t.OrderSubtotal, M("19.14"));
    EXPECT_EQ(t.OrderDiscount, M("0.68"));
    EXPECT_EQ(t.OrderTax[0], M("0.61"));
    EXPECT_EQ(t.OrderTax[1], M("0.62"));
    EXPECT_EQ(t.OrderTotal, M("19.69"));
    const QString panel = Child<QLabel>("lblTotalInfo")->text();
    for (const char *amount : {"19.14", "0.68", "0.61", "0.62"})
        EXPECT_TRUE(panel.contains(FormatMoneyWithSymbol(M(amount))))
            << amount << " in " << panel.toStdString();
    EXPECT_TRUE(panel.contains(QLatin1String("Tax A")) && panel.contains(QLatin1String("Tax B")));
    EXPECT_EQ(Child<QLabel>("lblTotal")->text(), FormatMoneyWithSymbol(M("19.69")));
    SaveRendering(QStringLiteral("waiter-order"), screen.get());

    const int split = SplitCola(order);
    ASSERT_NE(split, 0);
    ASSERT_NE(split, order);
    // Leaving the screen ends the order entry; the stored rows and totals are read only after it.
    screen->hide();

    // Money text drops trailing zeros here, so 1.20 reads 1.2 and 10.00 reads 10.
    EXPECT_EQ(Lines(order), (QStringList{"Tea 1 x 1.2 status 0 note 'no sugar' + Lemon 2 x 0.3",
                                         "Cola 1 x 2.5 status 0", "Cheese 1.234 x 10 status 0"}));
    EXPECT_EQ(Lines(split), QStringList{"Cola 1 x 2.5 status 0"});
    for (int id : {order, split}) {
        // Splitting closes neither order, and both stay at table 5.
        EXPECT_EQ(Value(QStringLiteral("select status from SOrder where orderid = ?"), {id}).toInt(), 0)
            << id;
        EXPECT_EQ(Value(QStringLiteral("select tableid from SOrder where orderid = ?"), {id}).toInt(), T5)
            << id;
    }
    // What stays: 16.64 less 10 % of 4.30; tax A 10 % of 3.87, tax B 5 % of 12.34.
    EXPECT_EQ(Stored(order, "subtotal"), M("16.64"));
    // Tea with lemon 1.80 and one Cola 2.50 make the 4.30. Tax A of 0.387 rounds to 0.39, and
    // 16.64 - 0.43 + 0.39 + 0.62 = 17.22.
    EXPECT_EQ(Stored(order, "discount"), M("0.43"));
    EXPECT_EQ(Stored(order, "tax"), M("0.39"));
    EXPECT_EQ(Stored(order, "tax2"), M("0.62"));
    EXPECT_EQ(Stored(order, "total"), M("17.22"));
    EXPECT_EQ(Stored(split, "subtotal"), M("2.50"));
    EXPECT_EQ(Stored(split, "total"), Computed(split).OrderTotal);

    TKeltroPanel *tile = OpenPlanAt("5");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->Color(), Busy);
    SaveRendering(QStringLiteral("waiter-plan-busy"), &frame.Window);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
}

// The same road while a second workstation adds water to table 5 between the steps.
TEST_P(WaiterRoadServerTest, SecondWorkstationMeanwhile)
{
    Workstation b(Path, programDir.path());
    // The other workstation charges the same taxes.
    b.Send("taxes", QStringLiteral("%1 %2").arg(TaxRate).arg(TaxRate2));
    b.Answer();
    // Opened before the road begins, so the second workstation already stands at the still empty
    // table when it first adds water.
    b.Send("open", QStringLiteral("5"));
    b.Answer();
    int waters = 0;
    // Waiting for the answer finishes each add before the next step of the road. The counter
    // follows the number of calls, so the expected quantity stays right if Road gains or loses a
    // step.
    const int order = Road([&] {
        b.Send("add", Water);
        b.Answer();
        ++waters;
    });
    ASSERT_NE(order, 0);
    const int split = SplitCola(order);
    ASSERT_NE(split, 0);
    // Both screens leave, this one first; the totals checked below must then cover the lines of
    // both workstations, whichever saved last.
    screen->hide();
    b.Send("hide");
    b.Answer();

    // Sums over all orders, so an item counts wherever the split has left it.
    const auto qty = [&](int ItemId) {
        return Value(QStringLiteral("select sum(qty) from MenuItem where itemid = ?"), {ItemId}).toDouble();
    };
    const auto lines = [&](int ItemId) {
        return Value(QStringLiteral("select count(*) from MenuItem where itemid = ?"), {ItemId}).toInt();
    };
    EXPECT_EQ(qty(Water), waters);
    EXPECT_EQ(lines(Water), 1) << "the same item merges into one line";
    EXPECT_EQ(qty(Tea), 1);
    EXPECT_EQ(qty(Cola), 2);
    EXPECT_EQ(lines(Cola), 2) << "one on each order";
    EXPECT_NEAR(qty(Cheese), 1.234, 1e-6);
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuMod where modifierid = ?"), {Lemon}).toInt(), 2);
    // The stored amounts are compared with totals computed anew for each order, as a total saved
    // from an outdated view would miss lines added elsewhere.
    for (int id : {order, split}) {
        const TOrderTotals computed = Computed(id);
        EXPECT_EQ(Stored(id, "subtotal"), computed.OrderSubtotal) << id;
        EXPECT_EQ(Stored(id, "discount"), computed.OrderDiscount) << id;
        EXPECT_EQ(Stored(id, "total"), computed.OrderTotal) << id;
    }
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
}

// A table chosen on the plan leaves the focus in the item code box, whether the table is free or has an open
// order: the code typed next adds to the table's order instead of running on in the table box.
TEST_P(WaiterRoadTest, AfterThePlanTheItemCodeHasTheFocus)
{
    Show();
    frame.Window.activateWindow();
    // Qt reports no focus widget unless a window of the application is active, so the test must
    // not go on before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.Window));
    auto *code = Child<QLineEdit>("edtItemCode");
    // The first round finds the table free and its code starts an order; the second finds that
    // order open. One order with two Colas must result.
    for (const char *table : {"free", "with an open order"}) {
        SCOPED_TRACE(table);
        TKeltroPanel *tile = OpenPlanAt("5");
        ASSERT_TRUE(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), code);
        // Types wherever the focus is rather than into the code box; with the focus in the table
        // box, the digits would change the table text checked next.
        TypeAtFocus(QStringLiteral("1001"));
        EXPECT_EQ(Child<QComboBox>("cbxTables")->currentText(), "5");
        EXPECT_EQ(code->text(), QString());
    }
    SaveRendering(QStringLiteral("waiter-plan-code-typed"), &frame.Window);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where tableid = ?"), {T5}).toInt(), 1);
    EXPECT_EQ(Qty(screen->CurrentOrderId(), Cola), 2);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Db, WaiterRoadTest, ::testing::Values(Where::Embedded), WhereName);
INSTANTIATE_TEST_SUITE_P(Db, WaiterRoadServerTest, ::testing::Values(Where::Server), WhereName);
