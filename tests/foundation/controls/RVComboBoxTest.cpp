/*
 * Checks a combo box that keeps recent values, newest first and limited in number, and that can
 * select an item by its exact text. AddValue is run on a fresh box for each table row, comparing
 * both the list and the edit text afterwards. SetValue is tried with texts that differ only in
 * letter case.
 */
#include "foundation/controls/RVComboBox.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList ItemsOf(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

} // namespace

TEST(RVComboBox, AddValuePutsTheValueFirst)
{
    // The text changes to the value only where an equal item was already in the list; otherwise
    // "typed" stays.
    struct Case
    {
        const char *name;
        QStringList before;
        int dropDownCount;
        QString value;
        QStringList after;
        QString text; // the box's text afterwards; it was "typed" before
    } cases[] = {
        {"moves_an_equal_item_up_and_shows_it", {"x", "abc", "y"}, 8, "abc", {"abc", "x", "y"}, "abc"},
        {"letter_case_counts_and_the_text_stays",
         {"x", "abc", "y"},
         8,
         "Abc",
         {"Abc", "x", "abc", "y"},
         "typed"},
        {"every_equal_item_goes", {"a", "x", "a"}, 8, "a", {"a", "x"}, "a"},
        {"ninth_value_drops_the_oldest",
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         8,
         "9",
         {"9", "1", "2", "3", "4", "5", "6", "7"},
         "typed"},
        {"a_full_list_loses_nothing_when_the_value_was_in_it", {"1", "2", "3"}, 3, "3", {"3", "1", "2"}, "3"},
        {"first_value_of_an_empty_list", {}, 8, "new", {"new"}, "typed"},
    };
    for (const Case &c : cases) {
        TRVComboBox box;
        box.addItems(c.before);
        box.SetDropDownCount(c.dropDownCount);
        // Set after the items are added, so that this is the text AddValue finds.
        box.setEditText("typed");
        box.AddValue(c.value);
        EXPECT_EQ(ItemsOf(box), c.after) << c.name;
        EXPECT_EQ(box.currentText(), c.text) << c.name;
    }
}

TEST(RVComboBox, SetValueSelectsOnlyAnExactItem)
{
    TRVComboBox box;
    EXPECT_EQ(box.DropDownCount(), 8);
    // Two items differ only in case, so index 2 below shows that "cash" does not stop at "Cash".
    box.addItems({"Cash", "Card", "cash"});
    box.setEditText("typed");
    box.SetValue("CASH");
    EXPECT_EQ(box.currentText(), "typed");
    box.SetValue("cash");
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.currentText(), "cash");
}
