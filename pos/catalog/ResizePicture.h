#pragma once
#include <QString>

class QImage;

// Pictures for item and category buttons: any picture file Qt reads, letterboxed to the button's aspect ratio
// and resampled with a cubic B-spline filter into a 24-bit image (QImage::Format_RGB888) of an exact size.

// The uniform cubic B-spline: 2/3 at 0, 1/6 at ±1, 0 from |x| >= 2.
double CubicBSplineWeight(double x);
// Fills the whole of Target from Source; both must be 24-bit images.
void BicubicResample(const QImage &Source, QImage &Target);
// Picture on a 24-bit image of Width x Height's aspect ratio: as wide as Picture and taller, or as tall and
// wider, with Picture centred (sizes and offsets rounded half to even) on white bands. A picture of exactly
// Width x Height, or of that aspect ratio already, is returned as it is.
QImage LetterboxPicture(const QImage &Picture, int Width, int Height);
// The picture of FileName as a new 24-bit image of Width x Height. With Letterbox, a picture of another
// aspect ratio is first centred on bands of white so that it keeps its proportions. A file that cannot be
// read as a picture raises EFileError.
QImage LoadResizedPicture(const QString &FileName, int Width, int Height, bool Letterbox);
