/*
 * Checks how OPOS result codes become messages, how COM names map to serial device paths, how a
 * card swipe splits into fields, and how devices are opened by their names in the device file. The
 * plain checks take a code and leave what they said in a TestPrompt, which the test then reads.
 * The device file tests write their own file first and open through it, with a FakeOposDevice
 * answering behind the fake entries. Apart from the creation error at the end, messages are
 * compared whole, so a changed word or line break fails here.
 */
#include "devices/opos/OposChecks.h"
#include "devices/SerialPortName.h"
#include "devices/opos/OposControl.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/SwipeTracks.h"
#include "tests/devices/DeviceTestBase.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Starts with a line break because it is appended directly to a message. Claim failures end with
// these lines, open failures do not.
const QString Closing = QStringLiteral("\nTry to close all programs using this device."
                                       "\nOr restart computer if you still see this error message.");

// A failing result code and its text without the common tail.
struct MessageCase
{
    int code;
    const char *message;
};

// Each code fails the check with its one message (followed by Tail); 0 passes silently.
void ExpectMessages(bool (*Check)(const QString &, int), const char *Device,
                    std::initializer_list<MessageCase> Cases, const QString &Tail = QString())
{
    for (const MessageCase &c : Cases) {
        SCOPED_TRACE(c.code);
        // A new prompt for each code, so the list compared below holds the errors of this call
        // alone and a message shown twice fails too.
        TestPrompt prompt;
        EXPECT_FALSE(Check(QString::fromLatin1(Device), c.code));
        EXPECT_EQ(prompt.ErrorTexts(), QStringList({QString::fromLatin1(c.message) + Tail}));
    }
    TestPrompt prompt;
    EXPECT_TRUE(Check(QString::fromLatin1(Device), 0));
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

} // namespace

// Release 1.9 and later pass (major * 1000 + minor above 1008), whatever the build number.
TEST(OposChecks, VersionPassesFromRelease19On)
{
    // The last three digits are the build: 1008999 is 1008 with build 999 and still fails, while
    // 1009000 is 1009 and passes. 2000000 gives 2000, so a new major release passes with minor 0.
    const struct
    {
        int version;
        bool passes;
    } cases[] = {{1009000, true}, {1008999, false}, {1014000, true}, {2000000, true}, {1008000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        TestPrompt prompt;
        EXPECT_EQ(CheckOposVersion(QStringLiteral("MSR"), c.version), c.passes);
        EXPECT_EQ(prompt.ErrorTexts(),
                  c.passes
                      ? QStringList()
                      : QStringList({"You are using very old version of OPOS Common Control Objects for MSR\n"
                                     "Download and install the latest version of OPOS CCO."}));
    }
}

TEST(OposChecks, OpenResultsShowTheirMessages)
{
    // Code 5 has no text of its own, so its message carries the number instead. The device name
    // given to the check appears inside the texts, in some of them at the end.
    ExpectMessages(
        CheckOposOpenResult, "Pole",
        {
            {104, "Could not establish a connection to the corresponding OPOS Service Object.\nInstall "
                  "native OPOS drivers provided by manufacturer of Pole"},
            {106, "Pole is already open.\nTry to close all applications using this device."},
            {107, "Pole is not connected to the system or is not powered on."},
            {108, "Pole is off-line."},
            {109, "Specified Logical Device Name (LDN) not found for Pole\nSpecify valid LDN for device "
                  "or create new LDN using OPOS setup utility supplied by manufacturer of this device."},
            {5, "Pole returned an error with code 5 after calling Open command."},
        });
}

TEST(OposChecks, ClaimResultsShowTheirMessagesAndTheClosingLines)
{
    // Code 111 takes the general text with the number in it. The closing lines follow that one as
    // well, so they do not depend on the code being a known one.
    ExpectMessages(
        CheckOposClaimResult, "MSR",
        {
            {102, "MSR is already exclusively used by another program."},
            {106, "MSR cannot be claimed for exclusive access"},
            {112, "MSR is already exclusively used by another program.\nThis program did not release "
                  "the device after specified timeout."},
            {111, "MSR returned an error with code 111 after calling Claim command."},
        },
        Closing);
}

TEST(OposChecks, EnabledPassesOrSaysTheDeviceCannotBeEnabled)
{
    // One prompt serves both calls, so its emptiness has to be checked before the failing call
    // adds its message.
    TestPrompt prompt;
    EXPECT_TRUE(CheckOposEnabled(QStringLiteral("Pole"), true));
    EXPECT_TRUE(prompt.Errors.isEmpty());
    EXPECT_FALSE(CheckOposEnabled(QStringLiteral("Pole"), false));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"Pole cannot be enabled."}));
}

TEST(SerialPortPath, ComNamesAreTheSerialPortsAndPathsStay)
{
    const struct
    {
        const char *name, *path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},           {"com12", "/dev/ttyS11"},
        {"\\\\.\\COM3", "/dev/ttyS2"},    {"/tmp/x/scanner", "/tmp/x/scanner"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COM0", "COM0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SerialPortPath(QString::fromLatin1(c.name)), QString::fromLatin1(c.path)) << c.name;
}

// The serial devices present are the ttyS, ttyUSB and ttyACM files of the folder, in natural order.
TEST(SerialDevicePaths, TheSerialDevicesOfTheFolder)
{
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    // Plain empty files are enough here, as the listing goes by name. tty0 and null must be left
    // out, and ttyS10 must come after ttyS2, where plain text order would put it before.
    for (const char *name : {"ttyS10", "ttyUSB0", "ttyS2", "tty0", "ttyACM1", "null", "ttyS0"}) {
        QFile f(dev.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList names;
    // The temporary folder has a different path on each run, so only the names relative to it are
    // compared.
    for (const QString &path : SerialDevicePaths(dev.path()))
        names << QDir(dev.path()).relativeFilePath(path);
    EXPECT_EQ(names, QStringList({"ttyACM1", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"}));
}

// A swipe's tracks lose their sentinels; the fields come from track 1, or from track 2 without a name track.
TEST(ParseSwipe, TracksAndFields)
{
    // Track1Data, Track2Data, Track3Data, AccountNumber, ExpirationDate, Title, FirstName, MiddleInitial,
    // Surname, ServiceCode, Suffix.
    const struct
    {
        // In the three-track swipe, 2705101000 after the second ^ gives the date 2705 and the
        // service code 101. The name DOE/JOHN Q.DR splits at the slash, the space and the dot into
        // surname, first name, middle initial and title. With parse false the tracks are still
        // separated, but the other fields stay empty.
        const char *name, *swipe;
        bool parse;
        QStringList fields;
    } cases[] = {
        {"name track",
         "%B4111^GUEST/A^2512?",
         true,
         {"B4111^GUEST/A^2512", "", "", "4111", "2512", "", "A", "", "GUEST", "", ""}},
        {"three tracks",
         "%B5500123412341234^DOE/JOHN Q.DR^2705101000?;5500123412341234=2705101?;999?",
         true,
         {"B5500123412341234^DOE/JOHN Q.DR^2705101000", "5500123412341234=2705101", "999", "5500123412341234",
          "2705", "DR", "JOHN", "Q", "DOE", "101", ""}},
        {"track 2 only",
         ";4111=2912201?",
         true,
         {"", "4111=2912201", "", "4111", "2912", "", "", "", "", "201", ""}},
        {"not parsed",
         "%B4111^GUEST/A^2512?",
         false,
         {"B4111^GUEST/A^2512", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        const TMSRData card = ParseSwipe(c.swipe, c.parse);
        // The order here has to match the columns of the table above.
        EXPECT_EQ(QStringList({card.Track1Data, card.Track2Data, card.Track3Data, card.AccountNumber,
                               card.ExpirationDate, card.Title, card.FirstName, card.MiddleInitial,
                               card.Surname, card.ServiceCode, card.Suffix}),
                  c.fields)
            << c.name;
    }
}

using OposDeviceFileTest = DeviceTest;

// Without the file or the class no name is listed, and that is no error.
TEST_F(OposDeviceFileTest, ListsTheNamesOfAClass)
{
    // Called before the file is written, so this covers the missing file; LineDisplay below covers
    // a class missing from an existing one.
    EXPECT_TRUE(ListOposDeviceNames(QStringLiteral("Scanner")).isEmpty());
    WriteDeviceFile("[Scanner]\nFront=serial,COM1\nBack=fake,back\n\n[MSR]\nDesk=serial,/dev/ttyUSB0\n");
    // The names come in the order of the file, not sorted.
    EXPECT_EQ(ListOposDeviceNames(QStringLiteral("Scanner")), QStringList({"Front", "Back"}));
    EXPECT_EQ(ListOposDeviceNames(QStringLiteral("MSR")), QStringList({"Desk"}));
    EXPECT_TRUE(ListOposDeviceNames(QStringLiteral("LineDisplay")).isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// Each failing step shows its one message, closes what it opened and gives no control; the next attempt
// tries again.
TEST_F(OposDeviceFileTest, OpeningSequenceStopsAtTheFirstFailingStep)
{
    // Pole1 leads to the fake device created below, Gone to a fake that does not exist, and Odd to
    // a backend that is not known.
    WriteDeviceFile("[LineDisplay]\nPole1=fake,pole\nGone=fake,nothing\nOdd=parallel,LPT1\n");
    FakeOposDevice pole(QStringLiteral("pole"));
    // open and claim are the codes the fake device answers with. A null message marks the case in
    // which the whole sequence succeeds.
    const struct
    {
        const char *name, *ldn;
        int open, claim;
        bool enables;
        const char *message;
    } cases[] = {
        {"unlisted", "Other", 0, 0, true,
         "Specified Logical Device Name (LDN) not found for Pole\nSpecify valid LDN for device or create new "
         "LDN "
         "using OPOS setup utility supplied by manufacturer of this device."},
        {"no such backend", "Odd", 0, 0, true,
         "Could not establish a connection to the corresponding OPOS Service Object.\nInstall native OPOS "
         "drivers "
         "provided by manufacturer of Pole"},
        {"no device behind", "Gone", 0, 0, true,
         "Could not establish a connection to the corresponding OPOS Service Object.\nInstall native OPOS "
         "drivers "
         "provided by manufacturer of Pole"},
        {"off-line", "Pole1", 108, 0, true, "Pole is off-line."},
        {"claim refused", "Pole1", 0, 112, true,
         "Pole is already exclusively used by another program.\nThis program did not release the device "
         "after "
         "specified timeout.\nTry to close all programs using this device.\nOr restart computer if you still "
         "see "
         "this error message."},
        {"not enabled", "Pole1", 0, 0, false, "Pole cannot be enabled."},
        {"opens", "Pole1", 0, 0, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Errors.clear();
        pole.OpenResult = c.open;
        pole.ClaimResult = c.claim;
        pole.CanEnable = c.enables;
        // The counter runs on through all cases, so only its growth within one case is compared.
        const int closes = pole.Closes;
        std::unique_ptr<TOposControl> control =
            OpenOposDevice<TOposControl>(OposDevices::Pole, QString::fromLatin1(c.ldn));
        EXPECT_EQ(bool(control), c.message == nullptr);
        EXPECT_EQ(prompt.ErrorTexts(), c.message ? QStringList({c.message}) : QStringList());
        if (control) {
            EXPECT_TRUE(control->DeviceEnabled());
            EXPECT_TRUE(pole.Enabled);
            // The control still exists when the closes are counted below, so the close counted
            // there comes from this call and not from its destructor.
            CloseOposDevice(*control);
            EXPECT_FALSE(pole.Enabled);
        }
        // A device that opened is closed again, whether the sequence failed after it or the test closed it.
        if (c.open == 0 && QByteArray(c.ldn) == "Pole1") {
            // In the off-line case the open itself fails with 108, so there is nothing to close.
            EXPECT_EQ(pole.Closes, closes + 1);
        }
    }
}

// A device file that cannot be read fails the creation of the control, with the reason.
TEST_F(OposDeviceFileTest, UnreadableDeviceFileFailsTheCreation)
{
    // A folder in the place of the file exists but cannot be read as one. Unlike withdrawn
    // permissions, this also works when the tests run as root.
    ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("opos.ini")));
    EXPECT_FALSE(OpenOposDevice<TOposScanner>(OposDevices::BarcodeScanner, QStringLiteral("Front")));
    ASSERT_EQ(prompt.Errors.size(), 1);
    // Only the fixed start and end are compared; the reason between them is left open.
    EXPECT_TRUE(prompt.Errors[0].message().startsWith(
        "The following error occurred during creation of Barcode Scanner:\nError: "))
        << prompt.Errors[0].message().toStdString();
    EXPECT_TRUE(prompt.Errors[0].message().endsWith(
        "\nDownload and install the latest version of OPOS Common Control Objects (CCO)."));
}
