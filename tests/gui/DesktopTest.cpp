// How the program presents itself to the desktop.
#include "WidgetTestSupport.h"
#include "app/AppIdentity.h"

#include <QApplication>
#include <QIcon>
#include <gtest/gtest.h>

// Checks that a new main window offers its icon in five square sizes from 16 to 64 pixels, and
// that the desktop file name equals kAppId.
TEST(Desktop, WindowCarriesTheApplicationIconAtEverySize)
{
    TMainForm form;
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (const int size : {16, 24, 32, 48, 64})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    EXPECT_EQ(QGuiApplication::desktopFileName(), kAppId);
}
