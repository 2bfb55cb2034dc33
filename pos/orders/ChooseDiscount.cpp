/*
 * Lets the user pick one predefined discount in a modal dialog that is created on first use and
 * then reused. The dialog's grid and the callers share one dataset, frmDM's qryOrderDiscs, so the
 * choice comes back as that dataset's current row and not as a value. ChooseDiscount reopens the
 * dataset, moves to the requested row and only then runs the dialog.
 */
#include "pos/orders/ChooseDiscount.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

QPointer<TfrmChooseDiscount> frmChooseDiscount;

namespace {

const QString Section = QStringLiteral("ChooseDiscount");

} // namespace

TfrmChooseDiscount::TfrmChooseDiscount(QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseDiscount"));
    setWindowTitle(QStringLiteral("Choose Discount"));
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", windowTitle()));
    btnOK->setText(QStringLiteral("Choose"));
    grdDiscounts = NewDatasetGrid(pnlDetails, "grdDiscounts", frmDM->qryOrderDiscs,
                                  {{QStringLiteral("disclabel"), QStringLiteral("Discount")},
                                   {QStringLiteral("disc_name"), QStringLiteral("Name")},
                                   {QStringLiteral("disc_note"), QStringLiteral("Note")}},
                                  m_access);
    grdDiscounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDiscounts->SetChangeColumnsVisibility(true);
    // Column 2 is the note. It is hidden before the saved layout is loaded below, so this is only
    // the starting state.
    grdDiscounts->setColumnHidden(2, true);
    grdDiscounts->horizontalHeader()->setStretchLastSection(true);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdDiscounts);
    connect(grdDiscounts, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    LoadGridLayouts({grdDiscounts}, Section);
    resize(420, 360);
}

TfrmChooseDiscount::~TfrmChooseDiscount()
{
    SaveGridLayouts({grdDiscounts}, Section);
    // m_access is destroyed before the grid, which goes with the base class's child widgets, so
    // the grid has to let go of it here.
    grdDiscounts->SetDataSet(nullptr);
}

bool ChooseDiscount(int OrderDiscId)
{
    if (!frmChooseDiscount) frmChooseDiscount = new TfrmChooseDiscount;
    Dataset &discounts = *frmDM->qryOrderDiscs;
    discounts.Close();
    discounts.Open();
    // Locate has to follow Open, because reopening loses the earlier position.
    if (OrderDiscId > 0) discounts.Locate(QStringLiteral("orderdiscid"), OrderDiscId);
    return frmChooseDiscount->exec() == QDialog::Accepted && !discounts.IsEmpty();
}
