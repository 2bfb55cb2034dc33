#include "logic/FormHelpers.h"
#include "data/Dataset.h"
#include "foundation/system/FileHelpers.h"
#include "tests/dbsupport/DMTestBase.h"
#include <QAction>
#include <QComboBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(FormHelpers, StripLocalComputerPrefixOnlyForThisComputer)
{
    const QString me = GetLocalComputerName();
    const struct
    {
        QString path, expected;
    } cases[] = {
        {"\\\\" + me + "\\BillPrinter", "BillPrinter"},
        {"\\\\" + me.toUpper() + "\\BillPrinter", "BillPrinter"},
        {"\\\\" + me.toLower() + "\\BillPrinter", "BillPrinter"},
        {"\\\\other-host\\BillPrinter", "\\\\other-host\\BillPrinter"},
        {"\\\\" + me + "BillPrinter", "\\\\" + me + "BillPrinter"},
        {"BillPrinter", "BillPrinter"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripLocalComputerPrefix(c.path), c.expected) << c.path.toStdString();
}

// A main window's command is found by its name while the window lives; a window that takes the place of a
// closed one is found with its own, and a renamed command is no longer found by its old name.
TEST(FormHelpers, MainWindowActionFollowsTheWindowsThatLive)
{
    const auto window = [](const char *Name) {
        auto w = std::make_unique<QWidget>();
        (new QAction(w.get()))->setObjectName(QLatin1String(Name));
        return w;
    };
    auto first = window("actCloseOrder");
    QAction *was = MainWindowAction("actCloseOrder");
    ASSERT_NE(was, nullptr);
    EXPECT_EQ(was->parent(), first.get());
    EXPECT_EQ(MainWindowAction("actCloseOrder"), was);
    first.reset();
    EXPECT_EQ(MainWindowAction("actCloseOrder"), nullptr);
    auto second = window("actCloseOrder");
    QAction *now = MainWindowAction("actCloseOrder");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->parent(), second.get());
    now->setObjectName(QStringLiteral("actOther"));
    EXPECT_EQ(MainWindowAction("actCloseOrder"), nullptr);
    EXPECT_EQ(MainWindowAction("actOther"), now);
}

class FormHelpersDb : public DMTestBase
{
};

// Combos are filled from every row of the data module's lists, with the keys as item data; states start
// with "- None -" (key 0), also when the table is empty.
TEST_P(FormHelpersDb, CombosAreFilledFromTheDataModulesLists)
{
    QComboBox combo;
    Dataset &states = *dm->qryStates;
    states.Open();
    const int rows = Value("select count(*) from state").toInt();
    ASSERT_GT(rows, 0);
    states.Last(); // the filling starts from the first row wherever the dataset stands
    FillComboFromDataSet(ckStates, &combo, states);
    ASSERT_EQ(combo.count(), rows + 1);
    EXPECT_EQ(combo.itemText(0), "- None -");
    EXPECT_EQ(combo.itemData(0).toInt(), 0);
    states.First();
    EXPECT_EQ(combo.itemText(1), states.FieldByName("name").AsString());
    EXPECT_EQ(combo.itemData(1).toInt(), states.FieldByName("stateid").AsInteger());

    states.Close();
    Exec("delete from state");
    states.Open();
    FillComboFromDataSet(ckStates, &combo, states);
    EXPECT_EQ(combo.count(), 1);

    Exec("insert into pricelevel (pricelevelid, name) values (900, 'Happy hour')");
    FillPriceLevelCombo(&combo);
    ASSERT_GE(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "Regular Price");
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemText(combo.count() - 1), "Happy hour");

    Exec("insert into salesloc (saleslocid, name) values (907, 'Bar')");
    EXPECT_EQ(SalesLocationName(907), "Bar");
    EXPECT_EQ(SalesLocationName(908), "");
}

KELTRO_DB_TESTS(FormHelpersDb);

} // namespace
