#pragma once
#include <QString>

// Sink of the progress marks that start-up, the login and the schema upgrade emit. The system never depends on
// them; they are visible only when the logging category "keltro.trace" is enabled (QT_LOGGING_RULES).
void DebugTrace(const QString &Text);
