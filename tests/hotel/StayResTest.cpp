/*
 * Checks reservations, check-in and the stay and reservation lists by driving the real pages with
 * mouse clicks and then reading the tables with SQL. A test opens a page through the front desk,
 * takes it from the frame's panel, prepares the answer to a coming dialog before the click that
 * opens it, and looks in the prompt for the messages shown. The pages work on the datasets of the
 * shared data module, so the current row of such a dataset decides what a button acts on. Rights
 * and preferences are globals that a test sets before the page reads them. The concurrency tests
 * at the end skip the windows and call the booking and check-in functions on several connections.
 */
#include "hotel/StayRes.h"
#include "foundation/text/Formats.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/Errors.h"
#include "data/Transaction.h"
#include "data/controls/DBControls.h"
#include "data/services/HotelServices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "hotel/AvRooms.h"
#include "hotel/Clients.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/HotelServices.h"
#include "hotel/StayLists.h"
#include "hotel/StayLogic.h"
#include "hotel/StayResLogic.h"
#include "hotel/StayRoomCharges.h"
#include "logic/FormHelpers.h"
#include "tests/hotel/StayFixture.h"
#include "tests/support/TestSupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace {

// The reservation window, the lists and check-in through the program's own front desk, docked in a main
// window's panel.
class StayResTest : public FrontDeskTest
{
public:
    // Chooses Client on the clients page the window opened.
    void ChooseClient(quint8 Mode, int ClientId)
    {
        // A failed ASSERT ends only this helper, not the test that called it, which goes on with
        // its own checks.
        auto *clients = frame->Shown<TfrmClients>();
        ASSERT_NE(clients, nullptr);
        EXPECT_EQ(clients->ClientsMode, Mode);
        // The click carries no key: the button takes the row that is current in the clients
        // dataset, so the client has to be located first.
        ASSERT_TRUE(dm->qryClients->Locate(QStringLiteral("clientid"), ClientId));
        QTest::mouseClick(clients->btnChoose, Qt::LeftButton);
    }
    // A reservation from the 1st to the 4th with the rooms booked as the window books them.
    TfrmStayRes *Reservation(std::initializer_list<int> Rooms)
    {
        // Key 0 asks for a new reservation. Its row is already stored and in edit when the window
        // appears, so the dates below can be set without calling Edit first.
        Hotel().OpenReservation(0);
        auto *p = frame->Shown<TfrmStayRes>();
        // The window has no dataset of its own; it edits the current row of this shared list. The
        // dates set here are still pending, and the first booking posts them before it stores the
        // room.
        Dataset &res = *frmDMHotel->qryStayResList;
        res.FieldByName(QStringLiteral("fromdate")).SetAsDateTime(At(1, 0));
        res.FieldByName(QStringLiteral("todate")).SetAsDateTime(At(4, 0));
        for (int room : Rooms) {
            // The handler has to be in place before the click, because the click does not return
            // until the modal picker has been closed. One is set for each room, since each click
            // opens a picker of its own.
            OnNextModal([room](QWidget *modal) {
                auto *picker = static_cast<TfrmAvRooms *>(modal);
                picker->qryAvRooms->Locate(QStringLiteral("roomid"), room);
                QTest::mouseClick(picker->btnOK, Qt::LeftButton);
            });
            QTest::mouseClick(p->btnAddRoom, Qt::LeftButton);
        }
        return p;
    }
    // Reads one whole number, be it a count, a status or a key. A null comes back as 0, so a test
    // that reads a key this way checks that it is above 0 before using it.
    int Count(const char *Sql, const QVariantList &Values = {})
    {
        return Value(QString::fromLatin1(Sql), Values).toInt();
    }
    // The keys of the list's rows in their order.
    static QList<int> Keys(Dataset &List, const char *Key)
    {
        // The walk moves the dataset's current row and leaves it past the last one. A test that
        // then clicks a command for one row has to locate that row again.
        QList<int> keys;
        for (List.First(); !List.Eof(); List.Next())
            keys << List.FieldByName(QLatin1String(Key)).AsInteger();
        return keys;
    }

};

} // namespace

// The clients page chosen from the stay window: in mode 4 it makes the client the payer of the current room
// only, in mode 3 the stay's guest, touching no payer; the stay window is shown again each time.
TEST_P(StayResTest, ClientsPageSetsTheGuestAndOnlyTheCurrentRoomsPayer)
{
    Prefs->AllowChargingToRoom = true;
    const int guest = Client(QStringLiteral("Ann")), other = Client(QStringLiteral("Bob")),
              payer = Client(QStringLiteral("Cy"));
    const int type = RoomType(1, 100, "0");
    const int stay = Stay(guest, At(4, 0));
    const int first = StayRoom(stay, Room(QStringLiteral("101"), type), At(1, 0), At(4, 0));
    const int second = StayRoom(stay, Room(QStringLiteral("102"), type), At(1, 0), At(4, 0));
    // Returns the variant rather than a number, so that a room without a payer (null) can be told
    // from one with a key.
    const auto payerOf = [&](int stayRoom) {
        return Value(QStringLiteral("select payerid from StayRoom where stayroomid = ?"), {stayRoom});
    };

    Hotel().OpenStay(stay);
    auto *p = frame->Shown<TfrmStay>();
    ASSERT_NE(p, nullptr);
    // Set Payer works on the current room. The second room is chosen so that the first, which the
    // window could have taken by default, shows whether the change spread.
    ASSERT_TRUE(frmDMHotel->qryStayRooms->Locate(QStringLiteral("stayroomid"), second));
    QTest::mouseClick(p->btnSetPayer, Qt::LeftButton);
    ChooseClient(4, payer);
    // The same pointer shows that the window itself came back after the clients page, not a newly
    // made one.
    EXPECT_EQ(frame->Shown<TfrmStay>(), p);
    EXPECT_EQ(payerOf(second).toInt(), payer);
    EXPECT_TRUE(payerOf(first).isNull());
    EXPECT_EQ(Value(QStringLiteral("select clientid from Stay where stayid = ?"), {stay}).toInt(), guest);

    QTest::mouseClick(p->btnChooseGuest, Qt::LeftButton);
    ChooseClient(3, other);
    EXPECT_EQ(frame->Shown<TfrmStay>(), p);
    EXPECT_EQ(Value(QStringLiteral("select clientid from Stay where stayid = ?"), {stay}).toInt(), other);
    EXPECT_TRUE(p->edtGuest->text().startsWith(QStringLiteral("Bob"))) << p->edtGuest->text().toStdString();
    // The payer set in mode 4 has to outlive the change of guest, and the first room must still
    // have none.
    EXPECT_EQ(payerOf(second).toInt(), payer);
    EXPECT_TRUE(payerOf(first).isNull());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A checked-out stay is read only: its window offers nothing that writes it, Set Payer and the guest's chooser
// included. A window opened before another workstation checked the stay out still offers its commands: each
// is refused with the message that the stay is no longer checked in, writes nothing, and the window then shows
// the stay as stored.
TEST_P(StayResTest, AClosedStayIsReadOnlyToEveryCommand)
{
    // The stays below owe their nights, so check-out with a balance due is allowed, and the right
    // to delete stays is given. The state of the stay is then what stops a command, not a
    // preference or a right.
    Prefs->AllowChargingToRoom = true;
    Prefs->AllowCheckoutWithDueBalance = true;
    WorkerRights[srDeleteStay] = true;
    const int guest = Client(QStringLiteral("Ann")), payer = Client(QStringLiteral("Cy"));
    const int type = RoomType(1, 100, "0");
    // No stay ever gets this room, so the picker can offer it for the same nights both to Add and
    // to Change Room.
    const int spare = Room(QStringLiteral("109"), type);
    // Gives each stay a room of its own, 101, 102 and so on, because all these stays cover the
    // same nights.
    int rooms = 0;
    // A checked-in stay of the guest with its room charged to the 4th.
    const auto chargedStay = [&] {
        const int stay = Stay(guest, At(4, 0));
        StayRoom(stay, Room(QString::number(101 + rooms++), type), At(1, 0), At(4, 0));
        ChargeStayRooms(stay);
        return stay;
    };
    // The stay as stored: its row, its rooms with their payers and notes, its charges and its moves.
    const auto stored = [&](int stay) {
        // Joins everything a command could change into one string to compare before and after. In
        // SQL a null operand makes the whole concatenation null, hence the coalesce around the
        // notes and the payer. The sum of the moves has none, so the stay must have been charged
        // for the string to exist.
        return Value(QStringLiteral(
                         "select s.status || '/' || s.clientid || '/' || coalesce(s.notes, '') || '/' || "
                         "s.codate || '/' || (select list(r.roomid || ':' || coalesce(r.payerid, 0) || ':' || "
                         "coalesce(r.notes, '') || ':' || r.todate) from StayRoom r where r.stayid = s.stayid) "
                         "|| '/' || (select count(*) from RoomCharge c where c.stayid = s.stayid) || '/' || "
                         "(select sum(a.amount) from ClientAccount a where a.stayid = s.stayid) from Stay s "
                         "where s.stayid = ?"),
                     {stay})
            .toString();
    };
    const auto pickRoom = [&](int RoomId) {
        // The handler runs later, inside the click that opens the picker, when this lambda has
        // long returned; the room's key is therefore captured by value.
        OnNextModal([RoomId](QWidget *modal) {
            auto *picker = qobject_cast<TfrmAvRooms *>(modal);
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(picker->qryAvRooms->Locate(QStringLiteral("roomid"), RoomId));
            QTest::mouseClick(picker->btnOK, Qt::LeftButton);
        });
    };

    {
        // First the plain case: the stay is already checked out when its window opens. Set Payer
        // stays visible but is disabled, as is the guest's chooser.
        const int stay = chargedStay();
        Exec(QStringLiteral("update Stay set status = 1 where stayid = ?"), {stay});
        Hotel().OpenStay(stay);
        auto *p = frame->Shown<TfrmStay>();
        ASSERT_NE(p, nullptr);
        auto *setPayer = p->findChild<TKeltroButton *>(QStringLiteral("btnSetPayer"));
        ASSERT_NE(setPayer, nullptr);
        EXPECT_TRUE(setPayer->isVisible());
        EXPECT_FALSE(setPayer->isEnabled());
        EXPECT_FALSE(p->findChild<TKeltroButton *>(QStringLiteral("btnChooseGuest"))->isEnabled());
    }

    // Each case is one command as the desk would give it in a window that still believes the stay
    // is checked in. Act gets that window, and the checks after it are the same for all cases.
    struct Case
    {
        const char *Name;
        std::function<void(TfrmStay *)> Act;
    } cases[] = {
        {"Set Payer",
         [&](TfrmStay *p) {
             QTest::mouseClick(p->btnSetPayer, Qt::LeftButton);
             ChooseClient(4, payer);
         }},
        {"the guest's chooser",
         [&](TfrmStay *p) {
             QTest::mouseClick(p->btnChooseGuest, Qt::LeftButton);
             ChooseClient(3, payer);
         }},
        {"Save Stay with new notes",
         [](TfrmStay *p) {
             p->memNotes->setPlainText(QStringLiteral("Late arrival"));
             QTest::mouseClick(p->btnSaveStay, Qt::LeftButton);
         }},
        {"a later check-out date",
         [](TfrmStay *p) {
             p->dtpCheckOut->setFocus();
             // Two days after the stored check-out on the 4th, so a save that got through would
             // show in the stored dates.
             p->dtpCheckOut->setDate(QDate(2024, 3, 6));
             QTest::mouseClick(p->btnSaveStay, Qt::LeftButton);
         }},
        {"Save of a room's note",
         [](TfrmStay *p) {
             // Does what typing in the grid does: the row is left in edit with an unsaved note.
             // The refusal has to drop that pending edit too, which the check for the Browse state
             // at the end of the loop covers.
             Dataset &r = *frmDMHotel->qryStayRooms;
             r.Edit();
             r.FieldByName(QStringLiteral("notes")).SetValue(QStringLiteral("Cot"));
             QTest::mouseClick(p->btnSaveRooms, Qt::LeftButton);
         }},
        {"Add",
         [&](TfrmStay *p) {
             pickRoom(spare);
             QTest::mouseClick(p->btnAddRoom, Qt::LeftButton);
         }},
        {"Change Room",
         [&](TfrmStay *p) {
             pickRoom(spare);
             QTest::mouseClick(p->btnChangeRoom, Qt::LeftButton);
         }},
        {"Delete", [](TfrmStay *p) { QTest::mouseClick(p->btnDeleteRoom, Qt::LeftButton); }},
        {"Recalc Charges", [](TfrmStay *p) { QTest::mouseClick(p->btnRecalcCharges, Qt::LeftButton); }},
        {"Edit Charges",
         [](TfrmStay *p) {
             // Deletes a charge in the dialog and confirms. If that were written, the number of
             // RoomCharge rows in the stored string would change.
             OnNextModal([](QWidget *modal) {
                 auto *dialog = qobject_cast<TfrmStayRoomCharges *>(modal);
                 ASSERT_NE(dialog, nullptr);
                 QTest::mouseClick(dialog->btnDelete, Qt::LeftButton);
                 QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
             });
             QTest::mouseClick(p->btnEditCharges, Qt::LeftButton);
         }},
        {"Cancel Stay", [](TfrmStay *p) { QTest::mouseClick(p->btnCancelStay, Qt::LeftButton); }},
        {"Check Out", [](TfrmStay *p) { QTest::mouseClick(p->btnCheckOut, Qt::LeftButton); }},
    };
    const QString refusal = QStringLiteral("This stay is no longer checked in: it was checked out, canceled or "
                                           "deleted on another workstation. Nothing was changed.");
    // A new stay for each case keeps the cases independent: checking out the stay of one leaves
    // the next to start from a checked-in one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const int stay = chargedStay();
        Hotel().OpenStay(stay);
        auto *p = frame->Shown<TfrmStay>();
        ASSERT_NE(p, nullptr);
        // Without this the test could pass for the wrong reason: in a window that is already read
        // only, a click on a disabled button does nothing and no refusal would be needed.
        ASSERT_TRUE(p->Editable());
        // Another workstation checks the stay out while this window shows it checked in.
        const std::vector<std::string> other = RunWorkstations(1, [&](Connection &co, int) {
            RunWork(co, [&] { co.Run(QStringLiteral("update Stay set status = 1 where stayid = ?"), {stay}); });
        });
        ASSERT_EQ(other.front(), "");
        const QString before = stored(stay);
        // Two empty strings would compare equal and prove nothing, so the snapshot must have
        // content.
        ASSERT_FALSE(before.isEmpty());
        // Clearing the messages lets the check below count those of this command alone. The
        // standing yes carries commands that ask for confirmation past their question and on to
        // the attempt to write.
        prompt.Errors.clear();
        prompt.Answer = true;

        c.Act(p);
        EXPECT_EQ(stored(stay), before);
        // Exactly one message: the refusal must come, must not be repeated and must not be
        // followed by a second error.
        ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
        EXPECT_EQ(prompt.Errors.front().textNo(), 13414);
        EXPECT_EQ(prompt.Errors.front().message(), refusal);
        p = frame->Shown<TfrmStay>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lblStatus->text(), QStringLiteral("Checked Out"));
        EXPECT_FALSE(p->Editable());
        EXPECT_FALSE(p->btnSetPayer->isEnabled());
        // Neither dataset may keep an edit open, or a later post could still write the refused
        // values.
        EXPECT_EQ(frmDMHotel->qryStays->State(), DatasetState::Browse);
        EXPECT_EQ(frmDMHotel->qryStayRooms->State(), DatasetState::Browse);
    }
}

// A new reservation is stored at once, today to today + 3 (3 nights), active, in edit, before any room; the
// clients page in mode 2 gives it its guest.
TEST_P(StayResTest, NewReservationSpansThreeNightsAndIsStoredBeforeAnyRoom)
{
    const int guest = Client(QStringLiteral("Ann"));
    Hotel().OpenReservation(0);
    auto *p = frame->Shown<TfrmStayRes>();
    ASSERT_NE(p, nullptr);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Count("select count(*) from StayRes"), 1);
    EXPECT_EQ(Count("select count(*) from StayResRoom"), 0);
    // The two dates carry a time, the third is a date alone, and status 0 is active. Opened on
    // 2024-03-01, the row reads "2024-03-01 00:00:00.0000/2024-03-04 00:00:00.0000/2024-03-01/0";
    // %1 is used twice because the first and the third date are both today.
    EXPECT_EQ(Value(QStringLiteral(
                        "select fromdate || '/' || todate || '/' || podate || '/' || status from StayRes "
                        "where stayresid = ?"),
                    {p->StayResId})
                  .toString(),
              QStringLiteral("%1 00:00:00.0000/%2 00:00:00.0000/%1/0")
                  .arg(today.toString(Qt::ISODate), today.addDays(3).toString(Qt::ISODate)));
    EXPECT_EQ(p->edtTotalNights->text(), QStringLiteral("3"));
    EXPECT_EQ(p->lblStatus->text(), QStringLiteral("Active"));
    EXPECT_EQ(frmDMHotel->qryStayResList->State(), DatasetState::Edit);
    EXPECT_TRUE(p->btnCheckIn->isVisible());
    EXPECT_FALSE(p->edtStayCode->isVisible());
    EXPECT_FALSE(p->lblStayCode->isVisible());
    // Looked up by object name, because the window is expected not to have these buttons at all,
    // not merely to hide them.
    EXPECT_EQ(p->findChild<QWidget *>(QStringLiteral("btnMakeDeposit")), nullptr);
    EXPECT_EQ(p->findChild<QWidget *>(QStringLiteral("btnCancelReservation")), nullptr);

    QTest::mouseClick(p->btnChooseGuest, Qt::LeftButton);
    ChooseClient(2, guest);
    EXPECT_EQ(frame->Shown<TfrmStayRes>(), p);
    EXPECT_EQ(
        Value(QStringLiteral("select clientid from StayRes where stayresid = ?"), {p->StayResId}).toInt(),
        guest);
    SaveRendering(QStringLiteral("hotel-reservation-active"), p);

    // The right is read when the reservation is shown, so a change to it takes effect only once
    // the window shows the reservation again.
    WorkerRights[srCheckIn] = false;
    p->ShowReservation();
    EXPECT_FALSE(p->btnCheckIn->isVisible()) << "right 31";
}

// Booking offers dirty rooms too and takes the reservation's dates; check-in names every dirty room and
// creates nothing, then, with the rooms clean, makes the stay with the booked rooms and opens it; the
// reservation is then read only and links to the stay.
TEST_P(StayResTest, CheckInNeedsCleanRoomsAndMakesTheStay)
{
    const int guest = Client(QStringLiteral("Ann"));
    const int type = RoomType(1, 100, "0");
    const int r101 = Room(QStringLiteral("101"), type), r102 = Room(QStringLiteral("102"), type),
              r103 = Room(QStringLiteral("103"), type);
    // Two rooms dirty and one clean, so that the message can be seen to name 101 and 103 and leave
    // out 102.
    Exec(QStringLiteral("update Room set isclean = '0' where roomid in (?, ?)"), {r101, r103});
    Hotel().OpenReservation(0);
    auto *empty = frame->Shown<TfrmStayRes>();
    QTest::mouseClick(empty->btnCheckIn, Qt::LeftButton);
    EXPECT_EQ(prompt.ErrorTexts(), QStringList({"Cannot check in without booked rooms."}));
    prompt.Errors.clear();

    TfrmStayRes *p = Reservation({r101, r102, r103});
    const int res = p->StayResId;
    Exec(QStringLiteral("update StayRes set clientid = ? where stayresid = ?"), {guest, res});
    // A room booked through the window takes the dates of the reservation, and one adult and no
    // children as its defaults. All three rows show that the dirty rooms were offered as well.
    EXPECT_EQ(
        Count("select count(*) from StayResRoom where stayresid = ? and fromdate = ? and todate = ? and "
              "personsadults = 1 and personschilds = 0",
              {res, At(1, 0), At(4, 0)}),
        3);
    EXPECT_EQ(Count("select count(*) from StayRes where stayresid = ? and fromdate = ? and todate = ?",
                    {res, At(1, 0), At(4, 0)}),
              1)
        << "booking posts the reservation first";
    // Values that differ from the defaults, so that the later check can tell a copied booking from
    // a freshly filled room of the stay.
    Exec(QStringLiteral("update StayResRoom set personsadults = 2, notes = 'Late' where roomid = ?"), {r102});

    QTest::mouseClick(p->btnCheckIn, Qt::LeftButton);
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList(
                  {"Cannot check in because the following rooms are dirty: 101, 103"
                   "\r\nMark them clean on the \"Room Cleaning\" page once housekeeping has made them up."}));
    // The clean room 102 does not get a stay of its own: one dirty room stops the whole check-in.
    EXPECT_EQ(Count("select count(*) from Stay"), 0);
    prompt.Errors.clear();

    Exec(QStringLiteral("update Room set isclean = '1'"));
    p->ShowReservation();
    QTest::mouseClick(p->btnCheckIn, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    const int stay = Count("select stayid from Stay where stayresid = ?", {res});
    ASSERT_GT(stay, 0);
    EXPECT_EQ(
        Value(QStringLiteral("select clientid || '/' || status || '/' || cidate || '/' || codate from Stay "
                             "where stayid = ?"),
              {stay})
            .toString(),
        QStringLiteral("%1/0/2024-03-01 00:00:00.0000/2024-03-04 00:00:00.0000").arg(guest));
    // The stay's rooms take over the booked dates but start without a payer, a discount or a price
    // of their own.
    EXPECT_EQ(
        Count("select count(*) from StayRoom where stayid = ? and fromdate = ? and todate = ? and payerid is "
              "null and roomdiscid is null and price is null",
              {stay, At(1, 0), At(4, 0)}),
        3);
    // The count of adults and the note are joined without a separator, so 2 and "Late" give
    // "2Late"; both came from the booking of room 102.
    EXPECT_EQ(
        Value(QStringLiteral("select personsadults || notes from StayRoom where stayid = ? and roomid = ?"),
              {stay, r102})
            .toString(),
        QStringLiteral("2Late"));
    // Status 1 marks the reservation as checked in; it is what makes the window below read only.
    EXPECT_EQ(Count("select status from StayRes where stayresid = ?", {res}), 1);
    auto *stayPage = frame->Shown<TfrmStay>();
    ASSERT_NE(stayPage, nullptr);
    EXPECT_EQ(stayPage->StayId, stay);
    EXPECT_TRUE(stayPage->pnlReservation->isVisible());

    // Back to the reservation through the stay's link: read only, with the stay's code and link.
    QTest::mouseClick(stayPage->btnOpenReservation, Qt::LeftButton);
    p = frame->Shown<TfrmStayRes>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->StayResId, res);
    EXPECT_EQ(p->lblStatus->text(), QStringLiteral("Checked In"));
    EXPECT_FALSE(p->Editable());
    // The buttons that write are hidden, while the date and the guest's chooser below stay in view
    // and are only disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{p->btnAddRoom, p->btnDeleteRoom, p->btnSaveRooms,
                                                       p->btnSaveReservation, p->btnCheckIn})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(p->dtpFromDate->isEnabled());
    EXPECT_FALSE(p->btnChooseGuest->isEnabled());
    EXPECT_EQ(p->grdStayResRooms->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(p->edtStayCode->isVisible());
    EXPECT_EQ(p->edtStayCode->text(), QString::number(stay));
    SaveRendering(QStringLiteral("hotel-reservation-checked-in"), p);
    QTest::mouseClick(p->btnOpenStay, Qt::LeftButton);
    ASSERT_NE(frame->Shown<TfrmStay>(), nullptr);
    EXPECT_EQ(frame->Shown<TfrmStay>()->StayId, stay);

    // A second check-in of the same reservation makes no second stay.
    EXPECT_EQ(CheckInReservation(dm->co, res), stay);
    EXPECT_EQ(Count("select count(*) from Stay"), 1);
}

// The stays list: "ab" in any case finds first names, last names and room codes; a quote finds literally; the
// "Status" title sorts by the number; deleting a checked-out stay takes its charges and their moves (off the
// balance) and keeps its deposits.
// A reservation that starts on a later day is checked in only when the desk confirms the early arrival, asked
// with the nights that adds; one that starts today is checked in without a question. The reservations list
// then shows the reservation from today, with its days. Saving says so on the status bar.
TEST_P(StayResTest, CheckInBeforeTheFirstDayAsksFirst)
{
    const int type = RoomType(1, 100, "0");
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Two runs: one reservation starts in two days and must raise the question, the other starts
    // today and must not.
    for (auto [from, asked] : {std::pair{today.addDays(2), true}, std::pair{today, false}}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        // The room is named after the day of the month. Days two apart never share that number, so
        // the two runs get different room codes.
        TfrmStayRes *p = Reservation({Room(from.toString(QStringLiteral("dd")), type)});
        // The helper books fixed dates, so the reservation and its rooms are moved together to the
        // wanted start, with three nights each. Moving only one table would leave the rooms on
        // other nights than their reservation.
        for (const char *table : {"StayRes", "StayResRoom"})
            Exec(QStringLiteral("update %1 set fromdate = ?, todate = ? where stayresid = ?")
                     .arg(QLatin1String(table)),
                 {from, from.addDays(3), p->StayResId});
        QTest::mouseClick(p->btnSaveReservation, Qt::LeftButton);
        EXPECT_EQ(frame->Status, QStringLiteral("Reservation %1 saved.").arg(p->StayResId));
        // Shows the reservation again so that the window holds the dates that were just written
        // past it.
        p->ShowReservation();
        prompt.Questions.clear();
        // The first question is answered with no, to see that declining leaves everything as it
        // was.
        prompt.Answers = {false};
        QTest::mouseClick(p->btnCheckIn, Qt::LeftButton);
        // The number of added nights is the distance from today to the first day: with a start at
        // today + 2, tonight and tomorrow night make 2.
        const QStringList question = {
            QStringLiteral("This reservation starts on %1, a later day. Check it in today?\r\nThe stay then "
                           "starts today: 2 more nights will be charged.")
                .arg(DateTimeToStr(from))};
        EXPECT_EQ(prompt.Questions, asked ? question : QStringList());
        // Declined, there is no stay yet; without a question, the same single click has already
        // made it. The run for today therefore ends on the next line.
        EXPECT_EQ(Count("select count(*) from Stay where stayresid = ?", {p->StayResId}), asked ? 0 : 1);
        if (!asked) continue;
        prompt.Answers = {true};
        QTest::mouseClick(p->btnCheckIn, Qt::LeftButton);
        EXPECT_EQ(Count("select count(*) from Stay where stayresid = ?", {p->StayResId}), 1);
        // The guest stays from today: tonight and tomorrow night are the stay's too.
        EXPECT_EQ(
            Value(QStringLiteral("select cidate from Stay where stayresid = ?"), {p->StayResId}).toDateTime(),
            today);
        // Only the beginning moves: the check-out stays at today + 2 + 3, which is today + 5.
        EXPECT_EQ(
            Value(QStringLiteral("select codate from Stay where stayresid = ?"), {p->StayResId}).toDateTime(),
            from.addDays(3));
        // The rooms have to start with the stay, or the added nights would belong to the stay and
        // to no room.
        EXPECT_EQ(Value(QStringLiteral("select min(fromdate) from StayRoom join Stay on Stay.stayid = "
                                       "StayRoom.stayid where Stay.stayresid = ?"),
                        {p->StayResId})
                      .toDateTime(),
                  today);
        const int reservation = p->StayResId;
        auto *list = static_cast<TfrmStayResList *>(Hotel().Page(THotelPage::StayResList, &frame->Panel));
        DockFormInMain(list);
        ASSERT_TRUE(frmDMHotel->qryStayResList->Locate(QStringLiteral("stayresid"), reservation));
        // Reads what the grid displays rather than the dataset: column 4 holds the first day and
        // column 6 the total days.
        const QAbstractItemModel *rows = list->grid->model();
        const int row = frmDMHotel->qryStayResList->CurrentRow();
        EXPECT_TRUE(rows->index(row, 4).data().toString().startsWith(today.toString(QStringLiteral("yyyy-MM-dd"))))
            << rows->index(row, 4).data().toString().toStdString();
        // Two added nights and three booked ones give 5.
        EXPECT_EQ(rows->index(row, 6).data().toString(), QStringLiteral("5"));
        EXPECT_EQ(Value(QStringLiteral("select min(fromdate) from StayResRoom where stayresid = ?"), {reservation})
                      .toDateTime(),
                  today);
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

TEST_P(StayResTest, StaysListSearchesSortsAndDeletes)
{
    const int type = RoomType(1, 100, "0");
    // The parameter Room hides the fixture's method of that name inside this lambda, hence the
    // call through this.
    const auto guestStay = [&](const char *First, const char *Last, const char *Room, int Status) {
        const int client =
            Value(QStringLiteral("insert into Client (fname, lname, accountbalance) values (?, ?, 0) "
                                 "returning clientid"),
                  {QString::fromUtf8(First), QString::fromUtf8(Last)})
                .toInt();
        const int stay = Stay(client, At(4, 0));
        Exec(QStringLiteral("update Stay set status = ?, cidate = ? where stayid = ?"),
             {Status, At(1, 0), stay});
        StayRoom(stay, this->Room(QString::fromUtf8(Room), type), At(1, 0), At(4, 0));
        return stay;
    };
    // The letters "ab" occur once in a first name, once in a last name and once in a room code,
    // each in different case. Zed Roe has them nowhere and must drop out, and O'Neil carries the
    // quote. The statuses 2, 1, 0, 0, 1 are out of order on purpose for the sort below.
    const int abby = guestStay("Abby", "Lee", "1", 2), kabir = guestStay("Omar", "KABIR", "2", 1),
              suite = guestStay("Zed", "Moe", "Suite-aB", 0), none = guestStay("Zed", "Roe", "3", 0),
              quote = guestStay("Ann", "O'Neil", "4", 1);

    WorkerRights[srDeleteStay] = true;
    auto *page = static_cast<TfrmStays *>(Hotel().Page(THotelPage::Stays, &frame->Panel));
    DockFormInMain(page);
    Dataset &list = *frmDMHotel->qryStays;
    EXPECT_EQ(Keys(list, "stayid"), QList<int>({abby, kabir, suite, none, quote}));
    EXPECT_TRUE(page->btnAdd->isVisible());
    SaveRendering(QStringLiteral("hotel-stays-list"), page);

    // The blanks around "o'n" are not in the name O'Neil, which must be found all the same. As a
    // wildcard "%" would match all five stays; taken literally it matches none.
    struct Case
    {
        const char *Name, *Text;
        QList<int> Found;
    } cases[] = {{"ab in any case", "aB", {abby, kabir, suite}},
                 {"a quote literally", " o'n ", {quote}},
                 {"a wildcard literally", "%", {}}};
    for (const Case &c : cases) {
        page->cbxFindText->setEditText(QString::fromUtf8(c.Text));
        QTest::mouseClick(page->btnFindNow, Qt::LeftButton);
        EXPECT_EQ(Keys(list, "stayid"), c.Found) << c.Name;
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    QTest::mouseClick(page->btnClear, Qt::LeftButton);
    EXPECT_EQ(list.RecordCount(), 5);

    page->grid->TitleClick(2);
    // Compares the statuses and not the keys, because stays of equal status have no fixed order
    // among themselves.
    QList<int> statuses;
    for (list.First(); !list.Eof(); list.Next())
        statuses << list.FieldByName(QStringLiteral("status")).AsInteger();
    EXPECT_EQ(statuses, QList<int>({2, 1, 1, 0, 0})) << "by the number, not by the label";
    EXPECT_TRUE(list.SQL().contains(QStringLiteral("ORDER BY status desc")));
    page->grid->TitleClick(3);
    EXPECT_TRUE(list.SQL().contains(QStringLiteral("ORDER BY clientlname asc"))) << list.SQL().toStdString();
    // By last name: KABIR, Lee, Moe, O'Neil, Roe.
    EXPECT_EQ(Keys(list, "stayid"), QList<int>({kabir, abby, suite, quote, none}));

    // A checked-out stay with its posted charges and a deposit: charged while checked in, as a check-out does.
    const int client = Count("select clientid from Stay where stayid = ?", {kabir});
    Exec(QStringLiteral("update Stay set status = 0 where stayid = ?"), {kabir});
    ChargeStayRooms(dm->co, kabir);
    Exec(QStringLiteral("update Stay set status = 1 where stayid = ?"), {kabir});
    // One charge for each night from the 1st to the 4th.
    ASSERT_EQ(Count("select count(*) from RoomCharge where stayid = ?", {kabir}), 3);
    Deposit(client, kabir, "50");
    // The walks over the list above left it at its end, and Delete acts on the current row.
    ASSERT_TRUE(list.Locate(QStringLiteral("stayid"), kabir));
    // Answered with no first: the question must appear and the stay must survive it.
    prompt.Answer = false;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.Questions, QStringList({"Are you sure you want to delete this stay?"}));
    EXPECT_EQ(Count("select count(*) from Stay where stayid = ?", {kabir}), 1);
    prompt.Answer = true;
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_EQ(Count("select count(*) from Stay where stayid = ?", {kabir}), 0);
    EXPECT_EQ(Count("select count(*) from StayRoom where stayid = ?", {kabir}), 0);
    EXPECT_EQ(Count("select count(*) from RoomCharge where stayid = ?", {kabir}), 0);
    EXPECT_EQ(Count("select count(*) from ClientAccount where stayid = ? and movetypeid = 2", {kabir}), 0);
    EXPECT_EQ(Count("select count(*) from ClientAccount where stayid = ? and movetypeid = 1", {kabir}), 1);
    // Three nights at 100.00 and a deposit of 50.00 had brought the balance to 250.00. Taking the
    // 300.00 off again leaves -50.00, the deposit that still stands to the client's credit.
    EXPECT_EQ(Balance(client), M("-50"));
    EXPECT_FALSE(list.Locate(QStringLiteral("stayid"), kabir));

    // The rights are applied when the page is shown, so it is hidden and docked again for the
    // buttons to follow them.
    WorkerRights[srDeleteStay] = WorkerRights[srCheckIn] = false;
    page->hide();
    EXPECT_FALSE(list.Active()) << "hiding closes the list";
    DockFormInMain(page);
    EXPECT_FALSE(page->btnDelete->isVisible());
    EXPECT_FALSE(page->btnAdd->isVisible());
}

// The reservations list: the same search, "Total Days" sorts by the key, deleting takes the booked rooms and
// leaves the stay made from it; "Show" opens the reservation.
TEST_P(StayResTest, ReservationsListSearchesSortsAndDeletes)
{
    const int type = RoomType(1, 100, "0");
    // Neither reservation is given a guest, so the search for "ab" can find the first one only by
    // its room code.
    const int r1 = Room(QStringLiteral("AB1"), type), r2 = Room(QStringLiteral("7"), type);
    const int first = NewReservation(dm->co), second = NewReservation(dm->co);
    AddStayResRoom(dm->co, first, r1, At(1, 0), At(4, 0));
    AddStayResRoom(dm->co, second, r2, At(1, 0), At(4, 0));
    // Checked in beforehand, so that the deletion below meets a reservation that already has a
    // stay.
    const int stay = CheckInReservation(dm->co, second);

    auto *page = static_cast<TfrmStayResList *>(Hotel().Page(THotelPage::StayResList, &frame->Panel));
    DockFormInMain(page);
    Dataset &list = *frmDMHotel->qryStayResList;
    EXPECT_EQ(Keys(list, "stayresid"), QList<int>({first, second}));
    SaveRendering(QStringLiteral("hotel-reservations-list"), page);
    page->cbxFindText->setEditText(QStringLiteral("ab"));
    // Return in the search box has to start the search just as the button does.
    QTest::keyClick(page->cbxFindText->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Keys(list, "stayresid"), QList<int>({first}));
    QTest::mouseClick(page->btnClear, Qt::LeftButton);

    page->grid->TitleClick(6);
    EXPECT_TRUE(list.SQL().contains(QStringLiteral("ORDER BY stayresid desc"))) << list.SQL().toStdString();
    EXPECT_EQ(Keys(list, "stayresid"), QList<int>({second, first}));

    ASSERT_TRUE(list.Locate(QStringLiteral("stayresid"), second));
    QTest::mouseClick(page->btnDelete, Qt::LeftButton);
    EXPECT_EQ(prompt.Questions, QStringList({"Are you sure you want to delete this reservation?"}));
    EXPECT_EQ(Count("select count(*) from StayRes where stayresid = ?", {second}), 0);
    EXPECT_EQ(Count("select count(*) from StayResRoom where stayresid = ?", {second}), 0);
    // The stay keeps the key of the reservation although that row is gone, so code that follows
    // the link has to expect to find nothing.
    EXPECT_EQ(Count("select stayresid from Stay where stayid = ?", {stay}), second);

    ASSERT_TRUE(list.Locate(QStringLiteral("stayresid"), first));
    QTest::mouseClick(page->btnShow, Qt::LeftButton);
    ASSERT_NE(frame->Shown<TfrmStayRes>(), nullptr);
    EXPECT_EQ(frame->Shown<TfrmStayRes>()->StayResId, first);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, StayResTest, ::testing::Values(Where::Embedded), WhereName);

namespace {
// Takes the stay fixture without the docked front desk, as its tests open no window. Being a class
// of its own, it can be instantiated for the server database while StayResTest runs on the
// embedded one.
class StayResServerTest : public StayTest
{
};
} // namespace

// Two workstations book one room for overlapping nights at once: one succeeds, the other is told the room is
// taken. Two workstations checking in one reservation at once make one stay.
TEST_P(StayResServerTest, TwoWorkstationsBookingOneRoomOneSucceeds)
{
    const int room = Room(QStringLiteral("9"), RoomType(1, 50, "0"));
    // Each workstation gets a reservation of its own, stored before they start, so that the room
    // is the one thing they compete for.
    const int res[] = {NewReservation(dm->co), NewReservation(dm->co)};
    // Station 0 books the 1st to the 4th and station 1 the 2nd to the 5th, which collide on the
    // nights of the 2nd and the 3rd. Each works on its own connection.
    std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int station) {
        AddStayResRoom(co, res[station], room, At(1 + station, 0), At(4 + station, 0));
    });
    int failed = 0;
    for (const std::string &e : errors)
        if (!e.empty()) {
            // Which station wins depends on timing, so the failures are counted and no particular
            // station is expected to lose.
            ++failed;
            EXPECT_NE(e.find("is not free"), std::string::npos) << e;
        }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayResRoom where roomid = ?"), {room}).toInt(), 1);

    // The reservation that won the room, whichever it was, is the one both stations now check in.
    const int booked =
        Value(QStringLiteral("select stayresid from StayResRoom where roomid = ?"), {room}).toInt();
    // Unlike booking, the slower check-in is no error: it ends without a message, and the counts
    // below show one stay with one room.
    errors = RunWorkstations(2, [&](Connection &co, int) { CheckInReservation(co, booked); });
    for (const std::string &e : errors)
        EXPECT_EQ(e, "");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Stay where stayresid = ?"), {booked}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayRoom where roomid = ?"), {room}).toInt(), 1);
}

// A room booked for the reservation was given to a stay by another workstation meanwhile (its dates edited
// in the stay's grid): the check-in names it and creates nothing; once the room is free again, it succeeds.
TEST_P(StayResServerTest, ACheckInWhoseRoomWasTakenMeanwhileCreatesNothing)
{
    const int type = RoomType(1, 50, "0");
    const int free = Room(QStringLiteral("8"), type), taken = Room(QStringLiteral("9"), type);
    const int res = NewReservation(dm->co);
    AddStayResRoom(dm->co, res, free, At(1, 0), At(4, 0));
    AddStayResRoom(dm->co, res, taken, At(1, 0), At(4, 0));
    const int other = Stay(Client());
    const std::vector<std::string> errors = RunWorkstations(1, [&](Connection &co, int) {
        // Written straight into the table, past the check that AddStayResRoom makes. The 3rd to
        // the 6th overlaps the booked 1st to the 4th on the night of the 3rd.
        co.Run(QStringLiteral("insert into StayRoom (stayid, roomid, fromdate, todate) values (?, ?, ?, ?)"),
               {other, taken, At(3, 0), At(6, 0)});
    });
    ASSERT_EQ(errors, std::vector<std::string>({""}));
    try {
        CheckInReservation(dm->co, res);
        // Reached only when the check-in did not throw, which is the failure this test looks for.
        ADD_FAILURE() << "checked in";
    } catch (const AppError &e) {
        EXPECT_EQ(e.fullText(),
                  QStringLiteral("Cannot check in because the following rooms are taken by another "
                                 "stay or reservation: 9 (stay %1 of Ann Lee, 2024-03-03 - 2024-03-06)")
                      .arg(other));
    }
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Stay where stayresid = ?"), {res}).toInt(), 0);
    // The other stay's own room is left out of the count. Room 8 was free, yet it must not have
    // been given to a stay either.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayRoom where stayid <> ?"), {other}).toInt(), 0);
    // The reservation is still active, so the same check-in can simply be tried again.
    EXPECT_EQ(Value(QStringLiteral("select status from StayRes where stayresid = ?"), {res}).toInt(), 0);

    // Checking the other stay out is enough to free the room, even though its StayRoom row still
    // covers the night of the 3rd.
    Exec(QStringLiteral("update Stay set status = 1 where stayid = ?"), {other});
    const int stay = CheckInReservation(dm->co, res);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayRoom where stayid = ?"), {stay}).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Db, StayResServerTest, ::testing::Values(Where::Server), WhereName);
