/*
 * Checks how a dataset is shown and edited through a table model and through bound edits, check
 * boxes and combos. Changes run both ways: moving or posting in the dataset updates the widgets,
 * and a cell or widget edit puts the current row into editing until it is posted. Exceptions
 * thrown while a value is checked or a row is posted end up as texts in the test prompt, which the
 * tests read back. Stored values are read straight from the connection, so that they prove what
 * reached the table and not what the dataset still holds in memory.
 */
#include "data/DatasetModel.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/text/Formats.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QSqlQuery>
#include <QLineEdit>
#include <QTableView>

namespace {

// The model and the bindings need no server: they work on the dataset alone.
class DatasetViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(Where::Embedded);
        db->Configure(co);
        co.Connect();
        co.ExecSQL(QStringLiteral("create table Cat (catid integer not null primary key, name varchar(40), "
                                  "flag char(1) default '0', price decimal(18,4))"));
        co.ExecSQL(QStringLiteral("insert into Cat values (1, 'Drinks', '1', 2.5)"));
        co.ExecSQL(QStringLiteral("insert into Cat values (2, 'Food', '0', null)"));
        cats.SetSQL(QStringLiteral("select * from Cat order by catid"));
        cats.UpdateTable = QStringLiteral("Cat");
        // The validator sees the new value already in the field; throwing refuses it, and the
        // field goes back to its old value.
        cats.DefineField("name").OnValidate = [](const Field &f) {
            if (f.AsString().isEmpty()) throw AppError(QStringLiteral("Name cannot be empty."));
        };
    }
    // Reads one column past the dataset, by key. The column name is put into the text because a
    // parameter can stand for a value but not for a name; a null comes back as an empty text.
    QString Stored(int catid, const char *column)
    {
        return co
            .SelectValue(QStringLiteral("select %1 from Cat where catid = ?").arg(QLatin1String(column)),
                         {catid})
            .toString()
            .trimmed();
    }

    // Declared first so that it is destroyed last, after the datasets and the connection that use
    // it.
    std::unique_ptr<TestDatabase> db;
    Connection co;
    Dataset cats{co};
    TestPrompt prompt;
};

} // namespace

TEST_F(DatasetViewTest, ModelShowsRowsAndFollowsChanges)
{
    DatasetModel model(&cats);
    // Checks the model's signals and indexes at each change from here on, so rows added or removed
    // without the proper announcements are reported as warnings.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model.rowCount(), 0);
    cats.Open();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);
    // Without SetColumns the header is the column name as the server gives it, in upper case;
    // below, an empty title falls back to the name given to SetColumns.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Food");
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "2.5");

    model.SetColumns({{"name", "Category"}, {"price", ""}});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Category");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "price");
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Editing a cell edits the row; leaving the row posts it.
    EXPECT_TRUE(model.setData(model.index(1, 0), "Meals"));
    EXPECT_EQ(cats.State(), DatasetState::Edit);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "Meals");
    // Row 1 is still in editing, so writing to row 0 first posts "Meals" and then starts a new
    // edit, which waits for the Post below. Column 1 is now price, as SetColumns left two columns.
    EXPECT_TRUE(model.setData(model.index(0, 1), "3.25"));
    EXPECT_EQ(Stored(2, "name"), "Meals");
    cats.Post();
    EXPECT_EQ(Stored(1, "price"), "3.25");

    // A refused value is shown, and the cell keeps its text.
    EXPECT_FALSE(model.setData(model.index(0, 0), ""));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{"Name cannot be empty."});
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Drinks");
    cats.Cancel();

    // The new row is visible before it is stored: the count goes from 2 to 3, and Cancel takes it
    // back to 2.
    cats.Append();
    EXPECT_EQ(model.rowCount(), 3);
    cats.Cancel();
    EXPECT_EQ(model.rowCount(), 2);
    cats.Last();
    cats.Delete();
    EXPECT_EQ(model.rowCount(), 1);
    cats.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetViewTest, ViewAndDatasetShareTheCurrentRow)
{
    DatasetModel model(&cats);
    QTableView view;
    view.setModel(&model);
    BindView(&view, &model);
    cats.Open();
    // Open alone selects the first row in the view; the next steps check the move from dataset to
    // view and then from view to dataset.
    EXPECT_EQ(view.currentIndex().row(), 0);
    cats.Next();
    EXPECT_EQ(view.currentIndex().row(), 1);
    view.setCurrentIndex(model.index(0, 1));
    EXPECT_EQ(cats.CurrentRow(), 0);

    // A row that cannot be posted cannot be left.
    cats.Edit();
    // One character more than the varchar(40) column holds, so the post that leaving the row
    // brings about fails.
    cats.FieldByName("name").SetAsString(QString(41, u'x'));
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(prompt.ErrorTexts().size(), 1);
    EXPECT_EQ(cats.CurrentRow(), 0);
    // The view had already been asked for row 1 and must be put back, or it would point at another
    // row than the one being edited.
    EXPECT_EQ(view.currentIndex().row(), 0);
    cats.Cancel();
}

TEST_F(DatasetViewTest, EditCheckAndComboWriteIntoTheCurrentRow)
{
    QLineEdit edit;
    QCheckBox check;
    QComboBox combo, byData;
    combo.addItems({"Drinks", "Food", "Other"});
    // These items carry data, so this combo matches catid against the data and shows "two" for key
    // 2; the other combo has texts alone and matches by text.
    byData.addItem("one", "1");
    byData.addItem("two", "2");
    BindEdit(&edit, &cats, "name");
    BindCheck(&check, &cats, "flag");
    BindCombo(&combo, &cats, "name");
    BindCombo(&byData, &cats, "catid");
    EXPECT_TRUE(edit.text().isEmpty());
    cats.Open();
    EXPECT_EQ(edit.text(), "Drinks");
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(combo.currentText(), "Drinks");
    EXPECT_EQ(byData.currentText(), "one");
    cats.Next();
    EXPECT_EQ(edit.text(), "Food");
    EXPECT_FALSE(check.isChecked());
    EXPECT_EQ(byData.currentText(), "two");

    // Typed text is written when the dataset posts, even without leaving the edit.
    edit.setText("Dishes");
    // Qt sends textEdited for typing but not for setText, so the signal is sent by hand to mark
    // the text as typed.
    Q_EMIT edit.textEdited("Dishes");
    cats.Post();
    EXPECT_EQ(Stored(2, "name"), "Dishes");

    check.click();
    EXPECT_EQ(cats.State(), DatasetState::Edit);
    EXPECT_EQ(cats.FieldByName("flag").AsString(), "1");
    // activated stands for a choice by the user, here "Other". The edit is bound to the same field
    // and must follow at once, before any post.
    Q_EMIT combo.activated(2);
    EXPECT_EQ(edit.text(), "Other");
    cats.Post();
    EXPECT_EQ(Stored(2, "flag"), "1");
    EXPECT_EQ(Stored(2, "name"), "Other");

    // A refused text is shown and the edit shows the field again.
    edit.setText("");
    Q_EMIT edit.textEdited("");
    // Finishing the edit is what writes the text here, as no Post is called; the validator then
    // refuses the empty name.
    Q_EMIT edit.editingFinished();
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{"Name cannot be empty."});
    EXPECT_EQ(edit.text(), "Other");
    cats.Cancel();
    cats.Close();
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(check.isChecked());
}

// A look-up column is edited only when it is pickable: it offers the look-up rows' texts, a picked text
// stores that row's key, an empty text clears the key and a text of no row is refused with the key kept.
TEST_F(DatasetViewTest, APickableLookupColumnStoresThePickedRowsKey)
{
    co.ExecSQL(QStringLiteral("create table Item (itemid integer not null primary key, catid integer)"));
    co.ExecSQL(QStringLiteral("insert into Item values (7, 1)"));
    Dataset items(co);
    items.SetSQL(QStringLiteral("select * from Item"));
    items.UpdateTable = QStringLiteral("Item");
    items.AddLookupField(QStringLiteral("catname"), QStringLiteral("catid"), &cats, QStringLiteral("catid"),
                         QStringLiteral("name"));
    cats.Open();
    items.Open();
    DatasetModel model(&items);
    // The look-up field follows the selected columns itemid and catid, so it is the last one.
    const QModelIndex cat = model.index(0, model.columnCount() - 1);
    EXPECT_FALSE(model.flags(cat) & Qt::ItemIsEditable) << "a plain look-up is shown only";
    EXPECT_FALSE(model.data(cat, DatasetModel::PickListRole).isValid());

    // Takes effect while the dataset is open; the same index turns editable without another Open.
    items.DefineField(QStringLiteral("catname")).Pickable = true;
    EXPECT_TRUE(model.flags(cat) & Qt::ItemIsEditable);
    EXPECT_EQ(model.data(cat, DatasetModel::PickListRole).toStringList(), QStringList({"Drinks", "Food"}));
    // The cases run in order on one row: "Food" stores 2, the refused text must leave that 2, and
    // the empty text clears it to null.
    const struct
    {
        const char *Name;
        QString Text;
        bool Accepted;
        QString Stored;
    } cases[] = {
        {"picked", "Food", true, "2"}, {"not a row", "Desserts", false, "2"}, {"emptied", "", true, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        prompt.Errors.clear();
        EXPECT_EQ(model.setData(cat, c.Text), c.Accepted);
        // Posted after the refused text too, to show that nothing of it was left waiting to be
        // written.
        items.Post();
        const QVariant stored = co.SelectValue(QStringLiteral("select catid from Item"));
        EXPECT_EQ(stored.isNull() ? QString() : stored.toString(), c.Stored);
        EXPECT_EQ(prompt.Errors.size(), c.Accepted ? 0 : 1);
    }
    EXPECT_EQ(model.data(cat).toString(), "");
}

// Dates and times show in the settings' date format; their edit text is the one that reads back.
TEST_F(DatasetViewTest, DatesShowInTheDateFormat)
{
    co.ExecSQL(QStringLiteral("create table Stay (stayid integer not null primary key, codate timestamp, "
                              "cidate date)"));
    co.ExecSQL(QStringLiteral("insert into Stay values (1, '2026-12-16 00:00', '2026-12-14')"));
    co.ExecSQL(QStringLiteral("insert into Stay values (2, '2026-12-16 14:30', null)"));
    Dataset stays(co);
    stays.SetSQL(QStringLiteral("select * from Stay order by stayid"));
    stays.Open();
    DatasetModel model(&stays);
    // The expected texts come from the same formatter the settings drive, so the test holds for
    // whichever date format is set.
    const QString day = DateTimeToStr(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), day);
    EXPECT_FALSE(day.contains(QLatin1Char('T'))) << day.toStdString();
    // A date column is formatted as midnight of its day.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(),
              DateTimeToStr(QDateTime(QDate(2026, 12, 14), QTime(0, 0))));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(),
              DateTimeToStr(QDateTime(QDate(2026, 12, 16), QTime(14, 30))));
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString());

    // Edited: a midnight time stamp and a date as a day, a time of day with its time, an empty one empty.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole), QVariant(QDate(2026, 12, 16)));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole), QVariant(QDate(2026, 12, 14)));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole), QVariant(QDateTime(QDate(2026, 12, 16), QTime(14, 30))));
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole), QVariant(QString()));

    // A grid's date editor shows the day, and the day picked is stored in the column's own type.
    stays.UpdateTable = QStringLiteral("Stay");
    // Declared before page, so the page is destroyed first while the access object still exists.
    std::unique_ptr<DatasetModelAccess> access;
    QWidget page;
    TKeltroDBGrid *grid = NewDatasetGrid(&page, "grdStay", &stays,
                                         {{QStringLiteral("codate"), QStringLiteral("Check Out Date")},
                                          {QStringLiteral("cidate"), QStringLiteral("Check In Date")}},
                                         access);
    page.show();
    // Grid columns follow the list given above and not the select: 0 is the time stamp codate, 1
    // is the date cidate.
    for (int column : {0, 1}) {
        const QModelIndex cell = grid->model()->index(0, column);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = grid->findChild<QDateTimeEdit *>();
        ASSERT_TRUE(editor) << column;
        EXPECT_EQ(editor->text(), column == 0 ? "2026-12-16" : "2026-12-14");
        editor->setDate(QDate(2026, 12, 20));
        // Does by hand what the view does when an editor is left: the delegate writes the editor's
        // value into the model, then the editor is closed.
        grid->itemDelegate()->setModelData(editor, grid->model(), cell);
        Q_EMIT grid->itemDelegate()->closeEditor(editor);
        // Closing may put off the deletion until the event loop runs; deleting now keeps findChild
        // from returning this editor in the second round.
        delete editor;
    }
    stays.Post();
    // The one picked day must arrive as midnight in the time stamp and as a plain day in the date
    // column.
    QSqlQuery row = co.Run(QStringLiteral("select codate, cidate from Stay where stayid = 1"), {});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toDateTime(), QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
    EXPECT_EQ(row.value(1).toDate(), QDate(2026, 12, 20));
}
