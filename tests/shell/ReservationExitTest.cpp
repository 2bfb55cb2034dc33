#include "data/Dataset.h"
#include "data/controls/DBControls.h"
#include "foundation/controls/KeltroButton.h"
#include "hotel/StayRes.h"
#include "hotel/StayResLogic.h"
#include "logic/FormHelpers.h"
#include "shell/MainWindow.h"
#include "tests/hotel/StayFixture.h"
#include "tests/support/TestSupport.h"
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The program's main window with the front desk's pages docked in it, on a database of the front desk.
class ReservationExitTest : public StayTest
{
protected:
    void SetUp() override
    {
        StayTest::SetUp();
        if (HasFatalFailure()) return;
        AskForFeedback = false;
        main = std::make_unique<TfrmMain>();
        RegisterHotelServices();
        main->resize(1024, 768);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        Services::Register<THotelServices>(nullptr);
        StayTest::TearDown();
    }
    // An active reservation from From to To with Room booked for those nights.
    int Reservation(int RoomId, const QDateTime &From, const QDateTime &To)
    {
        const int res = Value(QStringLiteral("insert into StayRes (stayresid, status, fromdate, todate) values "
                                             "(gen_id(GEN_STAYRESID, 1), 0, ?, ?) returning stayresid"),
                              {From, To})
                            .toInt();
        AddStayResRoom(dm->co, res, RoomId, From, To);
        return res;
    }
    QString Stored(int StayResId)
    {
        return Value(QStringLiteral("select extract(day from todate) || '/' || coalesce(notes, '') from StayRes "
                                    "where stayresid = ?"),
                     {StayResId})
            .toString();
    }

    std::unique_ptr<TfrmMain> main;
};

} // namespace

// Exit while the reservation's new To Date clashes with another booking of its room: the clash is told once,
// the program stays open on the reservation, and the date and the note typed are still there, not read again
// from the database. Once the date is mended, the note is saved with it and the program closes.
TEST_P(ReservationExitTest, ExitKeepsTheTypedDateAndNoteWhenTheSaveIsRefused)
{
    const int room = Room(QStringLiteral("101"), RoomType(1, 100));
    const int ours = Reservation(room, At(1, 0), At(4, 0));
    Reservation(room, At(6, 0), At(9, 0));
    Services::Get<THotelServices>().OpenReservation(ours);
    auto *page = qobject_cast<TfrmStayRes *>(DockedForm.data());
    ASSERT_NE(page, nullptr);

    page->dtpToDate->setFocus();
    page->dtpToDate->setDateTime(At(7, 0));
    page->memNotes->setFocus();
    QTest::keyClicks(page->memNotes, QStringLiteral("Late arrival"));
    EXPECT_FALSE(main->close());

    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(DockedForm.data(), page);
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_TRUE(prompt.Errors[0].message().contains(QStringLiteral("101"))) << "names the room";
    EXPECT_EQ(page->dtpToDate->date(), At(7, 0).date());
    EXPECT_EQ(page->memNotes->toPlainText(), "Late arrival");
    EXPECT_EQ(page->memNotes, QApplication::focusWidget()) << "the cursor stays where it was";
    EXPECT_EQ(frmDMHotel->qryStayResList->State(), DatasetState::Edit);
    EXPECT_EQ(Stored(ours), "4/") << "nothing was written";
    SaveRendering(QStringLiteral("shell-exit-reservation-kept"), main.get());

    page->dtpToDate->setDateTime(At(5, 0));
    EXPECT_TRUE(main->close());
    EXPECT_EQ(prompt.Errors.size(), 1);
    dm->co.Connect(); // closing the program closed the connection
    EXPECT_EQ(Stored(ours), "5/Late arrival");
}

INSTANTIATE_TEST_SUITE_P(Db, ReservationExitTest, ::testing::Values(Where::Embedded), WhereName);
