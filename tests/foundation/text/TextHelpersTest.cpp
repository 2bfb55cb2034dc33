#include "foundation/text/TextHelpers.h"
#include "foundation/system/Errors.h"
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(TextHelpers, CharacterRoutines)
{
    EXPECT_EQ(ReplaceAll(S("aXbXX"), S("X"), S("XY")), S("aXYbXYXY")); // inserted text is not searched again
    EXPECT_EQ(ReplaceAll(S("aaa"), S("aa"), S("b")), S("ba"));
    EXPECT_EQ(ReplaceAll(S("abc"), QString(), S("x")), S("abc"));
    EXPECT_EQ(StripChar(S("a-b-c"), QLatin1Char('-')), S("abc"));
    QString s = S("a-b-c");
    DeleteCharOccurrences(s, QLatin1Char('-'));
    EXPECT_EQ(s, S("abc"));
    EXPECT_EQ(CountCharOccurrences(QLatin1Char(';'), S("1;0;Arial;0;10;")), 5);
    EXPECT_EQ(TextBeforeChar(S("key=va=lue"), QLatin1Char('=')), S("key"));
    EXPECT_EQ(TextBeforeChar(S("key"), QLatin1Char('=')), S("key"));
    EXPECT_EQ(TextAfterChar(S("key=va=lue"), QLatin1Char('=')), S("va=lue"));
    EXPECT_EQ(TextAfterChar(S("key"), QLatin1Char('=')), QString());
    EXPECT_EQ(PairName(S("Name=Value")), S("Name"));
    EXPECT_EQ(PairValue(S("Name=Value")), S("Value"));
    EXPECT_EQ(LeftChars(S("abc"), 2), S("ab"));
    EXPECT_EQ(LeftChars(S("abc"), 5), S("abc"));
    EXPECT_EQ(LeftChars(S("abc"), -1), QString());
}

TEST(TextHelpers, SetPairValueChangesTheNamedLineOrAppends)
{
    QStringList list{S("Alpha=1"), S("Beta=2")};
    SetPairValue(list, S("BETA"), S("3"));
    SetPairValue(list, S("Gamma"), QString());
    EXPECT_EQ(list, QStringList({S("Alpha=1"), S("BETA=3"), S("Gamma=")}));
    SetPairValue(list, S("alpha"), S("x"), Qt::CaseSensitive);
    EXPECT_EQ(list.last(), S("alpha=x"));
}

TEST(TextHelpers, Words)
{
    const QString bars = S("|");
    EXPECT_EQ(NthWord(2, S("||a||b|"), bars), S("b"));
    EXPECT_EQ(NthWord(3, S("||a||b|"), bars), QString());
    EXPECT_EQ(NthWordStart(1, S("||a||b|"), bars), 3);
    EXPECT_EQ(NthWordStart(2, S("||a||b|"), bars), 6);
    EXPECT_EQ(NthWordStart(0, S("a b"), S(" ")), 0);
    EXPECT_EQ(NthWord(2, S("one, two;three"), S(" ,;")), S("two"));
    EXPECT_EQ(NthWord(3, S("one, two;three"), S(" ,;")), S("three"));
}

TEST(TextHelpers, SplittingAtDelimiters)
{
    struct Case
    {
        const char *name;
        const char *text, *delimiter, *part, *rest;
    };
    const Case first[] = {
        {"two-character delimiter", "a:=b", ":=", "a", "b"},
        {"no delimiter", "abc", ":=", "abc", ""},
        {"delimiter at the start", ",x", ",", "", "x"},
        {"empty delimiter", "abc", "", "abc", ""},
    };
    for (const Case &c : first) {
        SCOPED_TRACE(c.name);
        QString text = S(c.text), head;
        SplitAtDelimiter(text, S(c.delimiter), head);
        EXPECT_EQ(head, S(c.part));
        EXPECT_EQ(text, S(c.rest));
    }
    const Case last[] = {
        {"last of several", "a.b.c", ".", "c", "a.b"},
        {"no delimiter", "abc", ".", "abc", ""},
        {"two-character delimiter", "a::b::c", "::", "c", "a::b"},
    };
    for (const Case &c : last) {
        SCOPED_TRACE(c.name);
        QString text = S(c.text), tail;
        SplitAtLastDelimiter(text, S(c.delimiter), tail);
        EXPECT_EQ(tail, S(c.part));
        EXPECT_EQ(text, S(c.rest));
    }
}

TEST(TextHelpers, LastPositions)
{
    EXPECT_EQ(LastPos(S("ab"), S("abxab")), 4);
    EXPECT_EQ(LastPos(S("ab"), S("a")), 0);
    EXPECT_EQ(LastPos(S("zz"), S("abxab")), 0);
    EXPECT_EQ(LastPosBefore(S("ab"), S("abxab"), 4), 1);
    EXPECT_EQ(LastPosBefore(S("ab"), S("abxab"), 5), 4);
    EXPECT_EQ(LastPosBefore(S("ab"), S("abxab"), 99), 4);
    EXPECT_EQ(LastPosBefore(S("ab"), S("abxab"), 1), 0);
}

TEST(TextHelpers, IsInDelimitedList)
{
    EXPECT_TRUE(IsInDelimitedList(S("a,b,,c"), S("c"), S(",")));
    EXPECT_TRUE(IsInDelimitedList(S("a,b,,c"), QString(), S(",")));
    EXPECT_FALSE(IsInDelimitedList(S("a,b,,c"), S("b,"), S(",")));
    EXPECT_FALSE(IsInDelimitedList(QString(), QString(), S(",")));
    EXPECT_FALSE(IsInDelimitedList(QString(), S("a"), S(",")));
}

TEST(TextHelpers, CapitalizeWords)
{
    const std::pair<const char *, const char *> cases[] = {
        {"hello w", "Hello W"},
        {"o'neil mcdonald-smith", "O'Neil Mcdonald-Smith"},
        {"a_b", "A_b"},
        {"HELLO 2nd", "Hello 2Nd"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(CapitalizeWords(S(text)), S(expected)) << text;
}

TEST(TextHelpers, BooleanWords)
{
    EXPECT_EQ(BoolToText(true), S("true"));
    EXPECT_EQ(BoolToText(false), S("false"));
    EXPECT_FALSE(TextToBool(S("  FALSE ")));
    EXPECT_FALSE(TextToBool(S("false")));
    EXPECT_TRUE(TextToBool(S("0")));
    EXPECT_TRUE(TextToBool(QString()));
    EXPECT_TRUE(TextToBool(S("no")));
}

TEST(TextHelpers, FontText)
{
    TStoredFont font;
    font.Charset = 0;
    font.Color = 255;
    font.Font.setFamily(S("Tahoma"));
    font.Font.setPointSize(12);
    font.Font.setBold(true);
    font.Font.setItalic(true);
    font.Font.setFixedPitch(false);
    EXPECT_EQ(FontToText(font), S("0;255;Tahoma;1;12;bi"));

    for (const char *text : {"1;0;Arial;0;10;", "0;255;Tahoma;1;12;bi", "1;-16777201;Courier New;2;9;bius"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FontToText(TextToFont(S(text))), S(text));
    }

    const TStoredFont read = TextToFont(S(";-16777208;Arial;7;11;us"));
    EXPECT_EQ(read.Charset, 1);
    EXPECT_EQ(read.Color, -16777208);
    EXPECT_EQ(read.Font.family(), S("Arial"));
    EXPECT_EQ(read.Font.pointSize(), 11);
    EXPECT_FALSE(read.Font.bold());
    EXPECT_TRUE(read.Font.underline());
    EXPECT_TRUE(read.Font.strikeOut());
    EXPECT_FALSE(read.Font.resolveMask() & QFont::FixedPitchResolved); // an unknown pitch stays default
}

TEST(TextHelpers, FontTextErrors)
{
    for (const char *text : {"1;0;Arial;0;10", "x;0;Arial;0;10;", "1;red;Arial;0;10;", "1;0;Arial;;10;",
                             "1;0;Arial;0;10.5;", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TextToFont(S(text)), EConvertError);
    }
}

TEST(TextHelpers, ExtractCsvField)
{
    struct Case
    {
        const char *name;
        const char *line, *field, *rest;
    };
    const Case cases[] = {
        {"quoted field with delimiter and doubled quotes", "\"x,\"\"y\"\"\",z", "x,\"y\"", "z"},
        {"quoted empty field", "\"\",1", "", "1"},
        {"the last quoted field", "\"abc\"", "abc", ""},
        {"plain field", "a,b,c", "a", "b,c"},
        {"plain last field", "abc", "abc", ""},
        {"doubled quotes in a plain field", "a\"\"b,c", "a\"b", "c"},
        {"empty field", ",x", "", "x"},
        {"quoted field with a doubled quote before the delimiter", "\"a\"\",b\",c", "a\",b", "c"},
        {"empty line", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString line = S(c.line), field = S("old");
        ExtractCsvField(line, QLatin1Char(','), field);
        EXPECT_EQ(field, S(c.field));
        EXPECT_EQ(line, S(c.rest));
    }
}

TEST(TextHelpers, StrToFloatDot)
{
    const std::pair<const char *, double> good[] = {
        {"6.5", 6.5}, {" -12.25 ", -12.25}, {"+3", 3},         {".5", 0.5},
        {"5.", 5},    {"1e3", 1000},        {"2.5E-2", 0.025},
    };
    for (const auto &[text, value] : good)
        EXPECT_DOUBLE_EQ(StrToFloatDot(S(text)), value) << text;
    for (const char *text : {"", "abc", "1,5", "1,000.5", "1.2.3", "1e", "e5", ".", "- 1", "0x10", "1e999"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToFloatDot(S(text)), EConvertError);
    }
}

TEST(TextHelpers, NumbersWithAPointWhateverTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToStrDot(6.5), S("6.5"));
    EXPECT_EQ(FormatFloatDot(S("0.00"), 1024 / 1000.0), S("1.02"));
    EXPECT_DOUBLE_EQ(StrToFloatDot(S("6.5")), 6.5);
    QLocale::setDefault(saved);
}

TEST(TextHelpers, SetTextPropertySetsOnlyWritableStringProperties)
{
    QLabel label(S("before"));
    QTimer timer;
    timer.setInterval(100);
    SetTextProperty(&label, S("text"), S("after"));
    SetTextProperty(&label, S("selectedText"), S("x")); // read-only
    SetTextProperty(&label, S("missing"), S("x"));
    SetTextProperty(&timer, S("interval"), S("5")); // not a text
    SetTextProperty(nullptr, S("text"), S("x"));
    EXPECT_EQ(label.text(), S("after"));
    EXPECT_FALSE(label.property("missing").isValid());
    EXPECT_EQ(timer.interval(), 100);
}

TEST(HexTextToInt, ReadsDigitsOfEitherCaseAndRefusesOthers)
{
    const std::pair<const char *, int> cases[] = {{"1b", 27}, {"1B", 27}, {"", 0}, {"FA", 250}, {"00", 0},
                                                  {"7fffffff", 0x7fffffff},
                                                  {"1000000FA", 0xFA}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(HexTextToInt(QString::fromLatin1(text)), value) << text;
    for (const char *bad : {"G", "1 b", "0x1b", "-1"})
        EXPECT_THROW(HexTextToInt(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(TextHelpers, EmailAddresses)
{
    for (const char *good : {"dora@home.example", "a.b-c+d@mail.example.org", "x@y.z"})
        EXPECT_TRUE(IsEmailAddress(QLatin1String(good))) << good;
    for (const char *bad :
         {"dora.home", "", "@home.example", "dora@", "dora@home", "dora@home.", "dora@.home",
          "dora@@home.example", "do ra@home.example", "dora@home.example ", "a@b@c.d", "dora@home..example"})
        EXPECT_FALSE(IsEmailAddress(QLatin1String(bad))) << bad;
}
