/*
 * Checks the picture resizing at three levels: the filter weights as bare numbers, the
 * letterboxing on images built in memory, and the loading function on files from disk. Filled
 * makes one-colour pictures, and Span and Uniform read the results back, so the expected values
 * can be worked out by hand. The last test compares a resized fixture picture with a stored
 * result, which the same test writes when an environment variable is set.
 */
#include "pos/catalog/ResizePicture.h"
#include "foundation/system/Errors.h"
#include "tests/support/TestSupport.h"
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage Filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// The rows (or columns) of the image where Colour stands, as [first, last].
std::pair<int, int> Span(const QImage &image, QColor colour, bool rows)
{
    // Both stay -1 when the colour is not found. Only the middle column or row is read, and a gap
    // inside the span would not show.
    int first = -1, last = -1;
    const int n = rows ? image.height() : image.width();
    for (int i = 0; i < n; ++i) {
        const QColor c =
            rows ? image.pixelColor(image.width() / 2, i) : image.pixelColor(i, image.height() / 2);
        if (c == colour) {
            if (first < 0) first = i;
            last = i;
        }
    }
    return {first, last};
}

// An image without pixels counts as uniform, so the size has to be checked separately.
bool Uniform(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour) return false;
    return true;
}

} // namespace

// Within one unit of the centre the weight is 2/3 - x^2 + |x|^3/2: for 0.5 that is 2/3 - 1/4 +
// 1/16 = 23/48. From 2 outwards it is 0.
TEST(ResizePictureTest, TheKernelIsTheUniformCubicBSpline)
{
    const struct
    {
        double x, w;
    } cases[] = {{0, 2.0 / 3}, {1, 1.0 / 6}, {-1, 1.0 / 6}, {0.5, 23.0 / 48}, {-0.5, 23.0 / 48},
                 {2, 0},       {-2, 0},      {3, 0},        {-3, 0},          {7.5, 0}};
    for (const auto &c : cases)
        EXPECT_NEAR(CubicBSplineWeight(c.x), c.w, 1e-12) << "x = " << c.x;
}

TEST(ResizePictureTest, LetterboxCentresThePictureOnWhiteBands)
{
    const QColor red(200, 10, 30);
    const struct
    {
        const char *name;
        int pw, ph, w, h;
        int iw, ih;
        bool rows;     // the bands are above and below
        int at, until; // where the picture stands in the intermediate image
    } cases[] = {
        {"wide into square: 32.5 rounds to even", 130, 65, 65, 65, 130, 130, true, 32, 96},
        {"tall into square", 65, 130, 65, 65, 130, 130, false, 32, 96},
        {"wide into square, whole offset", 100, 50, 100, 100, 100, 100, true, 25, 74},
        {"same aspect ratio: no bands", 130, 130, 65, 65, 130, 130, true, 0, 129},
    };
    for (const auto &c : cases) {
        // The picture keeps its own size and the canvas takes the target's aspect ratio: 130x65
        // for a square gives 130x130, and the offset (130 - 65) / 2 = 32.5 becomes 32, so the
        // picture fills rows 32 to 96.
        const QImage boxed = LetterboxPicture(Filled(c.pw, c.ph, red), c.w, c.h);
        EXPECT_EQ(boxed.size(), QSize(c.iw, c.ih)) << c.name;
        EXPECT_EQ(Span(boxed, red, c.rows), std::make_pair(c.at, c.until)) << c.name;
        if (c.at > 0) {
            EXPECT_EQ(boxed.pixelColor(0, 0), QColor(Qt::white)) << c.name;
        }
    }
}

TEST(ResizePictureTest, LoadedPicturesGetTheExactSize)
{
    QTemporaryDir dir;
    const QColor colour(13, 200, 77);
    const struct
    {
        const char *name;
        int pw, ph;
    } cases[] = {{"one pixel scales to a uniform picture", 1, 1},
                 {"exact size is copied", 65, 65},
                 {"a uniform colour keeps its value through the filter", 130, 65}};
    for (const auto &c : cases) {
        const QString file = dir.filePath(QStringLiteral("%1x%2.png").arg(c.pw).arg(c.ph));
        ASSERT_TRUE(Filled(c.pw, c.ph, colour).save(file));
        // The 130x65 picture goes in with the last argument false, since white bands would break
        // the uniform colour.
        const QImage result = LoadResizedPicture(file, 65, 65, c.pw != 130);
        EXPECT_EQ(result.size(), QSize(65, 65)) << c.name;
        EXPECT_EQ(result.format(), QImage::Format_RGB888) << c.name;
        EXPECT_TRUE(Uniform(result, colour)) << c.name;
    }
    EXPECT_THROW(LoadResizedPicture(dir.filePath(QStringLiteral("none.bmp")), 65, 65, true), EFileError);
}

// The checked-in picture resized and letterboxed as a category icon, compared with the checked-in result.
TEST(ResizePictureTest, AFixturePictureGivesTheExpectedIcon)
{
    const QImage icon =
        LoadResizedPicture(FixturePath(QStringLiteral("pictures/checker-30x15.bmp")), 65, 65, true);
    const QString expectedPath = FixturePath(QStringLiteral("pictures/checker-30x15-icon-65.png"));
    // In a run that writes, the comparison below reads back the picture just saved.
    if (qEnvironmentVariableIsSet("KELTRO_WRITE_EXPECTED")) {
        ASSERT_TRUE(icon.save(expectedPath));
    }
    const QImage expected(expectedPath);
    ASSERT_FALSE(expected.isNull())
        << "The expected picture is missing; write it with: KELTRO_WRITE_EXPECTED=1 build/tests/test_pos "
           "--gtest_filter=ResizePictureTest.AFixturePictureGivesTheExpectedIcon";
    // QImage's comparison also looks at the pixel format, and a PNG may load in another one than
    // the icon's.
    EXPECT_EQ(icon, expected.convertToFormat(QImage::Format_RGB888));
}
