/*
 * Turns Windows-style port names into Linux device paths and lists the serial devices of a folder
 * in natural order.
 */
#include "devices/SerialPortName.h"
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

QString SerialPortPath(const QString &Name)
{
    static const QRegularExpression comPort(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(Name.trimmed());
    // The number has no leading zero, so COM0 and COM01 come back unchanged. " com3 " matches
    // despite blanks and case and gives /dev/ttyS2.
    if (!match.hasMatch()) return Name;
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
}

QStringList SerialDevicePaths(const QString &DevFolder)
{
    const QDir dev(DevFolder);
    // Device nodes are not regular files; without QDir::System they would be left out.
    QStringList names =
        dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                      QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    // ttyS2 before ttyS10: by the name's letters, then by its number.
    const auto key = [](const QString &Name) {
        // Splits off the trailing digits: ttyS10 gives ("ttyS", 10), which sorts after ("ttyS",
        // 2). A name without digits counts as 0.
        qsizetype digits = Name.size();
        while (digits > 0 && Name[digits - 1].isDigit())
            --digits;
        return std::pair{Name.left(digits), Name.mid(digits).toInt()};
    };
    std::sort(names.begin(), names.end(),
              [&key](const QString &a, const QString &b) { return key(a) < key(b); });
    QStringList paths;
    for (const QString &name : names)
        paths << dev.filePath(name);
    return paths;
}
