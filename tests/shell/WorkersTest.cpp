/*
 * Runs the workers page against a real database, with fake scan devices and a recording prompt in
 * place of hardware and message boxes. SetUp fills the database, the preferences and the device
 * service; a test then adjusts data or rights and calls ShowPage itself, so the page starts from
 * that state. Selecting a worker moves the cursor of the page's own dataset, and clicks, typed
 * keys or direct calls of a device handler act on that row. Results are mostly read back with SQL
 * through Column, Shifts and Count, so they show what was stored and not just what the page
 * displays.
 */
#include "shell/Workers.h"
#include "data/Dataset.h"
#include "data/Login.h"
#include "data/PasswordHash.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "tests/dbsupport/RecordingImport.h"
#include "tests/shell/SetupTestBase.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A scanner and a card reader that tests drive: they record their handlers and whether they are enabled.
struct FakeScanner : TBarcodeScannerDevice
{
    // Whatever was last passed to SetDataHandler. A test calls it directly, which stands for a
    // scan.
    DataHandler Handler;
    bool Enabled = false;
    void SetLDN(const QString &) override {}
    void SetDataHandler(DataHandler h) override { Handler = std::move(h); }
    void EnableDevice() override { Enabled = true; }
    void DisableDevice() override { Enabled = false; }
    bool IsReceiving() const override { return Enabled; }
    // Pushing and popping do nothing, so Handler stays the one that was set directly.
    void PushHandler(DataHandler) override {}
    void PopHandler() override {}
};
struct FakeCardReader : TCardReaderDevice
{
    // Takes a whole TMSRData where the scanner's handler takes a text; calling it stands for a
    // swipe.
    DataHandler Handler;
    bool Enabled = false;
    void SetLDN(const QString &) override {}
    void SetDataHandler(DataHandler h) override { Handler = std::move(h); }
    void SetErrorHandler(ErrorHandler) override {}
    void EnableDevice() override { Enabled = true; }
    void DisableDevice() override { Enabled = false; }
    bool IsReceiving() const override { return Enabled; }
    void PushHandler(DataHandler, ErrorHandler) override {}
    void PopHandler() override {}
};
// Hands out references to its own two members, so it has to outlive whatever uses the devices.
struct FakeScanDevices : TScanDeviceServices
{
    FakeScanner Scanner;
    FakeCardReader Reader;
    TBarcodeScannerDevice &BarcodeScanner() override { return Scanner; }
    TCardReaderDevice &CardReader() override { return Reader; }
    void CloseScanDevices() override {}
    QStringList ListOposDeviceNames(const QString &) override { return {}; }
};

// Gives the same tracks on each call, so a digest worked out in a test can be compared with the
// one the page stored from another call.
TMSRData CarlsCard()
{
    TMSRData card;
    card.Track1Data = QStringLiteral("%B4111111111111111^CARL/C^2912101?");
    card.Track2Data = QStringLiteral(";4111111111111111=2912101?");
    return card;
}

// The workers page on the workers "bob" (administrator), "ann" (administrator) and "carl" (cashier), each
// with two shifts; the settings use the scanner and the card reader for the login.
class WorkersTest : public SetupTestBase
{
protected:
    void SetUp() override
    {
        SetupTestBase::SetUp();
        const QString insert =
            QStringLiteral("insert into Worker (fname, lname, login, pwd, isadmin, iscashier) "
                           "values (?, ?, ?, ?, ?, ?)");
        // Only ann and carl are inserted here; bob is there already from the base fixture. Values
        // follow the column list, so "1", "0" makes ann an administrator and no cashier, and carl
        // has an empty password.
        dm.co.Run(insert, {"Ann", "Ames", "ann", HashWorkerPassword("secret", 1), "1", "0"});
        dm.co.Run(insert, {"Carl", "Cole", "carl", "", "0", "1"});
        // One statement gives each worker one shift, with a fresh id from the generator for each
        // row. It runs twice, so three workers end up with two shifts each, six rows in all.
        dm.co.Run(
            QStringLiteral("insert into WShift (wshiftid, workerid, sdate) select gen_id(gen_wshiftid, 1), "
                           "w.workerid, current_timestamp from Worker w"),
            {});
        dm.co.Run(
            QStringLiteral("insert into WShift (wshiftid, workerid, sdate) select gen_id(gen_wshiftid, 1), "
                           "w.workerid, current_timestamp from Worker w"),
            {});
        // The preferences and the device service must be in place before ShowPage, as the tests
        // expect both devices to be enabled once the page shows.
        Prefs = std::make_unique<TPrefs>();
        Prefs->UseBarcodeReader = Prefs->LoginEmplBarcodeCard = true;
        Prefs->UseMSR = Prefs->LoginEmplSwipeCard = true;
        Services::Register<TScanDeviceServices>(&devices);
    }
    void TearDown() override
    {
        // The page goes while the devices and preferences it was opened with still exist. The
        // service is then unregistered, because it was registered as a plain pointer to a member
        // of this fixture.
        page.reset();
        Services::Register<TScanDeviceServices>(nullptr);
        Prefs.reset();
        SetupTestBase::TearDown();
    }
    // Not part of SetUp: several tests first delete shifts, change rights or register another
    // service. Calling it again replaces the page.
    void ShowPage()
    {
        page = std::make_unique<TfrmWorkers>();
        page->resize(800, 560);
        page->show();
    }
    Dataset &Workers() { return *dm.qryWorkers; }
    // Moves the page's current row. Callers assert the result, since a failed search would let the
    // next click act on a different worker.
    bool Select(const char *login)
    {
        return Workers().Locate(QStringLiteral("login"), QString::fromLatin1(login));
    }
    // Reads the database, not the dataset, so an edit that has not been saved does not show. The
    // column name is put into the SQL text while the login is bound as a parameter. When no worker
    // has that login the tests expect an empty QVariant, which is how they recognise a deletion.
    QVariant Column(const char *login, const char *column)
    {
        return Value(QStringLiteral("select %1 from Worker where login = ?").arg(QLatin1String(column)),
                     {QString::fromLatin1(login)});
    }
    int Shifts(const char *login)
    {
        return Count(QStringLiteral("select count(*) from WShift s join Worker w on w.workerid = s.workerid "
                                    "where w.login = ?"),
                     {QString::fromLatin1(login)});
    }
    // Sends real key events instead of calling setText, so the page reacts as it does to a user:
    // keys can be refused and typing can start an edit. The old text is selected and removed
    // first.
    void Type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    FakeScanDevices devices;
    std::unique_ptr<TfrmWorkers> page;
};

} // namespace

// A worker with shifts is kept, so they still say who worked them: Delete offers to mark him inactive.
TEST_F(WorkersTest, AWorkerWithHistoryIsMarkedInactiveNotDeleted)
{
    ShowPage();
    EXPECT_EQ(page->windowTitle(), "Workers");
    // Column 3 holds the administrator flag. Row 0 is an administrator here, and carl's row
    // further down shows the other word.
    const QModelIndex admin = page->grdWorkers->model()->index(0, 3);
    EXPECT_EQ(admin.data().toString(), "yes") << "the flag as a word";
    SaveRendering(QStringLiteral("workers"), page.get());

    ASSERT_TRUE(Select("carl"));
    EXPECT_EQ(page->grdWorkers->model()->index(Workers().CurrentRow(), 3).data().toString(), "no");
    // Answering No must leave everything as it was; the same click with Yes then marks the worker.
    prompt.Answer = false;
    Click(page->btnDelete);
    ASSERT_EQ(prompt.YesNoQuestions,
              QStringList{"The worker \"carl\" has an activity log, orders or shifts and is kept so that they "
                          "still say who did what.\nMark the worker inactive? An inactive worker cannot log in."});
    EXPECT_EQ(Shifts("carl"), 2);
    prompt.Answer = true;
    Click(page->btnDelete);
    // Being inactive is recorded in the password column: the mark replaces whatever password was
    // there. The row and both shifts stay.
    EXPECT_EQ(Column("carl", "pwd").toString(), InactiveWorkerMark);
    EXPECT_EQ(Shifts("carl"), 2);
    EXPECT_EQ(Workers().RecordCount(), 3);
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(WorkersTest, TheLastWorkerAndTheLastAdministratorStay)
{
    dm.co.Run(QStringLiteral("delete from WShift"), {}); // workers without a history, who may be deleted
    // The shifts are removed before this, as a worker who has any would be offered the inactive
    // mark instead of being deleted.
    ShowPage();
    // Two administrators: one of them may go.
    ASSERT_TRUE(Select("ann"));
    Click(page->btnDelete);
    EXPECT_EQ(Column("ann", "login"), QVariant()) << "deleted";
    EXPECT_TRUE(prompt.Errors.isEmpty());

    // Now bob is the only administrator; carl, no administrator, is never refused for that.
    ASSERT_TRUE(Select("bob"));
    Click(page->btnDelete);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 602);
    EXPECT_EQ(Column("bob", "login").toString(), "bob");
    ASSERT_TRUE(Select("carl"));
    Click(page->btnDelete);
    // Still the one error from bob, so carl's deletion raised none.
    EXPECT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(Column("carl", "login"), QVariant());

    // The only worker.
    Click(page->btnDelete);
    // No Select is needed, since bob's is the only row left. He is also the only administrator,
    // yet the error is 601 and not 602: the last-worker refusal comes first.
    ASSERT_EQ(prompt.Errors.size(), 2);
    EXPECT_EQ(prompt.Errors[1].textNo(), 601);
    EXPECT_TRUE(
        prompt.Errors[1].message().startsWith("You are trying to delete last worker from database.\n"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Worker")), 1);
}

TEST_F(WorkersTest, ABadgeOrCardIsEnrolledAtOnceWhileThePageShows)
{
    ShowPage();
    ASSERT_TRUE(devices.Scanner.Enabled);
    ASSERT_TRUE(devices.Reader.Enabled);
    ASSERT_TRUE(Select("carl"));
    // The dataset must not be in an edit beforehand, or the checks below could not show that the
    // scan stores the badge by itself.
    ASSERT_EQ(Workers().State(), DatasetState::Browse);
    devices.Scanner.Handler(QStringLiteral("B-7"));
    EXPECT_EQ(Column("carl", "barcode").toString(), "B-7") << "stored without an edit";
    EXPECT_EQ(Workers().State(), DatasetState::Browse);
    // A badge is stored silently, unlike a card, which is confirmed by a message.
    EXPECT_TRUE(prompt.Messages.isEmpty());

    // The same badge for another worker would make the badge login ambiguous.
    ASSERT_TRUE(Select("ann"));
    devices.Scanner.Handler(QStringLiteral("B-7"));
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 12303);
    // The refusal names the worker who already holds the badge.
    EXPECT_TRUE(prompt.Errors[0].message().contains("\"carl\"")) << prompt.Errors[0].message().toStdString();
    EXPECT_TRUE(Column("ann", "barcode").isNull());

    // A card: its digest, never its tracks, then text 712.
    ASSERT_TRUE(Select("carl"));
    devices.Reader.Handler(CarlsCard());
    // The digest is worked out here from the same tracks, so the comparison fails if the page
    // stores the raw card data.
    const QString digest = CardTracksHash(CarlsCard());
    EXPECT_EQ(Column("carl", "msrdata").toString(), digest);
    ASSERT_EQ(prompt.Messages, QStringList{"Employee Swipe Card has been successfully scanned!"});
    ASSERT_TRUE(Select("ann"));
    devices.Reader.Handler(CarlsCard());
    // The second error in total: the badge refusal above and now the card that carl already has.
    EXPECT_EQ(prompt.Errors.size(), 2);
    EXPECT_TRUE(Column("ann", "msrdata").isNull());

    // Hiding is enough to switch both devices off; the page object still exists at this point.
    page->hide();
    EXPECT_FALSE(devices.Scanner.Enabled);
    EXPECT_FALSE(devices.Reader.Enabled);

    // Swiping the card at the login finds carl.
    MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"),
                        QDir(dir.path()).filePath("hotel.fdb"));
    MemIni->WriteInteger(QStringLiteral("Database"), QStringLiteral("DBServerType"), 0);
    TfrmLogin login(false);
    login.LoadLoginSettings();
    // Gets the digest that was enrolled above, not the tracks. It has to match carl's msrdata for
    // the dialog to be accepted and WorkerLogin to be set.
    login.LoginWorker(lmCard, digest);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(WorkerLogin, "carl");
}

TEST_F(WorkersTest, PasswordsAreStoredHashedAndNeverShown)
{
    ShowPage();
    ASSERT_TRUE(Select("ann"));
    EXPECT_EQ(page->edtPsw->text(), "") << "the stored hash is not shown";
    // Since the hash is not shown, the password box is empty for a worker who has a password.
    // Saving another field must therefore not take the empty box for an empty password.
    const QString before = Column("ann", "pwd").toString();
    Click(page->btnEdit);
    Type(page->edtCompany, QStringLiteral("Inn"));
    Click(page->btnSave);
    EXPECT_EQ(Column("ann", "pwd").toString(), before) << "an untouched box keeps the password";

    Type(page->edtPsw, QStringLiteral("n3w Pass"));
    // Typing alone moved the dataset from browsing to editing; btnEdit was not clicked this time.
    EXPECT_EQ(Workers().State(), DatasetState::Edit);
    Click(page->btnSave);
    // The stored value differs from the typed text, so it is checked by its form and by verifying
    // the password against it.
    const QString stored = Column("ann", "pwd").toString();
    EXPECT_TRUE(IsWorkerPasswordHash(stored));
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("n3w Pass"), stored));
    EXPECT_EQ(page->edtPsw->text(), "");
    EXPECT_TRUE(prompt.Errors.isEmpty());
}

TEST_F(WorkersTest, TheLoginTakesOnlyLettersDigitsAndThreeMarks)
{
    ShowPage();
    ASSERT_TRUE(Select("carl"));
    // The blank and the @ are dropped, which leaves a.B-c_9 in the box.
    Type(page->edtLogin, QStringLiteral("a.B-c_9 @"));
    // A letter with an accent, as a keyboard layout that has it types it.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    // sendEvent delivers at once and does not take ownership, so an event on the stack will do.
    QApplication::sendEvent(page->edtLogin, &accented);
    // Shows that the box still accepts keys after refusing some: the x lands right behind the 9.
    QTest::keyClicks(page->edtLogin, QStringLiteral("x"));
    EXPECT_EQ(page->edtLogin->text(), "a.B-c_9x");
}

TEST_F(WorkersTest, OnlyAdministratorsAndRightOneChooseAdministratorsAndRoles)
{
    // Each case gives the login's state and whether the administrator box and the role controls
    // are to be seen. The second and third differ only in srSetAdmin, so that right alone makes
    // the difference.
    const struct
    {
        const char *name;
        bool admin;
        std::vector<TSecRight> rights;
        bool shown;
    } cases[] = {{"administrator", true, {}, true},
                 {"right 1", false, {srCreateWorkers, srSetAdmin}, true},
                 {"right 0 alone", false, {srCreateWorkers}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // IsAdmin and WorkerRights outlive a pass of the loop. Both are set afresh, so that rights
        // from the case before do not carry over, and the page is built only after that.
        IsAdmin = c.admin;
        WorkerRights = TSecRights{};
        for (TSecRight r : c.rights)
            WorkerRights[r] = true;
        ShowPage();
        EXPECT_EQ(page->chkIsAdmin->isVisible(), c.shown);
        EXPECT_EQ(page->cbxSecRole->isVisible(), c.shown);
        EXPECT_EQ(page->lblSecurityRole->isVisible(), c.shown);
        // Hidden in all three cases, whatever the rights.
        EXPECT_FALSE(page->chkIsWaitress->isVisible());
        if (!c.shown) SaveRendering(QStringLiteral("workers-right0"), page.get());
        page.reset();
    }
}

TEST_F(WorkersTest, OnlyAnAdministratorChangesAnAdministratorsAccount)
{
    // The user is no administrator but holds right 0, while ann, whose account is edited, is one.
    IsAdmin = false;
    WorkerRights[srCreateWorkers] = true;
    ShowPage();
    ASSERT_TRUE(Select("ann"));
    Type(page->edtPsw, QStringLiteral("taken"));
    Click(page->btnSave);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 12302);
    // The old password still verifies, so the refused save wrote nothing to the pwd column.
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("secret"), Column("ann", "pwd").toString()));
    // Discards the refused edit; otherwise the typed password could go along with the phone number
    // saved next.
    Workers().Cancel();

    // Her other details, and a worker who is no administrator, are open to right 0.
    Click(page->btnEdit);
    Type(page->edtPhone, QStringLiteral("555"));
    Click(page->btnSave);
    EXPECT_EQ(Column("ann", "phone").toString(), "555");
    ASSERT_TRUE(Select("carl"));
    Type(page->edtLogin, QStringLiteral("carl2"));
    Click(page->btnSave);
    // Looked up by the new login, as the old one no longer finds him.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from Worker where login = 'carl2'")), 1);
    // Still only the refused password: saving ann's phone and carl's login raised no error.
    EXPECT_EQ(prompt.Errors.size(), 1);
}

TEST_F(WorkersTest, ANewWorkerIsAddedFromTheDetails)
{
    ShowPage();
    Click(page->btnAdd);
    // A new record starts in the name box, ready for typing.
    EXPECT_EQ(page->focusWidget(), page->edtName);
    Type(page->edtName, QStringLiteral("Dora"));
    Type(page->edtLogin, QStringLiteral("dora"));
    Type(page->edtPsw, QStringLiteral("pw"));
    Toggle(page->chkIsCashier);
    Click(page->btnSave);
    EXPECT_EQ(Column("dora", "fname").toString(), "Dora");
    // trimmed() leaves blanks around the stored flag out of the comparison.
    EXPECT_EQ(Column("dora", "iscashier").toString().trimmed(), "1");
    // The administrator box was not touched, and the new worker is stored with "0" rather than
    // null.
    EXPECT_EQ(Column("dora", "isadmin").toString().trimmed(), "0");
    EXPECT_TRUE(VerifyWorkerPassword(QStringLiteral("pw"), Column("dora", "pwd").toString()));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// "Import..." offers the worker's columns under the captions of the page's controls, the four of a login
// ticked; the flags are read as yes/no texts and the tips rate as a number.
TEST_F(WorkersTest, ImportOffersTheColumnsUnderThePagesCaptions)
{
    RecordingImport import;
    // Registered before the action is triggered, so that the page reaches the recorder instead of
    // a real dialog. It is a local object, so it is unregistered again before the test ends.
    Services::Register<TDataImportDialog>(&import);
    ShowPage();
    page->actImport->trigger();
    Services::Register<TDataImportDialog>(nullptr);
    EXPECT_EQ(import.Table, "Worker");
    // An entry reads caption|column,type, with further marks after the type and "|ticked" at the
    // end if it is preselected. Login is the one required column. The list is compared as a whole,
    // so the order counts too. Captions and column names can be out of step: "Street" stands for
    // street1 and "Street1" for street2.
    EXPECT_EQ(import.Offered,
              QStringList({"Login|login,string,0,required|ticked", "Password|pwd,string|ticked",
                           "Name|fname,string|ticked", "Surname|lname,string|ticked",
                           "Is admin?|isadmin,boolean", "Is waitress?|iswaitress,boolean",
                           "Is hostess?|ishostess,boolean", "Is cashier?|iscashier,boolean",
                           "Street|street1,string", "Street1|street2,string", "ZIP|zip,string",
                           "City|city,string", "Note|note,string", "Tips rate, %|tipsrate,float"}));
}
