#include "devices/opos/POSMSR.h"
#include "devices/opos/POSScanner.h"
#include "tests/devices/DeviceTestBase.h"
#include <QCoreApplication>

namespace {

// A scanner and a card reader on serial lines of their own, fed by the test from the far ends.
class SerialDevicesTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(scannerLine.Started() && readerLine.Started()) << "socat did not start";
        WriteDeviceFile("[Scanner]\nFront=serial," + scannerLine.Port.toUtf8() + "\n[MSR]\nDesk=serial," +
                        readerLine.Port.toUtf8() + "\n");
        scanner.SetLDN(QStringLiteral("Front"));
        reader.SetLDN(QStringLiteral("Desk"));
    }
    TBarcodeScannerDevice::DataHandler Collect(const QString &Who)
    {
        return [this, Who](const QString &label) { Labels.append(Who + QLatin1Char(':') + label); };
    }
    // Scans Label and waits until the scan came through.
    bool Scan(const QByteArray &Label)
    {
        const qsizetype before = Labels.size();
        scannerLine.Write(Label + "\r");
        return WaitFor([&] { return Labels.size() > before; });
    }

    QTemporaryDir lines;
    SerialPair scannerLine{lines.path(), QStringLiteral("scanner")};
    SerialPair readerLine{lines.path(), QStringLiteral("reader")};
    TPOSScanner scanner;
    TPOSMSR reader;
    QStringList Labels;
};

} // namespace

// A label and a swipe written in pieces reach the pushed handlers once, whole, field by field.
TEST_F(SerialDevicesTest, ScanAndSwipeReachThePushedHandlers)
{
    scanner.PushHandler(Collect(QStringLiteral("dialog")));
    QList<TMSRData> cards;
    reader.PushHandler([&](const TMSRData &card) { cards.append(card); }, {});
    ASSERT_TRUE(scanner.IsReceiving());
    ASSERT_TRUE(reader.IsReceiving());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();

    scannerLine.Write("4006");
    QCoreApplication::processEvents();
    scannerLine.Write("381333931\r\n");
    readerLine.Write("%B4111^GUE");
    QCoreApplication::processEvents();
    readerLine.Write("ST/A^2512?\r");
    ASSERT_TRUE(WaitFor([&] { return !Labels.isEmpty() && !cards.isEmpty(); }));
    EXPECT_EQ(Labels, QStringList({"dialog:4006381333931"}));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].Track1Data, "B4111^GUEST/A^2512");
    EXPECT_EQ(cards[0].AccountNumber, "4111");
    EXPECT_EQ(cards[0].Surname, "GUEST");
    EXPECT_EQ(cards[0].FirstName, "A");
    EXPECT_EQ(cards[0].ExpirationDate, "2512");

    readerLine.Write(";5500=2601?\r");
    ASSERT_TRUE(WaitFor([&] { return cards.size() == 2; }));
    EXPECT_EQ(cards[1].AccountNumber, "5500");
}

// A page under two stacked dialogs gets the scans again after both closed.
TEST_F(SerialDevicesTest, PageUnderTwoDialogsGetsItsScansBack)
{
    scanner.SetDataHandler(Collect(QStringLiteral("page")));
    scanner.EnableDevice();
    ASSERT_TRUE(Scan("1"));
    scanner.PushHandler(Collect(QStringLiteral("login")));
    scanner.PushHandler(Collect(QStringLiteral("chooser")));
    ASSERT_TRUE(Scan("2"));
    scanner.PopHandler();
    ASSERT_TRUE(Scan("3"));
    scanner.PopHandler();
    ASSERT_TRUE(Scan("4"));
    EXPECT_EQ(Labels, QStringList({"page:1", "chooser:2", "login:3", "page:4"}));
}

// A port that does not exist is reported as a device not connected, once, with the system's reason.
TEST_F(SerialDevicesTest, MissingPortIsNotConnected)
{
    WriteDeviceFile("[Scanner]\nGone=serial," + lines.path().toUtf8() + "/nothing\n");
    scanner.SetLDN(QStringLiteral("Gone"));
    scanner.EnableDevice();
    EXPECT_FALSE(scanner.IsReceiving());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "Barcode Scanner is not connected to the system or is not powered on.");
    EXPECT_FALSE(prompt.Errors[0].detail().isEmpty());
}
