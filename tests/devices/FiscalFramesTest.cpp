#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "tests/devices/DeviceTestBase.h"
#include <gtest/gtest.h>

namespace {

TEST(FiscalValues, RoundValueSendsHalvesToTheEvenNeighbour)
{
    const struct
    {
        double x;
        int expected;
    } cases[] = {{2.5, 2},    {3.5, 4}, {-2.5, -2},     {-3.5, -4},
                 {1.4999, 1}, {0.5, 0}, {1500.0, 1500}, {149.6, 150}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundValue(c.x), c.expected) << c.x;
}

TEST(FiscalValues, InitItemRecAndNamesSafeForCommands)
{
    TItemRec item;
    item.VatId = 3;
    item.ApplyTax2 = item.ApplyTax6 = false;
    item.NonTaxable = true;
    item.CField1 = QStringLiteral("0123");
    InitItemRec(item);
    EXPECT_EQ(item.VatId, 0);
    EXPECT_TRUE(item.ApplyTax1 && item.ApplyTax2 && item.ApplyTax3 && item.ApplyTax4 && item.ApplyTax5 &&
                item.ApplyTax6);
    EXPECT_FALSE(item.NonTaxable);
    EXPECT_TRUE(item.CField1.isEmpty());

    EXPECT_EQ(FiscalText(QStringLiteral("Tea \"Earl\"; hot") + QChar(0x1C) + QStringLiteral("x")),
              QStringLiteral("Tea  Earl   hot x"));
    EXPECT_EQ(Cents(Money::fromText(u"1.505")), 150);
    EXPECT_EQ(Cents(Money::fromText(u"-2.515")), -252);
}

TEST(FiscalFrames, QPrintFrameEscapesAndChecks)
{
    EXPECT_EQ(Crc16Modbus("123456789"), 0x4B37);
    const struct
    {
        const char *name;
        QByteArray command, frame;
    } cases[] = {
        {"begin receipt", "F2;1", Bytes({0x10, 0x02, 0x46, 0x32, 0x3B, 0x31, 0x10, 0x03, 0x47, 0x66})},
        {"check value sent high byte first", "123456789",
         Bytes({0x10, 0x02}) + "123456789" + Bytes({0x10, 0x03, 0x4B, 0x37})},
        {"DLE doubled, CRC over the doubled form", Bytes({'A', 0x10, 'B'}),
         Bytes({0x10, 0x02, 0x41, 0x10, 0x10, 0x42, 0x10, 0x03, 0x2C, 0x98})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QPrintFrame(c.command).toHex(' '), c.frame.toHex(' ')) << c.name;
}

TEST(FiscalFrames, Sup80FrameSequenceAndSum)
{
    TPrinterSUP80FP printer;
    const QByteArray fs(1, 0x1C);
    EXPECT_EQ(printer.Sup80Frame("E" + fs), Bytes({0x02, 0x21, 0x45, 0x1C, 0x03}) + "0087");
    printer.Sequence = 32;
    EXPECT_EQ(printer.Sup80Frame("@" + QByteArray(9, 0x1C)).right(4), "0162");
    // A small sum is filled to four digits; a large one is written upper case.
    printer.Sequence = 32;
    EXPECT_EQ(printer.Sup80Frame(QByteArray(8, char(0xFF))).right(4), "081E");
    printer.Sequence = 126;
    EXPECT_EQ(printer.Sup80Frame("E" + fs).at(1), char(127));
    EXPECT_EQ(printer.Sup80Frame("E" + fs).at(1), char(32));
    EXPECT_EQ(printer.Sup80Frame("E" + fs).at(1), char(33));
}

} // namespace
