/*
 * Lists one stay's room charges in a read-only grid and deletes the current one on request. The
 * constructor opens a room lookup and the charges query, then builds the grid over them. The
 * button goes through RunPageCommand to DeleteCharge, which removes the charge by its key and
 * reads the list again. The grid layout is loaded on construction and saved on destruction.
 */
#include "hotel/StayRoomCharges.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include "hotel/StayLogic.h"
#include "logic/MoneyText.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Loading and saving must use the same section name, or a saved layout would not be found again.
const QString GridSection = QStringLiteral("StayRoomCharges");

} // namespace

TfrmStayRoomCharges::TfrmStayRoomCharges(int StayId, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmStayRoomCharges"));
    setWindowTitle(TranslateText(13470, QStringLiteral("Room Charges")));
    qryRoomLookup = new Dataset(frmDM->co, this);
    qryRoomLookup->SetSQL(QStringLiteral("select * from room order by roomid"));
    qryRoomLookup->Open();
    qryRoomCharges = new Dataset(frmDM->co, this);
    qryRoomCharges->setObjectName(QStringLiteral("qryRoomCharges"));
    qryRoomCharges->SetSQL(QStringLiteral("select roomchargeid, roomid, sdate, total, FROMDATE, TODATE from "
                                          "roomcharge where STAYID=:stayid order by SDATE, roomchargeid"));
    // The stay is fixed here, before the query opens, so one dialog shows one stay for its whole
    // life.
    qryRoomCharges->ParamByName(QStringLiteral("stayid")).SetValue(StayId);
    // The room code is looked up from the charge's roomid in qryRoomLookup, which is why that
    // dataset is opened first.
    qryRoomCharges->AddLookupField(QStringLiteral("roomcode"), QStringLiteral("roomid"), qryRoomLookup,
                                   QStringLiteral("roomid"), QStringLiteral("code"));
    // Only the displayed text is formatted as money; the field keeps its value.
    qryRoomCharges->DefineField(QStringLiteral("total")).OnGetText = [](const Field &f, QString &text) {
        text = FormatMoney(f.AsMoney());
    };
    qryRoomCharges->Open();

    grdRoomCharges = NewDatasetGrid(pnlDetails, "grdRoomCharges", qryRoomCharges,
                                    {{QStringLiteral("roomcode"), TranslateText(13471, QStringLiteral("Room"))},
                                     {QStringLiteral("sdate"), TranslateText(13472, QStringLiteral("Charge Date"))},
                                     {QStringLiteral("fromdate"), TranslateText(13473, QStringLiteral("From Date"))},
                                     {QStringLiteral("todate"), TranslateText(13474, QStringLiteral("To Date"))},
                                     {QStringLiteral("total"), TranslateText(13475, QStringLiteral("Total"))}},
                                    m_access);
    grdRoomCharges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRoomCharges->setSelectionBehavior(QAbstractItemView::SelectRows);
    LoadGridLayouts({grdRoomCharges}, GridSection);

    btnDelete = new TKeltroButton(pnlDetails);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setText(TranslateText(13476, QStringLiteral("Delete")));
    connect(btnDelete, &QAbstractButton::clicked, this, [this] { RunPageCommand([this] { DeleteCharge(); }); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdRoomCharges, 1);
    details->addLayout(buttons);
    resize(620, 420);
}

TfrmStayRoomCharges::~TfrmStayRoomCharges()
{
    // The layout is saved while the grid still has its columns. The grid then lets go of the
    // dataset, because m_access is destroyed before the base class deletes the grid.
    SaveGridLayouts({grdRoomCharges}, GridSection);
    grdRoomCharges->SetDataSet(nullptr);
}

void TfrmStayRoomCharges::DeleteCharge()
{
    if (qryRoomCharges->IsEmpty()) return;
    DeleteRoomCharge(frmDM->co, qryRoomCharges->FieldByName(QStringLiteral("roomchargeid")).AsInteger());
    // Deletion bypasses the dataset and goes straight to the connection, so the list must be read
    // again to drop the row.
    qryRoomCharges->Refresh();
}

void ShowStayRoomCharges(int StayId)
{
    // The dialog lives on the stack: its destructor, which saves the layout, runs as soon as exec
    // returns.
    TfrmStayRoomCharges dialog(StayId);
    dialog.exec();
}
