/*
 * Builds the main window's menus, shortcuts and tool bar, and decides which commands a worker sees
 * and may run. Each command pairs a QAction with two rules and a function: Shown controls its
 * visibility, Available tells whether what it needs is present. ApplyRoleRights and
 * UpdateAvailability copy the rules' answers into the actions, and a triggered action goes to Run,
 * which asks the rules again before it executes. The rules read the login, the rights and the
 * registered services at the moment they are called, so the state must be applied again after one
 * of these changes.
 */
#include "shell/MainCommands.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/EndOfDayServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "shell/About.h"
#include "shell/MainWindow.h"
#include "shell/PayMethods.h"
#include "shell/Preferences.h"
#include "shell/Prog.h"
#include "shell/PropSettings.h"
#include "shell/SQLConsole.h"
#include "shell/SecRoles.h"
#include "shell/ServiceCommands.h"
#include "shell/Tables.h"
#include "shell/Workers.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

using Rule = std::function<bool()>;

// Only the right's number is captured. WorkerRights is read on each call, so a rule built before
// the login still answers for the worker who is logged in later.
Rule right(TSecRight r)
{
    return [r] { return WorkerRights[r]; };
}
// Without loaded preferences the answer is false, so commands that depend on tables stay hidden
// instead of reading through a null pointer.
bool usesTables()
{
    return Prefs && Prefs->UseTables;
}
bool usesInventory()
{
    return Prefs && Prefs->UseInventoryModule;
}
bool cashier()
{
    return IsAdmin || IsCashier;
}
// The rule of the Action, View and Help menus.
bool mainMenuShown()
{
    return LoginOK && (IsAdmin || !HideMainMenu);
}
// The two rights are those that open an entry of the Configuration menu to a worker who is no
// administrator: Workers and Menu Items. Without one of them the menu would have nothing to show
// such a worker.
bool configurationShown()
{
    return LoginOK && (IsAdmin || WorkerRights[srCreateWorkers] || WorkerRights[srItems]);
}
const Rule Always = [] { return true; };
const Rule Admin = [] { return IsAdmin; };

// The registration is looked up when the rule is asked, not when the menus are built, so a service
// registered later makes its commands available at the next UpdateAvailability.
template <class Service> Rule has()
{
    return [] { return Services::IsRegistered<Service>(); };
}
// The order screen exists and has that command.
Rule screenHas(TOrderCommand Command)
{
    return [Command] {
        auto *screen = Services::Slot<TOrderScreen>();
        return screen && screen->HasCommand(Command);
    };
}
// The point of sale has that page; with Dialogs, its dialogs too.
Rule hasPosPage(TPosPage page, bool Dialogs = false)
{
    // The slot may be empty, so the null test must come before HasPage. The same pattern serves
    // the hotel and report pages below.
    return [page, Dialogs] {
        auto *pos = Services::Slot<TPosServices>();
        return pos && pos->HasPage(page) && (!Dialogs || Services::IsRegistered<TPosDialogs>());
    };
}

// The hotel front desk has that page.
Rule hasHotelPage(THotelPage page)
{
    return [page] {
        auto *hotel = Services::Slot<THotelServices>();
        return hotel && hotel->HasPage(page);
    };
}

// The reports offer that page.
Rule hasReportPage(TReportPage page)
{
    return [page] {
        auto *pages = Services::Slot<TReportPages>();
        return pages && pages->HasPage(page);
    };
}

// Does nothing without an order list, so callers need not check for one after work that may have
// changed the orders.
void refreshOrdersIfVisible()
{
    if (Services::IsRegistered<TOrderList>()) Services::Get<TOrderList>().RefreshOrdersIfVisible();
}

} // namespace

// The tool bar must be built last, because its buttons look up by name the actions that the menu
// builders have added. The main window is the QObject parent and so deletes this object.
TMainCommands::TMainCommands(TfrmMain &Main) : QObject(&Main), m_main(Main)
{
    setObjectName(QStringLiteral("actMain"));
    BuildActionMenu();
    BuildViewMenu();
    BuildHotelMenu();
    BuildStockMenus();
    BuildConfigurationMenu();
    BuildHelpMenu();
    BuildToolBar();
}

// A TextNo of 0 keeps the caption untranslated. A null Shown leaves the visibility to other code,
// and a null Available counts as available. Without a Menu the command can still be reached by its
// key or a tool button. The returned action lets the caller add a tool tip or keep the pointer.
QAction *TMainCommands::Add(QMenu *Menu, const char *Name, const QString &Caption, int TextNo,
                            const QString &Key, Rule Shown, Rule Available, std::function<void()> Execute)
{
    auto *action = new QAction(TextNo > 0 ? TranslateText(TextNo, Caption) : Caption, &m_main);
    action->setObjectName(QLatin1String(Name));
    if (!Key.isEmpty()) action->setShortcut(QKeySequence(Key));
    // Keys work whether or not the entry's menu is shown; the command's own rule decides.
    m_main.addAction(action);
    if (Menu) Menu->addAction(action);
    // The connection holds the action, not a reference to its entry in m_commands, because that
    // list still grows while the menus are built. Run finds the entry again through the action.
    connect(action, &QAction::triggered, this, [this, action] { Run(action); });
    // The false is ScreenEnabled: UpdateAvailability then sets the enabled state in both
    // directions. BuildActionMenu turns it on for the commands whose state the order screen
    // controls.
    m_commands.push_back({action, std::move(Shown), std::move(Available), false, std::move(Execute)});
    return action;
}

// The rule is only stored here, with the action that stands for the menu in the menu bar. The
// title is first shown or hidden by it in ApplyRoleRights.
QMenu *TMainCommands::AddMenu(const char *Name, const QString &Caption, int TextNo, Rule Shown)
{
    QMenu *menu = m_main.menuBar()->addMenu(TextNo > 0 ? TranslateText(TextNo, Caption) : Caption);
    menu->setObjectName(QLatin1String(Name));
    m_menuRules.push_back({menu->menuAction(), std::move(Shown)});
    return menu;
}

// The separator goes to the current end of the menu, so this call must stand between the Add calls
// it is to divide.
void TMainCommands::AddSeparator(QMenu *Menu, Rule Shown)
{
    m_menuRules.push_back({Menu->addSeparator(), std::move(Shown)});
}

void TMainCommands::BuildActionMenu()
{
    // Either right is enough for printing a bill and closing an order: a worker who may only take
    // new orders must also be able to finish them.
    const Rule orderCommands = [] { return WorkerRights[srNewOrder] || WorkerRights[srOrders]; };
    mniAction = AddMenu("mniAction", QStringLiteral("Action"), 1, mainMenuShown);
    Add(mniAction, "actNewOrder", QStringLiteral("New Order"), 5, QStringLiteral("Ins"), right(srNewOrder),
        has<TOrderScreen>(), [] { ShowNewOrder(1, 0); })
        ->setToolTip(QStringLiteral("Add new order"));
    Add(mniAction, "actPrintNotifications", QStringLiteral("Print Notifications"), 222, QStringLiteral("F7"),
        Always, has<TPaymentServices>(),
        [] { Services::Get<TPaymentServices>().actPrintNotificationsExecute(); });
    Add(mniAction, "actPrintBill", QStringLiteral("Print Bill"), 6, QStringLiteral("F8"), orderCommands,
        has<TPaymentServices>(), [] { Services::Get<TPaymentServices>().actPrintBillExecute(); })
        ->setToolTip(QStringLiteral("Print Bill"));
    Add(mniAction, "actCloseOrder", QStringLiteral("Close Order"), 73, QStringLiteral("F9"), orderCommands,
        screenHas(TOrderCommand::CloseOrder), [this] { actCloseOrderExecute(); });
    // Needs the tables setting as well as the right. With UseTables off the entry is hidden even
    // from a worker who has srTransferOrder.
    Add(
        mniAction, "actTransferOrder", QStringLiteral("Transfer Order"), 221, QStringLiteral("F4"),
        [] { return usesTables() && WorkerRights[srTransferOrder]; }, screenHas(TOrderCommand::TransferOrder),
        [] { Services::Get<TOrderScreen>().TransferOrderToTable(); });
    Add(mniAction, "actSplitOrder", QStringLiteral("Split Order"), 218, QStringLiteral("F5"), right(srSplitOrder),
        screenHas(TOrderCommand::SplitOrder), [this] { actSplitOrderExecute(); });
    // The order screen enables these by the state of its order.
    for (const char *name : {"actPrintNotifications", "actPrintBill", "actCloseOrder", "actTransferOrder",
                             "actSplitOrder"})
        for (Command &c : m_commands)
            if (c.Action->objectName() == QLatin1String(name)) c.ScreenEnabled = true;
    // Has no Available rule because it depends on no service; logging off is done by the main
    // window itself.
    Add(mniAction, "actLogOff", QStringLiteral("Log Off"), 273, QStringLiteral("F10"), Always, nullptr,
        [this] { actLogOffExecute(); });
    Add(mniAction, "actEnterBeginCash", QStringLiteral("Enter Begin Cash"), 365, {}, cashier,
        has<TTillServices>(), [] { Services::Get<TTillServices>().EnterBeginCash(); });
    Add(mniAction, "actReconcileDrawer", QStringLiteral("Reconcile Cash Drawer"), 343, {}, cashier,
        has<TTillServices>(), [] {
            // The order list is read again only when the reconciliation reports true. The end of
            // day below does the same.
            if (Services::Get<TTillServices>().ReconcileDrawer()) refreshOrdersIfVisible();
        });
    Add(mniAction, "actEndOfDay", QStringLiteral("End of Day"), 340, {}, cashier, has<TEndOfDayServices>(),
        [] {
            if (Services::Get<TEndOfDayServices>().RunEndOfDay()) refreshOrdersIfVisible();
        });
    AddSeparator(mniAction, cashier);
    Add(mniAction, "actExit", QStringLiteral("Exit"), 9, QStringLiteral("Ctrl+Q"), Always, nullptr,
        [this] { m_main.close(); });
}

void TMainCommands::BuildViewMenu()
{
    mniView = AddMenu("mniView", QStringLiteral("View"), 3, mainMenuShown);
    Add(mniView, "actOrders", QStringLiteral("Orders..."), 18, {}, right(srOrders), has<TOrderList>(),
        [this] { actOrdersExecute(); });
    // Being registered is not enough here: the hotel service must also say that it can open the
    // client list, which actClientsExecute then calls.
    Add(
        mniView, "actClients", QStringLiteral("Clients..."), 269, {}, right(srClients),
        [] {
            auto *hotel = Services::Slot<THotelServices>();
            return hotel && hotel->HasOpenClients();
        },
        [this] { actClientsExecute(); });
    // Shown by the order commands after a login and by the settings after a change of them.
    actGiftCards =
        Add(mniView, "actGiftCards", QStringLiteral("Gift Cards..."), 0, {}, nullptr, has<TGiftCardServices>(),
            [] { Services::Get<TGiftCardServices>().ShowGiftCards(false); });
    Add(mniView, "actShifts", QStringLiteral("Shifts..."), 339, {}, right(srShifts),
        hasPosPage(TPosPage::Shifts), [this] {
            DockFormInMain(Services::Get<TPosServices>().Page(TPosPage::Shifts, m_main.ClientPanel()));
        });
    Add(
        mniView, "actReports", QStringLiteral("Reports..."), 341, {},
        [] { return IsAdmin || WorkerRights[srViewReports]; }, has<TReportsCatalogue>(),
        [] { Services::Get<TReportsCatalogue>().OpenReportsPage(); })
        ->setToolTip(QStringLiteral("Show reports"));
    Add(mniView, "actNotes", QStringLiteral("Notes..."), 0, {}, right(srNotes),
        hasReportPage(TReportPage::Notes), ReportPage(TReportPage::Notes));
    Add(mniView, "actTasks", QStringLiteral("Tasks..."), 0, {}, right(srTasks),
        hasReportPage(TReportPage::Tasks), ReportPage(TReportPage::Tasks));
    // Takes both the administrator flag and the right, whereas the reports above are open to a
    // worker who has either of the two.
    Add(
        mniView, "actEmailSender", QStringLiteral("Email Sender..."), 622, {},
        [] { return IsAdmin && WorkerRights[srEmailSender]; }, hasHotelPage(THotelPage::EmailSender),
        [this] {
            DockFormInMain(
                Services::Get<THotelServices>().Page(THotelPage::EmailSender, m_main.ClientPanel()));
        });
    Add(mniView, "actStoreSync", QStringLiteral("StoreSync..."), 0, {}, Admin, has<TStoreSyncDialog>(),
        [] { Services::Get<TStoreSyncDialog>().ShowStoreSync(); });
    AddSeparator(mniView, Always);

    // AddMenu makes entries of the menu bar, so a submenu is created on its parent menu, and its
    // rule is added to m_menuRules by hand.
    mniToolbars = mniView->addMenu(TranslateText(270, QStringLiteral("Toolbars")));
    mniToolbars->setObjectName(QStringLiteral("mniToolbars"));
    m_menuRules.push_back({mniToolbars->menuAction(), configurationShown});
    const auto toolbar = [this](const char *name, const QString &caption, int textNo) {
        QAction *action =
            Add(mniToolbars, name, caption, textNo, {}, configurationShown, nullptr, [this] {
                // Qt has already switched the check mark when the command runs, so ApplyUISettings
                // finds the new state in the action.
                m_main.ApplyUISettings();
            });
        action->setCheckable(true);
        // Setting the check mark in code raises toggled but not triggered, so ApplyUISettings does
        // not run while the menus are still being built.
        action->setChecked(true);
        return action;
    };
    actToolbarStandard = toolbar("actToolbarStandard", QStringLiteral("Standard"), 271);
    actToolbarHeader = toolbar("actToolbarHeader", QStringLiteral("Header"), 272);
    actToolbarStatus = toolbar("actToolbarStatus", QStringLiteral("Status"), 0);

    mniLanguage = mniView->addMenu(TranslateText(347, QStringLiteral("Language...")));
    mniLanguage->setObjectName(QStringLiteral("mniLanguage"));
    m_menuRules.push_back({mniLanguage->menuAction(), configurationShown});
    mniTheme = mniView->addMenu(TranslateText(348, QStringLiteral("Theme..")));
    mniTheme->setObjectName(QStringLiteral("mniTheme"));
    Add(mniView, "actThemeEditor", QStringLiteral("Theme Editor"), 0, {}, configurationShown,
        has<TStoreSyncDialog>(), [] { Services::Get<TStoreSyncDialog>().ShowThemeEditor(); });
    Add(mniView, "actFullScreen", QStringLiteral("Full Screen"), 0, QStringLiteral("F11"), Always, nullptr,
        [this] { m_main.ToggleFullScreen(); });
}

void TMainCommands::BuildHotelMenu()
{
    // Returns the function that Add stores. The page is asked for when the command runs, not here,
    // so building the menu creates no hotel page and needs no hotel service.
    const auto page = [this](THotelPage page) {
        return [this, page] {
            DockFormInMain(Services::Get<THotelServices>().Page(page, m_main.ClientPanel()));
        };
    };
    const Rule stays = right(srReservationsStays), config = right(srHotelConfig);
    // The menu title asks for no right. Its entries are filtered one by one, through
    // srReservationsStays, srHotelConfig or srRoomCleaning.
    mniHotel = AddMenu("mniHotel", QStringLiteral("Hotel"), 823, Always);
    Add(mniHotel, "actStayResList", QStringLiteral("Reservations..."), 821, {}, stays,
        hasHotelPage(THotelPage::StayResList), page(THotelPage::StayResList));
    Add(mniHotel, "actStays", QStringLiteral("Stays..."), 822, {}, stays, hasHotelPage(THotelPage::Stays),
        page(THotelPage::Stays));
    Add(mniHotel, "actRooms", QStringLiteral("Rooms..."), 824, {}, config, hasHotelPage(THotelPage::Rooms),
        page(THotelPage::Rooms));
    Add(mniHotel, "actRoomTypes", QStringLiteral("Room Types..."), 825, {}, config,
        hasHotelPage(THotelPage::RoomTypes), page(THotelPage::RoomTypes));
    Add(mniHotel, "actRoomDiscounts", QStringLiteral("Room Discounts..."), 0, {}, config,
        hasHotelPage(THotelPage::RoomDiscounts), page(THotelPage::RoomDiscounts));
    Add(mniHotel, "actRoomCalendar", QStringLiteral("Rooms Calendar"), 826, {}, stays,
        hasHotelPage(THotelPage::RoomCalendar), page(THotelPage::RoomCalendar));
    // This command opens no page, so a registered hotel service is all it needs.
    Add(mniHotel, "actCalcDailyRoomCharges", QStringLiteral("Calculate Daily Room Charges"), 827, {}, stays,
        has<THotelServices>(), [this] { actCalcDailyRoomChargesExecute(); });
    Add(mniHotel, "actRoomCleaning", QStringLiteral("Room Cleaning..."), 1511, {}, right(srRoomCleaning),
        hasHotelPage(THotelPage::RoomCleaning), page(THotelPage::RoomCleaning));
}

void TMainCommands::BuildStockMenus()
{
    const auto page = [this](TPosPage page) {
        return
            [this, page] { DockFormInMain(Services::Get<TPosServices>().Page(page, m_main.ClientPanel())); };
    };
    // The kind selects the documents that the shared page lists: 0 for purchase orders, 1 for
    // receive vouchers and 2 for return vouchers.
    const auto vendorDocs = [this](int kind) { return [this, kind] { m_main.ShowVendorOrdersPage(kind); }; };
    // The module setting binds administrators too: with UseInventoryModule off, neither this menu
    // nor Purchasing is shown to anyone.
    const Rule inventory = [] { return (IsAdmin || IsInvClerk) && usesInventory(); };
    const Rule purchasing = [] { return (IsAdmin || IsPurchMan) && usesInventory(); };
    const Rule accounting = right(srAccounting);

    mniInventory = AddMenu("mniInventory", QStringLiteral("Inventory"), 566, inventory);
    Add(mniInventory, "actPhysInv", QStringLiteral("Physical Inventory..."), 591, {}, inventory,
        hasPosPage(TPosPage::PhysInv), page(TPosPage::PhysInv));
    Add(mniInventory, "actTSlips", QStringLiteral("Transfer Slips..."), 0, {}, inventory,
        hasPosPage(TPosPage::TSlips), page(TPosPage::TSlips));
    Add(mniInventory, "actInvCats", QStringLiteral("Inventory Categories..."), 592, {}, inventory,
        hasPosPage(TPosPage::InvCats), page(TPosPage::InvCats));
    Add(mniInventory, "actInvUnits", QStringLiteral("Inventory Units..."), 828, {}, inventory,
        hasPosPage(TPosPage::InvUnits), page(TPosPage::InvUnits));

    // The true also asks for the registered dialogs, so the three document entries stay disabled
    // when only the page exists.
    const Rule vorders = hasPosPage(TPosPage::VOrders, true);
    mniPurchasing = AddMenu("mniPurchasing", QStringLiteral("Purchasing"), 586, purchasing);
    Add(mniPurchasing, "actPurchaseOrders", QStringLiteral("Purchase Orders..."), 587, {}, purchasing,
        vorders, vendorDocs(0));
    Add(mniPurchasing, "actReceiveVouchers", QStringLiteral("Receive Vouchers..."), 588, {}, purchasing,
        vorders, vendorDocs(1));
    Add(mniPurchasing, "actReturnVouchers", QStringLiteral("Return Vouchers..."), 589, {}, purchasing,
        vorders, vendorDocs(2));
    Add(mniPurchasing, "actVendors", QStringLiteral("Vendors..."), 590, {}, purchasing, has<TPosDialogs>(),
        [] { Services::Get<TPosDialogs>().ShowVendors(0, 0); });

    mniAccounting = AddMenu("mniAccounting", QStringLiteral("Accounting"), 0, accounting);
    Add(mniAccounting, "actTransJournal", QStringLiteral("Transaction Journal..."), 0, {}, accounting,
        hasReportPage(TReportPage::TransJournal), ReportPage(TReportPage::TransJournal));
    Add(mniAccounting, "actAccounts", QStringLiteral("Accounts..."), 0, {}, accounting,
        hasReportPage(TReportPage::Accounts), ReportPage(TReportPage::Accounts));
    Add(mniAccounting, "actCurrencies", QStringLiteral("Currencies..."), 0, {}, accounting,
        hasReportPage(TReportPage::Currencies), ReportPage(TReportPage::Currencies));
}

// Shared by the View and Accounting menus. The service is fetched without a test, so each command
// that uses this must have hasReportPage for the same page as its Available rule.
std::function<void()> TMainCommands::ReportPage(TReportPage page)
{
    return [this, page] { DockFormInMain(Services::Get<TReportPages>().Page(page, m_main.ClientPanel())); };
}

void TMainCommands::BuildConfigurationMenu()
{
    const auto posPage = [this](TPosPage page) {
        return
            [this, page] { DockFormInMain(Services::Get<TPosServices>().Page(page, m_main.ClientPanel())); };
    };
    const auto hotelPage = [this](THotelPage page) {
        return [this, page] {
            DockFormInMain(Services::Get<THotelServices>().Page(page, m_main.ClientPanel()));
        };
    };
    // Stricter than usesTables alone: the table entries are for administrators, and only while the
    // property works with tables.
    const Rule tables = [] { return IsAdmin && usesTables(); };

    mniConfiguration = AddMenu("mniConfiguration", QStringLiteral("Configuration"), 2, configurationShown);
    QMenu *m = mniConfiguration;
    // Always has the same effect here as a null Available rule: the form belongs to the shell and
    // waits for no service.
    Add(m, "actPropSettings", QStringLiteral("Property Settings..."), 11, {}, Admin, Always,
        [] { ShowPropSettings(); });
    Add(m, "actPreferences", QStringLiteral("Preferences..."), 359, {}, Admin, Always,
        [this] { actPreferencesExecute(); })
        ->setToolTip(QStringLiteral("Show program preferences"));
    // Uses the same condition as its part of configurationShown. If one of them changes, the other
    // must follow, or a worker could have the right without a menu to reach the entry.
    Add(m, "actWorkers", QStringLiteral("Workers..."), 12, {}, [] { return IsAdmin || WorkerRights[srCreateWorkers]; },
        Always, [] { ShowDockedForm<TfrmWorkers>(frmWorkers); });
    Add(m, "actSecRoles", QStringLiteral("Security Roles..."), 829, {}, Admin, Always,
        [] { ShowDockedForm<TfrmSecRoles>(frmSecRoles); });
    Add(
        m, "actItems", QStringLiteral("Menu Items..."), 13, {},
        [] { return IsAdmin || WorkerRights[srItems]; }, hasPosPage(TPosPage::Items),
        posPage(TPosPage::Items));
    Add(m, "actItemCats", QStringLiteral("Menu Item Categories..."), 185, {}, Admin,
        hasPosPage(TPosPage::ItemCats), posPage(TPosPage::ItemCats));
    Add(m, "actItemMods", QStringLiteral("Menu Item Modifiers..."), 362, {}, Admin,
        hasPosPage(TPosPage::ItemMods), posPage(TPosPage::ItemMods));
    Add(m, "actTables", QStringLiteral("Tables..."), 14, {}, tables, Always,
        [] { ShowDockedForm<TfrmTables>(frmTables); });
    Add(m, "actTablesPlan", QStringLiteral("Tables Plan..."), 366, {}, tables,
        hasPosPage(TPosPage::TablesPlan), [this] { actTablesPlanExecute(); });
    Add(m, "actBillConfig", QStringLiteral("Bill Configuration..."), 15, {}, Admin, has<TBillConfigServices>(),
        [] { Services::Get<TBillConfigServices>().ShowBillConfig(1); });
    Add(m, "actPayMethods", QStringLiteral("Payment Methods..."), 16, {}, Admin, Always,
        [] { ShowDockedForm<TfrmPayMethods>(frmPayMethods); });
    // The printers page comes from the bill configuration service, not from the point of sale, so
    // it has its own docking call instead of posPage.
    Add(m, "actNPrinters", QStringLiteral("Notification Printers..."), 361, {}, Admin,
        has<TBillConfigServices>(),
        [this] { DockFormInMain(Services::Get<TBillConfigServices>().NPrintersPage(m_main.ClientPanel())); });
    Add(m, "actOrderTypes", QStringLiteral("Order Types..."), 830, {}, Admin,
        hasPosPage(TPosPage::OrderTypes), posPage(TPosPage::OrderTypes));
    Add(m, "actOrderTags", QStringLiteral("Order Tags..."), 0, {}, Admin, hasPosPage(TPosPage::OrderTags),
        posPage(TPosPage::OrderTags));
    Add(m, "actClientTypes", QStringLiteral("Client Types..."), 831, {}, Admin,
        hasHotelPage(THotelPage::ClientTypes), hotelPage(THotelPage::ClientTypes));
    Add(m, "actClientActivities", QStringLiteral("Client Activities..."), 0, {}, Admin,
        hasHotelPage(THotelPage::ClientActivities), hotelPage(THotelPage::ClientActivities));
    Add(m, "actDiscounts", QStringLiteral("Discounts..."), 243, {}, Admin, hasPosPage(TPosPage::Discounts),
        posPage(TPosPage::Discounts));
    Add(m, "actPriceLevels", QStringLiteral("Price Levels..."), 0, {}, Admin,
        hasPosPage(TPosPage::PriceLevels), posPage(TPosPage::PriceLevels));
    Add(m, "actTempates", QStringLiteral("Templates..."), 0, {}, Admin, hasHotelPage(THotelPage::Tempates),
        hotelPage(THotelPage::Tempates));
    Add(m, "actWorkstations", QStringLiteral("Workstations..."), 0, {}, Admin,
        hasPosPage(TPosPage::Workstations), posPage(TPosPage::Workstations));
    Add(m, "actSalesLocations", QStringLiteral("Sales Locations..."), 0, {}, Admin,
        hasPosPage(TPosPage::SalesLocations), posPage(TPosPage::SalesLocations));
    Add(m, "actStockLocations", QStringLiteral("Stock Locations..."), 0, {}, Admin,
        hasPosPage(TPosPage::StockLocations), posPage(TPosPage::StockLocations));
    Add(m, "actChooseLocations", QStringLiteral("Choose Current Locations ..."), 0, {}, Admin,
        has<TCurrentLocations>(), [] { Services::Get<TCurrentLocations>().ShowChooseCurrentLocations(); });

    // The service commands are in no menu, so never shown, and run by their keys; only administrators have
    // them (they delete every business row or run any SQL). Renumbering and the clean-up need the backup
    // before them.
    Add(nullptr, "actService", QStringLiteral("Service"), 0, QStringLiteral("Ctrl+Alt+S"), Admin,
        has<TEndOfDayServices>(), [] { RenumberOrders(); });
    // Passes no Available rule, as does the SQL console, since neither makes the backup first.
    // Renumbering and the clean-up are refused until TEndOfDayServices is registered.
    Add(nullptr, "actService2", QStringLiteral("Service2"), 0, QStringLiteral("Ctrl+Alt+N"), Admin, nullptr,
        [] { SetPresetOrderNo(); });
    Add(nullptr, "actService3", QStringLiteral("Service3"), 0, QStringLiteral("Ctrl+Alt+D"), Admin,
        has<TEndOfDayServices>(), [] { CleanupDatabase(); });
    Add(nullptr, "actSQLConsole", QStringLiteral("SQL Console"), 0, QStringLiteral("Ctrl+Alt+C"), Admin, nullptr,
        [] { ShowSQLConsole(); });
}

void TMainCommands::BuildHelpMenu()
{
    // The entries repeat the menu's rule because ApplyRoleRights and Run judge a command by its
    // own rule and do not look at the menu that holds it.
    mniHelp = AddMenu("mniHelp", QStringLiteral("Help"), 4, mainMenuShown);
    Add(mniHelp, "actHelpContents", QStringLiteral("Contents"), 19, {}, mainMenuShown, nullptr,
        [] { OpenHelpPage(QStringLiteral("msgfirststart")); });
    Add(mniHelp, "actForums", QStringLiteral("Discussion Forums - Users Helping Users"), 2034, {},
        mainMenuShown, nullptr, [] { OpenInstallationPage(QStringLiteral("ForumPageUrl")); });
    Add(mniHelp, "actFeedback", QStringLiteral("Feedback"), 20, {}, mainMenuShown, nullptr,
        [] { OpenInstallationPage(QStringLiteral("FeedbackPageUrl")); });
    Add(mniHelp, "actFacebook", QStringLiteral("Like this product on Facebook"), 2035, {}, mainMenuShown,
        nullptr, [] { OpenInstallationPage(QStringLiteral("SocialPageUrl")); });
    Add(mniHelp, "actBackup", QStringLiteral("Backup"), 0, {}, mainMenuShown, has<TEndOfDayServices>(),
        [] { Services::Get<TEndOfDayServices>().BackupDatabase(true); });
    AddSeparator(mniHelp, Always);
    Add(mniHelp, "actAbout", QStringLiteral("About..."), 357, {}, mainMenuShown, nullptr,
        [this] { ShowAbout(&m_main); })
        ->setToolTip(QStringLiteral("About program"));
}

// ActionName must name a command that was added before, since the button takes its caption and
// state from that action.
TKeltroButton *TMainCommands::AddToolButton(const char *Name, const char *ActionName)
{
    auto *button = new TKeltroButton(m_main.barTools);
    button->setObjectName(QLatin1String(Name));
    button->SetRole(QStringLiteral("maintool"));
    button->SetFlat(true);
    button->SetLayout(blGlyphTop);
    button->SetWordWrap(true);
    button->SetAction(Action(QLatin1String(ActionName)));
    // The caption wraps between words; a word longer than the button widens it ("Reservations...").
    int longestWord = 0;
    for (const QString &word : button->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = qMax(longestWord, button->fontMetrics().horizontalAdvance(word));
    // The width is at least 86 pixels. A longest word of 60 gives 72 and so stays at 86, while one
    // of 90 gives 102. The 12 extra pixels keep the word off the button's edges.
    button->setFixedSize(qMax(86, longestWord + 12), 48);
    ToolButtons.push_back(button);
    return button;
}

void TMainCommands::BuildToolBar()
{
    // Commands of the tool bar alone.
    actViewTablesPlan = Add(nullptr, "actViewTablesPlan", QStringLiteral("Tables Plan..."), 366, {}, nullptr,
                            screenHas(TOrderCommand::ChooseTable),
                            [] { Services::Get<TOrderScreen>().btnChooseTableClick(); });
    // Has the caption and text number of actEndOfDay but is a separate command: the button calls
    // ShowEndOfDayToolbar, the menu entry RunEndOfDay.
    Add(nullptr, "actEndOfDayToolbar", QStringLiteral("End of Day"), 340, {}, cashier,
        has<TEndOfDayServices>(), [] { Services::Get<TEndOfDayServices>().ShowEndOfDayToolbar(); });

    // The order of these calls is the order of the buttons in ToolButtons. Buttons that other code
    // must reach are kept in members as well.
    AddToolButton("btnStayResList", "actStayResList");
    AddToolButton("btnStays", "actStays");
    AddToolButton("btnRoomCalendar", "actRoomCalendar");
    AddToolButton("btnNewOrder", "actNewOrder");
    AddToolButton("btnOrders", "actOrders");
    btnViewTablesPlan = AddToolButton("btnViewTablesPlan", "actViewTablesPlan");
    btnClients = AddToolButton("btnClients", "actClients");
    btnShifts = AddToolButton("btnShifts", "actShifts");
    AddToolButton("btnEndOfDay", "actEndOfDayToolbar");
    btnReports = AddToolButton("btnReports", "actReports");
    btnEmailSender = AddToolButton("btnEmailSender", "actEmailSender");
    // Changing the server is logging off: the button shares the action, and with it the rule, the
    // key and the caption.
    btnChangeServer = AddToolButton("btnChangeServer", "actLogOff");
    // A button follows its command's state; the narrow-window rule runs after it.
    for (TKeltroButton *button : ToolButtons)
        connect(button->Action(), &QAction::changed, &m_main, &TfrmMain::FitToolbar);
}

// Compares object names exactly and returns the first match, so two commands must not share a
// name. An unknown name gives null, which Run refuses because Find then finds no command.
QAction *TMainCommands::Action(const QString &Name) const
{
    for (const Command &c : m_commands)
        if (c.Action->objectName() == Name) return c.Action;
    return nullptr;
}

const TMainCommands::Command *TMainCommands::Find(const QAction *Action) const
{
    for (const Command &c : m_commands)
        if (c.Action == Action) return &c;
    return nullptr;
}

// Sets only the enabled state and leaves the visibility alone. For a ScreenEnabled command it can
// disable but not enable: without an order screen actCloseOrder is greyed out, and once a screen
// offers the command its state is left as it is, for the screen to set.
void TMainCommands::UpdateAvailability()
{
    for (const Command &c : m_commands) {
        const bool available = !c.Available || c.Available();
        // The order screen decides for its commands while it exists.
        if (!available || !c.ScreenEnabled) c.Action->setEnabled(available);
    }
}

// Must run again whenever the login, the rights or the settings behind the rules have changed,
// because the actions keep the last answer until then.
void TMainCommands::ApplyRoleRights()
{
    for (const MenuRule &m : m_menuRules)
        m.Entry->setVisible(m.Shown());
    // Commands with a null Shown rule are passed over. Gift cards and the tool bar's tables plan
    // are such commands and get their visibility just below.
    for (const Command &c : m_commands)
        if (c.Shown) c.Action->setVisible(c.Shown());
    // Gift cards follow the order commands here; the settings decide again when they are applied.
    actGiftCards->setVisible(WorkerRights[srNewOrder] || WorkerRights[srOrders]);
    actViewTablesPlan->setVisible(usesTables());
    UpdateAvailability();
}

// The way by which menus, keys, buttons and other commands start a command. It returns false when
// the command was refused and true when it was run, even if it failed and its error was shown.
bool TMainCommands::Run(QAction *Action)
{
    // The action's state may be older than the rights or services it was set from, so the rules
    // are asked once more. A command whose service has gone since the last update is refused here
    // instead of failing in Execute.
    const Command *c = Find(Action);
    const bool mayRun = c && Action->isVisible() && Action->isEnabled() && (!c->Shown || c->Shown()) &&
                        (!c->Available || c->Available());
    if (!mayRun) {
        // A refused toggle keeps its state.
        if (Action->isCheckable()) Action->setChecked(!Action->isChecked());
        return false;
    }
    // Only AppError is shown here. Another exception passes on to the application's notify, which
    // reports it as well.
    try {
        c->Execute();
    } catch (const AppError &e) {
        ShowError(e);
    }
    return true;
}

void TMainCommands::actOrdersExecute()
{
    m_main.ShowOrdersPage(1);
}

void TMainCommands::actClientsExecute()
{
    Services::Get<THotelServices>().OpenClients(0, 0, 0);
}

void TMainCommands::actLogOffExecute()
{
    // The login may end without a worker, so the start page is opened only when LoginOK is set
    // afterwards.
    m_main.Login(true);
    if (LoginOK) m_main.ShowStartPage();
}

void TMainCommands::actCloseOrderExecute()
{
    // The drawer is opened before the payment, and only in mode 2. Without the bill text service
    // the mode cannot be asked, and the step is left out.
    if (Services::IsRegistered<TBillTextService>() && Services::Get<TBillTextService>().CashDrawerMode() == 2)
        m_main.OpenCashDrawer();
    // What follows the close runs whatever the close did; its error is shown afterwards.
    std::optional<AppError> failure;
    try {
        Services::Get<TOrderScreen>().PayAndCloseOrder();
    } catch (const AppError &e) {
        // The error is copied because the caught object ends with this block, while the copy must
        // last until the follow-up steps are done.
        failure = e;
    }
    // Without preferences the value is 0 and no window opens. The follow-up goes through Run, so a
    // worker without the right to the orders page simply stays where he is, and an AppError raised
    // there is shown without stopping the steps below.
    switch (Prefs ? Prefs->WindowAfterCloseOrder : 0) {
    case 1: Run(Action(QStringLiteral("actOrders"))); break;
    case 2: Run(Action(QStringLiteral("actClients"))); break;
    case 3: Run(actViewTablesPlan); break;
    default: break;
    }
    // Comes after the window change, so that the login is the last thing to happen and the next
    // worker does not land in a window opened for the previous one.
    if (LogOffAfterCloseOrder) Run(Action(QStringLiteral("actLogOff")));
    // When Run started the command, it catches this error and shows it.
    if (failure) throw *failure;
}

void TMainCommands::actSplitOrderExecute()
{
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    const int orderId = screen.CurrentOrderId();
    // An id of 0 or less means there is no order to split, and the command ends without a message.
    if (orderId <= 0) return;
    std::optional<AppError> failure;
    try {
        screen.SplitOrder(orderId);
    } catch (const AppError &e) {
        failure = e;
    }
    // The table box is brought up to date after a failed split too, since the failure is held back
    // until this is done.
    screen.cbxTablesChange();
    if (failure) throw *failure;
}

void TMainCommands::actCalcDailyRoomChargesExecute()
{
    // Declared outside the inner block because the text is shown only after that block has ended.
    QString report;
    {
        ShowProgress(TranslateText(1509, QStringLiteral("Calculating daily room charges. Please wait...")));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The progress window goes also when the charging fails.
        struct Restore
        {
            ~Restore()
            {
                // Qt keeps override cursors on a stack, so the one set above needs exactly one
                // restore.
                QApplication::restoreOverrideCursor();
                HideProgress();
            }
        } restore;
        report = Services::Get<THotelServices>().ChargeDailyStays();
    }
    // By now the block's end has taken away the wait cursor and the progress window, so neither
    // remains over the message. If the charging raises an error, this line is skipped and the
    // error goes to the caller.
    ShowMessage(report);
}

void TMainCommands::actPreferencesExecute()
{
    // The web servers are applied only when the dialog returns true. The interface settings and
    // the order list are brought up to date in either case.
    if (ShowPreferences()) m_main.ApplyWebServers();
    m_main.ApplyUISettings();
    refreshOrdersIfVisible();
}

void TMainCommands::actTablesPlanExecute()
{
    // The page is fetched first, then the plan is built, and docking comes last, so the page is
    // put into the main window with its plan already built.
    QWidget *plan = Services::Get<TPosServices>().Page(TPosPage::TablesPlan, m_main.ClientPanel());
    Services::Get<TPosServices>().BuildTablesPlan();
    DockFormInMain(plan);
}
