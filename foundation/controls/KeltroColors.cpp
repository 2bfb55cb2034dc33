/*
 * Turns stored numbers and theme texts into colours, and shifts colours lighter or darker. One
 * table gives each system colour both a number and a name, so ColorFromValue and ColorFromName
 * reach the same palette entry by different keys. The palette is read during the lookup and not
 * cached, so a changed palette shows in the next call. A number or name that matches nothing gives
 * black, while a # text with a bad digit throws.
 */
#include "foundation/controls/KeltroColors.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"
#include <QApplication>
#include <QPalette>
#include <cmath>

namespace {

struct SystemColorName
{
    // Compared with the low byte of a stored value. The numbers skip 25, so the table is searched
    // and not indexed: array position 25 holds number 26.
    int index; // the system colour's number
    // Must be lower case, because ColorFromName lowers its text before comparing.
    const char *name;
    // Separates entries that share a role: windowtext and graytext both use Text, one from Active
    // and one from Disabled.
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours by number and by the name theme files use, each with the palette colour that plays its
// part here.
const SystemColorName SystemColors[] = {
    {0, "scrollbar", QPalette::Active, QPalette::Button},
    {1, "background", QPalette::Active, QPalette::Dark},
    {2, "activecaption", QPalette::Active, QPalette::Highlight},
    {3, "inactivecaption", QPalette::Inactive, QPalette::Mid},
    {4, "menu", QPalette::Active, QPalette::Window},
    {5, "window", QPalette::Active, QPalette::Base},
    {6, "windowframe", QPalette::Active, QPalette::Shadow},
    {7, "menutext", QPalette::Active, QPalette::WindowText},
    {8, "windowtext", QPalette::Active, QPalette::Text},
    {9, "captiontext", QPalette::Active, QPalette::HighlightedText},
    {10, "activeborder", QPalette::Active, QPalette::Window},
    {11, "inactiveborder", QPalette::Inactive, QPalette::Window},
    {12, "appworkspace", QPalette::Active, QPalette::Mid},
    {13, "highlight", QPalette::Active, QPalette::Highlight},
    {14, "highlighttext", QPalette::Active, QPalette::HighlightedText},
    {15, "btnface", QPalette::Active, QPalette::Button},
    {16, "btnshadow", QPalette::Active, QPalette::Dark},
    {17, "graytext", QPalette::Disabled, QPalette::Text},
    {18, "btntext", QPalette::Active, QPalette::ButtonText},
    {19, "inactivecaptiontext", QPalette::Inactive, QPalette::WindowText},
    {20, "btnhighlight", QPalette::Active, QPalette::Light},
    {21, "3ddkshadow", QPalette::Active, QPalette::Shadow},
    {22, "3dlight", QPalette::Active, QPalette::Midlight},
    {23, "infotext", QPalette::Active, QPalette::ToolTipText},
    {24, "infobk", QPalette::Active, QPalette::ToolTipBase},
    {26, "hotlight", QPalette::Active, QPalette::Link},
    {27, "gradientactivecaption", QPalette::Active, QPalette::Highlight},
    {28, "gradientinactivecaption", QPalette::Inactive, QPalette::Mid},
    {29, "menuhighlight", QPalette::Active, QPalette::Highlight},
    {30, "menubar", QPalette::Active, QPalette::Window},
};

struct NamedColor
{
    const char *name;
    // Red is in the high byte, the reverse of the numbers ColorFromValue reads. No alpha is
    // needed: QColor::fromRgb ignores it and makes the colour opaque.
    QRgb rgb;
};

const NamedColor NamedColors[] = {
    {"black", 0x000000},  {"maroon", 0x800000},  {"green", 0x008000},      {"olive", 0x808000},
    {"navy", 0x000080},   {"purple", 0x800080},  {"teal", 0x008080},       {"gray", 0x808080},
    {"silver", 0xC0C0C0}, {"red", 0xFF0000},     {"lime", 0x00FF00},       {"yellow", 0xFFFF00},
    {"blue", 0x0000FF},   {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},       {"ltgray", 0xC0C0C0},
    {"dkgray", 0x808080}, {"white", 0xFFFFFF},   {"moneygreen", 0xC0DCC0}, {"skyblue", 0xA6CAF0},
    {"cream", 0xFFFBF0},  {"medgray", 0xA0A0A4},
};

// Two hexadecimal digits (fewer when the text is short); any other character is a conversion error.
int HexPair(const QString &Text, int Pos, const QString &Whole)
{
    // The error is thrown anew so that its message shows the whole colour text and not just the
    // two characters that failed.
    try {
        return HexTextToInt(Text.mid(Pos, 2));
    } catch (const EConvertError &) {
        throw EConvertError(QStringLiteral("'%1' is not a valid colour.").arg(Whole));
    }
}

} // namespace

QColor AdjustColor(const QColor &Color, int Percent)
{
    // One delta serves all three channels: 10 percent is 25.6 and gives 26, -50 percent gives
    // -128.
    const int delta = static_cast<int>(std::nearbyint(Percent * 256.0 / 100.0));
    // Clamping works per channel and can shift the hue: with a delta of 26, a channel of 240 stops
    // at 255 while one of 100 moves to 126.
    const auto shift = [delta](int channel) { return std::clamp(channel + delta, 0, 255); };
    return QColor(shift(Color.red()), shift(Color.green()), shift(Color.blue()));
}

QColor ColorFromValue(qint64 Value)
{
    // Any bit set among bits 24 to 31 marks a system colour, and the two middle bytes are then
    // ignored. A negative value widened from a signed 32-bit number works too, since sign
    // extension leaves these bits unchanged.
    if (Value & 0xFF000000) {
        for (const SystemColorName &c : SystemColors)
            if (c.index == (Value & 0xFF)) return QApplication::palette().color(c.group, c.role);
        // Reached for a number the table does not list, such as 25.
        return QColor(Qt::black);
    }
    // For example, 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(int(Value & 0xFF), int((Value >> 8) & 0xFF), int((Value >> 16) & 0xFF));
}

QColor ColorFromName(const QString &Text)
{
    const QString name = Text.toLower();
    // The pairs start at characters 1, 3 and 5, and anything after character 6 is not looked at.
    // Text is passed along so that an error quotes the original letter case.
    if (name.startsWith(QLatin1Char('#')))
        return QColor(HexPair(name, 1, Text), HexPair(name, 3, Text), HexPair(name, 5, Text));
    for (const SystemColorName &c : SystemColors)
        if (name == QLatin1String(c.name)) return QApplication::palette().color(c.group, c.role);
    for (const NamedColor &c : NamedColors)
        if (name == QLatin1String(c.name)) return QColor::fromRgb(c.rgb);
    return QColor(Qt::black);
}
