/*
 * Checks that a customer display gets exactly the expected output over two channels: a serial line
 * whose far end is read back, and a fake OPOS device that logs its calls. Each event runs in the
 * same order, Connect, ClaimAndEnable, the text calls and Disconnect, and several expectations
 * rest on what survives from one round to the next. The last test drives the display from database
 * rows through the settings window. Errors gather in the shared prompt, so an empty prompt is part
 * of a pass.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/opos/PoleDetails.h"
#include "devices/opos/POSLineDisplay.h"
#include "devices/opos/PosDevices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/system/AppFolder.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/devices/DeviceTestBase.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/devices/SerialLineTest.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// A pole display on a serial line; the test reads what reaches the far end.
class ComPoleTest : public SerialLineTest
{
protected:
    void SetUp() override
    {
        SerialLineTest::SetUp();
        pole.SetConnectionType(QStringLiteral("com"));
        pole.ComPort = line.Port;
    }
    TPOSLineDisplay pole;
};

// "Total" at row 2, column 1 in each dialect, after the clear byte.
TEST_F(ComPoleTest, CursorCommandsOfTheThreeDialects)
{
    const QByteArray total = "Total";
    const struct
    {
        const char *group;
        // The call names row 2, column 1, but the CD5220 and DM-D210 commands carry the column
        // first and the row last: 0x01, 0x02.
        QByteArray cursor;
    } cases[] = {{"CD5220", Bytes({0x1B, 0x24, 0x01, 0x02})},
                 {"DSP800", Bytes({0x04, 0x01, 0x50, 0x02, 0x17})},
                 {"DM-D210", Bytes({0x1F, 0x24, 0x01, 0x02})}};
    // One pole object serves all the rounds: unlike the connection kind, a command group set
    // between Disconnect and the next Connect does take effect.
    for (const auto &c : cases) {
        pole.SetCommandGroup(QString::fromLatin1(c.group));
        ASSERT_TRUE(pole.Connect() && pole.ClaimAndEnable()) << c.group;
        pole.ClearText();
        // The last argument, 1 here and 0 in the next call, adds no bytes on the serial channel.
        pole.DisplayTextAt(2, 1, QStringLiteral("Total"), 1);
        pole.DisplayText(QStringLiteral(" ok"), 0);
        pole.Disconnect();
        // DisplayText sends no position of its own and carries on behind "Total". For CD5220 that
        // makes 1 + 4 + 5 + 3 = 13 bytes.
        const QByteArray expected = Bytes({0x0C}) + c.cursor + total + " ok";
        EXPECT_EQ(far.Take(expected.size()), expected) << c.group;
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// The channel's kind is fixed by the first Connect: a later "opos" still writes to the port.
TEST_F(ComPoleTest, ConnectionKindActsOnlyAfterARestart)
{
    // This round sends no text, so the 0x0C read below can only come from the second one.
    ASSERT_TRUE(pole.Connect() && pole.ClaimAndEnable());
    pole.Disconnect();
    pole.SetConnectionType(QStringLiteral("opos"));
    ASSERT_TRUE(pole.Connect() && pole.ClaimAndEnable());
    EXPECT_TRUE(pole.IsComChannel());
    pole.ClearText();
    EXPECT_EQ(far.Take(1), Bytes({0x0C}));
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// Connect gives true even for a port that does not exist; the failure comes from ClaimAndEnable,
// and the two calls together show one message.
TEST_F(ComPoleTest, MissingPortIsReportedWithText817)
{
    pole.ComPort = lines.path() + QStringLiteral("/none");
    EXPECT_TRUE(pole.Connect());
    EXPECT_FALSE(pole.ClaimAndEnable());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 817);
    EXPECT_EQ(prompt.Errors[0].message(), "Cannot connect to Pole via COM port.");
}

// The OPOS display stays open between events: each event claims and enables it, and closing only releases
// it. A refused claim drops the control, and the next event opens it anew.
TEST_F(DeviceTest, OposPoleIsClaimedForEachEventAndKeptOpen)
{
    WriteDeviceFile("[LineDisplay]\nFront=fake,front\n");
    FakeOposDevice front(QStringLiteral("front"));
    TPOSLineDisplay pole;
    pole.SetConnectionType(QStringLiteral("opos"));

    // LDN is still empty, so Connect itself fails, with two messages. The device is not touched:
    // Opens is still 1 after the two good rounds below.
    EXPECT_FALSE(pole.Connect());
    ASSERT_EQ(prompt.Errors.size(), 2);
    EXPECT_EQ(prompt.Errors[0].textNo(), 737);
    EXPECT_EQ(prompt.Errors[0].message(), "Logical Device Name for Pole is not specified.");
    EXPECT_TRUE(prompt.Errors[1].message().startsWith("Specified Logical Device Name (LDN) not found for Pole"));
    // Cleared so that the single error expected further down can only be the refused claim.
    prompt.Errors.clear();

    pole.LDN = QStringLiteral("Front");
    for (int event = 0; event < 2; ++event) {
        ASSERT_TRUE(pole.Connect() && pole.ClaimAndEnable());
        EXPECT_TRUE(front.Enabled);
        pole.ClearText();
        pole.DisplayTextAt(2, 1, QStringLiteral("Total"), 1);
        pole.DisplayText(QStringLiteral("Thanks"), 0);
        pole.Disconnect();
        EXPECT_FALSE(front.Enabled);
    }
    EXPECT_EQ(front.Opens, 1);
    EXPECT_EQ(front.Closes, 0);
    // The fake logs one line per text call, with tabs between the arguments; claiming, enabling
    // and releasing leave no line in it.
    const QByteArray event = "ClearText\nDisplayTextAt\t2\t1\tTotal\t1\nDisplayText\tThanks\t0\n";
    EXPECT_EQ(front.Printed, event + event);

    front.ClaimResult = 102;
    // Connect still succeeds because the control is open from the earlier rounds; only the claim
    // is refused, and that raises Closes from 0 to 1.
    EXPECT_TRUE(pole.Connect());
    EXPECT_FALSE(pole.ClaimAndEnable());
    EXPECT_EQ(front.Closes, 1);
    ASSERT_EQ(prompt.Errors.size(), 1);
    front.ClaimResult = 0;
    ASSERT_TRUE(pole.Connect() && pole.ClaimAndEnable());
    EXPECT_EQ(front.Opens, 2);
}

// The program's pole service with the settings of the customer-display messages; "Show Message" of the Pole
// Settings window shows the current event's messages on a serial pole.
class PoleSettingsTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the setup has to stop
        // here by itself.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(line.Started()) << "socat did not start";
        RegisterDeviceServices();
        // These settings are globals and outlive the test, which is why TearDown switches the pole
        // off and resets the connection.
        UsePole = true;
        PoleOnFlagged = false;
        PoleConMethod = QStringLiteral("com");
        PoleCOMPort = line.Port;
        PoleCommandGroup = QStringLiteral("CD5220");
    }
    void TearDown() override
    {
        // The devices are freed while the service can still be reached through its slot. The slot
        // may be empty if SetUp stopped early.
        if (auto *devices = Services::Slot<TDeviceServices>()) devices->FreeDevices();
        Services::Register<TDeviceServices>(nullptr);
        UsePole = false;
        PoleConMethod = QStringLiteral("opos");
        PoleCOMPort = QStringLiteral("COM1");
        DMTestBase::TearDown();
    }
    // The serial line starts before the database opens: socat must not inherit the embedded engine's lock.
    QTemporaryDir lines;
    // Must stay below the folder member: members are built in order of declaration, and this one
    // takes its path from the folder.
    SerialPair line{lines.path(), QStringLiteral("pole")};
};

// Follows two PoleMsg rows to the bytes on the line, then edits one in the window and sends again,
// checking both the table and the display.
TEST_P(PoleSettingsTest, ShowMessageSendsTheCurrentEventsMessages)
{
    FakeSerialDevice far(line.FarEnd, QByteArray());
    ASSERT_TRUE(far.IsOpen());
    Exec(QStringLiteral("update PoleEvent set useevent='1'"));
    const int event = Value(QStringLiteral("select poleeventid from PoleEvent where code='OnNewOrder'")).toInt();
    Exec(QStringLiteral("insert into PoleMsg (poleeventid, ptext, cursorrow, cursorcolumn, blink) values "
                        "(?, 'Welcome', 1, 1, '0')"),
         {event});
    // This message is given no row or column, so its text follows "Welcome" without a cursor
    // command in between.
    Exec(QStringLiteral("insert into PoleMsg (poleeventid, ptext, blink) values (?, 'Have a nice day', '1')"),
         {event});

    TfrmPoleDetails form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Pole Settings");
    // Making OnNewOrder the current event is what selects the messages to show.
    ASSERT_TRUE(dm->qryPoleEvent->Locate(QStringLiteral("code"), QStringLiteral("OnNewOrder")));
    EXPECT_TRUE(form.chkUseEvent->isChecked());
    EXPECT_EQ(dm->tblPoleMsg->RecordCount(), 2);
    SaveRendering(QStringLiteral("devices-pole-settings"), &form);

    form.btnShowMessage->click();
    // One clear byte opens the whole event, not each message.
    const QByteArray expected = Bytes({0x0C, 0x1B, 0x24, 0x01, 0x01}) + "Welcome" + "Have a nice day";
    EXPECT_EQ(far.Take(expected.size()), expected);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();

    // A message's position typed in the boxes is saved with the row.
    dm->tblPoleMsg->First();
    // With the old text selected, the typed 2 replaces the 1 instead of joining it.
    form.edtRow->selectAll();
    QTest::keyClicks(form.edtRow, QStringLiteral("2"));
    // QLineEdit gives this signal on Return or on losing focus, and neither key clicks nor click()
    // cause that here, so it is sent by hand.
    Q_EMIT form.edtRow->editingFinished();
    form.btnShowMessage->click();
    EXPECT_EQ(Value(QStringLiteral("select cursorrow from PoleMsg where ptext='Welcome'")).toInt(), 2);
    const QByteArray moved = Bytes({0x0C, 0x1B, 0x24, 0x01, 0x02}) + "Welcome" + "Have a nice day";
    EXPECT_EQ(far.Take(moved.size()), moved);
}

// Runs each PoleSettingsTest case once, on the embedded engine.
INSTANTIATE_TEST_SUITE_P(Db, PoleSettingsTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
