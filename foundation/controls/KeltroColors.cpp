#include "foundation/controls/KeltroColors.h"
#include "foundation/system/Errors.h"
#include <QApplication>
#include <QPalette>
#include <cmath>

namespace {

struct SystemColorName
{
    const char *name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colour names of theme files, each with the palette colour that plays its part here.
const SystemColorName SystemColors[] = {
    {"scrollbar", QPalette::Active, QPalette::Button},
    {"background", QPalette::Active, QPalette::Dark},
    {"activecaption", QPalette::Active, QPalette::Highlight},
    {"inactivecaption", QPalette::Inactive, QPalette::Mid},
    {"menu", QPalette::Active, QPalette::Window},
    {"window", QPalette::Active, QPalette::Base},
    {"windowframe", QPalette::Active, QPalette::Shadow},
    {"menutext", QPalette::Active, QPalette::WindowText},
    {"windowtext", QPalette::Active, QPalette::Text},
    {"captiontext", QPalette::Active, QPalette::HighlightedText},
    {"activeborder", QPalette::Active, QPalette::Window},
    {"inactiveborder", QPalette::Inactive, QPalette::Window},
    {"appworkspace", QPalette::Active, QPalette::Mid},
    {"highlight", QPalette::Active, QPalette::Highlight},
    {"highlighttext", QPalette::Active, QPalette::HighlightedText},
    {"btnface", QPalette::Active, QPalette::Button},
    {"btnshadow", QPalette::Active, QPalette::Dark},
    {"graytext", QPalette::Disabled, QPalette::Text},
    {"btntext", QPalette::Active, QPalette::ButtonText},
    {"inactivecaptiontext", QPalette::Inactive, QPalette::WindowText},
    {"btnhighlight", QPalette::Active, QPalette::Light},
    {"3ddkshadow", QPalette::Active, QPalette::Shadow},
    {"3dlight", QPalette::Active, QPalette::Midlight},
    {"infotext", QPalette::Active, QPalette::ToolTipText},
    {"infobk", QPalette::Active, QPalette::ToolTipBase},
    {"hotlight", QPalette::Active, QPalette::Link},
    {"gradientactivecaption", QPalette::Active, QPalette::Highlight},
    {"gradientinactivecaption", QPalette::Inactive, QPalette::Mid},
    {"menuhighlight", QPalette::Active, QPalette::Highlight},
    {"menubar", QPalette::Active, QPalette::Window},
};

struct NamedColor
{
    const char *name;
    QRgb rgb;
};

const NamedColor NamedColors[] = {
    {"black", 0x000000},     {"maroon", 0x800000}, {"green", 0x008000},      {"olive", 0x808000},
    {"navy", 0x000080},      {"purple", 0x800080}, {"teal", 0x008080},       {"gray", 0x808080},
    {"silver", 0xC0C0C0},    {"red", 0xFF0000},    {"lime", 0x00FF00},       {"yellow", 0xFFFF00},
    {"blue", 0x0000FF},      {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},      {"ltgray", 0xC0C0C0},
    {"dkgray", 0x808080},    {"white", 0xFFFFFF},  {"moneygreen", 0xC0DCC0}, {"skyblue", 0xA6CAF0},
    {"cream", 0xFFFBF0},     {"medgray", 0xA0A0A4},
};

// Two hexadecimal digits (fewer when the text is short); any other character is a conversion error.
int HexPair(const QString &Text, int Pos, const QString &Whole)
{
    int value = 0;
    for (const QChar c : Text.mid(Pos, 2)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c);
        if (digit < 0)
            throw EConvertError(QStringLiteral("'%1' is not a valid colour.").arg(Whole));
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QColor AdjustColor(const QColor &Color, int Percent)
{
    const int delta = static_cast<int>(std::nearbyint(Percent * 256.0 / 100.0));
    const auto shift = [delta](int channel) { return std::clamp(channel + delta, 0, 255); };
    return QColor(shift(Color.red()), shift(Color.green()), shift(Color.blue()));
}

QColor ColorFromName(const QString &Text)
{
    const QString name = Text.toLower();
    if (name.startsWith(QLatin1Char('#')))
        return QColor(HexPair(name, 1, Text), HexPair(name, 3, Text), HexPair(name, 5, Text));
    for (const SystemColorName &c : SystemColors)
        if (name == QLatin1String(c.name))
            return QApplication::palette().color(c.group, c.role);
    for (const NamedColor &c : NamedColors)
        if (name == QLatin1String(c.name))
            return QColor::fromRgb(c.rgb);
    return QColor(Qt::black);
}
