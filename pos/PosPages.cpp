/*
 * Makes the point of sale's pages, dialogs and order screens reachable through the Services
 * registry, so callers need only the service interfaces. TPosPages maps a page key to a widget
 * that is created on demand and kept, some in variables of their own and the others in its map.
 * RegisterPosServices registers objects that live as long as the program, while the order screen
 * and the order list are widgets created separately, once each, under a parent.
 */
#include "pos/PosPages.h"
#include "pos/catalog/DataImport.h"
#include "data/controls/PageCommands.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "pos/catalog/ItemCats.h"
#include "pos/catalog/ItemMods.h"
#include "pos/catalog/Items.h"
#include "pos/inventory/PhysInv.h"
#include "pos/inventory/TSlips.h"
#include "pos/orders/Order.h"
#include "pos/orders/OrderDialogs.h"
#include "pos/orders/Orders.h"
#include "pos/orders/TablesPlan.h"
#include "pos/purchasing/Purchasing.h"
#include "pos/setup/ChooseCurrentLocations.h"
#include "pos/setup/SetupPages.h"
#include "pos/setup/Shifts.h"
#include "pos/setup/StoreSync.h"

bool TPosPages::HasPage(TPosPage page) const
{
    // This list and the switch in Page must name the same pages: one listed only here would make
    // Page throw, and one handled only there would be reported as absent.
    switch (page) {
    case TPosPage::TablesPlan:
    case TPosPage::Items:
    case TPosPage::ItemCats:
    case TPosPage::ItemMods:
    case TPosPage::Shifts:
    case TPosPage::Discounts:
    case TPosPage::OrderTypes:
    case TPosPage::OrderTags:
    case TPosPage::PriceLevels:
    case TPosPage::Workstations:
    case TPosPage::SalesLocations:
    case TPosPage::StockLocations:
    case TPosPage::InvCats:
    case TPosPage::InvUnits:
    case TPosPage::VOrders:
    case TPosPage::PhysInv:
    case TPosPage::TSlips:
        return true;
    default:
        return false;
    }
}

QWidget *TPosPages::Page(TPosPage page, QWidget *parent)
{
    switch (page) {
    case TPosPage::TablesPlan:
        return TablesPlanPage(parent);
    case TPosPage::Items:
        return KeptPage<TfrmItems>(frmItems, parent);
    case TPosPage::ItemCats:
        return KeptPage<TfrmItemCats>(frmItemCats, parent);
    case TPosPage::ItemMods:
        return KeptPage<TfrmItemMods>(frmItemMods, parent);
    case TPosPage::Shifts:
        // Indexing the map adds a null QPointer the first time a page is asked for. A QPointer
        // also turns null when its widget is destroyed, so the entry never holds a dangling page.
        return KeptPage<TfrmShifts>(m_pages[page], parent);
    case TPosPage::Discounts:
        return KeptPage<TfrmDiscounts>(m_pages[page], parent);
    case TPosPage::OrderTypes:
        return KeptPage<TfrmOrderTypes>(m_pages[page], parent);
    case TPosPage::OrderTags:
        return KeptPage<TfrmOrderTags>(m_pages[page], parent);
    case TPosPage::PriceLevels:
        return KeptPage<TfrmPriceLevels>(m_pages[page], parent);
    case TPosPage::Workstations:
        return KeptPage<TfrmWorkstations>(m_pages[page], parent);
    case TPosPage::SalesLocations:
        return KeptPage<TfrmSalesLocations>(m_pages[page], parent);
    case TPosPage::StockLocations:
        return KeptPage<TfrmStockLocations>(m_pages[page], parent);
    case TPosPage::InvCats:
        return KeptPage<TfrmInvCats>(m_pages[page], parent);
    case TPosPage::InvUnits:
        return KeptPage<TfrmInvUnits>(m_pages[page], parent);
    case TPosPage::VOrders:
        return VOrdersPage(parent);
    case TPosPage::PhysInv:
        return KeptPage<TfrmPhysInv>(frmPhysInv, parent);
    case TPosPage::TSlips:
        return TSlipsPage(parent);
    default:
        throw AppError(QStringLiteral("This program has no such point-of-sale page."));
    }
}

void TPosPages::BuildTablesPlan()
{
    if (!frmTablesPlan) throw AppError(QStringLiteral("The tables plan page has not been created."));
    // The cast is unchecked and relies on frmTablesPlan holding nothing but a TfrmTablesPlan.
    auto *plan = static_cast<TfrmTablesPlan *>(frmTablesPlan.data());
    // The mode is set before the build, so the plan is rebuilt in mode 0 whatever mode the page
    // was in.
    plan->PlanMode = 0;
    plan->BuildTablesPlan();
}

void RegisterPosServices()
{
    // The registry is given plain addresses, so the service objects are static: they must outlive
    // this call.
    static TPosPages pages;
    Services::Register<TPosServices>(&pages);
    static TCurrentLocationsDialog currentLocations;
    Services::Register<TCurrentLocations>(&currentLocations);
    static TOrderDialogsService orderDialogs;
    Services::Register<TOrderDialogs>(&orderDialogs);
    static TPurchasingDialogs purchasing;
    Services::Register<TPosDialogs>(&purchasing);
    static TDataImportService dataImport;
    Services::Register<TDataImportDialog>(&dataImport);
    static TStoreSyncService storeSync;
    Services::Register<TStoreSyncDialog>(&storeSync);
}

void CreateOrderScreen(QWidget *parent)
{
    // The test comes before the construction, so a repeated call builds no second screen and
    // ignores its parent argument.
    if (Services::IsRegistered<TOrderScreen>()) return;
    auto *screen = new TfrmOrder(parent);
    // Qt shows a parent's children along with it unless they were hidden explicitly; this keeps
    // the screen out of sight until something shows it.
    screen->hide();
    Services::Register<TOrderScreen>(screen);
}

void CreateOrderList(QWidget *parent)
{
    if (Services::IsRegistered<TOrderList>()) return;
    auto *list = new TfrmOrders(parent);
    list->hide();
    Services::Register<TOrderList>(list);
}
