#pragma once
#include <QByteArray>

class QImage;

// QR codes (ISO/IEC 18004) as pictures, drawn by libqrencode.

enum class TQrLevel
{
    L,
    M,
    Q,
    H
};

// Data as a QR code: black modules of ModulePixels × ModulePixels pixels on white, with a quiet zone of 4
// modules. AutoMode lets the encoder choose numeric, alphanumeric or byte mode run by run; otherwise the data
// goes in byte mode whole. A null picture when the data does not fit into a QR code.
QImage QrCodeImage(const QByteArray &Data, TQrLevel Level, bool AutoMode, int ModulePixels);
