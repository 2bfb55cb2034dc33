/*
 * Loads a small table of payment options into a list view and checks items, selection, painted
 * tiles, the report columns and the saved layout. The fixture builds the model, wraps it in a data
 * set and names the key and caption fields. The tests then adjust the list and call
 * LoadFromDataSet, which turns the rows into items. Settings such as ColorField take effect at a
 * load, so a test that changes one loads again.
 */
#include "foundation/controls/DataSetAccess.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Payment options: key, name, tile colour ($00BBGGRR) and an amount.
struct ListViewFixture : ::testing::Test
{
    // Declaration order matters: dataSet holds the address of model and list is given that of
    // dataSet, so destruction runs from list back to model.
    QStandardItemModel model{0, 4};
    TModelDataSet dataSet{&model};
    TKeltroDBListView list;

    void SetUp() override
    {
        model.setHorizontalHeaderLabels({"payoptionid", "name", "color", "amount"});
        addRow(7, QStringLiteral("Cash"), 0x0000FF, QStringLiteral("10.00"));
        // The spaces around the name are deliberate: the first test expects the caption to keep
        // them.
        addRow(9, QStringLiteral(" Card "), 0xFF0000, QStringLiteral("20.00"));
        addRow(12, QStringLiteral("Room charge"), 0x00FF00, QStringLiteral("30.00"));
        list.setObjectName(QStringLiteral("lvPayOptions"));
        list.SetDataSet(&dataSet);
        list.ValueField = QStringLiteral("payoptionid");
        list.IconCaptionField = QStringLiteral("name");
    }
    void addRow(int id, const QString &name, int color, const QString &amount)
    {
        // The model owns the appended items. Numbers are stored as decimal text, so the colour
        // 0x0000FF goes in as "255".
        model.appendRow({new QStandardItem(QString::number(id)), new QStandardItem(name),
                         new QStandardItem(QString::number(color)), new QStandardItem(amount)});
    }
};

} // namespace

TEST_F(ListViewFixture, LoadsOneItemPerRowAndSelectsTheFirst)
{
    list.LoadFromDataSet();
    // An assertion and not an expectation, so that Item(1) is not read from a list that is too
    // short.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1).Value, 9);
    EXPECT_EQ(list.Item(1).Caption, QStringLiteral(" Card "));
    EXPECT_EQ(list.SelectedValue(), 7);
    EXPECT_EQ(list.SelectedCaption(), QStringLiteral("Cash"));
    EXPECT_TRUE(list.IconView()->model()->index(0, 0).data(Qt::DisplayRole).toString().isEmpty())
        << "tiles carry their caption in the picture only";

    list.LoadFromDataSet();
    EXPECT_EQ(list.Count(), 3) << "a second load replaces the items";
}

TEST_F(ListViewFixture, SelectedValueSetterMatchesClearsOrIgnores)
{
    list.LoadFromDataSet();
    // The steps run in order on one list, so an expected value can come from the step before. 12
    // is selected, 99 and -1 match no key and leave 12, 9 selects the second row, and 0 clears the
    // selection.
    struct Step
    {
        int set;
        int expected;
    } steps[] = {{12, 12}, {99, 12}, {-1, 12}, {9, 9}, {0, 0}};
    for (const Step &s : steps) {
        list.SetSelectedValue(s.set);
        EXPECT_EQ(list.SelectedValue(), s.expected) << s.set;
    }
    EXPECT_EQ(list.SelectedCaption(), QString());
}

TEST_F(ListViewFixture, EmptyDataSetGivesNoSelection)
{
    model.removeRows(0, model.rowCount());
    list.LoadFromDataSet();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.SelectedValue(), 0);
    EXPECT_EQ(list.SelectedCaption(), QString());
}

TEST_F(ListViewFixture, MissingFieldIsReportedAndStopsTheLoad)
{
    list.ColorField = QStringLiteral("tilecolor");
    EXPECT_THROW(list.LoadFromDataSet(), AppError);
    EXPECT_EQ(list.Count(), 0);
    // The exception must not leave the widget with its updates switched off, or it would stop
    // repainting.
    EXPECT_TRUE(list.updatesEnabled());
}

TEST_F(ListViewFixture, TilesArePaintedInTheRowsColour)
{
    list.ColorField = QStringLiteral("color");
    list.SetIconWidth(120);
    list.LoadFromDataSet();
    const auto tile = [&](int row) {
        return list.IconView()->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    };
    EXPECT_EQ(tile(0).size(), QSize(120, 65));
    // The low byte of the stored colour is red: 0x0000FF gives (255, 0, 0), while 0xFF0000 in the
    // second row gives blue.
    EXPECT_EQ(tile(0).pixelColor(60, 12), QColor(255, 0, 0)) << "$0000FF is red";
    EXPECT_EQ(tile(1).pixelColor(60, 12), QColor(0, 0, 255));
    list.ColorField.clear();
    list.LoadFromDataSet();
    EXPECT_EQ(tile(2).pixelColor(60, 12), QColor(0x80, 0x80, 0x80)) << "IconFaceColor without a colour field";
}

TEST_F(ListViewFixture, TilesAreSpacedTenPixelsApart)
{
    list.SetIconWidth(120);
    list.SetIconHeight(65);
    // A fourth row is needed to reach a second line: three tiles with their gaps take about 390 of
    // the 420 pixels, and a fourth would need over 500.
    addRow(13, QStringLiteral("Voucher"), 0, QString());
    list.LoadFromDataSet();
    list.resize(420, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QListView *view = list.IconView();
    view->doItemsLayout();
    const QRect first = view->visualRect(view->model()->index(0, 0));
    // The step between tiles is size plus gap: 120 + 10 = 130 across and 65 + 10 = 75 down.
    EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).left() - first.left(), 130);
    EXPECT_EQ(view->visualRect(view->model()->index(3, 0)).top() - first.top(), 75);
}

TEST_F(ListViewFixture, ReportViewShowsCaptionAndReportFields)
{
    list.SetViewStyle(vsReport);
    list.SetColumns({"Name", "Amount", "Key"});
    // Column 0 holds the caption, and these fields fill the next columns in the order listed. The
    // key therefore lands in column 2 although it is column 0 of the model.
    list.ReportFields = QStringLiteral("amount,payoptionid");
    list.LoadFromDataSet();
    const QAbstractItemModel *items = list.ReportView()->model();
    EXPECT_EQ(items->index(2, 0).data().toString(), QStringLiteral("Room charge"));
    EXPECT_EQ(items->index(2, 1).data().toString(), QStringLiteral("30.00"));
    EXPECT_EQ(items->index(2, 2).data().toString(), QStringLiteral("12"));
    EXPECT_EQ(items->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    EXPECT_TRUE(items->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(list.SelectedValue(), 7);
}

TEST_F(ListViewFixture, LayoutKeepsWidthsAndViewStyle)
{
    list.SetColumns({"Name", "Amount"});
    list.SetViewStyle(vsReport);
    list.ReportView()->setColumnWidth(1, 111);
    TKeltroMemIniFile ini;
    list.SaveLayout(ini, QStringLiteral("PayMethods"));
    // The default of -1 makes a missing entry fail here, as it cannot be mistaken for the stored
    // 3.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PayMethods"), QStringLiteral("lvPayOptions.ViewStyle"), -1), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PayMethods"), QStringLiteral("lvPayOptions.ColumnWidth.1"), -1),
              111);

    TKeltroDBListView again;
    // The object name is part of the stored keys, so the second list needs the same name to find
    // the first one's layout.
    again.setObjectName(QStringLiteral("lvPayOptions"));
    again.SetColumns({"Name", "Amount"});
    again.LoadLayout(ini, QStringLiteral("PayMethods"));
    EXPECT_EQ(again.ViewStyle(), vsReport);
    EXPECT_EQ(again.ReportView()->columnWidth(1), 111);

    // An unknown number, a negative one and text that is no number each give the icon view. Only
    // the first pass starts from vsReport; the later ones start from vsIcon.
    for (const char *stored : {"7", "-1", "x"}) {
        ini.WriteString(QStringLiteral("PayMethods"), QStringLiteral("lvPayOptions.ViewStyle"),
                        QLatin1String(stored));
        again.LoadLayout(ini, QStringLiteral("PayMethods"));
        EXPECT_EQ(again.ViewStyle(), vsIcon) << stored;
    }
}

TEST(TileCaption, TopIsRoundedHalfToEven)
{
    // The top is half the height left over: (65 - 30) / 2 = 17.5 becomes 18, and (65 - 80) / 2 =
    // -7.5 becomes -8. A negative top means the text is taller than the tile and starts above it.
    struct Case
    {
        int height, textHeight, expected;
    } cases[] = {{65, 30, 18}, {65, 31, 17}, {65, 33, 16}, {65, 80, -8}, {65, 81, -8}, {65, 65, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TileCaptionTop(c.height, c.textHeight), c.expected) << c.textHeight;
}
