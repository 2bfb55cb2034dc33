/*
 * Drives the template chooser and the templates page through real Qt widgets against a test
 * database. The tests insert template rows directly or type them into the page, then compare what
 * the chooser returned or what the page wrote. A modal window blocks the calling code until it
 * closes, so whatever must happen inside one is arranged before the call that opens it, by a
 * polling timer in the fixture or by a handler given to OnNextModal. The touch screen switch is a
 * global shared by the tests and is cleared after each of them.
 */
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroDBListView.h"
#include "foundation/controls/TouchPanel.h"
#include "hotel/ChooseTemplate.h"
#include "hotel/HotelServices.h"
#include "hotel/Tempates.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

class TemplatesTest : public DMTestBase
{
public:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // The tests count templates of a type and read the table without a where clause, so it has
        // to start empty.
        Exec(QStringLiteral("delete from Template"));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion has ended a test early. Left set, the switch
        // would let a single click choose a tile in whatever test runs next.
        UseTouchScreen = false;
        DMTestBase::TearDown();
    }

    // The key comes from the generator and is handed back by the returning clause, so a test can
    // compare it with the id the chooser reports.
    int Template(const QString &Name, int Type, const QString &Body)
    {
        return Value(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                                    "(gen_id(GEN_TEMPLATE_ID, 1), ?, ?, ?) returning templateid"),
                     {Name, Type, Body})
            .toInt();
    }

    // ChooseTemplate as a document calls it; Opened tells whether a window was shown (and closed again).
    bool Choose(int Type, int &Id, bool ShowMessage, QString &Body, bool &Opened)
    {
        Opened = false;
        // The timer ticks inside the event loop of the modal window, the only place where code can
        // run while ChooseTemplate waits. It is local, so it stops as soon as the call has
        // returned.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&Opened] {
            // With no modal window open the tick does nothing and Opened keeps its false.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                Opened = true;
                modal->close();
            }
        });
        // It must be running before the call below, which comes back only once a window it opened
        // is closed.
        guard.start(10);
        return Services::Get<THotelServices>().ChooseTemplate(Type, QStringLiteral("Choose Folio Template"), Id,
                                                               ShowMessage, Body);
    }
};

} // namespace

TEST_P(TemplatesTest, ChooserWithNoneOrOneTemplateShowsNoWindow)
{
    // Choose fetches THotelServices from the registry, so the services have to be registered
    // first.
    RegisterHotelServices();
    // A template of type 0 keeps the table from being empty: the search for type 5 must fail
    // because of the type, not for lack of rows.
    Template(QStringLiteral("Invoice"), 0, QStringLiteral("invoice body"));
    int id = 0;
    QString body = QStringLiteral("as it was");
    bool opened = false;

    EXPECT_FALSE(Choose(5, id, false, body, opened));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << "silent without the message";

    EXPECT_FALSE(Choose(5, id, true, body, opened));
    // The list holds one error after two failing calls, so the silent call added none.
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 905);
    EXPECT_TRUE(prompt.Errors[0].fullText().contains(QStringLiteral("menu Configuration - Templates...")));
    // Body is an in-out argument. A failed choice must leave the caller's text alone.
    EXPECT_EQ(body, QStringLiteral("as it was"));
    EXPECT_FALSE(opened);

    // Now exactly one row has type 5, so its key replaces the 0 in id and its body replaces the
    // old text.
    const int folio = Template(QStringLiteral("Folio"), 5, QStringLiteral("<foliono>"));
    EXPECT_TRUE(Choose(5, id, true, body, opened));
    EXPECT_FALSE(opened) << "one template is taken without asking";
    EXPECT_EQ(id, folio);
    EXPECT_EQ(body, QStringLiteral("<foliono>"));
}

TEST_P(TemplatesTest, ChooserWithThreeTemplates)
{
    const int first = Template(QStringLiteral("Plain"), 5, QStringLiteral("plain"));
    const int second = Template(QStringLiteral("Long"), 5, QStringLiteral("long"));
    const int third = Template(QStringLiteral("Short"), 5, QStringLiteral("short"));
    // The row of type 6 must not appear among the tiles; the count of 3 below would become 4.
    Template(QStringLiteral("Deposit"), 6, QStringLiteral("deposit"));
    // Act runs inside the open window. Result, Id and Body are what the call must return and leave
    // in its arguments afterwards.
    struct Case
    {
        const char *Name;
        std::function<void(TfrmChooseTemplate *)> Act;
        bool Result;
        int Id;
        QString Body;
    };
    // Each run starts with the second template selected. Cancel must therefore give back second,
    // while the other two cases aim at third and first, so an id that was never written would
    // show.
    const Case cases[] = {
        {"Cancel keeps the body", [](TfrmChooseTemplate *c) { QTest::mouseClick(c->btnCancel, Qt::LeftButton); }, false, second,
         QStringLiteral("as it was")},
        {"Choose takes the selected tile",
         [third](TfrmChooseTemplate *c) {
             c->lstTemplates->SetSelectedValue(third);
             QTest::mouseClick(c->btnOK, Qt::LeftButton);
         },
         true, third, QStringLiteral("short")},
        {"a double click on a tile takes it",
         [first](TfrmChooseTemplate *c) {
             c->lstTemplates->SetSelectedValue(first);
             QListView *view = c->lstTemplates->IconView();
             // The signal is emitted by hand for the current index, which SetSelectedValue has
             // just moved, so no tile coordinates have to be worked out.
             Q_EMIT view->doubleClicked(view->currentIndex());
         },
         true, first, QStringLiteral("plain")},
    };
    for (const Case &c : cases) {
        int id = second;
        QString body = QStringLiteral("as it was");
        // Both start at values that the checks below refuse, so a handler that never ran fails the
        // case.
        int preselected = -1, tiles = 0;
        // The handler is registered before ChooseTemplate is called, because that call blocks
        // until the window closes. It captures by reference, and the variables outlive the call.
        OnNextModal([&](QWidget *modal) {
            auto *chooser = qobject_cast<TfrmChooseTemplate *>(modal);
            ASSERT_NE(chooser, nullptr);
            preselected = chooser->lstTemplates->SelectedValue();
            tiles = chooser->lstTemplates->Count();
            // Only the cancel case has second as its Id, so the picture is saved once and shows
            // the untouched window.
            if (c.Id == second) SaveRendering(QStringLiteral("ChooseTemplate"), chooser);
            c.Act(chooser);
            // A chooser that stayed open fails the case instead of hanging the test.
            if (chooser->isVisible()) chooser->reject();
        });
        // The id passed in also decides which tile is selected at the start, as the check of
        // preselected shows.
        EXPECT_EQ(ChooseTemplate(5, QStringLiteral("Choose Folio Template"), id, false, body), c.Result) << c.Name;
        EXPECT_EQ(preselected, second) << c.Name;
        EXPECT_EQ(tiles, 3) << c.Name;
        EXPECT_EQ(id, c.Id) << c.Name;
        EXPECT_EQ(body, c.Body) << c.Name;
    }

    // With a touch screen one tap on a tile chooses it.
    UseTouchScreen = true;
    // An id of 0 names none of the inserted templates, so third can come back only through the
    // handler's selection and tap.
    int id = 0;
    QString body;
    OnNextModal([third](QWidget *modal) {
        auto *chooser = static_cast<TfrmChooseTemplate *>(modal);
        chooser->lstTemplates->SetSelectedValue(third);
        QListView *view = chooser->lstTemplates->IconView();
        Q_EMIT view->clicked(view->currentIndex());
        if (chooser->isVisible()) chooser->reject();
    });
    EXPECT_TRUE(ChooseTemplate(5, QString(), id, false, body));
    EXPECT_EQ(id, third);
}

TEST_P(TemplatesTest, TemplatesPageEditsPreviewsAndDeletes)
{
    // The fake viewer exists before the page is used, and collects in Shown what the preview would
    // display.
    FakeReportViewer viewer;
    RegisterHotelServices();
    QWidget main;
    main.resize(900, 560);
    auto *page = qobject_cast<TfrmTempates *>(Services::Get<THotelServices>().Page(THotelPage::Tempates, &main));
    ASSERT_NE(page, nullptr);
    // Asking twice must return the same object. A second page would have its own dataset and its
    // own pending edits.
    EXPECT_EQ(Services::Get<THotelServices>().Page(THotelPage::Tempates, &main), page) << "one page";
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Templates"));
    main.show();
    page->resize(main.size());
    page->show();
    ASSERT_TRUE(page->qryTemplates->Active());

    // Nothing to delete or preview on the empty list.
    EXPECT_FALSE(page->btnDelete->isEnabled());
    EXPECT_FALSE(page->btnPreview->isEnabled());

    page->btnNew->click();
    page->edtName->setFocus();
    QTest::keyClicks(page->edtName, QStringLiteral("Guest folio"));
    ASSERT_EQ(page->cbxType->count(), 10);
    EXPECT_EQ(page->cbxType->itemText(9), QStringLiteral("Bill"));
    page->cbxType->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
    // Emitting it lets the page react as if the user had picked the entry.
    Q_EMIT page->cbxType->activated(5);
    page->memBody->setFocus();
    QTest::keyClicks(page->memBody, QStringLiteral("<p>No <foliono></p>"));
    page->btnSave->click();
    // Joining the columns checks name, type and body in one comparison. The stored type 5 equals
    // the index chosen in the box.
    EXPECT_EQ(Value(QStringLiteral("select name || '|' || templatetype || '|' || body from Template")).toString(),
              QStringLiteral("Guest folio|5|<p>No <foliono></p>"));

    page->btnPreview->click();
    EXPECT_EQ(viewer.Shown, QStringList{QStringLiteral("<p>No <foliono></p>")}) << "tags are not replaced";

    // Only Ctrl+Alt+Shift+V, in either letter case, replaces the whole body with the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Two near misses come first: one without Alt, one with Meta added. Neither may paste, so the
    // modifiers have to match exactly.
    QTest::keyClick(page->memBody, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(page->memBody->toPlainText(), QStringLiteral("pasted"));
    QTest::keyClick(page->memBody, Qt::Key_V,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_NE(page->memBody->toPlainText(), QStringLiteral("pasted"));
    // The char overload of keyClick sends the letter in the case given, here lower case and
    // further down upper case.
    QTest::keyClick(page->memBody, 'v', Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->memBody->toPlainText(), QStringLiteral("pasted"));
    // Both the body and the clipboard change before the second paste, so the result of the first
    // cannot satisfy the check.
    page->memBody->setPlainText(QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("PASTED"));
    QTest::keyClick(page->memBody, 'V', Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->memBody->toPlainText(), QStringLiteral("PASTED"));
    SaveRendering(QStringLiteral("Tempates"), &main);

    // Hiding the page saves the pending edit.
    page->hide();
    // The last click on Save stored the typed body, and the pasted text came later without another
    // click on it.
    EXPECT_EQ(Value(QStringLiteral("select body from Template")).toString(), QStringLiteral("PASTED"));
    page->show();

    // The first answer refuses the deletion, and the row must survive; the second accepts it.
    prompt.Answers = {false};
    page->btnDelete->click();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Template")).toInt(), 1);
    ASSERT_EQ(prompt.YesNoQuestions.size(), 1);
    EXPECT_EQ(prompt.YesNoQuestions[0], QStringLiteral("Are you sure you want to delete this template?"));
    prompt.Answers = {true};
    page->btnDelete->click();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Template")).toInt(), 0);
    // The page goes while main and the viewer still exist. Deleting a Qt child takes it off its
    // parent, so main does not delete it again.
    delete page;
}

INSTANTIATE_TEST_SUITE_P(Db, TemplatesTest, ::testing::Values(Where::Embedded), WhereName);
