/*
 * A page that shows and edits one reservation, its rooms and, once checked in, the link to its
 * stay. StayResId says which one; 0 makes ShowReservation create a new row and keep its key.
 * ShowReservation loads the shared datasets and ends in ApplyEditability, which sets the controls
 * by the row's status. Commands that leave the row or work on stored data call PostAll first, so
 * that typed values are in the database before anything reads them, and those that change the
 * reservation from outside the datasets load it again afterwards.
 */
#include "hotel/StayRes.h"
#include "data/CodedColumns.h"
#include "data/DM.h"
#include "data/DataBindings.h"
#include "data/Dataset.h"
#include "data/DatasetModelAccess.h"
#include "data/FormPlacement.h"
#include "data/LoginValues.h"
#include "data/SecRights.h"
#include "data/controls/DBControls.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/MainFrame.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "hotel/AvRooms.h"
#include "hotel/DMHotel.h"
#include "hotel/FrontDeskControls.h"
#include "hotel/StayResLogic.h"
#include "logic/FormHelpers.h"
#include "logic/SharedLookups.h"
#include "logic/SmtpMail.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

const QString GridSection = QStringLiteral("StayRes");

// The reservations list page uses this same dataset with a statement of its own, so its rows are
// this window's only after ShowReservation has set the statement.
Dataset &reservations()
{
    return *frmDMHotel->qryStayResList;
}

Dataset &rooms()
{
    return *frmDMHotel->qryStayResRooms;
}

} // namespace

TfrmStayRes::TfrmStayRes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStayRes"));
    setWindowTitle(TranslateText(13504, QStringLiteral("Reservation")));
    qryStayLookup = new Dataset(frmDM->co, this);
    qryStayLookup->setObjectName(QStringLiteral("qryStayLookup"));
    qryStayLookup->SetSQL(QStringLiteral("select stayid from stay where stayresid=:stayresid"));
    // The lookup takes :stayresid from the current reservation row, so it finds the stay made from
    // that reservation and is empty until there is one.
    qryStayLookup->SetMasterSource(&reservations());
    // setupUi comes after the lookup is created, since the stay code edit is bound to it, and
    // before the layouts are loaded, since it creates the grid.
    setupUi();
    LoadGridLayouts({grdStayResRooms}, GridSection);
}

TfrmStayRes::~TfrmStayRes()
{
    // Saved first, while the grid still has its dataset. The detaching has to happen here because
    // the grid, a child widget, is deleted only after this class's members are gone.
    SaveGridLayouts({grdStayResRooms}, GridSection);
    grdStayResRooms->SetDataSet(nullptr);
}

void TfrmStayRes::setupUi()
{
    auto *commands = new TKeltroPanel(this);
    commands->setObjectName(QStringLiteral("pnlCommands"));
    auto *bar = new QHBoxLayout(commands);
    btnStayResList =
        NewFrontDeskButton(commands, "btnStayResList", TranslateText(13505, QStringLiteral("Reservations")));
    btnNewReservation = NewFrontDeskButton(commands, "btnNewReservation",
                                           TranslateText(13506, QStringLiteral("New Reservation")));
    btnCheckIn = NewFrontDeskButton(commands, "btnCheckIn", TranslateText(13507, QStringLiteral("Check In")));
    btnSaveReservation = NewFrontDeskButton(commands, "btnSaveReservation",
                                            TranslateText(13508, QStringLiteral("Save Reservation")));
    btnPrintReservation = NewFrontDeskButton(commands, "btnPrintReservation",
                                             TranslateText(13509, QStringLiteral("Print Reservation")));
    for (TKeltroButton *b :
         {btnStayResList, btnNewReservation, btnCheckIn, btnSaveReservation, btnPrintReservation})
        bar->addWidget(b);
    bar->addStretch();
    // PostAll is not called here; typed values are posted by hideEvent when the page is hidden.
    connect(btnStayResList, &QAbstractButton::clicked, this, [] {
        RunPageCommand([] {
            DockFormInMain(
                FrontDesk()->Page(THotelPage::StayResList, Services::Get<TMainFrame>().ClientPanel()));
        });
    });
    // The old reservation is posted while it is still the current row. If that fails, the
    // exception skips the rest, so StayResId keeps its key and no new reservation is created.
    connect(btnNewReservation, &QAbstractButton::clicked, this, [this] {
        RunPageCommand([this] {
            PostAll();
            StayResId = 0;
            ShowReservation();
        });
    });
    connect(btnCheckIn, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { actCheckIn(); }); });
    // After posting, the reservation is read again so that the bound fields show what was stored.
    // The message comes last and therefore appears only when both steps succeeded.
    connect(btnSaveReservation, &QAbstractButton::clicked, this, [this] {
        RunPageCommand([this] {
            PostAll();
            ShowReservation();
            SetPageStatusText(this,
                              TranslateText(13495, QStringLiteral("Reservation %1 saved.")).arg(StayResId));
        });
    });
    connect(btnPrintReservation, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { actPrintReservation(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(commands);
    layout->addWidget(newReservationPanel());
    layout->addWidget(newRoomsPanel(), 1);
}

QWidget *TfrmStayRes::newReservationPanel()
{
    auto *panel = new TKeltroPanel(this);
    panel->setObjectName(QStringLiteral("pnlReservation"));
    auto *grid = new QGridLayout(panel);

    edtStayResCode = NewReadOnlyEdit(panel, "edtStayResCode");
    BindEdit(edtStayResCode, &reservations(), QStringLiteral("stayresid"));
    edtGuest = NewReadOnlyEdit(panel, "edtGuest");
    BindEdit(edtGuest, &reservations(), QStringLiteral("clientfullname"));
    btnChooseGuest = NewFrontDeskButton(panel, "btnChooseGuest", QStringLiteral("..."));
    // The reservation is posted first because the clients page is handed only keys: the
    // reservation to work on and its present guest.
    connect(btnChooseGuest, &QAbstractButton::clicked, this, [this] {
        RunPageCommand([this] {
            PostAll();
            FrontDesk()->OpenClients(2, StayResId,
                                     reservations().FieldByName(QStringLiteral("clientid")).AsInteger());
        });
    });
    dtpFromDate = NewDatePicker(panel, "dtpFromDate", &reservations(), "fromdate");
    dtpToDate = NewDatePicker(panel, "dtpToDate", &reservations(), "todate");
    edtTotalNights = NewReadOnlyEdit(panel, "edtTotalNights");
    BindEdit(edtTotalNights, &reservations(), QStringLiteral("totaldays"));
    lblStatus = NewLabel(panel, "lblStatus", QString());
    memNotes = new QPlainTextEdit(panel);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setMaximumHeight(60);
    BindMemo(memNotes, &reservations(), QStringLiteral("notes"));
    edtPONumber = NewBoundEdit(panel, "edtPONumber", &reservations(), QStringLiteral("pono"));
    dtpPODate = NewDatePicker(panel, "dtpPODate", &reservations(), "podate");

    lblStayCode = NewLabel(panel, "lblStayCode", TranslateText(13510, QStringLiteral("Stay Code")));
    edtStayCode = NewReadOnlyEdit(panel, "edtStayCode");
    // Bound to the lookup, not to the reservation: the key of the stay is found in the stay table.
    BindEdit(edtStayCode, qryStayLookup, QStringLiteral("stayid"));
    btnOpenStay = NewFrontDeskButton(panel, "btnOpenStay", QStringLiteral("..."));
    connect(btnOpenStay, &QAbstractButton::clicked, this, [this] {
        RunPageCommand([this] {
            // Without a stay for the reservation the lookup has no row, and the button does
            // nothing.
            if (qryStayLookup->Active() && !qryStayLookup->IsEmpty())
                FrontDesk()->OpenStay(qryStayLookup->FieldByName(QStringLiteral("stayid")).AsInteger());
        });
    });

    auto *guest = new QHBoxLayout;
    guest->addWidget(edtGuest, 1);
    guest->addWidget(btnChooseGuest);
    auto *stay = new QHBoxLayout;
    stay->addWidget(edtStayCode, 1);
    stay->addWidget(btnOpenStay);
    grid->addWidget(
        NewLabel(panel, "lblStayResCode", TranslateText(13511, QStringLiteral("Reservation Code"))), 0, 0);
    grid->addWidget(edtStayResCode, 0, 1);
    grid->addWidget(NewLabel(panel, "lblStatusCaption", TranslateText(13512, QStringLiteral("Status"))), 0,
                    2);
    grid->addWidget(lblStatus, 0, 3);
    grid->addWidget(NewLabel(panel, "lblGuest", TranslateText(13513, QStringLiteral("Guest"))), 1, 0);
    grid->addLayout(guest, 1, 1);
    grid->addWidget(NewLabel(panel, "lblPONumber", TranslateText(13514, QStringLiteral("PO Number"))), 1, 2);
    grid->addWidget(edtPONumber, 1, 3);
    grid->addWidget(NewLabel(panel, "lblFromDate", TranslateText(13515, QStringLiteral("From Date"))), 2, 0);
    grid->addWidget(dtpFromDate, 2, 1);
    grid->addWidget(NewLabel(panel, "lblPODate", TranslateText(13516, QStringLiteral("PO Date"))), 2, 2);
    grid->addWidget(dtpPODate, 2, 3);
    grid->addWidget(NewLabel(panel, "lblToDate", TranslateText(13517, QStringLiteral("To Date"))), 3, 0);
    grid->addWidget(dtpToDate, 3, 1);
    grid->addWidget(lblStayCode, 3, 2);
    grid->addLayout(stay, 3, 3);
    grid->addWidget(NewLabel(panel, "lblTotalNights", TranslateText(13518, QStringLiteral("Total Nights"))),
                    4, 0);
    grid->addWidget(edtTotalNights, 4, 1);
    grid->addWidget(NewLabel(panel, "lblNotes", TranslateText(13519, QStringLiteral("Notes"))), 5, 0);
    grid->addWidget(memNotes, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return panel;
}

QWidget *TfrmStayRes::newRoomsPanel()
{
    auto *panel = new TKeltroPanel(this);
    panel->setObjectName(QStringLiteral("pnlRooms"));
    // The room cannot be typed over in the grid; another room means adding one through actAddRoom
    // and deleting the old. Persons, dates and notes of a row stay editable.
    rooms().DefineField(QStringLiteral("roomcode")).ReadOnly = true;
    grdStayResRooms =
        NewDatasetGrid(panel, "grdStayResRooms", &rooms(),
                       {{QStringLiteral("roomcode"), TranslateText(13520, QStringLiteral("Room"))},
                        {QStringLiteral("personsadults"), TranslateText(13521, QStringLiteral("Adults"))},
                        {QStringLiteral("personschilds"), TranslateText(13522, QStringLiteral("Children"))},
                        {QStringLiteral("fromdate"), TranslateText(13523, QStringLiteral("From Date"))},
                        {QStringLiteral("todate"), TranslateText(13524, QStringLiteral("To Date"))},
                        {QStringLiteral("nights"), TranslateText(13525, QStringLiteral("Nights"))},
                        {QStringLiteral("notes"), TranslateText(13526, QStringLiteral("Name/Note"))}},
                       m_roomsAccess);
    grdStayResRooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    PostFromGrid(grdStayResRooms, &rooms(), false);

    auto *bar = new QHBoxLayout;
    btnAddRoom = NewFrontDeskButton(panel, "btnAddRoom", TranslateText(13527, QStringLiteral("Add")));
    btnDeleteRoom =
        NewFrontDeskButton(panel, "btnDeleteRoom", TranslateText(13528, QStringLiteral("Delete")));
    btnSaveRooms = NewFrontDeskButton(panel, "btnSaveRooms", TranslateText(13529, QStringLiteral("Save")));
    for (TKeltroButton *b : {btnAddRoom, btnDeleteRoom, btnSaveRooms})
        bar->addWidget(b);
    bar->addStretch();
    connect(btnAddRoom, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { actAddRoom(); }); });
    connect(btnDeleteRoom, &QAbstractButton::clicked, this,
            [this] { RunPageCommand([this] { actDeleteRoom(); }); });
    // Posts the current room row alone. Unlike Save Reservation it leaves the reservation's own
    // edits pending and reads nothing again.
    connect(btnSaveRooms, &QAbstractButton::clicked, this,
            [] { RunPageCommand([] { PostIfEditing(rooms()); }); });

    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(grdStayResRooms, 1);
    layout->addLayout(bar);
    return panel;
}

// Judged from the row last loaded, so a status changed in the database shows only after the next
// ShowReservation. A closed or empty dataset counts as not editable, which also keeps the status
// from being read without a row.
bool TfrmStayRes::Editable() const
{
    return reservations().Active() && !reservations().IsEmpty() &&
           reservations().FieldByName(QStringLiteral("status")).AsInteger() ==
               int(TReservationStatus::rsActive);
}

void TfrmStayRes::ShowReservation()
{
    // Closed and opened again so that the room rows are read afresh each time a reservation is
    // shown.
    frmDMHotel->qryRooms->Close();
    frmDMHotel->qryRooms->Open();
    const bool isNew = StayResId == 0;
    // The key replaces the 0 in StayResId, so later reloads show this same reservation instead of
    // creating another. The row is already in the database at this point, before the user has
    // typed anything.
    if (isNew) StayResId = NewReservation(frmDM->co);
    // The window shows one reservation: qryStayResList holds just that row.
    frmDMHotel->SetStayResStatement(QStringLiteral("StayRes.stayresid = :stayresid"));
    // The parameter belongs to the statement just set, so it is bound after it and before the
    // opening.
    reservations().ParamByName(QStringLiteral("stayresid")).SetValue(StayResId);
    reservations().Open();
    // A new reservation opens in edit state, ready for typing; an existing one is only read.
    if (isNew) reservations().Edit();
    // The rooms and the stay lookup are reopened after the reservation, because the lookup takes
    // its parameter from the reservation's row and would otherwise search for the previous one.
    rooms().Close();
    rooms().Open();
    qryStayLookup->Close();
    qryStayLookup->Open();
    // The label is not bound to the dataset like the edits, so it has to be set by hand on each
    // load.
    lblStatus->setText(reservations().FieldByName(QStringLiteral("statuslabel")).AsString());
    // Comes last because it reads the status from the row just opened.
    ApplyEditability();
}

void TfrmStayRes::ApplyEditability()
{
    const bool editable = Editable();
    // Choosing a guest takes both an active reservation and a front desk that can open the clients
    // page.
    btnChooseGuest->setEnabled(editable && FrontDesk() && FrontDesk()->HasOpenClients());
    for (QWidget *w : std::initializer_list<QWidget *>{dtpFromDate, dtpToDate})
        w->setEnabled(editable);
    grdStayResRooms->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                                    QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::AnyKeyPressed
                                              : QAbstractItemView::NoEditTriggers);
    for (TKeltroButton *b : {btnSaveReservation, btnAddRoom, btnDeleteRoom, btnSaveRooms})
        b->setVisible(editable);
    // Needs the check-in right besides an active reservation, so unlike the other editing buttons
    // it can be hidden while the row is editable.
    btnCheckIn->setVisible(editable && WorkerRights[srCheckIn]);
    // Printing does not depend on the status. The command uses both services, so one of them alone
    // is not enough.
    btnPrintReservation->setEnabled(Services::IsRegistered<TCustomerDocuments>() &&
                                    Services::IsRegistered<TReportViewer>());
    btnStayResList->setEnabled(FrontDesk() && FrontDesk()->HasPage(THotelPage::StayResList));
    // Not the opposite of Editable: a reservation that is neither active nor checked in gets
    // neither the editing buttons nor the stay controls.
    const bool checkedIn = reservations().Active() && !reservations().IsEmpty() &&
                           reservations().FieldByName(QStringLiteral("status")).AsInteger() ==
                               int(TReservationStatus::rsCheckedIn);
    for (QWidget *w : std::initializer_list<QWidget *>{lblStayCode, edtStayCode, btnOpenStay})
        w->setVisible(checkedIn);
    btnOpenStay->setEnabled(FrontDesk() && FrontDesk()->HasStayWindows());
}

void TfrmStayRes::PostAll()
{
    // Rooms are posted before the reservation. If a room row is refused, the exception leaves the
    // reservation unposted and stops the calling command before its next step.
    PostIfEditing(rooms());
    PostIfEditing(reservations());
}

void TfrmStayRes::actCheckIn()
{
    PostAll();
    // A guest who comes before the reservation's first day: the desk confirms the early arrival, and the stay
    // starts today, so tonight is charged.
    const QDate from = reservations().FieldByName(QStringLiteral("fromdate")).AsDateTime().date();
    const QDate today = QDate::currentDate();
    // Only an active reservation can be early; for any other status no question is asked and
    // CheckInReservation gets the call as it is.
    const bool early = reservations().FieldByName(QStringLiteral("status")).AsInteger() ==
                           int(TReservationStatus::rsActive) &&
                       from > today;
    if (early) {
        // The nights from today to the booked first day are charged on top of the booked ones.
        const qint64 nights = today.daysTo(from);
        // With today 10 May and a first day of 12 May, nights is 2 and the plural text is used; a
        // first day of 11 May gives 1 and the singular. For a booking from 12 to 15 May, the 3
        // booked nights become 5.
        const QString charged =
            nights == 1 ? TranslateText(13499, QStringLiteral("\r\nThe stay then starts today: 1 more night "
                                                              "will be charged."))
                        : TranslateText(13559, QStringLiteral("\r\nThe stay then starts today: %1 more nights "
                                                              "will be charged."))
                              .arg(nights);
        if (!AskYesNo(TranslateText(13498, QStringLiteral("This reservation starts on %1, a later day. Check "
                                                          "it in today?"))
                          .arg(DateTimeToStr(QDateTime(from, QTime(0, 0)))) +
                      charged))
            return;
    }
    // A null date is passed unless the early arrival was confirmed, and only then does today go
    // along as the new first day. Declining returns before this call, though the edits posted
    // above stay saved.
    const int stay = CheckInReservation(frmDM->co, StayResId, early ? today : QDate());
    // The reservation is read again first so that this page shows its new status and the stay's
    // code, and only then is the stay opened.
    ShowReservation();
    FrontDesk()->OpenStay(stay);
}

void TfrmStayRes::actPrintReservation()
{
    // ReservationHtml is given only the client's and the reservation's keys, not the values on
    // screen, so edits have to be stored before the document is built.
    PostAll();
    MailSubject = TranslateText(13530, QStringLiteral("Reservation from ")) + GetPropertyName();
    const QString html = Services::Get<TCustomerDocuments>().ReservationHtml(
        reservations().FieldByName(QStringLiteral("clientid")).AsInteger(), StayResId);
    Services::Get<TReportViewer>().ShowReport(html, false);
}

void TfrmStayRes::actAddRoom()
{
    // Posting first makes the dates read below the stored ones. They serve both as the period
    // searched for available rooms and as the new room's own dates, which can then be changed in
    // the grid.
    PostAll();
    const QDateTime from = reservations().FieldByName(QStringLiteral("fromdate")).AsDateTime();
    const QDateTime to = reservations().FieldByName(QStringLiteral("todate")).AsDateTime();
    int room = 0;
    // Leaving the choice without a room ends the command; the edits posted above stay saved.
    if (!AvRoomsPick(room, false, from, to)) return;
    const int added = AddStayResRoom(frmDM->co, StayResId, room, from, to);
    ShowReservation();
    // Reloading the rooms loses the current row, so the added one is looked up by its key and made
    // current.
    rooms().Locate(QStringLiteral("stayresroomid"), added);
}

void TfrmStayRes::actDeleteRoom()
{
    // A pending edit of the row is posted before the row is deleted; if it cannot be posted, the
    // deletion is not reached. No question is asked.
    PostAll();
    if (rooms().IsEmpty()) return;
    rooms().Delete();
}

void TfrmStayRes::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show loads the reservation again, and with StayResId at 0 it creates one, so the key
    // must be set before the page is shown.
    RunPageCommand([this] { ShowReservation(); });
}

void TfrmStayRes::hideEvent(QHideEvent *event)
{
    // What the user typed is kept when the page is left; a row that cannot be saved is shown and stays.
    RunPageCommand([this] { PostAll(); });
    QWidget::hideEvent(event);
}

void OpenReservation(int StayResId)
{
    // The pointer outlives the call, so one page is reused for later reservations. QPointer turns
    // null when the page is destroyed, so a deleted page is not used again.
    static QPointer<QWidget> frmStayRes;
    auto *page = static_cast<TfrmStayRes *>(
        CreateDockedForm([](QWidget *Parent) { return new TfrmStayRes(Parent); }, frmStayRes));
    // Set before docking, because showing the page makes showEvent load whatever StayResId then
    // holds.
    page->StayResId = StayResId;
    DockFormInMain(page);
}
