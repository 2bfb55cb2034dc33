#include "data/services/Services.h"
#include "data/services/DeviceServices.h"
#include "data/services/EndOfDayServices.h"
#include "data/services/HotelServices.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "tests/dbsupport/TestPrompt.h"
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

namespace {
struct TFirstTestService
{
    static constexpr const char *ServiceName = "first test service";
};
struct TSecondTestService
{
    static constexpr const char *ServiceName = "second test service";
};
struct TThirdTestService
{
    static constexpr const char *ServiceName = "third test service";
};
} // namespace

// What a scope's owner registered is taken back at the scope's end, what stood before the scope stays or
// comes back, and an inner scope takes back only its own.
TEST(Services, RegistrationsMadeWhileAScopeLivesAreTakenBackAtItsEnd)
{
    TFirstTestService before, replacing;
    TSecondTestService outer, later;
    TThirdTestService inner;
    Services::Register<TFirstTestService>(&before);
    {
        const Services::TRegistrations registrations;
        Services::Register<TSecondTestService>(&outer);
        {
            const Services::TRegistrations nested;
            Services::Register<TThirdTestService>(&inner);
        }
        EXPECT_FALSE(Services::IsRegistered<TThirdTestService>()) << "the inner scope's own";
        EXPECT_EQ(Services::Slot<TSecondTestService>(), &outer) << "the outer scope's stays until its end";
        // Replaced while the scope lives: the newer one is taken back as well.
        Services::Register<TSecondTestService>(&later);
        Services::Register<TFirstTestService>(&replacing);
    }
    EXPECT_FALSE(Services::IsRegistered<TSecondTestService>());
    EXPECT_EQ(Services::Slot<TFirstTestService>(), &before) << "registered before the scope, replaced in it";
    Services::Register<TFirstTestService>(nullptr);
    // Without a scope nothing is noted: a registration stays until taken away.
    Services::Register<TThirdTestService>(&inner);
    {
        const Services::TRegistrations registrations;
    }
    EXPECT_EQ(Services::Slot<TThirdTestService>(), &inner);
    Services::Register<TThirdTestService>(nullptr);
}
