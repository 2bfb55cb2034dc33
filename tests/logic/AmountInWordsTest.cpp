/*
 * Pins the exact wording that the English, Spanish and Arabic functions give for tables of
 * amounts. The texts are compared character by character, so the doubled and trailing blanks in
 * the expected strings count. A zero amount gives an empty text, except in the Spanish form with
 * hundredths, which still prints 00/100. The English wording also depends on a global country
 * setting, which the fixture puts back after each test.
 */
#include "logic/AmountInWords.h"
#include "data/SettingsGlobals.h"
#include "tests/support/Amounts.h"
#include <gtest/gtest.h>

namespace {

// The amount is kept as decimal text, so that halves such as 0.125 or 1.0005 can be written down
// exactly.
struct Case
{
    const char *value;
    const char *words;
};

class AmountInWordsTest : public ::testing::Test
{
protected:
    // One test changes PropertyCountryId; without the reset its dinars would turn up in the tests
    // that follow.
    void TearDown() override { ResetSettingsGlobals(); }
};

} // namespace

TEST_F(AmountInWordsTest, English)
{
    // The fraction is a plain number of hundredths after a comma, without a leading zero: 21000.05
    // ends in 5, not 05. With no whole part it stands alone, as 25 for 0.25. In 0.995 the 99.5
    // hundredths round to 100, which becomes one whole unit and leaves no fraction.
    const Case cases[] = {
        {"0", ""},
        {"0.25", "25"},
        {"7", "Seven  "},
        {"15", "Fifteen  "},
        {"20", "Twenty  "},
        {"21", "Twenty-one  "},
        {"30", "Thirty  "},
        {"99", "Ninety-nine  "},
        {"100", "One  hundred  "},
        {"110", "One  hundred ten  "},
        {"1234.56", "One  thousand two  hundred thirty-four  , 56"},
        {"9999.99", "Nine  thousand nine  hundred ninety-nine  , 99"},
        {"10000", "Ten  thousand  "},
        {"21000.05", "Twenty-one  thousand  , 5"},
        {"100100", "One  hundred  thousand one  hundred  "},
        {"1000000", "One  million  "},
        {"2500000.75", "Two  million five  hundred  thousand  , 75"},
        {"123456789", "One  hundred twenty-three  million four  hundred fifty-six  thousand seven  hundred "
                      "eighty-nine  "},
        {"3000000001", "Three  billion one  "},
        {"0.125", "12"},    // halves to even
        {"0.995", "One  "}, // a fraction that rounds to a whole unit is carried
        {"-12.5", "Minus twelve  , 50"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AmountInWordsEnglish(M(c.value)), QLatin1String(c.words)) << c.value;
}

TEST_F(AmountInWordsTest, EnglishDinarsAndFils)
{
    // This setting switches the same function to dinars, whose fraction is counted in thousandths:
    // 0.25 is 250 fils and 12000.005 ends in 5 fils. For 1.0005 half a fils rounds to the even 0,
    // so no fils are named.
    PropertyCountryId = 117;
    const Case cases[] = {
        {"0", ""},
        {"0.25", "250 fils"},
        {"7", "Seven  dinars"},
        {"1234.5", "One  thousand two  hundred thirty-four  dinars, 500 fils"},
        {"12000.005", "Twelve  thousand  dinars, 5 fils"},
        {"1.0005", "One  dinars"}, // thousandths: half to even
    };
    for (const Case &c : cases)
        EXPECT_EQ(AmountInWordsEnglish(M(c.value)), QLatin1String(c.words)) << c.value;
}

TEST_F(AmountInWordsTest, Spanish)
{
    // Each amount has two expected forms. The fraction 0.07 is written as 7 centavos in one and
    // padded to 07/100 in the other. The scale is the long one: 1500000000 is 1500 millions, and a
    // billón is a million millions.
    const struct
    {
        const char *value;
        const char *withCentavos;
        const char *hundredths;
    } cases[] = {
        {"0", "", "00/100"},
        {"0.5", "50 centavos", "50/100"},
        {"1", "Un ", "Un 00/100"},
        {"16", "Dieciseis ", "Dieciseis 00/100"},
        {"20", "Veinte ", "Veinte 00/100"},
        {"21", "Veintiun ", "Veintiun 00/100"},
        {"40", "Cuarenta ", "Cuarenta 00/100"},
        {"45.1", "Cuarenta y cinco con 10 centavos", "Cuarenta y cinco 10/100"},
        {"100", "Ciento ", "Ciento 00/100"},
        {"1000", "Mil ", "Mil 00/100"},
        {"2535.07", "Dos mil quinientos treinta y cinco con 7 centavos",
         "Dos mil quinientos treinta y cinco 07/100"},
        {"15000", "Quince mil ", "Quince mil 00/100"},
        {"21000", "Veintiun mil ", "Veintiun mil 00/100"},
        {"1000000", "Un millón ", "Un millón 00/100"},
        {"2000000", "Dos millones ", "Dos millones 00/100"},
        {"1500000000", "Mil quinientos millones ", "Mil quinientos millones 00/100"},
        {"1000000000000", "Un billón ", "Un billón 00/100"},
        {"-3.25", "Menos tres con 25 centavos", "Menos tres 25/100"},
    };
    // The first argument selects the form: true names centavos, false writes hundredths over 100.
    for (const auto &c : cases) {
        EXPECT_EQ(AmountInWordsSpanish(true, M(c.value)), QString::fromUtf8(c.withCentavos)) << c.value;
        EXPECT_EQ(AmountInWordsSpanish(false, M(c.value)), QString::fromUtf8(c.hundredths)) << c.value;
    }
}

TEST_F(AmountInWordsTest, Arabic)
{
    // The fraction is read in thousandths here without any country being set, so 0.5 is five
    // hundred fils. In 0.9996 the 999.6 fils round to 1000 and are carried, which gives one dinar
    // and no fils.
    const Case cases[] = {
        {"0", ""},
        {"21", "واحِد و عَشرون دينار "},
        {"1300", "ألف و ثلاث مئة دينار "},
        {"0.5", "خمس مئة فلس"},
        {"12.25", "اِثنا عشر دينار  و مئتان و خَمسون فلس"},
        {"2019", "ألفان و تِسعة عشر دينار "},
        {"7000", "سَبعة أَلاف دينار "},
        {"0.0005", ""}, // half a fils goes to the even neighbour, none
        {"0.9996", "واحِد دينار "},
        // From ten thousand up the thousands are counted in the same words.
        {"10000", "عَشْرة أَلاف دينار "},
        {"123456", "مِئة و ثَلاثة و عَشرون ألف و أربع مئة و سِتّة و خَمسون دينار "},
        {"2000000", "ألفان ألف دينار "},
        {"-3.001", "سالب ثَلاثة دينار  و واحِد فلس"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AmountInWordsArabic(M(c.value)), QString::fromUtf8(c.words)) << c.value;
}

TEST_F(AmountInWordsTest, ArabicNumberWordsSpellOnlyTheLastFourDigits)
{
    // Only the remainder below ten thousand is spelled: 10000 leaves 0 and hence nothing, and
    // 12345 reads like 2345. A caller with a larger number has to split off the thousands itself.
    // A negative number gives an empty text, so the sign too must be handled outside.
    EXPECT_EQ(NumberInWordsArabic(10000), QString());
    EXPECT_EQ(NumberInWordsArabic(12345), NumberInWordsArabic(2345));
    EXPECT_EQ(NumberInWordsArabic(2345), QString::fromUtf8("ألفان و ثلاث مئة و خَمْسة و أربَعون"));
    EXPECT_EQ(NumberInWordsArabic(-5), QString());
}
