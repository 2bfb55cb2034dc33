/*
 * Clicks and types on the item categories page as a user would, then compares the page's boxes,
 * the dataset dm.qryItemCats and the ItemCat table with each other. The fixture empties the tables
 * first; a test then inserts its rows with NewCat and builds the page with Show. Questions,
 * warnings and errors collect in prompt, whose Answer has to be set before the click that asks.
 */
#include "pos/catalog/ItemCats.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "tests/pos/PosTestBase.h"
#include "tests/support/TestSupport.h"
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>

namespace {

// The categories page on a fresh database without categories.
class ItemCatsTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        PosTestBase::SetUp();
        // Items go first, so that none is left that could refer to a category when the categories
        // are deleted.
        dm.co.Run(QStringLiteral("delete from Item"), {});
        dm.co.Run(QStringLiteral("delete from ItemCat"), {});
    }
    void TearDown() override
    {
        // The page goes before the base fixture is taken down, because it was built on what the
        // base's SetUp prepared.
        page.reset();
        PosTestBase::TearDown();
    }
    // Writes the row past the page and returns the key the database gave it. A parent left out is
    // a null QVariant, which makes a top category.
    int NewCat(const QString &name, const QVariant &parent = QVariant())
    {
        QSqlQuery q = dm.co.Run(
            QStringLiteral("insert into ItemCat (name, parenticid) values (?, ?) returning itemcatid"),
            {name, parent});
        q.next();
        return q.value(0).toInt();
    }
    void Show()
    {
        page = std::make_unique<TfrmItemCats>();
        page->resize(640, 480);
        page->show();
    }
    Dataset &Cats() { return *dm.qryItemCats; }

    std::unique_ptr<TfrmItemCats> page;
};

} // namespace

TEST_F(ItemCatsTest, DeleteAsksWithTheCategorysName)
{
    NewCat(QStringLiteral("Drinks  "));
    Show();
    // No comes before Yes because the first round must leave the row for the second to delete.
    // takeLast removes what it reads, so each round has to bring its own question.
    for (const bool yes : {false, true}) {
        prompt.Answer = yes;
        QTest::mouseClick(page->btnDelete, Qt::LeftButton);
        EXPECT_EQ(prompt.YesNoCaptions.takeLast(), "Warning");
        // The name was stored with two trailing blanks; the question shows it without them.
        EXPECT_EQ(prompt.Warnings.takeLast(), "Are you sure you want to delete item category \"Drinks\"?");
        EXPECT_EQ(Value(QStringLiteral("select count(*) from ItemCat")).toInt(), yes ? 0 : 1);
    }
    EXPECT_FALSE(page->actDelete->isEnabled()) << "Delete needs a row";
    EXPECT_FALSE(page->actEdit->isEnabled());
    // The new category is named in its detail box.
    QTest::mouseClick(page->btnAdd, Qt::LeftButton);
    QTest::keyClicks(page->edtName, QStringLiteral("Food"));
    QTest::mouseClick(page->btnSave, Qt::LeftButton);
    EXPECT_EQ(page->edtName->text(), "Food");
    // Only the name was typed, so the colour has to come from the insert itself.
    EXPECT_EQ(Value(QStringLiteral("select btcolor from ItemCat where name = 'Food'")).toInt(), 0xDCF5F5);
    EXPECT_TRUE(page->actDelete->isEnabled());
    EXPECT_TRUE(page->actEdit->isEnabled());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(ItemCatsTest, ClearingTheParentMakesATopCategoryAtOnce)
{
    const int drinks = NewCat(QStringLiteral("Drinks"));
    const int wine = NewCat(QStringLiteral("Wine"), drinks);
    dm.co.Run(QStringLiteral("insert into NPrinter (nprinterid, ldn) values (3, 'Kitchen')"), {});
    Show();
    // The parent box and its clear button work on the current row, so the test stops here if Wine
    // is not that row.
    ASSERT_TRUE(Cats().Locate(QStringLiteral("itemcatid"), wine));
    EXPECT_EQ(page->cbxParent->currentText(), "Drinks");
    EXPECT_EQ(page->cbxNPrinter->itemText(0), "3 - Kitchen") << "printers show their code and LDN";
    SaveRendering(QStringLiteral("pos-item-cats"), page.get());

    QTest::mouseClick(page->btnClearParent, Qt::LeftButton);
    // Browse straight after the click means the change is already posted, without a click on Save.
    EXPECT_EQ(Cats().State(), DatasetState::Browse);
    EXPECT_TRUE(Value(QStringLiteral("select parenticid from ItemCat where itemcatid = ?"), {wine}).isNull());
    EXPECT_EQ(page->cbxParent->currentIndex(), -1);

    // Enter in the grid posts a pending edit.
    Cats().Edit();
    // The new name is only in the dataset's edit buffer until the key press posts it.
    Cats().FieldByName(QStringLiteral("name")).SetAsString(QStringLiteral("Red Wine"));
    QTest::keyClick(page->grdItemCats, Qt::Key_Return);
    EXPECT_EQ(Cats().State(), DatasetState::Browse);
    EXPECT_EQ(Value(QStringLiteral("select name from ItemCat where itemcatid = ?"), {wine}).toString(),
              "Red Wine");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(ItemCatsTest, IconsAreLetterboxedBitmapsOfTheIconSize)
{
    const int drinks = NewCat(QStringLiteral("Drinks"));
    Show();
    // Reads the table anew at each call, so the checks see what was stored and not what the page
    // still holds.
    const auto stored = [&] {
        return Value(QStringLiteral("select largeicon from ItemCat where itemcatid = ?"), {drinks})
            .toByteArray();
    };

    page->LoadIconFromFile(FixturePath(QStringLiteral("pictures/checker-30x15.bmp")));
    const QByteArray bitmap = stored();
    ASSERT_TRUE(bitmap.startsWith("BM")) << "stored as a bitmap";
    const QImage icon = QImage::fromData(bitmap);
    EXPECT_EQ(icon.size(), QSize(65, 65));
    // Scaled to a width of 65, a 30x15 picture is about 32 high, which leaves some 16 rows above
    // and below. Pixel (32, 0) is the middle of the top row and so lies in the upper band.
    EXPECT_EQ(icon.pixelColor(32, 0), QColor(Qt::white)) << "a wide picture gets bands above and below";
    EXPECT_EQ(Cats().State(), DatasetState::Browse);

    page->LoadIconFromFile(dir.filePath(QStringLiteral("missing.bmp")));
    EXPECT_EQ(stored(), bitmap) << "a file that is not a picture changes nothing";
    EXPECT_TRUE(prompt.Errors.isEmpty()) << "and shows nothing";

    const QString saved = dir.filePath(QStringLiteral("icon.bmp"));
    page->SaveIconToFile(saved);
    // Comparing the bytes, not the pictures, also catches an export that encodes the icon again.
    EXPECT_EQ(ReadTestFile(saved), bitmap);

    QTest::mouseClick(page->btnClearIcon, Qt::LeftButton);
    // The cleared icon must be null in the table, not an empty value, again without a click on
    // Save.
    EXPECT_TRUE(
        Value(QStringLiteral("select largeicon from ItemCat where itemcatid = ?"), {drinks}).isNull());
    EXPECT_TRUE(prompt.Errors.isEmpty());
}
