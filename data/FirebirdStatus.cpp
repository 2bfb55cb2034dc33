/*
 * Walks the status vector message by message, fb_interpret advancing the pointer until none is
 * left, then masks the joined text.
 */
#include "data/FirebirdStatus.h"

QString FirebirdStatusText(const ISC_STATUS *Status, const QString &Password)
{
    QString message;
    char buffer[512];
    while (fb_interpret(buffer, sizeof buffer, &Status)) {
        if (!message.isEmpty()) message += QLatin1String(" - ");
        message += QString::fromUtf8(buffer);
    }
    if (!Password.isEmpty()) message.replace(Password, QLatin1String("*****"));
    return message;
}
