#include "data/PasswordHash.h"
#include <gtest/gtest.h>

// A hash verifies its own password only (letter case counts), fits WORKER.PWD and never repeats its salt.
TEST(PasswordHash, VerifiesOnlyItsOwnPassword)
{
    const QString stored = HashWorkerPassword(QStringLiteral("Secret ñ"));
    EXPECT_LE(stored.size(), 50);
    EXPECT_TRUE(IsWorkerPasswordHash(stored));
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("Secret ñ"), stored));
    EXPECT_FALSE(VerifyWorkerPassword(QStringLiteral("secret ñ"), stored));
    EXPECT_FALSE(VerifyWorkerPassword(QString(), stored));
    EXPECT_NE(HashWorkerPassword(QStringLiteral("Secret ñ")), stored);

    const QString empty = HashWorkerPassword(QString());
    EXPECT_TRUE(VerifyWorkerPassword(QString(), empty));
    EXPECT_FALSE(VerifyWorkerPassword(QStringLiteral(" "), empty));
}

// Stored texts that are not a hash of this form, or a changed hash, never match.
TEST(PasswordHash, OtherStoredTextsNeverMatch)
{
    QString changed = HashWorkerPassword(QStringLiteral("pw"));
    changed[changed.size() - 2] =
        changed[changed.size() - 2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const struct
    {
        const char *name;
        QString stored;
    } cases[] = {
        {"clear password", QStringLiteral("pw")},
        {"empty", QString()},
        {"changed hash", changed},
        {"no iterations", QStringLiteral("$AAAAAAAAAAAAAAAAAAAAAA$AAAAAAAAAAAAAAAAAAAAAA")},
        {"short salt", QStringLiteral("600$AAAA$AAAAAAAAAAAAAAAAAAAAAA")},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(VerifyWorkerPassword(QStringLiteral("pw"), c.stored)) << c.name;
    EXPECT_FALSE(IsWorkerPasswordHash(QStringLiteral("pw")));
}
