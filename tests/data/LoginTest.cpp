#include "data/Login.h"
#include "data/DbUpgrader.h"
#include "data/LoginThrottle.h"
#include "data/LoginValues.h"
#include "data/PasswordHash.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/services/DeviceServices.h"
#include "data/services/LoginServices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/SchemaDb.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

TMSRData AnnasCard()
{
    TMSRData card;
    card.Track1Data = QStringLiteral("%B4111^ANNA^2912?");
    card.Track2Data = QStringLiteral(";4111=2912?");
    return card;
}

// Records what the login asks of the layers above it.
struct FakeLoginSteps : TLoginSteps
{
    QStringList Calls;
    FakeLoginSteps() { Services::Register<TLoginSteps>(this); }
    ~FakeLoginSteps() override { Services::Register<TLoginSteps>(nullptr); }
    void RegisterWorkstation() override { Calls.append(QStringLiteral("RegisterWorkstation")); }
    void AskClockIn() override { Calls.append(QStringLiteral("AskClockIn")); }
    void AskClockOut() override { Calls.append(QStringLiteral("AskClockOut")); }
};

// The scanner and the card reader: the handlers the login installs, to be fed as a device would.
struct FakeScanner : TBarcodeScannerDevice
{
    QList<DataHandler> Scan;
    void SetLDN(const QString &) override {}
    void SetDataHandler(DataHandler) override {}
    void EnableDevice() override {}
    void DisableDevice() override {}
    bool IsReceiving() const override { return false; }
    void PushHandler(DataHandler Handler) override { Scan.append(Handler); }
    void PopHandler() override { Scan.removeLast(); }
};

struct FakeCardReader : TCardReaderDevice
{
    QList<DataHandler> Cards;
    QList<ErrorHandler> CardErrors;
    void SetLDN(const QString &) override {}
    void SetDataHandler(DataHandler) override {}
    void SetErrorHandler(ErrorHandler) override {}
    void EnableDevice() override {}
    void DisableDevice() override {}
    bool IsReceiving() const override { return false; }
    void PushHandler(DataHandler Data, ErrorHandler Error) override
    {
        Cards.append(Data);
        CardErrors.append(Error);
    }
    void PopHandler() override
    {
        Cards.removeLast();
        CardErrors.removeLast();
    }
};

struct FakeDevices : TScanDeviceServices
{
    FakeScanner scanner;
    FakeCardReader reader;
    QList<FakeScanner::DataHandler> &Scan = scanner.Scan;
    QList<FakeCardReader::DataHandler> &Cards = reader.Cards;
    QList<FakeCardReader::ErrorHandler> &CardErrors = reader.CardErrors;
    FakeDevices() { Services::Register<TScanDeviceServices>(this); }
    ~FakeDevices() override { Services::Register<TScanDeviceServices>(nullptr); }
    TBarcodeScannerDevice &BarcodeScanner() override { return scanner; }
    TCardReaderDevice &CardReader() override { return reader; }
    void CloseScanDevices() override {}
    QStringList ListOposDeviceNames(const QString &) override { return {}; }
};

// Four workers: anna with a role, a badge and a card; ben with the clear password of an older database and
// no role; cara (a role without a stored list) and dan, who share a password.
class LoginTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        if (HasFatalFailure()) return;
        static const QString secret = HashWorkerPassword(QStringLiteral("Secret1"));
        static const QString shared = HashWorkerPassword(QStringLiteral("shared"));
        Exec(QStringLiteral("delete from worker"));
        Exec(QStringLiteral(
            "insert into secrole (secroleid, name, paramvalues) values (90, 'cash', '0;2;5')"));
        Exec(
            QStringLiteral("insert into secrole (secroleid, name, paramvalues) values (91, 'preset', null)"));
        const QString insert = QStringLiteral("insert into worker (workerid, login, pwd, isadmin, iscashier, "
                                              "isinvclerk, ispurchman, secroleid, "
                                              "barcode, msrdata) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QVariant none;
        Exec(insert, {1, "anna", secret, "1", "1", "0", "0", 90, "B-100", CardTracksHash(AnnasCard())});
        Exec(insert, {2, "ben", "plain", "0", "0", "1", "0", none, none, none});
        Exec(insert, {3, "cara", shared, "0", "0", "0", "1", 91, none, none});
        Exec(insert, {4, "dan", shared, "0", "0", "0", "0", 90, none, none});
        Exec(insert, {5, "eve", "", "0", "0", "0", "0", none, none, none});
        dm->co.Disconnect();

        MemIni = std::make_unique<TKeltroMemIniFile>();
        const bool remote = GetParam() == Where::Server;
        MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), Path);
        MemIni->WriteInteger(QStringLiteral("Database"), QStringLiteral("DBServerType"), remote ? 1 : 0);
        MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("DBServerName"),
                            QStringLiteral(" %1 ").arg(place->Host));
        CurrentWorkerID = 0;
        WorkerLogin.clear();
        // The workstation's throttle on a clock of the test's own: its waits are recorded, not slept.
        WorkstationLoginThrottle() = TLoginThrottle([this] { return now; },
                                                    [this](qint64 ms) {
                                                        waits.append(ms);
                                                        now += ms;
                                                    });
    }
    void TearDown() override
    {
        MemIni.reset();
        DMTestBase::TearDown();
    }
    // One attempt in a new dialog; true when the dialog would close with OK.
    bool Attempt(TLoginMode mode, bool passwordOnly, const QString &user, const QString &password,
                 const QString &data = QString())
    {
        TfrmLogin dialog(false);
        dialog.LoadLoginSettings();
        dialog.PasswordOnly = passwordOnly;
        dialog.edtUserName->setText(user);
        dialog.edtUserPsw->setText(password);
        dialog.LoginWorker(mode, data);
        lastUserBox = dialog.edtUserName->text();
        lastPasswordBox = dialog.edtUserPsw->text();
        return dialog.result() == QDialog::Accepted;
    }
    void Reconnect() { dm->co.Connect(); }

    QString lastUserBox, lastPasswordBox;
    qint64 now = 0;
    QList<qint64> waits;
};

} // namespace

// Each way of identifying oneself finds its worker or refuses with the dialog's texts; a password that two
// workers share names nobody.
TEST_P(LoginTest, EachLoginMethodFindsItsWorkerOrRefuses)
{
    const QString wrongPassword = QStringLiteral("Password is incorrect!");
    const QString wrongName = QStringLiteral("UserName is incorrect!");
    const struct
    {
        const char *name;
        TLoginMode mode;
        bool passwordOnly;
        const char *user, *password, *data;
        int worker; // 0: nobody
        QString error;
    } cases[] = {
        {"name and password", lmPassword, false, "anna", "Secret1", "", 1, {}},
        {"password in another case", lmPassword, false, "anna", "secret1", "", 0, wrongPassword},
        {"name in another case", lmPassword, false, "Anna", "Secret1", "", 0, wrongName},
        {"unknown name", lmPassword, false, "zoe", "Secret1", "", 0, wrongName},
        {"another worker's password", lmPassword, false, "anna", "shared", "", 0, wrongPassword},
        {"clear password of an older database", lmPassword, false, "ben", "plain", "", 2, {}},
        {"password alone", lmPassword, true, "", "Secret1", "", 1, {}},
        {"shared password alone", lmPassword, true, "", "shared", "", 0, wrongPassword},
        {"unknown password alone", lmPassword, true, "", "nobody", "", 0, wrongPassword},
        {"empty password alone names nobody", lmPassword, true, "", "", "", 0, wrongPassword},
        {"badge", lmBarcode, false, "", "", "B-100", 1, {}},
        {"unknown badge is silent", lmBarcode, false, "", "", "B-1000", 0, {}},
        {"card", lmCard, false, "", "", "", 1, {}},
        {"unknown card is silent", lmCard, false, "", "", "xx", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Errors.clear();
        CurrentWorkerID = 0;
        const QString data = c.mode == lmCard && !*c.data ? CardTracksHash(AnnasCard()) : QString(c.data);
        const bool ok = Attempt(c.mode, c.passwordOnly, c.user, c.password, data);
        EXPECT_EQ(ok, c.worker != 0);
        EXPECT_EQ(CurrentWorkerID, c.worker);
        EXPECT_EQ(prompt.ErrorTexts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(LoginUserName, lastUserBox);
        if (ok && c.user[0] == 0) {
            EXPECT_EQ(lastUserBox, WorkerLogin); // the box shows who logged in
        }
        if (c.error == wrongPassword) {
            EXPECT_EQ(lastPasswordBox, "");
        }
        EXPECT_TRUE(dm->co.Connected());
    }
}

// Failed attempts slow the next ones of the same worker: five wrong passwords make the sixth attempt wait,
// whatever way it identifies her, also after a restart of the program; another worker does not wait; the
// texts stay those of the dialog; a success starts afresh.
TEST_P(LoginTest, RepeatedFailuresMakeTheNextAttemptsWait)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Attempt(lmPassword, false, "anna", QStringLiteral("guess%1").arg(i)));
    EXPECT_EQ(waits, QList<qint64>({1000, 2000})) << "the fourth and fifth attempts waited";
    EXPECT_EQ(prompt.ErrorTexts(), QStringList(5, QStringLiteral("Password is incorrect!")));
    EXPECT_TRUE(Attempt(lmPassword, false, "ben", "plain"));
    EXPECT_EQ(waits.size(), 2) << "ben is not slowed by anna's failures";
    // A restart: a new throttle, the same database.
    WorkstationLoginThrottle() = TLoginThrottle([this] { return now; },
                                                [this](qint64 ms) {
                                                    waits.append(ms);
                                                    now += ms;
                                                });
    EXPECT_TRUE(Attempt(lmBarcode, false, "", "", "B-100"));
    EXPECT_EQ(waits, QList<qint64>({1000, 2000, 4000})) << "the sixth waited before it was checked";
    EXPECT_FALSE(Attempt(lmPassword, false, "anna", "guess"));
    EXPECT_EQ(waits.size(), 3) << "the success started afresh";
}

// A successful login sets the worker's flags, rights and password and keeps the database chosen; a clear
// password is stored as its hash once used and keeps working.
TEST_P(LoginTest, LoginSetsTheWorkersValuesAndRights)
{
    TSecRights cash{};
    cash[srCreateWorkers] = cash[srViewReports] = cash[srDivideOrder] = true;
    const struct
    {
        const char *user, *password;
        bool admin, cashier, invClerk, purchMan;
        TSecRights rights;
    } cases[] = {
        {"anna", "Secret1", true, true, false, false, cash},
        {"ben", "plain", false, false, true, false, TSecRights{}},
        {"cara", "shared", false, false, false, true, PresetSecRights()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_TRUE(Attempt(lmPassword, false, c.user, c.password));
        EXPECT_EQ(WorkerLogin, c.user);
        EXPECT_EQ(WorkerPassword, c.password);
        EXPECT_EQ(IsAdmin, c.admin);
        EXPECT_EQ(IsCashier, c.cashier);
        EXPECT_EQ(IsInvClerk, c.invClerk);
        EXPECT_EQ(IsPurchMan, c.purchMan);
        EXPECT_EQ(WorkerRights, c.rights);
    }
    EXPECT_EQ(DatabasePath, Path);
    EXPECT_EQ(MemIni->ReadString("Database", "Alt_db", ""), Path);

    const QString stored = Value(QStringLiteral("select pwd from worker where workerid = 2")).toString();
    EXPECT_TRUE(IsWorkerPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(Attempt(lmPassword, false, QStringLiteral("ben"), QStringLiteral("plain")));
    EXPECT_FALSE(Attempt(lmPassword, false, QStringLiteral("ben"), QStringLiteral("Plain")));

    // A badge gives no password to pass on.
    ASSERT_TRUE(Attempt(lmBarcode, false, QString(), QString(), QStringLiteral("B-100")));
    EXPECT_EQ(WorkerPassword, "");
}

// An older database is upgraded on login once the user agrees (its clear passwords become hashes); a newer
// one is refused and the dialog stays open.
TEST_P(LoginTest, OlderDatabaseIsUpgradedAndNewerOneRefused)
{
    UseDatabase(112);
    Exec(QStringLiteral("insert into worker (workerid, login, pwd) values (7, 'old', 'pw')"));
    dm->co.Disconnect();
    MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), Path);
    prompt.Answer = false;
    EXPECT_FALSE(Attempt(lmPassword, false, QStringLiteral("old"), QStringLiteral("pw")));
    EXPECT_EQ(prompt.Questions.size(), 1);
    prompt.Answer = true;
    EXPECT_TRUE(Attempt(lmPassword, false, QStringLiteral("old"), QStringLiteral("pw")));
    EXPECT_EQ(VersionText(dm->co), "116");
    EXPECT_TRUE(IsWorkerPasswordHash(Value(QStringLiteral("select pwd from worker where workerid = 7")).toString()));

    Exec(QStringLiteral("update dbinfo set val = '117' where param = 'version'"));
    prompt.Errors.clear();
    CurrentWorkerID = 0;
    EXPECT_FALSE(Attempt(lmPassword, false, QStringLiteral("old"), QStringLiteral("pw")));
    EXPECT_EQ(CurrentWorkerID, 0);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 593);
}

// The dialog driven as a user does: typing a name and a password and pressing OK connects the main data
// module as that worker, then registers the workstation and offers clock-in; Cancel at a log-off, after the
// clock-out offer, leaves the program to end.
TEST_P(LoginTest, TypingNameAndPasswordAndPressingOkLogsIn)
{
    FakeLoginSteps steps;
    OnNextModal([](QWidget *modal) {
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("edtUserName"));
        EXPECT_TRUE(name->text().isEmpty());
        EXPECT_EQ(modal->focusWidget(), name) << "an empty user name is typed first";
        name->clear();
        QTest::keyClicks(name, QStringLiteral("anna"));
        QTest::keyClicks(modal->findChild<QLineEdit *>(QStringLiteral("edtUserPsw")), QStringLiteral("Secret1"));
        QTest::mouseClick(modal->findChild<TKeltroButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        if (modal->isVisible()) static_cast<QDialog *>(modal)->reject();
    });
    AskClockInPending = false;
    ShowLoginDialog(false);
    EXPECT_TRUE(LoginOK);
    EXPECT_TRUE(dm->co.Connected());
    EXPECT_EQ(dm->co.Database, Path);
    EXPECT_EQ(CurrentWorkerID, 1);
    EXPECT_TRUE(AskClockInPending);
    EXPECT_EQ(steps.Calls, QStringList({"RegisterWorkstation", "AskClockIn"}));
    EXPECT_EQ(MemIni->ReadString("frmLogin", "LastUserName", ""), "anna");

    steps.Calls.clear();
    OnNextModal([](QWidget *modal) {
        QTest::mouseClick(modal->findChild<TKeltroButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    ShowLoginDialog(true);
    EXPECT_FALSE(LoginOK);
    EXPECT_EQ(steps.Calls, QStringList({"AskClockOut"}));
    EXPECT_EQ(CurrentWorkerID, 1); // the previous worker's values stay

    // The next start remembers the name, so the password is what is left to type.
    OnNextModal([](QWidget *modal) {
        EXPECT_EQ(modal->findChild<QLineEdit *>(QStringLiteral("edtUserName"))->text(), "anna");
        EXPECT_EQ(modal->focusWidget(), modal->findChild<QLineEdit *>(QStringLiteral("edtUserPsw")));
        static_cast<QDialog *>(modal)->reject();
    });
    ShowLoginDialog(false);
}

// With the settings on, the open dialog takes badges from the scanner and cards from the card reader (a read
// error shows nothing), and gives the devices back when it closes; with them off it leaves the devices alone.
TEST_P(LoginTest, ScannerAndCardReaderLogInWhileTheDialogIsOpen)
{
    FakeDevices devices;
    std::unique_ptr<TPrefs> saved = std::exchange(Prefs, std::make_unique<TPrefs>());
    {
        TfrmLogin dialog(false);
        EXPECT_TRUE(devices.Scan.isEmpty());
        EXPECT_TRUE(devices.Cards.isEmpty());
    }
    Prefs->UseBarcodeReader = Prefs->LoginEmplBarcodeCard = Prefs->UseMSR = Prefs->LoginEmplSwipeCard = true;
    for (bool card : {false, true}) {
        SCOPED_TRACE(card ? "card" : "badge");
        TfrmLogin dialog(false);
        dialog.LoadLoginSettings();
        ASSERT_EQ(devices.Scan.size(), 1);
        ASSERT_EQ(devices.Cards.size(), 1);
        CurrentWorkerID = 0;
        devices.CardErrors.last()(111, 2, 3);
        if (card)
            devices.Cards.last()(AnnasCard());
        else
            devices.Scan.last()(QStringLiteral("B-100"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentWorkerID, 1);
        EXPECT_EQ(dialog.edtUserName->text(), "anna");
    }
    EXPECT_TRUE(devices.Scan.isEmpty());
    EXPECT_TRUE(devices.Cards.isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty());
    Prefs = std::move(saved);
}

KELTRO_DB_TESTS(LoginTest);

namespace {
using LoginPathTest = LoginTest;
}

// A bare file name opens from the data folder; a missing file, a network-share path for a server and a
// server that cannot be reached are refused with their texts before any worker is looked at.
TEST_P(LoginPathTest, DatabasePathIsCheckedBeforeConnecting)
{
    QFile::copy(Path, dm->DataFolder + QStringLiteral("bare.fdb"));
    const QString missing = dm->DataFolder + QStringLiteral("missing.fdb");
    // Damaged files, one with the backup an upgrade made.
    const QString damaged = dm->DataFolder + QStringLiteral("damaged.fdb");
    const QString backedUp = dm->DataFolder + QStringLiteral("backedup.fdb");
    for (const QString &file : {damaged, backedUp, backedUp + QStringLiteral(".bak")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const struct
    {
        const char *name;
        int serverType;
        QString server, path, message, error;
    } cases[] = {
        {"bare name", 0, {}, QStringLiteral("bare.fdb"), {}, {}},
        {"missing file", 0, {}, missing,
         QStringLiteral("Database file %1 not found. Please choose correct path to DB in Login dialog.")
             .arg(missing),
         {}},
        {"network share", 1, QStringLiteral("127.0.0.1"), QStringLiteral("\\\\PC\\share\\hotel.fdb"), {},
         QStringLiteral("You are trying to connect to remove server and you are using wrong\n"
                        "path to database with format: \\\\COMPUTERNAME\\DBfolder\\velno.fdb\n"
                        "This is the format of a shared folder. With Firebird database you\n"
                        "should specify full path to database file exactly as it is located on\n"
                        "server's computer. For example: /srv/firebird/velno.fdb")},
        {"unreachable", 1, QStringLiteral("127.0.0.2"), QStringLiteral("/nowhere/hotel.fdb"),
         QStringLiteral("Error when trying to connect to DB: "), {}},
        {"damaged file", 0, {}, damaged,
         QStringLiteral("Error when trying to connect to DB: The database file %1 cannot be opened; it may be "
                        "damaged. It has no backup copy (%1.bak).\n")
             .arg(damaged),
         {}},
        {"damaged file with a backup", 0, {}, backedUp,
         QStringLiteral("Error when trying to connect to DB: The database file %1 cannot be opened; it may be "
                        "damaged. Its backup copy, made before its last upgrade, is %1.bak.\n")
             .arg(backedUp),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Messages.clear();
        prompt.Errors.clear();
        MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), c.path);
        MemIni->WriteInteger(QStringLiteral("Database"), QStringLiteral("DBServerType"), c.serverType);
        MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("DBServerName"), c.server);
        const bool ok = Attempt(lmPassword, false, QStringLiteral("anna"), QStringLiteral("Secret1"));
        EXPECT_EQ(ok, c.message.isEmpty() && c.error.isEmpty());
        EXPECT_EQ(dm->co.Connected(), ok);
        if (ok) {
            EXPECT_EQ(DatabasePath, dm->DataFolder + QStringLiteral("bare.fdb"));
        }
        ASSERT_EQ(prompt.Messages.size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(prompt.Messages[0].startsWith(c.message)) << prompt.Messages[0].toStdString();
        }
        EXPECT_EQ(prompt.ErrorTexts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
    }
}

// With ShowMoreForNonAdmins off the "More >>" button shows only for "admin" exactly, and the dialog keeps its
// short form for another stored user; the profile box shows with two profiles besides the bill template.
TEST_P(LoginPathTest, DialogOffersMoreAndProfilesAsTheSettingsSay)
{
    MemIni->WriteBool(QStringLiteral("Main"), QStringLiteral("ShowMoreForNonAdmins"), false);
    MemIni->WriteBool(QStringLiteral("frmLogin"), QStringLiteral("ShowMore"), false);
    MemIni->WriteString(QStringLiteral("frmLogin"), QStringLiteral("LastUserName"), QStringLiteral("bob"));
    for (const char *file : {"default.cfg", "billtemp.cfg"})
        QFile(dm->DataFolder + QLatin1String(file)).open(QIODevice::WriteOnly);
    TfrmLogin dialog(false);
    dialog.LoadLoginSettings();
    EXPECT_TRUE(dialog.btnMore->isHidden());
    EXPECT_TRUE(dialog.ShowMore);
    EXPECT_TRUE(dialog.pnlMore->isHidden());
    for (const auto &[name, shown] : {std::pair{"admin", true}, {"Admin", false}, {"bob", false}}) {
        dialog.edtUserName->setText(QLatin1String(name));
        EXPECT_EQ(!dialog.btnMore->isHidden(), shown) << name;
    }
    EXPECT_EQ(dialog.FillProfileCombo(), 1);
    EXPECT_TRUE(dialog.cbxConfig->isHidden());
    QFile(dm->DataFolder + QStringLiteral("bar.cfg")).open(QIODevice::WriteOnly);
    EXPECT_EQ(dialog.FillProfileCombo(), 2);
    EXPECT_FALSE(dialog.cbxConfig->isHidden());
    EXPECT_EQ(dialog.cbxConfig->currentText(), "default");
}

INSTANTIATE_TEST_SUITE_P(Db, LoginPathTest, ::testing::Values(Where::Embedded), WhereName);

// The card digest: the Base64 text of the MD5 digest of the three tracks one after the other.
TEST(CardTracksHash, IsTheBase64OfTheTracksDigest)
{
    TMSRData card;
    card.Track1Data = QStringLiteral("a");
    card.Track2Data = QStringLiteral("b");
    card.Track3Data = QStringLiteral("c");
    EXPECT_EQ(CardTracksHash(card), "kAFQmDzST7DWlj99KOF/cg==");
    EXPECT_EQ(CardTracksHash(TMSRData{}), "1B2M2Y8AsgTpgAmY7PhCfg==");
}
