#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/ReportServices.h"
#include "data/services/Services.h"
#include "shell/RegisterServices.h"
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
    Services::Register<TReportViewer>(nullptr);
    Services::Register<TReportMail>(nullptr);
    Services::Register<TGiftCardServices>(nullptr);
}
