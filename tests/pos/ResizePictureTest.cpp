#include "pos/catalog/ResizePicture.h"
#include <QImage>
#include <gtest/gtest.h>

TEST(ResizePictureTest, Placeholder)
{
    EXPECT_DOUBLE_EQ(CubicBSplineWeight(0), 2.0 / 3);
}
