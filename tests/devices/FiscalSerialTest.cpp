#include "devices/fiscal/PrinterCCOFP.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/devices/FiscalTestBase.h"
#include <QSerialPort>

namespace {

const QByteArray FS(1, 0x1C);

// A bill of 22.00: begin, items of 1.5 × 10.00 and 2.5 × 4.00, a voided 1.5 × 2.00, a payment of the bill's total
// whose name holds separators, end.
bool SendReceipt(TPOSFiscPrinter &Driver)
{
    Driver.BeginReceipt();
    Driver.PrintItem(QStringLiteral("Wine"), Vat(1), 1.5, Amount(u"10.00"));
    Driver.PrintItem(QStringLiteral("Cheese"), Vat(2), 2.5, Amount(u"4.00"));
    Driver.PrintVoidItem(QStringLiteral("Tea"), Vat(1), 1.5, Amount(u"2.00"));
    Driver.PrintSubtotal();
    Driver.PrintPayment(QStringLiteral("Cash \"A\"; ok"), Amount(u"22.00"));
    return Driver.EndReceipt();
}

// The frames of a new SUP-80FP driver, from sequence 33 on.
QByteArray Sup80Frames(std::initializer_list<QByteArray> Commands)
{
    TPrinterSUP80FP reference;
    QByteArray frames;
    for (const QByteArray &command : Commands)
        frames += reference.Sup80Frame(command);
    return frames;
}

class FiscalSerialTest : public FiscalTest
{
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        ASSERT_TRUE(line.Started()) << "socat did not start";
    }
    SerialPair line{work.path(), QStringLiteral("fiscal")};
};

// Each dialect sends the receipt as its commands, frame by frame; a quantity keeps its decimals, so the lines
// add up to the bill's total that is paid.
TEST_F(FiscalSerialTest, EachDialectSendsTheReceipt)
{
    const struct
    {
        const char *driver;
        QByteArray expected;
    } cases[] = {
        {"KubeFP", "\"Wine\"1.5*1000H1R\"Cheese\"2.5*400H2R\"Tea\"1.5*-200H1R2200HCash  A   okT"},
        {"QPrintFP", QPrintFrame("F2;1") + QPrintFrame("F2;3;\"Wine\";1000;1;1.5") +
                         QPrintFrame("F2;3;\"Cheese\";400;2;2.5") + QPrintFrame("F2;3;\"Tea\";-200;1;1.5") +
                         QPrintFrame("F2;2;2200;;\"Cash  A   ok\"")},
        {"SUP-80FP",
         Sup80Frames({"@" + FS.repeated(9),
                      "B" + FS + "Wine" + FS + "1500" + FS + "1000" + FS + "1" + FS + "M" + FS.repeated(4),
                      "B" + FS + "Cheese" + FS + "2500" + FS + "400" + FS + "2" + FS + "M" + FS.repeated(4),
                      "B" + FS + "Tea" + FS + "1500" + FS + "200" + FS + "1" + FS + "m" + FS.repeated(4),
                      "C" + FS + FS, "D" + FS + FS + "2200" + FS + "T", "E" + FS})},
    };
    for (const auto &c : cases) {
        FakeSerialDevice device(line.FarEnd, "\x06");
        ASSERT_TRUE(device.IsOpen());
        printer.SelectFiscalDriver(QLatin1String(c.driver));
        auto *driver = dynamic_cast<TPrinterSerialFP *>(printer.FiscalPrinter.get());
        ASSERT_TRUE(driver) << c.driver;
        driver->ComPort = line.Port;
        EXPECT_TRUE(SendReceipt(*driver))
            << c.driver << ": " << Errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(device.Take(c.expected.size()).toHex(' '), c.expected.toHex(' ')) << c.driver;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

// A refusal, a strange answer or silence fails the receipt with the device's reason, shown once.
TEST_F(FiscalSerialTest, RefusalsAndSilenceFailTheReceipt)
{
    const struct
    {
        const char *name;
        QByteArray reply;
        const char *reason;
    } replies[] = {
        {"NAK with a reason", "\x15PAPER OUT", "PAPER OUT"},
        {"bare NAK", "\x15", "the printer refused it (NAK)."},
        {"another answer", "?", "the printer answered 3f."},
        {"silence", QByteArray(), "no answer within 300 ms."},
    };
    for (const char *name : {"KubeFP", "QPrintFP", "SUP-80FP"})
        for (const auto &r : replies) {
            SCOPED_TRACE(std::string(name) + ", " + r.name);
            prompt.Errors.clear();
            FakeSerialDevice device(line.FarEnd, r.reply);
            printer.SelectFiscalDriver(QLatin1String(name));
            auto &driver = dynamic_cast<TPrinterSerialFP &>(*printer.FiscalPrinter);
            driver.ComPort = line.Port;
            driver.ReplyTimeoutMs = 300;
            EXPECT_FALSE(SendReceipt(driver));
            ASSERT_EQ(Errors().size(), 1) << Errors().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Errors()[0], QStringLiteral("The fiscal printer on %1 did not take the command: %2")
                                       .arg(line.Port, r.reason));
            printer.SelectFiscalDriver(QString());
        }
}

// An OPOS fiscal printer that the device file puts on a serial port has no driver here: opening it says so,
// the bill fails and nothing reaches the port.
TEST_F(FiscalSerialTest, OposFiscalPrinterOnASerialPortIsRefused)
{
    FakeSerialDevice device(line.FarEnd, "\x06");
    WriteDeviceFile("[FiscalPrinter]\nFP1=serial," + line.Port.toUtf8() + "\n");
    printer.SelectFiscalDriver(QStringLiteral("OPOS"));
    auto &driver = dynamic_cast<TPrinterCCOFP &>(*printer.FiscalPrinter);
    driver.SetLDN(QStringLiteral("FP1"));
    EXPECT_FALSE(SendReceipt(driver));
    EXPECT_FALSE(driver.PrintZReport());
    ASSERT_FALSE(Errors().isEmpty());
    EXPECT_EQ(Errors()[0],
              "Could not establish a connection to the corresponding OPOS Service Object.\nInstall "
              "native OPOS drivers provided by manufacturer of Printer");
    EXPECT_TRUE(device.Take(1, 500).isEmpty());
}

// The item line of SUP-80FP at sequence 34 carries the checksum of its bytes.
TEST_F(FiscalSerialTest, Sup80ItemFrameOnTheLine)
{
    FakeSerialDevice device(line.FarEnd, "\x06");
    printer.SelectFiscalDriver(QStringLiteral("SUP-80FP"));
    auto &driver = dynamic_cast<TPrinterSUP80FP &>(*printer.FiscalPrinter);
    driver.ComPort = line.Port;
    driver.BeginReceipt();
    device.Take(17);
    driver.PrintItem(QStringLiteral("Coffee"), Vat(1), 2, Amount(u"1.5"));
    const QByteArray frame = device.Take(32);
    EXPECT_EQ(frame.left(3), QByteArray("\x02\x22"
                                        "B"));
    EXPECT_EQ(frame.right(4), "0583");
}

// Switching drivers frees the old one with its port, and the new one starts its own sequence; the same name
// keeps the driver with its open port and sequence.
TEST_F(FiscalSerialTest, SwitchingClosesThePortAndRestartsTheSequence)
{
    FakeSerialDevice device(line.FarEnd, "\x06");
    printer.SelectFiscalDriver(QStringLiteral("SUP-80FP"));
    TPOSFiscPrinter *first = printer.FiscalPrinter.get();
    dynamic_cast<TPrinterSerialFP &>(*first).ComPort = line.Port;
    first->BeginReceipt();
    printer.SelectFiscalDriver(QStringLiteral("SUP-80FP"));
    EXPECT_EQ(printer.FiscalPrinter.get(), first);
    EXPECT_TRUE(first->EndReceipt());
    EXPECT_EQ(device.Take(26).mid(17, 2), QByteArray("\x02\x22"));

    printer.SelectFiscalDriver(QStringLiteral("QPrintFP"));
    {
        QSerialPort probe(line.Port);
        EXPECT_TRUE(probe.open(QIODevice::ReadWrite)) << "the old driver's port is closed";
    }
    dynamic_cast<TPrinterSerialFP &>(*printer.FiscalPrinter).ComPort = line.Port;
    printer.FiscalPrinter->BeginReceipt();
    EXPECT_EQ(device.Take(10), QPrintFrame("F2;1"));

    printer.SelectFiscalDriver(QStringLiteral("SUP-80FP"));
    dynamic_cast<TPrinterSerialFP &>(*printer.FiscalPrinter).ComPort = line.Port;
    printer.FiscalPrinter->BeginReceipt();
    EXPECT_EQ(device.Take(17).left(2), QByteArray("\x02\x21")) << "a new driver starts at 33";
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('\n')).toStdString();
}

// A port that does not open shows 818 once, sends nothing and fails the receipt; a later receipt on a port
// that opens goes through.
TEST_F(FiscalSerialTest, PortThatCannotOpenFailsTheReceipt)
{
    for (const char *name : {"KubeFP", "QPrintFP", "SUP-80FP"}) {
        prompt.Errors.clear();
        printer.SelectFiscalDriver(QLatin1String(name));
        auto &driver = dynamic_cast<TPrinterSerialFP &>(*printer.FiscalPrinter);
        driver.ComPort = work.path() + QStringLiteral("/no-such-port");
        EXPECT_FALSE(SendReceipt(driver)) << name;
        EXPECT_FALSE(driver.Connected()) << name;
        ASSERT_EQ(Errors().size(), 1) << name << ": " << Errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("Cannot connect to printer via COM port.")))
            << name;

        FakeSerialDevice device(line.FarEnd, "\x06");
        driver.ComPort = line.Port;
        EXPECT_TRUE(SendReceipt(driver)) << name;
        EXPECT_FALSE(device.Take(20).isEmpty()) << name;
        printer.SelectFiscalDriver(QString());
    }
}

} // namespace
