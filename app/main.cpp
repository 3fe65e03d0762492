#include "app/Application.h"
#include "app/MainUnit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetUpApplication(app);
    TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
