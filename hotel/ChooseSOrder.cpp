/*
 * Lets the user choose which account order a deposit pays. ChooseAccountOrder fills a local
 * dataset through SetAccountOrders and shows the window only when there are rows; the window puts
 * them in a grid, and the order is read from the dataset's current record after OK. The grid's
 * layout is loaded at construction and stored at destruction under the same name.
 */
#include "hotel/ChooseSOrder.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include "hotel/ClientRules.h"
#include <QLabel>
#include <QVBoxLayout>

TfrmChooseSOrder::TfrmChooseSOrder(Dataset &Orders, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseSOrder"));
    const QString caption = TranslateText(13209, QStringLiteral("Choose Order"));
    setWindowTitle(caption);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", caption));
    grdOrders = NewDatasetGrid(pnlDetails, "grdOrders", &Orders,
                               {{QStringLiteral("orderno"), QStringLiteral("Order No")},
                                {QStringLiteral("sdate"), QStringLiteral("Date")},
                                {QStringLiteral("total"), QStringLiteral("Total")},
                                {QStringLiteral("duedate"), QStringLiteral("Due Date")},
                                {QStringLiteral("remdue"), QStringLiteral("Total Due")}},
                               m_access);
    grdOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdOrders);
    connect(grdOrders, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // The layout is applied once the grid has its columns.
    LoadGridLayouts({grdOrders}, QStringLiteral("ChooseSOrder"));
    resize(560, 360);
}

TfrmChooseSOrder::~TfrmChooseSOrder()
{
    // Saved however the window was closed, Cancel included, and before the dataset is taken away,
    // while the grid is still complete.
    SaveGridLayouts({grdOrders}, QStringLiteral("ChooseSOrder"));
    // m_access goes before the grid does, so the grid is detached from it first.
    grdOrders->SetDataSet(nullptr);
}

bool ChooseAccountOrder(int ClientId, int &OrderId, Money DepositAmount)
{
    Dataset orders(frmDM->co);
    SetAccountOrders(orders, ClientId, DepositAmount);
    for (const char *money : {"total", "remdue"})
        orders.DefineField(QLatin1String(money)).DisplayFormat = MoneyFormat;
    orders.Open();
    // No matching order is not a failure: true with OrderId 0 lets the caller tell it from Cancel,
    // which returns false and leaves OrderId as it was.
    if (orders.IsEmpty()) {
        OrderId = 0;
        return true;
    }
    // The window uses orders by reference and is destroyed before it, being declared later.
    TfrmChooseSOrder chooser(orders);
    if (chooser.exec() != QDialog::Accepted || orders.IsEmpty()) return false;
    OrderId = orders.FieldByName(QStringLiteral("orderid")).AsInteger();
    return true;
}
