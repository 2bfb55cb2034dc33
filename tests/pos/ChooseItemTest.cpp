/*
 * Tests two dialogs of the catalogue: the item picker, against a small catalogue built for each
 * case, and the quantity and cost dialog, without that fixture. The picker is first filled
 * directly and its dataset read back, then run through ShowChooseItem to see which id comes out.
 * Calls that open a modal dialog block until it closes, so the handler that fills and closes it is
 * given to OnNextModal beforehand. Return value and output variables are checked separately, since
 * a refused dialog may or may not have written them.
 */
#include "pos/catalog/ChooseItem.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "logic/WorkStation.h"
#include "pos/catalog/ChooseInvChange.h"
#include "tests/pos/PosTestBase.h"
#include "tests/support/TestSupport.h"
#include <QLineEdit>
#include <QTest>

namespace {

// Items of every kind the modes tell apart, alone in the catalogue; the sales location 1 sells only "Soup".
class ChooseItemTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        PosTestBase::SetUp();
        // The expected lists are complete, so items left by the base set-up would break them.
        dm.co.Run(QStringLiteral("delete from Item"), {});
        // The three flags line up with the picker's modes: the first with mode 0, the second with
        // mode 1, the third with mode 3. Sauce has none of them set and carries "T" instead; it
        // shows up in mode 3 once UnlimitedPropagation is on.
        soup = NewItem(QStringLiteral("Soup"), "1", "0", "0");
        NewItem(QStringLiteral("Flour"), "0", "1", "1");
        NewItem(QStringLiteral("Salt"), "0", "0", "1");
        NewItem(QStringLiteral("Sauce"), "0", "0", "0", "T");
        NewItem(QStringLiteral("Cake"), "1", "0", "0");
        dm.co.Run(QStringLiteral("insert into SalesLoc (saleslocid, name) values (1, 'Bar')"), {});
        // Soup alone is linked to location 1. Cake has the same flags but no link, so it drops out
        // when UseSalesLocations is on.
        dm.co.Run(QStringLiteral("insert into ItemSalesLoc (itemid, saleslocid) values (?, 1)"), {soup});
        // Set for all cases, yet it narrows the list only together with UseSalesLocations.
        CurrentSalesLocID = 1;
    }
    void TearDown() override
    {
        // A global, put back so that later tests do not inherit location 1.
        CurrentSalesLocID = 0;
        PosTestBase::TearDown();
    }
    // Walks the picker's own dataset from the first row, so the names come in the order the grid's
    // data has, and the comparisons check sorting as well. It leaves the dataset at its end, not
    // on the row that was current.
    QStringList Listed(TfrmChooseItem &picker)
    {
        QStringList names;
        Dataset &ds = *picker.qryItems;
        for (ds.First(); !ds.Eof(); ds.Next())
            names.append(ds.FieldByName(QStringLiteral("name")).AsString());
        return names;
    }

    int soup = 0;
};

} // namespace

// Mode 7 stands for a number without a list of its own: it gives the purchase items, the same as
// mode 1.
TEST_F(ChooseItemTest, EachModeOffersItsItems)
{
    const struct
    {
        const char *name;
        quint8 mode;
        bool salesLocations, unlimited;
        QStringList expected;
    } cases[] = {
        {"sale items", 0, false, false, {"Cake", "Soup"}},
        {"sale items of the sales location", 0, true, false, {"Soup"}},
        {"purchase items", 1, false, false, {"Flour"}},
        {"any other mode lists purchase items", 7, false, true, {"Flour"}},
        {"stock items", 3, false, false, {"Flour", "Salt"}},
        {"stock items and made items not sold", 3, false, true, {"Flour", "Salt", "Sauce"}},
    };
    for (const auto &c : cases) {
        Prefs->UseSalesLocations = c.salesLocations;
        Prefs->UnlimitedPropagation = c.unlimited;
        // Built after the preferences are set, so the case holds whether they are read on
        // construction or in FillList.
        TfrmChooseItem picker(c.mode);
        picker.FillList(QString());
        EXPECT_EQ(Listed(picker), c.expected) << c.name;
    }
}

// The match may lie anywhere in the field: "0123" is found inside barcode 5901234. A "%" taken as
// a wildcard would list all three sale items; taken as text it finds none.
TEST_F(ChooseItemTest, TheSearchMatchesNameCodeOrBarcodeAsText)
{
    // The apostrophe would end an SQL string early if the search text were pasted into the query,
    // which is what "f's" and "chef's" try out.
    const int special = NewItem(QStringLiteral("Chef's Cake"), "1", "0", "0");
    dm.co.Run(QStringLiteral("update Item set code = 'XK-7', barcode = '5901234' where name = 'Soup'"), {});
    const struct
    {
        const char *name;
        QString search;
        QStringList expected;
    } cases[] = {
        {"a quote character", QStringLiteral("f's"), {"Chef's Cake"}},
        {"any letter case", QStringLiteral("cAkE"), {"Cake", "Chef's Cake"}},
        {"the code", QStringLiteral("xk-"), {"Soup"}},
        {"the barcode", QStringLiteral("0123"), {"Soup"}},
        {"wildcards are plain characters", QStringLiteral("%"), {}},
    };
    for (const auto &c : cases) {
        TfrmChooseItem picker(0);
        picker.FillList(c.search);
        EXPECT_EQ(Listed(picker), c.expected) << c.name;
    }

    // The search text given to the picker fills its box and list; OK takes the current row.
    int chosen = 0;
    OnNextModal([](QWidget *modal) {
        auto *picker = static_cast<TfrmChooseItem *>(modal);
        EXPECT_EQ(picker->cbxSearch->currentText(), "chef's");
        SaveRendering(QStringLiteral("pos-choose-item"), picker);
        // Return in the grid accepts the current row; "chef's" leaves one row, so that row must be
        // the special item.
        QTest::keyClick(picker->grdItems, Qt::Key_Return);
    });
    EXPECT_TRUE(ShowChooseItem(QStringLiteral("chef's"), chosen, 0));
    EXPECT_EQ(chosen, special);
}

// The steps build on each other in one picker: the text typed, the search, the history entry and
// the cleared filter are each checked against the state the step before left.
TEST_F(ChooseItemTest, FindNowClearAndTheAnswers)
{
    TfrmChooseItem picker(0);
    picker.FillList(QString());
    picker.cbxSearch->setEditText(QStringLiteral("sou"));
    EXPECT_EQ(Listed(picker).size(), 2) << "typing alone does not search without AutoSearchItem";
    QTest::mouseClick(picker.btnFindNow, Qt::LeftButton);
    EXPECT_EQ(Listed(picker), QStringList{"Soup"});
    EXPECT_EQ(picker.cbxSearch->itemText(0), "sou") << "the search is kept in the history";
    // Clear lifts the filter, so Cake and Soup are both back, while "sou" stays in the box.
    QTest::mouseClick(picker.btnClear, Qt::LeftButton);
    EXPECT_EQ(Listed(picker).size(), 2);
    EXPECT_EQ(picker.cbxSearch->currentText(), "sou") << "Clear keeps the box's text";

    // Switched on while the picker is already open, so the preference has to be read when the text
    // changes.
    Prefs->AutoSearchItem = true;
    picker.cbxSearch->setEditText(QStringLiteral("cak"));
    EXPECT_EQ(Listed(picker), QStringList{"Cake"});

    // Cancel, and OK on an empty list, leave the id as it was.
    int chosen = -5;
    OnNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    EXPECT_FALSE(ShowChooseItem(QString(), chosen, 0));
    // Accepting is not enough for a true answer: with no row to take, ShowChooseItem returns false
    // and chosen stays at -5.
    OnNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
    EXPECT_FALSE(ShowChooseItem(QStringLiteral("nothing like it"), chosen, 0));
    EXPECT_EQ(chosen, -5);
    OnNextModal([](QWidget *modal) {
        QTest::mouseClick(static_cast<TfrmChooseItem *>(modal)->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowChooseItem(QStringLiteral("soup"), chosen, 0));
    EXPECT_EQ(chosen, soup);
}

// Outputs start at -1 to tell "not written" from "written". A quantity of 0 is refused, yet 0 and
// the cost 3 (raw 30000) still arrive; an empty quantity reports an error and leaves both at -1. A
// caller must go by the return value, not by the variables.
TEST(ChooseInvChangeTest, QuantityAndCost)
{
    TestPrompt prompt;
    const struct
    {
        const char *name;
        const char *qty, *cost;
        bool ok;
        double expectedQty;
        // 1.2345 is held as the integer 12345, so the comparison is exact.
        qint64 expectedCost; // ten-thousandths
        bool error;
    } cases[] = {
        {"an empty cost is 0", "2", "", true, 2, 0, false},
        {"the cost arrives at four decimals", "1.5", "1.2345", true, 1.5, 12345, false},
        {"quantity 0 is refused", "0", "3", false, 0, 30000, false},
        {"an empty quantity shows its error", "", "3", false, -1, -1, true},
    };
    for (const auto &c : cases) {
        prompt.Errors.clear();
        double qty = -1;
        Money cost = Money::fromRaw(-1);
        OnNextModal([&c](QWidget *modal) {
            auto *dialog = static_cast<TfrmChooseInvChange *>(modal);
            EXPECT_EQ(dialog->windowTitle(), "Receive") << c.name;
            dialog->edtQty->setText(QLatin1String(c.qty));
            dialog->edtCost->setText(QLatin1String(c.cost));
            if (c.ok) SaveRendering(QStringLiteral("pos-choose-inv-change"), dialog);
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        EXPECT_EQ(ShowChooseInvChange(QStringLiteral("Receive"), qty, cost), c.ok) << c.name;
        EXPECT_EQ(qty, c.expectedQty) << c.name;
        EXPECT_EQ(cost.raw(), c.expectedCost) << c.name;
        EXPECT_EQ(prompt.Errors.size(), c.error ? 1 : 0) << c.name;
    }

    // The typed 4 must not reach qty after Cancel.
    double qty = -1;
    Money cost;
    OnNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmChooseInvChange *>(modal);
        dialog->edtQty->setText(QStringLiteral("4"));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(ShowChooseInvChange(QStringLiteral("Receive"), qty, cost));
    EXPECT_EQ(qty, -1);
}

// Keys are filtered as they are typed. Of "1a-2.5.7 " the letter, the minus, the second separator
// and the blank are dropped, which leaves 12.57.
TEST(ChooseInvChangeTest, TheBoxesTakeDigitsAndOneSeparator)
{
    TfrmChooseInvChange dialog(QStringLiteral("Waste"));
    // Taken from the system, because the separator may be a comma as well as a point.
    const QString separator = QLocale::system().decimalPoint();
    QTest::keyClicks(dialog.edtQty,
                     QStringLiteral("1a-2") + separator + QStringLiteral("5") + separator + "7 ");
    EXPECT_EQ(dialog.edtQty->text(), QStringLiteral("12") + separator + QStringLiteral("57"));
    // Backspace is no digit but has to pass the filter: 12.57 becomes 12.5.
    QTest::keyClick(dialog.edtQty, Qt::Key_Backspace);
    EXPECT_EQ(dialog.edtQty->text(), QStringLiteral("12") + separator + QStringLiteral("5"));
    QTest::keyClicks(dialog.edtCost, QStringLiteral("+3"));
    EXPECT_EQ(dialog.edtCost->text(), "3");
}
