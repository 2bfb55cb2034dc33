#pragma once
#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;
class TKeltroButton;
class TKeltroPanel;
struct TPrefsControl;

// The preferences dialog "Preferences": the workstation's settings object, the main window's own settings
// and the autostart entry, on 26 pages chosen in a tree. The plain controls are made from one table
// (shell/PreferencesPages.h) and named after their keys. OK converts every field first and takes nothing over
// when one cannot be read; fonts, fill colours, the worker-log events and an FTP target left or tested
// change at once and stay on Cancel. Nothing is written to the settings file here.
class TfrmPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPreferences(QWidget *parent = nullptr);

    QTreeWidget *trwPreferences;
    QStackedWidget *ctlPreferences, *pgcCCGateways;
    std::vector<QWidget *> Pages; // by page number
    TKeltroButton *btnOK, *btnCancel, *btnHelp;
    QCheckBox *chkAutostart;
    TKeltroButton *btnChooseEvents;
    // Fonts
    QListWidget *lstFonts;
    TKeltroPanel *pnlTest;
    TKeltroButton *btnFont, *btnFillColor;
    // FTP targets
    QComboBox *cbxFTPServer, *cbxFTPReportType;
    QLineEdit *edtFTPSite, *edtFTPPort, *edtFTPUserName, *edtFTPUserPassword, *edtFTPRemoteFolder,
        *edtFTPFileName;
    QCheckBox *chkFTPPassive;
    TKeltroButton *btnTestConnection, *btnSound;
    QLabel *lblFTPStatus;
    // Lists that are not coded by position
    QComboBox *cbxDefaultPriceLevel, *cbxBarcodeReaderLDN, *cbxMSRLDN, *cbxCallerIDComPort,
        *cbxCallerIDDevice, *cbxCallerIDInitCmd, *cbxCallerIDComSpeed, *cbxCCPadType, *cbxCCSecureDevice;
    QLabel *lblCallerIDInitCmd;
    // Turnover discounts
    QTableWidget *grdTurnover;
    TKeltroButton *btnAddTurnover, *btnDeleteTurnover;

    // The number of the FTP target shown: 0 "Main", 1 "Secondary".
    int FTPServerIndex() const { return m_ftpServer; }

    void ShowPage(int Page);
    // The font entry's font and fill colour on the test panel.
    void lstFontsChange();
    void btnFontClick();
    void btnFillColorClick();
    // Takes the shown target over into the settings, then shows the other one.
    void cbxFTPServerChange();
    void btnTestConnectionClick();
    void btnChooseEventsClick();
    void btnSoundClick();
    void btnAddTurnoverClick();
    void btnDeleteTurnoverClick();
    // Reads every control first; takes them over only when all of them can be read.
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makePage(int Page, QStackedWidget *Stack);
    void makePlainControls();
    void makeFonts();
    void makeFtpGroup();
    void makeSpecialControls();
    void makeTurnoverGrid();
    // Adds a captioned control to the page's form.
    void addRow(int Page, const QString &Caption, QWidget *Control, const char *LabelName = nullptr);
    void LoadValues();
    // On showing: the first font entry, the nodes' captions from their pages, Help with ShowHelpButtons.
    void Activate();
    void ShowFTPServer();
    void TakeOverFTPServer();
    void CallerIDDeviceChange();

    int m_ftpServer = 0;
    std::vector<std::pair<const TPrefsControl *, QWidget *>> m_controls;
    QHash<int, QWidget *> m_pageWidgets;
};

// Makes the dialog, shows it modally at its designed place and frees it; its placement is saved under
// "frmPreferences". After OK the page docked in the main window is shown again so that it takes the new
// settings. True when it closed with OK.
bool ShowPreferences();
