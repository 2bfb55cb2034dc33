#include "devices/printing/CashDrawerOpts.h"
#include "devices/printing/POSCashDrawer.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/devices/CupsTestServer.h"
#include "tests/devices/DeviceTestBase.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/devices/SerialLineTest.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The same five bytes are 27, 112, 0, 25 and 250 in decimal, which is why the dec and hex texts
// below can share one expected result.
const QByteArray Kick = Bytes({0x1B, 0x70, 0x00, 0x19, 0xFA});

TEST(DrawerCommand, BuildsTheBytesOfEachFormat)
{
    // Both separators work in either number format, and one at the end adds no byte. A decimal
    // number above 255 is cut to its low byte: 300 is 0x12C, which leaves 0x2C. In ansi nothing is
    // split, so the semicolon of "AB;1" is sent too.
    struct Case
    {
        const char *name, *text, *format;
        QByteArray expected;
    } cases[] = {
        {"dec with semicolons", "27;112;0;25;250", "dec", Kick},
        {"hex with commas", "1B,70,00,19,FA", "hex", Kick},
        {"hex lower case with semicolons", "1b;70;0;19;fa", "hex", Kick},
        {"dec keeps the low 8 bits", "300", "dec", Bytes({0x2C})},
        {"trailing separator", "27;112;", "dec", Bytes({27, 112})},
        {"blanks around numbers", "27, 112", "dec", Bytes({27, 112})},
        {"empty hex piece is 0", "1B,,70", "hex", Bytes({0x1B, 0, 0x70})},
        {"empty text sends nothing", "", "hex", QByteArray()},
        {"ansi sends the characters", "AB;1", "ansi", "AB;1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TPOSCashDrawer::BuildDrawerCommand(QString::fromLatin1(c.text), QString::fromLatin1(c.format)),
                  c.expected)
            << c.name;
    // An empty piece between separators is an error in decimal, though hex reads it as 0. "1B"
    // fails because the format alone decides how digits are read; the text is not searched for
    // signs of hex.
    for (const auto &[text, format] : {std::pair{"27;x", "dec"}, {"G", "hex"}, {"27;;1", "dec"}, {"1B", "dec"}})
        EXPECT_THROW(TPOSCashDrawer::BuildDrawerCommand(QString::fromLatin1(text), QString::fromLatin1(format)),
                     EConvertError)
            << text;
}

// Creation values, the defaults of an empty settings file, and unknown values written as "opos" and "hex".
TEST(DrawerSettings, DefaultsAndUnknownValues)
{
    TPOSCashDrawer drawer;
    EXPECT_EQ(drawer.CommandText, "27;112;0;25;250");
    EXPECT_EQ(drawer.CommandFormat, "dec");
    EXPECT_EQ(drawer.ConMethod, "opos");
    EXPECT_EQ(drawer.ComPort, "COM1");
    EXPECT_EQ(drawer.SectionName, "CashDrawer");

    // Loading does not keep the creation values where a key is missing: the command text becomes
    // empty and the format goes from dec to hex, while the method and port end up the same as
    // before.
    TKeltroMemIniFile empty;
    drawer.LoadDrawerSettings(empty);
    EXPECT_EQ(drawer.CommandText, "");
    EXPECT_EQ(drawer.CommandFormat, "hex");
    EXPECT_EQ(drawer.ConMethod, "opos");
    EXPECT_EQ(drawer.ComPort, "COM1");
    EXPECT_EQ(drawer.LDN, "");

    TKeltroMemIniFile ini;
    ini.WriteString(QStringLiteral("CashDrawer"), QStringLiteral("ConMethod"), QStringLiteral("usb"));
    ini.WriteString(QStringLiteral("CashDrawer"), QStringLiteral("CommandFormat"), QStringLiteral("octal"));
    drawer.LoadDrawerSettings(ini);
    EXPECT_EQ(drawer.ConMethod, "opos");
    EXPECT_EQ(drawer.CommandFormat, "hex");
    // Each value differs from both the creation value and the default of an empty file, and a new
    // drawer does the loading, so a setting that was not saved or not read cannot pass unnoticed.
    for (const char *method : {"com", "winprinter"}) {
        drawer.ConMethod = QString::fromLatin1(method);
        drawer.CommandFormat = QStringLiteral("ansi");
        drawer.CommandText = QStringLiteral("kick");
        drawer.LDN = QStringLiteral("Till");
        drawer.ComPort = QStringLiteral("COM3");
        TKeltroMemIniFile saved;
        drawer.SaveDrawerSettings(saved);
        TPOSCashDrawer loaded;
        loaded.LoadDrawerSettings(saved);
        EXPECT_EQ(loaded.ConMethod, method);
        EXPECT_EQ(loaded.CommandFormat, "ansi");
        EXPECT_EQ(loaded.CommandText, "kick");
        EXPECT_EQ(loaded.LDN, "Till");
        EXPECT_EQ(loaded.ComPort, "COM3");
    }
}

// A drawer on a serial line; the test reads what reaches the far end.
class ComDrawerTest : public SerialLineTest
{
protected:
    void SetUp() override
    {
        SerialLineTest::SetUp();
        // A new drawer starts with the opos method, so it has to be switched to the serial one
        // before ComPort matters.
        drawer.ConMethod = QStringLiteral("com");
        drawer.ComPort = line.Port;
    }
    TPOSCashDrawer drawer;
};

TEST_F(ComDrawerTest, DecimalHexAndAnsiCommandsReachThePort)
{
    const struct
    {
        const char *text, *format;
        QByteArray expected;
    } cases[] = {{"27;112;0;25;250", "dec", Kick},
                 {"1B,70,00,19,FA", "hex", Kick},
                 {"300", "dec", Bytes({0x2C})},
                 {"Open!", "ansi", "Open!"}};
    // One drawer serves all four cases with its text and format changed in between, so the bytes
    // must be built from the current settings at each opening and the port must be usable again
    // after the one before.
    for (const auto &c : cases) {
        drawer.CommandText = QString::fromLatin1(c.text);
        drawer.CommandFormat = QString::fromLatin1(c.format);
        EXPECT_TRUE(drawer.CheckDrawerCommand());
        EXPECT_TRUE(drawer.OpenDrawer()) << c.text;
        EXPECT_EQ(far.Take(c.expected.size()), c.expected) << c.text;
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// A command that does not convert is refused by the check and by the opening, each with one message, and
// nothing is sent; a port that does not exist is reported once and gives false.
TEST_F(ComDrawerTest, BadCommandAndMissingPortAreReported)
{
    // "B" is not a decimal digit, so the first piece already fails to convert. The same text would
    // be valid in hex.
    drawer.CommandText = QStringLiteral("1B,70");
    drawer.CommandFormat = QStringLiteral("dec");
    EXPECT_FALSE(drawer.CheckDrawerCommand());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "Please verify command syntax");
    EXPECT_FALSE(drawer.OpenDrawer());
    // The list was not emptied after the check, so the count of two stands for one message from
    // the check and one from the opening.
    EXPECT_EQ(prompt.Errors.size(), 2);
    EXPECT_TRUE(far.Take(1, 300).isEmpty());

    // Without this the two messages from above would be counted with the one from the missing
    // port.
    prompt.Errors.clear();
    TPOSCashDrawer missing;
    missing.ConMethod = QStringLiteral("com");
    missing.ComPort = lines.path() + QStringLiteral("/none");
    EXPECT_FALSE(missing.OpenDrawer());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(),
              "Could not connect to Cash Drawer via serial port.\r\nPlease check settings and try again.");
}

// A drawer on the receipt printer: the command goes raw to the bill printer's queue.
TEST_F(DeviceTest, WinPrinterDrawerSendsTheCommandToTheQueue)
{
    CupsTestServer cups;
    ASSERT_TRUE(cups.Error.isEmpty()) << cups.Error.toStdString();
    const QString jobFile = cups.AddQueue(QStringLiteral("Receipts"));
    TPOSPrinter printer;
    printer.SetPrinterType(1);
    printer.SetPrinterName(QStringLiteral("Receipts"));
    TPOSCashDrawer drawer;
    // The drawer holds only a pointer to the printer, which is declared before it and so is
    // destroyed after it.
    drawer.Printer = &printer;
    drawer.ConMethod = QStringLiteral("winprinter");
    drawer.CommandFormat = QStringLiteral("hex");
    // The comma at the end adds no sixth byte, so the queue must receive exactly the five of Kick.
    drawer.CommandText = QStringLiteral("1B,70,00,19,FA,");
    EXPECT_TRUE(drawer.OpenDrawer());
    EXPECT_EQ(cups.WaitForJobs(QStringLiteral("Receipts"), 1, jobFile), Kick);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// An OPOS drawer left open 12 seconds: the call returns only once it is closed, and after 10 seconds open
// the device beeps until then. The control stays open for the next opening.
TEST_F(DeviceTest, OposDrawerWaitsForTheDrawerToCloseAndBeeps)
{
    // The name on the left is what LDN refers to. The entry leads to the fake device registered as
    // "till" on the next line, so the two spellings have to match.
    WriteDeviceFile("[CashDrawer]\nTill=fake,till\n");
    FakeOposDevice till(QStringLiteral("till"));
    // The drawer closes about 2 seconds after the beeping begins at 10 seconds. That leaves room
    // for a few beeps, and the bounds of 1 to 3 further down allow for timing.
    till.DrawerOpenMs = 12000;
    TPOSCashDrawer drawer;
    EXPECT_FALSE(drawer.CheckDrawerCommand()); // no device name yet
    drawer.LDN = QStringLiteral("Till");
    EXPECT_TRUE(drawer.CheckDrawerCommand());

    // While the drawer stands open the windows are served (timers run) but a click does not get through.
    QPushButton button;
    button.show();
    int clicks = 0, served = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // OpenDrawer blocks this function, so the timer can fire only if events are handled during the
    // wait. It counts its own run in served, which separates a click that was held back from a
    // click that was never made.
    QTimer::singleShot(500, [&] {
        ++served;
        QTest::mouseClick(&button, Qt::LeftButton);
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(drawer.OpenDrawer());
    // The limit lies 100 ms below the 12 seconds to allow for inexact timers.
    EXPECT_GE(timer.elapsed(), 11900);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(clicks, 0);
    // The same click now counts, which shows that the block ends with the wait and that the button
    // reacted to clicks at all.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "input comes through again";
    EXPECT_FALSE(till.Service->DrawerOpened());
    const qsizetype beeps = till.Printed.count("Beep\t2000\t100\n");
    EXPECT_GE(beeps, 1);
    EXPECT_LE(beeps, 3);
    EXPECT_TRUE(till.Printed.startsWith("OpenDrawer\n"));

    // The second opening lasts 100 ms, far short of the 10 seconds, so the log holds no beep.
    // Opens still stands at 1 because the control opened the first time is used again.
    till.DrawerOpenMs = 100;
    till.Printed.clear();
    EXPECT_TRUE(drawer.OpenDrawer());
    EXPECT_EQ(till.Printed, "OpenDrawer\n");
    EXPECT_EQ(till.Opens, 1);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
}

// An OPOS drawer whose name is not configured: one message, false, and the next try opens afresh.
// A serial drawer on a switch line the backend does not know has no service: it is reported as such.
TEST_F(DeviceTest, OposDrawerThatCannotOpenIsReported)
{
    WriteDeviceFile("[CashDrawer]\nTill=fake,till\nPort=serial,/dev/null,RTS\n");
    // "Back" has no entry in the device file, so the name itself is not found. "Port" has one, but
    // no service can be made from it, which leads to the other message.
    const std::pair<const char *, const char *> cases[] = {
        {"Back", "Specified Logical Device Name (LDN) not found for Cash Drawer"},
        {"Port", "Could not establish a connection to the corresponding OPOS Service Object."}};
    for (const auto &[ldn, message] : cases) {
        prompt.Errors.clear();
        TPOSCashDrawer drawer;
        drawer.LDN = QString::fromLatin1(ldn);
        EXPECT_FALSE(drawer.OpenDrawer());
        ASSERT_EQ(prompt.Errors.size(), 1);
        // Only the beginning is compared, so further text may follow in the message.
        EXPECT_TRUE(prompt.Errors[0].message().startsWith(QLatin1String(message))) << ldn;
    }
}

// The window shows the command only for the direct methods and the port only for the serial one; OK writes
// the choices back.
TEST(CashDrawerOpts, MethodShowsItsPartsAndChoicesGoBack)
{
    TPOSCashDrawer drawer;
    drawer.ConMethod = QStringLiteral("com");
    drawer.CommandFormat = QStringLiteral("hex");
    drawer.CommandText = QStringLiteral("1B,70,00,19,FA");
    drawer.ComPort = QStringLiteral("COM2");
    TfrmCashDrawerOpts form;
    form.LoadFrom(drawer);
    // Qt reports a child widget as not visible until its window is shown, so the visibility checks
    // below depend on this call.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Cash Drawer Options");
    EXPECT_TRUE(form.edtCommand->isVisible() && form.cbxCommandFormat->isVisible() && form.cbxComPort->isVisible());
    EXPECT_EQ(form.cbxComPort->currentText(), "COM2");
    EXPECT_EQ(form.cbxCommandFormat->currentText(), "Hexadecimal");
    SaveRendering(QStringLiteral("devices-cash-drawer-options"), &form);

    // Entries are picked by the value stored with them, the same text that ConMethod and
    // CommandFormat hold; the displayed text differs, such as "Hexadecimal" for "hex".
    form.cbxConMethod->setCurrentIndex(form.cbxConMethod->findData(QStringLiteral("winprinter")));
    EXPECT_TRUE(form.edtCommand->isVisible());
    EXPECT_FALSE(form.cbxComPort->isVisible());
    form.cbxConMethod->setCurrentIndex(form.cbxConMethod->findData(QStringLiteral("opos")));
    EXPECT_FALSE(form.edtCommand->isVisible() || form.cbxCommandFormat->isVisible() || form.cbxComPort->isVisible());

    // The serial method is chosen again before the edits, so command, format and port are all in
    // view when SaveTo copies them into the drawer.
    form.cbxConMethod->setCurrentIndex(form.cbxConMethod->findData(QStringLiteral("com")));
    form.edtCommand->setText(QStringLiteral("27;112;0;25;250"));
    form.cbxCommandFormat->setCurrentIndex(form.cbxCommandFormat->findData(QStringLiteral("dec")));
    form.cbxComPort->setCurrentText(QStringLiteral("COM5"));
    form.SaveTo(drawer);
    EXPECT_EQ(drawer.ConMethod, "com");
    EXPECT_EQ(drawer.CommandFormat, "dec");
    EXPECT_EQ(drawer.CommandText, "27;112;0;25;250");
    EXPECT_EQ(drawer.ComPort, "COM5");

    // A window that was never given a drawer already shows the decimal command a new
    // TPOSCashDrawer has, and its lists are filled without LoadFrom.
    TfrmCashDrawerOpts fresh;
    EXPECT_EQ(fresh.edtCommand->text(), "27;112;0;25;250");
    EXPECT_EQ(fresh.cbxConMethod->count(), 3);
    EXPECT_EQ(fresh.cbxComPort->count(), 9);
}

} // namespace
