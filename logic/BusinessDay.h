#pragma once
#include <QString>

class QDateTime;

// The business day begins MidnightMinutes (settings) after midnight, so that sales made shortly after midnight
// still count for the day before. Before the settings are loaded the day begins at midnight.

// The SQL date expression moved back by MidnightMinutes: "dateadd(-N MINUTE to <expression>)", or the
// expression itself when the setting is 0. Expression is the program's own SQL, never a user's text.
QString ShiftByMidnightMinutesSql(const QString &Expression);
// The value moved back by MidnightMinutes.
QDateTime ShiftByMidnightMinutes(const QDateTime &Value);
