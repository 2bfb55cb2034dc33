/*
 * Checks TagIniFile against real files: what its parser accepts, how names are looked up and which
 * changes reach the disk. Changes stay in memory until UpdateFile, a switch to another file name
 * or the end of the object writes them, unless the second constructor argument made it read-only.
 * The tests therefore close an inner block around the object, or call UpdateFile, before they
 * compare the file's bytes. Sections and keys are found without regard to case, and saving keeps
 * the encoding the file had.
 */
#include "foundation/text/IniFile.h"
#include "foundation/system/Errors.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct IniFolder
{
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Returns the full path, ready to pass to the constructor. The file object closes on return,
    // so the bytes are on disk before the INI reads them.
    QString write(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path(name);
    }
    // The marker tells a file that was never written from an empty one.
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST(TagIniFile, ParsesLinesUnderAllSwitches)
{
    IniFolder folder;
    // Blanks and tabs around the key and the value are dropped, and then one matching pair of
    // quotes. A semicolon makes a comment only in the first column, so " ;B=2" is an entry. The
    // line with the byte 1a, the old DOS end-of-file mark, does not stop the reading. "[T]  " has
    // blanks behind the bracket and opens no section, so "InT" falls into S.
    const QByteArray text = "A=before any section\r\n"
                            "[S]\r\n"
                            "Key  =  \"a b\"\r\n"
                            "Single='a b'\r\n"
                            "OneQuote=\"\r\n"
                            "Mixed=\"a b'\r\n"
                            "Tabs\t=\tx  \t\r\n"
                            ";A=1\r\n"
                            " ;B=2\r\n"
                            "no equals sign\r\n"
                            "\x1a\r\n"
                            "Dup=first\r\n"
                            "dup=second\r\n"
                            "[T]  \r\n"
                            "InT=1\r\n"
                            "[s]\r\n"
                            "Dup=later section\r\n"
                            "Late=1\r\n";
    TagIniFile ini(folder.write("a.ini", text), true);
    // "<default>" as the expected text means that the key is not found. "Late" is among these
    // because the second section of the same name is dropped as a whole, not joined to the first.
    const struct
    {
        const char *section, *key, *expected;
    } cases[] = {
        {"S", "Key", "a b"},       {"S", "Single", "a b"},
        {"S", "OneQuote", "\""},   {"S", "Mixed", "\"a b'"},
        {"S", "tabs", "x"},        {"S", ";A", "<default>"},
        {"S", " ;B", "2"},         {"S", "Dup", "first"},
        {"s", "DUP", "first"},     {"S", "Late", "<default>"},
        {"S", "InT", "1"},         {"S", "A", "<default>"},
        {"T", "InT", "<default>"}, {"Missing", "Key", "<default>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList{"S"}) << "the later [s] is merged away, \"[T]  \" is no header";
    EXPECT_TRUE(ini.Modified()) << "dropping a duplicate section counts as a change";
}

TEST(TagIniFile, ReadsEveryLineEnd)
{
    IniFolder folder;
    // The last text starts with the UTF-8 byte-order mark. If that were not skipped, the first
    // line would not begin with a bracket and the section would be lost.
    for (const QByteArray &text :
         {QByteArray("[S]\r\nA=1\r\nB=2\r\n"), QByteArray("[S]\nA=1\nB=2"), QByteArray("[S]\rA=1\rB=2\r"),
          QByteArray("\xef\xbb\xbf[S]\nA=1\r\nB=2\n")}) {
        TagIniFile ini(folder.write("a.ini", text), true);
        EXPECT_EQ(ini.ReadString("S", "A", ""), "1") << text.toHex().constData();
        EXPECT_EQ(ini.ReadString("S", "B", ""), "2") << text.toHex().constData();
    }
}

TEST(TagIniFile, NumbersAndBooleans)
{
    IniFolder folder;
    TagIniFile ini(
        folder.write("a.ini", "[S]\nHex=0x1F\nHEX2=0X1f\nBare=0x\nDec=-42\nText=12a\nTwo=2\nZero=0\n"), true);
    EXPECT_EQ(ini.ReadInteger("S", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Hex2", -1), 31);
    // "0x" without a digit is no number, so the default is returned.
    EXPECT_EQ(ini.ReadInteger("S", "Bare", -1), -1);
    EXPECT_EQ(ini.ReadInteger("S", "Dec", -1), -42);
    // Text behind the digits spoils the whole value: the result is the default, not 12.
    EXPECT_EQ(ini.ReadInteger("S", "Text", -1), -1);
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 7), 7);
    // A nonzero number such as 2 reads as true, while WriteBool stores 1 for true.
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

TEST(TagIniFile, WritesBackOnlyWhatChanged)
{
    IniFolder folder;
    // Neither folder of this path exists yet, so the first real save has to create both.
    const QString name = folder.path("sub/dir/new.ini");
    {
        TagIniFile ini(name, false);
        ini.DeleteKey("Empty", "Nothing");
        ini.UpdateFile();
        EXPECT_FALSE(QFile::exists(name)) << "nothing changed, nothing written";
        ini.WriteString("S", "A", "1");
        ini.WriteInteger("S", "B", 2);
        ini.WriteBool("T", "C", true);
        // The key is found as "A" and its line is replaced where it stands, which is why "a=1"
        // still comes before "B=2" in the file.
        ini.WriteString("S", "a", "1");
        EXPECT_TRUE(ini.Modified()) << "the line's text changed from A=1 to a=1";
        ini.UpdateFile();
        EXPECT_FALSE(ini.Modified());
        ini.WriteString("S", "a", "1");
        EXPECT_FALSE(ini.Modified()) << "the same line again is no change";
    }
    EXPECT_EQ(folder.read("sub/dir/new.ini"), "[S]\r\na=1\r\nB=2\r\n\r\n[T]\r\nC=1\r\n\r\n")
        << "the empty section of DeleteKey is not written";

    {
        // No UpdateFile here: the changes are written when the object ends with the block.
        TagIniFile ini(name, false);
        ini.DeleteKey("S", "B");
        ini.WriteString("T", "", "x"); // an empty key with a value erases the section
    }
    EXPECT_EQ(folder.read("sub/dir/new.ini"), "[S]\r\na=1\r\n\r\n");

    {
        TagIniFile ini(name, true);
        ini.WriteString("S", "Z", "9");
        // On a read-only INI this does nothing and raises no error, and the changed value is lost
        // with the object.
        ini.UpdateFile();
    }
    EXPECT_EQ(folder.read("sub/dir/new.ini"), "[S]\r\na=1\r\n\r\n") << "a read-only INI is never written";

    TagIniFile ini(name, false);
    ini.WriteString("S", "Y", "8");
    // The pending change goes to the old file first. Only then is the new one loaded, and as
    // "other.ini" does not exist, the INI is empty afterwards.
    ini.SetFileName(folder.path("other.ini"));
    EXPECT_EQ(folder.read("sub/dir/new.ini"), "[S]\r\na=1\r\nY=8\r\n\r\n")
        << "switching files writes the old one";
    EXPECT_EQ(ini.ReadString("S", "a", "<none>"), "<none>");
}

TEST(TagIniFile, SectionListsAndValues)
{
    IniFolder folder;
    TagIniFile ini(folder.write("a.ini", "[S]\nA=1\nB=2\n[T]\nC=3\n"), true);
    // ReadSection adds to the list it is given, so an entry already there stays in front.
    QStringList keys{"kept"};
    ini.ReadSection("s", keys);
    EXPECT_EQ(keys, (QStringList{"kept", "A", "B"}));
    // ReadSectionValues merges by key: "b=old" is replaced in its place by "B=2", the unrelated
    // "Z=9" stays, and the new "A=1" goes to the end.
    QStringList values{"b=old", "Z=9"};
    ini.ReadSectionValues("S", values);
    EXPECT_EQ(values, (QStringList{"B=2", "Z=9", "A=1"}));
    QStringList lines;
    // Each section is followed by an empty line, as in the saved file.
    ini.GetStrings(lines);
    EXPECT_EQ(lines, (QStringList{"[S]", "A=1", "B=2", "", "[T]", "C=3", ""}));
}

TEST(TagIniFile, UnreadableFilesRaise)
{
    IniFolder folder;
    // A missing file counts as an empty INI and is no error.
    EXPECT_NO_THROW(TagIniFile(folder.path("missing.ini"), true));
    // The name exists but cannot be opened as a file, which must not be mistaken for a missing
    // INI.
    QDir(folder.dir.path()).mkdir("folder.ini");
    try {
        TagIniFile ini(folder.path("folder.ini"), true);
        FAIL() << "a folder cannot be read as an INI";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().startsWith("Cannot open file ")) << e.what();
        EXPECT_TRUE(e.message().contains("folder.ini")) << e.what();
    }
}

// An INI of an older installation in Windows-1252 reads right and keeps its bytes when written back; a file in
// UTF-8 keeps its byte-order mark.
TEST(TagIniFile, EightBitFilesKeepTheirEncoding)
{
    IniFolder folder;
    {
        TagIniFile ini(folder.write("ansi.ini", "[S]\r\nA=Espa\xf1ol \x80\r\n\r\n"), false);
        EXPECT_EQ(ini.ReadString("S", "A", ""), QString::fromUtf8("Espa\xc3\xb1ol \xe2\x82\xac"));
        // Windows-1252 has the accented e, so the new line is saved as the single byte e9 and the
        // old bytes stay as they were.
        ini.WriteString("S", "B", QString::fromUtf8("Caf\xc3\xa9"));
    }
    EXPECT_EQ(folder.read("ansi.ini"), "[S]\r\nA=Espa\xf1ol \x80\r\nB=Caf\xe9\r\n\r\n");
    {
        TagIniFile ini(folder.write("bom.ini", "\xef\xbb\xbf[S]\r\nA=\xc3\xb1\r\n\r\n"), false);
        // The byte-order mark is kept apart from the first line while reading and put back in
        // front when the file is saved.
        EXPECT_EQ(ini.ReadString("S", "A", ""), QString::fromUtf8("\xc3\xb1"));
        ini.WriteString("S", "B", "2");
    }
    EXPECT_EQ(folder.read("bom.ini"), "\xef\xbb\xbf[S]\r\nA=\xc3\xb1\r\nB=2\r\n\r\n");
}
