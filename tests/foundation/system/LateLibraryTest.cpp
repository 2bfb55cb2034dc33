#include "foundation/system/LateLibrary.h"
#include <cstring>
#include <gtest/gtest.h>

// A library found binds its names; a missing library or name binds nothing and says which is missing.
TEST(LateLibrary, BindsWhatIsThereAndNamesWhatIsNot)
{
    TLateLibrary c("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(c.Bind(length, "strlen"));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(c.Error().isEmpty());

    EXPECT_FALSE(c.Bind(length, "no_such_function_here"));
    EXPECT_EQ(length, nullptr);
    EXPECT_TRUE(c.Error().contains(QLatin1String("no_such_function_here")));

    TLateLibrary missing("libno-such-library.so.1");
    EXPECT_FALSE(missing.Bind(length, "strlen"));
    EXPECT_EQ(length, nullptr);
    EXPECT_TRUE(missing.Error().contains(QLatin1String("libno-such-library.so.1")));
}
