/*
 * Tests how TPrefs reads its settings from the [Main] section of an ini text and writes them back:
 * a full round trip, the defaults for missing keys, and values stored in unusual forms. The ini
 * objects are filled from fixtures or from lines in the test and stay in memory. The later tests
 * cover the barcode lengths, which follow a flag, and the turnover discount list, both from stored
 * text and from typed pairs. The locale, the program folder and the decimal separator are state
 * outside the tested objects, so the tests set them before use.
 */
#include "data/Prefs.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextLines.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

QByteArray readFixture(const QString &name)
{
    return ReadTestFile(FixturePath(name));
}

QStringList linesOf(const TKeltroMemIniFile &ini)
{
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

// For comparisons in which only the set of lines counts: keys saved into an empty ini need not
// come in the fixture's order.
QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

// An empty list leaves just the section header, which is how a test asks for the defaults.
TKeltroMemIniFile iniWith(const QStringList &mainLines)
{
    TKeltroMemIniFile ini;
    ini.SetStrings(QStringList{"[Main]"} + mainLines);
    return ini;
}

// Times are kept in the workstation's long time format: the tests fix the locale that gives "hh:mm:ss".
class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is kept with its closing slash, since file names are appended to it directly.
        AppFolder = ProgramDir() + "/";
        QLocale::setDefault(QLocale::c());
    }
    // The default locale belongs to the whole process and would otherwise reach the tests that run
    // after this one.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(PrefsTest, EveryKeyIsReadAndWrittenBackAsItWasStored)
{
    // The fixture holds every key of the section, each with a value other than its default.
    const QByteArray text = readFixture("settings/prefs-all.ini");
    TKeltroMemIniFile ini;
    ini.SetStrings(SplitTextLines(QString::fromUtf8(text)));
    // The fixture has 240 lines in all, so this count must change along with the keys in it.
    ASSERT_EQ(linesOf(ini).size(), 238 + 2);

    TPrefs prefs;
    prefs.LoadPrefs(ini);
    prefs.SavePrefs(ini);
    // Saving into the ini that was just loaded must change nothing, so the text is compared byte
    // for byte, with line order and CR LF endings.
    EXPECT_EQ(JoinTextLinesCrLf(linesOf(ini)).toUtf8(), text);

    // In the loaded ini a key that SavePrefs forgot would still stand with its old line; an ini
    // that starts empty shows the gap.
    TKeltroMemIniFile fresh;
    prefs.SavePrefs(fresh);
    EXPECT_EQ(sorted(linesOf(fresh)), sorted(linesOf(ini))) << "every key is written, in its stored form";

    // A few fields by their type, so that a key bound to the wrong field shows.
    EXPECT_FALSE(prefs.UseTables);
    EXPECT_EQ(prefs.MaxShortNo, 250);
    EXPECT_EQ(prefs.RequireMinTotal, Money::fromText(u"250.75"));
    EXPECT_EQ(prefs.DefaultReorderPoint, 12.5);
    EXPECT_EQ(prefs.CheckInTime, QTime(15, 45));
    EXPECT_EQ(prefs.OrdersClosedNormalFillColor, -16777198);
    // An assertion that ends the test, because the next lines dereference the font.
    ASSERT_TRUE(prefs.OrdersOpenNormalFont);
    EXPECT_EQ(prefs.OrdersOpenNormalFont->Font.family(), "Courier New");
    EXPECT_TRUE(prefs.OrdersOpenNormalFont->Font.italic());
    EXPECT_EQ(prefs.WorkerLogggingEvents, "text of WorkerLogggingEvents");
    EXPECT_EQ(prefs.Tax6VendorName, "text of Tax6VendorName");
    EXPECT_EQ(prefs.GetFTPServer(0).FTPPort, "2121");
    EXPECT_EQ(prefs.GetFTPServer(1).Name, "Secondary");
    EXPECT_EQ(prefs.GetFTPServer(1).FTPUserPassword, "text of SecondaryFTPUserPassword");
    EXPECT_EQ(prefs.GetFTPServer(1).FTPReportType, 2);
    // Checked before index 1 is read; pairs count from 0, so that is the second one.
    ASSERT_EQ(prefs.TurnoverDiscount.PairCount(), 2);
    EXPECT_EQ(prefs.TurnoverDiscount.GetThreshold(1), Money::fromText(u"2500.5"));
}

TEST_F(PrefsTest, MissingKeysGiveTheDefaults)
{
    TPrefs created;
    TKeltroMemIniFile writtenAtCreation;
    created.SavePrefs(writtenAtCreation);

    // Loading a section without keys must give each setting its default.
    TPrefs loaded;
    loaded.LoadPrefs(iniWith({}));
    TKeltroMemIniFile written;
    loaded.SavePrefs(written);

    // The expected text lists the defaults key by key; absent fonts write no key.
    TKeltroMemIniFile expected;
    expected.SetStrings(SplitTextLines(QString::fromUtf8(readFixture("settings/prefs-defaults.ini"))));
    EXPECT_EQ(sorted(linesOf(written)), sorted(linesOf(expected)));
    EXPECT_FALSE(loaded.ChooseItemFont);
    EXPECT_EQ(loaded.TurnoverDiscount.PairCount(), 0);

    // At creation the file names of the FTP targets are empty until the settings are loaded.
    EXPECT_EQ(created.GetFTPServer(0).FTPFileName, "");
    // Loading fills in the pattern although the section has no such key, unlike the object that
    // was only created.
    EXPECT_EQ(loaded.GetFTPServer(0).FTPFileName, "<yyyy><mm><dd>.csv");
    EXPECT_EQ(created.CCPOSTtoURL, "https://api.cardgateway.example/xml/v1/request.api");
}

TEST_F(PrefsTest, OddStoredFormsReadAsTheirTypeSays)
{
    TPrefs prefs;
    prefs.OrdersOpenSelFillColor = 4242; // a colour missing from the file keeps the current value
    // Each entry is one stored form, and the checks below name the value it must give. The colour
    // set above is left out of the list on purpose.
    prefs.LoadPrefs(iniWith({
        "UseTables=yes",                    // no number: the default (true)
        "ShowHelpButtons=0",                //
        "UseWebServer=2",                   // any whole number but 0 is true
        "AwaysNewOrder=0x1",                // hexadecimal
        "MaxShortNo=0x1F",                  //
        "CallerIDComSpeed=fast",            // no number: the default
        "DefaultReorderPoint=.5",           // "." whatever the locale
        "TotalRoundAmount=0.05",            //
        "RequireMinTotal=1e400",            // out of range: the default
        "CheckOutTime=8.30 Uhr",            // a time the workstation cannot read: the default
        "CheckInTime=16:15:00",             //
        "OrdersOpenNormalFillColor=0x10",   //
        "OrdersOpenSelFont=",               // empty: absent
        "OrdersClosedSelFont=1;2;Arial",    // unreadable: absent
        "ChooseItemFont=1;0;Arial;0;10;",   //
        "TurnoverDiscount=1000;5;2500.5;x", // unreadable: no pairs
    }));
    EXPECT_TRUE(prefs.UseTables);
    EXPECT_FALSE(prefs.ShowHelpButtons);
    EXPECT_TRUE(prefs.UseWebServer);
    EXPECT_TRUE(prefs.AwaysNewOrder);
    // 0x1F is 16 + 15 = 31.
    EXPECT_EQ(prefs.MaxShortNo, 31);
    EXPECT_EQ(prefs.CallerIDComSpeed, 9600);
    EXPECT_EQ(prefs.DefaultReorderPoint, 0.5);
    EXPECT_EQ(prefs.TotalRoundAmount, Money::fromText(u"0.05"));
    EXPECT_EQ(prefs.RequireMinTotal, Money());
    // The text is refused as a whole; its beginning is not taken for 8:30.
    EXPECT_EQ(prefs.CheckOutTime, QTime(12, 0));
    EXPECT_EQ(prefs.CheckInTime, QTime(16, 15));
    // Since the current value survives, loading a second file into the same object can carry a
    // colour over from the first.
    EXPECT_EQ(prefs.OrdersOpenSelFillColor, 4242);
    EXPECT_EQ(prefs.OrdersOpenNormalFillColor, 16);
    EXPECT_FALSE(prefs.OrdersOpenSelFont);
    EXPECT_FALSE(prefs.OrdersClosedSelFont);
    EXPECT_TRUE(prefs.ChooseItemFont);
    // One unreadable field drops the whole list: the good pair 1000;5 before it is lost too.
    EXPECT_EQ(prefs.TurnoverDiscount.PairCount(), 0);

    // Saving writes the value, not the text it was read from: "2" comes back as "1" and ".5" as
    // "0.5".
    TKeltroMemIniFile written;
    prefs.SavePrefs(written);
    EXPECT_EQ(written.ReadString("Main", "UseWebServer", ""), "1");
    EXPECT_EQ(written.ReadString("Main", "DefaultReorderPoint", ""), "0.5");
    EXPECT_EQ(written.ReadString("Main", "CheckInTime", ""), "16:15:00");
    // The fallback "none" tells a missing key from one stored with an empty value, which would
    // read as "".
    EXPECT_EQ(written.ReadString("Main", "OrdersOpenSelFont", "none"), "none")
        << "an absent font writes no key";
    EXPECT_EQ(written.ReadString("Main", "ChooseItemFont", ""), "1;0;Arial;0;10;");
}

TEST_F(PrefsTest, BarcodeLengthsFollowTheEighteenDigitSetting)
{
    TPrefs prefs;
    EXPECT_EQ(prefs.GetBarcodeLength(), 13);
    EXPECT_EQ(prefs.GetBarcodeValueWidth(), 6);
    // The lengths follow the flag at once, without another load. Both grow by five, from 13 to 18
    // and from 6 to 11, so the digits outside the value stay at seven.
    prefs.Is18DigitsBarcode = true;
    EXPECT_EQ(prefs.GetBarcodeLength(), 18);
    EXPECT_EQ(prefs.GetBarcodeValueWidth(), 11);
}

TEST_F(PrefsTest, TurnoverDiscountTextAndSteps)
{
    // The text is a flat row of fields, threshold and percent in turn, so four fields make two
    // pairs.
    TTurnoverDiscount list;
    list.LoadFromText("1000;5;2500.5;7.5");
    ASSERT_EQ(list.PairCount(), 2);
    EXPECT_EQ(list.GetThreshold(0), Money::fromText(u"1000"));
    EXPECT_EQ(list.GetPercent(1), 7.5);
    EXPECT_EQ(list.SaveToText(), "1000;5;2500.5;7.5");

    // Each text is loaded into a new list and saved again; the saved form always has complete
    // pairs, so it may differ from what was read.
    const struct
    {
        const char *text;
        const char *saved;
    } texts[] = {
        {"", ""},
        {"1000;5;3000", "1000;5;3000;0"}, // an odd last field: percent 0
        {";5;", "0;5"},                   // an empty field is 0; a last ";" ends the text
    };
    for (const auto &t : texts) {
        TTurnoverDiscount l;
        l.LoadFromText(t.text);
        EXPECT_EQ(l.SaveToText(), t.saved) << t.text;
    }

    // A step applies only above its threshold: 1000.01 passes the first and gives 5, while 6000
    // passes both and gives the 10 of the later pair.
    TTurnoverDiscount steps;
    steps.LoadFromText("1000;5;5000;10");
    EXPECT_EQ(steps.DiscountFor(Money::fromText(u"1000")), 0) << "not strictly above";
    EXPECT_EQ(steps.DiscountFor(Money::fromText(u"1000.01")), 5);
    EXPECT_EQ(steps.DiscountFor(Money::fromText(u"6000")), 10);
    // 6000 is above both thresholds, and the pair 1000;5 stands last, so 5 wins over 10. The list
    // is not sorted on loading, so the order of its pairs decides the discount.
    TTurnoverDiscount unsorted;
    unsorted.LoadFromText("5000;10;1000;5");
    EXPECT_EQ(unsorted.DiscountFor(Money::fromText(u"6000")), 5) << "the last matching pair in list order";
}

TEST_F(PrefsTest, TypedTurnoverPairsReadTheThresholdTolerantlyAndThePercentStrictly)
{
    // With a point as separator, "$1,234.50" loses its sign and comma and is saved as 1234.5. With
    // a comma, "2500,5" is read as typed but saved with a point, so the stored text does not
    // depend on the user's separator.
    const struct
    {
        const char *name;
        QChar separator;
        const char *threshold;
        const char *percent;
        const char *saved; // empty: EConvertError and nothing added
    } cases[] = {
        {"plain numbers", '.', "1000", "5", "1000;5"},
        {"symbols and grouping dropped from the threshold", '.', "$1,234.50", "7.5", "1234.5;7.5"},
        {"empty texts give 0", '.', "", "", "0;0"},
        {"a threshold of letters only is 0", '.', "abc", "2", "0;2"},
        {"the user's decimal comma", ',', "2500,5", "7,25", "2500.5;7.25"},
        {"a percent with a stray sign", '.', "1000", "5%", ""},
        {"a percent with the other separator", ',', "1000", "7.5", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetDecimalSeparator(c.separator);
        TTurnoverDiscount list;
        // A pair that is already there shows that a new one goes to the end and that a refused one
        // leaves the list as it was.
        list.AddPair(Money::fromText(u"1"), 1);
        if (*c.saved) {
            list.AddPairText(c.threshold, c.percent);
            EXPECT_EQ(list.SaveToText(), QStringLiteral("1;1;") + c.saved);
        } else {
            // The threshold 1000 is readable in these cases, yet no half pair may remain when the
            // percent is refused.
            EXPECT_THROW(list.AddPairText(c.threshold, c.percent), EConvertError);
            EXPECT_EQ(list.PairCount(), 1);
        }
    }
    // The separator is held outside the lists, so the last case's choice must not stay set for
    // later tests.
    SetDecimalSeparator(QChar());
}
