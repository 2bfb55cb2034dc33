/*
 * Checks three ways an order's contents end up elsewhere: moving it to another table, merging it
 * into another order and copying it as a refund. The fixture builds one open order worth 12, with
 * payments and a client charge. The tests run the transfer functions on it and read the result
 * back from the database. Refusals arrive as AppError and are recognised by their text number,
 * after which the tests check that the target order received no lines.
 */
#include "logic/OrderTransfer.h"
#include "foundation/system/Errors.h"
#include "logic/ClientAccount.h"
#include "logic/DeleteOrder.h"
#include "logic/OrderClose.h"
#include "logic/OrderModel.h"
#include "logic/OrderTotals.h"
#include "tests/logic/OrderFixture.h"
#include <functional>

namespace {

// Two tables, the order on the first with a line, an order payment, a tip and a charge to a client's account.
class OrderTransferTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the inserts below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        window = Table("1");
        terrace = Table("2");
        source = screen.OrderId;
        Exec(QStringLiteral("update SOrder set tableid = ? where orderid = ?"), {window, source});
        soup = Item("Soup", "6");
        // Two soups at 6 make the order worth 12, the figure behind the refund totals of -12 and
        // the merged total of 14.
        Line(source, soup, 2, "6");
        cash = Value(QStringLiteral(
                         "insert into PayOption (name, mediatype) values ('Cash', 1) returning payoptionid"))
                   .toInt();
        // One payment per paidforid, because a merge chooses by purpose: 0 and 1 follow the order,
        // 2 stays behind.
        for (int paidFor : {0, 1, 2})
            Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                                "workerid, status) values (?, ?, ?, 1, 1, 0, 1, 0)"),
                 {source, paidFor, cash});
        client =
            Value(QStringLiteral("insert into Client (lname) values ('Guest') returning clientid")).toInt();
        // The charge is tied to the order by its id, so a merge has to point it at the surviving
        // order without changing the client's balance of 12.
        AddClientAccountMove(client, TAccountMoveType::amSalesOrder, source, 0, M("12"));
    }
    int Table(const char *Code)
    {
        return Value(QStringLiteral("insert into RTable (code) values (?) returning tableid"),
                     {QString::fromLatin1(Code)})
            .toInt();
    }
    int OrderAt(int TableId)
    {
        const int order = NewOrder();
        Exec(QStringLiteral("update SOrder set tableid = ? where orderid = ?"), {TableId, order});
        return order;
    }
    int Count(const QString &Sql, int Key) { return Value(Sql, {Key}).toInt(); }
    // Recalculates the total from the order's rows instead of reading SOrder.total, so it can be
    // compared with the stored figure.
    Money Total(int OrderId)
    {
        TOrderTotals totals;
        TOrderModel model;
        CalcOrderTotals(ReadOrderTotalsInput(dm->co, OrderId), totals, model);
        return totals.OrderTotal;
    }

    int window = 0, terrace = 0, source = 0, soup = 0, cash = 0, client = 0;
};

TEST_P(OrderTransferTest, MoveToFreeTableLeavesTheSourceTableFree)
{
    // 0 means no open order on the table; checking it first shows that the later result comes from
    // the move.
    EXPECT_EQ(OpenOrderOnTable(terrace), 0);
    MoveOrderToTable(source, terrace);
    EXPECT_EQ(OpenOrderOnTable(terrace), source);
    EXPECT_EQ(OpenOrderOnTable(window), 0);
    // The order keeps its id and its line; a move changes where it stands, not what it holds.
    EXPECT_EQ(Lines(source).size(), 1);
}

TEST_P(OrderTransferTest, MergeMovesLinesPaymentsTipsAndChargesAndKeepsTheBalance)
{
    const int target = OrderAt(terrace);
    Line(target, Item("Tea", "2"), 1, "2");
    // The stored total is zeroed so that the later match with the recalculated one can hold only
    // if the merge itself writes it.
    Exec(QStringLiteral("update SOrder set total = 0 where orderid = ?"), {target});
    MergeOrderInto(source, target);

    // The source order's row is gone after the merge, even though the payment with paidforid 2
    // still carries its id.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from SOrder where orderid = ?"), source), 0);
    EXPECT_EQ(Lines(target).size(), 2);
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from OrderPmnt where orderid = ? and paidforid in (0, 1)"),
              target),
        2);
    // Payments for other purposes are not the order's own and stay where they were.
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from OrderPmnt where orderid = ? and paidforid = 2"), source),
        1);
    EXPECT_EQ(
        Count(QStringLiteral("select count(*) from ClientAccount where moveorderid = ? and movetypeid = 0"),
              target),
        1);
    // Had the charge been copied instead of moved, the balance would have doubled to 24.
    Money balance, limit;
    GetClientBalanceAndLimit(client, balance, limit);
    EXPECT_EQ(balance, M("12"));
    EXPECT_EQ(MoneyOf(QStringLiteral("select total from SOrder where orderid = ?"), target), Total(target));
    // Two soups at 6 plus one tea at 2.
    EXPECT_EQ(Total(target), M("14"));
}

TEST_P(OrderTransferTest, OnlyOpenOrdersAreMovedOrMerged)
{
    const int target = OrderAt(terrace);
    // Status 1 closes the order, which both transfers must refuse with the same text number, 639.
    Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {source});
    for (const auto &transfer : std::vector<std::function<void()>>{[&] { MoveOrderToTable(source, terrace); },
                                                                   [&] { MergeOrderInto(source, target); }}) {
        try {
            transfer();
            // Reached only when the transfer returns without throwing, so a missing refusal fails
            // the test instead of passing silently.
            ADD_FAILURE() << "a closed order was transferred";
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), 639);
        }
    }
    EXPECT_EQ(OpenOrderOnTable(window), 0);
    EXPECT_EQ(Lines(source).size(), 1);
    EXPECT_EQ(Lines(target).size(), 0);
}

TEST_P(OrderTransferTest, RefundCopyNegatesLinesModifiersAndCurrencyDiscount)
{
    // Removes the fixture's soup so that the steak is the order's single line.
    Exec(QStringLiteral("delete from MenuItem"));
    const int steak = Line(source, Item("Steak", "100"), 1, "100");
    Exec(QStringLiteral("update MenuItem set cost = 40 where menuitemid = ?"), {steak});
    const int extra = Modifier(0, 0);
    // The modifier costs something but has no price, so the test can tell fields that change sign
    // from those copied as they are.
    Exec(QStringLiteral(
             "insert into MenuMod (menuitemid, modifierid, price, qty, cost) values (?, ?, 0, 2, 0.25)"),
         {steak, extra});
    Exec(QStringLiteral(
             "update SOrder set status = 1, disctypeid = 1, discount = 10, invno = 'INV-9', persons = 3, "
             "clientid = ? where orderid = ?"),
         {client, source});
    // Taken before the copy, to show at the end that refunding leaves the sale's own lines alone.
    const QStringList sourceLines = Lines(source);

    const int refund = OrderAt(terrace);
    CopyOrderAsRefund(source, refund);

    // The price changes sign while the quantity stays 1; negating both would give a positive
    // amount again.
    EXPECT_EQ(Lines(refund),
              QStringList{
                  QStringLiteral("%1 x 1 @ -100 s4")
                      .arg(Value(QStringLiteral("select itemid from MenuItem where menuitemid = ?"), {steak})
                               .toInt())});
    // The cost stays positive, and the two refund columns lead back to the sale's order and line.
    QSqlQuery line =
        dm->co.Run(QStringLiteral("select cost, refundorderid, refundmenuitemid, menuitemid from MenuItem "
                                  "where orderid = ?"),
                   {refund});
    ASSERT_TRUE(line.next());
    EXPECT_EQ(Money::fromDouble(line.value(0).toDouble()), M("40"));
    EXPECT_EQ(line.value(1).toInt(), source);
    EXPECT_EQ(line.value(2).toInt(), steak);
    QSqlQuery mod =
        dm->co.Run(QStringLiteral("select modifierid, price, qty, cost from MenuMod where menuitemid = ?"),
                   {line.value(3)});
    ASSERT_TRUE(mod.next());
    EXPECT_EQ(mod.value(0).toInt(), extra);
    EXPECT_EQ(Money::fromDouble(mod.value(1).toDouble()), M("0"));
    EXPECT_EQ(mod.value(2).toInt(), 2);
    EXPECT_EQ(Money::fromDouble(mod.value(3).toDouble()), M("0.25"));
    // The refund order was opened on the terrace but takes over the sale's table, guests and
    // client. The sale's invoice number becomes its reference, and its status stays 0.
    QSqlQuery header = dm->co.Run(
        QStringLiteral("select tableid, persons, clientid, refno, status from SOrder where orderid = ?"),
        {refund});
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.value(0).toInt(), window);
    EXPECT_EQ(header.value(1).toInt(), 3);
    EXPECT_EQ(header.value(2).toInt(), client);
    EXPECT_EQ(header.value(3).toString(), QStringLiteral("INV-9"));
    EXPECT_EQ(header.value(4).toInt(), 0);
    // The sale is 100 less a discount of 10, so 90. The discount must change sign too: -100 + 10 =
    // -90, whereas an unchanged one would give -110.
    EXPECT_EQ(Total(refund), M("-90"));
    EXPECT_EQ(Lines(source), sourceLines);
    EXPECT_EQ(MoneyOf(QStringLiteral("select discount from SOrder where orderid = ?"), source), M("10"));

    // A second refund of the same order is refused and names the first one.
    Exec(QStringLiteral("update SOrder set orderno = 31 where orderid = ?"), {refund});
    // The first refund has been numbered 31 above, so the refusal has a known number to quote.
    const int again = OrderAt(terrace);
    try {
        CopyOrderAsRefund(source, again);
        ADD_FAILURE() << "refunded twice";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 16702);
        EXPECT_TRUE(e.message().contains(QStringLiteral("# 31"))) << e.message().toStdString();
    }
    EXPECT_TRUE(Lines(again).isEmpty());
}

TEST_P(OrderTransferTest, RefundCopyNegatesModifierPrices)
{
    const int line =
        Value(QStringLiteral("select menuitemid from MenuItem where orderid = ?"), {source}).toInt();
    const int extra = Modifier(0, 0);
    Exec(QStringLiteral("insert into MenuMod (menuitemid, modifierid, price, qty) values (?, ?, 1.5, 1)"),
         {line, extra});
    const int refund = OrderAt(terrace);
    CopyOrderAsRefund(source, refund);
    EXPECT_EQ(MoneyOf(QStringLiteral("select mm.price from MenuMod mm join MenuItem m on m.menuitemid = "
                                     "mm.menuitemid where m.orderid = ?"),
                      refund),
              M("-1.5"));
    // The modifier's price counts once for the line, not per soup: -(2 x 6 + 1.5) = -13.5.
    EXPECT_EQ(Total(refund), M("-13.5"));
}

// A sale is refunded once, whatever became of its refund order: a second refund is refused with the first
// one's number and writes nothing. Only a refund order deleted gives the sale back to be refunded.
TEST_P(OrderTransferTest, ASaleIsRefundedOnce)
{
    Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {source});
    const struct
    {
        const char *Name;
        std::function<void(int)> Then; // what happens to the first refund order
        // Whether a second refund must be refused after Then has run.
        bool Refused;
    } cases[] = {
        {"the refund still open", [](int) {}, true},
        {"the refund paid and closed",
         [](int Refund) {
             TKeptCloseTime kept;
             CloseOrder(Refund, 0, kept);
         },
         true},
        {"the refund closed and reopened",
         [](int Refund) {
             TKeptCloseTime kept;
             CloseOrder(Refund, 0, kept);
             ReopenOrder(Refund, 0, kept);
         },
         true},
        {"the refund reconciled",
         [this](int Refund) {
             TKeptCloseTime kept;
             CloseOrder(Refund, 0, kept);
             // Status 2 is written straight to the table, after a real close.
             Exec(QStringLiteral("update SOrder set status = 2 where orderid = ?"), {Refund});
         },
         true},
        {"the refund deleted", [](int Refund) { DeleteOrder(Refund); }, false},
    };
    int orderNo = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The link from a refund to its sale sits in the refund's lines, so deleting every line
        // but the sale's makes the sale refundable again for the next case.
        Exec(QStringLiteral("delete from MenuItem where orderid <> ?"), {source});
        const int first = OrderAt(terrace);
        // Each case gets its own number, 41 for the first, so a refusal quoting an earlier case's
        // refund would fail.
        Exec(QStringLiteral("update SOrder set orderno = ? where orderid = ?"), {++orderNo, first});
        CopyOrderAsRefund(source, first);
        ASSERT_EQ(Total(first), M("-12"));
        c.Then(first);
        const int again = OrderAt(terrace);
        // Either outcome is checked against Refused: returning normally is right only for the
        // deleted refund, throwing only for the others.
        try {
            CopyOrderAsRefund(source, again);
            EXPECT_FALSE(c.Refused) << "refunded twice";
            EXPECT_EQ(Total(again), M("-12"));
        } catch (const AppError &e) {
            EXPECT_TRUE(c.Refused) << e.message().toStdString();
            EXPECT_EQ(e.textNo(), 16702);
            EXPECT_EQ(e.message(),
                      QStringLiteral("This order has already been refunded by order # %1.").arg(orderNo));
            EXPECT_TRUE(Lines(again).isEmpty());
            // The refused order must still total zero, which would also expose a discount copied
            // without lines.
            EXPECT_EQ(Total(again), Money());
        }
        Exec(QStringLiteral("delete from MenuItem where orderid <> ?"), {source});
    }
}

INSTANTIATE_TEST_SUITE_P(Db, OrderTransferTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
