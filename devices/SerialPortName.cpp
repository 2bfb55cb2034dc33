#include "devices/SerialPortName.h"
#include <QCollator>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>

QString SerialPortPath(const QString &Name)
{
    static const QRegularExpression comPort(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(Name.trimmed());
    if (!match.hasMatch()) return Name;
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
}

QStringList SerialDevicePaths(const QString &DevFolder)
{
    const QDir dev(DevFolder);
    QStringList names =
        dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                      QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    QCollator natural;
    natural.setNumericMode(true);
    std::sort(names.begin(), names.end(), natural);
    QStringList paths;
    for (const QString &name : names)
        paths << dev.filePath(name);
    return paths;
}
