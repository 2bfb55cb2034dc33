#include "pos/PosPages.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include "pos/catalog/ItemCats.h"
#include "pos/catalog/ItemMods.h"
#include "pos/catalog/Items.h"
#include "pos/orders/Order.h"
#include "pos/orders/OrderDialogs.h"
#include "pos/setup/ChooseCurrentLocations.h"
#include "pos/setup/SetupPages.h"
#include "pos/setup/Shifts.h"

namespace {

template <class TForm> QWidget *keptPage(QPointer<QWidget> &Form, QWidget *parent)
{
    if (!Form) {
        Form = new TForm(parent);
        Form->hide();
    }
    return Form;
}

} // namespace

bool TPosPages::HasPage(TPosPage page) const
{
    switch (page) {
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
        return true;
    default:
        return false;
    }
}

QWidget *TPosPages::Page(TPosPage page, QWidget *parent)
{
    switch (page) {
    case TPosPage::Items:
        return keptPage<TfrmItems>(frmItems, parent);
    case TPosPage::ItemCats:
        return keptPage<TfrmItemCats>(frmItemCats, parent);
    case TPosPage::ItemMods:
        return keptPage<TfrmItemMods>(frmItemMods, parent);
    case TPosPage::Shifts:
        return keptPage<TfrmShifts>(m_pages[page], parent);
    case TPosPage::Discounts:
        return keptPage<TfrmDiscounts>(m_pages[page], parent);
    case TPosPage::OrderTypes:
        return keptPage<TfrmOrderTypes>(m_pages[page], parent);
    case TPosPage::OrderTags:
        return keptPage<TfrmOrderTags>(m_pages[page], parent);
    case TPosPage::PriceLevels:
        return keptPage<TfrmPriceLevels>(m_pages[page], parent);
    case TPosPage::Workstations:
        return keptPage<TfrmWorkstations>(m_pages[page], parent);
    case TPosPage::SalesLocations:
        return keptPage<TfrmSalesLocations>(m_pages[page], parent);
    case TPosPage::StockLocations:
        return keptPage<TfrmStockLocations>(m_pages[page], parent);
    default:
        throw AppError(QStringLiteral("This program has no such point-of-sale page."));
    }
}

void RegisterPosServices()
{
    static TPosPages pages;
    Services::Register<TPosServices>(&pages);
    static TCurrentLocationsDialog currentLocations;
    Services::Register<TCurrentLocations>(&currentLocations);
    static TOrderDialogsService orderDialogs;
    Services::Register<TOrderDialogs>(&orderDialogs);
}

void CreateOrderScreen(QWidget *parent)
{
    if (Services::IsRegistered<TOrderScreen>()) return;
    auto *screen = new TfrmOrder(parent);
    screen->hide();
    Services::Register<TOrderScreen>(screen);
}
