#include "devices/fiscal/PrinterSerialFP.h"
#include "tests/devices/FakeSerialDevice.h"
#include "tests/devices/FiscalTestBase.h"
#include <QSerialPort>

namespace {

const QByteArray FS(1, 0x1C);

// A receipt: begin, an item of 2 × 1.50, a voided 1.5 × 2.00, a payment whose name holds separators, end.
bool SendReceipt(TPOSFiscPrinter &Driver)
{
    Driver.BeginReceipt();
    Driver.PrintItem(QStringLiteral("Coffee"), Vat(1), 2, Amount(u"1.50"));
    Driver.PrintVoidItem(QStringLiteral("Tea"), Vat(1), 1.5, Amount(u"2.00"));
    Driver.PrintSubtotal();
    Driver.PrintPayment(QStringLiteral("Cash \"A\"; ok"), Amount(u"5.00"));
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

// Each dialect sends the receipt as its commands, frame by frame; halves of a quantity go to the even
// neighbour (KubeFP and QPrintFP) or to thousandths (SUP-80FP).
TEST_F(FiscalSerialTest, EachDialectSendsTheReceipt)
{
    const struct
    {
        const char *driver;
        QByteArray expected;
    } cases[] = {
        {"KubeFP", "\"Coffee\"2*150H1R\"Tea\"2*-200H1R500HCash  A   okT"},
        {"QPrintFP", QPrintFrame("F2;1") + QPrintFrame("F2;3;\"Coffee\";150;1;2") +
                         QPrintFrame("F2;3;\"Tea\";-200;1;2") + QPrintFrame("F2;2;500;;\"Cash  A   ok\"")},
        {"SUP-80FP",
         Sup80Frames({"@" + FS.repeated(9),
                      "B" + FS + "Coffee" + FS + "2000" + FS + "150" + FS + "1" + FS + "M" + FS.repeated(4),
                      "B" + FS + "Tea" + FS + "1500" + FS + "200" + FS + "1" + FS + "m" + FS.repeated(4),
                      "C" + FS + FS, "D" + FS + FS + "500" + FS + "T", "E" + FS})},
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
