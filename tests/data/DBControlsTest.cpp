/*
 * Tests controls bound to a dataset field, and a dialog that offers the rows of a query as tick
 * boxes. In the first group the dataset's current row drives what a control shows, and a change in
 * the control puts the dataset into its edit state until Post writes the row or Cancel drops it;
 * the stored value is then read back by SQL. In the second group the query runs on the connection
 * of the global data module, and a callback set beforehand works the modal dialog.
 */
#include "data/controls/DBControls.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/controls/ChooseMultiItemsFromSQL.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroColors.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace {

// Rows with a date, a colour and a kind, the middle one empty; the controls need no server.
class DBControlsTest : public ::testing::Test
{
protected:
    // The rows are inserted before the dataset opens, so each test starts on row 1 and reaches the
    // empty row 2 and then row 3 with Next.
    void SetUp() override
    {
        db.Configure(co);
        co.Connect();
        co.ExecSQL(QStringLiteral("create table Cat (catid integer not null primary key, sdate timestamp, "
                                  "color integer, kind integer, name varchar(20))"));
        co.ExecSQL(QStringLiteral("insert into Cat values (1, '2024-03-05 14:30:00', 255, 2, 'Wine')"));
        co.ExecSQL(QStringLiteral("insert into Cat values (2, null, null, null, 'Beer')"));
        co.ExecSQL(QStringLiteral("insert into Cat values (3, '2024-01-01 00:00:00', 65280, 5, 'Tea')"));
        cats.SetSQL(QStringLiteral("select * from Cat order by catid"));
        cats.UpdateTable = QStringLiteral("Cat");
        cats.Open();
    }
    // Reads the table with a query of its own instead of asking the dataset, so a value still
    // waiting in an edited row is not mistaken for a written one. The column name is put into the
    // text because SQL takes no parameter there.
    QVariant Stored(int catid, const char *column)
    {
        return co.SelectValue(QStringLiteral("select %1 from Cat where catid = ?").arg(QLatin1String(column)),
                              {catid});
    }

    // The order matters: cats is built on co, and members are destroyed in reverse, so the dataset
    // goes first, then the connection, then the database.
    TestDatabase db{Where::Embedded};
    Connection co;
    Dataset cats{co};
    TestPrompt prompt;
};

} // namespace

TEST_F(DBControlsTest, DateTimePickerShowsAndWritesItsField)
{
    TDBDateTimePicker picker;
    EXPECT_EQ(picker.date(), QDate::currentDate()) << "today until bound";
    picker.SetDataSource(&cats);
    EXPECT_EQ(picker.date(), QDate::currentDate()) << "no field yet";
    picker.SetDataField("sdate");
    EXPECT_EQ(picker.dateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    cats.Next();
    EXPECT_EQ(picker.dateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << "an empty date";
    EXPECT_TRUE(picker.text().trimmed().isEmpty()) << "an empty date shows empty: " << picker.text().toStdString();
    // The picker now holds 1899-12-30 in place of null; leaving it untouched must not store that
    // date.
    Q_EMIT picker.editingFinished();
    EXPECT_TRUE(cats.FieldByName("sdate").IsNull()) << "and stays empty when the picker is left";

    // The user's change edits the row and is written when the row posts.
    picker.setDateTime(QDateTime(QDate(2024, 7, 1), QTime(9, 15)));
    EXPECT_EQ(cats.State(), DatasetState::Edit);
    cats.Post();
    EXPECT_EQ(Stored(2, "sdate").toDateTime(), QDateTime(QDate(2024, 7, 1), QTime(9, 15)));

    // Leaving the picker writes at once; moving to another row shows that row's date.
    picker.setDateTime(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
    Q_EMIT picker.editingFinished();
    EXPECT_EQ(cats.FieldByName("sdate").AsDateTime(), QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
    // Drops the edit made since the last Post, so that moving on does not carry it along.
    cats.Cancel();
    cats.Next();
    EXPECT_EQ(picker.date(), QDate(2024, 1, 1));
}

TEST_F(DBControlsTest, ColorPanelShowsAndWritesTheStoredColour)
{
    TDBColorPanel panel;
    panel.SetDataField("color");
    panel.SetDataSource(&cats);
    // 255 is 0x0000FF and 65280 is 0x00FF00, so red sits in the lowest byte and green in the next;
    // blue is therefore stored as 0xFF0000 further down.
    EXPECT_EQ(panel.Color(), QColor(255, 0, 0)) << "red is the lowest byte";
    cats.Next();
    EXPECT_EQ(panel.Color(), QColor(0, 0, 0)) << "an empty colour is black";
    cats.Next();
    EXPECT_EQ(panel.Color(), QColor(0, 255, 0));

    panel.SetColorAndModify(QColor(0, 0, 255));
    EXPECT_EQ(cats.State(), DatasetState::Edit);
    cats.Post();
    EXPECT_EQ(Stored(3, "color").toInt(), 0xFF0000);
    EXPECT_EQ(panel.Color(), QColor(0, 0, 255));
    // Three different bytes make the round trip, so a swap of red and blue in just one direction
    // would give 0x563412.
    EXPECT_EQ(ColorToInt(ColorFromValue(0x123456)), 0x123456);

    // A stored system colour (the button face, $FF00000F) shows as the system's colour, not as its low bytes.
    co.Run(QStringLiteral("update Cat set color = ? where catid = 1"), {qint32(0xFF00000F)});
    // The update went past the dataset, which has to read its rows again before the panel can show
    // the new value.
    cats.Refresh();
    cats.First();
    EXPECT_EQ(panel.Color(), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(panel.Color(), ColorFromName(QStringLiteral("btnface")));
}

TEST_F(DBControlsTest, DropDownListStoresThePositionOfTheChoice)
{
    // The field holds the item's position, counted from 0, and not its text: 2 is "Other". Here
    // the source is set before the field, while the colour panel test does it the other way round.
    TDBDropDownList list;
    list.addItems({"Food", "Drink", "Other"});
    EXPECT_FALSE(list.isEditable());
    list.SetDataSource(&cats);
    list.SetDataField("kind");
    EXPECT_EQ(list.currentIndex(), 2);
    cats.Next();
    EXPECT_EQ(list.currentIndex(), 0) << "an empty value is the first item";
    cats.Next();
    EXPECT_EQ(list.currentIndex(), -1) << "5 with three items shows no choice";

    list.show();
    list.setFocus();
    // A real key press is used because it stands for a choice by the user, which has to edit the
    // row; End goes to the last of the three items, position 2.
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(cats.State(), DatasetState::Edit);
    EXPECT_EQ(cats.FieldByName("kind").AsInteger(), 2);
    cats.Post();
    EXPECT_EQ(Stored(3, "kind").toInt(), 2);

    // Bound to another field, it shows that one; a field the dataset lacks shows nothing.
    list.SetDataField("catid");
    // The dataset is still on row 3, and position 3 lies past the last item, 2; on the first row
    // catid 1 selects "Drink".
    EXPECT_EQ(list.currentIndex(), -1);
    cats.First();
    EXPECT_EQ(list.currentIndex(), 1);
    list.SetDataField("nosuchfield");
    EXPECT_EQ(list.currentIndex(), -1);
}

namespace {

// The main data module's connection on a table of categories.
class ChooseFromSqlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ChooseMultiItemsFromSQL is given no connection, so the global module has to point to
        // this fixture's one before a test calls it. TearDown clears the pointer while dm still
        // exists, so it never dangles.
        frmDM = &dm;
        db.Configure(dm.co);
        dm.co.Connect();
        dm.co.ExecSQL(
            QStringLiteral("create table ItemCat (catid integer not null primary key, name varchar(20))"));
        for (auto [id, name] : {std::pair{5, "Wine"}, {3, "Beer"}, {9, "Tea"}})
            dm.co.Run(QStringLiteral("insert into ItemCat values (?, ?)"), {id, QString::fromLatin1(name)});
    }
    void TearDown() override { frmDM = nullptr; }

    // The callback must be set before the call, which returns only once the modal dialog has
    // closed; act therefore has to end with a click on one of the dialog's buttons.
    QString Choose(const QString &sql, std::function<void(TfrmChooseMultiItems &)> act)
    {
        OnNextModal([act](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmChooseMultiItems *>(modal);
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
        return ChooseMultiItemsFromSQL("Item categories", sql, "name", "catid");
    }

    TestDatabase db{Where::Embedded};
    TfrmDM dm;
};

// By name the rows are Beer 3, Tea 9, Wine 5, so the box at index 2 is Wine.
const QString ByName = QStringLiteral("select catid, name from ItemCat order by name");

} // namespace

TEST_F(ChooseFromSqlTest, AllRowsStartTickedAndTheChoiceKeepsRowOrder)
{
    const QString chosen = Choose(ByName, [](TfrmChooseMultiItems &dialog) {
        const auto &boxes = dialog.lstItems->CheckBoxes();
        // Stops the callback here if the count is wrong, before boxes[2] could be read past the
        // end.
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_EQ(boxes[0]->text(), "Beer");
        for (const QCheckBox *box : boxes)
            EXPECT_TRUE(box->isChecked());
        QTest::mouseClick(boxes[2], Qt::LeftButton); // Wine off
        QTest::mouseClick(dialog.btnChoose, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, "3,9");
}

TEST_F(ChooseFromSqlTest, CancelAndEmptyResultsGiveAnEmptyText)
{
    // All boxes start ticked, yet Cancel gives no keys. Choosing from an empty list gives the same
    // empty text, so a caller cannot tell the two apart.
    EXPECT_EQ(Choose(ByName, [](auto &d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }), "");
    const QString none = QStringLiteral("select catid, name from ItemCat where catid < 0");
    EXPECT_EQ(Choose(none,
                     [](auto &d) {
                         EXPECT_TRUE(d.lstItems->CheckBoxes().isEmpty());
                         QTest::mouseClick(d.btnChoose, Qt::LeftButton);
                     }),
              "");
}

TEST_F(ChooseFromSqlTest, StatementAndFieldErrorsReachTheCaller)
{
    // No callback is set, as both calls are expected to throw. The first statement fails in the
    // database; the second runs, but its result has no "name" column, which raises an AppError.
    EXPECT_THROW(ChooseMultiItemsFromSQL("x", "select catid from NoSuchTable", "name", "catid"),
                 EDatabaseError);
    EXPECT_THROW(ChooseMultiItemsFromSQL("x", "select catid from ItemCat", "name", "catid"), AppError);
}
