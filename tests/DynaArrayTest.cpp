#include "util/DynaArray.h"

#include <gtest/gtest.h>

TEST(DynaArray, StartsEmpty)
{
    TDynaArray a(16, nullptr);
    EXPECT_EQ(a.count, 0u);
}
