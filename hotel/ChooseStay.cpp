/*
 * Finds the stays that a client's account movement can be set against and lets the user choose
 * one. OpenClientStays builds and opens the query on a dataset the caller owns; ChooseStayDialog
 * shows the result in a grid, unless it is empty, and reads the chosen stay from the current
 * record.
 */
#include "hotel/ChooseStay.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Translator.h"
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TfrmChooseStay::TfrmChooseStay(Dataset &Stays, QWidget *parent) : TfrmPOSDlg(parent)
{
    setObjectName(QStringLiteral("frmChooseStay"));
    const QString caption = TranslateText(15101, QStringLiteral("Choose Stay"));
    setWindowTitle(caption);
    auto *header = new QVBoxLayout(pnlHeader);
    header->addWidget(NewLabel(pnlHeader, "lblHeader", caption));
    grdStays = NewDatasetGrid(pnlDetails, "grdStays", &Stays,
                              {{QStringLiteral("stayid"), TranslateText(15102, QStringLiteral("Stay Code"))},
                               {QStringLiteral("rooms"), TranslateText(15103, QStringLiteral("Rooms"))}},
                              m_access);
    grdStays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *details = new QVBoxLayout(pnlDetails);
    details->addWidget(grdStays);
    connect(grdStays, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    resize(420, 320);
}

TfrmChooseStay::~TfrmChooseStay()
{
    // The grid is deleted after m_access, so the link between them is cut while both exist.
    grdStays->SetDataSet(nullptr);
}

void OpenClientStays(Dataset &Stays, int ClientId, bool Payment)
{
    // The payer test uses exists, so a stay with several rooms paid by the client appears once.
    // The balance branch ignores the stay's status and counts only when :payment is 1. Charges of
    // 100 with a payment of -60 sum to 40 and the stay is listed; with -100 the sum is 0 and it is
    // not. Without any moves the sum is null, which also fails the test.
    Stays.SetSQL(QStringLiteral(
                     "select s.stayid, (select list(distinct r.code, ', ') from Room r join StayRoom sr "
                     "on r.roomid = sr.roomid where sr.stayid = s.stayid) as rooms from Stay s "
                     "where (s.status = %1 and (s.clientid = :guestid or exists (select 1 from StayRoom p "
                     "where p.stayid = s.stayid and p.payerid = :payerid))) or (:payment = 1 and "
                     "(select sum(a.amount) from ClientAccount a where a.stayid = s.stayid and a.clientid = "
                     ":clientid) > 0) order by s.stayid")
                     .arg(int(TStayStatus::ssCheckedIn)));
    // One client id fills three parameters, since the query names each place where it is compared
    // separately.
    for (const char *name : {"guestid", "payerid", "clientid"})
        Stays.ParamByName(QLatin1String(name)).SetAsInteger(ClientId);
    Stays.ParamByName(QStringLiteral("payment")).SetAsInteger(Payment ? 1 : 0);
    Stays.Open();
}

bool ChooseStayDialog(int ClientId, bool Payment, int &StayId)
{
    Dataset stays(frmDM->co);
    OpenClientStays(stays, ClientId, Payment);
    // Zero with true means there is no stay to choose, while Cancel gives false and leaves StayId
    // unchanged.
    if (stays.IsEmpty()) {
        StayId = 0;
        return true;
    }
    // The active window becomes the parent, so the dialog opens over the window the user is
    // working in.
    TfrmChooseStay chooser(stays, QApplication::activeWindow());
    if (chooser.exec() != QDialog::Accepted || stays.IsEmpty()) return false;
    StayId = stays.FieldByName(QStringLiteral("stayid")).AsInteger();
    return true;
}
