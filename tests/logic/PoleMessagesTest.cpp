/*
 * Runs ShowPoleMessage against a test database and checks two results: the calls that reach a
 * recording pole display and the texts echoed on a fake order screen. SetUp fixes the amounts, the
 * money format and the pole settings and marks the events as used. A test then adds message rows
 * with AddMessage, lets Show run the event on freshly read rows, and compares the display's calls
 * with Sent, which puts the connect, clear and disconnect calls around the expected texts.
 * PoleGreeting is checked apart from this, without a database.
 */
#include "logic/PoleMessages.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include "logic/PaymentValues.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/Amounts.h"
#include <QRegularExpression>

namespace {

// The pole display as a script: records every call; Connects says whether it opens.
class FakeDisplay : public TDeviceServices
{
public:
    // The object registers itself as the device service, and its destructor takes the registration
    // back, so no pointer to a destroyed display stays behind for the next test.
    FakeDisplay() { Services::Register<TDeviceServices>(this); }
    ~FakeDisplay() override { Services::Register<TDeviceServices>(nullptr); }

    void FreeDevices() override {}
    void StartCallerID(const QString &, int, bool, const QString &, std::function<void(const TCallerIDData &)>) override
    {
    }
    void ShowCallerIDNotification(const TCallerIDData &) override {}
    bool ConnectPole(const QString &ConnectionType, const QString &LDN, const QString &ComPort,
                     const QString &CommandGroup) override
    {
        // The parts are joined by one blank, so an empty part shows as two blanks in a row: with
        // an empty LDN the entry reads "Connect com  COM2 CD5220".
        Calls << QStringList{"Connect", ConnectionType, LDN, ComPort, CommandGroup}.join(' ');
        // Recorded before the answer is given, so a refused connection still leaves its "Connect"
        // entry.
        return Connects;
    }
    void DisplayText(const QString &Text, bool Blink) override
    {
        // Both values go in with one arg call, so a "%2" inside the text is not taken for a place
        // marker.
        Calls << QStringLiteral("Text %1%2").arg(Text, Blink ? " blinking" : "");
    }
    void DisplayTextAt(int Row, int Column, const QString &Text, bool Blink) override
    {
        Calls << QStringLiteral("At %1,%2 %3%4").arg(Row).arg(Column).arg(Text, Blink ? " blinking" : "");
    }
    void ClearPoleText() override { Calls << "Clear"; }
    void Disconnect() override { Calls << "Disconnect"; }

    bool Connects = true;
    QStringList Calls;
};

// The events of the database, a display on "COM2", an order total of 17.50, the payment window's figures and
// amounts as "$0.00".
class PoleMessagesTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal failure in the base class only leaves that function; without this check the code
        // below would go on to use a database that may not be open.
        if (HasFatalFailure()) return;
        // Reset first, since a reset after the assignments below could undo them.
        ResetSettingsGlobals();
        MoneyFormat = "0.00";
        SetCurrencyPrecision(MoneyFormat);
        CurrencySign = "$";
        CurrencyAlign = 1;
        UsePole = true;
        PoleOnFlagged = true;
        PoleConMethod = "com";
        PoleCOMPort = "COM2";
        screen.Total = M("17.5");
        // The figures fit together: 20 paid less 2.50 change is 17.50 net, and 5 paid less 1
        // change is 4 net.
        PaymentTotalPaid = M("20");
        PaymentTotalChange = M("2.5");
        PaymentTotalNet = M("17.5");
        PaymentPaid = M("5");
        PaymentChange = M("1");
        PaymentNet = M("4");
        PaymentAmountDue = M("0");
        Exec(QStringLiteral("update poleevent set useevent = '1'"));
    }
    void TearDown() override
    {
        // These figures are globals and outlive the fixture, so they go back to an empty amount
        // for the next test.
        for (Money *value : {&PaymentTotalPaid, &PaymentTotalChange, &PaymentTotalNet, &PaymentPaid,
                             &PaymentChange, &PaymentNet, &PaymentAmountDue})
            *value = Money();
        ResetSettingsGlobals();
        DMTestBase::TearDown();
    }
    void AddMessage(const QString &code, const QString &text, const QVariant &row = {},
                    const QVariant &column = {}, const char *blink = "0")
    {
        // The event's key is looked up by its code, so a code that is not in poleevent inserts no
        // row and raises no error. A row or column that is not given is bound as a null of type
        // int and stored as null, not as 0.
        Exec(QStringLiteral("insert into polemsg (poleeventid, ptext, cursorrow, cursorcolumn, blink) "
                            "select poleeventid, ?, ?, ?, ? from poleevent where code = ?"),
             {text, row.isValid() ? row : QVariant(QMetaType::fromType<int>()),
              column.isValid() ? column : QVariant(QMetaType::fromType<int>()), QString::fromLatin1(blink), code});
    }
    // The event shown with the rows as they are now.
    void Show(const QString &code, const TPoleTags &tags = {})
    {
        // Both queries are closed so that rows or flags changed by the test are read again instead
        // of being served from a result that is already open.
        dm->tblPoleMsg->Close();
        dm->qryPoleEvent->Close();
        display.Calls.clear();
        screen.FlaggedTexts.clear();
        ShowPoleMessage(code, tags);
    }
    QStringList Sent(const QStringList &texts)
    {
        return QStringList{"Connect com  COM2 CD5220", "Clear"} + texts + QStringList{"Disconnect"};
    }

    // Declared before the screen, which takes a reference to it when it is constructed.
    CallLog log;
    FakeOrderScreen screen{log};
    FakeDisplay display;
};

} // namespace

// Pins the borders to the second: 5:00:00 still belongs to the evening and the morning starts one
// second later, while 12:00:00 and 18:00:00 already belong to the next greeting.
TEST(PoleGreeting, FollowsTheTimeOfDay)
{
    const struct
    {
        QTime time;
        const char *greeting;
    } cases[] = {
        {QTime(0, 0), "Good evening!"},         {QTime(5, 0, 0), "Good evening!"},
        {QTime(5, 0, 1), "Good morning!"},      {QTime(11, 59, 59), "Good morning!"},
        {QTime(12, 0, 0), "Good afternoon!"},   {QTime(17, 59, 59), "Good afternoon!"},
        {QTime(18, 0, 0), "Good evening!"},     {QTime(23, 59, 59), "Good evening!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PoleGreeting(c.time), c.greeting) << c.time.toString().toStdString();
}

// An event without rows shows its built-in text on the display and as the echo.
TEST_P(PoleMessagesTest, EventsWithoutRowsShowTheirDefaultText)
{
    // The amounts come from SetUp: OnAddPayment gives the paid 5, the change 1 and the amount due
    // 0, and OnClosePaymentWindow the 17.50, the 20 paid in total and its change of 2.50.
    const struct
    {
        const char *code;
        QString text;
    } cases[] = {
        {"OnNewOrder", "Welcome"},
        {"OnAddItemToOrder", "$3.20 Wine"},
        {"OnShowPaymentWindow", "$17.50"},
        {"OnAddPayment", "$5.00 $1.00 $0.00"},
        {"OnClosePaymentWindow", "$17.50 $20.00 $2.50"},
        {"OnPrintBill", "$17.50"},
    };
    for (const auto &c : cases) {
        Show(c.code, {{"<itemname>", "Wine"}, {"<itemprice>", "$3.20"}});
        EXPECT_EQ(display.Calls, Sent({"Text " + c.text})) << c.code;
        EXPECT_EQ(screen.FlaggedTexts, QStringList{c.text}) << c.code;
    }
}

TEST_P(PoleMessagesTest, RowsAreFilledAndSentInTurnTheEchoKeepsTheLast)
{
    // The tag in capitals is filled from the caller's "<itemname>", so tags are matched whatever
    // their case.
    AddMessage("OnAddItemToOrder", "<ITEMNAME> <itemprice> of <total>, <paid>/<change>/<net>/<amountdue>");
    AddMessage("OnAddItemToOrder", "<totalpaid> <totalchange> <totalnet>", 2, 3, "1");
    Show("OnAddItemToOrder", {{"<itemname>", "Wine"}, {"<itemprice>", "$3.20"}});
    EXPECT_EQ(display.Calls, Sent({"Text Wine $3.20 of $17.50, $5.00/$1.00/$4.00/$0.00",
                                   "At 2,3 $20.00 $2.50 $17.50 blinking"}));
    EXPECT_EQ(screen.FlaggedTexts.last(), "$20.00 $2.50 $17.50");
}

// The caller's tags are filled before the greeting, the date and time first of all.
TEST_P(PoleMessagesTest, TagsFollowTheirOrder)
{
    AddMessage("OnNewOrder", "<date> <time> <who>");
    // The value of "<who>" is itself a tag. It comes out as a greeting only because the greeting
    // is filled in after the caller's tags.
    Show("OnNewOrder", {{"<who>", "<greeting>"}});
    ASSERT_EQ(screen.FlaggedTexts.size(), 1);
    const QString text = screen.FlaggedTexts[0];
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Good (morning|afternoon|evening)!$")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

// Text is written at a position only when both the row and the column are set.
TEST_P(PoleMessagesTest, PositionNeedsBothRowAndColumn)
{
    AddMessage("OnPrintBill", "row only", 2);
    AddMessage("OnPrintBill", "column only", QVariant(), 4);
    AddMessage("OnPrintBill", "both", 2, 4);
    Show("OnPrintBill");
    EXPECT_EQ(display.Calls, Sent({"Text row only", "Text column only", "At 2,4 both"}));
}

TEST_P(PoleMessagesTest, WhatIsShownFollowsTheSettingsAndTheEvent)
{
    AddMessage("OnNewOrder", "Hello");
    struct Case
    {
        const char *name;
        bool usePole, onFlagged, connects;
        const char *code;
        QStringList calls;
        QStringList echo;
    } cases[] = {
        {"only_the_echo", false, true, true, "OnNewOrder", {}, {"Hello"}},
        {"only_the_display", true, false, true, "OnNewOrder", Sent({"Text Hello"}), {}},
        {"neither", false, false, true, "OnNewOrder", {}, {}},
        {"failing_display_shows_nothing", true, true, false, "OnNewOrder", {"Connect com  COM2 CD5220"}, {}},
        {"unknown_event", true, true, true, "OnSomethingElse", {}, {}},
    };
    // With a display that fails to open, the echo stays empty although PoleOnFlagged is set, and
    // neither "Clear" nor "Disconnect" follows the connection attempt. With UsePole off the
    // display is not touched, yet the echo still appears.
    for (const Case &c : cases) {
        UsePole = c.usePole;
        PoleOnFlagged = c.onFlagged;
        display.Connects = c.connects;
        Show(c.code);
        EXPECT_EQ(display.Calls, c.calls) << c.name;
        EXPECT_EQ(screen.FlaggedTexts, c.echo) << c.name;
    }
}

// The event has a row to show, but its useevent flag is off, so not even a connection is tried.
TEST_P(PoleMessagesTest, UnusedEventShowsNothing)
{
    AddMessage("OnNewOrder", "Hello");
    Exec(QStringLiteral("update poleevent set useevent = '0' where code = 'OnNewOrder'"));
    Show("OnNewOrder");
    EXPECT_TRUE(display.Calls.isEmpty());
    EXPECT_TRUE(screen.FlaggedTexts.isEmpty());
}

// Without the POS devices in the program the display cannot be opened: nothing is shown, nothing raised.
TEST_P(PoleMessagesTest, ProgramWithoutDevicesShowsNothing)
{
    // PoleOnFlagged is still on here, so the empty echo comes from the missing device service.
    Services::Register<TDeviceServices>(nullptr);
    Show("OnNewOrder");
    EXPECT_TRUE(screen.FlaggedTexts.isEmpty());
    Services::Register<TDeviceServices>(&display);
}

INSTANTIATE_TEST_SUITE_P(Db, PoleMessagesTest, ::testing::Values(Where::Embedded), WhereName);
