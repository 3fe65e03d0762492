#include "app/AboutBox.h"
#include "app/Application.h"
#include "app/MainForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    TMainForm MainForm;
    TAboutBox AboutBox(&MainForm); // hidden until "Über..."
    MainForm.setAboutBox(&AboutBox);
    MainForm.show();
    return app.exec();
}
