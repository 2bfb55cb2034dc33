/*
 * Lets the user pick one of several lines of an order that hold the same item, leaving out one
 * given line. The constructor builds and opens a query of its own, shows it in a grid, and the
 * grid's current row is the choice. ChooseOrderLine runs the dialog and reads that row from the
 * query while the dialog still exists.
 */
#include "pos/orders/ChooseMenuItem.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("ChooseMenuItem");

} // namespace

TfrmChooseMenuItem::TfrmChooseMenuItem(int OrderId, int ItemId, int ExceptMenuItemId, QWidget *parent)
    : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseMenuItem"));
    setWindowTitle(QStringLiteral("Choose Menu Item"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    qryLines = new Dataset(frmDM->co, this);
    qryLines->SetSQL(
        QStringLiteral("select m.menuitemid, i.name, m.price, m.qty from MenuItem m "
                       "join Item i on i.itemid = m.itemid where m.orderid = :orderid "
                       "and m.itemid = :itemid and m.menuitemid <> :except order by m.menuitemid"));
    qryLines->ParamByName(QStringLiteral("orderid")).SetAsInteger(OrderId);
    qryLines->ParamByName(QStringLiteral("itemid")).SetAsInteger(ItemId);
    qryLines->ParamByName(QStringLiteral("except")).SetAsInteger(ExceptMenuItemId);
    qryLines->DefineField(QStringLiteral("price")).DisplayFormat = MoneyFormat;
    grdLines = NewDatasetGrid(pnlDetails, "grdLines", qryLines,
                              {{QStringLiteral("menuitemid"), QStringLiteral("Item Number")},
                               {QStringLiteral("name"), QStringLiteral("Name")},
                               {QStringLiteral("price"), QStringLiteral("Price")},
                               {QStringLiteral("qty"), QStringLiteral("Qty")}},
                              m_access);
    grdLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdLines);
    connect(grdLines, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    LoadGridLayouts({grdLines}, Section);
    // The query is opened last, when its parameters and the price format are set.
    qryLines->Open();
    resize(460, 320);
}

TfrmChooseMenuItem::~TfrmChooseMenuItem()
{
    SaveGridLayouts({grdLines}, Section);
    // The grid is a child widget and outlives m_access, so it is detached before the members are
    // destroyed.
    grdLines->SetDataSet(nullptr);
}

int ChooseOrderLine(int OrderId, int ItemId, int ExceptMenuItemId, Money &Price)
{
    TfrmChooseMenuItem dialog(OrderId, ItemId, ExceptMenuItemId);
    // An accepted dialog can still have no row, when no other line holds the item. That counts as
    // no choice, and Price keeps the caller's value.
    if (dialog.exec() != QDialog::Accepted || dialog.qryLines->IsEmpty()) return 0;
    Price = dialog.qryLines->FieldByName(QStringLiteral("price")).AsMoney();
    return dialog.qryLines->FieldByName(QStringLiteral("menuitemid")).AsInteger();
}
