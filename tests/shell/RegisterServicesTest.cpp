#include "data/services/DocumentServices.h"
#include "data/services/LogicServices.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "logic/OrderLines.h"
#include "shell/RegisterServices.h"
#include <gtest/gtest.h>

// The viewer is registered on its own: no till, end-of-day or server command becomes enabled with it, and
// the customer documents and the mail of reports stay absent until they are built.
TEST(RegisterServices, ViewerComesAloneWithoutTillOrEndOfDay)
{
    RegisterServices();
    EXPECT_TRUE(Services::IsRegistered<TReportViewer>());
    EXPECT_FALSE(Services::IsRegistered<TReportServices>());
    EXPECT_FALSE(Services::IsRegistered<TCustomerDocuments>());
    EXPECT_FALSE(Services::IsRegistered<TReportMail>());
    Services::Register<TReportViewer>(nullptr);
}

// The data module's price columns take the scheduled prices of the shared logic.
TEST(RegisterServices, ScheduledPricesForThePriceColumns)
{
    RegisterServices();
    EXPECT_TRUE(Services::IsRegistered<TSharedLogic>());
    FreeSharedLogic();
    Services::Register<TReportViewer>(nullptr);
}
