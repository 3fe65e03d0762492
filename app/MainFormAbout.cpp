// "Über...": the About box.
#include "app/MainForm.h"

#include "app/AboutBox.h"

void TMainForm::ber1Click()
{
    if (aboutBox_)
        aboutBox_->exec();
}
