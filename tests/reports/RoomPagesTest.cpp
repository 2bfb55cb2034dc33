#include "data/Dataset.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "hotel/HotelServices.h"
#include "hotel/RoomCalendar.h"
#include "hotel/RoomCleaning.h"
#include "hotel/StayLogic.h"
#include "hotel/StayRes.h"
#include "hotel/StayResLogic.h"
#include "logic/FormHelpers.h"
#include "logic/HtmlPage.h"
#include "reports/documents/CustomerDocuments.h"
#include "reports/hotel/HotelReports.h"
#include "tests/hotel/StayFixture.h"
#include "tests/support/TestSupport.h"
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// The room calendar and room cleaning pages of the program's front desk with the reports that make the
// calendar's month, docked in a main window's panel; the work file in a folder of the test's own.
class RoomPagesTest : public StayTest
{
public:
    void SetUp() override
    {
        StayTest::SetUp();
        if (HasFatalFailure()) return;
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", appData.path().toUtf8());
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        frame = std::make_unique<DockingFrame>();
        RegisterHotelServices();
        RegisterCustomerDocuments();
    }
    void TearDown() override
    {
        qDeleteAll(frame->Panel.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        Services::Register<TCustomerDocuments>(nullptr);
        Services::Register<THotelServices>(nullptr);
        frame.reset();
        QLocale::setDefault(m_locale);
        qputenv("XDG_DATA_HOME", m_savedData);
        StayTest::TearDown();
    }
    THotelServices &Hotel() { return Services::Get<THotelServices>(); }
    template <class T> T *Docked(THotelPage Kind)
    {
        EXPECT_TRUE(Hotel().HasPage(Kind));
        auto *page = static_cast<T *>(Hotel().Page(Kind, &frame->Panel));
        DockFormInMain(page);
        return page;
    }
    static QString WorkFile() { return QString::fromUtf8(ReadTestFile(GetReportFilePath())); }
    // The Cleaning Status column of the grid, room by room.
    static QStringList CleaningStatus(TfrmRoomCleaning *Page)
    {
        QStringList shown;
        QAbstractItemModel *model = Page->grdList->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 2).data().toString();
        return shown;
    }
    bool Clean(const QString &Code)
    {
        return Value(QStringLiteral("select isclean from Room where code = ?"), {Code})
                   .toString()
                   .trimmed() == QLatin1String("1");
    }

    QTemporaryDir appData;
    std::unique_ptr<DockingFrame> frame;

private:
    QByteArray m_savedData;
    QLocale m_locale;
};

} // namespace

// The month buttons across the year's end; the page is written to the work file and loaded from there.
TEST_P(RoomPagesTest, CalendarMonthsAcrossTheYear)
{
    Room(QStringLiteral("101"), RoomType(1, 100, "0"));
    auto *page = Docked<TfrmRoomCalendar>(THotelPage::RoomCalendar);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(page->Month, today.month());
    EXPECT_EQ(page->Year, today.year());

    page->Month = 12;
    page->Year = 2024;
    QTest::mouseClick(page->btnNextMonth, Qt::LeftButton);
    EXPECT_EQ(page->lblMonth->text(), QStringLiteral("January 2025"));
    EXPECT_TRUE(WorkFile().contains(QStringLiteral("<p>Month: January 2025</p>")));
    EXPECT_TRUE(page->vwReport->toPlainText().contains(QStringLiteral("Month: January 2025")))
        << page->vwReport->toPlainText().toStdString() << page->vwReport->source().toString().toStdString();
    QTest::mouseClick(page->btnPrevMonth, Qt::LeftButton);
    EXPECT_EQ(page->lblMonth->text(), QStringLiteral("December 2024"));
    EXPECT_TRUE(WorkFile().contains(QStringLiteral("<p>Month: December 2024</p>")));
    SaveRendering(QStringLiteral("room-calendar-page"), page);
    QTest::mouseClick(page->btnToday, Qt::LeftButton);
    EXPECT_EQ(page->Month, today.month());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// A link opens the booking it names; links that name none, or another kind of target, open nothing.
TEST_P(RoomPagesTest, CalendarLinksOpenTheirBooking)
{
    const int guest = Client(QStringLiteral("Ann"));
    Exec(QStringLiteral("insert into Stay (stayid, clientid, status) values (15, ?, 0)"), {guest});
    Exec(QStringLiteral("insert into StayRes (stayresid, clientid, status) values (7, ?, 0)"), {guest});
    auto *page = Docked<TfrmRoomCalendar>(THotelPage::RoomCalendar);

    for (const char *ignored : {"#stay=0", "#stay=x", "#res", "http://example.com/"}) {
        Q_EMIT page->vwReport->anchorClicked(QUrl(QLatin1String(ignored)));
        EXPECT_EQ(frame->Shown<TfrmRoomCalendar>(), page) << ignored;
    }
    Q_EMIT page->vwReport->anchorClicked(QUrl(QStringLiteral("#stay=15")));
    auto *stay = frame->Shown<TfrmStay>();
    ASSERT_NE(stay, nullptr);
    EXPECT_EQ(stay->StayId, 15);

    page = Docked<TfrmRoomCalendar>(THotelPage::RoomCalendar);
    Q_EMIT page->vwReport->anchorClicked(QUrl(QStringLiteral("#res=7")));
    auto *res = frame->Shown<TfrmStayRes>();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->StayResId, 7);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

// Check-out makes the stay's room dirty, which the page shows when shown again; a tick is stored when another
// room is chosen, and when the page is hidden.
TEST_P(RoomPagesTest, CleaningShowsAndStoresTheStatus)
{
    Prefs->SetRoomDirtyAfterCheckOut = true;
    const int type = RoomType(1, 0, "0");
    const int room = Room(QStringLiteral("101"), type);
    Room(QStringLiteral("102"), type);
    const int stay = Stay(Client(QStringLiteral("Ann")), At(4, 0));
    StayRoom(stay, room, At(1, 0), At(4, 0));

    auto *page = Docked<TfrmRoomCleaning>(THotelPage::RoomCleaning);
    EXPECT_EQ(CleaningStatus(page), QStringList({"Clean", "Clean"}));
    page->hide();
    // A stay window holds the rooms open meanwhile; another workstation checks out and adds a room.
    frmDMHotel->qryRooms->Open();
    ASSERT_TRUE(CheckOutStay(dm->co, stay));
    Room(QStringLiteral("103"), type);
    page = Docked<TfrmRoomCleaning>(THotelPage::RoomCleaning);
    EXPECT_EQ(CleaningStatus(page), QStringList({"Dirty", "Clean", "Clean"}));
    SaveRendering(QStringLiteral("room-cleaning-page"), page);

    Dataset &rooms = *frmDMHotel->qryRooms;
    rooms.First();
    EXPECT_FALSE(page->chkIsClean->isChecked());
    page->chkIsClean->click();
    EXPECT_FALSE(Clean(QStringLiteral("101")));
    rooms.Next();
    EXPECT_TRUE(Clean(QStringLiteral("101")));
    EXPECT_TRUE(page->chkIsClean->isChecked());
    page->chkIsClean->click();
    page->hide();
    EXPECT_FALSE(Clean(QStringLiteral("102")));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, RoomPagesTest, ::testing::Values(Where::Embedded), WhereName);

namespace {
class RoomCalendarEndToEndTest : public RoomPagesTest
{
};
} // namespace

// The guest of room 101 from Fri 2024-03-01 to Mon 03-04, on a database the test server serves: reserved,
// then occupied on days 1 to 3 of March; a click on the stay opens it; the night audit of the 1st counts the
// check-in.
TEST_P(RoomCalendarEndToEndTest, ReservationThenStayOnTheCalendar)
{
    const int room = Room(QStringLiteral("101"), RoomType(1, 100, "0"));
    const int res = NewReservation(dm->co);
    Exec(QStringLiteral("update StayRes set clientid = ?, fromdate = ?, todate = ? where stayresid = ?"),
         {Client(QStringLiteral("Ann")), At(1, 0), At(4, 0), res});
    AddStayResRoom(dm->co, res, room, At(1, 0), At(4, 0));

    auto *page = Docked<TfrmRoomCalendar>(THotelPage::RoomCalendar);
    page->Month = 3;
    page->Year = 2024;
    page->ShowMonth();
    const QString booked =
        QStringLiteral("<tr><td class=\"header\">101</td><td class=\"%1\"><a href=\"#%2\">Ann "
                       "Lee</a></td><td class=\"%1\"><a href=\"#%2\"></a></td><td class=\"%1\"><a "
                       "href=\"#%2\"></a></td><td class=\"empty\"></td>");
    EXPECT_TRUE(
        WorkFile().contains(booked.arg(QStringLiteral("reserved"), QStringLiteral("res=%1").arg(res))));

    const int stay = CheckInReservation(dm->co, res);
    page->ShowMonth();
    EXPECT_TRUE(
        WorkFile().contains(booked.arg(QStringLiteral("occupied"), QStringLiteral("stay=%1").arg(stay))));
    Q_EMIT page->vwReport->anchorClicked(QUrl(QStringLiteral("#stay=%1").arg(stay)));
    auto *window = frame->Shown<TfrmStay>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->StayId, stay);

    auto audit = NewReport<TNightAuditSummary>();
    audit->ForDate = At(1, 0);
    const QString auditHtml = audit->GetHTML();
    EXPECT_TRUE(auditHtml.contains(QStringLiteral("<tr><td>Today's Check Ins</td><td>1</td><td>1</td></tr>")))
        << auditHtml.toStdString();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, RoomCalendarEndToEndTest, ::testing::Values(Where::Server), WhereName);
