// Runs the widget tests headless with a private data folder and a message box
// that answers instead of waiting for a user.
#include "app/Application.h"
#include "app/FileDialog.h"
#include "app/MessageBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dataHome.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    SetUpApplication(app);
    TMessageBox::setAnswering(true);
    TFileDialog::setAnswering(true);
    return RUN_ALL_TESTS();
}
