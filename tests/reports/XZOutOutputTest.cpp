/*
 * Builds X-outs and drawer Z-outs and follows where each slip ends up: the printed copy, the
 * electronic journal, the mail body and the questions or errors shown. The fixture writes one cash
 * order of 10 and sets a print command that copies the bill file into the test's folder, so a
 * print shows as a file. Those traces outlive a single build, so a test clears the ones it checks
 * before building again. The last test needs no database and lays out bill lines on pages
 * directly.
 */
#include "data/DM.h"
#include "data/SettingsFile.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/ElectronicJournal.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "reports/documents/BillLayout.h"
#include "reports/endofday/XZOutReport.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/reports/XZOutTestBase.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QFont>
#include <QImage>
#include <QWidget>

namespace {

using enum TXZOutKind;

// The slips sent out: the bill printer is the command printer copying its bill file to Printed.
class XZOutOutputTest : public XZOutTestBase
{
protected:
    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        BillPrinter = new TPOSPrinter;
        RegisterBillPreview();
        // Set before the command below, which has this path built into it.
        Printed = DataPath(QStringLiteral("printed.txt"));
        const QString section = QStringLiteral("frmBillConfig");
        MemIni->WriteInteger(section, QStringLiteral("PrinterType"), 4);
        MemIni->WriteString(section, QStringLiteral("PrnCommand"),
                            QStringLiteral("cp <billfile> ") + Printed);
        MemIni->WriteBool(section, QStringLiteral("IsFiscalPrinter"), false);
        Prefs->UseTickets = true;
        Prefs->CreateEJournal = true;
        Prefs->SendEmailOnEndOfDay = true;
        NotifyMailBody.clear();
        Payment(Order(1, "10", "10"), Cash, "10");
    }
    void TearDown() override
    {
        delete BillPrinter;
        BillPrinter = nullptr;
        Prefs->UseTickets = false;
        Prefs->CreateEJournal = false;
        Prefs->SendEmailOnEndOfDay = false;
        // Written back before the settings are loaded again, so that the load finds the flag off.
        MemIni->WriteBool(QStringLiteral("frmBillConfig"), QStringLiteral("IsFiscalPrinter"), false);
        LoadBillPrinterSettings(*MemIni);
        XZOutTestBase::TearDown();
    }
    // In the test's own folder: parallel tests and earlier runs leave nothing here.
    QString DataPath(const QString &Name) const { return dataDir.filePath(Name); }
    // Looks only for today's file, not its content, so a file left by an earlier build counts too;
    // tests remove it first.
    bool Journaled() const { return QFile::exists(ElectronicJournalFileName(false, QDate::currentDate())); }

    TestPrompt prompt;
    QString Printed;
};

} // namespace

// PrintChoice 0 asks: Yes prints and journals, No only journals; 1 prints without asking; 2 does not print.
TEST_P(XZOutOutputTest, PrintChoiceDecidesThePrint)
{
    // The answers work against the expected result where no question is due: "print" would answer
    // No and "do not print" Yes, so a question put by mistake would also turn the print around.
    const struct
    {
        const char *name;
        int choice;
        bool answer, asked, printed;
    } cases[] = {{"ask, yes", 0, true, true, true},
                 {"ask, no", 0, false, true, false},
                 {"print", 1, false, false, true},
                 {"do not print", 2, true, false, false}};
    for (const auto &c : cases) {
        // The checks below test for existence, so what the previous case left has to go first.
        QFile::remove(Printed);
        QFile::remove(ElectronicJournalFileName(false, QDate::currentDate()));
        prompt.YesNoQuestions.clear();
        prompt.Answer = c.answer;
        NotifyMailBody.clear();
        ASSERT_TRUE(BuildXZOutReport(dm->co, xzoStatus, c.choice, false)) << c.name;
        EXPECT_EQ(!prompt.YesNoQuestions.isEmpty(), c.asked) << c.name;
        EXPECT_EQ(QFile::exists(Printed), c.printed) << c.name;
        // Holds for each row, also where nothing is printed.
        EXPECT_TRUE(Journaled()) << c.name;
        EXPECT_TRUE(NotifyMailBody.startsWith(QStringLiteral("X-Out Status"))) << c.name;
        if (c.printed) {
            EXPECT_TRUE(QString::fromUtf8(ReadTestFile(Printed)).contains(QStringLiteral("X-Out Status")));
        }
    }
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

// A fiscal printer gets nothing and nothing is journaled; a failed print keeps nothing for journal or mail.
TEST_P(XZOutOutputTest, FiscalPrinterAndFailedPrint)
{
    QFile::remove(ElectronicJournalFileName(false, QDate::currentDate()));
    MemIni->WriteBool(QStringLiteral("frmBillConfig"), QStringLiteral("IsFiscalPrinter"), true);
    EXPECT_TRUE(BuildXZOutReport(dm->co, xzoStatus, 1, false));
    EXPECT_FALSE(QFile::exists(Printed));
    EXPECT_FALSE(Journaled());

    // With the flag still on, the print would never reach the command; the exit code 3 then makes
    // it fail.
    MemIni->WriteBool(QStringLiteral("frmBillConfig"), QStringLiteral("IsFiscalPrinter"), false);
    MemIni->WriteString(QStringLiteral("frmBillConfig"), QStringLiteral("PrnCommand"),
                        QStringLiteral("sh -c \"exit 3\""));
    // Emptied so that the check at the end speaks of the failed build and not of the one before.
    NotifyMailBody.clear();
    EXPECT_FALSE(BuildXZOutReport(dm->co, xzoStatus, 1, false));
    // The prompt gathers errors over the whole test, so one error also means that the fiscal run
    // showed none.
    EXPECT_EQ(prompt.Errors.size(), 1) << "shown once, by the printer";
    EXPECT_FALSE(Journaled());
    EXPECT_TRUE(NotifyMailBody.isEmpty());
}

// Without tickets the slip is shown in the layouts' preview of the bill first; the drawer Z-out is not
// journaled.
TEST_P(XZOutOutputTest, PreviewAndDrawerZOut)
{
    QFile::remove(ElectronicJournalFileName(false, QDate::currentDate()));
    Prefs->UseTickets = false;
    Prefs->ZOutPrintMode = 1;
    QString shown;
    // Set up before the call, which waits in the modal preview until this handler closes it.
    OnNextModal([&](QWidget *Modal) {
        SaveRendering(QStringLiteral("XZOutPreview"), Modal);
        shown = Modal->objectName();
        Modal->close();
    });
    EXPECT_TRUE(PrintDrawerZOut(dm->co, 0));
    EXPECT_EQ(shown, QStringLiteral("frmLayoutPreview"));
    EXPECT_TRUE(QString::fromUtf8(ReadTestFile(Printed)).startsWith(QStringLiteral("Z-Out Cash Drawer")));
    EXPECT_FALSE(Journaled());
}

INSTANTIATE_TEST_SUITE_P(Db, XZOutOutputTest, ::testing::Values(Where::Embedded), WhereName);

// The bill layout keeps every line, in order, in a fixed-pitch face, going on to further pages; a logo comes
// first.
TEST(BillLayoutTest, LinesInFixedPitchOnPages)
{
    QStringList lines;
    // Each line carries its own number, padded to eight characters, so a lost, swapped or trimmed
    // line shows.
    for (int n = 1; n <= 120; ++n)
        lines << QStringLiteral("%1 Cash").arg(n, 8) + QString(24, QLatin1Char(' ')) + QStringLiteral("1.00");
    QImage logo(200, 50, QImage::Format_RGB32);
    logo.fill(Qt::black);
    const TRenderedLayout report =
        RenderBillLayout(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QFont(), logo);
    // 120 lines and the logo; the line break at the end adds no empty object.
    ASSERT_EQ(report.Objects.size(), 121);
    EXPECT_EQ(report.Objects[0].Object->Type, TObjectType::Picture);
    EXPECT_GT(report.PageCount, 1);
    int page = 1;
    for (int n = 0; n < 120; ++n) {
        // Object 0 is the logo, so text line n is object n + 1.
        const TDrawnObject &line = report.Objects[n + 1];
        EXPECT_EQ(line.Text, lines[n]);
        EXPECT_TRUE(line.Object->FixedPitch);
        EXPECT_GE(line.Page, page);
        // Text stays 10 above the page's lower edge; 1e-9 allows for floating-point rounding.
        EXPECT_LE(line.Box.bottom(), report.PageHeight - 10 + 1e-9) << n;
        page = line.Page;
    }
    // The last line stands on the last page, so no blank page follows.
    EXPECT_EQ(page, report.PageCount);
}
