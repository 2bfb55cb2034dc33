/*
 * Checks the helpers below the fiscal drivers with fixed values, without a port or device:
 * quantities and amounts, names made fit for commands, and the bytes of the QPrint and SUP-80
 * frames. The frame tests rest on sums and check values written out here, so a change in escaping,
 * byte order or numbering shows up directly.
 */
#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "tests/devices/DeviceTestBase.h"
#include <gtest/gtest.h>

namespace {

// Quantities keep their decimals (three at most); a device of whole units gets a fraction as one unit at the
// line's amount.
TEST(FiscalValues, QuantitiesKeepTheirDecimals)
{
    const struct
    {
        double quantity;
        qint64 thousandths;
        const char *text;
        const char *wholeName;
        int wholeQuantity;
        const char16_t *wholePrice;
    } cases[] = {
        {2, 2000, "2", "Tea", 2, u"4.00"},
        {1.5, 1500, "1.5", "Tea 1.5 x 4.00", 1, u"6.00"},
        {2.5, 2500, "2.5", "Tea 2.5 x 4.00", 1, u"10.00"},
        {0.333, 333, "0.333", "Tea 0.333 x 4.00", 1, u"1.33"},
        {1.125, 1125, "1.125", "Tea 1.125 x 4.00", 1, u"4.50"},
        {-1.5, -1500, "-1.5", "Tea -1.5 x 4.00", 1, u"-6.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Thousandths(c.quantity), c.thousandths);
        EXPECT_EQ(FiscalQuantityText(c.quantity), QLatin1String(c.text));
        // At a price of 4.00, 0.333 gives 1.332, rounded to 1.33. For -1.5 the quantity is still 1
        // and the price takes the minus, -6.00.
        const TWholeUnitsLine line = WholeUnitsLine(QStringLiteral("Tea"), c.quantity, Money::fromText(u"4"));
        EXPECT_EQ(line.Name, QLatin1String(c.wholeName));
        EXPECT_EQ(line.Quantity, c.wholeQuantity);
        EXPECT_EQ(line.Price, Money::fromText(c.wholePrice));
    }
}

TEST(FiscalValues, InitItemRecAndNamesSafeForCommands)
{
    TItemRec item;
    // The fields start with values that differ from the expected ones, so a field left untouched
    // is noticed.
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

    // Each quote, semicolon and 0x1C, the separator inside SUP-80 commands, becomes one blank, so
    // the length stays the same.
    EXPECT_EQ(FiscalText(QStringLiteral("Tea \"Earl\"; hot") + QChar(0x1C) + QStringLiteral("x")),
              QStringLiteral("Tea  Earl   hot x"));
    // Halves go to the even cent: 150.5 gives 150 and -251.5 gives -252.
    EXPECT_EQ(Cents(Money::fromText(u"1.505")), 150);
    EXPECT_EQ(Cents(Money::fromText(u"-2.515")), -252);
}

TEST(FiscalFrames, QPrintFrameEscapesAndChecks)
{
    // 0x4B37 is the published check value of this CRC for the digits 1 to 9.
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
    // The sum covers every byte before it, the leading 0x02 included: 02 + 21 + 45 + 1C + 03 = 87
    // in hex.
    EXPECT_EQ(printer.Sup80Frame("E" + fs), Bytes({0x02, 0x21, 0x45, 0x1C, 0x03}) + "0087");
    // Sequence holds the last number used, so 32 makes the next frame 33, as in a new driver.
    printer.Sequence = 32;
    EXPECT_EQ(printer.Sup80Frame("@" + QByteArray(9, 0x1C)).right(4), "0162");
    // A small sum is filled to four digits; a large one is written upper case.
    printer.Sequence = 32;
    // Bytes count as unsigned: 8 × FF = 7F8, and with 02, 21 and 03 that is 81E.
    EXPECT_EQ(printer.Sup80Frame(QByteArray(8, char(0xFF))).right(4), "081E");
    // After 127 the number wraps to 32, which a new driver, starting at 33, reaches only this way.
    printer.Sequence = 126;
    EXPECT_EQ(printer.Sup80Frame("E" + fs).at(1), char(127));
    EXPECT_EQ(printer.Sup80Frame("E" + fs).at(1), char(32));
    EXPECT_EQ(printer.Sup80Frame("E" + fs).at(1), char(33));
}

} // namespace
