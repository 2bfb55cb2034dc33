/*
 * Drives the preferences dialog with keystrokes, clicks and list choices, then checks what reached
 * the global Prefs, the main window's globals, the autostart entry and the registered scan
 * devices. The fixture loads a full settings file before a dialog is opened, since the dialog
 * fills its controls from those globals. Most edits wait for OK, which takes over everything or,
 * on an unreadable value, nothing; fonts, fill colours and FTP targets are stored on the way and
 * survive Cancel. Saved() turns the settings into text, so that whole states can be compared
 * before and after.
 */
#include "shell/Preferences.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/SerialPortName.h"
#include "shell/PreferencesPages.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/ChooseMultiItems.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/TextHelpers.h"
#include "foundation/text/TextLines.h"
#include "tests/shell/SetupTestBase.h"
#include "tests/support/NetServers.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTreeWidget>

namespace {

// The scanner and card reader of the workstation, keeping the logical device names they were given.
class FakeScanDevices : public TScanDeviceServices, public TBarcodeScannerDevice, public TCardReaderDevice
{
public:
    // One object plays both devices, so the calls made to either of them end up in the same Names
    // list in the order they came.
    TBarcodeScannerDevice &BarcodeScanner() override { return *this; }
    TCardReaderDevice &CardReader() override { return *this; }
    void CloseScanDevices() override {}
    QStringList ListOposDeviceNames(const QString &DeviceClass) override
    {
        // The names are built from the class asked for, so "Scanner" gives "ScannerOne" and
        // "ScannerTwo". A test can tell from them which class the dialog requested.
        return {DeviceClass + QStringLiteral("One"), DeviceClass + QStringLiteral("Two")};
    }
    // Both device interfaces declare SetLDN with this signature, and this single override serves
    // the two of them.
    void SetLDN(const QString &Name) override { Names << Name; } // the scanner's, then the card reader's
    void SetDataHandler(TBarcodeScannerDevice::DataHandler) override {}
    void SetDataHandler(TCardReaderDevice::DataHandler) override {}
    void SetErrorHandler(TCardReaderDevice::ErrorHandler) override {}
    void EnableDevice() override {}
    void DisableDevice() override {}
    bool IsReceiving() const override { return false; }
    void PushHandler(TBarcodeScannerDevice::DataHandler) override {}
    void PushHandler(TCardReaderDevice::DataHandler, TCardReaderDevice::ErrorHandler) override {}
    void PopHandler() override {}

    QStringList Names;
};

// The dialog on the settings of the full fixture, with values each of its lists offers, the main window's
// settings away from their defaults and a price level in the database.
class PreferencesTest : public SetupTestBase
{
protected:
    void SetUp() override
    {
        SetupTestBase::SetUp();
        // Number parsing and formatting depend on the locale, so it is fixed here; otherwise
        // "2500.5" could read differently on another computer.
        QLocale::setDefault(QLocale::c());
        SetDecimalSeparator(QLatin1Char('.'));
        ResetSettingsGlobals();
        ASSERT_TRUE(config.isValid());
        // Sends the autostart entry into a temporary folder, so ticking the box in a test leaves
        // the login of the person running it alone.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        dm.co.Run(QStringLiteral("insert into PriceLevel (pricelevelid, name) values (1, 'Wholesale')"), {});
        TKeltroMemIniFile ini;
        ini.SetStrings(
            SplitTextLines(QString::fromUtf8(ReadTestFile(FixturePath("settings/prefs-all.ini")))));
        Prefs = std::make_unique<TPrefs>();
        Prefs->LoadPrefs(ini);
        // These follow LoadPrefs so that they replace the fixture's texts. A value missing from
        // its list would not survive OK, as the test on values outside the lists shows for the pad
        // type.
        Prefs->CallerIDComPort = QStringLiteral("COM3");
        Prefs->CallerIDDevice = QStringLiteral("whozzcalling");
        Prefs->CCPadType = QStringLiteral("VX810");
        Prefs->CCSecureDevice = QStringLiteral("UIC795");
        Prefs->FTPServers[0].FTPSite = QStringLiteral("ftp.example.com");
        Prefs->TurnoverDiscount.ClearPairs();
        // Thresholds and percentages alternate, which makes five pairs. The fourth, 500 with 2.25,
        // breaks the ascending order, so a dialog that sorted its rows would fail the round trip.
        Prefs->TurnoverDiscount.LoadFromText("1000;5;2500.5;7.5;4000;10;500;2.25;8000;12");
        ShowChart = false;
        ItemIconWidth = 120;
        KitchenBarNewItemsSound = QStringLiteral("/usr/share/sounds/ding.wav");
        ShowPaymentOnClose = false;
        HideMainMenu = true;
    }
    void TearDown() override
    {
        // The dialog works on Prefs and goes first; the base fixture, which was set up first, is
        // torn down last.
        form.reset();
        Prefs.reset();
        Services::Register<TScanDeviceServices>(nullptr);
        ResetSettingsGlobals();
        SetDecimalSeparator(QChar());
        QLocale::setDefault(QLocale::system());
        qunsetenv("XDG_CONFIG_HOME");
        SetupTestBase::TearDown();
    }
    void Open()
    {
        // A test may call this again after OK or Cancel. The new dialog is built from the current
        // settings before the assignment destroys the old one, so it shows what the previous round
        // left behind.
        form = std::make_unique<TfrmPreferences>();
        form->show();
    }
    template <class T = QWidget> T *Control(const QString &name)
    {
        T *control = form->findChild<T *>(name);
        // ASSERT needs a function returning void, so a wrong name is only reported here and the
        // null pointer still goes back to the caller.
        EXPECT_TRUE(control) << name.toStdString();
        return control;
    }
    void Type(QLineEdit *edit, const QString &text)
    {
        // Real key presses pass through the field's input filter, which setText would bypass.
        // Backspace removes the selected text even when the new text is empty, so an empty string
        // leaves an empty field.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void Choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so a
        // handler connected to it has to be triggered by hand.
        Q_EMIT combo->activated(index);
    }
    void OK() { Click(form->btnOK); }
    // Every setting the dialog edits, as the settings file would hold it.
    QString Saved()
    {
        TKeltroMemIniFile ini;
        Prefs->SavePrefs(ini);
        // The main window's settings and ShowPaymentOnClose are globals outside Prefs, so
        // SavePrefs alone would miss changes to them.
        WriteSettingKeys(ini, QStringLiteral("Main"), MainWindowKeys());
        ini.WriteBool(QStringLiteral("PropSettings"), QStringLiteral("Takepayment"), ShowPaymentOnClose);
        QStringList lines;
        ini.GetStrings(lines);
        return lines.join(QLatin1Char('\n'));
    }
    QString Entry() const { return config.filePath(QStringLiteral("autostart/test_shell.desktop")); }

    QTemporaryDir config;
    std::unique_ptr<TfrmPreferences> form;
};

} // namespace

// A round trip: whatever a control cannot show or read back unchanged would turn up as a
// difference between the two texts.
TEST_F(PreferencesTest, OkWithoutChangesKeepsEveryOfferedSettingAsSaved)
{
    const QString before = Saved();
    Open();
    ASSERT_EQ(form->grdTurnover->rowCount(), 6) << "five pairs and an empty row";
    EXPECT_EQ(form->grdTurnover->item(3, 0)->text(), "500");
    EXPECT_EQ(form->grdTurnover->item(3, 1)->text(), "2.25");
    // The spare row has no item objects at all, so code reading the grid has to expect null as
    // well as empty text.
    EXPECT_EQ(form->grdTurnover->item(5, 0), nullptr);
    EXPECT_EQ(Control<QLineEdit>("edtRequireMinTotal")->text(), "250.75");
    EXPECT_EQ(Control<QComboBox>("cbxDefaultPriceLevel")->currentText(), "Wholesale");
    EXPECT_EQ(Control<QComboBox>("cbxCCPadType")->currentText(), "VX810");
    EXPECT_FALSE(Control<QCheckBox>("chkUseTables")->isVisibleTo(form.get())) << "hidden, value kept";
    EXPECT_EQ(Control<QLineEdit>("edtEmailPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->edtFTPUserPassword->echoMode(), QLineEdit::Password);
    OK();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Prefs->TurnoverDiscount.SaveToText(), "1000;5;2500.5;7.5;4000;10;500;2.25;8000;12");
    EXPECT_FALSE(QFile::exists(config.filePath("autostart"))) << "an unticked box creates nothing";
}

TEST_F(PreferencesTest, TheTreeChoosesThePagesAndEveryPageRenders)
{
    // Listed depth first, the order in which QTreeWidgetItemIterator walks the tree, so a node's
    // position here is also its page index. With 26 nodes and 20 at the top level, six are nested.
    const QStringList nodes = {"General",        "Order",
                               "Order Buttons",  "Order Details",
                               "Item Buttons",   "Orders",
                               "Clients",        "Take Payment",
                               "Fonts",          "Shifts",
                               "End of Day",     "Menu Items",
                               "Advanced",       "Inventory",
                               "Email",          "Hardware",
                               "Barcode Reader", "MSR",
                               "Caller ID",      "Credit Cards",
                               "Reports",        "Items Custom Fields",
                               "Gift Cards",     "Loyalty Programs",
                               "Accounting",     "Hotel"};
    Prefs->ShowHelpButtons = false;
    Open();
    EXPECT_FALSE(form->btnHelp->isVisible()) << "Help only with ShowHelpButtons";
    EXPECT_EQ(form->trwPreferences->topLevelItemCount(), 20);
    int page = 0;
    for (QTreeWidgetItemIterator it(form->trwPreferences); *it; ++it, ++page) {
        ASSERT_LT(page, nodes.size());
        EXPECT_EQ((*it)->text(0), nodes[page]);
        form->trwPreferences->setCurrentItem(*it);
        EXPECT_EQ(form->ctlPreferences->currentIndex(), page);
        // The page number is padded to two digits, so the renderings sort in page order, and
        // mid(3) drops the first three characters of the page's object name.
        SaveRendering(QStringLiteral("preferences-%1-%2")
                          .arg(page, 2, 10, QLatin1Char('0'))
                          .arg(form->Pages[page]->objectName().mid(3).toLower()),
                      form.get());
    }
    EXPECT_EQ(page, 26);
    Choose(Control<QComboBox>("cbxCCGateway"), 0);
    EXPECT_EQ(form->pgcCCGateways->currentIndex(), 0);
    form->trwPreferences->setCurrentItem(form->trwPreferences->topLevelItem(12)); // Credit Cards
    SaveRendering(QStringLiteral("preferences-19-creditcards-xml"), form.get());
}

// The caller ID's port list offers the serial devices of this computer, and a typed path is kept; the
// autostart box speaks of this system's login.
TEST_F(PreferencesTest, CallerIdPortsAreTheSerialDevicesOrATypedPath)
{
    Open();
    EXPECT_EQ(form->chkAutostart->text(), "Start the program when I log in");
    QStringList offered;
    for (int i = 0; i < form->cbxCallerIDComPort->count(); ++i)
        offered << form->cbxCallerIDComPort->itemText(i);
    // Compared with the live device list and not with fixed names, so the check also holds on a
    // computer without serial ports, where both lists are empty.
    EXPECT_EQ(offered, SerialDevicePaths());
    EXPECT_TRUE(form->cbxCallerIDComPort->isEditable());
    form->ShowPage(ppCallerID);
    // Only the edit text is set and no list entry is chosen, so OK has to save the text and not
    // the index.
    form->cbxCallerIDComPort->setEditText(QStringLiteral("/dev/serial/by-id/usb-callerid"));
    SaveRendering(QStringLiteral("preferences-callerid-ports"), form.get());
    form->ShowPage(ppGeneral);
    SaveRendering(QStringLiteral("preferences-general-autostart"), form.get());
    OK();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Prefs->CallerIDComPort, "/dev/serial/by-id/usb-callerid");
}

TEST_F(PreferencesTest, TheAutostartEntryFollowsTheBox)
{
    Open();
    EXPECT_FALSE(form->chkAutostart->isChecked());
    Toggle(form->chkAutostart);
    OK();
    ASSERT_TRUE(QFile::exists(Entry()));
    const QString text = QString::fromUtf8(ReadTestFile(Entry()));
    // The quotes keep a program path with spaces together as one argument, and the line breaks
    // around the key make sure the whole line matches.
    EXPECT_TRUE(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"))
        << text.toStdString();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));

    // The box is ticked in a new dialog because the entry file exists; the file itself carries the
    // state from one dialog to the next.
    Open();
    EXPECT_TRUE(form->chkAutostart->isChecked());
    Toggle(form->chkAutostart);
    OK();
    EXPECT_FALSE(QFile::exists(Entry())) << "unticking removes the entry";

    // The autostart folder is still there from the first OK, so the file can be created directly.
    // An entry that starts no program has to count as unticked.
    QFile empty(Entry());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("[Desktop Entry]\nType=Application\nExec=\n");
    empty.close();
    Open();
    EXPECT_FALSE(form->chkAutostart->isChecked()) << "an empty Exec";
}

TEST_F(PreferencesTest, AnAutostartEntryThatCannotBeWrittenIsReportedAndOkGoesOn)
{
    QFile blocker(config.filePath("autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    Open();
    Toggle(form->chkAutostart);
    // The second change is the proof that OK went on: the setting starts as true in the fixture
    // and must be false afterwards, although the autostart entry failed.
    Toggle(Control<QCheckBox>("chkUseWebServer"));
    OK();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 12403);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(Prefs->UseWebServer);
}

TEST_F(PreferencesTest, TurnoverRowsAreAddedDeletedAndRebuiltInGridOrder)
{
    Prefs->TurnoverDiscount.ClearPairs();
    Prefs->TurnoverDiscount.LoadFromText("1000;5");
    Open();
    QTableWidget *grid = form->grdTurnover;
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setCurrentCell(0, 0);
    Click(form->btnDeleteTurnover);
    EXPECT_EQ(grid->rowCount(), 1);
    // The first Delete removed the pair and left the spare row. Deleting that last row must leave
    // one empty row, so that there is still a place to type.
    Click(form->btnDeleteTurnover);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(grid->item(0, 0) == nullptr || grid->item(0, 0)->text().isEmpty());
    OK();
    EXPECT_EQ(Prefs->TurnoverDiscount.PairCount(), 0) << "Delete on the only row empties the list";

    Open();
    grid = form->grdTurnover;
    // The threshold may carry a currency sign and thousands separators: "$3,000" is saved as 3000.
    grid->setItem(0, 0, new QTableWidgetItem("$3,000"));
    grid->setItem(0, 1, new QTableWidgetItem("4.5"));
    grid->setCurrentCell(0, 0);
    Click(form->btnAddTurnover);
    ASSERT_EQ(grid->rowCount(), 2);
    grid->setItem(1, 0, new QTableWidgetItem("200"));
    grid->setItem(1, 1, new QTableWidgetItem("1"));
    // The 200 row moves down to row 2 and the new row takes index 1. With only its first cell
    // filled it is left out, so 3000;4.5 and 200;1 remain.
    Click(form->btnAddTurnover);                     // below the current row 0: the new row comes first
    grid->setItem(1, 0, new QTableWidgetItem("50")); // a row with one cell is skipped
    OK();
    EXPECT_EQ(Prefs->TurnoverDiscount.SaveToText(), "3000;4.5;200;1");

    Open();
    // In the percentage column the comma is not dropped as a thousands separator, so "4,5" is
    // refused and not read as 45.
    form->grdTurnover->setItem(0, 1, new QTableWidgetItem("4,5"));
    Toggle(Control<QCheckBox>("chkUseWebServer"));
    OK();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "'4,5' is not a valid floating point value");
    EXPECT_TRUE(form->isVisible());
    // Page 23 is "Loyalty Programs" in the tree's order; OK turns to the page that holds the
    // refused value.
    EXPECT_EQ(form->ctlPreferences->currentWidget(), form->Pages[23]);
    EXPECT_EQ(Prefs->TurnoverDiscount.SaveToText(), "3000;4.5;200;1");
    EXPECT_TRUE(Prefs->UseWebServer) << "nothing is taken over";
}

TEST_F(PreferencesTest, FontsAndFillColoursAreStoredAtOnceForTheirEntryOnly)
{
    const QString before = Saved();
    Open();
    form->lstFonts->setCurrentRow(3); // "Orders window: Selected Closed Order"
    // The handler has to be in place before the click, because the modal dialog blocks inside
    // Click until it is closed.
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QFontDialog *>(modal);
        ASSERT_TRUE(dialog);
        QFont font(QStringLiteral("DejaVu Sans"), 21);
        dialog->setCurrentFont(font);
        dialog->accept();
    });
    Click(form->btnFont);
    ASSERT_TRUE(Prefs->OrdersClosedSelFont);
    EXPECT_EQ(Prefs->OrdersClosedSelFont->Font.pointSize(), 21);
    EXPECT_EQ(form->pnlTest->font().pointSize(), 21);

    const auto fill = [this](int row, const QColor &colour) {
        form->lstFonts->setCurrentRow(row);
        OnNextModal([colour](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            ASSERT_TRUE(dialog);
            dialog->setCurrentColor(colour);
            dialog->accept();
        });
        Click(form->btnFillColor);
    };
    // Taken after the font change, so that the next comparison shows only what the fill colour
    // does.
    const QString fontOnly = Saved();
    fill(6, QColor(10, 20, 30)); // "Order window: Grand Total" has no fill colour
    EXPECT_EQ(Saved(), fontOnly);
    fill(7, QColor(1, 2, 3)); // "Order window: Flagged Items Panel"
    // Red sits in the lowest byte: red 1, green 2 and blue 3 give 0x030201, the reverse of the
    // usual RRGGBB order.
    EXPECT_EQ(Prefs->OrderFlaggedItemsColor, 0x030201);
    Click(form->btnCancel);

    QStringList changed;
    const QStringList now = Saved().split('\n'), was = before.split('\n');
    // The lines are compared by position, which only works while both texts have the same number
    // of them. Each differing line is then cut down to its key, the part before the equals sign.
    ASSERT_EQ(now.size(), was.size());
    for (int i = 0; i < now.size(); ++i)
        if (now[i] != was[i]) changed << now[i].section('=', 0, 0);
    EXPECT_EQ(changed, QStringList({"OrderFlaggedItemsColor", "OrdersClosedSelFont"}))
        << "both stay after Cancel, nothing else changed";
}

TEST_F(PreferencesTest, ValuesOutsideTheListsAndConversions)
{
    // Three kinds of unlisted value, three results: the editable port list keeps "COM77", the
    // window choice 7 has no entry and is saved as -1, and the unknown pad becomes "None".
    Prefs->CallerIDComPort = QStringLiteral("COM77");
    Prefs->WindowAfterCloseOrder = 7;
    Prefs->CCPadType = QStringLiteral("unknown pad");
    Open();
    EXPECT_EQ(form->cbxCallerIDComPort->currentIndex(), -1);
    EXPECT_EQ(form->cbxCallerIDComPort->currentText(), "COM77") << "a stored name that no device has stays";
    EXPECT_EQ(Control<QComboBox>("cbxWindowAfterCloseOrder")->currentIndex(), -1);
    EXPECT_EQ(form->cbxCCPadType->currentText(), "None") << "an unlisted text keeps the first entry";
    EXPECT_FALSE(form->cbxCallerIDInitCmd->isVisibleTo(form.get())) << "only the modem has an init command";
    Type(Control<QLineEdit>("edtTotalRoundAmount"), "$1,234.50");
    auto *limit = Control<QLineEdit>("edtDefaultCAccountLimit");
    // Typed key by key, the letter and the minus sign are dropped, which leaves 125.
    Type(limit, "12a-5");
    EXPECT_EQ(limit->text(), "125") << "only digits are typed";
    OK();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Prefs->CallerIDComPort, "COM77");
    EXPECT_EQ(Prefs->WindowAfterCloseOrder, -1);
    EXPECT_EQ(Prefs->TotalRoundAmount, Money::fromText(u"1234.5"));
    EXPECT_EQ(Prefs->DefaultCAccountLimit, 125);
    EXPECT_EQ(Prefs->CCPadType, "None");
    EXPECT_EQ(Prefs->CallerIDDevice, "whozzcalling");
}

TEST_F(PreferencesTest, AnUnreadableFieldStopsOkAndTakesNothingOver)
{
    Open();
    // Two valid changes are made before the bad one, to show that OK does not store part of the
    // dialog when a later field fails.
    Toggle(Control<QCheckBox>("chkUseWebServer"));
    Type(Control<QLineEdit>("edtEmailFromName"), "Front desk");
    auto *reorder = Control<QLineEdit>("edtDefaultReorderPoint");
    Type(reorder, QString());
    OK();
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "'' is not a valid floating point value");
    EXPECT_TRUE(form->isVisible());
    // Page 13 is "Inventory" in the tree's order. The dialog opens that page and puts the focus
    // into the field to be corrected.
    EXPECT_EQ(form->ctlPreferences->currentWidget(), form->Pages[13]);
    EXPECT_EQ(form->focusWidget(), reorder);
    EXPECT_TRUE(Prefs->UseWebServer);
    EXPECT_EQ(Prefs->EmailFromName, "text of EmailFromName");
    EXPECT_EQ(Prefs->DefaultReorderPoint, 12.5);
    // The dialog stayed open with the earlier edits in its controls, so correcting this one field
    // is enough for the next OK to store all three.
    Type(reorder, "7.5");
    OK();
    // The count is still the one error from the first attempt, so the second OK reported nothing.
    EXPECT_EQ(prompt.Errors.size(), 1);
    EXPECT_FALSE(Prefs->UseWebServer);
    EXPECT_EQ(Prefs->EmailFromName, "Front desk");
    EXPECT_EQ(Prefs->DefaultReorderPoint, 7.5);
}

TEST_F(PreferencesTest, FtpTargetsAndEventsChangedOnTheWayStayOnCancel)
{
    Open();
    Type(form->edtFTPSite, "  upload.example.com ");
    Type(form->edtFTPRemoteFolder, " /in ");
    // Choosing another target stores the one shown until now. Its site name is trimmed, while the
    // remote folder keeps its spaces, and Cancel does not undo either.
    Choose(form->cbxFTPServer, 1);
    EXPECT_EQ(form->FTPServerIndex(), 1);
    EXPECT_EQ(form->edtFTPPort->text(), "990");
    Type(form->edtFTPSite, "second.example.com");
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmChooseMultiItems *>(modal);
        ASSERT_TRUE(dialog);
        // Every box is cleared first, so the result does not depend on which events the fixture
        // had chosen.
        for (QCheckBox *box : dialog->lstItems->CheckBoxes())
            box->setChecked(false);
        dialog->lstItems->CheckBoxes().at(1)->setChecked(true);
        QTest::mouseClick(dialog->btnChoose, Qt::LeftButton);
    });
    Click(form->btnChooseEvents);
    Click(form->btnCancel);
    EXPECT_EQ(Prefs->FTPServers[0].FTPSite, "upload.example.com");
    EXPECT_EQ(Prefs->FTPServers[0].FTPRemoteFolder, " /in ");
    // No switch away from the second target took place after typing, so its edits were still only
    // in the controls when Cancel was clicked.
    EXPECT_EQ(Prefs->FTPServers[1].FTPSite, "text of SecondaryFTPSite") << "the shown target waits for OK";
    EXPECT_EQ(Prefs->WorkerLogggingEvents, "4") << "the second event listed, a closed order";
}

// The installation settings with the test authority trusted, in a folder of their own while the test runs.
class TrustTestAuthority
{
public:
    TrustTestAuthority()
    {
        QString text = QString::fromUtf8(ReadTestFile(ProgramDir() + "/installation.ini"));
        // Only an existing TlsCaFile line that follows a line break is replaced; the other
        // installation settings are copied unchanged.
        text.replace(QRegularExpression("\\nTlsCaFile=[^\\n]*"),
                     "\nTlsCaFile=" + TestCertificates::Get().File("ca.pem"));
        QFile file(m_dir.filePath("installation.ini"));
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
        AppFolder = m_dir.path() + "/";
    }
    ~TrustTestAuthority() { AppFolder = m_saved; }

private:
    QTemporaryDir m_dir;
    // Member initialisers run before the constructor's body, so this holds the original folder and
    // not the temporary one.
    QString m_saved = AppFolder;
};

TEST_F(PreferencesTest, TestConnectionReportsEachOutcomeWithoutThePassword)
{
    QTemporaryDir home;
    const TrustTestAuthority trust;
    const TestCertificates &certs = TestCertificates::Get();
    NetServer server(QStringLiteral("ftp_server.py"), {"clerk", "s3cret-Pass", home.path(), "--tls",
                                                       certs.File("server.pem"), certs.File("server.key")});
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    NetServer plain(QStringLiteral("ftp_server.py"), {"clerk", "s3cret-Pass", home.path()});
    ASSERT_TRUE(plain.Started()) << plain.Errors().toStdString();
    // Listening once and closing again yields a port number on which nothing answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    LogCapture log;
    const struct
    {
        const char *name;
        int port;
        const char *password;
        bool ok;
        const char *error;
    } cases[] = {
        {"the right login", server.Port(), "s3cret-Pass", true, nullptr},
        {"a wrong password", server.Port(), "wrong-Pass", false, "The FTP server at ftp://127.0.0.1:"},
        {"a closed port", closedPort, "s3cret-Pass", false, "The FTP server at ftp://127.0.0.1:"},
        {"a server without TLS", plain.Port(), "s3cret-Pass", false, "The server at ftp://127.0.0.1:"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Errors.clear();
        prompt.Messages.clear();
        Open();
        Type(form->edtFTPSite, "127.0.0.1");
        Type(form->edtFTPPort, QString::number(c.port));
        Type(form->edtFTPUserName, "clerk");
        // Each field is typed anew in every round, because the previous test of the connection
        // left its target in Prefs and the dialog opens with it.
        Type(form->edtFTPUserPassword, c.password);
        QElapsedTimer timer;
        timer.start();
        Click(form->btnTestConnection);
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_FALSE(form->lblFTPStatus->isHidden());
        if (c.ok) {
            EXPECT_EQ(prompt.Messages, QStringList{"Connection was successfully established"});
            EXPECT_TRUE(prompt.Errors.isEmpty());
        } else {
            ASSERT_EQ(prompt.Errors.size(), 1);
            const QString text = prompt.Errors[0].message();
            EXPECT_TRUE(text.startsWith(QStringLiteral("Connection error: ") + c.error))
                << text.toStdString();
            // The longest prefix has 52 characters and a port at most 5 digits, 57 in all. More
            // than 60 therefore means that text follows the address.
            EXPECT_GT(text.size(), 60) << "with the reason";
            EXPECT_FALSE(text.contains(c.password));
        }
        EXPECT_FALSE(form->lblFTPStatus->text().contains(c.password));
        // The target is stored before the connection is tried, so it is kept after a failure too
        // and outlasts the Cancel below.
        EXPECT_EQ(Prefs->FTPServers[0].FTPUserPassword, c.password) << "the tested target is taken over";
        Click(form->btnCancel);
    }
    EXPECT_FALSE(log.Text().contains("s3cret-Pass"));
    EXPECT_FALSE(log.Text().contains("wrong-Pass"));
    // The first round is the one with the right login, so the TLS server's first record must be an
    // accepted one.
    const QJsonObject first = server.NextRecord();
    EXPECT_EQ(first.value("user").toString(), "clerk");
    EXPECT_TRUE(first.value("accepted").toBool());
    // Without TLS the client has to give up before logging in, so neither the user name nor the
    // password crosses an unencrypted connection.
    EXPECT_TRUE(plain.NextRecord(500).isEmpty()) << "the plain server saw no log-in";

    prompt.Errors.clear();
    Open();
    // The port field accepts the letter, so the refusal comes from the conversion when the button
    // is clicked.
    Type(form->edtFTPPort, "21x");
    Click(form->btnTestConnection);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(), "'21x' is not a valid integer value");
}

TEST_F(PreferencesTest, OkHandsTheDeviceNamesToTheScannerAndCardReader)
{
    FakeScanDevices devices;
    Services::Register<TScanDeviceServices>(&devices);
    Open();
    // The popup is opened before counting, and the names it offers must not replace the text
    // already in the edit field.
    form->cbxBarcodeReaderLDN->showPopup();
    EXPECT_EQ(form->cbxBarcodeReaderLDN->count(), 2);
    EXPECT_EQ(form->cbxBarcodeReaderLDN->itemText(0), "ScannerOne");
    EXPECT_EQ(form->cbxBarcodeReaderLDN->currentText(), "text of BarcodeReaderLDN") << "the typed name stays";
    form->cbxBarcodeReaderLDN->hidePopup();
    // One name is picked from the list and the other is typed freely, so both ways of naming a
    // device reach the services.
    form->cbxBarcodeReaderLDN->setCurrentIndex(1);
    form->cbxMSRLDN->setEditText("MyReader");
    OK();
    EXPECT_EQ(devices.Names, QStringList({"ScannerTwo", "MyReader"}));
}

TEST_F(PreferencesTest, ShowPreferencesSavesItsPlacement)
{
    // ShowPreferences runs a dialog of its own, not the fixture's form, and returns only after it
    // has closed; the handler therefore has to make the change and click OK.
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmPreferences *>(modal);
        ASSERT_TRUE(dialog);
        dialog->findChild<QCheckBox *>("chkUseGiftCards")->setChecked(true);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowPreferences());
    EXPECT_TRUE(Prefs->UseGiftCards);
    // The default is 0, so a positive width can only come from a stored placement.
    EXPECT_GT(MemIni->ReadInteger(QStringLiteral("frmPreferences"), QStringLiteral("Width"), 0), 0);
}
