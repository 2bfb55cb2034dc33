// The clients page's tabs of one client beyond its address (account, orders, files, loyalty points) and the
// page commands that import, export and print clients.
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/controls/PageCommands.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/CheckBoxList.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/text/Translator.h"
#include "hotel/ChooseSOrder.h"
#include "hotel/ChooseStay.h"
#include "hotel/ClientFiles.h"
#include "hotel/ClientRules.h"
#include "hotel/Clients.h"
#include "hotel/ImageScanner.h"
#include "hotel/ScanSource.h"
#include "logic/ClientAccount.h"
#include "logic/DataImport.h"
#include "logic/FormHelpers.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include "logic/Templates.h"
#include <QBuffer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The page doesn't own this dataset: it belongs to frmDM and is the master of the tabs' detail
// datasets. Its current row decides which client the commands act on, and an edit in progress in
// it may still be unposted, which is why several commands call PostIfEditing on it before they
// read or write.
Dataset &clientRows()
{
    return *frmDM->qryClients;
}

// Gives 0 when the list is closed or has no rows, and callers take 0 as "no client" and stop. The
// answer follows the cursor, so a command that posts the client row or opens a dialog reads the id
// at a chosen moment and keeps it in a local.
int currentClientId()
{
    Dataset &ds = clientRows();
    return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("clientid")).AsInteger() : 0;
}

// Active is tested first, so IsEmpty is asked only of an open dataset. The button handlers use
// this before they read a field.
bool hasRow(const Dataset *ds)
{
    return ds->Active() && !ds->IsEmpty();
}

// Needs a current row, so callers check hasRow first. For link fields such as stayid and orderid
// they take 0 as "not linked".
int intOf(Dataset *ds, const char *Field)
{
    return ds->FieldByName(QLatin1String(Field)).AsInteger();
}

// A tab of a grid above a row of buttons.
QWidget *newGridTab(QWidget *Parent, const char *Name, QWidget *Above, QWidget *Grid, QWidget *Buttons)
{
    auto *tab = new QWidget(Parent);
    tab->setObjectName(QLatin1String(Name));
    auto *layout = new QVBoxLayout(tab);
    if (Above) layout->addWidget(Above);
    Grid->setParent(tab);
    // Stretch 1 against the default 0 of the other rows gives the grid the extra height when the
    // page grows.
    layout->addWidget(Grid, 1);
    if (Buttons) {
        Buttons->setParent(tab);
        layout->addWidget(Buttons);
    }
    return tab;
}

} // namespace

// Creates the detail datasets, owned by the page, without opening them; OpenClientDetails does
// that. It has to run before the tab builders, which hand these pointers to their grids. The
// loyalty label must exist before rows arrive, because the handler set at the end writes to it.
void TfrmClients::NewClientDetails()
{
    Dataset *master = &clientRows();
    qryClientAccount = new Dataset(frmDM->co, this);
    qryClientAccount->setObjectName(QStringLiteral("qryClientAccount"));
    // The left join keeps movements that belong to no order; coalesce gives them order number 0.
    // orderno is only the number shown, while the link itself is ca.orderid. The newest movement
    // comes first, and the id settles the order of movements with the same sdate.
    qryClientAccount->SetSQL(QStringLiteral(
        "select ca.*, coalesce(o.orderno, 0) as orderno from ClientAccount ca left join SOrder o on "
        "o.orderid = ca.orderid where ca.clientid = :clientid order by ca.sdate desc, ca.clientaccountid "
        "desc"));
    // The query returns no such column: SetAccountMoveTypeName fills it for each row, and the
    // "Action" column of the account grid shows it.
    qryClientAccount->AddCalculatedField(QStringLiteral("movetypename"));
    qryClientAccount->OnCalcFields = [](Dataset &d) { SetAccountMoveTypeName(d); };

    qryOrders = new Dataset(frmDM->co, this);
    qryOrders->setObjectName(QStringLiteral("qryOrders"));
    // The client's orders sorted once found: walking the date index would pass every order ever taken.
    qryOrders->SetSQL(QStringLiteral(
        "select * from SOrder where clientid=:clientid and ordertype=1 order by sdate desc, orderid desc"));
    // The code comes from frmDM.qryTables by tableid, so this dataset depends on another one being
    // open; OpenClientDetails sees to that.
    qryOrders->AddLookupField(QStringLiteral("tablecode"), QStringLiteral("tableid"), frmDM->qryTables,
                              QStringLiteral("tableid"), QStringLiteral("code"));

    qryFiles = new Dataset(frmDM->co, this);
    qryFiles->setObjectName(QStringLiteral("qryFiles"));
    qryFiles->SetSQL(
        QStringLiteral("select * from ClientFile where clientid=:clientid order by clientfileid"));
    // The one detail dataset whose rows are changed through the dataset itself: names are edited
    // in the grid and rows deleted by "Delete File". New rows go in by plain SQL in AddFileRow.
    qryFiles->UpdateTable = QStringLiteral("ClientFile");
    // The grid can rename a document but not change its extension, which ViewFile uses to decide
    // whether the document may be opened.
    qryFiles->DefineField(QStringLiteral("ext")).ReadOnly = true;

    qryLoyaltyPoints = new Dataset(frmDM->co, this);
    qryLoyaltyPoints->setObjectName(QStringLiteral("qryLoyaltyPoints"));
    qryLoyaltyPoints->SetSQL(
        QStringLiteral("select * from loyaltypoint where clientid=:clientid order by sdate"));
    qryTotalLoyaltyPoints = new Dataset(frmDM->co, this);
    qryTotalLoyaltyPoints->setObjectName(QStringLiteral("qryTotalLoyaltyPoints"));
    // A sum over no rows still returns one row, with a null total. A client without points
    // therefore passes hasRow, and the label shows whatever a null total reads as; the empty text
    // is for a closed or empty dataset.
    qryTotalLoyaltyPoints->SetSQL(
        QStringLiteral("select sum(points) as total from loyaltypoint where clientid=:clientid"));
    for (Dataset *detail : ClientDetails())
        detail->SetMasterSource(master);
    // The label is not bound to a field, so it is written again whenever the rows of the total
    // change, as on a move to another client.
    OnRowsChanged(qryTotalLoyaltyPoints, this, [this] {
        lblTotalPoints->setText(hasRow(qryTotalLoyaltyPoints)
                                    ? qryTotalLoyaltyPoints->FieldByName(QStringLiteral("total")).AsString()
                                    : QString());
    });
}

// The one list behind both linking the details to the master and opening or refreshing them. A new
// detail dataset left out of it would neither follow the current client nor be read when the page
// opens its details.
QList<Dataset *> TfrmClients::ClientDetails() const
{
    return {qryClientAccount, qryOrders, qryFiles, qryLoyaltyPoints, qryTotalLoyaltyPoints};
}

void TfrmClients::OpenClientDetails()
{
    // Amounts in the money format of the settings as they are now.
    for (const auto &[ds, field] : {std::pair{qryClientAccount, "amount"}, std::pair{qryOrders, "total"}})
        ds->DefineField(QLatin1String(field)).DisplayFormat = MoneyFormat;
    // Opened before the details because qryOrders looks up its tablecode here.
    frmDM->qryTables->Open();
    // Read again each time: another workstation may have charged or paid meanwhile.
    for (Dataset *detail : ClientDetails())
        detail->Active() ? detail->Refresh() : detail->Open();
}

QWidget *TfrmClients::NewAccountTab()
{
    auto *totals = new QWidget(this);
    auto *form = new QFormLayout(totals);
    edtAccountBalance =
        NewBoundEdit(totals, "edtAccountBalance", &clientRows(), QStringLiteral("accountbalance"));
    // The field is bound to the client row, not to the ledger, so typing here would edit the
    // client. For the same reason, reading the ledger again doesn't update it; RefreshAccount
    // reads both.
    edtAccountBalance->setReadOnly(true);
    form->addRow(NewLabel(totals, "lblAccountBalance", QStringLiteral("Account Balance")), edtAccountBalance);
    grdClientAccount = NewDatasetGrid(this, "grdClientAccount", qryClientAccount,
                                      {{QStringLiteral("sdate"), QStringLiteral("Date")},
                                       {QStringLiteral("amount"), QStringLiteral("Amount")},
                                       {QStringLiteral("movetypename"), QStringLiteral("Action")},
                                       {QStringLiteral("orderno"), QStringLiteral("Order No")},
                                       {QStringLiteral("stayid"), QStringLiteral("Folio No")}},
                                      m_accountAccess);
    MakeReadOnlyList(grdClientAccount);
    // The addresses and the name and caption pairs match by position: the first pair describes
    // btnDeposit, and so on. Keep both lists in the same order when adding a button.
    auto *bar = NewButtonBar(
        this, "pnlAccountButtons",
        {&btnDeposit, &btnDeleteDeposit, &btnShowStay, &btnChooseStay, &btnChooseOrder, &btnShowOrder},
        {{"btnDeposit", "Deposit into Account"},
         {"btnDeleteDeposit", "Delete Deposit"},
         {"btnShowStay", "Show Stay"},
         {"btnChooseStay", "Choose Stay"},
         {"btnChooseOrder", "Choose Order"},
         {"btnShowOrder", "Show Order"}});
    FitButtonsToCaptions(
        {btnDeposit, btnDeleteDeposit, btnShowStay, btnChooseStay, btnChooseOrder, btnShowOrder});
    // The action names given here are looked up again as text by EnableServiceCommands, so a
    // renamed action must be renamed there too.
    AddPageCommand(this, "actDeposit", btnDeposit, [this] { DepositIntoAccount(); });
    AddPageCommand(this, "actDeleteDeposit", btnDeleteDeposit, [this] { DeleteDepositRow(); });
    AddPageCommand(this, "actShowStay", btnShowStay, [this] {
        if (hasRow(qryClientAccount) && intOf(qryClientAccount, "stayid") != 0)
            Services::Get<THotelServices>().OpenStay(intOf(qryClientAccount, "stayid"));
    });
    AddPageCommand(this, "actChooseStay", btnChooseStay, [this] { LinkAccountRow(false); });
    AddPageCommand(this, "actChooseOrder", btnChooseOrder, [this] { LinkAccountRow(true); });
    AddPageCommand(this, "actShowOrder", btnShowOrder, [this] {
        // Only a movement linked to an order opens one. Here 0 is passed where the "Orders" tab
        // passes the order's tableid.
        if (hasRow(qryClientAccount) && intOf(qryClientAccount, "orderid") != 0)
            OpenOrderInForm(intOf(qryClientAccount, "orderid"), 1, 0);
    });
    return newGridTab(this, "tsAccount", totals, grdClientAccount, bar);
}

QWidget *TfrmClients::NewOrdersTab()
{
    grdOrders = NewDatasetGrid(this, "grdOrders", qryOrders,
                               {{QStringLiteral("orderno"), QStringLiteral("Order No")},
                                {QStringLiteral("sdate"), QStringLiteral("Date")},
                                {QStringLiteral("persons"), QStringLiteral("For persons")},
                                {QStringLiteral("total"), QStringLiteral("Total")}},
                               m_ordersAccess);
    MakeReadOnlyList(grdOrders);
    auto *bar = NewButtonBar(this, "pnlOrdersButtons", {&btnShowOrder2}, {{"btnShowOrder2", "Show Order"}});
    AddPageCommand(this, "actShowOrder2", btnShowOrder2, [this] {
        if (hasRow(qryOrders)) OpenOrderInForm(intOf(qryOrders, "orderid"), 1, intOf(qryOrders, "tableid"));
    });
    return newGridTab(this, "tsOrders", nullptr, grdOrders, bar);
}

QWidget *TfrmClients::NewFilesTab()
{
    grdFiles = NewDatasetGrid(this, "grdFiles", qryFiles,
                              {{QStringLiteral("name"), QStringLiteral("Name")},
                               {QStringLiteral("ext"), QStringLiteral("Extension")}},
                              m_filesAccess);
    // Unlike the other three grids this one isn't made a read-only list, so a typed name may still
    // be pending. AddFileRow, ViewFile and the save command therefore post qryFiles before they go
    // on.
    PostFromGrid(grdFiles, qryFiles, true);
    auto *bar = NewButtonBar(this, "pnlFilesButtons",
                             {&btnScanFile, &btnAddFile, &btnDeleteFile, &btnViewFile, &btnSaveFile},
                             {{"btnScanFile", "Scan File"},
                              {"btnAddFile", "Add File"},
                              {"btnDeleteFile", "Delete File"},
                              {"btnViewFile", "View File"},
                              {"btnSaveFile", "Save File"}});
    AddPageCommand(this, "actScanFile", btnScanFile, [this] { ScanFile(); });
    AddPageCommand(this, "actAddFile", btnAddFile, [this] {
        // Asked before the dialog, so that nobody picks a file with no client to attach it to.
        // AddFileRow asks again after posting the client row.
        if (currentClientId() == 0) return;
        const QString file =
            QFileDialog::getOpenFileName(this, QString(), GetMyDocumentsFolder(), QStringLiteral("All Files (*)"));
        if (!file.isEmpty()) AddFile(file);
    });
    AddPageCommand(this, "actDeleteFile", btnDeleteFile, [this] {
        if (!hasRow(qryFiles)) return;
        if (AskYesNo(TranslateText(913, QStringLiteral("Are you sure you want to delete this file?"))))
            qryFiles->Delete();
    });
    AddPageCommand(this, "actViewFile", btnViewFile, [this] { ViewFile(); });
    AddPageCommand(this, "actSaveFile", btnSaveFile, [this] {
        if (!hasRow(qryFiles)) return;
        // A name just typed in the grid is posted first, so the dialog proposes the new one: name
        // "contract" with ext "pdf" gives "contract.pdf".
        PostIfEditing(*qryFiles);
        const QString proposed = qryFiles->FieldByName(QStringLiteral("name")).AsString() + QLatin1Char('.') +
                                 qryFiles->FieldByName(QStringLiteral("ext")).AsString();
        const QString file =
            QFileDialog::getSaveFileName(this, QString(), GetMyDocumentsFolder() + QLatin1Char('/') + proposed,
                                         QStringLiteral("All Files (*)"));
        if (!file.isEmpty()) SaveFile(file);
    });
    return newGridTab(this, "tsFiles", nullptr, grdFiles, bar);
}

QWidget *TfrmClients::NewLoyaltyTab()
{
    grdLoyaltyPoints = NewDatasetGrid(this, "grdLoyaltyPoints", qryLoyaltyPoints,
                                      {{QStringLiteral("sdate"), QStringLiteral("Date")},
                                       {QStringLiteral("points"), QStringLiteral("Points")}},
                                      m_loyaltyAccess);
    MakeReadOnlyList(grdLoyaltyPoints);
    // The total takes the place under the grid where the other tabs have their buttons.
    auto *total = new QWidget(this);
    auto *row = new QHBoxLayout(total);
    row->addWidget(NewLabel(total, "lblTotalPointsCaption", QStringLiteral("Total points")));
    lblTotalPoints = NewLabel(total, "lblTotalPoints", QString());
    row->addWidget(lblTotalPoints, 1);
    return newGridTab(this, "tsLoyaltyPoints", nullptr, grdLoyaltyPoints, total);
}

TKeltroPanel *TfrmClients::NewClientCommands()
{
    auto *bar =
        NewButtonBar(this, "pnlClientCommands", {&btnImport, &btnExport, &btnPrintForm, &btnStatement},
                     {{"btnImport", "Import..."},
                      {"btnExport", "Export..."},
                      {"btnPrintForm", "Print Form..."},
                      {"btnStatement", "Statement..."}});
    FitButtonsToCaptions({btnImport, btnExport, btnPrintForm, btnStatement});
    AddPageCommand(this, "actImport", btnImport, [this] { ImportClients(); });
    AddPageCommand(this, "actExport", btnExport, [this] {
        QFileDialog dialog(this, QString(), GetMyDocumentsFolder());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Text (Tab delimited) (*.txt)"));
        // Added when the typed name has no extension: "clients" becomes "clients.txt".
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ExportToFile(dialog.selectedFiles().constFirst());
    });
    AddPageCommand(this, "actPrintForm", btnPrintForm, [this] { PrintForm(); });
    AddPageCommand(this, "actStatement", btnStatement, [] {
        const int client = currentClientId();
        if (client == 0) return;
        // MailSubject is a global, so it is set before the viewer opens and keeps this text
        // afterwards until something else sets it.
        MailSubject = TranslateText(13213, QStringLiteral("Statement of Account from ")) + GetPropertyName();
        Services::Get<TReportViewer>().ShowReport(Services::Get<TCustomerDocuments>().StatementHtml(client),
                                                  false);
    });
    return bar;
}

// Must run after the account tab, the orders tab and the page commands are built: findChild
// returns null for an unknown name and the result is used unchecked. Disabling an action here also
// keeps its handler from calling Services::Get for a service that isn't registered.
void TfrmClients::EnableServiceCommands()
{
    const auto enable = [this](const char *Name, bool On) {
        findChild<QAction *>(QLatin1String(Name))->setEnabled(On);
    };
    // Slot may give null, so each use tests the pointer before asking the service what it has.
    const THotelServices *hotel = Services::Slot<THotelServices>();
    const bool viewer = Services::IsRegistered<TReportViewer>();
    const bool orders = Services::IsRegistered<TOrderScreen>();
    enable("actDeposit", Services::IsRegistered<TTakePaymentService>());
    enable("actShowStay", hotel && hotel->HasStayWindows());
    enable("actShowOrder", orders);
    enable("actShowOrder2", orders);
    enable("actImport", Services::IsRegistered<TDataImportDialog>());
    enable("actPrintForm", viewer && hotel && hotel->HasChooseTemplate());
    enable("actStatement", viewer && Services::IsRegistered<TCustomerDocuments>());
}

void TfrmClients::RefreshAccount()
{
    // The balance changed with the ledger: the client row again, on the same client.
    clientRows().Refresh();
    // Used after a deposit is taken or deleted, when both the balance and the ledger rows may
    // differ. LinkAccountRow doesn't come here; it refreshes the ledger alone.
    qryClientAccount->Close();
    qryClientAccount->Open();
}

// The client row is posted before its id is read, so no pending edit is open while the payment
// runs or when RefreshAccount reads the row again. MakeDeposit reports no result, so the account
// is read again even if nothing was taken; an exception skips that.
void TfrmClients::DepositIntoAccount()
{
    Dataset &ds = clientRows();
    PostIfEditing(ds);
    const int client = currentClientId();
    if (client == 0) return;
    MakeDeposit(client);
    RefreshAccount();
}

void TfrmClients::DeleteDepositRow()
{
    if (!hasRow(qryClientAccount) ||
        intOf(qryClientAccount, "movetypeid") != int(TAccountMoveType::amDeposit))
        return;
    // moveorderid identifies the deposit itself. The orderid of the same row is something else:
    // the order the deposit has been linked to.
    const int deposit = intOf(qryClientAccount, "moveorderid");
    // Comes before the question, so a deposit that is refused with an exception is never asked
    // about.
    CheckDepositDeletable(deposit);
    if (!AskYesNo(TranslateText(901, QStringLiteral("Are you sure you want to delete deposit?")))) return;
    DeleteDeposit(deposit);
    RefreshAccount();
}

// Works in three steps: the row must be unlinked as last read, the user picks a stay or an order,
// and the link function reports whether it could write the link. The first test may rest on old
// rows, so the result of the last step is what counts.
void TfrmClients::LinkAccountRow(bool ToOrder)
{
    if (!hasRow(qryClientAccount) || intOf(qryClientAccount, "stayid") != 0 ||
        intOf(qryClientAccount, "orderid") != 0)
        return;
    // The client and movement ids are taken before a dialog opens, so the link goes to the row the
    // user started from.
    const int client = currentClientId();
    const int move = intOf(qryClientAccount, "clientaccountid");
    int chosen = 0;
    bool linked;
    if (ToOrder) {
        // Only a deposit pays an order.
        const Money amount = qryClientAccount->FieldByName(QStringLiteral("amount")).AsMoney();
        // Money the client pays in stands in the ledger as a negative amount. This test turns away
        // movements of other types and amounts of zero or more.
        if (intOf(qryClientAccount, "movetypeid") != int(TAccountMoveType::amDeposit) || !(amount < Money()))
            return;
        // The dialog gets the amount as a positive figure: a deposit of -50 is offered as 50.
        // Cancelling and choosing nothing both end here without a message.
        if (!ChooseAccountOrder(client, chosen, -amount) || chosen == 0) return;
        linked = LinkDepositToOrder(move, chosen);
    } else {
        // The sign alone decides, whatever the movement type: -80 is a payment, 25 is a charge,
        // and zero counts as a charge. It is passed to the stay dialog and picks the message
        // below.
        const bool payment = qryClientAccount->FieldByName(QStringLiteral("amount")).AsMoney() < Money();
        // False ends silently. True with chosen still 0 means there was no stay to offer, which
        // the user is told.
        if (!ChooseStayDialog(client, payment, chosen)) return;
        if (chosen == 0) {
            ShowMessage(payment ? TranslateText(13223, QStringLiteral("There is no stay to set this payment "
                                                                      "against: the client is the guest or a "
                                                                      "room's payer of no checked-in stay, and "
                                                                      "owes nothing on any other stay."))
                                : TranslateText(13224, QStringLiteral("There is no stay to set this charge "
                                                                      "against: the client is the guest or a "
                                                                      "room's payer of no checked-in stay.")));
            return;
        }
        linked = LinkAccountMoveToStay(move, chosen);
    }
    // Read again before the error is raised, so that when another workstation was faster the list
    // already shows its link behind the message.
    qryClientAccount->Refresh();
    if (!linked)
        throw AppError(
            TranslateText(13220, QStringLiteral("This movement has been linked to a stay or an order "
                                                "meanwhile; it was left as it is.")),
            13220);
}

void TfrmClients::AddFileRow(const QString &Name, const QString &Ext, const QByteArray &Body)
{
    // A client still being entered is stored before a document row refers to it, and the id is
    // read only after that.
    PostIfEditing(clientRows());
    const int client = currentClientId();
    if (client == 0) return;
    // Posted before the Refresh below, which would otherwise meet a half-edited row.
    PostIfEditing(*qryFiles);
    // Inserted by SQL rather than through the dataset, so the statement returns the new id. After
    // the refresh, Locate uses that id to put the cursor on the new document.
    const int id =
        frmDM->co
            .SelectValue(QStringLiteral("insert into clientfile (clientid, name, ext, body) values (?, ?, "
                                        "?, ?) returning clientfileid"),
                         {client, Name, Ext, Body})
            .toInt();
    qryFiles->Refresh();
    qryFiles->Locate(QStringLiteral("clientfileid"), id);
}

void TfrmClients::AddFile(const QString &Path)
{
    QString name, ext;
    SplitClientFileName(Path, name, ext);
    // The file is read in full before AddFileRow starts, so one that can't be read raises its
    // error with nothing posted or inserted.
    AddFileRow(name, ext, ReadWholeFile(Path));
}

void TfrmClients::ScanFile()
{
    // Tested before the scanner is started, so no page is scanned without a client to keep it.
    if (currentClientId() == 0) return;
    std::unique_ptr<TImageScanner> scanner = NewImageScanner();
    QString source;
    if (!ChooseScanSource(scanner->Sources(), source)) return;
    const QImage image = scanner->Acquire(source);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 on a scale of 0 to 100. QImage::save also returns false for a null image, so a
    // scan that delivered nothing ends in this same error and adds no row.
    if (!image.save(&buffer, "JPEG", 90))
        throw AppError(
            TranslateText(13221, QStringLiteral("Cannot save acquired image to file. Please restart the "
                                                "computer or scanner")),
            13221);
    // Scanned pages all get the same name; their clientfileid tells them apart, and the user can
    // rename them in the grid.
    AddFileRow(QStringLiteral("file"), QStringLiteral("jpg"), jpeg);
}

void TfrmClients::ViewFile()
{
    if (!hasRow(qryFiles)) return;
    PostIfEditing(*qryFiles);
    const QByteArray body = qryFiles->FieldByName(QStringLiteral("body")).Value().toByteArray();
    const QString ext = qryFiles->FieldByName(QStringLiteral("ext")).AsString();
    // The extension and the content are both judged, and before anything is written: a refused
    // document gets no copy on disk for viewing.
    if (!ClientFileOpensSafely(ext, body))
        throw AppError(
            TranslateText(13216, QStringLiteral("This file could start a program and is not opened "
                                                "here. Use \"Save File\" to keep it.")),
            13216);
    const QString path = WriteClientFileForView(body, ext);
    // The stored document can't be opened from the database, so the copy just written is what the
    // system opens. If that fails, the copy's path goes into the message in place of %1.
    if (!ShellOpen(path))
        throw AppError(
            TranslateText(13222, QStringLiteral("No program on this computer opens %1.")).arg(path), 13222);
}

// Doesn't check for a current document: the caller must make sure qryFiles has a row, as the "Save
// File" command does before it shows its dialog.
void TfrmClients::SaveFile(const QString &Path)
{
    WriteFileAtomically(Path, qryFiles->FieldByName(QStringLiteral("body")).Value().toByteArray());
}

void TfrmClients::ImportClients()
{
    // The captions of the page's fields, as the import shows them; name, surname and phone come ticked.
    static const struct
    {
        // Column holds the field name, its type, then optionally a length and "required",
        // separated by commas: "fname,string,50,required" is a mandatory text of up to 50, while
        // "notes,string" gives no length. The caption "Street1:" belongs to street2, since
        // "Street:" already stands for street1.
        const char *Caption, *Column;
        bool Checked;
    } columns[] = {{"Name:", "fname,string,50,required", true},
                   {"Surname:", "lname,string,50,required", true},
                   {"Phone:", "phone,string,50", true},
                   {"Fax:", "fax,string,50", false},
                   {"Mobile:", "mobile,string,50", false},
                   {"Email:", "email,string,50", false},
                   {"Street:", "street1,string,100", false},
                   {"Street1:", "street2,string,100", false},
                   {"Job Title:", "jobtitle,string,50", false},
                   {"Company:", "company,string,50", false},
                   {"ZIP:", "zip,string,50", false},
                   {"City:", "city,string,50", false},
                   {"Note:", "notes,string", false}};
    TCheckBoxListItems items;
    for (const auto &c : columns)
        items.AddChecked(ImportCaption(QLatin1String(c.Caption)), QLatin1String(c.Column), c.Checked);
    // After an import the search is dropped, so the new clients aren't hidden by an old search
    // text. If the import returns false, the list stays as it was.
    if (Services::Get<TDataImportDialog>().ShowDataImport(QStringLiteral("Client"), items)) ClearSearch();
}

void TfrmClients::ExportToFile(const QString &FileName)
{
    // The export gets the connection and not this dataset, so an unposted edit would be missing
    // from the file. The current search isn't passed on either.
    PostIfEditing(clientRows());
    ExportClients(frmDM->co, FileName);
}

void TfrmClients::PrintForm()
{
    Dataset &ds = clientRows();
    // The form is filled from the client row, so what was just typed is posted first and gets
    // printed.
    PostIfEditing(ds);
    if (currentClientId() == 0) return;
    int templateId = 0;
    QString body;
    if (!Services::Get<THotelServices>().ChooseTemplate(
            int(TTemplateType::ttClientForm), TranslateText(912, QStringLiteral("Choose Client Form")),
            templateId, true, body))
        return;
    // Tags are normalized before the replacements look for them. The client's own values go in
    // last, so a property tag that happens to stand in a client's text isn't replaced.
    NormalizeTemplateTags(body);
    ReplacePropertyTags(body);
    // The order screen is optional here: without one, print mode 2 is used. The hotel service is
    // fetched with Get instead, because the command is disabled when that service is absent.
    const TOrderScreen *screen = Services::Slot<TOrderScreen>();
    ReplaceClientTags(ds, body, screen ? screen->PrintMode() : 2);
    Services::Get<TReportViewer>().ShowReport(body, false);
}
