/*
 * Edits one transfer slip through two datasets, the header row and the item lines, both selected
 * by TSlipId. LoadDocument opens them, takes a stamp of the stored header and ends in ApplyState,
 * which works out from the status what may be changed. Posts go through guards that lock the open
 * slip first, and an edited header is also held against the stamp. Adding an item, closing,
 * printing and starting a new slip post pending edits before they act, while the two deletes
 * cancel them instead. AskAndDeleteTSlip stands outside the class because the list of slips
 * deletes through it too.
 */
#include "pos/inventory/TSlip.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/text/Translator.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/TransferSlips.h"
#include "logic/WorkStation.h"
#include "pos/catalog/ChooseItem.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Replaces the field's displayed text by its date part: a stored 2024-03-05 14:30 shows as
// 2024-03-05, and a null shows as an empty text.
void ShowTSlipDate(Dataset *DataSet, const char *Name)
{
    DataSet->DefineField(QLatin1String(Name)).OnGetText = [](const Field &f, QString &text) {
        text = f.IsNull() ? QString() : f.AsDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    };
}

} // namespace

// The datasets are set up before the controls, because the bound edits, combos, grid and memo are
// given them when they are made.
TfrmTSlip::TfrmTSlip(QWidget *parent) : TItemDocEditor(parent)
{
    setObjectName(QStringLiteral("frmTSlip"));
    setWindowTitle(QStringLiteral("Transfer Slip"));
    qryTSlip = new Dataset(frmDM->co, this);
    qryTSlip->SetSQL(QStringLiteral("select * from TSlip where tslipid = :tslipid"));
    qryTSlip->UpdateTable = QStringLiteral("TSlip");
    qryTSlip->KeyFields = QStringLiteral("tslipid");
    // The bound header edits cannot change the key or the status. A slip gets closed through
    // CloseTSlip, not by editing this field.
    for (const char *shown : {"tslipid", "status"})
        qryTSlip->DefineField(QLatin1String(shown)).ReadOnly = true;
    // The header and the lines are written only while the slip is still open, the header only while it is
    // still as this screen read it: another workstation may have closed, deleted or changed it.
    qryTSlip->PostAsUnitOfWork = true;
    RefusalNo = 17030;
    ChangedNo = 17032;
    qryTSlip->BeforePost = [this](Dataset &ds) {
        GuardPost(
            [&] {
                // The stamp check applies to an edited row alone; in any other dataset state this
                // guard body does nothing.
                if (ds.State() == DatasetState::Edit) LockOpenTSlip(frmDM->co, TSlipId, m_readStamp);
            },
            &ds);
    };
    // This screen's own post changes the stored header, so the stamp is taken again. With the old
    // one, the next post would look like a change made on another workstation.
    qryTSlip->AfterPost = [this](Dataset &) { m_readStamp = TSlipHeaderStamp(frmDM->co, TSlipId); };
    ShowTSlipDate(qryTSlip, "sdate");
    ShowTSlipDate(qryTSlip, "etadate");

    qryTSItems = new Dataset(frmDM->co, this);
    // The inner join brings the item's name, and the left join keeps a line whose item has no
    // unit. Posts go to TSItem alone, so the joined name and unit are for display and are made
    // read-only below.
    qryTSItems->SetSQL(QStringLiteral(
        "select l.*, i.name as itemfullname, u.name as unitname from TSItem l join Item i on i.itemid = "
        "l.itemid "
        "left join InvUnit u on u.invunitid = i.invunitid where l.tslipid = :tslipid order by l.tsitemid"));
    qryTSItems->UpdateTable = QStringLiteral("TSItem");
    qryTSItems->KeyFields = QStringLiteral("tsitemid");
    qryTSItems->PostAsUnitOfWork = true;
    // No stamp is passed here: a header changed elsewhere does not hold up a line, but the slip
    // must still be open.
    qryTSItems->BeforePost = [this](Dataset &) { GuardPost([this] { LockOpenTSlip(frmDM->co, TSlipId); }); };
    for (const char *shown : {"tsitemid", "tslipid", "itemid", "itemfullname", "unitname"})
        qryTSItems->DefineField(QLatin1String(shown)).ReadOnly = true;
    // A changed quantity is written at once, once the grid has let go of the edit.
    qryTSItems->DefineField(QStringLiteral("qty")).OnChange = [this](const Field &) {
        // The queued call runs from the event loop after the change handler has returned. Having
        // this as its context, it is dropped if the editor is destroyed before then.
        QMetaObject::invokeMethod(
            this, [this] { RunPageCommand([this] { PostIfEditing(*qryTSItems); }); }, Qt::QueuedConnection);
    };

    m_header = NewKeltroPanel(this, "pnlHeader", "details");
    auto *header = new QGridLayout(m_header);
    edtDate = NewBoundEdit(m_header, "edtDate", qryTSlip, QStringLiteral("sdate"));
    edtCode = NewBoundEdit(m_header, "edtCode", qryTSlip, QStringLiteral("tslipid"));
    edtStatus = new QLineEdit(m_header);
    edtStatus->setObjectName(QStringLiteral("edtStatus"));
    edtStatus->setReadOnly(true);
    // The links set by these two calls are kept as members because LoadDocument needs them again
    // to fill the combos.
    cbxFromStockLoc =
        NewBoundCombo(m_header, "cbxFromStockLoc", qryTSlip, QStringLiteral("fromstocklocid"), m_fromLink);
    cbxToStockLoc =
        NewBoundCombo(m_header, "cbxToStockLoc", qryTSlip, QStringLiteral("tostocklocid"), m_toLink);
    edtEta = NewBoundEdit(m_header, "edtEta", qryTSlip, QStringLiteral("etadate"));
    header->addWidget(NewLabel(m_header, "lblDate", QStringLiteral("Date")), 0, 0);
    header->addWidget(edtDate, 0, 1);
    header->addWidget(NewLabel(m_header, "lblCode", QStringLiteral("Code")), 1, 0);
    header->addWidget(edtCode, 1, 1);
    header->addWidget(NewLabel(m_header, "lblStatus", QStringLiteral("Status")), 2, 0);
    header->addWidget(edtStatus, 2, 1);
    header->addWidget(NewLabel(m_header, "lblFromStockLoc", QStringLiteral("From Stock Location")), 0, 2);
    header->addWidget(cbxFromStockLoc, 0, 3);
    header->addWidget(NewLabel(m_header, "lblToStockLoc", QStringLiteral("To Stock Location")), 1, 2);
    header->addWidget(cbxToStockLoc, 1, 3);
    header->addWidget(NewLabel(m_header, "lblEta", QStringLiteral("ETA")), 2, 2);
    header->addWidget(edtEta, 2, 3);

    grdTSItems = NewDatasetGrid(this, "grdTSItems", qryTSItems,
                                {{QStringLiteral("itemfullname"), QStringLiteral("Name")},
                                 {QStringLiteral("qty"), QStringLiteral("Qty")},
                                 {QStringLiteral("unitname"), QStringLiteral("Unit")}},
                                m_access);
    PostFromGrid(grdTSItems, qryTSItems, true);
    m_lineButtons = NewButtonBar(this, "pnlLineButtons", {&btnAdd, &btnDeleteLine},
                                 {{"btnAdd", "Add"}, {"btnDeleteLine", "Delete"}});
    // The line buttons have to exist by now: NewItemSearch takes btnAdd, which the button bar
    // above has just set.
    QWidget *search = NewItemSearch(btnAdd, cimPurchaseItems);
    KeepOnHide(grdTSItems, QStringLiteral("TSlip"), {qryTSItems, qryTSlip});

    m_footer = NewKeltroPanel(this, "pnlFooter", "details");
    auto *footer = new QVBoxLayout(m_footer);
    memNotes = new QPlainTextEdit(m_footer);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    BindMemo(memNotes, qryTSlip, QStringLiteral("notes"));
    footer->addWidget(NewLabel(m_footer, "lblNotes", QStringLiteral("Instructions/Notes")));
    footer->addWidget(memNotes);

    auto *bar = NewButtonBar(this, "pnlButtons", {&btnDelete, &btnNew, &btnPrint, &btnClose, &btnList},
                             {{"btnDelete", "Delete"},
                              {"btnNew", "New"},
                              {"btnPrint", "Print"},
                              {"btnClose", "Close"},
                              {"btnList", "Transfer Slips"}});
    FitButtonsToCaptions({btnList});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(search);
    layout->addWidget(grdTSItems, 1);
    layout->addWidget(m_lineButtons);
    layout->addWidget(m_footer);
    layout->addWidget(bar);

    // The click handler holds its own copy of run, since the parameter is gone once the
    // constructor has returned. RunDocCommand is the common way in for the button commands wired
    // here.
    const auto command = [this](TKeltroButton *button, std::function<void()> run) {
        connect(button, &QAbstractButton::clicked, this, [this, run] { RunDocCommand(run); });
    };
    command(btnDeleteLine, [this] { DeleteLine(); });
    command(btnNew, [this] { NewTSlip(); });
    command(btnClose, [this] { CloseTSlip(); });
    // The list is shown only after a real deletion, as a No leaves the slip in the editor.
    // ShowList is tested first because calling an empty std::function throws.
    command(btnDelete, [this] {
        if (DeleteTSlip() && ShowList) ShowList();
    });
    command(btnList, [this] {
        if (ShowList) ShowList();
    });
    command(btnPrint, [this] { PrintTSlip(); });
}

// Members such as m_access are destroyed before the child widgets are, so the grid lets go of its
// dataset here, while all of them still exist.
TfrmTSlip::~TfrmTSlip()
{
    grdTSItems->SetDataSet(nullptr);
}

// A slip is open when its row is loaded and its status is 0. The status is read last in the
// condition, so a closed or empty dataset is not asked for a field. Printing does not depend on
// the status, but needs both services that PrintTSlip fetches.
void TfrmTSlip::ApplyState()
{
    const bool open = qryTSlip->Active() && !qryTSlip->IsEmpty() &&
                      qryTSlip->FieldByName(QStringLiteral("status")).AsInteger() == 0;
    ApplyOpenState(open, btnClose, {m_header, m_searchPanel, m_lineButtons, m_footer}, qryTSItems,
                   {QStringLiteral("qty")}, edtStatus);
    btnPrint->setEnabled(Services::IsRegistered<TTransferSlipDocuments>() &&
                         Services::IsRegistered<TReportViewer>());
}

// Can be called again at any time to show what is stored now; it closes and reopens both datasets
// and posts nothing itself, so callers with edits to keep must run PostAll first.
void TfrmTSlip::LoadDocument()
{
    // The new slip is stored before the header is opened, so the query below finds it like an
    // existing one. The :: is needed because the member NewTSlip hides the function of that name.
    if (TSlipId == 0) TSlipId = ::NewTSlip(frmDM->co, CurrentStockLocID);
    const QString locations = QStringLiteral("select stocklocid, name from StockLoc order by name");
    qryTSlip->Close();
    qryTSlip->ParamByName(QStringLiteral("tslipid")).SetAsInteger(TSlipId);
    qryTSlip->Open();
    if (qryTSlip->IsEmpty()) { // deleted meanwhile, here or on another workstation: a new one instead
        // Clearing the id makes the second pass create a slip and open that one; the return keeps
        // this pass from going on with the lines afterwards.
        TSlipId = 0;
        LoadDocument();
        return;
    }
    // Taken right after the header is opened, so that it stands for the values on the screen. A
    // later stamp could take in another workstation's change that the user has not seen.
    m_readStamp = TSlipHeaderStamp(frmDM->co, TSlipId);
    // The locations are read again on every load, so a stock location added or renamed since the
    // last one shows up.
    FillKeyedCombo(cbxFromStockLoc, locations, m_fromLink);
    FillKeyedCombo(cbxToStockLoc, locations, m_toLink);
    ShowAsQuantity(qryTSItems, QStringLiteral("qty"));
    qryTSItems->Close();
    qryTSItems->ParamByName(QStringLiteral("tslipid")).SetAsInteger(TSlipId);
    qryTSItems->Open();
    ApplyState();
}

// Pending edits are stored before the line is added and the lines are read again. The query sorts
// by tsitemid, so Last goes to the line with the highest id.
void TfrmTSlip::AddItem(int ItemId)
{
    PostAll();
    AddTSlipLine(frmDM->co, TSlipId, ItemId);
    qryTSItems->Refresh();
    qryTSItems->Last();
}

void TfrmTSlip::DeleteLine()
{
    if (!qryTSItems->Active() || qryTSItems->IsEmpty()) return;
    // A quantity still being typed is dropped, as there is no use in posting a line that is about
    // to go.
    qryTSItems->Cancel();
    DeleteTSlipLine(frmDM->co, TSlipId, qryTSItems->FieldByName(QStringLiteral("tsitemid")).AsInteger());
    qryTSItems->Refresh();
}

// The functions called after this work on the stored slip by its id, so an edit still held in a
// dataset would be missed by them.
void TfrmTSlip::PostAll()
{
    PostIfEditing(*qryTSItems);
    PostIfEditing(*qryTSlip);
}

// The slip on the screen is stored first; the id 0 then makes LoadDocument create the next one.
void TfrmTSlip::NewTSlip()
{
    PostAll();
    TSlipId = 0;
    LoadDocument();
}

// The slip is reloaded either way: after success to show it closed and read-only, after a failure
// to show what is stored now. The exception is then passed on to the command that called. An error
// in PostAll comes before the try and skips the reload.
void TfrmTSlip::CloseTSlip()
{
    PostAll();
    try {
        ::CloseTSlip(frmDM->co, TSlipId);
    } catch (...) {
        LoadDocument();
        throw;
    }
    LoadDocument();
}

// The shortages are looked up only after the first Yes, and the second question comes only if
// there are some. With shortages Flour and Sugar, %s becomes "Flour, Sugar"; it is filled in after
// translation, so the sentence is looked up with its placeholder. A No to either question returns
// false with nothing deleted.
bool AskAndDeleteTSlip(int TSlipId, const QString &Question)
{
    if (!AskYesNoDefaultNo(Question)) return false;
    const QStringList shortages = TSlipShortages(frmDM->co, TSlipId);
    if (!shortages.isEmpty() &&
        !AskWarningDefaultNo(
            TranslateText(17031, QStringLiteral("The goods of this transfer slip were already used at "
                                                "the destination: deleting it makes the stock of %s "
                                                "negative there. Delete it anyway?"))
                .replace(QLatin1String("%s"), shortages.join(QStringLiteral(", ")))))
        return false;
    ::DeleteTSlip(frmDM->co, TSlipId);
    return true;
}

bool TfrmTSlip::DeleteTSlip()
{
    if (!AskAndDeleteTSlip(TSlipId, QStringLiteral("Are you sure you want to delete this transfer slip?")))
        return false;
    // The stored slip is gone, so edits to it are cancelled before the datasets close. With the id
    // at 0, the next show starts a new slip.
    qryTSItems->Cancel();
    qryTSlip->Cancel();
    TSlipId = 0;
    qryTSlip->Close();
    qryTSItems->Close();
    return true;
}

// Posting first puts the latest edits on paper, because the document is made from the id alone.
// ApplyState enables the button only when both services used here are registered.
void TfrmTSlip::PrintTSlip()
{
    PostAll();
    const QString html = Services::Get<TTransferSlipDocuments>().TransferSlipHtml(TSlipId);
    MailSubject = QStringLiteral("Transfer Slip from ") + GetPropertyName();
    Services::Get<TReportViewer>().ShowReport(html, false);
}
