/*
 * Checks that configuration text is read in plain or enciphered form and written back enciphered.
 * ReadConfigText fills an INI held in memory and tells by its result whether it accepted the
 * content; ConfigFileText turns such an INI back into file bytes with the same key text. The tests
 * chain the two and compare bytes, so order, line ends and character encoding must all survive.
 */
#include "foundation/text/ConfigFileForm.h"
#include "foundation/system/CipherFile.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The enciphered fixture belongs to this text; if one changes, the other has to be made anew.
const QByteArray KeyText = "kH7#vQ2m!Lr9$Tx4pW8z@Nc3bF6^Yd1gJ5&Us0eA%Mq7iK2oR8w";

QByteArray fixture(const QString &name)
{
    return ReadTestFile(FixturePath(name));
}

} // namespace

TEST(ConfigFileForm, PlainAndEncipheredFormsRoundTripByteExactly)
{
    const QByteArray plain = fixture("settings/plain.ini");
    const QByteArray enciphered = fixture("settings/enciphered.cfg");
    // The third content is the plain file with bare LF line ends. It must give the same enciphered
    // bytes, so saving restores CR LF.
    for (const QByteArray &content : {plain, enciphered, QByteArray(plain).replace("\r\n", "\n")}) {
        TKeltroMemIniFile ini;
        ASSERT_TRUE(ReadConfigText(content, KeyText, ini)) << content.left(30).constData();
        EXPECT_EQ(ini.ReadString("main", "Language", ""), QString::fromUtf8("Espa\xc3\xb1ol"));
        EXPECT_EQ(ini.ReadString("Database", "DatabasePath", ""), "/srv/hotel/hotel.fdb");
        // Comparing whole files works because enciphering the same text with the same key gives
        // the same bytes each time.
        EXPECT_EQ(ConfigFileText(ini, KeyText), enciphered) << "a plain file is written back enciphered";
    }
}

TEST(ConfigFileForm, ContentThatFailsTheCheck)
{
    const QByteArray enciphered = fixture("settings/enciphered.cfg");
    QByteArray wrongDigest = enciphered;
    // Flips one bit of the first byte behind the semicolon and leaves the rest as in the valid
    // file, so only the check can turn it down.
    wrongDigest[wrongDigest.indexOf(';') + 1] ^= 1;
    // Plain text is recognised by "[Main]" in exactly this spelling. "[MAIN]" therefore does not
    // pass as plain, and without a semicolon it does not pass as enciphered either.
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"empty file", QByteArray()},
        {"main section in capitals", "[MAIN]\r\nA=1\r\n"},
        {"wrong digest", wrongDigest},
        {"text without a semicolon", "A=1\r\n"},
        {"another installation's key", EncipheredFileText("[Main]\r\nLanguage=English\r\nTheme=Dark\r\n\r\n",
                                                          "another installation's key text")},
    };
    for (const auto &c : cases) {
        TKeltroMemIniFile ini;
        // An entry from before the call shows that a rejected read leaves the INI empty, not with
        // its old values.
        ini.WriteString("Left", "Over", "1");
        EXPECT_FALSE(ReadConfigText(c.content, KeyText, ini)) << c.name;
        QStringList lines;
        ini.GetStrings(lines);
        EXPECT_TRUE(lines.isEmpty()) << c.name;
    }
}

TEST(ConfigFileForm, MainAnywhereMeansPlainAndDecipheredTextNeedsNoMain)
{
    TKeltroMemIniFile ini;
    // The mark is searched for in the whole content, so "[Main]" inside a value is enough although
    // no such section exists.
    ASSERT_TRUE(ReadConfigText("[Other]\nNote=see [Main]\n", KeyText, ini));
    EXPECT_EQ(ini.ReadString("Other", "Note", ""), "see [Main]");

    TKeltroMemIniFile other;
    // This INI has no main section. Its enciphered form is still accepted, because there the check
    // of the text decides.
    other.WriteString("Database", "DatabasePath", "a.fdb");
    TKeltroMemIniFile back;
    ASSERT_TRUE(ReadConfigText(ConfigFileText(other, KeyText), KeyText, back));
    EXPECT_EQ(back.ReadString("Database", "DatabasePath", ""), "a.fdb");
}

// Settings written by an older installation are Windows-1252 text: read right, and written back in the same
// bytes, plain and enciphered alike, while every character fits; a character that does not fit turns the
// file into UTF-8.
TEST(ConfigFileForm, EightBitSettingsReadRightAndSaveBackByteForByte)
{
    // In Windows-1252 the byte 80 is the euro sign and e9 is the accented e; in these places
    // neither is valid UTF-8, which tells the two encodings apart.
    const QByteArray ansi = "[Main]\r\nCurrencySign=\x80\r\nHotel=Caf\xe9\r\n\r\n";
    for (const QByteArray &content : {ansi, EncipheredFileText(ansi, KeyText)}) {
        TKeltroMemIniFile ini;
        ASSERT_TRUE(ReadConfigText(content, KeyText, ini)) << content.left(30).constData();
        EXPECT_EQ(ini.ReadString("Main", "CurrencySign", ""), QString::fromUtf8("\xe2\x82\xac"));
        EXPECT_EQ(ini.ReadString("Main", "Hotel", ""), QString::fromUtf8("Caf\xc3\xa9"));
        EXPECT_EQ(ConfigFileText(ini, KeyText), EncipheredFileText(ansi, KeyText));
        ini.WriteString("Main", "Guest", QString::fromUtf8("\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd")); // Cyrillic
        QByteArray plain;
        ASSERT_TRUE(DecipherFileText(ConfigFileText(ini, KeyText), KeyText, plain));
        // The whole text changes its encoding, not just the new line: the euro sign grows from one
        // byte to the three bytes e2 82 ac.
        EXPECT_EQ(plain, "[Main]\r\nCurrencySign=\xe2\x82\xac\r\nHotel=Caf\xc3\xa9\r\n"
                         "Guest=\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\r\n\r\n");
    }
}
