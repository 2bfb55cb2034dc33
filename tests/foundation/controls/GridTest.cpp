/*
 * Checks the data grid's sorting, saved layout and column menu, and the saved column widths of a
 * tree view. The fixture joins a model, a dataset over it, a grid on the dataset and an ini object
 * in memory. Title clicks set a sort field and direction, from which the ORDER BY clause is made,
 * and raise OnSortByColumn. Settings are kept under keys that begin with the widget's object name,
 * and a stored sort field counts only once a column of the dataset offers it.
 */
#include "foundation/controls/DataSetAccess.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A client list: last name, first name, the client type looked up by its key, and a column without a field.
struct GridFixture : ::testing::Test
{
    // The dataset points at the model and the grid at the dataset, so this order of declaration
    // destroys the grid before both.
    QStandardItemModel model{3, 4};
    TModelDataSet dataSet{&model};
    TKeltroDBGrid grid;
    TKeltroMemIniFile ini;
    QList<TKeltroDBGrid *> senders;

    void SetUp() override
    {
        const char *fields[] = {"lname", "fname", "typename", ""};
        const char *titles[] = {"Last name", "First name", "Type", "Notes"};
        for (int c = 0; c < 4; ++c) {
            // The display role holds the title shown, the user role the field name used for
            // sorting.
            model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(titles[c]));
            model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), Qt::UserRole);
            for (int r = 0; r < 3; ++r)
                model.setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        }
        dataSet.SetLookup(QStringLiteral("typename"), QStringLiteral("clienttypeid"));
        // Becomes the key prefix, as in grdClients.SortField, so it must be set before settings
        // are loaded or saved.
        grid.setObjectName(QStringLiteral("grdClients"));
        grid.SetDataSet(&dataSet);
        QObject::connect(&grid, &TKeltroDBGrid::OnSortByColumn,
                         [this](TKeltroDBGrid *g) { senders.append(g); });
    }
    void loadIni(const QStringList &lines)
    {
        ini.SetStrings(QStringList{QStringLiteral("[Clients]")} + lines);
    }
};

} // namespace

TEST_F(GridFixture, TitleClickChoosesTheFieldAndFlipsTheDirectionEveryTime)
{
    // The steps build on each other, as the direction carries over from click to click. The last
    // one flips it too, although there is no field to sort by.
    struct Step
    {
        int column;
        const char *field;
        TSortFieldOrder order;
        const char *clause;
    } steps[] = {
        {0, "lname", sfoDesc, "ORDER BY lname desc"},
        {0, "lname", sfoAsc, "ORDER BY lname asc"},
        {1, "fname", sfoDesc, "ORDER BY fname desc"}, // a new column takes the direction opposite to the last
        {2, "clienttypeid", sfoAsc, "ORDER BY clienttypeid asc"}, // a look-up column sorts by its key
        {3, "", sfoDesc, ""},                                     // a column without a field: no sort
    };
    for (const Step &s : steps) {
        grid.TitleClick(s.column);
        EXPECT_EQ(grid.SortFieldName(), QString::fromLatin1(s.field)) << s.column;
        EXPECT_EQ(grid.SortFieldOrder(), s.order) << s.column;
        EXPECT_EQ(grid.GetOrderByClause(), QString::fromLatin1(s.clause)) << s.column;
    }
    EXPECT_EQ(senders.size(), 5);
    EXPECT_EQ(senders.first(), &grid);
}

TEST_F(GridFixture, ClickOnTheTitleRowSortsAndFiresTheEvent)
{
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.horizontalHeader();
    const QPoint title(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(grid.GetOrderByClause(), QStringLiteral("ORDER BY fname desc"));
    EXPECT_EQ(senders.size(), 1);
}

TEST_F(GridFixture, LoadGridSettingsReadsSortAndRefusesForeignSortFields)
{
    // A stored field must equal a column's field name or look-up key exactly, since it goes into
    // the ORDER BY text as it stands. The direction is read on its own: a refused field still
    // leaves sfoDesc behind.
    struct Case
    {
        const char *name;
        QStringList lines;
        const char *field;
        TSortFieldOrder order;
    } cases[] = {
        {"no_keys_clear_the_preset", {}, "", sfoAsc},
        {"desc_any_case_with_blanks",
         {"grdClients.SortField=lname", "grdClients.SortOrder= DESC "},
         "lname",
         sfoDesc},
        {"other_order_text_is_asc",
         {"grdClients.SortField=fname", "grdClients.SortOrder=descending"},
         "fname",
         sfoAsc},
        {"lookup_key_is_a_column_sort", {"grdClients.SortField=clienttypeid"}, "clienttypeid", sfoAsc},
        {"sql_text_is_refused",
         {"grdClients.SortField=lname; delete from clients", "grdClients.SortOrder=desc"},
         "",
         sfoDesc},
        {"unknown_field_is_refused", {"grdClients.SortField=password"}, "", sfoAsc},
        {"case_must_match", {"grdClients.SortField=LNAME"}, "", sfoAsc},
        {"other_grid_keys_are_not_read", {"grdOther.SortField=lname"}, "", sfoAsc},
    };
    for (const Case &c : cases) {
        // Starts each case from lname desc, so a value that loading fails to overwrite shows up.
        grid.SetSortFieldName(QStringLiteral("lname"));
        grid.SetSortFieldOrder(sfoDesc);
        loadIni(c.lines);
        grid.LoadGridSettings(ini, QStringLiteral("Clients"));
        EXPECT_EQ(grid.SortFieldName(), QString::fromLatin1(c.field)) << c.name;
        EXPECT_EQ(grid.SortFieldOrder(), c.order) << c.name;
    }
}

// Windows load their settings before their query is open: the stored sort waits for the columns, is checked
// against them, and then asks once for the sorted query.
TEST_F(GridFixture, AStoredSortIsCheckedOnceTheQueryIsOpenAndApplied)
{
    const struct
    {
        const char *name;
        const char *stored;
        const char *field;
        int requeries;
    } cases[] = {
        {"column_field", "fname", "fname", 1},
        {"lookup_key", "clienttypeid", "clienttypeid", 1},
        {"foreign_text", "fname; delete from clients", "", 0},
        {"nothing_stored", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Has no columns yet, like a query that is not open, so a stored field cannot be compared
        // with anything.
        QStandardItemModel closed;
        TModelDataSet query(&closed);
        query.SetLookup(QStringLiteral("typename"), QStringLiteral("clienttypeid"));
        TKeltroDBGrid list;
        list.setObjectName(QStringLiteral("grdClients"));
        list.SetDataSet(&query);
        int requeries = 0;
        QObject::connect(&list, &TKeltroDBGrid::OnSortByColumn, [&] { ++requeries; });
        loadIni({QStringLiteral("grdClients.SortField=") + QString::fromLatin1(c.stored)});
        list.LoadGridSettings(ini, QStringLiteral("Clients"));
        EXPECT_EQ(list.SortFieldName(), "") << "not yet checked";

        // The query opens: its model is reset with its columns.
        closed.setColumnCount(3);
        // The field names arrive only after the columns exist. A check made right when the columns
        // are inserted would find no names and refuse the stored sort, so the result is read after
        // the event loop has run.
        const char *fields[] = {"lname", "fname", "typename"};
        for (int col = 0; col < 3; ++col)
            closed.setHeaderData(col, Qt::Horizontal, QString::fromLatin1(fields[col]), Qt::UserRole);
        QCoreApplication::processEvents();
        EXPECT_EQ(list.SortFieldName(), QString::fromLatin1(c.field));
        EXPECT_EQ(requeries, c.requeries);
        // A second pass gives a repeated request the chance to appear.
        QCoreApplication::processEvents();
        EXPECT_EQ(requeries, c.requeries) << "asked once";
    }
}

TEST_F(GridFixture, LayoutRoundTripsWidthsAndOnlyOptionallyVisibility)
{
    grid.setColumnWidth(0, 120);
    grid.setColumnWidth(2, 77);
    // Qt reports 0 as the width of a hidden column, so the 77 must be kept apart from
    // columnWidth() to survive saving.
    grid.setColumnHidden(2, true);
    grid.TitleClick(0);
    grid.SaveGridSettings(ini, QStringLiteral("Clients"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Clients"), QStringLiteral("grdClients.SortField"), {}), "lname");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Clients"), QStringLiteral("grdClients.SortOrder"), {}), "desc");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Clients"), QStringLiteral("grdClients.ColumnWidth.2"), 0), 77)
        << "a hidden column keeps its width";
    // The default comes back, so no visibility key was written.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Clients"), QStringLiteral("grdClients.ColumnVisible.2"), "none"),
              "none");

    // A second grid with the same object name reads what the first one saved.
    TKeltroDBGrid again;
    again.setObjectName(QStringLiteral("grdClients"));
    again.SetDataSet(&dataSet);
    again.LoadGridSettings(ini, QStringLiteral("Clients"));
    EXPECT_EQ(again.ColumnWidth(0), 120);
    EXPECT_EQ(again.ColumnWidth(2), 77);
    EXPECT_FALSE(again.isColumnHidden(2)) << "without ChangeColumnsVisibility hiding lasts one window only";
    EXPECT_EQ(again.GetOrderByClause(), "ORDER BY lname desc");

    grid.SetChangeColumnsVisibility(true);
    grid.SaveGridSettings(ini, QStringLiteral("Clients"));
    // The defaults here and below are the opposite of what is expected, so a missing key would
    // fail.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Clients"), QStringLiteral("grdClients.ColumnVisible.2"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Clients"), QStringLiteral("grdClients.ColumnVisible.1"), false));
    again.SetChangeColumnsVisibility(true);
    again.LoadGridSettings(ini, QStringLiteral("Clients"));
    EXPECT_TRUE(again.isColumnHidden(2));
    EXPECT_FALSE(again.isColumnHidden(1));

    // A missing width key keeps the current width.
    ini.DeleteKey(QStringLiteral("Clients"), QStringLiteral("grdClients.ColumnWidth.1"));
    again.setColumnWidth(1, 55);
    again.LoadGridSettings(ini, QStringLiteral("Clients"));
    EXPECT_EQ(again.ColumnWidth(1), 55);
}

TEST_F(GridFixture, RightClickOnTitlesOpensTheColumnMenuButNotOnCells)
{
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setColumnHidden(3, true);
    QStringList captions;
    QList<bool> checks;
    int opened = 0;
    // Records the menu before the timer acts, which is why First name is still checked in the
    // lists although it ends up hidden.
    QObject::connect(grid.ColumnMenu(), &QMenu::aboutToShow, [&] {
        ++opened;
        captions.clear();
        checks.clear();
        for (QAction *a : grid.ColumnMenu()->actions()) {
            captions.append(a->text());
            checks.append(a->isChecked());
        }
        // Waits for the menu to be up, then stands in for the user: entry 1 toggles column 1, and
        // the menu is closed.
        QTimer::singleShot(0, grid.ColumnMenu(), [&] {
            grid.ColumnMenu()->actions().at(1)->trigger(); // hide "First name"
            grid.ColumnMenu()->close();
        });
    });
    QHeaderView *header = grid.horizontalHeader();
    QTest::mousePress(header->viewport(), Qt::RightButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(captions, QStringList({"Last name", "First name", "Type", "Notes"}));
    EXPECT_EQ(checks, QList<bool>({true, true, true, false}));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_FALSE(grid.isColumnHidden(0));

    const QRect cell = grid.visualRect(model.index(1, 0));
    // The handler above is still connected, so a menu opened here by mistake would raise the count
    // and be closed again.
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, cell.center());
    QTest::mousePress(grid.verticalHeader()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, 1) << "no menu over data cells or the row indicator";
}

TEST_F(GridFixture, DataSetFollowsTheGridsCurrentRow)
{
    // Set before the second grid is attached, so that grid has to take the row over from the
    // dataset.
    dataSet.SetCurrentRow(1);
    TKeltroDBGrid other;
    other.SetDataSet(&dataSet);
    EXPECT_EQ(other.currentIndex().row(), 1) << "the grid starts on the dataset's row";
    grid.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(dataSet.CurrentRow(), 2);
}

TEST(ListViewColumns, WidthsRoundTripUnderTheListsName)
{
    QStandardItemModel model(1, 3);
    QTreeView list;
    list.setObjectName(QStringLiteral("lvOrder"));
    // Widths belong to header sections, which exist only once the model is set.
    list.setModel(&model);
    list.setColumnWidth(0, 40);
    list.setColumnWidth(2, 90);
    TKeltroMemIniFile ini;
    SaveListViewColumns(list, ini, QStringLiteral("Order"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Order"), QStringLiteral("lvOrder.ColumnWidth.2"), 0), 90);
    // Overwrites both widths, so 40 and 90 can only come back from the ini object.
    list.setColumnWidth(0, 10);
    list.setColumnWidth(2, 10);
    LoadListViewColumns(list, ini, QStringLiteral("Order"));
    EXPECT_EQ(list.columnWidth(0), 40);
    EXPECT_EQ(list.columnWidth(2), 90);
}
