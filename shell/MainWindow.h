#pragma once
#include "data/services/MainFrame.h"
#include "shell/MainSettings.h"
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QLabel;
class TKeltroButton;
class TKeltroPanel;
class TMainCommands;
class TfrmTip;

// The one top-level window: the menus and tool bar of every command, a header naming the page shown, the
// client panel in which each screen is docked, and the status bar. It wires commands to the windows and
// services that do the work; the commands themselves live in TMainCommands.
class TfrmMain : public QMainWindow, public TMainFrame
{
    Q_OBJECT
public:
    // Builds the layout, the menus and the tool bar, and registers the window as the main frame. The start-up
    // steps are FormCreate's.
    explicit TfrmMain(QWidget *parent = nullptr);
    // Runs the shut-down steps when FormCreate ran: the settings saved and written back, then the devices,
    // the printer and the servers released.
    ~TfrmMain() override;

    // The start-up steps: the bill printer and cash drawer, the language and theme menus, the settings file
    // (a corrupted one shows text 521 and ends the program, the file left untouched), the settings, the
    // devices, the welcome note, and the login with the HTTP servers.
    void FormCreate();
    // After a successful login: the docked pages and the shared dialogs kept for the rest of the run.
    void CreateSessionForms();
    // The shut-down's first step: the docked pages and the question box go before the settings are saved,
    // so that a page that stores its layout when destroyed still finds the settings to store it in.
    void DestroySessionForms();
    // A termination signal: every open dialog closes as cancelled, then the window as File > Exit closes it,
    // without the feedback question nobody would answer.
    void Terminate();
    // True when start-up decided that the program ends (a corrupted settings file, a cancelled login).
    bool EndRequested() const;
    // False when the settings file failed its check at start-up (it is then never written back).
    bool SettingsLoaded() const { return m_settingsLoaded; }

    // Reads the settings of MemIni into the program and applies them and the rights to the window.
    void LoadSettings() override;
    void ApplyUISettings();
    // The Full Screen command: a window without a border, or framed again; maximised either way.
    void ToggleFullScreen();
    // Hides the right-hand tool-bar buttons that do not fit the window's width.
    void FitToolbar();

    // TMainFrame
    QWidget *ClientPanel() override;
    void SetHeaderCaption(const QString &Caption) override;
    void SetStatusPanel(int Panel, const QString &Text) override;
    void ApplyRoleRights() override;
    void ShowStartPage() override;
    void OpenCashDrawer() override;
    void ShowOrdersPage(int Kind) override;
    bool ToolbarShown() const override;
    void WatchToolbars(QObject *Receiver, std::function<void()> Changed) override;
    void ShowVendorOrdersPage(int DocKind);
    // The login dialog, then the commands shown by the worker's rights and the HTTP servers their settings
    // ask for; a cancelled login ends the program.
    void Login(bool LogOff);
    // Starts the HTTP servers whose settings are on and stops the others, and says so in the status bar.
    void ApplyWebServers();

    TKeltroPanel *pnlTools;
    TKeltroPanel *barTools;
    QLabel *imgLogo;
    TKeltroPanel *pnlHeader;
    TKeltroPanel *pnlMain;
    QStatusBar *barStatus;
    QLabel *lblStatus0;
    QLabel *lblStatus1;
    TMainCommands *Commands = nullptr;
    // The yes/no question with its "do not ask again" box; made after a successful login.
    QPointer<TfrmTip> frmTip;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormShow();
    // Leaves the page shown, which saves what was typed there; false when that save failed and the page
    // stays as it was left, with what was typed and the cursor where it was.
    bool LeaveDockedForm();
    void FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void LoadConfig();
    void CreateDevices();

    TMainWindowParts m_parts;
    bool m_created = false;
    bool m_firstShowPending = true;
    bool m_endRequested = false;
    bool m_terminating = false;
    // The settings file passed its check and is written back at the end.
    bool m_settingsLoaded = false;
    struct
    {
        QString ComPort, InitCmd;
        int ComSpeed = 9600;
        bool IsModem = false;
    } m_callerId;
};

// The main window of the run; null outside it.
extern TfrmMain *frmMain;

// The number of tool-bar buttons by which the Log Off button, ending at ChangeServerRight, sticks out past
// the window's right edge: (right - width) / button width + 0.5, rounded half to even. Measured at its right
// edge, so that a Log Off button starting just inside the window is not left almost wholly outside it.
int ToolbarOverflow(int ChangeServerRight, int WindowWidth, int ButtonWidth);
