/*
 * Checks the writing of HTML pages, the place of the report file and the escaping of values. Files
 * go to temporary folders and are read back as bytes, so line ends and encoding are compared
 * exactly.
 */
#include "foundation/system/Errors.h"
#include "logic/HtmlPage.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(HtmlPage, PageIsWrittenAsLinesEndedByCrLf)
{
    struct Case
    {
        const char *name;
        QString html;
        QByteArray file;
    };
    const Case cases[] = {
        {"line feeds", "<h1>A</h1>\n<p>b</p>", "<h1>A</h1>\r\n<p>b</p>\r\n"},
        {"CR LF kept, not doubled", "<h1>A</h1>\r\n<p>b</p>\r\n", "<h1>A</h1>\r\n<p>b</p>\r\n"},
        {"a lone CR", "a\rb", "a\r\nb\r\n"},
        {"empty lines kept", "a\n\nb", "a\r\n\r\nb\r\n"},
        {"one line", "<p>x</p>", "<p>x</p>\r\n"},
        {"empty page", "", ""},
        {"text beyond ASCII as UTF-8", "Caf\u00e9", "Caf\xc3\xa9\r\n"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // The same path serves all cases: the first write has to create both folders, and later
        // ones must replace the page before.
        const QString path = dir.filePath(QStringLiteral("new/folder/page.htm"));
        WriteHtmlFile(path, c.html);
        EXPECT_EQ(ReadTestFile(path), c.file) << c.name;
    }
}

TEST(HtmlPage, FailedWriteNamesThePathAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    WriteHtmlFile(page, QStringLiteral("old"));
    // A folder that is a file: nothing can be written below it.
    const QString blocked = page + QStringLiteral("/report.htm");
    try {
        WriteHtmlFile(blocked, QStringLiteral("new"));
        FAIL() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains(blocked)) << e.message().toStdString();
        EXPECT_FALSE(e.detail().isEmpty());
    }
    // The CR LF was added by the first write, as "old" had no line end.
    EXPECT_EQ(ReadTestFile(page), "old\r\n");
}

TEST(HtmlPage, ReportFileLiesInTheProductFolderOfTheAppDataFolder)
{
    QTemporaryDir dir;
    // The variable belongs to the whole process, so it is restored for later tests; one that was
    // empty ends up unset.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    EXPECT_EQ(GetReportFilePath(), dir.path() + "/Keltro Hotel Management System 12/report.htm");
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

TEST(HtmlPage, EscapedValuesCannotAddMarkup)
{
    // The ampersand that starts an escape must not be escaped again, and the accented letter stays
    // as it is.
    EXPECT_EQ(HtmlEscape(QStringLiteral("Fish & <Chips> \"big\" 'n' Caf\u00e9")),
              QStringLiteral("Fish &amp; &lt;Chips&gt; &quot;big&quot; &#39;n&#39; Caf\u00e9"));
    EXPECT_EQ(HtmlEscape(QString()), QString());
}
