/*
 * Checks how a unit cost is worked out, how stock changes reach the journal, and how component
 * links between items are kept. Apart from the plain cost table, the tests run on a database
 * fixture: they create items with StockItem, call the function under test and compare journal
 * rows, quantities or Item columns with literal values. A journal row reads as type, signed
 * quantity and unit cost, so "t15 -2 @ 3.00" is two units out at 3.00. The stock tables create a
 * new item per case, so no case inherits another's bookings.
 */
#include "logic/ItemStock.h"
#include "logic/OrderStock.h"
#include "tests/dbsupport/JournalRows.h"
#include "tests/logic/OrderFixture.h"

namespace {

using ItemStockTest = OrderFixture;

// The item's journal rows after the stock it started with.
QStringList Changes(Connection &co, int ItemId)
{
    // Relies on the starting stock being exactly one row and coming first.
    return JournalRows(co, ItemId).mid(1);
}

} // namespace

// Costs keep four decimals: 0.0001 / 2 = 0.00005 ties down to 0, while 0.0003 / 2 = 0.00015 ties
// up to 0.0002. A zero quantity yields 0 instead of a division.
TEST(UnitCostOfTest, ExactDivisionRoundedHalfToEven)
{
    const struct
    {
        const char *name, *total;
        double qty;
        const char *unit;
    } cases[] = {
        {"whole", "12", 2, "6"},        {"both negative", "-6", -2, "3"},  {"negative quantity", "6", -2, "-3"},
        {"thirds", "10", 3, "3.3333"}, {"half down to even", "0.0001", 2, "0"},
        {"half up to even", "0.0003", 2, "0.0002"}, {"fraction of a unit", "2", 0.5, "4"},
        {"no quantity", "5", 0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnitCostOf(M(c.total), c.qty), M(c.unit)) << c.name;
}

// With 10 on hand: the whole quantity can go, more than that writes nothing.
TEST_P(ItemStockTest, RemoveFromStockDownToNothingAndNoFurther)
{
    const struct
    {
        const char *name;
        double qty;
        QStringList booked;
        double left;
        // Zero means no exception is expected.
        int error;
    } cases[] = {
        {"all of it", 10, {"t15 -10 @ 5.00"}, 0, 0},
        {"part of it", 9.5, {"t15 -9.5 @ 5.00"}, 0.5, 0},
        {"more than on hand", 10.5, {}, 10, 908},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int item = StockItem(c.name, 10, "5");
        try {
            RemoveFromStock(item, c.qty, Money());
            // Reached only when nothing was thrown, so it fails a case that should have been
            // refused.
            EXPECT_EQ(c.error, 0);
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), c.error);
            EXPECT_EQ(e.message(), "Cannot remove from stock this quantity");
        }
        // Checked on both paths: a refused removal must leave journal and quantity as they were.
        EXPECT_EQ(Changes(dm->co, item), c.booked);
        EXPECT_DOUBLE_EQ(OnHand(item), c.left);
    }
}

TEST_P(ItemStockTest, AddToStockWithoutACostLetsTheJournalCostIt)
{
    // The uncosted addition comes first, while everything on hand still cost 5, so 5.00 is the
    // expected cost.
    const int item = StockItem("Flour", 10, "5");
    AddToStock(item, 2, Money());
    AddToStock(item, 3, M("8"));
    EXPECT_EQ(Changes(dm->co, item), (QStringList{"t14 2 @ 5.00", "t14 3 @ 8.00"}));
    EXPECT_DOUBLE_EQ(OnHand(item), 15);
}

// From 10 on hand worth 50 to the new total quantity and cost: one change of the difference.
TEST_P(ItemStockTest, UpdateStockBooksTheDifferenceAtItsUnitCost)
{
    const struct
    {
        const char *name;
        double qty;
        // Total value, not unit cost: 12 for 62 adds 2 units for 12, hence 6.00; 8 for 44 removes
        // 2 units for 6, hence 3.00.
        const char *cost;
        QStringList booked;
        bool message;
    } cases[] = {
        {"more", 12, "62", {"t14 2 @ 6.00"}, false},
        {"less", 8, "44", {"t15 -2 @ 3.00"}, false},
        {"half a unit more", 10.5, "52", {"t14 0.5 @ 4.00"}, false},
        {"the same quantity", 10, "60", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt outlives a case, so old messages would spoil the count below.
        prompt.Messages.clear();
        const int item = StockItem(c.name, 10, "5");
        EXPECT_EQ(UpdateStock(item, c.qty, M(c.cost)), !c.message);
        EXPECT_EQ(Changes(dm->co, item), c.booked);
        // Must stop the test on a mismatch, because the next check indexes the list.
        ASSERT_EQ(prompt.Messages.size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(prompt.Messages[0], "The on-hand quantity is already 10: no stock change was booked.");
        } else {
            EXPECT_DOUBLE_EQ(OnHand(item), c.qty);
            EXPECT_EQ(StockJournal->GetStockValue(item), M(c.cost));
        }
    }
}

// The component rows and the item's mark stand together; the flags of a made item are off.
TEST_P(ItemStockTest, ComponentsMarkTheirItem)
{
    // Starts as a purchase item so that clearing the flag can be seen.
    const int pizza = StockItem("Pizza", 0, "0", {{"ispurchaseitem", "1"}});
    const int flour = StockItem("Flour", 0, "0"), cheese = StockItem("Cheese", 0, "0");
    const auto item = [&] {
        return Value(QStringLiteral("select trim(hascomps) || trim(isstockitem) || trim(ispurchaseitem) || "
                                    "trim(serialized) from Item where itemid = ?"),
                     {pizza})
            .toString();
    };
    const int first = AddItemComponent(pizza, flour);
    EXPECT_EQ(item(), "T000");
    const int second = AddItemComponent(pizza, cheese);
    EXPECT_GT(second, first) << "keys from the generator";
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ItemComp where itemid = ? and qty = 1"), {pizza}).toInt(), 2);
    DeleteItemComponent(first);
    EXPECT_EQ(item(), "T000");
    // Only the last component's removal clears the mark; the purchase flag stays off.
    DeleteItemComponent(second);
    EXPECT_EQ(item(), "F000");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ItemComp")).toInt(), 0);
    DeleteItemComponent(second); // gone already: nothing happens
}

TEST_P(ItemStockTest, AComponentThatHoldsTheItemIsRefused)
{
    // Sauce holds Base and Base holds Stock, so Stock taking Sauce closes a loop through two
    // levels.
    const int a = StockItem("Sauce", 0, "0"), b = StockItem("Base", 0, "0"), c = StockItem("Stock", 0, "0");
    AddItemComponent(a, b);
    AddItemComponent(b, c);
    const struct
    {
        const char *name;
        int item, comp;
        const char *message;
    } cases[] = {
        {"cycle of three", c, a, "The item \"Sauce\" cannot be a component of \"Stock\": \"Stock\" would then be "
                                 "made of itself."},
        {"cycle of two", b, a, "The item \"Sauce\" cannot be a component of \"Base\": \"Base\" would then be made "
                               "of itself."},
        {"itself", a, a, "The item \"Sauce\" cannot be a component of \"Sauce\": \"Sauce\" would then be made of "
                         "itself."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Stock has no components yet while Base and Sauce do, so the mark is compared with its
        // earlier value rather than a constant.
        const QString before = Value(QStringLiteral("select hascomps from Item where itemid = ?"), {k.item}).toString();
        try {
            AddItemComponent(k.item, k.comp);
            ADD_FAILURE() << "added";
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), 14402);
            EXPECT_EQ(e.message(), k.message);
        }
        EXPECT_EQ(Value(QStringLiteral("select count(*) from ItemComp")).toInt(), 2);
        EXPECT_EQ(Value(QStringLiteral("select hascomps from Item where itemid = ?"), {k.item}).toString(), before);
    }
    // Reaching a component twice is no cycle.
    EXPECT_NO_THROW(AddItemComponent(a, c));
}

// Without this the TEST_P cases would not run; they get the embedded database only.
INSTANTIATE_TEST_SUITE_P(Db, ItemStockTest, ::testing::Values(Where::Embedded), WhereName);
