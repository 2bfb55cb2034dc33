#include "devices/opos/POSScanner.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/POSMSR.h"
#include "tests/devices/DeviceTestBase.h"
#include <QCoreApplication>

namespace {

// A scanner and a card reader on fake devices; Labels and Cards collect what reached which handler.
class POSScannerTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        WriteDeviceFile("[Scanner]\nFront=fake,front\nBack=fake,back\n[MSR]\nDesk=fake,desk\n");
    }
    TBarcodeScannerDevice::DataHandler Collect(const QString &Who)
    {
        return [this, Who](const QString &label) { Labels.append(Who + QLatin1Char(':') + label); };
    }
    // Scans the label on the device and lets the event loop deliver it.
    void Scan(FakeOposDevice &Device, const QByteArray &Label)
    {
        Device.Send(Label);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    FakeOposDevice front{QStringLiteral("front")}, back{QStringLiteral("back")}, desk{QStringLiteral("desk")};
    QStringList Labels;
};

} // namespace

// With no logical device name nothing opens, nothing is shown, and the scanner never receives.
TEST_F(POSScannerTest, EmptyNameChangesNothing)
{
    TPOSScanner scanner;
    TPOSMSR reader;
    scanner.EnableDevice();
    scanner.PushHandler(Collect(QStringLiteral("dialog")));
    EXPECT_FALSE(scanner.IsReceiving());
    scanner.PopHandler();
    scanner.DisableDevice();
    reader.PushHandler([](const TMSRData &) {}, {});
    reader.EnableDevice();
    EXPECT_FALSE(reader.IsReceiving());
    reader.PopHandler();
    EXPECT_EQ(front.Opens + desk.Opens, 0);
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A dialog that pushes over a disabled scanner leaves it disabled when it pops, and the page's handler back.
TEST_F(POSScannerTest, PushWhileDisabledThenPopLeavesItDisabled)
{
    TPOSScanner scanner;
    scanner.SetLDN(QStringLiteral("Front"));
    scanner.SetDataHandler(Collect(QStringLiteral("page")));
    scanner.PushHandler(Collect(QStringLiteral("dialog")));
    EXPECT_TRUE(scanner.IsReceiving());
    Scan(front, "A1");
    scanner.PopHandler();
    EXPECT_FALSE(scanner.IsReceiving());
    Scan(front, "A2");
    scanner.EnableDevice();
    Scan(front, "A3");
    EXPECT_EQ(Labels, QStringList({"dialog:A1", "page:A3"}));
    EXPECT_EQ(front.Opens, 1);
}

// Each dialog on top gets the scans; the page has them again once the last dialog popped.
TEST_F(POSScannerTest, StackedDialogsGiveThePageItsScansBack)
{
    TPOSScanner scanner;
    scanner.SetLDN(QStringLiteral("Front"));
    scanner.SetDataHandler(Collect(QStringLiteral("page")));
    scanner.EnableDevice();
    Scan(front, "1");
    scanner.PushHandler(Collect(QStringLiteral("first")));
    Scan(front, "2");
    scanner.PushHandler(Collect(QStringLiteral("second")));
    Scan(front, "3");
    scanner.PopHandler();
    Scan(front, "4");
    scanner.PopHandler();
    Scan(front, "5");
    EXPECT_TRUE(scanner.IsReceiving());
    EXPECT_EQ(Labels, QStringList({"page:1", "first:2", "second:3", "first:4", "page:5"}));
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A new name while the device is open closes the old device and opens the new one, still receiving; no name
// closes it.
TEST_F(POSScannerTest, NewNameWhileOpenSwitchesDevices)
{
    TPOSScanner scanner;
    scanner.SetLDN(QStringLiteral("Front"));
    EXPECT_EQ(front.Opens, 0); // opened on first use only
    scanner.SetDataHandler(Collect(QStringLiteral("page")));
    scanner.EnableDevice();
    scanner.SetLDN(QStringLiteral("Back"));
    EXPECT_EQ(front.Closes, 1);
    EXPECT_EQ(back.Opens, 1);
    EXPECT_TRUE(scanner.IsReceiving());
    Scan(front, "old");
    Scan(back, "new");
    EXPECT_EQ(Labels, QStringList({"page:new"}));
    scanner.SetLDN(QString());
    EXPECT_EQ(back.Closes, 1);
    EXPECT_FALSE(scanner.IsReceiving());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A device that fails to open says so once per attempt; the next enabling tries again.
TEST_F(POSScannerTest, FailedOpenIsShownOncePerAttempt)
{
    TPOSScanner scanner;
    scanner.SetLDN(QStringLiteral("Front"));
    front.OpenResult = Opos::NoHardware;
    scanner.PushHandler(Collect(QStringLiteral("dialog")));
    EXPECT_FALSE(scanner.IsReceiving());
    scanner.PopHandler();
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({"Barcode Scanner is not connected to the system or is not powered on."}));
    front.OpenResult = Opos::Success;
    scanner.EnableDevice();
    EXPECT_TRUE(scanner.IsReceiving());
    EXPECT_EQ(front.Opens, 2);
    EXPECT_EQ(prompt.Errors.size(), 1);
}

// Two swipes reach the handler twice, whole, and a read error reaches the error handler.
TEST_F(POSScannerTest, EverySwipeAndErrorReachesTheReadersHandlers)
{
    TPOSMSR reader;
    reader.SetLDN(QStringLiteral("Desk"));
    QList<TMSRData> cards;
    QList<int> errors;
    reader.PushHandler([&](const TMSRData &card) { cards.append(card); },
                       [&](int code, int extended, int locus) { errors << code << extended << locus; });
    desk.Send("%B4111^GUEST/A^2512?");
    desk.Send("%B5500^HOST/B^2601?");
    ASSERT_TRUE(WaitFor([&] { return cards.size() == 2; }));
    EXPECT_EQ(cards[0].Surname, "GUEST");
    EXPECT_EQ(cards[1].AccountNumber, "5500");
    desk.SendError(Opos::Failure, 7);
    ASSERT_TRUE(WaitFor([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QList<int>({Opos::Failure, 7, Opos::LocusInput}));
    desk.Send(";4111=2512?");
    ASSERT_TRUE(WaitFor([&] { return cards.size() == 3; }));
    EXPECT_TRUE(reader.IsReceiving());
    reader.PopHandler();
    EXPECT_FALSE(reader.IsReceiving());
}
