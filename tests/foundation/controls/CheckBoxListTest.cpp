/*
 * Checks the check box list and the dialog built on it. Items and boxes are separate:
 * BuildCheckBoxes makes boxes from the items and ReadCheckStates carries the ticks back. The
 * dialog takes tab-separated captions, values and checked flags and answers with the checked
 * values joined by commas. Its tests register what to do with the modal window first, because the
 * opening call returns only once the dialog is closed.
 */
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

TEST(CheckBoxList, BuildsOneBoxPerItemInOrder)
{
    TCheckBoxList list;
    list.Items().Add("B", 1);
    // The tag is written through the returned item before building, which hands it to the box as a
    // property.
    list.Items().AddChecked("a", 2, true).Tag = 7;
    list.Items().Add("c", 3);
    list.BuildCheckBoxes();
    ASSERT_EQ(list.CheckBoxes().size(), 3);
    const QCheckBox *second = list.CheckBoxes()[1];
    EXPECT_EQ(second->text(), "a");
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(second->property("Tag").toInt(), 7);
    // Boxes are stacked without gaps: index 1 starts one box height down, and is 30 pixels wider
    // than its text.
    EXPECT_EQ(second->geometry(), QRect(2, second->height(),
                                        second->fontMetrics().horizontalAdvance("a") + 30, second->height()));

    // Sorted: the items are sorted at once, the boxes only when built again.
    list.SetSorted(true);
    EXPECT_EQ(list.Items().GetItem(0).Caption, "a");
    EXPECT_EQ(list.CheckBoxes()[0]->text(), "B");
    list.BuildCheckBoxes();
    QStringList shown;
    for (const QCheckBox *box : list.CheckBoxes())
        shown.append(box->text());
    // Case does not count in the order; by character code B would come before a.
    EXPECT_EQ(shown, QStringList({"a", "B", "c"}));

    // The boxes' states reach the items only through ReadCheckStates.
    list.CheckBoxes()[2]->setChecked(true);
    EXPECT_FALSE(list.Items().GetItem(2).Checked);
    list.ReadCheckStates();
    EXPECT_TRUE(list.Items().GetItem(2).Checked);

    TCheckBoxListItems replacement;
    replacement.Add("z", 9);
    list.SetItems(std::move(replacement));
    EXPECT_EQ(list.Items().Count(), 1);
    EXPECT_EQ(list.Items().GetItem(0).Caption, "z");
}

namespace {

// Opens the list form of the dialog, lets Act work on it and returns its answer.
QString ChooseFromList(const QString &ItemsText, const QString &CurrentValue,
                       std::function<void(TfrmChooseMultiItems &)> Act)
{
    // Act has to close the dialog itself, by a button or reject(), or the call below keeps
    // waiting.
    OnNextModal([Act](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmChooseMultiItems *>(modal);
        ASSERT_NE(dialog, nullptr);
        Act(*dialog);
    });
    return ChooseMultiItemsFromList("Categories", ItemsText, CurrentValue);
}

// A click toggles the box, so ticking the same index twice undoes itself.
void Tick(TfrmChooseMultiItems &dialog, int index)
{
    QTest::mouseClick(dialog.lstItems->CheckBoxes()[index], Qt::LeftButton);
}

} // namespace

TEST(ChooseMultiItems, ChosenValuesKeepTheItemOrder)
{
    const QString items = "Five\t5\tfalse\tThree\t3\t FALSE \tNine\t9\tFalse\t";
    const QString chosen = ChooseFromList(items, "old", [](TfrmChooseMultiItems &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Categories");
        EXPECT_EQ(dialog.pnlHeader->Caption(), "Categories");
        // Nine is ticked before Five, yet 5 comes first in the answer.
        Tick(dialog, 2);
        Tick(dialog, 0);
        QTest::mouseClick(dialog.btnChoose, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, "5,9");
}

TEST(ChooseMultiItems, ListFormAnswers)
{
    // Choosing with nothing checked gives an empty answer, whereas Cancel and closing return the
    // current value "old". An empty flag, as for c, counts as checked.
    struct Case
    {
        const char *name;
        QString items;
        std::function<void(TfrmChooseMultiItems &)> act;
        QString expected;
    } cases[] = {
        {"any_text_but_false_is_checked", "a\t1\ttrue\tb\t2\tx\tc\t3\t\td\t4\tfalse\t",
         [](auto &d) { QTest::mouseClick(d.btnChoose, Qt::LeftButton); }, "1,2,3"},
        {"cancel_keeps_the_current_value", "a\t1\ttrue\t",
         [](auto &d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }, "old"},
        {"closing_the_window_cancels", "a\t1\ttrue\t", [](auto &d) { d.reject(); }, "old"},
        {"select_all", "a\t1\tfalse\tb\t2\tfalse\t",
         [](auto &d) {
             QTest::mouseClick(d.btnSelectAll, Qt::LeftButton);
             QTest::mouseClick(d.btnChoose, Qt::LeftButton);
         },
         "1,2"},
        {"unselect_all_gives_empty", "a\t1\ttrue\tb\t2\ttrue\t",
         [](auto &d) {
             QTest::mouseClick(d.btnUnselectAll, Qt::LeftButton);
             QTest::mouseClick(d.btnChoose, Qt::LeftButton);
         },
         ""},
        {"last_entry_without_final_tab", "a\t1\ttrue\tb\t-2\ttrue",
         [](auto &d) { QTest::mouseClick(d.btnChoose, Qt::LeftButton); }, "1,-2"},
        {"no_entries", "", [](auto &d) { QTest::mouseClick(d.btnChoose, Qt::LeftButton); }, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseFromList(c.items, "old", c.act), c.expected) << c.name;
}

TEST(ChooseMultiItems, ValueThatIsNotAnIntegerIsRefusedBeforeShowing)
{
    // The third text ends after the caption, so its value is empty, which is no integer either.
    for (const QString &items : {QString("a\tx\ttrue\t"), QString("a\t1.5\ttrue\t"), QString("a\t")}) {
        try {
            // No action for a modal window is registered here, so the exception has to come before
            // one opens.
            ChooseMultiItemsFromList("Categories", items, "old");
            ADD_FAILURE() << items.toStdString();
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.message().contains("not a valid integer")) << e.message().toStdString();
        }
    }
}
