/*
 * Drives the order dialogs the way a user does and checks what they return and what they leave in
 * the database, in the preferences-driven controls and in the current order totals. A modal call
 * blocks until its dialog closes, so a test first hands OnNextModal a callback that inspects and
 * presses the open dialog, then makes the call, then reads the outcome. Orders, lines and workers
 * are written straight to the fixture's database, so stored totals must be computed before a test
 * compares them. Preferences and globals such as UseTouchScreen and CurrentOrderTotals are shared
 * state, to be set before the dialog that depends on them.
 */
#include "data/services/DeviceServices.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "logic/LineEdits.h"
#include "logic/OrderModel.h"
#include "logic/OrderUpdate.h"
#include "pos/orders/AskForDiscount.h"
#include "pos/orders/ChooseCommission.h"
#include "pos/orders/ChooseDiscount.h"
#include "pos/orders/ChooseOrderType.h"
#include "pos/orders/ChooseWorker.h"
#include "pos/orders/OrderMoreActions.h"
#include "pos/orders/SplitOrder.h"
#include "pos/orders/TransferOrder.h"
#include "tests/pos/OrderDialogsFixture.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

namespace {

// Adds a worker row helper to the dialog fixture; the orders, lines, modifiers and control lookup
// come from the base class.
class OrderDialogsTest : public OrderDialogsFixture
{
protected:
    // The hostess and waitress flags are passed as the text "1" or "0", as the columns are
    // written. A worker may have neither flag, and is then listed only when the chooser shows
    // everybody.
    int Worker(const char *First, const char *Last, const char *Hostess, const char *Waitress, const char *Barcode = "")
    {
        // The insert returns its new key, so callers never assume ids and can mix these workers
        // with the ones already in the database.
        return Value(QStringLiteral("insert into Worker (fname, lname, ishostess, iswaitress, barcode) "
                                    "values (?, ?, ?, ?, ?) returning workerid"),
                     {QString::fromLatin1(First), QString::fromLatin1(Last), QString::fromLatin1(Hostess),
                      QString::fromLatin1(Waitress), QString::fromLatin1(Barcode)})
            .toInt();
    }
};

} // namespace

// Covers the three functions behind the commission dialog without opening it: the worker text, the
// amount for a rate, and the rate offered as a default.
TEST_P(OrderDialogsTest, CommissionTextsRatesAndAmounts)
{
    // Each missing part must take its separators along: no stray space when one name is blank, no
    // brackets when the company is blank, and the bare company when both names are.
    const struct
    {
        const char *first, *last, *company, *text;
    } names[] = {{"Ann", "Lee", "Acme", "Ann Lee (Acme)"}, {"Ann", "", "Acme", "Ann (Acme)"},
                 {"", "Lee", "Acme", "Lee (Acme)"},      {"", "", "Acme", "Acme"},
                 {"Ann", "Lee", "", "Ann Lee"},          {"", "", "", ""}};
    for (const auto &n : names)
        EXPECT_EQ(HostessText(QString::fromLatin1(n.first), QString::fromLatin1(n.last), QString::fromLatin1(n.company)),
                  QString::fromLatin1(n.text));

    // Amounts are rounded to the cent, and an exact half cent goes up here: 5% of 20.30 is 1.015
    // and gives 1.02, 15% of 0.10 is 0.015 and gives 0.02.
    const struct
    {
        int rate;
        const char *price, *amount;
    } amounts[] = {{7, "10.00", "0.70"}, {5, "20.30", "1.02"}, {0, "10.00", "0"}, {15, "0.10", "0.02"}};
    for (const auto &a : amounts)
        EXPECT_EQ(LineCommissionAmount(a.rate, Money::fromText(QString::fromLatin1(a.price))),
                  Money::fromText(QString::fromLatin1(a.amount)))
            << a.rate << "% of " << a.price;

    // The last rate is that of the newest line of the item and hostess that has one.
    const int ann = Worker("Ann", "Lee", "1", "0"), bob = Worker("Bob", "Stone", "1", "0");
    const int order = Order(T1);
    // Adds a line to the order and then gives it a hostess and a rate. A null QVariant leaves the
    // rate null, which is a line that was never rated and differs from a rate of 0.
    const auto rated = [&](int Item, int Hostess, QVariant Rate) {
        const int line = Line(order, Item, 1, "1");
        Exec(QStringLiteral("update MenuItem set hostessid = ?, comrate = ? where menuitemid = ?"), {Hostess, Rate, line});
    };
    rated(Cola, ann, 5);
    rated(Cola, ann, 8);
    rated(Cola, ann, QVariant());
    rated(Cola, bob, 9);
    rated(Tea, ann, 12);
    // Ann's three cola lines carry 5, 8 and null in that order. The newest has no rate and is
    // passed over, so 8 is found and not 5 or 0.
    EXPECT_EQ(LastCommissionRate(Cola, ann), 8);
    EXPECT_EQ(LastCommissionRate(Cola, bob), 9);
    // Tea was rated for Ann and cola for Bob, but never tea for Bob. Item and hostess must both
    // match, and no match gives 0.
    EXPECT_EQ(LastCommissionRate(Tea, bob), 0);
}

// Three lines are used in turn: an earlier one that supplies the default rate, one of the same
// item and hostess that gets rated, and one without a hostess.
TEST_P(OrderDialogsTest, CommissionDialog)
{
    const int ann = Worker("Ann", "Lee", "1", "0");
    const int order = Order(T1);
    Exec(QStringLiteral("update Item set price = 10 where itemid = ?"), {Cola});
    const int earlier = Line(order, Cola, 1, "10");
    Exec(QStringLiteral("update MenuItem set hostessid = ?, comrate = 7 where menuitemid = ?"), {ann, earlier});
    const int line = Line(order, Cola, 3, "12");
    Exec(QStringLiteral("update MenuItem set hostessid = ? where menuitemid = ?"), {ann, line});

    // Cancel writes nothing; the dialog opened with the last rate of the item and hostess.
    OnNextModal([](QWidget *d) {
        EXPECT_EQ(Find<QLabel>(d, "lblWorkerName")->text(), "Ann Lee");
        EXPECT_EQ(Find<QLineEdit>(d, "edtRate")->text(), "7");
        EXPECT_EQ(Find<QLabel>(d, "lblItemName")->text(), "Cola");
        SaveRendering(QStringLiteral("pos-choose-commission"), d);
        Click(d, "btnCancel");
    });
    // The callback has to be set before this call, which does not return until the dialog is
    // closed.
    ChooseLineCommission(line);
    EXPECT_TRUE(Value(QStringLiteral("select comrate from MenuItem where menuitemid = ?"), {line}).isNull());

    // "Choose" with an empty box stays; with 7 it stores 7 % of the catalogue price whatever the quantity.
    OnNextModal([](QWidget *d) {
        auto *rate = Find<QLineEdit>(d, "edtRate");
        rate->clear();
        Click(d, "btnOK");
        EXPECT_TRUE(d->isVisible());
        // The edit takes the digit and drops the letter, so the rate read on OK is 7.
        QTest::keyClicks(rate, QStringLiteral("7x"));
        EXPECT_EQ(rate->text(), "7");
        Click(d, "btnOK");
        // A repeated press must not change the result: the rate and the amount below are still
        // those of a single choice.
        Click(d, "btnOK");
    });
    ChooseLineCommission(line);
    EXPECT_EQ(Value(QStringLiteral("select comrate from MenuItem where menuitemid = ?"), {line}).toInt(), 7);
    // 7% of the catalogue price 10 is 0.70. The line's own price of 12 would give 0.84, and its
    // quantity of 3 would give 2.10, so this value shows that neither is used.
    EXPECT_EQ(MoneyValue(Value(QStringLiteral("select comamount from MenuItem where menuitemid = ?"), {line})),
              Money::fromText(u"0.70"));

    // A line without a worker cannot be chosen.
    const int bare = Line(order, Tea, 1, "1");
    // The rate is valid here, so it is the missing hostess that keeps the dialog open. Cancel then
    // ends the modal call, and the rate stays null.
    OnNextModal([](QWidget *d) {
        QTest::keyClicks(Find<QLineEdit>(d, "edtRate"), QStringLiteral("5"));
        Click(d, "btnOK");
        EXPECT_TRUE(d->isVisible());
        Click(d, "btnCancel");
    });
    ChooseLineCommission(bare);
    EXPECT_TRUE(Value(QStringLiteral("select comrate from MenuItem where menuitemid = ?"), {bare}).isNull());
}

// Checks the discount box by itself first, then TakeDiscount on a table of inputs, then
// AskOrderDiscount with its three results.
TEST_P(OrderDialogsTest, DiscountEntry)
{
    Prefs->AllowCurrencyDiscounts = false;
    Prefs->ShowChooseDiscount = false;
    TOrderTotals totals;
    // The totals keep the rate as a fraction while the box shows a percentage, so 0.125 appears as
    // 12.5.
    totals.OrderDiscRate = 0.125;
    {
        TfrmAskForDiscount dialog(totals);
        // A child of a window that is not shown reports itself invisible, so without this the two
        // visibility checks below would pass whatever the preferences say.
        dialog.show();
        EXPECT_EQ(dialog.edtDiscount->text(), "12.5");
        EXPECT_FALSE(dialog.cbxDiscType->isVisible());
        EXPECT_FALSE(dialog.btnChooseDiscount->isVisible());
        // Typing replaces the discount shown, and Backspace takes one character off.
        QTest::keyClicks(dialog.edtDiscount, QStringLiteral("10"));
        EXPECT_EQ(dialog.edtDiscount->text(), "10");
        QTest::keyClick(dialog.edtDiscount, Qt::Key_Backspace);
        EXPECT_EQ(dialog.edtDiscount->text(), "1");
        dialog.edtDiscount->clear();
        // Letters and the minus sign are dropped as they are typed and the decimal point is kept,
        // which leaves 8.5.
        QTest::keyClicks(dialog.edtDiscount, QStringLiteral("8a-.5"));
        EXPECT_EQ(dialog.edtDiscount->text(), "8.5");
        SaveRendering(QStringLiteral("pos-ask-discount"), &dialog);
    }
    Prefs->AllowCurrencyDiscounts = Prefs->ShowChooseDiscount = true;
    const struct
    {
        const char *name;
        int type;
        QString text;
        double rate;
        const char *amount;
    } cases[] = {
        {"percent", dtPercent, QStringLiteral("10"), 0.1, "3"},
        {"currency", dtCurrency, QStringLiteral("4.5"), 0.5, "4.5"},
        {"empty percent", dtPercent, QString(), 0, "3"},
        {"unreadable percent", dtPercent, QStringLiteral("abc"), 0, "0"},
        {"unreadable currency", dtCurrency, QStringLiteral("1..2"), 0, "0"},
    };
    // Each round starts from a rate of 0.5 and an amount of 3, so a field that was not written is
    // recognised. A readable percentage changes the rate and keeps the 3; a readable currency
    // amount changes the amount and keeps the 0.5. An empty percentage clears the rate alone,
    // while unreadable text clears both.
    for (const auto &c : cases) {
        TOrderTotals t;
        t.OrderDiscRate = 0.5;
        t.OrderDiscount = Money::fromText(u"3");
        TfrmAskForDiscount dialog(t);
        // The type constants serve as row numbers of the combo box, so its entries must stay in
        // the order of those constants.
        dialog.cbxDiscType->setCurrentIndex(c.type);
        // Setting the text in code does not pass through the key filter, which is how "abc" and
        // "1..2" get as far as TakeDiscount.
        dialog.edtDiscount->setText(c.text);
        dialog.TakeDiscount(t);
        EXPECT_EQ(t.OrderDiscTypeID, c.type) << c.name;
        EXPECT_DOUBLE_EQ(t.OrderDiscRate, c.rate) << c.name;
        EXPECT_EQ(t.OrderDiscount, Money::fromText(QString::fromLatin1(c.amount))) << c.name;
    }

    // The three results on the current totals.
    CurrentOrderTotals = TOrderTotals();
    OnNextModal([](QWidget *d) {
        Find<QLineEdit>(d, "edtDiscount")->setText(QStringLiteral("15"));
        Click(d, "btnOK");
    });
    EXPECT_EQ(AskOrderDiscount(), adrTyped);
    EXPECT_DOUBLE_EQ(CurrentOrderTotals.OrderDiscRate, 0.15);
    OnNextModal([](QWidget *d) {
        Find<QLineEdit>(d, "edtDiscount")->setText(QStringLiteral("20"));
        Click(d, "btnChooseDiscount");
    });
    EXPECT_EQ(AskOrderDiscount(), adrChoose);
    OnNextModal([](QWidget *d) {
        Find<QLineEdit>(d, "edtDiscount")->setText(QStringLiteral("30"));
        Click(d, "btnCancel");
    });
    EXPECT_EQ(AskOrderDiscount(), adrCancel);
    // The rate is still the 15% confirmed first: the 20 typed before the choose button and the 30
    // typed before Cancel were both dropped.
    EXPECT_DOUBLE_EQ(CurrentOrderTotals.OrderDiscRate, 0.15) << "nothing changes but on OK";
}

TEST_P(OrderDialogsTest, DiscountChooser)
{
    // Any discounts already present are removed so that the two inserted below are the whole list
    // and the row numbers are known.
    Exec(QStringLiteral("delete from OrderDisc"));
    Exec(QStringLiteral("insert into OrderDisc (orderdiscid, disc_name, disc_perc, disctypeid) values (1, 'Staff', 10, 0)"));
    Exec(QStringLiteral("insert into OrderDisc (orderdiscid, disc_name, disc_perc, disctypeid) values (2, 'Voucher', 5, 1)"));
    OnNextModal([](QWidget *d) {
        auto *grid = Find<TKeltroDBGrid>(d, "grdDiscounts");
        EXPECT_EQ(grid->currentIndex().row(), 1) << "the order's discount is current";
        EXPECT_TRUE(grid->isColumnHidden(2)) << "the note is hidden";
        SaveRendering(QStringLiteral("pos-choose-discount"), d);
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(ChooseDiscount(2));
    OnNextModal([](QWidget *d) { Click(d, "btnOK"); });
    // OK is pressed without touching the grid. The discount passed in is already the current row,
    // and the caller reads the choice from that row of qryOrderDiscs.
    EXPECT_TRUE(ChooseDiscount(2));
    EXPECT_EQ(dm->qryOrderDiscs->FieldByName(QStringLiteral("disc_name")).AsString(), "Voucher");
    EXPECT_NE(frmChooseDiscount, nullptr) << "kept for the session";
    delete frmChooseDiscount;
}

TEST_P(OrderDialogsTest, OrderTypeChooser)
{
    Exec(QStringLiteral("delete from OrderType"));
    // A value that belongs to no order type here, so a change made by a refused choice would be
    // seen.
    int type = 7;
    // Without order types no empty list pops up.
    bool shown = false;
    QTimer guard; // closes the list should it come
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            modal->reject();
        }
    });
    // A zero timer fires only once an event loop runs. If a list did open, its own loop would run
    // the timer and close it, and the test would fail instead of hanging. If none opens, the timer
    // is still pending and must be stopped, or it would reject the next dialog.
    guard.start(0);
    EXPECT_FALSE(ChooseOrderType(QColor(171, 172, 206), type)) << "nothing to choose";
    guard.stop(); // a list shown would have met it in its own loop
    EXPECT_FALSE(shown);
    EXPECT_EQ(type, 7);

    const QString type_ = QStringLiteral("insert into OrderType (name, chargetips, calctax, calctax2, calctax3, calctax4, calctax5, calctax6) values (?, '0', '1', '1', '1', '1', '1', '1') returning ordertypeid");
    const int here = Value(type_, {QStringLiteral("Here")}).toInt();
    const int away = Value(type_, {QStringLiteral("Away")}).toInt();
    type = away;
    OnNextModal([away](QWidget *d) {
        EXPECT_EQ(Find<TKeltroDBListView>(d, "lvOrderTypes")->SelectedValue(), away) << "the current type selected";
        SaveRendering(QStringLiteral("pos-choose-order-type"), d);
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(ChooseOrderType(QColor(171, 172, 206), type));
    EXPECT_EQ(type, away) << "unchanged on Cancel";
    OnNextModal([here](QWidget *d) {
        Find<TKeltroDBListView>(d, "lvOrderTypes")->SetSelectedValue(here);
        Click(d, "btnOK");
    });
    EXPECT_TRUE(ChooseOrderType(QColor(171, 172, 206), type));
    EXPECT_EQ(type, here);
    // With a touch screen one click on a tile chooses.
    UseTouchScreen = true;
    OnNextModal([](QWidget *d) {
        QListView *tiles = Find<TKeltroDBListView>(d, "lvOrderTypes")->IconView();
        // The current type is Here and the second tile is Away, so the changed type proves the
        // click was taken. OK is not pressed: the click alone has to close the dialog, or the call
        // would not return.
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(tiles->model()->index(1, 0)).center());
    });
    EXPECT_TRUE(ChooseOrderType(QColor(171, 172, 206), type));
    // The flag is global, so it is put back before other dialogs are opened.
    UseTouchScreen = false;
    EXPECT_EQ(type, away);
}

// Splits one order twice more after the first split, following the units, the line ids, the
// modifiers and the stored totals through each step.
TEST_P(OrderDialogsTest, SplitMovesUnitsAndLinesAndStoresTotals)
{
    Show();
    const int cat = ModCat();
    Exec(QStringLiteral("update Item set modcatid = ? where itemid = ?"), {cat, Cola});
    const int lemon = Modifier(cat, "Lemon", "0.30");
    const int order = Order(T1);
    const int cola = Line(order, Cola, 3, "2.50", 1);
    Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 2, 0.30)"), {cola, lemon});
    const int tea = Line(order, Tea, 2, "1.20");
    // The lines were inserted by plain SQL, which leaves the order row's totals untouched. They
    // are stored here so that the sum before the split can be compared with the two sums after it.
    StoreOrderTotals(order);
    const Money before = Stored(order, "total");

    int created = 0;
    // The source starts with 3 colas and 2 teas. One cola moves, leaving 2 and 1; the whole tea
    // line moves, leaving no tea in the source; one tea comes back. Both sides end with 1 tea, and
    // the colas are 2 in the source and 1 in the new order.
    OnNextModal([&](QWidget *d) {
        SaveRendering(QStringLiteral("pos-split-order"), d);
        Click(d, "btnMoveOne"); // the first line, Cola: one unit
        auto *source = Find<TKeltroDBGrid>(d, "grdSource");
        source->setCurrentIndex(source->model()->index(1, 0));
        Click(d, "btnMoveAll"); // Tea: the line itself
        Click(d, "btnBackOne"); // the new side's first line, Tea: one unit back
        // While the split dialog is open the screen's current order is the new one, so its id has
        // to be read inside the callback.
        created = screen->CurrentOrderId();
        Click(d, "btnOK");
    });
    EXPECT_TRUE(screen->SplitOrder(order));
    ASSERT_NE(created, order);
    EXPECT_EQ(Qty(order, Cola), 2);
    EXPECT_EQ(Qty(created, Cola), 1);
    EXPECT_EQ(Value(QStringLiteral("select orderid from MenuItem where menuitemid = ?"), {tea}).toInt(), created)
        << "\">>\" moves the line itself";
    // The original tea line stays in the new order with one unit. The unit sent back is therefore
    // on another line of the source, with an id of its own.
    EXPECT_EQ(Qty(created, Tea), 1);
    EXPECT_EQ(Qty(order, Tea), 1);
    // Moving part of a line leaves the original id with the units that stay, so the moved cola is
    // looked up by order and item.
    const int moved = Value(QStringLiteral("select menuitemid from MenuItem where orderid = ? and itemid = ?"),
                            {created, Cola}).toInt();
    // The new line takes over the status 1 of the line it was split from.
    EXPECT_EQ(Value(QStringLiteral("select status from MenuItem where menuitemid = ?"), {moved}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuMod where menuitemid = ?"), {moved}).toInt(), 0)
        << "two lemons priced once for three colas stay with the two left";
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuMod where menuitemid = ? and modifierid = ?"),
                    {cola, lemon})
                  .toInt(),
              2);
    // Both orders must have had their totals stored again by the split: the columns are compared
    // with a fresh calculation from the lines each order now has.
    for (int id : {order, created}) {
        EXPECT_EQ(Stored(id, "subtotal"), Computed(id).OrderSubtotal) << id;
        EXPECT_EQ(Stored(id, "total"), Computed(id).OrderTotal) << id;
    }
    EXPECT_EQ(Stored(order, "total") + Stored(created, "total"), before) << "the table pays what it did";

    // Closing without a move deletes the new order; the source stays when everything left it.
    Show();
    OnNextModal([&](QWidget *d) {
        created = screen->CurrentOrderId();
        Click(d, "btnOK");
    });
    screen->SplitOrder(order);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where orderid = ?"), {created}).toInt(), 0);
    OnNextModal([&](QWidget *d) {
        created = screen->CurrentOrderId();
        auto *source = Find<TKeltroDBGrid>(d, "grdSource");
        // The source holds 2 colas and 1 tea at this point. Each double click moves one cola, so
        // after two of them the tea is the first row and the next button press moves it.
        for (int i = 0; i < 2; ++i)
            DoubleClick(source, 0);
        Click(d, "btnMoveAll");
        Click(d, "btnMoveAll"); // a second click on an empty side does nothing
        Click(d, "btnOK");
    });
    screen->SplitOrder(order);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem where orderid = ?"), {order}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where orderid = ?"), {order}).toInt(), 1);
    EXPECT_EQ(Stored(order, "total"), Money());
    EXPECT_EQ(Qty(created, Cola), 2);
    EXPECT_EQ(Qty(created, Tea), 1);
}

// After a move the selection stays on the line just moved: ">" twice moves two units of the same line, and
// once the line has gone whole the row after it is chosen. Prices stay those of the lines.
TEST_P(OrderDialogsTest, SplitSelectionStaysOnTheMovedLine)
{
    // Tea stands in two lines at different prices, one above and one below the colas, so a
    // selection or a price taken from the wrong line shows up.
    Show();
    const int order = Order(T1);
    Line(order, Tea, 1, "1.20");
    const int cola = Line(order, Cola, 2, "3.00");
    const int pot = Line(order, Tea, 2, "9.00");
    StoreOrderTotals(order);
    const Money before = Stored(order, "total");
    int created = 0;
    OnNextModal([&](QWidget *d) {
        created = screen->CurrentOrderId();
        auto *source = Find<TKeltroDBGrid>(d, "grdSource");
        source->setCurrentIndex(source->model()->index(1, 0));
        Click(d, "btnMoveOne");
        EXPECT_EQ(source->currentIndex().row(), 1) << "still on the colas";
        Click(d, "btnMoveOne");
        // The row number is the same as before but the line is not: the colas were row 1, and once
        // they are gone the 9.00 tea moves up from row 2 to row 1.
        EXPECT_EQ(source->currentIndex().row(), 1) << "the line after the colas";
        Click(d, "btnOK");
    });
    EXPECT_TRUE(screen->SplitOrder(order));
    EXPECT_EQ(Qty(created, Cola), 2);
    EXPECT_EQ(Qty(order, Cola), 0);
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuItem where menuitemid = ?"), {pot}).toDouble(), 2)
        << "the other line untouched";
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from MenuItem where orderid = ? and itemid = ? and price <> 3"),
              {created, Cola})
            .toInt(),
        0)
        << "both colas at the line's price";
    // The first press left one cola on the original line, and the second took that line across
    // whole, so its id is now in the new order.
    EXPECT_EQ(Value(QStringLiteral("select orderid from MenuItem where menuitemid = ?"), {cola}).toInt(),
              created);
    EXPECT_EQ(Stored(order, "total") + Stored(created, "total"), before);
}

// Tests the filter on a chooser that is never run as a dialog, then the kept chooser opened by
// ChooseWorker with a scanned card, a typed search and Cancel.
TEST_P(OrderDialogsTest, WorkerChooser)
{
    // Worker 1 stays, so with the three added below the full list has four names, the count
    // checked at the end.
    Exec(QStringLiteral("delete from Worker where workerid <> 1"));
    const int ann = Worker("Ann", "Lee", "1", "0", "CARD-1");
    const int bob = Worker("Bob", "Stone", "0", "1");
    Worker("Cid", "Alder", "0", "0");
    // Reads the names from the dataset behind the chooser itself. The walk leaves that dataset's
    // cursor at the end, so the current worker has to be checked before it.
    const auto listed = [] {
        QStringList names;
        Dataset &q = *frmDM->qryChooseWorker;
        for (q.First(); !q.Eof(); q.Next())
            names.append(q.FieldByName(QStringLiteral("fname")).AsString());
        return names;
    };
    TfrmChooseWorker chooser;
    chooser.SetMode(cwmAll, bob);
    EXPECT_EQ(chooser.CurrentWorkerId(), bob) << "the given worker is current";
    EXPECT_TRUE(listed().contains("Cid"));
    const struct
    {
        const char *name;
        quint8 mode;
        QString search;
        QStringList expected;
        const char *caption;
    } cases[] = {
        {"hostesses", cwmHostesses, QString(), {"Ann"}, "Choose hostess"},
        {"waitresses", cwmWaitresses, QString(), {"Bob"}, "Choose waitress"},
        {"a name part in any case", cwmAll, QStringLiteral("LEE"), {"Ann"}, "Choose worker"},
        {"a surname part", cwmAll, QStringLiteral("ton"), {"Bob"}, "Choose worker"},
        {"a barcode equals", cwmAll, QStringLiteral("card-1"), {"Ann"}, "Choose worker"},
        {"part of a barcode is no match", cwmAll, QStringLiteral("card"), {}, "Choose worker"},
        {"the mode still holds", cwmWaitresses, QStringLiteral("lee"), {}, "Choose waitress"},
        {"quotes are plain text", cwmAll, QStringLiteral("l'e"), {}, "Choose worker"},
    };
    for (const auto &c : cases) {
        // The mode is set first and the search narrows it: "lee" finds Ann among everybody, but
        // nobody among the waitresses, since she is a hostess only.
        chooser.SetMode(c.mode, 0);
        chooser.Search(c.search);
        EXPECT_EQ(listed(), c.expected) << c.name;
        EXPECT_EQ(chooser.lblHeader->text(), c.caption) << c.name;
    }

    // A scanned card searches while the kept chooser is open; its handler goes when it closes.
    Prefs->UseBarcodeReader = Prefs->LoginEmplBarcodeCard = true;
    FakeScanDevices devices;
    int chosen = 0;
    QString name;
    OnNextModal([&](QWidget *d) {
        ASSERT_EQ(devices.Scanner.Handlers.size(), 1);
        // The scan arrives with blanks around it. A barcode has to match as a whole, so finding
        // Ann shows that they are trimmed first.
        devices.Scanner.Handlers.first()(QStringLiteral(" CARD-1 "));
        EXPECT_EQ(listed(), QStringList{"Ann"});
        SaveRendering(QStringLiteral("pos-choose-worker"), d);
        Click(d, "btnOK");
    });
    EXPECT_TRUE(ChooseWorker(cwmAll, chosen, name));
    EXPECT_EQ(chosen, ann);
    EXPECT_EQ(name, "Ann Lee");
    // The chooser object outlives its closing, so a handler left behind would go on receiving
    // scans meant for other screens.
    EXPECT_TRUE(devices.Scanner.Handlers.isEmpty());
    OnNextModal([](QWidget *d) {
        Find<QComboBox>(d, "cbxSearch")->setEditText(QStringLiteral("sto"));
        Click(d, "btnFindNow");
        EXPECT_EQ(Find<QComboBox>(d, "cbxSearch")->itemText(0), "sto") << "kept in the history";
        // Clear must undo the "sto" filter before Cancel, because the list is counted after the
        // dialog has closed.
        Click(d, "btnClear");
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(ChooseWorker(cwmAll, chosen, name));
    EXPECT_EQ(chosen, ann) << "unchanged on Cancel";
    EXPECT_EQ(listed().size(), 4) << "Clear lists the mode's workers again";
    delete frmChooseWorker;
}

// Covers the table prompt of a transfer and the window of further order actions.
TEST_P(OrderDialogsTest, SmallOrderDialogs)
{
    OnNextModal([](QWidget *d) {
        // The blanks typed around the code are removed before it is returned, so "T2" comes back.
        QTest::keyClicks(Find<QLineEdit>(d, "edtTable"), QStringLiteral("  T2 "));
        SaveRendering(QStringLiteral("pos-transfer-order"), d);
        Click(d, "btnOK");
    });
    QString code;
    EXPECT_TRUE(AskDestinationTable(code));
    EXPECT_EQ(code, "T2");
    OnNextModal([](QWidget *d) { Click(d, "btnCancel"); });
    EXPECT_FALSE(AskDestinationTable(code));

    // The buttons follow the main window's commands; Divide Order is never shown; Esc closes.
    QWidget main;
    // The action is known to the dialog by its object name. It is the only command created here,
    // which is why the split button shows and the transfer button does not. It belongs to main,
    // which must live until both calls below are over.
    auto *split = new QAction(QStringLiteral("Split Order"), &main);
    split->setObjectName(QStringLiteral("actSplitOrder"));
    int splits = 0;
    QObject::connect(split, &QAction::triggered, [&splits] { ++splits; });
    OnNextModal([](QWidget *d) {
        EXPECT_FALSE(Find<QWidget>(d, "btnDivideOrder")->isVisible());
        EXPECT_FALSE(Find<QWidget>(d, "btnTransferOrder")->isVisible()) << "no such command";
        EXPECT_TRUE(Find<QWidget>(d, "btnSplitOrder")->isVisible());
        SaveRendering(QStringLiteral("pos-order-more-actions"), d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ShowOrderMoreActions();
    // Closing with Esc runs no command; only the button press in the second call raises the count
    // to 1.
    EXPECT_EQ(splits, 0);
    OnNextModal([](QWidget *d) { Click(d, "btnSplitOrder"); });
    ShowOrderMoreActions();
    EXPECT_EQ(splits, 1);
}

// The tests above are parameterised and run only through this line, here against the embedded
// database alone.
INSTANTIATE_TEST_SUITE_P(Db, OrderDialogsTest, ::testing::Values(Where::Embedded), WhereName);
