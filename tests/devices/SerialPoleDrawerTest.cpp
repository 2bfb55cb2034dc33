#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/Services.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/POSLineDisplay.h"
#include "devices/opos/PosDevices.h"
#include "devices/opos/SerialServiceObject.h"
#include "devices/payment/TakePayment.h"
#include "devices/printing/BillConfig.h"
#include "devices/printing/CashDrawer.h"
#include "devices/printing/POSCashDrawer.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/OrderTotals.h"
#include "logic/SharedLookups.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/devices/DeviceTestBase.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/devices/SerialLineTest.h"
#include "tests/support/TestSupport.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray DrawerKick = Bytes({0x1B, 0x70, 0x00, 0x19, 0xFA});

// One pole event: cleared, a text at a position, a text at the cursor.
struct PoleEvent
{
    int Row, Column;
    QString At, Text;
    int Attribute;
};

void ShowPoleEvent(TPOSLineDisplay &Pole, const PoleEvent &Event)
{
    ASSERT_TRUE(Pole.Connect() && Pole.ClaimAndEnable());
    Pole.ClearText();
    Pole.DisplayTextAt(Event.Row, Event.Column, Event.At, Event.Attribute);
    Pole.DisplayText(Event.Text, Event.Attribute);
    Pole.Disconnect();
}

// A pole of the device file on one serial line, and the direct serial channel on another.
class DeviceFilePoleTest : public SerialLineTest
{
protected:
    void SetUp() override
    {
        SerialLineTest::SetUp();
        ASSERT_TRUE(comLine.Started());
        ASSERT_TRUE(comFar.IsOpen());
    }
    void UsePole(const QByteArray &Group)
    {
        WriteDeviceFile("[LineDisplay]\nPole1=serial," + line.Port.toUtf8() +
                        (Group.isNull() ? "" : "," + Group) + "\n");
    }
    QTemporaryDir comLines;
    SerialPair comLine{comLines.path(), QStringLiteral("com")};
    FakeSerialDevice comFar{comLine.FarEnd, QByteArray()};
};

// The device-file pole writes what the direct channel writes in the same group, byte for byte; blinking
// changes nothing (neither group has blinking text), control characters never reach the device and a text
// is cut at the display's edge.
TEST_F(DeviceFilePoleTest, WritesTheDirectChannelsBytes)
{
    const QByteArray clear = Bytes({0x0C});
    const struct
    {
        const char *name;
        QByteArray group; // of the device file; null: none given
        const char *comGroup;
        PoleEvent event;
        QByteArray expected;
    } cases[] = {
        {"CD5220",
         "CD5220",
         "CD5220",
         {2, 1, QStringLiteral("Total 12.50"), QStringLiteral(" ok"), 0},
         clear + Bytes({0x1B, 0x24, 0x01, 0x02}) + "Total 12.50" + " ok"},
        {"no group is CD5220",
         QByteArray(),
         "CD5220",
         {2, 1, QStringLiteral("Total 12.50"), QString(), 0},
         clear + Bytes({0x1B, 0x24, 0x01, 0x02}) + "Total 12.50"},
        {"DSP800 sends the row alone",
         "DSP800",
         "DSP800",
         {2, 5, QStringLiteral("Total 12.50"), QString(), 0},
         clear + Bytes({0x04, 0x01, 0x50, 0x02, 0x17}) + "Total 12.50"},
        {"the other group",
         "DM-D210",
         "DM-D210",
         {1, 3, QStringLiteral("Hi"), QString(), 0},
         clear + Bytes({0x1F, 0x24, 0x03, 0x01}) + "Hi"},
        {"blinking sends the same bytes",
         "CD5220",
         "CD5220",
         {2, 1, QStringLiteral("Total 12.50"), QStringLiteral(" ok"), 1},
         clear + Bytes({0x1B, 0x24, 0x01, 0x02}) + "Total 12.50" + " ok"},
        {"control characters are dropped",
         "CD5220",
         "CD5220",
         {1, 1, QStringLiteral("Ann\x1B@\x0C Lee"), QStringLiteral("\r\nBye\x1F"), 0},
         clear + Bytes({0x1B, 0x24, 0x01, 0x01}) + "Ann@ Lee" + "Bye"},
        {"cut at the display's edge",
         "CD5220",
         "CD5220",
         {1, 15, QStringLiteral("Grilled salmon"), QStringLiteral("123456789012345678901234"), 0},
         clear + Bytes({0x1B, 0x24, 0x0F, 0x01}) + "Grille" + "12345678901234567890"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPOSLineDisplay com;
        com.SetConnectionType(QStringLiteral("com"));
        com.ComPort = comLine.Port;
        com.SetCommandGroup(QString::fromLatin1(c.comGroup));
        ShowPoleEvent(com, c.event);
        EXPECT_EQ(comFar.Take(c.expected.size()), c.expected);

        UsePole(c.group);
        TPOSLineDisplay opos;
        opos.SetConnectionType(QStringLiteral("opos"));
        opos.LDN = QStringLiteral("Pole1");
        ShowPoleEvent(opos, c.event);
        EXPECT_EQ(far.Take(c.expected.size()), c.expected);
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// A group the device file does not know and a port that is not there: the opening's message once, with the
// system's reason for the port, and nothing shown; the next event tries again.
TEST_F(DeviceFilePoleTest, UnknownGroupAndMissingPortAreReportedOnce)
{
    const struct
    {
        const char *name;
        QByteArray line;
        QString message;
        bool reason;
    } cases[] = {
        {"unknown group", "Pole1=serial," + line.Port.toUtf8() + ",CD9999",
         QStringLiteral(
             "Could not establish a connection to the corresponding OPOS Service Object.\nInstall native "
             "OPOS drivers provided by manufacturer of Pole"),
         false},
        {"missing port", "Pole1=serial," + lines.path().toUtf8() + "/none,CD5220",
         QStringLiteral("Pole is not connected to the system or is not powered on."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteDeviceFile("[LineDisplay]\n" + c.line + "\n");
        TPOSLineDisplay pole;
        pole.LDN = QStringLiteral("Pole1");
        for (int event = 0; event < 2; ++event) {
            prompt.Errors.clear();
            EXPECT_FALSE(pole.Connect() && pole.ClaimAndEnable());
            ASSERT_EQ(prompt.Errors.size(), 1);
            EXPECT_EQ(prompt.Errors[0].message(), c.message);
            EXPECT_EQ(!prompt.Errors[0].detail().isEmpty(), c.reason)
                << prompt.Errors[0].detail().toStdString();
        }
    }
    EXPECT_TRUE(far.Take(1, 200).isEmpty());
}

// The drawer switch of a serial drawer as the test sets it: pseudo-terminals carry no modem lines.
QSerialPort::PinoutSignals DrawerSwitchLines;

class ScriptedSwitchDrawer : public TSerialCashDrawer
{
public:
    using TSerialCashDrawer::TSerialCashDrawer;

protected:
    QSerialPort::PinoutSignals ModemLines() override { return DrawerSwitchLines; }
};

// A drawer of the device file on a serial line, opened as the till opens it.
class DeviceFileDrawerTest : public SerialLineTest
{
protected:
    void SetUp() override
    {
        SerialLineTest::SetUp();
        drawer.LDN = QStringLiteral("Till");
        drawer.CommandFormat = QStringLiteral("dec");
        drawer.CommandText = QStringLiteral("27;112;0;25;250");
    }
    void TearDown() override
    {
        RegisterOposBackend(QStringLiteral("serial"), CreateSerialServiceObject);
        DrawerSwitchLines = {};
        SerialLineTest::TearDown();
    }
    // The serial backend with the switch on the modem lines of DrawerSwitchLines.
    static void ScriptSwitch()
    {
        RegisterOposBackend(QStringLiteral("serial"), [](const QString &DeviceClass, const QString &Port) {
            std::unique_ptr<TOposServiceObject> drawer;
            if (DeviceClass == QLatin1String("CashDrawer"))
                drawer = std::make_unique<ScriptedSwitchDrawer>(Port.section(QLatin1Char(','), 0, 0),
                                                                Port.endsWith(QLatin1String(",CTS"))
                                                                    ? QSerialPort::ClearToSendSignal
                                                                    : QSerialPort::DataSetReadySignal);
            return drawer;
        });
    }
    TPOSCashDrawer drawer;
};

// The kick of each format reaches the far end as its bytes; a port without modem lines is a drawer without a
// switch, so the opening returns at once.
TEST_F(DeviceFileDrawerTest, CommandOfEachFormatReachesTheFarEnd)
{
    WriteDeviceFile("[CashDrawer]\nTill=serial," + line.Port.toUtf8() + "\n");
    const struct
    {
        const char *text, *format;
        QByteArray expected;
    } cases[] = {
        {"27;112;0;25;250", "dec", DrawerKick}, {"1B,70,00,19,FA", "hex", DrawerKick}, {"Open!", "ansi", "Open!"}};
    for (const auto &c : cases) {
        drawer.CommandText = QString::fromLatin1(c.text);
        drawer.CommandFormat = QString::fromLatin1(c.format);
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(drawer.OpenDrawer()) << c.text;
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(far.Take(c.expected.size()), c.expected) << c.text;
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// A raised switch line keeps the opening waiting until it drops, on DSR or on the line the device file names.
TEST_F(DeviceFileDrawerTest, RaisedSwitchLineKeepsTheOpeningWaiting)
{
    ScriptSwitch();
    const std::pair<const char *, QSerialPort::PinoutSignal> cases[] = {
        {"", QSerialPort::DataSetReadySignal}, {",CTS", QSerialPort::ClearToSendSignal}};
    for (const auto &[field, line] : cases) {
        SCOPED_TRACE(field);
        WriteDeviceFile("[CashDrawer]\nTill=serial," + this->line.Port.toUtf8() + field + "\n");
        TPOSCashDrawer till;
        till.LDN = QStringLiteral("Till");
        till.CommandFormat = QStringLiteral("dec");
        till.CommandText = QStringLiteral("27;112;0;25;250");
        // The other line raised alone is no open drawer.
        DrawerSwitchLines = line == QSerialPort::DataSetReadySignal ? QSerialPort::ClearToSendSignal
                                                              : QSerialPort::DataSetReadySignal;
        EXPECT_TRUE(till.OpenDrawer());
        EXPECT_EQ(far.Take(DrawerKick.size()), DrawerKick);

        DrawerSwitchLines = line;
        QTimer::singleShot(1500, [] { DrawerSwitchLines = {}; });
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(till.OpenDrawer());
        EXPECT_GE(timer.elapsed(), 1400);
        EXPECT_EQ(far.Take(DrawerKick.size()), DrawerKick);
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// A missing port and an unknown switch line give the opening's message once; a write the device does not take
// gives the drawer's own message with the device's reason. The opening answers false and the caller goes on.
TEST_F(DeviceFileDrawerTest, FailuresAreReportedOnce)
{
    const struct
    {
        const char *name;
        QByteArray line;
        const char *message;
    } cases[] = {
        {"missing port", "Till=serial," + lines.path().toUtf8() + "/none",
         "Cash Drawer is not connected to the system or is not powered on."},
        {"unknown switch line", "Till=serial," + line.Port.toUtf8() + ",RTS",
         "Could not establish a connection to the corresponding OPOS Service Object.\nInstall native OPOS "
         "drivers "
         "provided by manufacturer of Cash Drawer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Errors.clear();
        WriteDeviceFile("[CashDrawer]\n" + c.line + "\n");
        TPOSCashDrawer till;
        till.LDN = QStringLiteral("Till");
        EXPECT_FALSE(till.OpenDrawer());
        ASSERT_EQ(prompt.Errors.size(), 1);
        EXPECT_EQ(prompt.Errors[0].message(), c.message);
    }

    prompt.Errors.clear();
    WriteDeviceFile("[CashDrawer]\nTill=fake,till\n");
    FakeOposDevice till(QStringLiteral("till"));
    till.OutputResult = Opos::Timeout;
    EXPECT_FALSE(drawer.OpenDrawer());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "Error during openning Cash Drawer");
    EXPECT_EQ(prompt.Errors[0].detail(), "OPOS code 112");
    EXPECT_TRUE(far.Take(1, 200).isEmpty());
}

// The till as the program sets it up: the drawer and the pole named by the device file on serial lines, the
// payment window with its "Open Cash Drawer" button.
class TillDevicesTest : public DMTestBase
{
protected:
    // The main window's drawer command, as far as the drawer service goes.
    struct TillFrame : FakeStatusBar
    {
        void OpenCashDrawer() override
        {
            auto &drawer = Services::Get<TCashDrawerService>();
            drawer.SetDrawerLDN(CashDrawerLDN);
            if (drawer.CheckDrawerCommand()) drawer.OpenDrawer();
        }
    };

    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(drawerLine.Started() && poleLine.Started()) << "socat did not start";
        ASSERT_TRUE(drawerFar.IsOpen() && poleFar.IsOpen());
        QFile deviceFile(AppFolder + QStringLiteral("opos.ini"));
        ASSERT_TRUE(deviceFile.open(QIODevice::WriteOnly));
        deviceFile.write("[CashDrawer]\nTill=serial," + drawerLine.Port.toUtf8() +
                         "\n[LineDisplay]\nPole1=serial," + poleLine.Port.toUtf8() + ",CD5220\n");
        deviceFile.close();

        Prefs = std::make_unique<TPrefs>();
        Prefs->AutoChooseDefPmntMethod = true;
        Exec(QStringLiteral("delete from PayOption"));
        Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (1, 'Cash', 1)"));
        Exec(QStringLiteral("update PoleEvent set useevent = '1' where code = 'OnAddPayment'"));
        Exec(
            QStringLiteral("insert into PoleMsg (poleeventid, ptext, cursorrow, cursorcolumn, blink) select "
                           "poleeventid, 'Thank you', 2, 1, '1' from PoleEvent where code = 'OnAddPayment'"));
        UsePole = true;
        PoleConMethod = QStringLiteral("opos");
        PoleLDN = QStringLiteral("Pole1");
        RegisterDeviceServices();
        RegisterCashDrawer();
        auto &drawer = Services::Get<TCashDrawerService>();
        drawer.CreateCashDrawer();
        TKeltroMemIniFile ini;
        ini.SetStrings({QStringLiteral("[CashDrawer]"), QStringLiteral("ConMethod=opos"),
                        QStringLiteral("CommandFormat=dec"), QStringLiteral("CommandText=27;112;0;25;250")});
        drawer.LoadDrawerSettings(ini);
        CashDrawerLDN = QStringLiteral("Till");
    }
    void TearDown() override
    {
        if (auto *devices = Services::Slot<TDeviceServices>()) devices->FreeDevices();
        if (auto *drawer = Services::Slot<TCashDrawerService>()) drawer->FreeCashDrawer();
        Services::Register<TDeviceServices>(nullptr);
        Services::Register<TCashDrawerService>(nullptr);
        CurrentOrderTotals = TOrderTotals();
        CashDrawerLDN.clear();
        Prefs.reset();
        ResetSettingsGlobals();
        DMTestBase::TearDown();
    }

    TillFrame frame;
    QTemporaryDir lines;
    SerialPair drawerLine{lines.path(), QStringLiteral("drawer")};
    SerialPair poleLine{lines.path(), QStringLiteral("pole")};
    FakeSerialDevice drawerFar{drawerLine.FarEnd, QByteArray()};
    FakeSerialDevice poleFar{poleLine.FarEnd, QByteArray()};
};

// A cash payment shows the pole's message of the payment, and the window's button opens the drawer.
TEST_P(TillDevicesTest, CashPaymentShowsThePoleMessageAndOpensTheDrawer)
{
    CurrentOrderTotals.OrderTotal = Money::fromText(QStringLiteral("12.5"));
    OnNextModal([](QWidget *Modal) {
        auto *form = qobject_cast<TfrmTakePayment *>(Modal);
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->btnOpenCashDrawer->isVisibleTo(form));
        form->edtAmountPaid->setText(QStringLiteral("20"));
        QTest::mouseClick(form->btnOpenCashDrawer, Qt::LeftButton);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
        if (form->isVisible()) QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowTakePayment(41, 0, 0, 0));
    const QByteArray shown = Bytes({0x0C, 0x1B, 0x24, 0x01, 0x02}) + "Thank you";
    EXPECT_EQ(poleFar.Take(shown.size()), shown);
    EXPECT_EQ(drawerFar.Take(DrawerKick.size()), DrawerKick);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// The bill configuration's device boxes list the drawer and the pole of the device file.
TEST_P(TillDevicesTest, BillConfigurationListsTheDevices)
{
    MemIni = std::make_unique<TKeltroMemIniFile>();
    TfrmBillConfig form(1);
    form.Load();
    form.resize(640, 560);
    form.show();
    form.pgcMain->setCurrentWidget(form.tsCashDrawer);
    for (QComboBox *box : {form.cbxCashDrawerLDN, form.cbxPoleLDN}) {
        box->showPopup();
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        EXPECT_EQ(names, QStringList({"Till", "Pole1"})) << box->objectName().toStdString();
        box->setCurrentIndex(box == form.cbxCashDrawerLDN ? 0 : 1);
        box->hidePopup();
    }
    form.cbxPoleLDN->showPopup();
    SaveRendering(QStringLiteral("BillConfig-device-file-devices"), &form);
    SaveRendering(QStringLiteral("BillConfig-device-file-devices-list"), form.cbxPoleLDN->view()->window());
    form.cbxPoleLDN->hidePopup();
    MemIni.reset();
}

INSTANTIATE_TEST_SUITE_P(Db, TillDevicesTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace
