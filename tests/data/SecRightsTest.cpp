/*
 * Checks how 41 flags pass between an array and their stored text, numbers joined by semicolons.
 * SecRightsText writes that text and LoadSecRights reads it back, replacing whatever the array
 * held before. HasRightToken matches whole pieces only, and the offered list is checked against
 * the same flags.
 */
#include "data/SecRights.h"
#include <gtest/gtest.h>

namespace {

TSecRights granted(std::initializer_list<int> numbers)
{
    TSecRights rights{};
    for (int n : numbers)
        rights[n] = true;
    return rights;
}

TEST(SecRights, StoredFormRoundTrips)
{
    const TSecRights some = granted({0, 2, 11, 12, 23});
    EXPECT_EQ(SecRightsText(some), "0;2;11;12;23");
    TSecRights loaded{};
    LoadSecRights(QStringLiteral("0;2;11;12;23"), loaded);
    EXPECT_EQ(loaded, some);

    TSecRights all;
    all.fill(true);
    // Numbers 0 to 40 make 10 one-digit pieces, 31 two-digit pieces and 40 separators: 10 + 62 +
    // 40 = 112.
    EXPECT_EQ(SecRightsText(all).size(), 112);
    LoadSecRights(SecRightsText(all), loaded);
    EXPECT_EQ(loaded, all);
    // A null field loads as the preset, so an array with nothing granted must give a text that is
    // empty but not null.
    EXPECT_FALSE(SecRightsText(TSecRights{}).isNull());
    EXPECT_TRUE(SecRightsText(TSecRights{}).isEmpty());
}

TEST(SecRights, StoredListsGrantExactlyTheirPieces)
{
    struct Case
    {
        const char *name;
        QVariant field;
        TSecRights expected;
    };
    TSecRights preset;
    preset.fill(true);
    for (int off : {0, 1, 2, 3, 13, 14, 15, 16, 27, 28, 36, 40})
        preset[off] = false;
    // The highest number is 40, so 41 is dropped just like 01, a 2 with a trailing blank, x and
    // -1.
    const Case cases[] = {
        {"null gives the preset", QVariant(), preset},
        {"empty grants nothing", QStringLiteral(""), granted({})},
        {"malformed pieces grant nothing", QStringLiteral("01;2 ;41;x;-1"), granted({})},
        {"order and duplicates do not matter", QStringLiteral("40;3;3"), granted({3, 40})},
        {"empty pieces are skipped", QStringLiteral("5;;7;"), granted({5, 7})},
    };
    for (const Case &c : cases)
    {
        TSecRights rights;
        rights.fill(true); // every entry is overwritten
        LoadSecRights(c.field, rights);
        EXPECT_EQ(rights, c.expected) << c.name;
    }
    EXPECT_EQ(PresetSecRights(), preset);
}

TEST(SecRights, TokensAreComparedExactly)
{
    EXPECT_TRUE(HasRightToken("2", "0;2", ";"));
    EXPECT_FALSE(HasRightToken("2", "0;22", ";"));
    EXPECT_FALSE(HasRightToken("2", "", ";"));
    EXPECT_FALSE(HasRightToken("a", "A", ";"));
}

TEST(SecRights, ThePageOffersEveryRightButQuotesAndTheKitchenDisplayOnce)
{
    TSecRights offered{};
    for (const TOfferedSecRight &r : OfferedSecRights())
    {
        // Tested before the flag is set, so a right listed twice fails here.
        EXPECT_FALSE(offered[r.Right]) << r.Caption;
        offered[r.Right] = true;
    }
    // 41 flags less the three named below leave 38.
    EXPECT_EQ(SecRightsText(offered).split(';').size(), 38);
    EXPECT_FALSE(offered[srNewQuote] || offered[srQuotes] || offered[srKitchenBar]);
    EXPECT_EQ(OfferedSecRights().front().Right, srCreateWorkers);
    EXPECT_EQ(OfferedSecRights().back().Right, srNewGiftCard);
}

} // namespace
