/*
 * Drives TPaymentTaking against a real database and checks which options it offers, which amounts
 * it takes or refuses, and what each payment leaves behind. Most tests follow one path: build a
 * taking from an order, a client, a kind and a total, refresh it from the stored rows, add a
 * TPaymentRow, then read the tables back through SQL or the client helpers. Amounts such as
 * PaymentAmountDue and PaymentNet are globals, as are Prefs and the tip settings. So a taking is
 * refreshed before rows are added to it, and each test sets the settings its result hangs on.
 */
#include "logic/TakePayment.h"
#include "data/SettingsGlobals.h"
#include "logic/ClientAccount.h"
#include "logic/PaymentValues.h"
#include "tests/logic/OrderFixture.h"
#include "tests/logic/PaymentRows.h"

namespace {

// Payment options of every media type, by name.
class TakePaymentTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        // A fatal assertion in the base only returns from the base's own SetUp, so without this
        // check the inserts below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // Clears the table so that Offered can return nothing but the six options inserted next.
        Exec(QStringLiteral("delete from PayOption"));
        // The list order matters: ids come from a generator, and Offered sorts by id, so the names
        // come back in exactly this order.
        for (const auto &[name, type] :
             std::vector<std::pair<const char *, TMediaType>>{{"Cash", TMediaType::mtCash},
                                                             {"Card", TMediaType::mtCard},
                                                             {"Check", TMediaType::mtCheck},
                                                             {"Account", TMediaType::mtAccount},
                                                             {"Gift", TMediaType::mtGiftCard},
                                                             {"Points", TMediaType::mtLoyaltyPoints}})
            options[type] = Value(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values "
                                                 "(gen_id(gen_payoptionid, 1), ?, ?) returning payoptionid"),
                                  {QString::fromLatin1(name), int(type)})
                                .toInt();
        // Starting point for the tests; worker 3 is the "w3" in the expected payment rows.
        Prefs->UseClientAccounts = true;
        CalcTips = false;
        CurrentWorkerID = 3;
    }
    void TearDown() override
    {
        // The tip settings are globals and outlive the fixture object, so values left by
        // AddsAndRefusals would otherwise reach later tests.
        CalcTips = false;
        TipsCalcMethod = 0;
        OrderFixture::TearDown();
    }

    // Inserts a client and returns its id. A positive balance is what the client owes: an account
    // payment of 20 takes 80 to 100, while a deposit of 250 takes 0 to -250.
    int Client(const char *Balance = "0", const char *Limit = "100")
    {
        return Value(QStringLiteral("insert into Client (lname, accountbalance, accountlimit) values "
                                    "('Guest', ?, ?) returning clientid"),
                     {QVariant::fromValue(M(Balance)), QVariant::fromValue(M(Limit))})
            .toInt();
    }
    Money Balance(int ClientId)
    {
        Money balance, limit;
        GetClientBalanceAndLimit(ClientId, balance, limit);
        return balance;
    }
    // Change is stored as given and not worked out from Paid, so the caller must pass a matching
    // pair, such as 20 and 10 for a total of 10. Type must be one that SetUp inserted, because
    // options[] quietly yields id 0 for an unknown one.
    TPaymentRow Row(TMediaType Type, const char *Paid, const char *Change = "0")
    {
        TPaymentRow row;
        row.PayOptionId = options[Type];
        row.MediaType = Type;
        row.Paid = M(Paid);
        row.Change = M(Change);
        return row;
    }
    // The payments of the order as "paid change net paidforid".
    QStringList Payments(int OrderId)
    {
        // Sorted by id, so rows appear in the order they were added. A null paidforid or workerid
        // reads as 0, the same as a stored zero.
        QStringList rows;
        QSqlQuery q = dm->co.Run(QStringLiteral("select paid, change, net, paidforid, workerid from OrderPmnt "
                                                "where orderid = ? order by orderpmntid"),
                                 {OrderId});
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 p%4 w%5")
                        .arg(Money::fromDouble(q.value(0).toDouble()).toText(2),
                             Money::fromDouble(q.value(1).toDouble()).toText(2),
                             Money::fromDouble(q.value(2).toDouble()).toText(2))
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt());
        return rows;
    }
    QStringList Moves(int ClientId)
    {
        // One text per movement, as type, signed amount and stay: "t0 20.00 s12" is an account
        // payment, "t1 -250.00 s7" a deposit.
        QStringList moves;
        QSqlQuery q = dm->co.Run(QStringLiteral("select movetypeid, amount, stayid from ClientAccount where "
                                                "clientid = ? order by clientaccountid"),
                                 {ClientId});
        while (q.next())
            moves << QStringLiteral("t%1 %2 s%3")
                         .arg(q.value(0).toInt())
                         .arg(Money::fromDouble(q.value(1).toDouble()).toText(2))
                         .arg(q.value(2).toInt());
        return moves;
    }
    // The names of the options offered.
    QStringList Offered(const TPaymentTaking &Taking)
    {
        // The sort is appended to the text and no values are bound, so PayOptionsSQL must return a
        // query without placeholders that can still take an order by clause.
        QStringList names;
        QSqlQuery q = dm->co.Run(Taking.PayOptionsSQL() + QStringLiteral(" order by payoptionid"), {});
        while (q.next())
            names << q.value(QStringLiteral("name")).toString();
        return names;
    }
    // A number of the refusal the add raised, 0 when it wrote.
    int Refusal(TPaymentTaking &Taking, const TPaymentRow &Row)
    {
        // The refresh comes first so that AddPayment judges the row against what is already
        // stored. Anything other than an AppError passes through and fails the test.
        try {
            RefreshFromRows(Taking);
            Taking.AddPayment(Row);
            return 0;
        } catch (const AppError &e) {
            return e.textNo();
        }
    }

    // The payoptionid of each media type, filled by SetUp.
    std::map<TMediaType, int> options;
};

} // namespace

// The options follow the client, the kind and the settings.
TEST_P(TakePaymentTest, OptionsOffered)
{
    const QStringList all{"Cash", "Card", "Check", "Account", "Gift", "Points"};
    struct Case
    {
        const char *name;
        int client;
        TPaymentKind kind;
        bool accounts, points, gift;
        QStringList expected;
    } cases[] = {
        {"no client: no account, no points", 0, TPaymentKind::pkOrder, true, true, true,
         {"Cash", "Card", "Check", "Gift"}},
        {"a client with all on: every option", 5, TPaymentKind::pkOrder, true, true, true, all},
        {"accounts off", 5, TPaymentKind::pkOrder, false, true, true, {"Cash", "Card", "Check", "Gift", "Points"}},
        {"a deposit is never paid from the account", 5, TPaymentKind::pkDeposit, true, true, true,
         {"Cash", "Card", "Check", "Gift", "Points"}},
        {"points and gift cards off", 5, TPaymentKind::pkOrder, true, false, false,
         {"Cash", "Card", "Check", "Account"}},
    };
    for (const Case &c : cases) {
        // All three settings are written on every pass, so no case inherits a value from the one
        // before.
        Prefs->UseClientAccounts = c.accounts;
        Prefs->UseLoyaltyPointsProgram = c.points;
        Prefs->UseGiftCards = c.gift;
        // The taking is not refreshed here, as the offer depends on the client, kind and settings
        // and not on payments made.
        EXPECT_EQ(Offered(TPaymentTaking(screen.OrderId, c.client, c.kind, M("10"))), c.expected) << c.name;
    }
}

// The amounts of an Add, case by case: what is written or which text refuses it.
TEST_P(TakePaymentTest, AddsAndRefusals)
{
    // Stays on for every case, so the tip cases differ only in the row's Tips flag and the
    // calculation method. A card payment of 12 on 10 needs both; with either one missing it is
    // refused with 524.
    CalcTips = true;
    struct Case
    {
        const char *name;
        const char *total;
        TPaymentRow row;
        bool tips;
        int tipsMethod;
        int refusal;
        // Empty when the row is refused. An order payment is stored with p0, a tip with p1.
        QStringList rows;
        // Amount still due afterwards. The tip case stays at 10 because the 12 is booked wholly as
        // a tip and pays nothing off the order.
        const char *due;
    } cases[] = {
        {"cash over the total gives change", "10", Row(TMediaType::mtCash, "20", "10"), false, 0, 0,
         {"20.00 10.00 10.00 p0 w3"}, "0"},
        {"a card above the amount due", "10", Row(TMediaType::mtCard, "12"), false, 1, 524, {}, "10"},
        {"a card above the amount due as a tip", "10", Row(TMediaType::mtCard, "12"), true, 1, 0,
         {"12.00 0.00 12.00 p1 w3"}, "10"},
        {"tips not entered here", "10", Row(TMediaType::mtCard, "12"), true, 0, 524, {}, "10"},
        {"a refund in cash", "-12.50", Row(TMediaType::mtCash, "-12.50"), false, 0, 0,
         {"-12.50 0.00 -12.50 p0 w3"}, "0"},
        {"a check for part of it", "10", Row(TMediaType::mtCheck, "4"), false, 0, 0, {"4.00 0.00 4.00 p0 w3"},
         "6"},
    };
    for (Case &c : cases) {
        TipsCalcMethod = c.tipsMethod;
        c.row.Tips = c.tips;
        // A new order for each case, so that payments of an earlier case do not lower the amount
        // due.
        const int order = NewOrder();
        TPaymentTaking taking(order, 0, TPaymentKind::pkOrder, M(c.total));
        EXPECT_EQ(Refusal(taking, c.row), c.refusal) << c.name;
        EXPECT_EQ(Payments(order), c.rows) << c.name;
        // Works the amount due out again from the stored rows: cash of 20 with 10 change nets 10
        // and leaves 0, a check for 4 leaves 6, and a refused row leaves 10.
        RefreshFromRows(taking);
        EXPECT_EQ(PaymentAmountDue, M(c.due)) << c.name;
    }

    // Nothing due: another payment is refused with 798.
    const int paid = NewOrder();
    TPaymentTaking taking(paid, 0, TPaymentKind::pkOrder, M("10"));
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtCash, "10")), 0);
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtCash, "1")), 798);
    // Still 10 and not 11, so the refused payment did not count.
    EXPECT_EQ(PaymentTotalNet, M("10"));
}

// The refund opens with the amount to give back, whatever the settings that clear the box say; a deposit's
// box is empty and it plays no part in the change.
TEST_P(TakePaymentTest, AmountBoxAndChange)
{
    TPaymentTaking refund(screen.OrderId, 0, TPaymentKind::pkOrder, M("-12.50"));
    RefreshFromRows(refund);
    EXPECT_TRUE(refund.IsRefund());
    EXPECT_EQ(refund.AmountText(true), "-12.50");
    Prefs->ClearAmountPaid = true;
    EXPECT_EQ(refund.AmountText(true), "-12.50");
    EXPECT_EQ(refund.AmountText(false), "-12.50");
    Prefs->ClearAmountPaid = false;
    // Paying back exactly the negative total leaves no change, even in cash.
    EXPECT_EQ(refund.ChangeFor(M("-12.50"), true, false), Money());

    TPaymentTaking order(NewOrder(), 0, TPaymentKind::pkOrder, M("10"));
    RefreshFromRows(order);
    EXPECT_EQ(order.AmountText(true), "10.00");
    EXPECT_EQ(order.ChangeFor(M("20"), true, false), M("10"));
    EXPECT_EQ(order.ChangeFor(M("20"), false, false), Money()) << "change for cash only";
    Prefs->ClearAmountPaid = true;
    Prefs->ClearAmountPaidCash = true;
    // With both settings on, the box empties only for the true argument; the other call still
    // proposes the full 10.00.
    EXPECT_EQ(order.AmountText(true), "");
    EXPECT_EQ(order.AmountText(false), "10.00");

    TPaymentTaking deposit(NewOrder(), 5, TPaymentKind::pkDeposit, M("10"));
    EXPECT_EQ(deposit.AmountText(true), "");
    // The same total and cash amount gave 10 back on the order above; a deposit gives none.
    EXPECT_EQ(deposit.ChangeFor(M("20"), true, false), Money());
    EXPECT_TRUE(deposit.AddAllowed(false));
}

// A deposit moves the balance by −net; deleting its payment takes the movement away and raises the balance by
// net again.
TEST_P(TakePaymentTest, DepositAndItsDeletion)
{
    const int client = Client("0");
    // The total is zero because a deposit settles no debt; the last argument is the stay that the
    // movement is booked to, seen as s7 below.
    TPaymentTaking deposit(41, client, TPaymentKind::pkDeposit, Money(), 7);
    RefreshFromRows(deposit);
    const int id = deposit.AddPayment(Row(TMediaType::mtCash, "250"));
    EXPECT_EQ(Balance(client), M("-250"));
    EXPECT_EQ(Moves(client), QStringList({"t1 -250.00 s7"}));
    // Deposits are stored with p2, and the row keeps the positive amount although the movement is
    // negative.
    EXPECT_EQ(Payments(41), QStringList({"250.00 0.00 250.00 p2 w3"}));
    EXPECT_EQ(PaymentNet, M("250"));

    EXPECT_TRUE(deposit.DeletePayment(id));
    EXPECT_EQ(Balance(client), Money());
    // The movement itself is removed; no opposite one is booked against it.
    EXPECT_TRUE(Moves(client).isEmpty());
    EXPECT_TRUE(Payments(41).isEmpty());
}

// A payment over the account limit writes nothing; within it, the row, the movement to the stay and the
// balance are one unit of work, and none of them stays when the movement fails.
TEST_P(TakePaymentTest, AccountPaymentIsOneUnitOfWork)
{
    Prefs->UseAccountLimits = true;
    const int client = Client("80", "100");
    const int order = NewOrder();
    TPaymentTaking taking(order, client, TPaymentKind::pkOrder, M("30"), 12);
    EXPECT_TRUE(taking.MovesAccount(TMediaType::mtAccount));
    EXPECT_FALSE(taking.NeedsStay(TMediaType::mtAccount));
    // 80 + 30 = 110 is over the limit of 100, so nothing may be written.
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtAccount, "30")), 794);
    EXPECT_TRUE(Payments(order).isEmpty());
    EXPECT_TRUE(Moves(client).isEmpty());
    EXPECT_EQ(Balance(client), M("80"));

    // 80 + 20 = 100 meets the limit exactly and is still accepted.
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtAccount, "20")), 0);
    EXPECT_EQ(Moves(client), QStringList({"t0 20.00 s12"}));
    EXPECT_EQ(Balance(client), M("100"));
    EXPECT_EQ(Payments(order), QStringList({"20.00 0.00 20.00 p0 w3"}));

    // Makes every insert into ClientAccount fail, which breaks the payment partway. The exception
    // must exist before the trigger that names it.
    dm->co.ExecSQL(QStringLiteral("create exception e_no_moves 'moves are closed'"));
    dm->co.ExecSQL(QStringLiteral("create trigger no_moves for ClientAccount before insert as begin "
                                  "exception e_no_moves; end"));
    // The client is already at 100 of 100, so with limits on the next payment would be refused for
    // the limit. That is also an AppError, and the test would pass without ever reaching the
    // trigger.
    Prefs->UseAccountLimits = false;
    EXPECT_THROW(
        {
            RefreshFromRows(taking);
            taking.AddPayment(Row(TMediaType::mtAccount, "10"));
        },
        AppError);
    // The counts of one and the balance of 100 come from the earlier payment of 20; the failed 10
    // has added nothing.
    EXPECT_EQ(Payments(order).size(), 1);
    EXPECT_EQ(Moves(client).size(), 1);
    EXPECT_EQ(Balance(client), M("100"));
}

// Points are spent whole and only as far as the client has them; deleting the payment gives them back.
TEST_P(TakePaymentTest, LoyaltyPoints)
{
    Prefs->UseLoyaltyPointsProgram = true;
    const int client = Client();
    AddLoyaltyPoints(client, 1, 20);
    const int order = NewOrder();
    TPaymentTaking taking(order, client, TPaymentKind::pkOrder, M("50"));
    // 9.99 is refused for not being whole, 21 for exceeding the 20 points held; both are well
    // under the total of 50, so the amount due plays no part.
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtLoyaltyPoints, "9.99")), 15100);
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtLoyaltyPoints, "21")), 917);
    EXPECT_EQ(GetClientLoyaltyPoints(client), 20);
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtLoyaltyPoints, "9")), 0);
    EXPECT_EQ(GetClientLoyaltyPoints(client), 11);
    // Refusal does not hand back the new id, so the highest one is taken; it is the payment of 9,
    // the last row written.
    const int id = Value(QStringLiteral("select max(orderpmntid) from OrderPmnt")).toInt();
    EXPECT_TRUE(taking.DeletePayment(id));
    EXPECT_EQ(GetClientLoyaltyPoints(client), 20);
}

// Delete gives a gift card its amount back and never removes an authorised card payment.
TEST_P(TakePaymentTest, DeleteUndoesGiftCardAndKeepsAuthorisedCards)
{
    // The card starts as used up, with balance 0 and an end date set, so that giving back the 30
    // shows in both columns.
    const int card = Value(QStringLiteral("insert into GiftCard (giftcardid, code, amount, balance, cdate, sdate, "
                                          "edate) values (gen_id(gen_giftcard_id, 1), 'G1', 30, 0, current_timestamp, "
                                          "current_timestamp, current_timestamp) returning giftcardid"))
                         .toInt();
    const int order = NewOrder();
    TPaymentTaking taking(order, 0, TPaymentKind::pkOrder, M("50"));
    RefreshFromRows(taking);
    TPaymentRow gift = Row(TMediaType::mtGiftCard, "30");
    // The payment refers to the card by its giftcardid as text, not by its code.
    gift.MediaNumber = QString::number(card);
    const int giftRow = taking.AddPayment(gift);
    TPaymentRow approved = Row(TMediaType::mtCard, "20");
    approved.AuthCode = QStringLiteral("A1");
    // Brings the amount due down to 50 - 30 = 20, which the card payment then meets exactly.
    RefreshFromRows(taking);
    const int cardRow = taking.AddPayment(approved);

    // The refusal is a false result and not an exception, and the row stays: it is the one payment
    // counted below.
    EXPECT_FALSE(taking.DeletePayment(cardRow));
    EXPECT_TRUE(taking.DeletePayment(giftRow));
    EXPECT_EQ(Payments(order).size(), 1);
    EXPECT_EQ(MoneyOf(QStringLiteral("select balance from GiftCard where giftcardid = ?"), card), M("30"));
    // The end date is cleared along with the refund, so the card no longer counts as closed.
    EXPECT_TRUE(Value(QStringLiteral("select edate from GiftCard where giftcardid = ?"), {card}).isNull());
}

// With TillStartServer an order's payments are the order's worker's; a deposit's the current worker's.
TEST_P(TakePaymentTest, WorkerOfThePayment)
{
    Prefs->TillStartServer = true;
    // Inserted directly to give the order worker 9, different from the current worker 3, so that
    // w9 can only come from the order.
    const int order = Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, partscount, workerid) "
                                           "values (8, 0, 1, 1, 9) returning orderid"))
                          .toInt();
    TPaymentTaking taking(order, 0, TPaymentKind::pkOrder, M("5"));
    EXPECT_EQ(Refusal(taking, Row(TMediaType::mtCash, "5")), 0);
    EXPECT_EQ(Payments(order), QStringList({"5.00 0.00 5.00 p0 w9"}));
}

// Tests written with TEST_P run only once instantiated; this runs them all on the embedded
// database, and WhereName supplies the name suffix.
INSTANTIATE_TEST_SUITE_P(Db, TakePaymentTest, ::testing::Values(Where::Embedded), WhereName);
