/*
 * Encodes bytes with libqrencode and paints the resulting module matrix into a one-bit picture.
 * Version 0 lets the encoder pick the smallest symbol that holds the data, so the picture's size
 * depends on the data's length.
 */
#include "logic/QrCode.h"
#include <QImage>
#include <qrencode.h>

QImage QrCodeImage(const QByteArray &Data, TQrLevel Level, bool AutoMode, int ModulePixels)
{
    const QRecLevel level = Level == TQrLevel::H   ? QR_ECLEVEL_H
                            : Level == TQrLevel::Q ? QR_ECLEVEL_Q
                            : Level == TQrLevel::M ? QR_ECLEVEL_M
                                                   : QR_ECLEVEL_L;
    // The automatic choice reads a C string: it ends at the first NUL byte.
    QRcode *code = AutoMode ? QRcode_encodeString(Data.constData(), 0, level, QR_MODE_8, 1)
                            : QRcode_encodeData(int(Data.size()),
                                                reinterpret_cast<const unsigned char *>(Data.constData()), 0,
                                                level);
    if (!code) return QImage();
    // The quiet zone counts on both sides: 21 modules at 4 pixels give (21 + 8) * 4 = 116 pixels a
    // side.
    const int quiet = 4, side = (code->width + 2 * quiet) * ModulePixels;
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x) {
            // Just the lowest bit tells dark from light; the higher bits describe the module's
            // role in the symbol.
            if (!(code->data[y * code->width + x] & 1)) continue;
            for (int dy = 0; dy < ModulePixels; ++dy)
                for (int dx = 0; dx < ModulePixels; ++dx)
                    image.setPixel((x + quiet) * ModulePixels + dx, (y + quiet) * ModulePixels + dy, 0);
        }
    QRcode_free(code);
    return image;
}
