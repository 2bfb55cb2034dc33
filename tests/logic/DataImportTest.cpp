/*
 * Checks the parts of a data import one by one: text cut into records, the separator settled from
 * the file's name, bytes decoded to text, and a column descriptor read. The tests share no state
 * and pass strings and bytes directly, so no import file or database is needed. The first three
 * run tables of cases and report which case failed.
 */
#include "logic/DataImport.h"
#include "foundation/system/Errors.h"
#include <QByteArray>
#include <QStringEncoder>
#include <gtest/gtest.h>

TEST(DataImportTest, RecordsOfDelimitedText)
{
    const struct
    {
        const char *Case;
        const char *Text;
        char Separator;
        // The number of fields asked for, and so the length of every expected record: further
        // fields are dropped and missing ones filled with empty text, so "Tea" with 2 asked for
        // gives "Tea" and "".
        int Fields;
        QList<QStringList> Records;
        QList<int> Lines;
        // Counted before the record is cut or filled: four fields read with two asked for still
        // give 4.
        QList<int> Found; // the fields each record holds
    } cases[] = {
        {"a quoted separator", "\"Smith, J\",12.5\r\n", ',', 2, {{"Smith, J", "12.5"}}, {1}, {2}},
        {"doubled quotes", "\"He said \"\"hi\"\"\"\n", ',', 1, {{"He said \"hi\""}}, {1}, {1}},
        {"a quoted field over two lines",
         "\"Two\nlines\",3\nTea,1\n",
         ',',
         2,
         {{"Twolines", "3"}, {"Tea", "1"}},
         {2, 3},
         {2, 2}},
        {"the quote's next line after an empty one", "\"A\n\nB\",1\n", ',', 2, {{"AB", "1"}}, {3}, {2}},
        {"two fields ticked of more", "Tea,2.5,extra,more\n", ',', 2, {{"Tea", "2.5"}}, {1}, {4}},
        {"semicolons", "Tea;2,5\r\n", ';', 2, {{"Tea", "2,5"}}, {1}, {2}},
        {"tabs", "Tea\t2.5\n", '\t', 2, {{"Tea", "2.5"}}, {1}, {2}},
        {"empty lines dropped and counted",
         "\n\r\nTea,1\n\nCola,2",
         ',',
         2,
         {{"Tea", "1"}, {"Cola", "2"}},
         {3, 5},
         {2, 2}},
        {"blank and missing fields", "  ,5\nTea\n", ',', 2, {{"  ", "5"}, {"Tea", ""}}, {1, 2}, {2, 1}},
        {"a line of separators", ",,\n", ',', 3, {{"", "", ""}}, {1}, {3}},
        {"an empty last field", "Tea,\n", ',', 2, {{"Tea", ""}}, {1}, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const QList<TImportRecord> records =
            ImportRecords(QString::fromUtf8(c.Text), QLatin1Char(c.Separator), c.Fields);
        // Stops the test on a mismatch, because the loop below uses the index of a record to read
        // the three expected lists.
        ASSERT_EQ(records.size(), c.Records.size());
        for (int i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].Fields, c.Records[i]);
            EXPECT_EQ(records[i].Line, c.Lines[i]);
            EXPECT_EQ(records[i].FieldsFound, c.Found[i]);
        }
    }
}

TEST(DataImportTest, SeparatorFollowsTheFilesKind)
{
    const struct
    {
        const char *File;
        // A .txt name gives a tab whatever was chosen, in capitals too; a .csv name turns a chosen
        // tab into a comma but keeps a semicolon; other names keep the choice.
        char Chosen, Separator;
    } cases[] = {{"clients.txt", ',', '\t'}, {"CLIENTS.TXT", ';', '\t'}, {"items.csv", ';', ';'},
                 {"items.csv", '\t', ','},   {"items.csv", ',', ','},    {"items.dat", '\t', '\t'},
                 {"items", ';', ';'}};
    for (const auto &c : cases)
        EXPECT_EQ(ImportSeparator(QLatin1String(c.File), QLatin1Char(c.Chosen)), QLatin1Char(c.Separator))
            << c.File << " " << c.Chosen;
}

// Text is read as UTF-16 (by its mark), UTF-8 or Windows-1252; a control character refuses the file, naming
// its first such line, whatever the file's encoding.
TEST(DataImportTest, TextIsUtf16Utf8OrWindows1252AndNeverBinary)
{
    // Holds a tab, CR and LF, the control characters that text may contain, besides letters that
    // need more than ASCII.
    const QString accents =
        QStringLiteral("Caf\u00e9,\"Cr\u00e8me, br\u00fbl\u00e9e\"\r\n\u20ac\tZo\u00eb\n");
    // The encoder writes no byte order mark by default, so the mark is put in front by hand.
    const auto utf16 = [&accents](bool LittleEndian) {
        QStringEncoder encoder(LittleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        const QByteArray text = encoder.encode(accents);
        return QByteArray(LittleEndian ? "\xFF\xFE" : "\xFE\xFF") + text;
    };
    const struct
    {
        const char *Case;
        // Bytes with a NUL among them are given a length or joined from pieces, since a QByteArray
        // made from a plain literal ends at the first NUL.
        QByteArray Bytes;
        QString Text;  // as read; empty when refused
        QString Error; // the refusal
    } cases[] = {
        {"UTF-8", accents.toUtf8(), accents, {}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + accents.toUtf8(), accents, {}},
        {"Windows-1252", QByteArray("Caf\xe9 \x80 \x96"), QStringLiteral("Caf\u00e9 \u20ac \u2013"), {}},
        {"UTF-16 LE", utf16(true), accents, {}},
        {"UTF-16 BE", utf16(false), accents, {}},
        {"NUL in a middle line",
         QByteArray("A1,Tea,1\r\nB") + '\0' + "\x01\xff\xfe,Cola,2\r\nC3,Milk,3\r\n",
         {},
         "Line 2 holds the control character 0x00: this is not a text file, and nothing was imported."},
        {"a control character of Windows-1252 text",
         QByteArray("Tea\n\nCaf\xe9\x1b\n"),
         {},
         "Line 3 holds the control character 0x1B: this is not a text file, and nothing was imported."},
        {"UTF-16 without its mark",
         QByteArray("T\0e\0a\0", 6),
         {},
         "Line 1 holds the control character 0x00: this is not a text file, and nothing was imported."},
        {"a zip archive",
         QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10),
         {},
         "Line 1 holds the control character 0x03: this is not a text file, and nothing was imported."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        try {
            EXPECT_EQ(DecodeImportText(c.Bytes), c.Text);
            // Reached only when the text was accepted, so a case that expects a refusal fails
            // here.
            EXPECT_TRUE(c.Error.isEmpty()) << "not refused";
        } catch (const AppError &e) {
            // A case that should have been read has an empty Error, so an unwanted refusal fails
            // here as well.
            EXPECT_EQ(e.message(), c.Error);
        }
    }
}

TEST(DataImportTest, ColumnDescriptors)
{
    const TImportColumn code = ParseImportColumn(QStringLiteral("code,string,20"));
    EXPECT_EQ(code.Name, QLatin1String("code"));
    EXPECT_EQ(code.Type, QLatin1String("string"));
    EXPECT_EQ(code.Size, 20);
    // A name alone is enough: the type stays empty and the size 0.
    const TImportColumn login = ParseImportColumn(QStringLiteral("login"));
    EXPECT_EQ(login.Name, QLatin1String("login"));
    EXPECT_TRUE(login.Type.isEmpty());
    EXPECT_EQ(login.Size, 0);
}
