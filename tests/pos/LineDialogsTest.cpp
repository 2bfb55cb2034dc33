/*
 * These tests work the dialogs that belong to one order line: modifiers, note, price, quantity,
 * the choice of another line and the refund. A dialog call does not return until its window
 * closes, so a test first hands OnNextModal() a handler that fills in the window and closes it,
 * and then makes the call. After that it checks the returned value and the rows in MenuItem and
 * MenuMod. Checks inside a handler see the state while the dialog is still open.
 */
#include "data/services/DeviceServices.h"
#include "foundation/controls/KeltroDBListView.h"
#include "logic/OrderStock.h"
#include "pos/orders/AskForPrice.h"
#include "pos/orders/ChooseItemQty.h"
#include "pos/orders/ChooseMenuItem.h"
#include "pos/orders/ChooseMod.h"
#include "pos/orders/MenuItemNote.h"
#include "pos/orders/RefundItem.h"
#include "tests/pos/OrderDialogsFixture.h"
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

namespace {

class LineDialogsTest : public OrderDialogsFixture
{
protected:
    // The column name becomes part of the SQL text, since a column cannot be a bound value; the
    // line's id is bound.
    QVariant Column(const char *Name, int MenuItemId)
    {
        return Value(QStringLiteral("select %1 from MenuItem where menuitemid = ?").arg(QLatin1String(Name)),
                     {MenuItemId});
    }
    // The modifier rows of the line as "name qty price".
    QStringList Mods(int MenuItemId)
    {
        // Sorted by menumodid, so rows come in the order of their ids. Prices lose closing zeros
        // on the way to text: 0.30 reads "0.3".
        QStringList rows;
        QSqlQuery q = dm->co.Run(QStringLiteral("select md.name, mm.qty, mm.price from MenuMod mm join Modifier md "
                                                "on md.modifierid = mm.modifierid where mm.menuitemid = ? "
                                                "order by mm.menumodid"),
                                 {MenuItemId});
        while (q.next())
            rows.append(QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                       MoneyValue(q.value(2)).toText()));
        return rows;
    }
};

} // namespace

// Covers the three ways to add a modifier (button or tile, typed barcode, scan), the price each
// one is stored with, and Delete. The dialog is opened twice, once by adding an item and once for
// the line that already exists.
TEST_P(LineDialogsTest, ModifiersAddDeleteSchedulesAndBarcodes)
{
    Show();
    const int cat = ModCat();
    Exec(QStringLiteral("update Item set modcatid = ? where itemid = ?"), {cat, Cola});
    const int lemon = Modifier(cat, "Lemon", "0.30", "111");
    const int ice = Modifier(cat, "Ice", "0.10", "222");
    const int syrup = Modifier(cat, "Syrup", "0.50", "333");
    // Lemon is left out and keeps its own price of 0.30 throughout.
    Exec(QStringLiteral("update Modifier set usepricesched = '1' where modifierid in (?, ?)"), {ice, syrup});
    // Ice has a schedule for now, every day; Syrup only one that ended last year.
    const QString schedule = QStringLiteral(
        "insert into ModPriceSched (modifierid, price, fromdate, todate, dmonday, dtuesday, dwednesday, "
        "dthursday, dfriday, dsaturday, dsunday) values (?, ?, ?, ?, '1', '1', '1', '1', '1', '1', '1')");
    const QDateTime now = QDateTime::currentDateTime();
    Exec(schedule, {ice, QVariant::fromValue(Money::fromText(u"0.05")), now.addDays(-1), now.addDays(1)});
    Exec(schedule, {syrup, QVariant::fromValue(Money::fromText(u"0.45")), now.addYears(-2), now.addYears(-1)});
    Prefs->UseBarcodeReader = true;
    // Lives until the end of the test, because both openings of the dialog register with this
    // scanner.
    FakeScanDevices devices;
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Tea, 1);

    OnNextModal([&](QWidget *d) {
        auto *dialog = static_cast<TfrmChooseMod *>(d);
        EXPECT_EQ(dialog->lvAvMod->Count(), 3);
        // An assertion, not a mere expectation: the handler list is used through first() further
        // down.
        ASSERT_EQ(devices.Scanner.Handlers.size(), 1) << "the dialog takes the scans";
        EXPECT_TRUE(devices.Scanner.Enabled);
        dialog->lvAvMod->SetSelectedValue(lemon);
        // Two clicks on the same modifier raise the quantity of one row to 2 and do not make a
        // second row.
        Click(d, "btnAdd");
        Click(d, "btnAdd");
        dialog->lvAvMod->SetSelectedValue(ice);
        Click(d, "btnAdd");
        QTest::keyClicks(dialog->edtBarcode, QStringLiteral("999"));
        EXPECT_EQ(dialog->edtBarcode->text(), "999") << "an unknown code stays";
        dialog->edtBarcode->clear();
        // No Enter is sent: the code is looked up while typing, and the third digit completes a
        // match.
        QTest::keyClicks(dialog->edtBarcode, QStringLiteral("333"));
        EXPECT_TRUE(dialog->edtBarcode->text().isEmpty()) << "found on the change, the box emptied";
        // No modifier has the code 444, so this scan must add nothing; the row list after closing
        // would show it.
        devices.Scanner.Handlers.first()(QStringLiteral("444"));
        SaveRendering(QStringLiteral("pos-choose-mod"), d);
        Click(d, "btnOK");
    });
    AddToOrder(Cola, 1, Money());
    EXPECT_TRUE(devices.Scanner.Handlers.isEmpty()) << "the scans go back when it closes";
    // The line added last has the highest id, which tells Cola from the Tea added before.
    const int line = Value(QStringLiteral("select max(menuitemid) from MenuItem")).toInt();
    // Ice takes 0.05 from its running schedule instead of 0.10. Syrup's schedule with 0.45 is
    // over, so its own 0.50 holds.
    EXPECT_EQ(Mods(line), (QStringList{"Lemon 2 0.3", "Ice 1 0.05", "Syrup 1 0.5"}))
        << "one row of 2; the scheduled price inside its schedule, the own price outside";

    // Delete lowers a row, then removes it; a second Delete on the empty grid does nothing.
    Exec(QStringLiteral("delete from MenuMod where modifierid <> ?"), {lemon});
    OnNextModal([&](QWidget *d) {
        auto *dialog = static_cast<TfrmChooseMod *>(d);
        Click(d, "btnDelete");
        EXPECT_EQ(Mods(line), QStringList{"Lemon 1 0.3"});
        Click(d, "btnDelete");
        EXPECT_TRUE(Mods(line).isEmpty());
        Click(d, "btnDelete");
        // The handler list was empty after the first closing, so this also shows that the second
        // opening registers again.
        devices.Scanner.Handlers.first()(QStringLiteral("111"));
        EXPECT_EQ(Mods(line), QStringList{"Lemon 1 0.3"}) << "a scan adds";
        EXPECT_EQ(dialog->lvAvMod->ViewStyle(), vsIcon);
        // One click on a tile adds its modifier.
        QListView *tiles = dialog->lvAvMod->IconView();
        // The tile is looked up by its value, so the test does not depend on the order in which
        // the modifiers are listed.
        int iceRow = 0;
        for (int r = 0; r < dialog->lvAvMod->Count(); ++r)
            if (dialog->lvAvMod->Item(r).Value == ice) iceRow = r;
        // Item views take mouse events on their viewport, and visualRect() gives its position in
        // the same coordinates.
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {},
                          tiles->visualRect(tiles->model()->index(iceRow, 0)).center());
        EXPECT_EQ(Mods(line), (QStringList{"Lemon 1 0.3", "Ice 1 0.05"})) << "a tile clicked once adds";
        Click(d, "btnOK");
    });
    ChooseLineModifiers();
    // Deleted before devices leaves scope, so the dialog cannot outlive the fake scanner.
    delete frmChooseMod;
}

TEST_P(LineDialogsTest, NoteAndPrice)
{
    const int order = Order(T1);
    const int line = Line(order, Cola, 1, "0");
    OnNextModal([](QWidget *d) {
        QTest::keyClicks(Find<QPlainTextEdit>(d, "mmoNote"), QStringLiteral("no ice"));
        SaveRendering(QStringLiteral("pos-item-note"), d);
        Click(d, "btnOK");
    });
    EXPECT_TRUE(EditLineNote(line));
    OnNextModal([](QWidget *d) {
        EXPECT_EQ(Find<QPlainTextEdit>(d, "mmoNote")->toPlainText(), "no ice");
        Find<QPlainTextEdit>(d, "mmoNote")->setPlainText(QStringLiteral("changed"));
        Click(d, "btnCancel");
    });
    // Cancel shows in two ways: the call returns false, and the column still holds the earlier
    // note.
    EXPECT_FALSE(EditLineNote(line));
    EXPECT_EQ(Column("notes", line).toString(), "no ice");

    // A line at 0 opens empty; "-" only with CPAllowNegativePrices; a second separator is refused.
    Prefs->CPAllowNegativePrices = false;
    OnNextModal([](QWidget *d) {
        auto *box = Find<QLineEdit>(d, "edtPrice");
        EXPECT_TRUE(box->text().isEmpty());
        // Key by key: "-" is refused by the setting, "3" is taken, "a" refused, "." and "5" taken,
        // the second "." refused, "0" taken. What remains is "3.50".
        QTest::keyClicks(box, QStringLiteral("-3a.5.0"));
        EXPECT_EQ(box->text(), "3.50");
        SaveRendering(QStringLiteral("pos-ask-price"), d);
        Click(d, "btnOK");
    });
    EXPECT_TRUE(AskLinePrice(line));
    EXPECT_EQ(MoneyValue(Column("price", line)), Money::fromText(u"3.5"));
    Prefs->CPAllowNegativePrices = true;
    OnNextModal([](QWidget *d) {
        auto *box = Find<QLineEdit>(d, "edtPrice");
        EXPECT_EQ(box->text(), "3.50");
        box->clear();
        QTest::keyClicks(box, QStringLiteral("-2"));
        Click(d, "btnOK");
    });
    EXPECT_TRUE(AskLinePrice(line));
    EXPECT_EQ(MoneyValue(Column("price", line)), Money::fromText(u"-2"));

    // A 13-digit weight code on the catalogue price of 2.50: 1.250 kg gives 3.12 (cut, not rounded).
    Prefs->UseBarcodeReader = true;
    Prefs->Is18DigitsBarcode = false;
    Prefs->BarcodeHasCheckDigit = true;
    Prefs->BarcodeDigitsAfterDecimal = 3;
    OnNextModal([](QWidget *d) {
        auto *box = Find<QLineEdit>(d, "edtPrice");
        box->clear();
        // The last digit is the check digit. Before it stands 01250, which with three decimals is
        // 1.250; times 2.50 this is 3.125, cut to 3.12. The line's own price of -2 plays no part.
        QTest::keyClicks(box, QStringLiteral("2000001012505"));
        EXPECT_EQ(box->text(), "3.12");
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(AskLinePrice(line));
    EXPECT_EQ(MoneyValue(Column("price", line)), Money::fromText(u"-2")) << "Cancel writes nothing";
}

// The note dialog opens with the cursor in the note: what is typed at once, blanks included, is the note
// (typing never reaches OK).
TEST_P(LineDialogsTest, NoteTakesTypingAtOnce)
{
    const int line = Line(Order(T1), Cola, 1, "0");
    OnNextModal([](QWidget *d) {
        // Until the window is active there may be no focus widget at all, so the test waits before
        // asking for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_EQ(focus, Find<QPlainTextEdit>(d, "mmoNote"));
        // The keys go to whatever has the focus, not to the note by name. If a button had it, the
        // blank would press that button.
        QTest::keyClicks(focus, QStringLiteral("no ice, please"));
        EXPECT_TRUE(d->isVisible()) << "a blank did not press OK";
        Click(d, "btnOK");
    });
    EXPECT_TRUE(EditLineNote(line));
    EXPECT_EQ(Column("notes", line).toString(), "no ice, please");
}

TEST_P(LineDialogsTest, Quantity)
{
    // No handler is set for this call, as no dialog may open.
    Prefs->ShowChooseItemQty = false;
    EXPECT_EQ(AskItemQuantity(), 1.0) << "no dialog: 1";
    Prefs->ShowChooseItemQty = true;
    OnNextModal([](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
    // No value at all stands for giving up, which keeps it apart from any quantity.
    EXPECT_EQ(AskItemQuantity(), std::nullopt) << "Esc: none";
    const struct
    {
        bool clear;
        const char *start;
    } starts[] = {{false, "1"}, {true, ""}};
    for (const auto &s : starts) {
        Prefs->ClearItemQty = s.clear;
        TfrmChooseItemQty dialog;
        EXPECT_EQ(dialog.edtQty->text(), QString::fromLatin1(s.start));
        // The dialog is never shown here, so isVisible() would be false for everything;
        // isVisibleTo() tells whether the button would appear with its dialog.
        EXPECT_FALSE(dialog.btnCancel->isVisibleTo(&dialog));
    }
    OnNextModal([](QWidget *d) {
        auto *box = Find<QLineEdit>(d, "edtQty");
        // OK leaves the dialog open for "0" and for an empty box, so the same window can be tried
        // three times. Only 2.5 closes it.
        box->setText(QStringLiteral("0"));
        Click(d, "btnOK");
        EXPECT_TRUE(d->isVisible()) << "\"0\" cannot be confirmed";
        box->clear();
        Click(d, "btnOK");
        EXPECT_TRUE(d->isVisible()) << "nor nothing";
        box->setText(QStringLiteral("2.5"));
        SaveRendering(QStringLiteral("pos-choose-item-qty"), d);
        Click(d, "btnOK");
    });
    EXPECT_EQ(AskItemQuantity(), 2.5);
}

TEST_P(LineDialogsTest, OrderLineChooserAndRefund)
{
    // The sale has two lines of Cola at different prices and one of Tea; the line to refund is in
    // another order. The different prices show which line was chosen.
    const int sale = Order(T1, 1);
    const int first = Line(sale, Cola, 2, "2.40");
    const int second = Line(sale, Cola, 1, "2.20");
    Line(sale, Tea, 1, "1.20");
    const int order = Order(T2);
    const int refund = Line(order, Cola, 2, "2.50");

    Money price;
    OnNextModal([](QWidget *d) { Click(d, "btnOK"); });
    // The third argument is the line to leave out. It is the only Cola in this order, so the list
    // is empty and OK yields 0, the same as Cancel.
    EXPECT_EQ(ChooseOrderLine(order, Cola, refund, price), 0) << "no other line of the item";
    OnNextModal([](QWidget *d) { Click(d, "btnCancel"); });
    EXPECT_EQ(ChooseOrderLine(sale, Cola, 0, price), 0);
    OnNextModal([](QWidget *d) {
        auto *grid = Find<QAbstractItemView>(d, "grdLines");
        // Of the sale's three lines, Tea is another item and the first Cola is excepted, which
        // leaves the second.
        EXPECT_EQ(grid->model()->rowCount(), 1) << "the excepted line is not offered";
        SaveRendering(QStringLiteral("pos-choose-menu-item"), d);
        DoubleClick(grid, 0);
    });
    EXPECT_EQ(ChooseOrderLine(sale, Cola, first, price), second) << "a double click chooses";
    EXPECT_EQ(price, Money::fromText(u"2.2"));

    OnNextModal([&](QWidget *d) {
        EXPECT_EQ(Find<QLineEdit>(d, "edtOrderNumber")->text(), QString::number(order)) << "its own order first";
        EXPECT_EQ(Find<QLineEdit>(d, "edtPrice")->text(), "2.50");
        auto *number = Find<QLineEdit>(d, "edtOrderNumber");
        number->clear();
        // No handler is waiting for a chooser here: the empty number must end in an error before
        // one opens.
        Click(d, "btnChooseLine");
        EXPECT_EQ(prompt.Errors.size(), 1) << "an empty order number is no number";
        QTest::keyClicks(number, QStringLiteral("x") + QString::number(sale));
        EXPECT_EQ(number->text(), QString::number(sale)) << "digits only";
        // Set from inside the running handler, because the next click opens a second dialog on top
        // of this one.
        OnNextModal([](QWidget *chooser) {
            auto *grid = Find<QAbstractItemView>(chooser, "grdLines");
            // Row 1 is the second Cola line, at 2.20; its number and price must then appear in the
            // refund dialog.
            grid->setCurrentIndex(grid->model()->index(1, 0));
            Click(chooser, "btnOK");
        });
        Click(d, "btnChooseLine");
        EXPECT_EQ(Find<QLineEdit>(d, "edtItemNumber")->text(), QString::number(second));
        EXPECT_EQ(Find<QLineEdit>(d, "edtPrice")->text(), "2.20");
        Find<QPlainTextEdit>(d, "mmoReason")->setPlainText(QStringLiteral("flat"));
        SaveRendering(QStringLiteral("pos-refund-item"), d);
        Click(d, "btnOK");
    });
    EXPECT_TRUE(RefundOrderItem(refund));
    EXPECT_EQ(Column("refundorderid", refund).toInt(), sale);
    EXPECT_EQ(Column("refundmenuitemid", refund).toInt(), second);
    // The dialog shows 2.20 and the line stores -2.2, so the refund is held as a negative price
    // while the quantity stays 2.
    EXPECT_EQ(MoneyValue(Column("price", refund)), Money::fromText(u"-2.2"));
    EXPECT_EQ(Column("status", refund).toInt(), 4);
    EXPECT_EQ(Column("qty", refund).toDouble(), 2);

    // Opened again it shows what was saved, the price positive; Cancel writes nothing.
    OnNextModal([&](QWidget *d) {
        EXPECT_EQ(Find<QLineEdit>(d, "edtOrderNumber")->text(), QString::number(sale));
        EXPECT_EQ(Find<QLineEdit>(d, "edtItemNumber")->text(), QString::number(second));
        EXPECT_EQ(Find<QPlainTextEdit>(d, "mmoReason")->toPlainText(), "flat");
        EXPECT_EQ(Find<QLineEdit>(d, "edtPrice")->text(), "2.20");
        // Changing the price before Cancel makes the check meaningful: had it been written, the
        // line would hold -9.
        Find<QLineEdit>(d, "edtPrice")->setText(QStringLiteral("9"));
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(RefundOrderItem(refund));
    EXPECT_EQ(MoneyValue(Column("price", refund)), Money::fromText(u"-2.2"));
}

// Tests written with TEST_P do not run without this line. One value is given, so each of them runs
// once, on Where::Embedded.
INSTANTIATE_TEST_SUITE_P(Db, LineDialogsTest, ::testing::Values(Where::Embedded), WhereName);
