#pragma once
#include <QColor>
#include <QList>

class QPainter;

// Painting helpers of the control kit, usable on any painter. Rectangles are given as left, top, right,
// bottom with the right and bottom edges outside the area.

// One band of a 32-band gradient: rows (or columns) From up to, not including, To.
struct TGradientBand
{
    int From;
    int To;
    QColor Color;
    bool operator==(const TGradientBand &) const = default;
};

// The 32 bands that fill Start..End from FromColor to ToColor: the channels step by (to - from) / 31 and are
// truncated; band i starts at Start + i * span / 31 and is span / 31 + 1 long, cut at End.
QList<TGradientBand> GradientBands(const QColor &FromColor, const QColor &ToColor, int Start, int End);

void FillVerticalGradient(QPainter &Canvas, const QColor &FromColor, const QColor &ToColor, int Left, int Top,
                          int Right, int Bottom);
void FillHorizontalGradient(QPainter &Canvas, const QColor &FromColor, const QColor &ToColor, int Left,
                            int Top, int Right, int Bottom);

// The colour of arc segment j in corner pass k of the rounded shape: from First at the segment 0 to Second at
// segment Radius - 1, then drawn toward Face as the pass goes inward (Face at pass Depth - 1).
QColor CornerSegmentColor(const QColor &First, const QColor &Second, const QColor &Face, int Radius,
                          int Depth, int Segment, int Pass);

// The rounded shaded shape filling (0, 0)-(Width, Height): gradient edges Depth pixels deep, arc-shaded
// corners of the given radius, a face in between. Down swaps the light top-left edge for the dark colour.
void DrawRoundedShape(QPainter &Canvas, int Width, int Height, int Radius, int Depth,
                      const QColor &LightColor, const QColor &FaceColor, const QColor &DarkColor, bool Down);
