/*
 * Shows and edits one stay through the datasets that the data module shares. Opening or showing
 * the page leads to ShowStay, which reads the stay, its rooms and its balances and then lets
 * ApplyEditability decide which controls are offered. The bound controls write into the datasets,
 * so most commands first post the rows being edited, then call the hotel logic on the connection,
 * and read the stay or its balance again. Commands that touch the stay run through runCommand,
 * which recovers when the stay turns out to be closed.
 */
#include "hotel/Stay.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/DataBindings.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "hotel/AccountQueries.h"
#include "hotel/AvRooms.h"
#include "hotel/ChooseTemplate.h"
#include "hotel/DMHotel.h"
#include "hotel/FrontDeskControls.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/ProRFL.h"
#include "hotel/StayLogic.h"
#include "hotel/StayRoomCharges.h"
#include "logic/ClientAccount.h"
#include "logic/FormHelpers.h"
#include "logic/MoneyText.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The constructor loads the room grid's layout from this section and the destructor saves it
// there, so both must use the same name.
const QString GridSection = QStringLiteral("Stay");
constexpr int FolioTemplateType = 5;
// Position of payerfullname in the column list of newRoomsPanel, counted from 0: roomcode is 0,
// notes is 6, the payer 7. Inserting a column before it means changing this number, or ShowStay
// hides the wrong column.
constexpr int PayerColumn = 7;

// Looked up through the data module at each call. The dataset belongs to that module, not to the
// page, so its state outlives the window.
Dataset &stays()
{
    return *frmDMHotel->qryStays;
}

Dataset &rooms()
{
    return *frmDMHotel->qryStayRooms;
}

Connection &co()
{
    return frmDM->co;
}

QString T(int No, const char *Text)
{
    return TranslateText(No, QString::fromUtf8(Text));
}

// The front desk may be absent, so the pointer is tested before it is asked. Callers use the
// answer to disable the commands that call OpenClients without a test of their own.
bool hasOpenClients()
{
    return FrontDesk() && FrontDesk()->HasOpenClients();
}

} // namespace

TfrmStay::TfrmStay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStay"));
    setWindowTitle(T(13420, "Stay"));
    // Builds the grid, so it has to run before the layout can be loaded into it.
    setupUi();
    LoadGridLayouts({grdStayRooms}, GridSection);
}

// The layout is saved while the grid still has its columns. The grid then lets go of the dataset,
// because m_roomsAccess is destroyed right after this body, whereas the grid, a child widget,
// lives on until the QWidget destructor deletes it.
TfrmStay::~TfrmStay()
{
    SaveGridLayouts({grdStayRooms}, GridSection);
    grdStayRooms->SetDataSet(nullptr);
}

// Creates the buttons in the order given and stores each through the address in its entry, so the
// member pointers are valid once this returns. An entry with a null Execute gets no connection
// here.
void TfrmStay::addCommands(QWidget *Parent, QHBoxLayout *Bar, std::initializer_list<TCommand> Commands)
{
    for (const TCommand &c : Commands) {
        *c.Button = NewFrontDeskButton(Parent, c.Name, T(c.No, c.Caption));
        Bar->addWidget(*c.Button);
        // The method pointer is copied into the slot: the entry itself is gone after the list's
        // call ends, long before a click.
        if (c.Execute)
            connect(*c.Button, &QAbstractButton::clicked, this,
                    [this, execute = c.Execute] { runCommand([this, execute] { (this->*execute)(); }); });
    }
}

// Builds the command bar, the stay panel and the rooms panel from top to bottom. The separate
// connections below follow addCommands because it is what sets their button pointers.
void TfrmStay::setupUi()
{
    auto *commands = new TKeltroPanel(this);
    commands->setObjectName(QStringLiteral("pnlCommands"));
    auto *bar = new QHBoxLayout(commands);
    addCommands(commands, bar,
                {
                    {&btnStays, "btnStays", 13421, "Stays", nullptr},
                    {&btnNewStay, "btnNewStay", 13422, "New Stay", nullptr},
                    {&btnSaveStay, "btnSaveStay", 13423, "Save Stay", &TfrmStay::actSaveStay},
                    {&btnMakeDeposit, "btnMakeDeposit", 13424, "Make Deposit", &TfrmStay::actMakeDeposit},
                    {&btnPrintFolio, "btnPrintFolio", 13425, "Print Folio", &TfrmStay::actPrintFolio},
                    {&btnCheckOut, "btnCheckOut", 13426, "Check Out", &TfrmStay::actCheckOut},
                    {&btnCancelStay, "btnCancelStay", 13427, "Cancel Stay", &TfrmStay::actCancelStay},
                    {&btnRecalcCharges, "btnRecalcCharges", 13428, "Recalc Charges", &TfrmStay::actRecalcCharges},
                    {&btnEditCharges, "btnEditCharges", 13429, "Edit Charges", &TfrmStay::actEditCharges},
                    {&btnIssueGuestCard, "btnIssueGuestCard", 13430, "Issue Guest Card",
                     &TfrmStay::actIssueGuestCard},
                    {&btnEraseGuestCard, "btnEraseGuestCard", 13431, "Erase Guest Card", nullptr},
                    {&btnReadGuestCard, "btnReadGuestCard", 13432, "Read Guest Card", nullptr},
                });
    bar->addStretch();
    // FrontDesk() is used untested here; ApplyEditability enables the button only when the front
    // desk exists and has the stays page.
    connect(btnStays, &QAbstractButton::clicked, this, [] {
        RunPageCommand([] {
            DockFormInMain(FrontDesk()->Page(THotelPage::Stays, Services::Get<TMainFrame>().ClientPanel()));
        });
    });
    // Typed changes are posted while the datasets still hold the old stay. If a post throws,
    // StayId is not yet reset and the page keeps that stay; otherwise the 0 makes ShowStay create
    // the next one.
    connect(btnNewStay, &QAbstractButton::clicked, this, [this] {
        runCommand([this] {
            PostIfEditing(rooms());
            PostIfEditing(stays());
            StayId = 0;
            ShowStay();
        });
    });
    // The card is touched only when LockLoadEncoder answers true. The same condition guards
    // reading below.
    connect(btnEraseGuestCard, &QAbstractButton::clicked, this, [] {
        RunPageCommand([] {
            if (LockLoadEncoder()) LockEraseCard();
        });
    });
    connect(btnReadGuestCard, &QAbstractButton::clicked, this, [] {
        RunPageCommand([] {
            if (LockLoadEncoder()) LockShowGuestCard();
        });
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(commands);
    layout->addWidget(newStayPanel());
    // The stretch of 1 gives the rooms panel the spare height, so the grid grows with the window.
    layout->addWidget(newRoomsPanel(), 1);
}

// Guest, code, dates, notes and reservation are bound to fields of the stays dataset and follow
// its row. Status and balance are plain labels that start empty, and ShowStay and RefreshBalance
// fill them.
QWidget *TfrmStay::newStayPanel()
{
    auto *panel = new TKeltroPanel(this);
    panel->setObjectName(QStringLiteral("pnlStay"));
    auto *grid = new QGridLayout(panel);

    edtGuest = NewReadOnlyEdit(panel, "edtGuest");
    BindEdit(edtGuest, &stays(), QStringLiteral("clientfullname"));
    btnChooseGuest = NewFrontDeskButton(panel, "btnChooseGuest", QStringLiteral("..."));
    connect(btnChooseGuest, &QAbstractButton::clicked, this, [this] { runCommand([this] { actChooseGuest(); }); });
    edtStayCode = NewReadOnlyEdit(panel, "edtStayCode");
    BindEdit(edtStayCode, &stays(), QStringLiteral("stayid"));
    lblStatus = NewLabel(panel, "lblStatus", QString());
    lblBalanceDue = NewLabel(panel, "lblBalanceDue", QString());
    dtpCheckIn = NewDatePicker(panel, "dtpCheckIn", &stays(), "cidate");
    dtpCheckOut = NewDatePicker(panel, "dtpCheckOut", &stays(), "codate");
    memNotes = new QPlainTextEdit(panel);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setMaximumHeight(60);
    BindMemo(memNotes, &stays(), QStringLiteral("notes"));

    pnlReservation = new TKeltroPanel(panel);
    pnlReservation->setObjectName(QStringLiteral("pnlReservation"));
    auto *res = new QHBoxLayout(pnlReservation);
    res->setContentsMargins(0, 0, 0, 0);
    res->addWidget(NewLabel(pnlReservation, "lblStayResCode", T(13433, "Reservation")));
    edtStayResCode = NewReadOnlyEdit(pnlReservation, "edtStayResCode");
    BindEdit(edtStayResCode, &stays(), QStringLiteral("stayresid"));
    res->addWidget(edtStayResCode);
    btnOpenReservation = NewFrontDeskButton(pnlReservation, "btnOpenReservation", QStringLiteral("..."));
    // Both datasets are posted before leaving for the reservation, and a failed post keeps the
    // user here. The panel with this button is visible only while stayresid is above 0.
    connect(btnOpenReservation, &QAbstractButton::clicked, this, [this] {
        runCommand([] {
            PostIfEditing(rooms());
            PostIfEditing(stays());
            FrontDesk()->OpenReservation(stays().FieldByName(QStringLiteral("stayresid")).AsInteger());
        });
    });
    res->addWidget(btnOpenReservation);

    auto *guest = new QHBoxLayout;
    guest->addWidget(edtGuest, 1);
    guest->addWidget(btnChooseGuest);
    grid->addWidget(NewLabel(panel, "lblGuest", T(13434, "Guest")), 0, 0);
    grid->addLayout(guest, 0, 1);
    grid->addWidget(NewLabel(panel, "lblStayCode", T(13435, "Stay Code")), 0, 2);
    grid->addWidget(edtStayCode, 0, 3);
    grid->addWidget(NewLabel(panel, "lblCheckIn", T(13436, "Check In")), 1, 0);
    grid->addWidget(dtpCheckIn, 1, 1);
    grid->addWidget(NewLabel(panel, "lblStatusCaption", T(13437, "Status")), 1, 2);
    grid->addWidget(lblStatus, 1, 3);
    grid->addWidget(NewLabel(panel, "lblCheckOut", T(13438, "Check Out")), 2, 0);
    grid->addWidget(dtpCheckOut, 2, 1);
    grid->addWidget(NewLabel(panel, "lblBalanceCaption", T(13439, "Balance Due")), 2, 2);
    grid->addWidget(lblBalanceDue, 2, 3);
    grid->addWidget(NewLabel(panel, "lblNotes", T(13440, "Notes")), 3, 0);
    grid->addWidget(memNotes, 3, 1);
    // Row 3, starting at column 2, one row high and two columns wide: the panel takes the place of
    // a caption and its value.
    grid->addWidget(pnlReservation, 3, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return panel;
}

// Builds the rooms grid with the price controls and room commands below it. The price controls are
// bound to the same dataset as the grid, so they show and change the grid's current room.
QWidget *TfrmStay::newRoomsPanel()
{
    auto *panel = new TKeltroPanel(this);
    panel->setObjectName(QStringLiteral("pnlRooms"));
    grdStayRooms = NewDatasetGrid(panel, "grdStayRooms", &rooms(),
                                  {{QStringLiteral("roomcode"), T(13441, "Room")},
                                   {QStringLiteral("personsadults"), T(13442, "Adults")},
                                   {QStringLiteral("personschilds"), T(13443, "Children")},
                                   {QStringLiteral("fromdate"), T(13444, "From Date")},
                                   {QStringLiteral("todate"), T(13445, "To Date")},
                                   {QStringLiteral("nights"), T(13446, "Nights")},
                                   {QStringLiteral("notes"), T(13447, "Name/Note")},
                                   {QStringLiteral("payerfullname"), T(13448, "Payer")}},
                                  m_roomsAccess);
    grdStayRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    PostFromGrid(grdStayRooms, &rooms(), false);

    auto *roomBar = new QHBoxLayout;
    addCommands(panel, roomBar,
                {
                    {&btnAddRoom, "btnAddRoom", 13449, "Add", &TfrmStay::actAddRoom},
                    {&btnDeleteRoom, "btnDeleteRoom", 13450, "Delete", &TfrmStay::actDeleteRoom},
                    {&btnSaveRooms, "btnSaveRooms", 13451, "Save", nullptr},
                    {&btnChangeRoom, "btnChangeRoom", 13452, "Change Room", &TfrmStay::actChangeRoom},
                    {&btnSetPayer, "btnSetPayer", 13453, "Set Payer", &TfrmStay::actSetPayer},
                });
    // Posts the room row alone, with no reload, unlike Save Stay, which posts the stay as well and
    // reads everything again.
    connect(btnSaveRooms, &QAbstractButton::clicked, this, [this] { runCommand([] { PostIfEditing(rooms()); }); });
    roomBar->addStretch();

    auto *prices = new QHBoxLayout;
    lblRoomDiscount = NewLabel(panel, "lblRoomDiscount", T(13454, "Room Discount"));
    cbxRoomDiscount = NewBoundCombo(panel, "cbxRoomDiscount", &rooms(), QStringLiteral("roomdiscid"), m_discountLink);
    btnClearDiscount = NewFrontDeskButton(panel, "btnClearDiscount", T(13455, "Clear"));
    connect(btnClearDiscount, &QAbstractButton::clicked, this, [this] {
        RunPageCommand([this] {
            const DatasetState state = rooms().State();
            // Clears the discount only in a row already being edited or inserted; in any other
            // state the click changes nothing. The change stays in the pending row until that row
            // is posted.
            if ((state == DatasetState::Edit || state == DatasetState::Insert) && Editable())
                rooms().FieldByName(QStringLiteral("roomdiscid")).Clear();
        });
    });
    lblPriceType = NewLabel(panel, "lblPriceType", T(13456, "Price Type"));
    cbxPriceType = new TDBDropDownList(panel);
    cbxPriceType->setObjectName(QStringLiteral("cbxPriceType"));
    cbxPriceType->addItems({T(13457, "Default"), T(13458, "Manual")});
    cbxPriceType->SetDataSource(&rooms());
    cbxPriceType->SetDataField(QStringLiteral("pricetype"));
    // The price box depends on the price type, so it is shown or hidden again whenever the choice
    // changes.
    connect(cbxPriceType, &QComboBox::currentIndexChanged, this, [this] { ShowPriceBox(); });
    lblPrice = NewLabel(panel, "lblPrice", T(13459, "Price"));
    edtPrice = NewBoundEdit(panel, "edtPrice", &rooms(), QStringLiteral("price"));
    for (QWidget *w : std::initializer_list<QWidget *>{lblRoomDiscount, cbxRoomDiscount, btnClearDiscount,
                                                       lblPriceType, cbxPriceType, lblPrice, edtPrice})
        prices->addWidget(w);
    prices->addStretch();

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(grdStayRooms, 1);
    layout->addLayout(prices);
    layout->addLayout(roomBar);
    return panel;
}

// Active and IsEmpty are tested first so that the status is not read without a row. The right
// srNoStayEdit works in reverse: holding it makes even a checked-in stay read only.
bool TfrmStay::Editable() const
{
    return stays().Active() && !stays().IsEmpty() &&
           stays().FieldByName(QStringLiteral("status")).AsInteger() == int(TStayStatus::ssCheckedIn) &&
           !WorkerRights[srNoStayEdit];
}

// Reads everything shown from the database again. It posts a pending room row but not a pending
// stay row, so callers that want to keep typed stay data post it beforehand.
void TfrmStay::ShowStay()
{
    // Closing and opening again makes the lookup read its rows anew; qryRooms below is treated the
    // same way.
    frmDMHotel->qryRoomDiscountsLookup->Close();
    frmDMHotel->qryRoomDiscountsLookup->Open();
    FillKeyedCombo(cbxRoomDiscount, QStringLiteral("select roomdiscid, disc_name from roomdisc order by roomdiscid"),
                   m_discountLink);
    frmDMHotel->qryRooms->Close();
    frmDMHotel->qryRooms->Open();
    // The new id is kept in StayId, so showing the page again loads this stay instead of creating
    // another.
    if (StayId == 0) StayId = NewStay(co());
    // The stay's rooms close first: open, they would follow the stay's list through each of its changes
    // below, reading again each time. They are read once, for the stay shown; a room being edited is written
    // first, as following the list would.
    PostIfEditing(rooms());
    rooms().Close();
    // The window shows one stay: qryStays holds just that row.
    frmDMHotel->SetStaysStatement(QStringLiteral("Stay.stayid = :stayid"));
    // The parameter belongs to the statement just set, and it needs its value before Open runs the
    // query.
    stays().ParamByName(QStringLiteral("stayid")).SetValue(StayId);
    stays().Open();
    rooms().Open();
    grdStayRooms->setColumnHidden(PayerColumn, !Prefs->AllowChargingToRoom);
    QString status = stays().FieldByName(QStringLiteral("statuslabel")).AsString();
    lblStatus->setText(status);
    RefreshBalance();
    // Comes last because it judges the status and the rooms by the freshly opened datasets.
    ApplyEditability();
}

// Turns the stay's state, the worker's rights, the preferences and the registered services into
// what the page offers. A lacking right such as srCheckOut hides its control; an unregistered
// service or a missing front-desk page only disables it. It reads the current rows, so it has to
// run again after they are reloaded.
void TfrmStay::ApplyEditability()
{
    const bool editable = Editable();
    const bool hasRooms = rooms().Active() && !rooms().IsEmpty();
    btnChooseGuest->setEnabled(editable && hasOpenClients());
    pnlReservation->setVisible(stays().FieldByName(QStringLiteral("stayresid")).AsInteger() > 0);
    for (QWidget *w : std::initializer_list<QWidget *>{dtpCheckIn, dtpCheckOut, memNotes})
        w->setEnabled(editable);
    // NoEditTriggers stops editing in the grid itself; the controls bound to the room row are
    // handled separately below.
    grdStayRooms->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    for (TKeltroButton *b : {btnAddRoom, btnDeleteRoom, btnSaveRooms, btnChangeRoom, btnSaveStay,
                             btnRecalcCharges, btnEditCharges})
        b->setVisible(editable);
    // Cancelling takes the stay off the books as deleting it does.
    btnCancelStay->setVisible(editable && WorkerRights[srDeleteStay]);
    btnMakeDeposit->setVisible(editable && WorkerRights[srMakeDeposit]);
    // The deposit goes through the payment window; without it the command stays disabled.
    btnMakeDeposit->setEnabled(Services::IsRegistered<TTakePaymentService>());
    btnCheckOut->setVisible(editable && WorkerRights[srCheckOut]);
    // Does not depend on editability, so the folio of a stay shown read only can still be printed.
    btnPrintFolio->setEnabled(Services::IsRegistered<TCustomerDocuments>());
    btnStays->setEnabled(FrontDesk() && FrontDesk()->HasPage(THotelPage::Stays));
    const bool discount = editable && WorkerRights[srRoomDiscount];
    for (QWidget *w : std::initializer_list<QWidget *>{lblRoomDiscount, cbxRoomDiscount, btnClearDiscount})
        w->setVisible(discount);
    lblPriceType->setVisible(editable && WorkerRights[srPriceType]);
    cbxPriceType->setVisible(editable && WorkerRights[srPriceType]);
    // Follows the same preference as the payer column. A stay that is not editable or has no rooms
    // leaves the button visible but disabled.
    btnSetPayer->setVisible(Prefs->AllowChargingToRoom);
    btnSetPayer->setEnabled(editable && hasRooms && hasOpenClients());
    for (TKeltroButton *b : {btnIssueGuestCard, btnEraseGuestCard, btnReadGuestCard})
        b->setVisible(Prefs->UseLockSystem);
    ShowPriceBox();
}

// Three conditions must hold: an editable stay, the right srPriceType and a current room with
// manual pricing. A manual room in a canceled stay, for example, has its price box hidden because
// Editable is false.
void TfrmStay::ShowPriceBox()
{
    const bool manual = rooms().Active() && !rooms().IsEmpty() &&
                        rooms().FieldByName(QStringLiteral("pricetype")).AsInteger() == int(TStayPriceType::ptManual);
    const bool shown = Editable() && WorkerRights[srPriceType] && manual;
    lblPrice->setVisible(shown);
    edtPrice->setVisible(shown);
}

// With no account the label shows a zero amount, with one account just its balance, and with more
// a line per account. A guest at -100 and a company at 100 give two named lines, where a sum would
// show 0.
void TfrmStay::RefreshBalance()
{
    // Each paying account's own balance: a company that pays the room owes its charges even when the guest's
    // deposit brings the stay's sum to 0.
    const std::vector<TStayAccount> accounts = StayAccounts(co(), StayId);
    if (accounts.size() <= 1) {
        lblBalanceDue->setText(FormatMoney(accounts.empty() ? Money() : accounts.front().Balance));
        return;
    }
    QStringList lines;
    for (const TStayAccount &a : accounts)
        lines << a.Name + QStringLiteral(": ") + FormatMoney(a.Balance);
    lblBalanceDue->setText(lines.join(u'\n'));
}

// Commands that need an account to charge or credit ask this first and stop on false. A stay
// counts as having no guest while its clientid is null.
bool TfrmStay::GuestChosen()
{
    if (!stays().FieldByName(QStringLiteral("clientid")).IsNull()) return true;
    ShowMessage(T(13460, "Choose a guest for the stay"));
    return false;
}

// Answers 0 when no room is current, which callers use both as "no room selected" and as "the stay
// has no rooms".
int TfrmStay::CurrentStayRoomId() const
{
    return rooms().Active() && !rooms().IsEmpty() ? rooms().FieldByName(QStringLiteral("stayroomid")).AsInteger()
                                                  : 0;
}

// Rooms are posted before the stay, as in the other commands. A post that throws skips ShowStay
// here, so the reload does not replace what was typed.
void TfrmStay::actSaveStay()
{
    PostIfEditing(rooms());
    PostIfEditing(stays());
    ShowStay();
}

void TfrmStay::actMakeDeposit()
{
    if (!GuestChosen()) return;
    int client = stays().FieldByName(QStringLiteral("clientid")).AsInteger();
    const int payer = CurrentStayRoomId() ? rooms().FieldByName(QStringLiteral("payerid")).AsInteger() : 0;
    // Asks only when the selected room has a payer other than the guest. With guest 12 and payer
    // 30, Yes credits 30 and No credits 12; with payer 12 or no payer the deposit goes to 12
    // unasked.
    if (Prefs->AllowChargingToRoom && payer && payer != client) {
        // The question names the account each answer credits: the room's payer or the guest.
        QString payerName, guestName;
        for (const TStayAccount &a : StayAccounts(co(), StayId)) {
            if (a.ClientId == payer) payerName = a.Name;
            if (a.ClientId == client) guestName = a.Name;
        }
        if (AskYesNo(T(13461, "Select deposit payer"),
                     T(13462, "Do you want to make deposit for selected room?") +
                         T(13409,
                           "\r\nYes: the deposit goes to the account of %1, the room's payer.\r\nNo: it "
                           "goes to the account of %2, the guest.")
                             .arg(payerName, guestName)))
            client = payer;
    }
    MakeDeposit(client, StayId);
    RefreshBalance();
}

// Pending rows are posted before ChargeStayRooms runs, since it works on the connection with the
// stay's id and not on the rows in the page. The charges are posted even if no template is then
// chosen, so the balance is refreshed before the choice.
void TfrmStay::actPrintFolio()
{
    if (!GuestChosen()) return;
    PostIfEditing(rooms());
    PostIfEditing(stays());
    ChargeStayRooms(co(), StayId);
    RefreshBalance();
    int templateId = 0;
    QString body;
    if (ChooseTemplate(FolioTemplateType, T(13463, "Choose Folio Template"), templateId, false, body)) {
        // Created without a parent, so the unique_ptr owns the dataset. It lives to the end of
        // this block, long enough for FolioHtml to read it.
        std::unique_ptr<Dataset> account(NewStayAccountDataset(co(), nullptr));
        account->ParamByName(QStringLiteral("stayid")).SetValue(StayId);
        MailSubject = T(13464, "Guest Folio from ") + GetPropertyName();
        const QString html = Services::Get<TCustomerDocuments>().FolioHtml(
            stays().FieldByName(QStringLiteral("clientid")).AsInteger(), StayId, *account, body);
        Services::Get<TReportViewer>().ShowReport(html, false);
    } else {
        Services::Get<TCustomerDocuments>().PreviewFolioLayout(StayId);
    }
}

// ShowStay runs whenever CheckOutStay returns, whether or not the stay was closed, so the page
// follows the stored status.
void TfrmStay::actCheckOut()
{
    if (!GuestChosen()) return;
    PostIfEditing(rooms());
    PostIfEditing(stays());
    // The page shows the posted charges' balances behind a refusal or question about them.
    CheckOutStay(co(), StayId, [this] { RefreshBalance(); });
    ShowStay();
}

// Needs no guest, unlike check-out. The rooms are posted first, while the stay is still checked
// in, because a closed stay accepts no changes.
void TfrmStay::actCancelStay()
{
    if (!AskYesNo(T(13489, "Cancel Stay"),
                  T(13490, "Cancel this stay? The room charges posted so far stay on the payer's account.")))
        return;
    PostIfEditing(rooms());
    stays().Edit();
    // The stay ends today at midnight: one planned until the 20th and canceled on the 14th gets a
    // codate of the 14th, 00:00. With the new status, Editable turns false and ShowStay shows the
    // stay read only.
    stays().FieldByName(QStringLiteral("codate")).SetAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    stays().FieldByName(QStringLiteral("status")).SetAsInteger(int(TStayStatus::ssCanceled));
    stays().Post();
    ShowStay();
}

void TfrmStay::actRecalcCharges()
{
    if (!GuestChosen()) return;
    if (!AskYesNo(T(13465, "Re-calculate all charges"), T(13466, "Do you want to re-calculate all charges for all rooms?")))
        return;
    PostIfEditing(rooms());
    // Used here as a test for having rooms at all: without one the command ends quietly. The
    // recalculation itself covers the whole stay, not the selected room.
    if (!CurrentStayRoomId()) return;
    RecalcStayCharges(co(), StayId);
    RefreshBalance();
}

void TfrmStay::actEditCharges()
{
    if (!GuestChosen()) return;
    ShowStayRoomCharges(StayId);
    // The stay as stored now: its balance, or its closing elsewhere that the dialog refused a removal for.
    ShowStay();
}

void TfrmStay::actIssueGuestCard()
{
    if (!CurrentStayRoomId()) {
        ShowMessage(T(13467, "Please add rooms to stay"));
        return;
    }
    // Uses the selected room's own end date rather than the stay's check-out date, as the two can
    // differ.
    LockIssueStayRoomCard(rooms().FieldByName(QStringLiteral("roomid")).Value(),
                          rooms().FieldByName(QStringLiteral("todate")).AsDateTime());
}

void TfrmStay::actAddRoom()
{
    PostIfEditing(rooms());
    // Dates come from the pickers, not from the stored stay, and are taken at midnight. They serve
    // both the search for a room and the row that is added.
    const QDateTime from(dtpCheckIn->date(), QTime(0, 0)), to(dtpCheckOut->date(), QTime(0, 0));
    int room = 0;
    if (!AvRoomsPick(room, true, from, to)) return;
    const int added = AddStayRoom(co(), StayId, room, from, to);
    ShowStay();
    // ShowStay reopened the rooms, so the new row has to be located again to become the current
    // one.
    rooms().Locate(QStringLiteral("stayroomid"), added);
}

void TfrmStay::actDeleteRoom()
{
    const int stayRoom = CurrentStayRoomId();
    if (!stayRoom) return;
    PostIfEditing(rooms());
    DeleteStayRoom(co(), StayId, stayRoom);
    ShowStay();
}

// The search covers the room's own dates, not those of the stay. Leaving the picker without a
// choice changes nothing, though a pending edit of the row has been posted by then.
void TfrmStay::actChangeRoom()
{
    const int stayRoom = CurrentStayRoomId();
    if (!stayRoom) return;
    PostIfEditing(rooms());
    int room = 0;
    if (!AvRoomsPick(room, true, rooms().FieldByName(QStringLiteral("fromdate")).AsDateTime(),
                     rooms().FieldByName(QStringLiteral("todate")).AsDateTime()))
        return;
    const int changed = ChangeStayRoom(co(), StayId, stayRoom, room);
    ShowStay();
    // Selects by the id that ChangeStayRoom returns, not by the one passed in.
    rooms().Locate(QStringLiteral("stayroomid"), changed);
}

// Posts what was typed before the clients page takes over. FrontDesk() needs no test because the
// button is enabled only when hasOpenClients answers true; actSetPayer relies on the same rule.
void TfrmStay::actChooseGuest()
{
    PostIfEditing(rooms());
    PostIfEditing(stays());
    FrontDesk()->OpenClients(3, StayId, stays().FieldByName(QStringLiteral("clientid")).AsInteger());
}

void TfrmStay::actSetPayer()
{
    if (!CurrentStayRoomId()) return;
    PostIfEditing(rooms());
    PostIfEditing(stays());
    FrontDesk()->OpenClients(4, StayId, rooms().FieldByName(QStringLiteral("payerid")).AsInteger());
}

// The catch sits inside RunPageCommand's callback so that the rethrown error still reaches it.
// Other errors pass through with the typed data untouched, so the user can correct it.
void TfrmStay::runCommand(const std::function<void()> &Command)
{
    RunPageCommand([&] {
        try {
            Command();
        } catch (const AppError &e) {
            // A stay closed on another workstation takes nothing: what was typed goes, and the stay is shown
            // as stored, read only, before the refusal is told.
            if (e.textNo() == StayNotOpenTextNo) {
                // Must come before ShowStay, which posts a room row being edited: without the
                // cancel, it would try to write to the closed stay again.
                rooms().Cancel();
                stays().Cancel();
                ShowStay();
            }
            throw;
        }
    });
}

// Loads the stay each time the page is shown, which is how an id set by OpenStay takes effect and
// how changes made elsewhere while the page was hidden appear.
void TfrmStay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    runCommand([this] { ShowStay(); });
}

void TfrmStay::hideEvent(QHideEvent *event)
{
    // What the user typed is kept when the page is left; a row that cannot be saved is shown and stays.
    runCommand([] {
        PostIfEditing(rooms());
        PostIfEditing(stays());
    });
    QWidget::hideEvent(event);
}

namespace {

// A QPointer turns null when the window is deleted, so the functions below do not meet a dangling
// pointer.
QPointer<QWidget> frmStay;

} // namespace

void RefreshOpenStay()
{
    // The cast holds because OpenStay is the one place that fills frmStay, with a TfrmStay. A
    // hidden page is skipped, as it reads its balance anyway when it is shown.
    if (auto *page = static_cast<TfrmStay *>(frmStay.data()); page && page->isVisible())
        RunPageCommand([page] { page->RefreshBalance(); });
}

void OpenStay(int StayId)
{
    auto *page = static_cast<TfrmStay *>(
        CreateDockedForm([](QWidget *Parent) { return new TfrmStay(Parent); }, frmStay));
    // Set before docking, because the page's becoming visible triggers showEvent, which loads
    // whatever StayId holds at that moment.
    page->StayId = StayId;
    DockFormInMain(page);
}
