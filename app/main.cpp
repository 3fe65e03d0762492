#include "app/AboutBox.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const TCommandLine command = TCommandLine::Parse(argc, argv);
    if (command.Action() != TCommandLine::TAction::Window)
        return command.RunWithoutWindow(argc, argv); // no display needed
    QApplication app(argc, argv);
    SetUpApplication(app);
    TMainForm MainForm;
    TAboutBox AboutBox(&MainForm); // hidden until "Über..."
    MainForm.setAboutBox(&AboutBox);
    MainForm.show();
    command.OpenAfterStart(MainForm);
    return app.exec();
}
