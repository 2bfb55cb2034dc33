/*
 * The same setting is subtracted in SQL text and from values in memory, so both place a sale on
 * the same day.
 */
#include "logic/BusinessDay.h"
#include "data/Prefs.h"
#include <QDateTime>

namespace {

int MidnightMinutes()
{
    return Prefs ? Prefs->MidnightMinutes : 0;
}

} // namespace

QString ShiftByMidnightMinutesSql(const QString &Expression)
{
    const int minutes = MidnightMinutes();
    if (minutes == 0) return Expression;
    return QStringLiteral("dateadd(%1 MINUTE to %2)").arg(-minutes).arg(Expression);
}

QDateTime ShiftByMidnightMinutes(const QDateTime &Value)
{
    // With 180 minutes, 02:00 on the 5th becomes 23:00 on the 4th.
    return Value.addSecs(-60LL * MidnightMinutes());
}
