#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TKeltroButton;
struct TMSRData;

// How a worker identifies himself at the login.
enum TLoginMode
{
    lmPassword = 0, // the OK button: user name and password, or the password alone
    lmBarcode = 1,  // a scanned badge
    lmCard = 2,     // a swiped card's digest (CardTracksHash)
};

// The login dialog: chooses the database and its settings profile, opens the main data module's connection
// to it (upgrading an older database) and identifies the worker. It closes with OK only for a worker it
// found; every failed attempt leaves it open for another one.
class TfrmLogin : public QDialog
{
    Q_OBJECT
public:
    // IsLogOff: opened by logging off rather than at start-up.
    explicit TfrmLogin(bool LogOff, QWidget *parent = nullptr);
    ~TfrmLogin() override;

    // One attempt: connects, checks the schema, finds the worker by Mode (Data: the scanned barcode or the
    // card digest) and on success sets the login values and closes with OK. After three failed attempts in a
    // row for the worker it names each further one first waits (WorkstationLoginThrottle).
    void LoginWorker(TLoginMode Mode, const QString &Data = QString());
    // Opens frmDM->co on the path and server of the dialog; false after showing why it could not.
    bool ConnectDatabase();
    void SetupDbConnection(const QString &Path);
    void SaveDatabaseSettings();
    void LoadLoginSettings();
    void SaveLoginUiSettings();
    // The settings profiles of the data folder; the box shows only with two or more. Returns their count.
    int FillProfileCombo();

    bool IsLogOff;
    bool PasswordOnly = false;
    bool ShowMore = true; // the short form, offering "More >>"

    QLabel *lblUserName;
    QLineEdit *edtUserName;
    QLabel *lblUserPsw;
    QLineEdit *edtUserPsw;
    TKeltroButton *btnOK;
    TKeltroButton *btnCancel;
    TKeltroButton *btnHelp;
    TKeltroButton *btnMore;
    QWidget *pnlMore; // the full form's part
    QLabel *lblDBPath;
    QLineEdit *edtPath;
    TKeltroButton *btnOpenDBPath;
    QLabel *lblServerType;
    QComboBox *cbxServerType;
    QLabel *lblServerName;
    QLineEdit *edtServerName;
    QLabel *lblConfig;
    QComboBox *cbxConfig;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void fitForm();
    void updateMoreButton();
    void btnMoreClick();
    void btnOpenDBPathClick();
    void cbxServerTypeActivated(int index);
    void cbxConfigChange(int index);
    void passwordError();

    bool m_scannerPushed = false;
    bool m_cardReaderPushed = false;
    bool m_pathChosen = false;
    bool m_showMoreForNonAdmins = true;
    bool m_attempting = false;
};

// Runs the login dialog and, after a successful login, the workstation registration and the clock-in offer;
// a log-off offers the clock-out first. Sets LoginOK: false means the program is to end. Database errors of
// the steps after the dialog are raised.
void ShowLoginDialog(bool LogOff);

// The digest of a swiped card kept in Worker.msrdata: the Base64 text of the MD5 digest of the three tracks.
QString CardTracksHash(const TMSRData &Card);

// A worker marked inactive keeps the rows that name him but no longer logs in: his stored password is this
// mark, which the login refuses whatever is typed, scanned or swiped.
extern const QString InactiveWorkerMark;
