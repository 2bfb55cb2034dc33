/*
 * Reads theme text into blocks of optional settings and applies them to buttons and panels.
 * ParseThemeBlocks cuts the text at each "class=", makes the block for that class and hands it the
 * name and value pairs of its body. ReadValue tries the names of its own class first and passes
 * the rest to the base class, so a name unknown to the whole chain is dropped silently. ApplyTo
 * then sets just the properties the block named and leaves the others as they were.
 */
#include "foundation/controls/KeltroThemeBlocks.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroColors.h"
#include "foundation/system/Errors.h"
#include "foundation/text/TextHelpers.h"

namespace {

int ToInt(const QString &Name, const QString &Value)
{
    bool ok = false;
    // Empty text, text that is no whole number and a number beyond the range of int all throw.
    // Nothing here catches it, so one bad number ends the whole ParseThemeBlocks call.
    const int result = Value.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value for %2.").arg(Value, Name));
    return result;
}

// The name=value pairs of a block body: the body trimmed, then line by line; every value is lower-cased but
// the last line's, a later name replaces an earlier one and an empty value removes the name.
QList<std::pair<QString, QString>> BodyPairs(const QString &Body)
{
    // The body starts with the line break after the class name; trimming removes it, and also
    // trailing blank lines, which would otherwise count as the last line. Lines are split at CR LF
    // only.
    const QStringList lines = Body.trimmed().split(QLatin1String("\r\n"));
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        // Blank lines and lines without "=" are skipped. Only the first "=" divides, so a value
        // may contain more of them.
        if (eq < 0) continue;
        const QString name = lines[i].left(eq).trimmed().toLower();
        QString value = lines[i].mid(eq + 1).trimmed();
        // "Role=Main" followed by a last line "Color=Red" gives role "main" and color "Red".
        if (i + 1 < lines.size()) value = value.toLower();
        const auto same =
            std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == name; });
        if (value.isEmpty()) {
            // "flat=1" and later "flat=" leave no pair for flat, so ReadValue never sees it and
            // the control keeps its own setting.
            if (same != pairs.end()) pairs.erase(same);
        } else if (same != pairs.end()) {
            same->second = value;
        } else {
            pairs.append({name, value});
        }
    }
    return pairs;
}

std::shared_ptr<TCustomThemeClass> NewBlock(const QString &ClassName)
{
    // The name must match exactly, in lower case and without spaces around it; "Button" gives null
    // and its block is skipped.
    if (ClassName == QLatin1String("button")) return std::make_shared<TButtonClass>();
    if (ClassName == QLatin1String("panel")) return std::make_shared<TPanelClass>();
    if (ClassName == QLatin1String("label")) return std::make_shared<TLabelClass>();
    return nullptr;
}

} // namespace

void TCustomThemeClass::ReadValue(const QString &Name, const QString &Value)
{
    // End of the chain. Names arrive in lower case from BodyPairs, so they are compared with
    // lower-case literals.
    if (Name == QLatin1String("role")) Role = Value;
}

void TColoredThemeClass::ReadValue(const QString &Name, const QString &Value)
{
    if (Name == QLatin1String("color"))
        Color = ColorFromName(Value);
    else if (Name == QLatin1String("fontsize"))
        FontSize = ToInt(Name, Value);
    else
        TCustomThemeClass::ReadValue(Name, Value);
}

void TButtonClass::ReadValue(const QString &Name, const QString &Value)
{
    // This spelling is the key looked for in the theme text; changing it would make existing
    // themes lose the setting.
    if (Name == QLatin1String("cornerradious"))
        CornerRadius = ToInt(Name, Value);
    else if (Name == QLatin1String("altitude"))
        Altitude = ToInt(Name, Value);
    else if (Name == QLatin1String("alignment"))
        Alignment = Value == QLatin1String("right")    ? taRightJustify
                    : Value == QLatin1String("center") ? taCenter
                                                       : taLeftJustify;
    else if (Name == QLatin1String("shadowcolor"))
        ShadowColor = ColorFromName(Value);
    else if (Name == QLatin1String("colorwhendown"))
        ColorWhenDown = ColorFromName(Value);
    else if (Name == QLatin1String("hottrackcolor"))
        HotTrackColor = ColorFromName(Value);
    else if (Name == QLatin1String("lightcolor"))
        LightColor = ColorFromName(Value);
    else if (Name == QLatin1String("flat"))
        Flat = TextToBool(Value);
    else if (Name == QLatin1String("usehtfont"))
        UseHotTrackFont = TextToBool(Value);
    else if (Name == QLatin1String("style")) {
        static const std::pair<const char *, TKeltroButtonStyle> styles[] = {
            {"modern", bsModern},       {"old", bsOld},    {"shape", bsShape}, {"tool", bsTool},
            {"boldpress", bsBoldPress}, {"ruled", bsRuled}};
        // Set first, so that text not in the table, such as "normal", selects bsNormal rather than
        // leaving the style unset.
        Style = bsNormal;
        for (const auto &[text, style] : styles)
            if (Value == QLatin1String(text)) Style = style;
    } else
        TColoredThemeClass::ReadValue(Name, Value);
}

void TButtonClass::ApplyTo(TKeltroButton &Button) const
{
    if (Color) {
        // One colour gives the whole look; explicit colours below override the derived ones.
        Button.SetColor(*Color);
        Button.SetShadowColor(AdjustColor(*Color, -20));
        Button.SetLightColor(AdjustColor(*Color, 20));
        Button.SetHotTrackColor(AdjustColor(*Color, 30));
        // The pressed colour takes the derived shadow here. A shadowcolor set further down does
        // not alter it, so with color and shadowcolor but no colorwhendown it still comes from
        // color.
        Button.SetColorWhenDown(Button.ShadowColor());
    }
    if (FontSize) {
        // Starts from the button's current font, so family and weight stay and just the size
        // changes.
        QFont font = Button.font();
        font.setPointSize(*FontSize);
        Button.setFont(font);
    }
    if (CornerRadius) Button.SetCornerRadious(*CornerRadius);
    if (Altitude) Button.SetAltitude(*Altitude);
    if (Alignment) Button.SetAlignment(*Alignment);
    if (Flat) Button.SetFlat(*Flat);
    if (UseHotTrackFont) Button.SetUseHotTrackFont(*UseHotTrackFont);
    // The explicit colours must stay after the block for Color, which would otherwise overwrite
    // them.
    if (ShadowColor) Button.SetShadowColor(*ShadowColor);
    if (ColorWhenDown) Button.SetColorWhenDown(*ColorWhenDown);
    if (HotTrackColor) Button.SetHotTrackColor(*HotTrackColor);
    if (LightColor) Button.SetLightColor(*LightColor);
    if (Style) Button.SetStyle(*Style);
}

void TPanelClass::ReadValue(const QString &Name, const QString &Value)
{
    if (Name == QLatin1String("startcolor"))
        StartColor = ColorFromName(Value);
    else if (Name == QLatin1String("endcolor"))
        EndColor = ColorFromName(Value);
    else if (Name == QLatin1String("gradientstyle"))
        GradientStyle = Value == QLatin1String("topbottom")   ? gsTopBottom
                        : Value == QLatin1String("leftright") ? gsLeftRight
                                                              : gsNone;
    else if (Name == QLatin1String("slopeposition"))
        SlopePosition = ToInt(Name, Value);
    else if (Name == QLatin1String("slopesize"))
        SlopeSize = ToInt(Name, Value);
    else
        TColoredThemeClass::ReadValue(Name, Value);
}

void TPanelClass::ApplyTo(TKeltroPanel &Panel) const
{
    if (Color) Panel.SetColor(*Color);
    if (FontSize) {
        QFont font = Panel.font();
        font.setPointSize(*FontSize);
        Panel.setFont(font);
    }
    if (StartColor) Panel.SetStartColor(*StartColor);
    if (EndColor) Panel.SetEndColor(*EndColor);
    if (GradientStyle) Panel.SetGradientStyle(*GradientStyle);
    // The panel ignores values out of range: "slopeposition=150" parses but leaves the former
    // position, and so does a slopesize of 0 or less for the size.
    if (SlopePosition) Panel.SetSlopePosition(*SlopePosition);
    if (SlopeSize) Panel.SetSlopeSize(*SlopeSize);
}

TThemeBlocks ParseThemeBlocks(const QString &Text)
{
    static const QString marker = QStringLiteral("class=");
    TThemeBlocks blocks;
    // Text before the first marker is ignored.
    qsizetype at = Text.indexOf(marker);
    while (at >= 0) {
        const qsizetype nameStart = at + marker.size();
        qsizetype lineEnd = Text.indexOf(QLatin1String("\r\n"), nameStart);
        // A class name at the very end of the text has an empty body; its block is still added,
        // with nothing set.
        if (lineEnd < 0) lineEnd = Text.size();
        const QString className = Text.mid(nameStart, lineEnd - nameStart);
        // The search goes on from the end of the name's line, so "class=" anywhere in the body,
        // even inside a value, starts the next block. In "class=button", "flat=1", "class=panel"
        // on three lines, the first name ends at 12 and the next marker is at 22; the body is what
        // lies between.
        at = Text.indexOf(marker, lineEnd);
        const QString body = Text.mid(lineEnd, (at < 0 ? Text.size() : at) - lineEnd);
        // For an unknown class the body is skipped with it, and reading goes on at the next
        // marker.
        if (std::shared_ptr<TCustomThemeClass> block = NewBlock(className)) {
            for (const auto &[name, value] : BodyPairs(body))
                block->ReadValue(name, value);
            blocks.append(block);
        }
    }
    return blocks;
}
