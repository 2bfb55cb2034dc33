#pragma once
#include <QString>
#include <QStringList>

// The device file of a serial port as the settings name it: "COMn" and "\\.\COMn" are the n-th serial port
// (/dev/ttyS(n-1)); any other name, an absolute path among them, is taken as it stands.
QString SerialPortPath(const QString &Name);
// The serial devices present in DevFolder: ttyS*, ttyUSB* and ttyACM*, as paths, in natural order (ttyS2
// before ttyS10).
QStringList SerialDevicePaths(const QString &DevFolder = QStringLiteral("/dev"));
