#include "table/DistanceText.h"

#include <gtest/gtest.h>

TEST(DistanceText, ReadsAPlainNumber)
{
    EXPECT_EQ(DistanceText::parse(u"7", u","), 7.0);
}
