#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/HotelServices.h"
#include "devices/payment/TakePayment.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBListView.h"
#include "hotel/AvRooms.h"
#include "hotel/Clients.h"
#include "hotel/HotelServices.h"
#include "hotel/StayLogic.h"
#include "hotel/StayRes.h"
#include "tests/hotel/StayFixture.h"
#include "tests/support/TestSupport.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A guest's stay from the reservation to the check-out through the program's own windows, the payment window
// among them, on a database the test server serves and that holds the payment options of a new database.
class StayEndToEndTest : public FrontDeskTest
{
public:
    void SetUp() override
    {
        FrontDeskTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterTakePayment();
    }
    void TearDown() override
    {
        Services::Register<TTakePaymentService>(nullptr);
        FrontDeskTest::TearDown();
    }
    // A new reservation of the guest from From to To with Room booked, as the window books it.
    TfrmStayRes *Reservation(int Guest, int Room, const QDateTime &From, const QDateTime &To)
    {
        Hotel().OpenReservation(0);
        auto *res = frame->Shown<TfrmStayRes>();
        Dataset &list = *frmDMHotel->qryStayResList;
        list.FieldByName(QStringLiteral("fromdate")).SetAsDateTime(From);
        list.FieldByName(QStringLiteral("todate")).SetAsDateTime(To);
        OnNextModal([Room](QWidget *modal) {
            auto *picker = static_cast<TfrmAvRooms *>(modal);
            picker->qryAvRooms->Locate(QStringLiteral("roomid"), Room);
            QTest::mouseClick(picker->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(res->btnAddRoom, Qt::LeftButton);
        QTest::mouseClick(res->btnChooseGuest, Qt::LeftButton);
        auto *clients = frame->Shown<TfrmClients>();
        EXPECT_NE(clients, nullptr);
        if (!clients) return res;
        dm->qryClients->Locate(QStringLiteral("clientid"), Guest);
        QTest::mouseClick(clients->btnChoose, Qt::LeftButton);
        return frame->Shown<TfrmStayRes>();
    }
};

} // namespace

// Six taxes, a daily room type at 100.00 with a Saturday price of 120.00, room 101: the nights are posted,
// the deposit is taken in cash through the payment window's Make Deposit, and the room that the check-out
// left dirty keeps the next guest out until the room-cleaning page makes it clean.
TEST_P(StayEndToEndTest, ReservationToCheckOut)
{
    Prefs->SetRoomDirtyAfterCheckOut = true;
    const int room = SixTaxRoom();
    const int guest = Client(QStringLiteral("Ann"));

    // Fri 2024-03-01 to Mon 03-04 for the guest, room 101 booked.
    TfrmStayRes *res = Reservation(guest, room, At(1, 0), At(4, 0));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->edtTotalNights->text(), QStringLiteral("3"));
    QTest::mouseClick(res->btnCheckIn, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    auto *stayPage = frame->Shown<TfrmStay>();
    ASSERT_NE(stayPage, nullptr);
    const int stay = stayPage->StayId;

    EXPECT_EQ(Hotel().ChargeDailyStays(), QStringLiteral("Posted 3 nights for 1 stay."));
    EXPECT_EQ(stayPage->lblBalanceDue->text(), QStringLiteral("366.40")) << "the open stay shows the charges";
    QStringList charges;
    {
        Dataset rows(dm->co);
        rows.SetSQL(QStringLiteral("select total from RoomCharge where stayid = :stayid order by fromdate"));
        rows.ParamByName(QStringLiteral("stayid")).SetValue(stay);
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next())
            charges << FormatMoney(rows.FieldByName(QStringLiteral("total")).AsMoney());
    }
    EXPECT_EQ(charges, QStringList({"114.50", "137.40", "114.50"}));

    QTest::mouseClick(stayPage->btnCheckOut, Qt::LeftButton);
    EXPECT_EQ(prompt.ErrorTexts(),
              QStringList({"Cannot Check Out with due balance.\r\nDo Deposit and then press again Check Out "
                           "button.\r\nAnn Lee owes $366.40"}));
    prompt.Errors.clear();
    EXPECT_EQ(Status(stay), 0);

    // A new database offers cash, card and the client's account (with the upgrade's gift card); a deposit takes
    // no account payment.
    ASSERT_TRUE(stayPage->btnMakeDeposit->isEnabled());
    QStringList offered;
    const int cash = Value(QStringLiteral("select payoptionid from PayOption where mediatype = 1")).toInt();
    OnNextModal([&offered, cash](QWidget *modal) {
        auto *payment = qobject_cast<TfrmTakePayment *>(modal);
        ASSERT_NE(payment, nullptr);
        for (int i = 0; i < payment->lvPayOptions->Count(); ++i)
            offered << payment->lvPayOptions->Item(i).Caption;
        payment->lvPayOptions->SetSelectedValue(cash);
        payment->edtAmountPaid->setText(QStringLiteral("366.40"));
        QTest::mouseClick(payment->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(stayPage->btnMakeDeposit, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(offered, QStringList({"Cash", "Card", "Gift Card"}));
    EXPECT_EQ(StayBalance(dm->co, stay), Money());
    EXPECT_EQ(stayPage->lblBalanceDue->text(), QStringLiteral("0.00"));

    QTest::mouseClick(stayPage->btnCheckOut, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(Status(stay), 1);
    EXPECT_EQ(Value(QStringLiteral("select codate from Stay where stayid = ?"), {stay}).toDateTime(),
              At(4, 0));
    EXPECT_EQ(Balance(guest),
              MoneyValue(Value(QStringLiteral("select sum(amount) from ClientAccount where clientid = ?"),
                               {guest})));

    // The next guest's check-in finds room 101 as the check-out left it.
    res = Reservation(Client(QStringLiteral("Ben")), room, At(4, 0), At(6, 0));
    ASSERT_NE(res, nullptr);
    QTest::mouseClick(res->btnCheckIn, Qt::LeftButton);
    EXPECT_EQ(
        prompt.ErrorTexts(),
        QStringList({"Cannot check in because the following rooms are dirty: 101\r\nMark them clean on the "
                     "\"Room Cleaning\" page once housekeeping has made them up."}));
}

INSTANTIATE_TEST_SUITE_P(Db, StayEndToEndTest, ::testing::Values(Where::Server), WhereName);
