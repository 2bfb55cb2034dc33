/*
 * Puts orders on tables by SQL, shows them on the order screen, calls its transfer or refund
 * function, and compares the rows in the database with what the screen reports as current. The
 * transfer asks for the table in a modal dialog, so the answer is registered first and typed in
 * while the call is still running. Refusals come back to the caller as AppError.
 */
#include "tests/pos/OrderScreenFixture.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace {

// The order screen's transfer to another table and refund copy, with the transfer dialog answered.
class OrderTransferScreenTest : public OrderScreenFixture
{
protected:
    // Shows the order of T1 with a line of cola.
    int ShowOrderAtT1()
    {
        const int order = Order(T1);
        Exec(QStringLiteral(
                 "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 2.5, 0)"),
             {order, Cola});
        Show();
        ChooseTable(QStringLiteral("T1"));
        EXPECT_EQ(screen->CurrentOrderId(), order);
        return order;
    }
    void TransferTo(const QString &Code)
    {
        // Registered before the transfer starts, since that call does not return until the dialog
        // is closed. Code is captured by value because the handler runs later.
        OnNextModal([Code](QWidget *d) {
            QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("edtTable")), Code);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        screen->TransferOrderToTable();
    }
    int TableOf(int OrderId)
    {
        return Value(QStringLiteral("select tableid from SOrder where orderid=?"), {OrderId}).toInt();
    }
};

} // namespace

TEST_P(OrderTransferScreenTest, WrongTablesAreRefusedWithTheirMessages)
{
    const int order = ShowOrderAtT1();
    EXPECT_TRUE(screen->HasCommand(TOrderCommand::TransferOrder));
    // X9 and the order's own table T1 must be refused with different text numbers, 933 and 926.
    for (const auto &[code, textNo] :
         {std::pair{QStringLiteral("X9"), 933}, std::pair{QStringLiteral("T1"), 926}}) {
        try {
            TransferTo(code);
            // Records a failure without leaving the loop, so the second code is still tried.
            ADD_FAILURE() << "transferred to " << code.toStdString();
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), textNo);
        }
    }
    EXPECT_EQ(TableOf(order), T1);
}

TEST_P(OrderTransferScreenTest, ToAFreeTableTheOrderMovesAndIsShownThere)
{
    const int order = ShowOrderAtT1();
    // The blanks are typed into the dialog as well and must not keep T2 from being found.
    TransferTo(QStringLiteral(" T2 "));
    EXPECT_EQ(TableOf(order), T2);
    EXPECT_EQ(OpenOrders(T1), 0);
    EXPECT_EQ(screen->CurrentTableId(), T2);
    // The id stays the same: the order itself moves and no copy is made.
    EXPECT_EQ(screen->CurrentOrderId(), order);
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty());
}

TEST_P(OrderTransferScreenTest, ToABusyTableYesMergesNoMoves)
{
    for (const bool merge : {true, false}) {
        SCOPED_TRACE(merge ? "Yes" : "No");
        // Each pass starts from empty tables, so the second does not count orders left by the
        // first.
        Exec(QStringLiteral("delete from MenuItem"));
        Exec(QStringLiteral("delete from SOrder"));
        const int there = Order(T2);
        Exec(QStringLiteral(
                 "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 1.2, 0)"),
             {there, Tea});
        const int order = ShowOrderAtT1();
        // Drops the question of the previous pass, so that exactly one is expected below.
        prompt.YesNoQuestions.clear();
        prompt.Answers = {merge};
        TransferTo(QStringLiteral("T2"));
        ASSERT_EQ(prompt.YesNoQuestions.size(), 1);
        EXPECT_EQ(prompt.YesNoCaptions.value(0), QStringLiteral("Confirmation"));
        EXPECT_EQ(
            prompt.YesNoQuestions.value(0),
            QStringLiteral("Destination table already has open order. Do you want to merge current order "
                           "with order on destination\u2019s table?"));
        EXPECT_EQ(screen->CurrentTableId(), T2);
        if (merge) {
            EXPECT_EQ(OpenOrders(T2), 1);
            // After a merge the moved order's row is gone, and its cola line belongs to the order
            // that was already at T2.
            EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder where orderid=?"), {order}).toInt(),
                      0);
            EXPECT_EQ(screen->CurrentOrderId(), there);
            EXPECT_EQ(Qty(there, Cola), 1);
            // The lines come to 2 × 1.2 + 1 × 2.5 = 4.9; the check itself only requires the stored
            // total and the screen to agree.
            EXPECT_EQ(
                Money::fromDouble(
                    Value(QStringLiteral("select total from SOrder where orderid=?"), {there}).toDouble()),
                screen->OrderTotal());
        } else {
            EXPECT_EQ(OpenOrders(T2), 2);
            EXPECT_EQ(TableOf(order), T2);
            EXPECT_EQ(screen->CurrentOrderId(), order);
        }
        // Releases the screen before the next pass deletes the orders it was showing.
        screen.reset();
    }
}

TEST_P(OrderTransferScreenTest, RefundCopyIsShownOpenWithItsNegativeTotal)
{
    const int sold = Order(T1, 1);
    Exec(
        QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 2, 2.5, 8)"),
        {sold, Cola});
    Show();
    ChooseTable(QStringLiteral("T2"));
    screen->CreateRefundCopy(sold);
    const int refund = screen->CurrentOrderId();
    EXPECT_NE(refund, sold);
    EXPECT_TRUE(screen->IsOrderOpen());
    // The sold line is 2 × 2.5 = 5, so the copy totals -5.
    EXPECT_EQ(screen->OrderTotal(), Money::fromText(QStringLiteral("-5")));
    SaveRendering(QStringLiteral("order-refund-copy"), screen.get());
    // A second refund is refused and leaves no empty order behind.
    const int orders = Value(QStringLiteral("select count(*) from SOrder")).toInt();
    EXPECT_THROW(screen->CreateRefundCopy(sold), AppError);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from SOrder")).toInt(), orders);
}

INSTANTIATE_TEST_SUITE_P(Db, OrderTransferScreenTest, ::testing::Values(Where::Embedded), WhereName);
