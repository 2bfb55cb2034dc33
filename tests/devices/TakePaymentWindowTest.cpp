/*
 * Drives the payment window offscreen and compares what it shows with what it leaves in the
 * database. A test usually puts the amount due into CurrentOrderTotals, calls Show with a lambda
 * that works on the open form, and then reads the stored rows back through Payments. The return
 * value of Show tells whether the window closed as paid, while the messages and errors raised on
 * the way collect in prompt. The gift card test goes round the window and calls the payment logic
 * directly, because it needs a failure in the middle of an Add.
 */
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "devices/payment/ChooseGiftCard.h"
#include "devices/payment/TakePayment.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/text/TextHelpers.h"
#include "hotel/ChooseStay.h"
#include "logic/OrderTotals.h"
#include "logic/PaymentValues.h"
#include "logic/TakePayment.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/logic/PaymentRows.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest/QTest>

namespace {

// The payment window driven offscreen on a database with one option of each kind.
class TakePaymentWindowTest : public DMTestBase
{
protected:
    // Replaces the payment options with six known ones, numbered in list order from 1: Cash 1,
    // Card 2, Check 3, Account 4, Gift Card 5, Points 6. The tests select tiles by these ids,
    // which differ from the media types: Card has id 2 but media type 0. Changing the order of the
    // list therefore changes which option a test picks.
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal assertion in the base class ends only its own function, so without this check
        // the statements below would run without a working database.
        if (HasFatalFailure()) return;
        Prefs = std::make_unique<TPrefs>();
        // With this preference cash is already chosen when the window opens. Tests about choosing
        // an option, or about having none, switch it off before calling Show.
        Prefs->AutoChooseDefPmntMethod = true;
        Prefs->UseClientAccounts = true;
        Exec(QStringLiteral("delete from PayOption"));
        int id = 0;
        for (const auto &[name, type] : std::vector<std::pair<const char *, int>>{
                 {"Cash", 1}, {"Card", 0}, {"Check", 2}, {"Account", 3}, {"Gift Card", 4}, {"Points", 5}})
            Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (?, ?, ?)"),
                 {++id, QString::fromLatin1(name), type});
    }
    void TearDown() override
    {
        // The totals and preferences a test has set are dropped here, so that the next test does
        // not open its window with an old amount due.
        CurrentOrderTotals = TOrderTotals();
        Prefs.reset();
        DMTestBase::TearDown();
    }
    // Opens the window; Act runs on it and closes it (a window left open is cancelled).
    bool Show(int OrderId, int ClientId, int Kind, int StayId, const std::function<void(TfrmTakePayment &)> &Act)
    {
        // The handler has to be queued before the window opens, since ShowTakePayment returns only
        // once the modal window is closed. Capturing Act by reference works because the handler
        // runs while this call is still waiting.
        OnNextModal([&](QWidget *Modal) {
            auto *form = qobject_cast<TfrmTakePayment *>(Modal);
            ASSERT_TRUE(form);
            Act(*form);
            // A refused OK leaves the window open, and the modal call would then never return.
            // Cancelling it here is also what makes Show return false in the tests of refusals.
            if (form->isVisible()) QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        });
        return ShowTakePayment(OrderId, ClientId, Kind, StayId);
    }
    // Gives the order's payments in the order they were stored, as "paid change net pN", where N
    // is paidforid. 20.00 given for an order of 10.00 reads "20.00 10.00 10.00 p0". A null
    // paidforid reads as p0 too, because toInt turns null into 0.
    QStringList Payments(int OrderId)
    {
        QStringList rows;
        QSqlQuery q = dm->co.Run(QStringLiteral("select paid, change, net, paidforid from OrderPmnt where orderid = ? "
                                                "order by orderpmntid"),
                                 {OrderId});
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 p%4")
                        .arg(Money::fromDouble(q.value(0).toDouble()).toText(2),
                             Money::fromDouble(q.value(1).toDouble()).toText(2),
                             Money::fromDouble(q.value(2).toDouble()).toText(2))
                        .arg(q.value(3).toInt());
        return rows;
    }
    // Adds a client with nothing owed and an account limit of 500. The limit matters to the
    // account tests: 40 fits under it and 600 does not.
    int Client()
    {
        return Value(QStringLiteral("insert into Client (lname, accountbalance, accountlimit) values ('Lee', 0, "
                                    "500) returning clientid"))
            .toInt();
    }
};

} // namespace

// An order of 10.00 paid with 20.00 in cash: change 10.00, net 10.00, and the window closes paid.
TEST_P(TakePaymentWindowTest, OrderPaidInCashWithChange)
{
    // The window takes the amount due from this global and not from an argument, so it must be set
    // before Show. Order 31 is just a number under which the payment rows are stored and found
    // again.
    CurrentOrderTotals.OrderTotal = M("10");
    EXPECT_TRUE(Show(31, 0, 0, 0, [](TfrmTakePayment &form) {
        EXPECT_EQ(form.lblPaymentMethod->text(), "Cash");
        EXPECT_EQ(form.edtAmountPaid->text(), "10.00");
        EXPECT_TRUE(form.edtTotalDue->isVisibleTo(&form));
        EXPECT_FALSE(form.lblAccount->isVisibleTo(&form)) << "an order goes into no account";
        // Of the six options, Cash, Card, Check and Gift Card remain.
        EXPECT_EQ(form.lvPayOptions->Count(), 4) << "no client: no account and no points";
        form.edtAmountPaid->setText(QStringLiteral("20"));
        EXPECT_EQ(form.edtChange->text(), "10.00");
        SaveRendering(QStringLiteral("take-payment-order"), &form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }));
    // Net is what stays in the till: 20.00 paid less 10.00 change. Nothing is left due after it.
    EXPECT_EQ(Payments(31), QStringList({"20.00 10.00 10.00 p0"}));
    EXPECT_EQ(PaymentTotalNet, M("10"));
    EXPECT_EQ(PaymentAmountDue, Money());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// The change box reads a bare "0" without change (cash up to the amount due, any option but cash) and the money
// format above 0.
TEST_P(TakePaymentWindowTest, ChangeBoxShowsZeroWithoutChange)
{
    // The result of Show is not looked at, since no case presses OK and the window ends cancelled.
    CurrentOrderTotals.OrderTotal = M("9");
    Show(38, 0, 0, 0, [](TfrmTakePayment &form) {
        EXPECT_EQ(form.edtChange->text(), "0") << "opens with the amount due";
        const struct
        {
            const char *name;
            int option;
            const char *paid;
            const char *change;
        } cases[] = {
            {"cash below the amount due", 1, "5", "0"},
            {"cash of the amount due", 1, "9.00", "0"},
            {"cash above the amount due", 1, "20", "11.00"},
            {"card", 2, "5", "0"},
            {"card above the amount due", 2, "20", "0"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            // Choosing a tile from code takes two steps: the value is selected in the list, then
            // the form's click handler is called so that the form follows the choice. The amount
            // is typed after both.
            form.lvPayOptions->SetSelectedValue(c.option);
            form.OptionClick();
            form.edtAmountPaid->setText(QString::fromLatin1(c.paid));
            EXPECT_EQ(form.edtChange->text(), c.change);
        }
    });
}

// Choosing cash shows the change row without moving Amount Paid: a click aimed at the amount box before the
// choice still lands in it. After Add the change to give back stays in its own box.
TEST_P(TakePaymentWindowTest, AmountPaidKeepsItsPlaceAndTheChangeShowsAfterAdd)
{
    // Without a preset method the window opens with nothing chosen, so the test sees the layout
    // before any choice, after a card and after cash. AlwaysMultiPayments brings in the payments
    // panel, where Add takes a payment and OK closes the window.
    Prefs->AutoChooseDefPmntMethod = false;
    Prefs->AlwaysMultiPayments = true;
    CurrentOrderTotals.OrderTotal = M("10");
    Show(39, 0, 0, 0, [](TfrmTakePayment &form) {
        const auto place = [&form] {
            // Qt recalculates layouts through posted events. Without delivering them first, the
            // box would report its old geometry and a moved row would go unnoticed. Mapping to the
            // form also catches a shift of any container around the box.
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return QRect(form.edtAmountPaid->mapTo(&form, QPoint()), form.edtAmountPaid->size());
        };
        const QRect opened = place();
        form.lvPayOptions->SetSelectedValue(2);
        form.OptionClick();
        EXPECT_FALSE(form.edtChange->isVisible()) << "no change for a card";
        EXPECT_EQ(place(), opened);
        SaveRendering(QStringLiteral("take-payment-card-chosen"), &form);
        form.lvPayOptions->SetSelectedValue(1);
        form.OptionClick();
        EXPECT_TRUE(form.edtChange->isVisible());
        EXPECT_EQ(place(), opened) << "choosing cash moves no row";
        // An equal rectangle is not enough, as another widget could lie on top. childAt names the
        // widget that a click at the old position would really reach.
        EXPECT_EQ(form.childAt(opened.center()), form.edtAmountPaid);

        form.edtAmountPaid->setText(QStringLiteral("25"));
        QTest::mouseClick(form.btnAdd, Qt::LeftButton);
        // 25 given for 10 due leaves 15.00 to hand back, and the figure has to survive the Add so
        // that the cashier can still read it.
        EXPECT_EQ(form.edtChange->text(), "15.00");
        EXPECT_EQ(place(), opened);
        SaveRendering(QStringLiteral("take-payment-change-after-add"), &form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(Payments(39), QStringList({"25.00 15.00 10.00 p0"}));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A refund of −12.50 opens with −12.50 to give back, cash chosen and the tiles disabled: OK alone records
// −12.50 without change and closes the window; a negative amount can also be typed.
TEST_P(TakePaymentWindowTest, Refund)
{
    // The preset method is off, so cash being chosen below comes from the refund itself and not
    // from the preference.
    Prefs->AutoChooseDefPmntMethod = false;
    CurrentOrderTotals.OrderTotal = M("-12.50");
    EXPECT_TRUE(Show(32, 0, 0, 0, [](TfrmTakePayment &form) {
        EXPECT_EQ(form.edtAmountPaid->text(), "-12.50");
        EXPECT_FALSE(form.lvPayOptions->isEnabled());
        EXPECT_EQ(form.lblPaymentMethod->text(), "Cash");
        EXPECT_FALSE(form.PanelShown());
        SaveRendering(QStringLiteral("take-payment-refund"), &form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        // This has to be checked inside the handler: after it returns, Show would cancel a window
        // still open.
        EXPECT_FALSE(form.isVisible()) << "OK closes the refund";
    }));
    EXPECT_EQ(Payments(32), QStringList({"-12.50 0.00 -12.50 p0"}));
    EXPECT_EQ(PaymentAmountDue, Money());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();

    // Order 34 covers typing. keyClicks sends the characters one at a time, so the box must accept
    // a lone "-" on the way to "-3.20"; setText would go past any validator on the box.
    CurrentOrderTotals.OrderTotal = M("-3.20");
    EXPECT_TRUE(Show(34, 0, 0, 0, [](TfrmTakePayment &form) {
        form.edtAmountPaid->clear();
        QTest::keyClicks(form.edtAmountPaid, QStringLiteral("-3.20"));
        EXPECT_EQ(form.edtAmountPaid->text(), "-3.20");
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }));
    EXPECT_EQ(Payments(34), QStringList({"-3.20 0.00 -3.20 p0"}));
}

// A deposit shows no "Total Due" but the account it goes into with the account's balance, takes any amount
// and moves the balance of the stay it was made from.
TEST_P(TakePaymentWindowTest, DepositFromAStay)
{
    // A deposit needs no amount due, so CurrentOrderTotals stays untouched. In the Show call kind
    // 1 makes it a deposit, and 4 is the stay it is made from.
    const int client = Client();
    Exec(QStringLiteral("update Client set fname = 'Tom', accountbalance = 188.19 where clientid = ?"), {client});
    EXPECT_TRUE(Show(33, client, 1, 4, [](TfrmTakePayment &form) {
        EXPECT_FALSE(form.edtTotalDue->isVisibleTo(&form));
        EXPECT_TRUE(form.lblAccount->isVisibleTo(&form));
        EXPECT_EQ(form.lblAccount->text(), "Deposit into the account of Tom Lee, balance 188.19");
        EXPECT_EQ(form.edtAmountPaid->text(), "");
        EXPECT_FALSE(form.edtChange->isVisibleTo(&form));
        form.edtAmountPaid->setText(QStringLiteral("150"));
        SaveRendering(QStringLiteral("take-payment-deposit"), &form);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }));
    // The deposit is stored with paidforid 2, where an order's payment has 0.
    EXPECT_EQ(Payments(33), QStringList({"150.00 0.00 150.00 p2"}));
    // The sign is that of what the client owes: a deposit of 150 enters the account as -150, while
    // an order of 40 paid to the account raises the balance by 40. Amount and stay are joined in
    // SQL so that one value checks both, which is why the amount shows four decimals.
    EXPECT_EQ(Value(QStringLiteral("select amount || ' s' || stayid from ClientAccount where clientid = ?"), {client})
                  .toString(),
              "-150.0000 s4");

    // A deposit without a payment does not close as paid: the refusal keeps the window open.
    EXPECT_FALSE(Show(34, client, 1, 4, [](TfrmTakePayment &form) {
        // Cash is preset here, so the empty amount is what causes the refusal.
        form.edtAmountPaid->setText(QString());
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
    }));
}

// An account payment asks for the client's stay; the chooser lists the checked-in stays with their rooms.
TEST_P(TakePaymentWindowTest, AccountPaymentToTheChosenStay)
{
    // The rows are built in the order they depend on each other: client, room type, stay, then
    // rooms and their links to the stay. Both rooms belong to the same stay, so the chooser has
    // one stay to offer and its OK needs no selection first.
    const int client = Client();
    const int type = Value(QStringLiteral("insert into RoomType (name, priceday, rcperiodid, applytax1, applytax2, applytax3, "
                                            "applytax4, applytax5, applytax6) values ('Double', 80, 0, '0', '0', "
                                            "'0', '0', '0', '0') returning roomtypeid"))
                         .toInt();
    // Status 0 is a stay that is checked in and not yet checked out.
    const int stay = Value(QStringLiteral("insert into Stay (clientid, status) values (?, 0) returning stayid"),
                           {client})
                         .toInt();
    for (const char *code : {"101", "102"}) {
        const int room = Value(QStringLiteral("insert into Room (code, roomtypeid, isclean) values (?, ?, '1') "
                                              "returning roomid"),
                               {QString::fromLatin1(code), type})
                             .toInt();
        Exec(QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate, pricetype) values (?, ?, "
                            "current_timestamp, current_timestamp, 0)"),
             {stay, room});
    }
    CurrentOrderTotals.OrderTotal = M("40");
    EXPECT_TRUE(Show(35, client, 0, 0, [&](TfrmTakePayment &form) {
        // That is the four options of an order without a client plus the account; points are still
        // not offered.
        EXPECT_EQ(form.lvPayOptions->Count(), 5) << "a client's order: the account too";
        form.lvPayOptions->SetSelectedValue(4);
        form.OptionClick();
        // The stay chooser opens from inside the click on OK, while the payment window is itself
        // still modal. Its handler must therefore be queued before that click, which returns only
        // after the chooser has closed.
        OnNextModal([](QWidget *Modal) {
            auto *chooser = qobject_cast<TfrmChooseStay *>(Modal);
            ASSERT_TRUE(chooser);
            SaveRendering(QStringLiteral("choose-stay"), chooser);
            QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }));
    // The movement must carry the id of the chosen stay, and the client's balance goes from 0 to
    // the 40 of the order.
    EXPECT_EQ(Value(QStringLiteral("select stayid from ClientAccount where clientid = ?"), {client}).toInt(), stay);
    EXPECT_EQ(Value(QStringLiteral("select accountbalance from Client where clientid = ?"), {client}).toDouble(), 40);
    // Reads the stays directly: two StayRoom rows have to come out as one stay with its room codes
    // joined by a comma.
    Dataset stays(dm->co);
    OpenClientStays(stays, client, false);
    EXPECT_EQ(stays.FieldByName(QStringLiteral("rooms")).AsString(), "101, 102");
}

// A card above the amount due is refused with 524; "Select payment method." without an option.
TEST_P(TakePaymentWindowTest, Refusals)
{
    // Nothing is preset, so the first Add meets a window without a chosen option; the panel gives
    // the test an Add to press before OK.
    Prefs->AutoChooseDefPmntMethod = false;
    Prefs->AlwaysMultiPayments = true;
    CurrentOrderTotals.OrderTotal = M("10");
    EXPECT_FALSE(Show(36, 0, 0, 0, [](TfrmTakePayment &form) {
        EXPECT_TRUE(form.PanelShown());
        EXPECT_FALSE(form.btnAddClick());
        form.lvPayOptions->SetSelectedValue(2);
        form.OptionClick();
        form.edtAmountPaid->setText(QStringLiteral("12"));
        EXPECT_FALSE(form.btnAddClick());
        // The refusal puts the amount still due back into the box in place of the 12 typed.
        EXPECT_EQ(form.edtAmountPaid->text(), "10.00");
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << "nothing paid: 525";
    }));
    // The missing method arrives as a plain message, the other two refusals as numbered errors.
    // The numbers are compared in sequence: 524 from the Add, then 525 from the OK.
    EXPECT_EQ(prompt.Messages, QStringList({"Select payment method."}));
    QList<int> numbers;
    for (const AppError &e : prompt.Errors)
        numbers << e.textNo();
    EXPECT_EQ(numbers, QList<int>({524, 525}));
    EXPECT_TRUE(Payments(36).isEmpty());
}

// With the payments panel open, OK without Add pays nothing and says so: the amount typed stays in its box,
// and Add then takes it.
TEST_P(TakePaymentWindowTest, OkWithoutAddKeepsTheTypedAmount)
{
    // Cash remains preset from SetUp, so the Add below needs no choice of a tile.
    Prefs->AlwaysMultiPayments = true;
    CurrentOrderTotals.OrderTotal = M("10");
    EXPECT_FALSE(Show(41, 0, 0, 0, [](TfrmTakePayment &form) {
        EXPECT_TRUE(form.PanelShown());
        form.edtAmountPaid->clear();
        QTest::keyClicks(form.edtAmountPaid, QStringLiteral("4"));
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.edtAmountPaid->text(), "4");
        SaveRendering(QStringLiteral("take-payment-ok-without-add"), &form);
        QTest::mouseClick(form.btnAdd, Qt::LeftButton);
        // 10 due less the 4 just taken.
        EXPECT_EQ(form.edtAmountPaid->text(), "6.00") << "what is left due";
    }));
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({QStringLiteral("Cannot close order: amount paid does not match to amount due.")}));
    // The payment was written by Add at once: its row stays although the window was then cancelled
    // with 6.00 still due, which is also why Show returned false.
    EXPECT_EQ(Payments(41), QStringList({"4.00 0.00 4.00 p0"}));
}

// A payment to the account above the client's limit is refused with that reason alone.
TEST_P(TakePaymentWindowTest, AnAccountPaymentOverTheLimitGivesOneMessage)
{
    // The balance starts at 0 with a limit of 500, so 600 is 100 too much. The client has no stay
    // here and no chooser handler is queued; the limit is expected to be the one reason given.
    const int client = Client();
    CurrentOrderTotals.OrderTotal = M("600");
    EXPECT_FALSE(Show(37, client, 0, 0, [](TfrmTakePayment &form) {
        form.lvPayOptions->SetSelectedValue(4);
        form.OptionClick();
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
    }));
    QList<int> numbers;
    for (const AppError &e : prompt.Errors)
        numbers << e.textNo();
    EXPECT_EQ(numbers, QList<int>({794}));
    EXPECT_TRUE(Payments(37).isEmpty());
}

// A gift card's debit is part of the Add: a deposit whose movement fails leaves the card's balance as it was.
TEST_P(TakePaymentWindowTest, GiftCardKeepsItsBalanceWhenTheAddFails)
{
    // The card starts with 50, so a debit of 20 that was not undone would show as 30 at the end.
    const int card = Value(QStringLiteral("insert into GiftCard (code, amount, balance, cdate, sdate) values ('G7', "
                                          "50, 50, current_timestamp, current_timestamp) returning giftcardid"))
                         .toInt();
    const int client = Client();
    // The trigger makes any insert into ClientAccount fail, which breaks the deposit at its
    // account movement. The exception has to exist before the trigger that names it.
    dm->co.ExecSQL(QStringLiteral("create exception e_no_moves 'moves are closed'"));
    dm->co.ExecSQL(QStringLiteral("create trigger no_moves for ClientAccount before insert as begin "
                                  "exception e_no_moves; end"));
    TPaymentTaking deposit(37, client, TPaymentKind::pkDeposit, Money(), 4);
    RefreshFromRows(deposit);
    TPaymentRow row;
    // Id 5 is the Gift Card option from SetUp, and the media type has to agree with it.
    // MediaNumber carries the card's row id as text, not its printed code G7.
    row.PayOptionId = 5;
    row.MediaType = TMediaType::mtGiftCard;
    row.Paid = M("20");
    row.MediaNumber = QString::number(card);
    // AddPayment is passed in as a callback so that the debit and the payment succeed or fail
    // together. The trigger's failure must come out as an AppError, with the balance back at 50
    // and no payment row left behind.
    EXPECT_THROW(PayFromGiftCard(dm->co, card, row.Paid, [&] { deposit.AddPayment(row); }), AppError);
    EXPECT_EQ(Value(QStringLiteral("select balance from GiftCard where giftcardid = ?"), {card}).toDouble(),
              50);
    EXPECT_TRUE(Payments(37).isEmpty());
}

// OK on a deposit without a payment method or without an amount says what is missing and keeps the window
// open; without any option to offer the window says where options are made.
TEST_P(TakePaymentWindowTest, ADepositWithoutMethodOrAmountSaysWhy)
{
    Prefs->AutoChooseDefPmntMethod = false;
    const int client = Client();
    // The case without options must stay last: it deletes the PayOption rows, and the earlier
    // cases need them.
    const struct
    {
        const char *name;
        bool options;
        const char *amount;
        const char *message;
    } cases[] = {
        {"no method chosen", true, "20", "Select payment method."},
        {"no amount", true, "", "Type the amount of the deposit."},
        {"no method offered", false, "20",
         "No payment method is offered here: add one with \"Payment Methods...\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.options) Exec(QStringLiteral("delete from PayOption"));
        // Messages pile up over the loop, so they are emptied to let each case compare exactly
        // one.
        prompt.Messages.clear();
        EXPECT_FALSE(Show(40, client, 1, 0, [&](TfrmTakePayment &form) {
            // Cash is selected just for the case that lacks an amount; the others must reach OK
            // with no method. The names are wrapped in QLatin1String because comparing two char
            // pointers would compare addresses.
            if (QLatin1String(c.name) == QLatin1String("no amount")) form.lvPayOptions->SetSelectedValue(1);
            form.OptionClick();
            form.edtAmountPaid->setText(QLatin1String(c.amount));
            if (!c.options) {
                // With nothing to offer, the hint already stands in the method label before OK is
                // pressed, and OK then repeats it as a message.
                EXPECT_EQ(form.lblPaymentMethod->text(), QLatin1String(c.message));
                SaveRendering(QStringLiteral("take-payment-no-options"), &form);
            }
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            EXPECT_TRUE(form.isVisible());
        }));
        EXPECT_EQ(prompt.Messages, QStringList({QLatin1String(c.message)}));
        EXPECT_TRUE(Payments(40).isEmpty());
    }
}

// An amount typed key by key is read as meant under either decimal mark: the other locale's mark counts as
// the decimal mark where nothing else can be meant; a text that could mean two amounts stays in the box and
// is refused with a message, and nothing is taken.
TEST_P(TakePaymentWindowTest, TypedAmountsAreReadAsMeantOrRefused)
{
    // The two marks are not treated alike. With a decimal comma set, "100.50" is still taken as
    // 100.50, but with a decimal point set "100,50" is refused. "1,000.50" is 1000.50 under the
    // point and refused under the comma.
    const struct
    {
        const char *name;
        QChar separator;
        const char *typed;
        const char *taken; // empty: refused
    } cases[] = {
        {"en_US, a decimal comma", u'.', "100,50", ""},
        {"en_US, a decimal point", u'.', "100.50", "100.50"},
        {"en_US, grouped", u'.', "1,000.50", "1000.50"},
        {"de_DE, a decimal comma", u',', "100,50", "100.50"},
        {"de_DE, a decimal point", u',', "100.50", "100.50"},
        {"de_DE, grouped the English way", u',', "1,000.50", ""},
    };
    int order = 50;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetDecimalSeparator(c.separator);
        prompt.Errors.clear();
        const bool refused = *c.taken == 0;
        // The amount due equals the amount expected to be read, so a correct reading pays the
        // order exactly and OK closes the window without change. A wrong reading, such as 10050
        // for 100.50, would show up as change in the stored row. Refused cases just need some
        // amount due.
        CurrentOrderTotals.OrderTotal = refused ? M("100.50") : M(c.taken);
        // Each case pays its own order, 51 to 56, so Payments never returns rows of an earlier
        // case.
        ++order;
        EXPECT_EQ(Show(order, 0, 0, 0,
                       [&](TfrmTakePayment &form) {
                           form.edtAmountPaid->clear();
                           QTest::keyClicks(form.edtAmountPaid, QLatin1String(c.typed));
                           // Checked before OK, to tell a key swallowed while typing from a text
                           // refused afterwards.
                           EXPECT_EQ(form.edtAmountPaid->text(), QLatin1String(c.typed)) << "no key dropped";
                           QTest::mouseClick(form.btnOK, Qt::LeftButton);
                           EXPECT_EQ(form.isVisible(), refused);
                           if (refused) {
                               EXPECT_EQ(form.edtAmountPaid->text(), QLatin1String(c.typed))
                                   << "the text stays";
                           }
                       }),
                  !refused);
        if (refused) {
            EXPECT_EQ(prompt.ErrorTexts(),
                      QStringList({QStringLiteral("\"%1\" is not an amount.").arg(QLatin1String(c.typed))}));
            EXPECT_TRUE(Payments(order).isEmpty());
        } else {
            EXPECT_TRUE(prompt.Errors.isEmpty());
            // Both sides of the comparison are written by toText, so the expected row has the same
            // form as the one Payments builds.
            const QString amount = M(c.taken).toText(2);
            EXPECT_EQ(Payments(order), QStringList({amount + QStringLiteral(" 0.00 ") + amount + " p0"}));
        }
    }
    // The decimal mark is set outside the fixture and TearDown does not touch it. The last case
    // leaves a comma, which would change how later tests read and show amounts.
    SetDecimalSeparator(QChar());
}

// The suite runs on the embedded database alone; WhereName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Db, TakePaymentWindowTest, ::testing::Values(Where::Embedded), WhereName);
