/*
 * Covers the client account, its deposits, loyalty points and turnover discount, and the deletion
 * of orders that touch them. A charge raises the client's balance and a deposit lowers it, so a
 * negative balance is credit, and each change leaves a move row that can be taken back later. The
 * tests work on real tables but replace the payment window, printer and document viewer with fakes
 * that record their calls. The second fixture builds on the first and adds an order with stock,
 * payments and a charge. Deletion is then checked by counting rows and by comparing balances and
 * stock with the state before.
 */
#include "logic/ClientAccount.h"
#include "data/LoginValues.h"
#include "data/Transaction.h"
#include "data/services/DocumentServices.h"
#include "foundation/system/Errors.h"
#include "logic/DeleteOrder.h"
#include "logic/OrderStock.h"
#include "logic/PaymentValues.h"
#include "logic/SmtpMail.h"
#include "logic/SqlValues.h"
#include "logic/TakePayment.h"
#include "logic/WorkerLog.h"
#include "tests/dbsupport/FakeCustomerDocuments.h"
#include "tests/dbsupport/FakeDepositPayment.h"
#include "tests/logic/OrderFixture.h"
#include "tests/logic/PaymentRows.h"

namespace {

using FakePayment = FakeDepositPayment;

using FakeDocuments = FakeCustomerDocuments;

class ClientAccountTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        // The flag is a global that the code under test sets, so it is cleared for a true seen
        // later to belong to this test.
        ClientsChanged = false;
    }
    // The balance is written straight into the row, without a move, so a client may start at 5 or
    // 100 while the ledger is still empty.
    int Client(const char *Balance = "0", double Disc = 0)
    {
        return Value(QStringLiteral("insert into Client (lname, accountbalance, accountlimit, disc_perc) "
                                    "values ('Guest', ?, 100, ?) returning clientid"),
                     {QVariant::fromValue(M(Balance)), Disc})
            .toInt();
    }
    Money Balance(int ClientId)
    {
        Money balance, limit;
        GetClientBalanceAndLimit(ClientId, balance, limit);
        return balance;
    }
    // The table and the condition are pasted into the statement, and only the values are bound.
    // The default condition 1 = 1 keeps the where clause valid when all rows are to be counted.
    int Count(const char *Table, const char *Where = "1 = 1", const QVariantList &Values = {})
    {
        return Value(QStringLiteral("select count(*) from %1 where %2")
                         .arg(QLatin1String(Table), QLatin1String(Where)),
                     Values)
            .toInt();
    }
    // The client's moves as "type amount" in key order.
    QStringList Moves(int ClientId)
    {
        QStringList moves;
        QSqlQuery q =
            dm->co.Run(QStringLiteral("select movetypeid, amount from ClientAccount where clientid = ? "
                                      "order by clientaccountid"),
                       {ClientId});
        // The type code is shown as its display text and the amount with two decimals, for example
        // "Sales Order 50.00".
        while (q.next())
            moves << CodedDisplayText(*CodedTextOf<TAccountMoveType>(q.value(0).toInt())) + " " +
                         Money::fromDouble(q.value(1).toDouble()).toText(2);
        return moves;
    }
    // A Kind of 1 makes an order and 0 a quote.
    int OrderOf(int ClientId, const char *Total, int Kind = 1)
    {
        return Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, clientid, total) "
                                    "values (1, 1, ?, ?, ?) returning orderid"),
                     {Kind, ClientId, QVariant::fromValue(M(Total))})
            .toInt();
    }

    // Takes the place of the payment window during the whole test. Payments are the sums it takes,
    // Answer and Fails decide how it ends, and Calls and ShownStay record how it was opened.
    FakePayment payment;
};

} // namespace

// A charge and a deposit: the balance in exact money, the deposit's move read as a deposit.
TEST_P(ClientAccountTest, ChargesAndDepositsMoveTheBalance)
{
    const int client = Client();
    AddClientAccountMove(client, TAccountMoveType::amSalesOrder, screen.OrderId, 0, M("50.00"));
    EXPECT_TRUE(ClientsChanged);
    // The sums must be set before MakeDeposit, which opens the fake window and returns only when
    // it is done.
    payment.Payments = {M("80.00")};
    MakeDeposit(client);
    // The charge of 50 and the deposit of 80 give 0 + 50 - 80 = -30.
    EXPECT_EQ(Balance(client), M("-30.00"));
    EXPECT_EQ(Moves(client), QStringList({"Sales Order 50.00", "Deposit into Account -80.00"}));
    // The deposit row holds the sum as a positive 80; only the account move carries the minus
    // sign.
    EXPECT_EQ(Value(QStringLiteral("select amount from CADeposit where clientid = ?"), {client}).toDouble(),
              80);
    // In the payment table a paidforid of 2 marks payments that belong to a deposit. Orders and
    // tips share the table under other codes.
    EXPECT_EQ(Count("OrderPmnt", "paidforid = 2 and status = 1"), 1);

    // A client without a balance yet starts from 0; an unknown client reads 0 and 0.
    const int fresh =
        Value(QStringLiteral("insert into Client (lname) values ('New') returning clientid")).toInt();
    AddToClientBalance(fresh, M("12.5"));
    EXPECT_EQ(Balance(fresh), M("12.5"));
    // Both start at 1, so the zeros for an unknown client must have been written by the call.
    Money balance = M("1"), limit = M("1");
    GetClientBalanceAndLimit(999999, balance, limit);
    EXPECT_EQ(balance, Money());
    EXPECT_EQ(limit, Money());
}

// The moves of one document come off each client's balance; other documents and kinds stay.
TEST_P(ClientAccountTest, DeletingMovesCorrectsEachClient)
{
    const int a = Client("100"), b = Client("0");
    const int order = screen.OrderId;
    AddClientAccountMove(a, TAccountMoveType::amSalesOrder, order, 0, M("10.00"));
    AddClientAccountMove(a, TAccountMoveType::amSalesOrder, order, 0, M("15.00"));
    AddClientAccountMove(b, TAccountMoveType::amSalesOrder, order, 0, M("4.00"));
    // This move shares the order's key but has another type, and the next has the same type but
    // another key. Both must survive, so the deletion has to match on the two together.
    AddClientAccountMove(a, TAccountMoveType::amRoomCharge, order, 0, M("60.00"));
    AddClientAccountMove(a, TAccountMoveType::amSalesOrder, order + 1, 0, M("1.00"));
    DeleteClientAccountMoves(order, TAccountMoveType::amSalesOrder);
    // The balance had grown to 100 + 10 + 15 + 60 + 1 = 186, and the two deleted moves take off
    // 25.
    EXPECT_EQ(Balance(a), M("161.00"));
    EXPECT_EQ(Balance(b), M("0"));
    EXPECT_EQ(Moves(a), QStringList({"Room Charge 60.00", "Sales Order 1.00"}));
    // Nothing to delete changes nothing.
    DeleteClientAccountMoves(order, TAccountMoveType::amSalesOrder);
    EXPECT_EQ(Balance(a), M("161.00"));
}

// Cancelled or failed, the deposit leaves no deposit, payment or move behind.
TEST_P(ClientAccountTest, CancelledDepositLeavesNothing)
{
    const int client = Client("20");
    // Two sums are offered, so a deposit abandoned halfway would leave more than one row to be
    // found.
    payment.Payments = {M("30"), M("5")};
    // Both ways of ending use the same client, so anything left by the cancelled run would also
    // fail the second one.
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "payment failed" : "cancelled");
        payment.Answer = false;
        payment.Fails = fails;
        // A cancelled window is no error and returns quietly, whereas a failing payment must reach
        // the caller as an exception.
        if (fails) {
            EXPECT_THROW(MakeDeposit(client), AppError);
        } else {
            MakeDeposit(client);
        }
        EXPECT_EQ(Count("CADeposit", "clientid = ?", {client}), 0);
        EXPECT_EQ(Count("OrderPmnt", "paidforid = 2"), 0);
        EXPECT_EQ(Count("ClientAccount", "clientid = ?", {client}), 0);
        EXPECT_EQ(Balance(client), M("20"));
    }
}

// The deposit document: chosen from type 6, printed on the bill printer without its tags, or shown.
TEST_P(ClientAccountTest, DepositDocumentGoesToBillPrinterOrViewer)
{
    FakeHotel hotel(log);
    FakeBillPrinter printer(log);
    FakeDocuments documents;
    const int client = Client();
    payment.Payments = {M("10")};
    // The mail subject is a global that making the document changes, so it is cleared here and
    // again at the end.
    MailSubject.clear();

    // No template: nothing is asked.
    MakeDeposit(client);
    EXPECT_EQ(payment.Calls, QStringList({"ShowTakePayment 1"}));
    EXPECT_EQ(payment.ShownStay, 0) << "no stay named: the payment window asks";
    EXPECT_TRUE(prompt.YesNoQuestions.isEmpty());
    EXPECT_TRUE(log.contains("ChooseTemplate 6 Choose Deposit Template"));

    // The tag selects the bill printer and must be gone from what is printed.
    hotel.Templates[6] = QStringLiteral("<printonbillprinter>Deposit<printonbillprinter>");
    // The fake goes on collecting calls, so the list is emptied to show those of the second
    // deposit alone.
    payment.Calls.clear();
    MakeDeposit(client, 41);
    // The highest key belongs to the deposit just made; the printed text has to carry that number.
    const int second = Value(QStringLiteral("select max(cadepositid) from CADeposit")).toInt();
    EXPECT_EQ(payment.Calls, QStringList({"ShowTakePayment 1"}));
    EXPECT_EQ(payment.ShownStay, 41) << "the stay goes to the payment window";
    EXPECT_EQ(prompt.YesNoCaptions, QStringList({"Confirmation"}));
    EXPECT_EQ(prompt.YesNoQuestions, QStringList({"Do you want to print deposit?"}));
    EXPECT_EQ(printer.Printed, QStringList({QStringLiteral("Deposit #%1").arg(second)}));
    EXPECT_EQ(MailSubject, QLatin1String("Deposit"));
    EXPECT_TRUE(documents.Shown.isEmpty());

    // Without the tag the same steps lead to the viewer, and the printer gets nothing more.
    hotel.Templates[6] = QStringLiteral("<p>Deposit</p>");
    MakeDeposit(client);
    EXPECT_EQ(documents.Shown.size(), 1);
    EXPECT_TRUE(documents.Shown.value(0).startsWith("<p>Deposit</p> #"));

    // No to the question: no document.
    prompt.Answer = false;
    MakeDeposit(client);
    EXPECT_EQ(documents.Shown.size(), 1);
    EXPECT_EQ(printer.Printed.size(), 1);
    MailSubject.clear();
}

TEST_P(ClientAccountTest, DeleteDepositTakesItsPaymentsAndMoves)
{
    const int client = Client();
    // The first deposit is paid in two parts, 25 + 15 = 40, and the second adds 7, which gives the
    // -47 checked below.
    payment.Payments = {M("25"), M("15")};
    MakeDeposit(client);
    const int kept = Value(QStringLiteral("select max(cadepositid) from CADeposit")).toInt();
    payment.Payments = {M("7")};
    MakeDeposit(client);
    const int deleted = Value(QStringLiteral("select max(cadepositid) from CADeposit")).toInt();
    ASSERT_EQ(Balance(client), M("-47"));
    DeleteDeposit(deleted);
    // Only the 7 comes back: -47 + 7 = -40. The two payments of the first deposit have to remain.
    EXPECT_EQ(Balance(client), M("-40"));
    EXPECT_EQ(Count("CADeposit", "cadepositid = ?", {kept}), 1);
    EXPECT_EQ(Count("CADeposit", "cadepositid = ?", {deleted}), 0);
    EXPECT_EQ(Count("OrderPmnt", "orderid = ?", {deleted}), 0);
    EXPECT_EQ(Count("OrderPmnt", "orderid = ?", {kept}), 2);
}

// A deposit whose payment a drawer reconciled or an end of day closed is no longer deleted: the refusal
// names why and the deposit, its payment, its move and the balance stay as they were.
TEST_P(ClientAccountTest, DeleteDepositRefusesACountedOrClosedDay)
{
    const int client = Client();
    // The status of the deposit's payment decides: 1 may still be deleted, while 2 and 3 are
    // refused.
    const struct
    {
        const char *Name;
        int Status; // of the deposit's payment
        bool Deleted;
    } cases[] = {
        {"closed, not yet counted", 1, true},
        {"reconciled by a drawer", 2, false},
        {"closed by an end of day", 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        payment.Payments = {M("30")};
        MakeDeposit(client);
        const int deposit = Value(QStringLiteral("select max(cadepositid) from CADeposit")).toInt();
        // The status is written directly to the row, so no drawer count or end of day has to be
        // run here.
        Exec(QStringLiteral("update OrderPmnt set status = ? where orderid = ? and paidforid = 2"),
             {c.Status, deposit});
        // The refused deposits stay on the account from one case to the next, so the balance is
        // read anew for each.
        const Money balance = Balance(client);
        try {
            // Both outcomes are checked: a deletion that should have been refused fails after the
            // call, and a wrong refusal fails in the handler.
            DeleteDeposit(deposit);
            EXPECT_TRUE(c.Deleted) << "deleted from a counted drawer or a closed day";
        } catch (const AppError &e) {
            EXPECT_FALSE(c.Deleted) << e.message().toStdString();
            EXPECT_EQ(e.textNo(), 12204);
        }
        // Deleting a deposit of 30 raises the balance by 30 again, since the deposit had lowered
        // it.
        EXPECT_EQ(Balance(client), c.Deleted ? balance + M("30") : balance);
        EXPECT_EQ(Count("CADeposit", "cadepositid = ?", {deposit}), c.Deleted ? 0 : 1);
        EXPECT_EQ(Count("OrderPmnt", "orderid = ? and paidforid = 2", {deposit}), c.Deleted ? 0 : 1);
        EXPECT_EQ(Count("ClientAccount", "moveorderid = ? and movetypeid = 1", {deposit}), c.Deleted ? 0 : 1);
    }
}

// Points add up; taking back a payment's points takes one row, not every row of the same size.
TEST_P(ClientAccountTest, LoyaltyPointsLedger)
{
    const int client = Client(), other = Client();
    EXPECT_EQ(GetClientLoyaltyPoints(client), 0);
    AddLoyaltyPoints(client, screen.OrderId, 50);
    AddLoyaltyPoints(client, screen.OrderId, -20);
    AddLoyaltyPoints(client, screen.OrderId, -20);
    AddLoyaltyPoints(other, screen.OrderId, -20);
    // The client has 50 - 20 - 20 = 10 points. Taking back one row of -20 gives 30; removing both
    // equal rows would give 50.
    EXPECT_EQ(GetClientLoyaltyPoints(client), 10);
    RemoveLoyaltyPoints(client, screen.OrderId, -20);
    EXPECT_EQ(GetClientLoyaltyPoints(client), 30);
    EXPECT_EQ(GetClientLoyaltyPoints(other), -20);
    // Four rows were added and one removed. The three left must have their two dates set and
    // equal.
    EXPECT_EQ(Count("LoyaltyPoint", "sdate is not null and sdate = efdate"), 3);
}

// The turnover of order kind sets the discount; no discount for the turnover keeps the client's own.
TEST_P(ClientAccountTest, TurnoverDiscount)
{
    // A step is reached only above its limit: 600 + 400.01 = 1000.01 gives 5, but exactly 1000
    // gives nothing and leaves the client's own 7.
    Prefs->TurnoverDiscount.AddPair(M("1000"), 5);
    Prefs->TurnoverDiscount.AddPair(M("5000"), 10);
    const struct
    {
        const char *name;
        std::vector<const char *> orders;
        const char *quote; // a quote's total, never counted
        double before, after;
    } cases[] = {
        {"turnover gives 5 over 7", {"600", "400.01"}, "9000", 7, 5},
        {"turnover gives 0: stays", {"1000"}, "9000", 7, 7},
        {"no orders: stays", {}, "", 7, 7},
        {"highest step", {"6000"}, "", 0, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int client = Client("0", c.before);
        for (const char *total : c.orders)
            OrderOf(client, total);
        // An empty text means no quote. The quote of 9000 lies above the highest step, so counting
        // it would give 10 instead of the expected rate.
        if (*c.quote) OrderOf(client, c.quote, 0);
        // The flag may still be set from the case before, and it must show only this call.
        ClientsChanged = false;
        UpdateTurnoverDiscount(client);
        // Both sides are narrowed to float, so digits beyond single precision do not decide the
        // comparison.
        EXPECT_FLOAT_EQ(
            Value(QStringLiteral("select disc_perc from Client where clientid = ?"), {client}).toFloat(),
            float(c.after));
        // The flag is expected only when the rate really changed, so a client who keeps the old
        // rate is not reported as changed.
        EXPECT_EQ(ClientsChanged, c.before != c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ClientAccountTest, ::testing::Values(Where::Embedded), WhereName);

namespace {

// An order closed with stock lines and a modifier, a payment, a tip and an account charge.
class DeleteOrderTest : public ClientAccountTest
{
protected:
    void SetUp() override
    {
        ClientAccountTest::SetUp();
        // A fatal assertion in the base leaves only the base's own function. Without this check
        // the lines below would go on with a set-up that had failed.
        if (HasFatalFailure()) return;
        Prefs->UseWorkerLogging = true;
        // Only the listed events are logged: 5 turns up later with a deleted order and 7 with a
        // deleted quote.
        Prefs->WorkerLogggingEvents = QStringLiteral("5,7");
        WorkerLogger = std::make_unique<TWorkerLog>(dm->co);
        CurrentWorkerID = Value(QStringLiteral("select first 1 workerid from Worker")).toInt();
        // The client starts at 5 and the charge at the end brings the balance to 45, the figure
        // expected wherever a deletion fails.
        client = Client("5");
        water = StockItem("Water", 20, "0.30");
        cheese = StockItem("Cheese", 30, "0.40");
        burger = StockItem("Burger", 10, "2");
        order = screen.OrderId;
        Exec(QStringLiteral("update SOrder set orderno = 42, clientid = ? where orderid = ?"),
             {client, order});
        // Water is used twice, as a line of its own and in a modifier of the burger, so its stock
        // comes back only if both ways are reversed.
        Line(order, water, 2, "1");
        line = Line(order, burger, 1, "8");
        AddMenuMod(line, Modifier(cheese, 0.5), 2, M("0.5"));
        AddMenuMod(line, Modifier(water, 0.25), 1, M("0.5"));
        // The two rows are the order's payment and its tip, told apart by paidforid 0 and 1.
        for (int paidFor : {0, 1})
            Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                                "workerid) values (?, ?, 1, 10, 10, 0, 1)"),
                 {order, paidFor});
        AddClientAccountMove(client, TAccountMoveType::amSalesOrder, order, 0, M("40.00"));
    }
    void TearDown() override
    {
        // The logger was built on the connection in dm, so it goes before the base fixture is torn
        // down.
        WorkerLogger.reset();
        CurrentWorkerID = 0;
        ClientAccountTest::TearDown();
    }
    // SetUp leaves the order open. This books its stock and sets the closed status in one
    // transaction, so neither is ever stored without the other.
    void Close()
    {
        Transaction close(dm->co);
        BookOrderStock(order);
        Exec(QStringLiteral("update SOrder set status = 1 where orderid = ?"), {order});
        close.Commit();
    }
    // Adds up what the order owns in five tables, so 0 means that nothing is left and an unchanged
    // sum that nothing was taken. Modifiers hang on a menu line rather than on the order, so they
    // are found through the burger line remembered in SetUp.
    int Rows()
    {
        return Count("SOrder", "orderid = ?", {order}) + Count("MenuItem", "orderid = ?", {order}) +
               Count("MenuMod", "menuitemid = ?", {line}) + Count("OrderPmnt", "orderid = ?", {order}) +
               Count("ClientAccount", "moveorderid = ?", {order});
    }

    int client = 0, water = 0, cheese = 0, burger = 0, order = 0, line = 0;
};

} // namespace

TEST_P(DeleteOrderTest, RemovesEverythingAndReversesTheStock)
{
    Close();
    // Counted after closing, so the difference taken later holds only the rows written by the
    // deletion.
    const int booked = Count("InvChange");
    // The order is closed by now, and the default mode would refuse it.
    DeleteOrder(order, TOrderDeletion::AnyStatus);
    EXPECT_EQ(Rows(), 0);
    // The charge comes off again: 45 - 40 = 5.
    EXPECT_EQ(Balance(client), M("5"));
    // One reversing row for each of the two lines and the two modifiers of the second.
    EXPECT_EQ(Count("InvChange") - booked, 4);
    EXPECT_EQ(Count("InvChange", "changetypeid in (?, ?)",
                    {int(TInvChangeType::icSaleUndo), int(TInvChangeType::icModSaleUndo)}),
              4);
    EXPECT_EQ(OnHand(water), 20);
    EXPECT_EQ(OnHand(cheese), 30);
    EXPECT_EQ(OnHand(burger), 10);
    // The list function joins all matching log rows into one text, so a second entry about the
    // deletion would show as well.
    EXPECT_EQ(Value(QStringLiteral(
                        "select list(eventtype || ':' || msg) from WorkerLog where msg starting 'Deleted'"))
                  .toString(),
              QLatin1String("5:Deleted order # 42"));
}

TEST_P(DeleteOrderTest, OpenOrderAndQuoteWriteNoJournal)
{
    const int before = Count("InvChange");
    // An order type of 0 makes it a quote. It is never closed here, so no stock was booked and
    // there is nothing to reverse.
    Exec(QStringLiteral("update SOrder set ordertype = 0 where orderid = ?"), {order});
    DeleteOrder(order);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Count("InvChange"), before);
    EXPECT_EQ(Value(QStringLiteral(
                        "select list(eventtype || ':' || msg) from WorkerLog where msg starting 'Deleted'"))
                  .toString(),
              QLatin1String("7:Deleted quote # 42"));
}

// The journal refuses the give-back, or the account refuses to let its moves go: the deletion is rolled back
// whole and the error reaches the caller.
TEST_P(DeleteOrderTest, FailingGiveBackLeavesTheOrderWhole)
{
    Close();
    // Both figures are taken after closing, since a failed deletion has to lead back to the closed
    // order with its booked stock.
    const int rows = Rows(), journal = Count("InvChange");
    dm->co.ExecSQL(QStringLiteral("create exception refused 'The rows are locked.'"));
    // Each trigger makes another step fail. The first stops the rows that reverse the stock, the
    // second the removal of the account moves, so the rollback is tried from two different points.
    const struct
    {
        const char *trigger;
        const char *definition;
    } refusals[] = {{"refuse_undo", "for InvChange before insert as "
                                    "begin if (new.changetypeid in (1, 2)) then exception refused; end"},
                    {"refuse_move", "for ClientAccount before delete as begin exception refused; end"}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.trigger);
        dm->co.ExecSQL(QStringLiteral("create trigger %1 %2")
                           .arg(QLatin1String(r.trigger), QLatin1String(r.definition)));
        EXPECT_THROW(DeleteOrder(order, TOrderDeletion::AnyStatus), EDatabaseError);
        // The trigger is dropped before the next case, so that each failure comes from its own
        // trigger alone.
        dm->co.ExecSQL(QStringLiteral("drop trigger %1").arg(QLatin1String(r.trigger)));
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(Count("InvChange"), journal);
        EXPECT_EQ(Balance(client), M("45"));
        // The log entry must be undone or not written at all, or the log would report a deletion
        // that did not happen.
        EXPECT_EQ(Count("WorkerLog", "msg starting 'Deleted'"), 0);
    }
}

// Deleting an open order gives back what its payments took, as the payment window's Delete does: the client's
// balance and points and the gift card are as before the order.
TEST_P(DeleteOrderTest, OpenOrdersPaymentsGivenBack)
{
    Prefs->UseClientAccounts = Prefs->UseLoyaltyPointsProgram = Prefs->UseGiftCards = true;
    // The payments and the charge from SetUp are removed first, so the balance is back at 5 and
    // only the payments of the cases are tested.
    Exec(QStringLiteral("delete from OrderPmnt"));
    DeleteClientAccountMoves(order, TAccountMoveType::amSalesOrder);
    Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (11, 'Cash', 1)"));
    Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (12, 'Gift', 4)"));
    Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (13, 'Points', 5)"));
    Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (14, 'Account', 3)"));
    Exec(QStringLiteral("insert into GiftCard (giftcardid, amount, balance) values (7, 30, 30)"));
    // The points payment needs something to draw on, so the client gets 20 points beforehand.
    AddLoyaltyPoints(client, order, 20);
    const struct
    {
        const char *name;
        int option;
        TMediaType type;
        const char *paid;
    } cases[] = {{"cash", 11, TMediaType::mtCash, "3"},
                 {"gift card", 12, TMediaType::mtGiftCard, "4"},
                 {"points", 13, TMediaType::mtLoyaltyPoints, "5"},
                 {"account", 14, TMediaType::mtAccount, "6"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case pays an order of its own, because the deletion at its end removes that order.
        const int paying = NewOrder();
        Exec(QStringLiteral("update SOrder set clientid = ? where orderid = ?"), {client, paying});
        Line(paying, water, 1, "20");
        // Balance and points are read before the payment, as the state to which the deletion must
        // lead back.
        const Money balance = Balance(client);
        const int points = GetClientLoyaltyPoints(client);
        TPaymentTaking taking(paying, client, TPaymentKind::pkOrder, M("20"));
        // Brings the payment object in line with the stored rows before a payment is added to it.
        RefreshFromRows(taking);
        TPaymentRow row;
        row.PayOptionId = c.option;
        row.MediaType = c.type;
        row.Paid = M(c.paid);
        if (c.type == TMediaType::mtGiftCard) {
            // The card's step takes its amount before the payment is written.
            Exec(QStringLiteral("update GiftCard set balance = balance - ? where giftcardid = 7"),
                 {QVariant::fromValue(row.Paid)});
            // The number names the card that gets its amount back when the order is deleted.
            row.MediaNumber = QStringLiteral("7");
        }
        taking.AddPayment(row);
        // The payment leaves the order open, so the default mode accepts the deletion.
        DeleteOrder(paying);
        EXPECT_EQ(Count("SOrder", "orderid = ?", {paying}) + Count("OrderPmnt", "orderid = ?", {paying}), 0);
        EXPECT_EQ(Balance(client), balance);
        EXPECT_EQ(GetClientLoyaltyPoints(client), points);
        // Checked in each case: the gift card payment goes from 30 to 26 and back, and the other
        // kinds must not touch the card.
        EXPECT_EQ(MoneyValue(Value(QStringLiteral("select balance from GiftCard where giftcardid = 7"))),
                  M("30"));
    }
}

// A payment under a pay option deleted since gives nothing back and goes with the order, as its tip does.
TEST_P(DeleteOrderTest, PaymentsOfAGonePayOptionGoWithTheOrder)
{
    // No pay option has the key 999, so the deletion cannot look up what kind of payment this was.
    for (int paidFor : {int(TPaidFor::pfOrder), int(TPaidFor::pfTips)})
        Exec(QStringLiteral(
                 "insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid) "
                 "values (?, ?, 999, 5, 5, 0, 0)"),
             {order, paidFor});
    DeleteOrder(order);
    EXPECT_EQ(Rows(), 0);
    // Only the charge of 40 from SetUp comes off the 45. The payments of 5 leave the balance
    // alone.
    EXPECT_EQ(Balance(client), M("5"));
}

// A screen that still showed the order open deletes nothing of an order closed meanwhile: 639, every row
// kept.
TEST_P(DeleteOrderTest, ClosedOrderRefusedUnlessAnyStatus)
{
    Close();
    const int rows = Rows(), journal = Count("InvChange");
    // The error is caught rather than merely expected, so that its number can be checked too.
    try {
        DeleteOrder(order);
        ADD_FAILURE() << "a closed order was deleted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 639);
    }
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Count("InvChange"), journal);
    EXPECT_EQ(Balance(client), M("45"));
    // The key lies far above the one order made here, so no row has it.
    EXPECT_THROW(DeleteOrder(order + 1000), AppError) << "an order that is gone";
}

INSTANTIATE_TEST_SUITE_P(Db, DeleteOrderTest, ::testing::Values(Where::Embedded), WhereName);

namespace {

using ClientAccountEndToEnd = DeleteOrderTest;

} // namespace

// A deposit, an order charged to the account and closed, then the order deleted: only the deposit is left on
// the account and the stock is back where it was.
TEST_P(ClientAccountEndToEnd, DepositChargeAndDeletedOrder)
{
    const int guest = Client("0");
    payment.Payments = {M("80.00")};
    MakeDeposit(guest);
    // The order moves to the new guest, but the charge made in SetUp still belongs to the first
    // client. The deletion therefore has to correct two accounts.
    Exec(QStringLiteral("update SOrder set clientid = ? where orderid = ?"), {guest, order});
    AddClientAccountMove(guest, TAccountMoveType::amSalesOrder, order, 0, M("50.00"));
    Close();
    // The deposit and the charge give -80 + 50 = -30, and closing the order has taken one burger
    // out of ten.
    ASSERT_EQ(Balance(guest), M("-30.00"));
    ASSERT_EQ(OnHand(burger), 9);

    DeleteOrder(order, TOrderDeletion::AnyStatus);
    EXPECT_EQ(Balance(guest), M("-80.00"));
    EXPECT_EQ(Moves(guest), QStringList({"Deposit into Account -80.00"}));
    // The first client's charge of 40 was tied to the same order and is taken back as well: 45 -
    // 40 = 5.
    EXPECT_EQ(Balance(client), M("5"));
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(OnHand(water), 20);
    EXPECT_EQ(OnHand(burger), 10);
    EXPECT_EQ(OnHand(cheese), 30);
    // The deposit belongs to the guest and not to the order, so its row stays with the full sum.
    EXPECT_EQ(Count("CADeposit", "clientid = ? and amount = 80", {guest}), 1);
}

KELTRO_DB_TESTS(ClientAccountEndToEnd);
