#include "shell/MainWindow.h"
#include "data/DM.h"
#include "data/FormPlacement.h"
#include "data/Login.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/Welcome.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "data/services/WebServerServices.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/controls/KeltroThemesMan.h"
#include "foundation/controls/Tip.h"
#include "foundation/controls/TouchPanel.h"
#include "foundation/system/DebugTrace.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "logic/InvChange.h"
#include "logic/SharedLookups.h"
#include "logic/WorkerLog.h"
#include "pos/PosPages.h"
#include "shell/MainCommands.h"
#include "shell/PageKeys.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

TfrmMain *frmMain = nullptr;

namespace {

const QString ProductTitle = QStringLiteral("Keltro Hotel Management System");

// A panel of the status bar: its whole text, cut short with "..." only when the window is too narrow for it,
// and then whole in its tip.
class TStatusPanel : public QLabel
{
public:
    using QLabel::QLabel;
    void SetText(const QString &Text)
    {
        setText(Text);
        fitText();
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        fitText();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, room.width()),
                              foregroundRole());
    }

private:
    void fitText()
    {
        setToolTip(fontMetrics().horizontalAdvance(text()) > contentsRect().width() ? text() : QString());
    }
};

// Keeps the show event from the page it watches.
class TShownAsLeft : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Show; }
};

} // namespace

int ToolbarOverflow(int ChangeServerRight, int WindowWidth, int ButtonWidth)
{
    // The default rounding of the floating-point environment takes halves to the even neighbour.
    return int(std::nearbyint(double(ChangeServerRight - WindowWidth) / ButtonWidth + 0.5));
}

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ProductTitle);
    setMinimumSize(465, 365);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTools = NewKeltroPanel(central, "pnlTools", "");
    pnlTools->setFixedHeight(54);
    barTools = NewKeltroPanel(pnlTools, "barTools", "topbuttons", cslLeftToRight);
    barTools->SetControlsSizing({cslLeftToRight, 4, 4});
    imgLogo = new QLabel(pnlTools);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedWidth(148);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setScaledContents(false);
    auto *tools = new QHBoxLayout(pnlTools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->addWidget(barTools, 1);
    tools->addWidget(imgLogo);
    pnlHeader = NewKeltroPanel(central, "pnlHeader", "mainheader");
    pnlHeader->setFixedHeight(44);
    pnlMain = NewKeltroPanel(central, "pnlMain", "");
    auto *pages = new QVBoxLayout(pnlMain);
    pages->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTools);
    layout->addWidget(pnlHeader);
    layout->addWidget(pnlMain, 1);
    setCentralWidget(central);

    barStatus = new QStatusBar(this);
    barStatus->setObjectName(QStringLiteral("barStatus"));
    lblStatus0 = new TStatusPanel(barStatus);
    lblStatus0->setObjectName(QStringLiteral("lblStatus0"));
    lblStatus1 = new TStatusPanel(barStatus);
    lblStatus1->setObjectName(QStringLiteral("lblStatus1"));
    barStatus->addPermanentWidget(lblStatus0, 1);
    barStatus->addPermanentWidget(lblStatus1);
    setStatusBar(barStatus);

    Commands = new TMainCommands(*this);
    new TPageKeys(pnlMain, this);

    m_parts.Window = this;
    m_parts.imgLogo = imgLogo;
    m_parts.pnlHeader = pnlHeader;
    m_parts.pnlTools = pnlTools;
    m_parts.barStatus = barStatus;
    m_parts.actToolbarStandard = Commands->actToolbarStandard;
    m_parts.actToolbarHeader = Commands->actToolbarHeader;
    m_parts.actToolbarStatus = Commands->actToolbarStatus;
    m_parts.actViewTablesPlan = Commands->actViewTablesPlan;
    m_parts.actGiftCards = Commands->actGiftCards;
    m_parts.mniHotel = Commands->mniHotel;
    m_parts.mniTheme = Commands->mniTheme;
    m_parts.FullScreen = [this] { ToggleFullScreen(); };

    // Before a login the worker-bound menus stay hidden.
    ApplyRoleRights();
    Services::Register<TMainFrame>(this);
}

TfrmMain::~TfrmMain()
{
    DestroySessionForms();
    if (m_created) FormDestroy();
    Services::Register<TMainFrame>(nullptr);
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormCreate()
{
    m_created = true;
    DebugTrace(QStringLiteral("fc 1"));
    if (auto *printer = Services::Slot<TBillPrinterService>()) printer->CreateBillPrinter();
    if (auto *drawer = Services::Slot<TCashDrawerService>()) drawer->CreateCashDrawer();
    BuildLanguageMenu(Commands->mniLanguage, this);
    BuildThemeMenu(Commands->mniTheme, this);
    // Before the login: the login upgrades an older database, which books old stock through the journal.
    RegisterStockJournal(frmDM->co);
    DebugTrace(QStringLiteral("fc 5"));
    LoadConfig();
    LoadSettings();
    CreateDevices();
    DebugTrace(QStringLiteral("fc 11"));
    if (m_endRequested) {
        // Start-up no longer asks anything: the login counts as cancelled.
        LoginOK = false;
        return;
    }
    ShowWelcome();
    // A termination signal during the welcome note: no login is asked for.
    if (m_terminating) {
        LoginOK = false;
        return;
    }
    Login(false);
    if (!LoginOK || m_terminating) {
        m_endRequested = true;
        return;
    }
    WorkerLogger = std::make_unique<TWorkerLog>(frmDM->co);
    // A drawer slip that an earlier run did not print (its printer failed, the run was killed) comes out now.
    if (auto *till = Services::Slot<TTillServices>()) {
        try {
            till->PrintDueDrawerSlips();
        } catch (const AppError &e) {
            ShowError(e);
        }
    }
    DebugTrace(QStringLiteral("fc 21"));
}

void TfrmMain::LoadConfig()
{
    try {
        m_settingsLoaded = LoadConfigFile();
        if (!m_settingsLoaded) ShowConfigFileCorrupted();
    } catch (const AppError &e) {
        // A file that cannot be read: the run goes on with the defaults and ends, and the file stays as it
        // is.
        ShowError(e);
        m_settingsLoaded = false;
        MemIni = std::make_unique<TKeltroMemIniFile>();
    }
    m_endRequested = !m_settingsLoaded;
}

void TfrmMain::CreateDevices()
{
    if (!Prefs) return;
    if (auto *devices = Services::Slot<TScanDeviceServices>()) {
        devices->BarcodeScanner().SetLDN(Prefs->BarcodeReaderLDN);
        devices->CardReader().SetLDN(Prefs->MSRLDN);
    }
    m_callerId.ComPort = Prefs->CallerIDComPort;
    m_callerId.ComSpeed = Prefs->CallerIDComSpeed;
    m_callerId.IsModem = Prefs->CallerIDDevice == QLatin1String("modem");
    m_callerId.InitCmd = Prefs->CallerIDInitCmd;
}

void TfrmMain::Login(bool LogOff)
{
    try {
        ShowLoginDialog(LogOff);
    } catch (const AppError &e) {
        // The steps after the dialog (workstation, clock-in) failed: the worker is logged in all the same.
        ShowError(e);
    }
    ApplyRoleRights();
    if (LoginOK) ApplyWebServers();
    // A cancelled login ends the program; the shut-down steps still save the settings.
    if (!LoginOK && LogOff) QCoreApplication::exit(0);
}

void TfrmMain::ApplyWebServers()
{
    if (auto *servers = Services::Slot<TWebServerServices>(); servers && Prefs)
        servers->ApplyServerSettings(Prefs->UseWebServer, Prefs->UseAPIServer);
}

void TfrmMain::CreateSessionForms()
{
    const auto keep = [this](QWidget *page) {
        QPointer<QWidget> form;
        CreateDockedForm(
            [page](QWidget *panel) {
                page->setParent(panel);
                return page;
            },
            form);
    };
    CreateOrderScreen(pnlMain);
    CreateOrderList(pnlMain);
    if (auto *screen = Services::Slot<TOrderScreen>()) keep(screen->Widget());
    if (auto *list = Services::Slot<TOrderList>()) keep(list->Widget());
    if (auto *hotel = Services::Slot<THotelServices>())
        for (THotelPage page : {THotelPage::Stays, THotelPage::RoomCleaning})
            if (hotel->HasPage(page)) keep(hotel->Page(page, pnlMain));
    if (auto *catalogue = Services::Slot<TReportsCatalogue>()) catalogue->CreateReportsModule();
    if (!frmTip) frmTip = new TfrmTip(this);
    if (auto *orders = Services::Slot<TOrderDialogs>()) orders->CreateSharedDialogs();
    // The order screen's service came after the login's rules were applied: its commands (New Order, the
    // tables plan) are available from this first session on.
    ApplyRoleRights();
}

void TfrmMain::DestroySessionForms()
{
    delete frmTip;
    qDeleteAll(pnlMain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    if (auto *catalogue = Services::Slot<TReportsCatalogue>()) catalogue->FreeReportsModule();
}

bool TfrmMain::EndRequested() const
{
    return m_endRequested;
}

void TfrmMain::LoadSettings()
{
    SetStatusPanel(0, QString());
    ::LoadSettings(m_parts);
    ApplyRoleRights();
}

bool TfrmMain::ToolbarShown() const
{
    return Commands->actToolbarStandard->isChecked() || Commands->actToolbarHeader->isChecked();
}

void TfrmMain::WatchToolbars(QObject *Receiver, std::function<void()> Changed)
{
    for (QAction *bar : {Commands->actToolbarStandard, Commands->actToolbarHeader})
        connect(bar, &QAction::toggled, Receiver, [Changed] { Changed(); });
}

void TfrmMain::ApplyUISettings()
{
    ::ApplyUISettings(m_parts);
    FitToolbar();
}

void TfrmMain::ToggleFullScreen()
{
    const bool framed = !windowFlags().testFlag(Qt::FramelessWindowHint);
    setWindowFlag(Qt::FramelessWindowHint, framed);
    showMaximized();
}

void TfrmMain::FitToolbar()
{
    if (!Commands) return; // a command changed while the window is still being built
    // Where the Log Off button ends with every button its command shows, so that hiding buttons here does not
    // move it and change the count at the next resize.
    int right = barTools->mapTo(this, QPoint(0, 0)).x();
    for (TKeltroButton *button : Commands->ToolButtons) {
        const bool logOff = button == Commands->btnChangeServer;
        if (logOff || button->Action()->isVisible())
            right += barTools->ControlsSizing().HorizontalSpacing + button->width();
        if (logOff) break;
    }
    const int n = ToolbarOverflow(right, width(), Commands->btnClients->width());
    const std::pair<TKeltroButton *, int> narrow[] = {{Commands->btnEmailSender, 0},
                                                      {Commands->btnShifts, 1},
                                                      {Commands->btnReports, 2},
                                                      {Commands->btnViewTablesPlan, 3}};
    for (const auto &[button, limit] : narrow)
        button->setVisible(button->Action()->isVisible() && n <= limit);
}

QWidget *TfrmMain::ClientPanel()
{
    return pnlMain;
}

void TfrmMain::SetHeaderCaption(const QString &Caption)
{
    pnlHeader->SetCaption(Caption);
}

void TfrmMain::SetStatusPanel(int Panel, const QString &Text)
{
    static_cast<TStatusPanel *>(Panel == 0 ? lblStatus0 : lblStatus1)->SetText(Text);
}

void TfrmMain::ApplyRoleRights()
{
    Commands->ApplyRoleRights();
    FitToolbar();
}

void TfrmMain::ShowStartPage()
{
    // Nobody logged in (a cancelled login, a corrupted settings file): no page is docked.
    if (!LoginOK) return;
    auto *hotel = Services::Slot<THotelServices>();
    if (WorkerRights[srReservationsStays]) {
        if (hotel && hotel->HasPage(THotelPage::Stays))
            DockFormInMain(hotel->Page(THotelPage::Stays, pnlMain));
    } else if (WorkerRights[srRoomCleaning]) {
        if (hotel && hotel->HasPage(THotelPage::RoomCleaning))
            DockFormInMain(hotel->Page(THotelPage::RoomCleaning, pnlMain));
    } else if (auto *screen = Services::Slot<TOrderScreen>()) {
        DockFormInMain(screen->Widget());
    }
}

void TfrmMain::OpenCashDrawer()
{
    auto *drawer = Services::Slot<TCashDrawerService>();
    if (!drawer || !MemIni) return;
    // The bill configuration's drawer settings as they stand now.
    LoadBillPrinterSettings(*MemIni);
    if (!UseCashDrawer) return;
    if (auto *printer = Services::Slot<TBillPrinterService>()) {
        printer->SetPrinterName(BillPrinterName);
        printer->SetPrinterType(PrinterType);
    }
    drawer->SetDrawerLDN(CashDrawerLDN);
    if (drawer->CheckDrawerCommand()) {
        drawer->OpenDrawer();
        return;
    }
    ShowError(AppError(
        TranslateText(520, QStringLiteral("Logical Device Name for Cash Drawer is not specified.")), 520));
    if (auto *config = Services::Slot<TBillConfigServices>()) config->ShowBillConfig(1);
}

void TfrmMain::ShowOrdersPage(int Kind)
{
    auto *list = Services::Slot<TOrderList>();
    if (!list) return;
    QPointer<QWidget> form;
    CreateDockedForm(
        [list](QWidget *panel) {
            list->Widget()->setParent(panel);
            return list->Widget();
        },
        form);
    list->SetListOrderKind(Kind);
    list->Widget()->setWindowTitle(TranslateText(170, QStringLiteral("Orders")));
    DockFormInMain(list->Widget());
}

void TfrmMain::ShowVendorOrdersPage(int DocKind)
{
    auto *pos = Services::Slot<TPosServices>();
    auto *dialogs = Services::Slot<TPosDialogs>();
    if (!pos || !dialogs || !pos->HasPage(TPosPage::VOrders)) return;
    QWidget *page = pos->Page(TPosPage::VOrders, pnlMain);
    const QString caption = DocKind == 1   ? TranslateText(646, QStringLiteral("Receiving Vouchers"))
                            : DocKind == 2 ? TranslateText(648, QStringLiteral("Return Vouchers"))
                                           : TranslateText(650, QStringLiteral("Purchase Orders"));
    dialogs->SetVOrdersKind(DocKind, caption);
    page->setWindowTitle(caption);
    DockFormInMain(page);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_firstShowPending) FormShow();
}

void TfrmMain::FormShow()
{
    m_firstShowPending = false;
    ShowStartPage();
    if (Prefs && Prefs->UseCallerID)
        if (auto *devices = Services::Slot<TDeviceServices>())
            devices->StartCallerID(
                m_callerId.ComPort, m_callerId.ComSpeed, m_callerId.IsModem, m_callerId.InitCmd,
                [devices](const TCallerIDData &data) { devices->ShowCallerIDNotification(data); });
}

void TfrmMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FitToolbar();
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    // What was typed on the page shown is saved before anything else ends; a save that fails (the page has
    // shown why) keeps the program open on that page, with the typed work, for the user to mend or undo; only
    // an end the system asks for goes on.
    if (!LeaveDockedForm() && !m_terminating) {
        e->ignore();
        return;
    }
    FormCloseQuery();
    FormClose();
    QMainWindow::closeEvent(e);
}

bool TfrmMain::LeaveDockedForm()
{
    if (!DockedForm || !DockedForm->isVisible()) return true;
    QPointer<QWidget> typedIn = QApplication::focusWidget();
    if (typedIn && !DockedForm->isAncestorOf(typedIn)) typedIn = nullptr;
    const int failed = PageCommandsFailed();
    DockedForm->hide();
    if (PageCommandsFailed() == failed) return true;
    // The save was refused: the page comes back as it was left, its show handler (which reads the page's
    // record again) kept out, so that what was typed stays for the user to mend, where it was typed.
    TShownAsLeft asLeft;
    DockedForm->installEventFilter(&asLeft);
    DockedForm->show();
    if (typedIn) typedIn->setFocus();
    return false;
}

void TfrmMain::Terminate()
{
    m_terminating = true;
    // During the start-up the run ends once the step under way returns: no pages, no message loop.
    m_endRequested = true;
    // A dialog that refuses to close would keep the loop going; each gets one chance.
    QList<QWidget *> asked;
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (asked.contains(modal)) break;
        asked.append(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // Before the message loop the start-up ends by itself once its dialogs are closed; in it, the window
    // closes once the dialogs' own loops have returned.
    if (isVisible()) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfrmMain::FormCloseQuery()
{
    if (m_terminating || !AskForFeedback || !frmTip) return;
    frmTip->lblMessage->setText(
        TranslateText(519,
                      QStringLiteral("You just tried our program. We need to know your feedback in order to "
                                     "improve quality of the program.")) +
        QStringLiteral("\n\nWould you like to answer on few questions about using our program?"));
    frmTip->chkDontShow->setChecked(false);
    if (frmTip->exec() == mrYes) {
        try {
            OpenInstallationPage(QStringLiteral("FeedbackPageUrl"));
        } catch (const AppError &error) {
            ShowError(error);
        }
    }
    AskForFeedback = !frmTip->chkDontShow->isChecked();
}

void TfrmMain::FormClose()
{
    if (!frmDM) return;
    frmDM->AutoReconnect = false;
    frmDM->co.Disconnect();
}

void TfrmMain::FormDestroy()
{
    // First: a request must not run on the settings, devices and printers freed below.
    if (auto *servers = Services::Slot<TWebServerServices>()) servers->StopServers();
    delete frmTouchPanel;
    frmTouchPanel = nullptr;
    // A settings file that failed its check is never written back.
    if (m_settingsLoaded) {
        try {
            SaveSettings(m_parts);
            SaveConfigFile();
        } catch (const AppError &e) {
            ShowError(e);
        }
    }
    MemIni.reset();
    if (auto *devices = Services::Slot<TDeviceServices>()) devices->FreeDevices();
    if (auto *devices = Services::Slot<TScanDeviceServices>()) devices->CloseScanDevices();
    if (auto *drawer = Services::Slot<TCashDrawerService>()) drawer->FreeCashDrawer();
    if (auto *printer = Services::Slot<TBillPrinterService>()) printer->FreeBillPrinter();
    delete ThemesMan;
    FreeStockJournal();
    WorkerLogger.reset();
    Prefs.reset();
}
