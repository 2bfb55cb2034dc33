/*
 * Drives the bill configuration window and the notification printers page as a user would, then
 * checks what reached the settings file, the template file, the NPrinter row and the program's
 * globals. Settings are loaded into MemIni before a window is made, since Load reads them there
 * and Save writes them back. Mode 1 edits the workstation's bill; mode 0 edits the current row of
 * the data set behind Printers(), which must be open and in editing first. A modal window blocks
 * the click that opens it, so its answer is set up before the click.
 */
#include "devices/printing/BillConfig.h"
#include "data/Dataset.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "devices/printing/CashDrawer.h"
#include "devices/printing/CashDrawerOpts.h"
#include "devices/printing/NPrinters.h"
#include "devices/printing/POSCashDrawer.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/BillTags.h"
#include "logic/SharedLookups.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Two stores use this section name: the workstation's settings file and the INI text in a printer
// row's params.
const QString Section = QStringLiteral("frmBillConfig");

// The bill configuration on a fresh database, with the workstation's settings file loaded from the data
// folder.
class BillConfigTest : public DMTestBase
{
protected:
    // A fatal failure in the base's SetUp ends that function alone, so it is asked for here before
    // going on. LoadConfigFile then fills MemIni, where the tests put their starting settings.
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadConfigFile());
    }
    // The page works on a data set of dm, so it goes before the base's TearDown. MemIni and the
    // settings globals outlive a test; left alone, a saved printer name or pole setting would show
    // up in the next one.
    void TearDown() override
    {
        page.reset();
        MemIni.reset();
        ResetSettingsGlobals();
        DMTestBase::TearDown();
    }
    Dataset &Printers() { return *dm->qryNPrinters; }
    // A notification printer row, current and in editing, as "Options..." leaves it for the window.
    void EditPrinter(const QString &Params)
    {
        Exec(QStringLiteral("insert into NPrinter (nprinterid, ldn, locname, cntype, params) values "
                            "(gen_id(GEN_NPRINTERID, 1), 'Kitchen', 'Back', 1, ?)"),
             {Params});
        Printers().Open();
        Printers().Edit();
    }
    // Saves one picture per visible tab, named from the prefix and the tab's object name, and ends
    // on the first tab. Hidden tabs are passed over, as the cash drawer's is in mode 0.
    static void SaveTabs(TfrmBillConfig &Form, const QString &Prefix)
    {
        Form.resize(640, 560);
        Form.show();
        for (int tab = 0; tab < Form.pgcMain->count(); ++tab) {
            if (!Form.pgcMain->isTabVisible(tab)) continue;
            Form.pgcMain->setCurrentIndex(tab);
            SaveRendering(Prefix + QLatin1Char('-') + Form.pgcMain->widget(tab)->objectName(), &Form);
        }
        Form.pgcMain->setCurrentIndex(0);
    }
    // A missing key reads as "-", which sets it apart from a key with an empty value.
    QString Setting(const char *Key)
    {
        return MemIni->ReadString(Section, QLatin1String(Key), QStringLiteral("-"));
    }

    // Held by the fixture, so that TearDown destroys it in time even when an ASSERT leaves the
    // test early.
    std::unique_ptr<TfrmNPrinters> page;
};

} // namespace

// A settings file of an older installation opens with its print module and is saved enciphered under the
// newer key alone; the template file is written whole with CR LF line ends.
TEST_P(BillConfigTest, BillModeSavesTheTemplateAndTheSettingsFile)
{
    // The older key with no PrnModule beside it: Load has to turn it into module 2, listed as
    // HTML.
    MemIni->WriteBool(Section, QStringLiteral("UseHTMLPrnModule"), true);
    MemIni->WriteString(Section, QStringLiteral("PoleConMethod"), QStringLiteral("com"));
    MemIni->WriteString(Section, QStringLiteral("PoleCOMPort"), QStringLiteral("COM4"));
    {
        TfrmBillConfig form(1);
        form.Load();
        EXPECT_EQ(form.windowTitle(), "Bill Configuration");
        EXPECT_EQ(form.mmoTemplate->toPlainText(), DefaultBillTemplate().join(QLatin1Char('\n')))
            << "without a template file the window starts from the built-in bill";
        EXPECT_EQ(form.cbxPrnModule->currentText(), "HTML");
        EXPECT_FALSE(MemIni->ValueExists(Section, QStringLiteral("UseHTMLPrnModule")));
        EXPECT_EQ(form.cbxPoleConMethod->currentIndex(), 1);
        EXPECT_EQ(form.cbxPoleCOMPort->currentText(), "COM4");
        // The window is not shown yet, so isVisible would be false for its children; isVisibleTo
        // asks whether the panel would appear along with it.
        EXPECT_FALSE(form.pnlNotifOptions->isVisibleTo(&form));
        EXPECT_EQ(form.Spins.value("CharsCount")->value(), 38);
        EXPECT_TRUE(form.Checks.value("ShowLogo")->isChecked());
        EXPECT_EQ(form.edtMarginTop->text(), "1");
        SaveTabs(form, QStringLiteral("BillConfig-bill"));

        form.mmoTemplate->setPlainText(QStringLiteral("Table <tableno>\n--\nTotal <total>"));
        // The list says SplFp while the file holds SlpFp, as the checks below show. The two
        // spellings belong together: the second window must find the entry again from the stored
        // one.
        form.cbxFiscPrinterInterface->setCurrentIndex(form.cbxFiscPrinterInterface->findText("SplFp"));
        form.chkIsFiscalPrinter->setChecked(true);
        form.Checks.value("ShowPrice")->setChecked(true);
        form.Spins.value("CharsCount")->setValue(42);
        form.edtMarginLeft->setText(QStringLiteral("2.5"));
        // Stored as index plus one: index 1 becomes PrinterType 2 in the file.
        form.cbxPrinterType->setCurrentIndex(1);
        form.cbxPrinterLDN->setCurrentText(QStringLiteral("Receipt"));
        form.chkUsePole->setChecked(true);
        form.Save();
    }
    EXPECT_EQ(ReadTestFile(dm->DataFolder + "billtemp.cfg"), "Table <tableno>\r\n--\r\nTotal <total>\r\n");
    EXPECT_EQ(BillPrinterName, "Receipt");
    EXPECT_TRUE(UsePole) << "the program follows the saved pole settings";
    const QByteArray onDisk = ReadTestFile(dm->ConfigFileName);
    EXPECT_FALSE(onDisk.contains("frmBillConfig")) << "the settings file is written enciphered";

    // Read back from disk, so that the settings checked next come from the file and not from the
    // memory the window wrote to.
    ASSERT_TRUE(LoadConfigFile());
    EXPECT_EQ(Setting("PrnModule"), "2");
    EXPECT_EQ(Setting("UseHTMLPrnModule"), "-");
    EXPECT_EQ(Setting("FiscPrinterInterface"), "SlpFp");
    EXPECT_EQ(Setting("PrinterType"), "2");
    EXPECT_EQ(Setting("BillPrinterName"), "Receipt");
    EXPECT_EQ(Setting("MarginLeft"), "2.5");
    EXPECT_EQ(Setting("PoleConMethod"), "com");
    TfrmBillConfig again(1);
    again.Load();
    EXPECT_EQ(again.mmoTemplate->toPlainText(), "Table <tableno>\n--\nTotal <total>");
    EXPECT_EQ(again.cbxFiscPrinterInterface->currentText(), "SplFp");
    EXPECT_TRUE(again.chkIsFiscalPrinter->isChecked());
    EXPECT_TRUE(again.Checks.value("ShowPrice")->isChecked());
    EXPECT_EQ(again.Spins.value("CharsCount")->value(), 42);
    EXPECT_EQ(again.edtMarginLeft->text(), "2.5");
    EXPECT_EQ(again.cbxPrinterLDN->currentText(), "Receipt");
    EXPECT_EQ(again.lblPrinterName->text(), "");
    EXPECT_EQ(again.cbxPrnModule->currentIndex(), 2);
}

TEST_P(BillConfigTest, AMarginThatIsNoNumberIsRefusedBeforeAnythingIsSaved)
{
    TfrmBillConfig form(1);
    form.Load();
    // A lone separator is a character the edits accept, yet no number, so Save itself has to catch
    // it.
    form.edtMarginBottom->setText(QStringLiteral("."));
    try {
        form.Save();
        // Reached when Save throws nothing; without this line the checks in the handler would be
        // skipped unnoticed.
        ADD_FAILURE() << "saved with a margin that is not a number";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 15200);
        EXPECT_TRUE(e.message().contains("\".\"")) << e.message().toStdString();
    }
    // A Save that wrote a file or a setting before it checked the margins would be seen here,
    // since a fresh data folder has neither file.
    EXPECT_FALSE(QFile::exists(dm->DataFolder + "billtemp.cfg"));
    EXPECT_FALSE(QFile::exists(dm->ConfigFileName));
    EXPECT_FALSE(MemIni->ValueExists(Section, QStringLiteral("PrnModule")));

    // The edits take digits and one decimal separator only.
    form.edtMarginTop->clear();
    // Typed key by key: 1 stays, a goes, the first separator and 5 stay, the second separator and
    // x go, 2 stays, which leaves 1.52.
    QTest::keyClicks(form.edtMarginTop, QStringLiteral("1a.5.x2"));
    EXPECT_EQ(form.edtMarginTop->text(), "1.52");
}

// The fiscal service shows its server and access code in place of the port; secrets are masked and the
// device password's default is the installation's.
TEST_P(BillConfigTest, FiscalPanelFollowsTheInterfaceAndTheTemplateTakesThePasteKey)
{
    TfrmBillConfig form(1);
    form.Load();
    form.show();
    // isVisible is false for widgets on a tab that is not in front, so the tab is chosen before
    // the panels are asked.
    form.pgcMain->setCurrentWidget(form.tsAdvanced);
    EXPECT_FALSE(form.pnlFiscal->isVisible());
    form.chkIsFiscalPrinter->setChecked(true);
    EXPECT_TRUE(form.pnlFiscal->isVisible());
    EXPECT_TRUE(form.pnlFiscalPort->isVisible());
    EXPECT_FALSE(form.pnlFiscalServer->isVisible());
    form.cbxFiscPrinterInterface->setCurrentIndex(6);
    EXPECT_EQ(form.cbxFiscPrinterInterface->currentText(), "FijiSDC");
    EXPECT_FALSE(form.pnlFiscalPort->isVisible());
    EXPECT_TRUE(form.pnlFiscalServer->isVisible());
    SaveRendering(QStringLiteral("BillConfig-bill-fiscal-service"), &form);
    EXPECT_EQ(form.edtAdminPassword->text(), "740258");
    EXPECT_EQ(form.edtAdminPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edtAccessCode->echoMode(), QLineEdit::Password);

    form.pgcMain->setCurrentWidget(form.tsPrinter);
    // Each printer type has its page of options at the same index, so the list and the stack must
    // keep the same order.
    for (int method = 0; method < 4; ++method) {
        form.cbxPrinterType->setCurrentIndex(method);
        EXPECT_EQ(form.pnlPrinterMethods->currentIndex(), method);
    }

    form.pgcMain->setCurrentWidget(form.tsTemplate);
    // The editor must be in front and focused to get the key. The result equals the clipboard
    // exactly, so this paste replaces the whole template instead of inserting at the cursor.
    QApplication::clipboard()->setText(QStringLiteral("pasted <total>"));
    form.mmoTemplate->setFocus();
    QTest::keyClick(form.mmoTemplate, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.mmoTemplate->toPlainText(), "pasted <total>");
    form.pgcMain->setCurrentWidget(form.tsPreview);
    EXPECT_TRUE(form.mmoPreview->isReadOnly());
    EXPECT_TRUE(form.mmoPreview->toPlainText().endsWith("pasted <total>"))
        << form.mmoPreview->toPlainText().toStdString();
    EXPECT_EQ(form.mmoPreview->textCursor().position(), 0);
}

// "Details..." of the drawer: Cancel keeps the drawer as it was; OK takes the options and checks them, a command
// that does not convert being named before message 456, an OPOS drawer needing the device name of the window.
// Every modal window is answered: the options window once, anything else fails the test and is closed.
TEST_P(BillConfigTest, CashDrawerDetailsTakeTheOptionsAndCheckThem)
{
    // Method and command are entered whichever button ok picks; errors lists the expected text
    // numbers in order. The kept pair for cancel is what a new TPOSCashDrawer starts with. The two
    // rows with errors keep the entered values: the checks report but take nothing back.
    const struct
    {
        const char *name;
        bool ok;
        const char *method, *command, *ldn;
        QList<int> errors;
        const char *keptMethod, *keptCommand;
    } cases[] = {
        {"cancel", false, "com", "1B,70", "", {}, "opos", "27;112;0;25;250"},
        {"a serial command", true, "com", "27;112;0;25;251", "", {}, "com", "27;112;0;25;251"},
        {"a command that does not convert", true, "winprinter", "1B,70", "", {15001, 456}, "winprinter", "1B,70"},
        {"an OPOS drawer without a name", true, "opos", "7", "", {456}, "opos", "7"},
        {"an OPOS drawer with its name", true, "opos", "7", "Drawer 1", {}, "opos", "7"},
    };
    TfrmBillConfig form(1);
    form.Load();
    form.show();
    form.pgcMain->setCurrentWidget(form.tsCashDrawer);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // CashDrawer points at this local object, so it is set to nullptr again before the
        // object's scope ends.
        TPOSCashDrawer drawer;
        CashDrawer = &drawer;
        prompt.Errors.clear();
        form.cbxCashDrawerLDN->setCurrentText(QLatin1String(c.ldn));
        int optionWindows = 0;
        QStringList others;
        // The click below does not return while a modal window is open, so the answer comes from a
        // timer that fires inside that window's event loop.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            auto *options = qobject_cast<TfrmCashDrawerOpts *>(modal);
            // || stops at the first true operand, so the count rises for options windows alone.
            // The first finds 0 and is answered; a second would find 1 and be closed like a
            // foreign window, or the click would never return.
            if (!options || optionWindows++ > 0) {
                others << modal->objectName();
                modal->close();
                return;
            }
            SelectCodedValue(options->cbxConMethod, QLatin1String(c.method));
            options->edtCommand->setText(QLatin1String(c.command));
            // The command is read as decimal numbers: 27;112;0;25;251 converts, while 1B,70 does
            // not and gives 15001.
            SelectCodedValue(options->cbxCommandFormat, QStringLiteral("dec"));
            (c.ok ? options->btnOK : options->btnCancel)->Click();
        });
        answer.start(20);
        QTest::mouseClick(form.btnCashDrawerDetails, Qt::LeftButton);
        answer.stop();
        CashDrawer = nullptr;
        EXPECT_EQ(optionWindows, 1);
        EXPECT_TRUE(others.isEmpty()) << others.join(',').toStdString();
        QList<int> errors;
        for (const AppError &e : prompt.Errors)
            errors << e.textNo();
        EXPECT_EQ(errors, c.errors) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(drawer.ConMethod, c.keptMethod);
        EXPECT_EQ(drawer.CommandText, c.keptCommand);
        EXPECT_EQ(drawer.LDN, c.ldn);
    }
    prompt.Errors.clear();
}

// A ticket printer keeps its template and layout in its row; the pole belongs to the workstation.
TEST_P(BillConfigTest, NotificationPrinterModeWritesTheRow)
{
    MemIni->WriteString(Section, QStringLiteral("PoleConMethod"), QStringLiteral("com"));
    // CharsCount 30 differs from the usual 38, so it must come from the row. ShowPricesForItems is
    // not in the text and comes up checked by default.
    EditPrinter(QStringLiteral("[frmBillConfig]\r\nShowPrice=1\r\nPrintOnlyNewItems=0\r\nCharsCount=30\r\n"));
    TfrmBillConfig form(0);
    form.Load();
    EXPECT_EQ(form.windowTitle(), "Notification Printer Configuration");
    EXPECT_FALSE(form.pgcMain->isTabVisible(form.pgcMain->indexOf(form.tsCashDrawer)));
    EXPECT_FALSE(form.chkIsFiscalPrinter->isVisibleTo(&form));
    EXPECT_EQ(form.mmoTemplate->toPlainText(), DefaultTicketTemplate().join(QLatin1Char('\n')));
    EXPECT_TRUE(form.Checks.value("ShowPrice")->isChecked());
    EXPECT_FALSE(form.Checks.value("PrintOnlyNewItems")->isChecked());
    EXPECT_TRUE(form.Checks.value("ShowPricesForItems")->isChecked());
    EXPECT_EQ(form.Spins.value("CharsCount")->value(), 30);
    EXPECT_EQ(form.cbxPrinterType->currentIndex(), 1);
    EXPECT_EQ(form.cbxPrinterLDN->currentText(), "Kitchen");
    EXPECT_EQ(form.cbxPoleConMethod->currentIndex(), 1) << "the pole keys come from the workstation";
    SaveTabs(form, QStringLiteral("BillConfig-ticket"));

    // Index 2 ends up as cntype 2 in the row but as PrinterType 3 in its params. With a COM port
    // chosen, the name Kitchen is dropped from ldn.
    form.cbxPrinterType->setCurrentIndex(2);
    form.cbxPrnCOMPort->setCurrentText(QStringLiteral("COM3"));
    // A change that must go nowhere: in this mode Save leaves the pole out of the row and the
    // workstation's settings as they were.
    form.cbxPoleConMethod->setCurrentIndex(0);
    form.Save();
    Dataset &row = Printers();
    EXPECT_EQ(row.FieldByName("ldn").AsString(), "");
    EXPECT_EQ(row.FieldByName("cntype").AsInteger(), 2);
    // CR LF stands between the lines but not after the last, unlike in the template file of mode
    // 1.
    EXPECT_EQ(row.FieldByName("template").AsString(), DefaultTicketTemplate().join(QStringLiteral("\r\n")));
    TKeltroMemIniFile params;
    params.SetStrings(row.FieldByName("params").AsString().split(QStringLiteral("\r\n")));
    EXPECT_EQ(params.ReadString(Section, "PrnCOMPort", ""), "COM3");
    EXPECT_EQ(params.ReadString(Section, "PrinterType", ""), "3");
    EXPECT_EQ(params.ReadString(Section, "PrintOnlyNewItems", ""), "0");
    EXPECT_FALSE(params.ValueExists(Section, "PoleConMethod"));
    EXPECT_FALSE(params.ValueExists(Section, "UseCashDrawer"));
    EXPECT_FALSE(params.ValueExists(Section, "AdminPassword"));
    EXPECT_EQ(Setting("PoleConMethod"), "com") << "the workstation's pole settings stay";
    EXPECT_FALSE(QFile::exists(dm->DataFolder + "billtemp.cfg"));
}

TEST_P(BillConfigTest, NotificationPrintersPageAddsEditsAndDeletes)
{
    page = std::make_unique<TfrmNPrinters>();
    page->resize(640, 420);
    page->show();
    ASSERT_TRUE(Printers().Active()) << "showing the page opens the list";
    EXPECT_FALSE(page->btnOptions->isEnabled());
    page->btnAdd->click();
    QTest::keyClicks(page->edtLDN, QStringLiteral("Bar"));
    QTest::keyClicks(page->edtLocName, QStringLiteral("Terrace"));
    page->btnSave->click();
    EXPECT_EQ(Value("select count(*) from NPrinter where ldn = 'Bar' and locname = 'Terrace'").toInt(), 1);
    // The page offered no id to type, so a positive one shows that the row got its key on the way
    // to the table.
    const int id = Value("select nprinterid from NPrinter").toInt();
    EXPECT_GT(id, 0);

    // Options... edits the row's layout in the bill configuration and posts it.
    OnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TfrmBillConfig *>(modal);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Mode(), 0);
        form->Checks.value("ShowPrice")->setChecked(true);
        form->Spins.value("MaxItemNameLen")->setValue(22);
        form->btnSave->click();
    });
    page->btnOptions->click();
    // Browse means that no edit is pending, so the queries below find the window's values in the
    // table.
    EXPECT_EQ(Printers().State(), DatasetState::Browse);
    EXPECT_TRUE(Value("select params from NPrinter").toString().contains("MaxItemNameLen=22"));
    EXPECT_EQ(Value("select ldn from NPrinter").toString(), "Bar") << "a printer queue keeps its name";
    // Starts as false, so the test also fails if the window never opens. The handler leaves by
    // Cancel and so saves nothing.
    bool shownAgain = false;
    OnNextModal([&shownAgain](QWidget *modal) {
        auto *form = qobject_cast<TfrmBillConfig *>(modal);
        ASSERT_TRUE(form);
        shownAgain = form->Checks.value("ShowPrice")->isChecked() &&
                     form->Spins.value("MaxItemNameLen")->value() == 22;
        form->btnCancel->click();
    });
    page->btnOptions->click();
    EXPECT_TRUE(shownAgain) << "the saved layout comes back";

    page->btnEdit->click();
    page->edtLocName->selectAll();
    QTest::keyClicks(page->edtLocName, QStringLiteral("Pool"));
    QTest::keyClick(page->grdNPrinters, Qt::Key_Return);
    EXPECT_EQ(Value("select locname from NPrinter").toString(), "Pool") << "Enter in the grid posts";
    SaveRendering(QStringLiteral("NPrinters-page"), page.get());

    page->close();
    EXPECT_TRUE(page->isVisible()) << "the page is never closed on its own";
    // Delete asks first; No keeps the printer.
    prompt.Answer = false;
    page->btnDelete->click();
    EXPECT_EQ(prompt.YesNoQuestions,
              QStringList{"Are you sure you want to delete this notification printer?"});
    EXPECT_EQ(Value("select count(*) from NPrinter").toInt(), 1);
    prompt.Answer = true;
    // The second question, now answered Yes. The next click finds an empty list, so the count of
    // questions stays at 2.
    page->btnDelete->click();
    EXPECT_EQ(Value("select count(*) from NPrinter").toInt(), 0);
    page->btnDelete->click(); // nothing on an empty list, nothing asked
    EXPECT_EQ(prompt.YesNoQuestions.size(), 2);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    page->hide();
    EXPECT_FALSE(Printers().Active()) << "hiding the page closes the list";
}

// TEST_P bodies run through this line alone, here once each with Where::Embedded.
INSTANTIATE_TEST_SUITE_P(Db, BillConfigTest, ::testing::Values(Where::Embedded), WhereName);
