#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;

// The drawing of the kit's push button, kept apart from the widget so that every style can be painted onto
// any painter and its arithmetic checked on its own.

enum TKeltroButtonStyle
{
    bsNormal,
    bsBoldPress,
    bsModern,
    bsOld,
    bsShape,
    bsRuled,
    bsTool
};
enum TKeltroColorStyle
{
    lcsCustom,
    lcsGold,
    lcsChrome,
    lcsBlue,
    lcsRed,
    lcsUltraFlat1,
    lcsUltraFlat2,
    lcsUltraFlatXP,
    lcsAqua,
    lcsDefault,
    lcsNavy
};
enum TKeltroButtonKind
{
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
enum TKeltroButtonLayout
{
    blGlyphLeft,
    blGlyphRight,
    blGlyphTop,
    blGlyphBottom
};
enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};
// The horizontal Qt alignment of an alignment.
int AlignmentFlag(TAlignment Alignment);

// Everything a button face is drawn from. Colours: an invalid QColor means "no colour".
struct TButtonFace
{
    int Width = 100;
    int Height = 23;
    int FadeLevel = 0; // 0..8, weight of HotTrackColor in eighths
    int NumGlyphs = 0;
    QImage Glyph; // strip of NumGlyphs equal frames: normal, disabled, pressed, highlighted
    bool Pressed = false;
    bool Highlighted = false; // the mouse is over the button or it has the focus
    bool Enabled = true;
    bool Flat = false;
    bool WordWrap = false;
    bool HasDropDown = false;
    TKeltroButtonStyle Style = bsNormal;
    QColor Color;
    QColor ColorWhenDown;
    QColor HotTrackColor;
    QColor LightColor;
    QColor ShadowColor;
    QFont Font;
    QColor FontColor;
    TKeltroButtonLayout Layout = blGlyphLeft;
    QString Caption;
    TAlignment Alignment = taCenter;
    int CornerRadius = 7;
    int Altitude = 10;
};

// The face colour of the button's state: Color blended toward HotTrackColor by FadeLevel eighths (enabled
// buttons only), replaced by ColorWhenDown while pressed.
QColor ButtonStateColor(const TButtonFace &Face);

// Which frame of the glyph strip shows: 1 disabled; else 2 pressed (strips of 3 or more), else 3 highlighted
// (strips of 4 or more), else 0.
int GlyphFrameIndex(int NumGlyphs, bool Enabled, bool Highlighted, bool Pressed);

// The caption's width: the face width less the margins and a glyph standing beside the text; never negative.
int AvailableTextWidth(const TButtonFace &Face, int GlyphWidth);

// The longest beginning of the caption that Width measures at no more than Available (widths grow with the
// text), found in time linear in the caption's length.
QString FitCaption(const QString &Caption, int Available, const std::function<int(const QString &)> &Width);

// Where caption and glyph stand. CaptionRect has the available width and the text's height.
struct TButtonPlacement
{
    QRect CaptionRect;
    QPoint GlyphPos;
    bool operator==(const TButtonPlacement &) const = default;
};

// Places a caption of TextWidth x TextHeight and a glyph frame of GlyphWidth x GlyphHeight on the face; Shift
// is the press shift (1 or 0).
TButtonPlacement PlaceButtonContent(const TButtonFace &Face, int GlyphWidth, int GlyphHeight, int TextWidth,
                                    int TextHeight, int Shift);

// Paints a whole face, Face.Width x Face.Height, at the painter's origin.
void PaintButtonFace(QPainter &Canvas, const TButtonFace &Face);

// The colours, flat flag and style a colour preset gives. lcsCustom gives nothing (Valid false).
struct TColorStylePreset
{
    bool Valid = false;
    QColor Color, LightColor, ShadowColor, ColorWhenDown, HotTrackColor, FontColor;
    bool Flat = false;
    TKeltroButtonStyle Style = bsNormal;
};
TColorStylePreset GetColorStylePreset(TKeltroColorStyle Preset);

// The glyph strip (two frames: normal and disabled), caption and modal result of a button kind.
QImage KindGlyph(TKeltroButtonKind Kind);
QString KindCaption(TKeltroButtonKind Kind);
int KindModalResult(TKeltroButtonKind Kind);
