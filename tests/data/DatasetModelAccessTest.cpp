/*
 * Checks that a grid and a list view can work on a dataset through an access object wrapped around
 * its model. The fixture opens categories and items, with the category name looked up by catid,
 * and shows two columns. Sort clicks go from the grid to a handler that runs the query again; row
 * moves go from the grid to the dataset, and a refused move must leave both on the old row.
 */
#include "data/DatasetModelAccess.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/system/Errors.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"

namespace {

// Menu items with their category looked up by its key.
class DatasetModelAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(Where::Embedded);
        db->Configure(co);
        co.Connect();
        co.ExecSQL(QStringLiteral("create table Cat (catid integer not null primary key, name varchar(40))"));
        co.ExecSQL(QStringLiteral("create table Item (itemid integer not null primary key, name varchar(40), "
                                  "catid integer)"));
        co.ExecSQL(QStringLiteral("insert into Cat values (1, 'Zucchini dishes')"));
        co.ExecSQL(QStringLiteral("insert into Cat values (2, 'Apples')"));
        co.ExecSQL(QStringLiteral("insert into Item values (10, 'Soup', 1)"));
        co.ExecSQL(QStringLiteral("insert into Item values (11, 'Pie', 2)"));
        co.ExecSQL(QStringLiteral("insert into Item values (12, 'Bread', 1)"));
        cats.SetSQL(QStringLiteral("select * from Cat"));
        cats.Open();
        // Added before the first Open, so that catname is already a field when the columns are
        // set.
        items.AddLookupField(QStringLiteral("catname"), QStringLiteral("catid"), &cats,
                             QStringLiteral("catid"), QStringLiteral("name"));
        Requery(QString());
        model.SetColumns({{QStringLiteral("name"), QStringLiteral("Item")},
                          {QStringLiteral("catname"), QStringLiteral("Category")}});
    }
    void Requery(const QString &orderBy)
    {
        items.SetSQL(QStringLiteral("select * from Item ") + orderBy);
        items.Open();
    }

    // Members are destroyed in reverse order: access and model before the datasets they refer to,
    // then the connection, and the database last.
    std::unique_ptr<TestDatabase> db;
    Connection co;
    Dataset cats{co};
    Dataset items{co};
    DatasetModel model{&items};
    DatasetModelAccess access{model};
};

} // namespace

TEST_F(DatasetModelAccessTest, GridSortsThroughTheDatabaseAndALookupByItsKey)
{
    TKeltroDBGrid grid;
    grid.SetDataSet(&access);
    // The grid supplies the order by clause; the handler has to put it into the statement and open
    // the dataset again.
    QObject::connect(&grid, &TKeltroDBGrid::OnSortByColumn,
                     [&](TKeltroDBGrid *g) { Requery(g->GetOrderByClause()); });

    grid.TitleClick(1);
    EXPECT_EQ(grid.SortFieldName(), QStringLiteral("catid"));
    // Pie is the one item with catid 2; its category Apples has the higher key although it comes
    // first by name.
    EXPECT_EQ(items.DisplayTextAt(0, items.FieldIndex(QStringLiteral("name"))), QStringLiteral("Pie"))
        << "category 2 first: sorted by key, descending";
    grid.TitleClick(0);
    EXPECT_EQ(grid.GetOrderByClause().toLower(), QStringLiteral("order by name asc"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Bread"));

    grid.setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(items.CurrentRow(), 2);
    // The model shows two columns, so 5 is out of range and gives an empty name; an unknown field
    // name throws instead.
    EXPECT_EQ(access.ColumnFieldName(5), QString());
    EXPECT_THROW(access.FieldValue(0, QStringLiteral("nosuch")), AppError);
}

TEST_F(DatasetModelAccessTest, ListViewLoadsKeysAndCaptions)
{
    TKeltroDBListView list;
    list.SetDataSet(&access);
    list.ValueField = QStringLiteral("itemid");
    list.IconCaptionField = QStringLiteral("catname");
    list.LoadFromDataSet();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1).Value, 11);
    EXPECT_EQ(list.Item(1).Caption, QStringLiteral("Apples"));
    list.SetSelectedValue(12);
    EXPECT_EQ(list.SelectedCaption(), QStringLiteral("Zucchini dishes"));
}

TEST_F(DatasetModelAccessTest, ARowThatCannotBeLeftKeepsGridAndDatasetTogether)
{
    TestPrompt prompt;
    TKeltroDBGrid grid;
    grid.SetDataSet(&access);
    // The grid is now tied to the dataset twice, by its access and by this binding, yet one
    // refusal must give one message.
    BindView(&grid, &model);
    items.BeforePost = [](Dataset &) { throw AppError(QStringLiteral("not stored")); };
    // Row 1 is chosen before the edit starts, since a move made during the edit would post and be
    // refused.
    grid.setCurrentIndex(model.index(1, 0));
    items.Edit();
    items.FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("Tart"));

    grid.setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{QStringLiteral("not stored")}) << "told once";
    EXPECT_EQ(items.CurrentRow(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(items.State(), DatasetState::Edit);
}
