/*
 * Draws a button from a plain TButtonFace value, without access to the widget, and supplies the
 * colour presets and the built-in glyphs, captions and results of the button kinds.
 * PaintButtonFace drives the drawing: it works out the state colour, paints ground and then edges,
 * picks the glyph frame, shortens and measures the caption, and asks PlaceButtonContent where both
 * go. The placing and fitting functions do pure arithmetic and hold no state. KindGlyph produces
 * strips in the layout that GlyphFrame and GlyphFrameIndex read: frames side by side, with the
 * bottom-left pixel giving the transparent colour.
 */
#include "foundation/controls/KeltroButtonFace.h"
#include "foundation/controls/KeltroButtonUtils.h"
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {

// Right and Bottom lie outside the area, so Area(0, 0, W, H) covers the whole face; QRect itself
// wants a width and a height.
QRect Area(int Left, int Top, int Right, int Bottom)
{
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

// Outline of (Left, Top, Right, Bottom) with a one-pixel pen, the right and bottom edges outside.
QRect Outline(int Left, int Top, int Right, int Bottom)
{
    // A one-pixel pen draws an outline one pixel wider and higher than its rectangle. For a width
    // of 100 the rectangle is 99 wide and the lines fall on columns 0 and 99.
    return QRect(Left, Top, Right - Left - 1, Bottom - Top - 1);
}

// Straight lines from point to point, each without its end point (the next line starts there).
void Lines(QPainter &Canvas, const QColor &Color, std::initializer_list<QPoint> Points)
{
    Canvas.setPen(QPen(Color, 1));
    const QPoint *from = nullptr;
    for (const QPoint &to : Points) {
        if (from && *from != to) {
            // One pixel towards the target, by the sign of each difference: from (0, 22) to (0, 0)
            // the step is (0, -1) and the line ends at (0, 1). This holds for horizontal, vertical
            // and 45-degree lines.
            const QPoint step((to.x() > from->x()) - (to.x() < from->x()),
                              (to.y() > from->y()) - (to.y() < from->y()));
            if (to - step == *from)
                Canvas.drawPoint(*from);
            else
                Canvas.drawLine(*from, to - step);
        }
        from = &to;
    }
}

QColor DarkShadow()
{
    return QApplication::palette().color(QPalette::Shadow);
}

// A frame of the strip with its bottom-left pixel's colour made transparent.
QImage GlyphFrame(const QImage &Strip, int Index, int Width)
{
    // A frame the strip does not have falls back to the first. A disabled button with a single
    // 16-pixel frame asks for frame 1, and since 16 < 32 it gets frame 0.
    if (Strip.width() < (Index + 1) * Width) Index = 0;
    // Converted to 32 bits with alpha so that the loop below can compare and clear whole pixels as
    // QRgb values.
    QImage frame = Strip.copy(Index * Width, 0, Width, Strip.height()).convertToFormat(QImage::Format_ARGB32);
    if (frame.isNull() || frame.height() == 0) return frame;
    const QRgb key = frame.pixel(0, frame.height() - 1);
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            if (line[x] == key) line[x] = 0;
    }
    return frame;
}

void PaintGround(QPainter &Canvas, const TButtonFace &Face, const QColor &F, bool Pressed, int Shift)
{
    const int W = Face.Width, H = Face.Height;
    switch (Face.Style) {
    case bsShape:
        // Source mode overwrites the pixels with transparency; in the usual mode, filling with a
        // transparent colour would change nothing.
        Canvas.setCompositionMode(QPainter::CompositionMode_Source);
        Canvas.fillRect(Area(0, 0, W, H), Qt::transparent);
        Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case bsNormal:
    case bsBoldPress:
    case bsOld:
        Canvas.fillRect(Area(0, 0, W, H), F);
        break;
    case bsModern:
        // Two gradients meet at a quarter of the height: at row 5 for a height of 23, or at row 6
        // while pressed, when Shift is 1.
        FillVerticalGradient(Canvas, Face.LightColor, F, 2, 2, W - 2, H / 4 + Shift);
        FillVerticalGradient(Canvas, F, Face.LightColor, 2, H / 4 + Shift, W - 2, H - 1);
        break;
    case bsTool:
        DrawRoundedShape(Canvas, W, H, Face.CornerRadius, Face.Altitude, Face.LightColor, F, Face.ShadowColor,
                         Pressed);
        break;
    // The ground of this style is a rounded shape, which PaintEdges fills together with its lines.
    case bsRuled:
        break;
    }
}

void PaintEdges(QPainter &Canvas, const TButtonFace &Face, const QColor &F, bool Pressed)
{
    const int W = Face.Width, H = Face.Height;
    const QColor light = Face.LightColor, shadow = Face.ShadowColor;
    Canvas.setBrush(Qt::NoBrush);
    // In the three framed styles a flat button gets edges just while it is enabled and also
    // highlighted or pressed; one that is not flat has them in every state.
    const bool framed = Face.Style == bsNormal || Face.Style == bsBoldPress || Face.Style == bsOld;
    if (framed &&
        !((Face.Enabled && (!Face.Flat || Face.Highlighted || Pressed)) || (!Face.Enabled && !Face.Flat)))
        return;
    switch (Face.Style) {
    case bsNormal:
    case bsBoldPress:
        // Pressing swaps the two colours, which makes the face look sunken. As Lines leaves out
        // end points, the top right corner belongs to the second call and the bottom left corner
        // to this one.
        Lines(Canvas, Pressed ? shadow : light, {{0, H - 1}, {0, 0}, {W - 1, 0}});
        Lines(Canvas, Pressed ? light : shadow, {{W - 1, 0}, {W - 1, H - 1}, {0, H - 1}});
        break;
    case bsOld:
        if (Pressed)
            Lines(Canvas, shadow, {{1, H - 3}, {1, 1}, {W - 2, 1}});
        else
            Lines(Canvas, shadow, {{W - 2, 0}, {W - 2, H - 2}, {0, H - 2}});
        Lines(Canvas, Pressed ? DarkShadow() : light, {{0, H - 1}, {0, 0}, {W - 1, 0}});
        // The last point is -1, not 0, so that the line includes x = 0 and takes over the bottom
        // left corner from the line before.
        Lines(Canvas, Pressed ? light : DarkShadow(), {{W - 1, 0}, {W - 1, H - 1}, {-1, H - 1}});
        break;
    case bsModern:
        Canvas.setPen(QPen(Pressed ? shadow : F, 1));
        Canvas.drawRect(Outline(1, 1, W - 1, H - 1));
        Canvas.setPen(QPen(shadow, 1));
        Canvas.drawRoundedRect(Outline(0, 0, W, H), 3, 3);
        break;
    case bsRuled:
        Canvas.setPen(Qt::NoPen);
        Canvas.setBrush(F);
        Canvas.drawRoundedRect(Area(0, 1, W, H), 2, 2);
        Canvas.setBrush(Qt::NoBrush);
        Lines(Canvas, shadow, {{4, 0}, {W - 5, 0}});
        Lines(Canvas, shadow, {{4, H - 1}, {W - 5, H - 1}});
        break;
    case bsShape:
    case bsTool:
        break;
    }
}

} // namespace

int AlignmentFlag(TAlignment Alignment)
{
    switch (Alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

// The hot-track colour is blended in by eighths: at level 4 a channel of 200 with a hot value of
// 100 becomes 200 * 0.5 + 100 * 0.5 = 150. Level 0 gives the plain colour and level 8 the full
// hot-track colour.
QColor ButtonStateColor(const TButtonFace &Face)
{
    QColor f = Face.Color;
    if (Face.Enabled && Face.HotTrackColor.isValid()) {
        const double l = Face.FadeLevel / 8.0;
        const auto mix = [l](int c, int h) { return static_cast<int>(c * (1 - l) + h * l); };
        f = QColor(mix(Face.Color.red(), Face.HotTrackColor.red()),
                   mix(Face.Color.green(), Face.HotTrackColor.green()),
                   mix(Face.Color.blue(), Face.HotTrackColor.blue()));
    }
    // Comes after the blend so that the pressed colour replaces it. An invalid ColorWhenDown means
    // there is none, and the blend stays.
    if (Face.Pressed && Face.Enabled && Face.ColorWhenDown.isValid()) f = Face.ColorWhenDown;
    return f;
}

// The strip's order is normal, disabled, pressed, highlighted. Pressed is tested last and so wins:
// four frames with both states give 2, while three frames with just the highlight give 0. A
// disabled button asks for 1 even of a single frame, which GlyphFrame then resolves.
int GlyphFrameIndex(int NumGlyphs, bool Enabled, bool Highlighted, bool Pressed)
{
    if (!Enabled) return 1;
    int index = 0;
    if (Highlighted && NumGlyphs > 3) index = 3;
    if (Pressed && NumGlyphs > 2) index = 2;
    return index;
}

int AvailableTextWidth(const TButtonFace &Face, int GlyphWidth)
{
    // Four pixels stay free on either side. A width of 100 with an 18-pixel glyph beside the text
    // leaves 100 - 8 - 22 = 70; with the glyph above or below, 92 remain. A button that is too
    // narrow gives 0, not a negative width.
    int available = Face.Width - 8;
    if (GlyphWidth > 0 && Face.Style != bsShape &&
        (Face.Layout == blGlyphLeft || Face.Layout == blGlyphRight))
        available -= GlyphWidth + 4;
    return std::max(available, 0);
}

QString FitCaption(const QString &Caption, int Available, const std::function<int(const QString &)> &Width)
{
    if (Width(Caption) <= Available) return Caption;
    // Prefixes double in length until one no longer fits, then halving finds the longest that does: the work
    // grows with the part that fits on the button, not with the caption (a language file may hold a very long
    // text), so the whole takes linear time.
    qsizetype fits = 0, tooLong = Caption.size();
    for (qsizetype n = 1; n < tooLong; n *= 2) {
        if (Width(Caption.left(n)) > Available) {
            tooLong = n;
            break;
        }
        fits = n;
    }
    // With 20 characters of 7 pixels and 70 available, the doubling stops at fits 8 and tooLong
    // 16. Then 12 is too long, 10 fits and 11 is too long, so 10 characters remain.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        (Width(Caption.left(middle)) <= Available ? fits : tooLong) = middle;
    }
    // Empty when not even the first character fits. No mark is added to show that text was cut
    // off.
    return Caption.left(fits);
}

TButtonPlacement PlaceButtonContent(const TButtonFace &Face, int GlyphWidth, int GlyphHeight, int TextWidth,
                                    int TextHeight, int Shift)
{
    const int W = Face.Width, H = Face.Height, gw = GlyphWidth, gh = GlyphHeight, s = Shift;
    // The caption rectangle gets this full width and the text is aligned inside it when drawn, so
    // the glyph's position has to be worked out to match where the text will end up.
    const int A = AvailableTextWidth(Face, gw);
    // An empty caption takes no room, not even the gap of 4, so a centred glyph then sits in the
    // exact middle.
    const int tw = Face.Caption.isEmpty() ? 0 : TextWidth + 4;
    // Wrapped text may fill the whole width, so a glyph beside it stays at its edge whatever the
    // alignment.
    const bool byAlignment = !Face.WordWrap;
    QPoint caption, glyph;
    // Here the glyph is centred on the button and the caption lies over it. The shift of a press
    // moves the caption alone.
    if (Face.Style == bsShape)
        return {QRect(s, (H - TextHeight) / 2 + s, W - s, H - ((H - TextHeight) / 2 + s)),
                QPoint((W - gw) / 2, (H - gh) / 2)};
    switch (Face.Layout) {
    // For a face of 100 by 23, a glyph of 18 by 18 and a centred text of 40 by 15, the caption
    // rectangle starts at x = 26 and is 70 wide, so the text begins at 41. The glyph goes to 41 -
    // 22 = 19 and ends before 37, which leaves the gap of 4.
    case blGlyphLeft:
        caption.setX(s + 4 + (gw > 0 ? gw + 4 : 0));
        glyph.setX(s + 4);
        if (byAlignment && Face.Alignment == taRightJustify)
            glyph.setX(W - 4 - gw - tw + s);
        else if (byAlignment && Face.Alignment == taCenter)
            glyph.setX((W - gw) / 2 + s - tw / 2);
        break;
    case blGlyphRight:
        caption.setX(s + 4);
        glyph.setX(caption.x() + tw);
        if (byAlignment && Face.Alignment == taRightJustify)
            glyph.setX(W - 4 + s - gw);
        else if (byAlignment && Face.Alignment == taCenter)
            glyph.setX((W - gw) / 2 + s + tw / 2);
        break;
    case blGlyphTop:
    case blGlyphBottom: {
        const int total = TextHeight + (gh > 0 ? gh + 4 : 0);
        caption.setX(s + 4);
        if (Face.Layout == blGlyphTop) {
            glyph.setY((H - total) / 2 + s);
            caption.setY(glyph.y() + gh);
        } else {
            caption.setY((H - total) / 2 + s);
            glyph.setY(caption.y() + TextHeight);
        }
        // The alignment counts here even with word wrap, because a glyph above or below the text
        // does not compete with it for width.
        glyph.setX(Face.Alignment == taLeftJustify    ? s + 4
                   : Face.Alignment == taRightJustify ? W - gw - 4 + s
                                                      : (W - gw) / 2 + s);
        return {QRect(caption, QSize(A, TextHeight)), glyph};
    }
    }
    caption.setY((H - TextHeight) / 2 + s);
    glyph.setY((H - gh) / 2 + s);
    return {QRect(caption, QSize(A, TextHeight)), glyph};
}

void PaintButtonFace(QPainter &Canvas, const TButtonFace &Face)
{
    Canvas.save();
    const bool pressed = Face.Pressed && Face.Enabled;
    // A press moves the content one pixel right and down, except in bsBoldPress, which shows it
    // through a bold font instead.
    const int s = pressed && Face.Style != bsBoldPress ? 1 : 0;
    const QColor F = ButtonStateColor(Face);
    // The ground must come first, because in most styles its fill would cover the edges.
    PaintGround(Canvas, Face, F, pressed, s);
    PaintEdges(Canvas, Face, F, pressed);

    QFont font = Face.Font;
    // Set before the metrics are taken, so that the caption is fitted and placed with the bold
    // widths.
    if (Face.Style == bsBoldPress && pressed) font.setBold(true);
    Canvas.setFont(font);
    const QFontMetrics metrics(font);

    const int gw = Face.NumGlyphs > 0 ? Face.Glyph.width() / Face.NumGlyphs : 0;
    const int gh = Face.Glyph.height();
    const QImage frame =
        gw > 0 ? GlyphFrame(Face.Glyph,
                            GlyphFrameIndex(Face.NumGlyphs, Face.Enabled, Face.Highlighted, pressed), gw)
               : QImage();

    const int flags = AlignmentFlag(Face.Alignment) | Qt::TextWordWrap | Qt::TextShowMnemonic;
    const int A = AvailableTextWidth(Face, gw);
    // Without word wrap the caption is cut to the width on one line. Measuring with
    // TextShowMnemonic keeps the "&" of an accelerator from counting as a visible character.
    const QString caption = Face.WordWrap ? Face.Caption : FitCaption(Face.Caption, A, [&](const QString &t) {
        return metrics.boundingRect(QRect(), Qt::TextShowMnemonic, t).width();
    });
    // The rectangle is as wide as the room for text, so lines break as they will when drawn, and
    // 65536 high so that the height does not limit the measurement.
    const QRect measured = metrics.boundingRect(QRect(0, 0, A, 1 << 16), flags, caption);
    // The placing must see the shortened caption: if nothing of it fitted, the glyph is placed as
    // though there were no text.
    TButtonFace placed = Face;
    placed.Caption = caption;
    const TButtonPlacement place = PlaceButtonContent(placed, gw, gh, measured.width(), measured.height(), s);

    // In this style the glyph is the background, so it is drawn before the text, and the font
    // colour is kept when the button is disabled.
    if (Face.Style == bsShape) {
        if (!frame.isNull()) Canvas.drawImage(place.GlyphPos, frame);
        Canvas.setPen(Face.FontColor);
        Canvas.drawText(place.CaptionRect, Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                        caption);
    } else {
        Canvas.setPen(Face.Enabled ? Face.FontColor : QColor(0x80, 0x80, 0x80));
        Canvas.drawText(place.CaptionRect, flags, caption);
        if (!frame.isNull()) Canvas.drawImage(place.GlyphPos, frame);
    }
    if (Face.HasDropDown) {
        // A small arrow pointing down: rows of 5, 3 and 1 pixels.
        const int x = Face.Width - 11, y = Face.Height / 2 - 1;
        Canvas.setPen(QPen(Face.Enabled ? Face.FontColor : QColor(0x80, 0x80, 0x80), 1));
        for (int row = 0; row < 3; ++row)
            Canvas.drawLine(x + row, y + row, x + 4 - row, y + row);
    }
    Canvas.restore();
}

TColorStylePreset GetColorStylePreset(TKeltroColorStyle Preset)
{
    // An invalid colour in a preset switches the effect off, as ButtonStateColor tests isValid.
    // The face colour is read from the palette at the time of the call, so a preset applied
    // earlier does not follow a later palette change.
    const QColor none, face = QApplication::palette().color(QPalette::Button);
    const QColor black(Qt::black), white(Qt::white);
    const auto rgb = [](QRgb v) { return QColor::fromRgb(v); };
    switch (Preset) {
    case lcsCustom:
        break;
    case lcsGold:
        return {true,          rgb(0xC0C000), rgb(0xFFFF00), rgb(0x808000), none,
                rgb(0xDFDF00), black,         false,         bsModern};
    case lcsChrome:
        return {true, rgb(0xC0C0C0), rgb(0xFFFFFF), rgb(0x808080), none, none, black, false, bsModern};
    case lcsBlue:
        return {true, rgb(0x0080FF), rgb(0x00FFFF), rgb(0x0000FF), none, none, black, false, bsModern};
    case lcsRed:
        return {true, rgb(0xFF0000), rgb(0xFFC0C0), rgb(0xC00000), none, none, black, false, bsModern};
    case lcsUltraFlat1:
        return {true,          face,  rgb(0x8492B5), rgb(0x8492B5), rgb(0x8492B5),
                rgb(0xD6D3DE), black, true,          bsNormal};
    case lcsUltraFlat2:
        return {true,          face,  rgb(0x000000), rgb(0x000000), rgb(0xBCDA24),
                rgb(0xE4F68C), black, true,          bsNormal};
    case lcsUltraFlatXP:
        return {true,          rgb(0xDBD8D1), rgb(0x8492B5), rgb(0x8592B5), rgb(0x8592B5),
                rgb(0xB6BDD2), black,         true,          bsNormal};
    case lcsAqua:
        return {true, rgb(0x94CEEC), rgb(0xD4E6FC), rgb(0x000000), none, none, black, false, bsModern};
    case lcsDefault:
        return {true, face, rgb(0xFFFFFF), rgb(0x808080), none, none, black, false, bsNormal};
    case lcsNavy:
        return {true,          rgb(0x003060), rgb(0xC0C0C0), rgb(0xC0C0C0), rgb(0x2965AD),
                rgb(0x9CAECE), white,         false,         bsRuled};
    }
    return {};
}

namespace {

struct TKindInfo
{
    int ModalResult;
    const char *Caption;
};

// Indexed directly by the kind's value, so the rows must keep the order of the enumeration. A
// result of 0, as for Help and Close, means that a click does not end the dialog by itself.
const TKindInfo KindInfo[] = {
    {0, ""},      {1, "OK"},    {2, "Cancel"}, {0, "Help"},   {6, "Yes"}, {7, "No"},
    {0, "Close"}, {3, "Abort"}, {4, "Retry"},  {5, "Ignore"}, {8, "All"},
};

// Draws the kind's symbol into an 18-pixel frame in the given colour.
void DrawKindSymbol(QPainter &P, TKeltroButtonKind Kind, const QColor &Color, int Height)
{
    P.setPen(QPen(Color, 2));
    P.setBrush(Qt::NoBrush);
    switch (Kind) {
    case bkOK:
    case bkYes:
        P.drawPolyline(QPolygon({QPoint(3, 9), QPoint(7, 13), QPoint(14, 4)}));
        break;
    case bkAll:
        P.drawPolyline(QPolygon({QPoint(1, 9), QPoint(4, 12), QPoint(9, 5)}));
        P.drawPolyline(QPolygon({QPoint(7, 11), QPoint(9, 13), QPoint(16, 5)}));
        break;
    case bkCancel:
    case bkAbort:
        P.drawLine(4, 4, 13, 13);
        P.drawLine(13, 4, 4, 13);
        if (Kind == bkAbort) P.drawEllipse(1, 1, 15, 15);
        break;
    case bkNo:
        P.drawEllipse(3, 3, 11, 11);
        P.drawLine(5, 12, 12, 5);
        break;
    case bkClose:
        P.drawRect(4, 2, 9, Height - 5);
        P.drawPoint(10, Height / 2);
        break;
    case bkRetry:
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the top and runs three quarters round, leaving the upper right open for the
        // arrow head.
        P.drawArc(3, 3, 11, 11, 90 * 16, 270 * 16);
        P.drawLine(8, 3, 12, 1);
        P.drawLine(8, 3, 11, 6);
        break;
    case bkIgnore:
        P.drawLine(3, 9, 14, 9);
        P.drawLine(10, 5, 14, 9);
        P.drawLine(10, 13, 14, 9);
        break;
    case bkHelp: {
        QFont font = P.font();
        font.setPixelSize(14);
        font.setBold(true);
        P.setFont(font);
        P.drawText(QRect(0, 0, 18, Height), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case bkCustom:
        break;
    }
}

} // namespace

QImage KindGlyph(TKeltroButtonKind Kind)
{
    if (Kind == bkCustom) return QImage();
    const int height = Kind == bkAll ? 19 : 18;
    // Indexed by kind like KindInfo, so a new kind needs an entry in both tables.
    static const QColor symbolColors[] = {Qt::black,         QColor(0, 128, 0), QColor(192, 0, 0),
                                          QColor(0, 0, 160), QColor(0, 128, 0), QColor(192, 0, 0),
                                          QColor(96, 64, 0), QColor(192, 0, 0), QColor(0, 128, 0),
                                          QColor(0, 0, 160), QColor(0, 128, 0)};
    // Two frames of 18 pixels: the coloured symbol and, to its right, the grey one that
    // GlyphFrameIndex selects for a disabled button.
    QImage strip(36, height, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255)); // the transparent colour: the bottom-left pixel of each frame
    QPainter painter(&strip);
    DrawKindSymbol(painter, Kind, symbolColors[Kind], height);
    // Moves the origin to the second frame, so the same coordinates draw the symbol again there.
    painter.translate(18, 0);
    DrawKindSymbol(painter, Kind, QColor(0x80, 0x80, 0x80), height);
    return strip;
}

QString KindCaption(TKeltroButtonKind Kind)
{
    return QString::fromLatin1(KindInfo[Kind].Caption);
}

int KindModalResult(TKeltroButtonKind Kind)
{
    return KindInfo[Kind].ModalResult;
}
