#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/ChooseSOrder.h"
#include "logic/ClockIn.h"
#include "logic/InvChange.h"
#include "logic/SharedLookups.h"
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/TestSupport.h"
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class OrderScreenTest : public OrderScreenFixture
{
protected:
    template <class T = QWidget> T *Child(const char *name)
    {
        return screen->findChild<T *>(QLatin1String(name));
    }
    QString Label(const char *name) { return Child<QLabel>(name)->text(); }
    bool Red() { return Child<QLabel>("lblTable")->styleSheet().contains(QLatin1String("red")); }
    QAbstractItemView *ItemsView() { return Child<TOrderItemList>("grdItems")->View(); }
    // Selects the item in the item list.
    void SelectItem(int ItemId)
    {
        auto *list = Child<TOrderItemList>("grdItems");
        for (int r = 0; r < list->Count(); ++r)
            if (list->IdAt(r) == ItemId) list->SetCurrentRow(r);
    }
};

} // namespace

// An unknown code turns the label red; the screen then shows the newest open order without a table, or a
// cleared screen when there is none.
TEST_P(OrderScreenTest, UnknownTableCodeWithAutoSelectTable)
{
    for (const bool withOrder : {false, true}) {
        SCOPED_TRACE(withOrder ? "an open order of table 0" : "none");
        int newest = 0;
        if (withOrder) {
            Order(0, 0, 1, "2024-01-01 09:00:00");
            newest = Order(0, 0, 1, "2024-01-02 09:00:00");
        }
        Show();
        ChooseTable(QStringLiteral("T1"));
        EXPECT_FALSE(Red());
        ChooseTable(QStringLiteral("X9"));
        EXPECT_TRUE(Red());
        EXPECT_EQ(screen->CurrentTableId(), 0);
        EXPECT_EQ(screen->CurrentOrderId(), newest);
        if (!withOrder) {
            EXPECT_EQ(Label("lblOrder"), QStringLiteral("new"));
        }
        screen.reset();
    }
}

// Destroying the shown screen (logging off, the end of the program) with a table typed into the focused table
// box calls nothing of it: the box's focus-out would choose that table on a screen already gone.
TEST_P(OrderScreenTest, DestroyedWithTheFocusInTheTableBox)
{
    const int shown = Order(T1);
    Order(T2);
    Show();
    ChooseTable(QStringLiteral("T1"));
    ASSERT_EQ(screen->CurrentOrderId(), shown);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    auto *box = Child<QComboBox>("cbxTables");
    box->setFocus();
    box->lineEdit()->setText(QStringLiteral("T2"));
    ASSERT_TRUE(box->lineEdit()->hasFocus());
    bool chosen = false;
    QObject::connect(box, &QComboBox::activated, [&chosen] { chosen = true; });
    screen.reset();
    EXPECT_TRUE(prompt.Errors.isEmpty());
    // The focus-out did choose the table; the screen no longer heard it and loaded nothing of T2.
    EXPECT_TRUE(chosen);
    EXPECT_EQ(dm->qryOrder->ParamByName(QStringLiteral("orderid")).AsInteger(), shown);
}

// After a split the table holds two open orders: Enter in the table box offers both, newest first, and shows
// the one picked; Cancel shows the newest. A table with one order opens it without asking.
TEST_P(OrderScreenTest, TableWithSeveralOpenOrdersOffersEach)
{
    const int older = Order(T1, 0, 1, "2024-01-02 10:00:00");
    const int newer = Order(T1, 0, 1, "2024-01-02 11:00:00");
    const int single = Order(T2);
    Exec(QStringLiteral("update SOrder set orderno = orderid"));
    Show();
    auto *box = screen->findChild<QComboBox *>(QStringLiteral("cbxTables"));
    const auto enter = [&](const char *Code) {
        box->setEditText(QString::fromLatin1(Code));
        Q_EMIT box->lineEdit()->returnPressed();
    };
    const struct
    {
        bool Pick;
        int Row, Shown;
    } cases[] = {{true, 1, older}, {true, 0, newer}, {false, 1, newer}};
    for (const auto &c : cases) {
        QList<int> offered;
        OnNextModal([&](QWidget *Modal) {
            auto *chooser = qobject_cast<TfrmChooseSOrder *>(Modal);
            ASSERT_NE(chooser, nullptr) << Modal->metaObject()->className();
            const QAbstractItemModel *rows = chooser->grdOrders->model();
            for (int row = 0; row < rows->rowCount(); ++row)
                offered << rows->index(row, 0).data().toInt();
            chooser->grdOrders->selectRow(c.Row);
            if (c.Pick)
                chooser->accept();
            else
                chooser->reject();
        });
        enter("T1");
        EXPECT_EQ(offered, QList<int>({newer, older}));
        EXPECT_EQ(screen->CurrentOrderId(), c.Shown);
        enter("T2");
        EXPECT_EQ(screen->CurrentOrderId(), single);
    }
}

// Without AutoSelectTable, choosing another table moves the order on the screen there.
TEST_P(OrderScreenTest, AutoSelectTableOffMovesTheOrder)
{
    Prefs->AutoSelectTable = false;
    const int order = Order(T1);
    Show();
    screen->SetCurrentOrderId(order);
    screen->GetOrder();
    ChooseTable(QStringLiteral("T2"));
    EXPECT_EQ(Value(QStringLiteral("select tableid from SOrder where orderid=?"), {order}).toInt(), T2);
    EXPECT_EQ(screen->CurrentOrderId(), order);
}

// Who sees another worker's open order of the table.
TEST_P(OrderScreenTest, WorkerCanSeeOwnOrders)
{
    const struct
    {
        const char *Case;
        bool OwnOnly, Admin, AdminsAll, Cashier, CashiersAll, Sees;
    } cases[] = {
        {"all see all", false, false, false, false, false, true},
        {"own only", true, false, false, false, false, false},
        {"admin without the setting", true, true, false, false, false, false},
        {"admin with AdminsCanSeeAllOrders", true, true, true, false, false, true},
        {"cashier with CashiersCanSeeAllOrders", true, false, false, true, true, true},
        {"cashier without it", true, false, false, true, false, false},
    };
    const int other = Order(T1, 0, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        WorkerCanSeeOwnOrders = c.OwnOnly;
        IsAdmin = c.Admin;
        AdminsCanSeeAllOrders = c.AdminsAll;
        IsCashier = c.Cashier;
        CashiersCanSeeAllOrders = c.CashiersAll;
        Show();
        ChooseTable(QStringLiteral("T1"));
        EXPECT_EQ(screen->CurrentOrderId(), c.Sees ? other : 0);
        screen.reset();
    }
}

// A preset number goes to exactly one new order; New Order starts another order each time.
TEST_P(OrderScreenTest, PresetNumberUsedOnce)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    PresetOrderNo = 777;
    auto *button = Child<QPushButton>("btnNewOrder");
    QTest::mouseClick(button, Qt::LeftButton);
    const int first = screen->CurrentOrderId();
    QTest::mouseClick(button, Qt::LeftButton);
    const int second = screen->CurrentOrderId();
    ASSERT_NE(first, second);
    EXPECT_EQ(Value(QStringLiteral("select orderno from SOrder where orderid=?"), {first}).toInt(), 777);
    EXPECT_EQ(Value(QStringLiteral("select orderno from SOrder where orderid=?"), {second}).toInt(), 778);
    EXPECT_EQ(PresetOrderNo, 0);
    EXPECT_EQ(OpenOrders(T1), 2);
}

// The start time, its hint and the order label; persons that are not a number are saved as 1.
TEST_P(OrderScreenTest, LoadingAndSavingTheHeader)
{
    const int order = Order(T1, 0, 1, "2024-01-02 10:05:00");
    Exec(QStringLiteral("update SOrder set persons = 4 where orderid=?"), {order});
    Show();
    ChooseTable(QStringLiteral("T1"));
    ASSERT_EQ(screen->CurrentOrderId(), order);
    EXPECT_EQ(Label("lblStartTime"), QStringLiteral("10:05"));
    EXPECT_EQ(Child<QLabel>("lblStartTime")->toolTip(), QStringLiteral("Tuesday, January 2, 2024"));
    EXPECT_TRUE(Label("lblOrder").startsWith(QStringLiteral("50 ")));
    Child<QLineEdit>("edtPersons")->setText(QStringLiteral("abc"));
    ASSERT_TRUE(screen->UpdateAll());
    EXPECT_EQ(Value(QStringLiteral("select persons from SOrder where orderid=?"), {order}).toInt(), 1);
}

// The three lists' column widths and the category pane's height come from section "Order" and go back there
// when the screen is destroyed; the pane is never lower than 100.
TEST_P(OrderScreenTest, ListLayoutsKeptInTheSettings)
{
    MemIni = std::make_unique<TKeltroMemIniFile>();
    const QString section = QStringLiteral("Order");
    MemIni->WriteInteger(section, QStringLiteral("grdOrder.ColumnWidth.1"), 91);
    MemIni->WriteInteger(section, QStringLiteral("grdItems.ColumnWidth.0"), 143);
    MemIni->WriteInteger(section, QStringLiteral("ItemCats_Height"), 160);
    Show();
    EXPECT_EQ(Child<QTreeWidget>("grdOrder")->header()->sectionSize(1), 91);
    EXPECT_EQ(Child<TOrderItemList>("grdItems")->Header()->sectionSize(0), 143);
    EXPECT_EQ(Child<QWidget>("pnlItemCats")->height(), 160);
    Child<QTreeWidget>("grdOrder")->header()->resizeSection(2, 66);
    Child<TOrderItemList>("grdItems")->Header()->resizeSection(1, 77);
    auto *split = static_cast<QSplitter *>(Child<QWidget>("pnlItemCats")->parentWidget());
    split->setSizes({220, split->height() - 220 - split->handleWidth()});
    Q_EMIT split->splitterMoved(220, 1);
    screen.reset();
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("grdOrder.ColumnWidth.1"), 0), 91);
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("grdOrder.ColumnWidth.2"), 0), 66);
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("grdItems.ColumnWidth.1"), 0), 77);
    EXPECT_GT(MemIni->ReadInteger(section, QStringLiteral("grdItemCats.ColumnWidth.0"), 0), 0);
    EXPECT_EQ(MemIni->ReadInteger(section, QStringLiteral("ItemCats_Height"), 0), 220);

    MemIni->WriteInteger(section, QStringLiteral("ItemCats_Height"), 30);
    Show();
    EXPECT_EQ(Child<QWidget>("pnlItemCats")->height(), 100);
    screen.reset();
    MemIni.reset();
}

// Leaving the Details sheet saves the address and the tag the user changed; a value changed elsewhere since
// loading is kept.
TEST_P(OrderScreenTest, DetailsSheetSavesAddressAndTag)
{
    const int home =
        Value(QStringLiteral("insert into OrderTag (name) values ('Home') returning ordertagid")).toInt();
    const int away =
        Value(QStringLiteral("insert into OrderTag (name) values ('Away') returning ordertagid")).toInt();
    const int order = Order(T1);
    Exec(QStringLiteral("update SOrder set address='Old Road 1' where orderid=?"), {order});
    Show();
    ChooseTable(QStringLiteral("T1"));
    ASSERT_EQ(screen->CurrentOrderId(), order);
    auto *address = Child<QPlainTextEdit>("mmoAddress");
    auto *tag = Child<QComboBox>("cbxOrderTag");
    auto *sheets = Child<QTabWidget>("ctlOrder");
    EXPECT_EQ(address->toPlainText(), QStringLiteral("Old Road 1"));
    EXPECT_EQ(tag->currentData().toInt(), 0);
    auto row = [&] {
        return std::make_pair(
            Value(QStringLiteral("select address from SOrder where orderid=?"), {order}).toString(),
            Value(QStringLiteral("select ordertagid from SOrder where orderid=?"), {order}).toInt());
    };

    sheets->setCurrentWidget(Child<QWidget>("shtDetails"));
    address->setPlainText(QStringLiteral("12 Main St\nFlat 2"));
    tag->setCurrentIndex(tag->findData(away));
    sheets->setCurrentWidget(Child<QWidget>("shtOrder"));
    EXPECT_EQ(row(), std::make_pair(QStringLiteral("12 Main St\nFlat 2"), away));

    Exec(QStringLiteral("update SOrder set address='Set elsewhere' where orderid=?"), {order});
    sheets->setCurrentWidget(Child<QWidget>("shtDetails"));
    tag->setCurrentIndex(tag->findData(home));
    sheets->setCurrentWidget(Child<QWidget>("shtOrder"));
    EXPECT_EQ(row(), std::make_pair(QStringLiteral("Set elsewhere"), home));

    ChooseTable(QStringLiteral("T2"));
    EXPECT_TRUE(address->toPlainText().isEmpty());
    EXPECT_EQ(tag->currentData().toInt(), 0);
    ChooseTable(QStringLiteral("T1"));
    EXPECT_EQ(address->toPlainText(), QStringLiteral("Set elsewhere"));
    EXPECT_EQ(tag->currentText(), QStringLiteral("Home"));
}

// The commands offered by state, flags, rights and settings.
TEST_P(OrderScreenTest, UpdateOrderControls)
{
    enum State
    {
        Cleared,
        Lines,
        Closed
    };
    const struct
    {
        const char *Case;
        State S;
        bool Cashier, Admin, OnlyAdminsClose, DeleteRight;
        const char *Visible, *Hidden;
    } cases[] = {
        {"cleared screen", Cleared, true, false, false, true, "btnAddToOrder btnNewOrder",
         "btnCloseOrder btnDeleteOrder btnMoreActions btnRemoveItem btnOpenOrder"},
        {"open with lines, cashier", Lines, true, false, false, true,
         "btnAddToOrder btnCloseOrder btnDeleteOrder btnMoreActions btnRemoveItem", "btnOpenOrder"},
        {"open with lines, no cashier", Lines, false, false, false, false, "btnAddToOrder btnMoreActions",
         "btnCloseOrder btnDeleteOrder"},
        {"only admins close, cashier", Lines, true, false, true, true, "btnMoreActions", "btnCloseOrder"},
        {"only admins close, admin", Lines, true, true, true, true, "btnCloseOrder", ""},
        {"closed order", Closed, true, false, false, true, "btnOpenOrder",
         "btnAddToOrder btnCloseOrder btnDeleteOrder btnMoreActions btnRemoveItem"},
    };
    const int open = Order(T1);
    Exec(
        QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 2.5, 0)"),
        {open, Cola});
    const int closed = Order(T2, 1);
    ShowDeleteOrder = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        IsCashier = c.Cashier;
        IsAdmin = c.Admin;
        OnlyAdminsCanCloseOrder = c.OnlyAdminsClose;
        OnlyAdminsCanDeleteOrder = false;
        WorkerRights = TSecRights{};
        WorkerRights[srDeleteOrder] = c.DeleteRight;
        WorkerRights[srOpenOrder] = true;
        Show();
        if (c.S == Cleared)
            ChooseTable(QStringLiteral("X9"));
        else
            ChooseTable(c.S == Lines ? QStringLiteral("T1") : QString());
        if (c.S == Closed) {
            screen->SetCurrentOrderId(closed);
            screen->GetOrder();
        }
        for (const QString &name : QString::fromLatin1(c.Visible).split(' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(Child(name.toLatin1())->isVisibleTo(screen.get())) << name.toStdString();
        for (const QString &name : QString::fromLatin1(c.Hidden).split(' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(Child(name.toLatin1())->isVisibleTo(screen.get())) << name.toStdString();
        EXPECT_EQ(screen->actAddToOrder()->isEnabled(), c.S != Closed);
        screen.reset();
    }
    WorkerRights = TSecRights{};
    OnlyAdminsCanCloseOrder = false;
    ShowDeleteOrder = false;
}

// Enter or a digit on the item list adds one of the item; the first starts the table's order.
TEST_P(OrderScreenTest, EnterOrDigitOnTheItemListAddsOne)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    SelectItem(Cola);
    QTest::keyClick(ItemsView(), Qt::Key_Return);
    const int order = screen->CurrentOrderId();
    ASSERT_NE(order, 0) << prompt.ErrorTexts().join('|').toStdString();
    EXPECT_EQ(Qty(order, Cola), 1);
    QTest::keyClick(ItemsView(), Qt::Key_3);
    EXPECT_EQ(Qty(order, Cola), 2);
    EXPECT_EQ(OpenOrders(T1), 1);
    EXPECT_EQ(Child<QTreeWidget>("grdOrder")->topLevelItemCount(), 1);
    EXPECT_EQ(Label("lblTotal"), FormatMoneyWithSymbol(Money::fromText(QStringLiteral("5"))));
}

// The item info tip fills the template, "{$...}" tags included; <itemonhandqty> is the item's stock on hand.
TEST_P(OrderScreenTest, ItemInfoTipShowsStockOnHand)
{
    Exec(QStringLiteral("update Item set isstockitem='1' where itemid=?"), {Cola});
    RegisterStockJournal(frmDM->co);
    StockJournal->AddChange(Cola, TInvChangeType::icReceipt, 7.5, 0, Money::fromText(QStringLiteral("1")));
    Prefs->ItemsInfoTemplate = QStringLiteral("{$itemname} <itemcode><newline>On hand: <itemonhandqty>");
    const int views = OrderItemsViewsType;
    OrderItemsViewsType = 1;
    Show();
    OrderItemsViewsType = views;
    QString tips;
    auto *list = Child<TOrderItemList>("grdItems");
    for (int r = 0; r < list->Count(); ++r)
        tips += list->View()->model()->index(r, 0).data(Qt::ToolTipRole).toString() + QLatin1Char('|');
    screen.reset();
    FreeStockJournal();
    EXPECT_EQ(tips, QStringLiteral("Cola 1001\nOn hand: ") + FormatQuantity(7.5) +
                        QStringLiteral("|Tea 1002\nOn hand: ") + FormatQuantity(0) + QLatin1Char('|'));
}

// Remove Item takes one of the selected line off, or all of it with RemoveAllItemsOnePress; a modifier row is
// not a line, whatever the indent of its caption.
TEST_P(OrderScreenTest, RemoveItemTakesTheSelectedLine)
{
    struct Case
    {
        bool all;
        int indent;
    };
    for (const Case c : {Case{false, 3}, Case{true, 0}}) {
        const bool all = c.all;
        SCOPED_TRACE(all ? "all at one press, no indent" : "one, indent 3");
        Prefs->RemoveAllItemsOnePress = all;
        ModifierIndent = c.indent;
        Show();
        ChooseTable(QStringLiteral("T1"));
        screen->AddItem(Cola, 3);
        const int order = screen->CurrentOrderId();
        const int line = Value(QStringLiteral("select max(menuitemid) from MenuItem")).toInt();
        const int cat =
            Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
        const int ice =
            Value(
                QStringLiteral(
                    "insert into Modifier (modcatid, name, price) values (?, 'Ice', 0) returning modifierid"),
                {cat})
                .toInt();
        Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0)"),
             {line, ice});
        screen->GetOrder();
        auto *grid = Child<QTreeWidget>("grdOrder");
        ASSERT_EQ(grid->topLevelItemCount(), 2);
        EXPECT_EQ(grid->topLevelItem(1)->text(0),
                  QString(c.indent, QLatin1Char(' ')) + QStringLiteral("Ice"));
        grid->setCurrentItem(grid->topLevelItem(1));
        QTest::mouseClick(Child<QPushButton>("btnRemoveItem"), Qt::LeftButton);
        EXPECT_EQ(Qty(order, Cola), 3);
        grid->setCurrentItem(grid->topLevelItem(0));
        QTest::mouseClick(Child<QPushButton>("btnRemoveItem"), Qt::LeftButton);
        EXPECT_EQ(Qty(order, Cola), all ? 0 : 2);
        Exec(QStringLiteral("delete from MenuMod"));
        Exec(QStringLiteral("delete from MenuItem"));
        Exec(QStringLiteral("delete from SOrder"));
        screen.reset();
    }
    ModifierIndent = 3;
}

// A drop from the item list adds only while the order is open.
TEST_P(OrderScreenTest, DropOnClosedOrderRefused)
{
    const int closed = Order(T1, 1);
    Show();
    ChooseTable(QStringLiteral("T1"));
    SelectItem(Tea);
    const auto drop = [this] {
        QWidget *target = Child<QTreeWidget>("grdOrder")->viewport();
        QMimeData *data = ItemsView()->model()->mimeData(ItemsView()->selectionModel()->selectedIndexes());
        // A drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        delete data;
        return event.isAccepted();
    };
    screen->SetCurrentOrderId(closed);
    screen->GetOrder();
    EXPECT_FALSE(drop());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem")).toInt(), 0)
        << Value(QStringLiteral("select orderid from MenuItem")).toInt() << " " << closed
        << prompt.ErrorTexts().join('|').toStdString();
    ChooseTable(QStringLiteral("T1"));
    EXPECT_TRUE(drop());
    EXPECT_EQ(Qty(screen->CurrentOrderId(), Tea), 1);
}

// An order closed or deleted elsewhere: the next add tells so once, writes nothing and loads the table's
// next open order; where the add would ask something first (here the clock-in question), it tells so before
// asking.
TEST_P(OrderScreenTest, OrderClosedOrDeletedElsewhere)
{
    // The clock-in switches are the program's own: they are put back however the test ends.
    const struct Restore
    {
        bool Auto = AutoClockIn, Pending = AskClockInPending;
        ~Restore()
        {
            AutoClockIn = Auto;
            AskClockInPending = Pending;
        }
    } restore;
    for (const auto &[deleted, asks] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(QStringLiteral("%1%2")
                         .arg(deleted ? "deleted" : "closed", asks ? ", a question due" : "")
                         .toStdString());
        AutoClockIn = AskClockInPending = asks;
        prompt.Questions.clear();
        Exec(QStringLiteral("delete from MenuItem"));
        Exec(QStringLiteral("delete from SOrder"));
        const int next = Order(T1, 0, 1, "2024-01-01 09:00:00");
        const int shown = Order(T1, 0, 1, "2024-01-02 09:00:00");
        Show();
        ChooseTable(QStringLiteral("T1"));
        ASSERT_EQ(screen->CurrentOrderId(), shown);
        Exec(deleted ? QStringLiteral("delete from SOrder where orderid=?")
                     : QStringLiteral("update SOrder set status=1 where orderid=?"),
             {shown});
        prompt.Messages.clear();
        screen->AddItem(Cola, 1);
        EXPECT_EQ(prompt.Messages,
                  QStringList{QStringLiteral("This order has already been closed on another workstation.")});
        EXPECT_TRUE(prompt.Questions.isEmpty());
        EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem")).toInt(), 0);
        EXPECT_EQ(screen->CurrentOrderId(), next);
        screen.reset();
    }
}

// The first item on a cleared screen joins the open order another workstation started meanwhile.
TEST_P(OrderScreenTest, FirstItemJoinsAnOrderStartedElsewhere)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    ASSERT_EQ(screen->CurrentOrderId(), 0);
    const int elsewhere = Order(T1);
    screen->AddItem(Cola, 1);
    EXPECT_EQ(screen->CurrentOrderId(), elsewhere);
    EXPECT_EQ(OpenOrders(T1), 1);
    EXPECT_EQ(Qty(elsewhere, Cola), 1);
}

// A save keeps the header values and lines another workstation wrote since loading.
TEST_P(OrderScreenTest, SaveKeepsOtherWorkstationsWork)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Cola, 1);
    const int order = screen->CurrentOrderId();
    Exec(
        QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 1.2, 0)"),
        {order, Tea});
    Exec(QStringLiteral("update SOrder set chit='A7' where orderid=?"), {order});
    ASSERT_TRUE(screen->UpdateAll());
    EXPECT_EQ(Value(QStringLiteral("select chit from SOrder where orderid=?"), {order}).toString(),
              QStringLiteral("A7"));
    EXPECT_EQ(Money::fromDouble(
                  Value(QStringLiteral("select subtotal from SOrder where orderid=?"), {order}).toDouble()),
              Money::fromText(QStringLiteral("4.90")));
}

// Pictures of the touch layout for a person to look at.
TEST_P(OrderScreenTest, Renderings)
{
    UseTouchScreen = true;
    OrderItemsViewsType = 3;
    OrderItemCatsViewsType = 3;
    CalcTax = CalcTax2 = true;
    TaxRate = 10;
    TaxRate2 = 5;
    TaxName = QStringLiteral("VAT");
    TaxName2 = QStringLiteral("City tax");
    const int modCat =
        Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    const int lemon =
        Value(QStringLiteral("insert into Modifier (modcatid, name, price) values (?, 'Lemon', 0.3) "
                             "returning modifierid"),
              {modCat})
            .toInt();
    Exec(QStringLiteral("update Item set applytax='1', applytax2='1'"));
    Show();
    ChooseTable(QStringLiteral("T1"));
    SaveRendering(QStringLiteral("order-cleared"), screen.get());
    screen->AddItem(Cola, 2);
    const int order = screen->CurrentOrderId();
    const int line = Value(QStringLiteral("select max(menuitemid) from MenuItem")).toInt();
    Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 1, 0.3)"),
         {line, lemon});
    Exec(QStringLiteral("update SOrder set disc_perc=10, disctypeid=0 where orderid=?"), {order});
    screen->SetCurrentOrderId(order);
    screen->GetOrder();
    auto *grid = Child<QTreeWidget>("grdOrder");
    ASSERT_EQ(grid->topLevelItemCount(), 2);
    EXPECT_TRUE(grid->topLevelItem(1)->text(0).startsWith(QLatin1Char(' ')));
    SaveRendering(QStringLiteral("order-open"), screen.get());
    Child<QTabWidget>("ctlOrder")->setCurrentIndex(1);
    SaveRendering(QStringLiteral("order-details"), screen.get());
    Child<QTabWidget>("ctlOrder")->setCurrentIndex(0);
    Exec(QStringLiteral("update SOrder set status=1 where orderid=?"), {order});
    screen->GetOrder();
    SaveRendering(QStringLiteral("order-closed"), screen.get());
    ChooseTable(QStringLiteral("X9"));
    SaveRendering(QStringLiteral("order-unknown-table"), screen.get());
    UseTouchScreen = false;
    OrderItemsViewsType = 0;
    OrderItemCatsViewsType = 2;
    CalcTax = CalcTax2 = false;
    TaxRate = TaxRate2 = 0;
}

// Change Qty always asks, starting from the line's quantity, whatever ShowChooseItemQty says; Esc on the
// quantity dialog changes and adds nothing.
TEST_P(OrderScreenTest, QuantityDialogStartsFromTheLineAndEscAddsNothing)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Cola, 3);
    const int order = screen->CurrentOrderId();
    auto *grid = Child<QTreeWidget>("grdOrder");
    grid->setCurrentItem(grid->topLevelItem(0));
    for (const bool setting : {false, true}) {
        SCOPED_TRACE(setting ? "ShowChooseItemQty on" : "ShowChooseItemQty off");
        Prefs->ShowChooseItemQty = setting;
        QString start;
        OnNextModal([&](QWidget *d) {
            start = d->findChild<QLineEdit *>(QStringLiteral("edtQty"))->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Child<QAction>("actChangeQty")->trigger();
        EXPECT_EQ(start, QStringLiteral("3"));
        EXPECT_EQ(Qty(order, Cola), 3);
    }
    OnNextModal([](QWidget *d) {
        d->findChild<QLineEdit *>(QStringLiteral("edtQty"))->setText(QStringLiteral("5"));
        QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    Child<QAction>("actChangeQty")->trigger();
    EXPECT_EQ(Qty(order, Cola), 5);

    OnNextModal([](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
    screen->AddItem(Tea, std::nullopt);
    EXPECT_EQ(Qty(order, Tea), 0) << "Esc adds nothing";
    Prefs->ShowChooseItemQty = false;
    screen->AddItem(Tea, std::nullopt);
    EXPECT_EQ(Qty(order, Tea), 1) << "without the dialog one is added";
}

// After an add the screen reads only the line back: the grid (a merged line keeping its modifier and its
// note) and the totals drawn from the lines it holds are those a whole read of the order shows.
TEST_P(OrderScreenTest, AddDrawsWhatAWholeReadShows)
{
    CalcTax = true;
    TaxRate = 10;
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Cola, 2);
    const int order = screen->CurrentOrderId();
    const int line = Value(QStringLiteral("select max(menuitemid) from MenuItem")).toInt();
    const int cat =
        Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
    const int ice =
        Value(QStringLiteral(
                  "insert into Modifier (modcatid, name, price) values (?, 'Ice', 0.3) returning modifierid"),
              {cat})
            .toInt();
    Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, qty, price) values (?, ?, 2, 0.3)"),
         {line, ice});
    Exec(QStringLiteral("update MenuItem set notes = 'no straw' where menuitemid = ?"), {line});
    screen->GetOrder();
    const auto shown = [&] { return QStringList{Label("lblTotal"), Label("lblTotalInfo")} + ShownGrid(); };
    screen->AddItem(Tea, 1);  // a new line
    screen->AddItem(Cola, 1); // merged into the first line, under its note and above its modifier
    screen->AddItem(Tea, 1);  // merged into the last line, which keeps its one row
    EXPECT_EQ(Qty(order, Cola), 3);
    const QStringList afterAdds = shown();
    ASSERT_EQ(afterAdds.size(), 2 + 4);
    EXPECT_TRUE(afterAdds[2].startsWith(QStringLiteral("Cola|2.50|3|7.50"))) << afterAdds[2].toStdString();
    EXPECT_TRUE(afterAdds[3].contains(QStringLiteral("no straw")));
    EXPECT_TRUE(afterAdds[4].contains(QStringLiteral("Ice")));
    EXPECT_TRUE(afterAdds[5].startsWith(QStringLiteral("Tea|"))) << afterAdds[5].toStdString();
    EXPECT_EQ(afterAdds[5].section(QLatin1Char('|'), 2, 2), QStringLiteral("2"));
    screen->GetOrder();
    EXPECT_EQ(afterAdds, shown());
    CalcTax = false;
    TaxRate = 0;
}

// The first add to a cleared screen writes the order with its line in one unit of work: an add refused (an
// item gone, the stock short) or failing in that unit of work leaves no order and keeps a preset number for
// the next order; the add that succeeds shows the new order as a whole read of it does.
TEST_P(OrderScreenTest, FirstAddStartsTheOrderWithItsLine)
{
    Exec(QStringLiteral("create exception refused_line 'thirteen refused'"));
    Exec(QStringLiteral("create trigger refuse_thirteen for MenuItem before insert as begin "
                        "if (new.qty = 13) then exception refused_line; end"));
    const int shortItem = Item("Juice", "3.00", "1003");
    Exec(QStringLiteral("update Item set isstockitem = '1' where itemid = ?"), {shortItem});
    const int tag =
        Value(QStringLiteral("insert into OrderTag (name) values ('Hall') returning ordertagid")).toInt();
    const int level =
        Value(QStringLiteral(
                  "insert into PriceLevel (name, markdown) values ('Staff', 0) returning pricelevelid"))
            .toInt();
    RegisterStockJournal(frmDM->co);
    Prefs->UseInventoryModule = true;
    Prefs->AllowSellWithZeroQty = false;
    PresetOrderNo = 777;
    struct Case
    {
        const char *Name;
        int Item;
        double Qty;
        int Errors;
    };
    for (const Case &c : {Case{"an item gone", Cola + Tea + shortItem + 1, 1, 0},
                          Case{"no stock", shortItem, 1, 1}, Case{"the line's insert fails", Tea, 13, 1}}) {
        SCOPED_TRACE(c.Name);
        Show();
        ChooseTable(QStringLiteral("T1"));
        const QStringList cleared = ShownOrder();
        prompt.Errors.clear();
        screen->AddItem(c.Item, c.Qty);
        EXPECT_EQ(prompt.Errors.size(), c.Errors) << prompt.ErrorTexts().join('|').toStdString();
        EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder")).toInt(), 0);
        EXPECT_EQ(ShownOrder(), cleared);
        EXPECT_EQ(PresetOrderNo, 777);
        screen.reset();
    }
    prompt.Errors.clear();

    struct Shown
    {
        const char *Name;
        bool Everything; // short numbers, a tag, a price level, due dates and taxes
        const char *Table;
    };
    for (const Shown &c : {Shown{"plain", false, "T1"}, Shown{"every header field in use", true, "T2"}}) {
        SCOPED_TRACE(c.Name);
        Prefs->UseShortNumbers = Prefs->AutoSelectTag = Prefs->UsePriceLevels = Prefs->UseDueDates =
            c.Everything;
        Prefs->DefaultPriceLevel = c.Everything ? level : 0;
        CalcTax = c.Everything;
        TaxRate = c.Everything ? 10 : 0;
        Show();
        ChooseTable(QLatin1String(c.Table));
        screen->AddItem(Cola, 2);
        const int order = screen->CurrentOrderId();
        ASSERT_NE(order, 0) << prompt.ErrorTexts().join('|').toStdString();
        EXPECT_EQ(Value(QStringLiteral("select orderno from SOrder where orderid = ?"), {order}).toInt(),
                  c.Everything ? 778 : 777);
        EXPECT_EQ(
            Value(QStringLiteral("select coalesce(ordertagid, 0) from SOrder where orderid = ?"), {order})
                .toInt(),
            c.Everything ? tag : 0);
        EXPECT_EQ(Qty(order, Cola), 2);
        const QStringList afterAdd = ShownOrder();
        screen->GetOrder();
        EXPECT_EQ(afterAdd, ShownOrder());
        screen.reset();
    }
    EXPECT_EQ(PresetOrderNo, 0);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('|').toStdString();
    CalcTax = false;
    TaxRate = 0;
    FreeStockJournal();
}

// With tickets each add applies the screen's order type: the first writes the first type to a new order, a
// later one leaves the type alone, also the one another workstation set meanwhile.
TEST_P(OrderScreenTest, AddAppliesTheOrderTypeOnce)
{
    const auto type = [this](const char *Name) {
        return Value(QStringLiteral("insert into OrderType (name, calctax5, calctax6) values (?, '0', '0') "
                                    "returning ordertypeid"),
                     {QLatin1String(Name)})
            .toInt();
    };
    type("Hall");
    const int takeAway = type("Take away");
    const int first = Value(QStringLiteral("select min(ordertypeid) from OrderType")).toInt();
    Prefs->UseTickets = true;
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Cola, 1);
    const int order = screen->CurrentOrderId();
    const QString typeOf = QStringLiteral("select ordertypeid from SOrder where orderid = ?");
    EXPECT_EQ(Value(typeOf, {order}).toInt(), first);
    Exec(QStringLiteral("update SOrder set ordertypeid = ? where orderid = ?"), {takeAway, order});
    screen->AddItem(Tea, 1);
    EXPECT_EQ(Value(typeOf, {order}).toInt(), takeAway);
    EXPECT_EQ(Qty(order, Tea), 1);
    Prefs->UseTickets = false;
}

// An add shows the order's newest line: the grid scrolls to its end after a new line and after a merge,
// also when the user had scrolled up.
TEST_P(OrderScreenTest, AddScrollsToTheNewestLine)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    auto *grid = Child<QTreeWidget>("grdOrder");
    QScrollBar *bar = grid->verticalScrollBar();
    const auto atEnd = [&] {
        QTreeWidgetItem *last = grid->topLevelItem(grid->topLevelItemCount() - 1);
        return bar->value() == bar->maximum() &&
               grid->viewport()->rect().contains(grid->visualItemRect(last).bottomLeft());
    };
    for (int i = 0; i < 60; ++i) {
        screen->AddItem(Item(qPrintable(QStringLiteral("Dish %1").arg(i)), "1.00",
                             qPrintable(QStringLiteral("9%1").arg(i, 3, 10, QLatin1Char('0')))),
                        1);
        ASSERT_TRUE(atEnd()) << i;
    }
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(0);
    screen->AddItem(Cola, 1); // a new line
    EXPECT_TRUE(atEnd());
    bar->setValue(0);
    screen->AddItem(Cola, 1); // merged into it
    EXPECT_TRUE(atEnd());
    EXPECT_EQ(grid->topLevelItemCount(), 61);
}

// The grid's rows take the height of its first row, which it measures once while the row stays as it was:
// a first row drawn larger, or another row first, is measured anew.
TEST_P(OrderScreenTest, GridMeasuresItsFirstRowAgainWhenItChanges)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    screen->AddItem(Cola, 1);
    screen->AddItem(Tea, 1);
    auto *grid = Child<QTreeWidget>("grdOrder");
    const auto rowHeight = [grid] {
        grid->doItemsLayout();
        return grid->visualItemRect(grid->topLevelItem(grid->topLevelItemCount() - 1)).height();
    };
    const int plain = rowHeight();
    EXPECT_EQ(rowHeight(), plain);
    QFont large = grid->font();
    large.setPointSize(large.pointSize() * 3);
    grid->topLevelItem(0)->setFont(0, large);
    EXPECT_GT(rowHeight(), plain);
    QTreeWidgetItem *first = grid->takeTopLevelItem(0);
    EXPECT_EQ(rowHeight(), plain);
    grid->insertTopLevelItem(0, first);
    EXPECT_GT(rowHeight(), plain);
}

INSTANTIATE_TEST_SUITE_P(Db, OrderScreenTest, ::testing::Values(Where::Embedded), WhereName);
