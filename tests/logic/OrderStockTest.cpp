#include "logic/OrderStock.h"
#include "data/LoginValues.h"
#include "data/Transaction.h"
#include "logic/OrderLines.h"
#include "logic/WorkerLog.h"
#include "tests/logic/OrderFixture.h"

namespace {

using OrderStockTest = OrderFixture;
using T = TInvChangeType;

// The hostess and modifier choosers as a test answers them.
class FakeChoosers : public TOrderDialogs
{
public:
    FakeChoosers() { Services::Register<TOrderDialogs>(this); }
    ~FakeChoosers() override { Services::Register<TOrderDialogs>(nullptr); }
    void CreateSharedDialogs() override {}
    bool ChooseHostess(int &WorkerId) override
    {
        WorkerId = Hostess;
        return Hostess != 0;
    }
    void ChooseModifiers() override { ++ModifierChoices; }

    int Hostess = 0;
    int ModifierChoices = 0;
};

struct StockCheckCase
{
    const char *name;
    double onHand, qty;
    bool allowZero;
    double ropoint, defaultRopoint;
    bool added;
    int errorNo;          // 0: none
    const char *lastLine; // of the error or the reorder box; empty: no box
};

} // namespace

// The stock check of a stock item: the two refusals write nothing, the reorder box only informs.
TEST_P(OrderStockTest, StockCheckRefusesOrWarns)
{
    const StockCheckCase cases[] = {
        {"zero refused", 0, 1, false, 0, 0, false, 800, ""},
        {"negative refused as zero", -2, 1, false, 0, 0, false, 800, ""},
        {"shortfall refused", 3, 5, false, 0, 0, false, 12100, "Current on hand quantity: 3"},
        {"exactly enough", 3, 3, false, 0, 0, true, 0, ""},
        {"reorder point reached", 3, 3, false, 5, 0, true, 0, "Reorder point: 5"},
        {"default reorder point", 3, 1, false, 0, 2, true, 0, "Reorder point: 2"},
        {"selling from zero allowed", 0, 1, true, 1, 0, true, 0, "Reorder point: 1"},
    };
    for (const StockCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Errors.clear();
        prompt.Messages.clear();
        Prefs->AllowSellWithZeroQty = c.allowZero;
        Prefs->DefaultReorderPoint = c.defaultRopoint;
        const int item = StockItem(c.name, c.onHand, "1", {{"ropoint", c.ropoint}});
        AddToOrder(item, c.qty, Money());
        EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem where itemid = ?"), {item}).toInt(),
                  c.added ? 1 : 0);
        ASSERT_EQ(prompt.Errors.size(), c.errorNo ? 1 : 0);
        const QString shown = c.errorNo ? prompt.Errors[0].message() : prompt.Messages.value(0);
        if (c.errorNo) {
            EXPECT_EQ(prompt.Errors[0].textNo(), c.errorNo);
        }
        if (*c.lastLine) {
            EXPECT_EQ(shown.split('\n').last(), QLatin1String(c.lastLine));
        } else if (!c.errorNo) {
            EXPECT_TRUE(prompt.Messages.isEmpty()) << prompt.Messages.join('|').toStdString();
        }
    }
    // The reorder box of the exact sale tells the new on-hand quantity 0.
    Prefs->AllowSellWithZeroQty = false;
    prompt.Messages.clear();
    AddToOrder(StockItem("last three", 3, "1", {{"ropoint", 5}}), 3, Money());
    EXPECT_TRUE(prompt.Messages.value(0).contains(QLatin1String("New on hand quantity: 0\n")));
}

// An item that is not stocked is never checked, whatever its components hold.
TEST_P(OrderStockTest, NonStockItemIsNotChecked)
{
    Prefs->AllowSellWithZeroQty = false;
    const int menu = Item("Menu", "9");
    Component(menu, StockItem("Bread", 0, "1"), 2);
    AddToOrder(menu, 1, Money());
    EXPECT_TRUE(prompt.Errors.isEmpty());
    EXPECT_EQ(Lines(screen.OrderId).size(), 1);
}

// The follow-up prompts of an added item, the order type, the worker log and LastAddedOrderItemID.
TEST_P(OrderStockTest, AddToOrderAsksFollowUpsAndLogs)
{
    FakeChoosers choosers;
    choosers.Hostess = Value(QStringLiteral("select first 1 workerid from Worker")).toInt();
    Prefs->AskForItemNote = true;
    Prefs->UseTickets = true;
    Prefs->UseWorkerLogging = true;
    Prefs->WorkerLogggingEvents = QStringLiteral("2,8");
    WorkerLogger = std::make_unique<TWorkerLog>(dm->co);
    CurrentWorkerID = choosers.Hostess;
    int modCat = 0;
    Modifier(0, 0, &modCat);
    const int item =
        Item("Steak", "20", {{"modcatid", modCat}, {"choosehostess", "1"}, {"askforprice", "1"}});

    AddToOrder(item, 1, Money());
    WorkerLogger.reset();
    CurrentWorkerID = 0;

    const int line = Value(QStringLiteral("select max(menuitemid) from MenuItem")).toInt();
    EXPECT_EQ(LastAddedOrderItemID, line);
    EXPECT_EQ(choosers.ModifierChoices, 1);
    EXPECT_EQ(Value(QStringLiteral("select hostessid from MenuItem where menuitemid = ?"), {line}).toInt(),
              choosers.Hostess);
    EXPECT_EQ(log, (CallLog{QStringLiteral("AskLinePrice %1").arg(line),
                            QStringLiteral("EditLineNote %1").arg(line), "SetOrderType 0"}));
    EXPECT_EQ(Value(QStringLiteral("select msg from WorkerLog where eventtype = 2")).toString(),
              QStringLiteral("Added item Steak to order # 7"));
    EXPECT_EQ(frmDM->qryOrder->RecordCount(), 1); // the order was refreshed
}

// An add reads only its line into the open order rows where it can; the rows are then those a full read
// gives: the first line of an empty order, a new line, a merge, a line with modifiers, a merge into a line
// another workstation wrote before the last add (held nowhere in key order: read whole), and an add to
// another order than the rows hold.
TEST_P(OrderStockTest, AddToOrderRowsEqualAFullRead)
{
    FakeChoosers choosers;
    int modCat = 0;
    Modifier(0, 0, &modCat);
    const int tea = Item("Tea", "2");
    const int soup = Item("Soup", "4", {{"altname", "Suppe"}});
    const int steak = Item("Steak", "20", {{"modcatid", modCat}});
    const int bread = Item("Bread", "1");
    const int jam = Item("Jam", "3");
    Dataset &q = *frmDM->qryOrder;
    auto rows = [&q] {
        QStringList shown{QString::number(q.CurrentRow())};
        for (int r = 0; r < q.RecordCount(); ++r)
            for (int i = 0; i < q.FieldCount(); ++i)
                shown << q.DisplayTextAt(r, i);
        return shown;
    };
    const struct
    {
        const char *name;
        int item;
        double qty;
        std::function<void()> before;
        int lines;
    } cases[] = {
        {"first line", tea, 1, [] { RefreshOrder(); }, 1},
        {"new line", soup, 1, nullptr, 2},
        {"merge", tea, 2, nullptr, 2},
        {"modifiers", steak, 1, nullptr, 3},
        {"merge into a line not held", bread, 1,
         [&] {
             Line(screen.OrderId, bread, 1, "1");
             AddToOrder(jam, 1, Money());
         },
         5},
        {"another order", tea, 1, [&] { screen.OrderId = NewOrder(); }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        AddToOrder(c.item, c.qty, Money());
        const QStringList added = rows();
        RefreshOrder();
        EXPECT_EQ(added, rows());
        EXPECT_EQ(q.RecordCount(), c.lines);
    }
    EXPECT_EQ(choosers.ModifierChoices, 1);
}

// Without a current order a new one is made first; a closed order takes nothing.
TEST_P(OrderStockTest, AddToOrderMakesAnOrderAndRespectsTheScreen)
{
    screen.OrderId = 0;
    screen.MakeOrder = [this] { return NewOrder(); };
    const int item = Item("Tea", "2");
    AddToOrder(item, 1, Money());
    EXPECT_EQ(log.value(0), QStringLiteral("NewOrder 0"));
    EXPECT_EQ(Lines(screen.OrderId).size(), 1);

    screen.AddAction.setEnabled(false);
    AddToOrder(item, 1, Money());
    EXPECT_EQ(Lines(screen.OrderId), QStringList{QStringLiteral("%1 x 1 @ 2 s0").arg(item)});
}

// A refund of an item that does not go back to stock books nothing and costs 0.
TEST_P(OrderStockTest, RefundWithoutReturnToStockBooksNothing)
{
    const int item = StockItem("Glass", 10, "3", {{"returntostock", "0"}});
    const int line = Line(screen.OrderId, item, 1, "-10");
    BookOrderStock(screen.OrderId);
    EXPECT_TRUE(Booked(line).isEmpty());
    EXPECT_EQ(Value(QStringLiteral("select cost from MenuItem where menuitemid = ?"), {line}).toDouble(),
              0.0);
    EXPECT_EQ(OnHand(item), 10);
}

// 2 x A (stock at 1.00) and 1 x B (not stocked, made of C): only A is booked unless propagation is unlimited.
TEST_P(OrderStockTest, CompositeBooksItsStockComponents)
{
    for (const bool unlimited : {false, true}) {
        SCOPED_TRACE(unlimited ? "unlimited" : "one level");
        Prefs->UnlimitedPropagation = unlimited;
        const int a = StockItem("A", 100, "1.00");
        const int c = StockItem("C", 100, "0.50");
        const int b = Item("B", "0");
        Component(b, c, 1);
        const int dish = Item("Dish", "12");
        Component(dish, a, 2);
        Component(dish, b, 1);
        const int line = Line(screen.OrderId, dish, 3, "12");
        BookOrderStock(screen.OrderId);
        QStringList expected{QStringLiteral("%1 t8 -6").arg(a)};
        if (unlimited) expected << QStringLiteral("%1 t8 -3").arg(c);
        EXPECT_EQ(Booked(line), expected);
        EXPECT_EQ(MoneyOf(QStringLiteral("select cost from MenuItem where menuitemid = ?"), line),
                  unlimited ? M("2.5") : M("2"));
        EXPECT_EQ(CalcItemCost(dish, 2), M("5"));
        Exec(QStringLiteral("delete from MenuItem"));
    }
}

// The cost of a quantity of a stock item is its share of the stock value, divided exactly: 1 of 10 worth
// 1.0005 is 0.10005, rounded half to even.
TEST_P(OrderStockTest, ItemCostIsAnExactShareOfTheStockValue)
{
    const int item = StockItem("Half", 5, "0.2001");
    StockJournal->AddChange(item, T::icReceipt, 5, 0, M("0"));
    EXPECT_EQ(CalcItemCost(item, 1), M("0.1"));
    EXPECT_EQ(CalcItemCost(item, 2.5), M("0.2501"));
    EXPECT_EQ(CalcItemCost(StockItem("Short", -4, "1.00"), 2), M("2"));
}

// A modifier applied twice that uses 0.5 of X, on a line of 3: -3 of X at half X's unit cost.
TEST_P(OrderStockTest, ModifierBooksItsItem)
{
    const int x = StockItem("X", 10, "0.80");
    const int modifier = Modifier(x, 0.5);
    const int line = Line(screen.OrderId, Item("Soup", "4"), 3, "4");
    AddMenuMod(line, modifier, 2, M("0.5"));
    const int menuMod =
        Value(QStringLiteral("select menumodid from MenuMod where menuitemid = ?"), {line}).toInt();
    BookOrderStock(screen.OrderId);
    EXPECT_EQ(Booked(menuMod), QStringList{QStringLiteral("%1 t9 -3").arg(x)});
    EXPECT_EQ(MoneyOf(QStringLiteral("select cost from MenuMod where menumodid = ?"), menuMod), M("0.4"));
}

// Components that contain each other are refused with the item's name instead of recursing without end.
TEST_P(OrderStockTest, ComponentCycleIsRefused)
{
    Prefs->UnlimitedPropagation = true;
    const int a = Item("Alpha", "1");
    const int b = Item("Beta", "1");
    Component(a, b, 1);
    Component(b, a, 1);
    Component(a, a, 1); // an item naming itself is no component
    for (const auto &call : std::vector<std::function<void()>>{[a] { CalcItemCost(a, 1); },
                                                               [a] { BookItemStock(a, 1, T::icSale, 1); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), 12106);
            EXPECT_TRUE(e.message().contains(QLatin1String("\"Alpha\""))) << e.message().toStdString();
        }
    }
}

// A failing booking leaves no journal row of the order behind: the order's booking stands or falls whole.
TEST_P(OrderStockTest, FailedBookingLeavesNoRows)
{
    Prefs->UnlimitedPropagation = true;
    const int fine = StockItem("Fine", 10, "1");
    const int a = Item("Loop", "1");
    const int b = Item("Back", "1");
    Component(a, b, 1);
    Component(b, a, 1);
    Line(screen.OrderId, fine, 1, "2");
    Line(screen.OrderId, a, 1, "2");
    EXPECT_THROW(BookOrderStock(screen.OrderId), AppError);
    EXPECT_EQ(OnHand(fine), 10);
    EXPECT_EQ(Value(QStringLiteral(
                        "select count(*) from InvChange where orderitemid is not null and orderitemid > 0"))
                  .toInt(),
              0);
}

TEST_P(OrderStockTest, RemoveOneModifier)
{
    const int modifier = Modifier(0, 0);
    const int line = Line(screen.OrderId, Item("Soup", "4"), 1, "4");
    for (const int qty : {1, 3}) {
        AddMenuMod(line, modifier, qty, M("0.5"));
        const int id = Value(QStringLiteral("select max(menumodid) from MenuMod")).toInt();
        EXPECT_TRUE(RemoveOneModifier(id));
        const QVariant left = Value(QStringLiteral("select qty from MenuMod where menumodid = ?"), {id});
        EXPECT_EQ(left.isNull() ? 0 : left.toInt(), qty - 1) << qty;
    }
    EXPECT_FALSE(RemoveOneModifier(999999));
}

TEST_P(OrderStockTest, ChooseHostessWithoutLineWritesNothing)
{
    FakeChoosers choosers;
    choosers.Hostess = Value(QStringLiteral("select first 1 workerid from Worker")).toInt();
    const int line = Line(screen.OrderId, Item("Tea", "2"), 1, "2");
    EXPECT_EQ(ChooseHostess(0), choosers.Hostess);
    EXPECT_TRUE(
        Value(QStringLiteral("select hostessid from MenuItem where menuitemid = ?"), {line}).isNull());
    choosers.Hostess = 0;
    EXPECT_EQ(ChooseHostess(line), 0);
}

INSTANTIATE_TEST_SUITE_P(Db, OrderStockTest, ::testing::Values(Where::Embedded), WhereName);

namespace {

using OrderStockRoundTrip = OrderFixture;

} // namespace

// Stock, composite and modified items added through the order screen, the order closed, then the booking
// given back: every item's and component's stock is where it started.
TEST_P(OrderStockRoundTrip, UndoGivesBackEveryBookedRow)
{
    Prefs->UnlimitedPropagation = true;
    FakeChoosers choosers;
    const int water = StockItem("Water", 20, "0.30");
    const int flour = StockItem("Flour", 50, "0.10");
    const int cheese = StockItem("Cheese", 30, "0.40");
    const int dough = Item("Dough", "0");
    Component(dough, flour, 2);
    const int pizza = Item("Pizza", "9");
    Component(pizza, dough, 1);
    Component(pizza, cheese, 1);
    int modCat = 0;
    const int extraCheese = Modifier(cheese, 0.5, &modCat);
    const int burger = StockItem("Burger", 10, "2", {{"modcatid", modCat}});
    std::vector<std::pair<int, double>> start{{water, 20}, {flour, 50}, {cheese, 30}, {burger, 10}};

    AddToOrder(water, 2, Money());
    AddToOrder(pizza, 2, Money());
    AddToOrder(burger, 1, Money());
    AddMenuMod(LastAddedOrderItemID, extraCheese, 2, M("0.5"));
    AddToOrder(water, 1, Money()); // merged into the first line
    {
        Transaction close(dm->co);
        BookOrderStock(screen.OrderId);
        Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {screen.OrderId});
        close.Commit();
    }
    EXPECT_EQ(OnHand(water), 17);
    EXPECT_EQ(OnHand(flour), 46);
    EXPECT_EQ(OnHand(cheese), 27);
    EXPECT_EQ(OnHand(burger), 9);
    // A modifier row's booking under a line's key (another order's modifier row of the same key) is none of
    // this order's.
    const int firstLine =
        dm->co
            .SelectValue(QStringLiteral("select min(menuitemid) from MenuItem where orderid = ?"),
                         {screen.OrderId})
            .toInt();
    StockJournal->AddChange(water, TInvChangeType::icModSale, -1, firstLine, Money());
    start[0].second -= 1;

    UndoOrderStock(screen.OrderId);
    for (const auto &[item, qty] : start)
        EXPECT_EQ(OnHand(item), qty) << item;

    // Reopened, closed and deleted again: only the second booking is given back. The order stays closed here,
    // so its booking runs as the close's own unit of work does, declared a writer of a closed order.
    RunWork(dm->co, [&] {
        AllowClosedOrderWrites(dm->co);
        BookOrderStock(screen.OrderId);
    });
    EXPECT_EQ(OnHand(cheese), 27);
    UndoOrderStock(screen.OrderId);
    for (const auto &[item, qty] : start)
        EXPECT_EQ(OnHand(item), qty) << item;
}

KELTRO_DB_TESTS(OrderStockRoundTrip);

// A line committed whose redraw then fails (the connection lost and not back yet) is reported as saved, never
// as an add that failed, which a waiter would do again; the screen shows it once the connection is back.
TEST_P(OrderStockTest, LineSavedIsReportedSavedWhenItsRedrawFails)
{
    // The line's price is asked after its commit: there the connection is lost, and the database cannot be
    // reached again.
    struct LosingScreen : FakeOrderScreen
    {
        using FakeOrderScreen::FakeOrderScreen;
        bool AskLinePrice(int) override
        {
            KillAttachment(frmDM->co);
            frmDM->co.Database = Missing;
            return false;
        }
        QString Missing;
    } losing(log);
    losing.OrderId = screen.OrderId;
    losing.Missing = place->FilePath(QStringLiteral("missing.fdb"));
    dm->AutoReconnect = true;
    dm->RestoreWaitMs = 300;
    const int soup = Item("Soup", "4.00", {{"askforprice", "1"}});
    try {
        AddToOrder(soup, 1, Money());
        FAIL() << "the redraw met no connection";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 18173);
        EXPECT_EQ(e.fullText(),
                  "The line was saved. The screen will show it once the connection to the server is back.");
    }
    dm->co.Database = Path;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem where orderid = ? and itemid = ?"),
                    {screen.OrderId, soup})
                  .toInt(),
              1);
}
