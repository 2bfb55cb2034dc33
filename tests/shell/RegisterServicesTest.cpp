#include "shell/RegisterServices.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/HotelServices.h"
#include "data/services/LogicServices.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "logic/OrderLines.h"
#include <gtest/gtest.h>

// The viewer and the mail of reports are registered without the rest of the reports: no till, end-of-day or
// server command becomes enabled with them, and the customer documents stay absent until they are built.
TEST(RegisterServices, ViewerComesAloneWithoutTillOrEndOfDay)
{
    RegisterServices();
    EXPECT_TRUE(Services::IsRegistered<TReportViewer>());
    EXPECT_FALSE(Services::IsRegistered<TReportServices>());
    EXPECT_FALSE(Services::IsRegistered<TCustomerDocuments>());
    EXPECT_TRUE(Services::IsRegistered<TReportMail>());
    EXPECT_TRUE(Services::IsRegistered<TGiftCardServices>()) << "gift cards are a service of their own";
    EXPECT_FALSE(Services::IsRegistered<TPaymentServices>());
    EXPECT_TRUE(Services::IsRegistered<TBillConfigServices>()) << "the bill configuration is built";
    Services::Register<TBillConfigServices>(nullptr);
    Services::Register<TReportViewer>(nullptr);
    Services::Register<TReportMail>(nullptr);
    Services::Register<TGiftCardServices>(nullptr);
}

// The data module's price columns take the scheduled prices of the shared logic.
TEST(RegisterServices, ScheduledPricesForThePriceColumns)
{
    RegisterServices();
    EXPECT_TRUE(Services::IsRegistered<TSharedLogic>());
    FreeSharedLogic();
    Services::Register<TReportViewer>(nullptr);
    Services::Register<TReportMail>(nullptr);
    Services::Register<TGiftCardServices>(nullptr);
    Services::Register<THotelServices>(nullptr);
}

// The front desk gives its data module and the daily room charges; its windows are not built, so no page,
// client chooser or template chooser is offered.
TEST(RegisterServices, HotelFrontDeskOffersOnlyWhatIsBuilt)
{
    RegisterServices();
    const THotelServices *hotel = Services::Slot<THotelServices>();
    ASSERT_NE(hotel, nullptr);
    for (int page = int(THotelPage::Stays); page <= int(THotelPage::Tempates); ++page)
        EXPECT_FALSE(hotel->HasPage(THotelPage(page))) << page;
    EXPECT_FALSE(hotel->HasOpenClients());
    EXPECT_FALSE(hotel->HasChooseTemplate());
    Services::Register<THotelServices>(nullptr);
    Services::Register<TReportViewer>(nullptr);
    Services::Register<TReportMail>(nullptr);
    Services::Register<TGiftCardServices>(nullptr);
    FreeSharedLogic();
}
