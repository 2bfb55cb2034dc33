/*
 * Defines the set-up pages as descriptions handed to TListPage: a table, its columns, its buttons
 * and, for the inventory pages, a dataset of the data module. What a page needs beyond that is
 * added in its constructor body as extra editors on fields of the current row and as handlers for
 * new rows, deletion or Set Current. The location pages rely on the checks and combo fillers of
 * Locations.
 */
#include "pos/setup/SetupPages.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "logic/WorkStation.h"
#include "pos/setup/Locations.h"
#include <QCheckBox>

namespace {

using B = TListButton;

} // namespace

TfrmDiscounts::TfrmDiscounts(QWidget *parent)
    : TListPage({"frmDiscounts",
                 QStringLiteral("Discounts"),
                 QStringLiteral("OrderDisc"),
                 QStringLiteral("orderdiscid"),
                 {ListColumn("disc_perc", "Discount"), ListColumn("disc_name", "Discount name"),
                  ListColumn("disc_note", "Note")},
                 NewEditDeleteSave,
                 QStringLiteral("Discounts"),
                 QStringLiteral("disc_name")},
                parent)
{
    // The position of a caption is the value of disctypeid: Percent is 0 and Currency is 1.
    // Reordering the captions or putting one between them would change the meaning of stored
    // discounts.
    cbxDiscType = AddDropDown("cbxDiscType", QStringLiteral("Discount Type"), QStringLiteral("disctypeid"),
                              {QStringLiteral("Percent"), QStringLiteral("Currency")});
    // A new discount starts as Percent, so its type is set even if the user never touches the
    // drop-down.
    qryList->OnNewRecord = [](Dataset &ds) { ds.FieldByName(QStringLiteral("disctypeid")).SetAsInteger(0); };
}

TfrmOrderTypes::TfrmOrderTypes(QWidget *parent)
    : TListPage({"frmOrderTypes",
                 QStringLiteral("Order Types"),
                 QStringLiteral("OrderType"),
                 QStringLiteral("ordertypeid"),
                 {ListColumn("name", "Name")},
                 NewEditDeleteSave,
                 QStringLiteral("OrderTypes"),
                 QStringLiteral("name")},
                parent)
{
    edtSeries = AddEdit("edtSeries", QStringLiteral("Series:"), QStringLiteral("series"));
    edtTicketCount =
        AddEdit("edtTicketCount", QStringLiteral("Ticket Count:"), QStringLiteral("ticketcount"));
    edtCode = AddEdit("edtCode", QStringLiteral("Code:"), QStringLiteral("code"));
    chkChargeTips = AddCheck("chkChargeTips", QStringLiteral("Charge Tips"), QStringLiteral("chargetips"));
    QStringList flags{QStringLiteral("chargetips")};
    // The field of the first tax carries no number: tax 1 uses calctax, tax 2 uses calctax2, and
    // so on to calctax6. The check box of a tax stands at index tax - 1 in chkCalcTax.
    for (int tax = 1; tax <= 6; ++tax) {
        const QString field = tax == 1 ? QStringLiteral("calctax") : QStringLiteral("calctax%1").arg(tax);
        flags.append(field);
        // The object name is a temporary buffer that lives only until this statement ends, so
        // AddCheck must not keep the pointer.
        chkCalcTax.append(AddCheck(QStringLiteral("chkCalcTax%1").arg(tax).toLatin1().constData(),
                                   QStringLiteral("Calculate Tax %1").arg(tax), field));
    }
    // The list is captured by value because the handler runs after the constructor has returned,
    // when a reference would dangle. It holds seven fields, chargetips and the six taxes, so a new
    // type starts with all of them on.
    qryList->OnNewRecord = [flags](Dataset &ds) {
        for (const QString &flag : flags)
            SetBoolField(ds.FieldByName(flag), true);
    };
}

// The description given to TListPage is the whole page; no extra editors or handlers are needed.
TfrmOrderTags::TfrmOrderTags(QWidget *parent)
    : TListPage({"frmOrderTags",
                 QStringLiteral("Order Tags"),
                 QStringLiteral("OrderTag"),
                 QStringLiteral("ordertagid"),
                 {ListColumn("name", "Name")},
                 NewEditDeleteSave,
                 QStringLiteral("OrderTags"),
                 QStringLiteral("name")},
                parent)
{
}

TfrmPriceLevels::TfrmPriceLevels(QWidget *parent)
    : TListPage({"frmPriceLevels",
                 QStringLiteral("Price Levels"),
                 QStringLiteral("PriceLevel"),
                 QStringLiteral("pricelevelid"),
                 {ListColumn("name", "Name"), ListColumn("markdown", "Markdown %")},
                 NewEditDeleteSave,
                 QStringLiteral("PriceLevels"),
                 QStringLiteral("name")},
                parent)
{
}

// Only Edit and Save are offered, which keeps rows from being added or deleted with this page's
// buttons.
TfrmWorkstations::TfrmWorkstations(QWidget *parent)
    : TListPage({"frmWorkstations",
                 QStringLiteral("Workstations"),
                 QStringLiteral("Workstation"),
                 QString(),
                 {ListColumn("name", "Name")},
                 {B::Edit, B::Save},
                 QStringLiteral("Workstations"),
                 QString()},
                parent)
{
    // The name is shown but cannot be changed, which leaves the code and the sales location to
    // edit.
    qryList->DefineField(QStringLiteral("name")).ReadOnly = true;
    edtCode = AddEdit("edtCode", QStringLiteral("Code:"), QStringLiteral("code"));
    // The list is filled without "All sales locations": its 0 is a choice for filters and must not
    // be stored as a workstation's location.
    cbxSalesLoc =
        AddLookupCombo("cbxSalesLoc", QStringLiteral("Sales Location:"), QStringLiteral("saleslocid"),
                       [](QComboBox *combo) { FillSalesLocationCombo(combo, false); });
}

TfrmSalesLocations::TfrmSalesLocations(QWidget *parent)
    : TListPage({"frmSalesLocations",
                 QStringLiteral("Sales Locations"),
                 QStringLiteral("salesloc"),
                 QStringLiteral("saleslocid"),
                 {ListColumn("name", "Name")},
                 {B::Add, B::Edit, B::Delete, B::Save, B::SetCurrent},
                 QStringLiteral("SalesLocations"),
                 QString()},
                parent)
{
    // Filled without the "All" entry, since a sales location takes its stock from one real stock
    // location.
    cbxStockLoc =
        AddLookupCombo("cbxStockLoc", QStringLiteral("Stock Location"), QStringLiteral("stocklocid"),
                       [](QComboBox *combo) { FillStockLocationCombo(combo, false); });
    BeforeDelete = [](Dataset &ds) {
        // The check throws an AppError naming the workstations that sell from this location, which
        // stops the deletion.
        CheckSalesLocationUnused(ds.FieldByName(QStringLiteral("saleslocid")).AsInteger());
    };
    // Until the next login; the status bar keeps what it shows.
    SetCurrent = [](Dataset &ds) {
        // Both ids come from the same row, so the stock location follows the sales location: a row
        // with saleslocid 2 and stocklocid 5 makes 2 and 5 current.
        SetCurrentLocations(ds.FieldByName(QStringLiteral("saleslocid")).AsInteger(),
                            ds.FieldByName(QStringLiteral("stocklocid")).AsInteger());
    };
}

// Unlike the sales locations page it has no Set Current button, because the current stock location
// is set there together with the sales location.
TfrmStockLocations::TfrmStockLocations(QWidget *parent)
    : TListPage({"frmStockLocations",
                 QStringLiteral("Stock Locations"),
                 QStringLiteral("stockloc"),
                 QStringLiteral("stocklocid"),
                 {ListColumn("name", "Name")},
                 {B::Add, B::Edit, B::Delete, B::Save},
                 QStringLiteral("StockLocations"),
                 QString()},
                parent)
{
    BeforeDelete = [](Dataset &ds) {
        // Two uses block the deletion: a sales location that takes stock from this row, and
        // journal entries booked at it.
        CheckStockLocationUnused(ds.FieldByName(QStringLiteral("stocklocid")).AsInteger());
    };
}

// The page is given the data module's own qryInvCats, so moving, editing or closing the dataset
// here affects whatever else uses that query.
TfrmInvCats::TfrmInvCats(QWidget *parent)
    : TListPage({"frmInvCats",
                 QStringLiteral("Inventory Categories"),
                 QStringLiteral("InvCat"),
                 QString(),
                 {ListColumn("name", "Name")},
                 {B::Add, B::Edit, B::Delete, B::Save},
                 QStringLiteral("InvCats"),
                 QString(),
                 frmDM->qryInvCats},
                parent)
{
}

// Works like the categories page, on the shared qryInvUnits.
TfrmInvUnits::TfrmInvUnits(QWidget *parent)
    : TListPage({"frmInvUnits",
                 QStringLiteral("Inventory Units"),
                 QStringLiteral("InvUnit"),
                 QString(),
                 {ListColumn("name", "Name")},
                 {B::Add, B::Edit, B::Delete, B::Save},
                 QStringLiteral("InvUnits"),
                 QString(),
                 frmDM->qryInvUnits},
                parent)
{
}
