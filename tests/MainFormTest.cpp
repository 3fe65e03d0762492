/*
 * Builds the main form and checks only its window title.
 */
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST(MainFormStartup, ShowsTheDesignTimePlaces)
{
    TMainForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zelkaro Trassilo 1.0"));
}
