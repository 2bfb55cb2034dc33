/*
 * Paints shaded surfaces out of many small flat-coloured pieces. GradientBands computes a colour
 * run as plain data, and the two fill functions turn its bands into rectangles along y or x.
 * DrawRoundedShape builds a bevelled shape by painting over itself: edge gradients first, then
 * corner arcs coloured by CornerSegmentColor, then the face on top and a thin outline last. No
 * state is kept between calls, and DrawRoundedShape puts the painter's pen and brush back when it
 * ends.
 */
#include "foundation/controls/KeltroButtonUtils.h"
#include <QPainter>
#include <cmath>

namespace {

QRect Area(int Left, int Top, int Right, int Bottom)
{
    // This QRect constructor takes a width and a height, so Right and Bottom stay outside: 2, 0,
    // 5, 4 covers columns 2 to 4 and rows 0 to 3.
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

enum class Corner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Draws the quarter of the corner's arc in Radius segments, each pass one pixel further inward.
void DrawCorner(QPainter &Canvas, Corner Which, int Width, int Height, int Radius, int Depth,
                const QColor &First, const QColor &Second, const QColor &Face)
{
    const double step = 90.0 / Radius;
    for (int k = 0; k < Depth; ++k) {
        const int d = k + 1;
        // The box is that of the full circle, so right and bottom corners step back by 2 * Radius
        // and by the pass: Width 100, Radius 7 and pass 0 give x = 85.
        const int x = (Which == Corner::TopLeft || Which == Corner::BottomLeft) ? d : Width - 2 * Radius - d;
        const int y = (Which == Corner::TopLeft || Which == Corner::TopRight) ? d : Height - 2 * Radius - d;
        const QRect box(x, y, 2 * Radius, 2 * Radius);
        for (int j = 0; j < Radius; ++j) {
            // Passes lie one pixel apart, and the pen width of 2 makes neighbouring passes
            // overlap.
            Canvas.setPen(QPen(CornerSegmentColor(First, Second, Face, Radius, Depth, j, k), 2));
            // Angles counter-clockwise from three o'clock; each corner's arc runs from its first middle
            // point.
            const double from = j * step;
            double start = 0;
            // An arc is drawn counter-clockwise from its start. The two right-hand corners run
            // clockwise, so they subtract the step to begin at the far end of the segment: at
            // Radius 9, segment 0 of the top right corner starts at 80 degrees and ends at 90.
            switch (Which) {
            case Corner::TopLeft:
                start = 90 + from;
                break;
            case Corner::TopRight:
                start = 90 - from - step;
                break;
            case Corner::BottomLeft:
                start = 180 + from;
                break;
            case Corner::BottomRight:
                start = 360 - from - step;
                break;
            }
            // drawArc counts in sixteenths of a degree: Radius 7 gives a step of 12.857 degrees,
            // passed as 206.
            Canvas.drawArc(box, static_cast<int>(std::lround(start * 16)),
                           static_cast<int>(std::lround(step * 16)));
        }
    }
}

} // namespace

QList<TGradientBand> GradientBands(const QColor &FromColor, const QColor &ToColor, int Start, int End)
{
    const int span = End - Start;
    // The channels run as doubles and are truncated only when stored, so fractions carry over from
    // band to band: 0 to 100 steps by about 3.23 and gives 0, 3, 6, 9, 12.
    double r = FromColor.red(), g = FromColor.green(), b = FromColor.blue();
    const double dr = (ToColor.red() - r) / 31, dg = (ToColor.green() - g) / 31,
                 db = (ToColor.blue() - b) / 31;
    QList<TGradientBand> bands;
    bands.reserve(32);
    for (int i = 0; i < 32; ++i) {
        const int from = Start + (i * span) / 31;
        // The extra unit closes the gaps integer division leaves: with Start 0 and a span of 40,
        // bands 3 and 4 start at 3 and 5, so band 3 must be 2 long to cover 4. Where bands
        // overlap, the later one paints over the earlier. Band 31 starts at End and is empty.
        const int to = std::min(from + span / 31 + 1, End);
        bands.append({from, to, QColor(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b))});
        r += dr;
        g += dg;
        b += db;
    }
    return bands;
}

void FillVerticalGradient(QPainter &Canvas, const QColor &FromColor, const QColor &ToColor, int Left, int Top,
                          int Right, int Bottom)
{
    for (const TGradientBand &band : GradientBands(FromColor, ToColor, Top, Bottom))
        Canvas.fillRect(Area(Left, band.From, Right, band.To), band.Color);
}

void FillHorizontalGradient(QPainter &Canvas, const QColor &FromColor, const QColor &ToColor, int Left,
                            int Top, int Right, int Bottom)
{
    for (const TGradientBand &band : GradientBands(FromColor, ToColor, Left, Right))
        Canvas.fillRect(Area(band.From, Top, band.To, Bottom), band.Color);
}

QColor CornerSegmentColor(const QColor &First, const QColor &Second, const QColor &Face, int Radius,
                          int Depth, int Segment, int Pass)
{
    // A radius or a depth below 2 has no steps to spread the colours over: it keeps the edge colour.
    const auto channel = [&](int a, int b, int f) {
        // With First 255, Second 55, Radius 5 and Segment 2, c is 155; with Face 205, Depth 3 and
        // Pass 1 the result is then 180.
        const int c = Radius > 1 ? a + static_cast<int>((b - a) / double(Radius - 1) * Segment) : a;
        return Depth > 1 ? c + static_cast<int>((f - c) / double(Depth - 1) * Pass) : c;
    };
    return QColor(channel(First.red(), Second.red(), Face.red()),
                  channel(First.green(), Second.green(), Face.green()),
                  channel(First.blue(), Second.blue(), Face.blue()));
}

void DrawRoundedShape(QPainter &Canvas, int Width, int Height, int Radius, int Depth,
                      const QColor &LightColor, const QColor &FaceColor, const QColor &DarkColor, bool Down)
{
    const int W = Width, H = Height, R = Radius, T = Depth;
    const QColor topLeft = Down ? DarkColor : LightColor;
    Canvas.save();
    FillHorizontalGradient(Canvas, topLeft, FaceColor, 1, R, T, H - R);
    FillVerticalGradient(Canvas, FaceColor, DarkColor, R, H - T - 1, W - R, H - 1);
    FillHorizontalGradient(Canvas, FaceColor, DarkColor, W - T, R, W - 1, H - R);
    FillVerticalGradient(Canvas, topLeft, FaceColor, R, 1, W - R, R + 2);
    Canvas.setBrush(Qt::NoBrush);
    // A radius of 0 has no arcs, and DrawCorner divides by the radius.
    if (R > 0) {
        // These two corners join a top or left edge to a dark one, so their colour runs along the
        // arc; the other two keep one edge colour along it.
        DrawCorner(Canvas, Corner::BottomLeft, W, H, R, T, topLeft, DarkColor, FaceColor);
        DrawCorner(Canvas, Corner::TopRight, W, H, R, T, topLeft, DarkColor, FaceColor);
        DrawCorner(Canvas, Corner::TopLeft, W, H, R, T, topLeft, topLeft, FaceColor);
        DrawCorner(Canvas, Corner::BottomRight, W, H, R, T, DarkColor, DarkColor, FaceColor);
    }
    Canvas.setPen(QPen(FaceColor, 2));
    Canvas.setBrush(FaceColor);
    // The face covers the inner part of the gradients and arcs, so it has to come after them.
    Canvas.drawRoundedRect(Area(T, T, W - T, H - T), R, R);
    Canvas.setPen(QPen(FaceColor, 1));
    // The last rectangle spans the whole shape; with a brush set it would fill over the shaded
    // edges.
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRoundedRect(Area(0, 0, W - 1, H - 1), R, R);
    Canvas.restore();
}
