#include "shell/MainWindow.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "shell/About.h"
#include "shell/MainCommands.h"
#include "shell/Prog.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One case's login. The defaults are a worker logged in without flags or rights, so a case names
// only what differs from that.
struct Worker
{
    bool Admin = false, Cashier = false, InvClerk = false, PurchMan = false;
    std::vector<TSecRight> Rights = {};
    bool UseTables = false, UseInventory = false, HideMenu = false, LoggedIn = true;
};

// The order list as the main window sees it: a page it docks.
class MainWindowOrderList : public TOrderList
{
public:
    // The page starts without a parent, and the list registers itself as the service before the
    // window is built in SetUp.
    MainWindowOrderList() : Page(new FakePage(QStringLiteral("Orders"), 170, nullptr))
    {
        Services::Register<TOrderList>(this);
    }
    // The page belongs to the main window once it was docked there.
    ~MainWindowOrderList() override
    {
        // The service goes first, so nobody can ask for a page that is being deleted. If the main
        // window already destroyed the page as its child, the QPointer is null and the delete does
        // nothing.
        Services::Register<TOrderList>(nullptr);
        delete Page;
    }
    QWidget *Widget() override { return Page; }
    void SetListOrderKind(int) override {}
    void SetShowOrderEnabled(bool) override {}
    void SetOpenOnDoubleClick(bool) override {}
    void RefreshOrdersIfVisible() override {}
    void RefreshOrdersList() override {}
    void ShowDeleteOrders() override {}
    QPointer<FakePage> Page;
};

// A main window without its start-up steps, a worker logged in by the test, the hotel front desk, the order
// screen and the order list as stand-ins.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFolder = ProgramDir() + "/";
        ResetSettingsGlobals();
        AskForFeedback = false;
        Prefs = std::make_unique<TPrefs>();
        Prefs->LoadPrefs(TKeltroMemIniFile());
        main = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        main.reset();
        Prefs.reset();
        MemIni.reset();
        logIn({.LoggedIn = false});
    }
    // Overwrites each flag and all rights, so nothing of the previous case's worker stays.
    // ApplyRoleRights comes last because the window has to see the new flags, rights and
    // preferences; a change made after it shows only at the next call.
    void logIn(const Worker &w)
    {
        LoginOK = w.LoggedIn;
        IsAdmin = w.Admin;
        IsCashier = w.Cashier;
        IsInvClerk = w.InvClerk;
        IsPurchMan = w.PurchMan;
        WorkerRights.fill(false);
        for (TSecRight r : w.Rights)
            WorkerRights[r] = true;
        HideMainMenu = w.HideMenu;
        if (Prefs) {
            Prefs->UseTables = w.UseTables;
            Prefs->UseInventoryModule = w.UseInventory;
        }
        if (main) main->ApplyRoleRights();
    }
    QAction *action(const char *name) const { return main->Commands->Action(QLatin1String(name)); }
    // Shortcuts work in the active window only, so tests that send keys call this first. A failed
    // ASSERT leaves this helper alone, and the calling test goes on.
    void showActive()
    {
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    CallLog log;
    TestPrompt prompt;
    FakeHotel hotel{log};
    FakeOrderScreen screen{log};
    MainWindowOrderList orders;
    std::unique_ptr<TfrmMain> main;
};

// The order counts: a case's expected list has to name its entries in this order, as the lists are
// compared whole. Names starting with "mni" are menus, the others commands.
const char *const Probe[] = {
    "mniAction",     "mniView",          "mniHotel",         "mniInventory",  "mniPurchasing",
    "mniAccounting", "mniConfiguration", "mniHelp",          "mniToolbars",   "mniLanguage",
    "actNewOrder",   "actPrintBill",     "actTransferOrder", "actSplitOrder", "actEnterBeginCash",
    "actOrders",     "actClients",       "actGiftCards",     "actReports",    "actEmailSender",
    "actStays",      "actRooms",         "actRoomCleaning",  "actWorkers",    "actSecRoles",
    "actItems",      "actTables",        "actAbout",         "actLogOff",     "actExit"};

// Each case compares the complete list of visible entries, so an entry shown too many fails as
// well as one missing. The clerk and buyer, for example, sees mniInventory and mniPurchasing with
// UseInventory set and neither of them without it.
TEST_F(MainWindowTest, CommandsAndMenusShownFollowTheWorkersFlagsRightsAndSettings)
{
    const struct
    {
        const char *name;
        Worker worker;
        QStringList shown;
    } cases[] = {
        {"before the first login", {.LoggedIn = false}, {"mniHotel", "actLogOff", "actExit"}},
        {"administrator without rights",
         {.Admin = true, .UseTables = true, .UseInventory = true},
         {"mniAction", "mniView", "mniHotel", "mniInventory", "mniPurchasing", "mniConfiguration", "mniHelp",
          "mniToolbars", "mniLanguage", "actEnterBeginCash", "actReports", "actWorkers", "actSecRoles",
          "actItems", "actTables", "actAbout", "actLogOff", "actExit"}},
        {"waiter with order rights",
         {.Rights = {srNewOrder, srSplitOrder, srTransferOrder}, .UseTables = true},
         {"mniAction", "mniView", "mniHotel", "mniHelp", "actNewOrder", "actPrintBill", "actTransferOrder",
          "actSplitOrder", "actGiftCards", "actAbout", "actLogOff", "actExit"}},
        {"front desk with the main menu hidden",
         {.Rights = {srReservationsStays, srRoomCleaning, srClients, srAccounting, srTransferOrder},
          .HideMenu = true},
         {"mniHotel", "mniAccounting", "actClients", "actStays", "actRoomCleaning", "actLogOff", "actExit"}},
        {"cashier, clerk and buyer who edits menu items",
         {.Cashier = true, .InvClerk = true, .PurchMan = true, .Rights = {srItems}, .UseInventory = true},
         {"mniAction", "mniView", "mniHotel", "mniInventory", "mniPurchasing", "mniConfiguration", "mniHelp",
          "mniToolbars", "mniLanguage", "actEnterBeginCash", "actItems", "actAbout", "actLogOff", "actExit"}},
        {"clerk and buyer without the inventory module",
         {.InvClerk = true, .PurchMan = true},
         {"mniAction", "mniView", "mniHotel", "mniHelp", "actAbout", "actLogOff", "actExit"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.worker);
        QStringList shown;
        for (const char *name : Probe) {
            const QString n = QLatin1String(name);
            // A menu has no command of its own in Commands, so its visibility is read from the
            // action that stands for it in the menu bar.
            const QAction *entry =
                n.startsWith("mni") ? main->findChild<QMenu *>(n)->menuAction() : action(name);
            ASSERT_TRUE(entry) << name;
            if (entry->isVisible()) shown << n;
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MainWindowTest, CommandsWithoutTheirWindowsStayDisabled)
{
    // With each right from 0 to SecRightCount - 1 given, a command that is still disabled cannot
    // be so for want of a right.
    std::vector<TSecRight> all;
    for (int r = 0; r < SecRightCount; ++r)
        all.push_back(TSecRight(r));
    logIn({.Admin = true, .Cashier = true, .Rights = all, .UseTables = true, .UseInventory = true});
    const std::pair<const char *, bool> cases[] = {
        {"actStays", true},       {"actClients", true},      {"actNewOrder", true},   {"actSplitOrder", true},
        {"actExit", true},        {"actAbout", true},        {"actFullScreen", true}, {"actReports", false},
        {"actWorkers", true},     {"actSecRoles", true},     {"actPrintBill", false}, {"actStoreSync", false},
        {"actBillConfig", false}, {"actPropSettings", true}, {"actPayMethods", true}, {"actTables", true},
        {"actPreferences", true}};
    for (const auto &[name, enabled] : cases)
        EXPECT_EQ(action(name)->isEnabled(), enabled) << name;
}

// The order screen is made with the session's pages, after the login: its commands are available from then
// on, without a second login.
TEST_F(MainWindowTest, OrderCommandsAreAvailableOnceTheSessionsPagesAreMade)
{
    // Takes the order screen away, as it is before the session's pages are made, and logs in
    // without it.
    Services::Register<TOrderScreen>(nullptr);
    logIn({.Admin = true, .Rights = {srNewOrder}, .UseTables = true});
    EXPECT_FALSE(action("actNewOrder")->isEnabled());
    EXPECT_FALSE(action("actViewTablesPlan")->isEnabled());
    Services::Register<TOrderScreen>(&screen);
    // No logIn follows the registration, so this call itself has to bring the commands up to date.
    main->CreateSessionForms();
    EXPECT_TRUE(action("actNewOrder")->isEnabled());
    EXPECT_TRUE(action("actViewTablesPlan")->isEnabled());
}

// Covers the three things that can stop a key: a missing right, no current order (order id 0), and
// the order screen having disabled the command. An empty call list means that the key did nothing.
TEST_F(MainWindowTest, KeyRunsItsCommandOnlyWhileTheCommandIsShownAndEnabled)
{
    showActive();
    Prefs->AwaysNewOrder = true;
    const struct
    {
        const char *name;
        Qt::Key key;
        std::vector<TSecRight> rights;
        int orderId;
        bool disabledByScreen;
        QStringList calls;
    } cases[] = {
        {"new order without right 11", Qt::Key_Insert, {srOrders}, 0, false, {}},
        {"new order with right 11", Qt::Key_Insert, {srNewOrder}, 0, false, {"NewOrder 0", "GetOrder"}},
        {"split without right 4", Qt::Key_F5, {srNewOrder}, 7, false, {}},
        {"split with right 4", Qt::Key_F5, {srSplitOrder}, 7, false, {"SplitOrder 7", "cbxTablesChange"}},
        {"split without a current order", Qt::Key_F5, {srSplitOrder}, 0, false, {}},
        {"split disabled by the order screen", Qt::Key_F5, {srSplitOrder}, 7, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Comes before the enabled state is set below, because it applies the rights again and the
        // case's own state has to be the last word.
        logIn({.Rights = c.rights});
        screen.OrderId = c.orderId;
        action("actSplitOrder")->setEnabled(!c.disabledByScreen);
        QTest::keyClick(main.get(), c.key);
        EXPECT_EQ(log, c.calls);
    }
    // Run from code, a hidden command refuses as well.
    log.clear();
    // A worker without rights, for whom actNewOrder is hidden.
    logIn({});
    action("actNewOrder")->trigger();
    EXPECT_EQ(log, QStringList());
}

// The service commands are in no menu and run from their keys for administrators alone.
TEST_F(MainWindowTest, ServiceKeysWorkOnlyForAdministrators)
{
    showActive();
    prompt.Answer = false; // each command stops at its first question
    for (const char *name : {"actService", "actService2", "actService3", "actSQLConsole"})
        for (const QObject *holder : action(name)->associatedObjects())
            EXPECT_FALSE(qobject_cast<const QMenu *>(holder)) << name;
    const struct
    {
        const char *name;
        Worker worker;
        int questions;
    } cases[] = {{"worker", {}, 0}, {"administrator", {.Admin = true}, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Questions.clear();
        logIn(c.worker);
        // Renumbering and the clean-up stay off without the backup of the end of day.
        for (Qt::Key key : {Qt::Key_S, Qt::Key_D})
            QTest::keyClick(main.get(), key, Qt::ControlModifier | Qt::AltModifier);
        // Without an end-of-day service even the administrator is asked nothing.
        EXPECT_EQ(prompt.Questions.size(), 0);
        EXPECT_FALSE(action("actService")->isEnabled());
        EXPECT_FALSE(action("actService3")->isEnabled());
        // Lives until the end of this round, so the next case starts without the service again.
        // The login is repeated after it because the commands were last worked out while it was
        // missing.
        FakeEndOfDay endOfDay;
        logIn(c.worker);
        QTest::keyClick(main.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        // The administrator gets one question and the prompt answers No; the worker's key press
        // gets as far as no question.
        EXPECT_EQ(prompt.Questions.size(), c.questions);
        EXPECT_TRUE(endOfDay.Backups.isEmpty()) << "No to the question makes no backup";
    }
}

// The daily room charges run behind the progress window, which goes also when the charging fails.
TEST_F(MainWindowTest, DailyRoomChargesRunBehindTheProgressWindow)
{
    logIn({.Rights = {srReservationsStays}});
    QString shown;
    bool fails = false;
    // Called in the middle of the command, the one moment at which the progress window can be
    // seen. The text is noted before the throw, so the failing run checks it too.
    hotel.Charge = [&] {
        if (TfrmProg *window = ProgressWindow(); window && window->isVisible())
            shown = window->lblMsg->text();
        if (fails) throw AppError(QStringLiteral("The stay is locked."));
    };
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "succeeding");
        fails = failing;
        shown.clear();
        prompt.Errors.clear();
        action("actCalcDailyRoomCharges")->trigger();
        EXPECT_EQ(shown, QLatin1String("Calculating daily room charges. Please wait..."));
        // Checked after both runs: an error thrown by the charging must not leave the window
        // standing.
        EXPECT_FALSE(ProgressWindow());
        EXPECT_EQ(prompt.Errors.size(), failing ? 1 : 0);
    }
}

// The call log gives the order of steps. With drawer mode 2 the printer is set up and the drawer
// opened before PayAndCloseOrder; with modes 0 and 1 no printer call comes at all. The window
// chosen for afterwards follows even when the close failed.
TEST_F(MainWindowTest, CloseOrderOpensTheDrawerFirstAndChangesTheWindowWhateverTheCloseDid)
{
    FakeBillPrinter printer(log);
    MemIni = std::make_unique<TKeltroMemIniFile>();
    // The values P and L come back in the expected calls as SetPrinterName P and SetDrawerLDN L.
    MemIni->SetStrings({"[frmBillConfig]", "UseCashDrawer=1", "BillPrinterName=P", "CashDrawerLDN=L"});
    const struct
    {
        const char *name;
        int drawerMode;
        bool drawerSetUp;
        bool closeFails;
        int windowAfter;
        QStringList calls;
        // What error is expected: 0 for none, a positive number for the error with that text
        // number, and -1 for one error whose number is not checked.
        int errorText;
    } cases[] = {
        {"drawer on close, then clients",
         2,
         true,
         false,
         2,
         {"SetPrinterName P", "SetPrinterType 1", "SetDrawerLDN L", "OpenDrawer", "PayAndCloseOrder",
          "OpenClients 0"},
         0},
        {"drawer after the bill: not here", 1, true, false, 0, {"PayAndCloseOrder"}, 0},
        {"failed close still goes to the tables plan",
         0,
         true,
         true,
         3,
         {"PayAndCloseOrder", "btnChooseTableClick"},
         -1},
        {"drawer without a device",
         2,
         false,
         false,
         0,
         {"SetPrinterName P", "SetPrinterType 1", "SetDrawerLDN L", "PayAndCloseOrder"},
         520},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        prompt.Errors.clear();
        logIn({.Rights = {srNewOrder, srClients}, .UseTables = true});
        printer.DrawerMode = c.drawerMode;
        printer.DrawerSetUp = c.drawerSetUp;
        screen.CloseFails = c.closeFails;
        // As the cases show, 2 goes on to the clients, 3 to the tables plan, and 0 makes no
        // further call.
        Prefs->WindowAfterCloseOrder = c.windowAfter;
        action("actCloseOrder")->trigger();
        EXPECT_EQ(log, c.calls);
        // Both -1 and 520 count as one error here. In the 520 case the drawer is not opened, yet
        // the order is still closed.
        ASSERT_EQ(prompt.Errors.size(), c.errorText ? 1 : 0);
        if (c.errorText > 0) {
            EXPECT_EQ(prompt.Errors[0].textNo(), c.errorText);
        }
    }
}

// The stays right wins over the cleaning right when a worker has both, and a worker with neither
// gets the order screen.
TEST_F(MainWindowTest, StartPageFollowsTheStaysAndCleaningRights)
{
    const struct
    {
        const char *name;
        std::vector<TSecRight> rights;
        // A function instead of a pointer, so that the page is looked up after ShowStartPage has
        // run and not when the table is built.
        std::function<QWidget *()> page;
    } cases[] = {
        {"stays",
         {srReservationsStays, srRoomCleaning},
         [&] { return hotel.Pages[THotelPage::Stays].data(); }},
        {"room cleaning", {srRoomCleaning}, [&] { return hotel.Pages[THotelPage::RoomCleaning].data(); }},
        {"order screen", {}, [&] { return screen.Page.data(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logIn({.Rights = c.rights});
        main->ShowStartPage();
        EXPECT_EQ(DockedForm.data(), c.page());
    }
}

// A set-up page with its own Add on Ins, and the order-screen command on Ins for the whole window.
TEST_F(MainWindowTest, InsRunsThePagesAddWhileThePageHasTheFocusAndNewOrderElsewhere)
{
    logIn({.Admin = true, .Rights = {srNewOrder}});
    Prefs->AwaysNewOrder = true;
    showActive();
    QPointer<QWidget> form;
    QWidget *page = ShowDockedForm(
        [](QWidget *parent) { return new FakePage(QStringLiteral("Security Roles"), 0, parent); }, form);
    auto *edit = new QLineEdit(page);
    edit->show();
    int adds = 0;
    auto *add = new QAction(page);
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    // Limits the key to the page and its children. With the default, which covers the whole
    // window, Ins would belong to two actions at once, and Qt runs neither of them when a shortcut
    // is ambiguous.
    add->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(add);
    QObject::connect(add, &QAction::triggered, [&] { ++adds; });

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(DockedForm.data(), page);
    EXPECT_FALSE(log.contains("NewOrder 0"));

    // With the focus outside the page its own Ins is out of reach, so the window's command runs
    // and docks the order screen in the page's place.
    main->setFocus();
    QTest::keyClick(main.get(), Qt::Key_Insert);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(DockedForm.data(), screen.Page.data());
    EXPECT_TRUE(log.contains("NewOrder 0"));

    // A key the focused edit box edits with stays the box's own, whoever else has it.
    int commands = 0;
    // Gives Delete to two further actions, one for the whole window and one for the page, to show
    // that neither takes the key from the edit box.
    for (QWidget *owner : {static_cast<QWidget *>(main.get()), page}) {
        auto *remove = new QAction(owner);
        remove->setShortcut(QKeySequence(Qt::Key_Delete));
        if (owner == page) remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        owner->addAction(remove);
        QObject::connect(remove, &QAction::triggered, [&] { ++commands; });
    }
    // The new order above replaced the page, so it is docked again before its edit box can have
    // the focus.
    DockFormInMain(page);
    edit->setText("abc");
    // With the cursor in front, Delete removes the "a" and leaves "bc"; at the end of the text it
    // would have nothing to remove.
    edit->setCursorPosition(0);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "bc");
    EXPECT_EQ(commands, 0);
}

// Gives the page a constructor with just a parent, for the form of ShowDockedForm that is given
// only a type.
struct RolesPage : FakePage
{
    explicit RolesPage(QWidget *parent) : FakePage("Security Roles", 0, parent) {}
};

TEST_F(MainWindowTest, DockingShowsOnePageAtATimeAndReshowsTheSamePage)
{
    main->show();
    // Remembers the page between calls: the first call fills it, and the second returns the same
    // page instead of making another.
    QPointer<QWidget> roles;
    auto *first = ShowDockedForm<RolesPage>(roles);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), main->pnlMain);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(main->pnlHeader->Caption(), "Security Roles");
    EXPECT_EQ(ShowDockedForm<RolesPage>(roles), first) << "a page is created once";

    FakePage *order = screen.Page;
    DockFormInMain(order);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(order->isVisible());
    EXPECT_EQ(main->pnlHeader->Caption(), "Order");

    // Counted from here, since the order page has already been shown above: docking it again adds
    // one show and ReshowDockedForm a second.
    const int shows = order->Shows;
    DockFormInMain(order);
    EXPECT_EQ(order->Shows, shows + 1) << "docking the page shown hides and shows it again";
    ReshowDockedForm();
    EXPECT_EQ(order->Shows, shows + 2);
    // Docking nothing is no way to empty the window: the current page stays docked.
    DockFormInMain(nullptr);
    EXPECT_EQ(DockedForm.data(), order);
}

// The status bar shows a text whole and cuts it short only in a window too narrow for it, with the whole text
// as its tip. A page's message about its last command goes once another page is docked; the program's own
// message stays.
TEST_F(MainWindowTest, StatusBarShowsWholeTextsAndForgetsAPagesMessageOnLeavingIt)
{
    main->resize(1000, 600);
    main->show();
    const QString server = QStringLiteral(
        "The report server listens on port 8000. The front desk's web server listens on port 8080.");
    SetStatusText(server);
    QLabel *panel = main->lblStatus0;
    // The width the text needs in the label's own font. Comparing it with the room there is keeps
    // the check on the tip independent of the font installed.
    const int whole = panel->fontMetrics().horizontalAdvance(server);
    for (const int width : {1000, 465}) {
        SCOPED_TRACE(width);
        main->resize(width, 600);
        // A resize only posts the request for a new layout. Sending it now gives the label its
        // final width before it is measured.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const bool fits = panel->contentsRect().width() >= whole;
        // Makes sure that the two widths cover both cases: the text fits at 1000 and does not at
        // 465.
        EXPECT_EQ(fits, width == 1000);
        EXPECT_EQ(panel->toolTip(), fits ? QString() : server);
        // The label keeps the whole text even when it has room for only a part, so whoever reads
        // it back gets the full message.
        EXPECT_EQ(panel->text(), server);
        SaveRendering(QStringLiteral("main-status-bar-%1").arg(width), main.get());
    }

    main->resize(1000, 600);
    QPointer<QWidget> roles;
    QWidget *page = ShowDockedForm<RolesPage>(roles);
    // Ties the message to the page, which is why docking the order screen clears it. The text set
    // with SetStatusText below belongs to no page and outlasts the next docking.
    SetPageStatusText(page, QStringLiteral("Reservation 3 saved."));
    EXPECT_EQ(panel->text(), "Reservation 3 saved.");
    DockFormInMain(screen.Page);
    EXPECT_EQ(panel->text(), QString()) << "another page docked";
    SetStatusText(server);
    DockFormInMain(page);
    EXPECT_EQ(panel->text(), server);
}

// A set-up page as the main window docks it: a form of its own with an OK button, as the main window has one.
class TfrmSetupPage : public QWidget
{
    Q_OBJECT
public:
    // The button starts with a text that is in neither language file, so a translation that did
    // not happen would show. Q_OBJECT gives the class its own name at run time, the same as its
    // section in those files.
    explicit TfrmSetupPage(QWidget *parent) : QWidget(parent)
    {
        (new QPushButton(QStringLiteral("design"), this))->setObjectName(QStringLiteral("btnOK"));
    }
};

// After a language switch a docked page shows the texts of its own section, not the main window's.
TEST_F(MainWindowTest, ADockedPageShowsItsOwnTextsAfterALanguageSwitch)
{
    QTemporaryDir dir;
    AppFolder = dir.path() + "/";
    ASSERT_TRUE(QDir(dir.path()).mkdir("Language"));
    // Each file gives btnOK two texts, one for the main window and one for the page, so a lookup
    // in the wrong section would show "Main Beta" instead of "Page Beta".
    for (const char *language : {"Alpha", "Beta"}) {
        QFile file(dir.filePath(QStringLiteral("Language/%1.lng").arg(language)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Strings]\nLanguageName=%1\n[TfrmMain]\nbtnOK=Main %1\n[TfrmSetupPage]\n"
                                  "btnOK=Page %1\n")
                       .arg(language)
                       .toUtf8());
    }
    // Made after AppFolder was changed and the files were written, as the directory given next is
    // relative to that folder and is to list both languages.
    TagTranslator translator;
    translator.SetDirectory("Language");
    translator.SetLanguage("Alpha");
    main->show();
    QPointer<QWidget> form;
    QWidget *page = ShowDockedForm<TfrmSetupPage>(form);
    auto *ok = page->findChild<QPushButton *>("btnOK");
    EXPECT_EQ(ok->text(), "Page Alpha");
    // The page is already docked and is not created again, so the switch itself has to renew its
    // texts.
    translator.SetLanguage("Beta");
    EXPECT_EQ(ok->text(), "Page Beta");
}

// A page whose typed work is saved when it is left, as the stay page saves its stay; the save refuses while
// the work is not Saveable (a check-out date before the check-in date).
class TfrmEditPage : public QWidget
{
public:
    using QWidget::QWidget;
    // Starts as false, so the first attempt to leave the page fails until the test allows it.
    bool Saveable = false;
    QString Typed, Saved;

protected:
    // Hiding is how the page learns that it is being left. Saved is set only after the check, so a
    // refused save leaves it as it was, and the error thrown inside RunPageCommand reaches the
    // user as a message.
    void hideEvent(QHideEvent *event) override
    {
        RunPageCommand([this] {
            if (!Saveable)
                throw AppError(QStringLiteral("Check Out date cannot be earlier than Check In date."));
            Saved = Typed;
        });
        QWidget::hideEvent(event);
    }
};

// Closing the program leaves the page shown, which saves what was typed there; when that save fails the
// reason is shown and the program stays open on the page with the typed work. Once the work can be saved, it
// closes.
TEST_F(MainWindowTest, ExitStaysOpenOnAPageWhoseWorkCannotBeSaved)
{
    showActive();
    QPointer<QWidget> form;
    auto *page = ShowDockedForm<TfrmEditPage>(form);
    page->Typed = QStringLiteral("late arrival");
    // QWidget::close returns false when the window refuses to close. The page was hidden for the
    // attempt to save, so it has to be visible and docked again afterwards.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(DockedForm.data(), page);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"Check Out date cannot be earlier than Check In date."}));
    EXPECT_TRUE(page->Saved.isEmpty());
    SaveRendering(QStringLiteral("shell-exit-kept-open"), main.get());

    page->Saveable = true;
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(page->Saved, "late arrival");
    // Still the one error of the first attempt: the second close saved without a message.
    EXPECT_EQ(prompt.Errors.size(), 1);
}

// The results match (right - width) / button + 0.5, rounded with halves going to the even number.
// For 1100 that is 1 + 0.5 = 1.5, giving 2; for 1200 it is 2.5, giving 2 as well; for 700 it is
// -2.5, giving -2. A result of zero or less means that there is nothing to hide.
TEST(ToolbarOverflow, RoundsHalvesToEven)
{
    const struct
    {
        int right, width, button, n;
    } cases[] = {{1000, 1000, 100, 0}, {1100, 1000, 100, 2}, {1200, 1000, 100, 2}, {1250, 1000, 100, 3},
                 {1300, 1000, 100, 4}, {900, 1000, 100, 0},  {700, 1000, 100, -2}};
    for (const auto &c : cases)
        EXPECT_EQ(ToolbarOverflow(c.right, c.width, c.button), c.n) << c.right << " " << c.width;
}

TEST_F(MainWindowTest, NarrowWindowHidesTheRightToolbarButtonsOneByOne)
{
    std::vector<TSecRight> all;
    for (int r = 0; r < SecRightCount; ++r)
        all.push_back(TSecRight(r));
    main->show();
    // Where Log Off ends with every button shown: eleven buttons of 86 pixels and 4 before each stand before
    // it.
    logIn({.Admin = true, .Cashier = true, .Rights = all, .UseTables = true});
    // Wide enough to show all the buttons, so the right edge measured next is the one before any
    // button is hidden.
    main->resize(1600, 600);
    TKeltroButton *logOff = main->Commands->btnChangeServer;
    const int right = logOff->mapTo(main.get(), QPoint(logOff->width(), 0)).x();
    // The widths are steps of half a button of 86 pixels. At right - 43 the overflow is 0.5 + 0.5
    // = 1, at right - 86 it is 1.5 and rounds to 2, at right - 215 it is 3 and at right - 301 it
    // is 4. The buttons go in the order email, shifts, reports, tables plan. The last case has
    // ample room, but lacks the right for the email button.
    const struct
    {
        const char *name;
        std::vector<TSecRight> rights;
        int width;
        QStringList shown;
    } cases[] = {
        {"Log Off just fits: all four",
         all,
         right,
         {"btnViewTablesPlan", "btnShifts", "btnReports", "btnEmailSender"}},
        {"n = 1", all, right - 43, {"btnViewTablesPlan", "btnShifts", "btnReports"}},
        {"1.5 rounds to n = 2", all, right - 86, {"btnViewTablesPlan", "btnReports"}},
        {"n = 3", all, right - 215, {"btnViewTablesPlan"}},
        {"n = 4", all, right - 301, {}},
        {"a hidden command keeps its button hidden",
         {srShifts, srViewReports},
         1600,
         {"btnViewTablesPlan", "btnShifts", "btnReports"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logIn({.Admin = true, .Cashier = true, .Rights = c.rights, .UseTables = true});
        main->resize(c.width, 600);
        // A minimum size could keep the window wider than asked, and the case would then test
        // another overflow than its name says.
        ASSERT_EQ(main->width(), c.width);
        QStringList shown;
        // Asks whether each button would show within the toolbar, so the answer depends on the
        // button's own state and not on the windows around it.
        for (TKeltroButton *b : {main->Commands->btnViewTablesPlan, main->Commands->btnShifts,
                                 main->Commands->btnReports, main->Commands->btnEmailSender})
            if (b->isVisibleTo(main->barTools)) shown << b->objectName();
        EXPECT_EQ(shown, c.shown);
        // Log Off stays whole inside the window.
        EXPECT_LE(logOff->mapTo(main.get(), QPoint(logOff->width(), 0)).x(), c.width);
    }
}

TEST_F(MainWindowTest, AboutOpensCentredOnTheScreenAndKeepsItsPlacementWhenClosed)
{
    // The dialog's placement is stored here when it closes, so the object has to exist before the
    // command runs.
    MemIni = std::make_unique<TKeltroMemIniFile>();
    logIn({});
    // A window away from the screen's centre, so that centring on it would show.
    main->setGeometry(0, 0, 465, 365);
    main->show();
    QPoint centre, screenCentre;
    // Set up before the command is run, because a modal dialog holds Run until it is closed. The
    // handler measures the dialog while it is open and then rejects it, which lets Run return.
    OnNextModal([&](QWidget *about) {
        EXPECT_EQ(about->objectName(), "frmAbout");
        centre = about->frameGeometry().center();
        screenCentre = about->screen()->availableGeometry().center();
        static_cast<QDialog *>(about)->reject();
    });
    ASSERT_TRUE(main->Commands->Run(action("actAbout")));
    // Within the width of the window frame, which is not known before the window is shown.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 8);
    // The default of 0 would come back if closing had stored no width.
    EXPECT_GT(MemIni->ReadInteger("frmAbout", "Width", 0), 0);
}

// An empty version gives a label of its own instead of "Version" with nothing after it. The last
// check makes sure that the build does supply a version.
TEST(About, VersionLabelNamesTheBuildsVersionOrUnknown)
{
    EXPECT_EQ(VersionLabelText("12.0.0"), "Version 12.0.0");
    EXPECT_EQ(VersionLabelText(""), "Version unknown");
    EXPECT_FALSE(ProgramVersion().isEmpty());
}

} // namespace

#include "MainWindowTest.moc"
