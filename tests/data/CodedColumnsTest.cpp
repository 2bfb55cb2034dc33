/*
 * Checks the lookup from a stored number to the text shown for it. TextOf wraps one lookup and
 * turns a missing row into a marker text, so a single list of cases covers both the columns that
 * have a fallback row and those that leave an unlisted value alone. The second test walks whole
 * tables instead and looks for values listed twice.
 */
#include "data/CodedColumns.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// E appears only in the return lookup and not in the parameter, so every call has to name it. The
// null check comes first because row->text must not be read when the lookup finds no row.
template <typename E> std::string TextOf(int stored)
{
    const CodedText<E> *row = CodedTextOf<E>(stored);
    return row ? row->text : "(unchanged)";
}

} // namespace

// A stored value outside the list shows the "other" row where the column has one, and stays unchanged
// elsewhere.
TEST(CodedColumns, UnlistedValuesFallBackToTheOtherRow)
{
    // The lookups run while the array is being filled, before the first comparison.
    struct Case
    {
        const char *name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"order status 5", TextOf<TOrderStatus>(5), "open"},
        {"order status 2", TextOf<TOrderStatus>(2), "reconciled"},
        {"move type 7", TextOf<TAccountMoveType>(7), "Sales Order"},
        {"move type 2", TextOf<TAccountMoveType>(2), "Room Charge"},
        {"media type 9", TextOf<TMediaType>(9), "Card"},
        {"media type 5", TextOf<TMediaType>(5), "Loyalty Points"},
        {"stay status 3", TextOf<TStayStatus>(3), "Checked In"},
        {"stay status 2", TextOf<TStayStatus>(2), "Canceled"},
        {"reservation status 3", TextOf<TReservationStatus>(3), "Active"},
        {"vendor document kind 4", TextOf<TVendorDocKind>(4), "Purchase Order"},
        {"document status 9", TextOf<TDocStatus>(9), "open"},
        {"template type 10", TextOf<TTemplateType>(10), "(unchanged)"},
        {"room clean flag 'x'", TextOf<TRoomClean>('x'), "(unchanged)"},
        {"room dirty flag '0'", TextOf<TRoomClean>('0'), "Dirty"},
        {"task type 0", TextOf<TTaskType>(0), "Action"},
        {"task type 1", TextOf<TTaskType>(1), "Progress"},
        {"task type 2", TextOf<TTaskType>(2), "(unchanged)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Each table lists every value once, so that a value's row is found by its number alone.
TEST(CodedColumns, TablesHoldEachValueOnce)
{
    // Compares each row with the later ones only, so no row meets itself; an empty table counts as
    // unique.
    auto unique = [](auto texts) {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                if (texts[i].value == texts[j].value) return false;
        return true;
    };
    EXPECT_TRUE(unique(CodedTexts<TOrderStatus>()));
    EXPECT_TRUE(unique(CodedTexts<TMediaType>()));
    EXPECT_TRUE(unique(CodedTexts<TAccountMoveType>()));
    EXPECT_TRUE(unique(CodedTexts<TTemplateType>()));
    EXPECT_TRUE(unique(CodedTexts<TWorkerLogEvent>()));
    EXPECT_TRUE(unique(CodedTexts<TPoleEvent>()));
    // The sizes are fixed here, so adding or removing a row needs a change to these numbers too.
    EXPECT_EQ(CodedTexts<TTemplateType>().size(), 10u);
    EXPECT_EQ(CodedTexts<TWorkerLogEvent>().size(), 9u);
}
