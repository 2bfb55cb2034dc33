#include "shell/RegisterServices.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/EndOfDayServices.h"
#include "data/services/HotelServices.h"
#include "data/services/LogicServices.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "data/services/TillServices.h"
#include "data/services/WebServerServices.h"
#include <gtest/gtest.h>

// The viewer, the customer documents, the mail of reports, the reports page, the end of day, the till and the
// HTTP servers are each registered as a service of their own.
TEST(RegisterServices, ReportServicesComeEachOnItsOwn)
{
    const Services::TRegistrations registrations;
    RegisterServices();
    EXPECT_TRUE(Services::IsRegistered<TReportViewer>());
    EXPECT_TRUE(Services::IsRegistered<TReportsCatalogue>()) << "the catalogue comes on its own";
    EXPECT_TRUE(Services::IsRegistered<TEndOfDayServices>()) << "the end of day and its backup are built";
    EXPECT_TRUE(Services::IsRegistered<TCustomerDocuments>());
    EXPECT_TRUE(Services::IsRegistered<TReportMail>());
    EXPECT_TRUE(Services::IsRegistered<TTillServices>()) << "the begin cash and the reconciliation are built";
    EXPECT_TRUE(Services::IsRegistered<TWebServerServices>()) << "the HTTP servers are built";
    const TReportPages *pages = Services::Slot<TReportPages>();
    ASSERT_NE(pages, nullptr) << "the organiser's and the accounting's pages come on their own";
    for (TReportPage page : {TReportPage::Notes, TReportPage::Tasks, TReportPage::TransJournal,
                             TReportPage::Accounts, TReportPage::Currencies})
        EXPECT_TRUE(pages->HasPage(page)) << int(page);
    EXPECT_TRUE(Services::IsRegistered<TGiftCardServices>()) << "gift cards are a service of their own";
    EXPECT_TRUE(Services::IsRegistered<TPaymentServices>()) << "the print commands are built";
    EXPECT_TRUE(Services::IsRegistered<TBillConfigServices>()) << "the bill configuration is built";
}

// The data module's price columns take the scheduled prices of the shared logic.
TEST(RegisterServices, ScheduledPricesForThePriceColumns)
{
    const Services::TRegistrations registrations;
    RegisterServices();
    EXPECT_TRUE(Services::IsRegistered<TSharedLogic>());
}

// The front desk gives its data module, the daily room charges, the stays and reservations lists, the stay
// and reservation windows, its set-up pages, the templates page, the template chooser, the clients page, the
// room cleaning page, the room calendar and the e-mail sender.
TEST(RegisterServices, HotelFrontDeskOffersOnlyWhatIsBuilt)
{
    const Services::TRegistrations registrations;
    RegisterServices();
    const THotelServices *hotel = Services::Slot<THotelServices>();
    ASSERT_NE(hotel, nullptr);
    const QList<THotelPage> built{THotelPage::Stays,
                                  THotelPage::StayResList,
                                  THotelPage::Rooms,
                                  THotelPage::RoomTypes,
                                  THotelPage::RoomDiscounts,
                                  THotelPage::ClientTypes,
                                  THotelPage::ClientActivities,
                                  THotelPage::Tempates,
                                  THotelPage::RoomCleaning,
                                  THotelPage::RoomCalendar,
                                  THotelPage::EmailSender};
    for (int page = int(THotelPage::Stays); page <= int(THotelPage::Tempates); ++page)
        EXPECT_EQ(hotel->HasPage(THotelPage(page)), built.contains(THotelPage(page))) << page;
    EXPECT_TRUE(hotel->HasOpenClients());
    EXPECT_TRUE(hotel->HasStayWindows());
    EXPECT_TRUE(hotel->HasChooseTemplate());
}
