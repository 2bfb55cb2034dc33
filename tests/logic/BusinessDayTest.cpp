/*
 * Checks that the SQL expression and the C++ function shift a time alike by the midnight setting,
 * whose minutes are subtracted: 120 turns 01:30 into 23:30 of the day before.
 */
#include "data/Prefs.h"
#include "foundation/system/AppFolder.h"
#include "tests/support/TestSupport.h"
#include "logic/BusinessDay.h"
#include <QDateTime>
#include <gtest/gtest.h>

TEST(BusinessDay, ShiftByMidnightMinutes)
{
    struct Case
    {
        const char *name;
        int minutes;
        QString sql;
        QDateTime shifted;
    };
    const QDateTime at = QDateTime(QDate(2024, 3, 5), QTime(1, 30));
    const Case cases[] = {
        {"0 leaves the column", 0, "SOrder.edate", at},
        {"120 moves back two hours", 120, "dateadd(-120 MINUTE to SOrder.edate)",
         QDateTime(QDate(2024, 3, 4), QTime(23, 30))},
        {"a negative setting moves forward", -30, "dateadd(30 MINUTE to SOrder.edate)",
         QDateTime(QDate(2024, 3, 5), QTime(2, 0))},
    };
    // Prefs and AppFolder are globals, so the old folder is kept and put back.
    const QString savedAppFolder = AppFolder;
    AppFolder = ProgramDir() + QLatin1Char('/'); // the settings' defaults come from the installation file
    Prefs = std::make_unique<TPrefs>();
    for (const Case &c : cases) {
        Prefs->MidnightMinutes = c.minutes;
        EXPECT_EQ(ShiftByMidnightMinutesSql(QStringLiteral("SOrder.edate")), c.sql) << c.name;
        EXPECT_EQ(ShiftByMidnightMinutes(at), c.shifted) << c.name;
    }
    // The last check needs Prefs to be gone: without settings the column must come back unshifted
    // instead of a null pointer being read.
    Prefs.reset();
    AppFolder = savedAppFolder;
    EXPECT_EQ(ShiftByMidnightMinutesSql(QStringLiteral("SOrder.edate")), "SOrder.edate");
}
