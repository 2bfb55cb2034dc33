/*
 * Edits the stock settings of the item current in qryItems, shows its stock on hand and books
 * manual stock changes. The boxes are bound straight to qryItems, while two queries with qryItems
 * as master sum InvChange, one at the current stock location and one per location. Signals of
 * qryItems and of the first query lead to ShowItem, which sets the panel, the flags and the
 * figures afresh. The three commands share StockCommand, which books through the stock logic and
 * then reads the item and its stock again. The two queries are opened by Open and closed by Close.
 */
#include "pos/catalog/ItemInventory.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FieldLink.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/ItemStock.h"
#include "logic/MoneyText.h"
#include "logic/WorkStation.h"
#include "pos/catalog/ChooseInvChange.h"
#include "data/controls/PageCommands.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

Dataset &items()
{
    return *frmDM->qryItems;
}

// Asked before a field of the item is read: a closed or empty list has no current row to read
// from.
bool hasItem()
{
    return items().Active() && !items().IsEmpty();
}

// The item's stock at the workstation's current stock location.
void openAtCurrentLocation(Dataset &OnHand)
{
    // The query is closed before its parameter changes, so that the open runs it with the new
    // location. Only stocklocid is set here; itemid follows the master.
    OnHand.Close();
    OnHand.ParamByName(QStringLiteral("stocklocid")).SetAsInteger(CurrentStockLocID);
    OnHand.Open();
}

QHBoxLayout *withButton(QWidget *Control, QWidget *Button)
{
    // Made without a parent: the form layout it is added to takes ownership of it.
    auto *row = new QHBoxLayout;
    row->addWidget(Control, 1);
    row->addWidget(Button);
    return row;
}

} // namespace

TItemInventoryPage::TItemInventoryPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsInventory"));
    Dataset *ds = frmDM->qryItems;
    chkIsSaleItem = NewBoundCheck(this, "chkIsSaleItem", QStringLiteral("Is Sale Item"), ds, QStringLiteral("issaleitem"));
    chkIsStockItem =
        NewBoundCheck(this, "chkIsStockItem", QStringLiteral("Is Stock Item"), ds, QStringLiteral("isstockitem"));
    chkIsPurchaseItem = NewBoundCheck(this, "chkIsPurchaseItem", QStringLiteral("Is Purchase Item"), ds,
                                      QStringLiteral("ispurchaseitem"));
    chkReturnToStock = NewBoundCheck(this, "chkReturnToStock", QStringLiteral("Return to Stock on Refund"), ds,
                                     QStringLiteral("returntostock"));
    chkSerialized = NewBoundCheck(this, "chkSerialized", QStringLiteral("Serialized"), ds, QStringLiteral("serialized"));
    chkSerialized->setVisible(false); // not offered in this product
    chkHasExpDate = NewBoundCheck(this, "chkHasExpDate", QStringLiteral("Has Expiration Date"), ds,
                                  QStringLiteral("hasexpdate"));
    // The link handed back in m_invCatLink is kept because Open needs it to fill the list; the
    // same goes for m_invUnitLink.
    cbxInvCat = NewBoundCombo(this, "cbxInvCat", ds, QStringLiteral("invcatid"), m_invCatLink);
    cbxInvUnit = NewBoundCombo(this, "cbxInvUnit", ds, QStringLiteral("invunitid"), m_invUnitLink);
    btnClearInvCat = NewKeltroButton(this, "btnClearInvCat", QStringLiteral("Clear Inventory Category"));
    btnClearInvUnit = NewKeltroButton(this, "btnClearInvUnit", QStringLiteral("Clear Inventory Unit"));
    // Shown as a quantity before the item list opens, so the box never shows the bare number.
    ShowAsQuantity(ds, QStringLiteral("ropoint"));
    edtROPoint = NewBoundEdit(this, "edtROPoint", ds, QStringLiteral("ropoint"));

    // Rows still without a cost are changes being costed by another workstation: the journal leaves them out
    // of the stock as well. The location is set at each showing.
    qryOnHand = new Dataset(frmDM->co, this);
    // Quantities are summed with their signs and the cost is weighted by them: changes of 10 and
    // -4, both at 2.00, give a quantity of 6 and a cost of 12.00. With no group by, the query
    // returns one row even when no change matches, its sums then being null.
    qryOnHand->SetSQL(QStringLiteral(
        "select sum(c.qty) as onhqty, sum(c.cost * c.qty) as onhcost from Item i join InvChange c on c.itemid = "
        "i.itemid where i.isstockitem = '1' and i.itemid = :itemid and c.stocklocid + 0 = :stocklocid and "
        "c.cost is not null"));
    qryOnHand->SetMasterSource(ds);
    qryStockLocs = new Dataset(frmDM->co, this);
    // The inner join lists just the locations where the item has had changes. One whose changes
    // cancel out, such as 5 and -5, stays listed with 0.
    qryStockLocs->SetSQL(QStringLiteral("select s.name, sum(c.qty) as onhqty from InvChange c join StockLoc s on "
                                        "s.stocklocid = c.stocklocid where c.itemid = :itemid group by s.name "
                                        "order by s.name"));
    qryStockLocs->SetMasterSource(ds);
    ShowAsQuantity(qryStockLocs, QStringLiteral("onhqty"));

    // The figures, the location grid and the stock buttons share this one parent, so ShowItem
    // hides or shows them together.
    pnlStock = new QWidget(this);
    pnlStock->setObjectName(QStringLiteral("pnlStock"));
    const auto value = [this](const char *name) {
        auto *label = NewLabel(pnlStock, name, QString());
        // Lets the user select and copy the figures, which plain labels do not allow.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    txtOnHandQty = value("txtOnHandQty");
    txtTotalCost = value("txtTotalCost");
    txtAvgCost = value("txtAvgCost");
    grdStockLocs = NewDatasetGrid(pnlStock, "grdStockLocs", qryStockLocs,
                                  {{QStringLiteral("name"), QStringLiteral("Name")},
                                   {QStringLiteral("onhqty"), QStringLiteral("On hand qty")}},
                                  m_stockLocsAccess);
    // The rows are sums over many changes, with no single stored row an edit could go to; stock is
    // changed through the buttons below.
    grdStockLocs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *bar = NewButtonBar(pnlStock, "pnlStockButtons", {&btnAddToStock, &btnRemoveFromStock, &btnUpdateStock},
                             {{"btnAddToStock", "Add to Stock"},
                              {"btnRemoveFromStock", "Remove from Stock"},
                              {"btnUpdateStock", "Update Stock"}});
    FitButtonsToCaptions({btnClearInvCat, btnClearInvUnit, btnAddToStock, btnRemoveFromStock, btnUpdateStock});

    auto *stockForm = new QFormLayout;
    stockForm->addRow(NewLabel(pnlStock, "lblOnHandQty", QStringLiteral("On hand qty:")), txtOnHandQty);
    stockForm->addRow(NewLabel(pnlStock, "lblTotalCost", QStringLiteral("Total on hand cost:")), txtTotalCost);
    stockForm->addRow(NewLabel(pnlStock, "lblAvgCost", QStringLiteral("Average on hand cost:")), txtAvgCost);
    auto *stock = new QVBoxLayout(pnlStock);
    stock->setContentsMargins(0, 0, 0, 0);
    stock->addLayout(stockForm);
    stock->addWidget(NewLabel(pnlStock, "lblStockLocs", QStringLiteral("Stock Locations:")));
    stock->addWidget(grdStockLocs, 1);
    stock->addWidget(bar);

    auto *form = new QFormLayout;
    for (QCheckBox *check :
         {chkIsSaleItem, chkIsStockItem, chkIsPurchaseItem, chkReturnToStock, chkSerialized, chkHasExpDate})
        form->addRow(check);
    form->addRow(NewLabel(this, "lblInvCat", QStringLiteral("Inventory Category")),
                 withButton(cbxInvCat, btnClearInvCat));
    form->addRow(NewLabel(this, "lblInvUnit", QStringLiteral("Inventory Unit")),
                 withButton(cbxInvUnit, btnClearInvUnit));
    form->addRow(NewLabel(this, "lblROPoint", QStringLiteral("Reorder point:")), edtROPoint);
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(form, 1);
    columns->addWidget(pnlStock, 1);

    connect(btnClearInvCat, &QAbstractButton::clicked, this,
            [ds] { RunPageCommand([ds] { ClearAndPost(ds, QStringLiteral("invcatid")); }); });
    connect(btnClearInvUnit, &QAbstractButton::clicked, this,
            [ds] { RunPageCommand([ds] { ClearAndPost(ds, QStringLiteral("invunitid")); }); });
    connect(btnAddToStock, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { AddToStock(); }); });
    connect(btnRemoveFromStock, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { RemoveFromStock(); }); });
    connect(btnUpdateStock, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { UpdateStock(); }); });
    // The stock panel and the locked flags follow the item, and isstockitem as it is changed.
    connect(ds, &Dataset::currentRowChanged, this, &TItemInventoryPage::ShowItem);
    connect(ds, &Dataset::rowChanged, this, &TItemInventoryPage::ShowItem);
    connect(ds, &Dataset::reset, this, &TItemInventoryPage::ShowItem);
    connect(ds, &Dataset::stateChanged, this, &TItemInventoryPage::ShowItem);
    // The figures come from this query, so they are written again once it has been read for the
    // new item or location, whatever was shown before.
    connect(qryOnHand, &Dataset::reset, this, &TItemInventoryPage::ShowItem);
    // While the page is closed nothing is read, since Open takes the current location anyway. The
    // grid's query needs no new run here because it covers the locations regardless of the current
    // one.
    connect(&CurrentLocations(), &TCurrentLocationsSignal::Changed, this, [this] {
        if (qryOnHand->Active()) RunPageCommand([this] { openAtCurrentLocation(*qryOnHand); });
    });
    // Sets the panel and the flags for the state at hand, before a first signal arrives.
    ShowItem();
}

TItemInventoryPage::~TItemInventoryPage()
{
    // The grid must let go of m_stockLocsAccess, which as a member is destroyed before QWidget's
    // destructor deletes the grid.
    grdStockLocs->SetDataSet(nullptr);
}

bool TItemInventoryPage::Allowed()
{
    // Any one of the three roles is enough. Being static, it can be asked before a page is made.
    return IsAdmin || IsInvClerk || IsPurchMan;
}

void TItemInventoryPage::Open()
{
    // Filled at each showing, so that categories and units added in the meantime are offered.
    FillKeyedCombo(cbxInvCat, QStringLiteral("select invcatid, name from InvCat order by name"), m_invCatLink);
    FillKeyedCombo(cbxInvUnit, QStringLiteral("select invunitid, name from InvUnit order by invunitid"),
                   m_invUnitLink);
    openAtCurrentLocation(*qryOnHand);
    qryStockLocs->Open();
}

void TItemInventoryPage::Close()
{
    // Only the two stock queries are closed. The edits of the page belong to qryItems, which is
    // neither posted nor closed here.
    qryOnHand->Close();
    qryStockLocs->Close();
}

void TItemInventoryPage::ShowItem()
{
    const bool item = hasItem();
    // With no current item the test stops at item, so no field is read and the panel is hidden.
    pnlStock->setVisible(item && IsTrueField(items().FieldByName(QStringLiteral("isstockitem"))));
    // The data module locks these flags while the item is made of components.
    const bool locked = item && HasCompsField(items().FieldByName(QStringLiteral("hascomps")));
    for (QCheckBox *check : {chkIsStockItem, chkIsPurchaseItem, chkSerialized})
        check->setEnabled(!locked);

    // The texts start empty, so a closed query clears the labels and does not leave the figures of
    // an earlier item standing.
    QString qty, total, average;
    if (qryOnHand->Active() && !qryOnHand->IsEmpty()) {
        const double onHand = qryOnHand->FieldByName(QStringLiteral("onhqty")).AsFloat();
        const Money cost = qryOnHand->FieldByName(QStringLiteral("onhcost")).AsMoney();
        qty = QuantityText(onHand);
        total = FormatMoney(cost);
        // The quantity is tested to four decimals, to keep a zero or a remainder of floating point
        // sums from being divided by: 0.00004 rounds to 0 and shows no average, 0.0001 rounds to 1
        // and does. A negative quantity passes the test.
        if (std::llround(onHand * 10000) != 0) average = FormatMoney(UnitCostOf(cost, onHand));
    }
    txtOnHandQty->setText(qty);
    txtTotalCost->setText(total);
    txtAvgCost->setText(average);
}

void TItemInventoryPage::StockCommand(const QString &Caption, const std::function<void(int, double, Money)> &Book)
{
    // Checked here, ahead of the dialog, because the three commands are public and can be called
    // without the page being shown.
    if (!Allowed())
        throw AppError(TranslateText(14400, QStringLiteral("Only administrators, inventory clerks and purchasing "
                                                           "managers may change the stock of an item.")),
                       14400);
    if (!hasItem()) return;
    Dataset &ds = items();
    // Stores a pending change of the item, such as a stock flag just ticked, before the booking
    // works on the item by its id.
    PostIfEditing(ds);
    double qty = 0;
    Money cost;
    // Leaving the dialog without confirming books nothing, though the item's pending edit has been
    // posted by then.
    if (!ShowChooseInvChange(Caption, qty, cost)) return;
    Book(ds.FieldByName(QStringLiteral("itemid")).AsInteger(), qty, cost);
    ds.Refresh();
    for (Dataset *stock : {qryOnHand, qryStockLocs}) {
        // The booking goes around these queries, so they are run again. qryOnHand keeps the
        // stocklocid set by openAtCurrentLocation.
        stock->Close();
        stock->Open();
    }
}

void TItemInventoryPage::AddToStock()
{
    // The leading :: names the stock logic's function; without it the name would be found as this
    // class's own method. RemoveFromStock and UpdateStock do the same.
    StockCommand(TranslateText(14404, QStringLiteral("Add to stock")), ::AddToStock);
}

void TItemInventoryPage::RemoveFromStock()
{
    StockCommand(TranslateText(14405, QStringLiteral("Remove from stock")), ::RemoveFromStock);
}

void TItemInventoryPage::UpdateStock()
{
    // Unlike the other two commands, the figures asked for are the new total and its cost, as the
    // caption says, not an amount to add or take off. The lambda calls the function with just
    // these three arguments.
    StockCommand(TranslateText(14406, QStringLiteral("Total On Hand Qty and New Cost")),
                 [](int Item, double Qty, Money Cost) { ::UpdateStock(Item, Qty, Cost); });
}
