/*
 * Brings a picture file to an exact size as a 24-bit image. LoadResizedPicture reads and converts
 * the file, has LetterboxPicture pad it to the wanted aspect ratio if asked, then lets
 * BicubicResample compute each target pixel from a 4 x 4 block of source pixels weighted by
 * CubicBSplineWeight. The conversion to RGB888 must come first, because the resampling addresses
 * three bytes per pixel.
 */
#include "pos/catalog/ResizePicture.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

double cube(double t)
{
    return t > 0 ? t * t * t : 0;
}

// Half to even, as the sizes and offsets of the letterbox are rounded.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

// A weighted sum of bytes whose weights add up to 1 may come out a hair below the exact value (a uniform
// 200 gives 199.99999999999997); this tolerance keeps truncation from losing a whole step.
constexpr double SumTolerance = 1e-7;

} // namespace

double CubicBSplineWeight(double x)
{
    // At x = 0 this is (8 - 4) / 6 = 2/3, at x = 1 it is (27 - 32 + 6) / 6 = 1/6; both rely on
    // cube giving 0 for negative arguments.
    return (cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1) + cube(x - 2)) / 6;
}

void BicubicResample(const QImage &Source, QImage &Target)
{
    const int sw = Source.width(), sh = Source.height();
    const int tw = Target.width(), th = Target.height();
    if (sw <= 0 || sh <= 0) return;
    const double yScale = double(sh) / th, xScale = double(sw) / tw;
    for (int y = 0; y < th; ++y) {
        const double sy = yScale * y - 0.5;
        // For y = 0, sy is -0.5, so iy = -1 and fy = 0.5. A plain cast would give iy = 0 and a
        // negative fraction.
        const int iy = int(std::floor(sy));
        const double fy = sy - iy;
        uchar *out = Target.scanLine(y);
        for (int x = 0; x < tw; ++x) {
            const double sx = xScale * x - 0.5;
            const int ix = int(std::floor(sx));
            const double fx = sx - ix;
            double sums[3] = {0, 0, 0};
            for (int i = -1; i <= 2; ++i) {
                // At the top edge iy + i starts at -2; clamping repeats the border row instead of
                // reading outside the image.
                const uchar *row = Source.constScanLine(std::clamp(iy + i, 0, sh - 1));
                const double wy = CubicBSplineWeight(i - fy);
                for (int j = -1; j <= 2; ++j) {
                    const double w = wy * CubicBSplineWeight(fx - j);
                    const uchar *pixel = row + 3 * std::clamp(ix + j, 0, sw - 1);
                    for (int c = 0; c < 3; ++c)
                        sums[c] += w * pixel[c];
                }
            }
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = uchar(sums[c] + SumTolerance);
        }
    }
}

QImage LetterboxPicture(const QImage &Picture, int Width, int Height)
{
    const int pw = Picture.width(), ph = Picture.height();
    if (pw == Width && ph == Height) return Picture;
    const double b = double(pw) / ph, a = double(Width) / Height;
    int iw = pw, ih = ph, left = 0, top = 0;
    // A 200 x 100 picture for a 50 x 50 button has b = 2 and a = 1, so ih = 200 and top = 50:
    // bands above and below.
    if (b >= a) {
        ih = roundEven(b * ph / a);
        top = roundEven((ih - ph) / 2.0);
    } else {
        iw = roundEven(a * pw / b);
        left = roundEven((iw - pw) / 2.0);
    }
    QImage result(iw, ih, QImage::Format_RGB888);
    // The bands are white: the button's picture then sits on a plain light ground.
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(left, top, Picture);
    return result;
}

QImage LoadResizedPicture(const QString &FileName, int Width, int Height, bool Letterbox)
{
    QImageReader reader(FileName);
    QImage picture = reader.read();
    if (picture.isNull())
        throw EFileError(
            TranslateText(3601, QStringLiteral("The picture \"%1\" cannot be read.")).arg(FileName), 3601,
            reader.errorString());
    picture = picture.convertToFormat(QImage::Format_RGB888);
    const QImage intermediate = Letterbox ? LetterboxPicture(picture, Width, Height) : picture;
    // The exact size skips the filter, which would soften the picture even at scale 1.
    if (intermediate.width() == Width && intermediate.height() == Height) return intermediate.copy();
    QImage result(Width, Height, QImage::Format_RGB888);
    BicubicResample(intermediate, result);
    return result;
}
