/*
 * Lists the transfer slips and opens, creates or deletes them. The grid shows the data module's
 * qryTSlips, which is open only while the page is visible: showing the page reopens it and hiding
 * closes it. ShowTSlip hands an id to the one kept editor and docks it, and the editor finds its
 * way back through the ShowList callback set there.
 */
#include "pos/inventory/TSlips.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/Translator.h"
#include "logic/FormHelpers.h"
#include "pos/inventory/TSlip.h"
#include <QAction>

QPointer<QWidget> frmTSlips, frmTSlip;

TfrmTSlips::TfrmTSlips(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTSlips"));
    setWindowTitle(QStringLiteral("Transfer Slips"));
    grdTSlips = NewDatasetGrid(this, "grdTSlips", frmDM->qryTSlips,
                               {{QStringLiteral("tslipid"), QStringLiteral("Code")},
                                {QStringLiteral("statusname"), QStringLiteral("Status")},
                                {QStringLiteral("sdate"), QStringLiteral("Date")},
                                {QStringLiteral("etadate"), QStringLiteral("ETA")},
                                {QStringLiteral("fromstocklocname"), QStringLiteral("From Stock Location")},
                                {QStringLiteral("tostocklocname"), QStringLiteral("To Stock Location")}},
                               m_access);
    MakeReadOnlyList(grdTSlips);
    auto *bar = NewButtonBar(this, "pnlButtons", {&btnShow, &btnNew, &btnDelete},
                             {{"btnShow", "Show"}, {"btnNew", "New"}, {"btnDelete", "Delete"}});
    LayOutListPage(this, grdTSlips, bar);

    // The same action serves the button and the grid's menu, where it is also passed as the last
    // argument. It does nothing without a current slip, because ShowTSlip(0) would create one.
    QAction *show = AddPageCommand(this, "actShow", btnShow, [this] {
        if (CurrentTSlipId() != 0) ShowTSlip(CurrentTSlipId());
    });
    AddPageCommand(this, "actNew", btnNew, [] { ShowTSlip(0); });
    AddPageCommand(this, "actDelete", btnDelete, [this] {
        if (CurrentTSlipId() == 0) return;
        // Reopened only after a deletion, so a No leaves the list as it was.
        if (AskAndDeleteTSlip(CurrentTSlipId(),
                              TranslateText(654, QStringLiteral("Are you sure you want to delete it?"))))
            Reopen();
    });
    AddGridMenu(grdTSlips, {show}, show);
}

// The dataset belongs to the data module, not to this page, so the grid has to be detached before
// it goes.
TfrmTSlips::~TfrmTSlips()
{
    grdTSlips->SetDataSet(nullptr);
}

// Returns 0 when the list is closed or empty, which the callers take as no slip selected.
int TfrmTSlips::CurrentTSlipId() const
{
    Dataset &ds = *frmDM->qryTSlips;
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("tslipid")).AsInteger() : 0;
}

void TfrmTSlips::Reopen()
{
    frmDM->qryTSlips->Close();
    frmDM->qryTSlips->Open();
}

void TfrmTSlips::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadGridLayouts({grdTSlips}, QStringLiteral("TSlips"));
    RunPageCommand([this] { Reopen(); });
}

// The column layout is saved under the same name that showEvent loads it from; the two must stay
// equal.
void TfrmTSlips::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    SaveGridLayouts({grdTSlips}, QStringLiteral("TSlips"));
    frmDM->qryTSlips->Close();
}

QWidget *TSlipsPage(QWidget *parent)
{
    return KeptPage<TfrmTSlips>(frmTSlips, parent);
}

void ShowTSlip(int TSlipId)
{
    auto *editor = static_cast<TfrmTSlip *>(CreateDockedForm(
        [](QWidget *Parent) {
            auto *form = new TfrmTSlip(Parent);
            // The pointer is tested at the time of the click: a QPointer turns null when its
            // widget is destroyed, and the button then does nothing.
            form->ShowList = [] {
                if (frmTSlips) DockFormInMain(frmTSlips);
            };
            return form;
        },
        frmTSlip));
    if (!editor) return;
    // The id must be set before docking, since the editor loads its slip when shown. The cast
    // relies on the factory above making a TfrmTSlip.
    editor->TSlipId = TSlipId;
    DockFormInMain(editor);
}
