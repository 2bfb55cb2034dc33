#include "devices/SerialPortName.h"
#include <QRegularExpression>

QString SerialPortPath(const QString &Name)
{
    static const QRegularExpression comPort(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(Name.trimmed());
    if (!match.hasMatch()) return Name;
    return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
}
