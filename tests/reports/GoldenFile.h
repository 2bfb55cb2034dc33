#pragma once
#include "logic/HtmlPage.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

// Compares a page with the checked-in expected file tests/fixtures/reports/<Name>; KELTRO_UPDATE_GOLDEN=1
// writes the file instead. A missing file fails with the command that writes it (Filter: the tests that make
// it).
inline void ExpectGoldenHtml(const QString &Html, const QString &Name, const char *Filter)
{
    const QString path = FixturePath(QStringLiteral("reports/") + Name);
    if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) WriteHtmlFile(path, Html);
    ASSERT_TRUE(QFile::exists(path))
        << path.toStdString()
        << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 build/tests/test_reports "
        << "--gtest_filter='" << Filter << "'";
    QString expected = QString::fromUtf8(ReadTestFile(path));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(Html + QLatin1Char('\n'), expected);
}

// The expected file tests/fixtures/reports/<Name>, written from Actual first with KELTRO_UPDATE_GOLDEN=1;
// a missing file fails with the command that writes it (Filter: the tests that make it) and gives "".
inline QString GoldenFilePath(const QString &Name, const QByteArray &Actual, const char *Filter)
{
    const QString path = FixturePath(QStringLiteral("reports/") + Name);
    if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(Actual);
    }
    if (QFile::exists(path)) return path;
    ADD_FAILURE() << path.toStdString() << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 "
                  << "build/tests/test_reports --gtest_filter='" << Filter << "'";
    return QString();
}

// The same for a plain text, such as the golden text of a rendered layout.
inline void ExpectGoldenText(const QString &Text, const QString &Name, const char *Filter)
{
    const QString path = GoldenFilePath(Name, Text.toUtf8(), Filter);
    if (path.isEmpty()) return;
    EXPECT_EQ(Text,
              QString::fromUtf8(ReadTestFile(path)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// A text whose line ends belong to it (the CR LF of slips and export files), byte for byte.
inline void ExpectGoldenBytes(const QString &Text, const QString &Name, const char *Filter)
{
    const QString path = GoldenFilePath(Name, Text.toUtf8(), Filter);
    if (path.isEmpty()) return;
    EXPECT_EQ(Text, QString::fromUtf8(ReadTestFile(path))) << Name.toStdString();
}
