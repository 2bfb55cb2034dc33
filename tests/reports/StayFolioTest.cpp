#include "foundation/controls/KeltroButton.h"
#include "reports/documents/CustomerDocuments.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/hotel/StayFixture.h"
#include <QTest>

namespace {

// The stay window with the customer documents, on a database the test server serves.
class StayFolioTest : public StayTest
{
public:
    void SetUp() override
    {
        StayTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterCustomerDocuments();
        viewer = std::make_unique<FakeReportViewer>();
    }
    void TearDown() override
    {
        viewer.reset();
        Services::Register<TCustomerDocuments>(nullptr);
        StayTest::TearDown();
    }

    std::unique_ptr<FakeReportViewer> viewer;
};

} // namespace

// The guest's stay from reservation to check-out (three nights in room 101 from Fri 2024-03-01 under six taxes)
// printed from its window with the property's folio template, the printing posting the nights: the three nights
// (the Saturday at 120.00), tax 1 of them 20.80 and the total 366.40.
TEST_P(StayFolioTest, FolioOfTheThreeNightsUnderSixTaxes)
{
    const int room = SixTaxRoom();
    const int guest = Client(QStringLiteral("Ann"));
    const int stay = Stay(guest, At(4, 0));
    StayRoom(stay, room, At(1, 0), At(4, 0));
    Exec(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                        "(gen_id(GEN_TEMPLATE_ID, 1), 'Folio', 5, ?)"),
         {QStringLiteral("<charges>[<chargefromdate> <chargeroom> <chargetax1> <chargeamount>]\n</charges>"
                         "Tax 1: <foliotax1> Total: <folioamount>")});

    TfrmStay *window = Show(stay);
    QTest::mouseClick(window->btnPrintFolio, Qt::LeftButton);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    ASSERT_EQ(viewer->Shown.size(), 1);
    EXPECT_EQ(viewer->Shown[0], QStringLiteral("[2024-03-01 101 $6.50 $114.50]\n"
                                               "[2024-03-02 101 $7.80 $137.40]\n"
                                               "[2024-03-03 101 $6.50 $114.50]\n"
                                               "Tax 1: $20.80 Total: $366.40"));
}

INSTANTIATE_TEST_SUITE_P(Db, StayFolioTest, ::testing::Values(Where::Server), WhereName);
