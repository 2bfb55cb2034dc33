/*
 * Drives the report viewer through its real dialogs: a page goes to a work file, is loaded from
 * there, and is then printed, previewed, saved or mailed. Every test points XDG_DATA_HOME at a
 * temporary folder of its own, so no work file is shared between tests. ShowReport returns only
 * when its viewer has closed, so a handler that deals with the dialog is set before the call that
 * opens it. Failed saves are read from the prompt, while a work file that cannot be written
 * arrives as an exception.
 */
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "logic/HtmlPage.h"
#include "reports/engine/ViewReport.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The tests rely on details of this page: bare "\n" line ends and none after the last tag, a
// letter outside ASCII, an escaped ampersand and one link.
const QString SamplePage = QStringLiteral(
    "<html><head><style>table {border: 1px solid black;}\ntd {padding:3px; background-color: #F6F6F6;}\n"
    "</style></head><body><h1>Daily Sales</h1>\n<p>For 2024-03-05</p>\n<table><tr><th>Item</th><th>Qty</th>"
    "<th>Amount</th></tr>\n<tr><td>Caf\u00e9 au lait</td><td>3</td><td>7.50</td></tr>\n<tr><td>Fish &amp; "
    "Chips</td><td>2</td><td>18.00</td></tr>\n</table>\n<p><a href=\"https://example.com/\">example</a></p>"
    "</body></html>");

// The mail service exists exactly as long as an object of this type: the constructor registers it,
// the destructor registers null in its place.
struct FakeMail : TReportMail
{
    int Shown = 0;
    FakeMail() { Services::Register<TReportMail>(this); }
    ~FakeMail() override { Services::Register<TReportMail>(nullptr); }
    void ShowSendMail() override { ++Shown; }
    void StartNotification(const QString &, const QString &) override {}
};

// Each test has its own application-data folder, so the product folder starts missing.
class ViewReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", appData.path().toUtf8());
    }
    void TearDown() override
    {
        // qgetenv gives an empty value both for an unset variable and for one set to nothing;
        // either way the variable is removed.
        if (m_saved.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_saved);
    }
    // Built from the fixture's folder and not from the environment, so a test that changes
    // XDG_DATA_HOME itself must work out its own path.
    QString ReportFile() const { return appData.path() + "/Keltro Hotel Management System 12/report.htm"; }
    // A viewer shown on its own (not modal) with the sample page loaded from the work file.
    std::unique_ptr<TfrmViewReport> ShownViewer(QSize Size)
    {
        // The file has to be there before Navigate loads it, as ShowReport is not used here.
        WriteHtmlFile(ReportFile(), SamplePage);
        auto form = std::make_unique<TfrmViewReport>(SamplePage, false);
        form->resize(Size);
        form->show();
        form->Navigate(ReportFile());
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    QTemporaryDir appData;
    TestPrompt prompt;

private:
    QByteArray m_saved;
};

} // namespace

TEST_F(ViewReportTest, PageIsWrittenToTheWorkFileAndShownMaximized)
{
    // Makes sure that the report below has to create the folder itself.
    ASSERT_FALSE(QDir(appData.path() + "/Keltro Hotel Management System 12").exists());
    bool shown = false;
    OnModal<TfrmViewReport>([&](TfrmViewReport *form) {
        shown = true;
        EXPECT_EQ(form->windowTitle(), "View Report");
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(form->vwReport->source(), QUrl::fromLocalFile(ReportFile()));
        EXPECT_TRUE(form->vwReport->toPlainText().contains("Caf\u00e9 au lait"));
        // Stays -1 for the first button, whose place is free; each later one must start 80 pixels
        // after its neighbour, 75 of width and 5 of gap.
        int left = -1;
        for (QPushButton *b : {form->btnPrint, form->btnPreview, form->btnSave, form->btnSendMail}) {
            EXPECT_EQ(b->size(), QSize(75, 25)) << b->objectName().toStdString();
            if (left >= 0) {
                EXPECT_EQ(b->x(), left + 75 + 5) << b->objectName().toStdString();
            }
            left = b->x();
        }
        EXPECT_EQ(form->btnPrint->text(), "Print");
        EXPECT_EQ(form->btnPreview->text(), "Preview");
        EXPECT_EQ(form->btnSave->text(), "Save");
        EXPECT_EQ(form->btnSendMail->text(), "Send Mail");
        // Ends the modal run, so that ShowReport below can return.
        form->close();
    });
    ShowReport(SamplePage, false);
    // Without this check the test would pass even if no viewer came up, since the expectations
    // above would never run.
    EXPECT_TRUE(shown);
    const QByteArray file = ReadTestFile(ReportFile());
    EXPECT_TRUE(file.startsWith("<html><head><style>table {border: 1px solid black;}\r\ntd {"));
    EXPECT_TRUE(file.endsWith("</body></html>\r\n"));
    // Every "\r\n" also counts as one "\n", so equal counts mean that no bare "\n" is left.
    EXPECT_EQ(file.count("\r\n"), file.count("\n"));
}

TEST_F(ViewReportTest, TwoReportsInARowLeaveOnlyTheSecond)
{
    for (const char *heading : {"First", "Second"}) {
        OnModal<TfrmViewReport>([](TfrmViewReport *form) { form->close(); });
        ShowReport(QStringLiteral("<h1>%1</h1>").arg(QLatin1String(heading)), false);
    }
    // Compares the whole content, so a second report appended to the first would fail.
    EXPECT_EQ(ReadTestFile(ReportFile()), "<h1>Second</h1>\r\n");
}

TEST_F(ViewReportTest, AutoPrintPrintsTheLoadedPageAndClosesByItself)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    int printDialogs = 0;
    OnModal<QPrintDialog>([&](QPrintDialog *dialog) {
        ++printDialogs;
        // Without a printer the dialog prints to a file; the test chooses the file.
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_NE(fileName, nullptr);
        fileName->setText(pdf);
        dialog->accept();
    });
    ShowReport(SamplePage, true); // returns only once the viewer has closed
    EXPECT_EQ(printDialogs, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("Daily Sales")) << text.toStdString();
    // The page holds "&amp;amp;" here; finding a plain "&" shows that the HTML was rendered and
    // not printed as source.
    EXPECT_TRUE(text.contains("Fish & Chips")) << text.toStdString();
}

TEST_F(ViewReportTest, PreviewShowsThePageAsPrinted)
{
    auto form = ShownViewer(QSize(800, 600));
    // Stays 0 when no preview opens or its widget is not found, so the check at the end fails in
    // those cases too.
    int pages = 0;
    OnModal<QPrintPreviewDialog>([&](QPrintPreviewDialog *preview) {
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        if (widget) pages = widget->pageCount();
        preview->close();
    });
    form->btnPreviewClick();
    EXPECT_EQ(pages, 1);
}

TEST_F(ViewReportTest, SaveWritesTheChosenFileAndReportsAFailedWrite)
{
    QTemporaryDir out;
    TfrmViewReport form(SamplePage, false);
    form.show();
    struct Case
    {
        const char *name;
        QString chosen;
        bool written;
    };
    const QString folder = out.filePath(QStringLiteral("folder.htm"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const Case cases[] = {
        {"a new file", out.filePath(QStringLiteral("saved.htm")), true},
        {"a folder, which cannot be written as a file", folder, false},
    };
    for (const Case &c : cases) {
        QString taken;
        OnModal<QFileDialog>([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->nameFilters(), QStringList{"HTML file (*.htm)"}) << c.name;
            EXPECT_EQ(dialog->defaultSuffix(), "htm") << c.name;
            // Typed as a user would (selectFile leaves a focused name box as it is).
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(fileName, nullptr);
            // QFileDialog makes accept() and done() protected. The first is therefore invoked by
            // name as a slot, the second through QDialog, where it is public.
            fileName->setText(c.chosen);
            // The dialog would open a folder; the file system may still refuse a name the dialog took (a
            // full disk, a folder made read-only meanwhile), as this one stands for.
            if (c.written)
                QMetaObject::invokeMethod(dialog, "accept");
            else
                static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
            // The path as the dialog reports it, which the error message has to name; value(0)
            // gives an empty string when nothing is selected.
            taken = dialog->selectedFiles().value(0);
        });
        // Both cases share one prompt, so errors are cleared to count only those of the current
        // case.
        prompt.Errors.clear();
        form.btnSaveClick();
        if (c.written) {
            EXPECT_TRUE(prompt.Errors.isEmpty()) << c.name;
            const QByteArray file = ReadTestFile(c.chosen);
            EXPECT_TRUE(file.contains("<h1>Daily Sales</h1>\r\n")) << c.name;
            EXPECT_TRUE(file.endsWith("</body></html>\r\n")) << c.name;
        } else {
            ASSERT_EQ(prompt.Errors.size(), 1) << c.name;
            // Every string contains the empty one, so the next check would prove nothing if this
            // were empty.
            EXPECT_FALSE(taken.isEmpty()) << c.name;
            EXPECT_TRUE(prompt.Errors[0].message().contains(taken)) << c.name;
            EXPECT_FALSE(prompt.Errors[0].detail().isEmpty()) << c.name;
        }
    }
}

TEST_F(ViewReportTest, FailedWorkFileShowsNoViewer)
{
    // The application-data folder is a file: the product folder cannot be made.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("data"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Replaces the folder set in SetUp; TearDown still restores the value from before the test.
    qputenv("XDG_DATA_HOME", notAFolder.toUtf8());
    // A viewer shown by mistake would block ShowReport for good. The timer fires inside the
    // viewer's event loop after 3 seconds, records the failure and closes it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "a viewer was shown";
        if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(3000);
    try {
        ShowReport(SamplePage, false);
        FAIL() << "no error";
    } catch (const EFileError &e) {
        // The message must name the full path of the report, although it is already the folder
        // above it that cannot be made.
        EXPECT_TRUE(e.message().contains(notAFolder + "/Keltro Hotel Management System 12/report.htm"))
            << e.message().toStdString();
        EXPECT_FALSE(e.detail().isEmpty());
    }
}

TEST_F(ViewReportTest, SendMailNeedsTheMailService)
{
    {
        // Lives in a block of its own, so this viewer is gone before the mail service is
        // registered.
        TfrmViewReport form(SamplePage, false);
        EXPECT_FALSE(form.btnSendMail->isEnabled());
    }
    FakeMail mail;
    // Declared after the mail service and so destroyed before it; the service outlives the viewer
    // that uses it.
    TfrmViewReport form(SamplePage, false);
    form.show();
    ASSERT_TRUE(form.btnSendMail->isEnabled());
    QTest::mouseClick(form.btnSendMail, Qt::LeftButton);
    EXPECT_EQ(mail.Shown, 1);
}

TEST_F(ViewReportTest, LinksInThePageLeadNowhere)
{
    auto viewer = ShownViewer(QSize(800, 600));
    TfrmViewReport &form = *viewer;
    // The search covers the text shown and not the address in the href, so it finds the word
    // inside the link.
    QTextCursor link = form.vwReport->document()->find(QStringLiteral("example"));
    ASSERT_FALSE(link.isNull());
    // Two letters into the word, so the point clicked lies within the link and not at its edge.
    link.setPosition(link.selectionStart() + 2);
    const QPoint at = form.vwReport->cursorRect(link).center();
    QSignalSpy clicked(form.vwReport, &QTextBrowser::anchorClicked);
    // Sent to the viewport, since cursorRect gives viewport coordinates.
    QTest::mouseClick(form.vwReport->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicked.size(), 1); // the click did reach the link
    EXPECT_EQ(form.vwReport->source(), QUrl::fromLocalFile(ReportFile()));
    EXPECT_TRUE(form.vwReport->toPlainText().contains("Daily Sales"));
}

TEST_F(ViewReportTest, RenderingOfTheViewerWithASamplePage)
{
    auto form = ShownViewer(QSize(900, 500));
    const QString dir = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/report-viewer.png");
    ASSERT_TRUE(form->grab().save(path));
    // Read back from the saved file, so the check covers what was written to disk.
    const QImage image(path);
    QSet<QRgb> colours;
    // Samples every fourth pixel in both directions, one in sixteen, which is enough to tell a
    // drawn page from an empty one.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "the rendering looks blank";
}
