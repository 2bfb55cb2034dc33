#include "tests/dbsupport/TestPrompt.h"
#include "data/services/Services.h"
#include "data/services/DeviceServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/EndOfDayServices.h"
#include <gtest/gtest.h>

TEST(Services, RegisteredImplementationIsFoundAndCanBeTakenAway)
{
    EXPECT_FALSE(Services::IsRegistered<TPrompt>());
    EXPECT_THROW(Services::Get<TPrompt>(), AppError);
    ShowError(AppError(QStringLiteral("goes to the log"))); // no prompt: logged, not lost

    TestPrompt prompt;
    Services::Register<TPrompt>(&prompt);
    EXPECT_TRUE(Services::IsRegistered<TPrompt>());
    ShowError(AppError(QStringLiteral("Error when trying to connect to DB:"), 180, QStringLiteral("gone")));
    EXPECT_EQ(prompt.ErrorTexts(), QStringList{"Error when trying to connect to DB: gone"});

    Services::Register<TPrompt>(nullptr);
    EXPECT_FALSE(Services::IsRegistered<TPrompt>());
}

TEST(Services, MissingServiceNamesItselfWhenAsked)
{
    EXPECT_FALSE(Services::IsRegistered<THotelServices>());
    EXPECT_FALSE(Services::IsRegistered<TOrderScreen>());
    EXPECT_FALSE(Services::IsRegistered<TPaymentServices>());
    try {
        Services::Get<TEndOfDayServices>();
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "This program has no end of day.");
    }
}
