#include "foundation/text/KeltroMemIniFile.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TKeltroMemIniFile fromText(const QString &text)
{
    TKeltroMemIniFile ini;
    ini.SetStrings(text.split(QLatin1Char('\n')));
    return ini;
}

// Sets a default locale for one test and puts the previous one back.
struct LocaleScope
{
    QLocale previous;
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous); }
};

} // namespace

TEST(KeltroMemIniFile, LoadRulesAndLastDuplicateWins)
{
    const TKeltroMemIniFile ini = fromText("Before=ignored\n"
                                           "  [ S ]  \n"
                                           "  Key  =  a b  \n"
                                           "Quoted=\"q\"\n"
                                           ";A=1\n"
                                           "\tTab=\t1\t\n"
                                           "Ctl=v\x01\x1a\n"
                                           "Dup=first\n"
                                           "DUP=second\n"
                                           "[T]\n"
                                           "Free line\n"
                                           "[Empty]");
    const struct
    {
        const char *section, *key, *expected;
    } cases[] = {
        {"S", "Key", "a b"},          {"S", "Quoted", "\"q\""},
        {"S", ";A", "<default>"},     {"S", "Tab", "1"},
        {"s", "dup", "second"},       {"T", "Free line", "<default>"},
        {"X", "Before", "<default>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;

    QStringList lines;
    ini.GetStrings(lines);
    EXPECT_EQ(lines, (QStringList{"[S]", "Key=a b", "Quoted=\"q\"", "Tab=1", "Ctl=v", "Dup=first",
                                  "DUP=second", "", "[T]", "Free line", "", "[Empty]", ""}))
        << "sections, also empty ones, and lines without \"=\" are kept";
}

TEST(KeltroMemIniFile, WritesChangeTheLastOccurrence)
{
    TKeltroMemIniFile ini = fromText("[S]\nA=1\nB=1\n[s]\nA=2\nA=3\n");
    EXPECT_EQ(ini.ReadString("S", "a", ""), "3");
    EXPECT_EQ(ini.ReadString("S", "B", "<default>"), "<default>")
        << "the later section hides the earlier one";
    ini.WriteString("s", "a", "4");
    ini.WriteInteger("New", "N", 5);
    ini.DeleteKey("S", "B");
    ini.DeleteKey("Missing", "A");
    QStringList lines;
    ini.GetStrings(lines);
    EXPECT_EQ(lines, (QStringList{"[S]", "A=1", "B=1", "", "[s]", "A=2", "a=4", "", "[New]", "N=5", ""}));
    ini.DeleteKey("S", "A");
    EXPECT_EQ(ini.ReadString("S", "A", "<default>"), "2");
}

TEST(KeltroMemIniFile, NumbersUseAPointWhateverTheLocale)
{
    LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    TKeltroMemIniFile ini = fromText("[S]\nHex=0x1F\nBare=0x\nTwo=2\nComma=1,5\nExp=1.5E3\nNeg= -2.25e-1 \n"
                                     "Grouped=1,500.5\nTwoPoints=1.2.3\nPoint=.5\nEmpty=\nJunk=1.5x\n");
    EXPECT_EQ(ini.ReadInteger("S", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Bare", -1), -1);
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    const struct
    {
        const char *key;
        double expected;
    } floats[] = {{"Comma", -1},  {"Exp", 1500}, {"Neg", -0.225}, {"Grouped", -1}, {"TwoPoints", -1},
                  {"Point", 0.5}, {"Empty", -1}, {"Junk", -1},    {"Missing", -1}};
    for (const auto &c : floats)
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", c.key, -1), c.expected) << c.key;

    const struct
    {
        double value;
        const char *text;
    } written[] = {{1500, "1500"},
                   {0.1, "0.1"},
                   {6.5, "6.5"},
                   {15, "15"},
                   {-0.000123, "-0.000123"},
                   {123456789012.345, "123456789012.345"}};
    for (const auto &c : written) {
        ini.WriteFloat("W", "F", c.value);
        EXPECT_EQ(ini.ReadString("W", "F", ""), c.text);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("W", "F", -1), c.value);
    }
}

TEST(KeltroMemIniFile, TimesRoundTripInTheLocalesFormat)
{
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        LocaleScope scope(locale);
        TKeltroMemIniFile ini;
        ini.WriteTime("S", "T", QTime(17, 5, 9));
        EXPECT_EQ(ini.ReadTime("S", "T", QTime()), QTime(17, 5, 9))
            << ini.ReadString("S", "T", "").toStdString();
        ini.WriteString("S", "Bad", "noon");
        EXPECT_EQ(ini.ReadTime("S", "Bad", QTime(1, 2)), QTime(1, 2));
        EXPECT_EQ(ini.ReadTime("S", "Missing", QTime(1, 2)), QTime(1, 2));
    }
}

TEST(KeltroMemIniFile, FileLoadAndUpdate)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("printer.ini");
    EXPECT_EQ(TKeltroMemIniFile(name).ReadString("S", "A", "<default>"), "<default>")
        << "a missing file is empty";
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[S]\nA=Espa\xc3\xb1ol\r\n[Empty]\r\n");
    }
    TKeltroMemIniFile ini(name);
    EXPECT_EQ(ini.ReadString("S", "A", ""), QString::fromUtf8("Espa\xc3\xb1ol"));
    ini.WriteBool("S", "B", false);
    ini.UpdateFile();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[S]\r\nA=Espa\xc3\xb1ol\r\nB=0\r\n\r\n[Empty]\r\n\r\n");
}
