/*
 * Checks how a colour is lightened or darkened by a percentage and how one is read from text,
 * comparing exact channel values.
 */
#include "foundation/controls/KeltroColors.h"
#include "foundation/system/Errors.h"
#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

TEST(AdjustColor, MovesEachChannelByTheRoundedShareOf256AndClamps)
{
    // The share is percent * 256 / 100, rounded: 20 gives 51.2, so 51, and 30 gives 76.8, so 77.
    // 250 + 51 stops at 255 and 30 - 51 at 0.
    struct Case
    {
        const char *name;
        QColor color;
        int percent;
        QColor expected;
    } cases[] = {
        {"plus20_is_51", QColor(100, 100, 100), 20, QColor(151, 151, 151)},
        {"minus20_is_51", QColor(100, 100, 100), -20, QColor(49, 49, 49)},
        {"plus25_is_64", QColor(10, 20, 30), 25, QColor(74, 84, 94)},
        {"plus30_rounds_76_8_up", QColor(10, 20, 30), 30, QColor(87, 97, 107)},
        {"clamped_above", QColor(250, 0, 128), 20, QColor(255, 51, 179)},
        {"clamped_below", QColor(250, 0, 30), -20, QColor(199, 0, 0)},
        {"zero_keeps", QColor(1, 2, 3), 0, QColor(1, 2, 3)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AdjustColor(c.color, c.percent), c.expected) << c.name;
}

TEST(ColorFromName, ReadsHashColoursSystemNamesAndNamedColours)
{
    // System names are compared with the running palette, so those rows hold under any theme. Case
    // does not matter, and unknown or empty text gives black.
    const QPalette palette = QApplication::palette();
    struct Case
    {
        const char *text;
        QColor expected;
    } cases[] = {
        {"#FF8000", QColor(255, 128, 0)},
        {"#0a0B0c", QColor(10, 11, 12)},
        {"BtnFace", palette.color(QPalette::Button)},
        {"highlight", palette.color(QPalette::Highlight)},
        {"btntext", palette.color(QPalette::ButtonText)},
        {"navy", QColor(0, 0, 128)},
        {"Maroon", QColor(128, 0, 0)},
        {"moneygreen", QColor(192, 220, 192)},
        {"skyblue", QColor(166, 202, 240)},
        {"cream", QColor(255, 251, 240)},
        {"medgray", QColor(160, 160, 164)},
        {"no such colour", QColor(0, 0, 0)},
        {"", QColor(0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorFromName(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(ColorFromName, NonHexadecimalDigitIsAConversionError)
{
    // After a # the text must be hexadecimal; unlike an unknown name, it does not turn into black.
    EXPECT_THROW(ColorFromName(QStringLiteral("#12G456")), EConvertError);
    EXPECT_THROW(ColorFromName(QStringLiteral("#red")), EConvertError);
}
