#include "hotel/Stay.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SecRights.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/controls/DBControls.h"
#include "data/services/DeviceServices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/KeltroPanel.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/AvRooms.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/StayLogic.h"
#include "hotel/StayResLogic.h"
#include "hotel/StayRoomCharges.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include "tests/hotel/StayFixture.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

// A stay opened with 0 is stored at once: today to tomorrow, checked in, no guest. Without a guest the
// commands that need one say so and change nothing.
TEST_P(StayTest, NewStayIsStoredAtOnceAndNeedsAGuest)
{
    TfrmStay *p = Show(0);
    ASSERT_GT(p->StayId, 0);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Value(QStringLiteral("select cidate from Stay where stayid = ?"), {p->StayId}).toDateTime(),
              QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(Value(QStringLiteral("select codate from Stay where stayid = ?"), {p->StayId}).toDateTime(),
              QDateTime(today.addDays(1), QTime(0, 0)));
    EXPECT_TRUE(Value(QStringLiteral("select clientid from Stay where stayid = ?"), {p->StayId}).isNull());
    EXPECT_EQ(Status(p->StayId), 0);
    EXPECT_EQ(p->lblStatus->text(), QStringLiteral("Checked In"));
    EXPECT_EQ(p->edtStayCode->text(), QString::number(p->StayId));
    EXPECT_TRUE(p->btnCheckOut->isVisible());
    EXPECT_FALSE(p->btnMakeDeposit->isEnabled()) << "no payment window in this program";
    EXPECT_FALSE(p->btnChooseGuest->isEnabled()) << "no clients window registered";
    EXPECT_FALSE(p->pnlReservation->isVisible());
    SaveRendering(QStringLiteral("hotel-stay-editable"), p);

    EXPECT_FALSE(p->btnPrintFolio->isEnabled()) << "no customer documents in this program";
    for (TKeltroButton *b : {p->btnCheckOut, p->btnRecalcCharges, p->btnEditCharges}) {
        prompt.Messages.clear();
        b->click();
        EXPECT_EQ(prompt.Messages, QStringList({"Choose a guest for the stay"})) << b->objectName().toStdString();
    }
    EXPECT_EQ(Status(p->StayId), 0);
    EXPECT_TRUE(prompt.Questions.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from Stay")).toInt(), 1) << "one stay, made once";
}

// Check-out posts the charges and tests the balance: nothing due checks out without a question; a due balance
// is refused, or asked about with the amount when the setting allows it; the stay then is closed with its
// check-out date as it was, its rooms dirty, and the window read only.
TEST_P(StayTest, CheckOutTestsTheBalance)
{
    struct Case
    {
        const char *Name;
        const char *Deposit; // on top of the 300.00 of three nights
        bool Allow;
        QList<bool> Answers;
        int Status;
        QStringList Questions;
        int Errors;
    };
    const Case cases[] = {
        {"balance 0 asks nothing", "300", false, {}, 1, {}, 0},
        {"a credit is named, No",
         "350",
         false,
         {false},
         0,
         {"Ann Lee holds a credit of $50.00\r\nDo you wish to check out?"},
         0},
        {"a credit is named, Yes",
         "350",
         false,
         {true},
         1,
         {"Ann Lee holds a credit of $50.00\r\nDo you wish to check out?"},
         0},
        {"due balance refused", "250", false, {}, 0, {}, 1},
        {"due balance asked, No",
         "250",
         true,
         {false},
         0,
         {"There is due balance $50.00\r\nAnn Lee owes $50.00\r\nDo you wish to check out with due balance?"},
         0},
        {"due balance asked, Yes",
         "250",
         true,
         {true},
         1,
         {"There is due balance $50.00\r\nAnn Lee owes $50.00\r\nDo you wish to check out with due balance?"},
         0},
    };
    CurrencySign = QStringLiteral("$");
    CurrencyAlign = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const int client = Client();
        int room = 0;
        const int stay = GuestStay(client, room);
        Deposit(client, stay, c.Deposit);
        Prefs->AllowCheckoutWithDueBalance = c.Allow;
        prompt.Answers = c.Answers;
        prompt.Questions.clear();
        prompt.YesNoCaptions.clear();
        prompt.Errors.clear();
        TfrmStay *p = Show(stay);
        p->btnCheckOut->click();
        EXPECT_EQ(Status(stay), c.Status);
        EXPECT_EQ(prompt.Questions, c.Questions);
        if (!c.Questions.isEmpty()) {
            EXPECT_EQ(prompt.YesNoCaptions, QStringList({"Confirmation"}));
        }
        ASSERT_EQ(prompt.Errors.size(), c.Errors);
        if (c.Errors) {
            EXPECT_EQ(prompt.Errors[0].message(),
                      "Cannot Check Out with due balance.\r\nDo Deposit and then press again Check Out "
                      "button.\r\nAnn Lee owes $50.00");
        }
        EXPECT_EQ(Charges(stay, room), 3) << "posted before the test";
        EXPECT_EQ(Value(QStringLiteral("select codate from Stay where stayid = ?"), {stay}).toDateTime(), At(4, 0));
        EXPECT_EQ(Value(QStringLiteral("select trim(isclean) from Room where roomid = ?"), {room}).toString(),
                  c.Status == 1 ? "0" : "1");
        EXPECT_EQ(p->btnCheckOut->isVisible(), c.Status == 0);
        EXPECT_EQ(p->btnAddRoom->isVisible(), c.Status == 0);
        EXPECT_EQ(p->dtpCheckOut->isEnabled(), c.Status == 0);
        if (c.Status == 1) {
            EXPECT_EQ(p->lblStatus->text(), QStringLiteral("Checked Out"));
            if (QString::fromLatin1(c.Name).endsWith(QLatin1String("Yes")))
                SaveRendering(QStringLiteral("hotel-stay-read-only"), p);
        }
    }
}

// A company that pays the room and a guest who paid a deposit: the stay window shows each account's own
// balance, not their sum of 0.00; check-out names the account that owes and the one that holds a credit and
// goes on only on Yes; the deposit question names the account each answer credits.
TEST_P(StayTest, EachPayingAccountShowsItsOwnBalance)
{
    const int guest = Client();
    int company = 0;
    const int stay = CompanyPaidStay(guest, 145.76, company);
    ChargeStayRooms(dm->co, stay);
    Deposit(guest, stay, "145.76");
    ASSERT_EQ(StayBalance(dm->co, stay), Money()) << "the stay's sum is 0: the fault the accounts show";

    struct Account
    {
        int ClientId;
        const char *Name, *Balance;
    };
    const Account expected[] = {{guest, "Ann Lee", "-145.76"}, {company, "Acme Ltd", "145.76"}};
    const std::vector<TStayAccount> accounts = StayAccounts(dm->co, stay);
    ASSERT_EQ(accounts.size(), std::size(expected));
    for (size_t i = 0; i < accounts.size(); ++i) {
        EXPECT_EQ(accounts[i].ClientId, expected[i].ClientId);
        EXPECT_EQ(accounts[i].Name, QLatin1String(expected[i].Name));
        EXPECT_EQ(accounts[i].Balance, M(expected[i].Balance));
    }

    TfrmStay *p = Show(stay);
    EXPECT_EQ(p->lblBalanceDue->text(), QStringLiteral("Ann Lee: -145.76\nAcme Ltd: 145.76"));
    SaveRendering(QStringLiteral("hotel-stay-two-accounts"), p);

    // The deposit question names both accounts; No credits the guest, Yes the room's payer.
    struct Payment : TTakePaymentService
    {
        QList<int> Clients;
        bool ShowTakePayment(int, int ClientId, int, int) override
        {
            Clients << ClientId;
            return false;
        }
    } payment;
    Services::Register<TTakePaymentService>(&payment);
    p->ShowStay();
    prompt.Answers = {false, true};
    prompt.Questions.clear();
    p->btnMakeDeposit->click();
    p->btnMakeDeposit->click();
    Services::Register<TTakePaymentService>(nullptr);
    const QString depositQuestion = QStringLiteral(
        "Do you want to make deposit for selected room?\r\nYes: the deposit goes to the account of "
        "Acme Ltd, the room's payer.\r\nNo: it goes to the account of Ann Lee, the guest.");
    EXPECT_EQ(prompt.Questions, QStringList({depositQuestion, depositQuestion}));
    EXPECT_EQ(payment.Clients, QList<int>({guest, company}));

    const QString checkOut = QStringLiteral(
        "Ann Lee holds a credit of $145.76\r\nAcme Ltd owes $145.76\r\nDo you wish to check out?");
    for (bool answer : {false, true}) {
        prompt.Answers = {answer};
        prompt.Questions.clear();
        p->btnCheckOut->click();
        EXPECT_EQ(prompt.Questions, QStringList({checkOut}));
        EXPECT_EQ(Status(stay), answer ? 1 : 0);
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// The check-out's refusal speaks of the charges it has just posted: the page behind the box already shows the
// balance they make on the company's account, not the 0.00 it read before.
TEST_P(StayTest, ThePageShowsThePostedBalancesBehindTheRefusal)
{
    int company = 0;
    const int stay = CompanyPaidStay(Client(), 188.19, company);
    TfrmStay *p = Show(stay);
    ASSERT_EQ(p->lblBalanceDue->text(), QStringLiteral("Ann Lee: 0.00\nAcme Ltd: 0.00"));
    struct Looking : TestPrompt
    {
        QLabel *Balance = nullptr;
        QStringList Seen;
        void ShowError(const AppError &error) override
        {
            Seen << Balance->text();
            TestPrompt::ShowError(error);
        }
    };
    {
        Looking looking;
        looking.Balance = p->lblBalanceDue;
        p->btnCheckOut->click();
        ASSERT_EQ(looking.Errors.size(), 1);
        EXPECT_TRUE(looking.Errors[0].message().endsWith(QStringLiteral("Acme Ltd owes $188.19")));
        EXPECT_EQ(looking.Seen, QStringList({"Ann Lee: 0.00\nAcme Ltd: 188.19"}));
    }
    Services::Register<TPrompt>(&prompt);
    EXPECT_EQ(Status(stay), 0);
}

// Without SetRoomDirtyAfterCheckOut the rooms stay clean; a balance that changes between the test and the
// closing (a charge posted elsewhere while the question was shown) is tested again.
TEST_P(StayTest, CheckOutTestsAgainWhenTheBalanceChanged)
{
    Prefs->SetRoomDirtyAfterCheckOut = false;
    Prefs->AllowCheckoutWithDueBalance = true;
    CurrencySign = QStringLiteral("$");
    CurrencyAlign = 1;
    const int client = Client();
    int room = 0;
    const int stay = GuestStay(client, room);
    Deposit(client, stay, "250");
    // Answering the first question, another workstation posts a deposit that leaves the stay in credit.
    struct Answering : TestPrompt
    {
        std::function<void()> Meanwhile;
        bool Confirm(const QString &text) override
        {
            if (Meanwhile) std::exchange(Meanwhile, nullptr)();
            return TestPrompt::Confirm(text);
        }
    };
    bool asked = false;
    {
        Answering answering;
        answering.Meanwhile = [&] {
            asked = true;
            Deposit(client, stay, "60");
        };
        EXPECT_TRUE(CheckOutStay(dm->co, stay));
        EXPECT_EQ(answering.Questions.size(), 2) << "the credit is asked about in turn";
        EXPECT_EQ(answering.Questions.value(1),
                  "Ann Lee holds a credit of $10.00\r\nDo you wish to check out?");
    }
    Services::Register<TPrompt>(&prompt);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Status(stay), 1);
    EXPECT_EQ(Value(QStringLiteral("select trim(isclean) from Room where roomid = ?"), {room}).toString(), "1");
}

// Saving a later check-out date moves every room's end, and the next check-out charges up to it.
TEST_P(StayTest, LaterCheckOutDateMovesEveryRoom)
{
    const int client = Client();
    int room = 0;
    const int stay = GuestStay(client, room);
    const int second = Room(QStringLiteral("102"), RoomType(1, 50, "0"));
    StayRoom(stay, second, At(1, 0), At(4, 0));
    Deposit(client, stay, "750");
    TfrmStay *p = Show(stay);
    p->dtpCheckOut->setFocus();
    p->dtpCheckOut->setDate(QDate(2024, 3, 6));
    p->btnSaveStay->click();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayRoom where stayid = ? and todate = ?"),
                    {stay, QDateTime(QDate(2024, 3, 6), QTime(0, 0))})
                  .toInt(),
              2);
    p->btnCheckOut->click();
    EXPECT_EQ(Charges(stay, room), 5);
    EXPECT_EQ(Charges(stay, second), 5);
    EXPECT_EQ(Status(stay), 1) << "750.00 charged, 750.00 paid";
}

// "Delete" on one of two rooms removes the charges of both with their moves; the next posting charges the
// other room again from its start. "Change Room" keeps the old room's dates and drops its payer, discount,
// price type and persons.
TEST_P(StayTest, DeleteAndChangeRoomRemoveEveryChargeOfTheStay)
{
    const int client = Client(), payer = Client(QStringLiteral("Bob"));
    int room = 0;
    const int stay = GuestStay(client, room);
    const int second = Room(QStringLiteral("202"), RoomType(0, 50, "0"));
    StayRoom(stay, second, At(1, 0), At(4, 0), payer, {}, 1, 80);
    ChargeStayRooms(stay);
    ASSERT_EQ(Balance(client), M("300"));
    ASSERT_EQ(Balance(payer), M("240"));

    TfrmStay *p = Show(stay);
    ASSERT_TRUE(frmDMHotel->qryStayRooms->Locate(QStringLiteral("roomid"), room));
    p->btnDeleteRoom->click();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from RoomCharge where stayid = ?"), {stay}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from ClientAccount where stayid = ?"), {stay}).toInt(), 0);
    EXPECT_EQ(Balance(client), Money());
    EXPECT_EQ(Balance(payer), Money());
    EXPECT_EQ(Value(QStringLiteral("select roomid from StayRoom where stayid = ?"), {stay}).toInt(), second);
    ChargeStayRooms(stay);
    EXPECT_EQ(Value(QStringLiteral("select fromdate from RoomCharge where stayid = ?"), {stay}).toDateTime(), At(1, 0));
    EXPECT_EQ(Balance(payer), M("240"));

    // The new room for the old one's dates, without what the old one carried.
    const int third = Room(QStringLiteral("303"), RoomType(1, 70, "0"));
    OnNextModal([third](QWidget *modal) {
        auto *picker = qobject_cast<TfrmAvRooms *>(modal);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->qryAvRooms->Locate(QStringLiteral("roomid"), third));
        QTest::mouseClick(picker->btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(frmDMHotel->qryStayRooms->Locate(QStringLiteral("roomid"), second));
    p->btnChangeRoom->click();
    EXPECT_EQ(Value(QStringLiteral("select roomid || '|' || coalesce(payerid, 0) || '|' || pricetype || '|' || "
                                   "personsadults || '|' || cast(fromdate as date) || '|' || cast(todate as date) "
                                   "from StayRoom where stayid = ?"),
                    {stay})
                  .toString(),
              QStringLiteral("%1|0|0|1|2024-03-01|2024-03-04").arg(third));
    EXPECT_EQ(Balance(payer), Money());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from RoomCharge where stayid = ?"), {stay}).toInt(), 0);

    // Recalculation asks, then removes and posts again; a charge removed in the dialog comes back with it.
    ChargeStayRooms(stay);
    ASSERT_EQ(Balance(client), M("210"));
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmStayRoomCharges *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Room Charges"));
        EXPECT_EQ(dialog->qryRoomCharges->RecordCount(), 3);
        EXPECT_EQ(dialog->grdRoomCharges->model()->index(0, 0).data().toString(), QStringLiteral("303"));
        EXPECT_EQ(dialog->grdRoomCharges->model()->index(0, 4).data().toString(), QStringLiteral("70.00"));
        SaveRendering(QStringLiteral("hotel-stay-room-charges"), dialog);
        dialog->btnDelete->click();
        EXPECT_EQ(dialog->qryRoomCharges->RecordCount(), 2);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    p->btnEditCharges->click();
    EXPECT_EQ(Balance(client), M("140"));
    EXPECT_EQ(p->lblBalanceDue->text(), QStringLiteral("140.00"));
    prompt.Answers = {false};
    p->btnRecalcCharges->click();
    EXPECT_EQ(Balance(client), M("140")) << "No changes nothing";
    p->btnRecalcCharges->click();
    EXPECT_EQ(prompt.Questions.last(), QStringLiteral("Do you want to re-calculate all charges for all rooms?"));
    EXPECT_EQ(prompt.YesNoCaptions.last(), QStringLiteral("Re-calculate all charges"));
    EXPECT_EQ(Balance(client), M("210"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from RoomCharge where stayid = ?"), {stay}).toInt(), 3);
}

// Cancel Stay needs the right to delete stays and asks first; the charges posted so far stay on the payer's
// account.
TEST_P(StayTest, CancelStayAsksAndNeedsTheRightToDeleteStays)
{
    const int client = Client();
    int room = 0;
    const int stay = GuestStay(client, room);
    ChargeStayRooms(stay);
    TfrmStay *p = Show(stay);
    EXPECT_FALSE(p->btnCancelStay->isVisible()) << "without the right";
    WorkerRights[srDeleteStay] = true;
    p->ShowStay();
    ASSERT_TRUE(p->btnCancelStay->isVisible());
    prompt.Answers = {false};
    p->btnCancelStay->click();
    EXPECT_EQ(
        prompt.YesNoQuestions.last(),
        QStringLiteral("Cancel this stay? The room charges posted so far stay on the payer's account."));
    EXPECT_EQ(Status(stay), 0) << "No keeps the stay";
    p->btnCancelStay->click();
    EXPECT_EQ(Status(stay), 2);
    EXPECT_EQ(Balance(client), M("300"));
    EXPECT_FALSE(p->btnCancelStay->isVisible());
}

// A worker with the right that keeps him from editing stays sees a checked-in stay read only.
TEST_P(StayTest, RightToNotEditShowsTheStayReadOnly)
{
    WorkerRights[srNoStayEdit] = true;
    int room = 0;
    TfrmStay *p = Show(GuestStay(Client(), room));
    EXPECT_FALSE(p->Editable());
    for (TKeltroButton *b : {p->btnSaveStay, p->btnCheckOut, p->btnCancelStay, p->btnRecalcCharges,
                             p->btnEditCharges, p->btnAddRoom, p->btnDeleteRoom, p->btnChangeRoom, p->btnMakeDeposit})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_TRUE(p->btnPrintFolio->isVisible());
    EXPECT_FALSE(p->dtpCheckIn->isEnabled());
    EXPECT_FALSE(p->memNotes->isEnabled());
    EXPECT_FALSE(p->cbxRoomDiscount->isVisible());
    EXPECT_EQ(p->grdStayRooms->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(p->grdStayRooms->isColumnHidden(7)) << "no payer column without charging to rooms";
}

// The picker offers a room that a stay from the 1st to the 5th holds for the 5th to the 7th, not for the 4th
// to the 6th; a canceled reservation blocks nothing, an active one does; dirty rooms only without RequireClean.
TEST_P(StayTest, PickerOffersTheFreeRooms)
{
    const int type = RoomType(1, 50, "0");
    const int held = Room(QStringLiteral("1"), type), booked = Room(QStringLiteral("2"), type),
              canceled = Room(QStringLiteral("3"), type), dirty = Room(QStringLiteral("4"), type);
    Exec(QStringLiteral("update Room set isclean = '0' where roomid = ?"), {dirty});
    StayRoom(Stay(Client()), held, At(1, 0), At(5, 0));
    for (auto [roomId, status] : {std::pair{booked, 0}, std::pair{canceled, 2}}) {
        const int res = Value(QStringLiteral("insert into StayRes (stayresid, status) values (gen_id(GEN_STAYRESID, "
                                             "1), ?) returning stayresid"),
                              {status})
                            .toInt();
        Exec(QStringLiteral("insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate) values "
                            "(gen_id(GEN_STAYRESROOMID, 1), ?, ?, ?, ?)"),
             {res, roomId, At(6, 0), At(8, 0)});
    }
    struct Case
    {
        const char *Name;
        int From, To;
        bool Clean;
        QStringList Offered;
    } cases[] = {
        {"4th to 6th", 4, 6, true, {"2", "3"}},
        {"5th to 7th", 5, 7, true, {"1", "3"}},
        {"8th to 9th, dirty ones too", 8, 9, false, {"1", "2", "3", "4"}},
    };
    for (const Case &c : cases) {
        QStringList offered;
        QString caption;
        OnNextModal([&](QWidget *modal) {
            auto *picker = static_cast<TfrmAvRooms *>(modal);
            caption = picker->windowTitle();
            for (int row = 0; row < picker->qryAvRooms->RecordCount(); ++row)
                offered << picker->qryAvRooms->ValueAt(row, picker->qryAvRooms->FieldIndex(QStringLiteral("code")))
                               .toString();
            if (c.From == 4) SaveRendering(QStringLiteral("hotel-available-rooms"), picker);
            // The header names the nights asked for; each room shows its type's rate.
            EXPECT_EQ(picker->findChild<QLabel *>(QStringLiteral("lblPeriod"))->text(),
                      QStringLiteral("From %1 to %2").arg(DateTimeToStr(At(c.From, 0)), DateTimeToStr(At(c.To, 0))));
            const QAbstractItemModel *grid = picker->grdAvRooms->model();
            EXPECT_EQ(grid->headerData(2, Qt::Horizontal).toString(), "Rate");
            EXPECT_EQ(grid->index(0, 2).data().toString(), FormatFloat(MoneyFormat, 50)) << c.Name;
            picker->qryAvRooms->Last();
            QTest::mouseClick(picker->btnOK, Qt::LeftButton);
        });
        int room = 0;
        EXPECT_TRUE(AvRoomsPick(room, c.Clean, At(c.From, 0), At(c.To, 0))) << c.Name;
        EXPECT_EQ(caption, QStringLiteral("Available Rooms"));
        EXPECT_EQ(offered, c.Offered) << c.Name;
        EXPECT_EQ(Value(QStringLiteral("select code from Room where roomid = ?"), {room}).toString(), c.Offered.last())
            << c.Name;
    }
    // Adding a room that is taken is refused and writes nothing.
    const int stay = Stay(Client());
    EXPECT_THROW(AddStayRoom(dm->co, stay, held, At(4, 0), At(6, 0)), AppError);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayRoom where stayid = ?"), {stay}).toInt(), 0);
    EXPECT_GT(AddStayRoom(dm->co, stay, held, At(5, 0), At(6, 0)), 0);
}

// A room booked for a stay or a reservation starts with as many adults as its type is for (one when the type
// names none).
TEST_P(StayTest, ABookedRoomStartsWithItsTypesAdults)
{
    const struct
    {
        const char *Name;
        QVariant Persons;
        int Adults;
    } cases[] = {{"double", 2, 2}, {"family", 4, 4}, {"none named", QVariant(), 1}, {"zero", 0, 1}};
    const int stay = Stay(Client());
    const int res = NewReservation(dm->co);
    int n = 0;
    for (const auto &c : cases) {
        const int type = RoomType(0, 50);
        Exec(QStringLiteral("update RoomType set personsadult = ? where roomtypeid = ?"), {c.Persons, type});
        const int room = Room(QStringLiteral("R%1").arg(++n), type);
        const int stayRoom = AddStayRoom(dm->co, stay, room, At(1, 0), At(2, 0));
        const int resRoom = AddStayResRoom(dm->co, res, room, At(3, 0), At(4, 0));
        EXPECT_EQ(Value(QStringLiteral("select personsadults from StayRoom where stayroomid = ?"), {stayRoom}).toInt(),
                  c.Adults)
            << c.Name;
        EXPECT_EQ(
            Value(QStringLiteral("select personsadults from StayResRoom where stayresroomid = ?"), {resRoom}).toInt(),
            c.Adults)
            << c.Name;
    }
}

KELTRO_DB_TESTS(StayTest);

namespace {
class StayServerTest : public StayTest
{
};
} // namespace

// Two workstations give one room to two stays for overlapping nights at the same moment: one succeeds, the
// other is told the room is taken.
TEST_P(StayServerTest, TwoWorkstationsAddingOneRoomOneSucceeds)
{
    const int room = Room(QStringLiteral("9"), RoomType(1, 50, "0"));
    const int stays[] = {Stay(Client()), Stay(Client())};
    const std::vector<std::string> errors = RunWorkstations(2, [&](Connection &co, int station) {
        AddStayRoom(co, stays[station], room, At(1 + station, 0), At(4 + station, 0));
    });
    int failed = 0;
    for (const std::string &e : errors)
        if (!e.empty()) {
            ++failed;
            EXPECT_NE(e.find("is not free"), std::string::npos) << e;
        }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from StayRoom where roomid = ?"), {room}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Db, StayServerTest, ::testing::Values(Where::Server), WhereName);
