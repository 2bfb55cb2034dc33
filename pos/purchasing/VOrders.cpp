/*
 * Shows the vendor documents of one kind in a grid over the data module's qryVOrders and hands
 * opening to the OpenVOrder callback. The query is live only while the page is shown: each show
 * runs it with the current DocKind, and hiding closes it. A delete goes to the database over the
 * connection, so the list is queried again afterwards.
 */
#include "pos/purchasing/VOrders.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/controls/PageCommands.h"
#include "data/services/Prompt.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include "logic/VendorDocs.h"
#include <QAction>
#include <QVBoxLayout>

TfrmVOrders::TfrmVOrders(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVOrders"));
    setWindowTitle(TranslateText(650, QStringLiteral("Purchase Orders")));
    grdVOrders = NewDatasetGrid(this, "grdVOrders", frmDM->qryVOrders,
                                {{QStringLiteral("code"), QStringLiteral("Code")},
                                 {QStringLiteral("statusname"), QStringLiteral("Status")},
                                 {QStringLiteral("sdate"), QStringLiteral("Date")},
                                 {QStringLiteral("vendorname"), QStringLiteral("Vendor")}},
                                m_access);
    MakeReadOnlyList(grdVOrders);
    auto *bar = NewButtonBar(this, "pnlButtons", {&btnShow, &btnNew, &btnDelete},
                             {{"btnShow", "Show"}, {"btnNew", "New"}, {"btnDelete", "Delete"}});
    LayOutListPage(this, grdVOrders, bar);

    QAction *show = AddPageCommand(this, "actShow", btnShow, [this] {
        // The id 0 means "no row" here but "new document" to OpenVOrder, so Show must stop at 0 or
        // it would start a new document.
        if (CurrentVOrderId() != 0 && OpenVOrder) OpenVOrder(CurrentVOrderId(), DocKind);
    });
    AddPageCommand(this, "actNew", btnNew, [this] {
        if (OpenVOrder) OpenVOrder(0, DocKind);
    });
    AddPageCommand(this, "actDelete", btnDelete, [this] {
        if (CurrentVOrderId() == 0) return;
        if (!AskYesNoDefaultNo(TranslateText(654, QStringLiteral("Are you sure you want to delete it?"))))
            return;
        DeleteVOrder(frmDM->co, CurrentVOrderId());
        Reopen();
    });
    AddGridMenu(grdVOrders, {show}, show);
}

TfrmVOrders::~TfrmVOrders()
{
    // Detaches the grid while m_access still exists; members and child widgets are destroyed only
    // after this body.
    grdVOrders->SetDataSet(nullptr);
}

int TfrmVOrders::CurrentVOrderId() const
{
    Dataset &ds = *frmDM->qryVOrders;
    // Active is tested first, so a closed or empty list gives 0 without reading a field.
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("vorderid")).AsInteger() : 0;
}

void TfrmVOrders::Reopen()
{
    Dataset &ds = *frmDM->qryVOrders;
    // The query is closed first so that the new ordertype takes effect when it opens. The former
    // row is not sought again.
    ds.Close();
    ds.ParamByName(QStringLiteral("ordertype")).SetAsInteger(DocKind);
    ds.Open();
}

void TfrmVOrders::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdVOrders}, QStringLiteral("VOrders"));
    RunPageCommand([this] { Reopen(); });
}

void TfrmVOrders::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdVOrders}, QStringLiteral("VOrders"));
    frmDM->qryVOrders->Close();
}
