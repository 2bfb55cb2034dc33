/*
 * Runs a login from the dialog to the global login values. ShowLoginDialog builds the dialog,
 * loads its settings and runs it; the OK button, the barcode scanner and the card reader lead to
 * LoginWorker, which connects, checks the schema, names a worker, waits for that worker's turn,
 * checks and then fills CurrentWorkerID, the role flags and WorkerRights. Settings travel between
 * the controls and MemIni. LoadLoginSettings has to run before the dialog is shown, because it
 * sets PasswordOnly, which decides how a worker is named.
 */
#include "data/Login.h"
#include "data/DBConv.h"
#include "data/DbBackup.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DbUpgrader.h"
#include "data/FormPlacement.h"
#include "data/LoginThrottle.h"
#include "data/LoginValues.h"
#include "data/PasswordHash.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "data/services/DeviceServices.h"
#include "data/services/LoginServices.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Installation.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include <QComboBox>
#include <QCryptographicHash>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <vector>

namespace {

const QString Database = QStringLiteral("Database");
// The same text as the dialog's objectName: SaveFormPlacement writes Left and Top under the
// objectName, and LoadLoginSettings reads them from here.
const QString Section = QStringLiteral("frmLogin");
const QString Main = QStringLiteral("Main");

TKeltroMemIniFile &Settings()
{
    if (!MemIni) throw AppError(QStringLiteral("The settings are not loaded."));
    return *MemIni;
}

// The rows of qryWorkers whose password is Password, checked on the bounded pool of password checks. An empty
// password names nobody.
QList<int> RowsWithPassword(Dataset &Workers, const QString &Password)
{
    if (Password.isEmpty()) return {};
    QStringList stored;
    for (int row = 0; row < Workers.RecordCount(); ++row) {
        // Reading a row makes it the current one, so the dataset is left on its last row and the
        // caller has to select the row it wants. Entry i of stored belongs to row i, which lets a
        // match be used as a row number.
        Workers.SetCurrentRow(row);
        stored.append(Workers.FieldByName(QStringLiteral("pwd")).AsString());
    }
    return MatchingPasswords(Password, stored, PasswordCheckPool());
}

// Moves to the first worker whose column holds exactly Value; an empty Value names nobody.
bool LocateWorker(Dataset &Workers, const QString &Column, const QString &Value)
{
    // Without the test for empty, a blank scan or name could match a worker whose column is blank.
    return !Value.isEmpty() && Workers.Locate(Column, Value);
}

} // namespace

TfrmLogin::TfrmLogin(bool LogOff, QWidget *parent) : QDialog(parent), IsLogOff(LogOff)
{
    setObjectName(QStringLiteral("frmLogin"));
    setupUi();
    FillProfileCombo();
    if (Prefs && Services::IsRegistered<TScanDeviceServices>()) {
        TScanDeviceServices &devices = Services::Get<TScanDeviceServices>();
        if (Prefs->UseBarcodeReader && Prefs->LoginEmplBarcodeCard) {
            devices.BarcodeScanner().PushHandler(
                [this](const QString &label) { LoginWorker(lmBarcode, label); });
            m_scannerPushed = true;
        }
        if (Prefs->UseMSR && Prefs->LoginEmplSwipeCard) {
            devices.CardReader().PushHandler(
                [this](const TMSRData &card) { LoginWorker(lmCard, CardTracksHash(card)); },
                [](int code, int extended, int locus) {
                    DebugTrace(QStringLiteral("login: MSR error."));
                    DebugTrace(QStringLiteral("code: %1").arg(code));
                    DebugTrace(QStringLiteral("code ext: %1").arg(extended));
                    DebugTrace(QStringLiteral("locus: %1").arg(locus));
                });
            m_cardReaderPushed = true;
        }
    }
    btnHelp->setVisible(Prefs && Prefs->ShowHelpButtons);
}

// The pushed handlers capture this, so they have to go before the dialog does. The flags decide
// rather than Prefs, which keeps the pops equal to this dialog's pushes even if the settings
// changed meanwhile.
TfrmLogin::~TfrmLogin()
{
    if (!Services::IsRegistered<TScanDeviceServices>()) return;
    TScanDeviceServices &devices = Services::Get<TScanDeviceServices>();
    if (m_scannerPushed) devices.BarcodeScanner().PopHandler();
    if (m_cardReaderPushed) devices.CardReader().PopHandler();
}

void TfrmLogin::setupUi()
{
    setWindowTitle(TranslateText(55, QStringLiteral("Login")));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    lblUserName = new QLabel(TranslateText(56, QStringLiteral("User Name:")), this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    edtUserName = new QLineEdit(QStringLiteral("admin"), this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    form->addRow(lblUserName, edtUserName);
    lblUserPsw = new QLabel(TranslateText(57, QStringLiteral("Password:")), this);
    lblUserPsw->setObjectName(QStringLiteral("lblUserPsw"));
    edtUserPsw = new QLineEdit(this);
    edtUserPsw->setObjectName(QStringLiteral("edtUserPsw"));
    edtUserPsw->setEchoMode(QLineEdit::Password);
    form->addRow(lblUserPsw, edtUserPsw);
    lblConfig = new QLabel(QStringLiteral("Configuration:"), this);
    lblConfig->setObjectName(QStringLiteral("lblConfig"));
    cbxConfig = new QComboBox(this);
    cbxConfig->setObjectName(QStringLiteral("cbxConfig"));
    form->addRow(lblConfig, cbxConfig);

    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    btnHelp = NewKeltroButton(this, "btnHelp", TranslateText(4, QStringLiteral("Help")));
    btnMore = NewKeltroButton(this, "btnMore", TranslateText(58, QStringLiteral("More >>")));
    btnOK = NewKeltroButton(this, "btnOK", TranslateText(45, QStringLiteral("OK")));
    btnOK->SetDefault(true);
    btnCancel = NewKeltroButton(this, "btnCancel", TranslateText(42, QStringLiteral("Cancel")), mrCancel);
    btnCancel->SetCancel(true);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnMore);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    for (TKeltroButton *button : {btnHelp, btnMore, btnOK, btnCancel})
        button->setMinimumSize(85, 30);

    pnlMore = new QWidget(this);
    pnlMore->setObjectName(QStringLiteral("pnlMore"));
    layout->addWidget(pnlMore);
    auto *more = new QFormLayout(pnlMore);
    more->setContentsMargins(0, 0, 0, 0);
    lblDBPath = new QLabel(pnlMore);
    lblDBPath->setObjectName(QStringLiteral("lblDBPath"));
    edtPath = new QLineEdit(pnlMore);
    edtPath->setObjectName(QStringLiteral("edtPath"));
    btnOpenDBPath = NewKeltroButton(pnlMore, "btnOpenDBPath", QStringLiteral("..."));
    btnOpenDBPath->setFixedSize(30, 24);
    auto *path = new QHBoxLayout;
    path->addWidget(edtPath);
    path->addWidget(btnOpenDBPath);
    more->addRow(lblDBPath, path);
    lblServerType = new QLabel(TranslateText(813, QStringLiteral("Server Type:")), pnlMore);
    lblServerType->setObjectName(QStringLiteral("lblServerType"));
    cbxServerType = new QComboBox(pnlMore);
    cbxServerType->setObjectName(QStringLiteral("cbxServerType"));
    cbxServerType->addItems({QStringLiteral("Local"), QStringLiteral("Remote")});
    more->addRow(lblServerType, cbxServerType);
    lblServerName = new QLabel(QStringLiteral("Server Name:"), pnlMore);
    lblServerName->setObjectName(QStringLiteral("lblServerName"));
    edtServerName = new QLineEdit(pnlMore);
    edtServerName->setObjectName(QStringLiteral("edtServerName"));
    more->addRow(lblServerName, edtServerName);

    connect(btnOK, &QAbstractButton::clicked, this, [this] { LoginWorker(lmPassword); });
    connect(btnHelp, &QAbstractButton::clicked, this, [] {
        try {
            OpenHelpPage(QStringLiteral("msgfirststart"));
        } catch (const AppError &e) {
            ShowError(e);
        }
    });
    connect(btnMore, &QAbstractButton::clicked, this, &TfrmLogin::btnMoreClick);
    connect(btnOpenDBPath, &QAbstractButton::clicked, this, &TfrmLogin::btnOpenDBPathClick);
    connect(edtUserName, &QLineEdit::textChanged, this, &TfrmLogin::updateMoreButton);
    // currentIndexChanged also fires when LoadLoginSettings sets the index, so the layout follows;
    // activated fires for the user's choice alone, so loading a remote profile shows no message.
    connect(cbxServerType, &QComboBox::currentIndexChanged, this, &TfrmLogin::fitForm);
    connect(cbxServerType, &QComboBox::activated, this, &TfrmLogin::cbxServerTypeActivated);
    edtUserName->installEventFilter(this);
    edtUserPsw->installEventFilter(this);
}

// The filter is installed on the two line edits alone, which is what makes the cast to QWidget
// valid. The press is passed on afterwards, so the field still takes the focus and the cursor.
bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible())
        ShowTouchPanel(static_cast<QWidget *>(watched));
    return QDialog::eventFilter(watched, event);
}

// Can run again on a filled box: the blocker silences the changes that clearing and refilling
// cause, and the disconnect keeps a second run from connecting cbxConfigChange twice, which would
// load a profile twice per choice.
int TfrmLogin::FillProfileCombo()
{
    const QSignalBlocker blocker(cbxConfig);
    disconnect(cbxConfig, nullptr, this, nullptr);
    cbxConfig->clear();
    const QStringList profiles = ConfigProfiles(frmDM->DataFolder);
    cbxConfig->addItems(profiles);
    // The box lists names without the extension: "shop.cfg" loses 4 characters and selects "shop".
    // qMin keeps a name shorter than 4 within what chopped allows, and a name not in the list
    // gives -1, no selection.
    cbxConfig->setCurrentIndex(int(profiles.indexOf(frmDM->ConfigName.chopped(qMin(4, frmDM->ConfigName.size())))));
    lblConfig->setVisible(profiles.size() >= 2);
    cbxConfig->setVisible(profiles.size() >= 2);
    connect(cbxConfig, &QComboBox::currentIndexChanged, this, &TfrmLogin::cbxConfigChange);
    return int(profiles.size());
}

// Runs at the opening and again after a change of profile. An AppError part way is only traced:
// controls not reached yet keep what they showed, and the dialog opens all the same.
void TfrmLogin::LoadLoginSettings()
{
    try {
        const TKeltroMemIniFile &ini = Settings();
        const QString path = ini.ReadString(Database, QStringLiteral("Alt_db"), QString());
        edtPath->setText(path.isEmpty() ? frmDM->DataFolder + QStringLiteral("tuvo.fdb") : path);
        // The box has only the entries 0 and 1, so a stored 5 becomes 1 and a stored -1 becomes 0.
        cbxServerType->setCurrentIndex(qBound(0, ini.ReadInteger(Database, QStringLiteral("DBServerType"), 0), 1));
        edtServerName->setText(ini.ReadString(Database, QStringLiteral("DBServerName"), QString()));
        const int left = ini.ReadInteger(Section, QStringLiteral("Left"), 0);
        const int top = ini.ReadInteger(Section, QStringLiteral("Top"), 0);
        if (left != 0) move(left, y());
        if (top != 0) move(x(), top);
        ShowMore = ini.ReadBool(Section, QStringLiteral("ShowMore"), true);
        // Read before the user name is set, since that change runs updateMoreButton, which needs
        // this value.
        m_showMoreForNonAdmins = ini.ReadBool(Main, QStringLiteral("ShowMoreForNonAdmins"), true);
        edtUserName->setText(ini.ReadString(Section, QStringLiteral("LastUserName"), QString()));
        UseTouchScreen = ini.ReadBool(Main, QStringLiteral("UseTouchScreen"), false);
        UseTouchPanel = ini.ReadBool(Main, QStringLiteral("UseTouchPanel"), true);
        PasswordOnly = ini.ReadBool(Main, QStringLiteral("LoginByPasswordOnly"), false);
        updateMoreButton();
        // With the button hidden nobody could fold the full form, so the short one is forced.
        // isHidden is the button's own state; isVisible would be false whenever the dialog itself
        // is not shown yet.
        ShowMore = ShowMore || btnMore->isHidden();
        fitForm();
    } catch (const AppError &e) {
        DebugTrace(QStringLiteral("LoadSettings: ") + e.fullText());
    }
}

// Runs at each change of the user name, so when the button is not offered to non-admins it appears
// as soon as the text is exactly "admin"; "Admin" does not count.
void TfrmLogin::updateMoreButton()
{
    btnMore->setVisible(m_showMoreForNonAdmins || edtUserName->text() == QLatin1String("admin"));
}

// ShowMore true is the short form, so the panel's visibility is its negation and the caption
// offers the other form. The size is adjusted last, after the rows have their final visibility.
void TfrmLogin::fitForm()
{
    const bool remote = cbxServerType->currentIndex() == 1;
    lblServerName->setVisible(remote);
    edtServerName->setVisible(remote);
    pnlMore->setVisible(!ShowMore);
    btnMore->SetCaption(ShowMore ? TranslateText(58, QStringLiteral("More >>"))
                                 : TranslateText(59, QStringLiteral("More <<")));
    adjustSize();
}

void TfrmLogin::btnMoreClick()
{
    ShowMore = !ShowMore;
    fitForm();
    if (!ShowMore) {
        edtPath->setFocus();
        edtPath->end(false);
    }
}

void TfrmLogin::btnOpenDBPathClick()
{
    const QString folder = m_pathChosen ? QString() : QFileInfo(edtPath->text()).absolutePath();
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), folder,
        QStringLiteral("Firebird Database Files (*.fdb);;Microsoft Access Database Files (*.mdb)"));
    m_pathChosen = true;
    if (file.isEmpty()) return;
    edtPath->setText(QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".fdb") : file);
    SaveDatabaseSettings();
}

void TfrmLogin::cbxServerTypeActivated(int index)
{
    if (index == 1)
        ShowMessage(QStringLiteral(
            "Please make sure that Firebird database server is installed on remove server computer."));
}

// Switches the profile: "shop" makes ConfigName "shop.cfg", and the login settings are then read
// anew into the dialog. A profile that fails to load rejects the dialog, which ShowLoginDialog
// turns into LoginOK false.
void TfrmLogin::cbxConfigChange(int index)
{
    if (index < 0) return;
    frmDM->ConfigName = cbxConfig->itemText(index) + QStringLiteral(".cfg");
    frmDM->ConfigFileName = frmDM->DataFolder + frmDM->ConfigName;
    try {
        if (!LoadConfigFile()) {
            ShowConfigFileCorrupted();
            reject();
            return;
        }
        LoadLoginSettings();
        if (Services::IsRegistered<TMainFrame>()) Services::Get<TMainFrame>().LoadSettings();
    } catch (const AppError &e) {
        ShowError(e);
        reject();
    }
}

// Stores the path as it stands in the box, not DatabasePath: a bare "velno.fdb" is kept without
// the data folder and gets it again at each local connect.
void TfrmLogin::SaveDatabaseSettings()
{
    TKeltroMemIniFile &ini = Settings();
    ini.WriteString(Database, QStringLiteral("Alt_db"), edtPath->text());
    ini.WriteInteger(Database, QStringLiteral("DBServerType"), cbxServerType->currentIndex());
    ini.WriteString(Database, QStringLiteral("DBServerName"), edtServerName->text());
}

void TfrmLogin::SaveLoginUiSettings()
{
    TKeltroMemIniFile &ini = Settings();
    ini.WriteBool(Section, QStringLiteral("ShowMore"), ShowMore);
    ini.WriteString(Section, QStringLiteral("LastUserName"), edtUserName->text());
}

// Fills the shared frmDM->co without opening it, so it must run while the connection is closed and
// before Connect. The local branch clears host and password, which an earlier remote attempt may
// have left.
void TfrmLogin::SetupDbConnection(const QString &Path)
{
    Connection &co = frmDM->co;
    co.Database = Path;
    co.User = QStringLiteral("sysdba");
    if (cbxServerType->currentIndex() == 0) {
        co.HostName.clear();
        co.Password.clear();
    } else {
        co.HostName = edtServerName->text().trimmed();
        co.Port = 3060;
        co.Password = TInstallation().Value(QStringLiteral("DatabasePassword"));
    }
}

// Closes an open connection first, since another path or server may have been chosen since the
// last attempt; a second try at a password therefore connects anew too. AutoReconnect is lowered
// before this deliberate disconnect and raised once the new parameters are set.
bool TfrmLogin::ConnectDatabase()
{
    Connection &co = frmDM->co;
    if (co.Connected()) {
        frmDM->AutoReconnect = false;
        co.Disconnect();
    }
    DatabasePath = edtPath->text();
    DebugTrace(QStringLiteral("DB Path: >") + DatabasePath + QLatin1Char('<'));
    // A bare name is taken from the data folder: "velno.fdb" becomes DataFolder followed by
    // "velno.fdb", while a path with either slash is used as typed. The existence test suits a
    // local file only; a remote path lies on the server's disk and cannot be checked from here.
    if (cbxServerType->currentIndex() == 0) {
        if (!DatabasePath.contains(QLatin1Char('/')) && !DatabasePath.contains(QLatin1Char('\\')))
            DatabasePath = frmDM->DataFolder + DatabasePath;
        if (!QFileInfo::exists(DatabasePath)) {
            ShowMessage(TranslateText(709, QStringLiteral("Database file")) + QLatin1Char(' ') + DatabasePath +
                        QLatin1Char(' ') +
                        TranslateText(710, QStringLiteral("not found. Please choose correct path to DB in "
                                                          "Login dialog.")));
            return false;
        }
        // An old desktop database is converted first; the login goes on with the file the converter wrote.
        QString converted;
        if (QFileInfo(DatabasePath).suffix() == QStringLiteral("mdb") && ShowDbConverter(DatabasePath, converted)) {
            DatabasePath = converted;
            edtPath->setText(converted);
            SaveDatabaseSettings();
        }
    } else if (DatabasePath.contains(QStringLiteral("\\\\"))) {
        // The literal tested is two backslashes, so a share such as \\HOST\data is refused, while
        // C:\data\velno.fdb with single ones passes.
        ShowError(
            AppError(QStringLiteral("You are trying to connect to remove server and you are using wrong\n"
                                    "path to database with format: \\\\COMPUTERNAME\\DBfolder\\velno.fdb\n"
                                    "This is the format of a shared folder. With Firebird database you\n"
                                    "should specify full path to database file exactly as it is located on\n"
                                    "server's computer. For example: /srv/firebird/velno.fdb")));
        return false;
    }
    try {
        SetupDbConnection(DatabasePath);
        frmDM->AutoReconnect = true;
        co.Connect();
    } catch (const AppError &e) {
        // A local file exists by now: what failed is the file itself.
        const QString file = cbxServerType->currentIndex() == 0
                                 ? UnopenedDatabaseText(DatabasePath, e.fullText()) + QLatin1Char('\n')
                                 : QString();
        ShowMessage(TranslateText(180, QStringLiteral("Error when trying to connect to DB:")) +
                    QLatin1Char(' ') + file + e.fullText());
        return false;
    }
    return true;
}

void TfrmLogin::passwordError()
{
    ShowError(AppError(TranslateText(61, QStringLiteral("Password is incorrect!")), 61));
    edtUserPsw->clear();
    edtUserPsw->setFocus();
}

void TfrmLogin::LoginWorker(TLoginMode Mode, const QString &Data)
{
    // A badge scanned while an attempt waits or checks is not a second attempt inside the first.
    if (m_attempting) return;
    m_attempting = true;
    const auto attemptDone = qScopeGuard([this] { m_attempting = false; });
    setResult(QDialog::Rejected);
    TLoginThrottle &throttle = WorkstationLoginThrottle();
    try {
        // The order matters: the schema check needs the open connection, and a failure of either
        // skips the throttle, so a database problem is not counted as a wrong password.
        if (ConnectDatabase() && CheckDbVersion(frmDM->co)) {
            Dataset &workers = *frmDM->qryWorkers;
            workers.Close(); // the connection was opened again
            workers.Open();
            const QString password = edtUserPsw->text();
            // Who the attempt names, then that worker's wait after failures, then the check.
            bool named = false;
            if (Mode == lmBarcode) {
                named = LocateWorker(workers, QStringLiteral("barcode"), Data);
            } else if (Mode == lmCard) {
                DebugTrace(QStringLiteral("login via MSR"));
                named = LocateWorker(workers, QStringLiteral("msrdata"), Data);
                DebugTrace(named ? QStringLiteral("worker found") : QStringLiteral("worker not found"));
            } else if (PasswordOnly) {
                // A password that two workers share names nobody.
                const QList<int> rows = RowsWithPassword(workers, password);
                // Rows {1} names the worker in row 1; rows {0, 2} or an empty list names nobody,
                // and workerId becomes 0.
                named = rows.size() == 1;
                if (named) workers.SetCurrentRow(rows.first());
            } else {
                named = LocateWorker(workers, QStringLiteral("login"), edtUserName->text());
            }
            const int workerId = named ? workers.FieldByName(QStringLiteral("workerid")).AsInteger() : 0;
            throttle.WaitForTurn(frmDM->co, workerId);
            // Other handlers may have moved the current row during the wait, and the field reads
            // below would then be another worker's; the id finds the row again.
            if (named) workers.Locate(QStringLiteral("workerid"), workerId); // the wait ran the event loop
            // named says whom the attempt points at, found that the proof held too; they differ
            // for a known user name with a wrong password.
            bool found = false;
            if (Mode != lmPassword) {
                found = named; // a badge or card that names nobody is silent
            } else if (PasswordOnly) {
                found = named;
                if (!found) passwordError();
            } else if (!named) {
                ShowError(AppError(TranslateText(178, QStringLiteral("UserName is incorrect!")), 178));
                edtUserName->setFocus();
            } else {
                found = MatchWorkerPassword(password, workers.FieldByName(QStringLiteral("pwd")).AsString());
                if (!found) passwordError();
            }
            // Tested for every mode after the worker is found, so a matching badge or card of an
            // inactive worker is refused too; found turns false, and the attempt counts as failed
            // with the throttle.
            if (found && workers.FieldByName(QStringLiteral("pwd")).AsString() == InactiveWorkerMark) {
                ShowError(AppError(
                    TranslateText(15350, QStringLiteral("This worker is inactive and cannot log in.")),
                    15350));
                found = false;
            }
            if (found) {
                // Kept for the condition of the update below: if another workstation has changed
                // the password since it was read, no row matches and the newer one stays.
                const QString stored = workers.FieldByName(QStringLiteral("pwd")).AsString();
                CurrentWorkerID = workers.FieldByName(QStringLiteral("workerid")).AsInteger();
                // A clear password of an older database is stored as its hash once it has been used.
                if (Mode == lmPassword && !IsWorkerPasswordHash(stored))
                    frmDM->co.Run(QStringLiteral("update worker set pwd = ? where workerid = ? and pwd = ?"),
                                  {HashWorkerPassword(password), CurrentWorkerID, stored});
                IsAdmin = IsTrueField(workers.FieldByName(QStringLiteral("isadmin")));
                IsCashier = IsTrueField(workers.FieldByName(QStringLiteral("iscashier")));
                IsInvClerk = IsTrueField(workers.FieldByName(QStringLiteral("isinvclerk")));
                IsPurchMan = IsTrueField(workers.FieldByName(QStringLiteral("ispurchman")));
                WorkerLogin = workers.FieldByName(QStringLiteral("login")).AsString();
                // Only a typed password is known; a badge or a card gives none.
                WorkerPassword = Mode == lmPassword ? password : QString();
                LoadSecRights(workers.FieldByName(QStringLiteral("secroleparams")).Value(), WorkerRights);
                if (Services::IsRegistered<TMainFrame>()) Services::Get<TMainFrame>().SetStatusPanel(1, WorkerLogin);
                // The name was not typed in these cases; setting it lets SaveLoginUiSettings and
                // LoginUserName pick it up.
                if (Mode != lmPassword || PasswordOnly) edtUserName->setText(WorkerLogin);
                SaveDatabaseSettings();
                // accept() does not leave this method: exec() returns only after it has ended, so
                // the throttle and LoginUserName lines below still run.
                accept();
            }
            found ? throttle.Succeeded(frmDM->co, workerId) : throttle.Failed(frmDM->co, workerId);
        }
    } catch (const AppError &e) {
        ShowError(e);
    }
    LoginUserName = edtUserName->text();
}

// The dialog is made without a parent and lives until SaveFormPlacement deletes it, so whatever is
// needed from its members has to be taken before that call.
void ShowLoginDialog(bool LogOff)
{
    auto *dialog = new TfrmLogin(LogOff);
    dialog->LoadLoginSettings();
    dialog->lblDBPath->setText(TranslateText(60, QStringLiteral("Path to database:")));
    dialog->lblUserName->setVisible(!dialog->PasswordOnly);
    dialog->edtUserName->setVisible(!dialog->PasswordOnly);
    if (LogOff && Services::IsRegistered<TLoginSteps>()) {
        try {
            Services::Get<TLoginSteps>().AskClockOut();
        } catch (const AppError &e) {
            ShowError(e);
        }
    }
    // A user name still to be typed comes first; a remembered one leaves only the password.
    if (!dialog->PasswordOnly && (LogOff || dialog->edtUserName->text().isEmpty())) {
        dialog->edtUserName->selectAll();
        dialog->edtUserName->setFocus();
    } else {
        dialog->edtUserPsw->setFocus();
    }
    // RestorePlacement is false because LoadLoginSettings has placed the dialog already and
    // fitForm has sized it; a stored width and height could undo that fit.
    LoginOK = ShowPlacedForm(dialog, true, false);
    dialog->SaveLoginUiSettings();
    SaveFormPlacement(dialog, true);
    // Without login steps a successful login leaves AskClockInPending true; a cancelled one clears
    // it.
    if (!LoginOK || !Services::IsRegistered<TLoginSteps>()) {
        AskClockInPending = LoginOK;
        return;
    }
    TLoginSteps &steps = Services::Get<TLoginSteps>();
    steps.RegisterWorkstation();
    AskClockInPending = true;
    steps.AskClockIn();
}

const QString InactiveWorkerMark = QStringLiteral("!inactive");

QString CardTracksHash(const TMSRData &Card)
{
    // The tracks are joined without a separator, and their order and encoding are part of the
    // digest: changing either would stop stored cards from matching.
    const QByteArray tracks = (Card.Track1Data + Card.Track2Data + Card.Track3Data).toLatin1();
    // An MD5 digest is 16 bytes, which Base64 writes as 24 characters, so the cut at 50 leaves it
    // whole.
    return QString::fromLatin1(QCryptographicHash::hash(tracks, QCryptographicHash::Md5).toBase64()).left(50);
}
