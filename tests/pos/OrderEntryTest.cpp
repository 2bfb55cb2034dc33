#include "foundation/controls/KeltroDBListView.h"
#include "logic/OrderTotals.h"
#include "tests/pos/OrderDialogsFixture.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Hands every modal dialog shown while it lives to Act, and counts them.
class ModalWatch
{
public:
    explicit ModalWatch(std::function<void(QDialog *)> Act) : m_act(std::move(Act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++Shown;
                m_act(d);
            }
        });
        m_timer.start(20);
    }
    int Shown = 0;

private:
    std::function<void(QDialog *)> m_act;
    QTimer m_timer;
};

void Reject(QDialog *d)
{
    d->reject();
}

class OrderEntryTest : public OrderDialogsFixture
{
protected:
    template <class T = QWidget> T *Child(const char *name)
    {
        return screen->findChild<T *>(QLatin1String(name));
    }
    QLineEdit *CodeBox() { return Child<QLineEdit>("edtItemCode"); }
    QTreeWidget *Grid() { return Child<QTreeWidget>("grdOrder"); }
    // Shows the screen on table T1 with an open order holding Qty of Cola.
    int OpenOrderWithCola(double Qty)
    {
        Show();
        ChooseTable(QStringLiteral("T1"));
        screen->AddItem(Cola, Qty);
        return screen->CurrentOrderId();
    }
    void SelectRow(int Row) { Grid()->setCurrentItem(Grid()->topLevelItem(Row)); }
    void Trigger(const char *Action) { Child<QAction>(Action)->trigger(); }
};

} // namespace

// What the item-code box does with each text: typed with Enter, or a full-length code acting on its last
// digit.
TEST_P(OrderEntryTest, ItemCodeBox)
{
    const int zero = Item("Cola Zero", "2.60", "1003");
    const int water = Item("Water", "1.00", "W1");
    Exec(QStringLiteral("update Item set barcode='5000112548167' where itemid=?"), {water});
    const int juice = Item("Juice", "3.00", "J1");
    Exec(QStringLiteral("update Item set barcode='500011254816712345' where itemid=?"), {juice});
    const int cheese = Item("Cheese", "10.00", "C1");
    Exec(QStringLiteral("update Item set barcode='2000001', barcodetype=2 where itemid=?"), {cheese});
    Prefs->BarcodeHasCheckDigit = true;
    Prefs->BarcodeDigitsAfterDecimal = 3;
    const int order = OpenOrderWithCola(5);
    enum Answer
    {
        None,
        Qty4,
        FirstRow
    };
    const struct
    {
        const char *Name, *Text;
        bool Enter, AskQty, SearchName, Digits18;
        int Item;
        double Change;
        Answer Modal;
        const char *BoxAfter;
    } cases[] = {
        {"a count adds without asking", "3*1001", true, true, false, false, Cola, 3, None, ""},
        {"the code alone asks", "1001", true, true, false, false, Cola, 4, Qty4, ""},
        {"a minus removes the count", "-2*1001", true, true, false, false, Cola, -2, None, ""},
        {"a bad count is 1", "x*1001", true, true, false, false, Cola, 1, None, ""},
        {"a plus is dropped", "+1001", true, false, false, false, Cola, 1, None, ""},
        {"several names open the picker", "cola", true, false, true, false, Cola, 1, FirstRow, ""},
        {"one name adds directly", "zero", true, false, true, false, zero, 1, None, ""},
        {"a name without SearchItemName", "zero", true, false, false, false, zero, 0, None, "zero"},
        {"an unknown code stays", "4711", true, false, false, false, Cola, 0, None, "4711"},
        {"13 digits act without Enter", "5000112548167", false, false, false, false, water, 1, None, ""},
        {"18 digits with Is18DigitsBarcode", "500011254816712345", false, false, false, true, juice, 1, None,
         ""},
        {"a weight code adds its quantity", "2000001012345", false, true, false, false, cheese, 1.234, None,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Prefs->ShowChooseItemQty = c.AskQty;
        Prefs->SearchItemName = c.SearchName;
        Prefs->Is18DigitsBarcode = c.Digits18;
        const double before = Qty(order, c.Item);
        ModalWatch watch([&c](QDialog *d) {
            if (c.Modal == Qty4)
                d->findChild<QLineEdit *>(QStringLiteral("edtQty"))->setText(QStringLiteral("4"));
            if (c.Modal == None)
                d->reject();
            else
                d->accept();
        });
        CodeBox()->clear();
        QTest::keyClicks(CodeBox(), QString::fromLatin1(c.Text));
        if (c.Enter) QTest::keyClick(CodeBox(), Qt::Key_Return);
        EXPECT_EQ(watch.Shown, c.Modal == None ? 0 : 1);
        EXPECT_NEAR(Qty(order, c.Item) - before, c.Change, 1e-6); // qty is a single-precision column
        EXPECT_EQ(CodeBox()->text(), QString::fromLatin1(c.BoxAfter));
    }
    QTest::keyClick(CodeBox(), Qt::Key_Backspace);
    EXPECT_EQ(CodeBox()->text(), QString()) << "Backspace empties the box";
    // A code that finds nothing says so.
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"There is no item with the code \"zero\".",
                                                "There is no item with the code \"4711\"."}));
}

// A code not found turns the box red and bold for 2000 ms, on a timer; KeepNonFoundBarcode keeps the code.
// The scanner's codes take the same way.
TEST_P(OrderEntryTest, ScanNotFoundFlashes)
{
    FakeScanDevices devices;
    Prefs->UseBarcodeReader = true;
    Exec(QStringLiteral("update Item set barcode='5000112548167' where itemid=?"), {Tea});
    const int order = OpenOrderWithCola(1);
    ASSERT_TRUE(devices.Scanner.Page);
    EXPECT_TRUE(devices.Scanner.Enabled);
    devices.Scanner.Page(QStringLiteral("5000112548167"));
    EXPECT_TRUE(screen->LastScanFound());
    EXPECT_EQ(Qty(order, Tea), 1);

    auto *timer = Child<QTimer>("tmrScanFlash");
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "emptied");
        Prefs->KeepNonFoundBarcode = keep;
        CodeBox()->clear();
        QTest::keyClicks(CodeBox(), QStringLiteral("9999999999999"));
        EXPECT_FALSE(screen->LastScanFound());
        EXPECT_EQ(CodeBox()->text(), keep ? QStringLiteral("9999999999999") : QString());
        EXPECT_TRUE(CodeBox()->styleSheet().contains(QLatin1String("color: red")));
        EXPECT_TRUE(CodeBox()->styleSheet().contains(QLatin1String("bold")));
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 2000);
    }
    SaveRendering(QStringLiteral("order-code-not-found"), screen.get());
    // The screen stays usable while the box is red.
    devices.Scanner.Page(QStringLiteral("5000112548167"));
    EXPECT_EQ(Qty(order, Tea), 2);
    QTest::qWait(2100);
    EXPECT_FALSE(CodeBox()->styleSheet().contains(QLatin1String("red")));
    screen.reset();
    EXPECT_FALSE(devices.Scanner.Page) << "a closed screen takes no more scans";
}

// Digits on the order grid add to the selected line, after "-" remove; Delete removes one.
TEST_P(OrderEntryTest, GridKeys)
{
    const int order = OpenOrderWithCola(1);
    SelectRow(0);
    QTest::keyClick(Grid(), Qt::Key_3);
    EXPECT_EQ(Qty(order, Cola), 4);
    QTest::keyClick(Grid(), Qt::Key_Minus);
    QTest::keyClick(Grid(), Qt::Key_2);
    EXPECT_EQ(Qty(order, Cola), 2);
    QTest::keyClick(Grid(), Qt::Key_1);
    EXPECT_EQ(Qty(order, Cola), 3) << "digits add again after one removal";
    QTest::keyClick(Grid(), Qt::Key_Delete);
    EXPECT_EQ(Qty(order, Cola), 2);
}

// On a modifier row only Remove Modifier acts; a line whose shown note begins with a blank is still a line.
TEST_P(OrderEntryTest, ModifierRowsAndLines)
{
    const int order = OpenOrderWithCola(2);
    const int line = Value(QStringLiteral("select max(menuitemid) from MenuItem")).toInt();
    const int lemon = Modifier(ModCat(), "Lemon", "0.30");
    Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 2, 0.3)"),
         {line, lemon});
    Exec(QStringLiteral("update MenuItem set notes=' no ice' where menuitemid=?"), {line});
    Prefs->DisplayItemNoteInsteadOfName = true;
    Prefs->ShowNoteItem = Prefs->ShowChangePrice = Prefs->ShowRemoveModifier = true;
    screen->GetOrder();
    ASSERT_EQ(Grid()->topLevelItemCount(), 2);
    SelectRow(1);
    int id = 0;
    EXPECT_FALSE(screen->SelectedLineId(id));
    EXPECT_TRUE(screen->SelectedModifierId(id));
    {
        ModalWatch watch(Reject);
        for (const char *action : {"actNoteItem", "actChangePrice", "actRemoveItem"})
            Trigger(action);
        QTest::keyClick(Grid(), Qt::Key_Delete);
        EXPECT_EQ(watch.Shown, 0);
    }
    EXPECT_EQ(Qty(order, Cola), 2);
    Trigger("actRemoveModifier");
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuMod where menuitemid=?"), {line}).toInt(), 1);

    SelectRow(0);
    EXPECT_TRUE(Grid()->currentItem()->text(0).startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(screen->SelectedLineId(id));
    EXPECT_EQ(id, line);
    EXPECT_FALSE(screen->SelectedModifierId(id));
    Trigger("actRemoveModifier");
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuMod where menuitemid=?"), {line}).toInt(), 1);
    {
        ModalWatch watch([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("edtPrice"))->setText(QStringLiteral("1.75"));
            d->accept();
        });
        Trigger("actChangePrice");
        EXPECT_EQ(watch.Shown, 1);
    }
    EXPECT_EQ(MoneyValue(Value(QStringLiteral("select price from MenuItem where menuitemid=?"), {line})),
              Money::fromText(u"1.75"));
    EXPECT_EQ(Grid()->topLevelItem(0)->text(1), FormatMoney(Money::fromText(u"1.75"))) << "refreshed";
    Prefs->RemoveAllItemsOnePress = true;
    Trigger("actRemoveItem");
    EXPECT_EQ(Qty(order, Cola), 0) << "the whole line at one press";
}

// A line's note shows on a row of its own under the line (unless it stands in the name's place); choosing
// that row chooses its line.
TEST_P(OrderEntryTest, ANoteShowsUnderItsLine)
{
    OpenOrderWithCola(1);
    screen->AddItem(Tea, 1);
    const int cola = Value(QStringLiteral("select menuitemid from MenuItem where itemid=?"), {Cola}).toInt();
    Exec(QStringLiteral("update MenuItem set notes='no ice' where menuitemid=?"), {cola});
    Prefs->DisplayItemNoteInsteadOfName = false;
    screen->GetOrder();
    QStringList rows;
    for (int r = 0; r < Grid()->topLevelItemCount(); ++r)
        rows << Grid()->topLevelItem(r)->text(0).trimmed();
    EXPECT_EQ(rows, QStringList({"Cola", "no ice", "Tea"}));
    SaveRendering(QStringLiteral("pos-order-line-note"), screen.get());
    SelectRow(1);
    int id = 0;
    EXPECT_TRUE(screen->SelectedLineId(id));
    EXPECT_EQ(id, cola);
    screen->GetOrder();
    EXPECT_EQ(Grid()->currentItem()->text(0), "Cola") << "the line stays chosen, not its note";

    Prefs->DisplayItemNoteInsteadOfName = true;
    screen->GetOrder();
    EXPECT_EQ(Grid()->topLevelItemCount(), 2) << "the note in the name's place is not shown twice";
}

// The grid's rows and captions take the size of the font they are drawn in, also when the lines were drawn in
// another first; a column fitted to its contents fits its text in the new font.
TEST_P(OrderEntryTest, GridSizesFollowItsFont)
{
    OpenOrderWithCola(1);
    screen->AddItem(Tea, 1);
    QTreeWidget *grid = Grid();
    const auto rowHeight = [grid] { return grid->visualItemRect(grid->topLevelItem(1)).height(); };
    const int row = rowHeight(), caption = grid->header()->sizeHint().height();
    ASSERT_GT(row, 0);
    QFont large = grid->font();
    large.setPointSizeF(large.pointSizeF() * 3);
    grid->setFont(large);
    screen->AddItem(Cola, 1);
    EXPECT_GT(rowHeight(), row * 2);
    EXPECT_GT(grid->header()->sizeHint().height(), caption * 2);
    grid->resizeColumnToContents(1);
    EXPECT_GE(grid->columnWidth(1), QFontMetrics(large).horizontalAdvance(grid->topLevelItem(1)->text(1)));
}

// A code typed into the table box by mistake names no table: an add that would start the order is refused
// with a message, nothing is written and the item code typed stays; once a table is chosen the code adds.
TEST_P(OrderEntryTest, AnOrderDoesNotStartWithoutItsTable)
{
    Show();
    ChooseTable(QStringLiteral("T2301"));
    Prefs->ShowChooseItemQty = false;
    QTest::keyClicks(CodeBox(), QStringLiteral("1001"));
    QTest::keyClick(CodeBox(), Qt::Key_Return);
    screen->AddItem(Tea, 1);
    const QString refusal =
        QStringLiteral("There is no table \"T2301\": choose the order's table before adding items.");
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({refusal, refusal}));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder")).toInt(), 0);
    EXPECT_EQ(CodeBox()->text(), "1001");

    ChooseTable(QStringLiteral("T1"));
    CodeBox()->clear(); // choosing the table starts a cleared screen
    QTest::keyClicks(CodeBox(), QStringLiteral("1001"));
    QTest::keyClick(CodeBox(), Qt::Key_Return);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where tableid=?"), {T1}).toInt(), 1);
    EXPECT_EQ(Qty(screen->CurrentOrderId(), Cola), 1);
    EXPECT_EQ(CodeBox()->text(), "");
}

// The plan's table T2, then an item code typed while the focus is still in the table box: the box no longer
// shows the chosen table, so the add starts no order (at no table, or at one the box does not show) and the
// item code typed stays. Once the box shows T2 again the code adds there.
TEST_P(OrderEntryTest, AnOrderStartsOnlyAtTheTableTheBoxShows)
{
    Show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    Prefs->ShowChooseItemQty = false;
    auto *box = Child<QComboBox>("cbxTables");
    const QString noTable =
        QStringLiteral("There is no table \"T21001\": choose the order's table before adding items.");
    const struct
    {
        const char *Name;
        const char *InBox; // typed into the table box after the plan's choice
        bool Over;         // typed over the box's text, not after it
        bool EnterInBox;
        bool ByCode; // the add: the item code box and Enter, else the item list
        QString Error;
    } cases[] = {
        {"the code box's Enter", "1001", false, false, true, noTable},
        {"an item of the list", "1001", false, false, false, noTable},
        {"Enter in the table box first", "1001", false, true, true, noTable},
        {"another table's code without Enter", "T1", true, false, true,
         QStringLiteral("The table box shows \"T1\", not the order's table \"T2\": choose the table before "
                        "adding items.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        prompt.Errors.clear();
        CodeBox()->clear();
        screen->TableChosen(QStringLiteral("T2"));
        box->lineEdit()->setFocus();
        if (c.Over) box->lineEdit()->selectAll();
        TypeAtFocus(QLatin1String(c.InBox), c.EnterInBox);
        QTest::keyClicks(CodeBox(), QStringLiteral("1001"));
        if (c.ByCode)
            QTest::keyClick(CodeBox(), Qt::Key_Return);
        else
            screen->AddItem(Cola, 1);
        SaveRendering(QStringLiteral("pos-order-table-box-%1").arg(&c - cases), screen.get());
        EXPECT_EQ(prompt.ErrorTexts(), QStringList{c.Error});
        EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder")).toInt(), 0);
        EXPECT_EQ(CodeBox()->text(), "1001") << "the item code stays for the add at the right table";
    }

    prompt.Errors.clear();
    screen->TableChosen(QStringLiteral("T2"));
    QTest::keyClick(CodeBox(), Qt::Key_Return);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where tableid=?"), {T2}).toInt(), 1);
    EXPECT_EQ(Qty(screen->CurrentOrderId(), Cola), 1);
    EXPECT_EQ(CodeBox()->text(), "");
}

// The client type gives the order its number; with the type's commission flag the chosen hostess earns the
// rate of each item that has one on the line's unit price, whatever the quantity. Cancelling the hostess
// chooser keeps the type and number without commission.
TEST_P(OrderEntryTest, ClientTypeAndCommission)
{
    Exec(QStringLiteral("insert into ClientType (clienttypeid, name, calccom) values (7, 'Guide', '1')"));
    const int ann = Value(QStringLiteral("insert into Worker (fname, lname, ishostess, iswaitress) "
                                         "values ('Ann', 'Lee', '1', '0') returning workerid"))
                        .toInt();
    Exec(QStringLiteral("update Item set comrate=7, price=10 where itemid=?"), {Cola});
    const int order = OpenOrderWithCola(3);
    screen->AddItem(Tea, 1);
    for (const bool hostess : {false, true}) {
        SCOPED_TRACE(hostess ? "hostess chosen" : "hostess chooser cancelled");
        int dialogs = 0;
        ModalWatch watch([&](QDialog *d) {
            if (++dialogs == 1) {
                d->findChild<TKeltroDBListView *>(QStringLiteral("lstClientTypes"))->SetSelectedValue(7);
                d->accept();
            } else if (hostess) {
                d->accept();
            } else {
                d->reject();
            }
        });
        Child<QPushButton>("btnClientType")->click();
        EXPECT_EQ(watch.Shown, 2);
        EXPECT_EQ(screen->ClientTypeId(), 7);
        EXPECT_EQ(screen->ClientTypeNo(), hostess ? 2 : 1) << "the next number on the second choice";
        const QString line = QStringLiteral("select %1 from MenuItem where orderid=? and itemid=?");
        EXPECT_EQ(Value(line.arg(QLatin1String("hostessid")), {order, Cola}).toInt(), hostess ? ann : 0);
        EXPECT_EQ(MoneyValue(Value(line.arg(QLatin1String("comamount")), {order, Cola})),
                  hostess ? Money::fromText(u"0.70") : Money());
        EXPECT_TRUE(Value(line.arg(QLatin1String("hostessid")), {order, Tea}).isNull())
            << "no rate, no commission";
    }
    EXPECT_EQ(Value(QStringLiteral("select clienttypeno from SOrder where orderid=?"), {order}).toInt(), 2);
    screen->UpdateAll();
    EXPECT_EQ(Value(QStringLiteral("select clienttypeid from SOrder where orderid=?"), {order}).toInt(), 7);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList());
}

// The order type: 0 gives the first one; tax free Yes, then No makes the order taxable again.
TEST_P(OrderEntryTest, OrderTypeAndTaxFree)
{
    const int first = Value(QStringLiteral("select min(ordertypeid) from OrderType")).toInt();
    const int order = OpenOrderWithCola(1);
    if (first != 0) {
        screen->SetOrderType(0);
        EXPECT_EQ(screen->OrderTypeId(), first);
        EXPECT_EQ(Value(QStringLiteral("select ordertypeid from SOrder where orderid=?"), {order}).toInt(),
                  first);
    }
    prompt.Answers = {true, false};
    for (const char *expected : {"1", "0"}) {
        Child<QPushButton>("btnTaxFree")->click();
        EXPECT_EQ(Value(QStringLiteral("select istaxfree from SOrder where orderid=?"), {order})
                      .toString()
                      .trimmed(),
                  QLatin1String(expected));
    }
    EXPECT_EQ(prompt.YesNoCaptions, QStringList(2, QStringLiteral("Is it a tax free order?")));
    EXPECT_EQ(prompt.YesNoQuestions,
              QStringList(2, QStringLiteral("Do you want to make this order tax free?")));
    QMessageBox question(QMessageBox::Question, prompt.YesNoCaptions.value(0), prompt.YesNoQuestions.value(0),
                         QMessageBox::Yes | QMessageBox::No, screen.get());
    question.show();
    SaveRendering(QStringLiteral("order-taxfree-question"), &question);
}

// A predefined currency discount sets the amount and CalcTotal derives the rate; the save stores it with the
// discount's key, whose name the order query gives.
TEST_P(OrderEntryTest, PredefinedCurrencyDiscount)
{
    Prefs->CanTypeDiscount = false;
    Prefs->ShowChooseDiscount = true;
    Exec(QStringLiteral("insert into OrderDisc (orderdiscid, disc_name, disc_perc, disctypeid) "
                        "values (3, 'Five off', 5, 1)"));
    const int order = OpenOrderWithCola(4); // 4 x 2.50 = 10.00
    {
        ModalWatch watch([](QDialog *d) { d->accept(); });
        screen->btnChooseDiscountClick();
        EXPECT_EQ(watch.Shown, 1);
    }
    EXPECT_EQ(CurrentOrderTotals.OrderDiscount, Money::fromText(u"5"));
    EXPECT_DOUBLE_EQ(CurrentOrderTotals.OrderDiscRate, 0.5);
    EXPECT_EQ(screen->OrderDiscId(), 3);
    ASSERT_TRUE(screen->UpdateAll());
    EXPECT_EQ(MoneyValue(Value(QStringLiteral("select discount from SOrder where orderid=?"), {order})),
              Money::fromText(u"5"));
    EXPECT_EQ(Value(QStringLiteral("select orderdiscid from SOrder where orderid=?"), {order}).toInt(), 3);
    screen->GetOrder();
    EXPECT_EQ(screen->qryCurrOrders().FieldByName(QStringLiteral("disc_name")).AsString(),
              QStringLiteral("Five off"));
}

// A price-level change is stored at once; lines on the order keep their prices, the next ones take the level.
TEST_P(OrderEntryTest, PriceLevelKeepsExistingLines)
{
    Prefs->UsePriceLevels = true;
    const int level =
        Value(QStringLiteral(
                  "insert into PriceLevel (name, markdown) values ('Staff', 20) returning pricelevelid"))
            .toInt();
    const int order = OpenOrderWithCola(1);
    auto *box = Child<QComboBox>("cbxPriceLevel");
    ASSERT_TRUE(box->isVisibleTo(screen.get()));
    box->setCurrentIndex(box->findData(level));
    screen->cbxPriceLevelChange();
    EXPECT_EQ(Value(QStringLiteral("select pricelevelid from SOrder where orderid=?"), {order}).toInt(),
              level);
    const QString price = QStringLiteral("select price from MenuItem where orderid=? and itemid=?");
    EXPECT_EQ(MoneyValue(Value(price, {order, Cola})), Money::fromText(u"2.50"));
    screen->AddItem(Tea, 1);
    EXPECT_EQ(MoneyValue(Value(price, {order, Tea})), Money::fromText(u"0.96"));
}

// The Details sheet with the order's address, tag and client.
TEST_P(OrderEntryTest, DetailsSheetRendering)
{
    const int client =
        Value(QStringLiteral("insert into Client (fname, lname, phone, street1) values "
                             "('Mia', 'Stone', '555-0101', '12 Harbour Road') returning clientid"))
            .toInt();
    Exec(QStringLiteral("insert into OrderTag (name) values ('Delivery')"));
    const int order = OpenOrderWithCola(1);
    Exec(QStringLiteral("update SOrder set clientid=?, address='12 Harbour Road, flat 3' where orderid=?"),
         {client, order});
    screen->GetOrder();
    auto *sheets = Child<QTabWidget>("ctlOrder");
    sheets->setCurrentWidget(Child("shtDetails"));
    EXPECT_TRUE(Child<QLabel>("lblClient")->text().contains(QLatin1String("Mia Stone")));
    EXPECT_TRUE(Child<QLabel>("lblClient")->text().contains(QLatin1String("555-0101")));
    SaveRendering(QStringLiteral("order-details"), screen.get());
}

INSTANTIATE_TEST_SUITE_P(Db, OrderEntryTest, ::testing::Values(Where::Embedded), WhereName);
