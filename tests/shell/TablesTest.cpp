/*
 * Drives the tables page through its own buttons, then checks both the page's dataset and the rows
 * of RTable, because the two can differ until the list is read again. Enter handles the editor: it
 * arms a callback for the next modal window and only then clicks the button that opens it. Yes/no
 * questions are answered from prompt.Answer, which a test sets before the click, and prompt also
 * collects the messages, errors and questions that the tests assert on.
 */
#include "shell/Tables.h"
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "tests/shell/SetupTestBase.h"
#include <QAction>
#include <QLineEdit>

namespace {

// The tables page on tables "1", "2" and "3".
class TablesTest : public SetupTestBase
{
protected:
    void SetUp() override
    {
        SetupTestBase::SetUp();
        // The rows go in before the page is built, so its list holds them from the start.
        for (const char *code : {"1", "2", "3"})
            dm.co.Run(QStringLiteral("insert into RTable (code) values (?)"), {QString::fromLatin1(code)});
        page = std::make_unique<TfrmTables>();
        page->resize(400, 300);
        page->show();
    }
    void TearDown() override
    {
        // The page goes first, in reverse order of SetUp, while the base fixture and its dm are
        // still up.
        page.reset();
        SetupTestBase::TearDown();
    }

    // Opens the editor with Button, types Code over what it shows and presses OK; with Png, renders it first.
    // Answers whether the editor was still open after OK (a refused code).
    bool Enter(QAbstractButton *button, const QString &code, const QString &png = QString())
    {
        bool stayed = false;
        // Must be armed before Click, which opens the editor. The lambda captures stayed by
        // reference, so the dialog has to be over by the time Enter returns.
        OnNextModal([&](QWidget *editor) {
            auto *box = editor->findChild<QLineEdit *>(QStringLiteral("edtTableCode"));
            auto *ok = editor->findChild<QAbstractButton *>(QStringLiteral("btnOK"));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_FALSE(ok->isEnabled()) << "OK needs a code";
            QTest::keyClicks(box, code);
            EXPECT_TRUE(ok->isEnabled());
            if (!png.isEmpty()) SaveRendering(png, editor);
            QTest::mouseClick(ok, Qt::LeftButton);
            stayed = editor->isVisible();
            // A refused code leaves the editor open; without reject() the modal window would stay
            // and Click could not come back.
            if (stayed) static_cast<QDialog *>(editor)->reject();
        });
        Click(button);
        return stayed;
    }
    Dataset &Tables() { return *dm.qryTables; }
    QString CurrentCode() { return Tables().FieldByName(QStringLiteral("code")).AsString(); }

    std::unique_ptr<TfrmTables> page;
};

} // namespace

TEST_F(TablesTest, CodesAreAddedAndChangedButNeverShared)
{
    ASSERT_TRUE(Tables().Active());
    EXPECT_EQ(page->windowTitle(), "Tables");
    SaveRendering(QStringLiteral("tables"), page.get());

    EXPECT_FALSE(Enter(page->btnAdd, QStringLiteral("5"), QStringLiteral("table-editor-add")));
    EXPECT_EQ(CurrentCode(), "5") << "a new table is the list's last row";
    // Rows count from 0: with four records the new one is row 3.
    EXPECT_EQ(Tables().CurrentRow(), Tables().RecordCount() - 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable")), 4);

    // 5 becomes A5; a code another table has is refused with text 129, adding or renaming alike.
    EXPECT_FALSE(Enter(page->btnEdit, QStringLiteral("A5"), QStringLiteral("table-editor-edit")));
    EXPECT_EQ(CurrentCode(), "A5");
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable where code = '5'")), 0);
    EXPECT_TRUE(Enter(page->btnAdd, QStringLiteral("A5")));
    EXPECT_TRUE(Enter(page->btnEdit, QStringLiteral("2")));
    // One message for each refusal above: the added A5 and the rename to 2. The cursor stays on A5
    // throughout.
    ASSERT_EQ(prompt.Messages.size(), 2);
    EXPECT_FALSE(prompt.Messages[0].isEmpty()) << "text 129 has an English default";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable where code = 'A5'")), 1);
    EXPECT_EQ(CurrentCode(), "A5");

    // "7" and "07" are different codes.
    EXPECT_FALSE(Enter(page->btnAdd, QStringLiteral("7")));
    EXPECT_FALSE(Enter(page->btnAdd, QStringLiteral("07")));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable where code in ('7', '07')")), 2);
    EXPECT_TRUE(prompt.Errors.isEmpty());

    // A code longer than the column: the database's refusal is shown and the editor closes.
    EXPECT_FALSE(Enter(page->btnAdd, QString(21, QLatin1Char('x'))));
    EXPECT_EQ(prompt.Errors.size(), 1);
    // 1, 2, 3, A5, 7 and 07.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable")), 6);
}

TEST_F(TablesTest, AnUnchangedCodeWritesNothing)
{
    // A table added elsewhere shows only when the list is read again.
    dm.co.Run(QStringLiteral("insert into RTable (code) values ('9')"), {});
    Tables().First();
    EXPECT_FALSE(Enter(page->btnEdit, QStringLiteral("1")));
    // RTable has four rows by now, so a list that had been read again would show 4.
    EXPECT_EQ(Tables().RecordCount(), 3) << "nothing written, nothing refreshed";
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable where code = '1'")), 1);
}

TEST_F(TablesTest, DeletingKeepsTheCursorOnTheList)
{
    prompt.Answer = false;
    Tables().Last();
    Click(page->btnDelete);
    EXPECT_EQ(Tables().RecordCount(), 3) << "No keeps the table";
    ASSERT_EQ(prompt.YesNoQuestions.size(), 1);
    // CurrentCode is read after the No, which left the cursor on the row asked about.
    EXPECT_EQ(prompt.YesNoQuestions[0], "Delete table \"" + CurrentCode() + "\"?");
    EXPECT_EQ(prompt.YesNoCaptions, QStringList{"Warning"});
    EXPECT_EQ(prompt.Warnings, prompt.YesNoQuestions) << "asked with the warning icon";

    prompt.Answer = true;
    // Read before the click, since afterwards the cursor is on another row.
    const QString before = CurrentCode();
    Click(page->btnDelete);
    EXPECT_EQ(Tables().RecordCount(), 2);
    EXPECT_EQ(Tables().CurrentRow(), 1) << "the new last row";
    EXPECT_NE(CurrentCode(), before);
    // Two rows are left, so these two clicks empty the list.
    Click(page->btnDelete);
    Click(page->btnDelete);
    EXPECT_TRUE(Tables().IsEmpty());
    EXPECT_FALSE(page->actEdit->isEnabled());
    EXPECT_FALSE(page->actDelete->isEnabled());
    EXPECT_TRUE(page->actAdd->isEnabled());
    EXPECT_EQ(Count(QStringLiteral("select count(*) from RTable")), 0);
    EXPECT_TRUE(prompt.Errors.isEmpty());
}
