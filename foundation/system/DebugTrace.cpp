/*
 * Sends trace texts, unquoted, to a category that starts at warning level.
 */
#include "foundation/system/DebugTrace.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrace, "keltro.trace", QtWarningMsg)

void DebugTrace(const QString &Text)
{
    qCDebug(lcTrace).noquote() << Text;
}
