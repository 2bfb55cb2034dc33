/*
 * Drives the notes page through real key presses, clicks and actions, and checks both what it
 * shows and what reaches the Note table. Tests that need notes insert them straight into the
 * database before the page is created and shown; the tests then act on the page's own widgets and
 * read the result back from its dataset, its body editor or an SQL query. Modal prompts are
 * answered by the shared prompt object, whose Answer must be set before the step that asks.
 * Addresses the page opens go to a recorder in place of the desktop.
 */
#include "reports/organizer/Notes.h"
#include "data/Dataset.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/RVComboBox.h"
#include "reports/organizer/FindReplace.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

// Records the addresses the program asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // In the order of opening, with repeats kept. A test clears it between two checks so that only
    // later openings count.
    QStringList Opened;
public Q_SLOTS:
    // The desktop services call this by its name, given as the text "open", so it must stay a slot
    // of that name taking one QUrl.
    void open(const QUrl &Url) { Opened << Url.toString(); }
};

namespace {

// The notes page on a fresh database, shown as a window of its own.
class NotesTest : public DMTestBase
{
protected:
    // The page goes first: destroying it can still save a typed note, which needs the database
    // that the base class takes down last. The handlers are registered for the whole process, so
    // they are unset here while the recorder still exists.
    void TearDown() override
    {
        page.reset();
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        DMTestBase::TearDown();
    }
    // A note saved Minutes ago.
    int NewNote(const QString &Title, const QString &Keywords, const QString &Body = QString(),
                int Minutes = 0)
    {
        // Both dates get the same offset, so notes with different Minutes have a fixed place in
        // the newest-first list. The insert returns its new id as a row, which next() must reach
        // before the value can be read.
        QSqlQuery q = dm->co.Run(
            QStringLiteral("insert into Note (title, keywords, body, cdate, mdate) values (?, ?, ?, ?, ?) "
                           "returning noteid"),
            {Title, Keywords, Body, QDateTime::currentDateTime().addSecs(-60 * Minutes),
             QDateTime::currentDateTime().addSecs(-60 * Minutes)});
        q.next();
        return q.value(0).toInt();
    }
    void ShowPage()
    {
        page = std::make_unique<TfrmNotes>();
        page->resize(800, 500);
        page->show();
        page->activateWindow();
        // Focus checks and key shortcuts depend on an active window, so the helper waits for
        // activation instead of relying on show() alone.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    // The titles in list order, read by row number rather than by stepping through the dataset,
    // whose current record is the note that Title() reads.
    QStringList Listed() const
    {
        QStringList titles;
        Dataset &ds = *page->qryNotes;
        for (int row = 0; row < ds.RecordCount(); ++row)
            titles << ds.ValueAt(row, ds.FieldIndex("title")).toString();
        return titles;
    }
    QString Title() const { return page->qryNotes->FieldByName("title").AsString(); }
    // Enter in the box's line edit starts the search, as a user would; setting the text is only
    // the first half.
    QStringList Search(const QString &Text)
    {
        page->cbxSearch->setEditText(Text);
        QTest::keyClick(page->cbxSearch->lineEdit(), Qt::Key_Return);
        return Listed();
    }
    // The point of the body's viewport over the character at Pos.
    QPoint BodyPoint(int Pos) const
    {
        // A separate cursor finds the place, so the editor's own caret and selection stay as they
        // are. The cursor rectangle stands at the left edge of the character, and one pixel to the
        // right puts the point inside it.
        QTextCursor at(page->memBody->document());
        at.setPosition(Pos);
        return page->memBody->cursorRect(at).center() + QPoint(1, 0);
    }

    std::unique_ptr<TfrmNotes> page;
    UrlRecorder recorder; // unset as the desktop's handler in TearDown
};

TEST_P(NotesTest, SearchMatchesTheTitleAsOneTextOrEveryKeyword)
{
    NewNote("Fresh fish market", "", {}, 5);
    NewNote("Market", "seafood fish weekly market", {}, 4);
    NewNote("Fish", "fish only", {}, 3);
    NewNote("Market of fish", "", {}, 2);
    NewNote("O'Brien's 100% order", "", {}, 1);
    ShowPage();
    const QStringList all{"O'Brien's 100% order", "Market of fish", "Fish", "Market", "Fresh fish market"};
    EXPECT_EQ(Listed(), all) << "newest first";
    // "Fresh fish market" holds the whole text in its title and "Market" has both words among its
    // keywords. "Market of fish" has the words apart in its title and no keywords, and "Fish"
    // lacks "market", so neither is listed.
    EXPECT_EQ(Search("  FISH market "), QStringList({"Market", "Fresh fish market"}));
    EXPECT_EQ(page->cbxSearch->itemText(0), "FISH market") << "the trimmed text in the history";
    // The words stand in the other order in the keywords, so each is looked for by itself and
    // without regard to case.
    EXPECT_EQ(Search("weekly   SEAFOOD"), QStringList({"Market"})) << "repeated blanks count as one";
    // The apostrophe is an ordinary character of the search and must not end a text in the SQL.
    EXPECT_EQ(Search("o'brien"), QStringList({"O'Brien's 100% order"}));
    QTest::mouseClick(page->btnClear, Qt::LeftButton);
    EXPECT_EQ(Listed(), all);
    EXPECT_EQ(page->cbxSearch->currentText(), "");
    // Leaves a narrowed list behind, so that the full list after hiding and showing proves the
    // reset.
    Search("fish");
    page->hide();
    page->show();
    EXPECT_EQ(Listed(), all) << "showing the page clears the search";
}

TEST_P(NotesTest, AddSaveAndDeleteKeepTheBodysLineBreaks)
{
    ShowPage();
    prompt.Answer = true;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_TRUE(prompt.Questions.isEmpty()) << "nothing to delete";

    page->memBody->setFocus();
    QTest::keyClick(page->memBody, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), page->edtTitle);
    QTest::keyClicks(page->edtTitle, "Shopping");
    page->memBody->setFocus();
    QTest::keyClicks(page->memBody, "milk");
    QTest::keyClick(page->memBody, Qt::Key_Return);
    QTest::keyClicks(page->memBody, "eggs");
    QTextCursor caret = page->memBody->textCursor();
    // Position 2 is inside "milk", on the first line. The save must leave the caret there, and the
    // Delete Line step further down relies on it to remove that line.
    caret.setPosition(2);
    page->memBody->setTextCursor(caret);
    QTest::keyClick(page->memBody, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(page->qryNotes->State(), DatasetState::Browse);
    EXPECT_EQ(page->memBody->textCursor().position(), 2) << "the caret kept";
    const int id = page->qryNotes->FieldByName("noteid").AsInteger();
    EXPECT_GT(id, 0);
    // The editor separates lines with a single line feed, while the table stores carriage return
    // and line feed.
    EXPECT_EQ(Value("select body from Note where noteid = ?", {id}).toString(), "milk\r\neggs");
    EXPECT_FALSE(Value("select cdate from Note where noteid = ?", {id}).isNull());

    // Ctrl+Y is the body's Delete Line, not the editor's own key.
    QTest::keyClick(page->memBody, Qt::Key_Y, Qt::ControlModifier);
    // Only the text of the first line goes; its line break stays, which leaves an empty line above
    // "eggs".
    EXPECT_EQ(page->memBody->toPlainText(), "\neggs");
    prompt.Answer = false;
    QTest::keyClick(page->memBody, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(prompt.Warnings, QStringList({"Delete note?"}));
    EXPECT_EQ(page->memBody->toPlainText(), "\neggs") << "the key is no typed text";
    // The edit made by Delete Line has not been saved yet, so the stored body can change only
    // through hiding.
    page->hide();
    EXPECT_EQ(Value("select body from Note where noteid = ?", {id}).toString(), "\r\neggs") << "hiding saves";
    EXPECT_EQ(Value("select count(*) from Note").toInt(), 1) << "No keeps the note";
    page->show();
    prompt.Answer = true;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Value("select count(*) from Note").toInt(), 0);

    // Deleted while shown, as at shut-down: the typed note is not lost.
    page->actAdd->trigger();
    QTest::keyClicks(page->edtTitle, "Last words");
    // From here on page is null, so the last check asks the database alone. The reset in TearDown
    // then has nothing left to do.
    page.reset();
    EXPECT_EQ(Value("select count(*) from Note where title = 'Last words'").toInt(), 1);
}

TEST_P(NotesTest, EvaluateAndFindInTheBody)
{
    NewNote("Sums", "", "Total 2*(3+4) and upper(\"ok\")\r\nnext Total");
    ShowPage();
    QTextCursor sel = page->memBody->textCursor();
    // Positions 6 to 13 cover "2*(3+4)". The result "=14" goes in behind the selection and moves
    // the caret to 13 + 3 = 16.
    sel.setPosition(6);
    sel.setPosition(13, QTextCursor::KeepAnchor);
    page->memBody->setTextCursor(sel);
    page->memBody->setFocus();
    QTest::keyClick(page->memBody, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(page->memBody->toPlainText(), "Total 2*(3+4)=14 and upper(\"ok\")\nnext Total");
    EXPECT_EQ(page->memBody->textCursor().position(), 16);
    // The inserted "=14" has shifted the rest of the line by three, so upper("ok") now spans 21 to
    // 32.
    sel.setPosition(21);
    sel.setPosition(32, QTextCursor::KeepAnchor);
    page->memBody->setTextCursor(sel);
    page->actEvaluate->trigger();
    EXPECT_EQ(page->memBody->toPlainText(), "Total 2*(3+4)=14 and upper(\"ok\")=OK\nnext Total");
    // Selects "*(3", which is no complete expression.
    sel.setPosition(7);
    sel.setPosition(10, QTextCursor::KeepAnchor);
    page->memBody->setTextCursor(sel);
    page->actEvaluate->trigger();
    EXPECT_EQ(page->memBody->toPlainText(), "Total 2*(3+4)=14 and upper(\"ok\")=OK\nnext Total")
        << "an error changes nothing";

    // Registered before Ctrl+F because the dialog is modal: the key press does not return until
    // the dialog closes, so the handler has to fill it in and click OK from within.
    OnNextModal([](QWidget *Modal) {
        auto *find = qobject_cast<TfrmFindReplace *>(Modal);
        ASSERT_TRUE(find);
        EXPECT_EQ(find->windowTitle(), "Find");
        EXPECT_TRUE(QTest::qWaitFor([find] { return QApplication::focusWidget() == find->edtFindText; }))
            << "the box takes the focus";
        QTest::keyClicks(find->edtFindText, "Total");
        SaveRendering("reports-notes-find", find);
        QTest::mouseClick(find->btnOK, Qt::LeftButton);
    });
    QTest::keyClick(page->memBody, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(page->memBody->textCursor().selectedText(), "Total");
    // The search starts behind the selection at 10 and so passes over the "Total" at 0. The first
    // line is 35 characters long with both results; the second begins at 36, and its "Total"
    // follows "next " at 41.
    EXPECT_EQ(page->memBody->textCursor().selectionStart(), 41) << "from the end of the selection";
    // From the start, F3 repeats the last search text without the dialog: first 0, then 41, then
    // no further match, as it does not wrap round.
    page->memBody->moveCursor(QTextCursor::Start);
    QTest::keyClick(page->memBody, Qt::Key_F3);
    EXPECT_EQ(page->memBody->textCursor().selectionStart(), 0);
    QTest::keyClick(page->memBody, Qt::Key_F3);
    EXPECT_EQ(page->memBody->textCursor().selectionStart(), 41);
    QTest::keyClick(page->memBody, Qt::Key_F3);
    EXPECT_EQ(page->memBody->textCursor().selectionStart(), 41) << "no match changes nothing";
    SaveRendering("reports-notes", page.get());
}

TEST_P(NotesTest, LinksBetweenNotesAndNavigateBack)
{
    NewNote("Menu ideas", "", "Soup of the day", 2);
    NewNote("Start", "", "Plan: see [Menu ideas] today", 1);
    ShowPage();
    ASSERT_EQ(Title(), "Start");
    // Character 14 is the "u" of "Menu", inside the brackets that make the link.
    QTest::mouseClick(page->memBody->viewport(), Qt::LeftButton, Qt::NoModifier, BodyPoint(14));
    EXPECT_EQ(Title(), "Start") << "a click without Ctrl follows nothing";
    QTest::mouseClick(page->memBody->viewport(), Qt::LeftButton, Qt::ControlModifier, BodyPoint(14));
    EXPECT_EQ(Listed(), QStringList({"Menu ideas"}));
    EXPECT_EQ(page->cbxSearch->currentText(), "Menu ideas");
    // Going back also remembers the note it leaves, so repeated calls swap between the two notes
    // instead of running out.
    page->actNavigateBack->trigger();
    EXPECT_EQ(Listed(), QStringList({"Start"}));
    page->actNavigateBack->trigger();
    EXPECT_EQ(Listed(), QStringList({"Menu ideas"}));
    page->actNavigateBack->trigger();
    EXPECT_EQ(Listed(), QStringList({"Start"}));
}

TEST_P(NotesTest, OnlyWebAddressesOpen)
{
    // The file scheme is caught as well, so an attempt to open a local file would be recorded here
    // and fail the test.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    NewNote("Links", "", "Menu at www.example.com/a.htm and file:///etc/x.php");
    ShowPage();
    // Character 12 lies in the web address, which is written without a scheme; the recorded
    // address has http added.
    QTest::mouseDClick(page->memBody->viewport(), Qt::LeftButton, Qt::NoModifier, BodyPoint(12));
    ASSERT_FALSE(recorder.Opened.isEmpty());
    // Compared as a set, since it does not matter how often one double click opens the same
    // address.
    EXPECT_EQ(QSet<QString>(recorder.Opened.begin(), recorder.Opened.end()),
              QSet<QString>({"http://www.example.com/a.htm"}));
    recorder.Opened.clear();
    // Character 45 lies in the path of the file address. Neither a double nor a single click may
    // open it.
    QTest::mouseDClick(page->memBody->viewport(), Qt::LeftButton, Qt::NoModifier, BodyPoint(45));
    QTest::mouseClick(page->memBody->viewport(), Qt::LeftButton, Qt::NoModifier, BodyPoint(45));
    EXPECT_TRUE(recorder.Opened.isEmpty()) << recorder.Opened.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, NotesTest, ::testing::Values(Where::Embedded), WhereName);

} // namespace

#include "NotesTest.moc"
