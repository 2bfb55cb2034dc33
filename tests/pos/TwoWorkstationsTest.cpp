#include "tests/pos/OrderScreenFixture.h"
#include "tests/pos/Workstation.h"
#include "data/Transaction.h"
#include "logic/InvChange.h"
#include "logic/OrderClose.h"
#include <QThread>

namespace {

class TwoWorkstationsTest : public OrderScreenFixture
{
protected:
    int Lines(int OrderId, int ItemId)
    {
        return Value(QStringLiteral("select count(*) from MenuItem where orderid=? and itemid=?"), {OrderId, ItemId})
            .toInt();
    }
    Money Stored(const char *Column, int OrderId)
    {
        return Money::fromDouble(
            Value(QStringLiteral("select %1 from SOrder where orderid=?").arg(QLatin1String(Column)), {OrderId})
                .toDouble());
    }
};

} // namespace

// Two workstations A (this process) and B on one table: starting, merging, saving and an order closed or
// deleted while shown.
TEST_P(TwoWorkstationsTest, OneTable)
{
    Show();
    ChooseTable(QStringLiteral("T1"));
    Workstation b(Path, programDir.path());
    b.Send("open", QStringLiteral("T1"));
    ASSERT_EQ(b.Answer().first, 0);

    // Both add a first item to a cleared screen at once: one open order holds both lines.
    b.Send("add", Cola);
    screen->AddItem(Tea, 1);
    const int fromB = b.Answer().first;
    const int order = screen->CurrentOrderId();
    ASSERT_NE(order, 0);
    EXPECT_EQ(fromB, order);
    EXPECT_EQ(OpenOrders(T1), 1);
    EXPECT_EQ(Qty(order, Cola), 1);
    EXPECT_EQ(Qty(order, Tea), 1);

    // Both add the same item at once: the merged line counts both.
    b.Send("add", Tea);
    screen->AddItem(Tea, 1);
    b.Answer();
    EXPECT_EQ(Lines(order, Tea), 1);
    EXPECT_EQ(Qty(order, Tea), 3);

    // A adds while B shows the order; B changes the discount and leaves: the stored totals are those of
    // every stored line.
    screen->AddItem(Cola, 1);
    b.Send("discount", 10);
    b.Answer();
    b.Send("hide");
    b.Answer();
    EXPECT_EQ(Stored("subtotal", order), Money::fromText(QStringLiteral("8.60")));
    EXPECT_EQ(Stored("discount", order), Money::fromText(QStringLiteral("0.86")));
    EXPECT_EQ(Stored("total", order), Money::fromText(QStringLiteral("7.74")));

    // A closes or deletes the order while B shows it: B's next add tells so once, writes nothing and
    // loads the table's next open order.
    const int next = Order(T1, 0, 1, "2024-01-01 09:00:00");
    int shown = order;
    int messages = 0;
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        if (deleted) shown = Order(T1, 0, 1, "2030-01-01 09:00:00");
        b.Send("open", QStringLiteral("T1"));
        ASSERT_EQ(b.Answer().first, shown);
        if (deleted) Exec(QStringLiteral("delete from SOrder where orderid=?"), {shown});
        else Exec(QStringLiteral("update SOrder set status=1 where orderid=?"), {shown});
        const int before = Value(QStringLiteral("select count(*) from MenuItem")).toInt();
        b.Send("add", Cola);
        const auto [current, shownMessages] = b.Answer();
        EXPECT_EQ(shownMessages, messages + 1);
        messages = shownMessages;
        EXPECT_EQ(current, next);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuItem")).toInt(), before);
    }
}

// Two workstations close one order at once: A closes it while B waits for the row; B is then refused with 639
// and the stock of the order is booked once.
TEST_P(TwoWorkstationsTest, OneOrderClosedAtOnce)
{
    Prefs->UseInventoryModule = true;
    CurrentStockLocID = 1;
    RegisterStockJournal(dm->co);
    const int soap = Item("Soap", "4.00", "2001");
    Exec(QStringLiteral("update Item set isstockitem = '1' where itemid = ?"), {soap});
    StockJournal->AddChange(soap, TInvChangeType::icReceipt, 10, 0, Money::fromText(QStringLiteral("1")));
    const int order = Order(T1);
    Exec(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 4, 0)"),
         {order, soap});
    Workstation b(Path, programDir.path());
    {
        Transaction first(dm->co);
        QDateTime kept;
        CloseOrder(order, 1, kept);
        b.Send("close", order);
        QThread::msleep(500); // B meets the order row that A holds
        first.Commit();
    }
    EXPECT_EQ(b.Answer().second, 639);
    EXPECT_EQ(Value(QStringLiteral("select status from SOrder where orderid = ?"), {order}).toInt(), 1);
    EXPECT_EQ(StockJournal->GetOnHandQty(soap), 8);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from InvChange where orderitemid > 0")).toInt(), 1);
    FreeStockJournal();
}

INSTANTIATE_TEST_SUITE_P(Db, TwoWorkstationsTest, ::testing::Values(Where::Server), WhereName);
